// The stand-alone fake service's feed, driven by the real repositories, lists
// and actions: every request they send gets an answer they can read, and
// what they change shows on the next read.
#include "feed_fixture.h"
#include "support/fake_feed.h"

#include <QTemporaryDir>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

// Runs the real repositories, lists and actions against a service that the fake feed has filled,
// with a fixed viewer of id 1. wholeList pages through a list to its end, so that a test can ask
// whether a post is in it at all. The action test is one long chain: each step starts from what
// the earlier ones left in the service and in the cache, so reordering its steps changes the
// numbers expected further down.
struct SeededFeed : FeedFixture {
    SeededFeed()
    {
        installFeed(service, [](const LoggedRequest &) { return FeedViewer{1, QStringLiteral("Анна Смирнова"), "anna"}; });
    }

    // The ids of a list once page 1 and every further page have arrived.
    QList<qint64> wholeList(const QString &kind, const QString &arg = {})
    {
        auto list = this->list(kind, arg);
        // A load that times out or fails gives the one id -1, which no expected list holds, so the
        // comparison in the test fails instead of working on half a list.
        if (!QTest::qWaitFor([&] { return list->state().loaded; }) || list->state().error)
            return {-1};
        while (list->state().hasMore()) {
            list->loadMore();
            if (!QTest::qWaitFor([&] { return !list->state().isLoadingMore; }) || list->state().loadMoreError)
                return {-1};
        }
        return list->state().ids;
    }
};

} // namespace

class TestFakeFeed : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    void everyListAnswers_data()
    {
        // The third column is the head of the expected list, not all of it.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("arg");
        QTest::addColumn<QList<qint64>>("first");
        QTest::newRow("feed, all") << "feed" << "all" << QList<qint64>{120, 119, 118, 117};
        QTest::newRow("feed, communities") << "feed" << "communities" << QList<qint64>{118};
        QTest::newRow("user wall, pinned first") << "user" << "anna" << QList<qint64>{114};
        QTest::newRow("community wall") << "community" << "walks" << QList<qint64>{118};
        QTest::newRow("suggested") << "suggested" << "walks" << QList<qint64>{140};
        QTest::newRow("tag") << "tag" << "весна" << QList<qint64>{120};
        QTest::newRow("hidden") << "hidden" << "" << QList<qint64>{90};
        QTest::newRow("scheduled") << "scheduled" << "" << QList<qint64>{130};
        QTest::newRow("bookmarks") << "bookmarks" << "" << QList<qint64>{119, 117};
    }

    void everyListAnswers()
    {
        QFETCH(QString, kind);
        QFETCH(QString, arg);
        QFETCH(QList<qint64>, first);
        SeededFeed f;
        const QList<qint64> ids = f.wholeList(kind, arg);
        // Cutting the list to the length of the expected head lets older posts follow. A list
        // shorter than the head stays short and fails the comparison.
        QCOMPARE(ids.mid(0, first.size()), first);
        if (kind == QLatin1String("feed") && arg == QLatin1String("all")) {
            QVERIFY2(ids.size() > 10, "the feed runs over more than one page");
            // The hidden, the scheduled and the suggested post, each of which has a list of its
            // own in the rows above.
            QVERIFY(!ids.contains(90) && !ids.contains(130) && !ids.contains(140));
        }
    }

    void actionsChangeWhatTheServiceHolds()
    {
        SeededFeed f;
        // The lookups in the cache below are dereferenced without a check, so the posts they ask
        // for have to stay in the cache for the whole test.
        f.hold({114, 117, 118, 120});
        const Post spring = await(f.actions->reload(120));
        QCOMPARE(spring.originalPostIdOrZero(), 0);

        await(f.actions->toggleLike(spring));
        const Post liked = await(f.posts->show(120));
        // A plain like is stored as the heart reaction. The next two checks compare the cache,
        // which the action changed, with the post the service has just given.
        QCOMPARE(liked.myReactionOrEmpty(), QStringLiteral("\u2764\uFE0F"));
        QCOMPARE(f.cache->find(120)->likesCount, liked.likesCount);
        QCOMPARE(f.cache->find(120)->reactions, liked.reactions);

        await(f.actions->toggleBookmark(liked));
        QVERIFY(f.wholeList("bookmarks").contains(120));

        const Post repost = await(f.actions->repost(liked, QStringLiteral("Смотрите")));
        QCOMPARE(repost.originalPostIdOrZero(), 120);
        // The seeded post had one repost already; the new one makes 2.
        QCOMPARE(f.cache->find(120)->repostsCount, 2);

        const Post poll = await(f.actions->reload(117));
        await(f.actions->vote(poll, poll.poll->options.at(1).id, std::nullopt));
        QVERIFY(f.cache->find(117)->poll->voted);
        // The copy passed here was taken before the vote. The outcome is therefore read from the
        // cache and not from that copy.
        await(f.actions->retractVote(poll));
        QVERIFY(!f.cache->find(117)->poll->voted);

        // 114 starts out pinned, so toggling takes the pin off.
        await(f.actions->togglePin(await(f.actions->reload(114))));
        QVERIFY(!f.cache->find(114)->isPinned);
        QVERIFY(!await(f.actions->publishNow(await(f.actions->reload(130)))).isScheduled);

        await(f.actions->hide(liked));
        QVERIFY(!f.wholeList("feed", "all").contains(120));
        // Hiding and muting are both taken back, because the count further down needs 118 and 120
        // in the feed again to reach 5.
        await(f.actions->unhide(liked));
        await(f.actions->muteSource(await(f.actions->reload(118))));
        QVERIFY(f.cache->find(118)->sourceMuted);
        QVERIFY(!f.wholeList("feed", "all").contains(118));
        // Takes the post from the cache, whose copy already says that its source is muted.
        await(f.actions->unmuteSource(*f.cache->find(118)));
        await(f.actions->report(liked, QStringLiteral("Спам")));
        QVERIFY(await(f.posts->approve(140)).id == 140);
        QVERIFY(f.wholeList("community", "walks").contains(140));

        // 117…120 and the approved 140; the viewer's own repost does not count.
        QCOMPARE(await(f.posts->feedNewCount("all", 116)), 5);
        const SearchResult found = await(f.posts->search(QStringLiteral("весна"), 1, "all"));
        QCOMPARE(found.posts.size(), 1);
        // Nobody has reacted to this photo yet, so one reaction without a chosen emoji brings the
        // count to 1, and the list of reactors holds one entry to match.
        QCOMPARE(await(f.engagement->react(EngagementTarget::photo(3), std::nullopt)).likesCount, 1);
        QCOMPARE(await(f.engagement->reactors(EngagementTarget::photo(3), 1)).data.size(), 1);
        QCOMPARE(await(f.posts->reactors(120, 1)).data.first().user.id, 1);
    }

    void postsAreWrittenAndDeleted()
    {
        SeededFeed f;
        QTemporaryDir dir;
        PostDraft draft;
        draft.body = QStringLiteral("Новая запись");
        // The bytes are no picture, and the service still answers with one attachment: this checks
        // how the upload is sent and counted, not what the file contains.
        draft.images = {UploadFile::fromPath(writeFile(dir, "photo.png", "not really a picture"))};
        draft.poll = PollDraft{QStringLiteral("Да?"), {QStringLiteral("Да"), QStringLiteral("Нет")}, false, false, {}, {}};
        const Post created = await(f.posts->create(draft));
        QCOMPARE(created.attachments.size(), 1);
        QCOMPARE(created.poll->options.size(), 2);

        // The last argument lists the attachments to take away. Naming the one image there leaves
        // the post without attachments while its new text stays.
        const Post edited = await(f.posts->update(created.id, QStringLiteral("Исправлено"), {}, {created.attachments.first().id}));
        QCOMPARE(edited.bodyOrEmpty(), QStringLiteral("Исправлено"));
        QVERIFY(edited.attachments.isEmpty());

        // A draft with no text, image or poll is refused, and the error is filed under body.
        const auto empty = awaitFailure<ApiException>(f.posts->create(PostDraft{}));
        QVERIFY(empty && empty->errorFor("body"));

        // Deletes through the actions and asks through the repository, so the 404 shows that the
        // service itself has dropped the post.
        await(f.actions->deletePost(created.id));
        QCOMPARE(awaitFailure<ApiException>(f.posts->show(created.id))->statusCode, 404);
    }
};

QTEST_GUILESS_MAIN(TestFakeFeed)
#include "tst_fake_feed.moc"
