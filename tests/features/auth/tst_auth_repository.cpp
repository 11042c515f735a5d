/*
 * Runs the account repository against a fake HTTP service and an in-memory secret store, checking
 * both what goes over the wire and what stays on the device. A typical test builds its own
 * Fixture, registers an answer for a method and path, awaits a repository call, then compares the
 * logged request, the store's values and the cached token. Answers have to be registered before
 * the call that needs them. Tests reach the store through a raw pointer while the token storage
 * owns it, so they can seed it or make it fail. Table-driven slots take their rows from the slot
 * of the same name ending in _data.
 */
#include "core/network/api_client.h"
#include "core/storage/token_storage.h"
#include "features/auth/data/auth_repository.h"
#include "support/fake_service.h"
#include "support/test_support.h"

#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

// Without an email the key is absent, not null, which is how a test plays a service that sends no
// address.
Json userJson(qint64 id, const QString &name, const std::optional<QString> &email = std::nullopt)
{
    Json user{{"id", id}, {"name", name.toStdString()}};
    if (email)
        user["email"] = email->toStdString();
    return user;
}

// Login and registration answers keep user and token side by side at the top level; the answer to
// /me wraps the user in "data" instead.
Json sessionAnswer(const Json &user, const QString &token)
{
    return Json{{"user", user}, {"token", token.toStdString()}};
}

// Dereferences the parsed body, so callers first check that request->json is set. A missing key or
// a value that is not a string throws here, so neither can pass for an empty text.
QString jsonText(const LoggedRequest &request, const char *key)
{
    return QString::fromStdString(request.json->at(key).get<std::string>());
}

} // namespace

class TestAuthRepository : public QObject {
    Q_OBJECT

    struct Fixture {
        // Members are destroyed from the bottom up: the repository goes first, then the client and
        // the token storage it was built on, and the service last. Keep this order when adding
        // members.
        FakeService service;
        // Not owned: it points into the store that the token storage holds, so it must not be used
        // once tokens is reset.
        MemorySecureStore *store = nullptr;
        std::unique_ptr<TokenStorage> tokens;
        std::unique_ptr<ApiClient> client;
        std::unique_ptr<AuthRepository> repository;

        Fixture()
        {
            service.makeCurrent();
            auto memory = std::make_unique<MemorySecureStore>();
            // The pointer has to be taken before the move below, which leaves memory null.
            store = memory.get();
            tokens = std::make_unique<TokenStorage>(std::move(memory));
            // The callback does nothing, so no test here can observe when the client calls it.
            client = std::make_unique<ApiClient>(*tokens, [] {});
            repository = std::make_unique<AuthRepository>(*client, *tokens);
        }

        // A later request of the client: which token does it carry?
        QByteArray nextAuthorization()
        {
            // No test registers this path itself, so the last logged GET there is the request
            // awaited just below, even when a test calls this method twice.
            service.on("GET", "/probe", FakeResponse::ok(Json::object()));
            await(client->get("/probe"));
            return service.last("GET", "/probe")->header("Authorization");
        }
    };

private slots:
    // Qt Test calls this slot once, ahead of the first test.
    void initTestCase() { noProxy(); }

    void loginSendsTheAddressAsGivenAndStoresTheSession()
    {
        Fixture f;
        // An older address is seeded so that the check at the end proves a replacement and not
        // just a first write.
        f.store->values.insert(TokenStorage::emailKey, "old@example.org");
        // The service answers with a lower-case address, unlike the typed one, so the stored value
        // can be traced to the answer and not to the input.
        f.service.on("POST", "/login", FakeResponse::ok(sessionAnswer(userJson(7, "Анна", "anna@example.org"), "tA")));

        // Spaces and capitals are deliberate: login passes both texts on untouched, while
        // registration trims and lower-cases the address.
        const SignedIn result = await(f.repository->login(" Anna@Example.org ", " pass ", true));

        const auto request = f.service.last("POST", "/login");
        // Guards the dereferences that follow; a request with no JSON body would otherwise be read
        // through an empty value.
        QVERIFY(request && request->json);
        QCOMPARE(jsonText(*request, "email"), QStringLiteral(" Anna@Example.org "));
        QCOMPARE(jsonText(*request, "password"), QStringLiteral(" pass "));
        QCOMPARE(jsonText(*request, "device_name"), AuthRepository::deviceName());
        QCOMPARE(result.user.id, 7);
        QVERIFY(result.keeping == SessionKeeping::Stored);
        QCOMPARE(f.store->values.value(TokenStorage::tokenKey), QStringLiteral("tA"));
        QCOMPARE(f.store->values.value(TokenStorage::emailKey), QStringLiteral("anna@example.org"));
        // Every later request carries it, not just the first one the cache answers.
        QCOMPARE(f.nextAuthorization(), QByteArray("Bearer tA"));
        QCOMPARE(f.nextAuthorization(), QByteArray("Bearer tA"));
    }

    // An answer without an address still replaces the token, but it must not wipe or blank the
    // address already on the device.
    void sessionWithoutEmailLeavesTheStoredAddress()
    {
        Fixture f;
        f.store->values.insert(TokenStorage::emailKey, "old@example.org");
        f.service.on("POST", "/login", FakeResponse::ok(sessionAnswer(userJson(7, "Анна"), "tA")));

        await(f.repository->login("a@b.c", "p"));

        QCOMPARE(f.store->values.value(TokenStorage::tokenKey), QStringLiteral("tA"));
        QCOMPARE(f.store->values.value(TokenStorage::emailKey), QStringLiteral("old@example.org"));
    }

    void brokenSessionAnswerStoresNothing_data()
    {
        QTest::addColumn<QByteArray>("body");

        // The rows break one part of the answer at a time: the body as a whole, the user's type, a
        // required user field, the token's presence and the token's type.
        QTest::newRow("no body") << QByteArray();
        QTest::newRow("user not an object") << QByteArray(R"({"user":[1],"token":"t"})");
        QTest::newRow("user without a name") << QByteArray(R"({"user":{"id":1},"token":"t"})");
        QTest::newRow("no token") << QByteArray(R"({"user":{"id":1,"name":"A"}})");
        QTest::newRow("token not a text") << QByteArray(R"({"user":{"id":1,"name":"A"},"token":5})");
    }

    void brokenSessionAnswerStoresNothing()
    {
        QFETCH(QByteArray, body);
        Fixture f;
        // The body is set as raw bytes so that a row can also send no body at all, which a Json
        // value could not express.
        FakeResponse answer;
        answer.raw = body;
        f.service.on("POST", "/login", answer);
        f.service.on("POST", "/register", answer);

        // Not the service's error: the controller shows its own text for it.
        QVERIFY(awaitFailure<FormatError>(f.repository->login("a@b.c", "p")));
        // Empty form data is enough, because the failure expected here comes from reading the
        // answer and not from checking the form.
        QVERIFY(awaitFailure<FormatError>(f.repository->registerAccount(RegistrationData{})));
        // Checked after both calls, so a token or address kept from a half-valid answer to either
        // one shows up here. The seeded store was empty, hence nothing may remain.
        QVERIFY(f.store->values.isEmpty());
        QCOMPARE(f.tokens->cachedToken(), std::nullopt);
    }

    // "Запомнить меня" off: the session lives in memory only, and no earlier
    // session stored on the device may come back at the next start.
    void notRememberedSessionStoresNothing()
    {
        Fixture f;
        // Leftovers of an earlier session. Both the token and the address must be gone afterwards,
        // which is why the whole store is checked for emptiness.
        f.store->values.insert(TokenStorage::tokenKey, "stale");
        f.store->values.insert(TokenStorage::emailKey, "stale@example.org");
        f.service.on("POST", "/login", FakeResponse::ok(sessionAnswer(userJson(7, "Анна", "anna@example.org"), "tA")));

        const SignedIn result = await(f.repository->login("anna@example.org", "p", false));

        QVERIFY(result.keeping == SessionKeeping::ThisRunOnly);
        QVERIFY(f.store->values.isEmpty());
        QCOMPARE(f.tokens->cachedToken(), std::optional<QString>("tA"));
        QCOMPARE(f.nextAuthorization(), QByteArray("Bearer tA"));
    }

    void storeFailureKeepsTheSessionForThisRun()
    {
        Fixture f;
        // Set before the login so that writing the session is what fails. The login itself must
        // still succeed.
        f.store->failing = true;
        f.service.on("POST", "/login", FakeResponse::ok(sessionAnswer(userJson(7, "Анна", "anna@example.org"), "tA")));

        const SignedIn result = await(f.repository->login("anna@example.org", "p"));

        // Kept apart from ThisRunOnly: there the user chose not to be remembered, here the device
        // could not store the session. The token is cached and sent in both cases.
        QVERIFY(result.keeping == SessionKeeping::StoreUnavailable);
        QCOMPARE(result.user.id, 7);
        QVERIFY(f.store->values.isEmpty());
        QCOMPARE(f.tokens->cachedToken(), std::optional<QString>("tA"));
        QCOMPARE(f.nextAuthorization(), QByteArray("Bearer tA"));
    }

    void registrationBodyIsCleanedInOrder()
    {
        Fixture f;
        f.service.on("POST", "/register", FakeResponse::ok(sessionAnswer(userJson(9, "Борис", "boris@example.org"), "tB")));

        // The padding shows which fields are cleaned: names, username and address are trimmed, the
        // address is also lower-cased, and the passwords keep their spaces.
        RegistrationData data;
        data.firstName = "  Борис ";
        data.lastName = " Петров";
        data.username = " boris ";
        data.email = "  Boris@Example.ORG ";
        data.phone = "";
        data.password = " secret ";
        data.passwordConfirmation = " secret ";
        data.acceptTerms = true;
        data.acceptDistribution = false;
        const SignedIn result = await(f.repository->registerAccount(data));

        const auto request = f.service.last("POST", "/register");
        QVERIFY(request && request->json);
        QStringList keys;
        for (const auto &[key, value] : request->json->items())
            keys << QString::fromStdString(key);
        // The comparison depends on order, so it holds only while Json keeps insertion order; a
        // type that sorts its keys would put accept_distribution first.
        QCOMPARE(keys, QStringList({"first_name", "last_name", "username", "email", "phone", "password",
                                    "password_confirmation", "accept_terms", "accept_distribution", "device_name"}));
        QCOMPARE(jsonText(*request, "first_name"), QStringLiteral("Борис"));
        QCOMPARE(jsonText(*request, "last_name"), QStringLiteral("Петров"));
        QCOMPARE(jsonText(*request, "username"), QStringLiteral("boris"));
        QCOMPARE(jsonText(*request, "email"), QStringLiteral("boris@example.org"));
        // An empty phone is still sent, as an empty text: were the key left out, at() would throw.
        QCOMPARE(jsonText(*request, "phone"), QString());
        QCOMPARE(jsonText(*request, "password"), QStringLiteral(" secret "));
        // Compares with a JSON boolean, so a text such as "true" would not pass.
        QVERIFY(request->json->at("accept_terms") == true);
        QVERIFY(request->json->at("accept_distribution") == false);
        QCOMPARE(result.user.id, 9);
        QCOMPARE(f.store->values.value(TokenStorage::tokenKey), QStringLiteral("tB"));
        QCOMPARE(f.store->values.value(TokenStorage::emailKey), QStringLiteral("boris@example.org"));
    }

    void messageRequests_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("sentEmail");
        QTest::addColumn<bool>("answerHasMessage");
        QTest::addColumn<QString>("result");

        // All rows type the same padded address. Confirmation and recovery only trim it and keep
        // its capitals, while reset also lower-cases it, hence the different sentEmail values.
        QTest::newRow("confirmation, service text") << "/email/verification-notification" << "Anna@Example.ORG" << true
                                                    << "Письмо ушло";
        QTest::newRow("confirmation, fallback") << "/email/verification-notification" << "Anna@Example.ORG" << false
                                                << AuthRepository::verificationSentText;
        QTest::newRow("recovery, service text") << "/password/forgot" << "Anna@Example.ORG" << true << "Письмо ушло";
        QTest::newRow("recovery, fallback") << "/password/forgot" << "Anna@Example.ORG" << false
                                            << AuthRepository::recoverySentText;
        QTest::newRow("reset, service text") << "/password/reset" << "anna@example.org" << true << "Письмо ушло";
        QTest::newRow("reset, fallback") << "/password/reset" << "anna@example.org" << false
                                         << AuthRepository::passwordChangedText;
    }

    void messageRequests()
    {
        QFETCH(QString, path);
        QFETCH(QString, sentEmail);
        QFETCH(bool, answerHasMessage);
        QFETCH(QString, result);

        Fixture f;
        // Status 204 brings no message, so the repository has to fall back on its own text for
        // that request.
        f.service.on("POST", path,
                     answerHasMessage ? FakeResponse::ok(Json{{"message", "Письмо ушло"}}) : FakeResponse::withStatus(204));
        const QString typed = QStringLiteral("  Anna@Example.ORG ");
        QString answer;
        if (path == "/email/verification-notification")
            answer = await(f.repository->resendVerification(typed));
        else if (path == "/password/forgot")
            answer = await(f.repository->forgotPassword(typed));
        else
            answer = await(f.repository->resetPassword(typed, " new ", " new ", "tok/1"));

        QCOMPARE(answer, result);
        const auto request = f.service.last("POST", path);
        QVERIFY(request && request->json);
        QCOMPARE(jsonText(*request, "email"), sentEmail);
        if (path == "/password/reset") {
            // The slash must arrive as it is: the token travels in the JSON body, not in a path
            // that would need escaping.
            QCOMPARE(jsonText(*request, "token"), QStringLiteral("tok/1"));
            QCOMPARE(jsonText(*request, "password"), QStringLiteral(" new "));
            QCOMPARE(jsonText(*request, "password_confirmation"), QStringLiteral(" new "));
        }
    }

    void currentUserNeedsItsDataObject()
    {
        Fixture f;
        f.service.on("GET", "/me", FakeResponse::ok(Json{{"data", userJson(3, "Вера")}}));
        QCOMPARE(await(f.repository->me()).name, QStringLiteral("Вера"));

        // Registering the same route again replaces the earlier answer. An array under "data" is
        // valid JSON but not a user object, so it counts as a format error.
        f.service.on("GET", "/me", FakeResponse::ok(Json{{"data", Json::array()}}));
        QVERIFY(awaitFailure<FormatError>(f.repository->me()));
    }

    void logoutForgetsTheSessionWhateverTheServiceSays_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("drop");

        QTest::newRow("accepted") << 204 << false;
        QTest::newRow("server error") << 500 << false;
        // The 0 only fills the column: the test turns it into 200, and the drop flag is what makes
        // the service unreachable.
        QTest::newRow("unreachable") << 0 << true;
    }

    void logoutForgetsTheSessionWhateverTheServiceSays()
    {
        QFETCH(int, status);
        QFETCH(bool, drop);

        Fixture f;
        f.store->values.insert(TokenStorage::tokenKey, "tA");
        f.store->values.insert(TokenStorage::emailKey, "anna@example.org");
        FakeResponse answer = FakeResponse::withStatus(status ? status : 200);
        answer.drop = drop;
        f.service.on("POST", "/logout", answer);

        // Must finish without an exception in all three rows; a refusal or a lost connection is
        // not passed on to the caller.
        await(f.repository->logout());

        // The service hears of it with the token still attached.
        QCOMPARE(f.service.last("POST", "/logout")->header("Authorization"), QByteArray("Bearer tA"));
        QVERIFY(f.store->values.isEmpty());
        QCOMPARE(f.tokens->cachedToken(), std::nullopt);
    }

    void hasToken_data()
    {
        QTest::addColumn<bool>("isStored");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("failing");
        QTest::addColumn<bool>("expected");

        QTest::newRow("none") << false << QString() << false << false;
        QTest::newRow("a token") << true << "t" << false << true;
        // Presence is what counts: a stored empty text is still a token.
        QTest::newRow("an empty text") << true << "" << false << true;
        // A token is there but cannot be read, and the answer is false rather than an error.
        QTest::newRow("failing store") << true << "t" << true << false;
    }

    void hasToken()
    {
        QFETCH(bool, isStored);
        QFETCH(QString, stored);
        QFETCH(bool, failing);
        QFETCH(bool, expected);

        Fixture f;
        // The "none" row must leave the key out altogether, since an inserted empty text would
        // count as a token.
        if (isStored)
            f.store->values.insert(TokenStorage::tokenKey, stored);
        f.store->failing = failing;
        QCOMPARE(await(f.repository->hasToken()), expected);
    }

    void deviceName_data()
    {
        QTest::addColumn<QString>("os");
        QTest::addColumn<QString>("expected");

        // The system name is lower-cased and put before the app's name in brackets; with no system
        // name the brackets go too.
        QTest::newRow("windows") << "Windows" << "windows (Пелм)";
        QTest::newRow("linux") << "linux" << "linux (Пелм)";
        QTest::newRow("unknown") << "" << "Пелм";
    }

    void deviceName()
    {
        QFETCH(QString, os);
        QFETCH(QString, expected);
        QCOMPARE(AuthRepository::deviceNameFor(os), expected);
#if defined(Q_OS_LINUX)
        // The name for the running system is checked on Linux and Windows; elsewhere the table
        // above is the whole test.
        QCOMPARE(AuthRepository::deviceName(), QStringLiteral("linux (Пелм)"));
#elif defined(Q_OS_WIN)
        QCOMPARE(AuthRepository::deviceName(), QStringLiteral("windows (Пелм)"));
#endif
    }
};

QTEST_GUILESS_MAIN(TestAuthRepository)
#include "tst_auth_repository.moc"
