// Renders the notification, privacy and sessions pages in both themes, wide
// and narrow, to PNG files under $PELM_SHOT_DIR for a look by eye. Skipped
// when the variable is unset.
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

namespace {

Json settingsJson()
{
    return Json{{"notifications", {{"friends", true}, {"comments", false}, {"communities", false}}},
                {"digest_enabled", true},
                {"privacy", {{"profile_visibility", "friends"}, {"message_privacy", "no_one"}}}};
}

Json tokensJson()
{
    return Json{{"data",
                 {{{"id", 1}, {"name", "windows (Пелм)"}, {"is_current", true},
                   {"last_used_at", "2026-12-14T10:15:00Z"}},
                  {{"id", 2}, {"name", "Android 14 · Pixel 8 с очень длинным названием устройства"},
                   {"last_used_at", "2026-12-01T08:05:00Z"}},
                  {{"id", 3}, {"name", "web"}, {"created_at", "2026-06-30T21:40:00Z"}},
                  {{"id", 4}, {"name", "api"}}}}};
}

} // namespace

class TestSettingsCoreShots : public QObject {
    Q_OBJECT
private slots:
    void render_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("variant");
        QTest::newRow("notifications") << "NotificationsSettingsScreen" << "";
        QTest::newRow("notifications loading") << "NotificationsSettingsScreen" << "loading";
        QTest::newRow("notifications failed") << "NotificationsSettingsScreen" << "failed";
        QTest::newRow("privacy") << "PrivacyScreen" << "";
        QTest::newRow("privacy errors") << "PrivacyScreen" << "errors";
        QTest::newRow("sessions") << "SessionsScreen" << "";
        QTest::newRow("sessions empty") << "SessionsScreen" << "empty";
    }

    void render()
    {
        const QString dir = qEnvironmentVariable("PELM_SHOT_DIR");
        if (dir.isEmpty())
            QSKIP("PELM_SHOT_DIR is not set");
        QFETCH(QString, file);
        QFETCH(QString, variant);
        QDir().mkpath(dir);
        noProxy();
        FakeService service;
        service.makeCurrent();
        service.on("GET", "/me", FakeResponse::ok(Json{{"data", {{"id", 7}, {"name", "Анна"}}}}));
        FakeResponse settings = FakeResponse::ok(settingsJson());
        if (variant == QLatin1String("loading"))
            settings.silent = true;
        else if (variant == QLatin1String("failed"))
            settings = FakeResponse::withStatus(503, Json{{"message", "Сервис временно недоступен."}});
        service.on("GET", "/me/settings", settings);
        service.on("GET", "/me/tokens",
                   FakeResponse::ok(variant == QLatin1String("empty") ? Json{{"data", Json::array()}} : tokensJson()));
        service.on("PATCH", "/me/settings",
                   FakeResponse::withStatus(variant == QLatin1String("errors") ? 500 : 422,
                                            Json{{"message", "Не удалось применить настройки."}}));

        for (const char *theme : {"light", "dark"}) {
            for (const QSize size : {QSize(1280, 800), QSize(420, 800)}) {
                ProviderContainer::resetInstance();
                auto store = std::make_unique<MemorySecureStore>();
                store->values.insert(TokenStorage::tokenKey, QStringLiteral("tk"));
                ProviderContainer::instance().overrideWith(tokenStorageProvider,
                                                           std::make_unique<TokenStorage>(std::move(store)));
                QmlHarness harness;
                harness.createFromText(QByteArray("import QtQuick\nimport Pelm\nItem { Component.onCompleted: "
                                                  "Theme.mode = \"") + theme + "\" }");
                harness.window().resize(size);
                harness.window().show();
                auto *screen =
                    qobject_cast<QQuickItem *>(harness.create(QmlHarness::moduleUrl(file + QStringLiteral(".qml"))));
                QVERIFY2(screen, qPrintable(harness.lastErrors.join('\n')));
                screen->setSize(size);
                QTest::qWait(400);
                if (variant == QLatin1String("errors")) {
                    if (auto *button = screen->findChild<QObject *>(QStringLiteral("saveButton")))
                        QMetaObject::invokeMethod(button, "clicked");
                    QTest::qWait(400);
                }
                const QImage image = harness.window().grabWindow();
                const QString name =
                    QStringLiteral("%1/%2%3-%4-%5.png")
                        .arg(dir, file, variant.isEmpty() ? QString() : QLatin1Char('-') + variant,
                             QLatin1String(theme), size.width() > 900 ? "wide" : "narrow");
                QVERIFY(image.save(name));
            }
        }
        ProviderContainer::resetInstance();
    }
};

QTEST_MAIN(TestSettingsCoreShots)
#include "tst_settings_core_shots.moc"
