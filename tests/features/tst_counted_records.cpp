// The counts that records carry count each of the user's own changes once:
// the comments of a post, a photo, an article, a reel and a discussion, a
// post's reposts, a community's members and an album card's photos, however
// the answers that bring the record fall around the change. A load asked
// while the change's request is out is answered by a service that made it
// already; one asked before cannot know of it, whenever it lands.
#include "core/providers/provider_container.h"
#include "features/articles/application/article_controller.h"
#include "features/communities/application/community_controller.h"
#include "features/communities/application/discussion_controller.h"
#include "features/communities/application/members_controller.h"
#include "features/photos/application/albums_controller.h"
#include "features/photos/application/photo_controller.h"
#include "features/reels/application/reel_list_controller.h"
#include "posts/application/comments_controller.h"
#include "posts/application/post_actions.h"
#include "posts/application/post_cache.h"
#include "posts/data/comments_source.h"
#include "support/fake_service.h"
#include "support/repository_fixture.h"
#include "support/test_support.h"

#include <QCoroTask>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace pelm;
using namespace pelm::testing;

namespace {

// Every record starts with this count.
constexpr qint64 kCount = 5;
// Long enough for whatever a step waits on to land first.
constexpr int kSlowMs = 400;

Json data(const Json &record)
{
    return Json{{"data", record}};
}

// The delay decides the order in which answers land, which is what these tests are about. Zero
// answers without added waiting.
FakeResponse dataOf(const Json &record, int delayMs = 0)
{
    FakeResponse answer = FakeResponse::ok(data(record));
    answer.delayMs = delayMs;
    return answer;
}

// For an answer built elsewhere, such as a Kind's changeAnswer: the copy gets the delay and the
// shared original keeps its own.
FakeResponse delayed(FakeResponse answer, int delayMs)
{
    answer.delayMs = delayMs;
    return answer;
}

const Json anna{{"id", 7}, {"name", "Анна Смирнова"}, {"username", "anna"}};

// Adds the fields that posts, photos, articles and reels have in common. Everything but the number
// of comments is fixed, so a difference seen in a test comes from that count.
Json engaged(Json record, qint64 comments)
{
    return withKeys(std::move(record), Json{{"likes_count", 0},
                                            {"comments_count", comments},
                                            {"reactions", Json::array()},
                                            {"reaction_summary", Json::array()},
                                            {"is_bookmarked", false}});
}

// The two counts are set apart from each other, so a test can move one while the other stays at
// kCount.
Json postJson(qint64 comments, qint64 reposts)
{
    return withKeys(engaged(Json{{"id", 5}, {"body", "Запись"}, {"author", anna}}, comments),
                    Json{{"reposts_count", reposts}});
}

// Album 4 and its owner anna tie this photo to the card in albumsJson(), which the test of a
// deleted photo relies on.
Json photoJson(qint64 comments)
{
    return engaged(Json{{"id", 7}, {"url", "/storage/photos/7.jpg"}, {"album_id", 4}, {"user", anna}}, comments);
}

Json articleJson(qint64 comments)
{
    return engaged(Json{{"id", 5}, {"title", "Материал"}, {"slug", "a5"}, {"author", anna}, {"is_draft", false}},
                   comments);
}

// The id is a parameter because the feed test needs two reels at once, 3 as the start and 8 on the
// page.
Json reelJson(qint64 id, qint64 comments)
{
    return engaged(Json{{"id", id}, {"video_url", "https://cdn.example.ru/r.mp4"}, {"views_count", 10}, {"user", anna}},
                   comments);
}

Json reelPage(qint64 comments)
{
    return Json{{"data", Json::array({reelJson(8, comments)})}, {"meta", listMeta(1, 1, 1)}};
}

// A discussion carries its count as "replies_count", so it does not go through engaged().
Json discussionJson(qint64 replies)
{
    return Json{{"id", 7}, {"title", "Тема"}, {"replies_count", replies}, {"is_closed", false}};
}

// The status defaults to a member's, which also suits the answer to a join. Before joining,
// communityKind() passes "none".
Json communityJson(qint64 members, const char *status = "member")
{
    return Json{{"id", 4},
                {"name", "Клуб"},
                {"slug", "c4"},
                {"privacy", "open"},
                {"members_count", members},
                {"membership", {{"status", status}, {"role", "admin"}}}};
}

Json commentJson(qint64 id)
{
    return Json{{"id", id},
                {"body", "Комментарий"},
                {"author", anna},
                {"likes_count", 0},
                {"liked", false},
                {"replies", Json::array()},
                {"created_at", "2026-03-01T10:00:00Z"}};
}

Json albumsJson(qint64 photos)
{
    return Json{{"data", Json::array({{{"id", 4}, {"title", "Море"}, {"photos_count", photos}, {"user", anna}}})}};
}

// A job the test does not await at once: whether it ended, and how.
struct Tracked {
    // Set last by the job's wrapper, after any failure has been stored, so whoever sees it true
    // can read `failure` straight away.
    bool done = false;
    std::exception_ptr failure;
};

// Holds what a test acquires for as long as the test runs, so no controller is let go while its
// requests are still out. `running` is declared last and is therefore destroyed first, ahead of
// the handles.
struct Fixture : ContainerFixture {
    Handle<PostEntry> post;
    Handle<PhotoController> photo;
    Handle<ArticleController> article;
    Handle<ReelListController> reels;
    Handle<DiscussionController> discussion;
    Handle<CommunityController> community;
    Handle<MembersController> members;
    Handle<CommentsController> thread;
    Handle<AlbumsController> albums;
    std::vector<QCoro::Task<void>> running;

    PostCache &cache() { return container->read(postCacheProvider); }
    PostActions &actions() { return container->read(postActionsProvider); }

    // Turns a job of any result type into one that can be looked at later. The result is dropped,
    // and an exception is kept for awaitDone() to throw again.
    template<class T>
    std::shared_ptr<Tracked> track(Job<T> job)
    {
        auto tracked = std::make_shared<Tracked>();
        // The job and the record go in as parameters, not captures. A coroutine keeps its
        // parameters in its own frame, while captures live in the lambda object, which is gone at
        // the end of this statement although the coroutine may still be suspended.
        running.push_back([](Job<T> job, std::shared_ptr<Tracked> tracked) -> QCoro::Task<void> {
            try {
                co_await std::move(job);
            } catch (...) {
                tracked->failure = std::current_exception();
            }
            tracked->done = true;
        }(std::move(job), tracked));
        return tracked;
    }

    // A comment written in the thread of `source`, which loads empty.
    std::shared_ptr<Tracked> comment(const CommentsSource &source)
    {
        // The thread's answer is registered before the thread is acquired, so a load started by
        // acquiring it finds the empty list.
        service.on("GET", source.path(), FakeResponse::ok(Json{{"data", Json::array()}, {"meta", listMeta(1, 1, 0)}}));
        thread = container->acquire(commentsProvider, source);
        // Returns with the request possibly still on its way, so callers can place other loads
        // around it before they wait for the end.
        return track(thread->add(QStringLiteral("Новый"), std::nullopt));
    }

    // The comment 50 of the thread of `source` deleted.
    std::shared_ptr<Tracked> uncomment(const CommentsSource &source)
    {
        service.on("GET", source.path(),
                   FakeResponse::ok(Json{{"data", Json::array({commentJson(50)})}, {"meta", listMeta(1, 1, 1)}}));
        thread = container->acquire(commentsProvider, source);
        // remove() takes the comment itself and not its id, so the thread has to have loaded it
        // first. The wait runs the event loop, which means other delayed answers may land during
        // it.
        if (!QTest::qWaitFor([this] { return thread->find(50).has_value(); }))
            qWarning("the thread never came");
        return track(thread->remove(*thread->find(50)));
    }
};

// One kind of record, the count it carries, and the user's change of it.
struct Kind {
    const char *name;
    // 1 or -1. A test expects kCount + delta once the change is counted, so 6 after an addition
    // and 4 after a removal; 7 or 3 would mean it was counted twice.
    qint64 delta;
    // The record's own request, and its answer's body with a count.
    QString path;
    // Builds the body around any count, so one kind can answer both as a service that has made the
    // change and as one that has not.
    std::function<Json(qint64 count)> answer;
    // Opens what holds the record, which asks for it; its count, none while
    // none is held; the record asked for again.
    std::function<void(Fixture &)> open;
    std::function<std::optional<qint64>(Fixture &)> count;
    std::function<void(Fixture &)> reload;
    // The change: its request, and the change made.
    QString changeMethod;
    QString changePath;
    FakeResponse changeAnswer;
    // Starts the change and gives back its tracking at once. It may first load what the change
    // needs, such as a thread or the list of members.
    std::function<std::shared_ptr<Tracked>(Fixture &)> change;
    // Another change whose answer brings the record (none: no such change).
    QString otherMethod;
    QString otherPath;
    // Left empty by a kind that has no such change; the row filter of
    // anotherAnswerAskedBeforeTheChangeKeepsIt() tests it as a bool.
    std::function<std::shared_ptr<Tracked>(Fixture &)> other;

    // Told by the end of the path, which among kinds() holds for /communities/c4/join alone. Any
    // new kind whose change path ends this way drops out of the two tests that filter on it.
    bool joins() const { return changePath.endsWith(QLatin1String("/join")); }
};

// The post may not have landed when the change is made, as in the first-load test. The stand-by
// then has the same id 5 and both counts at kCount, so the action still knows which post it is
// about.
Post cachedPost(Fixture &f)
{
    return f.cache().get(5).value_or(Post::fromJson(postJson(kCount, kCount)));
}

Kind postKind(const char *name, bool reposts)
{
    // The initialiser fills name, delta, path and answer in the order Kind declares them. The flag
    // picks which of the two counts the argument sets, and the other stays at 5.
    Kind kind{name, 1, QStringLiteral("/posts/5"), [reposts](qint64 count) {
                  return data(reposts ? postJson(kCount, count) : postJson(count, kCount));
              }};
    kind.open = [](Fixture &f) {
        // Acquiring the entry keeps it held, and the load is asked for explicitly through the
        // actions.
        f.post = f.container->acquire(postProvider, qint64(5));
        f.actions().reload(5);
    };
    // Read from the shared cache and not from the handle, since that is where the post's own loads
    // and the changes to it meet.
    kind.count = [reposts](Fixture &f) -> std::optional<qint64> {
        const Post *post = f.cache().find(5);
        if (!post)
            return std::nullopt;
        return reposts ? post->repostsCount : post->commentsCount;
    };
    kind.reload = [](Fixture &f) { f.actions().reload(5); };
    if (reposts) {
        kind.changeMethod = QStringLiteral("POST");
        kind.changePath = QStringLiteral("/posts/5/repost");
        // A repost answers with the new post, id 90, which merely points back to post 5 and has
        // zero counts of its own. The number of reposts of post 5 is therefore not in the answer
        // and has to be raised on this side.
        kind.changeAnswer = dataOf(withKeys(postJson(0, 0), Json{{"id", 90}, {"original_post_id", 5}}));
        kind.change = [](Fixture &f) { return f.track(f.actions().repost(cachedPost(f), QString())); };
    } else {
        kind.changeMethod = QStringLiteral("POST");
        kind.changePath = QStringLiteral("/posts/5/comments");
        // The answer is the comment and says nothing of the post's count, so the one comment must
        // be added to whatever count is held.
        kind.changeAnswer = dataOf(commentJson(50));
        kind.change = [](Fixture &f) { return f.comment(CommentsSource::post(5)); };
    }
    kind.otherMethod = QStringLiteral("POST");
    kind.otherPath = QStringLiteral("/posts/5/pin");
    kind.other = [](Fixture &f) { return f.track(f.actions().togglePin(cachedPost(f))); };
    return kind;
}

Kind photoKind(const char *name, bool deletes)
{
    // One path and one answer serve both directions; the flag turns the delta to -1 and swaps the
    // request below.
    Kind kind{name, deletes ? -1 : 1, QStringLiteral("/photos/7"), [](qint64 count) { return data(photoJson(count)); }};
    kind.open = [](Fixture &f) { f.photo = f.container->acquire(photoProvider, qint64(7)); };
    kind.count = [](Fixture &f) -> std::optional<qint64> {
        return f.photo->photo() ? std::optional<qint64>(f.photo->photo()->commentsCount) : std::nullopt;
    };
    kind.reload = [](Fixture &f) { f.photo->reload(); };
    if (deletes) {
        kind.changeMethod = QStringLiteral("DELETE");
        // The path names the comment and not the photo. That photo 7 loses one can be known only
        // from the thread the comment was removed from.
        kind.changePath = QStringLiteral("/comments/50");
        kind.changeAnswer = FakeResponse::withStatus(204);
        kind.change = [](Fixture &f) { return f.uncomment(CommentsSource::photo(7)); };
    } else {
        kind.changeMethod = QStringLiteral("POST");
        kind.changePath = QStringLiteral("/photos/7/comments");
        kind.changeAnswer = dataOf(commentJson(50));
        kind.change = [](Fixture &f) { return f.comment(CommentsSource::photo(7)); };
    }
    // The same path as the photo's own load, told apart by the method, which is why answers are
    // registered and counted by both.
    kind.otherMethod = QStringLiteral("PATCH");
    kind.otherPath = QStringLiteral("/photos/7");
    kind.other = [](Fixture &f) { return f.track(f.photo->describe(QStringLiteral("Закат"))); };
    return kind;
}

Kind articleKind()
{
    Kind kind{"article comments", 1, QStringLiteral("/articles/a5"),
              [](qint64 count) { return data(articleJson(count)); }};
    // An article is held and asked for by its slug, "a5", not by its id 5.
    kind.open = [](Fixture &f) { f.article = f.container->acquire(articleProvider, QStringLiteral("a5")); };
    kind.count = [](Fixture &f) -> std::optional<qint64> {
        return f.article->article() ? std::optional<qint64>(f.article->article()->commentsCount) : std::nullopt;
    };
    kind.reload = [](Fixture &f) { f.article->reload(); };
    kind.changeMethod = QStringLiteral("POST");
    kind.changePath = QStringLiteral("/articles/a5/comments");
    kind.changeAnswer = dataOf(commentJson(50));
    kind.change = [](Fixture &f) { return f.comment(CommentsSource::article(QStringLiteral("a5"))); };
    kind.otherMethod = QStringLiteral("POST");
    kind.otherPath = QStringLiteral("/articles/a5/publish");
    kind.other = [](Fixture &f) { return f.track(f.article->publish()); };
    return kind;
}

Kind reelKind()
{
    // The record's request is the list's page.
    Kind kind{"reel comments", 1, QStringLiteral("/reels"), [](qint64 count) { return reelPage(count); }};
    // The count is read from the item with id 8 inside a list, so here a reload means loading the
    // whole page again.
    kind.open = [](Fixture &f) { f.reels = f.container->acquire(reelListProvider, ReelSource::feed()); };
    kind.count = [](Fixture &f) -> std::optional<qint64> {
        const std::optional<Reel> reel = f.reels->find(8);
        return reel ? std::optional<qint64>(reel->commentsCount) : std::nullopt;
    };
    kind.reload = [](Fixture &f) { f.reels->load(); };
    kind.changeMethod = QStringLiteral("POST");
    kind.changePath = QStringLiteral("/reels/8/comments");
    kind.changeAnswer = dataOf(commentJson(50));
    kind.change = [](Fixture &f) { return f.comment(CommentsSource::reel(8)); };
    // `other` stays empty, which keeps reels out of the test of another change's answer.
    return kind;
}

Kind discussionKind()
{
    Kind kind{"discussion replies", 1, QStringLiteral("/communities/c4/discussions/7"),
              [](qint64 count) { return data(discussionJson(count)); }};
    kind.open = [](Fixture &f) {
        // The key takes both the community's slug and the discussion's number, as the paths here
        // do.
        f.discussion = f.container->acquire(discussionProvider, CommunityRecordKey(QStringLiteral("c4"), 7));
    };
    kind.count = [](Fixture &f) -> std::optional<qint64> {
        const std::optional<Discussion> &held = f.discussion->state().value;
        return held ? std::optional<qint64>(held->repliesCount) : std::nullopt;
    };
    kind.reload = [](Fixture &f) { f.discussion->reload(); };
    kind.changeMethod = QStringLiteral("POST");
    kind.changePath = QStringLiteral("/communities/c4/discussions/7/replies");
    kind.changeAnswer = dataOf(commentJson(50));
    kind.change = [](Fixture &f) { return f.comment(CommentsSource::discussion(QStringLiteral("c4"), 7)); };
    kind.otherMethod = QStringLiteral("POST");
    kind.otherPath = QStringLiteral("/communities/c4/discussions/7/close");
    kind.other = [](Fixture &f) { return f.track(f.discussion->setClosed(true)); };
    return kind;
}

Kind communityKind(const char *name, bool joins)
{
    // A join starts from a user who is not a member, so the records asked for say "none"; for a
    // removal they say "member".
    Kind kind{name, joins ? 1 : -1, QStringLiteral("/communities/c4"),
              [joins](qint64 count) { return data(communityJson(count, joins ? "none" : "member")); }};
    kind.open = [](Fixture &f) { f.community = f.container->acquire(communityProvider, QStringLiteral("c4")); };
    kind.count = [](Fixture &f) -> std::optional<qint64> {
        const std::optional<Community> &held = f.community->state().value;
        // Passed on without wrapping, since membersCount is itself optional: a community held
        // without a count reads as none, just like no community at all.
        return held ? held->membersCount : std::nullopt;
    };
    kind.reload = [](Fixture &f) { f.community->reload(); };
    if (joins) {
        kind.changeMethod = QStringLiteral("POST");
        kind.changePath = QStringLiteral("/communities/c4/join");
        // Unlike the other changes, this answer brings the whole record with the new count, 5 + 1
        // = 6, along with the status of a member.
        kind.changeAnswer = FakeResponse::ok(Json{{"result", "joined"}, {"data", communityJson(kCount + 1)}});
        kind.change = [](Fixture &f) { return f.track(f.community->join()); };
    } else {
        // A moderator removes a member from the members tab.
        kind.changeMethod = QStringLiteral("DELETE");
        kind.changePath = QStringLiteral("/communities/c4/members/u9");
        kind.changeAnswer = FakeResponse::withStatus(204);
        kind.change = [](Fixture &f) {
            const Json member{{"id", 9}, {"name", "Борис"}, {"username", "u9"}};
            // The page lists one person, but its total is 5, in step with the community's own
            // count.
            f.service.on("GET", "/communities/c4/members",
                         FakeResponse::ok(Json{{"data", Json::array({member})}, {"meta", listMeta(1, 1, kCount)}}));
            // The list has to be loaded before the removal, because remove() takes the member
            // found in it. The member is looked up by id 9, while the request's path uses the
            // username u9.
            f.members = f.container->acquire(membersProvider, MembersQuery::members(QStringLiteral("c4")));
            if (!QTest::qWaitFor([&f] { return f.members->find(9).has_value(); }))
                qWarning("the members never came");
            return f.track(f.members->remove(*f.members->find(9)));
        };
    }
    kind.otherMethod = QStringLiteral("POST");
    // Saving posts to the path the community is loaded from, so the method alone separates the
    // two.
    kind.otherPath = QStringLiteral("/communities/c4");
    kind.other = [](Fixture &f) {
        CommunityDraft draft;
        draft.name = QStringLiteral("Новый клуб");
        return f.track(f.community->save(draft));
    };
    return kind;
}

const QList<Kind> &kinds()
{
    // Built once and never changed, so a row's number keeps its meaning and the references the
    // tests take to a kind stay valid.
    static const QList<Kind> all{postKind("post comments", false),
                                 postKind("post reposts", true),
                                 photoKind("photo comments", false),
                                 photoKind("photo comment deleted", true),
                                 articleKind(),
                                 reelKind(),
                                 discussionKind(),
                                 communityKind("community members", false),
                                 communityKind("community joined", true)};
    return all;
}

// One row per kind that `keep` takes, by its place in kinds().
void kindRows(const std::function<bool(const Kind &)> &keep)
{
    // The rows carry a number instead of the Kind, as test data needs a type the meta-object
    // system knows and int already is one.
    QTest::addColumn<int>("kind");
    for (int i = 0; i < kinds().size(); ++i) {
        if (keep(kinds()[i]))
            QTest::newRow(kinds()[i].name) << i;
    }
}

// The count shown, -1 while no record is held.
qint64 shown(const Kind &kind, Fixture &f)
{
    // No test expects a count below 4, so -1 cannot be mistaken for a right one.
    return kind.count(f).value_or(-1);
}

// Opens the record's holder over an answer with kCount and waits for it.
void openLoaded(Fixture &f, const Kind &kind)
{
    f.service.on("GET", kind.path, FakeResponse::ok(kind.answer(kCount)));
    kind.open(f);
    // Waits for the count itself and not just for a record, so each test starts from a settled 5.
    // A failure is recorded here but does not by itself return from the calling test.
    if (!QTest::qWaitFor([&] { return shown(kind, f) == kCount; }))
        QTest::qFail("the record never came", __FILE__, __LINE__);
}

void awaitDone(const std::shared_ptr<Tracked> &tracked)
{
    // Five seconds leave ample room over the longest delay used here, 2 * 400 = 800 ms.
    if (!QTest::qWaitFor([&] { return tracked->done; }, 5000))
        QTest::qFail("the request never ended", __FILE__, __LINE__);
    // A request that failed ends its test with the original exception instead of a puzzling wrong
    // count later.
    if (tracked->failure)
        std::rethrow_exception(tracked->failure);
}

} // namespace

class TestCountedRecords : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    // Asked while the change is out and landing before its answer, a load
    // counts the change already: the answer adds nothing to it. (A join's
    // own answer gives the count, and replaces any load asked before it.)
    void aReloadWhileTheChangeIsOutCountsItOnce_data() { kindRows([](const Kind &k) { return !k.joins(); }); }
    void aReloadWhileTheChangeIsOutCountsItOnce()
    {
        QFETCH(int, kind);
        const Kind &k = kinds()[kind];
        Fixture f;
        openLoaded(f, k);
        // Held back for 400 ms, which leaves time for the reload to be asked and answered in
        // between.
        f.service.on(k.changeMethod, k.changePath, delayed(k.changeAnswer, kSlowMs));
        const auto change = k.change(f);
        // The request has to have reached the service before the next answer is set. Otherwise the
        // reload could be asked ahead of the change, which is another case with another right
        // result.
        QTRY_COMPARE(f.service.count(k.changeMethod, k.changePath), 1);

        // The service has made the change by now, so it answers with 6 for an addition or 4 for a
        // removal.
        f.service.on("GET", k.path, FakeResponse::ok(k.answer(kCount + k.delta)));
        k.reload(f);
        QTRY_COMPARE(shown(k, f), kCount + k.delta);
        awaitDone(change);
        // The same number again after the change's own answer: an addition stays at 6, where
        // counting it a second time would give 7.
        QCOMPARE(shown(k, f), kCount + k.delta);
    }

    // The record's first load, asked before the change went out, lands after
    // its answer: the change is added to what it brings.
    void aFirstLoadAskedBeforeTheChangeGetsIt_data() { kindRows([](const Kind &k) { return !k.joins(); }); }
    void aFirstLoadAskedBeforeTheChangeGetsIt()
    {
        QFETCH(int, kind);
        const Kind &k = kinds()[kind];
        Fixture f;
        // The load is answered with the old count, 5, since it was asked before the change, and it
        // lands late.
        f.service.on("GET", k.path, delayed(FakeResponse::ok(k.answer(kCount)), kSlowMs));
        k.open(f);
        // Makes sure the load went out first; the order of asking is what gives the change its
        // claim on the count.
        QTRY_COMPARE(f.service.count("GET", k.path), 1);

        f.service.on(k.changeMethod, k.changePath, k.changeAnswer);
        // The change ends while the record may still be missing, so there may be no count to add
        // it to yet. It has to be remembered until the load lands.
        awaitDone(k.change(f));
        QTRY_VERIFY(k.count(f).has_value());
        // The load brought 5, and the change it could not know of makes it 6, or 4 for a removal.
        QCOMPARE(shown(k, f), kCount + k.delta);
    }

    // The answer of another change asked before this one went out lands
    // after it: the change stays counted.
    void anotherAnswerAskedBeforeTheChangeKeepsIt_data() { kindRows([](const Kind &k) { return bool(k.other); }); }
    void anotherAnswerAskedBeforeTheChangeKeepsIt()
    {
        QFETCH(int, kind);
        const Kind &k = kinds()[kind];
        Fixture f;
        openLoaded(f, k);
        // This answer too brings the whole record with the old count of 5, and it lands after the
        // change has ended.
        f.service.on(k.otherMethod, k.otherPath, delayed(FakeResponse::ok(k.answer(kCount)), kSlowMs));
        const auto other = k.other(f);
        QTRY_COMPARE(f.service.count(k.otherMethod, k.otherPath), 1);

        f.service.on(k.changeMethod, k.changePath, k.changeAnswer);
        awaitDone(k.change(f));
        // Checked before the late answer, so that a change never counted is told apart from one
        // counted and then overwritten.
        QCOMPARE(shown(k, f), kCount + k.delta);
        awaitDone(other);
        // The late record says 5, yet the count stays at 6, or 4 for a removal: taking it as it
        // came would undo the change.
        QCOMPARE(shown(k, f), kCount + k.delta);
    }

    // A feed that starts with a reel asks for that reel, then for its page:
    // a comment that went out between the two is counted by the page.
    void aFeedPageAskedAfterItsStartReelCountsWhatWentOutBetween()
    {
        Fixture f;
        // The start reel lands after 400 ms, and the comment's answer comes 800 ms after it is
        // sent. The page, asked for in between, is thus both asked and answered while the comment
        // is out.
        f.service.on("GET", "/reels/3", dataOf(reelJson(3, kCount), kSlowMs));
        f.service.on("GET", "/reels", FakeResponse::ok(reelPage(kCount + 1)));
        f.service.on("POST", "/reels/8/comments", dataOf(commentJson(50), 2 * kSlowMs));
        f.reels = f.container->acquire(reelListProvider, ReelSource::feed(QStringLiteral("3")));
        QTRY_COMPARE(f.service.count("GET", "/reels/3"), 1);
        const auto change = f.comment(CommentsSource::reel(8));
        // Together with the check on /reels/3, this fixes the order: the start reel is asked for,
        // then the comment goes out, and then the page is asked for.
        QTRY_COMPARE(f.service.count("POST", "/reels/8/comments"), 1);
        QTRY_VERIFY(f.reels->find(8).has_value());
        // The page already has the comment, 5 + 1 = 6. Judging it by the moment the feed began
        // loading, before the comment, would add it again and show 7.
        QCOMPARE(f.reels->find(8)->commentsCount, kCount + 1);
        awaitDone(change);
        QCOMPARE(f.reels->find(8)->commentsCount, kCount + 1);
        // The start reel has no comment of its own, so its count must not move.
        QCOMPARE(f.reels->find(3)->commentsCount, kCount);
    }

    // A photo deleted from the viewer takes one off its album's card, once
    // however the album list's loads fall around the deletion.
    void aDeletedPhotoLeavesItsAlbumCard_data()
    {
        QTest::addColumn<QString>("load");
        // What the list's load answers.
        QTest::addColumn<qint64>("loadCount");
        // With no load around it, the deletion alone takes the held 5 down to 4.
        QTest::newRow("no load") << "" << kCount;
        QTest::newRow("the first load, asked before, lands after") << "before" << kCount;
        // The reload's answer has the deletion in it already, 5 - 1 = 4, so the deletion's own
        // answer must not bring it to 3.
        QTest::newRow("a reload asked while the deletion is out lands before it") << "while out" << kCount - 1;
    }
    void aDeletedPhotoLeavesItsAlbumCard()
    {
        QFETCH(QString, load);
        QFETCH(qint64, loadCount);
        Fixture f;
        f.service.on("GET", "/photos/7", dataOf(photoJson(0)));
        f.photo = f.container->acquire(photoProvider, qint64(7));
        // The photo has to be held before it is removed: its record is what names album 4 as the
        // one that loses a photo.
        QTRY_VERIFY(f.photo->hasPhoto());
        // -1 while no list is held.
        const auto cardCount = [&f]() -> qint64 {
            const auto &albums = f.albums->albums();
            return albums && !albums->isEmpty() ? albums->first().photosCount : -1;
        };
        // In the "while out" row loadCount belongs to the later reload, so the first load answers
        // with 5 here. In the other rows this first load is the one that gives loadCount.
        FakeResponse albums = FakeResponse::ok(albumsJson(load == QLatin1String("while out") ? kCount : loadCount));
        albums.delayMs = load == QLatin1String("before") ? kSlowMs : 0;
        f.service.on("GET", "/users/anna/albums", albums);
        f.albums = f.container->acquire(albumsProvider, QStringLiteral("anna"));
        // With "before" it is enough that the list was asked for, as its answer must still be out
        // when the photo goes. The other rows start from a card that shows 5.
        if (load == QLatin1String("before"))
            QTRY_COMPARE(f.service.count("GET", "/users/anna/albums"), 1);
        else
            QTRY_COMPARE(cardCount(), kCount);

        f.service.on("DELETE", "/photos/7",
                     delayed(FakeResponse::withStatus(204), load == QLatin1String("while out") ? kSlowMs : 0));
        const auto removing = f.track(f.photo->remove());
        if (load == QLatin1String("while out")) {
            QTRY_COMPARE(f.service.count("DELETE", "/photos/7"), 1);
            // Replaces the list's answer once the deletion is known to be out, so the reload sees
            // an album that has lost the photo.
            f.service.on("GET", "/users/anna/albums", FakeResponse::ok(albumsJson(loadCount)));
            f.albums->reload();
            QTRY_COMPARE(cardCount(), loadCount);
        }
        awaitDone(removing);
        // In the "before" row the deletion can end while no list is held yet, so this waits for
        // the late one to land. The others have their card already.
        QTRY_VERIFY(cardCount() >= 0);
        // Every row ends at 4, by whichever way the card learned of the deletion.
        QCOMPARE(cardCount(), kCount - 1);
    }
};

// Nothing here is drawn, so the tests run on a core application without any window system.
QTEST_GUILESS_MAIN(TestCountedRecords)
#include "tst_counted_records.moc"
