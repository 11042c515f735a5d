// The cost of reading one feed page: 50 posts with authors, attachments,
// polls, link previews, reposts and reactions. The reader's time is reported
// beside a bare parse of the same bytes, timed in the same iterations, so a
// regression in the readers shows as a rising ratio rather than as an
// absolute number that depends on the machine.

#include "core/models/paginated.h"
#include "core/models/post.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

using namespace pelm;

namespace {

// Sets the number of posts generated, the per_page value in the meta block and the size
// BM_PostPage checks for, so the three can't drift apart. The last_page and total in pageBytes()
// are literals that fit 50 (400 / 50 = 8) and must be changed along with it.
constexpr int kPostsPerPage = 50;

// Seventeen ids are shared out over the page, so posts 0 and 17 both come from author 1000. The
// online flag and the friendship follow i itself, so the same author can differ between posts:
// online with "none" in post 0, offline with "friends" in post 17.
Json author(int i)
{
    return Json{
        {"id", 1000 + i % 17},
        {"name", "Пользователь " + std::to_string(i % 17)},
        {"username", "user" + std::to_string(i % 17)},
        {"avatar_url", "/storage/avatars/" + std::to_string(1000 + i % 17) + ".jpg"},
        {"is_online", i % 3 == 0},
        {"last_seen_at", "2025-03-05T14:07:00.000000Z"},
        {"relationship", {{"friendship", i % 2 ? "friends" : "none"}, {"is_subscribed", true}, {"can_message", true}}},
    };
}

// The caller picks the id, and the address, size and photo_id all follow from it, so distinct ids
// give distinct records.
Json image(int id, int width, int height)
{
    return Json{{"id", id},
                {"type", "image"},
                {"url", "/storage/photos/" + std::to_string(id) + ".jpg"},
                {"mime", "image/jpeg"},
                {"size", 250000 + id},
                {"width", width},
                {"height", height},
                {"photo_id", id + 5000}};
}

// Builds post i purely from its number, so each run reads the same bytes. The optional blocks hang
// on different remainders of i and therefore overlap in varied ways: post 17 has one image, a link
// preview, a poll and, as pageBytes() asks for it, an original.
Json post(int i, bool withOriginal)
{
    const std::string body =
        "Сегодня были на прогулке в парке, погода отличная, все довольны. #прогулка #весна "
        "Спасибо @user3 за компанию! Запись номер " + std::to_string(i) + ".";
    // The reaction counts add up to likes_count: for i = 5 that is 11 + 3 + 1 = 15. my_reaction is
    // present in every post, but null unless i is a multiple of 4.
    Json p{
        {"id", 50000 + i},
        {"body", body},
        {"tags", {"прогулка", "весна"}},
        {"mentions", {"user3"}},
        {"visibility", "everyone"},
        {"author", author(i)},
        {"url", "https://pelm.social/posts/" + std::to_string(50000 + i)},
        {"created_at", "2025-03-05T14:07:00.000000+03:00"},
        {"published_at", "2025-03-05T14:07:00.000000+03:00"},
        {"updated_at", "2025-03-05T14:09:12.000000+03:00"},
        {"likes_count", 10 + i},
        {"comments_count", i % 7},
        {"reposts_count", i % 3},
        {"my_reaction", i % 4 == 0 ? Json("👍") : Json()},
        {"reaction_summary", {"👍", "❤️", "😂"}},
        {"reactions", {{{"emoji", "👍"}, {"count", 6 + i}}, {{"emoji", "❤️"}, {"count", 3}}, {{"emoji", "😂"}, {"count", 1}}}},
        {"is_bookmarked", i % 5 == 0},
        {"is_pinned", false},
        {"is_scheduled", false},
        {"is_suggested", false},
        {"source_muted", false},
        {"can", {{"edit", i % 2 == 0}, {"delete", i % 2 == 0}, {"pin", false}, {"approve", false}}},
    };
    // Starts as an explicit array so that a post without attachments, such as post 4, carries an
    // empty list rather than null.
    Json attachments = Json::array();
    // Gives zero to three images. Each post has its own block of ten ids: images take i * 10 to i
    // * 10 + 2 and the file below takes i * 10 + 9, so they don't collide within a post.
    for (int k = 0; k < i % 4; ++k)
        attachments.push_back(image(i * 10 + k, 1280, 960 - k * 100));
    if (i % 6 == 0) {
        attachments.push_back(Json{{"id", i * 10 + 9},
                                   {"type", "file"},
                                   {"url", "/storage/files/report.pdf"},
                                   {"name", "отчёт.pdf"},
                                   {"mime", "application/pdf"},
                                   {"size", 1572864}});
    }
    p["attachments"] = attachments;
    if (i % 4 == 1) {
        p["link_preview"] = Json{{"type", "link"},
                                 {"url", "https://example.org/article/" + std::to_string(i)},
                                 {"title", "Заголовок статьи по ссылке"},
                                 {"description", "Краткое описание страницы, которое прислал сервис."},
                                 {"image", "/storage/previews/" + std::to_string(i) + ".jpg"},
                                 {"host", "example.org"}};
    }
    // The options' votes add up to total_voters (23 + 13 + 6 = 42) and their shares to 100.
    if (i % 5 == 2) {
        p["poll"] = Json{{"id", i},
                         {"question", "Куда пойдём в выходные?"},
                         {"multiple", false},
                         {"anonymous", false},
                         {"closes_at", "2025-03-12T00:00:00Z"},
                         {"is_closed", false},
                         {"voted", i % 2 == 0},
                         {"my_option_ids", {1}},
                         {"results_visible", true},
                         {"total_voters", 42},
                         {"options",
                          {{{"id", 1}, {"text", "В парк"}, {"share", 55}, {"votes_count", 23}},
                           {{"id", 2}, {"text", "В музей"}, {"share", 30}, {"votes_count", 13}},
                           {{"id", 3}, {"text", "Останемся дома"}, {"share", 15}, {"votes_count", 6}}}}};
    }
    if (i % 3 == 0) {
        p["owner"] = Json{{"type", "community"},
                          {"id", 77},
                          {"name", "Клуб любителей прогулок"},
                          {"slug", "walks"},
                          {"avatar_url", "/storage/communities/77.png"}};
        p["community"] = Json{{"id", 77},
                              {"name", "Клуб любителей прогулок"},
                              {"slug", "walks"},
                              {"privacy", "open"},
                              {"members_count", 1200},
                              {"membership", {{"status", "member"}, {"role", "member"}, {"can_post", true}}},
                              {"can", {{"post", true}, {"leave", true}}}};
    }
    // The original is built with false, which ends the recursion after one level. Its content is
    // that of post i + 1, so its id is replaced to match original_post_id; otherwise it would
    // share an id with the next post of the page.
    if (withOriginal) {
        p["original_post_id"] = 40000 + i;
        p["original"] = post(i + 1, false);
        p["original"]["id"] = 40000 + i;
    }
    return p;
}

// Built on the first call and kept as text, so that every iteration can parse it afresh.
const std::string &pageBytes()
{
    static const std::string bytes = [] {
        Json data = Json::array();
        // i % 7 == 3 picks seven reposts, from post 3 to post 45, so the page holds 57 post
        // objects in all.
        for (int i = 0; i < kPostsPerPage; ++i)
            data.push_back(post(i, i % 7 == 3));
        const Json page{{"data", data},
                        {"meta", {{"current_page", 1}, {"last_page", 8}, {"per_page", kPostsPerPage}, {"total", 400}}}};
        return page.dump();
    }();
    return bytes;
}

Post readPost(const Json &json)
{
    return Post::fromJson(json);
}

// Parse and read, timed apart inside each iteration so that both halves of
// one page come from the same conditions.
void BM_PostPage(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    // Fetched before the loop, so generating the page falls outside the timings.
    const std::string &bytes = pageBytes();
    double parseSeconds = 0;
    double readSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        Json json = Json::parse(bytes);
        const auto parsed = Clock::now();
        auto page = Paginated<Post>::fromJson(json, &readPost);
        // Taken before the check below, so that neither it nor the destruction of json and page
        // counts towards read_us. The time the library reports for the whole loop does include
        // them.
        const auto read = Clock::now();
        benchmark::DoNotOptimize(page);
        // A reader that dropped posts would look faster, so a short page is reported as an error
        // rather than as a good time.
        if (page.data.size() != kPostsPerPage)
            state.SkipWithError("the page did not read all posts");
        parseSeconds += std::chrono::duration<double>(parsed - start).count();
        readSeconds += std::chrono::duration<double>(read - parsed).count();
    }
    const double iterations = double(state.iterations());
    // Throughput rests on the loop's whole time, parse and read together, not on parse_us alone.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    // Mean per iteration in microseconds: 0.05 s over 100 iterations gives 500.
    state.counters["parse_us"] = parseSeconds / iterations * 1e6;
    state.counters["read_us"] = readSeconds / iterations * 1e6;
    // How many bare parses one read of the page costs.
    state.counters["ratio"] = parseSeconds > 0 ? readSeconds / parseSeconds : 0;
}
// The unit affects only the library's own time columns; the counters are already converted above.
BENCHMARK(BM_PostPage)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return pelm::bench::runWithRatios(argc, argv);
}
