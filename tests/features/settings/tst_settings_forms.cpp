// The e-mail, password and account deletion pages driven as a user would,
// against the fake service: what they check, send, show and do to the
// session.
#include "features/settings/settings_fixture.h"

using namespace pelm;
using namespace pelm::testing;

// Both types are used as test data columns, and addColumn and QFETCH work through Qt's meta-type
// system. The macro has to stand at global scope with the full type name, ahead of the first use.
Q_DECLARE_METATYPE(pelm::testing::FakeResponse)
Q_DECLARE_METATYPE(pelm::Json)

namespace {

// Takes the response by value, so the caller's copy is unchanged. The default 200 ms keeps a
// request pending long enough for a test to check the busy state, press again or close the page
// before the answer comes.
FakeResponse delayed(FakeResponse response, int ms = 200)
{
    response.delayMs = ms;
    return response;
}

// Builds a failure body with a message and, if given, errors as a map from field name to a list of
// texts. A null Json leaves the "errors" key out altogether, which is how the rows for general
// failures differ from those for a rejected field.
FakeResponse rejected(int status, const Json &errors, const char *message = "Проверьте данные")
{
    Json body{{"message", message}};
    if (!errors.is_null())
        body["errors"] = errors;
    return FakeResponse::withStatus(status, body);
}

} // namespace

// Each test makes its own fixture, so no session or request count carries over between rows. The
// usual order is to sign in, register the service's answer, open the page, fill it in and submit,
// then compare the form, the logged requests, the toast and the session. Answers have to be
// registered before the submit that needs them.
class TestSettingsForms : public QObject {
    Q_OBJECT
private slots:
    // ------------------------------------------------------------ e-mail

    void emailFieldStartsWithTheUsersAddress_data()
    {
        QTest::addColumn<Json>("user");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("confirmed") << settingsUser("anna@example.ru", true) << "anna@example.ru"
                                   << "Текущий адрес подтверждён";
        QTest::newRow("not confirmed") << settingsUser("anna@example.ru", false) << "anna@example.ru"
                                       << "Текущий адрес не подтверждён";
        // This row gives no confirmation flag and sets just the date, which must be enough for the
        // address to count as confirmed.
        Json byDate = settingsUser("anna@example.ru", std::nullopt);
        byDate["email_verified_at"] = "2025-03-01T10:00:00Z";
        QTest::newRow("confirmed by date") << byDate << "anna@example.ru" << "Текущий адрес подтверждён";
        // A user without an address gets an empty field, and the card still says "not confirmed".
        QTest::newRow("no address") << settingsUser(std::nullopt, std::nullopt) << ""
                                    << "Текущий адрес не подтверждён";
    }

    void emailFieldStartsWithTheUsersAddress()
    {
        QFETCH(Json, user);
        QFETCH(QString, field);
        QFETCH(QString, subtitle);
        SettingsFixture f(user);
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("EmailScreen.qml")));
        QCOMPARE(f.prop("emailField", "text").toString(), field);
        QCOMPARE(f.prop("addressCard", "subtitle").toString(), subtitle);
    }

    // Three spaces count as an empty address, so the check works on trimmed text. The last row
    // expects both messages from one press: the check must not stop at the first bad field.
    void emailChecksBeforeSending_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("emailError");
        QTest::addColumn<QString>("passwordError");
        QTest::newRow("only spaces") << "   " << "secret" << "Введите e-mail" << "";
        QTest::newRow("no password") << "new@example.ru" << "" << "" << "Введите пароль";
        QTest::newRow("both empty") << "" << "" << "Введите e-mail" << "Введите пароль";
    }

    void emailChecksBeforeSending()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, emailError);
        QFETCH(QString, passwordError);
        SettingsFixture f;
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("EmailScreen.qml")));
        f.type("emailField", email);
        f.type("passwordField", password);
        // No check while typing.
        QCOMPARE(f.error("emailField"), QString());
        f.click("submitButton");
        QCOMPARE(f.error("emailField"), emailError);
        QCOMPARE(f.error("passwordField"), passwordError);
        // Gives a request sent by mistake time to reach the service. Without the wait, a count of
        // 0 could just mean that it had not arrived yet.
        QTest::qWait(50);
        QCOMPARE(f.service.count(QStringLiteral("PATCH"), QStringLiteral("/me/email")), 0);
        QVERIFY(!f.prop("emailForm", "busy").toBool());
    }

    // An explicit false is what moves the session to unverified. A missing key, null and true all
    // leave it authenticated, so an answer that says nothing must not lock the user out. Rows
    // without a message expect the page's own toast text.
    void emailChangeFollowsTheAnswer_data()
    {
        QTest::addColumn<Json>("answer");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("status");
        QTest::newRow("not confirmed yet") << Json{{"message", "Письмо отправлено"}, {"is_email_verified", false}}
                                           << "Письмо отправлено" << "unverified";
        QTest::newRow("silent about it") << Json::object() << "E-mail обновлён." << "authenticated";
        QTest::newRow("null") << Json{{"is_email_verified", nullptr}} << "E-mail обновлён." << "authenticated";
        QTest::newRow("confirmed") << Json{{"message", "Готово"}, {"is_email_verified", true}} << "Готово"
                                   << "authenticated";
    }

    void emailChangeFollowsTheAnswer()
    {
        QFETCH(Json, answer);
        QFETCH(QString, toast);
        QFETCH(QString, status);
        SettingsFixture f;
        QVERIFY(f.signIn());
        f.service.on(QStringLiteral("PATCH"), QStringLiteral("/me/email"), delayed(FakeResponse::ok(answer)));
        QVERIFY(f.open(QStringLiteral("EmailScreen.qml")));
        f.type("emailField", QStringLiteral("  New.Address@Example.RU "));
        // Unlike the address, the password must be sent exactly as typed, since spaces at its ends
        // may belong to it.
        f.type("passwordField", QStringLiteral(" pass word "));
        f.click("submitButton");
        // Read straight after the press, with no waiting, so the form has to become busy within
        // the click itself. The delayed answer keeps it busy for this check and for the second
        // press.
        QVERIFY(f.prop("emailForm", "busy").toBool());
        QVERIFY(f.prop("submitButton", "busy").toBool());
        // A second press while the first runs sends nothing more.
        f.click("submitButton");
        QTRY_VERIFY(!f.prop("emailForm", "busy").toBool());
        // Counted after the form is idle again, so a second request from the repeated press would
        // show up here.
        QCOMPARE(f.service.count(QStringLiteral("PATCH"), QStringLiteral("/me/email")), 1);
        const auto sent = f.service.last(QStringLiteral("PATCH"), QStringLiteral("/me/email"));
        // Checks both that a request was logged and that its body was parsed as JSON, because the
        // lines below dereference both.
        QVERIFY(sent && sent->json);
        QCOMPARE((*sent->json)["email"].get<std::string>(), std::string("new.address@example.ru"));
        QCOMPARE((*sent->json)["current_password"].get<std::string>(), std::string(" pass word "));
        QCOMPARE(f.lastToast(), toast);
        QCOMPARE(f.auth().statusName(), status);
        // The session must carry the new address in the form that was sent, lowered and trimmed,
        // and not as it was typed.
        if (status == QLatin1String("unverified"))
            QCOMPARE(f.auth().emailOrEmpty(), QStringLiteral("new.address@example.ru"));
        QVERIFY(!f.prop("emailForm", "showBanner").toBool());
    }

    // An error under a key the form knows goes to that field and leaves the banner hidden. The key
    // "domain" matches no field, so the general message goes to the banner instead of being lost.
    void emailFailuresKeepTheForm_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("emailError");
        QTest::addColumn<QString>("passwordError");
        QTest::addColumn<QString>("banner");
        QTest::newRow("address taken") << rejected(422, Json{{"email", {"Адрес уже занят"}}}) << "Адрес уже занят"
                                       << "" << "";
        QTest::newRow("wrong password") << rejected(422, Json{{"current_password", {"Неверный пароль"}}}) << ""
                                        << "Неверный пароль" << "";
        QTest::newRow("rejected without a field of the form")
            << rejected(422, Json{{"domain", {"Домен запрещён"}}}, "Адрес не принят") << "" << ""
            << "Адрес не принят";
        QTest::newRow("server error") << rejected(500, Json(), "Сервер недоступен") << "" << ""
                                      << "Сервер недоступен";
        // The status is a success, but the message is a number where text is expected. The page
        // must treat this as a failure and show its own text.
        QTest::newRow("malformed answer") << FakeResponse::ok(Json{{"message", 5}}) << "" << ""
                                          << "Не удалось сменить почту.";
    }

    void emailFailuresKeepTheForm()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, emailError);
        QFETCH(QString, passwordError);
        QFETCH(QString, banner);
        SettingsFixture f;
        QVERIFY(f.signIn());
        f.service.on(QStringLiteral("PATCH"), QStringLiteral("/me/email"), answer);
        QVERIFY(f.open(QStringLiteral("EmailScreen.qml")));
        f.type("emailField", QStringLiteral("new@example.ru"));
        f.type("passwordField", QStringLiteral("secret"));
        f.click("submitButton");
        QTRY_VERIFY(!f.prop("emailForm", "busy").toBool());
        QCOMPARE(f.error("emailField"), emailError);
        QCOMPARE(f.error("passwordField"), passwordError);
        // An empty expected text means two things here: the banner is hidden and its message is
        // empty.
        QCOMPARE(f.shown("emailBanner"), !banner.isEmpty());
        QCOMPARE(f.prop("emailBanner", "message").toString(), banner);
        // What was typed must survive a failure, the password included, so the user can correct
        // one field and send again.
        QCOMPARE(f.prop("emailField", "text").toString(), QStringLiteral("new@example.ru"));
        QCOMPARE(f.prop("passwordField", "text").toString(), QStringLiteral("secret"));
        QCOMPARE(f.auth().statusName(), QStringLiteral("authenticated"));
        // Sending again clears the old error at once.
        f.service.on(QStringLiteral("PATCH"), QStringLiteral("/me/email"),
                     delayed(FakeResponse::ok(Json::object())));
        // The answer to this second request is delayed, so the two checks below run while it is
        // pending. They prove that the press clears the errors, not the arrival of the answer.
        f.click("submitButton");
        QVERIFY(!f.shown("emailBanner"));
        QCOMPARE(f.error("emailField"), QString());
        // Lets the second request finish before the fixture is destroyed at the end of the test.
        QTRY_VERIFY(!f.prop("emailForm", "busy").toBool());
    }

    // ------------------------------------------------------------ password

    void passwordChecksBeforeSending_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("repeat");
        // The texts are listed in the order current, new, repeat; an empty string means that the
        // field shows no error.
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("no current") << "" << "12345678" << "12345678" << QStringList{"Введите пароль", "", ""};
        // Seven characters is one below the limit. The row above has eight and expects no error on
        // the new password, so the two together fix the boundary.
        QTest::newRow("seven characters") << "old" << "1234567" << "1234567"
                                          << QStringList{"", "Пароль от 8 знаков", ""};
        // Two empty passwords match each other, so the length message is expected alone, without
        // one about a mismatch.
        QTest::newRow("none") << "old" << "" << "" << QStringList{"", "Пароль от 8 знаков", ""};
        // The comparison is exact: "Password1" and "password1" are both long enough but differ in
        // the case of one letter.
        QTest::newRow("differs in case") << "old" << "Password1" << "password1"
                                         << QStringList{"", "", "Пароли не совпадают"};
        QTest::newRow("repeat missing") << "old" << "Password1" << "" << QStringList{"", "", "Пароли не совпадают"};
    }

    void passwordChecksBeforeSending()
    {
        QFETCH(QString, current);
        QFETCH(QString, fresh);
        QFETCH(QString, repeat);
        QFETCH(QStringList, errors);
        SettingsFixture f;
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("PasswordScreen.qml")));
        f.type("currentPasswordField", current);
        f.type("newPasswordField", fresh);
        f.type("repeatPasswordField", repeat);
        f.click("submitButton");
        // Comparing the whole list also catches a message on a field that should have none. The
        // extra parentheses keep the macro from splitting its arguments at the commas inside the
        // braces.
        QCOMPARE((QStringList{f.error("currentPasswordField"), f.error("newPasswordField"),
                              f.error("repeatPasswordField")}),
                 errors);
        QTest::qWait(50);
        QCOMPARE(f.service.count(QStringLiteral("PATCH"), QStringLiteral("/me/password")), 0);
    }

    void passwordChangeReportsAndLeaves_data()
    {
        QTest::addColumn<Json>("answer");
        QTest::addColumn<QString>("toast");
        QTest::newRow("service's text") << Json{{"message", "Пароль изменён"}} << "Пароль изменён";
        QTest::newRow("no text") << Json::object() << "Пароль обновлён.";
    }

    // A successful change closes the page, so the recorded move is what marks the end of the
    // request. The toast, the body and the session are read after it.
    void passwordChangeReportsAndLeaves()
    {
        QFETCH(Json, answer);
        QFETCH(QString, toast);
        SettingsFixture f;
        QVERIFY(f.signIn());
        f.service.on(QStringLiteral("PATCH"), QStringLiteral("/me/password"), delayed(FakeResponse::ok(answer)));
        // Opened over the settings menu.
        auto &moves = f.recordMoves();
        // A depth of 2 means there is a page underneath to return to, so leaving is expected to be
        // a pop. It is set before the page opens.
        moves.depth = 2;
        QVERIFY(f.open(QStringLiteral("PasswordScreen.qml")));
        f.type("currentPasswordField", QStringLiteral(" old "));
        f.type("newPasswordField", QStringLiteral("12345678"));
        f.type("repeatPasswordField", QStringLiteral("12345678"));
        f.click("submitButton");
        QVERIFY(f.prop("passwordForm", "busy").toBool());
        // The full list is compared, so a different move, or a further one made at the same time,
        // would fail as well.
        QTRY_COMPARE(moves.moves, QStringList{QStringLiteral("pop")});
        QCOMPARE(f.lastToast(), toast);
        const auto sent = f.service.last(QStringLiteral("PATCH"), QStringLiteral("/me/password"));
        QVERIFY(sent && sent->json);
        // The current password keeps its outer spaces, as on the e-mail page.
        QCOMPARE((*sent->json)["current_password"].get<std::string>(), std::string(" old "));
        QCOMPARE((*sent->json)["password"].get<std::string>(), std::string("12345678"));
        // The repeated password is sent too, under its own key, although the page has already
        // compared the two.
        QCOMPARE((*sent->json)["password_confirmation"].get<std::string>(), std::string("12345678"));
        // The other devices and this one stay signed in.
        QCOMPARE(f.auth().statusName(), QStringLiteral("authenticated"));
        QVERIFY(!f.prop("passwordForm", "busy").toBool());
    }

    // The service's key "password" belongs to the new password field and "current_password" to the
    // old one. An answer without field errors, such as the 429, goes to the banner.
    void passwordFailuresKeepTheForm_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("currentError");
        QTest::addColumn<QString>("newError");
        QTest::addColumn<QString>("banner");
        QTest::newRow("wrong current") << rejected(422, Json{{"current_password", {"Неверный пароль"}}})
                                       << "Неверный пароль" << "" << "";
        QTest::newRow("weak new") << rejected(422, Json{{"password", {"Слишком простой"}}}) << ""
                                  << "Слишком простой" << "";
        QTest::newRow("too many tries") << rejected(429, Json(), "Слишком много попыток") << "" << ""
                                        << "Слишком много попыток";
        // Here the message is an array in an otherwise successful answer, which must end in the
        // page's own failure text.
        QTest::newRow("malformed answer") << FakeResponse::ok(Json{{"message", Json::array()}}) << "" << ""
                                          << "Не удалось сменить пароль.";
    }

    void passwordFailuresKeepTheForm()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, currentError);
        QFETCH(QString, newError);
        QFETCH(QString, banner);
        SettingsFixture f;
        QVERIFY(f.signIn());
        f.service.on(QStringLiteral("PATCH"), QStringLiteral("/me/password"), answer);
        auto &moves = f.recordMoves();
        QVERIFY(f.open(QStringLiteral("PasswordScreen.qml")));
        f.type("currentPasswordField", QStringLiteral("old"));
        f.type("newPasswordField", QStringLiteral("12345678"));
        f.type("repeatPasswordField", QStringLiteral("12345678"));
        f.click("submitButton");
        // Not being busy is also true before anything is sent, so the wait asks for the logged
        // request as well.
        QTRY_VERIFY(f.service.count(QStringLiteral("PATCH"), QStringLiteral("/me/password")) == 1
                    && !f.prop("passwordForm", "busy").toBool());
        QCOMPARE(f.error("currentPasswordField"), currentError);
        QCOMPARE(f.error("newPasswordField"), newError);
        QCOMPARE(f.error("repeatPasswordField"), QString());
        QCOMPARE(f.shown("passwordBanner"), !banner.isEmpty());
        QCOMPARE(f.prop("passwordBanner", "message").toString(), banner);
        // The page must stay open after a failure; a success would have recorded a move.
        QVERIFY(moves.moves.isEmpty());
        QCOMPARE(f.prop("newPasswordField", "text").toString(), QStringLiteral("12345678"));
    }

    // ------------------------------------------------------------ deletion

    void deletionNeedsTheTickedBox()
    {
        SettingsFixture f;
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("DeleteAccountScreen.qml")));
        QVERIFY(!f.prop("submitButton", "enabled").toBool());
        QVERIFY(f.shown("consentNote"));
        QCOMPARE(f.prop("consentNote", "text").toString(), QStringLiteral("Поставьте галочку, чтобы кнопка стала активной."));
        // Emits the tile's signal with the new value, as a tap would. The button and the note have
        // to follow it in both directions, so the box is ticked and then cleared again.
        QVERIFY(QMetaObject::invokeMethod(f.find("consentTile"), "toggled", Q_ARG(bool, true)));
        QVERIFY(f.prop("submitButton", "enabled").toBool());
        QVERIFY(!f.shown("consentNote"));
        QVERIFY(QMetaObject::invokeMethod(f.find("consentTile"), "toggled", Q_ARG(bool, false)));
        QVERIFY(!f.prop("submitButton", "enabled").toBool());
        QVERIFY(f.shown("consentNote"));
        // Even asked directly, the form neither asks nor deletes without it.
        f.type("passwordField", QStringLiteral("secret"));
        // Starts as true so that the check below passes only if submit really returned false.
        bool asked = true;
        QVERIFY(QMetaObject::invokeMethod(f.find("deleteForm"), "submit", Q_RETURN_ARG(bool, asked)));
        QVERIFY(!asked);
        // Goes past the dialog straight to the step that deletes. The password is filled in by
        // now, so the missing consent is the one thing left to stop it.
        QVERIFY(QMetaObject::invokeMethod(f.find("deleteForm"), "confirmed"));
        QTest::qWait(50);
        QCOMPARE(f.service.count(QStringLiteral("DELETE"), QStringLiteral("/me")), 0);
    }

    void deletionNeedsAPassword()
    {
        SettingsFixture f;
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("DeleteAccountScreen.qml")));
        // Sets the consent on the form itself, which leaves the empty password as the sole
        // obstacle.
        f.find("deleteForm")->setProperty("consent", true);
        f.click("submitButton");
        QCOMPARE(f.error("passwordField"), QStringLiteral("Введите пароль"));
        // The password is checked before the question is asked, so the user never confirms a
        // deletion that cannot be sent.
        QVERIFY(!f.dialog());
    }

    void deletionAsksFirst_data()
    {
        // Holds the object name of the dialog button to press.
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("deletes");
        QTest::newRow("confirmed") << "confirmAction" << true;
        QTest::newRow("cancelled") << "confirmCancel" << false;
    }

    void deletionAsksFirst()
    {
        QFETCH(QString, button);
        QFETCH(bool, deletes);
        SettingsFixture f;
        QVERIFY(f.signIn());
        f.service.on(QStringLiteral("DELETE"), QStringLiteral("/me"), delayed(FakeResponse::ok(Json::object())));
        QVERIFY(f.open(QStringLiteral("DeleteAccountScreen.qml")));
        f.find("deleteForm")->setProperty("consent", true);
        f.type("passwordField", QStringLiteral(" secret "));
        f.click("submitButton");
        // Looked up right after the click without waiting, so the dialog has to open within it.
        // The null check comes before its properties are read.
        QObject *dialog = f.dialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Удалить аккаунт навсегда?"));
        QCOMPARE(dialog->property("message").toString(),
                 QStringLiteral("Профиль, записи, фото и переписка будут удалены. Отменить нельзя."));
        QCOMPARE(dialog->property("action").toString(), QStringLiteral("Удалить"));
        QVERIFY(dialog->property("danger").toBool());
        // Nothing is sent while the question is open.
        QTest::qWait(50);
        QCOMPARE(f.service.count(QStringLiteral("DELETE"), QStringLiteral("/me")), 0);
        QVERIFY(f.answerDialog(qPrintable(button)));
        if (deletes) {
            // The delay on the answer leaves a 200 ms window in which the busy state can be seen;
            // an immediate answer could end it between two polls.
            QTRY_VERIFY(f.prop("deleteForm", "busy").toBool());
            QTRY_COMPARE(f.auth().statusName(), QStringLiteral("unauthenticated"));
            const auto sent = f.service.last(QStringLiteral("DELETE"), QStringLiteral("/me"));
            QVERIFY(sent && sent->json);
            QCOMPARE((*sent->json)["password"].get<std::string>(), std::string(" secret "));
            // A deleted account must leave no cached token behind, not just a signed-out status.
            QVERIFY(!f.container().read(tokenStorageProvider).cachedToken().has_value());
        } else {
            // As there is no event to wait for after a cancel, a fixed pause gives an unwanted
            // request time to arrive.
            QTest::qWait(100);
            QCOMPARE(f.service.count(QStringLiteral("DELETE"), QStringLiteral("/me")), 0);
            QVERIFY(!f.prop("deleteForm", "busy").toBool());
            QCOMPARE(f.auth().statusName(), QStringLiteral("authenticated"));
        }
    }

    // A "password" error goes under the field. An "account" error has no field, so its text goes
    // to the banner in place of the general message: the 409 row expects its account text and not
    // "Конфликт".
    void deletionFailuresKeepTheSession_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("passwordError");
        QTest::addColumn<QString>("banner");
        QTest::newRow("wrong password") << rejected(422, Json{{"password", {"Неверный пароль"}}})
                                        << "Неверный пароль" << "";
        QTest::newRow("owns communities")
            << rejected(422, Json{{"account", {"Сначала передайте сообщество «Клуб»"}}}) << ""
            << "Сначала передайте сообщество «Клуб»";
        QTest::newRow("account text wins over any status")
            << rejected(409, Json{{"account", {"Аккаунт заблокирован"}}}, "Конфликт") << "" << "Аккаунт заблокирован";
        QTest::newRow("server error") << rejected(500, Json(), "Сервер недоступен") << "" << "Сервер недоступен";
        // Built by a lambda called on the spot, because the drop flag has to be set on an object
        // before it goes into the row. No body arrives in this case, so the banner text has to
        // come from the application.
        QTest::newRow("dropped connection") << [] {
            FakeResponse r;
            r.drop = true;
            return r;
        }() << "" << "Нет соединения с сервером.";
    }

    void deletionFailuresKeepTheSession()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, passwordError);
        QFETCH(QString, banner);
        SettingsFixture f;
        QVERIFY(f.signIn());
        f.service.on(QStringLiteral("DELETE"), QStringLiteral("/me"), answer);
        QVERIFY(f.open(QStringLiteral("DeleteAccountScreen.qml")));
        f.find("deleteForm")->setProperty("consent", true);
        f.type("passwordField", QStringLiteral("secret"));
        // Skips the dialog, which has its own test. Consent and password must both be set first,
        // or the form would send nothing.
        QVERIFY(QMetaObject::invokeMethod(f.find("deleteForm"), "confirmed"));
        QTRY_VERIFY(!f.prop("deleteForm", "busy").toBool());
        QCOMPARE(f.error("passwordField"), passwordError);
        QCOMPARE(f.shown("deleteBanner"), !banner.isEmpty());
        QCOMPARE(f.prop("deleteBanner", "message").toString(), banner);
        // Holds for each row, the dropped connection included: a deletion that was not confirmed
        // by the service must not sign the user out.
        QCOMPARE(f.auth().statusName(), QStringLiteral("authenticated"));
        QCOMPARE(f.prop("passwordField", "text").toString(), QStringLiteral("secret"));
        // The tick stays along with the password, so another try needs no new input.
        QVERIFY(f.prop("deleteForm", "consent").toBool());
    }

    // ------------------------------------------------------------ closed early

    void closedPageStaysQuietButTheSessionFollows_data()
    {
        // The status column is what the session must end up with after the page is gone, as if it
        // had stayed open.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("status");
        QTest::newRow("e-mail not confirmed yet") << "EmailScreen" << "unverified";
        QTest::newRow("password") << "PasswordScreen" << "authenticated";
        QTest::newRow("deletion") << "DeleteAccountScreen" << "unauthenticated";
    }

    void closedPageStaysQuietButTheSessionFollows()
    {
        QFETCH(QString, file);
        QFETCH(QString, status);
        SettingsFixture f;
        QVERIFY(f.signIn());
        f.service.on(QStringLiteral("PATCH"), QStringLiteral("/me/email"),
                     delayed(FakeResponse::ok(Json{{"message", "Письмо отправлено"}, {"is_email_verified", false}})));
        f.service.on(QStringLiteral("PATCH"), QStringLiteral("/me/password"),
                     delayed(FakeResponse::ok(Json{{"message", "Пароль изменён"}})));
        f.service.on(QStringLiteral("DELETE"), QStringLiteral("/me"), delayed(FakeResponse::ok(Json::object())));
        // Shown through a loader, the way the root view shows pages, so it can
        // be closed midway.
        QObject *loader = f.harness->createFromText(
            "import QtQuick\nLoader { width: 1280; height: 800; source: \"" + QmlHarness::moduleUrl(file + ".qml").toString().toUtf8() + "\" }");
        QVERIFY(loader);
        // The page comes from the loader and not from the fixture's open, so the fixture has to be
        // told about it before fields are filled in and buttons pressed. The item is null if the
        // page failed to load.
        f.screen = loader->property("item").value<QQuickItem *>();
        QVERIFY(f.screen);
        if (file == QLatin1String("EmailScreen")) {
            f.type("emailField", QStringLiteral("New@Example.ru"));
            f.type("passwordField", QStringLiteral("secret"));
            f.click("submitButton");
        } else if (file == QLatin1String("PasswordScreen")) {
            f.type("currentPasswordField", QStringLiteral("old"));
            f.type("newPasswordField", QStringLiteral("12345678"));
            f.type("repeatPasswordField", QStringLiteral("12345678"));
            f.click("submitButton");
        } else {
            // Deletion is started without its dialog, so that the page is the one thing to close
            // midway.
            f.find("deleteForm")->setProperty("consent", true);
            f.type("passwordField", QStringLiteral("secret"));
            QVERIFY(QMetaObject::invokeMethod(f.find("deleteForm"), "confirmed"));
        }
        // Closing waits until more than one request is logged. Closing right after the press could
        // come before the request had reached the service.
        QTRY_COMPARE(f.service.requests().size() > 1, true);
        // Cleared before the loader destroys the page, so the fixture does not keep pointing at a
        // deleted item.
        f.screen = nullptr;
        // Turning a Loader inactive destroys its item, here while the answer is still on its way.
        loader->setProperty("active", false);
        // Twice the 200 ms delay, so the answer has had time to arrive and be handled before the
        // checks.
        QTest::qWait(400);
        // The e-mail and password answers carry a message that an open page would show as a toast;
        // a closed one must show none.
        QCOMPARE(f.lastToast(), QString());
        QCOMPARE(f.auth().statusName(), status);
        if (status == QLatin1String("unverified"))
            QCOMPARE(f.auth().emailOrEmpty(), QStringLiteral("new@example.ru"));
    }
};

QTEST_MAIN(TestSettingsForms)
#include "tst_settings_forms.moc"
