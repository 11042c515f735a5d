// The story viewer over a signed-in session and the fake service: where it
// starts, how the time of a story runs, holds and goes on, how taps, keys and
// swipes step through stories and groups, what it sends (the view mark, the
// reply, the reaction, the vote, the deletion) and what it shows meanwhile;
// and the story frame's own arithmetic (overlay places, poll shares, texts).
#include "core/utils/clock.h"
#include "core/widgets/toast_controller.h"
#include "features/stories/application/stories_controller.h"
#include "features/stories/presentation/story_content_kit.h"
#include "features/stories/presentation/story_timer.h"
#include "features/stories/presentation/story_viewer_model.h"
#include "features/stories/presentation/story_viewers_list.h"
#include "support/screen_fixture.h"

#include <QPointer>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QVector3D>

using namespace pelm;
using namespace pelm::testing;

// QTest::addColumn and QFETCH pass their values through QVariant, so Json has to be a known
// metatype before a data table can have a Json column. The macro belongs at global scope, outside
// the namespaces below.
Q_DECLARE_METATYPE(pelm::Json)

namespace {

// The signed-in user has id 7, and story() gives author 7 the right to delete and no right to
// reply. The two ids have to agree, or the group of author 7 would stop being the user's own.
const Json me{{"id", 7}, {"name", "Анна Смирнова"}, {"username", "anna"}};

// An id outside the table still gives a usable person, named "Гость". The username is built from
// the id, so person(8) is "user8", which is why the navigation tests expect /users/user8.
Json person(qint64 id)
{
    static const QMap<qint64, QString> names{{7, QStringLiteral("Анна Смирнова")},
                                             {8, QStringLiteral("Мария Петрова")},
                                             {9, QStringLiteral("Сергей Волков")}};
    return Json{{"id", id},
                {"name", names.value(id, QStringLiteral("Гость")).toStdString()},
                {"username", "user" + std::to_string(id)}};
}

// A text story of `author`; `extra` keys are added or replace.
Json story(qint64 id, qint64 author, bool viewed = false, const Json &extra = Json::object())
{
    Json s{{"id", id},
           {"type", "text"},
           {"text", "История " + std::to_string(id)},
           {"background", "ocean"},
           {"user", person(author)},
           {"is_viewed", viewed},
           {"can", {{"reply", author != 7}, {"delete", author == 7}}}};
    // A key of `extra` replaces the whole top-level value and does not merge into it: passing can
    // = {reply: false} also drops the delete flag set above.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        s[it.key()] = it.value();
    return s;
}

Json group(qint64 author, const Json &stories)
{
    // The unseen flag is worked out from the stories, so the two cannot disagree. A story without
    // is_viewed counts as unseen, and a group without stories has nothing unseen.
    bool unseen = false;
    for (const Json &s : stories)
        unseen = unseen || !s.value("is_viewed", false);
    return Json{{"user", person(author)}, {"has_unseen", unseen}, {"stories", stories}};
}

// Maria: three stories, Sergey: two, and the user's own one.
Json tray()
{
    // Story ids are the author's id followed by a place, so 82 is the second story of author 8.
    // Maria's and Sergey's stories are all unviewed; the user's own is viewed and carries the
    // count of 3 that a later test reads as a label.
    return Json::array({group(8, Json::array({story(81, 8), story(82, 8), story(83, 8)})),
                        group(9, Json::array({story(91, 9), story(92, 9)})),
                        group(7, Json::array({story(71, 7, true, {{"views_count", 3}})}))});
}

QList<StoryGroup> groupsOf(const Json &json)
{
    QList<StoryGroup> groups;
    for (const Json &g : json)
        groups.append(StoryGroup::fromJson(g));
    return groups;
}

// A clock the test moves itself.
struct ManualClock {
    // It moves only when a test adds to it, so however slow the machine is, no story time passes
    // unasked.
    qint64 now = 1000;
    ManualClock()
    {
        // The time source is static, one for all timers, and the callback keeps `this`. The clock
        // must therefore stay where it was made, and a copy of it would take the source away from
        // the first one when it is destroyed.
        StoryTimer::setTimeSourceForTesting([this] { return now; });
    }
    ~ManualClock() { StoryTimer::setTimeSourceForTesting({}); }
};

// Most tests that need a model but no window use this. Members are destroyed in reverse order, so
// the model and its timer go before the clock they read; keep `clock` declared above `model`.
struct ViewerFixture : ScreenFixture {
    ManualClock clock;
    RecordingNavigator &moves = recordMoves();
    Json groups;
    std::unique_ptr<StoryViewerModel> model;

    // The `::` is needed: a parameter is already in scope in its own default value, so a plain
    // tray() would mean the Json parameter and not the function.
    explicit ViewerFixture(Json tray = ::tray()) : ScreenFixture(me), groups(std::move(tray))
    {
        // The service hands out the same groups that open() gives to the model, so the
        // controller's list and the opening agree until a test changes something.
        service.on("GET", "/stories", FakeResponse::ok(Json{{"data", groups}}));
        // The route takes the view mark of whatever story is shown, so a test that is not about
        // view marks need not set one up. Tests add their other routes themselves.
        service.on("POST", "/stories/:id/view", FakeResponse::ok(Json::object()));
    }

    StoriesController &stories() { return container().read(storiesProvider); }

    // The viewer's model made in C++ over the loaded groups, opened at `start`.
    StoryViewerModel &open(int start = 0)
    {
        // The helper returns a reference, and QVERIFY leaves a function with a bare return, so it
        // cannot be used here. A failed step only warns, and the test's own comparisons have to
        // catch what follows.
        if (!signIn())
            qWarning("no session");
        // The model is made once the controller has stopped loading, so a list arriving late does
        // not disturb the first checks.
        if (!QTest::qWaitFor([this] { return !stories().state().isLoading(); }))
            qWarning("the groups never came");
        // The order counts: the opening groups are set before start() shows a story. A second call
        // would replace the model and leave references from the first call dangling.
        model = std::make_unique<StoryViewerModel>();
        model->setOpening(groupsOf(groups), start);
        model->start();
        return *model;
    }

    // Time passes; the viewer looks at its clock as its ticks would.
    void advance(qint64 ms)
    {
        // The clock moves first and one tick then sees the whole jump, so six seconds of a story
        // cost no real time. open() must have been called, since the model is used without a
        // check.
        clock.now += ms;
        model->timer().tick();
    }

    // The id is brought to qint64 so that QCOMPARE has the same type on both sides.
    qint64 shownId() const { return qint64(model->storyId()); }

    // The JSON body of the last such request, as text.
    QString sent(const char *method, const char *path) const
    {
        // A null string means that no such request came or that it had no JSON body. dump() writes
        // without spaces, so the tests compare the exact text, as in {"choice":1}.
        const auto request = service.last(QLatin1String(method), QLatin1String(path));
        return request && request->json ? QString::fromStdString(request->json->dump()) : QString();
    }

    // The newest toast and its tone.
    QPair<QString, int> toast()
    {
        auto &toasts = container().read(toastControllerProvider);
        const int rows = toasts.rowCount();
        // Without a toast the pair is an empty text and 0, so a QTRY_COMPARE on toast() can poll
        // from before the first one appears.
        if (!rows)
            return {};
        const QModelIndex last = toasts.index(rows - 1);
        return {toasts.data(last, ToastController::MessageRole).toString(),
                toasts.data(last, ToastController::ToneRole).toInt()};
    }
};

// The viewer opened through QML over a window, as the tray opens it.
struct ShownViewer : ViewerFixture {
    // The viewer goes once it has closed.
    QPointer<QObject> popup;
    // Found inside the popup, so it may go together with it. After a close the tests ask closed()
    // and do not go through this pointer.
    QPointer<StoryViewerModel> viewer;

    // `serve` gives the service more routes before the viewer opens.
    explicit ShownViewer(Json tray = ::tray(), int start = 0, const std::function<void(FakeService &)> &serve = {})
        : ViewerFixture(std::move(tray))
    {
        // These routes are for what the viewer asks for while it opens, such as a picture. Routes
        // used only after a later action can be added once the fixture stands.
        if (serve)
            serve(service);
        if (!signIn() || !QTest::qWaitFor([this] { return !stories().state().isLoading(); }))
            qWarning("no session or no groups");
        // The base class has to be named, because ViewerFixture::open(int) hides
        // ScreenFixture::open. When the screen does not load, `viewer` stays null, and the
        // QVERIFY(f.viewer) at the start of the tests stops them.
        if (!ScreenFixture::open(QStringLiteral("StoryOverlayPill.qml")))
            return;
        // The wait that follows is for `opened`, so that keys and presses sent next meet a viewer
        // that is already open. Its result is dropped on purpose, as a constructor cannot fail a
        // test.
        popup = openStoryViewer(screen, groupsOf(groups), start);
        if (popup)
            viewer = popup->findChild<StoryViewerModel *>();
        (void)QTest::qWaitFor([this] { return popup && popup->property("opened").toBool(); });
    }

    // Deleted and merely hidden both count as closed, since the popup goes some time after it
    // closes. A popup that never opened looks the same, so a test has to check `viewer` before it
    // relies on this.
    bool closed() const { return !popup || !popup->property("visible").toBool(); }
    QQuickItem *inViewer(const char *name) const
    {
        // The search starts at the window's content item and sees visible items only. A null
        // result therefore means hidden or absent, which is what the check for storyPictureFailed
        // relies on.
        return findVisibleItem(harness->window().contentItem(), QLatin1String(name));
    }
};

} // namespace

// Each private slot is a test, except init() and the slots ending in _data, which give rows to the
// slot of the same name. The class has no members: a test that needs a session builds its own
// fixture, so tests do not pass state on to one another.
class TestStoryViewer : public QObject {
    Q_OBJECT

private slots:
    // QTest calls this before each test and again before each data row. It clears the app-wide
    // test clock, which is separate from the time source that ManualClock gives to StoryTimer.
    void init() { setClockForTesting({}); }

    // Where a group starts -------------------------------------------------

    void startsAtTheFirstUnviewedStory_data()
    {
        QTest::addColumn<QList<bool>>("viewed");
        QTest::addColumn<qint64>("firstShown");
        QTest::newRow("none viewed") << QList<bool>{false, false, false} << qint64(81);
        QTest::newRow("first two viewed") << QList<bool>{true, true, false} << qint64(83);
        // With nothing left unviewed there is no first unviewed story, and the group starts over
        // at 81 instead of ending at once.
        QTest::newRow("all viewed") << QList<bool>{true, true, true} << qint64(81);
    }

    void startsAtTheFirstUnviewedStory()
    {
        QFETCH(QList<bool>, viewed);
        QFETCH(qint64, firstShown);
        ViewerFixture f(Json::array({group(8, Json::array({story(81, 8, viewed[0]), story(82, 8, viewed[1]),
                                                           story(83, 8, viewed[2])}))}));
        auto &viewer = f.open();
        QCOMPARE(f.shownId(), firstShown);
        // Starting further in does not shorten the group: the viewed stories still count, so going
        // back to them is possible.
        QCOMPARE(viewer.storyCount(), 3);
    }

    // The tray counts its groups as the service gave them, empty ones and
    // authors without an id among them.
    void opensOnTheTappedGroup_data()
    {
        QTest::addColumn<Json>("groups");
        QTest::addColumn<int>("start");
        QTest::addColumn<qint64>("firstShown");
        const Json none = Json::array();
        // Index 1 counts the empty group as well, so it means author 8. If empty groups were
        // dropped before the index was used, 1 would land on author 9 and show 91.
        QTest::newRow("an empty group before it")
            << Json::array({group(5, none), group(8, Json::array({story(81, 8)})), group(9, Json::array({story(91, 9)}))})
            << 1 << qint64(81);
        // Here index 1 is the empty group itself. The search goes forward first, so 91 is shown
        // and not 81.
        QTest::newRow("the tapped group is empty: the next")
            << Json::array({group(8, Json::array({story(81, 8)})), group(5, none), group(9, Json::array({story(91, 9)}))})
            << 1 << qint64(91);
        // Nothing follows index 2, so the search turns back to the nearest group with stories,
        // which shows 91.
        QTest::newRow("the last group is empty: the one before")
            << Json::array({group(8, Json::array({story(81, 8)})), group(9, Json::array({story(91, 9)})), group(5, none)})
            << 2 << qint64(91);
        // Both authors have id 0. Finding the tapped group by its author's id would stop at the
        // first of them and show 101; only the place in the list tells them apart.
        QTest::newRow("two authors without an id")
            << Json::array({group(0, Json::array({story(101, 0)})), group(0, Json::array({story(102, 0)}))}) << 1
            << qint64(102);
    }

    void opensOnTheTappedGroup()
    {
        QFETCH(Json, groups);
        QFETCH(int, start);
        QFETCH(qint64, firstShown);
        ViewerFixture f(groups);
        auto &viewer = f.open(start);
        QCOMPARE(f.shownId(), firstShown);
        // The page is noted before the view mark has gone out, so the last comparison can show
        // that the change in the groups moved nothing.
        const int page = viewer.currentGroup();
        // Marked viewed, the groups change under the viewer: it stays.
        QTRY_COMPARE(f.service.count("POST", QStringLiteral("/stories/%1/view").arg(firstShown)), 1);
        QVERIFY(viewer.story()->isViewed);
        QCOMPARE(f.shownId(), firstShown);
        QCOMPARE(viewer.currentGroup(), page);
    }

    // Timing ----------------------------------------------------------------

    void storyTimerRunsHoldsAndEndsOnce()
    {
        ManualClock clock;
        StoryTimer timer;
        QSignalSpy finished(&timer, &StoryTimer::finished);
        // The run is cut in two: 3000 ms before the stop and 3000 ms after it make up the 6000.
        // The 10000 ms that pass in between must not count, or the timer would end at the first
        // tick after it runs again.
        timer.reset(6000);
        timer.run();
        clock.now += 3000;
        timer.tick();
        QCOMPARE(timer.progress(), 0.5);
        timer.stop();
        clock.now += 10000;
        timer.tick();
        QCOMPARE(timer.progress(), 0.5);
        timer.run();
        // 3000 + 2999 = 5999, one millisecond short, so nothing is finished yet. The next
        // millisecond ends it, which pins the end at exactly the set length.
        clock.now += 2999;
        timer.tick();
        QCOMPARE(finished.count(), 0);
        clock.now += 1;
        timer.tick();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(timer.progress(), 1.0);
        QVERIFY(!timer.running());
        // Through: a run without a reset does nothing.
        timer.run();
        clock.now += 1000;
        timer.tick();
        QCOMPARE(finished.count(), 1);
    }

    void storyRunsForItsDurationThenTheNextStarts_data()
    {
        QTest::addColumn<Json>("duration");
        QTest::addColumn<qint64>("runsMs");
        QTest::newRow("no duration: 6 s") << Json() << qint64(6000);
        QTest::newRow("its own 10 s") << Json(10) << qint64(10000);
        // A duration of zero is treated like a missing one. Taken literally it would end the story
        // as soon as it started.
        QTest::newRow("zero: 6 s") << Json(0) << qint64(6000);
    }

    void storyRunsForItsDurationThenTheNextStarts()
    {
        QFETCH(Json, duration);
        QFETCH(qint64, runsMs);
        Json first = story(81, 8);
        // The null row leaves the key out altogether, so it tests a story without a duration and
        // not one whose duration is null.
        if (!duration.is_null())
            first["duration"] = duration;
        ViewerFixture f(Json::array({group(8, Json::array({first, story(82, 8)}))}));
        auto &viewer = f.open();
        // Half the run, then all but one millisecond of the rest, then that millisecond. For the 6
        // s rows that is 3000 + 2999 + 1, so the change to story 82 is caught on the exact tick.
        f.advance(runsMs / 2);
        QCOMPARE(viewer.progress(), 0.5);
        QCOMPARE(viewer.barFill(0), 0.5);
        QCOMPARE(viewer.barFill(1), 0.0);
        f.advance(runsMs / 2 - 1);
        QCOMPARE(f.shownId(), qint64(81));
        f.advance(1);
        QCOMPARE(f.shownId(), qint64(82));
        QCOMPARE(viewer.progress(), 0.0);
        // The bars depend on the place in the group: stories already passed are full, the one
        // shown follows progress(), and those ahead are empty, as barFill(1) was before the step.
        QCOMPARE(viewer.barFill(0), 1.0);
    }

    void lastStoryOfAGroupGoesOnToTheNextGroupAndTheLastGroupCloses()
    {
        ViewerFixture f(Json::array({group(8, Json::array({story(81, 8)})),
                                     group(9, Json::array({story(91, 9, true), story(92, 9)}))}));
        auto &viewer = f.open();
        QSignalSpy closing(&viewer, &StoryViewerModel::closeRequested);
        f.advance(6000);
        QCOMPARE(viewer.currentGroup(), 1);
        // The next group starts at its first story not yet seen.
        QCOMPARE(f.shownId(), qint64(92));
        // 92 is the last story of the last group, so its end asks for a close. The signal may come
        // once only, and the further 6000 ms below would bring a second one if the timer still
        // ran.
        f.advance(6000);
        QCOMPARE(closing.count(), 1);
        QVERIFY(viewer.closed());
        // Closed means still: no time runs any more.
        f.advance(6000);
        QCOMPARE(closing.count(), 1);
    }

    void longPressHoldsTheStoryAndReleaseGoesOnFromThere()
    {
        ViewerFixture f;
        auto &viewer = f.open();
        f.advance(1500);
        // The arguments are x, y and the time of the event in ms; a release also takes the width
        // of the frame. These times are separate from the story's clock, which only advance()
        // moves.
        viewer.pointerPressed(10, 10, 0);
        viewer.pressHeld();
        QVERIFY(viewer.paused());
        f.advance(20000);
        QCOMPARE(viewer.progress(), 0.25);
        QCOMPARE(f.shownId(), qint64(81));
        // Releasing a long press is no tap: the story stays and goes on.
        viewer.pointerReleased(10, 10, 2000, 400);
        QVERIFY(!viewer.paused());
        QCOMPARE(f.shownId(), qint64(81));
        // 1500 ms before the hold and 1500 after it make 3000 of 6000, so the 20000 held do not
        // count. Had the release at x = 10 been taken as a tap on the left, the story would have
        // started again and stood at 0.25.
        f.advance(1500);
        QCOMPARE(viewer.progress(), 0.5);
    }

    void holdsOverlapAndTheStoryRunsWhenTheLastEnds()
    {
        ViewerFixture f;
        auto &viewer = f.open();
        // Two reasons to hold are active at once, the focused reply and the press. Releasing the
        // press ends only its own hold; a single paused flag would let the story run under someone
        // still typing.
        viewer.setReplyFocused(true);
        viewer.pointerPressed(10, 10, 0);
        viewer.pressHeld();
        viewer.pointerReleased(10, 10, 2000, 400);
        // The reply is still being typed.
        QVERIFY(viewer.paused());
        f.advance(3000);
        QCOMPARE(viewer.progress(), 0.0);
        viewer.setReplyFocused(false);
        QVERIFY(!viewer.paused());
        f.advance(3000);
        QCOMPARE(viewer.progress(), 0.5);
    }

    // Taps, swipes and keys --------------------------------------------------

    void tapsStepBackAndOn_data()
    {
        QTest::addColumn<int>("startGroup");
        QTest::addColumn<int>("steps");
        QTest::addColumn<qint64>("runMs");
        QTest::addColumn<qreal>("x");
        QTest::addColumn<qint64>("shownAfter");
        QTest::addColumn<bool>("closes");
        // The frame is 400 wide: its left 120 px step back.
        QTest::newRow("right: next story") << 0 << 0 << qint64(0) << qreal(300) << qint64(82) << false;
        QTest::newRow("right at the last: next group") << 0 << 2 << qint64(0) << qreal(300) << qint64(91) << false;
        // The user's group is last and has one story, so nothing is left to step to. For rows that
        // close, the shown story is not compared.
        QTest::newRow("right at the very last: closes") << 2 << 0 << qint64(0) << qreal(399) << qint64(71) << true;
        QTest::newRow("left early: previous story") << 0 << 1 << qint64(500) << qreal(100) << qint64(81) << false;
        // A left tap depends on how long the story has run: after 500 ms it goes to the story
        // before, after 1000 ms it starts the same one again.
        QTest::newRow("left late: the same again") << 0 << 1 << qint64(1000) << qreal(100) << qint64(82) << false;
        QTest::newRow("left on the first: previous group") << 1 << 0 << qint64(0) << qreal(0) << qint64(81) << false;
        QTest::newRow("left on the very first: closes") << 0 << 0 << qint64(0) << qreal(50) << qint64(81) << true;
        // Measured on the frame, not the window: the middle steps on.
        QTest::newRow("middle of the frame: next") << 0 << 0 << qint64(0) << qreal(200) << qint64(82) << false;
    }

    void tapsStepBackAndOn()
    {
        QFETCH(int, startGroup);
        QFETCH(int, steps);
        QFETCH(qint64, runMs);
        QFETCH(qreal, x);
        QFETCH(qint64, shownAfter);
        QFETCH(bool, closes);
        ViewerFixture f;
        auto &viewer = f.open(startGroup);
        for (int i = 0; i < steps; ++i)
            viewer.next();
        f.advance(runMs);
        // Only the row with 1000 ms is above this bound. There the id alone would not tell a
        // restart from a tap that did nothing, so the progress has to be back at 0.
        const bool restarts = runMs > 900;
        // The finger lands 2 px to the left and 3 px above where it lifts. So small a move within
        // 120 ms must still count as a tap.
        viewer.pointerPressed(x - 2, 100, 0);
        viewer.pointerReleased(x, 103, 120, 400);
        QCOMPARE(viewer.closed(), closes);
        if (!closes) {
            QCOMPARE(f.shownId(), shownAfter);
            if (restarts)
                QCOMPARE(viewer.progress(), 0.0);
        }
    }

    void previousGroupStartsAtItsFirstUnviewedStory()
    {
        ViewerFixture f;
        auto &viewer = f.open(1);
        // Going back from 91 lands on Maria's first unviewed story, 81, and not on 83, the one
        // next to it in order.
        viewer.tap(10, 400);
        QCOMPARE(viewer.currentGroup(), 0);
        QCOMPARE(f.shownId(), qint64(81));
    }

    // A press's path, "ms:x,y" from the press to the release; the long-press
    // timer fires at 400 ms as the view's does.
    void pointerPathsDecideBetweenTapHoldSwipeAndDrag_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<qint64>("shownAfter");
        // 120 px down in 200 ms is 0.6 px per ms, which closes. The next row covers 117 px in 390
        // ms, 0.3 px per ms, and does nothing; it also ends just before the long press would fire.
        QTest::newRow("fast down: closes") << "0:300,0 100:300,60 200:305,120" << true << qint64(81);
        QTest::newRow("slow down: nothing") << "0:300,0 200:300,60 390:305,117" << false << qint64(81);
        // This one moves 120 px in 100 ms, faster than the swipe that closes, but upwards.
        // Direction matters as well as speed, and so long a move is no tap either.
        QTest::newRow("fast up: nothing") << "0:300,200 50:300,140 100:305,80" << false << qint64(81);
        QTest::newRow("sideways drag: nothing") << "0:220,0 50:260,5 100:300,10" << false << qint64(81);
        QTest::newRow("still: a tap") << "0:299,0 100:300,1" << false << qint64(82);
        QTest::newRow("held still: no tap") << "0:300,0 600:301,1" << false << qint64(81);
        // Longer than a long press: the speed as it is let go decides.
        QTest::newRow("slow, then fast at the end: closes")
            << "0:300,0 300:300,30 600:300,60 650:300,120 700:300,180" << true << qint64(81);
        // Over the whole press this is 122 px in 550 ms, about 0.22 px per ms and slower than the
        // row that does nothing. The last 100 ms cover 120 px, and that final speed is what
        // closes.
        QTest::newRow("held still, then swiped down fast: closes")
            << "0:300,0 450:300,2 500:300,62 550:300,122" << true << qint64(81);
        // The reverse case: the first 100 ms are fast enough, but the last 300 ms move 1 px. A
        // swipe that was stopped before letting go counts as given up.
        QTest::newRow("fast, then still before letting go: nothing")
            << "0:300,0 50:300,60 100:300,120 400:300,121" << false << qint64(81);
    }

    void pointerPathsDecideBetweenTapHoldSwipeAndDrag()
    {
        QFETCH(QString, path);
        QFETCH(bool, closes);
        QFETCH(qint64, shownAfter);
        ViewerFixture f;
        auto &viewer = f.open();
        // Each point keeps x and y as they are and the time in ms as z, although the text of the
        // path puts the time first.
        QList<QVector3D> points;
        for (const QString &point : path.split(QLatin1Char(' '))) {
            const QStringList at = point.split(QRegularExpression(QStringLiteral("[:,]")));
            points.append(QVector3D(at[1].toFloat(), at[2].toFloat(), at[0].toFloat()));
        }
        // A path that ends at 400 ms or earlier never gets a pressHeld(), as the view's timer
        // would not have fired.
        const bool lasts = points.last().z() > 400;
        bool held = false;
        viewer.pointerPressed(points.first().x(), points.first().y(), points.first().z());
        for (qsizetype i = 1; i < points.size(); ++i) {
            const QVector3D &p = points.at(i);
            // The hold is reported once, before the first point later than 400 ms is passed on.
            // That is the order the view would give: the timer fires first, then the next movement
            // arrives.
            if (lasts && !held && p.z() > 400) {
                held = true;
                viewer.pressHeld();
            }
            // The last point goes in as the release and not as a move, so the model has to take
            // the release's own place and time into account for the final speed.
            if (i + 1 < points.size())
                viewer.pointerMoved(p.x(), p.y(), p.z());
            else
                viewer.pointerReleased(p.x(), p.y(), p.z(), 400);
        }
        QCOMPARE(viewer.closed(), closes);
        QCOMPARE(f.shownId(), shownAfter);
        // A path that does not close must not leave its hold behind, or the story would stand
        // still with no finger on it.
        QVERIFY(closes || !viewer.paused());
    }

    // Through the story's own pointer area: a drag that lasts longer than a
    // long press is still a swipe, decided by its speed as it is let go.
    void swipesLongerThanALongPress_data()
    {
        QTest::addColumn<int>("stillMs");
        QTest::addColumn<qreal>("slowPx");
        QTest::addColumn<qreal>("fastPx");
        QTest::addColumn<bool>("closes");
        // The slow part is 40 px over 500 ms, 0.08 px per ms; the fast part is 150 px over about
        // 45 ms, more than 3 px per ms. The press is by then well past the 400 ms of a long press.
        QTest::newRow("slow, then fast: closes") << 0 << qreal(40) << qreal(150) << true;
        QTest::newRow("held still, then fast: closes") << 550 << qreal(0) << qreal(150) << true;
        QTest::newRow("slow all the way: stays, and goes on") << 0 << qreal(40) << qreal(0) << false;
    }

    void swipesLongerThanALongPress()
    {
        QFETCH(int, stillMs);
        QFETCH(qreal, slowPx);
        QFETCH(qreal, fastPx);
        QFETCH(bool, closes);
        ShownViewer f;
        QVERIFY(f.viewer);
        QQuickItem *frame = f.inViewer("storyFrame");
        QVERIFY(frame);
        QQuickWindow *window = &f.harness->window();
        // Pressing a third of the way down leaves most of the frame's height below the finger for
        // the drag, and the middle of the width keeps it away from the sides.
        QPointF at = frame->mapToScene(QPointF(frame->width() / 2, frame->height() / 3));
        QTest::mousePress(window, Qt::LeftButton, {}, at.toPoint());
        QTest::qWait(stillMs);
        // A slow stretch of half a second, then a quick one.
        for (int step = 0; step < 10 && slowPx > 0; ++step) {
            // These waits take real time because the pointer area sees real events. The story's
            // time is still the manual clock's, so the story cannot run out during the drag.
            QTest::qWait(50);
            at.ry() += slowPx / 10;
            QTest::mouseMove(window, at.toPoint());
        }
        for (int step = 0; step < 3 && fastPx > 0; ++step) {
            QTest::qWait(15);
            at.ry() += fastPx / 3;
            QTest::mouseMove(window, at.toPoint());
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, at.toPoint());
        if (closes) {
            QTRY_VERIFY(f.closed());
            return;
        }
        // That something did not happen can only be seen after a wait: the pause gives a wrongly
        // started close time to show before the checks.
        QTest::qWait(50);
        QVERIFY(!f.closed());
        QVERIFY(!f.viewer->paused());
        QCOMPARE(qint64(f.viewer->storyId()), qint64(81));
    }

    void tapWhileTypingOnlyDropsTheFocus()
    {
        ViewerFixture f;
        auto &viewer = f.open();
        QSignalSpy dismissed(&viewer, &StoryViewerModel::replyDismissed);
        // Without the focus, a tap at 300 of 400 would step on to 82. While typing, it gives up
        // the reply, tells the view through replyDismissed and lets the story run again.
        viewer.setReplyFocused(true);
        QVERIFY(viewer.paused());
        viewer.tap(300, 400);
        QCOMPARE(dismissed.count(), 1);
        QCOMPARE(f.shownId(), qint64(81));
        QVERIFY(!viewer.paused());
    }

    void keysStepAndEscapeCloses()
    {
        ShownViewer f;
        QVERIFY(f.viewer);
        QCOMPARE(qint64(f.viewer->storyId()), qint64(81));
        QTest::keyClick(&f.harness->window(), Qt::Key_Right);
        QCOMPARE(qint64(f.viewer->storyId()), qint64(82));
        // The manual clock has not moved since 82 started, so Left counts as early and goes back
        // to 81 instead of starting 82 again.
        QTest::keyClick(&f.harness->window(), Qt::Key_Left);
        QCOMPARE(qint64(f.viewer->storyId()), qint64(81));
        QTest::keyClick(&f.harness->window(), Qt::Key_Escape);
        QTRY_VERIFY(f.closed());
    }

    // A picture story is read at the screen's size: a resize of the window
    // scales what the frame holds, and with the service gone meanwhile the
    // picture stays.
    void aResizeAsksForNothing()
    {
        const QString path = QStringLiteral("/storage/stories/81.jpg");
        ShownViewer f(Json::array({group(8, Json::array({story(81, 8, false, {{"type", "image"},
                                                                              {"url", path.toStdString()}})}))}),
                      0, [&path](FakeService &service) {
                          // The picture's route has to be there before the viewer opens, since the
                          // viewer asks for it straight away. The service therefore gets it
                          // through `serve`.
                          FakeResponse picture;
                          picture.raw = encodedPicture(QSize(720, 1280), Qt::darkCyan, "JPEG");
                          picture.contentType = "image/jpeg";
                          service.on("GET", path, picture);
                      });
        QVERIFY(f.viewer);
        QQuickItem *picture = nullptr;
        // The item may exist before its picture has been read, so the wait is for a painted width
        // above zero. The assignment inside the condition looks the item up again on each try.
        QTRY_VERIFY((picture = f.inViewer("storyPicture")) && picture->property("paintedWidth").toReal() > 0);
        // Read once: its blurred backdrop is a tiny copy of the picture shown.
        QCOMPARE(f.service.count("GET", path), 1);

        QVERIFY(f.resizeLosingTheService(path));
        QCOMPARE(f.service.count("GET", path), 1);
        QVERIFY(picture->property("paintedWidth").toReal() > 0);
        QVERIFY(!f.inViewer("storyPictureFailed"));
    }

    // What is sent -------------------------------------------------------------

    void startingAStoryMarksSomeoneElsesViewed()
    {
        ViewerFixture f;
        auto &viewer = f.open();
        QTRY_COMPARE(f.service.count("POST", "/stories/81/view"), 1);
        QVERIFY(viewer.story()->isViewed);
        viewer.goToGroup(2);
        QCOMPARE(f.shownId(), qint64(71));
        // The count below must stay 0, which proves something only after a request has had time to
        // arrive.
        QTest::qWait(100);
        // Nothing is sent for the user's own story.
        QCOMPARE(f.service.count("POST", "/stories/71/view"), 0);
    }

    void repliesAreSentTrimmedOnceAtATime()
    {
        ViewerFixture f;
        FakeResponse slow = FakeResponse::ok(Json::object());
        // The late answer keeps the first reply on its way while sendReply() is called again. With
        // an instant answer, the second call might find the field already empty, and the test
        // would not show that it was held back.
        slow.delayMs = 200;
        f.service.on("POST", "/stories/:id/reply", slow);
        auto &viewer = f.open();
        QVERIFY(viewer.canReply());
        QCOMPARE(viewer.replyHint(), QStringLiteral("Ответить Мария Петрова…"));
        // A text of spaces only is empty once trimmed, so nothing starts and sending() stays
        // false.
        viewer.setReplyText(QStringLiteral("   "));
        viewer.sendReply();
        QVERIFY(!viewer.sending());
        viewer.setReplyText(QStringLiteral("  Красиво! "));
        viewer.setReplyFocused(true);
        viewer.sendReply();
        viewer.sendReply();
        QVERIFY(viewer.sending());
        QTRY_VERIFY(!viewer.sending());
        QCOMPARE(f.service.count("POST", "/stories/81/reply"), 1);
        QCOMPARE(f.sent("POST", "/stories/81/reply"), QStringLiteral(R"({"body":"Красиво!"})"));
        // The field and its focus are cleared only after the service has accepted the reply, and
        // with the focus goes the hold on the story.
        QCOMPARE(viewer.replyText(), QString());
        QVERIFY(!viewer.replyFocused());
        QCOMPARE(f.toast().first, QStringLiteral("Ответ отправлен в личные сообщения"));
    }

    void aFailedReplyKeepsTheTextAndSaysSoAsAnError()
    {
        ViewerFixture f;
        f.service.on("POST", "/stories/:id/reply",
                     FakeResponse::withStatus(403, Json{{"message", "Автор закрыл ответы"}}));
        auto &viewer = f.open();
        viewer.setReplyText(QStringLiteral("Привет"));
        viewer.sendReply();
        QTRY_VERIFY(!viewer.sending());
        // The text stays so that the user can try again without typing it anew, and the toast
        // carries the service's own message.
        QCOMPARE(viewer.replyText(), QStringLiteral("Привет"));
        QCOMPARE(f.toast(), qMakePair(QStringLiteral("Автор закрыл ответы"), int(ToastTone::error)));
    }

    void reactionsAreSentAndTold_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("tone");
        QTest::newRow("sent") << 200 << QStringLiteral("Реакция 🔥 отправлена") << int(ToastTone::success);
        QTest::newRow("refused") << 429 << QStringLiteral("Слишком часто") << int(ToastTone::error);
    }

    void reactionsAreSentAndTold()
    {
        QFETCH(int, status);
        QFETCH(QString, toast);
        QFETCH(int, tone);
        ViewerFixture f;
        f.service.on("POST", "/stories/:id/react",
                     FakeResponse::withStatus(status, status == 200 ? Json::object()
                                                                    : Json{{"message", "Слишком часто"}}));
        auto &viewer = f.open();
        QCOMPARE(viewer.reactions().size(), 6);
        viewer.react(QStringLiteral("🔥"));
        QTRY_COMPARE(f.service.count("POST", "/stories/81/react"), 1);
        // The emoji travels as plain text in the body, and the toast for a sent reaction repeats
        // it. A refusal shows the service's message in the error tone instead.
        QCOMPARE(f.sent("POST", "/stories/81/react"), QStringLiteral(R"({"emoji":"🔥"})"));
        QTRY_COMPARE(f.toast(), qMakePair(toast, tone));
    }

    void votingShowsTheCountedPoll()
    {
        const Json poll{{"question", "Куда поедем?"}, {"options", {"Море", "Горы"}}, {"total", 7},
                        {"counts", {4, 3}}};
        // The service answers a vote with the whole story, its poll counted again: the total goes
        // from 7 to 8 and the second count from 3 to 4. The viewer takes these figures from the
        // answer.
        Json counted = story(81, 8, true, {{"poll", {{"question", "Куда поедем?"}, {"options", {"Море", "Горы"}},
                                                      {"total", 8}, {"counts", {4, 4}}, {"my_vote", 1}}}});
        ViewerFixture f(Json::array({group(8, Json::array({story(81, 8, false, {{"poll", poll}}), story(82, 8)}))}));
        f.service.on("POST", "/stories/:id/poll/vote", FakeResponse::ok(Json{{"data", counted}}));
        auto &viewer = f.open();
        // The choice is a place in the options counted from 0, so 1 means "Горы", and the same
        // number is sent as it is.
        viewer.vote(1);
        QTRY_COMPARE(viewer.story()->pollOrEmpty().myVoteOrMinusOne(), qint64(1));
        QCOMPARE(f.sent("POST", "/stories/81/poll/vote"), QStringLiteral(R"({"choice":1})"));
        QCOMPARE(viewer.story()->poll->total, qint64(8));
        // The same story goes on; the vote did not restart it.
        QCOMPARE(f.shownId(), qint64(81));
    }

    void ownStoriesTakeNoVoteNoReplyAndShowTheirViews()
    {
        ViewerFixture f;
        auto &viewer = f.open(2);
        QVERIFY(viewer.isOwn());
        QVERIFY(!viewer.canReply());
        QVERIFY(viewer.canDelete());
        QCOMPARE(viewer.viewsLabel(), QStringLiteral("3 просмотра"));
        // The call is made although the story is the user's own: the model itself has to refuse
        // it, and does not rely on the view to hide the buttons.
        viewer.vote(0);
        QTest::qWait(50);
        QCOMPARE(f.service.count("POST", "/stories/71/poll/vote"), 0);
    }

    void someoneElsesStoryWithoutRepliesOffersNothing()
    {
        // The `can` given here replaces the whole record, so there is no delete flag at all. A
        // missing flag counts as not allowed.
        ViewerFixture f(Json::array({group(8, Json::array({story(81, 8, false, {{"can", {{"reply", false}}}})}))}));
        auto &viewer = f.open();
        QVERIFY(!viewer.isOwn());
        QVERIFY(!viewer.canReply());
        QVERIFY(!viewer.canDelete());
    }

    // Deleting -----------------------------------------------------------------

    void deletingGoesOnWithTheStoryThatFollowed_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<qint64>("shownAfter");
        QTest::newRow("the first of three") << 0 << qint64(702);
        // After 703 no story follows, so the viewer falls back to the one before it, 702. The
        // first row reaches the same id from the other side, since 702 follows the deleted 701.
        QTest::newRow("the last of three") << 2 << qint64(702);
    }

    void deletingGoesOnWithTheStoryThatFollowed()
    {
        QFETCH(int, steps);
        QFETCH(qint64, shownAfter);
        ShownViewer f(Json::array({group(7, Json::array({story(701, 7, true), story(702, 7, true),
                                                         story(703, 7, true)}))}));
        QVERIFY(f.viewer);
        f.service.on("DELETE", "/stories/:id", FakeResponse::ok(Json::object()));
        for (int i = 0; i < steps; ++i)
            f.viewer->next();
        const qint64 deleted = qint64(f.viewer->storyId());
        // remove() only asks. The story is held while the question is open, and the request goes
        // out after the answer, so the DELETE route above is set in time.
        f.viewer->remove();
        QTRY_VERIFY(f.dialog());
        QVERIFY(f.viewer->paused());
        QVERIFY(f.answerDialog("confirmAction"));
        QTRY_COMPARE(f.service.count("DELETE", QStringLiteral("/stories/%1").arg(deleted)), 1);
        QTRY_COMPARE(f.toast().first, QStringLiteral("История удалена"));
        QCOMPARE(qint64(f.viewer->storyId()), shownAfter);
        QCOMPARE(f.viewer->storyCount(), 2);
        // The viewer goes on by itself after the deletion.
        QVERIFY(!f.viewer->paused());
        QVERIFY(f.viewer->timer().running());
        QVERIFY(!f.closed());
    }

    void deletingTheOnlyStoryClosesTheViewer()
    {
        // Maria's group follows, yet the viewer closes instead of going on to it. That differs
        // from a story that merely runs out, which does lead to the next group.
        ShownViewer f(Json::array({group(7, Json::array({story(701, 7, true)})),
                                   group(8, Json::array({story(81, 8)}))}));
        QVERIFY(f.viewer);
        f.service.on("DELETE", "/stories/:id", FakeResponse::ok(Json::object()));
        f.viewer->remove();
        QTRY_VERIFY(f.dialog());
        QVERIFY(f.answerDialog("confirmAction"));
        QTRY_VERIFY(f.closed());
        QCOMPARE(f.toast().first, QStringLiteral("История удалена"));
        // Maria's story was never shown, so it was never marked viewed.
        QCOMPARE(f.service.count("POST", "/stories/81/view"), 0);
        // The deletion reaches the controller too: the user's emptied group is gone from its list
        // and only Maria's is left.
        QCOMPARE(f.stories().groupsOrEmpty().size(), 1);
    }

    void aDeletionNotConfirmedOrFailedLeavesTheStoryRunning_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("cancelled") << false;
        QTest::newRow("refused by the service") << true;
    }

    void aDeletionNotConfirmedOrFailedLeavesTheStoryRunning()
    {
        QFETCH(bool, confirm);
        ShownViewer f(Json::array({group(7, Json::array({story(701, 7, true), story(702, 7, true)}))}));
        QVERIFY(f.viewer);
        f.service.on("DELETE", "/stories/:id",
                     FakeResponse::withStatus(500, Json{{"message", "Сервис недоступен"}}));
        f.viewer->remove();
        QTRY_VERIFY(f.dialog());
        QVERIFY(f.answerDialog(confirm ? "confirmAction" : "confirmCancel"));
        // Only the refused deletion brings a toast to wait for. Both rows then have to end alike:
        // the hold is lifted, 701 is still shown and both stories are there.
        if (confirm)
            QTRY_COMPARE(f.toast(), qMakePair(QStringLiteral("Сервис недоступен"), int(ToastTone::error)));
        QTRY_VERIFY(!f.viewer->paused());
        QCOMPARE(qint64(f.viewer->storyId()), qint64(701));
        QCOMPARE(f.viewer->storyCount(), 2);
        QVERIFY(f.viewer->timer().running());
    }

    // Following the groups --------------------------------------------------------

    void pagesStayThoseOfTheOpeningWhileTheirContentsFollow()
    {
        QList<StoryGroup> opening = groupsOf(tray());
        // The controller knows Maria's group with one more story; Sergey's is
        // gone from it, and a stranger's is new.
        QList<StoryGroup> current = groupsOf(Json::array(
            {group(5, Json::array({story(51, 5)})),
             group(8, Json::array({story(81, 8, true), story(82, 8), story(83, 8), story(84, 8)}))}));
        // The opening sets which groups there are and their order, 8, 9, 7, and the current list
        // only refreshes them. Maria's group grows to four stories, Sergey's keeps its opening
        // contents, and group 5 is not added, so page numbers stay valid while the viewer is open.
        const QList<StoryGroup> shown = storyViewerGroups(opening, current);
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[0].stories.size(), 4);
        QVERIFY(shown[0].stories[0].isViewed);
        QCOMPARE(shown[1].user.id, qint64(9));
        QCOMPARE(shown[2].user.id, qint64(7));
        // A group left without stories drops out; without a list the opening
        // stands as it was.
        opening[1].stories.clear();
        QCOMPARE(storyViewerGroups(opening, std::nullopt).size(), 2);
        // A story deleted here stays out even of a group the controller no
        // longer holds.
        const QList<StoryGroup> afterDeletion = storyViewerGroups(opening, current, {71, 82});
        // Without 71 the user's group is empty and drops out, and Sergey's was emptied above. What
        // remains is Maria's, with four stories less 82, so three.
        QCOMPARE(afterDeletion.size(), 1);
        QCOMPARE(afterDeletion[0].stories.size(), 3);
    }

    // Video ------------------------------------------------------------------------

    void videoStoriesRunOnlyOnceThePlayerIsReady()
    {
        ViewerFixture f(Json::array(
            {group(8, Json::array({story(81, 8, false, {{"type", "video"}, {"url", "/storage/stories/81.mp4"}}),
                                   story(82, 8, false, {{"type", "video"}}), story(83, 8)}))}));
        auto &viewer = f.open();
        QCOMPARE(viewer.videoState(), StoryViewerModel::VideoLoading);
        // Time spent loading must not use up the story: even 10 s, longer than its 6 s, leave the
        // progress at 0.
        f.advance(10000);
        QCOMPARE(viewer.progress(), 0.0);
        // A word about another story is stale.
        viewer.videoReady(99);
        QCOMPARE(viewer.videoState(), StoryViewerModel::VideoLoading);
        viewer.videoReady(81);
        QCOMPARE(viewer.videoState(), StoryViewerModel::VideoReady);
        QVERIFY(viewer.videoPlaying());
        // A hold stops the player together with the time, so picture and progress bar stay in
        // step. The release after a hold is no tap, even at x = 0.
        viewer.pointerPressed(0, 0, 0);
        viewer.pressHeld();
        QVERIFY(!viewer.videoPlaying());
        viewer.pointerReleased(0, 0, 1000, 400);
        f.advance(3000);
        QCOMPARE(viewer.progress(), 0.5);
        // Started again: a fresh player, and the time waits for it anew.
        const int starts = viewer.startCount();
        // The story has run for 3000 ms, so previous() starts it again instead of closing,
        // although it is the first. The new start count is what tells this from the same story
        // simply going on.
        viewer.previous();
        QCOMPARE(viewer.startCount(), starts + 1);
        QCOMPARE(viewer.videoState(), StoryViewerModel::VideoLoading);
        f.advance(3000);
        QCOMPARE(viewer.progress(), 0.0);
        viewer.videoReady(81);
        // A player that fails later leaves the fallback; the time runs on.
        viewer.videoFailed(81);
        QCOMPARE(viewer.videoState(), StoryViewerModel::VideoFailed);
        // The 3000 ms spent waiting for the new player did not count, so the full 6000 ms are
        // needed before 82 comes.
        f.advance(6000);
        // Without an address: the fallback at once, and its time runs.
        QCOMPARE(f.shownId(), qint64(82));
        QCOMPARE(viewer.videoState(), StoryViewerModel::VideoFailed);
        f.advance(6000);
        QCOMPARE(f.shownId(), qint64(83));
        QCOMPARE(viewer.videoState(), StoryViewerModel::VideoNone);
    }

    void aVideoThePlayerCannotOpenShowsTheFallbackAndRuns()
    {
        ShownViewer f(Json::array({group(
            8, Json::array({story(81, 8, false, {{"type", "video"}, {"url", "/storage/stories/missing.mp4"}})}))}));
        QVERIFY(f.viewer);
        f.service.on("GET", "/storage/stories/missing.mp4", FakeResponse::withStatus(404));
        // The failure has to come from the real media player, so this wait has its own limit
        // instead of QTest's usual one.
        QTRY_VERIFY_WITH_TIMEOUT(f.viewer->videoState() == StoryViewerModel::VideoFailed, mediaWaitMs);
        QVERIFY(f.inViewer("storyVideoFallback"));
        QVERIFY(f.inViewer("storyOpenInBrowser"));
        QVERIFY(f.viewer->timer().running());
    }

    // The viewers sheet --------------------------------------------------------------

    void viewersSheetListsWhoHasSeenTheOwnStory()
    {
        ShownViewer f(Json::array({group(7, Json::array({story(71, 7, true, {{"views_count", 2}})}))}));
        QVERIFY(f.viewer);
        // The handler gives a different person for any page but the first, so a wrong page would
        // show in the row. last_page is 1, so there is nothing further to ask for.
        f.service.on("GET", "/stories/:id/viewers", [](const LoggedRequest &r) {
            const int page = r.queryValue(QStringLiteral("page")).toInt();
            Json rows = Json::array({Json{{"user", person(page == 1 ? 8 : 9)}, {"viewed_at", "2024-05-01T10:00:00Z"}}});
            return FakeResponse::ok(Json{{"data", rows},
                                         {"meta", {{"current_page", page}, {"last_page", 1}, {"total", 1}}}});
        });
        QCOMPARE(f.viewer->viewsLabel(), QStringLiteral("2 просмотра"));
        f.viewer->showViewers();
        QVERIFY(f.viewer->paused());
        QQuickItem *sheet = f.waitForPopup("storyViewersSheet");
        QVERIFY(sheet);
        QTRY_VERIFY(findVisibleItem(sheet, QStringLiteral("storyViewerRow:1")));
        QCOMPARE(f.service.last("GET", "/stories/71/viewers")->queryValue(QStringLiteral("page")),
                 QStringLiteral("1"));
        // The story says 2 views while the list's meta says 1. The label under the story takes the
        // first figure and the sheet the second; the difference keeps the two sources apart.
        QCOMPARE(findItem(sheet, QStringLiteral("storyViewersTotal"))->property("text").toString(),
                 QStringLiteral("1"));
        // A tap on a person closes the sheet and the viewer and opens their page.
        QVERIFY(QMetaObject::invokeMethod(findItem(sheet, QStringLiteral("storyViewerRow:1")), "open"));
        QTRY_VERIFY(f.closed());
        QCOMPARE(f.moves.last(), QStringLiteral("push /users/user8"));
    }

    void openingTheAuthorClosesTheViewer()
    {
        ViewerFixture f;
        auto &viewer = f.open();
        QVERIFY(viewer.authorOpens());
        viewer.openAuthor();
        QVERIFY(viewer.closed());
        QCOMPARE(f.moves.last(), QStringLiteral("push /users/user8"));
        // An empty name leads nowhere, so the single move is still the one made by openAuthor().
        viewer.openMention(QString());
        QCOMPARE(f.moves.moves.size(), 1);
    }

    // The frame's arithmetic ---------------------------------------------------------

    void overlaysSitWhereTheirPercentagesSay_data()
    {
        QTest::addColumn<Json>("overlay");
        QTest::addColumn<QPointF>("centre");
        QTest::newRow("no position: centred") << Json{{"kind", "text"}} << QPointF(200, 300);
        // A real 0 has to stay apart from a missing value: missing means the middle, 50 percent,
        // while 0 puts the centre on the edge itself.
        QTest::newRow("0, 0: the top-left corner") << Json{{"x", 0}, {"y", 0}} << QPointF(0, 0);
        // Percentages may come as text: 25 percent of 400 is 100, and 75.5 percent of 600 is 453.
        QTest::newRow("numeric texts") << Json{{"x", "25"}, {"y", "75.5"}} << QPointF(100, 453);
    }

    void overlaysSitWhereTheirPercentagesSay()
    {
        QFETCH(Json, overlay);
        QFETCH(QPointF, centre);
        QCOMPARE(storyOverlayCentre(StoryOverlay::fromJson(overlay), QSizeF(400, 600)), centre);
        // An overlay may take up 85 percent of the frame's width: 340 of 400.
        QCOMPARE(storyOverlayMaxWidth(400), 340.0);
    }

    void pollSharesRoundHalvesAwayFromZero_data()
    {
        QTest::addColumn<Json>("poll");
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("percent");
        const Json eight{{"total", 8}, {"counts", {3, 1, 4}}};
        // 3 of 8 is 37.5 percent and becomes 38; 1 of 8 is 12.5 and becomes 13. With 4 of 8 at 50
        // the shares add up to 101, so nothing should count on a sum of 100.
        QTest::newRow("3 of 8") << eight << 0 << 38;
        QTest::newRow("1 of 8") << eight << 1 << 13;
        QTest::newRow("4 of 8") << eight << 2 << 50;
        // The poll has three counts, so option 3 lies past the end and must give 0 instead of
        // reading outside the list.
        QTest::newRow("no count for it") << eight << 3 << 0;
        // A total of 0 would mean dividing by zero, so the share is simply 0. In the next row, 5
        // of 2 would be 250 percent and is held at 100.
        QTest::newRow("no votes") << Json{{"total", 0}, {"counts", {0}}} << 0 << 0;
        QTest::newRow("more than the total") << Json{{"total", 2}, {"counts", {5}}} << 0 << 100;
    }

    void pollSharesRoundHalvesAwayFromZero()
    {
        QFETCH(Json, poll);
        QFETCH(int, option);
        QFETCH(int, percent);
        QCOMPARE(storyPollPercent(StoryPoll::fromJson(poll), option), percent);
        QCOMPARE(storyPollPercent(std::nullopt, option), 0);
    }

    void pollCardsShowButtonsOrResults_data()
    {
        QTest::addColumn<Json>("poll");
        QTest::addColumn<bool>("isOwn");
        QTest::addColumn<bool>("results");
        QTest::addColumn<bool>("votable");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("footer");
        const Json open{{"question", "Куда?"}, {"options", {"Море", "Горы"}}, {"total", 5}, {"counts", {3, 2}}};
        Json voted = open;
        voted["my_vote"] = 1;
        QTest::newRow("someone else's, before voting")
            << open << false << false << true << QStringList{"Море", "Горы"} << QString();
        // A vote turns the buttons into results and puts a tick before the chosen option; my_vote
        // counts from 0, so 1 marks "Горы". In the next row the author sees results without having
        // voted, and so without a tick.
        QTest::newRow("someone else's, voted")
            << voted << false << true << false << QStringList{"Море", "✓ Горы"} << QStringLiteral("5 голосов");
        QTest::newRow("own") << open << true << true << false << QStringList{"Море", "Горы"}
                             << QStringLiteral("Ваш опрос · 5 голосов");
        QTest::newRow("own, no votes yet")
            << Json{{"options", {"Да"}}, {"total", 0}} << true << true << false << QStringList{"Да"}
            << QStringLiteral("Ваш опрос · голосов пока нет");
        // The null Json becomes an absent record below. The card then falls back to the options of
        // the overlay, which is why these texts are "А" and "Б".
        QTest::newRow("no poll record: the overlay's options")
            << Json() << false << false << true << QStringList{"А", "Б"} << QString();
    }

    void pollCardsShowButtonsOrResults()
    {
        QFETCH(Json, poll);
        QFETCH(bool, isOwn);
        QFETCH(bool, results);
        QFETCH(bool, votable);
        QFETCH(QStringList, texts);
        QFETCH(QString, footer);
        // The overlay's question and options differ from those of all the records, so the card
        // shows which of the two it used.
        const auto overlay = StoryOverlay::fromJson(Json{{"kind", "poll"}, {"question", "Вопрос оверлея"},
                                                          {"options", {"А", "Б"}}});
        const std::optional<StoryPoll> record =
            poll.is_null() ? std::nullopt : std::optional<StoryPoll>(StoryPoll::fromJson(poll));
        const StoryPollCard card = storyPollCard(overlay, record, isOwn, !isOwn);
        QCOMPARE(card.results, results);
        QCOMPARE(card.votable, votable);
        QStringList shown;
        for (const auto &option : card.options)
            shown << option.text;
        QCOMPARE(shown, texts);
        QCOMPARE(card.footer, footer);
        // The record's question wins when it has one. The row without votes has a record with
        // options but no question, so there the options come from the record and the question from
        // the overlay.
        QCOMPARE(card.question, record && !record->question.isEmpty() ? record->question
                                                                      : QStringLiteral("Вопрос оверлея"));
    }

    void countsReadInRussian_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("votes");
        QTest::addColumn<QString>("views");
        QTest::newRow("1") << qint64(1) << "1 голос" << "1 просмотр";
        QTest::newRow("2") << qint64(2) << "2 голоса" << "2 просмотра";
        QTest::newRow("3") << qint64(3) << "3 голоса" << "3 просмотра";
        QTest::newRow("5") << qint64(5) << "5 голосов" << "5 просмотров";
        // 11 ends in 1 but takes the form of 5, while 21 takes the form of 1. Looking at the last
        // digit alone would get 11 wrong.
        QTest::newRow("11") << qint64(11) << "11 голосов" << "11 просмотров";
        QTest::newRow("21") << qint64(21) << "21 голос" << "21 просмотр";
    }

    void countsReadInRussian()
    {
        QFETCH(qint64, n);
        QFETCH(QString, votes);
        QFETCH(QString, views);
        QCOMPARE(storyVotesText(n), votes);
        QCOMPARE(storyViewsLabel(n), views);
        // An unknown count is not shown as 0: the label is then the bare word without a number.
        QCOMPARE(storyViewsLabel(std::nullopt), QStringLiteral("Просмотры"));
    }

    void fontKeysPickTheirLook_data()
    {
        QTest::addColumn<QString>("font");
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("glows");
        QTest::addColumn<int>("shadowBlur");
        // Neon gets its look from three glows and no shadow, classic from a shadow of blur 6 and
        // no glow. An empty family means that the look names no font of its own.
        QTest::newRow("neon") << "neon" << 700 << false << QString() << 3 << 0;
        QTest::newRow("mono") << "mono" << 600 << false << "monospace" << 0 << 0;
        QTest::newRow("serif") << "serif" << 600 << true << "serif" << 0 << 0;
        QTest::newRow("classic") << "classic" << 700 << false << QString() << 0 << 6;
        // A key the client does not know must still give readable text, so it gets exactly the
        // values of classic.
        QTest::newRow("unknown: classic") << "gothic" << 700 << false << QString() << 0 << 6;
    }

    void fontKeysPickTheirLook()
    {
        QFETCH(QString, font);
        QFETCH(int, weight);
        QFETCH(bool, italic);
        QFETCH(QString, family);
        QFETCH(int, glows);
        QFETCH(int, shadowBlur);
        const StoryTextLook look = storyTextLook(font);
        QCOMPARE(look.weight, weight);
        QCOMPARE(look.italic, italic);
        QCOMPARE(look.family, family);
        // size() is wider than int, and the cast gives QCOMPARE the same type on both sides.
        QCOMPARE(int(look.glows.size()), glows);
        QCOMPARE(look.shadowBlur, shadowBlur);
    }
};

// The macro writes main() and runs the class's slots. The class has Q_OBJECT inside a .cpp file,
// so moc's output has to be included below it, where the class is already defined.
QTEST_MAIN(TestStoryViewer)
#include "tst_story_viewer.moc"
