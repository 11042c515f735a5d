// Pictures decode away from the UI thread: the item reports Loading first,
// then Ready or Error, and a result that arrives for an older source is
// dropped. The picture is cut to its rounded corners, the bottom ones
// square when asked, and follows the item's size. The pictures a text names
// are read the same way, at the width it draws them.
#include "core/network/media_network_factory.h"
#include "core/widgets/picture_image_provider.h"
#include "core/widgets/rounded_image_item.h"
#include "core/providers/root_providers.h"
#include "core/storage/secure_store.h"
#include "core/storage/token_storage.h"
#include "support/fake_service.h"
#include "support/qml_harness.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QQuickImageResponse>
#include <QQuickTextureFactory>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

constexpr int kLargePictures = 16;

// Pictures served by the fake service to items of one window, in a session
// of their own; each use starts with nothing kept from an earlier one.
struct ServedPictures {
    FakeService service;
    TokenStorage tokens{std::make_unique<MemorySecureStore>()};
    ImageHeaders headers{tokens};
    QmlHarness harness;

    ServedPictures()
    {
        RoundedImageItem::forgetShownPictures();
        noProxy();
        service.makeCurrent();
        tokens.holdInMemory(QStringLiteral("secret"));
        harness.window().resize(300, 300);
        harness.window().show();
    }
    ~ServedPictures()
    {
        tokens.forgetCached();
        headers.rebuild();
    }

    void serve(const QString &path, const QByteArray &bytes)
    {
        FakeResponse picture;
        picture.raw = bytes;
        picture.contentType = "application/octet-stream";
        service.on(QStringLiteral("GET"), path, picture);
    }
    // From now on `path` is never answered.
    void stop(const QString &path)
    {
        FakeResponse gone;
        gone.drop = true;
        service.on(QStringLiteral("GET"), path, gone);
    }
    RoundedImageItem *shown(const QString &path, const QSizeF &size)
    {
        auto *item = qobject_cast<RoundedImageItem *>(
            harness.createFromText("import QtQuick\nimport Pelm\nRoundedImage { radius: 8 }"));
        item->setSize(size);
        item->setSource(QUrl(service.baseUrl() + path));
        return item;
    }
};

// What the picture provider gives for `source` ("image://picture/..."),
// asked as the engine asks, once its answer has ended: the picture, or the
// error. With `cancel`, the engine stops wanting it at once.
struct Provided {
    QImage image;
    QString error;
    int ends = 0;
};
Provided provided(PictureImageProvider &provider, const QString &source, bool cancel = false)
{
    const QString id = QUrl(source).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).mid(1);
    std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(id, QSize()));
    QSignalSpy ended(response.get(), &QQuickImageResponse::finished);
    if (cancel)
        response->cancel();
    (void)QTest::qWaitFor([&] { return !ended.isEmpty(); }, 20000);
    // Time for a second end, which must not come.
    QTest::qWait(50);
    Provided out;
    out.ends = int(ended.size());
    out.error = response->errorString();
    if (out.ends && out.error.isEmpty()) {
        std::unique_ptr<QQuickTextureFactory> texture(response->textureFactory());
        out.image = texture ? texture->image() : QImage();
    }
    return out;
}

} // namespace

class TestRoundedImage : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QUrl m_picture;
    QUrl m_notPicture;

private slots:
    void initTestCase()
    {
        QImage image(64, 64, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(m_dir.filePath("red.png")));
        m_picture = QUrl::fromLocalFile(m_dir.filePath("red.png"));
        QFile text(m_dir.filePath("note.png"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
        m_notPicture = QUrl::fromLocalFile(m_dir.filePath("note.png"));
    }

    void loadsInTheBackground_data()
    {
        QTest::addColumn<QUrl>("source");
        QTest::addColumn<int>("status");
        QTest::newRow("picture") << m_picture << int(RoundedImageItem::Ready);
        QTest::newRow("missing file") << QUrl::fromLocalFile(m_dir.filePath("none.png")) << int(RoundedImageItem::Error);
        QTest::newRow("not a picture") << m_notPicture << int(RoundedImageItem::Error);
    }

    void loadsInTheBackground()
    {
        QFETCH(QUrl, source);
        QFETCH(int, status);
        QmlHarness harness;
        auto *item = qobject_cast<RoundedImageItem *>(harness.createFromText(
            "import QtQuick\nimport Pelm\nRoundedImage { width: 32; height: 32 }"));
        QVERIFY(item);
        item->setSource(source);
        // Nothing is read or decoded on the spot.
        QCOMPARE(int(item->status()), int(RoundedImageItem::Loading));
        QTRY_COMPARE(int(item->status()), status);
    }

    void anOlderResultIsDropped()
    {
        QmlHarness harness;
        auto *item = qobject_cast<RoundedImageItem *>(harness.createFromText(
            "import QtQuick\nimport Pelm\nRoundedImage { width: 32; height: 32 }"));
        QVERIFY(item);
        item->setSource(m_picture);
        item->setSource(QUrl());
        QCOMPARE(int(item->status()), int(RoundedImageItem::Null));
        QTest::qWait(200);
        QCOMPARE(int(item->status()), int(RoundedImageItem::Null));
    }

    // A finished picture is reused by the next item that shows it, until
    // the session it was shown in ends.
    void finishedPicturesGoWithTheSession()
    {
        TokenStorage tokens(std::make_unique<MemorySecureStore>());
        tokens.holdInMemory(QStringLiteral("secret"));
        ImageHeaders headers(tokens);
        QmlHarness harness;
        const auto shown = [&harness, this] {
            auto *item = qobject_cast<RoundedImageItem *>(harness.createFromText(
                "import QtQuick\nimport Pelm\nRoundedImage { width: 24; height: 24 }"));
            item->setSource(m_picture);
            return item;
        };
        QTRY_COMPARE(int(shown()->status()), int(RoundedImageItem::Ready));
        QCOMPARE(int(shown()->status()), int(RoundedImageItem::Ready));

        tokens.forgetCached();
        headers.rebuild();
        RoundedImageItem *afterSignOut = shown();
        QCOMPARE(int(afterSignOut->status()), int(RoundedImageItem::Loading));
        QTRY_COMPARE(int(afterSignOut->status()), int(RoundedImageItem::Ready));
    }

    void cornersAreCut_data()
    {
        QTest::addColumn<int>("corners");
        QTest::newRow("all four corners") << int(RoundedImageItem::AllCorners);
        QTest::newRow("square bottom") << int(RoundedImageItem::TopCorners);
        QTest::newRow("top left of a mosaic") << int(RoundedImageItem::TopLeft);
        QTest::newRow("right column of a mosaic")
            << int(RoundedImageItem::TopRight | RoundedImageItem::BottomRight);
        QTest::newRow("none") << 0;
    }

    void cornersAreCut()
    {
        QFETCH(int, corners);
        QmlHarness harness;
        auto *item = qobject_cast<RoundedImageItem *>(harness.createFromText(
            "import QtQuick\nimport Pelm\nRoundedImage { width: 32; height: 32; radius: 12 }"));
        QVERIFY(item);
        item->setCorners(corners);
        item->setSource(m_picture);
        QTRY_COMPARE(int(item->status()), int(RoundedImageItem::Ready));
        const QImage canvas = item->shownImage();
        QCOMPARE(canvas.size(), QSize(32, 32));
        QCOMPARE(canvas.pixelColor(16, 16), QColor(Qt::red));
        const struct {
            RoundedImageItem::Corner corner;
            QPoint pixel;
        } probes[] = {{RoundedImageItem::TopLeft, {0, 0}},
                      {RoundedImageItem::TopRight, {31, 0}},
                      {RoundedImageItem::BottomRight, {31, 31}},
                      {RoundedImageItem::BottomLeft, {0, 31}}};
        for (const auto &probe : probes)
            QCOMPARE(canvas.pixelColor(probe.pixel).alpha(), (corners & probe.corner) ? 0 : 255);
    }

    void followsItsSize_data()
    {
        QTest::addColumn<bool>("whileLoading");
        QTest::newRow("resized once shown") << false;
        // What was read for the small box is too small for the new one: it
        // is read again rather than stretched.
        QTest::newRow("resized while it loads") << true;
    }

    // A resized item shows its picture shaped anew at its new size, and the
    // window draws it.
    void followsItsSize()
    {
        QFETCH(bool, whileLoading);
        // Each case reads the picture itself, not what an earlier one left.
        RoundedImageItem::forgetShownPictures();
        QmlHarness harness;
        harness.window().resize(200, 200);
        harness.window().show();
        auto *item = qobject_cast<RoundedImageItem *>(harness.createFromText(
            "import QtQuick\nimport Pelm\nRoundedImage { x: 10; y: 10; width: 32; height: 32; radius: 8 }"));
        QVERIFY(item);
        item->setSource(m_picture);
        if (whileLoading)
            QCOMPARE(int(item->status()), int(RoundedImageItem::Loading));
        else
            QTRY_COMPARE(item->shownImage().size(), QSize(32, 32));
        item->setSize(QSizeF(120, 40));
        QTRY_COMPARE(item->shownImage().size(), QSize(120, 40));
        QCOMPARE(int(item->status()), int(RoundedImageItem::Ready));
        const QImage frame = harness.window().grabWindow();
        QCOMPARE(frame.pixelColor(70, 30), QColor(Qt::red));
        QVERIFY2(frame.pixelColor(10, 10) != QColor(Qt::red), "the top-left corner is not cut");
        QVERIFY2(frame.pixelColor(135, 30) != QColor(Qt::red), "the picture reaches beyond the item");
    }

    // The service's own pictures never enter the disk cache: one shown is
    // made again from what the client holds of it, for a new size or for
    // another item, and asked for once; with the service gone, a picture
    // that has to be made again keeps showing.
    void aPictureShownIsNeverAskedForAgain_data()
    {
        QTest::addColumn<bool>("serviceGone");
        QTest::addColumn<bool>("anotherItem");
        QTest::newRow("resized") << false << false;
        QTest::newRow("resized with the service gone") << true << false;
        // A row showing it at a size it was never finished for.
        QTest::newRow("another item") << false << true;
        QTest::newRow("another item with the service gone") << true << true;
    }
    void aPictureShownIsNeverAskedForAgain()
    {
        QFETCH(bool, serviceGone);
        QFETCH(bool, anotherItem);
        ServedPictures served;
        const QString path = QStringLiteral("/storage/posts/red.jpg");
        served.serve(path, encodedPicture(QSize(400, 300), Qt::red, "JPEG"));

        RoundedImageItem *first = served.shown(path, QSizeF(120, 90));
        QTRY_COMPARE(first->shownImage().size(), QSize(120, 90));
        QCOMPARE(served.service.count(QStringLiteral("GET"), path), 1);

        if (serviceGone)
            served.stop(path);
        if (anotherItem) {
            RoundedImageItem *other = served.shown(path, QSizeF(60, 60));
            QTRY_COMPARE(other->shownImage().size(), QSize(60, 60));
            QCOMPARE(int(other->status()), int(RoundedImageItem::Ready));
        } else {
            first->setSize(QSizeF(200, 60));
            QTRY_COMPARE(first->shownImage().size(), QSize(200, 60));
            first->setSize(QSizeF(80, 80));
            QTRY_COMPARE(first->shownImage().size(), QSize(80, 80));
            QTest::qWait(200);
            QCOMPARE(int(first->status()), int(RoundedImageItem::Ready));
            QVERIFY(first->shownImage().pixelColor(40, 40).red() > 200);
        }
        QCOMPARE(served.service.count(QStringLiteral("GET"), path), 1);
    }

    // Items keep no encoded picture of their own: however many large ones
    // are on screen, the bytes held stay within the shared cache's bound,
    // which keeps those shown last. A picture whose bytes went is read
    // again when it must be made anew, and a failed read keeps it shown.
    void encodedPicturesFollowTheScreen_data()
    {
        QTest::addColumn<int>("resized"); // which picture, in the order shown
        QTest::addColumn<bool>("serviceGone");
        QTest::addColumn<bool>("readAgain");
        QTest::newRow("shown last: made from its kept bytes") << kLargePictures - 1 << false << false;
        QTest::newRow("shown first: read again") << 0 << false << true;
        QTest::newRow("shown first, with the service gone") << 0 << true << true;
    }
    void encodedPicturesFollowTheScreen()
    {
        QFETCH(int, resized);
        QFETCH(bool, serviceGone);
        QFETCH(bool, readAgain);
        ServedPictures served;
        // About 3 MB each, together half again the bound.
        const QByteArray large = encodedPicture(QSize(1024, 1024), Qt::red, "BMP");
        QVERIFY(large.size() * kLargePictures > RoundedImageItem::encodedBytesBound * 3 / 2);
        QList<RoundedImageItem *> items;
        for (int i = 0; i < kLargePictures; ++i) {
            const QString path = QStringLiteral("/storage/large/%1.bmp").arg(i);
            served.serve(path, large);
            items << served.shown(path, QSizeF(60, 60));
            QTRY_COMPARE(int(items.last()->status()), int(RoundedImageItem::Ready));
        }
        QVERIFY2(RoundedImageItem::encodedBytesHeld() <= RoundedImageItem::encodedBytesBound,
                 qPrintable(QStringLiteral("%1 MB held").arg(RoundedImageItem::encodedBytesHeld() >> 20)));

        const QString path = QStringLiteral("/storage/large/%1.bmp").arg(resized);
        if (serviceGone)
            served.stop(path);
        RoundedImageItem *item = items.at(resized);
        item->setSize(QSizeF(90, 90));
        // (The network tries a dropped request twice.)
        const auto requests = [&] { return served.service.count(QStringLiteral("GET"), path); };
        if (readAgain)
            QTRY_VERIFY(requests() > 1);
        if (serviceGone) {
            QTest::qWait(200);
            QCOMPARE(item->shownImage().size(), QSize(60, 60));
        } else {
            QTRY_COMPARE(item->shownImage().size(), QSize(90, 90));
        }
        QCOMPARE(int(item->status()), int(RoundedImageItem::Ready));
        QCOMPARE(item->shownImage().pixelColor(30, 30), QColor(Qt::red));
        if (!readAgain)
            QCOMPARE(requests(), 1);
    }

    // A picture shown again counts as shown last: when the shared cache
    // fills up, the bytes of the others go first, and it is made again for
    // a new size from its own, asking for nothing.
    // The picture provider reads a picture a text names at the width asked,
    // never above its own size, and once: asked at another width (the text
    // drawn narrower), it is made from the bytes kept of it.
    void theProviderReadsAtTheWidthAsked_data()
    {
        QTest::addColumn<QSize>("own");
        QTest::addColumn<QSize>("wide");   // read at 640
        QTest::addColumn<QSize>("narrow"); // read at 320
        QTest::newRow("a camera's photo") << QSize(4000, 3000) << QSize(640, 480) << QSize(320, 240);
        QTest::newRow("smaller than asked") << QSize(400, 200) << QSize(400, 200) << QSize(320, 160);
    }
    void theProviderReadsAtTheWidthAsked()
    {
        QFETCH(QSize, own);
        QFETCH(QSize, wide);
        QFETCH(QSize, narrow);
        ServedPictures served;
        const QString path = QStringLiteral("/storage/articles/photo.jpg");
        served.serve(path, encodedPicture(own, Qt::red, "JPEG"));
        PictureImageProvider provider(&served.harness.engine());
        const QString address = served.service.baseUrl() + path;

        const Provided first = provided(provider, PictureImageProvider::source(address, 640));
        QCOMPARE(first.error, QString());
        QCOMPARE(first.ends, 1);
        QCOMPARE(first.image.size(), wide);
        QVERIFY(first.image.pixelColor(wide.width() / 2, wide.height() / 2).red() > 200);
        QCOMPARE(provided(provider, PictureImageProvider::source(address, 320)).image.size(), narrow);
        QCOMPARE(served.service.count(QStringLiteral("GET"), path), 1);
    }

    // A picture the provider cannot give fails, once, and is not asked for
    // again: an answer over the network's bound (refused unread), one that
    // is no picture, a missing one, an address that is no web address, an id
    // without a width. One the engine stopped wanting is never asked for.
    void theProviderFailsCleanly_data()
    {
        QTest::addColumn<QString>("path"); // served under the service's address
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("width");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<int>("requests");
        const QString service = QStringLiteral("service:");
        QTest::newRow("over the bound") << "/storage/big.bmp" << service << "640" << false << 1;
        QTest::newRow("no picture") << "/storage/note.jpg" << service << "640" << false << 1;
        QTest::newRow("missing") << "/storage/none.jpg" << service << "640" << false << 1;
        QTest::newRow("a local file") << "/storage/big.bmp" << "file:///etc/hostname" << "640" << false << 0;
        QTest::newRow("a relative address") << "/storage/big.bmp" << "big.bmp" << "640" << false << 0;
        QTest::newRow("no width") << "/storage/big.bmp" << service << "wide" << false << 0;
        QTest::newRow("no longer wanted") << "/storage/big.bmp" << service << "640" << true << 0;
    }
    void theProviderFailsCleanly()
    {
        QFETCH(QString, path);
        QFETCH(QString, address);
        QFETCH(QString, width);
        QFETCH(bool, cancel);
        QFETCH(int, requests);
        MediaNetworkFactory bounded(1024 * 1024);
        ServedPictures served;
        served.harness.engine().setNetworkAccessManagerFactory(&bounded);
        served.serve(QStringLiteral("/storage/big.bmp"), encodedPicture(QSize(1024, 1024), Qt::red, "BMP"));
        served.serve(QStringLiteral("/storage/note.jpg"), QByteArray("not a picture"));
        served.service.on(QStringLiteral("GET"), QStringLiteral("/storage/none.jpg"), FakeResponse::withStatus(404));
        if (address == QStringLiteral("service:"))
            address = served.service.baseUrl() + path;
        PictureImageProvider provider(&served.harness.engine());
        const QString source =
            QStringLiteral("image://picture/%1/%2").arg(width, QString::fromLatin1(QUrl::toPercentEncoding(address)));

        const Provided answer = provided(provider, source, cancel);
        QCOMPARE(answer.ends, 1);
        QVERIFY(!answer.error.isEmpty());
        QTest::qWait(100);
        QCOMPARE(served.service.count(QStringLiteral("GET"), path), requests);
    }

    void aPictureShownAgainKeepsItsBytes()
    {
        ServedPictures served;
        const QByteArray large = encodedPicture(QSize(1024, 1024), Qt::red, "BMP");
        // Ten fit in the bound, twelve do not.
        QVERIFY(large.size() * 10 < RoundedImageItem::encodedBytesBound);
        QVERIFY(large.size() * 11 > RoundedImageItem::encodedBytesBound);
        const auto path = [](int i) { return QStringLiteral("/storage/large/%1.bmp").arg(i); };
        const auto show = [&](int i) {
            RoundedImageItem *item = served.shown(path(i), QSizeF(60, 60));
            [&] { QTRY_COMPARE(int(item->status()), int(RoundedImageItem::Ready)); }();
            return item;
        };
        QList<RoundedImageItem *> items;
        for (int i = 0; i < 12; ++i)
            served.serve(path(i), large);
        for (int i = 0; i < 10; ++i)
            items << show(i);
        // The first one, shown again by another row.
        RoundedImageItem *again = show(0);
        QCOMPARE(served.service.count(QStringLiteral("GET"), path(0)), 1);
        for (int i = 10; i < 12; ++i)
            items << show(i);

        const auto requests = [&](int i) { return served.service.count(QStringLiteral("GET"), path(i)); };
        again->setSize(QSizeF(90, 90));
        QTRY_COMPARE(again->shownImage().size(), QSize(90, 90));
        QCOMPARE(requests(0), 1);
        // The one shown first after it went instead.
        items.at(1)->setSize(QSizeF(90, 90));
        QTRY_COMPARE(items.at(1)->shownImage().size(), QSize(90, 90));
        QCOMPARE(requests(1), 2);
    }
};

QTEST_MAIN(TestRoundedImage)
#include "tst_rounded_image.moc"
