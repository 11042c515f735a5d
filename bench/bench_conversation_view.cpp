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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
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

// Moves the view by `step` pixels at a time towards `towardsTop` (its
// origin) or its end, drawing each step at once by grabbing the window; the
// time of each frame in ms.
std::vector<double> scroll(QQuickWindow &window, QQuickItem *view, qreal step, bool towardsTop)
{
    std::vector<double> times;
    const auto top = [view] { return view->property("originY").toReal() - view->property("topMargin").toReal(); };
    const auto end = [view] {
        return view->property("originY").toReal() + view->property("contentHeight").toReal() - view->height()
            + view->property("bottomMargin").toReal();
    };
    QElapsedTimer timer;
    for (int guard = 0; guard < 100000; ++guard) {
        const qreal y = view->property("contentY").toReal();
        const qreal next = towardsTop ? std::max(top(), y - step) : std::min(end(), y + step);
        if (towardsTop ? y <= top() : y >= end())
            break;
        timer.start();
        view->setProperty("contentY", next);
        window.grabWindow();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        idle();
    }
    return times;
}

// One side, in this process; prints its sample on one line.
int measure(const QString &side)
{
    const bool anchored = side == QLatin1String("anchored");
    QmlHarness harness;
    harness.window().resize(1280, 800);
    harness.window().show();
    if (!QTest::qWaitForWindowExposed(&harness.window())) {
        std::fprintf(stderr, "the window did not show\n");
        return 1;
    }
    idle();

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
    std::vector<double> times = scroll(harness.window(), view, kStep, anchored);
    if (times.size() < 100) {
        std::fprintf(stderr, "the list did not scroll\n");
        return 1;
    }
    Sample sample;
    sample.rssKb = residentKb() - rssBefore;
    const FrameTimes frames = frameTimes(times);
    sample.frameMs = frames.meanMs;
    sample.frameP95Ms = frames.p95Ms;
    std::printf("%f %f %f\n", sample.rssKb, sample.frameMs, sample.frameP95Ms);
    std::fflush(stdout);
    return 0;
}

// The median sample of each side, measured once per run of the program.
const std::map<std::string, Sample> &samples()
{
    static std::map<std::string, Sample> result;
    if (!result.empty())
        return result;
    for (const char *side : {"bare", "anchored"}) {
        std::vector<Sample> runs;
        for (const QByteArray &line : pelm::bench::measuredLines(side, kRuns)) {
            Sample s;
            if (std::sscanf(line.constData(), "%lf %lf %lf", &s.rssKb, &s.frameMs, &s.frameP95Ms) == 3)
                runs.push_back(s);
        }
        if (runs.empty())
            continue;
        const auto median = [&runs](double Sample::*field) { return pelm::bench::medianOf(runs, field); };
        result[side] = Sample{median(&Sample::rssKb), median(&Sample::frameMs), median(&Sample::frameP95Ms)};
    }
    return result;
}

void ConversationScrollFrame(benchmark::State &state)
{
    if (samples().size() != 2) {
        state.SkipWithError("a side did not finish; its errors are above");
        return;
    }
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
