// Renders the notifications screen against the seeded fake service (the
// list of today and yesterday, the unread ones only, the list scrolled to
// its second page) and over canned answers (nothing yet, a failed first
// page) in both themes, wide and narrow, to PNG files under $PELM_SHOT_DIR
// for a look by eye. Skipped when it is unset.
#include "support/fake_messages.h"
#include "support/fake_people.h"
#include "support/fake_service.h"
#include "support/item_finder.h"
#include "support/qml_harness.h"
#include "support/shots.h"
#include "support/test_support.h"

#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

class TestNotificationsScreenShots : public QObject {
    Q_OBJECT
private slots:
    void render_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("list") << "list";
        QTest::newRow("unread") << "unread";
        QTest::newRow("scrolled") << "scrolled";
        QTest::newRow("empty") << "empty";
        QTest::newRow("failed") << "failed";
    }

    void render()
    {
        if (shotDir().isEmpty())
            QSKIP("PELM_SHOT_DIR is not set");
        QFETCH(QString, state);
        noProxy();
        FakeService service;
        service.makeCurrent();
        installSeededInbox(service, QStringLiteral("token"));
        installPeople(service, annaBehind(QStringLiteral("token")));
        if (state == QLatin1String("empty"))
            service.on("GET", "/notifications",
                       FakeResponse::ok(Json{{"data", Json::array()}, {"meta", {{"current_page", 1}, {"last_page", 1}}}}));
        else if (state == QLatin1String("failed"))
            service.on("GET", "/notifications",
                       FakeResponse::withStatus(503, Json{{"message", "Сервис на обслуживании. Загляните позже."}}));

        ShotOptions options;
        options.token = QStringLiteral("token");
        options.settleMs = 1200;
        renderShots(
            QStringLiteral("NotificationsScreen-") + state,
            [](QmlHarness &harness) {
                return qobject_cast<QQuickItem *>(
                    harness.create(QmlHarness::moduleUrl(QStringLiteral("NotificationsScreen.qml"))));
            },
            [&state](QQuickItem *screen) {
                if (state == QLatin1String("unread"))
                    QMetaObject::invokeMethod(findObject(screen, QStringLiteral("notificationsUnreadTab")), "clicked");
                else if (state == QLatin1String("scrolled"))
                    QMetaObject::invokeMethod(findObject(screen, QStringLiteral("notificationList")), "positionViewAtEnd");
            },
            options);
    }
};

QTEST_MAIN(TestNotificationsScreenShots)
#include "tst_notifications_screen_shots.moc"
