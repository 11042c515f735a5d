// Renders every account screen in both themes, wide and narrow, to PNG files
// under $PELM_SHOT_DIR for a look by eye. Skipped when the variable is unset.
#include "support/fake_service.h"
#include "support/qml_harness.h"
#include "support/shots.h"
#include "support/test_support.h"

#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

// Draws the account screens twice over: as first opened and, where a form can be sent, after its
// submit button is pressed with nothing typed. render_data() turns the list of QML files into
// rows, and render() makes a fresh fake service for its row. It then gives renderShots() a picture
// name, a function that builds the screen and a step to run on it.
class TestAuthShots : public QObject {
    Q_OBJECT
private slots:
    void render_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<bool>("submit");
        const QStringList files{"SplashScreen", "LoginScreen", "RegisterScreen", "VerifyEmailScreen",
                                "ForgotPasswordScreen", "ResetPasswordScreen"};
        for (const QString &file : files) {
            QVariantMap props;
            if (file == QLatin1String("ResetPasswordScreen"))
                props = {{"token", "t"}, {"email", "anna@example.ru"}};
            QTest::newRow(qPrintable(file)) << file << props << false;
            // Four of the six screens get a second row, so the table holds ten. The suffix matches
            // the one render() puts on the picture's name.
            if (file != QLatin1String("SplashScreen") && file != QLatin1String("VerifyEmailScreen"))
                QTest::newRow(qPrintable(file + QStringLiteral("-errors"))) << file << props << true;
        }
    }

    void render()
    {
        if (shotDir().isEmpty())
            QFAIL("PELM_SHOT_DIR is not set: render the pictures with scripts/shots");
        QFETCH(QString, file);
        QFETCH(QVariantMap, properties);
        QFETCH(bool, submit);
        noProxy();
        FakeService service;
        service.makeCurrent();
        renderShots(
            file + (submit ? QStringLiteral("-errors") : QString()),
            [&](QmlHarness &harness) {
                return qobject_cast<QQuickItem *>(
                    harness.create(QmlHarness::moduleUrl(file + QStringLiteral(".qml")), properties));
            },
            [submit](QQuickItem *screen) {
                // In a plain row, or when no such button is found, the screen stays as it was
                // built.
                if (auto *button = submit ? screen->findChild<QObject *>(QStringLiteral("submitButton")) : nullptr)
                    QMetaObject::invokeMethod(button, "clicked");
            });
    }
};

QTEST_MAIN(TestAuthShots)
#include "tst_auth_shots.moc"
