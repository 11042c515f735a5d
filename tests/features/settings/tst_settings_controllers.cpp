// The account settings and sessions controllers against the fake service:
// loading, optimistic switches and their rollbacks, privacy, revoking, and
// the state's lifetime.
#include "core/providers/provider_container.h"
#include "core/providers/root_providers.h"
#include "core/storage/token_storage.h"
#include "features/settings/application/account_settings_controller.h"
#include "features/settings/application/sessions_controller.h"
#include "features/settings/data/settings_repository.h"
#include "support/fake_service.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

// The tests run the real controllers inside a ProviderContainer and replace only the token storage
// and the service's answers. Fixture wires the routes, and a test swaps a route or sets a delay or
// refusal before it starts the call concerned. Settings changes go through SettingsService, which
// keeps a record between requests, while loads get fixed answers. Delays set the order in which
// answers land, so the tests can check the state before, between and after them. This starting
// record leaves out most categories on purpose of the checks: "friends" is on, "comments" is off,
// and a missing one counts as on.
Json settingsJson()
{
    return Json{{"notifications", {{"friends", true}, {"comments", false}}},
                {"digest_enabled", false},
                {"privacy", {{"profile_visibility", "everyone"}}}};
}

// The revoke tests rely on these three ids and on their order.
Json tokensJson()
{
    return Json{{"data",
                 {{{"id", 1}, {"name", "windows (Пелм)"}, {"is_current", true}},
                  {{"id", 2}, {"name", "android"}},
                  {{"id", 3}, {"name", "web"}}}}};
}

// A service that keeps the settings and answers each change with the whole
// record after it; changes of the keys in `failing` are refused, and each
// key may answer after its own delay.
struct SettingsService {
    // Accepted changes add up here from one request to the next. The GET route in Fixture answers
    // with its own fixed copy, so a reload does not show them.
    Json state = settingsJson();
    // Holds keys in the form keyOf returns: a category name such as "friends", or "digest" or
    // "privacy".
    QSet<QString> failing;
    QMap<QString, int> delays;

    static QString keyOf(const Json &body)
    {
        // Only the first category names the request, which is enough for a change that carries
        // one. For example {"notifications":{"friends":false}} gives "friends", while an empty
        // notifications object falls through to the next checks.
        if (body.contains("notifications") && !body["notifications"].empty())
            return QString::fromStdString(body["notifications"].begin().key());
        if (body.contains("digest_enabled"))
            return QStringLiteral("digest");
        // Whatever is left counts as privacy, even a request without a JSON body.
        return QStringLiteral("privacy");
    }

    FakeResponse answer(const LoggedRequest &request)
    {
        const Json body = request.json.value_or(Json::object());
        const QString key = keyOf(body);
        FakeResponse response;
        // A refusal leaves the record untouched, so a later accepted change answers with the value
        // from before the refused one.
        if (failing.contains(key)) {
            response = FakeResponse::withStatus(500, Json{{"message", "Сервер занят"}});
        } else {
            // Categories are merged one by one: with friends on and comments off, a change of
            // friends alone keeps comments off. Privacy below is replaced as a whole instead.
            if (body.contains("notifications"))
                for (auto it = body["notifications"].begin(); it != body["notifications"].end(); ++it)
                    state["notifications"][it.key()] = it.value();
            if (body.contains("digest_enabled"))
                state["digest_enabled"] = body["digest_enabled"];
            if (body.contains("privacy"))
                state["privacy"] = body["privacy"];
            // The answer is a snapshot taken when the request is handled, not when the delay runs
            // out. If friends is handled before digest, its answer still says digest_enabled is
            // false, however late it lands; the overlapping tests depend on this.
            response = FakeResponse::ok(state);
        }
        // A key without an entry gets 0, so it answers without added delay. Refusals are delayed
        // in the same way as accepted changes.
        response.delayMs = delays.value(key);
        return response;
    }
};

} // namespace

class TestSettingsControllers : public QObject {
    Q_OBJECT

    struct Fixture {
        // Members are destroyed in reverse order, so the service outlives the container and the
        // controllers that send requests to it.
        FakeService service;
        ProviderContainer container;
        SettingsService settings;

        Fixture()
        {
            service.makeCurrent();
            auto store = std::make_unique<MemorySecureStore>();
            // The token goes in before the store is moved into TokenStorage, so the container
            // starts with a session already signed in.
            store->values.insert(TokenStorage::tokenKey, QStringLiteral("tk"));
            // The override has to come before the first read of a controller, since that read
            // starts a load.
            container.overrideWith(tokenStorageProvider, std::make_unique<TokenStorage>(std::move(store)));
            service.on("GET", "/me/settings", FakeResponse::ok(settingsJson()));
            // The handler captures this, so the fixture must stay at one address while requests
            // can arrive.
            service.on("PATCH", "/me/settings", [this](const LoggedRequest &r) { return settings.answer(r); });
            service.on("GET", "/me/tokens", FakeResponse::ok(tokensJson()));
            service.on("DELETE", "/me/tokens/:id", FakeResponse::withStatus(204));
        }
        // The body of the destructor runs while all members are still alive, so requests are ended
        // before the container or the handlers' data go away.
        ~Fixture() { endRequests(container); }

        // The first read creates the controller and starts its load; later reads in the same
        // session return the one already there. A test that needs another first answer must set
        // the route before calling this.
        AccountSettingsController &account() { return container.read(accountSettingsProvider); }
        SessionsController &sessions() { return container.read(sessionsProvider); }

        AccountSettingsController &loadedAccount()
        {
            // Waits for loading to end, which a failed load does too. The wait is limited to 5
            // seconds.
            auto &controller = account();
            [[maybe_unused]] bool loaded = QTest::qWaitFor([&] { return !controller.loading(); }, 5000);
            return controller;
        }
        SessionsController &loadedSessions()
        {
            auto &controller = sessions();
            [[maybe_unused]] bool loaded = QTest::qWaitFor([&] { return !controller.loading(); }, 5000);
            return controller;
        }

        QList<Json> sentChanges() const
        {
            QList<Json> bodies;
            // Bodies keep the order of the requests. One without JSON becomes a null entry, so the
            // list size still equals the number of requests.
            for (const auto &request : service.requestsTo("PATCH", "/me/settings"))
                bodies.push_back(request.json.value_or(Json()));
            return bodies;
        }
    };

    static bool on(const AccountSettingsController &controller, const QString &category)
    {
        // Reads straight through the optional value, so the settings must have loaded before this
        // is called.
        return controller.state().value->notificationOn(category);
    }

    static QList<qint64> ids(const SessionsController &controller)
    {
        QList<qint64> result;
        // No value gives an empty list. The order is kept, so comparing the result checks the
        // order of the sessions as well as their ids.
        for (const auto &token : controller.state().value.value_or(QList<ApiTokenInfo>{}))
            result.push_back(token.id);
        return result;
    }

private slots:
    void initTestCase() { noProxy(); }

    void firstLoad_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("hasData");
        QTest::addColumn<QString>("error");

        QTest::newRow("loaded") << 200 << QByteArray(R"({"digest_enabled":true})") << true << "";
        QTest::newRow("service error") << 503 << QByteArray(R"({"message":"Обслуживание"})") << false
                                       << "Обслуживание";
        // One body has to break both parsers: the count is text where settings expect a number,
        // and the token entry has no id. The user sees a general message here, not a text from the
        // service.
        QTest::newRow("broken answer") << 200 << QByteArray(R"({"hidden_posts_count":"x","data":[{"name":"x"}]})") << false
                                       << "Что-то пошло не так.";
    }

    void firstLoad()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, hasData);
        QFETCH(QString, error);
        Fixture f;
        FakeResponse answer;
        answer.status = status;
        // The raw bytes let a row send a body of the wrong shape as it stands.
        answer.raw = body;
        f.service.on("GET", "/me/settings", answer);
        f.service.on("GET", "/me/tokens", answer);

        auto &account = f.account();
        auto &sessions = f.sessions();
        // No event has been processed since the reads, so both controllers must still be loading
        // and current() gives an empty value without raising.
        QVERIFY(account.loading());
        QVERIFY(sessions.loading());
        QVERIFY(!account.current());
        QTRY_VERIFY(!account.loading());
        QTRY_VERIFY(!sessions.loading());

        QCOMPARE(account.hasData(), hasData);
        QCOMPARE(account.errorMessage(), error);
        // The body of the loaded row has no session list, and the sessions controller must accept
        // that without an error.
        QCOMPARE(sessions.errorMessage(), hasData ? QString() : error);
        if (hasData) {
            QVERIFY(account.current()->digestEnabled);
        } else {
            // No earlier data to fall back on: reading the value raises the failure.
            QVERIFY_THROWS_EXCEPTION(std::exception, account.current());
            QVERIFY(account.hasError());
        }
    }

    void reloadShowsLoadingAndKeepsEarlierDataWhenItFails()
    {
        Fixture f;
        auto &controller = f.loadedAccount();
        QVERIFY(controller.hasData());

        FakeResponse failing = FakeResponse::withStatus(500, Json{{"message", "Ошибка"}});
        failing.delayMs = 100;
        f.service.on("GET", "/me/settings", failing);
        auto reload = controller.reload();
        // Loading and having data are not exclusive: during a reload the earlier record stays
        // readable.
        QVERIFY(controller.loading());
        QVERIFY(controller.hasData());
        await(std::move(reload)); // never raises
        QVERIFY(controller.hasError());
        QCOMPARE(controller.errorMessage(), QStringLiteral("Ошибка"));
        // A missing category would count as on, so "comments" being off shows that the record of
        // the first load survived the failure.
        QCOMPARE(controller.current()->notificationOn("comments"), false);

        f.service.on("GET", "/me/settings", FakeResponse::ok(Json{{"digest_enabled", true}}));
        await(controller.reload());
        // A successful reload clears the error left by the failed one.
        QVERIFY(!controller.hasError());
        QVERIFY(controller.current()->digestEnabled);
    }

    void newestReloadWins()
    {
        Fixture f;
        auto &controller = f.loadedAccount();
        FakeResponse slow = FakeResponse::ok(Json{{"digest_enabled", false}});
        slow.delayMs = 300;
        f.service.on("GET", "/me/settings", slow);
        auto first = controller.reload();
        f.service.on("GET", "/me/settings", FakeResponse::ok(Json{{"digest_enabled", true}}));
        await(controller.reload());
        await(std::move(first));
        // Both reloads have ended by now, so an older answer that still wrote its state would show
        // here as false.
        QVERIFY(controller.current()->digestEnabled);
    }

    void switchMovesAtOnceAndSettlesOnTheAnswer_data()
    {
        QTest::addColumn<QString>("key"); // "digest" or a category
        QTest::addColumn<bool>("fails");

        QTest::newRow("category accepted") << "mentions" << false;
        QTest::newRow("category refused") << "mentions" << true;
        QTest::newRow("digest accepted") << "digest" << false;
        QTest::newRow("digest refused") << "digest" << true;
    }

    void switchMovesAtOnceAndSettlesOnTheAnswer()
    {
        QFETCH(QString, key);
        QFETCH(bool, fails);
        Fixture f;
        auto &controller = f.loadedAccount();
        if (fails)
            f.settings.failing.insert(key);
        // The delay keeps the answer away while the moved switch is checked.
        f.settings.delays.insert(key, 150);
        const bool digest = key == QLatin1String("digest");
        // "mentions" is missing from the loaded map and counts as on.
        const bool before = digest ? false : true;
        auto value = [&] { return digest ? controller.current()->digestEnabled : on(controller, key); };
        QCOMPARE(value(), before);

        // A QCoro task runs up to its first suspension before the call returns, so the switch has
        // already moved on the next line. For "mentions" the value goes from true to false, then
        // stays false if accepted or returns to true if refused.
        auto change = digest ? controller.setDigest(!before) : controller.setNotification(key, !before);
        QCOMPARE(value(), !before); // before the service answers
        QVERIFY(!controller.loading());

        // The failure is handed back as an optional, empty when the change was accepted.
        const auto failure = awaitFailure<ApiException>(std::move(change));
        QCOMPARE(failure.has_value(), fails);
        if (fails)
            QCOMPARE(failure->message, QStringLiteral("Сервер занят"));
        QCOMPARE(value(), fails ? before : !before);

        const QList<Json> sent = f.sentChanges();
        // One request per change, carrying only the item that changed, such as
        // {"notifications":{"mentions":false}}.
        QCOMPARE(sent.size(), 1);
        const Json expected = digest ? Json{{"digest_enabled", !before}}
                                     : Json{{"notifications", {{key.toStdString(), !before}}}};
        QCOMPARE(QString::fromStdString(sent[0].dump()), QString::fromStdString(expected.dump()));
    }

    void successTakesTheServiceRecord()
    {
        Fixture f;
        auto &controller = f.loadedAccount();
        f.service.on("PATCH", "/me/settings",
                     FakeResponse::ok(Json{{"notifications", {{"friends", false}}}, {"hidden_posts_count", 9}}));
        await(controller.setNotification("friends", false));
        // The controller could not have worked out 9 by itself, so this shows that the answer was
        // taken over and not just the local switch confirmed.
        QCOMPARE(controller.current()->hiddenPostsCount, 9);
        // "comments" was off locally; the service's record says nothing of it.
        QCOMPARE(on(controller, "comments"), true);
    }

    void noChangeBeforeTheSettingsLoad()
    {
        Fixture f;
        FakeResponse slow = FakeResponse::ok(settingsJson());
        slow.delayMs = 200;
        f.service.on("GET", "/me/settings", slow);
        auto &controller = f.account();
        QVERIFY(controller.loading());
        // With no record to change, both calls finish without an error and without a request. The
        // load takes 200 ms and is still running at the end, so they did not wait for it either.
        await(controller.setDigest(true));
        await(controller.setNotification("friends", false));
        QCOMPARE(f.service.count("PATCH", "/me/settings"), 0);
        QVERIFY(controller.loading());
    }

    // Two switches in flight at once: each answer and each rollback touches
    // only what its own change owns.
    void overlappingChanges_data()
    {
        QTest::addColumn<bool>("firstFails");
        QTest::addColumn<bool>("secondFails");
        QTest::addColumn<bool>("firstAnswersFirst");

        // Here digest is accepted at 100 ms and friends refused at 400 ms. Undoing friends by
        // restoring the whole record from before it would also turn digest off again.
        QTest::newRow("first refused after second accepted") << true << false << false;
        QTest::newRow("first refused before second accepted") << true << false << true;
        // The answer for friends lands at 100 ms with a record that may still have digest off,
        // while the digest change is pending. Taking that record whole would move the digest
        // switch back.
        QTest::newRow("first accepted while second still on its way") << false << false << true;
        // The older snapshot lands last, at 400 ms, so it must not undo the digest change already
        // settled at 100 ms.
        QTest::newRow("first accepted after second accepted") << false << false << false;
        QTest::newRow("second refused after first accepted") << false << true << true;
        QTest::newRow("both refused") << true << true << true;
    }

    void overlappingChanges()
    {
        QFETCH(bool, firstFails);
        QFETCH(bool, secondFails);
        QFETCH(bool, firstAnswersFirst);
        Fixture f;
        auto &controller = f.loadedAccount();
        if (firstFails)
            f.settings.failing.insert("friends");
        if (secondFails)
            f.settings.failing.insert("digest");
        // The two delays lie 300 ms apart, which leaves room to check the state after one answer
        // and before the other.
        f.settings.delays.insert("friends", firstAnswersFirst ? 100 : 400);
        f.settings.delays.insert("digest", firstAnswersFirst ? 400 : 100);

        auto first = controller.setNotification("friends", false);
        auto second = controller.setDigest(true);
        QCOMPARE(on(controller, "friends"), false);
        QVERIFY(controller.current()->digestEnabled);

        bool firstDone = false;
        // The coroutine uses references held by this closure, so observe, first and firstDone must
        // stay in scope until it ends. It swallows the exception because a refusal is an expected
        // outcome, and raises the flag in both cases.
        auto observe = [&]() -> QCoro::Task<void> {
            try {
                co_await first;
            } catch (...) {
            }
            firstDone = true;
        };
        auto watching = observe();
        QTRY_VERIFY(firstDone);
        if (firstAnswersFirst) {
            // The second change is still on its way: its switch stays moved.
            QVERIFY2(controller.current()->digestEnabled, "a newer pending change was wiped");
        }
        // Friends started on and was switched off, so a refusal puts it back to true and an
        // acceptance leaves it false; both equal firstFails. The same check is repeated after the
        // second answer, which must not disturb it.
        QCOMPARE(on(controller, "friends"), firstFails);

        QCOMPARE(awaitFailure<ApiException>(std::move(second)).has_value(), secondFails);
        QCOMPARE(on(controller, "friends"), firstFails);
        QCOMPARE(controller.current()->digestEnabled, !secondFails);
        // Untouched items keep their values throughout.
        QCOMPARE(on(controller, "comments"), false);
    }

    void sameSwitchTwiceBothRefusedEndsWhereItStarted()
    {
        Fixture f;
        auto &controller = f.loadedAccount();
        // Each refusal arrives well after the one before it.
        int sent = 0;
        f.service.on("PATCH", "/me/settings", [&sent](const LoggedRequest &) {
            FakeResponse refusal = FakeResponse::withStatus(500, Json{{"message", "Сервер занят"}});
            // The counter is read before it is raised, so the three refusals are delayed by 100,
            // 500 and 900 ms.
            refusal.delayMs = 100 + 400 * sent++;
            return refusal;
        });
        // The switch goes on, off, on, off before any answer. The first refusal must not put back
        // the true from before its own change, because the third change is still pending. Once all
        // three are refused, the value is the one the service still holds, true.
        auto off = controller.setNotification("friends", false);
        auto onAgain = controller.setNotification("friends", true);
        auto offAgain = controller.setNotification("friends", false);
        QCOMPARE(on(controller, "friends"), false);
        QVERIFY(awaitFailure<ApiException>(std::move(off)));
        QCOMPARE(on(controller, "friends"), false); // the last change is still on its way
        QVERIFY(awaitFailure<ApiException>(std::move(onAgain)));
        QVERIFY(awaitFailure<ApiException>(std::move(offAgain)));
        QCOMPARE(on(controller, "friends"), true);
    }

    void savePrivacy_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("accepted") << false;
        QTest::newRow("refused") << true;
    }

    void savePrivacy()
    {
        QFETCH(bool, fails);
        Fixture f;
        auto &controller = f.loadedAccount();
        if (fails)
            f.settings.failing.insert("privacy");
        f.settings.delays.insert("privacy", 100);
        const PrivacySettings edited{"friends", "no_one", "only_me", false};
        // Attached after the load, so it counts only the signals caused by saving.
        QSignalSpy changes(&controller, &AccountSettingsController::stateChanged);

        auto save = controller.savePrivacy(edited);
        // The loaded record names only profile_visibility, so this also relies on the other
        // privacy fields taking their defaults when absent.
        QCOMPARE(controller.current()->privacy, PrivacySettings::defaults()); // not optimistic
        QCOMPARE(awaitFailure<ApiException>(std::move(save)).has_value(), fails);

        QCOMPARE(controller.current()->privacy, fails ? PrivacySettings::defaults() : edited);
        // An accepted save changes the state once. A refused one has nothing to roll back, so it
        // must not signal at all.
        QCOMPARE(changes.size(), fails ? 0 : 1);
        // If nothing was sent, value(0) gives a null Json and the comparison fails without reading
        // past the list. Privacy is sent as a whole, not as a difference.
        QCOMPARE(QString::fromStdString(f.sentChanges().value(0).dump()),
                 QString::fromStdString(Json{{"privacy", edited.toJson()}}.dump()));
    }

    void revoke_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QList<qint64>>("left");
        QTest::newRow("accepted") << 204 << QList<qint64>{1, 3};
        QTest::newRow("refused") << 403 << QList<qint64>{1, 2, 3};
    }

    void revoke()
    {
        QFETCH(int, status);
        QFETCH(QList<qint64>, left);
        Fixture f;
        auto &controller = f.loadedSessions();
        QCOMPARE(ids(controller), (QList<qint64>{1, 2, 3}));
        f.service.on("DELETE", "/me/tokens/:id", FakeResponse::withStatus(status, Json{{"message", "Нельзя"}}));

        const auto failure = awaitFailure<ApiException>(controller.revoke(2));
        // 204 ends without a failure and session 2 leaves the list; 403 raises one and the list
        // stays 1, 2, 3.
        QCOMPARE(failure.has_value(), status >= 400);
        QCOMPARE(ids(controller), left);
        QCOMPARE(f.service.count("DELETE", "/me/tokens/2"), 1);
        // The single GET is the first load, so the shorter list comes from removing the entry
        // locally.
        QCOMPARE(f.service.count("GET", "/me/tokens"), 1); // not fetched again
    }

    void revokedSessionStaysGoneFromALoadReadBeforeIt()
    {
        Fixture f;
        auto &controller = f.loadedSessions();
        FakeResponse slow = FakeResponse::ok(tokensJson());
        slow.delayMs = 300;
        f.service.on("GET", "/me/tokens", slow);
        auto reload = controller.reload();
        await(controller.revoke(3));
        // The reload lands after the revoke and its answer still lists all three sessions. The
        // controller has to remember that 3 was revoked and leave it out, or the session would
        // come back.
        await(std::move(reload));
        QCOMPARE(ids(controller), (QList<qint64>{1, 2}));
    }

    void stateIsKeptForTheSessionAndDroppedWhenItEnds()
    {
        Fixture f;
        f.loadedAccount();
        f.loadedSessions();
        // Reading again while the session lasts asks nothing.
        QVERIFY(f.account().hasData());
        QVERIFY(f.sessions().hasData());
        QCOMPARE(f.service.count("GET", "/me/settings"), 1);
        QCOMPARE(f.service.count("GET", "/me/tokens"), 1);

        // A change still on its way when the session ends must not crash
        // anything when it lands: it stops there, and whoever waited for it
        // hears that it was cancelled.
        f.settings.delays.insert("friends", 150);
        auto late = f.account().setNotification("friends", false);
        // QPointer turns null when the controller is destroyed, so it can be watched without
        // keeping the controller alive.
        QPointer<AccountSettingsController> old(&f.account());
        f.container.dropAccountState();
        // Waits with the event loop running, so the check holds even if the controller is
        // destroyed a little after the call that drops it.
        QTRY_VERIFY(!old);
        QVERIFY_THROWS_EXCEPTION(JobCancelled, await(std::move(late)));

        // This answer differs from the first, so digest being on shows that the new controller did
        // its own load. The count of 2 is one load for each session.
        f.service.on("GET", "/me/settings", FakeResponse::ok(Json{{"digest_enabled", true}}));
        auto &fresh = f.loadedAccount();
        QVERIFY(fresh.current()->digestEnabled);
        QCOMPARE(f.service.count("GET", "/me/settings"), 2);
    }
};

// The controllers need an event loop for requests and delays but no windows, so a core application
// is enough.
QTEST_GUILESS_MAIN(TestSettingsControllers)
#include "tst_settings_controllers.moc"
