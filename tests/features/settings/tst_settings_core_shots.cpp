// Renders the notification, privacy and sessions pages in both themes, wide
// and narrow, to PNG files under $PELM_SHOT_DIR for a look by eye. Skipped
// when the variable is unset.
#include "support/fake_service.h"
#include "support/qml_harness.h"
#include "support/shots.h"
#include "support/test_support.h"

#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

// One notification switch is on and two are off, so a single picture shows both states.
Json settingsJson()
{
    return Json{{"notifications", {{"friends", true}, {"comments", false}, {"communities", false}}},
                {"digest_enabled", true},
                {"privacy", {{"profile_visibility", "friends"}, {"message_privacy", "no_one"}}}};
}

// The four sessions differ in the keys they carry: the first is marked current, the second has a
// long name, the third has just a creation date and the fourth no date at all. The rows must hold
// up without the absent keys.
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

// Each data row names a page and a state of it. The fake service is given its answers first, then
// renderShots gets one function that creates the page and another that brings it into the wanted
// state.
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
        if (shotDir().isEmpty())
            QFAIL("PELM_SHOT_DIR is not set: render the pictures with scripts/shots");
        QFETCH(QString, file);
        QFETCH(QString, variant);
        noProxy();
        FakeService service;
        service.makeCurrent();
        service.on("GET", "/me", FakeResponse::ok(Json{{"data", {{"id", 7}, {"name", "Анна"}}}}));
        FakeResponse settings = FakeResponse::ok(settingsJson());
        // The answer must be changed before it is registered below. Loading keeps the normal body
        // and marks it silent; failed replaces the whole answer.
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

        ShotOptions options;
        options.token = QStringLiteral("tk");
        // The plain row adds no dash: "PrivacyScreen" stays as it is, while the variant "errors"
        // gives "PrivacyScreen-errors".
        renderShots(
            file + (variant.isEmpty() ? QString() : QLatin1Char('-') + variant),
            [&](QmlHarness &harness) {
                // The cast gives null if the created root is not a visual item.
                return qobject_cast<QQuickItem *>(harness.create(QmlHarness::moduleUrl(file + QStringLiteral(".qml"))));
            },
            [variant](QQuickItem *screen) {
                // Just the errors row needs a step after creation, since its message comes from a
                // failed save and not from loading.
                if (variant != QLatin1String("errors"))
                    return;
                // The button is found by its object name and its signal is invoked directly, so
                // the press does not depend on theme or width.
                if (auto *button = screen->findChild<QObject *>(QStringLiteral("saveButton")))
                    QMetaObject::invokeMethod(button, "clicked");
            },
            options);
    }
};

QTEST_MAIN(TestSettingsCoreShots)
#include "tst_settings_core_shots.moc"
