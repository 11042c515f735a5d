// The conversation's bottom-anchored list with 10,000 text rows from the list
// core, scrolled from the newest row (the bottom) to the oldest in steps of
// 100 px, against a bare Qt Quick ListView of 10,000 plain text rows scrolled
// from its top to its end. Each side draws in a process of its own (neither
// inherits the other's memory or caches), three times; the medians are
// compared:
//   frame  the time of one frame while scrolling (mean and 95th percentile),
//          each frame drawn at once rather than at the display's pace
//   rss    how much the resident memory grew from before the view was made
//          to the end of the scroll
// The views render offscreen with the software scene graph unless the
// environment says otherwise.

#include "core/models/paged_list_model.h"
#include "screen_bench.h"
#include "support/qml_harness.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace pelm;
using namespace pelm::testing;
using pelm::bench::FrameTimes;
using pelm::bench::frameTimes;
using pelm::bench::idle;
using pelm::bench::residentKb;

namespace {

constexpr int kRows = 10000;
constexpr qreal kStep = 100;
constexpr int kRuns = 3;

const QByteArray bareList = R"(
import QtQuick

ListView {
    model: 10000
    delegate: Text {
        required property int index
        width: ListView.view.width
        padding: 12
        text: "Сообщение номер " + index + " простого списка"
    }
}
)";

const QByteArray anchoredList = R"(
import QtQuick
import Pelm.Core

BottomAnchoredListView {
    delegate: Text {
        required property var model
        width: ListView.view.width
        padding: 12
        text: model.item
    }
}
)";

struct Sample {
    double rssKb = 0;
    double frameMs = 0;
    double frameP95Ms = 0;
};

constexpr std::array kFields{&Sample::rssKb, &Sample::frameMs, &Sample::frameP95Ms};

// One side, in this process; prints its sample on one line.
int measure(const QString &side)
{
    const bool anchored = side == QLatin1String("anchored");
    const std::unique_ptr<pelm::bench::ViewSide> stage = pelm::bench::bareSide();
    if (!stage)
        return 1;
    QmlHarness &harness = *stage->bare;

    const double rssBefore = residentKb();
    PagedListModel pages;
    QQuickItem *view = nullptr;
    if (anchored) {
        pages.refresh();
        QList<PagedListModel::Row> rows;
        rows.reserve(kRows);
        for (int id = kRows; id > 0; --id)
            rows.append({id, QVariant(QStringLiteral("Сообщение номер %1 простого списка").arg(id))});
        pages.applyPage(pages.generation(), rows, false);
        view = qobject_cast<QQuickItem *>(
            harness.createFromText(anchoredList, {{QStringLiteral("pages"), QVariant::fromValue(&pages)}}));
    } else {
        view = qobject_cast<QQuickItem *>(harness.createFromText(bareList));
    }
    if (!view) {
        std::fprintf(stderr, "the view did not load\n");
        return 1;
    }
    view->setSize(harness.window().size());
    harness.window().grabWindow();
    idle();

    // The anchored view opens at its newest row, at the bottom; the reader
    // scrolls up to the oldest. The bare list opens at its top.
    std::vector<double> times = pelm::bench::scrollFrames(harness.window(), view, kStep, anchored);
    if (times.size() < 100) {
        std::fprintf(stderr, "the list did not scroll\n");
        return 1;
    }
    Sample sample;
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
        pelm::bench::medianSamples({"bare", "anchored"}, kRuns, kFields);
    return result;
}

void ConversationScrollFrame(benchmark::State &state)
{
    if (!pelm::bench::haveBothSides(state, samples().size()))
        return;
    const Sample &bare = samples().at("bare");
    const Sample &anchored = samples().at("anchored");
    for (auto _ : state)
        state.SetIterationTime(anchored.frameMs / 1000);
    state.counters["anchored_ms"] = anchored.frameMs;
    state.counters["anchored_p95_ms"] = anchored.frameP95Ms;
    state.counters["list_ms"] = bare.frameMs;
    state.counters["list_p95_ms"] = bare.frameP95Ms;
    state.counters["anchored_mb"] = anchored.rssKb / 1024;
    state.counters["list_mb"] = bare.rssKb / 1024;
    state.counters["ratio"] = anchored.frameMs / bare.frameMs;
}
BENCHMARK(ConversationScrollFrame)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    return pelm::bench::runViewBenchmark(argc, argv, measure);
}
