// The story tray at the top of the feed: which entries it shows for the
// groups and the signed-in user (the own entry first, the own group never a
// second time, seen and unseen bands), what a tap opens, its placeholders
// and its empty row after a failure, and the feed's pull reloading it.
#include "core/presentation/screen_model.h"
#include "core/providers/session.h"
#include "features/feed/presentation/feed_page.h"
#include "features/stories/application/stories_controller.h"
#include "features/stories/presentation/story_tray_model.h"
#include "support/screen_fixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

constexpr qint64 kMe = 7;

Json userJson(qint64 id, const char *name)
{
    return Json{{"id", id}, {"name", name}, {"username", "u" + std::to_string(id)}};
}

Json groupJson(qint64 id, const char *name, bool unseen)
{
    return Json{{"user", userJson(id, name)},
                {"has_unseen", unseen},
                {"stories", Json::array({{{"id", id * 10}, {"type", "text"}, {"text", "Привет"}, {"is_viewed", !unseen}}})}};
}

QList<StoryGroup> groupsOf(const Json &list)
{
    QList<StoryGroup> out;
    for (const Json &group : list)
        out.append(StoryGroup::fromJson(group));
    return out;
}

// The entries as one line: "Вы:mine+@1 Анна:unseen@0" — the label, the
// band, a plus for the badge and the group a tap opens.
QString line(const QList<TrayRing> &rings)
{
    QStringList out;
    for (const TrayRing &ring : rings)
        out << QStringLiteral("%1:%2%3@%4").arg(ring.label, ring.style, ring.showAdd ? "+" : "").arg(ring.groupIndex);
    return out.join(QLatin1Char(' '));
}

const Json me = userJson(kMe, "Я Сам");
const Json anna = groupJson(2, "Анна", true);
const Json boris = groupJson(3, "Борис", false);
const Json mine = groupJson(kMe, "Я Сам", false);

} // namespace

class TestStoryTray : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    void entries_data()
    {
        QTest::addColumn<QByteArray>("groups");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("emptyText");

        auto list = [](const QList<Json> &groups) {
            Json out = Json::array();
            for (const Json &group : groups)
                out.push_back(group);
            return QByteArray::fromStdString(out.dump());
        };
        QTest::newRow("no own stories: create, others after")
            << list({anna, boris}) << true << "Создать:none+@-1 Анна:unseen@0 Борис:seen@1" << false;
        QTest::newRow("own group in the middle: first, and once")
            << list({anna, mine, boris}) << true << "Вы:mine+@1 Анна:unseen@0 Борис:seen@2" << false;
        QTest::newRow("only the own group: the empty text follows") << list({mine}) << true << "Вы:mine+@0" << true;
        QTest::newRow("nothing at all") << QByteArray("[]") << true << "Создать:none+@-1" << true;
        QTest::newRow("nobody signed in: no own entry, no text")
            << list({anna, mine}) << false << "Анна:unseen@0 Я Сам:seen@1" << false;
    }

    void entries()
    {
        QFETCH(QByteArray, groups);
        QFETCH(bool, signedIn);
        QFETCH(QString, expected);
        QFETCH(bool, emptyText);
        const QList<StoryGroup> parsed = groupsOf(Json::parse(groups.toStdString()));
        const std::optional<User> user = signedIn ? std::optional<User>(User::fromJson(me)) : std::nullopt;
        QCOMPARE(line(StoryTrayModel::ringsFor(parsed, user)), expected);
        QCOMPARE(StoryTrayModel::emptyTextFor(parsed, user), emptyText);
    }

    // The own entry's avatar is the signed-in user's, even without a group.
    void ownEntryShowsTheUser()
    {
        Json withAvatar = me;
        withAvatar["avatar_url"] = "https://cdn.example.ru/me.jpg";
        const QList<TrayRing> rings = StoryTrayModel::ringsFor({}, User::fromJson(withAvatar));
        QCOMPARE(rings.size(), 1);
        QCOMPARE(rings.first().avatarUrl, QStringLiteral("https://cdn.example.ru/me.jpg"));
        QCOMPARE(rings.first().userId, kMe);
    }

    // On screen: the rings as the model says, the seen one muted; a tap on
    // a ring opens the viewer on that group's place in the whole list, the
    // own ring without a group and the plus badge open the composer.
    void tapsOpenTheViewerOrTheComposer()
    {
        ScreenFixture f(me);
        f.service.on("GET", "/stories", FakeResponse::ok(Json{{"data", Json::array({anna, mine, boris})}}));
        auto &moves = f.recordMoves();
        QVERIFY(f.signIn());
        QVERIFY(f.open("StoryTray.qml"));
        QTRY_VERIFY(f.shown("storyRing:group-2"));
        QCOMPARE(f.screen->implicitHeight(), 100.0);
        QVERIFY(!f.shown("storyTrayPlaceholders"));
        QVERIFY(!f.shown("storyTrayEmpty"));

        auto *tray = qobject_cast<StoryTrayModel *>(f.find("storyTrayModel"));
        QVERIFY(tray);
        QSignalSpy opened(tray, &StoryTrayModel::viewerOpened);
        f.click("storyRing:group-2");
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().first().toInt(), 2);
        f.click("storyRing:group-1");
        QCOMPARE(opened.last().first().toInt(), 1);
        QVERIFY(moves.moves.isEmpty());

        QObject *ownRing = f.find("storyRing:group-1");
        QObject *badge = findObject(ownRing, QStringLiteral("storyAdd"));
        QVERIFY(badge);
        QVERIFY(badge->property("visible").toBool());
        QVERIFY(QMetaObject::invokeMethod(badge, "clicked"));
        QCOMPARE(moves.last(), QStringLiteral("push /stories/new"));
        // Only the own entry wears the badge.
        QVERIFY(!findObject(f.find("storyRing:group-0"), QStringLiteral("storyAdd"))->property("visible").toBool());
    }

    void withoutOwnStoriesTheRingCreates()
    {
        ScreenFixture f(me);
        f.service.on("GET", "/stories", FakeResponse::ok(Json{{"data", Json::array({anna})}}));
        auto &moves = f.recordMoves();
        QVERIFY(f.signIn());
        QVERIFY(f.open("StoryTray.qml"));
        QTRY_VERIFY(f.shown("storyRing:own"));
        f.click("storyRing:own");
        QCOMPARE(moves.last(), QStringLiteral("push /stories/new"));
    }

    // Placeholders while the first load runs; after a failure an empty row
    // that keeps its height.
    void loadingThenFailure()
    {
        ScreenFixture f(me);
        FakeResponse failing = FakeResponse::withStatus(500);
        failing.delayMs = 400;
        f.service.on("GET", "/stories", failing);
        QVERIFY(f.signIn());
        QVERIFY(f.open("StoryTray.qml"));
        QTRY_VERIFY(f.shown("storyTrayPlaceholders"));
        QTRY_VERIFY(!f.shown("storyTrayPlaceholders"));
        QVERIFY(!f.shown("storyRings"));
        QCOMPARE(f.screen->implicitHeight(), 100.0);
        QCOMPARE(f.lastToast(), QString());
    }

    // The feed shows the tray above its other cards, and pulling the feed
    // loads the groups again.
    void feedPullReloadsTheGroups()
    {
        ScreenFixture f(me);
        f.service.on("GET", "/stories", FakeResponse::ok(Json{{"data", Json::array({anna})}}));
        f.service.on("GET", "/feed", FakeResponse::ok(Json{{"data", Json::array()}}));
        f.recordMoves();
        QVERIFY(f.signIn());
        QVERIFY(f.open("FeedScreen.qml"));
        QTRY_VERIFY(f.shown("storyRing:group-0"));
        QCOMPARE(f.service.count("GET", "/stories"), 1);

        f.service.on("GET", "/stories", FakeResponse::ok(Json{{"data", Json::array({anna, boris})}}));
        auto *feed = qobject_cast<FeedPage *>(f.find("feedPage"));
        QVERIFY(feed);
        feed->refreshFriends();
        QTRY_VERIFY(f.shown("storyRing:group-1"));
        QCOMPARE(f.service.count("GET", "/stories"), 2);
    }
};

QTEST_MAIN(TestStoryTray)
#include "tst_story_tray.moc"
