// The notification, privacy and sessions pages driven as a user would,
// against the fake service: what they show and what they send.
#include "core/providers/provider_container.h"
#include "core/providers/root_providers.h"
#include "core/storage/secure_store.h"
#include "core/storage/token_storage.h"
#include "core/widgets/toast_controller.h"
#include "features/auth/application/auth_controller.h"
#include "features/settings/presentation/settings_pages.h"
#include "support/fake_service.h"
#include "support/qml_harness.h"
#include "support/test_support.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using namespace pelm;
using namespace pelm::testing;

namespace {

Json settingsJson()
{
    return Json{{"notifications", {{"friends", true}, {"comments", false}}},
                {"digest_enabled", true},
                {"privacy", {{"profile_visibility", "everyone"}, {"indexable", false}}}};
}

Json tokensJson()
{
    return Json{{"data",
                 {{{"id", 1}, {"name", "windows (Пелм)"}, {"is_current", true}},
                  {{"id", 2}, {"name", "Android 14"}, {"last_used_at", "2026-03-05T09:07:00Z"}},
                  {{"id", 3}, {"name", "web"}}}}};
}

QObject *findIn(QObject *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (auto *found = root->findChild<QObject *>(name))
        return found;
    if (auto *item = qobject_cast<QQuickItem *>(root)) {
        for (QQuickItem *child : item->childItems()) {
            if (child->objectName() == name)
                return child;
            if (auto *found = findIn(child, name))
                return found;
        }
    }
    return nullptr;
}

} // namespace

class TestSettingsCorePages : public QObject {
    Q_OBJECT

    struct Fixture {
        FakeService service;
        std::unique_ptr<QmlHarness> harness;
        QObject *screen = nullptr;
        QString file;

        explicit Fixture(QString screenFile) : file(std::move(screenFile))
        {
            noProxy();
            service.makeCurrent();
            ProviderContainer::resetInstance();
            auto memory = std::make_unique<MemorySecureStore>();
            memory->values.insert(TokenStorage::tokenKey, QStringLiteral("tk"));
            ProviderContainer::instance().overrideWith(tokenStorageProvider,
                                                       std::make_unique<TokenStorage>(std::move(memory)));
            service.on("GET", "/me", FakeResponse::ok(Json{{"data", {{"id", 7}, {"name", "Анна"}}}}));
            service.on("GET", "/me/settings", FakeResponse::ok(settingsJson()));
            service.on("GET", "/me/tokens", FakeResponse::ok(tokensJson()));
            harness = std::make_unique<QmlHarness>();
            harness->window().resize(1000, 900);
            harness->window().show();
        }
        ~Fixture()
        {
            endRequests(ProviderContainer::instance());
            harness.reset();
            ProviderContainer::resetInstance();
        }

        // Signs in first, so the page works inside a session like the app's.
        void open()
        {
            auto &auth = ProviderContainer::instance().read(authControllerProvider);
            QVERIFY(QTest::qWaitFor([&] { return auth.statusName() == QLatin1String("authenticated"); }, 5000));
            screen = harness->create(QmlHarness::moduleUrl(file));
            QVERIFY2(screen, qPrintable(harness->lastErrors.join('\n')));
            auto *item = qobject_cast<QQuickItem *>(screen);
            item->setWidth(1000);
            item->setHeight(900);
        }

        QObject *find(const QString &name) const { return findIn(screen, name); }
        QObject *findInWindow(const QString &name) const { return findIn(harness->window().contentItem(), name); }
        bool shown(const QString &name) const
        {
            auto *item = qobject_cast<QQuickItem *>(find(name));
            return item && item->isVisible();
        }
        QStringList toasts() const
        {
            QStringList texts;
            for (const auto &toast : ProviderContainer::instance().read(toastControllerProvider).toasts())
                texts.push_back(toast.message);
            return texts;
        }
        QList<Json> sent(const char *method, const char *path) const
        {
            QList<Json> bodies;
            for (const auto &request : service.requestsTo(method, path))
                bodies.push_back(request.json.value_or(Json()));
            return bodies;
        }
    };

    static void toggle(QObject *tile, bool value)
    {
        QVERIFY(tile);
        QVERIFY(QMetaObject::invokeMethod(tile, "toggled", Q_ARG(bool, value)));
    }

private slots:
    void notificationSwitches_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("finallyOn");
        QTest::addColumn<QString>("toast");

        QTest::newRow("accepted") << 200 << QByteArray(R"({"notifications":{"mentions":false}})") << false << "";
        QTest::newRow("refused") << 500 << QByteArray(R"({"message":"Сервер занят"})") << true << "Сервер занят";
        QTest::newRow("broken answer") << 200 << QByteArray(R"({"hidden_posts_count":"many"})") << true
                                       << "Не удалось сохранить.";
    }

    void notificationSwitches()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(bool, finallyOn);
        QFETCH(QString, toast);
        Fixture f(QStringLiteral("NotificationsSettingsScreen.qml"));
        FakeResponse response;
        response.status = status;
        response.raw = answer;
        response.delayMs = 200;
        f.service.on("PATCH", "/me/settings", response);
        f.open();

        QTRY_VERIFY(f.shown("categoriesCard"));
        QVERIFY(!f.shown("pageSkeleton"));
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
        QCOMPARE(QString::fromStdString(f.sent("PATCH", "/me/settings").first().dump()),
                 QStringLiteral(R"({"notifications":{"mentions":false}})"));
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
        Fixture f(QStringLiteral("NotificationsSettingsScreen.qml"));
        f.service.on("GET", "/me/settings", FakeResponse::withStatus(503, Json{{"message", "Обслуживание"}}));
        f.open();
        QTRY_VERIFY(f.shown("pageError"));
        QCOMPARE(f.find("pageError")->property("message").toString(), QStringLiteral("Обслуживание"));
        QVERIFY(!f.shown("categoriesCard"));

        f.service.on("GET", "/me/settings", FakeResponse::ok(settingsJson()));
        QVERIFY(QMetaObject::invokeMethod(f.find("retryButton"), "clicked"));
        QTRY_VERIFY(f.shown("categoriesCard"));
        QCOMPARE(f.service.count("GET", "/me/settings"), 2);
    }

    void privacyEditsAndSaves_data()
    {
        QTest::addColumn<bool>("refreshFails");
        QTest::newRow("user re-read") << false;
        // The settings are stored: a broken re-read of the user is no save error.
        QTest::newRow("user re-read fails") << true;
    }

    void privacyEditsAndSaves()
    {
        QFETCH(bool, refreshFails);
        Fixture f(QStringLiteral("PrivacyScreen.qml"));
        f.service.on("PATCH", "/me/settings", [](const LoggedRequest &request) {
            Json answer = settingsJson();
            answer["privacy"] = request.json->at("privacy");
            return FakeResponse::ok(answer);
        });
        f.open();
        QTRY_VERIFY(f.shown("saveButton"));
        if (refreshFails)
            f.service.on("GET", "/me", FakeResponse::ok(Json{{"data", {{"id", 7}}}}));

        QObject *indexable = f.find("indexableSwitch");
        QCOMPARE(indexable->property("enabled").toBool(), true);
        QCOMPARE(indexable->property("checked").toBool(), false);
        QVERIFY(indexable->property("subtitle").toString().contains(QStringLiteral("«Пелм»")));

        QVERIFY(QMetaObject::invokeMethod(f.find("profileVisibilityField"), "changed", Q_ARG(QVariant, "friends")));
        QVERIFY(QMetaObject::invokeMethod(f.find("messagePrivacyField"), "changed", Q_ARG(QVariant, "no_one")));
        // Only everyone's profile can be indexed: the switch locks at once,
        // before anything is sent, and keeps its value.
        QCOMPARE(indexable->property("enabled").toBool(), false);
        QCOMPARE(indexable->property("subtitle").toString(), PrivacySettingsPage::indexableOffText);
        QCOMPARE(f.find("profileVisibilityField")->property("value").toString(), QStringLiteral("friends"));
        QCOMPARE(f.service.count("PATCH", "/me/settings"), 0);

        auto *page = f.find("privacyPage");
        QSignalSpy navigation(page, SIGNAL(navigate(QString, QString)));
        QVERIFY(QMetaObject::invokeMethod(f.find("saveButton"), "clicked"));
        QTRY_COMPARE(navigation.size(), 1);
        QCOMPARE(navigation.first().at(1).toString(), QStringLiteral("pop"));
        QCOMPARE(f.toasts(), QStringList{PrivacySettingsPage::savedText});
        QVERIFY(!f.shown("privacyBanner"));
        QCOMPARE(page->property("saving").toBool(), false);
        QCOMPARE(QString::fromStdString(f.sent("PATCH", "/me/settings").first().dump()),
                 QStringLiteral(R"({"privacy":{"profile_visibility":"friends","message_privacy":"no_one",)"
                                R"("friends_visibility":"everyone","indexable":false}})"));
        QCOMPARE(f.service.count("GET", "/me"), 2);
    }

    void privacySaveFailure_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("banner");
        QTest::addColumn<QString>("bannerText");
        QTest::addColumn<QString>("profileError");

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
        QTest::newRow("broken answer") << 200 << QByteArray(R"({"privacy":{"message_privacy":5}})") << true
                                       << "Не удалось сохранить." << "";
    }

    void privacySaveFailure()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(bool, banner);
        QFETCH(QString, bannerText);
        QFETCH(QString, profileError);
        Fixture f(QStringLiteral("PrivacyScreen.qml"));
        FakeResponse response;
        response.status = status;
        response.raw = answer;
        f.service.on("PATCH", "/me/settings", response);
        f.open();
        QTRY_VERIFY(f.shown("saveButton"));
        QVERIFY(QMetaObject::invokeMethod(f.find("friendsVisibilityField"), "changed", Q_ARG(QVariant, "only_me")));

        auto *page = f.find("privacyPage");
        QSignalSpy navigation(page, SIGNAL(navigate(QString, QString)));
        QVERIFY(QMetaObject::invokeMethod(f.find("saveButton"), "clicked"));
        QTRY_COMPARE(f.service.count("PATCH", "/me/settings"), 1);
        QTRY_COMPARE(page->property("saving").toBool(), false);

        QCOMPARE(f.shown("privacyBanner"), banner);
        QCOMPARE(page->property("bannerText").toString(), bannerText);
        QCOMPARE(f.find("profileVisibilityField")->property("errorText").toString(), profileError);
        // The edits stay for another try; nothing was announced.
        QCOMPARE(f.find("friendsVisibilityField")->property("value").toString(), QStringLiteral("only_me"));
        QCOMPARE(navigation.size(), 0);
        QVERIFY(f.toasts().isEmpty());
    }

    void privacyReopenedStartsFromTheHeldSettings()
    {
        Fixture f(QStringLiteral("PrivacyScreen.qml"));
        f.open();
        QTRY_VERIFY(f.shown("saveButton"));
        QVERIFY(QMetaObject::invokeMethod(f.find("profileVisibilityField"), "changed", Q_ARG(QVariant, "only_me")));
        // Leaving the page without saving, then opening it again.
        qobject_cast<QQuickItem *>(f.screen)->setVisible(false);
        f.open();
        QTRY_VERIFY(f.shown("saveButton"));
        QCOMPARE(f.find("profileVisibilityField")->property("value").toString(), QStringLiteral("everyone"));
        QCOMPARE(f.service.count("GET", "/me/settings"), 1);
    }

    void sessionIcon_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("icon");
        QTest::newRow("this application") << "windows (Пелм)" << "monitor";
        QTest::newRow("android any case") << "Samsung ANDROID" << "smartphone";
        QTest::newRow("iphone any case") << "iPhone 15" << "smartphone";
        QTest::newRow("ios") << "iOS app" << "smartphone";
        QTest::newRow("web") << "Web browser" << "globe";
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
        const QDateTime created(QDate(2025, 12, 31), QTime(23, 30), QTimeZone::utc());
        const QLocale ru(QLocale::Russian);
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
        if (lastUsed.isValid())
            session.lastUsedAt = lastUsed;
        if (created.isValid())
            session.createdAt = created;
        QCOMPARE(SessionsPage::whenFor(session), expected);
    }

    void sessionWhenUsesRussianMonths()
    {
        qputenv("TZ", "UTC");
        ApiTokenInfo session;
        session.lastUsedAt = QDateTime(QDate(2026, 3, 5), QTime(9, 7), QTimeZone::utc());
        const QString text = SessionsPage::whenFor(session);
        QVERIFY2(text.startsWith(QStringLiteral("Активность: 5 ")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("мар")) && text.endsWith(QStringLiteral("2026, 09:07")),
                 qPrintable(text));
    }

    void sessionsList()
    {
        Fixture f(QStringLiteral("SessionsScreen.qml"));
        f.open();
        QTRY_VERIFY(f.shown("sessionsGroup"));
        QVERIFY(!f.shown("sessionsEmpty"));
        for (int id : {1, 2, 3}) {
            auto *tile = f.find(QStringLiteral("session:%1").arg(id));
            QVERIFY(tile);
            const bool current = id == 1;
            QCOMPARE(findIn(tile, "currentPill")->property("visible").toBool(), current);
            QCOMPARE(findIn(tile, "revokeButton")->property("visible").toBool(), !current);
        }
        auto *phone = f.find("session:2");
        QCOMPARE(findIn(phone, "sessionIcon")->property("name").toString(), QStringLiteral("smartphone"));
        QVERIFY(findIn(phone, "sessionWhen")->property("text").toString().startsWith(QStringLiteral("Активность: ")));
        QCOMPARE(findIn(f.find("session:3"), "sessionWhen")->property("text").toString(), QString());
    }

    void revokeSession_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("gone");
        QTest::addColumn<QString>("toast");

        QTest::newRow("confirmed") << true << 204 << true << "Сессия завершена";
        QTest::newRow("refused") << true << 403 << false << "Токен уже отозван";
        QTest::newRow("cancelled") << false << 204 << false << "";
    }

    void revokeSession()
    {
        QFETCH(bool, confirm);
        QFETCH(int, status);
        QFETCH(bool, gone);
        QFETCH(QString, toast);
        Fixture f(QStringLiteral("SessionsScreen.qml"));
        f.service.on("DELETE", "/me/tokens/:id",
                     FakeResponse::withStatus(status, Json{{"message", "Токен уже отозван"}}));
        f.open();
        QTRY_VERIFY(f.shown("sessionsGroup"));

        QVERIFY(QMetaObject::invokeMethod(findIn(f.find("session:2"), "revokeButton"), "clicked"));
        QObject *dialog = nullptr;
        QTRY_VERIFY((dialog = f.findInWindow("confirmDialog")));
        QCOMPARE(findIn(dialog, "confirmTitle")->property("text").toString(), QStringLiteral("Завершить сессию?"));
        QCOMPARE(findIn(dialog, "confirmMessage")->property("text").toString(),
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
        QTest::qWait(50);
        QCOMPARE(f.find("session:2") == nullptr, gone);
        QVERIFY(f.find("session:3"));
        QCOMPARE(f.service.count("GET", "/me/tokens"), 1);
        if (!confirm)
            QCOMPARE(f.service.count("DELETE", "/me/tokens/2"), 0);
    }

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
        Fixture f(QStringLiteral("SessionsScreen.qml"));
        f.open();
        QTRY_VERIFY(f.shown("sessionsGroup"));
        QObject *list = f.find("sessionsList");
        QVERIFY(list->setProperty("contentY", -pulled));
        QVERIFY(QMetaObject::invokeMethod(list, "dragEnded"));
        QTRY_COMPARE(f.service.count("GET", "/me/tokens"), loads);
        QTest::qWait(50);
        QCOMPARE(f.service.count("GET", "/me/tokens"), loads);
        QTRY_VERIFY(f.shown("sessionsGroup"));
    }

    void noSessionsShowsTheEmptyState()
    {
        Fixture f(QStringLiteral("SessionsScreen.qml"));
        f.service.on("GET", "/me/tokens", FakeResponse::ok(Json{{"data", Json::array()}}));
        f.open();
        QTRY_VERIFY(f.shown("sessionsEmpty"));
        QVERIFY(!f.shown("sessionsGroup"));
        QCOMPARE(findIn(f.find("sessionsEmpty"), "emptyTitle")->property("text").toString(),
                 QStringLiteral("Сессий нет"));
    }
};

QTEST_MAIN(TestSettingsCorePages)
#include "tst_settings_core_pages.moc"
