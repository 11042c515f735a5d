#pragma once

#include <QByteArrayList>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

#if defined(PELM_ENGINE_BUILD)
#define PELM_ENGINE_EXPORT Q_DECL_EXPORT
#else
#define PELM_ENGINE_EXPORT Q_DECL_IMPORT
#endif

class QGuiApplication;
class QQuickView;

namespace pelm::engine {

// The folder the engine runs over and what the host hands through to the
// application library.
struct Project {
    QString dataPath;              // folder holding app.so and the assets
    QByteArrayList arguments;      // UTF-8, program name left out
};

// Our small UI engine layer over Qt: the application object, the QML engine,
// the view window, the application library and the frame callbacks.
class PELM_ENGINE_EXPORT Engine : public QObject {
    Q_OBJECT
public:
    Engine(int &argc, char **argv);
    ~Engine() override;

    // The DPI of the monitor nearest the point (96 when there is no monitor).
    qreal monitorDpi(QPoint point) const;

    // Creates the hidden view window; `physicalSize` is in physical pixels.
    bool createView(const QString &title, QPoint origin, QSize physicalSize);
    QQuickView *view() const;

    // Loads `app.so` from the project folder and runs its entry point.
    bool runProject(const Project &project);

    // Called once, after the next frame of the view has been presented.
    void onNextFrame(std::function<void()> callback);
    // Called once, when the application's root view is ready to be shown.
    void onFirstFrameReady(std::function<void()> callback);
    void forceRedraw();
    void reloadSystemFonts();

    int exec();

    QString lastError() const { return m_lastError; }

private:
    std::unique_ptr<QGuiApplication> m_app;
    std::unique_ptr<QQuickView> m_view;
    QString m_lastError;
    QByteArray m_projectPath;
    bool m_rootReady = false;
    std::vector<std::function<void()>> m_firstFrameCallbacks;
};

// Decodes a command-line argument given in the locale's encoding into UTF-8;
// an argument that cannot be decoded becomes empty.
PELM_ENGINE_EXPORT QByteArray argumentToUtf8(const QByteArray &localBytes);

} // namespace pelm::engine
