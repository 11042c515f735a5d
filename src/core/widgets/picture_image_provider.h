#pragma once

#include <QPointer>
#include <QQuickAsyncImageProvider>
#include <QString>
#include <QUrl>

#include <memory>

class QQmlEngine;

namespace pelm {

// The network pictures a rich text names, read at the width the text draws
// them rather than at their file's size: "image://picture/<width>/<address>",
// the width in device pixels and the address percent-encoded whole. Qt
// Quick's text asks for them without blocking; each is read through the
// engine's network access (its bound on an answer's length, its caches, its
// token rule), like the kit's pictures and sharing their bytes, and decoded
// on the pictures' thread, never above its own size. Only http and https
// addresses are read; any other, or an answer that fails or is no picture,
// fails the picture. A width of 0 (none known yet) reads nothing and gives
// an empty picture.
class PictureImageProvider : public QQuickAsyncImageProvider {
public:
    static constexpr auto providerId = "picture";
    // Wider than any screen: an id asking for more is refused.
    static constexpr int maxWidth = 16384;

    explicit PictureImageProvider(QQmlEngine *engine);
    ~PictureImageProvider() override;

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

    // The address a rich text names the picture at `address` by, to be
    // drawn `width` device pixels wide.
    static QString source(const QString &address, int width);
    // The parts of an id (the URL without "image://picture/"); false when
    // it names no width. `address` may still be one that is not read.
    static bool parseId(const QString &id, QUrl *address, int *width);

private:
    // Set and read on the UI thread only; requests come on the engine's
    // loader thread.
    std::shared_ptr<const QPointer<QQmlEngine>> m_engine;
};

// Makes the pictures reachable from QML as "image://picture/...".
void registerPictureProvider(QQmlEngine *engine);

} // namespace pelm
