// The article reader over an article with three pictures in its body, each
// on a line of its own, and a fourth inside a sentence (drawn by the text),
// each side in a process of its own, three runs each, the medians compared:
//   camera rss  how much the resident memory grew from making the screen to
//               the moment its four pictures had come, when they are as a
//               phone's camera takes them (6000x4000 JPEGs of about 6 MB),
//               against the same article with small pictures plus the bound
//               of the encoded pictures kept for re-shaping: the bound the
//               feed's camera pictures keep too
// The views render offscreen with the software scene graph unless the
// environment says otherwise.

#include "screen_bench.h"
#include "support/fake_feed.h"
#include "support/fake_photos.h"
#include "support/item_finder.h"

#include <QQuickItem>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextDocument>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

using namespace pelm;
using namespace pelm::bench;
using namespace pelm::testing;

namespace {

constexpr int kRuns = 3;
constexpr int kPictures = 3;

const QByteArray &cameraPhoto()
{
    static const QByteArray encoded = cameraPicture(QStringLiteral("article-camera"));
    return encoded;
}

struct Sample {
    double rssKb = 0;
};

constexpr std::array kFields{&Sample::rssKb};

// The article's body: paragraphs with a picture between each two, and one
// inside the last paragraph, every picture at an address of its own (each is
// read and decoded on its own).
std::string articleBody(const QString &base)
{
    const std::string words = "Сегодня гуляли в парке, погода отличная, все довольны и хотят ещё. ";
    std::string body = words + "\n\n";
    for (int i = 0; i < kPictures; ++i) {
        body += "![Снимок " + std::to_string(i + 1) + "](" + base.toStdString() + "/storage/a/" + std::to_string(i)
            + ".jpg)\n\n" + words + "\n\n";
    }
    body += "Кот ![кот](" + base.toStdString() + "/storage/a/inline.jpg) спит. " + words + "\n";
    return body;
}

// Whether a text under `item` draws a picture it has been handed.
bool textDrawsAPicture(QQuickItem *item)
{
    if (item->inherits("QQuickTextEdit") && item->isVisible()) {
        auto *handle = item->property("textDocument").value<QQuickTextDocument *>();
        QTextDocument *document = handle ? handle->textDocument() : nullptr;
        for (QTextBlock block = document ? document->begin() : QTextBlock(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                if (format.isImageFormat()
                    && !document->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()))
                            .value<QImage>()
                            .isNull())
                    return true;
            }
        }
    }
    const QList<QQuickItem *> children = item->childItems();
    return std::any_of(children.cbegin(), children.cend(), textDrawsAPicture);
}

// One side, in this process; prints its sample on one line.
int measure(const QString &side)
{
    const bool camera = side == QLatin1String("article_camera");
    // Encoded before the clock starts: the service's pictures are not the
    // screen's work.
    const QByteArray photo = camera ? cameraPhoto() : seededPicture(QStringLiteral("photo"), "JPEG");
    const std::unique_ptr<ViewSide> stage =
        clientSide(Json{{"id", 7}, {"name", "Анна"}, {"username", "anna"}}, [&photo](FakeService &service) {
            const Json article{{"id", 5},
                               {"title", "Прогулка"},
                               {"slug", "a5"},
                               {"excerpt", "Лид"},
                               {"author", {{"id", 7}, {"name", "Анна"}, {"username", "anna"}}},
                               {"body", articleBody(service.baseUrl())},
                               {"is_draft", false}};
            service.on("GET", "/articles/a5", FakeResponse::ok(Json{{"data", article}}));
            service.on("GET", "/articles/a5/comments", FakeResponse::ok(Json{{"data", Json::array()}}));
            FakeResponse picture;
            picture.raw = photo;
            picture.contentType = "image/jpeg";
            service.on("GET", "/storage/a/:name", picture);
        });
    if (!stage)
        return 1;

    const double rssBefore = residentKb();
    QQuickItem *screen = stage->open(QStringLiteral("ArticleScreen.qml"), {{QStringLiteral("slug"), QStringLiteral("a5")}});
    if (!screen)
        return 1;
    const bool shown = QTest::qWaitFor(
        [&] {
            idle();
            const QList<QObject *> pictures = findAll(screen, QStringLiteral("articlePicture"));
            int ready = 0;
            for (QObject *picture : pictures) {
                const auto *box = qobject_cast<QQuickItem *>(picture);
                const QList<QQuickItem *> children = box ? box->childItems() : QList<QQuickItem *>();
                ready += box && box->isVisible() && !children.isEmpty() && statusIs(children.first(), "Ready");
            }
            return ready == kPictures && textDrawsAPicture(screen);
        },
        60000);
    if (!shown) {
        std::fprintf(stderr, "the article's pictures never came\n");
        return 1;
    }
    stage->window().grabWindow();
    idle();
    Sample sample;
    sample.rssKb = residentKb() - rssBefore;
    printSample(sample, kFields);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const Comparison comparison("article", "article_camera", kRuns, kFields);
    return runViewBenchmark(argc, argv, measure, comparison,
                            {{"ArticleCameraMemory", [](benchmark::State &state, const Sample &camera, const Sample &small) {
                                  reportCameraMemory(state, camera.rssKb, small.rssKb, cameraPhoto().size());
                              }}});
}
