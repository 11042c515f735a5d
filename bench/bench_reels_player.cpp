// The reel player paging through 20 reels of a feed of 24, served in pages
// of 10 by an in-process service, against a bare Qt Quick pager of 24 pages
// (a poster and, for the current page and the next, a video player of the
// same clips at the same addresses), each in a 1280x800 window in a process
// of its own in the same run:
//   page_ms  from a key press to the frame in which the new page's video
//            plays (mean over the 20 steps)
//   rss      how much the resident memory grew up to the 20th reel
// The clips are two-second Motion-JPEG AVI files drawn by the service, six
// of them, one address per reel. Each side runs three times; the medians
// are compared. The views render offscreen with the software scene graph
// unless the environment says otherwise.

#include "screen_bench.h"
#include "support/fake_reels.h"
#include "support/item_finder.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>

using namespace pelm;
using namespace pelm::bench;
using namespace pelm::testing;

namespace {

constexpr int kReels = 24;
constexpr int kPerPage = 10;
constexpr int kSteps = 20;
constexpr int kClips = 6;
constexpr int kRuns = 3;

const QByteArray reelsScreen = R"(
import QtQuick
import Pelm.Reels

ReelsScreen {
    sourceKind: "feed"
    sourceKey: ""
}
)";

const QByteArray barePager = R"(
import QtQuick
import QtMultimedia

ListView {
    id: pager

    property string base: ""

    focus: true
    model: 24
    orientation: ListView.Vertical
    snapMode: ListView.SnapOneItem
    highlightRangeMode: ListView.StrictlyEnforceRange
    highlightMoveDuration: 250
    cacheBuffer: Math.max(1, height)
    Keys.onDownPressed: incrementCurrentIndex()
    delegate: Item {
        id: slide

        required property int index

        width: pager.width
        height: pager.height

        Image {
            anchors.fill: parent
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            source: pager.base + "/storage/bench/" + (slide.index % 6 + 1) + ".jpg"
        }

        Loader {
            anchors.fill: parent
            active: slide.index === pager.currentIndex || slide.index === pager.currentIndex + 1
            sourceComponent: Item {
                MediaPlayer {
                    id: media

                    objectName: "reelPlayer"
                    source: pager.base + "/storage/bench/" + (slide.index % 6 + 1) + ".avi"
                    loops: MediaPlayer.Infinite
                    videoOutput: output
                    audioOutput: AudioOutput { volume: 0 }
                    onMediaStatusChanged: {
                        if (mediaStatus === MediaPlayer.LoadedMedia && slide.index === pager.currentIndex)
                            play()
                    }
                }

                VideoOutput {
                    id: output

                    anchors.fill: parent
                }

                Connections {
                    target: pager

                    function onCurrentIndexChanged() {
                        if (slide.index === pager.currentIndex)
                            media.play()
                        else
                            media.pause()
                    }
                }
            }
        }
    }
}
)";

// The clips and their posters, drawn once per process, before any clock.
const std::array<QByteArray, kClips * 2> &files()
{
    static const std::array<QByteArray, kClips * 2> drawn = [] {
        std::array<QByteArray, kClips * 2> out;
        for (int i = 0; i < kClips; ++i) {
            out[size_t(i)] = seededClip(QStringLiteral("bench-%1").arg(i + 1));
            out[size_t(kClips + i)] = seededPoster(QStringLiteral("bench-%1").arg(i + 1));
        }
        return out;
    }();
    return drawn;
}

// Serves "/storage/bench/<n>.avi" and "<n>.jpg" for n from 1 to 6, ranges
// and all, as a player asks for them.
void serveFiles(FakeService &service)
{
    service.on(QStringLiteral("GET"), QStringLiteral("/storage/bench/:name"), [](const LoggedRequest &r) {
        const QString name = r.path.section(QLatin1Char('/'), -1);
        const int n = std::clamp(name.section(QLatin1Char('.'), 0, 0).toInt(), 1, kClips) - 1;
        const bool clip = name.endsWith(QLatin1String(".avi"));
        const QByteArray &bytes = files()[size_t(clip ? n : kClips + n)];
        FakeResponse answer;
        answer.contentType = clip ? "video/x-msvideo" : "image/jpeg";
        answer.headers.append(qMakePair(QByteArray("Accept-Ranges"), QByteArray("bytes")));
        const QByteArray range = r.header("Range");
        if (range.startsWith("bytes=")) {
            const qint64 first = std::clamp<qint64>(range.mid(6).split('-').first().toLongLong(), 0, bytes.size() - 1);
            answer.status = 206;
            answer.raw = bytes.mid(first);
            answer.headers.append(qMakePair(QByteArray("Content-Range"), "bytes " + QByteArray::number(first) + '-'
                                                        + QByteArray::number(bytes.size() - 1) + '/'
                                                        + QByteArray::number(bytes.size())));
        } else {
            answer.raw = bytes;
        }
        return answer;
    });
}

// The feed, page by page, reel 1 first.
void serveReels(FakeService &service)
{
    service.on(QStringLiteral("GET"), QStringLiteral("/reels"), [](const LoggedRequest &r) {
        const int last = (kReels + kPerPage - 1) / kPerPage;
        const int page = std::clamp(r.queryValue(QStringLiteral("page")).toInt(), 1, last);
        Json data = Json::array();
        for (int id = (page - 1) * kPerPage + 1; id <= std::min(kReels, page * kPerPage); ++id) {
            const std::string clip = "/storage/bench/" + std::to_string((id - 1) % kClips + 1);
            data.push_back({{"id", id},
                            {"video_url", clip + ".avi"},
                            {"poster_url", clip + ".jpg"},
                            {"caption", "Клип " + std::to_string(id)},
                            {"status", "ready"},
                            {"user", {{"id", 101}, {"name", "Мария Иванова"}, {"username", "maria"}}},
                            {"likes_count", id % 13},
                            {"comments_count", id % 4},
                            {"views_count", id * 17},
                            {"created_at", "2026-03-05T14:07:00Z"}});
        }
        return FakeResponse::ok(Json{{"data", data},
                                     {"meta", {{"current_page", page}, {"last_page", last}, {"per_page", kPerPage},
                                               {"total", kReels}}}});
    });
    service.on(QStringLiteral("POST"), QStringLiteral("/reels/:id/view"),
               [](const LoggedRequest &) { return FakeResponse::ok(Json{{"views_count", 1}}); });
}

struct Sample {
    double pageMs = 0;
    double rssKb = 0;
};

constexpr std::array kFields{&Sample::pageMs, &Sample::rssKb};

// The address of the video that plays now; empty while none does.
QUrl playingSource(QQuickItem *view)
{
    for (QObject *player : findAll(view, QStringLiteral("reelPlayer"))) {
        if (player->property("playbackState").toInt() == 1)
            return player->property("source").toUrl();
    }
    return {};
}

int players(QQuickItem *view)
{
    return int(findAll(view, QStringLiteral("reelPlayer")).size());
}

int measure(const QString &side)
{
    const bool reelsSide = side == QLatin1String("reels");
    (void)files();
    const std::unique_ptr<ViewSide> stage =
        reelsSide ? clientSide(Json{{"id", 7}, {"name", "Анна Смирнова"}, {"username", "anna"}},
                               [](FakeService &service) {
                                   serveReels(service);
                                   serveFiles(service);
                               })
                  : bareSide(serveFiles);
    if (!stage)
        return 1;
    QQuickWindow *window = &stage->window();

    const double rssBefore = residentKb();
    QQuickItem *view =
        reelsSide ? stage->load(reelsScreen) : stage->load(barePager, {{QStringLiteral("base"), stage->filesBase()}});
    if (!view)
        return 1;
    view->forceActiveFocus();
    if (!QTest::qWaitFor([&] { return !playingSource(view).isEmpty(); }, 30000)) {
        std::fprintf(stderr, "the first reel never played\n");
        return 1;
    }

    double total = 0;
    for (int step = 1; step < kSteps; ++step) {
        // The next reel's player waits loaded; it plays once it is current.
        QTest::qWait(200);
        const QUrl before = playingSource(view);
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(window, Qt::Key_Down);
        if (!QTest::qWaitFor([&] {
                const QUrl now = playingSource(view);
                return !now.isEmpty() && now != before;
            }, 30000)) {
            std::fprintf(stderr, "reel %d never played\n", step + 1);
            return 1;
        }
        window->grabWindow();
        total += double(timer.nsecsElapsed()) / 1e6;
        idle();
    }
    // The player screen keeps a player a moment after its page lets it go
    // (a pipeline taken down mid-seek can hang the media backend): the
    // current page and the next hold players once that moment is over.
    if (!QTest::qWaitFor([&] { return players(view) <= 2; }, 10000)) {
        std::fprintf(stderr, "%d players after paging (the current and the next only)\n", players(view));
        return 1;
    }
    Sample sample;
    sample.pageMs = total / (kSteps - 1);
    sample.rssKb = residentKb() - rssBefore;
    printSample(sample, kFields);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const Comparison comparison("bare", "reels", kRuns, kFields);
    return runViewBenchmark(
        argc, argv, measure, comparison,
        {{"ReelsPlayerPage",
          [](benchmark::State &state, const Sample &reels, const Sample &bare) {
              reportMs(state, "reels", reels.pageMs, "bare", bare.pageMs);
          }},
         {"ReelsPlayerMemory", [](benchmark::State &state, const Sample &reels, const Sample &bare) {
              reportMemory(state, "reels", reels.rssKb, "bare", bare.rssKb);
              state.counters["reels_paged"] = kSteps;
          }}});
}
