// Renders the photo viewer over the seeded gallery — anna's own photo with
// its caption and reactions, the same with the controls hidden, a photo on a
// community's page, a photo behind a closed profile and one that is gone —
// in both themes, wide and narrow, to PNG files under $PELM_SHOT_DIR for a
// look by eye. Skipped when it is unset.
#include "support/fake_communities.h"
#include "support/fake_messages.h"
#include "support/fake_people.h"
#include "support/fake_photos.h"
#include "support/fake_service.h"
#include "support/qml_harness.h"
#include "support/shots.h"
#include "support/test_support.h"

#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

class TestPhotoScreenShots : public QObject {
    Q_OBJECT
private slots:
    void render_data()
    {
        QTest::addColumn<double>("photoId");
        QTest::addColumn<bool>("hideControls");
        QTest::addColumn<QString>("name");
        QTest::newRow("own") << 3.0 << false << "PhotoScreen-own";
        QTest::newRow("own, controls hidden") << 3.0 << true << "PhotoScreen-bare";
        QTest::newRow("a community's") << 9024.0 << false << "PhotoScreen-community";
        QTest::newRow("closed profile") << 9022.0 << false << "PhotoScreen-closed";
        QTest::newRow("gone") << 999999.0 << false << "PhotoScreen-gone";
    }

    void render()
    {
        if (shotDir().isEmpty())
            QSKIP("PELM_SHOT_DIR is not set");
        QFETCH(double, photoId);
        QFETCH(bool, hideControls);
        QFETCH(QString, name);
        noProxy();
        FakeService service;
        service.makeCurrent();
        const QString token = QStringLiteral("token");
        installSeededInbox(service, token);
        installPeople(service, annaBehind(token));
        installCommunities(service, annaBehind(token));
        installPhotos(service, annaBehind(token));

        ShotOptions options;
        options.token = token;
        options.settleMs = 1500;
        renderShots(
            name,
            [photoId](QmlHarness &harness) {
                return qobject_cast<QQuickItem *>(
                    harness.create(QmlHarness::moduleUrl(QStringLiteral("PhotoScreen.qml")), {{"photoId", photoId}}));
            },
            [hideControls](QQuickItem *view) {
                if (hideControls)
                    QMetaObject::invokeMethod(findObject(view, QStringLiteral("photoPage")), "toggleControls");
            },
            options);
    }
};

QTEST_MAIN(TestPhotoScreenShots)
#include "tst_photo_screen_shots.moc"
