// The reels of the stand-alone fake service: its clips are real videos the
// platform's player decodes, its feed pages and counts views, uploads are
// kept, served back (in parts, as a player seeks) and in processing at
// first, and bookmarks of reels are its own while other kinds go on.
#include "support/fake_reels.h"
#include "support/fake_service.h"
#include "support/test_support.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace pelm;
using namespace pelm::testing;

namespace {

// Runs the fake reel routes in process: a request is built by hand, its handler is looked up in
// the service and called directly, and the answer is compared at once, with no network between.
// Each test that asks for routes makes its own fixture, so uploads, views and bookmarks from one
// test don't reach the next. The clip test needs no service and instead hands the seeded bytes to
// the platform's player. Within a test the order of requests matters, since later answers are
// checked against what earlier ones changed.
struct Fixture {
    FakeService service;

    // The earlier bookmarks route goes in before the reels are installed. Its "from" key marks its
    // answers, so a test can tell which of the two answered.
    Fixture()
    {
        // Bookmarks of other kinds, as the feed's routes answer them.
        service.on("GET", "/bookmarks", FakeResponse::ok(Json{{"data", Json::array()}, {"from", "earlier"}}));
        installReels(service, [](const LoggedRequest &) {
            return std::optional<FeedViewer>(FeedViewer{7, QStringLiteral("Анна Смирнова"), QStringLiteral("anna")});
        });
    }

    // Path and query are separate arguments because the handler is looked up by method and path
    // alone; a query left inside the path would take part in that lookup. A route without a
    // handler gives 404. Header names pass through unchanged, so callers write them as the handler
    // looks them up.
    FakeResponse ask(const QString &method, const QString &path, const QString &query = {},
                     std::optional<Json> body = std::nullopt, QList<MultipartPart> parts = {},
                     QMap<QByteArray, QByteArray> headers = {})
    {
        LoggedRequest r;
        r.method = method;
        r.path = path;
        r.fullPath = path;
        r.query = QUrlQuery(query);
        r.json = std::move(body);
        r.parts = std::move(parts);
        r.headers = std::move(headers);
        const Handler handler = service.handlerFor(method, path);
        return handler ? handler(r) : FakeResponse::withStatus(404);
    }
};

} // namespace

class TestFakeReels : public QObject {
    Q_OBJECT

private slots:
    // A two-second Motion-JPEG AVI that the player opens and times.
    void clipsAreRealVideos()
    {
        const QByteArray clip = seededClip(QStringLiteral("проба"));
        QVERIFY(clip.startsWith("RIFF"));
        // A RIFF file opens with a four-byte tag and a four-byte size, so its form type sits at
        // offset 8.
        QCOMPARE(clip.mid(8, 4), QByteArray("AVI "));
        QVERIFY(clip.contains("MJPG"));
        // FF D8 is the marker every JPEG starts with.
        QVERIFY(seededPoster(QStringLiteral("проба")).startsWith("\xFF\xD8"));
        // Declared before the player, so it is destroyed after it and the file outlives its
        // reader.
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("clip.avi"), clip);
        QMediaPlayer player;
        QAudioOutput audio;
        audio.setVolume(0);
        player.setAudioOutput(&audio);
        player.setSource(QUrl::fromLocalFile(path));
        // Loading is asynchronous; the duration is read only once the media is loaded.
        QTRY_VERIFY_WITH_TIMEOUT(player.mediaStatus() == QMediaPlayer::LoadedMedia, mediaWaitMs);
        // In milliseconds: 1900 to 2100 passes.
        QVERIFY(qAbs(player.duration() - 2000) <= 100);
        QVERIFY(player.hasVideo());
    }

    void feedPagesAndCountsViews()
    {
        Fixture f;
        const FakeResponse first = f.ask("GET", "/reels", "page=1");
        QCOMPARE(first.status, 200);
        QCOMPARE(first.json->at("data").size(), size_t(10));
        QVERIFY(first.json->at("meta").at("last_page").get<int>() >= 2);
        const Json reel = first.json->at("data").at(0);
        QVERIFY(QString::fromStdString(reel.at("video_url").get<std::string>()).startsWith("/storage/reels/"));
        const qint64 id = reel.at("id").get<qint64>();
        const qint64 views = reel.at("views_count").get<qint64>();
        const FakeResponse viewed = f.ask("POST", QStringLiteral("/reels/%1/view").arg(id));
        // Compared with the count listed before the view, so the seeded number itself doesn't
        // matter.
        QCOMPARE(viewed.json->at("views_count").get<qint64>(), views + 1);
        QCOMPARE(f.ask("GET", "/reels/424242").status, 404);
        // The viewer's own clips, one of them still in processing.
        const FakeResponse own = f.ask("GET", "/users/anna/reels", "page=1");
        QCOMPARE(own.json->at("data").size(), size_t(3));
        int processing = 0;
        // The comparison adds 1 when true, so one match among three clips gives 1.
        for (const Json &r : own.json->at("data"))
            processing += r.at("status") == "processing";
        QCOMPARE(processing, 1);
    }

    void uploadsAreKeptAndServed()
    {
        Fixture f;
        const QByteArray video = seededClip(QStringLiteral("загрузка"), 6);
        const FakeResponse refused = f.ask("POST", "/reels", {}, std::nullopt,
                                           {MultipartPart{QStringLiteral("caption"), {}, {}, "Без видео"}});
        QCOMPARE(refused.status, 422);
        QVERIFY(refused.json->at("errors").contains("video"));

        const FakeResponse created =
            f.ask("POST", "/reels", {}, std::nullopt,
                  {MultipartPart{QStringLiteral("caption"), {}, {}, "  Новый  "},
                   MultipartPart{QStringLiteral("video"), QStringLiteral("прогулка.avi"), QStringLiteral("video/x-msvideo"), video}});
        QCOMPARE(created.status, 201);
        const Json reel = created.json->at("data");
        QVERIFY(reel.at("status") == Json("processing"));
        QVERIFY(reel.at("caption") == Json("Новый"));
        // A clip still in processing has no poster yet.
        QVERIFY(reel.at("poster_url").is_null());
        const QString address = QString::fromStdString(reel.at("video_url").get<std::string>());
        const FakeResponse served = f.ask("GET", address);
        QCOMPARE(served.raw, video);
        QCOMPARE(served.contentType, QByteArray("video/x-msvideo"));
        // Both ends of a byte range are inclusive: 10-19 is ten bytes, hence mid(10, 10) below.
        const FakeResponse part = f.ask("GET", address, {}, std::nullopt, {}, {{"range", "bytes=10-19"}});
        QCOMPARE(part.status, 206);
        QCOMPARE(part.raw, video.mid(10, 10));
        // First in the viewer's clips, and theirs to delete.
        const FakeResponse own = f.ask("GET", "/users/anna/reels", "page=1");
        QVERIFY(own.json->at("data").at(0).at("id") == reel.at("id"));
        QVERIFY(reel.at("can").at("delete") == Json(true));
        QCOMPARE(f.ask("DELETE", QStringLiteral("/reels/%1").arg(reel.at("id").get<qint64>())).status, 204);
        // 403 rather than 404: the reel exists but isn't the viewer's to delete.
        QCOMPARE(f.ask("DELETE", "/reels/1").status, 403);
    }

    void bookmarksOfReelsAreKept()
    {
        Fixture f;
        QCOMPARE(f.ask("POST", "/bookmarks", {}, Json{{"type", "reel"}, {"id", 2}}).status, 204);
        const FakeResponse marks = f.ask("GET", "/bookmarks", "type=reel&page=1");
        // Without the key, the answer came from the reels' own route.
        QVERIFY(!marks.json->contains("from"));
        // Searches the whole page, so the new bookmark's place in it is not fixed here.
        bool found = false;
        for (const Json &entry : marks.json->at("data"))
            found = found || entry.at("reel").at("id") == 2;
        QVERIFY(found);
        QVERIFY(marks.json->at("data").at(0).at("reel").at("is_bookmarked") == Json(true));
        QVERIFY(f.ask("GET", "/bookmarks", "type=photo&page=1").json->contains("from"));
    }
};

QTEST_MAIN(TestFakeReels)
#include "tst_fake_reels.moc"
