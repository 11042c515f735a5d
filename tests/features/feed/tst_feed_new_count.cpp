// The feed's new-post counter: when it asks, what it sends, and when its
// count goes back to 0.
#include "features/feed/application/feed_new_count_controller.h"
#include "core/providers/root_providers.h"
#include "core/utils/poll_scheduler.h"
#include "feed_fixture.h"

#include <QSignalSpy>
#include <QElapsedTimer>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;
using namespace std::chrono_literals;

namespace {

struct Counter {
    FeedFixture f;
    PollScheduler scheduler;
    Handle<PostListController> feed;
    std::unique_ptr<FeedNewCountController> counter;
    int answered = 0;

    // A feed of these ids; the counter ticks every `interval`.
    explicit Counter(const QList<qint64> &ids, std::chrono::milliseconds interval = 1h, int count = 3, int delayMs = 0)
    {
        f.service.on("GET", "/feed", FakeResponse::ok(pageJson(ids)));
        f.service.on("GET", "/feed/new-count", [this, count, delayMs](const LoggedRequest &) {
            ++answered;
            FakeResponse answer = FakeResponse::ok(Json{{"count", count}});
            answer.delayMs = delayMs;
            return answer;
        });
        feed = Handle<PostListController>(f.list("feed", "friends"));
        scheduler.setSignedIn(true);
        counter = std::make_unique<FeedNewCountController>(QStringLiteral("friends"), *f.posts, feed, scheduler,
                                                           interval);
    }

    int asked() const { return f.service.count("GET", "/feed/new-count"); }
    bool polling() const { return counter->topic()->scheduled() || counter->topic()->running(); }
};

} // namespace

class TestFeedNewCount : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    void asksWithTheNewestIdShown()
    {
        Counter c({5, 9, 7});
        QTRY_VERIFY(c.feed->state().loaded);
        await(c.counter->check());
        QCOMPARE(c.counter->count(), 3);
        const auto request = c.f.service.last("GET", "/feed/new-count");
        QCOMPARE(queryOf(*request), QStringLiteral("since_id=9&scope=friends"));
    }

    // The user's own post just published stands on top, newer than what
    // others wrote meanwhile: the count goes on from the newest post the
    // service gave.
    void asksFromTheNewestPostTheServiceGave()
    {
        Counter c({5, 9, 7});
        QTRY_VERIFY(c.feed->state().loaded);
        Post own;
        own.id = 40;
        c.feed->prepend(own);
        QCOMPARE(c.feed->state().ids.first(), 40);
        await(c.counter->check());
        QCOMPARE(queryOf(*c.f.service.last("GET", "/feed/new-count")), QStringLiteral("since_id=9&scope=friends"));
    }

    void anEmptyFeedNeverAsks()
    {
        Counter c({});
        QTRY_VERIFY(c.feed->state().loaded);
        await(c.counter->check());
        QCOMPARE(c.asked(), 0);
        QCOMPARE(c.counter->count(), 0);
    }

    void ticksAskWhileTheFeedIsShown()
    {
        QElapsedTimer clock;
        clock.start();
        Counter c({4}, 300ms);
        QVERIFY(c.polling());
        QTRY_VERIFY(c.feed->state().loaded);
        // The first ask comes one interval later, not at once (checked only
        // when the machine was quick enough to tell).
        if (clock.elapsed() < 250)
            QCOMPARE(c.asked(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(c.asked() >= 2, 10000);
        QTRY_COMPARE(c.counter->count(), 3);

        c.counter->setShown(false);
        QVERIFY(!c.counter->topic()->scheduled());
        // An ask already on its way may still land; none starts after it.
        QTest::qWait(100);
        const int asked = c.asked();
        QTest::qWait(700);
        QCOMPARE(c.asked(), asked);

        c.counter->setShown(true);
        QTRY_VERIFY(c.asked() > asked);
    }

    void aTickDuringAnAskIsSkipped()
    {
        Counter c({4}, 20ms, 3, 200);
        QTRY_VERIFY(c.feed->state().loaded);
        QTRY_COMPARE(c.asked(), 1);
        QTest::qWait(120); // several ticks while the answer is on its way
        QCOMPARE(c.asked(), 1);
        QTRY_COMPARE(c.answered, 1);
        QTRY_COMPARE(c.counter->count(), 3);
    }

    void aFailedAskKeepsTheCount()
    {
        Counter c({4});
        QTRY_VERIFY(c.feed->state().loaded);
        await(c.counter->check());
        c.f.service.on("GET", "/feed/new-count", FakeResponse::withStatus(500));
        // The failure passes on, so that the scheduler waits longer.
        QVERIFY(awaitFailure<ApiException>(c.counter->check()));
        QCOMPARE(c.counter->count(), 3);
        // Not stuck: the next ask goes out.
        QVERIFY(awaitFailure<ApiException>(c.counter->check()));
        QCOMPARE(c.asked(), 3);
    }

    void aReloadedFeedShowsWhatWasNew()
    {
        Counter c({4});
        QTRY_VERIFY(c.feed->state().loaded);
        await(c.counter->check());
        QCOMPARE(c.counter->count(), 3);

        // A next page leaves the count alone; page 1 again clears it.
        QSignalSpy changed(c.counter.get(), &FeedNewCountController::countChanged);
        c.feed->load();
        QCOMPARE(c.counter->count(), 3);
        QTRY_COMPARE(c.counter->count(), 0);
        QCOMPARE(changed.size(), 1);

        // A reload that fails ends a load of the loaded feed all the same.
        await(c.counter->check());
        QCOMPARE(c.counter->count(), 3);
        c.f.service.on("GET", "/feed", FakeResponse::withStatus(500));
        c.feed->load();
        QCOMPARE(c.counter->count(), 3);
        QTRY_VERIFY(c.feed->state().error);
        QCOMPARE(c.counter->count(), 0);

        await(c.counter->check());
        QCOMPARE(c.counter->count(), 3);
        c.counter->reset();
        QCOMPARE(c.counter->count(), 0);
    }

    // A count asked for before the pill was tapped, or before the feed was
    // loaded again, counts from what the feed showed then: it never brings
    // the pill back.
    void aCountAskedBeforeAResetIsDropped_data()
    {
        QTest::addColumn<bool>("byReload");
        QTest::newRow("pill tapped") << false;
        QTest::newRow("feed reloaded") << true;
    }

    void aCountAskedBeforeAResetIsDropped()
    {
        QFETCH(bool, byReload);
        Counter c({4}, 1h, 5, 150);
        QTRY_VERIFY(c.feed->state().loaded);
        auto asking = c.counter->check();
        QTRY_COMPARE(c.asked(), 1);
        if (byReload) {
            c.feed->load();
            QTRY_VERIFY(!c.feed->state().isLoading);
        } else {
            c.counter->reset();
        }
        await(std::move(asking));
        QCOMPARE(c.counter->count(), 0);
        // The next ask counts again.
        await(c.counter->check());
        QCOMPARE(c.counter->count(), 5);
    }

    void livesWhileTheFeedScreenHoldsIt()
    {
        FakeService service;
        service.makeCurrent();
        service.on("GET", "/feed", FakeResponse::ok(pageJson({1})));
        ProviderContainer c;
        c.overrideWith(tokenStorageProvider, std::make_unique<TokenStorage>(std::make_unique<MemorySecureStore>()));
        const PostSource feed = PostSource::feed(QStringLiteral("all"));

        Handle<PostListController> list = c.acquire(postListProvider, feed);
        QCOMPARE(c.acquire(postListProvider, feed).get(), list.get());
        QVERIFY(c.acquire(postListProvider, PostSource::feed(QStringLiteral("friends"))) != list);

        // The counter keeps its scope's feed alive, and goes with the screen.
        Handle<FeedNewCountController> counter = c.acquire(feedNewCountProvider, QStringLiteral("all"));
        QVERIFY(counter->topic());
        QPointer<FeedNewCountController> watched(counter.get());
        list.reset();
        QVERIFY(c.exists(postListProvider, feed));
        counter.reset();
        QVERIFY(!c.exists(feedNewCountProvider, QStringLiteral("all")));
        QTRY_VERIFY(!watched);
        QVERIFY(!c.exists(postListProvider, feed));

        // The cache belongs to the account; a view of one post holds its post
        // there, and both go once the last view lets go.
        Handle<PostEntry> entry = c.acquire(postProvider, qint64(3));
        c.read(postCacheProvider).put(Post::fromJson(postJson(3)));
        QTest::qWait(0);
        QVERIFY(entry->present());
        entry.reset();
        QTRY_VERIFY(!c.exists(postProvider, qint64(3)));
        QTRY_VERIFY(!c.read(postCacheProvider).contains(3));
        entry = c.acquire(postProvider, qint64(3));
        c.dropAccountState();
        QVERIFY(!c.exists(postCacheProvider));
        QVERIFY(!c.exists(postProvider, qint64(3)));
        QVERIFY(!c.read(postCacheProvider).contains(3));
    }
};

QTEST_GUILESS_MAIN(TestFeedNewCount)
#include "tst_feed_new_count.moc"
