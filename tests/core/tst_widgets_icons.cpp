// The icon set and its tinting provider.

#include "core/widgets/icon_image_provider.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using pelm::IconImageProvider;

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
};

void TestWidgetsIcons::prepareSvg_data()
{
    QTest::addColumn<QByteArray>("svg");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("outline keeps its fill")
        << QByteArray(R"(<svg fill="none" stroke="currentColor"><path/></svg>)") << false
        << QByteArray(R"(<svg fill="none" stroke="#ff0000"><path/></svg>)");
    QTest::newRow("filled turns the first fill only")
        << QByteArray(R"(<svg fill="none" stroke="currentColor"><circle fill="none"/></svg>)") << true
        << QByteArray(R"(<svg fill="#ff0000" stroke="#ff0000"><circle fill="none"/></svg>)");
    QTest::newRow("filled without fill none stays as it is")
        << QByteArray(R"(<svg fill="currentColor"><path/></svg>)") << true
        << QByteArray(R"(<svg fill="#ff0000"><path/></svg>)");
}

void TestWidgetsIcons::prepareSvg()
{
    QFETCH(QByteArray, svg);
    QFETCH(bool, filled);
    QFETCH(QByteArray, expected);
    QCOMPARE(IconImageProvider::prepareSvg(svg, filled, QColor(Qt::red)), expected);
}

void TestWidgetsIcons::parseId_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRgb>("color");
    QTest::addColumn<bool>("filled");
    QTest::newRow("name and colour") << "lock/6b7280" << true << "lock" << QRgb(0xFF6B7280) << false;
    QTest::newRow("alpha colour, filled") << "heart/80ef4444/filled" << true << "heart" << QRgb(0x80EF4444) << true;
    QTest::newRow("no colour is white") << "eye" << true << "eye" << QRgb(0xFFFFFFFF) << false;
    QTest::newRow("bad colour is white") << "eye/zzzzzz" << true << "eye" << QRgb(0xFFFFFFFF) << false;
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
    QCOMPARE(IconImageProvider::parseId(id, &name, &color, &filled), valid);
    if (!valid)
        return;
    QTEST(name, "name");
    QTEST(color.rgba(), "color");
    QTEST(filled, "filled");
}

void TestWidgetsIcons::everyIconRendersAsOneColour()
{
    const QStringList files = QDir(QStringLiteral(":/qt/qml/Pelm/assets/icons")).entryList({"*.svg"});
    QVERIFY(files.size() > 100);
    const QColor tint = QColor::fromRgba(0xFF4F46E5);
    for (const QString &file : files) {
        QFile svg(QStringLiteral(":/qt/qml/Pelm/assets/icons/") + file);
        QVERIFY(svg.open(QIODevice::ReadOnly));
        const QByteArray text = svg.readAll();
        const QImage image = IconImageProvider::render(IconImageProvider::prepareSvg(text, false, tint), 48, tint)
                                 .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(48, 48));
        int painted = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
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
        QVERIFY2(painted > 20, qPrintable(file));
        // The drawing keeps inside the centred 0.84 square.
        for (int x = 0; x < 48; ++x)
            QVERIFY2(qAlpha(image.pixel(x, 0)) == 0 && qAlpha(image.pixel(0, x)) == 0, qPrintable(file));
    }
}

void TestWidgetsIcons::filledDiffersFromOutline()
{
    IconImageProvider provider;
    QSize size;
    const QImage outline = provider.requestImage(QStringLiteral("heart/ef4444"), &size, QSize(32, 32));
    const QImage filled = provider.requestImage(QStringLiteral("heart/ef4444/filled"), &size, QSize(32, 32));
    QCOMPARE(size, QSize(32, 32));
    // The middle of the heart is empty in the outline and painted when filled.
    QCOMPARE(qAlpha(outline.pixel(16, 15)), 0);
    QVERIFY(qAlpha(filled.pixel(16, 15)) > 200);
    // Asking again gives the same picture (from the cache).
    QCOMPARE(provider.requestImage(QStringLiteral("heart/ef4444/filled"), &size, QSize(32, 32)), filled);
}

void TestWidgetsIcons::unknownIconIsBlank()
{
    IconImageProvider provider;
    QSize size;
    const QImage image = provider.requestImage(QStringLiteral("no-such-icon/000000"), &size, QSize(24, 24));
    QCOMPARE(image.size(), QSize(24, 24));
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            QCOMPARE(qAlpha(image.pixel(x, y)), 0);
}

QTEST_MAIN(TestWidgetsIcons)
#include "tst_widgets_icons.moc"
