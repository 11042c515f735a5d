// The list core under a long conversation: 10,000 rows arrive in pages of 40
// at the old end (each asked for as the reader scrolls up), then 100 polls
// each bring one new row at the new end. Beside it, a bare vector of the
// same rows grows the same way in the same iterations. Reports the time per
// row of each and how many model signals each row cost: a page must be one
// insert and a poll one insert, never a signal per row held.

#include "core/models/paged_list_model.h"
#include "screen_bench.h"

#include <QList>
#include <QObject>

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

using namespace pelm;

namespace {

constexpr int kRows = 10000;
constexpr int kPage = 40;
constexpr int kPolls = 100;

using Row = PagedListModel::Row;

// Page `index` of the history, newest first: ids count down from the top.
QList<Row> page(int index)
{
    QList<Row> rows;
    rows.reserve(kPage);
    for (int i = 0; i < kPage; ++i) {
        const qint64 id = kRows - qint64(index) * kPage - i;
        rows.append(Row{id, QVariant(QStringLiteral("Сообщение номер %1").arg(id))});
    }
    return rows;
}

Row polled(int poll)
{
    const qint64 id = kRows + 1 + poll;
    return Row{id, QVariant(QStringLiteral("Сообщение номер %1").arg(id))};
}

void BM_ListCoreHistory(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const int pages = kRows / kPage;
    std::vector<QList<Row>> history;
    for (int i = 0; i < pages; ++i)
        history.push_back(page(i));
    double bareSeconds = 0;
    double coreSeconds = 0;
    int modelSignals = 0;
    int dropped = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            std::vector<Row> bare;
            for (const QList<Row> &rows : history)
                bare.insert(bare.end(), rows.begin(), rows.end());
            for (int poll = 0; poll < kPolls; ++poll)
                bare.insert(bare.begin(), polled(poll));
            benchmark::DoNotOptimize(bare.data());
        }
        const auto bareDone = Clock::now();
        int signalCount = 0;
        {
            PagedListModel model;
            QObject context;
            pelm::bench::countModelSignals(model, context, signalCount);

            model.refresh();
            if (!model.applyPage(model.generation(), history.front(), true))
                ++dropped;
            for (int i = 1; i < pages; ++i) {
                model.loadMore();
                if (!model.applyPage(model.generation(), history[size_t(i)], i + 1 < pages))
                    ++dropped;
            }
            for (int poll = 0; poll < kPolls; ++poll) {
                model.loadNewer();
                if (!model.applyNewer(model.generation(), {polled(poll)}))
                    ++dropped;
            }
            if (model.count() != kRows + kPolls)
                ++dropped;
            benchmark::DoNotOptimize(model.count());
        }
        const auto coreDone = Clock::now();
        modelSignals = signalCount;
        bareSeconds += std::chrono::duration<double>(bareDone - start).count();
        coreSeconds += std::chrono::duration<double>(coreDone - bareDone).count();
    }
    const double iterations = double(state.iterations());
    const double rows = kRows + kPolls;
    state.counters["rows"] = rows;
    state.counters["core_ns_per_row"] = coreSeconds / iterations / rows * 1e9;
    state.counters["vector_ns_per_row"] = bareSeconds / iterations / rows * 1e9;
    state.counters["signals_per_row"] = modelSignals / rows;
    state.counters["signals"] = modelSignals;
    // How many bare vectors of the same rows the list core costs.
    state.counters["ratio"] = bareSeconds > 0 ? coreSeconds / bareSeconds : 0;
    if (dropped > 0)
        state.SkipWithError("an answer was dropped or a row went missing");
    else if (modelSignals != kRows / kPage + kPolls)
        state.SkipWithError("a page or a poll cost more than one insert");
}
BENCHMARK(BM_ListCoreHistory)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return pelm::bench::runWithRatios(argc, argv);
}
