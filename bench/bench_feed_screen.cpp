// The feed screen with 1,000 posts against a bare Qt Quick ListView of 1,000
// plain text rows, each drawn in a process of its own (so that neither
// inherits the other's memory or caches) in the same run:
//   first_frame  from making the screen to the first frame that shows posts;
//                the feed's first page (all 1,000 posts, one request to an
//                in-process service) is part of it; feed_create_ms is the
//                part spent making the screen
//   rss          how much the resident memory grew up to that frame, and
//                after scrolling to the end and back three times; growth is
//                what the last two rounds added to the first (flat: about 0).
//                The pictures of the posts are real JPEGs from the service,
//                decoded as they come into view
//   scroll_frame the time of one frame while the list scrolls from its top
//                to its end in steps of 100 px (mean and 95th percentile),
//                each frame drawn at once rather than at the display's pace
// The feed runs a second time with pictures as a phone's camera takes them
// (a 6000x4000 JPEG of about 6 MB at every address, decoded at the card's
// size):
//   camera scroll_frame  against the plain list's frames
//   camera rss           after the three rounds, once the pictures on screen
//                        have come, against the feed's with small pictures
//                        plus the bound of the encoded pictures kept for
//                        re-shaping (files that large fill it; small ones do
//                        not)
// Each side runs three times; the medians are compared. The views render
// offscreen with the software scene graph unless the environment says
// otherwise.

#include "screen_bench.h"
#include "support/fake_photos.h"
#include "support/fake_feed.h"
#include "support/item_finder.h"
#include "support/qml_harness.h"
#include "support/screen_fixture.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace pelm;
using namespace pelm::bench;
using namespace pelm::testing;

namespace {

constexpr int kRows = 1000;
constexpr qreal kStep = 100;
constexpr int kRuns = 3;

// Posts of every kind the feed shows: short and long texts, pictures,
// polls, link previews, reposts, reactions.
Json feedPage()
{
    const std::string words = "Сегодня гуляли в парке, погода отличная, все довольны и хотят ещё. ";
    Json data = Json::array();
    for (int i = 0; i < kRows; ++i) {
        const qint64 id = 100000 - i;
        std::string body;
        for (int k = 0; k <= i % 5; ++k)
            body += words;
        if (i % 4 == 0)
            body += "#прогулка @dima https://example.org/walks";
        Json post{{"id", id},
                  {"body", body},
                  {"author", {{"id", 1000 + i % 17}, {"name", "Автор " + std::to_string(i % 17)}, {"username", "user" + std::to_string(i % 17)}}},
                  {"created_at", "2026-03-05T14:07:00Z"},
                  {"likes_count", i % 23},
                  {"comments_count", i % 7},
                  {"reposts_count", i % 3},
                  {"reaction_summary", {"👍", "❤️"}},
                  {"reactions", {{{"emoji", "👍"}, {"count", 1 + i % 9}}, {{"emoji", "❤️"}, {"count", 1}}}},
                  {"is_bookmarked", i % 5 == 0}};
        Json attachments = Json::array();
        for (int k = 0; k < i % 4; ++k)
            attachments.push_back({{"id", id * 10 + k}, {"type", "image"}, {"url", "/storage/p/" + std::to_string(id) + ".jpg"},
                                   {"width", 1280}, {"height", 960}});
        post["attachments"] = attachments;
        if (i % 7 == 3)
            post["poll"] = {{"question", "Куда пойдём?"},
                            {"options", {{{"id", 1}, {"text", "В парк"}, {"votes_count", 3}}, {{"id", 2}, {"text", "К реке"}, {"votes_count", 1}}}},
                            {"total_votes", 4}};
        if (i % 6 == 5)
            post["link_preview"] = {{"url", "https://example.org/walks"}, {"title", "Как гулять по городу"}, {"host", "example.org"}};
        if (i % 9 == 8)
            post["original"] = {{"id", id + 50000}, {"body", words}, {"author", {{"id", 5}, {"name", "Ольга"}}}};
        data.push_back(post);
    }
    return Json{{"data", data}, {"meta", {{"current_page", 1}, {"last_page", 1}, {"per_page", kRows}, {"total", kRows}}}};
}

const QByteArray bareList = bareTextList(kRows, R"("Строка номер " + index + " простого списка")");

const QByteArray &cameraPhoto()
{
    static const QByteArray encoded = cameraPicture(QStringLiteral("feed-camera"));
    return encoded;
}

struct Sample {
    double firstFrameMs = 0;
    // Of which making the view took this long (before any request answered).
    double createMs = 0;
    double rssKb = 0;
    double rssScrolledKb = 0;
    // How much more after two more rounds to the end and back than after
    // the first: what keeps growing.
    double rssGrowthKb = 0;
    double frameMs = 0;
    double frameP95Ms = 0;
    // After the rounds, once the pictures on screen have come.
    double rssSettledKb = 0;
};

constexpr std::array kFields{&Sample::firstFrameMs, &Sample::createMs, &Sample::rssKb,      &Sample::rssScrolledKb,
                             &Sample::rssGrowthKb,  &Sample::frameMs,  &Sample::frameP95Ms, &Sample::rssSettledKb};

// One side, in this process; prints its sample on one line.
int measure(const QString &side)
{
    Sample sample;
    const bool camera = side == QLatin1String("feed_camera");
    const bool feed = camera || side == QLatin1String("feed");
    // Encoded before the clock starts: the service's pictures are not the
    // screen's work.
    const QByteArray photo = camera ? cameraPhoto() : seededPicture(QStringLiteral("photo"), "JPEG");
    const std::unique_ptr<ViewSide> stage =
        feed ? clientSide(Json{{"id", 7}, {"name", "Анна"}, {"username", "anna"}},
                          [&photo](FakeService &service) {
                              service.on("GET", "/feed", FakeResponse::ok(feedPage()));
                              service.on("GET", "/feed/new-count", FakeResponse::ok(Json{{"count", 0}}));
                              FakeResponse picture;
                              // A photo as the service sends one: a JPEG, the same bytes at
                              // every address (each is decoded on its own).
                              picture.raw = photo;
                              picture.contentType = "image/jpeg";
                              service.on("GET", "/storage/p/:name", picture);
                          })
             : bareSide();
    if (!stage)
        return 1;
    QQuickWindow *window = &stage->window();

    const double rssBefore = residentKb();
    QElapsedTimer timer;
    timer.start();
    QQuickItem *screen = feed ? stage->open(QStringLiteral("FeedScreen.qml")) : stage->load(bareList);
    sample.createMs = double(timer.nsecsElapsed()) / 1e6;
    if (!screen)
        return 1;
    const QString firstRow = feed ? QStringLiteral("postCard:%1").arg(100000) : QString();
    QQuickItem *view = nullptr;
    const auto rowsShown = [&] {
        view = feed ? findItem(screen, QStringLiteral("postList")) : screen;
        return view && view->property("count").toInt() > 0 && (!feed || findVisibleItem(screen, firstRow) != nullptr);
    };
    if (markFrames(*window, timer, {{rowsShown, &sample.firstFrameMs}}) == 0) {
        std::fprintf(stderr, "no frame with rows\n");
        return 1;
    }
    sample.rssKb = residentKb() - rssBefore;

    std::vector<double> times = scrollFrames(*window, view, kStep, false);
    if (times.empty()) {
        std::fprintf(stderr, "the list did not scroll\n");
        return 1;
    }
    // Back and forth again, faster: the memory should not grow.
    scrollFrames(*window, view, 4 * kStep, true);
    const double rssOnceKb = residentKb();
    for (int round = 0; round < 2; ++round) {
        scrollFrames(*window, view, 4 * kStep, false);
        scrollFrames(*window, view, 4 * kStep, true);
    }
    sample.rssScrolledKb = residentKb() - rssBefore;
    sample.rssGrowthKb = residentKb() - rssOnceKb;
    if (!picturesSettled(view)) {
        std::fprintf(stderr, "the pictures at the top never came\n");
        return 1;
    }
    sample.rssSettledKb = residentKb() - rssBefore;
    putFrameTimes(sample, times);
    printSample(sample, kFields);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const Comparison comparison("list", "feed", kRuns, kFields, {"feed_camera"});
    return runViewBenchmark(
        argc, argv, measure, comparison,
        {{"FeedFirstFrame",
          [](benchmark::State &state, const Sample &feed, const Sample &list) {
              reportMs(state, "feed", feed.firstFrameMs, "list", list.firstFrameMs);
              state.counters["feed_create_ms"] = feed.createMs;
          }},
         {"FeedMemory",
          [](benchmark::State &state, const Sample &feed, const Sample &list) {
              reportMemory(state, "feed_scrolled", feed.rssScrolledKb, "list_scrolled", list.rssScrolledKb);
              state.counters["feed_mb"] = feed.rssKb / 1024;
              state.counters["list_mb"] = list.rssKb / 1024;
              state.counters["feed_growth_mb"] = feed.rssGrowthKb / 1024;
              state.counters["list_growth_mb"] = list.rssGrowthKb / 1024;
          }},
         {"FeedScrollFrame",
          [](benchmark::State &state, const Sample &feed, const Sample &list) {
              reportFrames(state, "feed", feed, "list", list);
          }},
         {"FeedCameraScrollFrame",
          [](benchmark::State &state, const Sample &camera, const Sample &list) {
              reportFrames(state, "camera", camera, "list", list);
          },
          "feed_camera"},
         {"FeedCameraMemory",
          [](benchmark::State &state, const Sample &camera, const Sample &feed) {
              reportCameraMemory(state, camera.rssSettledKb, feed.rssSettledKb, cameraPhoto().size());
          },
          "feed_camera", "feed"}});
}
