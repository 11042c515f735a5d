// Post actions against the fake service: optimistic reactions and bookmarks
// with their undo, taps that overtake each other, and the actions that wait
// for the service.
#include "features/communities/data/communities_repository.h"
#include "posts/application/comment_count_bumps.h"
#include "support/repository_fixture.h"
#include "feed_fixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

// The emoji that the quick like shows, with its variation selector U+FE0F. It is compared as text,
// so the selector has to be there.
const QString heart = QStringLiteral("\u2764\uFE0F");

// Keeps the order given: {{"👍", 2}} becomes [{"emoji":"👍","count":2}]. Starting from Json::array()
// makes an empty list come out as [] and not as null.
Json reactionsJson(std::initializer_list<std::pair<const char *, int>> counts)
{
    Json list = Json::array();
    for (const auto &[emoji, count] : counts)
        list.push_back({{"emoji", emoji}, {"count", count}});
    return list;
}

// A kind other than "dropped" means a 500 with a message. The delay is set last because the
// dropped answer replaces the whole object and would lose it. It keeps the request open long
// enough for a test to look at the optimistic state or to tap again.
FakeResponse failing(const QString &kind, int delayMs = 100)
{
    FakeResponse answer = FakeResponse::withStatus(500, Json{{"message", "Сервис недоступен"}});
    if (kind == QLatin1String("dropped")) {
        answer = FakeResponse();
        answer.drop = true;
    }
    answer.delayMs = delayMs;
    return answer;
}

// A request without a body still takes a place, as an empty string, so comparing the lists also
// checks how many requests were sent and in what order.
QStringList bodiesOf(const QList<LoggedRequest> &requests)
{
    QStringList out;
    for (const LoggedRequest &request : requests)
        out << (request.json ? QString::fromStdString(request.json->dump()) : QString());
    return out;
}

} // namespace

// A typical test builds a fixture, gives the fake service its answers, taps through PostActions
// and reads the post back from the PostCache. Jobs are kept in variables where the cache has to be
// looked at before the answer comes; await() and awaitFailure() then see them to their end. The
// Post passed to an action is a copy from the moment of the tap, so a second tap takes a fresh one
// from the cache.
class TestPostActions : public QObject {
    Q_OBJECT

    // A post with 👍 ×2 and no reaction of the viewer, cached.
    static Post cachedPost(FeedFixture &f, const Json &extra = Json::object())
    {
        // The values in extra replace whole fields by key, without merging: giving likes_count
        // alone leaves the reactions list at 👍 2. That way a test can make numbers that do not add
        // up.
        Json fields{{"likes_count", 2}, {"reactions", reactionsJson({{"👍", 2}})}, {"reaction_summary", {"👍"}}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            fields[it.key()] = it.value();
        const Post post = Post::fromJson(postJson(5, fields));
        f.put(post);
        return post;
    }

private slots:
    void initTestCase() { noProxy(); }

    void optimisticChangeIsUndoneOnFailure_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("shown");
        for (const char *failure : {"500", "dropped"}) {
            // From no reaction, ❤️ enters the list with 1, the likes go from 2 to 3 and the
            // summary gains it at the end.
            QTest::addRow("like, %s", failure) << "like" << failure << "mine=❤️ likes=3 [👍2 ❤️1] summary=👍,❤️";
            QTest::addRow("emoji, %s", failure) << "😂" << failure << "mine=😂 likes=3 [👍2 😂1] summary=👍,😂";
            QTest::addRow("bookmark, %s", failure) << "bookmark" << failure << "bookmarked";
        }
    }

    void optimisticChangeIsUndoneOnFailure()
    {
        QFETCH(QString, action);
        QFETCH(QString, failure);
        QFETCH(QString, shown);
        FeedFixture f;
        const Post post = cachedPost(f);
        const QString before = reactionLine(post);
        f.service.on("POST", "/posts/5/reactions", failing(failure));
        f.service.on("POST", "/posts/5/bookmark", failing(failure));

        const bool bookmark = action == QLatin1String("bookmark");
        // The cache is already changed when the job is returned: the comparison that follows runs
        // before the event loop has had a chance to deliver an answer.
        Job<void> job = bookmark                           ? f.actions->toggleBookmark(post)
                        : action == QLatin1String("like") ? f.actions->toggleLike(post)
                                                           : f.actions->react(post, action);
        QCOMPARE(bookmark ? (f.cache->find(5)->isBookmarked ? "bookmarked" : "not") : reactionLine(*f.cache->find(5)),
                 shown);
        // Meanwhile the post changes in other ways; the undo keeps that.
        f.actions->bumpComments(5, CountMoves::sent(), 1);
        // The bookmark is changed beside a pending reaction, but not in the bookmark rows, where
        // this very field is the one to be undone.
        if (!bookmark)
            f.cache->update(5, [](const Post &p) { return withEngagement(p, {.isBookmarked = true}); });

        const auto error = awaitFailure<ApiException>(std::move(job));
        QVERIFY(error);
        // A 500 brings the service's own message; a dropped connection has no body, so the
        // client's general words appear.
        QCOMPARE(error->message, failure == QLatin1String("500") ? QStringLiteral("Сервис недоступен")
                                                                 : QStringLiteral("Нет соединения с сервером."));
        // The undo gives back the fields of its own action alone, so the comment count raised in
        // between has to stay at 1.
        const Post after = *f.cache->find(5);
        QCOMPARE(reactionLine(after), before);
        QCOMPARE(after.commentsCount, 1);
        QCOMPARE(after.isBookmarked, !bookmark); // kept by a reaction's undo, undone by the bookmark's
        if (!bookmark)
            QCOMPARE(bodiesOf(f.service.requests()),
                     QStringList{action == QLatin1String("like") ? "{}" : "{\"emoji\":\"😂\"}"});
    }

    void reactionTakesTheServicesNumbers()
    {
        FeedFixture f;
        // The viewer is one of the two 👍 here. Moving to 😂 takes 👍 from 2 to 1 and adds 😂 with 1.
        // The answer has no list of counts, so these come from the client, while the 9 likes and
        // the order of the summary come from the answer.
        const Post post = cachedPost(f, Json{{"my_reaction", "👍"}});
        f.service.on("POST", "/posts/5/reactions",
                     FakeResponse::ok(Json{{"my_reaction", "😂"}, {"likes_count", 9}, {"summary", {"😂", "👍"}}}));
        // Another emoji moves the viewer's count.
        await(f.actions->react(post, QStringLiteral("😂")));
        QCOMPARE(reactionLine(*f.cache->find(5)), QStringLiteral("mine=😂 likes=9 [👍1 😂1] summary=😂,👍"));
    }

    void undoPutsBackTheServicesOwnNumbers_data()
    {
        QTest::addColumn<bool>("likeSucceeds");
        QTest::addColumn<QString>("settled");
        // The post as the service sent it: more likes than the listed counts
        // add up to, and a summary of its own.
        QTest::newRow("the only tap fails") << false << QStringLiteral("mine= likes=10 [👍2] summary=👍,🔥");
        QTest::newRow("a like is taken, the emoji after it fails")
            << true << QStringLiteral("mine=❤️ likes=11 [👍2 ❤️1] summary=❤️,👍,🔥");
    }

    void undoPutsBackTheServicesOwnNumbers()
    {
        QFETCH(bool, likeSucceeds);
        QFETCH(QString, settled);
        FeedFixture f;
        // likes_count is 10 although the list adds up to 2, and 🔥 is in the summary but not in the
        // list. An undo that worked the old numbers out from the counts would end at 2 likes, not
        // 10.
        const Post post = cachedPost(f, Json{{"likes_count", 10}, {"reaction_summary", {"👍", "🔥"}}});
        int served = 0;
        f.service.on("POST", "/posts/5/reactions", [&served, likeSucceeds](const LoggedRequest &) {
            // The order of arrival decides: the first request is the like and may succeed, later
            // ones fail. With likeSucceeds false the first fails too.
            if (++served == 1 && likeSucceeds) {
                FakeResponse answer =
                    FakeResponse::ok(Json{{"my_reaction", "❤️"}, {"likes_count", 11}, {"summary", {"❤️", "👍", "🔥"}}});
                answer.delayMs = 50;
                return answer;
            }
            return failing("500", 50);
        });
        Job<void> like = f.actions->toggleLike(post);
        std::optional<Job<void>> emoji;
        if (likeSucceeds)
            emoji = f.actions->react(*f.cache->find(5), QStringLiteral("😂"));
        // What the taps show is worked out from the counts.
        QCOMPARE(reactionLine(*f.cache->find(5)), likeSucceeds ? QStringLiteral("mine=😂 likes=3 [👍2 😂1] summary=👍,😂")
                                                               : QStringLiteral("mine=❤️ likes=3 [👍2 ❤️1] summary=👍,❤️"));
        // The like is awaited first, since the emoji waits behind it. Its answer makes ❤️ with 11
        // likes the confirmed state, and the emoji's failure falls back to that, not to the 10
        // from before both taps.
        if (likeSucceeds) {
            await(std::move(like));
            QVERIFY(awaitFailure<ApiException>(std::move(*emoji)));
        } else {
            QVERIFY(awaitFailure<ApiException>(std::move(like)));
        }
        QCOMPARE(reactionLine(*f.cache->find(5)), settled);
    }

    void aPostNotCachedIsCachedByTheTap()
    {
        FeedFixture f;
        const Post post = Post::fromJson(postJson(6));
        f.hold({6}); // by the card that was tapped
        f.service.on("POST", "/posts/6/reactions", failing("500", 0));
        f.service.on("POST", "/posts/6/bookmark", failing("500", 0));
        Job<void> like = f.actions->toggleLike(post);
        QCOMPARE(f.cache->find(6)->myReactionOrEmpty(), heart);
        QVERIFY(awaitFailure<ApiException>(std::move(like)));
        // Whole posts are compared, so the undo has to give back the exact post and not just the
        // fields a reaction line would show.
        QCOMPARE(*f.cache->find(6), post);
        QVERIFY(awaitFailure<ApiException>(f.actions->toggleBookmark(post)));
        QCOMPARE(*f.cache->find(6), post);
    }

    void aFailedTapNeverUndoesALaterOne_data()
    {
        QTest::addColumn<QString>("first");   // "" is the quick like
        QTest::addColumn<bool>("firstFails");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QStringList>("bodies");
        QTest::addColumn<QString>("settled");
        QTest::newRow("like fails, then an emoji")
            << "" << true << "😂" << QStringList{"{}", "{\"emoji\":\"😂\"}"} << QStringLiteral("mine=😂 likes=3 [👍2 😂1] summary=👍,😂");
        // The second tap asked for no reaction, which the service has: nothing to send.
        QTest::newRow("like fails, then unlike")
            << "" << true << "" << QStringList{"{}"} << QStringLiteral("mine= likes=2 [👍2] summary=👍");
        // A quick like on a post that already shows 😂 takes the reaction away, so this second tap
        // asks for none. As the first one failed, the service has none either, and no second
        // request goes out.
        QTest::newRow("emoji fails, then like")
            << "😂" << true << "" << QStringList{"{\"emoji\":\"😂\"}"} << QStringLiteral("mine= likes=2 [👍2] summary=👍");
        // Here the fallback is the result of the first tap, ❤️ with 3 likes, not the untouched
        // post with 2.
        QTest::newRow("like succeeds, then an emoji fails")
            << "" << false << "😂" << QStringList{"{}", "{\"emoji\":\"😂\"}"} << QStringLiteral("mine=❤️ likes=3 [👍2 ❤️1] summary=👍,❤️");
    }

    void aFailedTapNeverUndoesALaterOne()
    {
        QFETCH(QString, first);
        QFETCH(bool, firstFails);
        QFETCH(QString, second);
        QFETCH(QStringList, bodies);
        QFETCH(QString, settled);
        FeedFixture f;
        const Post post = cachedPost(f);
        int served = 0;
        f.service.on("POST", "/posts/5/reactions", [&served, firstFails](const LoggedRequest &request) {
            // One expression serves both orders. With firstFails true, request 1 gives true ==
            // true and fails, request 2 gives false == true and succeeds. With firstFails false,
            // request 1 succeeds and request 2 fails.
            const bool fail = (++served == 1) == firstFails;
            if (fail)
                return failing("500");
            // The service toggles as the client predicts.
            const bool withEmoji = request.json && request.json->contains("emoji");
            // A body without an emoji is the quick like, answered as ❤️.
            const Json mine = withEmoji ? (*request.json)["emoji"] : Json("❤️");
            FakeResponse answer = FakeResponse::ok(Json{{"my_reaction", mine}, {"likes_count", 3}, {"summary", {"👍", mine}}});
            answer.delayMs = 100;
            return answer;
        });
        auto tap = [&](const QString &emoji, const Post &from) {
            return emoji.isEmpty() ? f.actions->toggleLike(from) : f.actions->react(from, emoji);
        };
        Job<void> one = tap(first, post);
        // Tapped from the cached post, which already shows the first tap. Passing the old copy
        // again would make this tap start from no reaction, and a quick like would then add one
        // instead of taking it away.
        Job<void> two = tap(second, *f.cache->find(5));
        const QString shownAfterTaps = reactionLine(*f.cache->find(5));
        QTRY_COMPARE(served, 1);
        // 30 ms lie well inside the 100 ms the answer takes, so a second request seen now would
        // have been sent beside the first.
        QTest::qWait(30);
        QCOMPARE(served, 1); // one request at a time

        if (firstFails) {
            QVERIFY(awaitFailure<ApiException>(std::move(one)));
            // The failure does not take back what the second tap shows.
            QCOMPARE(reactionLine(*f.cache->find(5)), shownAfterTaps);
            await(std::move(two));
        } else {
            await(std::move(one));
            QVERIFY(awaitFailure<ApiException>(std::move(two)));
        }
        // What is sent for a tap depends on what the service has when its turn comes, so two taps
        // can leave one body in the log.
        QCOMPARE(bodiesOf(f.service.requests()), bodies);
        QCOMPARE(reactionLine(*f.cache->find(5)), settled);
    }

    void bookmarkTapsGoOneAfterAnother()
    {
        FeedFixture f;
        const Post post = cachedPost(f);
        f.service.on("POST", "/posts/5/bookmark", failing("500"));
        f.service.on("DELETE", "/posts/5/bookmark", FakeResponse::withStatus(204));
        Job<void> on = f.actions->toggleBookmark(post);
        // The first tap has already marked the cached post, so this toggle means off, and it waits
        // behind the first request.
        Job<void> off = f.actions->toggleBookmark(*f.cache->find(5));
        QVERIFY(!f.cache->find(5)->isBookmarked);
        QVERIFY(awaitFailure<ApiException>(std::move(on)));
        await(std::move(off));
        // Unbookmarked is what the service has: the second tap sends nothing.
        QCOMPARE(f.service.requests().size(), 1);
        QVERIFY(!f.cache->find(5)->isBookmarked);

        // The second half turns the outcome round: the POST is taken and the DELETE is dropped.
        // The new answer for POST replaces the failing one, and clearing the log lets the count
        // below start from nothing.
        f.service.on("POST", "/posts/5/bookmark", FakeResponse::withStatus(204));
        f.service.on("DELETE", "/posts/5/bookmark", failing("dropped"));
        f.service.clearLog();
        Job<void> again = f.actions->toggleBookmark(*f.cache->find(5));
        Job<void> undo = f.actions->toggleBookmark(*f.cache->find(5));
        await(std::move(again));
        QVERIFY(awaitFailure<ApiException>(std::move(undo)));
        QCOMPARE(f.service.requests().size(), 2);
        QCOMPARE(f.service.requests()[0].method, QStringLiteral("POST"));
        QCOMPARE(f.service.requests()[1].method, QStringLiteral("DELETE"));
        // The failed removal falls back to what the service confirmed with its 204, and that is
        // bookmarked.
        QVERIFY(f.cache->find(5)->isBookmarked);
    }

    void tapsEndWithTheirOwner()
    {
        FeedFixture f;
        const Post post = cachedPost(f);
        FakeResponse slow = FakeResponse::ok(Json{{"my_reaction", "❤️"}});
        slow.delayMs = 100;
        f.service.on("POST", "/posts/5/reactions", slow);
        Job<void> one = f.actions->toggleLike(post);
        Job<void> two = f.actions->toggleLike(*f.cache->find(5));
        // Destroying the actions with one tap unanswered and one waiting ends both jobs with
        // JobCancelled instead of leaving their callers hanging. The single logged request shows
        // that the waiting tap was not sent.
        f.actions.reset();
        QVERIFY(awaitFailure<JobCancelled>(std::move(one)));
        QVERIFY(awaitFailure<JobCancelled>(std::move(two)));
        QCOMPARE(f.service.requests().size(), 1);
    }

    void repostCachesTheNewPost_data()
    {
        QTest::addColumn<bool>("originalCached");
        QTest::newRow("original cached") << true;
        QTest::newRow("original not cached") << false;
    }

    void repostCachesTheNewPost()
    {
        QFETCH(bool, originalCached);
        FeedFixture f;
        // The answer carries the new post 90 alone, so a cached original goes from 1 repost to 2
        // by the client's own count. An original that is not cached must not be brought in by the
        // repost, which the second row checks.
        const Post post = Post::fromJson(postJson(5, Json{{"reposts_count", 1}}));
        if (originalCached)
            f.put(post);
        f.service.on("POST", "/posts/5/repost", FakeResponse::ok(Json{{"data", postJson(90, Json{{"original_post_id", 5}})}}));
        // A list that shows the new post holds it as it arrives.
        const PostEntry shown(*f.cache, 90);
        const Post created = await(f.actions->repost(post, QStringLiteral("Смотрите")));
        QCOMPARE(created.id, 90);
        QVERIFY(f.cache->contains(90));
        QCOMPARE(f.cache->contains(5), originalCached);
        if (originalCached)
            QCOMPARE(f.cache->find(5)->repostsCount, 2);
    }

    void answersReplaceTheCachedPost()
    {
        FeedFixture f;
        // This copy keeps is_pinned true through the whole test, so togglePin(post) below sends a
        // DELETE even after the votes have changed the cached post.
        const Post post = cachedPost(f, Json{{"is_pinned", true}, {"poll", {{"question", "Куда?"}, {"voted", false}}}});
        const Json poll{{"question", "Куда?"}, {"voted", true}, {"my_option_ids", {2}}};
        f.service.on("POST", "/posts/5/poll/vote", FakeResponse::ok(Json{{"data", poll}}));
        // The answer has no "voted" key, which is read as not voted and so clears the vote. Both
        // poll answers carry a poll and not a post, and end up in the cached post's poll; the pin
        // and publish answers carry a whole post.
        f.service.on("DELETE", "/posts/5/poll/vote", FakeResponse::ok(Json{{"data", {{"question", "Куда?"}}}}));
        f.service.on("DELETE", "/posts/5/pin", FakeResponse::ok(Json{{"data", postJson(5, Json{{"is_pinned", false}})}}));
        f.service.on("POST", "/posts/5/publish", FakeResponse::ok(Json{{"data", postJson(5, Json{{"body", "Вышла"}})}}));

        await(f.actions->vote(post, 2, std::nullopt));
        QVERIFY(f.cache->find(5)->poll->voted);
        QCOMPARE(f.cache->find(5)->poll->myOptionIds, QList<qint64>{2});
        await(f.actions->retractVote(*f.cache->find(5)));
        QVERIFY(!f.cache->find(5)->poll->voted);
        await(f.actions->togglePin(post));
        QVERIFY(!f.cache->find(5)->isPinned);
        QCOMPARE(await(f.actions->publishNow(post)).bodyOrEmpty(), QStringLiteral("Вышла"));
        QCOMPARE(f.cache->find(5)->bodyOrEmpty(), QStringLiteral("Вышла"));
    }

    void failedActionsLeaveTheCacheAlone()
    {
        FeedFixture f;
        const Post post = cachedPost(f);
        // The spy counts changes, not the final state: a change made early and then undone would
        // count as well, so 0 proves that these actions wait for their answer. No route is set,
        // and so the requests fail.
        QSignalSpy changes(f.cache.get(), &PostCache::postChanged);
        QVERIFY(awaitFailure<ApiException>(f.actions->repost(post, {})));
        QVERIFY(awaitFailure<ApiException>(f.actions->vote(post, 1, std::nullopt)));
        QVERIFY(awaitFailure<ApiException>(f.actions->togglePin(post)));
        QVERIFY(awaitFailure<ApiException>(f.actions->deletePost(5)));
        QVERIFY(awaitFailure<ApiException>(f.actions->reload(5)));
        QVERIFY(awaitFailure<ApiException>(f.actions->muteSource(post)));
        QCOMPARE(changes.size(), 0);
    }

    void hidingAndReportingOnlyAsk()
    {
        FeedFixture f;
        const Post post = cachedPost(f);
        f.service.on("POST", "/posts/5/hide", FakeResponse::withStatus(204));
        f.service.on("DELETE", "/posts/5/hide", FakeResponse::withStatus(204));
        f.service.on("POST", "/reports", FakeResponse::withStatus(204));
        // All three requests succeed and still the count stays at 0, so nothing that watches the
        // cache hears of a hidden or reported post.
        QSignalSpy changes(f.cache.get(), &PostCache::postChanged);
        await(f.actions->hide(post));
        await(f.actions->unhide(post));
        await(f.actions->report(post, QStringLiteral("Спам")));
        QCOMPARE(changes.size(), 0);
        // Compared as text, so the order of the keys counts too: type, id, reason.
        QCOMPARE(f.service.last("POST", "/reports")->json->dump(), std::string(R"({"type":"post","id":5,"reason":"Спам"})"));
    }

    void reloadAndDelete()
    {
        // The test caches nothing itself: the reload brings the post in, and the deletion takes it
        // out again once the service has agreed.
        FeedFixture f;
        f.service.on("GET", "/posts/5", FakeResponse::ok(Json{{"data", postJson(5, Json{{"body", "Свежая"}})}}));
        f.service.on("DELETE", "/posts/5", FakeResponse::withStatus(204));
        QCOMPARE(await(f.actions->reload(5)).bodyOrEmpty(), QStringLiteral("Свежая"));
        QCOMPARE(f.cache->find(5)->bodyOrEmpty(), QStringLiteral("Свежая"));
        await(f.actions->deletePost(5));
        QVERIFY(!f.cache->contains(5));
    }

    // A page or a post read again, asked for before a tap, comes without
    // it: what the tap did (a like, a bookmark, a deletion) stays, in the
    // cache and so on every card.
    void anAnswerAskedBeforeATapKeepsIt_data()
    {
        QTest::addColumn<QString>("load");
        QTest::addColumn<QString>("tap");
        for (const char *load : {"feed page", "post read again"}) {
            for (const char *tap : {"like", "bookmark", "delete"})
                QTest::addRow("%s, %s", load, tap) << load << tap;
        }
    }
    void anAnswerAskedBeforeATapKeepsIt()
    {
        QFETCH(QString, load);
        QFETCH(QString, tap);
        FeedFixture f;
        const Post post = cachedPost(f);
        // Composed before the tap: 👍 ×2 and nothing of the viewer's.
        const Json before = postJson(5, Json{{"likes_count", 2}, {"reactions", reactionsJson({{"👍", 2}})},
                                             {"reaction_summary", {"👍"}}});
        FakeResponse page = FakeResponse::ok(Json{{"data", Json::array({before})}, {"meta", {{"last_page", 1}}}});
        // The 300 ms hold the old answer back while the tap, answered without a delay, is sent and
        // settled.
        page.delayMs = 300;
        FakeResponse read = FakeResponse::ok(Json{{"data", before}});
        read.delayMs = 300;
        f.service.on("GET", "/feed", page);
        f.service.on("GET", "/posts/5", read);
        f.service.on("POST", "/posts/5/reactions", FakeResponse::ok(Json{{"my_reaction", "❤️"}, {"likes_count", 3}}));
        f.service.on("POST", "/posts/5/bookmark", FakeResponse::withStatus(204));
        f.service.on("DELETE", "/posts/5", FakeResponse::withStatus(204));

        // A row uses one of these two, and it has to live until its answer has landed: the
        // controller for the page, the job for the single post.
        std::unique_ptr<PostListController> feed;
        std::optional<Job<Post>> reading;
        if (load == QLatin1String("feed page")) {
            feed = f.list(QStringLiteral("feed"), QStringLiteral("all"));
            // The request must be logged before the tap. Without this wait the tap could go first,
            // and the answer would no longer be older than it.
            QTRY_COMPARE(f.service.count("GET", "/feed"), 1);
        } else {
            reading.emplace(f.actions->reload(5));
            QTRY_COMPARE(f.service.count("GET", "/posts/5"), 1);
        }
        if (tap == QLatin1String("like"))
            await(f.actions->toggleLike(post));
        else if (tap == QLatin1String("bookmark"))
            await(f.actions->toggleBookmark(post));
        else
            await(f.actions->deletePost(5));
        // Empty after a deletion; the comparison below then means that the late answer has not
        // brought the post back.
        const std::optional<Post> tapped = f.cache->get(5);

        if (feed)
            QTRY_VERIFY(feed->state().loaded);
        else
            (void)await(std::move(*reading));
        QCOMPARE(f.cache->get(5), tapped);
        // The comparison above would also hold if the tap had left no trace at all, so its effect
        // is checked by itself.
        if (tap == QLatin1String("like"))
            QCOMPARE(f.cache->find(5)->myReactionOrEmpty(), QStringLiteral("❤️"));
        else if (tap == QLatin1String("bookmark"))
            QVERIFY(f.cache->find(5)->isBookmarked);
        else
            QVERIFY(!f.cache->contains(5));
    }

    // A pin, an unpin or a publication asked for before a tap answers with
    // the post as it was then: the tap stays beside the change, and the
    // answer's numbers (a third 👍 of someone else's) count with the
    // viewer's reaction added once.
    void aChangesAnswerAskedBeforeATapKeepsIt_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("tap");
        for (const char *change : {"pin", "unpin", "publish"}) {
            // The "none" rows are the baseline: there the answer is taken as it is, and what
            // differs in the other rows comes from the tap.
            for (const char *tap : {"like", "bookmark", "vote", "none"})
                QTest::addRow("%s, %s", change, tap) << change << tap;
        }
    }
    void aChangesAnswerAskedBeforeATapKeepsIt()
    {
        QFETCH(QString, change);
        QFETCH(QString, tap);
        // Over the account's own objects, so that the post shown in the feed
        // open beside it follows too (a published post goes first there).
        ContainerFixture f;
        const Json poll{{"question", "Куда?"}, {"voted", false}, {"options", Json::array({{{"id", 2}, {"text", "В лес"}}})}};
        // The post starts pinned for "unpin" and unpinned otherwise, so the same togglePin() call
        // below goes the right way in both cases.
        const Json before = postJson(5, Json{{"likes_count", 2},
                                             {"reactions", reactionsJson({{"👍", 2}})},
                                             {"reaction_summary", {"👍"}},
                                             {"poll", poll},
                                             {"is_pinned", change == "unpin"}});
        f.service.on("GET", "/feed", FakeResponse::ok(Json{{"data", Json::array({before})}, {"meta", {{"last_page", 1}}}}));
        const QString body = change == "publish" ? QStringLiteral("Вышла") : QStringLiteral("Запись 5");
        // The answer knows nothing of the tap: no reaction of the viewer's, no bookmark, an
        // unvoted poll. It has news of its own, a third 👍, the pin state and for a publication the
        // new text, and both sides have to meet in the cached post.
        FakeResponse answer = FakeResponse::ok(Json{
            {"data", postJson(5, Json{{"likes_count", 3},
                                      {"reactions", reactionsJson({{"👍", 3}})},
                                      {"reaction_summary", {"👍"}},
                                      {"poll", poll},
                                      {"is_pinned", change == "pin"},
                                      {"body", body.toStdString()}})}});
        // A like's line settles on its own numbers: its answer comes first,
        // with room to spare on a slow machine.
        answer.delayMs = tap == "like" ? 1500 : 300;
        const QString method = change == "unpin" ? "DELETE" : "POST";
        const QString path = change == "publish" ? "/posts/5/publish" : "/posts/5/pin";
        f.service.on(method, path, answer);
        f.service.on("POST", "/posts/5/reactions", FakeResponse::ok(Json{{"my_reaction", "❤️"}, {"likes_count", 3}}));
        f.service.on("POST", "/posts/5/bookmark", FakeResponse::withStatus(204));
        Json voted = poll;
        voted["voted"] = true;
        voted["my_option_ids"] = {2};
        f.service.on("POST", "/posts/5/poll/vote", FakeResponse::ok(Json{{"data", voted}}));
        const auto feed = f.container->acquire(postListProvider, PostSource::feed(QStringLiteral("all")));
        QTRY_VERIFY(feed->state().loaded);
        PostCache &cache = f.container->read(postCacheProvider);
        PostActions &actions = f.container->read(postActionsProvider);
        const Post post = *cache.find(5);

        // Two optionals because the jobs differ in type: a publication yields the Post, a pin
        // yields nothing.
        std::optional<Job<void>> pinning;
        std::optional<Job<Post>> publishing;
        if (change == "publish")
            publishing.emplace(actions.publishNow(post));
        else
            pinning.emplace(actions.togglePin(post));
        QTRY_COMPARE(f.service.count(method, path), 1);
        if (tap == "like")
            await(actions.toggleLike(post));
        else if (tap == "bookmark")
            await(actions.toggleBookmark(post));
        else if (tap == "vote")
            await(actions.vote(post, 2, std::nullopt));
        if (publishing)
            (void)await(std::move(*publishing));
        else
            await(std::move(*pinning));

        const Post shown = *cache.find(5);
        // Still one entry: putting the published post first must not list it twice.
        QCOMPARE(feed->state().ids, QList<qint64>{5});
        QCOMPARE(shown.isPinned, change == "pin");
        QCOMPARE(shown.bodyOrEmpty(), body);
        QCOMPARE(shown.isBookmarked, tap == "bookmark");
        QCOMPARE(shown.poll->voted, tap == "vote");
        // With a like, the answer's three 👍 and the viewer's one ❤️ make 4. A result of 3 would
        // have lost one of them, and 5 would have counted the like twice.
        QCOMPARE(reactionLine(shown), tap == "like" ? QStringLiteral("mine=❤️ likes=4 [👍3 ❤️1] summary=👍,❤️")
                                                    : QStringLiteral("mine= likes=3 [👍3] summary=👍"));
    }

    // Pinning a post on a wall unpins the wall's other posts on screen, as
    // the service does, and puts it first in the wall's open list; posts
    // pinned on other walls (of the same author too) stay. A post without
    // an owner stands on its author's wall.
    void pinningAPostUnpinsTheRestOfItsWall_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<Json>("wall");
        QTest::addColumn<Json>("oldPinWall");
        QTest::addColumn<QList<Json>>("otherWalls");
        const Json anna{{"type", "user"}, {"id", 7}, {"username", "anna"}};
        const Json boris{{"type", "user"}, {"id", 8}, {"username", "boris"}};
        const Json walks{{"type", "community"}, {"id", 3}, {"slug", "walks"}};
        const Json parks{{"type", "community"}, {"id", 4}, {"slug", "parks"}};
        QTest::newRow("a user's wall") << "/users/anna/posts" << anna << anna << QList<Json>{boris, walks};
        // Json() is null, which onWall() turns into a post without an owner key. Such a post is
        // matched by its author, so the row relies on the default author of postJson being anna.
        QTest::newRow("the old pin without an owner") << "/users/anna/posts" << anna << Json() << QList<Json>{boris, walks};
        QTest::newRow("a community's wall") << "/communities/walks/posts" << walks << walks << QList<Json>{parks, anna};
        // Named by its slug alone: the same wall still.
        QTest::newRow("a community without an id")
            << "/communities/walks/posts" << walks << Json{{"type", "community"}, {"slug", "walks"}}
            << QList<Json>{parks, anna};
    }
    void pinningAPostUnpinsTheRestOfItsWall()
    {
        QFETCH(QString, list);
        QFETCH(Json, wall);
        QFETCH(Json, oldPinWall);
        QFETCH(QList<Json>, otherWalls);
        ContainerFixture f;
        auto onWall = [](qint64 id, const Json &owner, bool pinned) {
            Json post = postJson(id, Json{{"is_pinned", pinned}});
            if (!owner.is_null())
                post["owner"] = owner;
            return post;
        };
        // The wall as the service lists it: its pinned post first.
        const Json page{{"data", Json::array({onWall(1, oldPinWall, true), onWall(2, wall, false), onWall(3, wall, false)})},
                        {"meta", {{"last_page", 1}}}};
        f.service.on("GET", list, FakeResponse::ok(page));
        f.service.on("POST", "/posts/3/pin", FakeResponse::ok(Json{{"data", onWall(3, wall, true)}}));
        // The wall's own data name the list: a user by username, a community by slug. The result
        // has to lead to the path in the list column, or the request finds no answer set for it.
        const auto source = PostSource::fromName(wall["type"] == "user" ? "user" : "community",
                                                 QString::fromStdString(wall.value("username", wall.value("slug", ""))));
        const auto shown = f.container->acquire(postListProvider, source.value());
        QTRY_VERIFY(shown->state().loaded);
        PostCache &cache = f.container->read(postCacheProvider);
        std::vector<Handle<PostEntry>> elsewhere;
        // The open list does not show these two, and the cache lets go of posts that nobody holds,
        // so a handle is taken before each post is put. id - 4 picks the wall: post 4 gets the
        // first, post 5 the second.
        for (qint64 id : {4, 5}) {
            elsewhere.push_back(f.container->acquire(postProvider, id));
            cache.put(Post::fromJson(onWall(id, otherWalls.at(id - 4), true)));
        }

        await(f.container->read(postActionsProvider).togglePin(*cache.find(3)));
        QList<bool> pinned;
        for (qint64 id : {1, 2, 3, 4, 5})
            pinned << cache.find(id)->isPinned;
        // Post 1 loses its pin, 2 had none, 3 is the one just pinned, and 4 and 5 keep theirs on
        // the other walls.
        QCOMPARE(pinned, (QList<bool>{false, false, true, true, true}));
        // Post 3 moves to the front; 1 and 2 keep their order although 1 is no longer pinned.
        QCOMPARE(shown->state().ids, (QList<qint64>{3, 1, 2}));
    }

    // Tapped, then let go (its screen closed) before a page asked earlier
    // lands with it: the row shows the post as the page has it, not nothing.
    void aPostLetGoAfterATapComesBackWithTheAnswer()
    {
        FeedFixture f;
        const Post post = cachedPost(f);
        FakeResponse page = FakeResponse::ok(Json{{"data", Json::array({postJson(5)})}, {"meta", {{"last_page", 1}}}});
        page.delayMs = 300;
        f.service.on("GET", "/feed", page);
        f.service.on("POST", "/posts/5/reactions", FakeResponse::ok(Json{{"my_reaction", "❤️"}, {"likes_count", 3}}));
        const auto feed = f.list(QStringLiteral("feed"), QStringLiteral("all"));
        QTRY_COMPARE(f.service.count("GET", "/feed"), 1);
        await(f.actions->toggleLike(post));
        // Dropping the holds plays the part of the closed screen. The eviction is waited for, and
        // it has to be over before the page's 300 ms run out, or the answer would find the post
        // still cached.
        f.held.clear();
        QTRY_VERIFY(!f.cache->contains(5));
        QTRY_VERIFY(feed->state().loaded);
        QCOMPARE(feed->state().ids, QList<qint64>{5});
        // The id in the list is not enough: the row has something to show only if the answer has
        // also put the post back.
        QVERIFY(f.cache->contains(5));
    }

    void mutingMarksEveryPostOfTheSource_data()
    {
        QTest::addColumn<Json>("post");
        QTest::addColumn<QString>("path");
        // Cached posts 10…13: a post of the community "walks", one of the
        // user "walks", one of another community, one of the user "anna".
        QTest::addColumn<QList<bool>>("muted");
        // This owner has an id, while cached post 10 has a slug alone, and 10 is still expected to
        // be marked: the slug is enough for a match.
        const Json walksWall{{"type", "community"}, {"slug", "walks"}, {"id", 3}};
        QTest::newRow("a community")
            << postJson(1, Json{{"owner", walksWall}}) << "/communities/walks/mute" << QList<bool>{true, false, false, false};
        // Post 12 has the same author but stands in another community, so muting the user leaves
        // it unmarked. Post 10 belongs to a community that shares the name "walks" and is left out
        // as well.
        QTest::newRow("a user")
            << postJson(1, Json{{"author", {{"id", 9}, {"name", "Ходок"}, {"username", "walks"}}}})
            << "/users/walks/mute" << QList<bool>{false, true, false, false};
        // No owner and no user name leave nothing to address. The action then ends without a
        // request and without an error; the empty path stands for that.
        QTest::newRow("neither") << postJson(1, Json{{"author", {{"id", 9}, {"name", "Без имени"}}}}) << ""
                                 << QList<bool>{false, false, false, false};
    }

    void mutingMarksEveryPostOfTheSource()
    {
        QFETCH(Json, post);
        QFETCH(QString, path);
        QFETCH(QList<bool>, muted);
        FeedFixture f;
        const Json walker{{"id", 9}, {"name", "Ходок"}, {"username", "walks"}};
        f.putAll({Post::fromJson(postJson(10, Json{{"owner", {{"type", "community"}, {"slug", "walks"}}}})),
                         Post::fromJson(postJson(11, Json{{"author", walker}})),
                         Post::fromJson(postJson(12, Json{{"owner", {{"type", "community"}, {"slug", "other"}}}, {"author", walker}})),
                         Post::fromJson(postJson(13))});
        f.service.on("POST", "/communities/walks/mute", FakeResponse::withStatus(204));
        f.service.on("POST", "/users/walks/mute", FakeResponse::withStatus(204));
        f.service.on("DELETE", "/communities/walks/mute", FakeResponse::withStatus(204));
        f.service.on("DELETE", "/users/walks/mute", FakeResponse::withStatus(204));

        // The post passed in has id 1 and is not among the cached ones: posts are picked by their
        // source, not by the id of the tapped card.
        await(f.actions->muteSource(Post::fromJson(post)));
        QList<bool> marked;
        for (qint64 id : {10, 11, 12, 13})
            marked << f.cache->find(id)->sourceMuted;
        QCOMPARE(marked, muted);
        QCOMPARE(f.service.requests().size(), path.isEmpty() ? 0 : 1);
        if (!path.isEmpty())
            QCOMPARE(f.service.requests()[0].path, path);

        // Unmuting has to clear the marks of the same posts. In the row without a source it passes
        // quietly once more, with nothing to clear.
        await(f.actions->unmuteSource(Post::fromJson(post)));
        for (qint64 id : {10, 11, 12, 13})
            QVERIFY(!f.cache->find(id)->sourceMuted);
    }

    // A mute made elsewhere (a person's page, a community's page, the
    // settings' unmute) marks the posts held as the card's own does, and
    // letting the source back clears the mark.
    void aMuteMadeElsewhereMarksThePostsHeld_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QList<bool>>("muted");
        QTest::newRow("a person, by the posts' service") << "user" << QList<bool>{false, true, false};
        QTest::newRow("a community, by the posts' service") << "community" << QList<bool>{true, false, false};
        QTest::newRow("a community, from its page") << "community page" << QList<bool>{true, false, false};
    }
    void aMuteMadeElsewhereMarksThePostsHeld()
    {
        QFETCH(QString, where);
        QFETCH(QList<bool>, muted);
        FeedFixture f;
        const Json walker{{"id", 9}, {"name", "Ходок"}, {"username", "walks"}};
        f.putAll({Post::fromJson(postJson(10, Json{{"owner", {{"type", "community"}, {"slug", "walks"}}}})),
                  Post::fromJson(postJson(11, Json{{"author", walker}})), Post::fromJson(postJson(13))});
        for (const char *method : {"POST", "DELETE"}) {
            f.service.on(method, "/communities/walks/mute", FakeResponse::withStatus(204));
            f.service.on(method, "/users/walks/mute", FakeResponse::withStatus(204));
        }
        // This repository is given the client and shutOut, but neither the cache nor the actions,
        // so the marks have to come about through what it shares with the fixture.
        CommunitiesRepository communities(*f.client, &f.shutOut);
        const auto setMuted = [&](bool on) {
            if (where == "user")
                await(on ? f.posts->muteUser("walks") : f.posts->unmuteUser("walks"));
            else if (where == "community")
                await(on ? f.posts->muteCommunity("walks") : f.posts->unmuteCommunity("walks"));
            else
                await(on ? communities.muteCommunity("walks") : communities.unmuteCommunity("walks"));
        };
        const auto marks = [&f] {
            QList<bool> marked;
            for (qint64 id : {10, 11, 13})
                marked << f.cache->find(id)->sourceMuted;
            return marked;
        };

        // PostActions takes no part in these calls, and the marks must be there as soon as the
        // awaited call has ended.
        setMuted(true);
        QCOMPARE(marks(), muted);
        setMuted(false);
        QCOMPARE(marks(), (QList<bool>{false, false, false}));
    }

    void commentCountFollowsTheThread()
    {
        FeedFixture f;
        // From 1 the count goes to 2; then 2 - 5 would be -3 and is held at 0. Post 6 is not
        // cached, and a change of its count must not create an entry for it.
        cachedPost(f, Json{{"comments_count", 1}});
        f.actions->bumpComments(5, CountMoves::sent(), 1);
        QCOMPARE(f.cache->find(5)->commentsCount, 2);
        f.actions->bumpComments(5, CountMoves::sent(), -5);
        QCOMPARE(f.cache->find(5)->commentsCount, 0);
        f.actions->bumpComments(6, CountMoves::sent(), 1);
        QVERIFY(!f.cache->contains(6));
    }

    void otherThreadsCountThroughBumps()
    {
        CommentCountBumps bumps;
        QSignalSpy bumped(&bumps, &CommentCountBumps::bumped);
        // The photo, the article and, below, a reel share the number 4: the kind is part of the
        // key, so their counts stay apart.
        const CommentsSource photo = CommentsSource::photo(4);
        const CommentsSource article = CommentsSource::article(QStringLiteral("4"));
        bumps.bump(photo, CountMoves::sent(), 1);
        bumps.bump(photo, CountMoves::sent(), 1);
        // Kept in a variable so that it can be compared at the end: the signal has to pass on the
        // very value that bump() was given.
        const quint64 deletedAt = CountMoves::sent();
        bumps.bump(article, deletedAt, -1);
        bumps.bump(article, CountMoves::sent(), 0);
        // These are running sums of changes, so unlike a cached post's count they may fall below
        // 0, as the article's -1 does.
        QCOMPARE(bumps.value(photo), 2);
        QCOMPARE(bumps.value(article), -1);
        QCOMPARE(bumps.value(CommentsSource::reel(4)), 0);
        // Four bumps, three signals: the one by 0 stays silent.
        QCOMPARE(bumped.size(), 3);
        QCOMPARE(bumped.last().at(0).value<CommentsSource>(), article);
        QCOMPARE(bumped.last().at(1).toULongLong(), deletedAt);
        QCOMPARE(bumped.last().at(2).toLongLong(), -1);
    }
};

// Cache, actions and lists are used here without a window, so the GUI-less application is enough.
QTEST_GUILESS_MAIN(TestPostActions)
#include "tst_post_actions.moc"
