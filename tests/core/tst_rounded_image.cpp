// Pictures decode away from the UI thread: the item reports Loading first,
// then Ready or Error, and a result that arrives for an older source is
// dropped. The picture is cut to its rounded corners, the bottom ones
// square when asked, and follows the item's size.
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
#include <QTemporaryDir>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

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
        RoundedImageItem::forgetShownPictures();
        noProxy();
        FakeService service;
        service.makeCurrent();
        TokenStorage tokens(std::make_unique<MemorySecureStore>());
        tokens.holdInMemory(QStringLiteral("secret"));
        ImageHeaders headers(tokens);
        FakeResponse picture;
        picture.raw = encodedPicture(QSize(400, 300), Qt::red, "JPEG");
        picture.contentType = "image/jpeg";
        const QString path = QStringLiteral("/storage/posts/red.jpg");
        service.on(QStringLiteral("GET"), path, picture);

        QmlHarness harness;
        harness.window().resize(300, 300);
        harness.window().show();
        const auto shown = [&harness, &service, &path] {
            auto *item = qobject_cast<RoundedImageItem *>(harness.createFromText(
                "import QtQuick\nimport Pelm\nRoundedImage { width: 120; height: 90; radius: 8 }"));
            item->setSource(QUrl(service.baseUrl() + path));
            return item;
        };
        RoundedImageItem *first = shown();
        QTRY_COMPARE(first->shownImage().size(), QSize(120, 90));
        QCOMPARE(service.count(QStringLiteral("GET"), path), 1);

        if (serviceGone) {
            FakeResponse gone;
            gone.drop = true;
            service.on(QStringLiteral("GET"), path, gone);
        }
        if (anotherItem) {
            RoundedImageItem *other = shown();
            other->setSize(QSizeF(60, 60));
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
        QCOMPARE(service.count(QStringLiteral("GET"), path), 1);
        tokens.forgetCached();
        headers.rebuild();
    }
};

QTEST_MAIN(TestRoundedImage)
#include "tst_rounded_image.moc"
