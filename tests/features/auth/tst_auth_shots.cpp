// Renders every account screen in both themes, wide and narrow, to PNG files
// under $PELM_SHOT_DIR for a look by eye. Skipped when the variable is unset.
#include "core/providers/provider_container.h"
#include "core/providers/root_providers.h"
#include "core/storage/secure_store.h"
#include "core/storage/token_storage.h"
#include "support/fake_service.h"
#include "support/qml_harness.h"
#include "support/test_support.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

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
            if (file != QLatin1String("SplashScreen") && file != QLatin1String("VerifyEmailScreen"))
                QTest::newRow(qPrintable(file + QStringLiteral("-errors"))) << file << props << true;
        }
    }

    void render()
    {
        const QString dir = qEnvironmentVariable("PELM_SHOT_DIR");
        if (dir.isEmpty())
            QSKIP("PELM_SHOT_DIR is not set");
        QFETCH(QString, file);
        QFETCH(QVariantMap, properties);
        QFETCH(bool, submit);
        QDir().mkpath(dir);
        noProxy();
        FakeService service;
        service.makeCurrent();
        for (const char *theme : {"light", "dark"}) {
            for (const QSize size : {QSize(1280, 800), QSize(420, 800)}) {
                ProviderContainer::resetInstance();
                ProviderContainer::instance().overrideWith(
                    tokenStorageProvider, std::make_unique<TokenStorage>(std::make_unique<MemorySecureStore>()));
                QmlHarness harness;
                harness.createFromText(QByteArray("import QtQuick\nimport Pelm\nItem { Component.onCompleted: "
                                                  "Theme.mode = \"") + theme + "\" }");
                harness.window().resize(size);
                harness.window().show();
                auto *screen = qobject_cast<QQuickItem *>(
                    harness.create(QmlHarness::moduleUrl(file + QStringLiteral(".qml")), properties));
                QVERIFY2(screen, qPrintable(harness.lastErrors.join('\n')));
                screen->setSize(size);
                if (submit) {
                    if (auto *button = screen->findChild<QObject *>(QStringLiteral("submitButton")))
                        QMetaObject::invokeMethod(button, "clicked");
                }
                QTest::qWait(400);
                const QImage image = harness.window().grabWindow();
                const QString name = QStringLiteral("%1/%2%3-%4-%5.png")
                                         .arg(dir, file, submit ? QStringLiteral("-errors") : QString(),
                                              QLatin1String(theme), size.width() > 900 ? "wide" : "narrow");
                QVERIFY(image.save(name));
            }
        }
        ProviderContainer::resetInstance();
    }
};

QTEST_MAIN(TestAuthShots)
#include "tst_auth_shots.moc"
