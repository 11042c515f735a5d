/*
 * Runs QML offscreen for tests and gathers the warnings Qt prints meanwhile. Both ways of creating
 * a scene end in finish, which puts the new item into the harness's window and records it for
 * deletion. The gathered messages and the earlier message handler are process-wide, so the code
 * needs collectors to live one at a time.
 */
#include "qml_harness.h"

#include "app/app_bootstrap.h"
#include "core/presentation/qml_files.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickStyle>

namespace pelm::testing {

namespace {

QStringList &collected()
{
    static QStringList messages;
    return messages;
}

QtMessageHandler &previousHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

// Noise of a headless machine, not of our QML.
bool isPlatformNoise(const QString &message)
{
    static const char *const patterns[] = {
        "XDG_RUNTIME_DIR", "QStandardPaths:", "PulseAudio", "pulseaudio", "propagateSizeHints",
        "This plugin does not support", "QOpenGL", "Could not find the", "qt.qpa",
    };
    // The match is a case-sensitive substring, hence both spellings of one name in the list.
    for (const char *pattern : patterns) {
        if (message.contains(QLatin1String(pattern)))
            return true;
    }
    return false;
}

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Warnings, criticals and fatals are kept; noise is left out of the list but still passed on
    // below.
    if (type != QtDebugMsg && type != QtInfoMsg && !isPlatformNoise(message))
        collected().push_back(message);
    if (auto previous = previousHandler())
        previous(type, context, message);
}

} // namespace

WarningCollector::WarningCollector()
{
    collected().clear();
    // From here on messages go to collect; the handler it replaces is kept for forwarding and for
    // the destructor to put back.
    previousHandler() = qInstallMessageHandler(collect);
}

WarningCollector::~WarningCollector()
{
    qInstallMessageHandler(previousHandler());
}

QStringList WarningCollector::take()
{
    QStringList out = collected();
    collected().clear();
    return out;
}

const QStringList &WarningCollector::warnings() const
{
    return collected();
}

void loadBundledFonts()
{
    static bool loaded = false;
    // The qualified name matters: unqualified, the call would find this function again.
    if (!loaded)
        pelm::loadBundledFonts();
    loaded = true;
}

QmlHarness::QmlHarness()
{
    m_engine = std::make_unique<QQmlEngine>();
    pelm::prepareQmlEngine(*m_engine);
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(1280, 800);
}

QmlHarness::~QmlHarness()
{
    // Scenes go before the window and engine they live in. A scene the test has already destroyed
    // reads as null, and deleting null does nothing.
    for (const QPointer<QObject> &object : std::as_const(m_created))
        delete object.data();
    m_created.clear();
}

QList<QUrl> QmlHarness::moduleFiles()
{
    QList<QUrl> files;
    QDirIterator it(QStringLiteral(":/qt/qml/Pelm"), {QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Resource paths start with ":/", so prefixing "qrc" turns ":/qt/qml/Pelm/A.qml" into
        // "qrc:/qt/qml/Pelm/A.qml".
        files.push_back(QUrl(QStringLiteral("qrc") + path));
    }
    std::sort(files.begin(), files.end(), [](const QUrl &a, const QUrl &b) { return a.toString() < b.toString(); });
    return files;
}

QUrl QmlHarness::moduleUrl(const QString &fileName)
{
    return qmlFileUrl(fileName);
}

QObject *QmlHarness::create(const QUrl &url, const QVariantMap &properties)
{
    QQmlComponent component(m_engine.get(), url);
    return finish(component, properties);
}

QObject *QmlHarness::createFromText(const QByteArray &qml, const QVariantMap &properties)
{
    QQmlComponent component(m_engine.get());
    // Inline text has no address of its own; relative URLs in it resolve against this one.
    component.setData(qml, QUrl(QStringLiteral("qrc:/qt/qml/PelmTest/Scene.qml")));
    return finish(component, properties);
}

QObject *QmlHarness::finish(QQmlComponent &component, const QVariantMap &properties)
{
    lastErrors.clear();
    if (component.isError()) {
        for (const QQmlError &error : component.errors())
            lastErrors.push_back(error.toString());
        return nullptr;
    }
    // Initial properties are set before creation completes, so required properties can be given
    // this way.
    QObject *object = component.createWithInitialProperties(properties, m_engine->rootContext());
    if (!object) {
        for (const QQmlError &error : component.errors())
            lastErrors.push_back(error.toString());
        return nullptr;
    }
    // This sets the visual parent only; deletion stays with m_created. A root that is not an item
    // is kept without being shown in the window.
    if (auto *item = qobject_cast<QQuickItem *>(object))
        item->setParentItem(m_window->contentItem());
    m_created.push_back(object);
    return object;
}

} // namespace pelm::testing
