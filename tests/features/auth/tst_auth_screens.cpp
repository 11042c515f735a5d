// The account screens driven as a user would, against the fake service.
#include "app/router/app_router.h"
#include "core/config/env.h"
#include "core/settings/motion_preference.h"
#include "features/auth/presentation/auth_forms.h"
#include "support/screen_fixture.h"

using namespace pelm;
using namespace pelm::testing;

namespace {

// Id and name are fixed, so tests can tell answers apart by the address alone.
Json userJson(const char *email)
{
    return Json{{"id", 7}, {"name", "Анна Смирнова"}, {"email", email}};
}

// Serves as the answer to a login as well as to /me. The code field is the machine-readable part;
// the message is what the login banner shows.
FakeResponse unverifiedAnswer()
{
    return FakeResponse::withStatus(403, Json{{"message", "Подтвердите почту"}, {"code", "email_unverified"}});
}

// An account screen over a session that comes up signed out; with a stored
// session the device keeps a token and the address it was issued for, as
// after a registration whose address is not confirmed yet.
struct AuthFixture : ScreenFixture {
    // The seeding is handed to the base as a callback on the container, so the replaced storage is
    // in place before a test opens a screen. Without a stored session the callback returns at once
    // and the provider stays as the base set it up.
    explicit AuthFixture(bool storedSession = false)
        : ScreenFixture(std::nullopt, [storedSession](ProviderContainer &c) {
              if (!storedSession)
                  return;
              // Filled before the move, because no pointer to the store is kept and it cannot be
              // reached from here afterwards.
              auto memory = std::make_unique<MemorySecureStore>();
              memory->values.insert(TokenStorage::tokenKey, QStringLiteral("t-1"));
              memory->values.insert(TokenStorage::emailKey, QStringLiteral("anna@example.ru"));
              c.overrideWith(tokenStorageProvider, std::make_unique<TokenStorage>(std::move(memory)));
          })
    {
    }
};

} // namespace

// Tests find controls by name, type and click, then read properties back. A plain QCOMPARE right
// after a click asserts that the form reacts within the click itself, as its own field checks do;
// the QTRY_ forms wait for something that arrives through the event loop, such as the service's
// answer.
class TestAuthScreens : public QObject {
    Q_OBJECT

private slots:
    // The splash's rings and runner stand still once the desktop asks for
    // less motion, and move again when it no longer does.
    void splashFollowsTheMotionPreference()
    {
        ScreenFixture f(std::nullopt);
        QVERIFY(f.open(QStringLiteral("SplashScreen.qml")));
        QQmlEngine *engine = qmlEngine(f.screen);
        // Taken from the engine of the opened screen, so the test changes the very instance the
        // QML is bound to. The screen has to be open first, as the engine is reached through it.
        auto *motion = engine->singletonInstance<MotionPreference *>(
            qmlTypeId("Pelm.Core", 1, 0, "MotionPreference"));
        QVERIFY(motion);
        const auto phase = [&] { return f.screen->property("phase").toReal(); };
        // A busy machine may draw late: moving is waited for, standing still
        // is watched for a while.
        const auto phaseMoves = [&] {
            // qFuzzyCompare does not work when one value is zero, so 1 is added to both sides.
            // With a phase going from 0 to 0.25 it compares 1 with 1.25. The wait ends as soon as
            // the value differs and gives up after three seconds.
            const qreal before = phase();
            return QTest::qWaitFor([&] { return !qFuzzyCompare(1 + before, 1 + phase()); }, 3000);
        };
        const auto phaseStill = [&] {
            // Compares the two ends of a 300 ms window, with the event loop running in between so
            // that an animation would have the chance to advance.
            const qreal before = phase();
            QTest::qWait(300);
            return qFuzzyCompare(1 + before, 1 + phase());
        };
        // The starting point has to be full motion, otherwise the switch below would prove
        // nothing.
        QVERIFY(!f.screen->property("reduceMotion").toBool());
        QVERIFY(phaseMoves());
        const QString gnome = QStringLiteral("org.gnome.desktop.interface");
        // The sense is inverted: animations disabled on the desktop means reduceMotion is true.
        // The property is read with no wait, so the change has to reach the screen within this
        // call.
        motion->take(gnome, QStringLiteral("enable-animations"), false);
        QVERIFY(f.screen->property("reduceMotion").toBool());
        QVERIFY(phaseStill());
        motion->take(gnome, QStringLiteral("enable-animations"), true);
        QVERIFY(phaseMoves());
    }

    void loginEmptySubmitShowsBothMessagesAndSendsNothing()
    {
        AuthFixture f;
        QVERIFY(f.open(QStringLiteral("LoginScreen.qml")));
        // Lets the session settle as signed out first, so the click meets a form that is ready and
        // not one still starting up.
        QTRY_COMPARE(f.auth().statusName(), QStringLiteral("unauthenticated"));
        f.click("submitButton");
        QCOMPARE(f.error("emailField"), QStringLiteral("Введите email"));
        QCOMPARE(f.error("passwordField"), QStringLiteral("Введите пароль"));
        // The messages appear at once, but a request sent by mistake would need time to arrive;
        // counting without this pause could miss it.
        QTest::qWait(50);
        QCOMPARE(f.service.count(QStringLiteral("POST"), QStringLiteral("/login")), 0);
    }

    void loginRejectedShowsFieldErrorsOnlyAndKeepsFields()
    {
        AuthFixture f;
        QVERIFY(f.open(QStringLiteral("LoginScreen.qml")));
        // The answer has both a general message and a reason for the email field, which lets the
        // test show that the reason alone is displayed.
        f.service.on(QStringLiteral("POST"), QStringLiteral("/login"),
                     FakeResponse::withStatus(422, Json{{"message", "Данные неверны"},
                                                         {"errors", {{"email", {"Неверный e-mail или пароль"}}}}}));
        f.type("emailField", QStringLiteral("  anna@example.ru "));
        // Three spaces are a password like any other: they pass the check for an empty field and
        // are sent unchanged.
        f.type("passwordField", QStringLiteral("   "));
        f.click("submitButton");
        QTRY_COMPARE(f.error("emailField"), QStringLiteral("Неверный e-mail или пароль"));
        QVERIFY(!f.shown("loginBanner"));
        QCOMPARE(f.error("passwordField"), QString());
        const auto sent = f.service.last(QStringLiteral("POST"), QStringLiteral("/login"));
        QVERIFY(sent && sent->json);
        // The address is trimmed for sending, yet the field keeps what the user typed, as the last
        // check shows. The repository's login sends an address as given, so the trimming has to
        // happen before it is called.
        QCOMPARE((*sent->json)["email"].get<std::string>(), std::string("anna@example.ru"));
        QCOMPARE((*sent->json)["password"].get<std::string>(), std::string("   "));
        QCOMPARE(f.find("emailField")->property("text").toString(), QStringLiteral("  anna@example.ru "));
    }

    void loginUnverifiedOffersResendWithBusyLabel()
    {
        AuthFixture f;
        QVERIFY(f.open(QStringLiteral("LoginScreen.qml")));
        f.service.on(QStringLiteral("POST"), QStringLiteral("/login"), unverifiedAnswer());
        FakeResponse slow = FakeResponse::ok(Json{{"message", "Письмо отправлено."}});
        // Holds the answer back long enough for the busy label and the disabled state to be read
        // while the request is under way.
        slow.delayMs = 400;
        f.service.on(QStringLiteral("POST"), QStringLiteral("/email/verification-notification"), slow);
        f.type("emailField", QStringLiteral("anna@example.ru"));
        f.type("passwordField", QStringLiteral("secret123"));
        f.click("submitButton");
        QTRY_VERIFY(f.shown("loginBanner"));
        QCOMPARE(f.find("loginBanner")->property("message").toString(), QStringLiteral("Подтвердите почту"));
        // The button is taken from a property of the screen, and the banner must hold this same
        // object as its action, not a lookalike.
        auto *resend = f.screen->property("resendButton").value<QObject *>();
        QVERIFY(resend);
        QCOMPARE(f.find("loginBanner")->property("action").value<QObject *>(), resend);
        QCOMPARE(resend->property("label").toString(), QStringLiteral("Отправить письмо ещё раз"));
        // Emits the button's signal directly instead of simulating the mouse. The label is
        // compared straight after it, before the delayed answer can arrive.
        QVERIFY(QMetaObject::invokeMethod(resend, "clicked"));
        QCOMPARE(resend->property("label").toString(), QStringLiteral("Отправляем…"));
        QVERIFY(!resend->property("enabled").toBool());
        // The label returning to its first text marks the end of the request, so the count below
        // is final.
        QTRY_COMPARE(resend->property("label").toString(), QStringLiteral("Отправить письмо ещё раз"));
        QCOMPARE(f.service.count(QStringLiteral("POST"), QStringLiteral("/email/verification-notification")), 1);
    }

    void registrationLandsOnVerification()
    {
        AuthFixture f;
        QVERIFY(f.open(QStringLiteral("RegisterScreen.qml")));
        f.service.on(QStringLiteral("POST"), QStringLiteral("/register"),
                     FakeResponse::ok(Json{{"user", userJson("anna@example.ru")}, {"token", "t-1"}}));
        QTRY_COMPARE(f.auth().statusName(), QStringLiteral("unauthenticated"));
        // Submitting the untouched form shows the local messages. An empty password is reported
        // through the length rule and has no message of its own.
        f.click("submitButton");
        QCOMPARE(f.error("firstNameField"), QStringLiteral("Введите имя"));
        QCOMPARE(f.error("usernameField"), QStringLiteral("Введите имя пользователя"));
        QCOMPARE(f.error("passwordField"), QStringLiteral("Пароль от 8 знаков"));
        f.type("firstNameField", QStringLiteral("Анна"));
        f.type("emailField", QStringLiteral(" Anna@Example.ru "));
        f.type("usernameField", QStringLiteral(" anna_s "));
        f.type("passwordField", QStringLiteral("secret123"));
        f.type("confirmationField", QStringLiteral("secret123"));
        f.click("submitButton");
        // The service accepts the registration and issues a token, yet the session ends up
        // unverified, not signed in: the address still has to be confirmed.
        QTRY_COMPARE(f.auth().statusName(), QStringLiteral("unverified"));
        const auto sent = f.service.last(QStringLiteral("POST"), QStringLiteral("/register"));
        QVERIFY(sent && sent->json);
        QCOMPARE((*sent->json)["username"].get<std::string>(), std::string("anna_s"));
        // The consents were never ticked. The form does not hold the request back for that; it
        // sends false and leaves the decision to the service.
        QCOMPARE((*sent->json)["accept_terms"].get<bool>(), false);
        // A separate router, given the status by hand, tests the redirect rule alone: an
        // unverified session that asks for the registration page lands on the confirmation page.
        AppRouter router;
        router.setAuthStatus(RouteAuthStatus::unverified);
        router.go(QStringLiteral("/register"));
        QCOMPARE(router.location(), QStringLiteral("/verify-email"));
    }

    // A rejection shows under the fields it names, and a reason for a key no
    // field shows stays hidden; only a rejection that names none of the
    // form's fields reaches the banner, so it never goes unseen.
    void registrationRejectionShowsErrorsWhereTheyBelong_data()
    {
        QTest::addColumn<QByteArray>("errors");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("banner");
        // Two of the three keys have a place on the form, so the reason for password_confirmation
        // is dropped and the banner stays hidden.
        QTest::newRow("fields and a key without a field")
            << QByteArray(R"({"username":["Имя занято"],"accept_terms":["Нужно согласие"],)"
                          R"("password_confirmation":["Подтверждение не совпадает"]})")
            << "Имя занято" << "";
        // The same reason on its own does reach the banner, because nothing else would tell the
        // user why the form was rejected.
        QTest::newRow("only a key without a field")
            << QByteArray(R"({"password_confirmation":["Подтверждение не совпадает"]})") << ""
            << "Подтверждение не совпадает";
        // With no reasons to choose from, the banner falls back on the answer's general message.
        QTest::newRow("no reasons at all") << QByteArray("{}") << "" << "Проверьте поля";
    }

    void registrationRejectionShowsErrorsWhereTheyBelong()
    {
        QFETCH(QByteArray, errors);
        QFETCH(QString, username);
        QFETCH(QString, banner);
        AuthFixture f;
        QVERIFY(f.open(QStringLiteral("RegisterScreen.qml")));
        f.service.on(QStringLiteral("POST"), QStringLiteral("/register"),
                     FakeResponse::withStatus(422, Json{{"message", "Проверьте поля"},
                                                        {"errors", Json::parse(errors.toStdString())}}));
        f.type("firstNameField", QStringLiteral("Анна"));
        f.type("emailField", QStringLiteral("anna@example.ru"));
        f.type("usernameField", QStringLiteral("anna"));
        f.type("passwordField", QStringLiteral("secret123"));
        f.type("confirmationField", QStringLiteral("secret123"));
        f.click("submitButton");
        // Both conditions are needed: isSubmitting is also false before a request starts, and the
        // error proves that the answer has been handled.
        QTRY_VERIFY(!f.auth().isSubmitting() && f.auth().hasError());
        QCOMPARE(f.error("usernameField"), username);
        // The consent error occurs in the same row as the username error, so a filled username
        // column doubles as its marker.
        if (!username.isEmpty())
            QCOMPARE(f.find("termsConsent")->property("errorText").toString(), QStringLiteral("Нужно согласие"));
        // Compared both ways: a banner that shows beside field errors fails just as one that is
        // missing does.
        QCOMPARE(f.shown("registerBanner"), !banner.isEmpty());
        if (!banner.isEmpty())
            QCOMPARE(f.find("registerBanner")->property("message").toString(), banner);
        QCOMPARE(f.find("usernameField")->property("text").toString(), QStringLiteral("anna"));
    }

    void verificationStillUnconfirmedShowsMessage()
    {
        // Starts from a device that already holds a token and an address, since this page is for a
        // session awaiting confirmation.
        AuthFixture f(true);
        // Has to be registered before the screen opens: the status turns unverified with no click,
        // so the stored session is checked on its own.
        f.service.on(QStringLiteral("GET"), QStringLiteral("/me"), unverifiedAnswer());
        QVERIFY(f.open(QStringLiteral("VerifyEmailScreen.qml")));
        QTRY_COMPARE(f.auth().statusName(), QStringLiteral("unverified"));
        // The 403 answer names no address, so the one shown comes from what the device stored.
        QVERIFY(f.find("verifyText")->property("text").toString().contains(QStringLiteral("anna@example.ru")));
        // The same answer at start-up stays silent. Only after the user asks for a check does the
        // banner appear.
        QVERIFY(!f.shown("verifyBanner"));
        f.click("checkButton");
        QTRY_VERIFY(f.shown("verifyBanner"));
        QCOMPARE(f.find("verifyBanner")->property("message").toString(), AuthController::stillUnverifiedText);
        QCOMPARE(f.auth().statusName(), QStringLiteral("unverified"));
    }

    void resetByLink_data()
    {
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<QString>("shownEmail");
        // The address from the link is shown with its capitals and is lower-cased only on sending,
        // so both rows end with the same address in the request.
        QTest::newRow("with email") << QVariantMap{{"token", "tok/1"}, {"email", "Anna@Example.ru"}}
                                    << QStringLiteral("Anna@Example.ru");
        QTest::newRow("without email") << QVariantMap{{"token", "tok/1"}} << QString();
    }

    void resetByLink()
    {
        QFETCH(QVariantMap, properties);
        QFETCH(QString, shownEmail);
        AuthFixture f;
        QVERIFY(f.open(QStringLiteral("ResetPasswordScreen.qml"), properties));
        f.service.on(QStringLiteral("POST"), QStringLiteral("/password/reset"),
                     FakeResponse::ok(Json{{"message", "Пароль изменён."}}));
        QCOMPARE(f.find("emailField")->property("text").toString(), shownEmail);
        // Seven characters, one below the limit; the eight typed later are the shortest password
        // that passes. The confirmation matches both times, so length is the only thing that can
        // fail.
        f.type("passwordField", QStringLiteral("1234567"));
        f.type("confirmationField", QStringLiteral("1234567"));
        f.click("submitButton");
        QCOMPARE(f.error("passwordField"), QStringLiteral("Не короче 8 символов"));
        // Both messages come from the same submit: a short password does not hide the missing
        // address.
        if (shownEmail.isEmpty()) {
            QCOMPARE(f.error("emailField"), QStringLiteral("Введите e-mail"));
            f.type("emailField", QStringLiteral("anna@example.ru"));
        }
        f.type("passwordField", QStringLiteral("12345678"));
        f.type("confirmationField", QStringLiteral("12345678"));
        f.click("submitButton");
        QTRY_VERIFY(f.shown("donePanel"));
        const auto sent = f.service.last(QStringLiteral("POST"), QStringLiteral("/password/reset"));
        QVERIFY(sent && sent->json);
        QCOMPARE((*sent->json)["token"].get<std::string>(), std::string("tok/1"));
        QCOMPARE((*sent->json)["email"].get<std::string>(), std::string("anna@example.ru"));
    }

    void resetRejections_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("banner");
        QTest::addColumn<QString>("passwordError");
        // A reason for the address is shown in the banner on this page, and the test also checks
        // that the email field itself stays without an error.
        QTest::newRow("email error goes to the banner")
            << QByteArray(R"({"message":"m","errors":{"email":["Ссылка недействительна"]}})")
            << QStringLiteral("Ссылка недействительна") << QString();
        QTest::newRow("password error under the field")
            << QByteArray(R"({"message":"m","errors":{"password":["Слишком простой"]}})") << QString()
            << QStringLiteral("Слишком простой");
        // The errors object is missing here, not empty, and the general message takes its place.
        QTest::newRow("neither shows the message")
            << QByteArray(R"({"message":"Токен истёк"})") << QStringLiteral("Токен истёк") << QString();
    }

    void resetRejections()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, banner);
        QFETCH(QString, passwordError);
        AuthFixture f;
        QVERIFY(f.open(QStringLiteral("ResetPasswordScreen.qml"), QVariantMap{{"token", "t"}, {"email", "anna@example.ru"}}));
        f.service.on(QStringLiteral("POST"), QStringLiteral("/password/reset"),
                     FakeResponse::withStatus(422, Json::parse(body.toStdString())));
        f.type("passwordField", QStringLiteral("12345678"));
        f.type("confirmationField", QStringLiteral("12345678"));
        f.click("submitButton");
        // Two steps on purpose: the button is also not busy before the request leaves, so the test
        // first waits for the request to be logged and then for the answer to be handled.
        QTRY_COMPARE(f.service.count(QStringLiteral("POST"), QStringLiteral("/password/reset")), 1);
        QTRY_COMPARE(f.find("submitButton")->property("busy").toBool(), false);
        QCOMPARE(f.shown("resetBanner"), !banner.isEmpty());
        if (!banner.isEmpty())
            QCOMPARE(f.find("resetBanner")->property("message").toString(), banner);
        QCOMPARE(f.error("passwordField"), passwordError);
        QCOMPARE(f.error("emailField"), QString());
        // A rejection must not clear the password, so the user can correct it or try again.
        QCOMPARE(f.find("passwordField")->property("text").toString(), QStringLiteral("12345678"));
    }

    void forgotPasswordSendsAndConfirms()
    {
        AuthFixture f;
        QVERIFY(f.open(QStringLiteral("ForgotPasswordScreen.qml")));
        // Already in place for the first click, although that one sends nothing: an empty address
        // is stopped by the form itself.
        f.service.on(QStringLiteral("POST"), QStringLiteral("/password/forgot"),
                     FakeResponse::withStatus(422, Json{{"message", "m"}, {"errors", {{"email", {"Неверный адрес"}}}}}));
        f.click("submitButton");
        QCOMPARE(f.error("emailField"), QStringLiteral("Введите e-mail"));
        f.type("emailField", QStringLiteral(" Anna@example.ru "));
        f.click("submitButton");
        QTRY_COMPARE(f.error("emailField"), QStringLiteral("Неверный адрес"));
        QVERIFY(!f.shown("forgotBanner"));
        // Replaces the rejection for the same route. The field is not typed into again, so the
        // next submit also relies on the address having survived the rejection.
        f.service.on(QStringLiteral("POST"), QStringLiteral("/password/forgot"),
                     FakeResponse::ok(Json{{"message", "ok"}}));
        f.click("submitButton");
        QTRY_VERIFY(f.shown("sentPanel"));
        const auto sent = f.service.last(QStringLiteral("POST"), QStringLiteral("/password/forgot"));
        // Trimmed, but with the capital kept, unlike the password reset, which lower-cases the
        // address.
        QCOMPARE((*sent->json)["email"].get<std::string>(), std::string("Anna@example.ru"));
    }
    // Where each way out of an account screen leads: a page opened over
    // another goes back to it, one opened alone leaves for the sign-in.
    void screensLeaveThroughTheNavigator_data()
    {
        // The depth column is the number of pages the navigator reports. Moves are recorded as
        // text: "push" or "go" followed by a path, or a bare "pop".
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QString>("move");
        QTest::newRow("sign-in to registration") << "LoginScreen.qml" << "registerLink" << 1 << "push /register";
        QTest::newRow("sign-in to recovery") << "LoginScreen.qml" << "forgotLink" << 1 << "push /forgot-password";
        // At depth 2 there is a page underneath to return to, so the way back is a pop; the row
        // below, at depth 1, has to name the sign-in page instead.
        QTest::newRow("registration back") << "RegisterScreen.qml" << "loginLink" << 2 << "pop";
        QTest::newRow("registration alone") << "RegisterScreen.qml" << "toLoginButton" << 1 << "go /login";
        QTest::newRow("recovery back") << "ForgotPasswordScreen.qml" << "backToLoginButton" << 2 << "pop";
        QTest::newRow("recovery alone") << "ForgotPasswordScreen.qml" << "backToLoginButton" << 1 << "go /login";
        // A reset link's page replaces whatever lay under it.
        QTest::newRow("new password") << "ResetPasswordScreen.qml" << "backToLoginButton" << 2 << "go /login";
    }

    void screensLeaveThroughTheNavigator()
    {
        QFETCH(QString, file);
        QFETCH(QString, button);
        QFETCH(int, depth);
        QFETCH(QString, move);
        AuthFixture f;
        auto &navigator = f.recordMoves();
        // Set before the screen opens, so the depth is right whenever the screen reads it.
        navigator.depth = depth;
        // All rows pass a token so that one test body can serve them all, including the reset
        // page, which works from a link.
        QVERIFY(f.open(file, QVariantMap{{"token", "t"}}));
        f.click(qPrintable(button));
        // Compares the whole list, so a second move after the right one fails as well.
        QCOMPARE(navigator.moves, QStringList{move});
    }

    void registrationOpensWithoutTheSignInFailure()
    {
        AuthFixture f;
        f.service.on(QStringLiteral("POST"), QStringLiteral("/login"),
                     FakeResponse::withStatus(500, Json{{"message", "Сервер недоступен"}}));
        QVERIFY(f.open(QStringLiteral("LoginScreen.qml")));
        f.type("emailField", QStringLiteral("anna@example.ru"));
        f.type("passwordField", QStringLiteral("secret123"));
        f.click("submitButton");
        // The failure must be on show before the next screen opens; otherwise the checks below
        // could pass simply because no error had arrived yet.
        QTRY_VERIFY(f.shown("loginBanner"));
        QVERIFY(f.open(QStringLiteral("RegisterScreen.qml")));
        QVERIFY(!f.shown("registerBanner"));
        // The error must be gone from the shared controller itself, not just hidden by a
        // registration page that leaves it standing.
        QVERIFY(!f.auth().hasError());
    }

    // The consents are styled text: an odd service address must not break
    // out of its link.
    void consentLinksAreEscaped()
    {
        AuthFixture f;
        // Set before the form is created, so its links are built from this address. It holds an
        // ampersand, a quote and angle brackets, which must come out as &amp;, &quot;, &lt; and
        // &gt;. It also ends in a slash, and the expected links still have a single slash before
        // "terms".
        Env::overrideBaseUrl(QStringLiteral("https://pelm.example.ru/a&b\"<i>/"));
        RegisterForm form;
        QCOMPARE(form.property("termsText").toString(),
                 QStringLiteral("Мне есть 18 лет, принимаю "
                                "<a href=\"https://pelm.example.ru/a&amp;b&quot;&lt;i&gt;/terms\">пользовательское "
                                "соглашение</a> и ознакомлен с "
                                "<a href=\"https://pelm.example.ru/a&amp;b&quot;&lt;i&gt;/privacy\">политикой обработки "
                                "персональных данных</a>."));
        // The start of the text is enough, as it contains the whole link; the wording after it can
        // change without touching this test.
        QVERIFY(form.property("distributionText").toString().startsWith(
            QStringLiteral("Согласен на <a href=\"https://pelm.example.ru/a&amp;b&quot;&lt;i&gt;/consent/distribution\">"
                           "распространение персональных данных</a>: имя, фото")));
    }
};

// Unlike the repository tests, these need a GUI application, because they open real QML screens.
QTEST_MAIN(TestAuthScreens)
#include "tst_auth_screens.moc"
