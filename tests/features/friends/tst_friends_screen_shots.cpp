// Renders the friends screen against the seeded fake service (each segment of
// the own page, a search, another user's page, a hidden list and the page
// of a user without a user name) and the feed with the checklist card and
// the strip of suggestions, in both themes, wide and narrow, to PNG files
// under $PELM_SHOT_DIR for a look by eye. Skipped when it is unset.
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

class TestFriendsScreenShots : public QObject {
    Q_OBJECT
private slots:
    void render_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QVariantMap>("properties");
        // A pill to press, or text to type into the search ("strip": the
        // feed's place of the strip).
        QTest::addColumn<QString>("segment");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("withUsername");
        const QVariantMap own;
        QTest::newRow("friends") << "FriendsScreen-friends" << "FriendsScreen.qml" << own << "" << "" << true;
        QTest::newRow("requests") << "FriendsScreen-requests" << "FriendsScreen.qml" << own << "requests" << "" << true;
        QTest::newRow("subscribers") << "FriendsScreen-subscribers" << "FriendsScreen.qml" << own << "subscribers" << ""
                                     << true;
        QTest::newRow("subscriptions") << "FriendsScreen-subscriptions" << "FriendsScreen.qml" << own << "subscriptions"
                                       << "" << true;
        QTest::newRow("suggestions") << "FriendsScreen-suggestions" << "FriendsScreen.qml" << own << "suggestions" << ""
                                     << true;
        QTest::newRow("search") << "FriendsScreen-search" << "FriendsScreen.qml" << own << "" << "нет-такого" << true;
        QTest::newRow("another user") << "FriendsScreen-maria" << "FriendsScreen.qml"
                                      << QVariantMap{{"username", "maria"}, {"tab", "friends"}} << "" << "" << true;
        QTest::newRow("hidden list") << "FriendsScreen-hidden" << "FriendsScreen.qml"
                                     << QVariantMap{{"username", "irina"}, {"tab", "friends"}} << "" << "" << true;
        QTest::newRow("no user name") << "FriendsScreen-no-username" << "FriendsScreen.qml" << own << "" << "" << false;
        QTest::newRow("feed") << "FeedScreen-onboarding" << "FeedScreen.qml" << own << "" << "" << true;
        // The feed scrolled to the strip after its third post.
        QTest::newRow("feed strip") << "FeedScreen-suggestions" << "FeedScreen.qml" << own << "" << "strip" << true;
    }

    void render()
    {
        if (shotDir().isEmpty())
            QSKIP("PELM_SHOT_DIR is not set");
        QFETCH(QString, name);
        QFETCH(QString, file);
        QFETCH(QVariantMap, properties);
        QFETCH(QString, segment);
        QFETCH(QString, search);
        QFETCH(bool, withUsername);
        noProxy();
        FakeService service;
        service.makeCurrent();
        if (withUsername) {
            installSeededInbox(service, QStringLiteral("token"));
            installPeople(service, annaBehind(QStringLiteral("token")));
        } else {
            service.on("GET", "/me", FakeResponse::ok(Json{{"data", {{"id", 1}, {"name", "Анна Смирнова"}}}}));
        }

        ShotOptions options;
        options.token = QStringLiteral("token");
        options.settleMs = 1200;
        renderShots(
            name,
            [&file, &properties](QmlHarness &harness) {
                return qobject_cast<QQuickItem *>(harness.create(QmlHarness::moduleUrl(file), properties));
            },
            [&segment, &search](QQuickItem *screen) {
                if (!segment.isEmpty())
                    QMetaObject::invokeMethod(findObject(screen, QStringLiteral("segment:") + segment), "clicked");
                if (search == QLatin1String("strip")) {
                    constexpr int atEnd = 2; // ListView.End
                    QObject *list = findObject(screen, QStringLiteral("postList"));
                    // Again once the strip made there has its people and its height.
                    for (int pass = 0; pass < 2; ++pass) {
                        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 2), Q_ARG(int, atEnd));
                        QTest::qWait(800);
                    }
                } else if (!search.isEmpty()) {
                    findObject(screen, QStringLiteral("friendsSearchField"))->setProperty("text", search);
                }
            },
            options);
    }
};

QTEST_MAIN(TestFriendsScreenShots)
#include "tst_friends_screen_shots.moc"
