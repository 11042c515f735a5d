// Which reel of the player plays, which loads ahead and which hold nothing;
// when a view counts (after the view delay as the current page without a
// break, once for each time a reel is shown; a reel shown from the start
// waits for its player); the screen-wide sound; pausing; and what a list
// that changes under the pager does to the current page.
#include "features/reels/presentation/reel_playback.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <map>
#include <memory>

using namespace pelm;

namespace {

constexpr int kDelay = 80;

// Reels 1…n; those in `unplayable` have no video, those in `processing`
// are still being prepared.
QList<ReelPlayback::Entry> entries(int n, const QList<qint64> &unplayable = {}, const QList<qint64> &processing = {})
{
    QList<ReelPlayback::Entry> out;
    for (qint64 id = 1; id <= n; ++id) {
        const bool busy = processing.contains(id);
        out.append({id, !unplayable.contains(id) && !busy, busy});
    }
    return out;
}

struct Fixture {
    ReelPlayback playback;
    QList<qint64> counted;
    // The items the pager made for pages, by reel.
    std::map<qint64, std::unique_ptr<QObject>> views;

    explicit Fixture(int n = 5, int initial = 0)
    {
        playback.setViewDelay(kDelay);
        QObject::connect(&playback, &ReelPlayback::viewDue, &playback, [this](qint64 id) { counted.append(id); });
        playback.setInitialIndex(initial);
        playback.setEntries(entries(n));
    }

    // The pages the pager has made: the current one and its neighbours.
    void build(int from, int to)
    {
        for (int i = from; i <= to; ++i) {
            auto &view = views[i + 1];
            if (!view)
                view = std::make_unique<QObject>();
            playback.pageOf(double(i + 1), view.get());
        }
    }
    // The pager dropped the page of reel `id`.
    void drop(qint64 id)
    {
        views.erase(id);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ReelPageState *page(qint64 id) { return playback.existingPage(id); }

    // Which pages hold a player, as "2,3".
    QString holding()
    {
        QStringList out;
        for (qint64 id = 1; id <= playback.entries().size(); ++id) {
            if (ReelPageState *state = playback.existingPage(id); state && state->holdsPlayer())
                out << QString::number(id);
        }
        return out.join(QLatin1Char(','));
    }
    QString playing()
    {
        QStringList out;
        for (qint64 id = 1; id <= playback.entries().size(); ++id) {
            if (ReelPageState *state = playback.existingPage(id); state && state->playing())
                out << QString::number(id);
        }
        return out.join(QLatin1Char(','));
    }
};

} // namespace

class TestReelPlayback : public QObject {
    Q_OBJECT

private slots:
    // Only the current reel and the next one hold a player; the rest hold
    // none, wherever the pager stands.
    void onlyTheCurrentAndTheNextHoldAPlayer_data()
    {
        QTest::addColumn<int>("settleAt");
        QTest::addColumn<QString>("holding");
        QTest::newRow("first") << 0 << "1,2";
        QTest::newRow("middle") << 2 << "3,4";
        QTest::newRow("last: nothing ahead") << 4 << "5";
        QTest::newRow("past the end: the last") << 9 << "5";
    }

    void onlyTheCurrentAndTheNextHoldAPlayer()
    {
        QFETCH(int, settleAt);
        QFETCH(QString, holding);
        Fixture f;
        f.build(0, 4);
        f.playback.settle(settleAt);
        QCOMPARE(f.holding(), holding);
        QCOMPARE(f.playback.preparedIndex(), f.playback.currentIndex() < 4 ? f.playback.currentIndex() + 1 : -1);
    }

    // A reel without a video or in processing never gets a player, and says
    // why it cannot be shown.
    void unplayableReelsHoldNothing()
    {
        ReelPlayback playback;
        playback.setEntries(entries(3, {1}, {2}));
        QObject views[2];
        ReelPageState *noVideo = playback.pageOf(1, &views[0]);
        ReelPageState *busy = playback.pageOf(2, &views[1]);
        QVERIFY(noVideo->active());
        QVERIFY(!noVideo->holdsPlayer());
        QVERIFY(noVideo->unavailable());
        QVERIFY(!noVideo->processing());
        QVERIFY(!busy->holdsPlayer());
        QVERIFY(busy->unavailable());
        QVERIFY(busy->processing());
        playback.togglePause(1);
        QVERIFY(!noVideo->paused());
    }

    // Only the current reel plays, once its player is ready; the next one
    // stands loaded and paused.
    void onlyTheCurrentReelPlays()
    {
        Fixture f;
        f.build(0, 1);
        QCOMPARE(f.playing(), QString());
        f.playback.playerReady(2);
        QCOMPARE(f.playing(), QString());
        f.playback.playerReady(1);
        QCOMPARE(f.playing(), QStringLiteral("1"));
        f.build(2, 2);
        f.playback.settle(1);
        QCOMPARE(f.playing(), QStringLiteral("2"));
        QVERIFY(f.page(3)->holdsPlayer());
        QVERIFY(!f.page(3)->playing());
        // The page left forgets its player.
        QVERIFY(!f.page(1)->holdsPlayer());
        QVERIFY(!f.page(1)->ready());
    }

    // A reel counts once it has been the current page for the delay without
    // a break; leaving earlier counts nothing; it counts at most once while
    // it is shown, and again when it is shown again.
    void viewsCountAfterTheDelay()
    {
        Fixture f;
        f.build(0, 2);
        f.playback.playerReady(1);
        QTest::qWait(kDelay / 3);
        f.playback.settle(1); // left reel 1 early
        QTest::qWait(kDelay * 2);
        QCOMPARE(f.counted, QList<qint64>{2});
        QTest::qWait(kDelay * 2);
        QCOMPARE(f.counted, QList<qint64>{2});
        f.playback.settle(0);
        QTest::qWait(kDelay / 3);
        f.playback.settle(1);
        QTest::qWait(kDelay * 2);
        // Reel 1 was left early again; reel 2, shown anew, counts again.
        QCOMPARE(f.counted, (QList<qint64>{2, 2}));
    }

    // A player that becomes ready while its page is current starts the
    // count over.
    void aReadyPlayerStartsTheCountOver()
    {
        Fixture f;
        f.build(0, 2);
        f.playback.settle(1);
        QTest::qWait(kDelay * 2 / 3);
        f.playback.playerReady(2);
        QTest::qWait(kDelay * 2 / 3);
        QVERIFY(f.counted.isEmpty());
        QTRY_COMPARE(f.counted, QList<qint64>{2});
    }

    // A reel shown from the screen's start waits for its player; when no
    // player can be made it counts nothing until it is current again.
    void theFirstReelWaitsForItsPlayer_data()
    {
        QTest::addColumn<int>("initial");
        QTest::newRow("the feed's first") << 0;
        QTest::newRow("a grid's tapped reel") << 3;
    }

    void theFirstReelWaitsForItsPlayer()
    {
        QFETCH(int, initial);
        Fixture f(5, initial);
        QCOMPARE(f.playback.currentIndex(), initial);
        const qint64 first = initial + 1;
        f.build(initial, initial + 1);
        QTest::qWait(kDelay * 2);
        QVERIFY(f.counted.isEmpty());
        f.playback.playerFailed(double(first));
        QTest::qWait(kDelay * 2);
        QVERIFY(f.counted.isEmpty());
        QVERIFY(f.page(first)->unavailable());
        QVERIFY(!f.page(first)->holdsPlayer());
        // Away and back: current again, it counts (and may try a player).
        f.build(initial + 2, initial + 2);
        f.playback.settle(initial + 1);
        QTest::qWait(kDelay / 3);
        f.playback.settle(initial + 2);
        f.playback.settle(initial);
        QVERIFY(f.page(first)->holdsPlayer());
        QTRY_COMPARE(f.counted, QList<qint64>{first});
    }

    // Every reel starts muted; the sound switched on in one stays on for the
    // next.
    void soundIsScreenWide()
    {
        Fixture f;
        QVERIFY(f.playback.muted());
        QSignalSpy changed(&f.playback, &ReelPlayback::mutedChanged);
        f.playback.toggleMute();
        f.playback.settle(1);
        QVERIFY(!f.playback.muted());
        QCOMPARE(changed.count(), 1);
    }

    // A tap pauses and resumes, only while a player is ready; leaving the
    // reel forgets the pause and rewinds it.
    void pauseIsTheUsersAndEndsWithThePage()
    {
        Fixture f;
        f.build(0, 1);
        ReelPageState *first = f.page(1);
        QSignalSpy rewound(first, &ReelPageState::rewind);
        f.playback.togglePause(1);
        QVERIFY(!first->paused());
        f.playback.playerReady(1);
        f.playback.togglePause(1);
        QVERIFY(first->paused());
        QVERIFY(!first->playing());
        f.playback.togglePause(1);
        QVERIFY(first->playing());
        f.playback.togglePause(1);
        f.playback.settle(1);
        QVERIFY(!first->paused());
        QCOMPARE(rewound.count(), 1);
        f.playback.settle(0);
        QVERIFY(!first->paused());
    }

    // A sheet over the reel, or a covered screen, stills it; afterwards it
    // plays on unless the user had paused it.
    void heldOrHiddenPlaysNothing_data()
    {
        QTest::addColumn<bool>("hide");
        QTest::newRow("a sheet") << false;
        QTest::newRow("a page over the screen") << true;
    }

    void heldOrHiddenPlaysNothing()
    {
        QFETCH(bool, hide);
        Fixture f;
        f.build(0, 1);
        f.playback.playerReady(1);
        QVERIFY(f.page(1)->playing());
        hide ? f.playback.setShown(false) : f.playback.setHeld(true);
        QVERIFY(!f.page(1)->playing());
        hide ? f.playback.setShown(true) : f.playback.setHeld(false);
        QVERIFY(f.page(1)->playing());
        f.playback.togglePause(1);
        hide ? f.playback.setShown(false) : f.playback.setHeld(true);
        hide ? f.playback.setShown(true) : f.playback.setHeld(false);
        QVERIFY(!f.page(1)->playing());
    }

    // A page lives while some view shows it: when the pager drops its last
    // view it goes with its timer, so a long run of reels keeps only the
    // pages on screen; shown again, it starts afresh.
    void aPageGoesWithItsLastView()
    {
        Fixture f;
        f.build(0, 2);
        QObject second;
        ReelPageState *shared = f.playback.pageOf(2, &second);
        QCOMPARE(shared, f.page(2));
        f.playback.playerReady(1);
        f.playback.settle(1);
        f.playback.playerReady(2);
        QTest::qWait(kDelay * 2);
        QCOMPARE(f.counted, QList<qint64>{2});
        f.drop(1);
        QVERIFY(!f.page(1));
        // Reel 2 is still shown by another view.
        f.drop(2);
        QVERIFY(f.page(2));
        QVERIFY(f.page(2)->counted());
        // A view that shows another reel lets go of the one it showed.
        ReelPageState *fifth = f.playback.pageOf(5, &second);
        QCOMPARE(fifth, f.page(5));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.page(2));
        QCOMPARE(f.playback.findChildren<ReelPageState *>().size(), 2);
        // Shown again: a fresh page, not counted, waiting for its player.
        f.build(1, 1);
        QVERIFY(!f.page(2)->counted());
        QVERIFY(!f.page(2)->ready());
        QTest::qWait(kDelay * 2);
        QCOMPARE(f.counted, QList<qint64>{2});
    }

    // Reels that come or go around the current one leave it current; when
    // the current one goes, the one that takes its place becomes current.
    void theCurrentReelSurvivesListChanges()
    {
        Fixture f;
        f.build(0, 3);
        f.playback.settle(2);
        QCOMPARE(f.playback.currentId().value_or(0), 3);
        QList<ReelPlayback::Entry> more = entries(6);
        more.prepend({9, true, false});
        f.playback.setEntries(more);
        QCOMPARE(f.playback.currentId().value_or(0), 3);
        QCOMPARE(f.playback.currentIndex(), 3);
        // Reel 3 deleted: reel 4, made already, becomes current and counts.
        QList<ReelPlayback::Entry> fewer = more;
        fewer.removeAt(3);
        f.playback.setEntries(fewer);
        QCOMPARE(f.playback.currentId().value_or(0), 4);
        QVERIFY(f.page(4)->active());
        QTRY_COMPARE(f.counted, QList<qint64>{4});
        // Everything gone: nothing is current.
        f.playback.setEntries({});
        QVERIFY(!f.playback.currentId());
        QVERIFY(!f.page(4)->active());
    }
};

QTEST_GUILESS_MAIN(TestReelPlayback)
#include "tst_reel_playback.moc"
