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

#include <QQuickItem>
#include <QQuickWindow>

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

using namespace pelm;
using namespace pelm::bench;
using namespace pelm::testing;

namespace {

constexpr int kRows = 10000;
constexpr qreal kStep = 100;
constexpr int kRuns = 3;

const QByteArray bareList = bareTextList(kRows, R"("Сообщение номер " + index + " простого списка")");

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
    const std::unique_ptr<ViewSide> stage = bareSide();
    if (!stage)
        return 1;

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
        view = stage->load(anchoredList, {{QStringLiteral("pages"), QVariant::fromValue(&pages)}});
    } else {
        view = stage->load(bareList);
    }
    if (!view)
        return 1;
    stage->window().grabWindow();
    idle();

    // The anchored view opens at its newest row, at the bottom; the reader
    // scrolls up to the oldest. The bare list opens at its top.
    std::vector<double> times = scrollFrames(stage->window(), view, kStep, anchored);
    if (times.size() < 100) {
        std::fprintf(stderr, "the list did not scroll\n");
        return 1;
    }
    Sample sample;
    sample.rssKb = residentKb() - rssBefore;
    putFrameTimes(sample, times);
    printSample(sample, kFields);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const Comparison comparison("bare", "anchored", kRuns, kFields);
    return runViewBenchmark(argc, argv, measure, comparison,
                            {{"ConversationScrollFrame", [](benchmark::State &state, const Sample &anchored, const Sample &bare) {
                                  reportFrames(state, "anchored", anchored, "list", bare);
                                  state.counters["anchored_mb"] = anchored.rssKb / 1024;
                                  state.counters["list_mb"] = bare.rssKb / 1024;
                              }}});
}
