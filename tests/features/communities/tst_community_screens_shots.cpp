// Renders the communities screen and the community page over the seeded
// communities — the whole list and the viewer's own, the page of an admin on
// the wall, of the owner on the about tab, of a pending and a visiting
// viewer, the photos tab, the header scrolled away, a private community, a
// ban and a community that is gone — in both themes, wide and narrow, to
// PNG files under $PELM_SHOT_DIR for a look by eye. Skipped when it is unset.
#include "support/fake_communities.h"
#include "support/fake_messages.h"
#include "support/fake_people.h"
#include "support/fake_photos.h"
#include "support/fake_service.h"
#include "support/item_finder.h"
#include "support/qml_harness.h"
#include "support/shots.h"
#include "support/test_support.h"

#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

class TestCommunityScreensShots : public QObject {
    Q_OBJECT
private slots:
    void render_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<bool>("collapsed");
        QTest::addColumn<QString>("name");
        QTest::newRow("list") << "CommunitiesScreen.qml" << QVariantMap{{"filter", "all"}} << false
                              << "CommunitiesScreen-all";
        QTest::newRow("own list") << "CommunitiesScreen.qml" << QVariantMap{{"filter", "mine"}} << false
                                  << "CommunitiesScreen-mine";
        QTest::newRow("admin, wall") << "CommunityScreen.qml" << QVariantMap{{"slug", "walks"}, {"tab", 0}} << false
                                     << "CommunityScreen-admin-wall";
        QTest::newRow("header scrolled away") << "CommunityScreen.qml" << QVariantMap{{"slug", "walks"}, {"tab", 0}}
                                              << true << "CommunityScreen-collapsed";
        QTest::newRow("owner, about") << "CommunityScreen.qml" << QVariantMap{{"slug", "photowalks"}, {"tab", 5}}
                                      << false << "CommunityScreen-owner-about";
        QTest::newRow("photos") << "CommunityScreen.qml" << QVariantMap{{"slug", "walks"}, {"tab", 4}} << false
                                << "CommunityScreen-photos";
        QTest::newRow("pending") << "CommunityScreen.qml" << QVariantMap{{"slug", "bookclub"}, {"tab", 0}} << false
                                 << "CommunityScreen-pending";
        QTest::newRow("visitor") << "CommunityScreen.qml" << QVariantMap{{"slug", "coders"}, {"tab", 0}} << false
                                 << "CommunityScreen-visitor";
        QTest::newRow("private") << "CommunityScreen.qml" << QVariantMap{{"slug", "alumni-2012"}, {"tab", 0}} << false
                                 << "CommunityScreen-private";
        QTest::newRow("banned") << "CommunityScreen.qml" << QVariantMap{{"slug", "cooking-battles"}, {"tab", 0}}
                                << false << "CommunityScreen-banned";
        QTest::newRow("missing") << "CommunityScreen.qml" << QVariantMap{{"slug", "gone"}, {"tab", 0}} << false
                                 << "CommunityScreen-missing";
    }

    void render()
    {
        if (shotDir().isEmpty())
            QSKIP("PELM_SHOT_DIR is not set");
        QFETCH(QString, file);
        QFETCH(QVariantMap, properties);
        QFETCH(bool, collapsed);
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
            [file, properties](QmlHarness &harness) {
                return qobject_cast<QQuickItem *>(harness.create(QmlHarness::moduleUrl(file), properties));
            },
            [collapsed](QQuickItem *view) {
                if (!collapsed)
                    return;
                if (QObject *body = findObject(view, QStringLiteral("communityBody")))
                    body->setProperty("collapseRaw", 100000);
            },
            options);
    }
};

QTEST_MAIN(TestCommunityScreensShots)
#include "tst_community_screens_shots.moc"
