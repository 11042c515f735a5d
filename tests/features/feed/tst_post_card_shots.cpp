// Renders a feed of varied post cards (text, a long text folded, a
// community post with labels, 1/2/3/4/7 images, a video and files, a link
// preview, a repost, a poll before and after voting) and the skeleton, in
// both themes, wide and narrow, to PNG files under $PELM_SHOT_DIR.
#include "feed_fixture.h"
#include "posts/application/post_cache.h"
#include "posts/presentation/widgets/attachment_layout.h"
#include "posts/presentation/widgets/post_card_model.h"
#include "support/qml_harness.h"
#include "support/shots.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QQuickItem>
#include <QTest>

#include <functional>

using namespace pelm;
using namespace pelm::testing;

namespace {

// The signed-in person. serve() answers "/me" with it, and posts 41 and 42 name it as their
// author, so those two cards are the viewer's own.
const Json viewer{{"id", 7}, {"name", "Анна Смирнова"}, {"username", "anna"}};
const Json olga{{"id", 103}, {"name", "Ольга Петрова"}, {"username", "olga"}};
const Json dima{{"id", 102}, {"name", "Дмитрий Ковалёв"}, {"username", "dima"}};

// A picture whose shape its name gives: w… wide, p… portrait, else 4:3.
QByteArray picture(const QString &name)
{
    // Only the first letter counts, so "w-0.png" from the request path and "w-0" in imageOf() give
    // the same 1200x500. imageOf() repeats this rule, and the two must change together, or a post
    // would declare a size its file does not have.
    const QSize size = name.startsWith(u'w') ? QSize(1200, 500) : name.startsWith(u'p') ? QSize(600, 900) : QSize(800, 600);
    QImage image(size, QImage::Format_RGB32);
    // The colours follow the name, so pictures side by side in one card can be told apart. Both
    // hues are taken modulo 360 to stay in the range fromHsv accepts: a seed of 725 gives 5 at the
    // top left and 725 / 7 = 103 at the bottom right.
    const uint seed = qHash(name);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor::fromHsv(int(seed % 360), 120, 230));
    gradient.setColorAt(1, QColor::fromHsv(int((seed / 7) % 360), 170, 150));
    painter.fillRect(image.rect(), gradient);
    // A pale circle left of the middle: on 800x600 its centre is (266, 300) and its radius 150. A
    // stretched picture would show it as an oval, and a crop shows by how much of it is cut.
    painter.setBrush(QColor(255, 255, 255, 70));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(size.width() / 3, size.height() / 2), size.height() / 4, size.height() / 4);
    // Painting has to be over before the image is encoded below; otherwise the painter would stay
    // active on it until the function returns.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An image attachment as the service would describe it. The address falls under the
// "/storage/card/:name" route of serve(), which draws the picture from the same name when a card
// asks for it.
Json imageOf(const QString &name)
{
    const QSize size = name.startsWith(u'w') ? QSize(1200, 500) : name.startsWith(u'p') ? QSize(600, 900) : QSize(800, 600);
    return Json{{"type", "image"},
                {"url", ("/storage/card/" + name + ".png").toStdString()},
                {"width", size.width()},
                {"height", size.height()}};
}

// Keeps the order of the names, which is the order the attachments have in the post. No names give
// an empty JSON array, not null.
Json imagesOf(const QStringList &names)
{
    Json out = Json::array();
    for (const QString &name : names)
        out.push_back(imageOf(name));
    return out;
}

// One flag switches the whole poll between its two states. Before voting the shares are 0, the
// results are hidden, no option is the viewer's own and several may be picked; after it the shares
// add up to 100 (48 + 31 + 21) and option 1 is the viewer's.
Json poll(bool voted)
{
    Json options = Json::array({{{"id", 1}, {"text", "В парк Горького"}, {"share", voted ? 48 : 0}},
                                {{"id", 2}, {"text", "На набережную"}, {"share", voted ? 31 : 0}},
                                {{"id", 3}, {"text", "Останусь дома"}, {"share", voted ? 21 : 0}}});
    return Json{{"question", "Куда пойдём в субботу?"},
                {"background", voted ? "ocean" : "sunset"},
                {"multiple", !voted},
                {"voted", voted},
                {"results_visible", voted},
                {"my_option_ids", voted ? Json::array({1}) : Json::array()},
                {"total_voters", voted ? 21 : 5},
                {"options", options}};
}

// The body of post 2. It holds paragraph breaks, a link in the middle, and a hashtag and a mention
// at the very end, so one text covers each of these.
const char *longText =
    "Прошлой осенью мы ходили этим же маршрутом, и я записала всё, что стоит посмотреть по дороге: старую "
    "водонапорную башню, мост с коваными перилами, набережную с видом на собор и маленькую кофейню у шлюза, "
    "где пекут лучшие булочки с корицей в городе.\n\nПодробное описание с картой здесь: "
    "https://example.org/walks/river\n\nЕсли пойдёт дождь, можно переждать в библиотеке у моста — она работает "
    "по субботам до шести. Возьмите удобную обувь: местами дорожка идёт по брусчатке. #прогулка @olga";

// The posts of each picture, by id.
QList<Json> postsOf(const QString &page)
{
    const Json club{{"type", "community"}, {"id", 9}, {"name", "Клуб любителей прогулок"}, {"slug", "walks"}};
    // Counted back from the present, so the posts are three hours old in whichever run draws them.
    // The time is UTC, which ISODate marks with a Z, so the local zone does not shift it.
    const std::string now = QDateTime::currentDateTimeUtc().addSecs(-3 * 3600).toString(Qt::ISODate).toStdString();
    // Takes the fields by value because it adds to them. The creation time is set in every case,
    // the author only when the caller gave none: post 1 becomes Olga's, while post 3 stays
    // Dmitry's.
    auto post = [&](qint64 id, Json fields) {
        fields["created_at"] = now;
        if (!fields.contains("author"))
            fields["author"] = olga;
        return postJson(id, fields);
    };
    if (page == QLatin1String("text")) {
        return {post(1, {{"body", "Сегодня первый по-настоящему тёплый день. Кто со мной гулять? 🌿"},
                         {"likes_count", 12}, {"reaction_summary", {"❤️", "🔥"}}, {"my_reaction", "❤️"},
                         {"comments_count", 4}}),
                post(2, {{"body", longText}, {"likes_count", 0}, {"is_bookmarked", true}}),
                post(3, {{"owner", club}, {"author", dima}, {"is_pinned", true}, {"is_suggested", true},
                         {"body", "Встречаемся у главного входа в 11:00. Маршрут — 8 км."}, {"likes_count", 3},
                         {"reaction_summary", {"👍"}}})};
    }
    if (page == QLatin1String("images")) {
        return {post(11, {{"body", "Вид с моста"}, {"attachments", imagesOf({"w-0"})}}),
                post(12, {{"attachments", imagesOf({"w-1", "w-2"})}, {"body", "Две панорамы"}})};
    }
    // layers() draws this page too: it looks up post 13 by its id and opens the viewer on s-2, p-1
    // and s-3. Changing that id or those names here means changing them there.
    if (page == QLatin1String("three")) {
        return {post(13, {{"attachments", imagesOf({"s-2", "p-1", "s-3"})}, {"body", "Осень в парке"}}),
                post(14, {{"attachments", imagesOf({"s-1", "p-5"})}, {"body", "Квадрат и портрет"}})};
    }
    if (page == QLatin1String("four"))
        return {post(21, {{"attachments", imagesOf({"s-4", "p-2", "w-3", "s-5"})}, {"body", "Четыре снимка"}})};
    if (page == QLatin1String("seven")) {
        return {post(22, {{"attachments", imagesOf({"s-6", "s-7", "p-3", "s-8", "w-4", "s-9", "p-4"})},
                          {"body", "Семь снимков: четыре видны, остальные — в просмотре"}})};
    }
    if (page == QLatin1String("media")) {
        // The three attachments share the type "file". The is_video and is_audio flags mark the
        // first two, and the document carries neither.
        const Json video{{"type", "file"}, {"is_video", true}, {"url", "/storage/card/walk.mp4"},
                         {"name", "прогулка.mp4"}, {"duration", 95}, {"width", 1280}, {"height", 720}};
        const Json audio{{"type", "file"}, {"is_audio", true}, {"url", "/storage/card/song.mp3"},
                         {"name", "Песня у костра.mp3"}, {"size", 4200000}};
        const Json doc{{"type", "file"}, {"url", "/storage/card/route.pdf"}, {"name", "Маршрут.pdf"}, {"size", 182000}};
        // The picture name starts with w, so the preview gets a wide 1200x500 image from
        // picture().
        const Json link{{"type", "link"}, {"url", "https://example.org/walks/river"},
                        {"title", "Прогулка вдоль реки: 8 км и 5 остановок"},
                        {"description", "Маршрут выходного дня с картой, кафе и местами для фотографий."},
                        {"image", "/storage/card/w-link.png"}};
        return {post(31, {{"body", "Видео с прошлой прогулки и файлы маршрута"}, {"attachments", {video, audio, doc}}}),
                post(32, {{"body", "Статья про наш маршрут: https://example.org/walks/river"}, {"link_preview", link}})};
    }
    if (page == QLatin1String("repost")) {
        // The original is built whole and nested inside post 41 instead of being a card of its
        // own. Post 42 names original 39 but carries no original, which is the deleted case.
        Json original = post(40, {{"author", dima}, {"body", "Собрал лучшие места для пикника в городе."},
                                  {"attachments", imagesOf({"w-5"})}});
        return {post(41, {{"author", viewer}, {"body", "Сохраню, пригодится летом"}, {"original_post_id", 40},
                          {"original", original}}),
                post(42, {{"author", viewer}, {"body", "А эту запись уже удалили"}, {"original_post_id", 39}})};
    }
    if (page == QLatin1String("poll"))
        return {post(51, {{"body", "Голосуем!"}, {"poll", poll(false)}})};
    // Reached by "voted", and by any other name without a branch above, so a new page needs its
    // branch before this line.
    return {post(52, {{"author", dima}, {"owner", club}, {"body", "Итоги голосования"}, {"poll", poll(true)},
                      {"likes_count", 5}})};
}

QByteArray sceneFor(const QList<Json> &posts)
{
    QByteArray cards;
    // A card is given only its post id and takes the rest from the cache, so the posts have to be
    // put there before this scene is created. For posts 31 and 32 this writes two PostCard
    // elements into the column below.
    for (const Json &post : posts)
        cards += "PostCard { width: parent.width; inFeed: true; postId: " + QByteArray::number(qint64(post["id"])) + " }\n";
    return R"(
import QtQuick
import Pelm

Rectangle {
    color: Theme.colors.background

    ContentAlign {
        anchors.fill: parent
        maxWidth: 680

        Column {
            y: 16
            width: parent.width
            spacing: 16
)" + cards + R"(
        }
    }
}
)";
}

// The viewer signed in, and the pictures; a video has no file (it cannot
// play).
void serve(FakeService &service)
{
    service.makeCurrent();
    service.on("GET", "/me", FakeResponse::ok(Json{{"data", viewer}}));
    service.on("GET", "/storage/card/:name", [](const LoggedRequest &r) {
        // Has to come before the drawing: picture() makes an image for whatever name it gets, so
        // the video would otherwise be answered with a PNG.
        if (r.path.endsWith(QLatin1String(".mp4")))
            return FakeResponse::withStatus(404);
        FakeResponse answer;
        // The last part of the path is the file name: "/storage/card/p-1.png" gives "p-1.png", and
        // its p makes a portrait.
        answer.raw = picture(r.path.section(QLatin1Char('/'), -1));
        answer.contentType = "image/png";
        return answer;
    });
}

// Cards of these posts, cached in the fresh container, in a column.
std::function<QQuickItem *(QmlHarness &)> feedOf(QList<Json> posts)
{
    // The posts are captured by copy, as the function runs later, inside renderShots(). The cache
    // is also looked up in here and not outside, so that it belongs to the container in place when
    // the scene is made.
    return [posts](QmlHarness &harness) {
        auto &cache = ProviderContainer::instance().read(postCacheProvider);
        for (const Json &post : posts)
            cache.put(Post::fromJson(post));
        return qobject_cast<QQuickItem *>(harness.createFromText(sceneFor(posts)));
    };
}

} // namespace

// Each test hands renderShots() a function that builds the scene and, for the layers, a second one
// that acts on the finished view. No picture is compared with an expected one in this class: the
// result is files for a person to look at.
class TestPostCardShots : public QObject {
    Q_OBJECT
private slots:
    // Each name is both the page that postsOf() builds and the end of the picture's name, as in
    // "PostCard-three".
    void feed_data()
    {
        QTest::addColumn<QString>("page");
        for (const char *page : {"text", "images", "three", "four", "seven", "media", "repost", "poll", "voted"})
            QTest::newRow(page) << page;
    }

    void feed()
    {
        // Comes before anything is set up. QFAIL also returns from the test, so a run without the
        // directory fails instead of passing with nothing drawn.
        if (shotDir().isEmpty())
            QFAIL("PELM_SHOT_DIR is not set: render the pictures with scripts/shots");
        QFETCH(QString, page);
        noProxy();
        // Lives until the end of the test, so it can still answer for the pictures while
        // renderShots() works.
        FakeService service;
        serve(service);
        ShotOptions options;
        options.token = QStringLiteral("tk");
        options.settleMs = 900;
        renderShots(QStringLiteral("PostCard-") + page, feedOf(postsOf(page)), {}, options);
    }

    // The layers over a card: its menu, the photo viewer, the video screen
    // where the video cannot play.
    void layers_data()
    {
        QTest::addColumn<QString>("layer");
        for (const char *layer : {"menu", "photos", "video"})
            QTest::newRow(layer) << layer;
    }

    void layers()
    {
        if (shotDir().isEmpty())
            QFAIL("PELM_SHOT_DIR is not set: render the pictures with scripts/shots");
        QFETCH(QString, layer);
        noProxy();
        FakeService service;
        serve(service);
        ShotOptions options;
        options.token = QStringLiteral("tk");
        options.settleMs = 1200;
        // The posts carry paths without a host, but the photo viewer and the video screen are
        // opened directly here, so they get full addresses on the fake service.
        const QString base = service.baseUrl();
        renderShots(
            QStringLiteral("PostCardLayer-") + layer, feedOf(postsOf(QStringLiteral("three"))),
            [layer, base](QQuickItem *view) {
                QQuickItem *card = findItem(view, QStringLiteral("postCard:13"));
                if (layer == QLatin1String("menu")) {
                    if (QQuickItem *button = findItem(card, QStringLiteral("postMenuButton")))
                        card->findChild<PostCardModel *>()->openMenu(button);
                } else if (layer == QLatin1String("photos")) {
                    // The pictures of post 13 in the order of its attachments.
                    openPhotoViewer(card, {base + QStringLiteral("/storage/card/s-2.png"), base + QStringLiteral("/storage/card/p-1.png"),
                                           base + QStringLiteral("/storage/card/s-3.png")}, 1);
                } else {
                    // No post on this page has the video. The screen is opened on its address
                    // alone, and the service answers that with 404.
                    openVideoScreen(card, base + QStringLiteral("/storage/card/walk.mp4"), QStringLiteral("прогулка.mp4"));
                }
            },
            options);
    }

    // Starts no service and caches no posts: the scene is fixed text and its placeholders are
    // given nothing but a width.
    void skeleton()
    {
        if (shotDir().isEmpty())
            QFAIL("PELM_SHOT_DIR is not set: render the pictures with scripts/shots");
        renderShots(QStringLiteral("PostCardSkeleton"), [](QmlHarness &harness) {
            return qobject_cast<QQuickItem *>(harness.createFromText(R"(
import QtQuick
import Pelm

Rectangle {
    color: Theme.colors.background
    ContentAlign {
        anchors.fill: parent
        maxWidth: 680
        Column {
            y: 16
            width: parent.width
            PostCardSkeleton { width: parent.width }
            PostCardSkeleton { width: parent.width }
        }
    }
}
)"));
        });
    }
};

// Qt Quick items need a GUI application, which this macro creates before it runs the tests.
QTEST_MAIN(TestPostCardShots)
#include "tst_post_card_shots.moc"
