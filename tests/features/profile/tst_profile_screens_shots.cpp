// Renders the own profile and other users' pages against the seeded fake
// service (a rich profile, a friend, a closed profile, someone the viewer
// blocked, someone who blocked the viewer, a deleted account), in both
// themes, wide and narrow, to PNG files under $PELM_SHOT_DIR for a look by
// eye. Skipped when it is unset.
#include "support/fake_messages.h"
#include "support/fake_people.h"
#include "support/fake_service.h"
#include "support/qml_harness.h"
#include "support/shots.h"
#include "support/test_support.h"

#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

class TestProfileScreensShots : public QObject {
    Q_OBJECT
private slots:
    void render_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("username");
        QTest::newRow("own") << "ProfileScreen" << "ProfileScreen.qml" << "";
        QTest::newRow("rich profile") << "UserProfileScreen-vika" << "UserProfileScreen.qml" << "vika";
        QTest::newRow("friend") << "UserProfileScreen-maria" << "UserProfileScreen.qml" << "maria";
        QTest::newRow("closed") << "UserProfileScreen-closed" << "UserProfileScreen.qml" << "irina";
        QTest::newRow("blocked by me") << "UserProfileScreen-blocked" << "UserProfileScreen.qml" << "neighbour";
        QTest::newRow("blocked me") << "UserProfileScreen-blocked-me" << "UserProfileScreen.qml" << "igor";
        QTest::newRow("deleted") << "UserProfileScreen-deleted" << "UserProfileScreen.qml" << "deleted-119";
    }

    void render()
    {
        if (shotDir().isEmpty())
            QSKIP("PELM_SHOT_DIR is not set");
        QFETCH(QString, name);
        QFETCH(QString, file);
        QFETCH(QString, username);
        noProxy();
        FakeService service;
        service.makeCurrent();
        installSeededInbox(service, QStringLiteral("token"));
        installPeople(service, annaBehind(QStringLiteral("token")));

        ShotOptions options;
        options.token = QStringLiteral("token");
        options.settleMs = 1500;
        const QVariantMap properties = username.isEmpty() ? QVariantMap() : QVariantMap{{"username", username}};
        renderShots(
            name,
            [&file, &properties](QmlHarness &harness) {
                return qobject_cast<QQuickItem *>(harness.create(QmlHarness::moduleUrl(file), properties));
            },
            {}, options);
    }
};

QTEST_MAIN(TestProfileScreensShots)
#include "tst_profile_screens_shots.moc"
