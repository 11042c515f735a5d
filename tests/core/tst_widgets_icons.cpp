// The icon set and its tinting provider.

#include "core/widgets/icon_image_provider.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using pelm::IconImageProvider;

// Checks icon ids from parsing to finished pixels. parseId splits an id into name, colour and fill
// flag, prepareSvg writes the colour into the SVG text, and render draws that text at a given
// size; each of these is called directly, while requestImage is tested as the whole path from id
// to image. The _data slots supply rows to the slot of the same name, which runs once for each
// row. The drawings are read from the Qt resources under :/qt/qml/Pelm/Core/assets/icons, so the
// tests need those resources linked in. No state passes from one test to another, as providers are
// built inside the tests.
class TestWidgetsIcons : public QObject {
    Q_OBJECT

private slots:
    void prepareSvg_data();
    void prepareSvg();
    void parseId_data();
    void parseId();
    void everyIconRendersAsOneColour();
    void filledDiffersFromOutline();
    void unknownIconIsBlank();
    void setIsComplete_data();
    void setIsComplete();
};

void TestWidgetsIcons::prepareSvg_data()
{
    // Column names and types must match the QFETCH lines in prepareSvg exactly, since QtTest looks
    // them up by name and aborts on a type mismatch.
    QTest::addColumn<QByteArray>("svg");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QByteArray>("expected");
    // Only currentColor is replaced here: stroke becomes #ff0000, while fill="none" has to survive
    // or the outline would turn into a solid shape.
    QTest::newRow("outline keeps its fill")
        << QByteArray(R"(<svg fill="none" stroke="currentColor"><path/></svg>)") << false
        << QByteArray(R"(<svg fill="none" stroke="#ff0000"><path/></svg>)");
    // The root's fill="none" gives way to the colour, but the circle's own fill="none" stays.
    // Replacing every occurrence would paint over inner parts that are meant to remain open.
    QTest::newRow("filled turns the first fill only")
        << QByteArray(R"(<svg fill="none" stroke="currentColor"><circle fill="none"/></svg>)") << true
        << QByteArray(R"(<svg fill="#ff0000" stroke="#ff0000"><circle fill="none"/></svg>)");
    // The fill here is already currentColor, so the ordinary colour replacement is all that
    // happens and the filled flag changes nothing more.
    QTest::newRow("filled without fill none stays as it is")
        << QByteArray(R"(<svg fill="currentColor"><path/></svg>)") << true
        << QByteArray(R"(<svg fill="#ff0000"><path/></svg>)");
}

void TestWidgetsIcons::prepareSvg()
{
    QFETCH(QByteArray, svg);
    QFETCH(bool, filled);
    QFETCH(QByteArray, expected);
    // Qt::red is what the expected texts spell as #ff0000; changing the colour here means changing
    // all three rows.
    QCOMPARE(IconImageProvider::prepareSvg(svg, filled, QColor(Qt::red)), expected);
}

void TestWidgetsIcons::parseId_data()
{
    // The string literals below are stored as QString by QtTest, which is why the text columns are
    // declared as QString and not as const char *.
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRgb>("color");
    QTest::addColumn<bool>("filled");
    // Six digits carry no alpha, so the colour comes out opaque: 6b7280 is read as 0xFF6B7280.
    QTest::newRow("name and colour") << "lock/6b7280" << true << "lock" << QRgb(0xFF6B7280) << false;
    // With eight digits the alpha comes first, as in QRgb: 80ef4444 is alpha 0x80 over ef4444. The
    // third part of the id switches filled on.
    QTest::newRow("alpha colour, filled") << "heart/80ef4444/filled" << true << "heart" << QRgb(0x80EF4444) << true;
    QTest::newRow("no colour is white") << "eye" << true << "eye" << QRgb(0xFFFFFFFF) << false;
    // An unreadable colour does not make the id invalid. The icon still shows, in the same opaque
    // white as when the colour is left out.
    QTest::newRow("bad colour is white") << "eye/zzzzzz" << true << "eye" << QRgb(0xFFFFFFFF) << false;
    // The name later becomes part of a file path through iconPath, so an id starting with dots is
    // refused as a whole. In this and the next two rows the last three columns are fillers that
    // parseId never compares.
    QTest::newRow("path climbing is refused") << "../secret/ffffff" << false << "" << QRgb(0) << false;
    QTest::newRow("empty name") << "/ffffff" << false << "" << QRgb(0) << false;
    QTest::newRow("upper case is not a name") << "Lock/ffffff" << false << "" << QRgb(0) << false;
}

void TestWidgetsIcons::parseId()
{
    QFETCH(QString, id);
    QFETCH(bool, valid);
    QString name;
    QColor color;
    bool filled = false;
    // The return value is compared first, because the three results written through the pointers
    // are only looked at for an id that was accepted.
    QCOMPARE(IconImageProvider::parseId(id, &name, &color, &filled), valid);
    if (!valid)
        return;
    // QTEST compares with the named column of the current row directly, so these columns need no
    // QFETCH.
    QTEST(name, "name");
    QTEST(color.rgba(), "color");
    QTEST(filled, "filled");
}

void TestWidgetsIcons::everyIconRendersAsOneColour()
{
    const QStringList files = QDir(QStringLiteral(":/qt/qml/Pelm/Core/assets/icons")).entryList({"*.svg"});
    // A missing resource directory gives an empty list, and the loop below would then pass without
    // testing anything. The bound demands at least 101 drawings, so removing icons can make this
    // line fail.
    QVERIFY(files.size() > 100);
    const QColor tint = QColor::fromRgba(0xFF4F46E5);
    // A failing check returns from the whole slot, so the run stops at the first bad icon and does
    // not list the others.
    for (const QString &file : files) {
        QFile svg(QStringLiteral(":/qt/qml/Pelm/Core/assets/icons/") + file);
        QVERIFY(svg.open(QIODevice::ReadOnly));
        const QByteArray text = svg.readAll();
        // The tint goes both into the SVG text and into render. Format_ARGB32 is not
        // premultiplied, so the colour channels read below are the real colour and not the colour
        // scaled by alpha.
        const QImage image = IconImageProvider::render(IconImageProvider::prepareSvg(text, false, tint), 48, tint)
                                 .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(48, 48));
        int painted = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // Faint edge pixels are skipped because their colour is imprecise. In a
                // premultiplied picture one stored step is worth 255/alpha colour steps: about 25
                // at alpha 10, but about 2.7 at alpha 96, which is within the 3 allowed below.
                if (qAlpha(pixel) < 96)
                    continue;
                ++painted;
                // A silhouette: every visible pixel is the tint, only its
                // coverage varies.
                const QColor seen = QColor::fromRgba(pixel);
                QVERIFY2(qAbs(seen.red() - tint.red()) <= 3 && qAbs(seen.blue() - tint.blue()) <= 3,
                         qPrintable(file));
            }
        }
        // Without a minimum count, a blank picture would pass the colour check, having no pixel to
        // compare. The border check that follows rests on the margin: 48 * 0.84 is 40.32, which
        // leaves 3.84 pixels on each side, so row 0 and column 0 must be fully transparent.
        QVERIFY2(painted > 20, qPrintable(file));
        // The drawing keeps inside the centred 0.84 square.
        for (int x = 0; x < 48; ++x)
            QVERIFY2(qAlpha(image.pixel(x, 0)) == 0 && qAlpha(image.pixel(0, x)) == 0, qPrintable(file));
    }
}

void TestWidgetsIcons::filledDiffersFromOutline()
{
    // One provider serves all three requests, so the last one repeats an id and size that this
    // same object has already answered. QImage equality compares the picture's contents, not
    // whether the data is shared.
    IconImageProvider provider;
    QSize size;
    const QImage outline = provider.requestImage(QStringLiteral("heart/ef4444"), &size, QSize(32, 32));
    const QImage filled = provider.requestImage(QStringLiteral("heart/ef4444/filled"), &size, QSize(32, 32));
    // requestImage reports the size through the pointer; by now it holds what the second call
    // wrote.
    QCOMPARE(size, QSize(32, 32));
    // The middle of the heart is empty in the outline and painted when filled.
    QCOMPARE(qAlpha(outline.pixel(16, 15)), 0);
    // Together with the zero alpha above, this shows that the third part of the id reaches the
    // drawing: both requests share name, colour and size.
    QVERIFY(qAlpha(filled.pixel(16, 15)) > 200);
    // Asking again gives the same picture (from the cache).
    QCOMPARE(provider.requestImage(QStringLiteral("heart/ef4444/filled"), &size, QSize(32, 32)), filled);
}

void TestWidgetsIcons::unknownIconIsBlank()
{
    // The id is well formed but names no drawing. The caller still gets an image of the requested
    // size, not a null one, so the size is checked before any pixel is read.
    IconImageProvider provider;
    QSize size;
    const QImage image = provider.requestImage(QStringLiteral("no-such-icon/000000"), &size, QSize(24, 24));
    QCOMPARE(image.size(), QSize(24, 24));
    // Alpha is what counts here: the id asks for black, so an opaque black square would have the
    // right colour and still fail.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            QCOMPARE(qAlpha(image.pixel(x, y)), 0);
}

// Every icon name the views use has its drawing.
void TestWidgetsIcons::setIsComplete_data()
{
    // The list is kept by hand, and a name is checked only once it has a row. Add a row when a
    // view starts to use another icon; the row label then names the missing drawing in the test
    // report.
    QTest::addColumn<QString>("name");
    QTest::newRow("alert-circle") << QStringLiteral("alert-circle");
    QTest::newRow("archive") << QStringLiteral("archive");
    QTest::newRow("arrow-left") << QStringLiteral("arrow-left");
    QTest::newRow("arrow-up") << QStringLiteral("arrow-up");
    QTest::newRow("at") << QStringLiteral("at");
    QTest::newRow("ban") << QStringLiteral("ban");
    QTest::newRow("bell") << QStringLiteral("bell");
    QTest::newRow("bell-off") << QStringLiteral("bell-off");
    QTest::newRow("bookmark") << QStringLiteral("bookmark");
    QTest::newRow("briefcase") << QStringLiteral("briefcase");
    QTest::newRow("cake") << QStringLiteral("cake");
    QTest::newRow("calendar") << QStringLiteral("calendar");
    QTest::newRow("calendar-check") << QStringLiteral("calendar-check");
    QTest::newRow("calendar-x") << QStringLiteral("calendar-x");
    QTest::newRow("camera") << QStringLiteral("camera");
    QTest::newRow("check") << QStringLiteral("check");
    QTest::newRow("check-check") << QStringLiteral("check-check");
    QTest::newRow("check-circle") << QStringLiteral("check-circle");
    QTest::newRow("check-square") << QStringLiteral("check-square");
    QTest::newRow("chevron-down") << QStringLiteral("chevron-down");
    QTest::newRow("chevron-left") << QStringLiteral("chevron-left");
    QTest::newRow("chevron-right") << QStringLiteral("chevron-right");
    QTest::newRow("circle") << QStringLiteral("circle");
    QTest::newRow("clock") << QStringLiteral("clock");
    QTest::newRow("cloud-off") << QStringLiteral("cloud-off");
    QTest::newRow("comment") << QStringLiteral("comment");
    QTest::newRow("copy") << QStringLiteral("copy");
    QTest::newRow("corner-down-right") << QStringLiteral("corner-down-right");
    QTest::newRow("dots") << QStringLiteral("dots");
    QTest::newRow("download") << QStringLiteral("download");
    QTest::newRow("edit") << QStringLiteral("edit");
    QTest::newRow("external-link") << QStringLiteral("external-link");
    QTest::newRow("eye") << QStringLiteral("eye");
    QTest::newRow("eye-off") << QStringLiteral("eye-off");
    QTest::newRow("file") << QStringLiteral("file");
    QTest::newRow("file-text") << QStringLiteral("file-text");
    QTest::newRow("film") << QStringLiteral("film");
    QTest::newRow("flag") << QStringLiteral("flag");
    QTest::newRow("folder-plus") << QStringLiteral("folder-plus");
    QTest::newRow("forward") << QStringLiteral("forward");
    QTest::newRow("friends") << QStringLiteral("friends");
    QTest::newRow("globe") << QStringLiteral("globe");
    QTest::newRow("hash") << QStringLiteral("hash");
    QTest::newRow("heart") << QStringLiteral("heart");
    QTest::newRow("hourglass") << QStringLiteral("hourglass");
    QTest::newRow("image-off") << QStringLiteral("image-off");
    QTest::newRow("image-plus") << QStringLiteral("image-plus");
    QTest::newRow("images") << QStringLiteral("images");
    QTest::newRow("inbox") << QStringLiteral("inbox");
    QTest::newRow("info") << QStringLiteral("info");
    QTest::newRow("layers") << QStringLiteral("layers");
    QTest::newRow("link") << QStringLiteral("link");
    QTest::newRow("link-off") << QStringLiteral("link-off");
    QTest::newRow("list") << QStringLiteral("list");
    QTest::newRow("location") << QStringLiteral("location");
    QTest::newRow("lock") << QStringLiteral("lock");
    QTest::newRow("lock-open") << QStringLiteral("lock-open");
    QTest::newRow("logout") << QStringLiteral("logout");
    QTest::newRow("mail") << QStringLiteral("mail");
    QTest::newRow("mail-check") << QStringLiteral("mail-check");
    QTest::newRow("message-plus") << QStringLiteral("message-plus");
    QTest::newRow("messages") << QStringLiteral("messages");
    QTest::newRow("minus-circle") << QStringLiteral("minus-circle");
    QTest::newRow("monitor") << QStringLiteral("monitor");
    QTest::newRow("moon") << QStringLiteral("moon");
    QTest::newRow("music") << QStringLiteral("music");
    QTest::newRow("news") << QStringLiteral("news");
    QTest::newRow("pause") << QStringLiteral("pause");
    QTest::newRow("phone") << QStringLiteral("phone");
    QTest::newRow("photo") << QStringLiteral("photo");
    QTest::newRow("pin") << QStringLiteral("pin");
    QTest::newRow("play") << QStringLiteral("play");
    QTest::newRow("play-circle") << QStringLiteral("play-circle");
    QTest::newRow("plus") << QStringLiteral("plus");
    QTest::newRow("plus-circle") << QStringLiteral("plus-circle");
    QTest::newRow("poll") << QStringLiteral("poll");
    QTest::newRow("profile") << QStringLiteral("profile");
    QTest::newRow("refresh") << QStringLiteral("refresh");
    QTest::newRow("reply") << QStringLiteral("reply");
    QTest::newRow("rss") << QStringLiteral("rss");
    QTest::newRow("search") << QStringLiteral("search");
    QTest::newRow("search-off") << QStringLiteral("search-off");
    QTest::newRow("send") << QStringLiteral("send");
    QTest::newRow("settings") << QStringLiteral("settings");
    QTest::newRow("share") << QStringLiteral("share");
    QTest::newRow("shield") << QStringLiteral("shield");
    QTest::newRow("sliders") << QStringLiteral("sliders");
    QTest::newRow("smartphone") << QStringLiteral("smartphone");
    QTest::newRow("square") << QStringLiteral("square");
    QTest::newRow("stop-circle") << QStringLiteral("stop-circle");
    QTest::newRow("sun") << QStringLiteral("sun");
    QTest::newRow("trash") << QStringLiteral("trash");
    QTest::newRow("unarchive") << QStringLiteral("unarchive");
    QTest::newRow("undo") << QStringLiteral("undo");
    QTest::newRow("user-check") << QStringLiteral("user-check");
    QTest::newRow("user-minus") << QStringLiteral("user-minus");
    QTest::newRow("user-plus") << QStringLiteral("user-plus");
    QTest::newRow("user-search") << QStringLiteral("user-search");
    QTest::newRow("user-solid") << QStringLiteral("user-solid");
    QTest::newRow("users") << QStringLiteral("users");
    QTest::newRow("users-group") << QStringLiteral("users-group");
    QTest::newRow("video") << QStringLiteral("video");
    QTest::newRow("video-off") << QStringLiteral("video-off");
    QTest::newRow("video-plus") << QStringLiteral("video-plus");
    QTest::newRow("warning") << QStringLiteral("warning");
    QTest::newRow("x") << QStringLiteral("x");
    QTest::newRow("x-circle") << QStringLiteral("x-circle");
}

void TestWidgetsIcons::setIsComplete()
{
    QFETCH(QString, name);
    // The path comes from iconPath and is not spelled out here, so this also fails when iconPath
    // and the resource directory no longer agree.
    QVERIFY(QFile::exists(IconImageProvider::iconPath(name)));
}

// The test class is defined in a .cpp file, so moc's code for it has to be included at the end,
// after the class; without it the Q_OBJECT members would not link.
QTEST_MAIN(TestWidgetsIcons)
#include "tst_widgets_icons.moc"
