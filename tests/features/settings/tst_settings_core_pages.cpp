// The notification, privacy and sessions pages driven as a user would,
// against the fake service: what they show and what they send.
#include "features/settings/settings_fixture.h"

#include "features/settings/presentation/settings_pages.h"

#include <QMetaProperty>
#include <QTimeZone>

#include <memory>

using namespace pelm;
using namespace pelm::testing;

namespace {

// The stored settings that tests start from. "comments" is off in so many words, while "mentions",
// "message_privacy" and "friends_visibility" are left out, so tests can tell a stored false from a
// key that is missing and falls back to a default.
Json settingsJson()
{
    return Json{{"notifications", {{"friends", true}, {"comments", false}}},
                {"digest_enabled", true},
                {"privacy", {{"profile_visibility", "everyone"}, {"indexable", false}}}};
}

// One session for each case the list has to draw: id 1 is the current one, id 2 has a last use, id
// 3 has no dates at all. The revoke test also relies on the name "Android 14" of id 2 for the text
// of its dialog.
Json tokensJson()
{
    return Json{{"data",
                 {{{"id", 1}, {"name", "windows (Пелм)"}, {"is_current", true}},
                  {{"id", 2}, {"name", "Android 14"}, {"last_used_at", "2026-03-05T09:07:00Z"}},
                  {{"id", 3}, {"name", "web"}}}}};
}

// A settings page over a signed-in session whose settings and sessions the
// fake service knows.
struct PagesFixture : SettingsFixture {
    // The answers are in place before any page opens. A test that needs another answer calls
    // service.on again with the same method and path, and the later one takes over.
    PagesFixture()
    {
        service.on("GET", "/me/settings", FakeResponse::ok(settingsJson()));
        service.on("GET", "/me/tokens", FakeResponse::ok(tokensJson()));
    }

    // Signs in first, so the page works inside a session like the app's.
    QQuickItem *openSignedIn(const QString &file) { return signIn() ? open(file) : nullptr; }

    // Returns every toast held, in order, so comparing with a one-element list also proves that
    // nothing else was announced.
    QStringList toasts()
    {
        QStringList texts;
        for (const auto &toast : container().read(toastControllerProvider).toasts())
            texts.push_back(toast.message);
        return texts;
    }
    // Keeps one entry per logged request: a request without a JSON body gives a null Json instead
    // of being skipped. Wait until a request has gone out before calling first() on the result,
    // since first() needs a non-empty list.
    QList<Json> sent(const char *method, const char *path) const
    {
        QList<Json> bodies;
        for (const auto &request : service.requestsTo(method, path))
            bodies.push_back(request.json.value_or(Json()));
        return bodies;
    }
    // Searches below one parent. Names such as "revokeButton" repeat in each session row, so a
    // search from the screen could not tell the rows apart.
    QObject *in(QObject *parent, const char *name) const { return findObject(parent, QLatin1String(name)); }
    using ScreenFixture::find;
    // Takes a QString for names put together at run time, such as "session:2". The using line
    // above keeps the inherited overloads visible, which this declaration would otherwise hide.
    QObject *find(const QString &name) const { return findObject(screen, name); }
};

} // namespace

// Qt Test runs each private slot as a test, and a slot with a matching "_data" slot once per row
// of that table. Tests that open a page build their own PagesFixture, so answers, request counts
// and toasts do not carry over from one row to the next.
class TestSettingsCorePages : public QObject {
    Q_OBJECT

    static void toggle(QObject *tile, bool value)
    {
        // QVERIFY returns from the function it stands in, so this helper has to return void. It
        // calls "toggled" and does not write "checked" itself, so the tests can check how the
        // switch reacts.
        QVERIFY(tile);
        QVERIFY(QMetaObject::invokeMethod(tile, "toggled", Q_ARG(bool, value)));
    }

private slots:
    // "finallyOn" is where the "mentions" switch must rest after the answer. It starts on and is
    // switched off, so true means the change was taken back.
    void notificationSwitches_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("finallyOn");
        QTest::addColumn<QString>("toast");

        QTest::newRow("accepted") << 200 << QByteArray(R"({"notifications":{"mentions":false}})") << false << "";
        QTest::newRow("refused") << 500 << QByteArray(R"({"message":"Сервер занят"})") << true << "Сервер занят";
        // The status is 200, but a count given as text cannot be read. That is treated as a failed
        // save: the switch goes back on and the page uses its own words, as the service sent none.
        QTest::newRow("broken answer") << 200 << QByteArray(R"({"hidden_posts_count":"many"})") << true
                                       << "Не удалось сохранить.";
    }

    void notificationSwitches()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(bool, finallyOn);
        QFETCH(QString, toast);
        PagesFixture f;
        FakeResponse response;
        response.status = status;
        response.raw = answer;
        // The delay leaves time to see the switch already off while the request is still
        // unanswered. With an instant answer the early check and the final one could not be told
        // apart.
        response.delayMs = 200;
        f.service.on("PATCH", "/me/settings", response);
        QVERIFY(f.openSignedIn(QStringLiteral("NotificationsSettingsScreen.qml")));

        QTRY_VERIFY(f.shown("categoriesCard"));
        QVERIFY(!f.shown("pageSkeleton"));
        // Only "friends" and "comments" are in the stored map, yet all five categories must have a
        // switch.
        const QStringList keys{"friends", "reactions", "comments", "mentions", "communities"};
        for (const QString &key : keys)
            QVERIFY2(f.find("category:" + key), qPrintable(key));
        QCOMPARE(f.find("category:comments")->property("checked").toBool(), false);
        QCOMPARE(f.find("category:friends")->property("title").toString(), QStringLiteral("Друзья"));
        QCOMPARE(f.find("digestSwitch")->property("checked").toBool(), true);
        // Missing from the map: on.
        QObject *mentions = f.find("category:mentions");
        QCOMPARE(mentions->property("checked").toBool(), true);

        toggle(mentions, false);
        QCOMPARE(mentions->property("checked").toBool(), false); // before the answer
        QTRY_COMPARE(f.service.count("PATCH", "/me/settings"), 1);
        // Only the switch that changed is sent. The stored "friends" and "comments" values stay
        // out of the body, so saving one switch does not write the others.
        QCOMPARE(QString::fromStdString(f.sent("PATCH", "/me/settings").first().dump()),
                 QStringLiteral(R"({"notifications":{"mentions":false}})"));
        // In the two failing rows this waits for the switch to return from off to on once the
        // delayed answer has come.
        QTRY_COMPARE(f.find("category:mentions")->property("checked").toBool(), finallyOn);
        if (toast.isEmpty()) {
            QTest::qWait(50);
            QVERIFY(f.toasts().isEmpty());
        } else {
            QTRY_COMPARE(f.toasts(), QStringList{toast});
        }
    }

    void failedLoadOffersRetry()
    {
        PagesFixture f;
        f.service.on("GET", "/me/settings", FakeResponse::withStatus(503, Json{{"message", "Обслуживание"}}));
        QVERIFY(f.openSignedIn(QStringLiteral("NotificationsSettingsScreen.qml")));
        QTRY_VERIFY(f.shown("pageError"));
        QCOMPARE(f.find("pageError")->property("message").toString(), QStringLiteral("Обслуживание"));
        QVERIFY(!f.shown("categoriesCard"));

        // The service recovers before the button is pressed, so the retry gets a good answer.
        f.service.on("GET", "/me/settings", FakeResponse::ok(settingsJson()));
        QVERIFY(QMetaObject::invokeMethod(f.find("retryButton"), "clicked"));
        QTRY_VERIFY(f.shown("categoriesCard"));
        // One failed load and one retry. A third request would mean that the page also retries by
        // itself or loads twice.
        QCOMPARE(f.service.count("GET", "/me/settings"), 2);
    }

    void privacyEditsAndSaves_data()
    {
        QTest::addColumn<bool>("refreshFails");
        QTest::newRow("user re-read") << false;
        // The settings are stored: a broken re-read of the user is no save error.
        QTest::newRow("user re-read fails") << true;
    }

    // Follows a whole save: edit two fields, check that nothing is sent yet, press save, then
    // check the body, the toast and the way back. Both rows expect the same result, whether or not
    // the user can be read again.
    void privacyEditsAndSaves()
    {
        QFETCH(bool, refreshFails);
        PagesFixture f;
        // Opened over the settings menu.
        auto &moves = f.recordMoves();
        moves.depth = 2;
        f.service.on("PATCH", "/me/settings", [](const LoggedRequest &request) {
            Json answer = settingsJson();
            // Echoes the privacy section that was sent, as a service that stored it would. The
            // rest of the answer stays as in settingsJson().
            answer["privacy"] = request.json->at("privacy");
            return FakeResponse::ok(answer);
        });
        QVERIFY(f.openSignedIn(QStringLiteral("PrivacyScreen.qml")));
        QTRY_VERIFY(f.shown("saveButton"));
        // Swapped in only after the page is up, so that just the read after the save meets a user
        // record with nothing but an id. The earlier read of the same path still has to succeed.
        if (refreshFails)
            f.service.on("GET", "/me", FakeResponse::ok(Json{{"data", {{"id", 7}}}}));

        QObject *indexable = f.find("indexableSwitch");
        // The stored profile visibility is "everyone", so the switch starts unlocked.
        QCOMPARE(indexable->property("enabled").toBool(), true);
        QCOMPARE(indexable->property("checked").toBool(), false);
        QVERIFY(indexable->property("subtitle").toString().contains(QStringLiteral("«Пелм»")));

        // The argument is wrapped in a QVariant because invokeMethod matches parameter types
        // exactly, and a "var" parameter in QML is a QVariant.
        QVERIFY(QMetaObject::invokeMethod(f.find("profileVisibilityField"), "changed", Q_ARG(QVariant, "friends")));
        QVERIFY(QMetaObject::invokeMethod(f.find("messagePrivacyField"), "changed", Q_ARG(QVariant, "no_one")));
        // Only everyone's profile can be indexed: the switch locks at once,
        // before anything is sent, and keeps its value.
        QCOMPARE(indexable->property("enabled").toBool(), false);
        QCOMPARE(indexable->property("subtitle").toString(), PrivacySettingsPage::indexableOffText);
        QCOMPARE(f.find("profileVisibilityField")->property("value").toString(), QStringLiteral("friends"));
        QCOMPARE(f.service.count("PATCH", "/me/settings"), 0);

        auto *page = f.find("privacyPage");
        QVERIFY(QMetaObject::invokeMethod(f.find("saveButton"), "clicked"));
        // The step back is what the test waits for. The checks below do not wait, so the toast
        // must be out and "busy" cleared by the time the page leaves.
        QTRY_COMPARE(moves.moves, QStringList{QStringLiteral("pop")});
        QCOMPARE(f.toasts(), QStringList{PrivacySettingsPage::savedText});
        QVERIFY(!f.shown("privacyBanner"));
        QCOMPARE(page->property("busy").toBool(), false);
        // The whole privacy section goes out, not just the two edits: "friends_visibility" was
        // never stored and is sent as its default "everyone", and the locked "indexable" keeps its
        // false. Comparing the text also fixes the order of the keys.
        QCOMPARE(QString::fromStdString(f.sent("PATCH", "/me/settings").first().dump()),
                 QStringLiteral(R"({"privacy":{"profile_visibility":"friends","message_privacy":"no_one",)"
                                R"("friends_visibility":"everyone","indexable":false}})"));
        // One read from before the save and one after it, which happens in both rows.
        QCOMPARE(f.service.count("GET", "/me"), 2);
    }

    // "banner" says whether the banner is visible, "bannerText" what it holds, and "profileError"
    // what stands under the profile field. Each row expects the failure to be told in one of the
    // two places, not in both.
    void privacySaveFailure_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("banner");
        QTest::addColumn<QString>("bannerText");
        QTest::addColumn<QString>("profileError");

        // The key "privacy.profile_visibility" belongs to a field of the page, so its text goes
        // under that field. The general message is then dropped and the banner stays hidden.
        QTest::newRow("field errors only under the fields")
            << 422
            << QByteArray(R"({"message":"Проверьте поля","errors":{"privacy.profile_visibility":["Недопустимо"]}})")
            << false << "" << "Недопустимо";
        // A rejection naming none of the page's fields must still be read.
        QTest::newRow("rejection without a field of the page")
            << 422 << QByteArray(R"({"message":"Слишком часто","errors":{"privacy":["Подождите минуту"]}})")
            << true << "Слишком часто" << "";
        QTest::newRow("service error in the banner")
            << 500 << QByteArray(R"({"message":"Сервер занят"})") << true << "Сервер занят" << "";
        // A number where a word is expected makes the answer unreadable, so even a 200 counts as a
        // failed save.
        QTest::newRow("broken answer") << 200 << QByteArray(R"({"privacy":{"message_privacy":5}})") << true
                                       << "Не удалось сохранить." << "";
        // A refusal without words of its own is worded by the form, never
        // left as an empty banner.
        QTest::newRow("service error without a message")
            << 500 << QByteArray(R"({"message":""})") << true << "Не удалось сохранить." << "";
    }

    void privacySaveFailure()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(bool, banner);
        QFETCH(QString, bannerText);
        QFETCH(QString, profileError);
        PagesFixture f;
        FakeResponse response;
        response.status = status;
        response.raw = answer;
        f.service.on("PATCH", "/me/settings", response);
        auto &moves = f.recordMoves();
        moves.depth = 2;
        QVERIFY(f.openSignedIn(QStringLiteral("PrivacyScreen.qml")));
        QTRY_VERIFY(f.shown("saveButton"));
        // Edits a field that no row complains about, so the kept edit can be checked apart from
        // the error under the profile field.
        QVERIFY(QMetaObject::invokeMethod(f.find("friendsVisibilityField"), "changed", Q_ARG(QVariant, "only_me")));

        auto *page = f.find("privacyPage");
        QVERIFY(QMetaObject::invokeMethod(f.find("saveButton"), "clicked"));
        // The request is awaited before "busy", since "busy" is also false before the save begins
        // and could pass too early on its own.
        QTRY_COMPARE(f.service.count("PATCH", "/me/settings"), 1);
        QTRY_COMPARE(page->property("busy").toBool(), false);

        QCOMPARE(f.shown("privacyBanner"), banner);
        QCOMPARE(page->property("bannerText").toString(), bannerText);
        QCOMPARE(f.find("profileVisibilityField")->property("errorText").toString(), profileError);
        // The edits stay for another try; nothing was announced.
        QCOMPARE(f.find("friendsVisibilityField")->property("value").toString(), QStringLiteral("only_me"));
        QVERIFY(moves.moves.isEmpty());
        QVERIFY(f.toasts().isEmpty());
    }

    // Edits belong to one opening of the page, while the loaded settings are held for longer. The
    // second opening shows "everyone" again, and the count of one load proves that it came from
    // the held settings and not from a new request.
    void privacyReopenedStartsFromTheHeldSettings()
    {
        PagesFixture f;
        QVERIFY(f.openSignedIn(QStringLiteral("PrivacyScreen.qml")));
        QTRY_VERIFY(f.shown("saveButton"));
        QVERIFY(QMetaObject::invokeMethod(f.find("profileVisibilityField"), "changed", Q_ARG(QVariant, "only_me")));
        // Leaving the page without saving, then opening it again.
        qobject_cast<QQuickItem *>(f.screen)->setVisible(false);
        QVERIFY(f.openSignedIn(QStringLiteral("PrivacyScreen.qml")));
        QTRY_VERIFY(f.shown("saveButton"));
        QCOMPARE(f.find("profileVisibilityField")->property("value").toString(), QStringLiteral("everyone"));
        QCOMPARE(f.service.count("GET", "/me/settings"), 1);
    }

    // Names are matched by the words inside them, whatever their case. A name with no known word,
    // the empty one included, gets the monitor.
    void sessionIcon_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("icon");
        QTest::newRow("this application") << "windows (Пелм)" << "monitor";
        QTest::newRow("android any case") << "Samsung ANDROID" << "smartphone";
        QTest::newRow("iphone any case") << "iPhone 15" << "smartphone";
        QTest::newRow("ios") << "iOS app" << "smartphone";
        QTest::newRow("web") << "Web browser" << "globe";
        // Holds both "android" and "web": the phone has to win over the browser, so the order of
        // the checks matters.
        QTest::newRow("web on a phone") << "android webview" << "smartphone";
        QTest::newRow("default name") << "api" << "monitor";
        QTest::newRow("empty") << "" << "monitor";
    }

    void sessionIcon()
    {
        QFETCH(QString, name);
        QFETCH(QString, icon);
        QCOMPARE(SessionsPage::iconFor(name), icon);
    }

    void sessionWhen_data()
    {
        QTest::addColumn<QDateTime>("lastUsed");
        QTest::addColumn<QDateTime>("created");
        QTest::addColumn<QString>("expected");

        // Shown in local time, whatever zone the service wrote.
        const QDateTime used(QDate(2026, 3, 5), QTime(9, 7), QTimeZone::utc());
        // Half an hour before midnight at the year's end, so a skipped conversion shows clearly.
        // In a zone three hours ahead of UTC, this is 02:30 on 1 January 2026.
        const QDateTime created(QDate(2025, 12, 31), QTime(23, 30), QTimeZone::utc());
        const QLocale ru(QLocale::Russian);
        // The expected text is converted to local time too, so the rows hold in whatever zone the
        // tests run.
        const QString usedText = ru.toString(used.toLocalTime(), QStringLiteral("d MMM yyyy, HH:mm"));
        const QString createdText = ru.toString(created.toLocalTime(), QStringLiteral("d MMM yyyy, HH:mm"));
        QTest::newRow("both: last use wins") << used << created << "Активность: " + usedText;
        QTest::newRow("only sign-in") << QDateTime() << created << "Вход: " + createdText;
        QTest::newRow("neither") << QDateTime() << QDateTime() << "";
    }

    void sessionWhen()
    {
        QFETCH(QDateTime, lastUsed);
        QFETCH(QDateTime, created);
        QFETCH(QString, expected);
        ApiTokenInfo session;
        // An invalid date in the table stands for a missing one: the field is then left unset, not
        // filled with an invalid date.
        if (lastUsed.isValid())
            session.lastUsedAt = lastUsed;
        if (created.isValid())
            session.createdAt = created;
        QCOMPARE(SessionsPage::whenFor(session), expected);
    }

    void sessionWhenUsesRussianMonths()
    {
        // With the local zone set to UTC, the 09:07 below is also the time shown. Otherwise the
        // literal text expected here would depend on the machine.
        qputenv("TZ", "UTC");
        ApiTokenInfo session;
        session.lastUsedAt = QDateTime(QDate(2026, 3, 5), QTime(9, 7), QTimeZone::utc());
        const QString text = SessionsPage::whenFor(session);
        QVERIFY2(text.startsWith(QStringLiteral("Активность: 5 ")), qPrintable(text));
        // Only the stem of the month is checked, because the ending or dot of the short Russian
        // form can differ between sets of locale data.
        QVERIFY2(text.contains(QStringLiteral("мар")) && text.endsWith(QStringLiteral("2026, 09:07")),
                 qPrintable(text));
    }

    void sessionsList()
    {
        PagesFixture f;
        QVERIFY(f.openSignedIn(QStringLiteral("SessionsScreen.qml")));
        QTRY_VERIFY(f.shown("sessionsGroup"));
        QVERIFY(!f.shown("sessionsEmpty"));
        for (int id : {1, 2, 3}) {
            auto *tile = f.find(QStringLiteral("session:%1").arg(id));
            QVERIFY(tile);
            // The current session carries the pill and has no visible revoke button; the others
            // are the reverse.
            const bool current = id == 1;
            QCOMPARE(f.in(tile, "currentPill")->property("visible").toBool(), current);
            QCOMPARE(f.in(tile, "revokeButton")->property("visible").toBool(), !current);
        }
        auto *phone = f.find("session:2");
        QCOMPARE(f.in(phone, "sessionIcon")->property("name").toString(), QStringLiteral("smartphone"));
        QVERIFY(f.in(phone, "sessionWhen")->property("text").toString().startsWith(QStringLiteral("Активность: ")));
        // With neither a last use nor a sign-in date, the line is empty and shows no bare label.
        QCOMPARE(f.in(f.find("session:3"), "sessionWhen")->property("text").toString(), QString());
    }

    void revokeSession_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("gone");
        QTest::addColumn<QString>("toast");

        QTest::newRow("confirmed") << true << 204 << true << "Сессия завершена";
        QTest::newRow("refused") << true << 403 << false << "Токен уже отозван";
        // The status plays no part in this row, as closing the dialog must send no request.
        QTest::newRow("cancelled") << false << 204 << false << "";
    }

    void revokeSession()
    {
        QFETCH(bool, confirm);
        QFETCH(int, status);
        QFETCH(bool, gone);
        QFETCH(QString, toast);
        PagesFixture f;
        // One pattern answers for all ids, while the counts below ask for "/me/tokens/2" and so
        // prove that the right session was ended. The message is used only when the service
        // refuses; on success the toast has the page's own words.
        f.service.on("DELETE", "/me/tokens/:id",
                     FakeResponse::withStatus(status, Json{{"message", "Токен уже отозван"}}));
        QVERIFY(f.openSignedIn(QStringLiteral("SessionsScreen.qml")));
        QTRY_VERIFY(f.shown("sessionsGroup"));

        QVERIFY(QMetaObject::invokeMethod(f.in(f.find("session:2"), "revokeButton"), "clicked"));
        QObject *dialog = nullptr;
        // The assignment sits inside the condition so that the lookup is repeated until the dialog
        // appears, and the pointer is kept for the checks below.
        QTRY_VERIFY((dialog = f.dialog()));
        QCOMPARE(f.in(dialog, "confirmTitle")->property("text").toString(), QStringLiteral("Завершить сессию?"));
        QCOMPARE(f.in(dialog, "confirmMessage")->property("text").toString(),
                 QStringLiteral("Устройство «Android 14» будет разлогинено."));
        QCOMPARE(dialog->property("danger").toBool(), false);
        QCOMPARE(dialog->property("action").toString(), QStringLiteral("Завершить"));
        if (confirm)
            QVERIFY(QMetaObject::invokeMethod(dialog, "accept"));
        else
            QVERIFY(QMetaObject::invokeMethod(dialog, "close"));

        if (confirm)
            QTRY_COMPARE(f.service.count("DELETE", "/me/tokens/2"), 1);
        QTRY_COMPARE(f.toasts(), toast.isEmpty() ? QStringList{} : QStringList{toast});
        // After a cancel, the wait for toasts passes at once because none are expected. This pause
        // gives a late toast, request or list change the time to happen before the checks.
        QTest::qWait(50);
        QCOMPARE(f.find(QStringLiteral("session:2")) == nullptr, gone);
        QVERIFY(f.find("session:3"));
        // Still only the first load: the ended session is taken out of the list on the page,
        // without fetching the list again.
        QCOMPARE(f.service.count("GET", "/me/tokens"), 1);
        if (!confirm)
            QCOMPARE(f.service.count("DELETE", "/me/tokens/2"), 0);
    }

    // "loads" includes the one from opening the page, so 2 means one reload and 1 means none. The
    // pull that triggers a reload lies somewhere above 10 and no higher than 80.
    void pullingTheListDownReloads_data()
    {
        QTest::addColumn<qreal>("pulled");
        QTest::addColumn<int>("loads");
        QTest::newRow("far enough") << qreal(80) << 2;
        QTest::newRow("a nudge") << qreal(10) << 1;
    }

    void pullingTheListDownReloads()
    {
        QFETCH(qreal, pulled);
        QFETCH(int, loads);
        PagesFixture f;
        QVERIFY(f.openSignedIn(QStringLiteral("SessionsScreen.qml")));
        QTRY_VERIFY(f.shown("sessionsGroup"));
        QObject *list = f.find("sessionsList");
        // A negative contentY is a list dragged down past its top. The position is set first
        // because the end of the drag is when the page decides whether to reload.
        QVERIFY(list->setProperty("contentY", -pulled));
        QVERIFY(QMetaObject::invokeMethod(list, "dragEnded"));
        QTRY_COMPARE(f.service.count("GET", "/me/tokens"), loads);
        // For the nudge the count is 1 from the start, so the wait above proves nothing. The pause
        // and second check catch a reload that comes late, or a double one.
        QTest::qWait(50);
        QCOMPARE(f.service.count("GET", "/me/tokens"), loads);
        QTRY_VERIFY(f.shown("sessionsGroup"));
    }

    // An empty list is a good answer, not a failure, so the empty state takes the place of the
    // group.
    void noSessionsShowsTheEmptyState()
    {
        PagesFixture f;
        f.service.on("GET", "/me/tokens", FakeResponse::ok(Json{{"data", Json::array()}}));
        QVERIFY(f.openSignedIn(QStringLiteral("SessionsScreen.qml")));
        QTRY_VERIFY(f.shown("sessionsEmpty"));
        QVERIFY(!f.shown("sessionsGroup"));
        QCOMPARE(f.in(f.find("sessionsEmpty"), "emptyTitle")->property("text").toString(),
                 QStringLiteral("Сессий нет"));
    }
    // ------------------------------------------------------------ models without a screen

    // Reading a page builds nothing: its controller, and so the first load,
    // comes only once the page has started.
    void pagesLoadNothingUntilStarted_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("path");
        QTest::newRow("notifications") << "notifications" << "/me/settings";
        QTest::newRow("privacy") << "privacy" << "/me/settings";
        QTest::newRow("sessions") << "sessions" << "/me/tokens";
    }

    void pagesLoadNothingUntilStarted()
    {
        QFETCH(QString, page);
        QFETCH(QString, path);
        PagesFixture f;
        QVERIFY(f.signIn());
        std::unique_ptr<ScreenModel> model;
        if (page == QLatin1String("notifications"))
            model = std::make_unique<NotificationSettingsPage>();
        else if (page == QLatin1String("privacy"))
            model = std::make_unique<PrivacySettingsPage>();
        else
            model = std::make_unique<SessionsPage>();
        const QMetaObject *meta = model->metaObject();
        // Reads every property through the meta-object, as bindings would. If any getter built the
        // controller, its load would show up in the count below.
        for (int i = 0; i < meta->propertyCount(); ++i)
            meta->property(i).read(model.get());
        // Leaves time for an unwanted request to reach the service; checking at once could miss
        // it.
        QTest::qWait(100);
        QCOMPARE(f.service.count("GET", path), 0);
        QCOMPARE(model->property("state").toInt(), int(PageState::loading));

        model->start();
        QTRY_COMPARE(model->property("state").toInt(), int(PageState::ready));
        QCOMPARE(f.service.count("GET", path), 1);
    }

    // The edited record is the settings as first shown; a reload of the held
    // settings afterwards changes nothing on the page.
    void privacyEditsOutliveAReload_data()
    {
        // An empty "edit" means the field is left alone. Both rows reload settings that say
        // "only_me", and neither may show it.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("shown");
        QTest::newRow("edited") << "friends" << "friends";
        QTest::newRow("untouched") << "" << "everyone";
    }

    void privacyEditsOutliveAReload()
    {
        QFETCH(QString, edit);
        QFETCH(QString, shown);
        PagesFixture f;
        QVERIFY(f.signIn());
        PrivacySettingsPage page;
        QCOMPARE(page.state(), PageState::loading);
        page.start();
        QTRY_COMPARE(page.state(), PageState::ready);
        QCOMPARE(page.profileVisibility(), QStringLiteral("everyone"));
        if (!edit.isEmpty())
            page.setProfileVisibility(edit);

        // Stands for a change made on another device: the service now holds a value that differs
        // from both the first one shown and the edit.
        Json elsewhere = settingsJson();
        elsewhere["privacy"]["profile_visibility"] = "only_me";
        f.service.on("GET", "/me/settings", FakeResponse::ok(elsewhere));
        page.retry();
        // The page was already ready before the retry, so the second request is awaited first.
        // Waiting for the state alone could pass before the reload had begun.
        QTRY_COMPARE(f.service.count("GET", "/me/settings"), 2);
        QTRY_COMPARE(page.state(), PageState::ready);
        QCOMPARE(page.profileVisibility(), shown);
    }
};

// Supplies main() with the application object and runs the slots. The .moc include below is needed
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestSettingsCorePages)
#include "tst_settings_core_pages.moc"
