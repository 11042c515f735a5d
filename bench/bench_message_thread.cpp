// A conversation of 10,000 messages as the open conversation holds it: its
// pages of 40 arrive at the old end through the list core (each asked for as
// the reader scrolls up), then 100 polls each bring one new message on top.
// Beside it, a bare vector of the same records grows the same way. Reports
// the time and the resident memory per message of each, and their ratios.

#include "core/models/list_core.h"
#include "core/models/message.h"
#include "frame_probe.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <QList>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <functional>
#include <vector>

using namespace pelm;

namespace {

constexpr int kMessages = 10000;
constexpr int kPage = 40;
constexpr int kPolls = 100;

struct Page {
    QList<Message> data;
    bool hasMore = false;
};

Message message(qint64 id)
{
    Json json{{"id", id},
              {"conversation_id", 5},
              {"sender_id", id % 2 ? 101 : 1},
              {"body", "Сообщение номер " + std::to_string(id) + ", чтобы было что читать"},
              {"is_mine", id % 2 == 0},
              {"is_read", true},
              {"created_at", "2026-12-01T10:00:00Z"},
              {"reactions", id % 10 == 0 ? Json::array({{{"emoji", "👍"}, {"count", 2}}}) : Json::array()}};
    return Message::fromJson(json);
}

// The records in the order the service sends them: page by page, newest first.
struct History {
    std::vector<QList<Message>> pages;
    std::vector<Message> polls;

    History()
    {
        for (int p = 0; p < kMessages / kPage; ++p) {
            QList<Message> page;
            for (int i = 0; i < kPage; ++i)
                page.append(message(kMessages - qint64(p) * kPage - i));
            pages.push_back(page);
        }
        for (int poll = 0; poll < kPolls; ++poll)
            polls.push_back(message(kMessages + 1 + poll));
    }
};

Job<Page> answer(Lifeline &, Page page)
{
    co_return page;
}

// Every page and poll through the list core; gives the messages held.
// `whileHeld` runs before the records go.
int throughTheCore(const History &history, const std::function<void()> &whileHeld = {})
{
    Lifeline owner;
    std::size_t next = 0;
    int polled = 0;
    bool newer = false;
    ListCore<Message, Page> core({
        .load =
            [&](const ListCursor &cursor) {
                if (cursor.kind == ListCursor::Kind::newer) {
                    newer = true;
                    return answer(owner, Page{{history.polls[std::size_t(polled++)]}, false});
                }
                const std::size_t index = cursor.kind == ListCursor::Kind::first ? 0 : next;
                next = index + 1;
                return answer(owner, Page{history.pages[index], next < history.pages.size()});
            },
        .mergesOnRefresh = true,
        .loadsAtOnce = false,
    });
    core.refresh();
    while (!core.model()->atEnd())
        core.loadMore();
    for (int poll = 0; poll < kPolls; ++poll)
        core.loadNewer();
    benchmark::DoNotOptimize(newer);
    if (whileHeld)
        whileHeld();
    return core.count();
}

int intoAVector(const History &history, const std::function<void()> &whileHeld = {})
{
    std::vector<Message> bare;
    for (const QList<Message> &page : history.pages)
        bare.insert(bare.end(), page.begin(), page.end());
    for (const Message &message : history.polls)
        bare.insert(bare.begin(), message);
    if (whileHeld)
        whileHeld();
    return int(bare.size());
}

// Runs `work` and tells how far the resident memory grew while it held its
// records (measured before they go).
template<class Work>
double residentGrowthKb(Work &&work)
{
    malloc_trim(0);
    const long before = engine::residentKb();
    long peak = 0;
    work([&] { peak = engine::residentKb(); });
    return double(peak - before);
}

void BM_MessageThread(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const History history;
    double bareSeconds = 0;
    double coreSeconds = 0;
    bool complete = true;
    for (auto _ : state) {
        const auto start = Clock::now();
        complete = complete && intoAVector(history) == kMessages + kPolls;
        const auto bareDone = Clock::now();
        complete = complete && throughTheCore(history) == kMessages + kPolls;
        const auto coreDone = Clock::now();
        bareSeconds += std::chrono::duration<double>(bareDone - start).count();
        coreSeconds += std::chrono::duration<double>(coreDone - bareDone).count();
    }
    // Memory, once: the records held by each, copies of the same history.
    const double coreKb = residentGrowthKb([&](auto measure) { throughTheCore(history, measure); });
    const double bareKb = residentGrowthKb([&](auto measure) { intoAVector(history, measure); });
    const double iterations = double(state.iterations());
    const double rows = kMessages + kPolls;
    state.counters["messages"] = rows;
    state.counters["core_ns_per_message"] = coreSeconds / iterations / rows * 1e9;
    state.counters["vector_ns_per_message"] = bareSeconds / iterations / rows * 1e9;
    state.counters["core_bytes_per_message"] = coreKb * 1024 / rows;
    state.counters["vector_bytes_per_message"] = bareKb * 1024 / rows;
    state.counters["memory_ratio"] = bareKb > 0 ? coreKb / bareKb : 0;
    state.counters["ratio"] = bareSeconds > 0 ? coreSeconds / bareSeconds : 0;
    if (!complete)
        state.SkipWithError("a page or a poll went missing");
}
BENCHMARK(BM_MessageThread)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return pelm::bench::runWithRatios(argc, argv);
}
