// Renders the widget gallery offscreen in both brightnesses. With
// PELM_GALLERY_OUT set, the two pictures are saved there for review.

#include "theme/theme.h"
#include "core/widgets/icon_image_provider.h"

#include <QDir>
#include <QDirIterator>
#include <QFontDatabase>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

class TestKitGallery : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void render_data();
    void render();

private:
    // Filled by captureWarnings through the pointer set in initTestCase, and cleared at the start
    // of render(), so a row answers for its own warnings.
    QStringList m_warnings;
};

namespace {

// A Qt message handler is a plain function with no user data, so it reaches the running test's
// list through this pointer; while it is null nothing is collected.
QStringList *capturedWarnings = nullptr;
QtMessageHandler previousHandler = nullptr;

void captureWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Warnings and worse are collected. Debug and info messages are left out here but still go on
    // to the previous handler, so the test log stays complete.
    if (capturedWarnings && type != QtDebugMsg && type != QtInfoMsg)
        capturedWarnings->append(message);
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

void TestKitGallery::initTestCase()
{
    QDirIterator fonts(QStringLiteral(":/fonts"), QDir::Files);
    while (fonts.hasNext())
        QFontDatabase::addApplicationFont(fonts.next());
    // Qt falls back to another family without an error when a font is missing, and the pictures
    // would then show the wrong text.
    QVERIFY(QFontDatabase::families().contains(QStringLiteral("Manrope")));
    capturedWarnings = &m_warnings;
    previousHandler = qInstallMessageHandler(captureWarnings);
}

void TestKitGallery::render_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("light") << QStringLiteral("light");
    QTest::newRow("dark") << QStringLiteral("dark");
}

void TestKitGallery::render()
{
    QFETCH(QString, mode);
    m_warnings.clear();

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    pelm::registerIconProvider(&engine);
    // Loading the gallery imports the module, which registers its types.
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Pelm/Core/KitGallery.qml")));
    // Declared after the engine, so the objects are destroyed before the engine they belong to.
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    auto *root = qobject_cast<QQuickItem *>(object.get());
    QVERIFY(root);
    auto *theme = engine.singletonInstance<pelm::Theme *>(qmlTypeId("Pelm.Theme", 1, 0, "Theme"));
    QVERIFY(theme);
    theme->setModeImmediately(mode);
    QCOMPARE(theme->isDark(), mode == QStringLiteral("dark"));

    QQuickWindow window;
    window.resize(int(root->width()), int(root->height()));
    root->setParentItem(window.contentItem());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(150);
    const QImage picture = window.grabWindow();
    QVERIFY(!picture.isNull());
    // grabWindow() gives device pixels: a 400x300 window at a ratio of 2 has to come out as
    // 800x600.
    QCOMPARE(picture.size(), window.size() * window.devicePixelRatio());

    const QString out = qEnvironmentVariable("PELM_GALLERY_OUT");
    if (!out.isEmpty()) {
        QDir().mkpath(out);
        QVERIFY(picture.save(QDir(out).filePath(QStringLiteral("kit-gallery-%1.png").arg(mode))));
    }
    // The window is declared last and so destroyed first. The item belongs to the smart pointer
    // above, so it is taken out of the scene before the window goes.
    root->setParentItem(nullptr);
    QVERIFY2(m_warnings.isEmpty(), qPrintable(m_warnings.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestKitGallery)
#include "tst_kit_gallery.moc"
