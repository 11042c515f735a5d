/*
 * Runs the sign-in controller against a fake service and an in-memory secret store, and checks
 * what state it shows, what is stored and what later requests carry. A fixture joins these in one
 * provider container, so the controller, the API client and the image headers work from the same
 * session. Tests set the fake answers first, then await a controller call and compare the outcome.
 * The fixture's helpers wait for the start-up check before going on, because with a stored token
 * the controller begins in an unknown state. Later tests let answers arrive late and end sessions
 * in several ways, to show that one account's data does not reach the next.
 */
#include "core/network/api_client.h"
#include "core/providers/provider_container.h"
#include "core/providers/root_providers.h"
#include "core/storage/token_storage.h"
#include "features/auth/application/auth_controller.h"
#include "support/fake_service.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

// Without an address the "email" key is left out altogether, not sent as null or empty, so tests
// can tell what the controller does when the service gives none.
Json userJson(qint64 id, const QString &name, const std::optional<QString> &email = std::nullopt)
{
    Json user{{"id", id}, {"name", name.toStdString()}};
    if (email)
        user["email"] = email->toStdString();
    return user;
}

// The current user comes wrapped in "data", while sign-in and registration answers have "user" and
// "token" at the top level. Mixing up the two shapes gives an answer the controller takes for a
// broken one.
FakeResponse meAnswer(qint64 id, const QString &name, const std::optional<QString> &email = std::nullopt)
{
    return FakeResponse::ok(Json{{"data", userJson(id, name, email)}});
}

FakeResponse sessionAnswer(qint64 id, const QString &name, const QString &token,
                           const std::optional<QString> &email = std::nullopt)
{
    return FakeResponse::ok(Json{{"user", userJson(id, name, email)}, {"token", token.toStdString()}});
}

// Holds both signs of an unconfirmed address, the code and the message. The rows of startUp_data
// send them one at a time to show that either is enough.
FakeResponse unverifiedAnswer()
{
    return FakeResponse::withStatus(403, Json{{"message", "Подтвердите почту"}, {"code", "email_unverified"}});
}

// Per-account state of some feature, held the way features hold theirs.
struct AccountData {
    QString ownerName;
};

// The account lifetime is what ties this object to the session: when the session ends the
// container drops it, and the next read builds an empty one.
const Provider<AccountData> accountDataProvider{
    "testAccountData", [](ProviderContainer &) { return std::make_unique<AccountData>(); }, Lifetime::Account};

// With autoDispose off, a page stays in the family after its last handle is released. The end of
// the session is then what has to remove it, which is the case the test of account state needs.
const Family<AccountData, qint64> accountPagesFamily{
    "testAccountPages", [](ProviderContainer &, const qint64 &) { return std::make_unique<AccountData>(); },
    /*autoDispose=*/false, Lifetime::Account};

} // namespace

// Each test builds its own Fixture, so stored values, fake answers and providers do not carry over
// from one test or row to another.
class TestAuthController : public QObject {
    Q_OBJECT

    struct Fixture {
        // Members are destroyed in reverse order, so the container and the controller in it go
        // before the service they talk to.
        FakeService service;
        ProviderContainer container;
        // Not owned: the store belongs to the TokenStorage handed to the container. The pointer
        // lets tests look at the stored values, or make the store fail, behind the controller's
        // back.
        MemorySecureStore *store = nullptr;

        // No value means that nothing is stored, which differs from an empty string: an empty
        // token is still stored and counts as a token at start-up.
        explicit Fixture(std::optional<QString> storedToken = std::nullopt,
                         std::optional<QString> storedEmail = std::nullopt)
        {
            service.makeCurrent();
            auto memory = std::make_unique<MemorySecureStore>();
            // The address has to be taken before the unique_ptr is moved into TokenStorage below;
            // afterwards "memory" is null. The values are put in before the controller is built,
            // since it looks for a token as it starts.
            store = memory.get();
            if (storedToken)
                store->values.insert(TokenStorage::tokenKey, *storedToken);
            if (storedEmail)
                store->values.insert(TokenStorage::emailKey, *storedEmail);
            container.overrideWith(tokenStorageProvider, std::make_unique<TokenStorage>(std::move(memory)));
        }

        // The first call builds the controller and so sets off the start-up check; later calls
        // give the same one. Tests that need a stored value or an answer for that check must have
        // it in place before calling this.
        AuthController &auth() { return container.read(authControllerProvider); }
        TokenStorage &tokens() { return container.read(tokenStorageProvider); }
        ApiClient &api() { return container.read(apiClientProvider); }
        QByteArray imageAuthorization() { return container.read(imageHeadersProvider).headers().value("Authorization"); }

        // Builds the controller and waits for the start-up check to end.
        AuthController &started()
        {
            auto &controller = auth();
            // Callers check the status they expect, so a time-out shows there.
            [[maybe_unused]] const bool settled =
                QTest::qWaitFor([&] { return controller.state().status != AuthStatus::unknown; }, 5000);
            return controller;
        }

        // Signs in through the real login path, so the token ends up in the cache, the store and
        // the headers as it would in use. The address is the same whatever name is passed, and the
        // answer must be set before login is called.
        AuthController &signedIn(qint64 id = 1, const QString &name = QStringLiteral("Анна"),
                                 const QString &token = QStringLiteral("tA"))
        {
            auto &controller = started();
            service.on("POST", "/login", sessionAnswer(id, name, token, QStringLiteral("anna@example.org")));
            await(controller.login("anna@example.org", "p"));
            return controller;
        }

        // Registration is the way in here because it leaves the account waiting for confirmation,
        // with a token already held, which is the state that checkVerification starts from.
        AuthController &unverified()
        {
            auto &controller = started();
            service.on("POST", "/register", sessionAnswer(5, "Вера", "tV", QStringLiteral("vera@example.org")));
            await(controller.registerAccount(RegistrationData{.email = "vera@example.org"}));
            return controller;
        }
    };

private slots:
    void initTestCase() { noProxy(); }

    // Each row gives the stored token, the answer to "/me" and the state expected afterwards. The
    // token goes when the service rejects it with a 401 or a 403 that is not about confirmation;
    // an answer that says nothing about the token leaves it for the next start.
    void startUp_data()
    {
        QTest::addColumn<bool>("hasToken");
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("answerStatus"); // 0: the connection drops
        QTest::addColumn<QByteArray>("answerBody");
        QTest::addColumn<bool>("storeFailsAfterRead");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("tokenKept");

        const QByteArray me = R"({"data":{"id":1,"name":"Анна"}})";
        // The answer set here would sign the user in, so ending up signed out shows that the
        // service was not asked.
        QTest::newRow("no token: no request") << false << "" << 200 << me << false << "unauthenticated" << "" << ""
                                              << false;
        QTest::newRow("empty token is still a token")
            << true << "" << 200 << me << false << "authenticated" << "" << "" << true;
        QTest::newRow("current user") << true << "t" << 200 << me << false << "authenticated" << "" << "" << true;
        QTest::newRow("unverified by code")
            << true << "t" << 403 << QByteArray(R"({"code":"email_unverified"})") << false << "unverified" << ""
            << "anna@example.org" << true;
        // This answer has no code, so the message alone must be recognised, and its capitals show
        // that case does not matter.
        QTest::newRow("unverified by message")
            << true << "t" << 403 << QByteArray(R"({"message":"ПОДТВЕРДИТЕ адрес"})") << false << "unverified" << ""
            << "anna@example.org" << true;
        // A 403 for another reason ends the session and keeps its message for the user, while the
        // 401 in the next row ends it silently.
        QTest::newRow("403 keeps its error")
            << true << "t" << 403 << QByteArray(R"({"message":"Аккаунт заблокирован"})") << false
            << "unauthenticated" << "Аккаунт заблокирован" << "" << false;
        QTest::newRow("401 without error") << true << "t" << 401 << QByteArray() << false << "unauthenticated" << ""
                                           << "" << false;
        QTest::newRow("server error keeps the token")
            << true << "t" << 500 << QByteArray() << false << "unauthenticated" << "" << "" << true;
        QTest::newRow("unreachable keeps the token")
            << true << "t" << 0 << QByteArray() << false << "unauthenticated" << "" << "" << true;
        QTest::newRow("broken answer keeps the token")
            << true << "t" << 200 << QByteArray(R"({"data":[]})") << false << "unauthenticated" << "" << "" << true;
        // The store refuses to forget: the app must still leave the splash.
        QTest::newRow("403 with a failing store")
            << true << "t" << 403 << QByteArray(R"({"message":"Нет"})") << true << "unauthenticated" << "Нет" << ""
            << true;
    }

    void startUp()
    {
        QFETCH(bool, hasToken);
        QFETCH(QString, token);
        QFETCH(int, answerStatus);
        QFETCH(QByteArray, answerBody);
        QFETCH(bool, storeFailsAfterRead);
        QFETCH(QString, status);
        QFETCH(QString, error);
        QFETCH(QString, email);
        QFETCH(bool, tokenKept);

        // The address is stored in every row, so an empty expected email means that the controller
        // chose not to show it, not that there was none.
        Fixture f(hasToken ? std::optional<QString>(token) : std::nullopt, QStringLiteral("anna@example.org"));
        f.service.on("GET", "/me", [&](const LoggedRequest &) {
            // The store begins to fail only once the request has arrived. By then the token has
            // been read, so the failure hits the attempt to remove it and not the start itself.
            f.store->failing = storeFailsAfterRead;
            FakeResponse answer;
            // Status 0 in the table stands for a dropped connection; the answer then gets an
            // ordinary 200, and the drop flag below does the work.
            answer.status = answerStatus ? answerStatus : 200;
            answer.raw = answerBody;
            answer.drop = answerStatus == 0;
            return answer;
        });

        auto &auth = f.auth();
        // Without a token the outcome is settled as soon as the controller is built. With one it
        // stays unknown until the service has answered, which is why started() has to wait.
        QCOMPARE(auth.state().status == AuthStatus::unknown, hasToken);
        f.started();

        QCOMPARE(auth.statusName(), status);
        QCOMPARE(auth.errorMessage(), error);
        QCOMPARE(auth.emailOrEmpty(), email);
        QVERIFY(!auth.isSubmitting());
        // (The network layer may resend a GET once over a dropped connection.)
        QCOMPARE(f.service.count("GET", "/me") > 0, hasToken);
        // This holds for the empty token as well: the header must be there even though there is
        // nothing to put after the scheme.
        if (hasToken)
            QVERIFY(f.service.last("GET", "/me")->hasHeader("Authorization"));
        if (status == "authenticated")
            QCOMPARE(auth.state().user->name, QStringLiteral("Анна"));
        QCOMPARE(f.store->values.contains(TokenStorage::tokenKey), tokenKept);
        // A dead session takes its stored address with it.
        if (hasToken && !tokenKept)
            QVERIFY(!f.store->values.contains(TokenStorage::emailKey));
    }

    void login_data()
    {
        QTest::addColumn<int>("answerStatus");
        QTest::addColumn<QByteArray>("answerBody");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("errorStatus");
        QTest::addColumn<QString>("emailFieldError");

        // Failed rows must leave the user signed out and say why. The error status is the
        // service's own, or 0 when the answer came with a 200 but could not be used.
        QTest::newRow("success") << 200
                                 << QByteArray(R"({"user":{"id":1,"name":"Анна","email":"anna@example.org"},"token":"tA"})")
                                 << "authenticated" << "" << 0 << "";
        QTest::newRow("validation") << 422
                                    << QByteArray(R"({"message":"Проверьте поля","errors":{"email":["Неверный e-mail"]}})")
                                    << "unauthenticated" << "Проверьте поля" << 422 << "Неверный e-mail";
        // At sign-in an unconfirmed address is an ordinary error and the user stays signed out.
        // The same 403 at start-up leads to "unverified", because there a token is already held.
        QTest::newRow("unverified") << 403 << QByteArray(R"({"message":"Подтвердите почту"})") << "unauthenticated"
                                    << "Подтвердите почту" << 403 << "";
        QTest::newRow("answer without token") << 200 << QByteArray(R"({"user":{"id":1,"name":"Анна"}})")
                                              << "unauthenticated" << AuthController::loginFailedText << 0 << "";
    }

    void login()
    {
        QFETCH(int, answerStatus);
        QFETCH(QByteArray, answerBody);
        QFETCH(QString, status);
        QFETCH(QString, error);
        QFETCH(int, errorStatus);
        QFETCH(QString, emailFieldError);

        Fixture f;
        auto &auth = f.started();
        // An earlier failure is cleared as the new attempt starts.
        f.service.on("POST", "/login", FakeResponse::withStatus(500));
        await(auth.login("x@y.z", "p"));
        QVERIFY(auth.hasError());

        // Both flags start at the opposite of what is expected, so the checks fail if the service
        // is not asked at all. They are set inside the handler because that is the one moment when
        // the attempt is surely under way.
        bool submittingSeen = false;
        bool errorSeen = true;
        f.service.on("POST", "/login", [&](const LoggedRequest &) {
            submittingSeen = auth.isSubmitting();
            errorSeen = auth.hasError();
            FakeResponse answer;
            answer.status = answerStatus;
            answer.raw = answerBody;
            return answer;
        });
        // The address is trimmed before sending, but blanks in a password may be part of it, so it
        // must arrive unchanged.
        await(auth.login("  anna@example.org ", " pass word "));

        QVERIFY(submittingSeen);
        QVERIFY(!errorSeen);
        QVERIFY(!auth.isSubmitting());
        const auto request = f.service.last("POST", "/login");
        QCOMPARE(QString::fromStdString(request->json->at("email").get<std::string>()),
                 QStringLiteral("anna@example.org"));
        QCOMPARE(QString::fromStdString(request->json->at("password").get<std::string>()),
                 QStringLiteral(" pass word "));
        QCOMPARE(auth.statusName(), status);
        QCOMPARE(auth.errorMessage(), error);
        QCOMPARE(auth.errorStatusCode(), errorStatus);
        QCOMPARE(auth.errorFor("email"), emailFieldError);
        const bool success = status == "authenticated";
        QCOMPARE(auth.hasUser(), success);
        // The store, the cache and the image header are checked together: after a success all
        // three hold the token, after a failure none does. A missing key gives an empty string
        // here.
        QCOMPARE(f.store->values.value(TokenStorage::tokenKey), success ? QStringLiteral("tA") : QString());
        QCOMPARE(f.tokens().cachedToken().has_value(), success);
        QCOMPARE(f.imageAuthorization(), success ? QByteArray("Bearer tA") : QByteArray());
    }

    // Signing in without being remembered has to do more than skip the writing. The old token and
    // address must go too, or the next start would bring back a session the user did not ask to
    // keep.
    void notRememberedSignInStoresNothing()
    {
        Fixture f;
        auto &auth = f.started();
        // Left from an earlier run whose start-up check could not reach the service.
        f.store->values.insert(TokenStorage::tokenKey, "stale");
        f.store->values.insert(TokenStorage::emailKey, "stale@example.org");
        f.service.on("POST", "/login", sessionAnswer(1, "Анна", "tA", QStringLiteral("anna@example.org")));

        await(auth.login("anna@example.org", "p", false));

        QCOMPARE(auth.statusName(), QStringLiteral("authenticated"));
        QVERIFY(f.store->values.isEmpty());
        QCOMPARE(auth.storeNotice(), QString());
        QCOMPARE(f.imageAuthorization(), QByteArray("Bearer tA"));
        // With the store empty, the token in this request can come only from memory.
        f.service.on("GET", "/feed", FakeResponse::ok(Json::object()));
        await(f.api().get("/feed"));
        QCOMPARE(f.service.last("GET", "/feed")->header("Authorization"), QByteArray("Bearer tA"));

        // Nor does a later change of address write anything down.
        f.service.on("GET", "/me", unverifiedAnswer());
        await(auth.onEmailChanged("new@example.org"));
        QCOMPARE(auth.statusName(), QStringLiteral("unverified"));
        QVERIFY(f.store->values.isEmpty());
    }

    // Without a working keychain the session goes on for this run, says so,
    // and still ends cleanly.
    void storeFailureAtSignInKeepsTheSessionForThisRun()
    {
        Fixture f;
        auto &auth = f.started();
        // Set after start-up, so it is the writing of the new token that fails, not the earlier
        // look for a stored one.
        f.store->failing = true;
        f.service.on("POST", "/login", sessionAnswer(1, "Анна", "tA", QStringLiteral("anna@example.org")));

        await(auth.login("anna@example.org", "p"));

        QCOMPARE(auth.statusName(), QStringLiteral("authenticated"));
        QVERIFY(!auth.hasError());
        // The failure appears as a notice and not as an error, since the sign-in itself succeeded.
        // The notice goes away with the session, as checked after signing out.
        QCOMPARE(auth.storeNotice(), AuthController::storeUnavailableText);
        QVERIFY(f.store->values.isEmpty());
        QCOMPARE(f.tokens().cachedToken(), std::optional<QString>("tA"));
        f.service.on("GET", "/feed", FakeResponse::ok(Json::object()));
        await(f.api().get("/feed"));
        QCOMPARE(f.service.last("GET", "/feed")->header("Authorization"), QByteArray("Bearer tA"));

        // Signing out cannot empty the store, but the session ends all the same
        // and the failure is reported.
        f.service.on("POST", "/logout", FakeResponse::withStatus(204));
        // The returned task fails, yet the status, the cached token and the image header must
        // already be cleared. A caller that gets this error is therefore signed out and need not
        // try again to end the session.
        QVERIFY(awaitFailure<StorageError>(auth.logout()));
        QCOMPARE(auth.statusName(), QStringLiteral("unauthenticated"));
        QCOMPARE(auth.storeNotice(), QString());
        QCOMPARE(f.tokens().cachedToken(), std::nullopt);
        QCOMPARE(f.imageAuthorization(), QByteArray());
    }

    void registration_data()
    {
        QTest::addColumn<int>("answerStatus");
        QTest::addColumn<QByteArray>("answerBody");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("error");

        QTest::newRow("answer with address")
            << 200 << QByteArray(R"({"user":{"id":5,"name":"Вера","email":"vera@example.org"},"token":"tV"})")
            << "unverified" << "vera@example.org" << "";
        QTest::newRow("answer without address: typed one, trimmed, case kept")
            << 200 << QByteArray(R"({"user":{"id":5,"name":"Вера"},"token":"tV"})") << "unverified"
            << "Vera@Example.org" << "";
        QTest::newRow("service error") << 422 << QByteArray(R"({"message":"Имя занято"})") << "unauthenticated" << ""
                                       << "Имя занято";
        // A token without a user is not enough for a session, so the token must not be stored
        // either.
        QTest::newRow("broken answer") << 200 << QByteArray(R"({"token":"tV"})") << "unauthenticated" << ""
                                       << AuthController::registerFailedText;
    }

    void registration()
    {
        QFETCH(int, answerStatus);
        QFETCH(QByteArray, answerBody);
        QFETCH(QString, status);
        QFETCH(QString, email);
        QFETCH(QString, error);

        Fixture f;
        auto &auth = f.started();
        FakeResponse answer;
        answer.status = answerStatus;
        answer.raw = answerBody;
        f.service.on("POST", "/register", answer);

        await(auth.registerAccount(RegistrationData{.email = "  Vera@Example.org "}));

        QCOMPARE(auth.statusName(), status);
        QCOMPARE(auth.emailOrEmpty(), email);
        QCOMPARE(auth.errorMessage(), error);
        QVERIFY(!auth.isSubmitting());
        QCOMPARE(f.store->values.contains(TokenStorage::tokenKey), status == "unverified");
    }

    // A check that fails leaves the user waiting and keeps the address on show, so it can be tried
    // again. The exceptions are the confirmed user, who is signed in, and the 401, which ends the
    // session without an error.
    void checkVerification_data()
    {
        QTest::addColumn<int>("answerStatus");
        QTest::addColumn<QByteArray>("answerBody");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("errorStatus");

        QTest::newRow("confirmed") << 200 << QByteArray(R"({"data":{"id":5,"name":"Вера"}})") << "authenticated" << ""
                                   << "" << 0;
        QTest::newRow("still unconfirmed")
            << 403 << QByteArray(R"({"code":"email_unverified"})") << "unverified" << "vera@example.org"
            << AuthController::stillUnverifiedText << 403;
        QTest::newRow("service error") << 500 << QByteArray(R"({"message":"Сбой"})") << "unverified"
                                       << "vera@example.org" << "Сбой" << 500;
        // An answer that cannot be read leaves everything as it was, without an error text, unlike
        // sign-in and registration, which report one.
        QTest::newRow("broken answer") << 200 << QByteArray(R"({})") << "unverified" << "vera@example.org" << "" << 0;
        QTest::newRow("401 signs out") << 401 << QByteArray() << "unauthenticated" << "" << "" << 0;
    }

    void checkVerification()
    {
        QFETCH(int, answerStatus);
        QFETCH(QByteArray, answerBody);
        QFETCH(QString, status);
        QFETCH(QString, email);
        QFETCH(QString, error);
        QFETCH(int, errorStatus);

        Fixture f;
        auto &auth = f.unverified();
        QCOMPARE(auth.statusName(), QStringLiteral("unverified"));
        FakeResponse answer;
        answer.status = answerStatus;
        answer.raw = answerBody;
        f.service.on("GET", "/me", answer);

        await(auth.checkVerification());

        QCOMPARE(auth.statusName(), status);
        QCOMPARE(auth.emailOrEmpty(), email);
        QCOMPARE(auth.errorMessage(), error);
        QCOMPARE(auth.errorStatusCode(), errorStatus);
        QVERIFY(!auth.isSubmitting());
    }

    void refreshUser()
    {
        Fixture f;
        auto &auth = f.signedIn();
        // This user has no address, so the one expected at the end of the test must have come from
        // the pull that follows.
        auth.updateUser(User{.id = 1, .name = "Анна"});

        f.service.on("GET", "/me", meAnswer(1, "Анна Петрова", QStringLiteral("anna@example.org")));
        await(auth.refreshUser());
        QCOMPARE(auth.statusName(), QStringLiteral("authenticated"));
        QCOMPARE(auth.userOrEmpty().name, QStringLiteral("Анна Петрова"));

        // Another service error changes nothing and is not passed on.
        QSignalSpy changes(&auth, &AuthController::stateChanged);
        f.service.on("GET", "/me", FakeResponse::withStatus(500));
        await(auth.refreshUser());
        QCOMPARE(changes.count(), 0);

        // A failure that is not the service's reaches the caller.
        f.service.on("GET", "/me", FakeResponse::ok(Json{{"data", "x"}}));
        QVERIFY(awaitFailure<FormatError>(auth.refreshUser()));

        // Unverified: the stored address, else the user's own.
        f.service.on("GET", "/me", unverifiedAnswer());
        f.store->values.insert(TokenStorage::emailKey, "stored@example.org");
        await(auth.refreshUser());
        QCOMPARE(auth.statusName(), QStringLiteral("unverified"));
        QCOMPARE(auth.emailOrEmpty(), QStringLiteral("stored@example.org"));
        QCOMPARE(auth.userOrEmpty().name, QStringLiteral("Анна Петрова"));
        f.store->values.remove(TokenStorage::emailKey);
        await(auth.refreshUser());
        QCOMPARE(auth.emailOrEmpty(), QStringLiteral("anna@example.org"));
    }

    // A pull of the user asked before a save (a new name, an avatar) lands
    // after it: the saved user stays.
    void aPullAskedBeforeASaveKeepsTheSavedUser()
    {
        Fixture f;
        auto &auth = f.signedIn();
        FakeResponse older = meAnswer(1, "Анна", QStringLiteral("anna@example.org"));
        // The delay leaves time to save the new name while the old answer is still on its way.
        older.delayMs = 300;
        f.service.on("GET", "/me", older);
        const int asked = f.service.count("GET", "/me");
        auto pulling = auth.refreshUser();
        // Waits until the request has reached the service. Without this the save could come before
        // the pull was sent, and the test would no longer cover the order it is about.
        QTRY_COMPARE(f.service.count("GET", "/me"), asked + 1);
        auth.updateUser(User{.id = 1, .name = "Анна Петрова"});
        await(std::move(pulling));
        QCOMPARE(auth.userOrEmpty().name, QStringLiteral("Анна Петрова"));

        // A pull asked after it is the service's word again.
        f.service.on("GET", "/me", meAnswer(1, "Анна П.", QStringLiteral("anna@example.org")));
        await(auth.refreshUser());
        QCOMPARE(auth.userOrEmpty().name, QStringLiteral("Анна П."));
    }

    void updateUserAndClearError()
    {
        Fixture f;
        auto &auth = f.started();
        QSignalSpy changes(&auth, &AuthController::stateChanged);

        // There is no error to clear yet, so no signal may be sent; listeners hear about real
        // changes only. With an error present, the same call further down sends exactly one.
        auth.clearError();
        QCOMPARE(changes.count(), 0);

        f.service.on("POST", "/login", FakeResponse::withStatus(500));
        await(auth.login("a@b.c", "p"));
        QVERIFY(auth.hasError());
        changes.clear();
        auth.clearError();
        QCOMPARE(changes.count(), 1);
        QVERIFY(!auth.hasError());
        QCOMPARE(auth.statusName(), QStringLiteral("unauthenticated"));

        await(auth.login("a@b.c", "p"));
        // Storing a user also removes the error of the failed login, without a separate call to
        // clearError.
        auth.updateUser(User{.id = 2, .name = "Иван"});
        QVERIFY(!auth.hasError());
        QCOMPARE(auth.userOrEmpty().name, QStringLiteral("Иван"));
    }

    void emailChangeAsksForConfirmation()
    {
        Fixture f;
        auto &auth = f.signedIn();
        await(auth.onEmailChanged("new@example.org"));
        QCOMPARE(auth.statusName(), QStringLiteral("unverified"));
        QCOMPARE(auth.emailOrEmpty(), QStringLiteral("new@example.org"));
        QCOMPARE(auth.userOrEmpty().name, QStringLiteral("Анна"));
        // The new address is written down as well, so a start-up check that finds the account
        // unconfirmed can show it in place of the old one.
        QCOMPARE(f.store->values.value(TokenStorage::emailKey), QStringLiteral("new@example.org"));
    }

    void unauthorizedWithoutSessionChangesNothing()
    {
        Fixture f(QStringLiteral("t"));
        f.service.on("GET", "/me", [](const LoggedRequest &) {
            FakeResponse answer = FakeResponse::withStatus(500);
            // Keeps the start-up check open long enough for the first onUnauthorized to meet the
            // unknown state.
            answer.delayMs = 200;
            return answer;
        });
        auto &auth = f.auth();
        QSignalSpy changes(&auth, &AuthController::stateChanged);
        auth.onUnauthorized(); // while unknown
        QCOMPARE(changes.count(), 0);
        f.started();
        QCOMPARE(auth.statusName(), QStringLiteral("unauthenticated"));
        changes.clear();
        auth.onUnauthorized(); // while signed out
        QCOMPARE(changes.count(), 0);
        // Neither the 500 nor the two calls may remove the token, as none of them showed that the
        // service had rejected it.
        QVERIFY(f.store->values.contains(TokenStorage::tokenKey));
    }

    void simultaneous401sSignOutOnce()
    {
        Fixture f;
        auto &auth = f.signedIn();
        QSignalSpy changes(&auth, &AuthController::stateChanged);
        QSignalSpy dropped(&f.container, &ProviderContainer::accountStateDropped);
        f.service.on("GET", "/feed", FakeResponse::withStatus(401));

        auto &api = f.api();
        auto first = api.get("/feed");
        auto second = api.get("/feed");
        auto third = api.get("/feed");
        int failures = 0;
        // The tasks are moved when awaited, so the loop goes over pointers to them. All three
        // requests were started before the first is awaited, which lets their 401s meet the same
        // session.
        for (auto *task : {&first, &second, &third}) {
            auto error = awaitFailure<ApiException>(std::move(*task));
            QVERIFY(error);
            QCOMPARE(error->statusCode, std::optional<int>(401));
            ++failures;
        }
        QCOMPARE(failures, 3);
        // Three requests for three calls: a 401 is not sent again. The session still ends once,
        // with one state change and one drop of account data.
        QCOMPARE(f.service.count("GET", "/feed"), 3);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(auth.statusName(), QStringLiteral("unauthenticated"));
        QCOMPARE(f.tokens().cachedToken(), std::nullopt);
        QCOMPARE(f.imageAuthorization(), QByteArray());
        // The store may be emptied a little after the state has changed, so this check waits for
        // it instead of looking once.
        QTRY_VERIFY(f.store->values.isEmpty());
    }

    // A verification answer that arrives after the session ended must not
    // sign anyone back in.
    void answerOfAnEndedSessionIsDropped()
    {
        Fixture f;
        auto &auth = f.unverified();
        f.service.on("GET", "/me", [](const LoggedRequest &) {
            FakeResponse answer = FakeResponse::ok(Json{{"data", userJson(5, "Вера")}});
            answer.delayMs = 300;
            return answer;
        });
        f.service.on("POST", "/logout", FakeResponse::withStatus(204));

        // The check is started but not awaited. Its answer takes 300 ms while the one to the
        // sign-out has no delay, so it arrives when the session is over. Awaiting it afterwards
        // makes sure that the late answer has really been handled before the state is compared.
        auto check = auth.checkVerification();
        await(auth.logout());
        await(std::move(check));

        QCOMPARE(auth.statusName(), QStringLiteral("unauthenticated"));
        QVERIFY(!auth.hasUser());
        QVERIFY(!auth.isSubmitting());
    }

    void accountStateDoesNotOutliveTheSession_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("sign-out") << "logout";
        QTest::newRow("401") << "401";
        QTest::newRow("account deleted") << "deleted";
    }

    void accountStateDoesNotOutliveTheSession()
    {
        QFETCH(QString, ending);

        Fixture f;
        // The answer depends on the token sent, so the owner's name shows which session a request
        // belonged to. Without a known token it is a 401.
        f.service.on("GET", "/feed", [](const LoggedRequest &request) {
            const QByteArray who = request.header("Authorization");
            if (who == "Bearer tA")
                return FakeResponse::ok(Json{{"owner", "Анна"}});
            if (who == "Bearer tB")
                return FakeResponse::ok(Json{{"owner", "Борис"}});
            return FakeResponse::withStatus(401);
        });
        f.service.on("POST", "/logout", FakeResponse::withStatus(204));
        auto fetchOwner = [&f] {
            const auto response = await(f.api().get("/feed"));
            return QString::fromStdString(response.data.at("owner").get<std::string>());
        };

        auto &auth = f.signedIn(1, "Анна", "tA");
        f.container.read(accountDataProvider).ownerName = fetchOwner();
        auto page = f.container.acquire(accountPagesFamily, qint64(1));
        page->ownerName = fetchOwner();
        // Releasing the handle leaves the page with no user outside its family. It must still
        // exist after this, or its absence at the end of the session would prove nothing.
        page.reset(); // kept alive by its family, as cached lists are
        QCOMPARE(f.container.read(accountDataProvider).ownerName, QStringLiteral("Анна"));
        QVERIFY(f.container.exists(accountPagesFamily, qint64(1)));

        if (ending == "logout") {
            await(auth.logout());
        } else if (ending == "deleted") {
            await(auth.onAccountDeleted());
        } else {
            // Even the right token is now refused, so an ordinary request ends the session and the
            // controller's own methods are not called.
            f.service.on("GET", "/feed", FakeResponse::withStatus(401));
            QVERIFY(awaitFailure<ApiException>(f.api().get("/feed")));
        }
        QCOMPARE(auth.statusName(), QStringLiteral("unauthenticated"));
        // Both kinds of account state must be gone by now, before anyone else signs in; otherwise
        // the next user could be shown the first one's data.
        QVERIFY(!f.container.exists(accountDataProvider));
        QVERIFY(!f.container.exists(accountPagesFamily, qint64(1)));
        QCOMPARE(f.imageAuthorization(), QByteArray());
        QTRY_VERIFY(!f.store->values.contains(TokenStorage::tokenKey));

        // Just the second user's token is accepted from here on, so a request that still carried
        // the first one would fail with a 401.
        f.service.on("GET", "/feed", [](const LoggedRequest &request) {
            return request.header("Authorization") == "Bearer tB" ? FakeResponse::ok(Json{{"owner", "Борис"}})
                                                                    : FakeResponse::withStatus(401);
        });
        f.service.on("POST", "/login", sessionAnswer(2, "Борис", "tB", QStringLiteral("boris@example.org")));
        await(auth.login("boris@example.org", "p"));
        QCOMPARE(auth.userOrEmpty().name, QStringLiteral("Борис"));
        QCOMPARE(f.imageAuthorization(), QByteArray("Bearer tB"));
        // Reading builds a new object with an empty name. "Анна" here would mean that the old one
        // had survived the change of account. The page below is checked in the same way, under the
        // same key as before.
        QCOMPARE(f.container.read(accountDataProvider).ownerName, QString());
        QCOMPARE(f.container.acquire(accountPagesFamily, qint64(1))->ownerName, QString());
        QCOMPARE(fetchOwner(), QStringLiteral("Борис"));
    }
};

// Runs without a display, on a QCoreApplication, whose event loop the awaited tasks and timed
// waits depend on.
QTEST_GUILESS_MAIN(TestAuthController)
#include "tst_auth_controller.moc"
