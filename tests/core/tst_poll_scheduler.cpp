// The poll scheduler: one run in flight per topic, pauses while signed out
// or hidden, a run at once on return, back-off after failures.
#include "core/utils/poll_scheduler.h"

#include <QSignalSpy>
#include <QTest>
#include <qcoro/qcorotimer.h>

#include <chrono>
#include <stdexcept>

using namespace pelm;
using namespace std::chrono_literals;

namespace {

// The owner of a topic: counts its runs, each taking `duration` and failing
// while `failing` is set.
class Poller : public QObject {
public:
    int started = 0;
    int inFlight = 0;
    int mostInFlight = 0;
    bool failing = false;
    std::chrono::milliseconds duration{0};

    Job<void> run()
    {
        ++started;
        ++inFlight;
        mostInFlight = std::max(mostInFlight, inFlight);
        if (duration.count() > 0)
            co_await QCoro::sleepFor(duration);
        --inFlight;
        if (failing)
            throw std::runtime_error("down");
    }
};

struct Fixture {
    PollScheduler scheduler;
    Poller poller;

    Fixture(bool signedIn = true)
    {
        scheduler.setJitter([] { return 1.0; });
        scheduler.setSignedIn(signedIn);
    }

    PollTopic *add(std::chrono::milliseconds interval, PollScheduler::Start start = PollScheduler::Start::now)
    {
        return scheduler.add(&poller, QStringLiteral("topic"), interval, [this] { return poller.run(); }, start);
    }
};

} // namespace

class TestPollScheduler : public QObject {
    Q_OBJECT

private slots:
    void startsAsAsked_data()
    {
        QTest::addColumn<bool>("now");
        QTest::addColumn<int>("runsAtOnce");
        QTest::newRow("at once") << true << 1;
        QTest::newRow("one interval later") << false << 0;
    }

    void startsAsAsked()
    {
        QFETCH(bool, now);
        QFETCH(int, runsAtOnce);
        Fixture f;
        PollTopic *topic = f.add(60ms, now ? PollScheduler::Start::now : PollScheduler::Start::afterInterval);
        QCOMPARE(f.poller.started, runsAtOnce);
        QVERIFY(topic->scheduled());
        QTRY_VERIFY(f.poller.started > runsAtOnce);
    }

    // A slow service never gets two runs of one topic at once; a run asked
    // for meanwhile follows the one on its way, once.
    void oneRunInFlight()
    {
        Fixture f;
        f.poller.duration = 80ms;
        PollTopic *topic = f.add(20ms);
        QCOMPARE(f.poller.inFlight, 1);
        topic->runNow();
        topic->runNow();
        QTest::qWait(300);
        QCOMPARE(f.poller.mostInFlight, 1);
        QVERIFY(f.poller.started >= 2);
        // The next run is due an interval after the last one ended, never
        // while it runs.
        QVERIFY(!topic->scheduled() || !topic->running());
    }

    void pausesWhileSignedOutOrHidden_data()
    {
        QTest::addColumn<bool>("signOut");
        QTest::newRow("signed out") << true;
        QTest::newRow("hidden") << false;
    }

    void pausesWhileSignedOutOrHidden()
    {
        QFETCH(bool, signOut);
        Fixture f;
        PollTopic *topic = f.add(30ms);
        QTRY_VERIFY(f.poller.started >= 2);
        if (signOut)
            f.scheduler.setSignedIn(false);
        else
            f.scheduler.setShown(false);
        QVERIFY(!topic->scheduled());
        const int before = f.poller.started;
        QTest::qWait(150);
        QCOMPARE(f.poller.started, before);
        // Back: every topic runs at once.
        if (signOut)
            f.scheduler.setSignedIn(true);
        else
            f.scheduler.setShown(true);
        QCOMPARE(f.poller.started, before + 1);
        QVERIFY(topic->scheduled());
    }

    void nothingRunsBeforeSignIn()
    {
        Fixture f(false);
        PollTopic *topic = f.add(10ms);
        QTest::qWait(60);
        QCOMPARE(f.poller.started, 0);
        QVERIFY(!topic->scheduled());
        f.scheduler.setSignedIn(true);
        QCOMPARE(f.poller.started, 1);
    }

    // The owner turns its topic off and on (the feed leaves the screen and
    // comes back): on again, it runs one interval later.
    void enabledByItsOwner()
    {
        Fixture f;
        PollTopic *topic = f.add(40ms);
        topic->setEnabled(false);
        const int before = f.poller.started;
        QTest::qWait(120);
        QCOMPARE(f.poller.started, before);
        topic->setEnabled(true);
        QCOMPARE(f.poller.started, before);
        // Counted as "more", not "one more": on a loaded machine the topic may
        // run again between two looks.
        QTRY_VERIFY(f.poller.started > before);
    }

    void backsOffAfterFailures_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<double>("jitter");
        QTest::addColumn<qint64>("delay");
        QTest::newRow("none") << 0 << 1.5 << qint64(1000);
        QTest::newRow("one") << 1 << 1.0 << qint64(2000);
        QTest::newRow("three") << 3 << 1.0 << qint64(8000);
        QTest::newRow("with jitter") << 2 << 1.1 << qint64(4400);
        QTest::newRow("capped") << 12 << 1.0 << qint64(PollScheduler::maxBackoff.count());
    }

    void backsOffAfterFailures()
    {
        QFETCH(int, failures);
        QFETCH(double, jitter);
        QFETCH(qint64, delay);
        Fixture f;
        f.scheduler.setJitter([jitter] { return jitter; });
        f.poller.failing = true;
        PollTopic *topic = f.add(1s);
        for (int i = 1; i < failures; ++i)
            topic->runNow();
        QCOMPARE(topic->failures(), failures == 0 ? 1 : failures);
        if (failures == 0) {
            f.poller.failing = false;
            topic->runNow();
        }
        QCOMPARE(topic->failures(), failures);
        QCOMPARE(topic->nextDelay().count(), delay);
    }

    void goesWithItsOwner()
    {
        PollScheduler scheduler;
        scheduler.setSignedIn(true);
        auto poller = std::make_unique<Poller>();
        poller->duration = 50ms;
        QPointer<PollTopic> topic =
            scheduler.add(poller.get(), QStringLiteral("thread"), 20ms, [p = poller.get()] { return p->run(); });
        QCOMPARE(scheduler.topic(QStringLiteral("thread")), topic.data());
        poller.reset();
        QVERIFY(topic.isNull());
        QCOMPARE(scheduler.topic(QStringLiteral("thread")), nullptr);
        QTest::qWait(100);
    }
};

QTEST_GUILESS_MAIN(TestPollScheduler)
#include "tst_poll_scheduler.moc"
