// The shared photo grid showing a user's 1,200 photos, served in pages of 40
// by an in-process service, against a bare Qt Quick GridView of 1,200 square
// Image tiles (asynchronous, the same cell size and the same pictures at the
// same addresses), each drawn in a 1280x800 window in a process of its own
// (neither inherits the other's memory or caches) in the same run:
//   first_frame  from making the grid to the first frame that shows tiles;
//                the grid's first page is part of it. pictures_ms: to the
//                first frame in which every tile on screen shows its picture
//   scroll_frame the time of one frame while the grid scrolls from its top to
//                its end in steps of 300 px (mean and 95th percentile), each
//                frame drawn at once; the waits for the pages the grid asks
//                for as it nears its end are not frames and are left out
//   rss          how much the resident memory grew up to the end of the
//                scroll, all 1,200 photos listed
// The pictures are twelve 480x480 JPEGs served over http by the service, one
// address per photo, so every tile fetches and decodes its own. The grid
// runs a second time over photos as a phone's camera takes them (one
// 6000x4000 JPEG of about 6 MB at every address, decoded at the tile's size):
//   camera scroll_frame  against the bare grid's frames
//   camera rss           once the pictures on screen have come after the
//                        scroll, against the grid's with small pictures plus
//                        the bound of the encoded pictures kept for re-shaping
//                        (files that large fill it; small ones do not)
// Each side runs three times; the medians are compared. The views render
// offscreen with the software scene graph unless the environment says
// otherwise.

#include "screen_bench.h"
#include "support/fake_photos.h"
#include "support/item_finder.h"
#include "support/qml_harness.h"
#include "support/screen_fixture.h"

#include <QElapsedTimer>
#include <QMetaProperty>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace pelm;
using namespace pelm::bench;
using namespace pelm::testing;

namespace {

constexpr int kPhotos = 1200;
constexpr int kPerPage = 40;
constexpr int kPictures = 12;
constexpr qreal kStep = 300;
constexpr int kRuns = 3;
// What the photo grid makes of a 1280 px window: five columns of 248 px
// tiles 4 px apart. The photo side checks it, so that both sides draw the
// same cells.
constexpr int kTile = 248;
constexpr int kCell = kTile + 4;

const QByteArray photoGrid = R"(
import QtQuick
import Pelm.Photos

PhotoGrid {
    kind: "user"
    sourceId: "anna"
}
)";

const QByteArray bareGrid = R"(
import QtQuick

GridView {
    id: grid

    property string base: ""

    model: 1200
    clip: true
    leftMargin: 12
    rightMargin: 8
    topMargin: 12
    cellWidth: 252
    cellHeight: 252
    delegate: Image {
        required property int index
        objectName: "photoTileImage"
        width: 248
        height: 248
        asynchronous: true
        fillMode: Image.PreserveAspectCrop
        source: grid.base + "/storage/grid/" + (index + 1) + ".jpg"
    }
}
)";

// The pictures, encoded once per process; photo `id` shows the one at
// id % kPictures.
const std::array<QByteArray, kPictures> &pictures()
{
    static const std::array<QByteArray, kPictures> encoded = [] {
        std::array<QByteArray, kPictures> out;
        for (int i = 0; i < kPictures; ++i)
            out[size_t(i)] = galleryPicture(QStringLiteral("grid-%1").arg(i), 480, 480, "JPG");
        return out;
    }();
    return encoded;
}

const QByteArray &cameraPhoto()
{
    static const QByteArray encoded = cameraPicture(QStringLiteral("grid-camera"));
    return encoded;
}

// Serves "/storage/grid/<id>.jpg" for any photo id: the small pictures, or
// the camera's.
void servePictures(FakeService &service, bool camera = false)
{
    service.on(QStringLiteral("GET"), QStringLiteral("/storage/grid/:name"), [camera](const LoggedRequest &r) {
        const int id = r.path.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0).toInt();
        FakeResponse answer;
        answer.raw = camera ? cameraPhoto() : pictures()[size_t(id % kPictures)];
        answer.contentType = "image/jpeg";
        return answer;
    });
}

// The user's photos, page by page, the newest (id 1) first, 480 px square
// or, from the camera, 6000 x 4000.
void servePhotos(FakeService &service, bool camera)
{
    service.on(QStringLiteral("GET"), QStringLiteral("/users/:username/photos"), [camera](const LoggedRequest &r) {
        const int last = (kPhotos + kPerPage - 1) / kPerPage;
        const int page = std::clamp(r.queryValue(QStringLiteral("page")).toInt(), 1, last);
        Json data = Json::array();
        for (int id = (page - 1) * kPerPage + 1; id <= std::min(kPhotos, page * kPerPage); ++id) {
            data.push_back({{"id", id},
                            {"url", "/storage/grid/" + std::to_string(id) + ".jpg"},
                            {"width", camera ? 6000 : 480},
                            {"height", camera ? 4000 : 480},
                            {"user_id", 7},
                            {"album_id", 1 + id % 5},
                            {"likes_count", id % 13},
                            {"comments_count", id % 4},
                            {"is_bookmarked", false},
                            {"created_at", "2026-03-05T14:07:00Z"}});
        }
        return FakeResponse::ok(Json{{"data", data},
                                     {"meta",
                                      {{"current_page", page},
                                       {"last_page", last},
                                       {"per_page", kPerPage},
                                       {"total", kPhotos}}}});
    });
}

struct Sample {
    double firstFrameMs = 0;
    double picturesMs = 0;
    double rssKb = 0;
    double frameMs = 0;
    double frameP95Ms = 0;
    double rows = 0;
    // After the scroll, once the pictures on screen have come.
    double rssSettledKb = 0;
};

constexpr std::array kFields{&Sample::firstFrameMs, &Sample::picturesMs, &Sample::rssKb,   &Sample::frameMs,
                             &Sample::frameP95Ms,   &Sample::rows,       &Sample::rssSettledKb};

// Every tile within the window shows its picture (and there is one).
bool picturesShown(QQuickItem *view, const QQuickWindow &window)
{
    const QRectF shown(QPointF(0, 0), QSizeF(window.size()));
    int onScreen = 0;
    for (QObject *found : findAll(view, QStringLiteral("photoTileImage"))) {
        auto *item = qobject_cast<QQuickItem *>(found);
        if (!item || !item->isVisible() || !item->mapRectToScene(item->boundingRect()).intersects(shown))
            continue;
        if (!statusIs(item, "Ready"))
            return false;
        ++onScreen;
    }
    return onScreen > 0;
}

// One side, in this process; prints its sample on one line.
int measure(const QString &side)
{
    const bool camera = side == QLatin1String("grid_camera");
    const bool gridSide = camera || side == QLatin1String("grid");
    // Encoded before the clock starts: the service's pictures are not the
    // views' work.
    (void)(camera ? cameraPhoto() : pictures().front());
    const std::unique_ptr<ViewSide> stage =
        gridSide ? clientSide(Json{{"id", 7}, {"name", "Анна Смирнова"}, {"username", "anna"}},
                              [camera](FakeService &service) {
                                  servePhotos(service, camera);
                                  servePictures(service, camera);
                              })
                 : bareSide([](FakeService &service) { servePictures(service); });
    if (!stage)
        return 1;
    QQuickWindow *window = &stage->window();

    Sample sample;
    const double rssBefore = residentKb();
    QElapsedTimer timer;
    timer.start();
    QQuickItem *view =
        gridSide ? stage->load(photoGrid) : stage->load(bareGrid, {{QStringLiteral("base"), stage->filesBase()}});
    if (!view)
        return 1;
    const auto tilesShown = [&] {
        return view->property("count").toInt() > 0
            && (!gridSide || findVisibleItem(view, QStringLiteral("photoTile:1")) != nullptr);
    };
    const auto allPictures = [&] { return picturesShown(view, *window); };
    const size_t reached =
        markFrames(*window, timer, {{tilesShown, &sample.firstFrameMs}, {allPictures, &sample.picturesMs}});
    if (reached < 2) {
        std::fprintf(stderr, reached ? "the first tiles never showed their pictures\n" : "no frame with tiles\n");
        return 1;
    }
    if (view->property("cellWidth").toInt() != kCell || view->property("cellHeight").toInt() != kCell) {
        std::fprintf(stderr, "the grid's cells are %dx%d px, the bare grid's %d px\n",
                     view->property("cellWidth").toInt(), view->property("cellHeight").toInt(), kCell);
        return 1;
    }

    QObject *pages = gridSide ? view->property("pages").value<QObject *>() : nullptr;
    if (gridSide && !pages) {
        std::fprintf(stderr, "the grid has no list\n");
        return 1;
    }
    if (!putScrolledThrough(sample, scrollThroughPages(*window, view, kStep, false, pages), view, kPhotos, rssBefore))
        return 1;
    if (!picturesSettled(view)) {
        std::fprintf(stderr, "the pictures at the end never came\n");
        return 1;
    }
    sample.rssSettledKb = residentKb() - rssBefore;
    printSample(sample, kFields);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const Comparison comparison("bare", "grid", kRuns, kFields, {"grid_camera"});
    return runViewBenchmark(
        argc, argv, measure, comparison,
        {{"PhotoGridFirstFrame",
          [](benchmark::State &state, const Sample &grid, const Sample &bare) {
              reportMs(state, "grid", grid.firstFrameMs, "bare", bare.firstFrameMs);
              state.counters["grid_pictures_ms"] = grid.picturesMs;
              state.counters["bare_pictures_ms"] = bare.picturesMs;
          }},
         {"PhotoGridScrollToEnd",
          [](benchmark::State &state, const Sample &grid, const Sample &bare) {
              reportFrames(state, "grid", grid, "bare", bare);
          }},
         {"PhotoGridMemory",
          [](benchmark::State &state, const Sample &grid, const Sample &bare) {
              reportMemory(state, "grid", grid.rssKb, "bare", bare.rssKb);
              state.counters["photos"] = grid.rows;
          }},
         {"PhotoGridCameraScrollToEnd",
          [](benchmark::State &state, const Sample &camera, const Sample &bare) {
              reportFrames(state, "camera", camera, "bare", bare);
          },
          "grid_camera"},
         {"PhotoGridCameraMemory",
          [](benchmark::State &state, const Sample &camera, const Sample &grid) {
              reportCameraMemory(state, camera.rssSettledKb, grid.rssSettledKb, cameraPhoto().size());
          },
          "grid_camera", "grid"}});
}
