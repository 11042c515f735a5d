// Renders the discussions and members tabs, the discussion page and the
// queue of suggested posts over the seeded fake service — the walks club's
// discussions, the members of anna's own community with its requests and
// bans, a pinned and closed discussion and an open one, the walks club's
// queue, and the two tabs in place on the community page — in both themes, wide and narrow, to PNG files under
// $PELM_SHOT_DIR for a look by eye. Skipped when it is unset.
#include "core/models/community.h"
#include "core/providers/provider_container.h"
#include "features/communities/data/communities_repository.h"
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

namespace {

// A tab stands on the page's background, as the community page shows it.
QQuickItem *makeTab(QmlHarness &harness, const QString &type, const QString &slug)
{
    const Community community =
        await(ProviderContainer::instance().read(communitiesRepositoryProvider).show(slug));
    const QByteArray qml = "import QtQuick\nimport Pelm\nimport Pelm.Communities\n"
                           "Rectangle {\n  property var community\n  color: Theme.colors.background\n  "
                         + type.toUtf8() + " { objectName: \"tab\"; anchors.fill: parent; community: parent.community }\n}\n";
    return qobject_cast<QQuickItem *>(
        harness.createFromText(qml, {{QStringLiteral("community"), QVariant::fromValue(community)}}));
}

} // namespace

class TestCommunityTabsShots : public QObject {
    Q_OBJECT
private slots:
    void render_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<QString>("subTab");
        QTest::addColumn<QString>("name");
        QTest::newRow("discussions tab") << "DiscussionsTab" << QVariantMap{{"slug", "walks"}} << "" << "DiscussionsTab";
        QTest::newRow("members tab") << "MembersTab" << QVariantMap{{"slug", "photowalks"}} << "" << "MembersTab";
        QTest::newRow("join requests") << "MembersTab" << QVariantMap{{"slug", "photowalks"}} << "requests"
                                       << "MembersTab-requests";
        QTest::newRow("bans") << "MembersTab" << QVariantMap{{"slug", "photowalks"}} << "banned" << "MembersTab-banned";
        QTest::newRow("member's view") << "MembersTab" << QVariantMap{{"slug", "deals"}} << "" << "MembersTab-member";
        // In place, under the community's header and tab bar.
        QTest::newRow("discussions on the page") << "CommunityScreen.qml" << QVariantMap{{"slug", "walks"}, {"tab", 3}}
                                                 << "" << "CommunityScreen-discussions";
        QTest::newRow("members on the page") << "CommunityScreen.qml"
                                             << QVariantMap{{"slug", "photowalks"}, {"tab", 1}} << ""
                                             << "CommunityScreen-members";
        QTest::newRow("pinned, closed discussion")
            << "DiscussionScreen.qml" << QVariantMap{{"slug", "walks"}, {"discussionId", 1.0}} << ""
            << "DiscussionScreen-closed";
        QTest::newRow("open discussion") << "DiscussionScreen.qml"
                                         << QVariantMap{{"slug", "walks"}, {"discussionId", 3.0}} << ""
                                         << "DiscussionScreen-open";
        QTest::newRow("missing discussion") << "DiscussionScreen.qml"
                                            << QVariantMap{{"slug", "walks"}, {"discussionId", 999.0}} << ""
                                            << "DiscussionScreen-gone";
        QTest::newRow("suggested posts") << "SuggestedPostsScreen.qml" << QVariantMap{{"slug", "walks"}} << ""
                                         << "SuggestedPostsScreen";
        QTest::newRow("empty queue") << "SuggestedPostsScreen.qml" << QVariantMap{{"slug", "deals"}} << ""
                                     << "SuggestedPostsScreen-empty";
    }

    void render()
    {
        if (shotDir().isEmpty())
            QSKIP("PELM_SHOT_DIR is not set");
        QFETCH(QString, file);
        QFETCH(QVariantMap, properties);
        QFETCH(QString, subTab);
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
        renderShots(
            name,
            [file, properties](QmlHarness &harness) -> QQuickItem * {
                if (!file.endsWith(QLatin1String(".qml")))
                    return makeTab(harness, file, properties.value(QStringLiteral("slug")).toString());
                return qobject_cast<QQuickItem *>(harness.create(QmlHarness::moduleUrl(file), properties));
            },
            [subTab](QQuickItem *view) {
                if (subTab.isEmpty())
                    return;
                if (QObject *tab = findObject(view, QStringLiteral("membersTabModel")))
                    tab->setProperty("subTab", subTab);
            },
            options);
    }
};

QTEST_MAIN(TestCommunityTabsShots)
#include "tst_community_tabs_shots.moc"
