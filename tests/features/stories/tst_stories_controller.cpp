// The story groups as the tray, the viewer and the composer share them: the
// first load and the reloads (the groups kept through a failure, the newest
// answer winning), viewed marks that show before the service hears of them,
// the user's new story in the own group, votes and deletions that change the
// groups only once the service agreed, and the groups going with the
// session.
#include "core/network/api_exception.h"
#include "core/providers/provider_container.h"
#include "core/providers/root_providers.h"
#include "core/providers/session.h"
#include "core/storage/secure_store.h"
#include "core/storage/token_storage.h"
#include "features/stories/application/stories_controller.h"
#include "support/fake_service.h"
#include "support/test_support.h"

#include <QPointer>
#include <QTest>

#include <algorithm>

using namespace pelm;
using namespace pelm::testing;

namespace {

constexpr qint64 kMe = 7;

Json userJson(qint64 id)
{
    return Json{{"id", id}, {"name", "Человек " + std::to_string(id)}, {"username", "u" + std::to_string(id)}};
}

// A story of `author`; a negative author leaves the story without one.
Json storyJson(qint64 id, qint64 author, bool viewed = false)
{
    Json story{{"id", id}, {"type", "image"}, {"url", "/storage/s" + std::to_string(id) + ".jpg"}, {"is_viewed", viewed},
               {"created_at", "2024-05-01T10:00:00Z"}};
    if (author >= 0)
        story["user"] = userJson(author);
    return story;
}

Json groupJson(qint64 author, QList<std::pair<qint64, bool>> stories, bool unseen)
{
    Json list = Json::array();
    for (const auto &[id, viewed] : stories)
        list.push_back(storyJson(id, author, viewed));
    return Json{{"user", userJson(author)}, {"has_unseen", unseen}, {"latest_at", "2024-05-01T12:00:00Z"}, {"stories", list}};
}

// Ann (2) with two unseen stories, the user (7) with one, Boris (3) seen.
Json seededGroups()
{
    return Json{{"data",
                 Json::array({groupJson(2, {{21, false}, {22, false}}, true), groupJson(kMe, {{71, true}}, false),
                              groupJson(3, {{31, true}}, false)})},
                {"meta", {{"current_page", 1}, {"last_page", 3}}}};
}

Story storyOf(const Json &json)
{
    return Story::fromJson(json);
}

// The groups as one line: "2[21,22*]+ 7[71*]" — a star marks a viewed story,
// a plus a group with something unseen.
QString shape(const QList<StoryGroup> &groups)
{
    QStringList out;
    for (const StoryGroup &group : groups) {
        QStringList ids;
        for (const Story &story : group.stories)
            ids << QString::number(story.id) + (story.isViewed ? QStringLiteral("*") : QString());
        out << QStringLiteral("%1[%2]%3").arg(group.user.id).arg(ids.join(QLatin1Char(','))).arg(group.hasUnseen ? "+" : "");
    }
    return out.join(QLatin1Char(' '));
}

struct Fixture {
    FakeService service;
    std::unique_ptr<ProviderContainer> container;

    // Signed in as user 7 unless told otherwise.
    explicit Fixture(bool signedIn = true, std::optional<FakeResponse> firstAnswer = FakeResponse::ok(seededGroups()))
    {
        noProxy();
        service.makeCurrent();
        container = std::make_unique<ProviderContainer>();
        auto tokens = std::make_unique<TokenStorage>(std::make_unique<MemorySecureStore>());
        tokens->holdInMemory(QStringLiteral("tk"));
        container->overrideWith(tokenStorageProvider, std::move(tokens));
        if (signedIn)
            session().publish({SessionStatus::authenticated, User::fromJson(userJson(kMe)), std::nullopt});
        if (firstAnswer)
            service.on("GET", "/stories", *firstAnswer);
    }
    ~Fixture() { endRequests(*container); }

    Session &session() { return container->read(sessionProvider); }
    StoriesController &stories() { return container->read(storiesProvider); }

    // The controller once its first load has ended.
    StoriesController &loaded()
    {
        StoriesController &controller = stories();
        if (!QTest::qWaitFor([&] { return !controller.state().isLoading(); }, 5000))
            QTest::qFail("the first load never ended", __FILE__, __LINE__);
        return controller;
    }

    QString shown() { return shape(stories().groupsOrEmpty()); }
};

} // namespace

Q_DECLARE_METATYPE(pelm::testing::FakeResponse)

class TestStoriesController : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    // The first read loads the groups once, without a page, and keeps the
    // service's order (the own group where the service put it).
    void firstReadLoadsTheGroups()
    {
        Fixture f;
        StoriesController &stories = f.stories();
        QVERIFY(stories.state().isLoading());
        QVERIFY(!stories.current().has_value());
        f.loaded();
        QCOMPARE(f.service.count("GET", "/stories"), 1);
        QCOMPARE(queryOf(*f.service.last("GET", "/stories")), QString());
        QCOMPARE(stories.state().status, AsyncStatus::data);
        QCOMPARE(f.shown(), QStringLiteral("2[21,22]+ 7[71*] 3[31*]"));
    }

    // A reload keeps the groups on screen until its answer; a failed one
    // keeps them readable beside the failure; the newest of two reloads wins.
    void reloads()
    {
        Fixture f;
        StoriesController &stories = f.loaded();

        FakeResponse slow = FakeResponse::ok(Json{{"data", Json::array({groupJson(3, {{32, false}}, true)})}});
        slow.delayMs = 300;
        f.service.on("GET", "/stories", slow);
        Job<void> first = stories.reload();
        QCOMPARE(stories.state().status, AsyncStatus::data);
        QCOMPARE(f.shown(), QStringLiteral("2[21,22]+ 7[71*] 3[31*]"));
        f.service.on("GET", "/stories", FakeResponse::ok(Json{{"data", Json::array({groupJson(2, {{23, false}}, true)})}}));
        await(stories.reload());
        QCOMPARE(f.shown(), QStringLiteral("2[23]+"));
        await(std::move(first));
        QCOMPARE(f.shown(), QStringLiteral("2[23]+"));

        f.service.on("GET", "/stories", FakeResponse::withStatus(500));
        await(stories.reload());
        QCOMPARE(stories.state().status, AsyncStatus::error);
        QVERIFY(!stories.state().errorMessage().isEmpty());
        QCOMPARE(shape(*stories.current()), QStringLiteral("2[23]+"));
    }

    // A failed first load leaves nothing to read: reading raises the
    // failure. The story just published is not lost to it: the failure
    // stays shown, with its retry, and the story joins the groups that come.
    void failedFirstLoad()
    {
        Fixture f(true, FakeResponse::withStatus(503, Json{{"message", "Сервис недоступен"}}));
        StoriesController &stories = f.loaded();
        QCOMPARE(stories.state().status, AsyncStatus::error);
        bool raised = false;
        try {
            (void)stories.current();
        } catch (const ApiException &e) {
            raised = true;
            QCOMPARE(e.statusCode, 503);
        }
        QVERIFY(raised);

        stories.addMine(storyOf(storyJson(80, kMe)));
        QCOMPARE(stories.state().status, AsyncStatus::error);
        QCOMPARE(f.shown(), QString());
        f.service.on("GET", "/stories", FakeResponse::ok(seededGroups()));
        await(stories.reload());
        QCOMPARE(stories.state().status, AsyncStatus::data);
        QCOMPARE(f.shown(), QStringLiteral("2[21,22]+ 7[71*,80*] 3[31*]"));
    }

    // Showing a story marks it viewed at once, before any answer, and the
    // group's unseen flag follows; the user's own stories, stories already
    // viewed and (with nobody signed in) stories without an author are left
    // alone and nothing is sent.
    void markViewed_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QByteArray>("story");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("after");

        const QByteArray first = QByteArray::fromStdString(storyJson(21, 2).dump());
        QTest::newRow("someone else's, one left unseen")
            << true << first << FakeResponse::withStatus(204) << true << "2[21*,22]+ 7[71*] 3[31*]";
        QTest::newRow("a failed request keeps the mark")
            << true << first << FakeResponse::withStatus(500) << true << "2[21*,22]+ 7[71*] 3[31*]";
        QTest::newRow("a dropped connection keeps the mark")
            << true << first << FakeResponse{.drop = true} << true << "2[21*,22]+ 7[71*] 3[31*]";
        QTest::newRow("own story: nothing")
            << true << QByteArray::fromStdString(storyJson(71, kMe).dump()) << FakeResponse::withStatus(204) << false
            << "2[21,22]+ 7[71*] 3[31*]";
        QTest::newRow("already viewed: nothing")
            << true << QByteArray::fromStdString(storyJson(22, 2, true).dump()) << FakeResponse::withStatus(204)
            << false << "2[21,22]+ 7[71*] 3[31*]";
        QTest::newRow("signed out, a story without author: nothing")
            << false << QByteArray::fromStdString(storyJson(22, -1).dump()) << FakeResponse::withStatus(204) << false
            << "2[21,22]+ 7[71*] 3[31*]";
        QTest::newRow("signed out, someone's story: marked")
            << false << QByteArray::fromStdString(storyJson(22, 2).dump()) << FakeResponse::withStatus(204) << true
            << "2[21,22*]+ 7[71*] 3[31*]";
    }

    void markViewed()
    {
        QFETCH(bool, signedIn);
        QFETCH(QByteArray, story);
        QFETCH(FakeResponse, answer);
        QFETCH(bool, sent);
        QFETCH(QString, after);
        Fixture f(signedIn);
        StoriesController &stories = f.loaded();
        answer.delayMs = 200;
        f.service.on("POST", "/stories/:id/view", answer);

        Job<void> marking = stories.markViewed(storyOf(Json::parse(story.toStdString())));
        QCOMPARE(f.shown(), after);
        await(std::move(marking));
        QCOMPARE(f.shown(), after);
        QCOMPARE(f.service.count("POST", "/stories/21/view") + f.service.count("POST", "/stories/22/view")
                     + f.service.count("POST", "/stories/71/view"),
                 sent ? 1 : 0);
    }

    // Once every story of a group is viewed, the group has nothing unseen.
    void lastViewedStoryClearsTheGroupsFlag()
    {
        Fixture f;
        StoriesController &stories = f.loaded();
        f.service.on("POST", "/stories/:id/view", FakeResponse::withStatus(204));
        await(stories.markViewed(storyOf(storyJson(21, 2))));
        QCOMPARE(stories.groupsOrEmpty().first().hasUnseen, true);
        await(stories.markViewed(storyOf(storyJson(22, 2))));
        QCOMPARE(f.shown(), QStringLiteral("2[21*,22*] 7[71*] 3[31*]"));
    }

    // The user's new story: appended, already viewed, to the own group,
    // which keeps its place and flags; without an own group, a new one at
    // the front; with nobody signed in, nothing.
    void addMine_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QByteArray>("groups");
        QTest::addColumn<QString>("after");

        const QByteArray seeded = QByteArray::fromStdString(seededGroups().dump());
        const QByteArray withoutOwn = QByteArray::fromStdString(
            Json{{"data", Json::array({groupJson(2, {{21, false}}, true), groupJson(3, {{31, true}}, false)})}}.dump());
        QTest::newRow("appended to the own group in its place") << true << seeded << "2[21,22]+ 7[71*,80*] 3[31*]";
        QTest::newRow("first own story: a new group in front") << true << withoutOwn << "7[80*] 2[21]+ 3[31*]";
        QTest::newRow("no groups at all") << true << QByteArray(R"({"data":[]})") << "7[80*]";
        QTest::newRow("nobody signed in: nothing") << false << seeded << "2[21,22]+ 7[71*] 3[31*]";
    }

    void addMine()
    {
        QFETCH(bool, signedIn);
        QFETCH(QByteArray, groups);
        QFETCH(QString, after);
        Fixture f(signedIn, FakeResponse::ok(Json::parse(groups.toStdString())));
        StoriesController &stories = f.loaded();
        const QList<StoryGroup> before = stories.groupsOrEmpty();
        stories.addMine(storyOf(storyJson(80, kMe)));
        QCOMPARE(f.shown(), after);
        for (const StoryGroup &group : stories.groupsOrEmpty()) {
            if (group.user.id != kMe)
                continue;
            QVERIFY(!group.hasUnseen);
            const bool existed = std::any_of(before.cbegin(), before.cend(), [](const StoryGroup &g) { return g.user.id == kMe; });
            // A new group's time is its story's; an old one keeps its own.
            QCOMPARE(group.latestAt, existed ? QDateTime::fromString("2024-05-01T12:00:00Z", Qt::ISODate)
                                             : QDateTime::fromString("2024-05-01T10:00:00Z", Qt::ISODate));
            QCOMPARE(group.user.name, QStringLiteral("Человек 7"));
        }
    }

    // A vote puts the service's copy of the story, marked viewed, into its
    // group and answers it as sent; a refused vote changes nothing.
    void vote()
    {
        Fixture f;
        StoriesController &stories = f.loaded();
        Json voted = storyJson(22, 2);
        voted["poll"] = Json{{"question", "Кофе?"}, {"options", Json::array({"Да", "Нет"})}, {"total", 3}, {"counts", {2, 1}}, {"my_vote", 1}};
        f.service.on("POST", "/stories/22/poll/vote", FakeResponse::ok(Json{{"data", voted}}));
        const Story answer = await(stories.vote(storyOf(storyJson(22, 2)), 1));
        QCOMPARE(answer.isViewed, false);
        QCOMPARE(answer.poll->myVote, 1);
        QCOMPARE(f.service.last("POST", "/stories/22/poll/vote")->json->dump(), std::string(R"({"choice":1})"));
        QCOMPARE(f.shown(), QStringLiteral("2[21,22*]+ 7[71*] 3[31*]"));
        QCOMPARE(stories.groupsOrEmpty().first().stories.at(1).poll->total, 3);

        f.service.on("POST", "/stories/21/poll/vote", FakeResponse::withStatus(422, Json{{"message", "Опрос закрыт."}}));
        const auto refused = awaitFailure<ApiException>(stories.vote(storyOf(storyJson(21, 2)), 0));
        QVERIFY(refused);
        QCOMPARE(refused->message, QStringLiteral("Опрос закрыт."));
        QCOMPARE(f.shown(), QStringLiteral("2[21,22*]+ 7[71*] 3[31*]"));
    }

    // A deletion changes the groups only after the service agreed: the only
    // story takes its group along, one of several leaves the group with its
    // flags and time.
    void deleteStory_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("after");
        QTest::newRow("the only story: the group goes") << qint64(71) << 204 << "2[21,22]+ 3[31*]";
        QTest::newRow("one of two: the group stays") << qint64(21) << 204 << "2[22]+ 7[71*] 3[31*]";
        QTest::newRow("refused: nothing changes") << qint64(71) << 403 << "2[21,22]+ 7[71*] 3[31*]";
    }

    void deleteStory()
    {
        QFETCH(qint64, id);
        QFETCH(int, status);
        QFETCH(QString, after);
        Fixture f;
        StoriesController &stories = f.loaded();
        f.service.on("DELETE", "/stories/:id", FakeResponse::withStatus(status));
        const Story story = storyOf(storyJson(id, id == 71 ? kMe : 2));
        if (status < 300) {
            await(stories.deleteStory(story));
        } else {
            QVERIFY(awaitFailure<ApiException>(stories.deleteStory(story)));
        }
        QCOMPARE(f.service.count("DELETE", QStringLiteral("/stories/%1").arg(id)), 1);
        QCOMPARE(f.shown(), after);
        if (status < 300 && id == 21)
            QCOMPARE(stories.groupsOrEmpty().first().latestAt, QDateTime::fromString("2024-05-01T12:00:00Z", Qt::ISODate));
    }

    // A reload that answers after a local change brings the service's word
    // on everything but that change, which its answer, asked before, could
    // not know of.
    void aReloadAnsweringLateKeepsALocalChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("shown");
        QTest::newRow("viewed") << "view" << "2[21*,22]+ 7[71*] 3[31*]";
        QTest::newRow("deleted") << "delete" << "2[22]+ 7[71*] 3[31*]";
        QTest::newRow("added") << "add" << "2[21,22]+ 7[71*,80*] 3[31*]";
    }
    void aReloadAnsweringLateKeepsALocalChange()
    {
        QFETCH(QString, change);
        QFETCH(QString, shown);
        Fixture f;
        StoriesController &stories = f.loaded();
        FakeResponse slow = FakeResponse::ok(seededGroups());
        slow.delayMs = 300;
        f.service.on("GET", "/stories", slow);
        f.service.on("POST", "/stories/:id/view", FakeResponse::withStatus(204));
        f.service.on("DELETE", "/stories/:id", FakeResponse::withStatus(204));
        Job<void> reload = stories.reload();
        if (change == "view")
            await(stories.markViewed(storyOf(storyJson(21, 2))));
        else if (change == "delete")
            await(stories.deleteStory(storyOf(storyJson(21, 2))));
        else
            stories.addMine(storyOf(storyJson(80, kMe)));
        QCOMPARE(f.shown(), shown);
        await(std::move(reload));
        QCOMPARE(f.shown(), shown);
    }

    // The groups belong to the account: when the session ends they go, and
    // whoever signs in next starts with a load of their own.
    void endOfSessionDropsTheGroups()
    {
        Fixture f;
        QPointer<StoriesController> first = &f.loaded();
        QCOMPARE(f.service.count("GET", "/stories"), 1);
        f.container->dropAccountState();
        QVERIFY(!f.container->exists(storiesProvider));
        QTRY_VERIFY(first.isNull());

        f.service.on("GET", "/stories", FakeResponse::ok(Json{{"data", Json::array({groupJson(3, {{33, false}}, true)})}}));
        StoriesController &next = f.stories();
        QVERIFY(next.state().isLoading());
        QVERIFY(next.groupsOrEmpty().isEmpty());
        f.loaded();
        QCOMPARE(f.service.count("GET", "/stories"), 2);
        QCOMPARE(f.shown(), QStringLiteral("3[33]+"));
    }
};

QTEST_MAIN(TestStoriesController)
#include "tst_stories_controller.moc"
