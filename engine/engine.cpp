/*
 * Owns the Qt application object and one quick view, and runs an application library inside that
 * view. The calls build on each other: the constructor makes the application object, createView
 * the window, and runProject loads the library and calls its entry point with a table of pointers
 * back to this engine; exec then runs the event loop. Failures of createView and runProject leave
 * their text in one shared string. Callbacks wait on the view's signals, so they need the event
 * loop to run.
 */
#include "engine.h"

#include "pelm_engine_api.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibrary>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>
#include <QStringDecoder>
#include <QThreadPool>
#include <QTimer>

namespace pelm::engine {

namespace {

// The context carries plain C function pointers, so the engine travels as the opaque pointer that
// runProject fills with `this`.
void scheduleFrameThunk(void *opaque)
{
    static_cast<Engine *>(opaque)->forceRedraw();
}

void reloadFontsThunk(void *opaque)
{
    static_cast<Engine *>(opaque)->reloadSystemFonts();
}

} // namespace

// An empty result stands for both an empty argument and one that failed to decode.
QByteArray argumentToUtf8(const QByteArray &localBytes)
{
    // Stateless makes a multi-byte character cut off at the end count as an error instead of being
    // held for a next call.
    QStringDecoder decoder(QStringDecoder::System, QStringDecoder::Flag::Stateless);
    // The decoder's result is lazy: converting it to QString does the decoding, so hasError means
    // something only after this line.
    const QString text = decoder(localBytes);
    if (decoder.hasError())
        return {};
    return text.toUtf8();
}

// QGuiApplication keeps references to argc and argv, so both must outlive the engine.
Engine::Engine(int &argc, char **argv)
    : m_app(std::make_unique<QGuiApplication>(argc, argv))
{
    // The window closing ends the loop; the host decides the exit code.
    m_app->setQuitOnLastWindowClosed(true);
    // The system's fonts are listed on a thread of their own while the window
    // is made and the application library loads: the first text needs the
    // list, and reading the font configuration takes several milliseconds.
    QThreadPool::globalInstance()->start([] { QFontDatabase::families(); });
}

Engine::~Engine()
{
    // The view goes first, while the application object and the members its signals use still
    // exist.
    m_view.reset();
}

qreal Engine::monitorDpi(QPoint point) const
{
    QScreen *screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 96.0;
    // Physical DPI as the compositor sees it: logical DPI times the pixel ratio.
    return screen->logicalDotsPerInch() * screen->devicePixelRatio();
}

bool Engine::createView(const QString &title, QPoint origin, QSize physicalSize)
{
    if (!QGuiApplication::primaryScreen()) {
        m_lastError = QStringLiteral("no screen to create the window on");
        return false;
    }
    m_view = std::make_unique<QQuickView>();
    m_view->setTitle(title);
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->setColor(Qt::transparent);
    QScreen *screen = QGuiApplication::screenAt(origin);
    // Qt sizes windows in logical pixels: 1280x720 physical at a ratio of 1.25 becomes 1024x576.
    // An origin outside every screen counts as ratio 1.
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    m_view->setPosition(origin);
    m_view->resize(QSize(qRound(physicalSize.width() / ratio), qRound(physicalSize.height() / ratio)));
    m_view->setMinimumSize(QSize(360, 480));
    return true;
}

QQuickView *Engine::view() const
{
    return m_view.get();
}

// The error text is not cleared on success, so it describes this call only when false is returned.
bool Engine::runProject(const Project &project)
{
    if (!m_view) {
        m_lastError = QStringLiteral("the view does not exist");
        return false;
    }
    const QString libraryPath = QDir(project.dataPath).filePath(QStringLiteral("app.so"));
    if (!QFileInfo::exists(libraryPath)) {
        m_lastError = QStringLiteral("application library not found: %1").arg(libraryPath);
        return false;
    }
    QLibrary library(libraryPath);
    // The hint has to be set before resolve, which loads the library. QLibrary's destructor does
    // not unload it, so its code stays mapped after this function returns.
    library.setLoadHints(QLibrary::ExportExternalSymbolsHint);
    auto entry = reinterpret_cast<PelmAppMain>(library.resolve(PELM_APP_ENTRY_SYMBOL));
    if (!entry) {
        m_lastError = library.errorString();
        return false;
    }

    // Kept in a member because the context points into these bytes, and the application may read
    // the path after its entry point returns.
    m_projectPath = project.dataPath.toUtf8();
    // Connected before the entry point runs, since the root view may become ready during that
    // call.
    QObject::connect(m_view.get(), &QQuickView::statusChanged, this, [this](QQuickView::Status status) {
        if (status != QQuickView::Ready || m_rootReady)
            return;
        m_rootReady = true;
        // Let the first frame's items settle before anyone shows the window.
        QTimer::singleShot(0, this, [this] {
            // Moved to a local so that the loop owns what it runs; the clear gives the moved-from
            // member a known empty state.
            auto callbacks = std::move(m_firstFrameCallbacks);
            m_firstFrameCallbacks.clear();
            for (auto &callback : callbacks)
                callback();
        });
    });

    // The context lives on this stack frame: the application must copy the fields it wants to
    // keep, not the pointer.
    PelmEngineContext context{};
    context.abiVersion = PELM_ENGINE_ABI;
    context.qmlEngine = m_view->engine();
    context.view = m_view.get();
    context.projectPath = m_projectPath.constData();
    context.opaque = this;
    context.scheduleFrame = &scheduleFrameThunk;
    context.reloadSystemFonts = &reloadFontsThunk;

    std::vector<const char *> argv;
    argv.reserve(project.arguments.size());
    for (const QByteArray &argument : project.arguments)
        argv.push_back(argument.constData());
    const int result = entry(&context, int(argv.size()), argv.data());
    // The view's status is checked as well, so a QML error counts as failure even when the entry
    // point returned 0.
    if (result != 0 || m_view->status() == QQuickView::Error) {
        m_lastError = QStringLiteral("the application could not build its root view");
        return false;
    }
    return true;
}

// Without a view the callback is dropped and never runs.
void Engine::onNextFrame(std::function<void()> callback)
{
    if (!m_view)
        return;
    // The lambda needs its own connection handle, which exists only once connect has returned, so
    // both share this cell.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(m_view.get(), &QQuickWindow::frameSwapped, this,
                                   [connection, callback = std::move(callback)] {
                                       // Disconnected before the call, so that frames swapped
                                       // while the callback runs no longer trigger it.
                                       QObject::disconnect(*connection);
                                       callback();
                                   });
    // An idle window draws nothing, so a frame is requested or the callback could wait
    // indefinitely.
    m_view->update();
}

void Engine::onFirstFrameReady(std::function<void()> callback)
{
    // Once the root is ready the waiting list is not run again, so a late callback gets its own
    // timer; either way it runs from the event loop, not inside this call.
    if (m_rootReady) {
        QTimer::singleShot(0, this, std::move(callback));
        return;
    }
    m_firstFrameCallbacks.push_back(std::move(callback));
}

void Engine::forceRedraw()
{
    if (m_view)
        m_view->update();
}

void Engine::reloadSystemFonts()
{
    // Fonts added at run time are picked up by new text layouts; a redraw lays
    // out what is visible again.
    forceRedraw();
}

int Engine::exec()
{
    return m_app->exec();
}

} // namespace pelm::engine
