// Renders the account settings pages in both themes, wide and narrow, to PNG
// files under $PELM_SHOT_DIR for a look by eye. Skipped when it is unset.
#include "features/settings/presentation/about_page.h"
#include "support/fake_service.h"
#include "support/qml_harness.h"
#include "support/shots.h"
#include "support/test_support.h"

#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

// A single slot draws every picture, one per row. All rows get the same scripted service and
// differ only in the page they open and in what is done to it before the picture is taken.
class TestSettingsPagesShots : public QObject {
    Q_OBJECT
private slots:
    void render_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("variant");
        // These pages are drawn as they open, with an empty variant. A new page gets its plain
        // picture by being named here, provided its QML file has the same name.
        const QStringList files{"SettingsScreen", "EmailScreen",  "PasswordScreen",
                                "DeleteAccountScreen", "ThemeScreen", "AboutScreen"};
        for (const QString &file : files)
            QTest::newRow(qPrintable(file)) << file << QString();
        // The file column chooses the page and the variant chooses what is done to it. The row
        // name matches the name of the picture, except for the skeleton, whose picture is called
        // "SettingsSkeleton-loading".
        QTest::newRow("EmailScreen-errors") << "EmailScreen" << "errors";
        QTest::newRow("PasswordScreen-errors") << "PasswordScreen" << "errors";
        QTest::newRow("DeleteAccountScreen-errors") << "DeleteAccountScreen" << "errors";
        QTest::newRow("AboutScreen-checking") << "AboutScreen" << "checking";
        QTest::newRow("SettingsSkeleton") << "SettingsSkeleton" << "loading";
    }

    void render()
    {
        // The check stands before the service is set up, so without a target directory each row is
        // reported as skipped and costs nothing.
        if (shotDir().isEmpty())
            QSKIP("PELM_SHOT_DIR is not set");
        QFETCH(QString, file);
        QFETCH(QString, variant);
        noProxy();
        FakeService service;
        service.makeCurrent();
        // The signed-in user whose name and address the pages show.
        service.on(QStringLiteral("GET"), QStringLiteral("/me"),
                   FakeResponse::ok(Json{{"data",
                                          {{"id", 7},
                                           {"name", "Анна Смирнова"},
                                           {"email", "anna.smirnova@example.ru"},
                                           {"is_email_verified", true}}}}));
        // A 422 answer with texts per field, so the e-mail page can be drawn with messages under
        // its fields.
        FakeResponse rejected = FakeResponse::withStatus(
            422, Json{{"message", "Данные неверны"},
                      {"errors",
                       {{"email", {"Этот адрес уже занят"}},
                        {"current_password", {"Неверный пароль"}},
                        {"password", {"Неверный пароль"}}}}});
        service.on(QStringLiteral("PATCH"), QStringLiteral("/me/email"), rejected);
        // Fails as a whole and names no field, which gives the password page a different kind of
        // error to draw than the e-mail page.
        service.on(QStringLiteral("PATCH"), QStringLiteral("/me/password"),
                   FakeResponse::withStatus(500, Json{{"message", "Сервер временно недоступен"}}));
        // The error is filed under "account", which is not something the user typed, so the page
        // has to find another place for it than the password field.
        service.on(QStringLiteral("DELETE"), QStringLiteral("/me"),
                   FakeResponse::withStatus(
                       422, Json{{"message", "Нельзя удалить"},
                                 {"errors", {{"account", {"Сначала передайте сообщество «Клуб»"}}}}}));
        // The "checking" picture needs the release check to be still under way when it is drawn,
        // so this answer must not bring the check to an end.
        FakeResponse slow = FakeResponse::ok(Json{{"data", Json::array()}});
        slow.silent = true;
        service.on(QStringLiteral("GET"), QStringLiteral("/app/releases"), slow);
        // A fixed version keeps the about page's picture the same from one build to the next.
        AboutPage::setVersionSource([] { return std::optional<QString>(QStringLiteral("1.4.0+1")); });

        ShotOptions options;
        options.token = QStringLiteral("token");
        // The first function builds the page and the second brings it into the wanted state. An
        // empty variant adds nothing to the name, so "EmailScreen" stays as it is, while "errors"
        // makes it "EmailScreen-errors".
        renderShots(
            file + (variant.isEmpty() ? QString() : QLatin1Char('-') + variant),
            [&](QmlHarness &harness) {
                // The placeholder is shown as a page's body, inside the frame.
                return qobject_cast<QQuickItem *>(
                    variant == QLatin1String("loading")
                        ? harness.createFromText("import QtQuick\nimport Pelm\nSettingsScaffold { title: "
                                                 "\"Приватность\"; body: SettingsSkeleton { rows: 4 } }")
                        : harness.create(QmlHarness::moduleUrl(file + QStringLiteral(".qml"))));
            },
            [&](QQuickItem *screen) {
                if (variant == QLatin1String("errors")) {
                    if (file == QLatin1String("DeleteAccountScreen")) {
                        // Consent and password are filled in first, then the form is told directly
                        // that the user has confirmed, so no dialog has to be answered for the
                        // picture.
                        screen->findChild<QObject *>(QStringLiteral("deleteForm"))->setProperty("consent", true);
                        screen->findChild<QObject *>(QStringLiteral("passwordField"))
                            ->setProperty("text", QStringLiteral("secret"));
                        QMetaObject::invokeMethod(screen->findChild<QObject *>(QStringLiteral("deleteForm")),
                                                  "confirmed");
                    } else if (file == QLatin1String("EmailScreen")) {
                        // Only the password is filled in here. Submitting then leads to the errors
                        // that the page is to be drawn with.
                        screen->findChild<QObject *>(QStringLiteral("passwordField"))
                            ->setProperty("text", QStringLiteral("secret"));
                        QMetaObject::invokeMethod(screen->findChild<QObject *>(QStringLiteral("submitButton")),
                                                  "clicked");
                    } else {
                        for (const char *name : {"currentPasswordField", "newPasswordField"})
                            screen->findChild<QObject *>(QLatin1String(name))
                                ->setProperty("text", QStringLiteral("secret12"));
                        // The form is sent twice. The first time the repeated password "other"
                        // differs from "secret12", and the second time all three fields agree, so
                        // that the request can go out and meet the scripted 500. Swapping the two
                        // would change which error is drawn last.
                        screen->findChild<QObject *>(QStringLiteral("repeatPasswordField"))
                            ->setProperty("text", QStringLiteral("other"));
                        QMetaObject::invokeMethod(screen->findChild<QObject *>(QStringLiteral("submitButton")),
                                                  "clicked");
                        screen->findChild<QObject *>(QStringLiteral("repeatPasswordField"))
                            ->setProperty("text", QStringLiteral("secret12"));
                        QMetaObject::invokeMethod(screen->findChild<QObject *>(QStringLiteral("submitButton")),
                                                  "clicked");
                    }
                } else if (variant == QLatin1String("checking")) {
                    // Starts the check by raising the tile's click, and the page is then drawn in
                    // that state.
                    QMetaObject::invokeMethod(screen->findChild<QObject *>(QStringLiteral("updateTile")), "clicked");
                }
            },
            options);
        // The version source is static and would otherwise stay in force after this row.
        AboutPage::setVersionSource({});
    }
};

// Rendering pages needs a GUI application, which this macro creates.
QTEST_MAIN(TestSettingsPagesShots)
#include "tst_settings_pages_shots.moc"
