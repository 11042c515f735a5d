// A full-screen picture is read at the size of the screen its window is on.
// Moved to a screen of another size, the window reads it again at that size
// beside the picture shown, which stays until the new one is ready, and for
// good when that read fails. Runs over two offscreen screens of different
// sizes.
#include "support/fake_service.h"
#include "support/qml_harness.h"
#include "support/test_support.h"

#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

QScreen *screenNamed(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->name() == name)
            return screen;
    }
    return nullptr;
}

// The states a picture goes through, by name.
class StatusLog : public QObject {
    Q_OBJECT
public:
    explicit StatusLog(QObject *picture) : m_picture(picture)
    {
        const QMetaProperty status = picture->metaObject()->property(picture->metaObject()->indexOfProperty("status"));
        connect(picture, status.notifySignal(), this, metaObject()->method(metaObject()->indexOfSlot("note()")));
    }
    QStringList seen;

public slots:
    void note() { seen << pictureStatus(m_picture); }

private:
    QObject *m_picture;
};

} // namespace

class TestScreenImage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        noProxy();
        QCOMPARE(QGuiApplication::screens().size(), 2);
    }

    void aMoveToAnotherScreen_data()
    {
        QTest::addColumn<bool>("serviceGone");
        QTest::newRow("read again at the new screen's size") << false;
        QTest::newRow("the new read fails: the picture stays") << true;
    }
    void aMoveToAnotherScreen()
    {
        QFETCH(bool, serviceGone);
        FakeService service;
        service.makeCurrent();
        const QString path = QStringLiteral("/storage/photos/wide.png");
        FakeResponse picture;
        picture.raw = encodedPicture(QSize(4000, 2000), Qt::darkCyan, "PNG");
        picture.contentType = "image/png";
        service.on(QStringLiteral("GET"), path, picture);
        const auto requests = [&] { return service.count(QStringLiteral("GET"), path); };

        QmlHarness harness;
        QScreen *small = screenNamed(QStringLiteral("small"));
        QScreen *large = screenNamed(QStringLiteral("large"));
        QVERIFY(small && large);
        harness.window().setScreen(small);
        harness.window().resize(640, 400);
        harness.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&harness.window()));
        auto *image = qobject_cast<QQuickItem *>(
            harness.createFromText("import QtQuick\nimport Pelm\nScreenImage { width: 640; height: 400 }"));
        QVERIFY(image);
        image->setProperty("source", QUrl(service.baseUrl() + path));
        QTRY_COMPARE(pictureStatus(image), QStringLiteral("Ready"));
        QCOMPARE(image->property("sourceSize").toSize(), small->size());
        const qreal readOnSmall = image->property("implicitWidth").toReal();
        QVERIFY(readOnSmall > 0 && readOnSmall < 4000);
        QCOMPARE(requests(), 1);

        const StatusLog statuses(image);
        if (serviceGone) {
            FakeResponse gone;
            gone.drop = true;
            service.on(QStringLiteral("GET"), path, gone);
        }
        harness.window().setScreen(large);
        QTRY_VERIFY(requests() > 1);
        if (serviceGone) {
            // Time for the read to fail.
            QTest::qWait(300);
            QCOMPARE(image->property("sourceSize").toSize(), small->size());
            QCOMPARE(image->property("implicitWidth").toReal(), readOnSmall);
        } else {
            // The large screen is twice the small one.
            QTRY_COMPARE(image->property("implicitWidth").toReal(), 2 * readOnSmall);
            QCOMPARE(image->property("sourceSize").toSize(), large->size());
            QCOMPARE(requests(), 2);
        }
        // The picture showed all along.
        QCOMPARE(pictureStatus(image), QStringLiteral("Ready"));
        QVERIFY2(statuses.seen.count(QStringLiteral("Ready")) == statuses.seen.size(),
                 qPrintable(statuses.seen.join(QLatin1Char(' '))));
        QVERIFY(image->property("paintedWidth").toReal() > 0);
        QCOMPARE(harness.window().grabWindow().pixelColor(320, 200), QColor(Qt::darkCyan));
    }
};

int main(int argc, char **argv)
{
    // Two screens, the second larger, side by side.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write("{\"screens\": ["
               "{\"name\": \"small\", \"x\": 0, \"y\": 0, \"width\": 1280, \"height\": 800},"
               "{\"name\": \"large\", \"x\": 1280, \"y\": 0, \"width\": 2560, \"height\": 1600}]}");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toUtf8());
    QGuiApplication app(argc, argv);
    TestScreenImage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screen_image.moc"
