// The conversation screen opened on the seeded conversation of 10,000
// messages against a bare Qt Quick ListView of 10,000 plain text rows, each
// drawn in a process of its own (neither inherits the other's memory or
// caches) in the same run:
//   first_frame  from making the screen to the first frame that shows
//                messages; the conversation and its newest page come from an
//                in-process service and are part of it
//   scroll_frame the time of one frame while the list scrolls from its
//                newest message to its oldest in steps of 300 px (mean and
//                95th percentile), each frame drawn at once; the waits for
//                the older pages the screen asks for as it nears the top are
//                not frames and are left out
//   rss          how much the resident memory grew up to the end of the
//                scroll, all 10,000 messages held
// Each side runs three times; the medians are compared. The views render
// offscreen with the software scene graph unless the environment says
// otherwise.

#include "screen_bench.h"
#include "support/fake_feed.h"
#include "support/fake_messages.h"
#include "support/item_finder.h"
#include "support/qml_harness.h"
#include "support/screen_fixture.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace pelm;
using namespace pelm::testing;
using pelm::bench::endOf;
using pelm::bench::frameAt;
using pelm::bench::FrameTimes;
using pelm::bench::frameTimes;
using pelm::bench::idle;
using pelm::bench::residentKb;
using pelm::bench::topOf;

namespace {

constexpr int kRows = 10000;
constexpr qreal kStep = 300;
constexpr int kRuns = 3;

const QByteArray bareList = R"(
import QtQuick

ListView {
    model: 10000
    delegate: Text {
        required property int index
        width: ListView.view.width
        padding: 12
        text: "Сообщение №" + (10000 - index)
    }
}
)";

struct Sample {
    double firstFrameMs = 0;
    double rssKb = 0;
    double frameMs = 0;
    double frameP95Ms = 0;
    double rows = 0;
};

constexpr std::array kFields{&Sample::firstFrameMs, &Sample::rssKb, &Sample::frameMs, &Sample::frameP95Ms,
                             &Sample::rows};

// One side, in this process; prints its sample on one line.
int measure(const QString &side)
{
    const bool screenSide = side == QLatin1String("screen");
    const std::unique_ptr<pelm::bench::ViewSide> stage =
        screenSide ? pelm::bench::clientSide(Json{{"id", 1}, {"name", "Анна Смирнова"}, {"username", "anna"}},
                                             [](FakeService &service) {
                                                 installSeededInbox(service, QStringLiteral("token-1"));
                                             })
                   : pelm::bench::bareSide();
    if (!stage)
        return 1;
    QQuickWindow *window = &stage->window();

    Sample sample;
    const double rssBefore = residentKb();
    QElapsedTimer timer;
    timer.start();
    QQuickItem *screen = nullptr;
    if (screenSide) {
        screen = stage->fixture->open(QStringLiteral("ConversationScreen.qml"), {{QStringLiteral("conversationId"), 5}});
    } else {
        screen = qobject_cast<QQuickItem *>(stage->bare->createFromText(bareList));
        if (screen)
            screen->setSize(window->size());
    }
    if (!screen) {
        std::fprintf(stderr, "the view did not load\n");
        return 1;
    }
    QQuickItem *view = nullptr;
    bool shown = false;
    const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, [&] {
        if (shown)
            return;
        view = screenSide ? findVisibleItem(screen, QStringLiteral("messageList")) : screen;
        if (view && view->property("count").toInt() > 0) {
            shown = true;
            sample.firstFrameMs = double(timer.nsecsElapsed()) / 1e6;
        }
    });
    if (!QTest::qWaitFor([&] { return shown; }, 60000)) {
        std::fprintf(stderr, "no frame with messages\n");
        return 1;
    }
    QObject::disconnect(connection);

    // The screen opens at the newest message (the bottom) and is read
    // upwards; the bare list opens at its first row and is read down.
    std::vector<double> times;
    QObject *pages = screenSide ? view->property("pages").value<QObject *>() : nullptr;
    for (int guard = 0; guard < 1000000; ++guard) {
        const qreal y = view->property("contentY").toReal();
        if (screenSide) {
            if (y <= topOf(view)) {
                // At the top: the older page the screen asked for, if any.
                if (pages->property("atEnd").toBool() && !pages->property("loadingMore").toBool())
                    break;
                const int held = pages->property("count").toInt();
                if (!QTest::qWaitFor([&] {
                        return pages->property("count").toInt() > held || pages->property("atEnd").toBool();
                    }, 30000)) {
                    std::fprintf(stderr, "an older page did not come\n");
                    return 1;
                }
                window->grabWindow();
                idle();
                continue;
            }
            times.push_back(frameAt(*window, view, std::max(topOf(view), y - kStep)));
        } else {
            if (y >= endOf(view))
                break;
            times.push_back(frameAt(*window, view, std::min(endOf(view), y + kStep)));
        }
    }
    sample.rows = view->property("count").toInt();
    if (times.size() < 100 || sample.rows < kRows) {
        std::fprintf(stderr, "the list did not scroll through (%d rows)\n", int(sample.rows));
        return 1;
    }
    sample.rssKb = residentKb() - rssBefore;
    const FrameTimes frames = frameTimes(times);
    sample.frameMs = frames.meanMs;
    sample.frameP95Ms = frames.p95Ms;
    pelm::bench::printSample(sample, kFields);
    return 0;
}

// The median sample of each side, measured once per run of the program.
const std::map<std::string, Sample> &samples()
{
    static const std::map<std::string, Sample> result =
        pelm::bench::medianSamples({"list", "screen"}, kRuns, kFields);
    return result;
}

bool haveBoth(benchmark::State &state)
{
    return pelm::bench::haveBothSides(state, samples().size());
}

void ConversationFirstFrame(benchmark::State &state)
{
    if (!haveBoth(state))
        return;
    const Sample &list = samples().at("list");
    const Sample &screen = samples().at("screen");
    for (auto _ : state)
        state.SetIterationTime(screen.firstFrameMs / 1000);
    state.counters["screen_ms"] = screen.firstFrameMs;
    state.counters["list_ms"] = list.firstFrameMs;
    state.counters["ratio"] = screen.firstFrameMs / list.firstFrameMs;
}

void ConversationScrollToOldest(benchmark::State &state)
{
    if (!haveBoth(state))
        return;
    const Sample &list = samples().at("list");
    const Sample &screen = samples().at("screen");
    for (auto _ : state)
        state.SetIterationTime(screen.frameMs / 1000);
    state.counters["screen_ms"] = screen.frameMs;
    state.counters["screen_p95_ms"] = screen.frameP95Ms;
    state.counters["list_ms"] = list.frameMs;
    state.counters["list_p95_ms"] = list.frameP95Ms;
    state.counters["ratio"] = screen.frameMs / list.frameMs;
}

void ConversationMemory(benchmark::State &state)
{
    if (!haveBoth(state))
        return;
    const Sample &list = samples().at("list");
    const Sample &screen = samples().at("screen");
    for (auto _ : state)
        state.SetIterationTime(0.001);
    state.counters["screen_mb"] = screen.rssKb / 1024;
    state.counters["list_mb"] = list.rssKb / 1024;
    state.counters["rows"] = screen.rows;
    state.counters["ratio"] = screen.rssKb / std::max(1.0, list.rssKb);
}

BENCHMARK(ConversationFirstFrame)->Iterations(1)->UseManualTime();
BENCHMARK(ConversationScrollToOldest)->Iterations(1)->UseManualTime();
BENCHMARK(ConversationMemory)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    return pelm::bench::runViewBenchmark(argc, argv, measure);
}
