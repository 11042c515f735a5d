// The account screens driven as a user would, against the fake service.
#include "app/router/app_router.h"
#include "core/providers/provider_container.h"
#include "core/providers/root_providers.h"
#include "core/storage/secure_store.h"
#include "core/storage/token_storage.h"
#include "features/auth/application/auth_controller.h"
#include "support/fake_service.h"
#include "support/qml_harness.h"
#include "support/test_support.h"

#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

Json userJson(const char *email)
{
    return Json{{"id", 7}, {"name", "Анна Смирнова"}, {"email", email}};
}

FakeResponse unverifiedAnswer()
{
    return FakeResponse::withStatus(403, Json{{"message", "Подтвердите почту"}, {"code", "email_unverified"}});
}

} // namespace

class TestAuthScreens : public QObject {
    Q_OBJECT

    // One screen over a fresh application container and fake service.
    struct Fixture {
        FakeService service;
        std::unique_ptr<QmlHarness> harness;
        QObject *screen = nullptr;

        explicit Fixture(const QString &file, std::optional<QString> storedToken = std::nullopt,
                         const QVariantMap &properties = {})
        {
            noProxy();
            service.makeCurrent();
            ProviderContainer::resetInstance();
            auto memory = std::make_unique<MemorySecureStore>();
            if (storedToken) {
                memory->values.insert(TokenStorage::tokenKey, *storedToken);
                memory->values.insert(TokenStorage::emailKey, QStringLiteral("anna@example.ru"));
            }
            ProviderContainer::instance().overrideWith(tokenStorageProvider,
                                                       std::make_unique<TokenStorage>(std::move(memory)));
            harness = std::make_unique<QmlHarness>();
            harness->window().resize(1280, 800);
            harness->window().show();
            screen = harness->create(QmlHarness::moduleUrl(file), properties);
            if (auto item = qobject_cast<QQuickItem *>(screen)) {
                item->setWidth(1280);
                item->setHeight(800);
            }
        }
        ~Fixture()
        {
            harness.reset();
            ProviderContainer::resetInstance();
        }

        AuthController &auth() { return ProviderContainer::instance().read(authControllerProvider); }
        QObject *find(const char *name) const
        {
            auto *found = screen ? screen->findChild<QObject *>(QLatin1String(name)) : nullptr;
            if (!found)
                qWarning("no child %s", name);
            return found;
        }
        void type(const char *name, const QString &text) { find(name)->setProperty("text", text); }
        QString error(const char *name) const { return find(name)->property("errorText").toString(); }
        void click(const char *name) { QVERIFY(QMetaObject::invokeMethod(find(name), "clicked")); }
        bool shown(const char *name) const { return find(name)->property("visible").toBool(); }
    };

private slots:
    void loginEmptySubmitShowsBothMessagesAndSendsNothing()
    {
        Fixture f(QStringLiteral("LoginScreen.qml"));
        QVERIFY(f.screen);
        QTRY_COMPARE(f.auth().statusName(), QStringLiteral("unauthenticated"));
        f.click("submitButton");
        QCOMPARE(f.error("emailField"), QStringLiteral("Введите email"));
        QCOMPARE(f.error("passwordField"), QStringLiteral("Введите пароль"));
        QTest::qWait(50);
        QCOMPARE(f.service.count(QStringLiteral("POST"), QStringLiteral("/login")), 0);
    }

    void loginRejectedShowsFieldErrorsOnlyAndKeepsFields()
    {
        Fixture f(QStringLiteral("LoginScreen.qml"));
        f.service.on(QStringLiteral("POST"), QStringLiteral("/login"),
                     FakeResponse::withStatus(422, Json{{"message", "Данные неверны"},
                                                         {"errors", {{"email", {"Неверный e-mail или пароль"}}}}}));
        f.type("emailField", QStringLiteral("  anna@example.ru "));
        f.type("passwordField", QStringLiteral("   "));
        f.click("submitButton");
        QTRY_COMPARE(f.error("emailField"), QStringLiteral("Неверный e-mail или пароль"));
        QVERIFY(!f.shown("loginBanner"));
        QCOMPARE(f.error("passwordField"), QString());
        const auto sent = f.service.last(QStringLiteral("POST"), QStringLiteral("/login"));
        QVERIFY(sent && sent->json);
        QCOMPARE((*sent->json)["email"].get<std::string>(), std::string("anna@example.ru"));
        QCOMPARE((*sent->json)["password"].get<std::string>(), std::string("   "));
        QCOMPARE(f.find("emailField")->property("text").toString(), QStringLiteral("  anna@example.ru "));
    }

    void loginUnverifiedOffersResendWithBusyLabel()
    {
        Fixture f(QStringLiteral("LoginScreen.qml"));
        f.service.on(QStringLiteral("POST"), QStringLiteral("/login"), unverifiedAnswer());
        FakeResponse slow = FakeResponse::ok(Json{{"message", "Письмо отправлено."}});
        slow.delayMs = 400;
        f.service.on(QStringLiteral("POST"), QStringLiteral("/email/verification-notification"), slow);
        f.type("emailField", QStringLiteral("anna@example.ru"));
        f.type("passwordField", QStringLiteral("secret123"));
        f.click("submitButton");
        QTRY_VERIFY(f.shown("loginBanner"));
        QCOMPARE(f.find("loginBanner")->property("message").toString(), QStringLiteral("Подтвердите почту"));
        auto *resend = f.screen->property("resendButton").value<QObject *>();
        QVERIFY(resend);
        QCOMPARE(f.find("loginBanner")->property("action").value<QObject *>(), resend);
        QCOMPARE(resend->property("label").toString(), QStringLiteral("Отправить письмо ещё раз"));
        QVERIFY(QMetaObject::invokeMethod(resend, "clicked"));
        QCOMPARE(resend->property("label").toString(), QStringLiteral("Отправляем…"));
        QVERIFY(!resend->property("enabled").toBool());
        QTRY_COMPARE(resend->property("label").toString(), QStringLiteral("Отправить письмо ещё раз"));
        QCOMPARE(f.service.count(QStringLiteral("POST"), QStringLiteral("/email/verification-notification")), 1);
    }

    void registrationLandsOnVerification()
    {
        Fixture f(QStringLiteral("RegisterScreen.qml"));
        f.service.on(QStringLiteral("POST"), QStringLiteral("/register"),
                     FakeResponse::ok(Json{{"user", userJson("anna@example.ru")}, {"token", "t-1"}}));
        QTRY_COMPARE(f.auth().statusName(), QStringLiteral("unauthenticated"));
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
        QTRY_COMPARE(f.auth().statusName(), QStringLiteral("unverified"));
        const auto sent = f.service.last(QStringLiteral("POST"), QStringLiteral("/register"));
        QVERIFY(sent && sent->json);
        QCOMPARE((*sent->json)["username"].get<std::string>(), std::string("anna_s"));
        QCOMPARE((*sent->json)["accept_terms"].get<bool>(), false);
        AppRouter router;
        router.setAuthStatus(RouteAuthStatus::unverified);
        router.go(QStringLiteral("/register"));
        QCOMPARE(router.location(), QStringLiteral("/verify-email"));
    }

    void registrationRejectionShowsErrorsWhereTheyBelong()
    {
        Fixture f(QStringLiteral("RegisterScreen.qml"));
        f.service.on(QStringLiteral("POST"), QStringLiteral("/register"),
                     FakeResponse::withStatus(
                         422, Json{{"message", "Проверьте поля"},
                                   {"errors",
                                    {{"username", {"Имя занято"}},
                                     {"accept_terms", {"Нужно согласие"}},
                                     {"password_confirmation", {"Подтверждение не совпадает"}}}}}));
        f.type("firstNameField", QStringLiteral("Анна"));
        f.type("emailField", QStringLiteral("anna@example.ru"));
        f.type("usernameField", QStringLiteral("anna"));
        f.type("passwordField", QStringLiteral("secret123"));
        f.type("confirmationField", QStringLiteral("secret123"));
        f.click("submitButton");
        QTRY_COMPARE(f.error("usernameField"), QStringLiteral("Имя занято"));
        QCOMPARE(f.find("termsConsent")->property("errorText").toString(), QStringLiteral("Нужно согласие"));
        // The confirmation has no place on the form: it must not vanish.
        QVERIFY(f.shown("registerBanner"));
        QCOMPARE(f.find("registerBanner")->property("message").toString(),
                 QStringLiteral("Подтверждение не совпадает"));
        QCOMPARE(f.find("usernameField")->property("text").toString(), QStringLiteral("anna"));
    }

    void verificationStillUnconfirmedShowsMessage()
    {
        Fixture f(QStringLiteral("VerifyEmailScreen.qml"), QStringLiteral("t-1"));
        f.service.on(QStringLiteral("GET"), QStringLiteral("/me"), unverifiedAnswer());
        QTRY_COMPARE(f.auth().statusName(), QStringLiteral("unverified"));
        QVERIFY(f.find("verifyText")->property("text").toString().contains(QStringLiteral("anna@example.ru")));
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
        QTest::newRow("with email") << QVariantMap{{"token", "tok/1"}, {"email", "Anna@Example.ru"}}
                                    << QStringLiteral("Anna@Example.ru");
        QTest::newRow("without email") << QVariantMap{{"token", "tok/1"}} << QString();
    }

    void resetByLink()
    {
        QFETCH(QVariantMap, properties);
        QFETCH(QString, shownEmail);
        Fixture f(QStringLiteral("ResetPasswordScreen.qml"), std::nullopt, properties);
        QVERIFY(f.screen);
        f.service.on(QStringLiteral("POST"), QStringLiteral("/password/reset"),
                     FakeResponse::ok(Json{{"message", "Пароль изменён."}}));
        QCOMPARE(f.find("emailField")->property("text").toString(), shownEmail);
        f.type("passwordField", QStringLiteral("1234567"));
        f.type("confirmationField", QStringLiteral("1234567"));
        f.click("submitButton");
        QCOMPARE(f.error("passwordField"), QStringLiteral("Не короче 8 символов"));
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
        QTest::newRow("email error goes to the banner")
            << QByteArray(R"({"message":"m","errors":{"email":["Ссылка недействительна"]}})")
            << QStringLiteral("Ссылка недействительна") << QString();
        QTest::newRow("password error under the field")
            << QByteArray(R"({"message":"m","errors":{"password":["Слишком простой"]}})") << QString()
            << QStringLiteral("Слишком простой");
        QTest::newRow("neither shows the message")
            << QByteArray(R"({"message":"Токен истёк"})") << QStringLiteral("Токен истёк") << QString();
    }

    void resetRejections()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, banner);
        QFETCH(QString, passwordError);
        Fixture f(QStringLiteral("ResetPasswordScreen.qml"), std::nullopt,
                  QVariantMap{{"token", "t"}, {"email", "anna@example.ru"}});
        f.service.on(QStringLiteral("POST"), QStringLiteral("/password/reset"),
                     FakeResponse::withStatus(422, Json::parse(body.toStdString())));
        f.type("passwordField", QStringLiteral("12345678"));
        f.type("confirmationField", QStringLiteral("12345678"));
        f.click("submitButton");
        QTRY_COMPARE(f.service.count(QStringLiteral("POST"), QStringLiteral("/password/reset")), 1);
        QTRY_COMPARE(f.find("submitButton")->property("busy").toBool(), false);
        QCOMPARE(f.shown("resetBanner"), !banner.isEmpty());
        if (!banner.isEmpty())
            QCOMPARE(f.find("resetBanner")->property("message").toString(), banner);
        QCOMPARE(f.error("passwordField"), passwordError);
        QCOMPARE(f.error("emailField"), QString());
        QCOMPARE(f.find("passwordField")->property("text").toString(), QStringLiteral("12345678"));
    }

    void forgotPasswordSendsAndConfirms()
    {
        Fixture f(QStringLiteral("ForgotPasswordScreen.qml"));
        f.service.on(QStringLiteral("POST"), QStringLiteral("/password/forgot"),
                     FakeResponse::withStatus(422, Json{{"message", "m"}, {"errors", {{"email", {"Неверный адрес"}}}}}));
        f.click("submitButton");
        QCOMPARE(f.error("emailField"), QStringLiteral("Введите e-mail"));
        f.type("emailField", QStringLiteral(" Anna@example.ru "));
        f.click("submitButton");
        QTRY_COMPARE(f.error("emailField"), QStringLiteral("Неверный адрес"));
        QVERIFY(!f.shown("forgotBanner"));
        f.service.on(QStringLiteral("POST"), QStringLiteral("/password/forgot"),
                     FakeResponse::ok(Json{{"message", "ok"}}));
        f.click("submitButton");
        QTRY_VERIFY(f.shown("sentPanel"));
        const auto sent = f.service.last(QStringLiteral("POST"), QStringLiteral("/password/forgot"));
        QCOMPARE((*sent->json)["email"].get<std::string>(), std::string("Anna@example.ru"));
    }
};

QTEST_MAIN(TestAuthScreens)
#include "tst_auth_screens.moc"
