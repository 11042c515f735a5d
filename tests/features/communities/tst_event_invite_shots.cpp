// Renders the event screen (one the viewer answered, one past, one that is
// gone), the community's events tab, the invitation screen of the viewer's
// own community (friends and links) and of one she only belongs to, and the
// screens of invite links (a private community's, an expired one, one never
// issued) over the seeded fake service, in both themes, wide and narrow, to
// PNG files under $PELM_SHOT_DIR for a look by eye. Skipped when it is unset.
#include "core/models/community.h"
#include "support/fake_communities.h"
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

class TestEventInviteShots : public QObject {
    Q_OBJECT
private slots:
    void render_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<QString>("name");
        const QVariantMap walks{{"slug", "walks"}};
        QTest::newRow("event, answered") << "EventScreen.qml" << QVariantMap{{"slug", "walks"}, {"eventId", 1.0}}
                                         << "EventScreen-answered";
        QTest::newRow("event, past") << "EventScreen.qml" << QVariantMap{{"slug", "walks"}, {"eventId", 4.0}}
                                     << "EventScreen-past";
        QTest::newRow("event, gone") << "EventScreen.qml" << QVariantMap{{"slug", "walks"}, {"eventId", 999.0}}
                                     << "EventScreen-gone";
        Json walksJson{{"id", 77}, {"name", "Клуб любителей прогулок"}, {"slug", "walks"}, {"can", {{"manage", true}}}};
        QTest::newRow("events tab") << "EventsTab.qml"
                                    << QVariantMap{{"community", QVariant::fromValue(Community::fromJson(walksJson))}}
                                    << "EventsTab";
        QTest::newRow("invite, own community") << "InviteScreen.qml" << QVariantMap{{"slug", "photowalks"}}
                                               << "InviteScreen-manager";
        QTest::newRow("invite, a member") << "InviteScreen.qml" << QVariantMap{{"slug", "deals"}}
                                          << "InviteScreen-member";
        QTest::newRow("join, private") << "JoinByLinkScreen.qml" << QVariantMap{{"token", "alumni-welcome"}}
                                       << "JoinByLinkScreen-private";
        QTest::newRow("join, expired") << "JoinByLinkScreen.qml" << QVariantMap{{"token", "bookclub-spring"}}
                                       << "JoinByLinkScreen-expired";
        QTest::newRow("join, not found") << "JoinByLinkScreen.qml" << QVariantMap{{"token", "no-such-link"}}
                                         << "JoinByLinkScreen-missing";
    }

    void render()
    {
        if (shotDir().isEmpty())
            QSKIP("PELM_SHOT_DIR is not set");
        QFETCH(QString, file);
        QFETCH(QVariantMap, properties);
        QFETCH(QString, name);
        noProxy();
        FakeService service;
        service.makeCurrent();
        const QString token = QStringLiteral("token");
        installSeededInbox(service, token);
        installPeople(service, annaBehind(token));
        installCommunities(service, annaBehind(token));

        ShotOptions options;
        options.token = token;
        options.settleMs = 1500;
        renderShots(name, [file, properties](QmlHarness &harness) {
            return qobject_cast<QQuickItem *>(harness.create(QmlHarness::moduleUrl(file), properties));
        }, {}, options);
    }
};

QTEST_MAIN(TestEventInviteShots)
#include "tst_event_invite_shots.moc"
