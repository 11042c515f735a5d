// The cost of showing posts through the cache: 1,000 posts put into the post
// cache and shown through a list model that reads them by id, then one
// reaction toggled, beside a bare QHash insert of the same records timed in
// the same iterations. Also counts the model's change signals: the whole
// step should take two, one to insert the rows and one to repaint the
// toggled post's row.

#include "core/models/change_clock.h"
#include "core/models/paged_list_model.h"
#include "core/models/post.h"
#include "posts/application/post_cache.h"
#include "posts/application/post_list_controller.h"
#include "screen_bench.h"

#include <QHash>
#include <QObject>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

using namespace pelm;

namespace {

constexpr int kPosts = 1000;

const QList<Post> &records()
{
    static const QList<Post> posts = [] {
        QList<Post> out;
        for (int i = 0; i < kPosts; ++i) {
            const Json json{
                {"id", 100000 + i},
                {"body", "Запись номер " + std::to_string(i) + " о прогулке в парке. #весна"},
                {"tags", {"весна"}},
                {"author", {{"id", 1000 + i % 17}, {"name", "Пользователь " + std::to_string(i % 17)},
                            {"username", "user" + std::to_string(i % 17)}}},
                {"attachments", Json::array({{{"id", i}, {"type", "image"}, {"url", "/storage/" + std::to_string(i) + ".jpg"},
                                              {"width", 1280}, {"height", 960}}})},
                {"likes_count", 9},
                {"comments_count", i % 7},
                {"reactions", {{{"emoji", "👍"}, {"count", 6}}, {{"emoji", "😂"}, {"count", 3}}}},
                {"reaction_summary", {"👍", "😂"}},
                {"created_at", "2025-03-05T14:07:00Z"},
            };
            out.append(Post::fromJson(json));
        }
        return out;
    }();
    return posts;
}

// The optimistic step of a tap on the quick reaction.
Post liked(const Post &post)
{
    return reactedAs(post, post.reactionSnapshot().toggled(std::nullopt));
}

void BM_PostCacheList(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const QList<Post> &posts = records();
    const qint64 toggled = posts.at(kPosts / 2).id;
    double bareSeconds = 0;
    double shownSeconds = 0;
    int modelSignals = 0;
    int toggleSignals = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            QHash<qint64, Post> bare;
            for (const Post &post : posts)
                bare.insert(post.id, post);
            benchmark::DoNotOptimize(bare);
        }
        const auto bareDone = Clock::now();
        int signalCount = 0;
        {
            PostCache cache;
            PagedListModel model;
            QObject context;
            const int postRole = showPostsFrom(model, cache, &context);
            pelm::bench::countModelSignals(model, context, signalCount);

            cache.putAnswer(posts, ChangeClock::now());
            QList<PagedListModel::Row> rows;
            rows.reserve(posts.size());
            for (const Post &post : posts)
                rows.append(PagedListModel::Row{post.id, {}});
            model.refresh();
            model.applyPage(model.generation(), rows, false);
            // What the view reads of each row.
            for (int row = 0; row < model.rowCount(); ++row)
                benchmark::DoNotOptimize(model.data(model.index(row), postRole));

            const int beforeToggle = signalCount;
            cache.update(toggled, liked);
            benchmark::DoNotOptimize(model.data(model.index(kPosts / 2), postRole));
            toggleSignals = signalCount - beforeToggle;
        }
        const auto shownDone = Clock::now();
        modelSignals = signalCount;
        bareSeconds += std::chrono::duration<double>(bareDone - start).count();
        shownSeconds += std::chrono::duration<double>(shownDone - bareDone).count();
    }
    const double iterations = double(state.iterations());
    state.counters["posts"] = kPosts;
    state.counters["shown_us"] = shownSeconds / iterations * 1e6;
    state.counters["bare_hash_us"] = bareSeconds / iterations * 1e6;
    state.counters["model_signals"] = modelSignals;
    state.counters["toggle_signals"] = toggleSignals;
    // How many bare inserts of the same records the cache and list cost.
    state.counters["ratio"] = bareSeconds > 0 ? shownSeconds / bareSeconds : 0;
    if (toggleSignals != 1)
        state.SkipWithError("a toggled reaction must repaint exactly one row");
}
BENCHMARK(BM_PostCacheList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return pelm::bench::runWithRatios(argc, argv);
}
