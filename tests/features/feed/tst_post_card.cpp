// The post card: how images share the mosaic, what a tap on one opens, the
// menu for each kind of viewer, the labels, the poll's voting in both modes,
// and the card on screen with its menu's actions against the fake service.
#include "feed_fixture.h"
#include "posts/application/post_cache.h"
#include "posts/presentation/widgets/attachment_layout.h"
#include "posts/presentation/widgets/poll_view_model.h"
#include "core/utils/open_external.h"
#include "core/widgets/rounded_image_item.h"
#include "posts/presentation/widgets/post_card_model.h"
#include "support/screen_fixture.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

// Checks the post card at three depths: free functions and static card methods compared with
// worked values, poll view models running against a feed fixture, and whole QML cards or popups
// driven on screen. Small builders turn a few fields into attachments or post JSON, and a `_data`
// slot fills the table that the slot of the same name reads. The on-screen tests prepare the fake
// service's answers first, then sign in, put the post in the cache and open the card by its id. An
// action is then judged by the request logged, the toast, the cache and the signals sent. The two
// metatype lines let JSON and fake answers travel as table columns, which hold their values in
// QVariant.
Q_DECLARE_METATYPE(pelm::Json)
Q_DECLARE_METATYPE(pelm::testing::FakeResponse)

using namespace pelm;
using namespace pelm::testing;

namespace {

// Id 7 is the number the menu tests pass as the viewer, so a post with this author counts as the
// viewer's own. The user name also makes up the wall address `/users/anna/posts`.
const Json viewer{{"id", 7}, {"name", "Анна Смирнова"}, {"username", "anna"}};
// The default author of a card. The user name matters: mute and unmute requests are expected at
// `/users/boris/mute`.
const Json boris{{"id", 101}, {"name", "Борис Новиков"}, {"username", "boris"}};

// Builds an image attachment, leaving out what is not given: a width or height of 0 or less, and
// an empty address, keep their fields unset instead of storing a zero or an empty text. That is
// how the tests get images without a size.
Attachment image(qint64 width, qint64 height, const QString &url = QStringLiteral("/i.png"))
{
    Attachment a;
    a.type = QStringLiteral("image");
    if (width > 0)
        a.width = width;
    if (height > 0)
        a.height = height;
    if (!url.isEmpty())
        a.url = url;
    return a;
}

// Images from a shape code: w wide (3000×1000), s square, p portrait
// (600×900), u without a size.
QList<Attachment> shapes(const QString &code)
{
    QList<Attachment> out;
    for (const QChar c : code) {
        // Any letter other than w, s and p ends in the last branch, so a mistyped code silently
        // becomes an image without a size.
        if (c == u'w')
            out << image(3000, 1000);
        else if (c == u's')
            out << image(800, 800);
        else if (c == u'p')
            out << image(600, 900);
        else
            out << image(0, 0);
    }
    return out;
}

// The tiles as "x,y w×h" rounded to whole pixels.
QStringList tileText(const Mosaic &mosaic)
{
    QStringList out;
    // Rounding hides the fractions that divided widths leave: a height of 303 / 1.9 = 159.47 reads
    // 159. The expected strings in the layout table are therefore whole pixels, not exact values.
    for (const QRectF &t : mosaic.tiles)
        out << QStringLiteral("%1,%2 %3x%4").arg(qRound(t.x())).arg(qRound(t.y())).arg(qRound(t.width())).arg(qRound(t.height()));
    return out;
}

// Writes each divider as "|" among the keys, so one comparison checks which entries there are,
// their order and how they are grouped.
QStringList keysOf(const QVariantList &entries)
{
    QStringList keys;
    for (const QVariant &entry : entries) {
        const QVariantMap map = entry.toMap();
        keys << (map.value("divider").toBool() ? QStringLiteral("|") : map.value("key").toString());
    }
    return keys;
}

// An open poll not yet voted on, with options 1, 2 and 3 and its results hidden.
Json pollJson(bool multiple, const Json &extra = Json::object())
{
    Json poll{{"question", "Куда пойдём?"},
              {"multiple", multiple},
              {"voted", false},
              {"results_visible", false},
              {"options", {{{"id", 1}, {"text", "В парк"}}, {{"id", 2}, {"text", "В кино"}}, {{"id", 3}, {"text", "В музей"}}}}};
    // Overrides whole top-level keys: `extra` replaces a value such as "options" entirely and does
    // not merge into it, and a key the poll lacks is added.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        poll[it.key()] = it.value();
    return poll;
}

// A signed-in card of post 5 in the feed, by Борис unless `extra` says
// otherwise.
struct CardFixture : ScreenFixture {
    // Runs after the base fixture is built and before the constructor's body, so the recorder is
    // in place before a test can open a card.
    RecordingNavigator &moves = recordMoves();

    CardFixture() : ScreenFixture(viewer) {}

    // Signs in, caches post 5 and opens PostCard.qml on it; returns false when the sign-in or the
    // opening fails, so callers wrap it in QVERIFY. `extra` replaces whole top-level fields, the
    // default author and address included.
    bool openCard(const Json &extra, bool inFeed = true)
    {
        Json fields{{"author", boris}, {"url", "https://example.org/posts/5"}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            fields[it.key()] = it.value();
        // One test signs in by itself to read lists beforehand, so this also runs for a session
        // that is already signed in.
        if (!signIn())
            return false;
        // The card is given only an id, so the post has to be in the cache before the card opens
        // on it.
        container().read(postCacheProvider).put(Post::fromJson(postJson(5, fields)));
        return open(QStringLiteral("PostCard.qml"), {{"postId", 5}, {"inFeed", inFeed}}) != nullptr;
    }
    // Looks the model up in the card's object tree on each call, so it needs a live `screen`.
    PostCardModel *model() const { return screen->findChild<PostCardModel *>(); }
    // Searches visible items only, so the tests read null as "not shown". Each call searches
    // afresh; when something is still appearing, the caller repeats the call inside a QTRY macro.
    QQuickItem *item(const char *name) const { return findVisibleItem(screen, QLatin1String(name)); }

    // Opens the card's menu through its button and picks the entry with this key, so an action is
    // reached the way a user reaches it.
    bool choose(const char *key) { return chooseFromMenu(item("postMenuButton"), key); }

    // The photo viewer opened on one picture of 800 x 400 served at
    // `widePicture`: its page, once the picture shows (null if it did not).
    static inline const QString widePicture = QStringLiteral("/storage/wide.png");
    QQuickItem *viewWidePicture()
    {
        FakeResponse picture;
        picture.raw = encodedPicture(QSize(800, 400), Qt::darkCyan, "PNG");
        picture.contentType = "image/png";
        // The answer is registered before the viewer opens, because opening it is what asks for
        // the picture.
        service.on("GET", widePicture, picture);
        if (!openPhotoViewer(screen, {service.baseUrl() + widePicture}, 0))
            return nullptr;
        QQuickItem *page = nullptr;
        // Looks up both the popup and the page on every try, since neither need exist at first. A
        // painted width above 0 means that the picture has been decoded and laid out, which the
        // geometry checks rely on.
        const bool shown = QTest::qWaitFor([&] {
            QQuickItem *content = popup("photoViewer");
            page = content ? findVisibleItem(content, QStringLiteral("photoPage")) : nullptr;
            return page && pictureOf(page)->property("paintedWidth").toReal() > 0;
        });
        // `page` can already be set when the wait runs out with the picture still blank, so the
        // result follows `shown` and not the pointer.
        return shown ? page : nullptr;
    }
    static QQuickItem *pictureOf(QQuickItem *page)
    {
        // An empty name matches any object, so this takes the first item directly under the page.
        // It depends on the picture coming before any other child item of the page.
        return page->findChild<QQuickItem *>(QString(), Qt::FindDirectChildrenOnly);
    }
};

// A post with every part a card shows.
Json everythingPost()
{
    // Each part the order test looks for has its source here: the attachment gives the media, then
    // come the body, the link preview, the poll, and the original post that makes this one a
    // repost. Dropping a key makes that test time out on a missing part.
    return Json{
        {"body", "Текст записи https://example.org/walks"},
        {"attachments", Json::array({{{"id", 1}, {"type", "image"}, {"url", "/storage/p/1.jpg"}, {"width", 800}, {"height", 600}}})},
        {"link_preview", {{"url", "https://example.org/walks"}, {"title", "Как гулять"}, {"host", "example.org"}}},
        {"poll", {{"question", "Куда?"}, {"options", {{{"id", 1}, {"text", "В парк"}, {"votes_count", 1}}}}, {"total_votes", 1}}},
        {"original_post_id", 9},
        {"original", {{"id", 9}, {"body", "Исходная запись"}, {"author", {{"id", 5}, {"name", "Ольга"}}}}},
    };
}

} // namespace

// Qt Test calls the private slots in the order they are declared, and calls a slot once for each
// row of its `_data` partner. The class has no fields: each test builds its own fixture, so no
// session, cache or service log passes from one to the next. The link opener and the clipboard do
// belong to the whole process.
class TestPostCard : public QObject {
    Q_OBJECT

private slots:
    // A post with everything stacks its parts in one order: pictures, text,
    // link preview, poll, the reposted post.
    void bodyPartsStandInOrder()
    {
        CardFixture f;
        QVERIFY(f.openCard(everythingPost()));
        const QStringList order{"postMedia", "postBody", "postLinkPreview", "postPoll", "postRepost"};
        // Where each part stands once the card has laid itself out.
        const auto tops = [&f, &order] {
            // A part that is missing or still has no height gets -1, which can't be taken for a
            // real position at the top of the card, 0 or more.
            QList<qreal> ys;
            for (const QString &name : order) {
                QQuickItem *part = f.item(qPrintable(name));
                ys << (part && part->height() > 0 ? part->mapToItem(f.screen, QPointF(0, 0)).y() : -1);
            }
            return ys;
        };
        const auto inOrder = [&tops] {
            const QList<qreal> ys = tops();
            for (qsizetype i = 0; i < ys.size(); ++i) {
                // Each top must lie strictly below the one before, so two parts starting at the
                // same height fail too. Tops of 0, 40, 90, -1, 200 fail at the fourth part, which
                // is not there yet.
                if (ys[i] < 0 || (i > 0 && ys[i] <= ys[i - 1]))
                    return false;
            }
            return true;
        };
        // The positions in the failure text are measured after the wait has run out, so they show
        // the layout that failed and not the one at the start.
        QTRY_VERIFY2(inOrder(), qPrintable(QStringLiteral("tops: %1").arg(
                                    [&tops] {
                                        QStringList t;
                                        for (qreal y : tops())
                                            t << QString::number(y);
                                        return t.join(QLatin1Char(' '));
                                    }())));
    }

    void mosaicLayout_data()
    {
        QTest::addColumn<QString>("images");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("hidden");
        QTest::addColumn<QStringList>("tiles");
        // 303 pixels wide: two tiles of 150 with a 3-pixel gap.
        QTest::newRow("1 square") << "s" << false << int(MosaicKind::single) << 303 << 0 << QStringList{"0,0 303x303"};
        // 600 / 900 is 0.667, narrower than the limit, so the frame takes the ratio 0.75: 303 /
        // 0.75 = 404.
        QTest::newRow("1 tall strip, kept at 0.75")
            << "p" << false << int(MosaicKind::single) << 404 << 0 << QStringList{"0,0 303x404"};
        // In compact form the lower limit rises to 1.0, so the same portrait gets a square frame
        // and a height of 303 instead of 404.
        QTest::newRow("1 tall, compact at 1.0") << "p" << true << int(MosaicKind::single) << 303 << 0 << QStringList{"0,0 303x303"};
        // 3000 / 1000 is 3.0 and is cut to 1.9, so the height is 303 / 1.9 = 159.47, shown as 159.
        // Without the limit the strip would be only 101 high.
        QTest::newRow("1 panorama, kept at 1.9") << "w" << false << int(MosaicKind::single) << 159 << 0 << QStringList{"0,0 303x159"};
        // With no size to go by, the frame is 4:3: 303 × 3 / 4 = 227.25.
        QTest::newRow("1 without a size at 4:3") << "u" << false << int(MosaicKind::single) << 227 << 0 << QStringList{"0,0 303x227"};
        // Each picture is 303 × 9 / 16 = 170.44 high, and the two with the 3-pixel gap make
        // 343.88, shown as 344. The second begins at 173.44.
        QTest::newRow("2 panoramas stack at 16:9")
            << "ww" << false << int(MosaicKind::stacked) << 344 << 0 << QStringList{"0,0 303x170", "0,173 303x170"};
        // One image that is not a panorama is enough to keep the two side by side: (303 - 3) / 2 =
        // 150 wide, with the second starting at 153.
        QTest::newRow("panorama and square side by side")
            << "ws" << false << int(MosaicKind::pair) << 174 << 0 << QStringList{"0,0 150x174", "153,0 150x174"};
        QTest::newRow("2 without sizes side by side")
            << "uu" << false << int(MosaicKind::pair) << 174 << 0 << QStringList{"0,0 150x174", "153,0 150x174"};
        // The 300 pixels left beside the gap are split 180 to 120. The height is 227.25, so each
        // small tile gets (227.25 - 3) / 2 = 112.13 and the lower one begins at 115.13.
        QTest::newRow("3 with one portrait: one large, two stacked")
            << "psw" << false << int(MosaicKind::feature) << 227 << 0
            << QStringList{"0,0 180x227", "183,0 120x112", "183,115 120x112"};
        QTest::newRow("3 squares: one large, two stacked")
            << "sss" << false << int(MosaicKind::feature) << 227 << 0
            << QStringList{"0,0 180x227", "183,0 120x112", "183,115 120x112"};
        // The second portrait turns the large tile with two beside it into a strip of equal tiles:
        // (303 - 2 × 3) / 3 = 99 wide, starting at 0, 102 and 204.
        QTest::newRow("3 with two portraits: a strip")
            << "pps" << false << int(MosaicKind::strip) << 141 << 0 << QStringList{"0,0 99x141", "102,0 99x141", "204,0 99x141"};
        QTest::newRow("3 portraits: a strip")
            << "ppp" << false << int(MosaicKind::strip) << 141 << 0 << QStringList{"0,0 99x141", "102,0 99x141", "204,0 99x141"};
        // Four tiles in reading order, left to right and then down. From four images on, the rows
        // expect this same square whatever the shapes are.
        const QStringList square{"0,0 150x150", "153,0 150x150", "0,153 150x150", "153,153 150x150"};
        QTest::newRow("4 in a square") << "swpu" << false << int(MosaicKind::grid) << 303 << 0 << square;
        // The mosaic never has more than four tiles here; the fifth image only raises the hidden
        // count, which is the number of images less four.
        QTest::newRow("5: +1") << "sssss" << false << int(MosaicKind::grid) << 303 << 1 << square;
        QTest::newRow("7: +3") << "wwppssu" << false << int(MosaicKind::grid) << 303 << 3 << square;
        // The compact flag changes the frame of a single portrait but not the grid: ten images
        // still give four tiles and 10 - 4 = 6 hidden.
        QTest::newRow("10: +6") << "ssssssssss" << true << int(MosaicKind::grid) << 303 << 6 << square;
    }

    void mosaicLayout()
    {
        QFETCH(QString, images);
        QFETCH(bool, compact);
        QFETCH(int, kind);
        QFETCH(int, height);
        QFETCH(int, hidden);
        QFETCH(QStringList, tiles);
        // The namespace has to be spelled out, because inside this class the plain name means the
        // test slot itself.
        const Mosaic mosaic = pelm::mosaicLayout(shapes(images), compact, 303);
        QCOMPARE(int(mosaic.kind), kind);
        QCOMPARE(qRound(mosaic.height), height);
        QCOMPARE(mosaic.hidden, hidden);
        QCOMPARE(tileText(mosaic), tiles);
    }

    // The mosaic is rounded as a whole: each tile rounds only the corners
    // it shares with it ("TL TR BR BL" present, "-" for square).
    void mosaicTileCorners_data()
    {
        QTest::addColumn<QString>("images");
        QTest::addColumn<QStringList>("corners");
        QTest::newRow("single") << "s" << QStringList{"TL TR BR BL"};
        QTest::newRow("stacked") << "ww" << QStringList{"TL TR - -", "- - BR BL"};
        QTest::newRow("pair") << "ss" << QStringList{"TL - - BL", "- TR BR -"};
        // The small tiles on the right share one rounded side between them: the upper has only the
        // top right corner and the lower only the bottom right.
        QTest::newRow("one large, two stacked") << "sss" << QStringList{"TL - - BL", "- TR - -", "- - BR -"};
        QTest::newRow("strip") << "ppp" << QStringList{"TL - - BL", "- - - -", "- TR BR -"};
        // Five images still give four masks, one for each tile shown. The third tile is the lower
        // left one, so BL comes before BR in this list.
        QTest::newRow("square") << "sssss" << QStringList{"TL - - -", "- TR - -", "- - - BL", "- - BR -"};
    }

    void mosaicTileCorners()
    {
        QFETCH(QString, images);
        QFETCH(QStringList, corners);
        QStringList shown;
        // The loop reads a member of a temporary mosaic directly, and this keeps the whole mosaic
        // alive until the loop ends. There is one mask for each tile, in the order of the tiles.
        for (int mask : pelm::mosaicLayout(shapes(images), false, 303).corners) {
            QStringList names;
            // The order of this table sets the order of the words in the expected text. Each
            // corner is one bit of the mask, so they are tested one by one.
            const std::pair<int, const char *> all[] = {{RoundedImageItem::TopLeft, "TL"},
                                                        {RoundedImageItem::TopRight, "TR"},
                                                        {RoundedImageItem::BottomRight, "BR"},
                                                        {RoundedImageItem::BottomLeft, "BL"}};
            for (const auto &[corner, name] : all)
                names << ((mask & corner) ? QString::fromLatin1(name) : QStringLiteral("-"));
            shown << names.join(QLatin1Char(' '));
        }
        QCOMPARE(shown, corners);
    }

    void mosaicOfNothingIsEmpty()
    {
        // Both ways of having nothing to lay out, no images and no width, give no tiles. A card
        // not yet laid out can therefore ask with a width of 0.
        QVERIFY(pelm::mosaicLayout({}, false, 300).tiles.isEmpty());
        QVERIFY(pelm::mosaicLayout(shapes("ss"), false, 0).tiles.isEmpty());
    }

    void tappingAnImage_data()
    {
        QTest::addColumn<int>("tapped");
        QTest::addColumn<qint64>("photoId");
        QTest::addColumn<QString>("opens");
        // The viewer counts from 0, so index 3 is the fourth image. This row keeps all five
        // addresses, unlike the others.
        QTest::newRow("the fourth of five opens the viewer there") << 3 << qint64(77) << "viewer 3 of 5";
        // Image 1 has no address here, so the viewer gets the four images 0, 2, 3 and 4, and the
        // tapped image 2 moves up to index 1.
        QTest::newRow("one after an image without an address") << 2 << qint64(77) << "viewer 1 of 4";
        QTest::newRow("an image without an address opens nothing") << 1 << qint64(77) << "nothing";
        QTest::newRow("a photo of the albums opens its page") << 4 << qint64(77) << "photo 77";
        // Only a positive photo id leads to a photo page. With 0 or -3 the last image opens in the
        // viewer instead, at index 3 of the four that have an address.
        QTest::newRow("a photo id of 0 names no page") << 4 << qint64(0) << "viewer 3 of 4";
        QTest::newRow("nor does a negative one") << 4 << qint64(-3) << "viewer 3 of 4";
        // An index past the end gives no target instead of reading outside the list.
        QTest::newRow("out of range") << 9 << qint64(77) << "nothing";
    }

    void tappingAnImage()
    {
        QFETCH(int, tapped);
        QFETCH(qint64, photoId);
        QFETCH(QString, opens);
        QList<Attachment> images = shapes("sssss");
        for (int i = 0; i < images.size(); ++i)
            images[i].url = QStringLiteral("/%1.png").arg(i);
        // All rows but the one that taps image 3 lose the address of image 1 and give image 4 the
        // photo id. The condition uses the tapped index as the mark of the untouched case, so a
        // new row that taps 3 would get five plain images.
        if (tapped != 3) {
            images[1].url.reset();
            images[4].photoId = photoId;
        }
        const auto target = imageTarget(images, tapped);
        QString seen = QStringLiteral("nothing");
        // The photo id is looked at first, since a target that names a photo page is not meant for
        // the viewer.
        if (target && target->photoId)
            seen = QStringLiteral("photo %1").arg(*target->photoId);
        else if (target)
            seen = QStringLiteral("viewer %1 of %2").arg(target->index).arg(target->urls.size());
        QCOMPARE(seen, opens);
    }

    // The texts are computed while the table is filled, so each row keeps the result for the
    // attachment as it stood at that moment. The changes between the rows must therefore stay in
    // this order.
    void smallTexts_data()
    {
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("expected");
        QTest::newRow("59 s") << durationLabel(59) << "0:59";
        QTest::newRow("65 s") << durationLabel(65) << "1:05";
        // Minutes run on past 59 instead of turning into hours: 3725 = 62 × 60 + 5, which gives
        // "62:05".
        QTest::newRow("3725 s, no hours") << durationLabel(3725) << "62:05";
        QTest::newRow("0 s") << durationLabel(0) << "0:00";
        Attachment file;
        // Neither a name nor a title is set yet, so the general word for a file stands in.
        QTest::newRow("a file without a name or title") << fileTitle(file) << "Файл";
        file.title = QStringLiteral("Отчёт");
        QTest::newRow("a file with a title") << fileTitle(file) << "Отчёт";
        Attachment link;
        link.type = QStringLiteral("link");
        link.url = QStringLiteral("https://news.example.org/a?b=1");
        // With no host of its own, the link shows the host part of its address, without the
        // scheme, path or query.
        QTest::newRow("a link's site from its address") << linkSite(link) << "news.example.org";
        link.host = QStringLiteral("Новости");
        // The address is still set here, so this row shows that the link's own host goes first.
        QTest::newRow("a link's own host") << linkSite(link) << "Новости";
        link.host.reset();
        link.url = QStringLiteral("не адрес");
        // The own host is gone and the text is no address with a host in it, so nothing is left to
        // show.
        QTest::newRow("neither") << linkSite(link) << "";
    }

    void smallTexts()
    {
        QFETCH(QString, got);
        QFETCH(QString, expected);
        QCOMPARE(got, expected);
    }

    void videoFrame()
    {
        Attachment video;
        // A video with no size at all gets 16:9.
        QCOMPARE(videoRatio(video), 16.0 / 9.0);
        video.width = 720;
        video.height = 1280;
        // 720 / 1280 is 0.5625, which is raised to 0.75 so that an upright video does not stretch
        // the card.
        QCOMPARE(videoRatio(video), 0.75);
        video.height = 0;
        // A height of 0 counts as no size and gives 16:9 again, so there is no division by zero.
        QCOMPARE(videoRatio(video), 16.0 / 9.0);
    }

    // The badge tells a video's length when the service gave one, 0 too.
    void videoDurationBadge_data()
    {
        QTest::addColumn<int>("duration");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a minute and five") << 65 << "1:05";
        QTest::newRow("none at all") << 0 << "0:00";
        // -1 is this table's own sign for a post without a "duration" field; the slot leaves the
        // key out and never sends a negative length.
        QTest::newRow("not given") << -1 << "";
    }

    void videoDurationBadge()
    {
        QFETCH(int, duration);
        QFETCH(QString, shown);
        CardFixture f;
        Json video{{"id", 1}, {"type", "video"}, {"is_video", true}, {"url", "/storage/v/1.mp4"}};
        if (duration >= 0)
            video["duration"] = duration;
        QVERIFY(f.openCard(Json{{"attachments", Json::array({video})}}));
        QTRY_VERIFY(f.item("postMedia"));
        // The media is on screen already; the short wait gives a badge time to appear, so that its
        // absence in the last row means something.
        QTest::qWait(50);
        QQuickItem *badge = f.item("videoDuration");
        // The badge has to exist exactly when a text is expected, so a stray empty badge fails as
        // well as a missing one.
        QCOMPARE(badge != nullptr, !shown.isEmpty());
        if (badge)
            QCOMPARE(findItem(badge, QStringLiteral("videoDurationText"))->property("text").toString(), shown);
    }

    void doubleTapZoom_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QPointF>("tap");
        QTest::addColumn<double>("nextScale");
        QTest::addColumn<QPointF>("offset");
        // The offset that keeps the tapped point in place is tap × (1 - scale): 100 × -1.5 = -150
        // and 40 × -1.5 = -60.
        QTest::newRow("at its size: 2.5 around the tap") << 1.0 << QPointF(100, 40) << 2.5 << QPointF(-150, -60);
        // A pinch seldom ends at exactly 1, so 1.005 still counts as unzoomed. With 1.02 in the
        // last row the tap goes back to normal size instead.
        QTest::newRow("pinched to 1.005: still zooms in") << 1.005 << QPointF(10, 10) << 2.5 << QPointF(-15, -15);
        QTest::newRow("zoomed: back to its size") << 2.5 << QPointF(100, 40) << 1.0 << QPointF(0, 0);
        QTest::newRow("just above 1.01: back") << 1.02 << QPointF(5, 5) << 1.0 << QPointF(0, 0);
    }

    void doubleTapZoom()
    {
        QFETCH(double, scale);
        QFETCH(QPointF, tap);
        QFETCH(double, nextScale);
        QFETCH(QPointF, offset);
        // The starting offset of 7, 7 is there to be dropped: had the toggle added to it, every
        // expected offset would be wrong by 7.
        const Zoom next = toggledZoom(Zoom{scale, 7, 7}, tap);
        QCOMPARE(next.scale, nextScale);
        QCOMPARE(QPointF(next.x, next.y), offset);
        // A point p is drawn at scale × p + offset, so for the first row 2.5 × 100 - 150 = 100,
        // the point that was tapped.
        if (nextScale > 1) // the tapped point stays under the finger
            QCOMPARE(QPointF(next.scale * tap.x() + next.x, next.scale * tap.y() + next.y), tap);
    }

    // A picture 800 x 400 fitted in a view of 800 x 600 (at y 100).
    void panKeepsThePictureOnTheView_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<QPointF>("offset");
        // At 2.5 the picture is 2000 × 1000 and its top, at 100 in the view, is drawn at 250 plus
        // the offset. The offset may run from -1200 to 0 across and from -650 to -250 down, so
        // this one is kept.
        QTest::newRow("zoomed, within") << 2.5 << QPointF(-300, -400) << QPointF(-300, -400);
        // Going further right or down would bare the view's left or top edge. The offset stops at
        // 0 across, and at -250 down, where 2.5 × 100 - 250 = 0 puts the picture's top on the
        // edge.
        QTest::newRow("zoomed, past the top left") << 2.5 << QPointF(50, 0) << QPointF(0, -250);
        // The far edges set the other limit: 800 - 2000 = -1200 across, and 600 - 250 - 1000 =
        // -650 down.
        QTest::newRow("zoomed, past the bottom right") << 2.5 << QPointF(-5000, -5000) << QPointF(-1200, -650);
        // Smaller than the view upright: anywhere inside it.
        QTest::newRow("zoomed, its height inside") << 1.25 << QPointF(-100, -60) << QPointF(-100, -60);
        // At scale 1 the pan is ignored, so a picture that is not zoomed can't be dragged off its
        // place.
        QTest::newRow("at its fitted size: centred") << 1.0 << QPointF(0, -90) << QPointF(0, 0);
        // The centred offset is view × (1 - scale) / 2: 800 × -0.005 / 2 = -2 and 600 × -0.005 / 2
        // = -1.5. It is not 0, since scaling starts from the view's corner.
        QTest::newRow("within a hair of it: centred") << 1.005 << QPointF(-4, 40) << QPointF(-2, -1.5);
        // The same rule below the fitted size: 800 × 0.2 / 2 = 80 and 600 × 0.2 / 2 = 60.
        QTest::newRow("below it: centred") << 0.8 << QPointF(0, -40) << QPointF(80, 60);
    }

    void panKeepsThePictureOnTheView()
    {
        QFETCH(double, scale);
        QFETCH(QPointF, to);
        QFETCH(QPointF, offset);
        // The starting offset is 0, 0, and `to` is the whole offset asked for, not a step added to
        // the old one.
        const Zoom next = pannedWithin(Zoom{scale, 0, 0}, to, QSizeF(800, 600), QRectF(0, 100, 800, 400));
        QCOMPARE(next.scale, scale);
        QCOMPARE(QPointF(next.x, next.y), offset);
    }

    void pinchKeepsItsCentreAndLimits()
    {
        const Zoom twice = zoomedBy(Zoom{}, 2, QPointF(50, 20));
        // Doubling about 50, 20 from the start gives 50 × (1 - 2) = -50 and 20 × (1 - 2) = -20.
        QCOMPARE(twice, (Zoom{2, -50, -20}));
        // 2 × 10 would be 20, so the scale stops at its upper limit of 4. The next line shows the
        // lower limit: 1 × 0.1 stops at 0.8.
        QCOMPARE(zoomedBy(twice, 10, QPointF(0, 0)).scale, 4.0);
        QCOMPARE(zoomedBy(Zoom{}, 0.1, QPointF(0, 0)).scale, 0.8);
        // A factor of 0 leaves the zoom as it was, offset included, instead of shrinking it to the
        // lower limit.
        QCOMPARE(zoomedBy(twice, 0, QPointF(0, 0)), twice);
    }

    void menuPerViewer_data()
    {
        QTest::addColumn<Json>("post");
        QTest::addColumn<bool>("inFeed");
        QTest::addColumn<QStringList>("keys");
        // The author's id equals the viewer's, and the rights come from the service in "can". The
        // rows below change one thing at a time from here.
        const Json own{{"author", viewer}, {"can", {{"edit", true}, {"delete", true}, {"pin", true}}}};
        // Hiding stands in its own group, apart from the actions on the viewer's own post. A
        // divider appears only between groups that have entries: the next row loses "hide" and its
        // divider with it.
        QTest::newRow("own post in the feed: no report, no mute")
            << own << true << QStringList{"pin", "edit", "delete", "|", "hide", "|", "share", "|", "copy", "site"};
        QTest::newRow("own post elsewhere")
            << own << false << QStringList{"pin", "edit", "delete", "|", "share", "|", "copy", "site"};
        Json ownRepost = own;
        // The original's id alone marks a repost. "edit" goes, although "can" still allows it.
        ownRepost["original_post_id"] = 3;
        QTest::newRow("own repost: never edited")
            << ownRepost << false << QStringList{"pin", "delete", "|", "share", "|", "copy", "site"};
        Json ownScheduled = own;
        // For a post that is not out yet, "publish" stands where "pin" was, and "share" goes too,
        // although the right to pin is still given.
        ownScheduled["is_scheduled"] = true;
        QTest::newRow("own scheduled post: publish, no pin")
            << ownScheduled << false << QStringList{"publish", "edit", "delete", "|", "copy", "site"};
        // Not the author, but given the rights to delete and pin. There is no "edit" because "can"
        // does not name it.
        const Json admin{{"author", boris},
                         {"owner", {{"type", "community"}, {"id", 9}, {"name", "Клуб"}, {"slug", "club"}}},
                         {"can", {{"delete", true}, {"pin", true}}}};
        QTest::newRow("community admin in the feed")
            << admin << true
            << QStringList{"pin", "delete", "|", "hide", "mute", "|", "share", "|", "report", "|", "copy", "site"};
        // Being scheduled takes away "pin" and "share" here as well, but "publish" does not come
        // in their place: the right to delete does not let an admin send out someone else's post.
        Json scheduledForAdmin = admin;
        scheduledForAdmin["is_scheduled"] = true;
        QTest::newRow("someone's scheduled post: no publish")
            << scheduledForAdmin << false << QStringList{"delete", "|", "report", "|", "copy", "site"};
        const Json someone{{"author", boris}};
        QTest::newRow("someone else's, in the feed")
            << someone << true << QStringList{"hide", "mute", "|", "share", "|", "report", "|", "copy", "site"};
        QTest::newRow("someone else's, elsewhere")
            << someone << false << QStringList{"share", "|", "report", "|", "copy", "site"};
        QTest::newRow("muted source") << Json{{"author", boris}, {"source_muted", true}} << true
                                      << QStringList{"hide", "unmute", "|", "share", "|", "report", "|", "copy", "site"};
        // Muting addresses its source by user name, so without one the entry is left out, while
        // hiding, which goes by the post's id, stays.
        QTest::newRow("author without a user name: nothing to mute by")
            << Json{{"author", {{"id", 5}, {"name", "Гость"}}}} << true
            << QStringList{"hide", "|", "share", "|", "report", "|", "copy", "site"};
        QTest::newRow("suggested post: not shared in a message")
            << Json{{"author", boris}, {"is_suggested", true}} << false << QStringList{"report", "|", "copy", "site"};
    }

    void menuPerViewer()
    {
        QFETCH(Json, post);
        QFETCH(bool, inFeed);
        QFETCH(QStringList, keys);
        // The entries come from a static method that takes the post, the viewer's id and whether
        // the card is in the feed, so this needs neither a screen nor a session.
        QCOMPARE(keysOf(PostCardModel::menuEntries(Post::fromJson(postJson(5, post)), 7, inFeed)), keys);
    }

    void menuLabelsNameTheSource()
    {
        const Post community = Post::fromJson(postJson(
            5, Json{{"author", boris}, {"owner", {{"type", "community"}, {"id", 9}, {"name", "Клуб"}, {"slug", "club"}}}}));
        QStringList labels;
        for (const QVariant &entry : PostCardModel::menuEntries(community, 7, true))
            labels << entry.toMap().value("label").toString();
        // A post on a community's wall is muted by community, so the label names the community and
        // not the author, Борис.
        QVERIFY(labels.contains("Не показывать: Клуб"));
        // The post carries no "can", so there must be no entry for pinning at all.
        QVERIFY(labels.contains("Закрепить") == false);
        const Post pinned = Post::fromJson(postJson(5, Json{{"is_pinned", true}, {"can", {{"pin", true}}}}));
        // Asked with no viewer. The right to pin alone brings the entry, which stands first, and a
        // pinned post turns its label into the opposite action.
        QCOMPARE(PostCardModel::menuEntries(pinned, std::nullopt, false).first().toMap().value("label").toString(),
                 QStringLiteral("Открепить"));
    }

    void labels_data()
    {
        QTest::addColumn<Json>("post");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("none") << Json::object() << QStringList{};
        QTest::newRow("scheduled without a time") << Json{{"is_scheduled", true}} << QStringList{"clock Отложена"};
        // The expected order, pinned, scheduled, suggested, is fixed by the card; the JSON names
        // them in another order.
        QTest::newRow("all three, in order")
            << Json{{"is_pinned", true}, {"is_suggested", true}, {"is_scheduled", true}}
            << QStringList{"pin Закреплено", "clock Отложена", "hourglass На рассмотрении"};
    }

    void labels()
    {
        QFETCH(Json, post);
        QFETCH(QStringList, texts);
        QStringList seen;
        for (const QVariant &label : PostCardModel::labelsOf(Post::fromJson(postJson(5, post))))
            seen << label.toMap().value("icon").toString() + QLatin1Char(' ') + label.toMap().value("text").toString();
        QCOMPARE(seen, texts);
        // Runs again with each row, as it does not depend on the table. Only the beginning of the
        // label is compared, which leaves out how the date and time are written.
        const Post dated = Post::fromJson(postJson(5, Json{{"is_scheduled", true}, {"scheduled_at", "2030-01-01T10:00:00Z"}}));
        QVERIFY(PostCardModel::labelsOf(dated).first().toMap().value("text").toString().startsWith("Выйдет "));
    }

    // Single choice votes on the first tap; multiple choice ticks, unticks
    // and sends every ticked answer in the order ticked, in one vote.
    void pollVoting_data()
    {
        QTest::addColumn<bool>("multiple");
        QTest::addColumn<QList<int>>("taps");
        QTest::addColumn<bool>("submit");
        QTest::addColumn<QString>("sent");
        // A single choice goes out under "option_id" as one number, and a multiple choice under
        // "option_ids" as a list, even if only one is ticked.
        QTest::newRow("single: the first tap votes") << false << QList<int>{2} << false << R"({"option_id":2})";
        // Tap by tap: 3 gives [3], 1 gives [3,1], 3 unticks to [1], and 3 again gives [1,3]. The
        // answers are sent in the order of the ticks, not of the options.
        QTest::newRow("multiple: ticks in order, untick moves to the end")
            << true << QList<int>{3, 1, 3, 3} << true << R"({"option_ids":[1,3]})";
        // The second tap unticks the only answer, so submitting finds an empty selection and no
        // request may go out.
        QTest::newRow("multiple: nothing ticked sends nothing") << true << QList<int>{2, 2} << true << "";
    }

    void pollVoting()
    {
        QFETCH(bool, multiple);
        QFETCH(QList<int>, taps);
        QFETCH(bool, submit);
        QFETCH(QString, sent);
        FeedFixture f;
        // The service answers with the poll as it stands after the vote. `voted` is false in the
        // cached post before, so finding it true at the end shows that the answer reached the
        // cache.
        const Json answer = pollJson(multiple, Json{{"voted", true}, {"results_visible", true}, {"my_option_ids", {1}}});
        f.service.on("POST", "/posts/5/poll/vote", FakeResponse::ok(Json{{"data", answer}}));
        f.put(Post::fromJson(postJson(5, Json{{"poll", pollJson(multiple)}})));
        PollViewModel poll(f.actions);
        poll.setPost(*f.cache->get(5));
        // Before the first tap there is nothing to send in either mode; the vote button is shown
        // for multiple choice only.
        QVERIFY(!poll.voteEnabled());
        QCOMPARE(poll.voteShown(), multiple);
        for (int id : taps)
            poll.tapOption(id);
        if (submit)
            poll.submit();
        if (sent.isEmpty()) {
            // A request that should not happen can't be waited for, so the test gives a stray one
            // 50 ms to show up before counting.
            QTest::qWait(50);
            QCOMPARE(f.service.count("POST", "/posts/5/poll/vote"), 0);
            return;
        }
        QTRY_COMPARE(f.service.count("POST", "/posts/5/poll/vote"), 1);
        // Compares the body as text, so the key, the order of the ids and the absence of other
        // fields are all checked.
        QCOMPARE(QString::fromUtf8(f.service.last("POST", "/posts/5/poll/vote")->body), sent);
        QTRY_VERIFY(!poll.busy());
        // Ticks are cleared once the vote is accepted; the failing vote in the next test keeps
        // them.
        QVERIFY(poll.selected().isEmpty());
        QVERIFY(f.cache->get(5)->poll->voted);
    }

    void pollBusyIgnoresTapsAndFailureKeepsTicks()
    {
        FeedFixture f;
        FakeResponse slow = FakeResponse::withStatus(500, Json{{"message", "Ошибка"}});
        // The 200 ms keep the vote on its way long enough for the checks of the busy state and for
        // the calls that must be ignored.
        slow.delayMs = 200;
        f.service.on("POST", "/posts/5/poll/vote", slow);
        f.put(Post::fromJson(postJson(5, Json{{"poll", pollJson(true)}})));
        PollViewModel poll(f.actions);
        poll.setPost(*f.cache->get(5));
        poll.tapOption(2);
        poll.submit();
        QVERIFY(poll.busy());
        QCOMPARE(poll.voteLabel(), QStringLiteral("Отправляем…"));
        QVERIFY(!poll.rowsEnabled());
        // Both calls come while the first vote is still on its way. Had either gone out, the log
        // would hold more than one request at the end.
        poll.submit();
        poll.retract();
        QTRY_VERIFY(!poll.busy());
        QCOMPARE(f.service.requests().size(), 1);
        // After a refusal the tick is still there, so the viewer can send again without choosing
        // anew.
        QCOMPARE(poll.selected(), QList<qint64>{2});
    }

    void pollLooks_data()
    {
        QTest::addColumn<Json>("poll");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("foreground");
        QTest::addColumn<QString>("headline");
        // A background the app does not know yields no colour of its own, and the card's theme
        // decides.
        QTest::newRow("unknown background: the theme's")
            << pollJson(false, Json{{"background", "marble"}}) << false << "" << "Опрос · один ответ";
        QTest::newRow("night: white in the light theme")
            << pollJson(true, Json{{"background", "night"}}) << false << "#ffffff" << "Опрос · несколько ответов";
        QTest::newRow("sunset, dark") << pollJson(false, Json{{"background", "sunset"}, {"anonymous", true}}) << true
                                      << "#fff1f2" << "Анонимный опрос · один ответ";
        // Once the poll is closed, the second half of the headline tells that instead of how many
        // answers one may give.
        QTest::newRow("ocean, light, closed")
            << pollJson(false, Json{{"background", "ocean"}, {"is_closed", true}}) << false << "#172554"
            << "Опрос · Завершён";
    }

    void pollLooks()
    {
        QFETCH(Json, poll);
        QFETCH(bool, dark);
        QFETCH(QString, foreground);
        QFETCH(QString, headline);
        FeedFixture f;
        PollViewModel view(f.actions);
        view.setDark(dark);
        view.setPost(Post::fromJson(postJson(5, Json{{"poll", poll}})));
        // An invalid QColor gives "#000000" as its name, which would pass for a real black, so it
        // is turned into an empty text first.
        QCOMPARE(view.foreground().isValid() ? view.foreground().name() : QString(), foreground);
        QCOMPARE(view.headline(), headline);
    }

    void pollResults()
    {
        FeedFixture f;
        PollViewModel view(f.actions);
        Json poll = pollJson(false, Json{{"results_visible", true}, {"voted", true}, {"my_option_ids", {2}}, {"total_voters", 21}});
        // Shares outside 0 to 100 and a missing one: 130 is cut to 100, -4 is raised to 0, and the
        // option without a share counts as 0.
        poll["options"] = Json::array({{{"id", 1}, {"text", "А"}, {"share", 130}},
                                       {{"id", 2}, {"text", "Б"}, {"share", -4}},
                                       {{"id", 3}, {"text", "В"}}});
        view.setPost(Post::fromJson(postJson(5, Json{{"poll", poll}})));
        QStringList rows;
        for (const QVariant &row : view.rows())
            rows << QStringLiteral("%1 %2%3").arg(row.toMap().value("text").toString()).arg(row.toMap().value("percent").toInt())
                        .arg(row.toMap().value("mine").toBool() ? " mine" : "");
        QCOMPARE(rows, (QStringList{"А 100", "Б 0 mine", "В 0"}));
        QVERIFY(!view.voteShown());
        // The viewer has voted, so the poll offers to take the vote back instead of voting.
        QVERIFY(view.retractShown());
        // 21 takes the singular form of the word in Russian, a case that a plain "one or many"
        // rule gets wrong.
        QCOMPARE(view.votersText(), QStringLiteral("21 голос"));
    }

    void cardShowsItsPost()
    {
        CardFixture f;
        const Json images = Json::array({{{"type", "image"}, {"url", "/a.png"}, {"width", 800}, {"height", 600}},
                                         {{"type", "image"}, {"url", "/b.png"}, {"width", 800}, {"height", 600}},
                                         {{"type", "link"}, {"url", "https://example.org"}}});
        QVERIFY(f.openCard(Json{{"likes_count", 3}, {"reaction_summary", {"👍", "🔥"}}, {"is_pinned", true},
                                {"attachments", images}}));
        QTRY_VERIFY(f.item("postCardBody"));
        // Links are not tiles: two images side by side.
        QTRY_VERIFY(f.item("imageTile:1"));
        QVERIFY(!f.item("imageTile:2"));
        // Each tile is (width - 3) / 2 wide and the second begins after the gap: (width - 3) / 2 +
        // 3 = (width + 3) / 2. In a mosaic 303 wide that is 153.
        QCOMPARE(f.item("imageTile:1")->x(), (f.item("imageMosaic")->width() + 3) / 2);
        // The pair is rounded as one box of radius 12: each picture only on
        // its outer side.
        const struct {
            const char *tile;
            int corners;
        } tiles[] = {{"imageTile:0", RoundedImageItem::TopLeft | RoundedImageItem::BottomLeft},
                     {"imageTile:1", RoundedImageItem::TopRight | RoundedImageItem::BottomRight}};
        for (const auto &tile : tiles) {
            RoundedImageItem *picture = f.item(tile.tile)->findChild<RoundedImageItem *>();
            QVERIFY(picture);
            QCOMPARE(picture->radius(), 12.0);
            QCOMPARE(picture->corners(), tile.corners);
        }
        QCOMPARE(f.prop("postTitle", "text").toString(), QStringLiteral("Борис Новиков"));
        QCOMPARE(f.prop("actionEmojis", "text").toString(), QStringLiteral("👍🔥"));
        QVERIFY(f.item("postLabels"));
        // Another post's change does not reach the card; its own does.
        QSignalSpy changes(f.model(), &PostCardModel::changed);
        auto &cache = f.container().read(postCacheProvider);
        const PostEntry keepSix(cache, 6);
        cache.put(Post::fromJson(postJson(6)));
        QCOMPARE(changes.count(), 0);
        cache.update(5, [](const Post &p) { return withEngagement(p, {.likesCount = 0}); });
        QCOMPARE(changes.count(), 1);
        // The summary still holds two emojis, but with no likes left they are not shown.
        QVERIFY(!f.prop("actionEmojis", "visible").toBool());
        // A recycled card follows its new post only.
        f.screen->setProperty("postId", 6);
        QTRY_COMPARE(f.model()->post().id, 6);
        // Switching to post 6 may itself signal a change. Clearing the count here makes it tell
        // only about the update of post 5 that follows.
        changes.clear();
        cache.update(5, [](const Post &p) { return withEngagement(p, {.likesCount = 9}); });
        QCOMPARE(changes.count(), 0);
        f.screen->setProperty("postId", 5);
        QTRY_COMPARE(f.model()->post().id, 5);
        // A removed post leaves an empty box.
        cache.remove(5);
        QTRY_VERIFY(!f.item("postCardBody"));
        // With no height of its own left, the card takes no room in a list in the time before its
        // row goes.
        QCOMPARE(f.screen->implicitHeight(), 0.0);
    }

    void mediaRowsStandApart_data()
    {
        QTest::addColumn<Json>("attachments");
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("belowMosaic");
        const Json picture{{"type", "image"}, {"url", "/a.png"}, {"width", 800}, {"height", 600}};
        // The type says "file" for the video and the song too; the flags `is_video` and `is_audio`
        // decide which row they get.
        const Json video{{"type", "file"}, {"is_video", true}, {"url", "/v.mp4"}};
        const Json song{{"type", "file"}, {"is_audio", true}, {"url", "/s.mp3"}};
        const Json document{{"type", "file"}, {"url", "/d.pdf"}, {"name", "d.pdf"}};
        QTest::newRow("a video alone") << Json::array({video}) << "videoTile:0" << false;
        QTest::newRow("an audio file alone") << Json::array({song}) << "audioRow" << false;
        QTest::newRow("a document alone") << Json::array({document}) << "fileRow" << false;
        QTest::newRow("a video under a picture") << Json::array({picture, video}) << "videoTile:0" << true;
        QTest::newRow("a document under a picture") << Json::array({picture, document}) << "fileRow" << true;
    }

    // Each video and file row is preceded by a 6-pixel gap, also the first
    // one when no mosaic stands above it.
    void mediaRowsStandApart()
    {
        QFETCH(Json, attachments);
        QFETCH(QString, row);
        QFETCH(bool, belowMosaic);
        CardFixture f;
        QVERIFY(f.openCard(Json{{"attachments", attachments}}));
        QQuickItem *grid = nullptr;
        QTRY_VERIFY((grid = f.item("attachmentGrid")));
        QQuickItem *first = findVisibleItem(grid, row);
        QVERIFY(first);
        // Without a mosaic the first row still stands 6 pixels down; with one it stands 6 below
        // the mosaic's lower edge.
        const qreal above = belowMosaic ? f.item("imageMosaic")->height() : 0;
        QTRY_COMPARE(first->mapToItem(grid, QPointF(0, 0)).y(), above + 6);
    }

    void linkPreviewPictureHeadsTheBox()
    {
        CardFixture f;
        // The picture is 2:1 on purpose. The box must keep its own ratio of 1.91, so a height
        // taken from the picture would not pass the check below.
        QImage png(40, 20, QImage::Format_RGB32);
        png.fill(Qt::darkCyan);
        QBuffer bytes;
        bytes.open(QIODevice::WriteOnly);
        QVERIFY(png.save(&bytes, "PNG"));
        FakeResponse served;
        served.raw = bytes.data();
        served.contentType = "image/png";
        // Has to be answered before the card opens, since the card asks for the picture as it
        // loads.
        f.service.on("GET", "/storage/p.png", served);
        QVERIFY(f.openCard(Json{{"link_preview", {{"type", "link"}, {"url", "https://example.org/a"},
                                                  {"image", "/storage/p.png"}, {"title", "Статья"}}}}));
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = f.item("linkPreview")));
        QQuickItem *picture = findVisibleItem(card, QStringLiteral("linkPreviewImage"));
        QVERIFY(picture);
        QCOMPARE(picture->mapToItem(card, QPointF(0, 0)), QPointF(0, 0));
        QCOMPARE(picture->width(), card->width());
        QCOMPARE(picture->height(), card->width() / 1.91);
        QVERIFY(findVisibleItem(card, QStringLiteral("linkPreviewTitle")));
    }

    void headerTapsGoToTheSource()
    {
        CardFixture f;
        QVERIFY(f.openCard(Json{{"owner", {{"type", "community"}, {"id", 9}, {"name", "Клуб"}, {"slug", "club"}}}}));
        QTRY_VERIFY(f.model()->present());
        QCOMPARE(f.model()->title(), QStringLiteral("Клуб"));
        // With a community as the title, the author moves to the line with the time, so both are
        // still named.
        QVERIFY(f.model()->timeLine().startsWith(QStringLiteral("Борис Новиков · ")));
        f.model()->openOwner();
        f.model()->openPost();
        // The community's page goes by its slug and the post's by its id. The order of the two
        // entries also shows that each tap made exactly one move.
        QCOMPARE(f.moves.moves, (QStringList{"push /communities/club", "push /posts/5"}));
    }

    void menuActions_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<Json>("post");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("removed");
        QTest::newRow("publish now") << QByteArray("publish")
                                     << Json{{"author", viewer}, {"is_scheduled", true}} << "POST" << "/posts/5/publish"
                                     << 200 << "Запись опубликована" << true;
        // Pinning tells nothing in a toast and keeps the card, so an empty `toast` in this table
        // means "not checked".
        QTest::newRow("pin") << QByteArray("pin") << Json{{"can", {{"pin", true}}}} << "POST" << "/posts/5/pin" << 200
                             << "" << false;
        QTest::newRow("hide") << QByteArray("hide") << Json::object() << "POST" << "/posts/5/hide" << 204
                              << "Запись скрыта. Вернуть — в настройках, «Скрытые»" << true;
        QTest::newRow("mute") << QByteArray("mute") << Json::object() << "POST" << "/users/boris/mute" << 204
                              << "Больше не показываем: Борис Новиков" << true;
        // Same address as muting but with DELETE. The card stays, because the post is wanted in
        // the feed again.
        QTest::newRow("unmute keeps the card") << QByteArray("unmute") << Json{{"source_muted", true}} << "DELETE"
                                               << "/users/boris/mute" << 204 << "Борис Новиков снова в ленте" << false;
        // The refusal brings the service's own message as the toast, and the card must not
        // announce that its post is gone.
        QTest::newRow("a refused hide stays") << QByteArray("hide") << Json::object() << "POST" << "/posts/5/hide"
                                              << 500 << "Что-то пошло не так" << false;
    }

    void menuActions()
    {
        QFETCH(QByteArray, key);
        QFETCH(Json, post);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, toast);
        QFETCH(bool, removed);
        CardFixture f;
        Json answer = postJson(5, Json{{"author", viewer}});
        // Three kinds of answer from one status: 200 carries the post, 204 has no body at all, and
        // any other status carries an error message.
        f.service.on(method, path,
                     status == 200 ? FakeResponse::ok(Json{{"data", answer}})
                                   : FakeResponse::withStatus(status, status == 204 ? std::nullopt
                                                                                    : std::optional<Json>(Json{{"message", "Что-то пошло не так"}})));
        QVERIFY(f.openCard(post));
        QTRY_VERIFY(f.model()->present());
        // The signal belongs to a QML card, with no C++ member to point at, so it is named by its
        // text signature. The spy is made before the menu is used, so no early signal is missed.
        QSignalSpy gone(f.screen, SIGNAL(removed(double)));
        QVERIFY(f.choose(key.constData()));
        QTRY_COMPARE(f.service.count(method, path), 1);
        if (!toast.isEmpty())
            QTRY_COMPARE(f.lastToast(), toast);
        // Leaves time for a late signal, which matters in the rows that expect none and would
        // otherwise pass too early.
        QTest::qWait(50);
        QCOMPARE(gone.count(), removed ? 1 : 0);
    }

    // A scheduled post published now shows where a post just written does:
    // first in the feed read and on its wall, the viewer's or its
    // community's; a refusal shows it nowhere.
    void publishingNowPutsThePostFirstInTheListsRead_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QStringList>("heads");
        const Json walks{{"type", "community"}, {"id", 12}, {"name", "Прогулки"}, {"slug", "walks"}};
        // Each text is a list and the id of its first post. All the lists start with post 1, so a
        // 5 shows where the published post was put in front.
        QTest::newRow("on the viewer's wall")
            << FakeResponse::ok(Json{{"data", postJson(5)}})
            << QStringList{"feed:all=5", "user:anna=5", "community:walks=1", "scheduled=1"};
        QTest::newRow("on a community's wall")
            << FakeResponse::ok(Json{{"data", postJson(5, Json{{"owner", walks}})}})
            << QStringList{"feed:all=5", "user:anna=1", "community:walks=5", "scheduled=1"};
        // The refusal must leave all four lists as they were read.
        QTest::newRow("refused") << FakeResponse::withStatus(500)
                                 << QStringList{"feed:all=1", "user:anna=1", "community:walks=1", "scheduled=1"};
    }
    void publishingNowPutsThePostFirstInTheListsRead()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QStringList, heads);
        CardFixture f;
        for (const char *path : {"/feed", "/users/anna/posts", "/communities/walks/posts", "/posts/scheduled"})
            f.service.on("GET", path, FakeResponse::ok(pageJson({1})));
        f.service.on("POST", "/posts/5/publish", answer);
        QVERIFY(f.signIn());
        // The lists are opened before publishing, as the point is what happens to lists already
        // read.
        const OpenPostLists lists(f.container(), {PostSource::feed("all"), PostSource::user("anna"),
                                                   PostSource::community("walks"), PostSource::scheduled()});
        QVERIFY(lists.loaded());
        QVERIFY(f.openCard(Json{{"author", viewer}, {"is_scheduled", true}}));
        QTRY_VERIFY(f.model()->present());
        QVERIFY(f.choose("publish"));
        QTRY_COMPARE(f.service.count("POST", "/posts/5/publish"), 1);
        // Both outcomes end in a toast, so waiting for any toast serves the refused row too, and
        // the lists are compared only after the action has ended.
        QTRY_VERIFY(!f.lastToast().isEmpty());
        QCOMPARE(lists.heads(), heads);
    }

    // A list lends a card to another row while the hide of its post is on
    // its way: the post that leaves is the one the hide was for, not the one
    // the card shows by the time the service answers.
    void aRecycledCardRemovesThePostItsActionWasFor()
    {
        CardFixture f;
        f.service.on("POST", "/posts/5/hide", [](const LoggedRequest &) {
            FakeResponse answer = FakeResponse::withStatus(204);
            // Gives the test 150 ms to hand the card to post 6 before the answer for post 5
            // arrives.
            answer.delayMs = 150;
            return answer;
        });
        QVERIFY(f.openCard(Json::object()));
        QTRY_VERIFY(f.model()->present());
        f.container().read(postCacheProvider).put(Post::fromJson(postJson(6, Json{{"author", boris}})));
        QSignalSpy gone(f.screen, SIGNAL(removed(double)));
        QVERIFY(f.choose("hide"));
        // The request must have gone out before the switch; otherwise the hide could be asked for
        // the wrong post and the test would prove nothing.
        QTRY_COMPARE(f.service.count("POST", "/posts/5/hide"), 1);
        f.screen->setProperty("postId", 6);
        QTRY_COMPARE(gone.count(), 1);
        // A QML number reaches the spy as a double, hence 5.0. A 6 here would mean that the card
        // read its current post only when the answer came.
        QCOMPARE(gone.first().first().toDouble(), 5.0);
    }

    // The card goes while its action is on its way (a list lets the card of
    // a row scrolled far away go): the place it stood in still drops the
    // post and still says how the action ended.
    void aCardGoneMidActionLeavesTheOutcomeToItsPlace_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Json>("post");
        QTest::addColumn<QString>("toast");
        QTest::newRow("hide") << QByteArray("hide") << "/posts/5/hide" << Json::object()
                              << "Запись скрыта. Вернуть — в настройках, «Скрытые»";
        QTest::newRow("mute") << QByteArray("mute") << "/users/boris/mute" << Json::object()
                              << "Больше не показываем: Борис Новиков";
        QTest::newRow("publish now") << QByteArray("publish") << "/posts/5/publish"
                                     << Json{{"author", viewer}, {"is_scheduled", true}} << "Запись опубликована";
    }

    void aCardGoneMidActionLeavesTheOutcomeToItsPlace()
    {
        QFETCH(QByteArray, key);
        QFETCH(QString, path);
        QFETCH(Json, post);
        QFETCH(QString, toast);
        CardFixture f;
        FakeResponse answer = FakeResponse::ok(Json{{"data", postJson(5, Json{{"author", viewer}})}});
        // The card has to be unloaded before the answer arrives, and these 200 ms are the time for
        // that.
        answer.delayMs = 200;
        f.service.on("POST", path, answer);
        QVERIFY(f.signIn());
        Json fields{{"author", boris}};
        for (auto it = post.begin(); it != post.end(); ++it)
            fields[it.key()] = it.value();
        f.container().read(postCacheProvider).put(Post::fromJson(postJson(5, fields)));
        // `openCard` can't serve here, because the card would be the screen itself. In this scene
        // the place stands outside the Loader and the card inside, so the card can go alone.
        // `screen` is set by hand, since `item` and `choose` search under it.
        f.screen = qobject_cast<QQuickItem *>(f.harness->createFromText(
            "import QtQuick\nimport Pelm.Posts\n"
            "Item {\n"
            "    width: 600; height: 600\n"
            "    PostPlace { id: outcomes; objectName: \"place\" }\n"
            "    Loader {\n"
            "        objectName: \"slot\"\n"
            "        width: 600\n"
            "        sourceComponent: PostCard { postId: 5; inFeed: true; place: outcomes }\n"
            "    }\n"
            "}\n"));
        QVERIFY(f.screen);
        // Listens to the place and not to the card, whose own signals end with it.
        QSignalSpy gone(f.find("place"), SIGNAL(removed(double)));
        QTRY_VERIFY(f.item("postMenuButton"));
        QVERIFY(f.choose(key.constData()));
        QTRY_COMPARE(f.service.count("POST", path), 1);
        // Switching the Loader off destroys the card while its request is still waiting for an
        // answer.
        f.find("slot")->setProperty("active", false);
        QTRY_VERIFY(!f.item("postMenuButton"));
        QTRY_COMPARE(gone.count(), 1);
        QCOMPARE(gone.first().first().toDouble(), 5.0);
        QCOMPARE(f.lastToast(), toast);
    }

    // A poll view lent to another post's poll forgets the ticks and the vote
    // on its way: post 5's answers are never sent as post 6's vote.
    void aRecycledPollStartsClean()
    {
        FeedFixture f;
        f.service.on("POST", "/posts/5/poll/vote", [](const LoggedRequest &) {
            FakeResponse answer = FakeResponse::ok(Json{{"data", pollJson(true, Json{{"voted", true}})}});
            answer.delayMs = 150;
            return answer;
        });
        f.put(Post::fromJson(postJson(5, Json{{"poll", pollJson(true)}})));
        f.put(Post::fromJson(postJson(6, Json{{"poll", pollJson(true)}})));
        PollViewModel poll(f.actions);
        poll.setPost(*f.cache->get(5));
        poll.tapOption(1);
        QCOMPARE(poll.selected(), QList<qint64>{1});
        poll.setPost(*f.cache->get(6));
        QVERIFY(poll.selected().isEmpty());
        // Coming back to post 5 starts a real vote this time: option 2 is ticked and sent, and the
        // view is lent to post 6 before the answer.
        poll.setPost(*f.cache->get(5));
        poll.tapOption(2);
        poll.submit();
        QVERIFY(poll.busy());
        poll.setPost(*f.cache->get(6));
        // The vote on its way belongs to post 5, so the view is free at once for post 6 and takes
        // its tap.
        QVERIFY(!poll.busy());
        poll.tapOption(1);
        QTRY_COMPARE(f.service.count("POST", "/posts/5/poll/vote"), 1);
        // Longer than the 150 ms of the answer, so by now it has arrived and could have disturbed
        // post 6's state.
        QTest::qWait(250);
        // Post 6's tick stays; the vote for post 5 ended elsewhere.
        QCOMPARE(poll.selected(), QList<qint64>{1});
        QVERIFY(!poll.busy());
        QCOMPARE(f.service.count("POST", "/posts/6/poll/vote"), 0);
    }

    void deleteAsksFirst()
    {
        CardFixture f;
        f.service.on("DELETE", "/posts/5", FakeResponse::withStatus(204));
        QVERIFY(f.openCard(Json{{"author", viewer}, {"can", {{"delete", true}}}}));
        QTRY_VERIFY(f.model()->present());
        QSignalSpy gone(f.screen, SIGNAL(removed(double)));
        QVERIFY(f.choose("delete"));
        QTRY_VERIFY(f.dialog());
        QCOMPARE(f.dialog()->property("message").toString(), QStringLiteral("Удалить запись?"));
        // Cancelling must send nothing. The same fixture then asks again, which shows that a
        // cancelled dialog does not block the next one.
        QVERIFY(f.answerDialog("confirmCancel"));
        QTest::qWait(100);
        QCOMPARE(f.service.count("DELETE", "/posts/5"), 0);
        QVERIFY(f.choose("delete"));
        QTRY_VERIFY(f.dialog());
        QVERIFY(f.answerDialog("confirmAction"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Запись удалена"));
        QCOMPARE(gone.count(), 1);
        // The post leaves the cache as well, so other places that read it from there no longer
        // find it.
        QVERIFY(!f.container().read(postCacheProvider).contains(5));
    }

    void reportThroughTheSheet()
    {
        CardFixture f;
        f.service.on("POST", "/reports", FakeResponse::withStatus(201, Json::object()));
        QVERIFY(f.openCard(Json::object(), false));
        QTRY_VERIFY(f.model()->present());
        QVERIFY(f.choose("report"));
        QQuickItem *sheet = nullptr;
        QTRY_VERIFY((sheet = f.popup("reportSheet")));
        QCOMPARE(findItem(sheet, "sheetTitle")->property("text").toString(), QStringLiteral("Пожаловаться на запись"));
        f.tap(findItem(sheet, "reason:Спам или реклама"));
        QQuickItem *send = findItem(sheet, "sendReport");
        // The button is enabled only after a reason is chosen, so the tap above has to come first.
        QTRY_VERIFY(send->isEnabled());
        // Sends the button's own signal instead of a mouse click, so the sheet's position on the
        // screen does not matter.
        QVERIFY(QMetaObject::invokeMethod(send, "clicked"));
        QTRY_COMPARE(f.service.count("POST", "/reports"), 1);
        QCOMPARE(f.service.last("POST", "/reports")->json->value("id", 0), 5);
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Жалоба отправлена"));
    }

    // The session ends while the report sheet is open over a card: the
    // account's services go, the card and the sheet stay until their page
    // goes, and sending then neither reaches a dead service nor claims a
    // report nobody made (run under the address sanitizer).
    void theSessionEndsUnderAnOpenSheet()
    {
        CardFixture f;
        f.service.on("POST", "/reports", FakeResponse::withStatus(201, Json::object()));
        f.service.on("POST", "/logout", FakeResponse::ok(Json::object()));
        QVERIFY(f.openCard(Json::object(), false));
        QTRY_VERIFY(f.model()->present());
        QVERIFY(f.choose("report"));
        QQuickItem *sheet = nullptr;
        QTRY_VERIFY((sheet = f.popup("reportSheet")));

        // Waits for the logout to finish; the two checks below then show that the cache and the
        // actions the open sheet was built on are gone.
        await(f.auth().logout());
        QVERIFY(!f.container().exists(postCacheProvider));
        QVERIFY(!f.container().exists(postActionsProvider));
        // Carries out deletions that were only scheduled with deleteLater, so the tap below meets
        // objects that are really gone and not ones about to go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        f.tap(findItem(sheet, "reason:Спам или реклама"));
        QQuickItem *send = findItem(sheet, "sendReport");
        QTRY_VERIFY(send->isEnabled());
        QVERIFY(QMetaObject::invokeMethod(send, "clicked"));
        // Nothing is expected to happen, so there is no event to wait for, only time for a wrong
        // toast to appear.
        QTest::qWait(100);
        QVERIFY(f.lastToast() != QStringLiteral("Жалоба отправлена"));

        // The page goes, the card with it.
        delete f.screen;
        // The pointer would be left hanging after the delete, and the fixture's lookups go through
        // it.
        f.screen = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void copyingTheLink()
    {
        CardFixture f;
        QVERIFY(f.openCard(Json::object()));
        QTRY_VERIFY(f.model()->present());
        // A known earlier text, so the check can tell a copy from a clipboard that held the right
        // text already.
        QGuiApplication::clipboard()->setText(QStringLiteral("раньше"));
        QVERIFY(f.choose("copy"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Ссылка скопирована"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://example.org/posts/5"));

        // Without an address nothing is copied and no success is claimed.
        auto &cache = f.container().read(postCacheProvider);
        // Replaces post 5 in the cache under the open card, this time without the "url" field. The
        // menu still offers to copy.
        cache.put(Post::fromJson(postJson(5, Json{{"author", boris}})));
        QGuiApplication::clipboard()->setText(QStringLiteral("раньше"));
        const int toasts = f.container().read(toastControllerProvider).rowCount();
        QVERIFY(f.choose("copy"));
        QTest::qWait(100);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("раньше"));
        // The number of toasts is compared and not the last text, which would still be the success
        // from the first copy.
        QCOMPARE(f.container().read(toastControllerProvider).rowCount(), toasts);
    }

    void editAndOpenOnTheSite()
    {
        CardFixture f;
        QStringList opened;
        // Replaces the system's link opener for the whole process with one that records and
        // reports success, so no browser starts during the tests.
        setUrlLauncher([&opened](const QUrl &url) {
            opened << url.toString();
            return true;
        });
        QVERIFY(f.openCard(Json{{"author", viewer}, {"can", {{"edit", true}}}}));
        QTRY_VERIFY(f.model()->present());
        QVERIFY(f.choose("edit"));
        QTRY_COMPARE(f.moves.last(), QStringLiteral("push /posts/5/edit"));
        QVERIFY(f.choose("site"));
        QTRY_COMPARE(opened, QStringList{"https://example.org/posts/5"});
        // A post without an address opens nothing.
        f.container().read(postCacheProvider).put(Post::fromJson(postJson(5, Json{{"author", viewer}})));
        QVERIFY(f.choose("site"));
        QTest::qWait(50);
        // The second choice of "site" added nothing, so the one entry is still the first opening.
        QCOMPARE(opened.size(), 1);
        // The recorder refers to the local list, so it is taken out before that list goes and
        // later tests do not write to it.
        setUrlLauncher({});
    }

    // Previews, files and the video fallback open links only of the allowed
    // schemes.
    void linksOpenThroughTheAllowList()
    {
        CardFixture f;
        QStringList opened;
        setUrlLauncher([&opened](const QUrl &url) {
            opened << url.toString();
            return true;
        });
        QVERIFY(f.openCard(Json::object()));
        PostKit kit;
        for (const char *link : {"javascript:alert(1)", "file:///etc/passwd", "", "https://example.org/a"})
            kit.openUrl(f.screen, QString::fromUtf8(link));
        // Compared with no wait, so the opener has to be called within `openUrl` itself. Only the
        // https link of the four may get through.
        QCOMPARE(opened, QStringList{"https://example.org/a"});
        setUrlLauncher({});
    }

    void repostWithAComment()
    {
        CardFixture f;
        f.service.on("POST", "/posts/5/repost", FakeResponse::ok(Json{{"data", postJson(50, Json{{"author", viewer}})}}));
        QVERIFY(f.openCard(Json::object()));
        QTRY_VERIFY(f.model()->present());
        f.model()->share(f.item("shareAction"));
        QQuickItem *sheet = nullptr;
        QTRY_VERIFY((sheet = f.popup("promptSheet")));
        QObject *prompt = nullptr;
        // The sheet's title and length limit are properties of the object with this name, which is
        // looked up apart from the popup content used for the buttons.
        for (QObject *found : findAll(f.harness->window().contentItem(), QStringLiteral("promptSheet")))
            prompt = found;
        QCOMPARE(prompt->property("title").toString(), QStringLiteral("Поделиться на своей странице"));
        QCOMPARE(prompt->property("maxLength").toInt(), 5000);
        // One full-width button, pressable with nothing typed; no cancel, no counter.
        QVERIFY(!findItem(sheet, "sheetCancel")->isVisible());
        QVERIFY(!findItem(sheet, "promptCounter")->isVisible());
        QQuickItem *share = findItem(sheet, "promptSubmit");
        QVERIFY(share->isVisible());
        QCOMPARE(share->property("label").toString(), QStringLiteral("Поделиться"));
        // The text field takes the focus by itself, so the viewer can type without tapping it
        // first.
        QTRY_VERIFY(findItem(sheet, "promptArea")->hasActiveFocus());
        QVERIFY(QMetaObject::invokeMethod(share, "clicked"));
        QTRY_COMPARE(f.service.count("POST", "/posts/5/repost"), 1);
        // The comment is still sent as an empty text when nothing was typed; the field is not left
        // out.
        QCOMPARE(QString::fromUtf8(f.service.last("POST", "/posts/5/repost")->body), QStringLiteral("{\"comment\":\"\"}"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Поделились на вашей странице"));
    }

    void actionRow()
    {
        CardFixture f;
        f.service.on("POST", "/posts/5/bookmark", FakeResponse::withStatus(204));
        f.service.on("GET", "/posts/5/reactions",
                     FakeResponse::ok(Json{{"data", Json::array({{{"user", boris}, {"emoji", "👍"}}})},
                                           {"meta", {{"current_page", 1}, {"last_page", 1}, {"per_page", 15}, {"total", 1}}}}));
        QVERIFY(f.openCard(Json{{"is_scheduled", true}}));
        QTRY_VERIFY(f.model()->present());
        QVERIFY(!f.item("shareAction")->isEnabled());
        // No reactions: the count is no target of its own.
        QVERIFY(!f.prop("actionCount", "visible").toBool());
        // Asking for the list directly must do nothing either while there are no reactions, so
        // hiding the count is not the only guard.
        f.model()->openReactors(f.item("likeAction"));
        QTest::qWait(50);
        QVERIFY(!f.popup("reactorsSheet"));
        f.model()->toggleBookmark(f.item("bookmarkAction"));
        QTRY_VERIFY(f.model()->post().isBookmarked);
        QCOMPARE(f.prop("bookmarkAction", "tooltip").toString(), QStringLiteral("Убрать из сохранённого"));
        // One like put into the cache is enough to show the count and let the same call through,
        // with no reload of the card.
        f.container().read(postCacheProvider).update(5, [](const Post &p) { return withEngagement(p, {.likesCount = 1}); });
        QTRY_VERIFY(f.prop("actionCount", "visible").toBool());
        f.model()->openReactors(f.item("likeAction"));
        QTRY_COMPARE(f.service.count("GET", "/posts/5/reactions"), 1);
        QCOMPARE(f.service.last("GET", "/posts/5/reactions")->queryValue("page"), QStringLiteral("1"));
    }

    void reactingFromTheCard()
    {
        CardFixture f;
        f.service.on("POST", "/posts/5/reactions",
                     FakeResponse::ok(Json{{"data", {{"my_reaction", "🔥"}, {"likes_count", 1}, {"reactions", {{{"emoji", "🔥"}, {"count", 1}}}}}}}));
        QVERIFY(f.openCard(Json{{"my_reaction", "🔥"}, {"likes_count", 1}}));
        QTRY_VERIFY(f.model()->present());
        f.model()->pickReaction(f.item("likeAction"));
        QQuickItem *picker = nullptr;
        QTRY_VERIFY((picker = f.popup("reactionPicker")));
        // The current reaction is marked: the last of the six.
        QVERIFY(findItem(findItem(picker, "emoji:🔥"), "currentMark")->isVisible());
        QVERIFY(!findItem(findItem(picker, "emoji:👍"), "currentMark")->isVisible());
        // Picks an emoji other than the current one, so the request must carry the new one. The
        // answer prepared above plays no part in this check.
        f.tap(findItem(picker, "emoji:😂"));
        QTRY_COMPARE(f.service.count("POST", "/posts/5/reactions"), 1);
        QCOMPARE(f.service.last("POST", "/posts/5/reactions")->json->value("emoji", ""), "😂");
    }

    void photoViewerPagesWithKeys()
    {
        CardFixture f;
        QVERIFY(f.openCard(Json::object()));
        QStringList urls;
        for (int i = 1; i <= 5; ++i)
            urls << f.service.baseUrl() + QStringLiteral("/storage/%1.png").arg(i);
        // Opens at index 2, counted from 0, which the title shows as the third of five.
        QObject *viewer = openPhotoViewer(f.screen, urls, 2);
        QVERIFY(viewer);
        QQuickItem *content = nullptr;
        QTRY_VERIFY((content = f.popup("photoViewer")));
        QQuickItem *title = findItem(content, "photoViewerTitle");
        QTRY_COMPARE(title->property("text").toString(), QStringLiteral("3 из 5"));
        QTest::keyClick(&f.harness->window(), Qt::Key_Right);
        QTRY_COMPARE(title->property("text").toString(), QStringLiteral("4 из 5"));
        // Two steps right from the fourth picture: the first reaches the last one and the second
        // must stay there instead of starting over.
        QTest::keyClick(&f.harness->window(), Qt::Key_Right);
        QTest::keyClick(&f.harness->window(), Qt::Key_Right);
        QTRY_COMPARE(title->property("text").toString(), QStringLiteral("5 из 5"));
        QTest::keyClick(&f.harness->window(), Qt::Key_Left);
        QTRY_COMPARE(title->property("text").toString(), QStringLiteral("4 из 5"));
        QTest::keyClick(&f.harness->window(), Qt::Key_Escape);
        QTRY_VERIFY(!f.popup("photoViewer"));
    }

    // A zoomed picture is kept on the page: zoomed in about a corner,
    // dragged far, and when the window narrows, it still covers the page
    // wherever it is larger. Zoomed out about a corner to its fitted size,
    // it stands centred.
    void aZoomedPictureStaysOnThePage()
    {
        CardFixture f;
        QVERIFY(f.openCard(Json::object()));
        QQuickItem *page = f.viewWidePicture();
        QVERIFY(page);
        QQuickItem *image = CardFixture::pictureOf(page);
        // The page's function is written in QML with untyped arguments, which C++ has to pass as
        // QVariant. The point 5, 5 is near a corner, the hardest place to zoom without baring an
        // edge.
        QVERIFY(QMetaObject::invokeMethod(page, "toggleAt", Q_ARG(QVariant, 5.0), Q_ARG(QVariant, 5.0)));
        QVERIFY(page->property("zoomed").toBool());

        // Where the picture stands on the page, as drawn.
        const auto coversThePage = [page, image] {
            const qreal scale = page->property("zoom").toReal();
            const qreal x = page->property("offsetX").toReal();
            const qreal y = page->property("offsetY").toReal();
            const qreal w = image->property("paintedWidth").toReal();
            const qreal h = image->property("paintedHeight").toReal();
            // The fitted picture stands centred on the page and scaling starts from the page's
            // corner, so its left edge is at scale × (page width - picture width) / 2 plus the
            // offset, and the top likewise.
            const QRectF drawn(scale * (page->width() - w) / 2 + x, scale * (page->height() - h) / 2 + y, scale * w,
                               scale * h);
            const auto covers = [](qreal start, qreal length, qreal room) {
                // A picture longer than the page must reach past both ends, and a shorter one must
                // lie within them, with half a pixel allowed for rounding. For a page of 600 and a
                // length of 1500, a start of -900 passes and -880 too, but 10 does not.
                return length >= room ? start <= 0.5 && start + length >= room - 0.5
                                      : start >= -0.5 && start + length <= room + 0.5;
            };
            return covers(drawn.x(), drawn.width(), page->width()) && covers(drawn.y(), drawn.height(), page->height());
        };
        QVERIFY(coversThePage());
        const qreal before = page->property("offsetX").toReal();
        QQuickWindow &window = f.harness->window();
        const QPoint centre = page->mapToScene(QPointF(page->width() / 2, page->height() / 2)).toPoint();
        QTest::mousePress(&window, Qt::LeftButton, {}, centre);
        // Goes 600 pixels in steps of 30 instead of one jump, as a drag is recognised from
        // movement while the button is held. The distance is far enough to run into the limit.
        for (int step = 1; step <= 20; ++step)
            QTest::mouseMove(&window, centre + QPoint(step * 30, step * 30));
        QTest::mouseRelease(&window, Qt::LeftButton, {}, centre + QPoint(600, 600));
        // Shows that the drag moved the picture at all; without this the cover check would also
        // pass on a picture that ignored the mouse.
        QVERIFY(page->property("offsetX").toReal() > before);
        QVERIFY(coversThePage());

        // Nothing is dragged here: the offset that was right for the wider page has to be
        // corrected by the page itself.
        window.resize(600, window.height());
        QTRY_COMPARE(page->width(), 600.0);
        QVERIFY(coversThePage());

        const QPointF corner = page->mapToScene(QPointF(5, 5));
        // Stops as soon as the page no longer counts as zoomed, and after five turns at most, so a
        // wheel that does nothing fails the check below instead of looping for ever.
        for (int step = 0; step < 5 && page->property("zoomed").toBool(); ++step) {
            // One wheel notch towards the user with Ctrl held, which zooms out. It is aimed at the
            // corner, so a zoom that only kept that point in place would leave the picture off
            // centre.
            QWheelEvent out(corner, window.mapToGlobal(corner), QPoint(), QPoint(0, -120), Qt::NoButton,
                            Qt::ControlModifier, Qt::NoScrollPhase, false);
            QGuiApplication::sendEvent(&window, &out);
        }
        QVERIFY(!page->property("zoomed").toBool());
        const qreal scale = page->property("zoom").toReal();
        // The wheel may stop a little off 1, so the centred offset is worked out from the scale
        // reached: at 0.8 on a page 600 wide it is 600 × 0.2 / 2 = 60.
        QCOMPARE(page->property("offsetX").toReal(), page->width() * (1 - scale) / 2);
        QCOMPARE(page->property("offsetY").toReal(), page->height() * (1 - scale) / 2);
        QTest::keyClick(&window, Qt::Key_Escape);
        QTRY_VERIFY(!f.popup("photoViewer"));
    }

    // The viewer reads its picture once, at the screen's size: a resize of
    // the window scales what it holds, and with the service gone meanwhile
    // the picture stays.
    void photoViewerReadsItsPictureOnce()
    {
        CardFixture f;
        QVERIFY(f.openCard(Json::object()));
        QQuickItem *page = f.viewWidePicture();
        QVERIFY(page);
        QCOMPARE(f.service.count("GET", CardFixture::widePicture), 1);

        QVERIFY(f.resizeLosingTheService(CardFixture::widePicture));
        QCOMPARE(page->width(), 900.0);
        // Still one request after the resize, so the picture was scaled from what the viewer
        // already held.
        QCOMPARE(f.service.count("GET", CardFixture::widePicture), 1);
        QVERIFY(CardFixture::pictureOf(page)->property("paintedWidth").toReal() > 0);
        // A painted width alone could belong to a picture with the failure notice over it, so the
        // notice is checked as well.
        QVERIFY(!findItem(page, "photoFailed")->isVisible());
        QTest::keyClick(&f.harness->window(), Qt::Key_Escape);
        QTRY_VERIFY(!f.popup("photoViewer"));
    }

    void videoWithoutAnAddressShowsTheFallback()
    {
        CardFixture f;
        QVERIFY(f.openCard(Json::object()));
        // Opened with neither an address nor a title: the title falls back to a general word and
        // the fallback shows at once instead of a player.
        QVERIFY(openVideoScreen(f.screen, QString(), QString()));
        QQuickItem *content = nullptr;
        QTRY_VERIFY((content = f.popup("videoScreen")));
        QCOMPARE(findItem(content, "videoTitle")->property("text").toString(), QStringLiteral("Видео"));
        QVERIFY(findItem(content, "videoFallback")->isVisible());
        // Nothing to open in the browser either.
        QVERIFY(!findItem(content, "videoOpenInBrowser")->isVisible());
        QTest::keyClick(&f.harness->window(), Qt::Key_Escape);
        QTRY_VERIFY(!f.popup("videoScreen"));
    }

    void reactionButton_data()
    {
        QTest::addColumn<QString>("props");
        QTest::addColumn<bool>("heart");
        QTest::addColumn<bool>("countTaps");
        // The properties are QML source, pasted into the button's braces below. With a count of 0
        // there is nobody to list, so pressing the number must not ask for the list.
        QTest::newRow("count 0: the heart, \"0\" does nothing") << "count: 0" << true << false;
        QTest::newRow("count 3 with a summary: the emojis") << "count: 3; summary: [\"👍\", \"🔥\"]" << false << true;
        QTest::newRow("likes without a summary: the heart") << "count: 3" << true << true;
        // The vertical form shows the heart even though a summary is given, and its count can
        // still be pressed.
        QTest::newRow("vertical: always the heart") << "count: 3; vertical: true; summary: [\"👍\"]" << true << true;
    }

    void reactionButton()
    {
        QFETCH(QString, props);
        QFETCH(bool, heart);
        QFETCH(bool, countTaps);
        QmlHarness harness;
        harness.window().show();
        auto *button = qobject_cast<QQuickItem *>(
            harness.createFromText("import QtQuick\nimport Pelm\nReactionButton { " + props.toUtf8() + " }"));
        QVERIFY(button);
        QCOMPARE(button->property("heartShown").toBool(), heart);
        // Both spies are set before the first press, so the counts below cover the two presses
        // from the beginning.
        QSignalSpy reactors(button, SIGNAL(reactorsRequested()));
        QSignalSpy reacts(button, SIGNAL(reactRequested(QString)));
        QVERIFY(QMetaObject::invokeMethod(findItem(button, "reactionCount"), "press"));
        QCOMPARE(reactors.count(), countTaps ? 1 : 0);
        QVERIFY(QMetaObject::invokeMethod(findItem(button, "reactionIcon"), "press"));
        // One signal after both presses shows that pressing the count did not react as well.
        QCOMPARE(reacts.count(), 1);
        // The quick reaction names no emoji; the button leaves that choice to whoever handles the
        // signal.
        QCOMPARE(reacts.first().first().toString(), QString());
    }

    // A right click on the heart opens the picker, as a long press does,
    // instead of toggling the quick reaction.
    void reactionButtonPicksOnARightClick()
    {
        QmlHarness harness;
        harness.window().show();
        // Real mouse events follow, and they are delivered reliably only once the window is on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(&harness.window()));
        auto *button = qobject_cast<QQuickItem *>(
            harness.createFromText("import QtQuick\nimport Pelm\nReactionButton { count: 2; myReaction: \"🔥\" }"));
        QVERIFY(button);
        QSignalSpy reacts(button, SIGNAL(reactRequested(QString)));
        QQuickItem *icon = findItem(button, "reactionIcon");
        // Before the layout the icon has no width, and the centre worked out from it would miss
        // the icon.
        QTRY_VERIFY(icon->width() > 0);
        const QPoint centre = icon->mapToScene(QPointF(icon->width() / 2, icon->height() / 2)).toPoint();
        QTest::mouseClick(&harness.window(), Qt::RightButton, {}, centre);
        QObject *picker = nullptr;
        // The picker may exist while closed, so only one that says it is opened counts; the lambda
        // returns null until then and the macro tries again.
        QTRY_VERIFY((picker = [&]() -> QObject * {
            for (QObject *found : findAll(harness.window().contentItem(), QStringLiteral("reactionPicker")))
                if (found->property("opened").toBool())
                    return found;
            return nullptr;
        }()));
        QCOMPARE(reacts.count(), 0);
        // The picker is told the current reaction, which lets it mark that emoji among the others.
        QCOMPARE(picker->property("current").toString(), QStringLiteral("🔥"));
    }
};

// Creates the application object and runs the slots. The include after it is needed because the
// class with Q_OBJECT is declared in this source file, so its generated code has to be compiled in
// here.
QTEST_MAIN(TestPostCard)
#include "tst_post_card.moc"
