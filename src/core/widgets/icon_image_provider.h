#pragma once

#include <QByteArray>
#include <QCache>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>

class QQmlEngine;

namespace pelm {

// Draws the icons of the application's set as single-colour pictures.
// An image id reads "<name>/<colour>" or "<name>/<colour>/filled", the colour
// as hexadecimal digits (RRGGBB or AARRGGBB, no "#"); for example
// "image://icon/lock/6b7280" or "image://icon/heart/ffef4444/filled".
class IconImageProvider : public QQuickImageProvider {
public:
    IconImageProvider();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // The file's text as the renderer gets it: with `filled`, the first
    // fill="none" becomes fill="currentColor" so the outline's shapes are
    // filled; currentColor then takes `color`.
    static QByteArray prepareSvg(const QByteArray &svg, bool filled, const QColor &color);
    // The id's parts; false when the id names no icon.
    static bool parseId(const QString &id, QString *name, QColor *color, bool *filled);
    // The resource path of an icon's file.
    static QString iconPath(const QString &name);

    // Renders one icon into a size × size picture: the drawing contained in
    // a centred square of 0.84 × size, every painted pixel in `color`.
    static QImage render(const QByteArray &svg, int size, const QColor &color);

private:
    QByteArray source(const QString &name, bool filled);

    QMutex m_mutex;
    // Decoded files by asset path, filled ones under "filled:" + path.
    QHash<QString, QByteArray> m_sources;
    QCache<QString, QImage> m_images;
};

// Makes the icon set reachable from QML as "image://icon/...".
void registerIconProvider(QQmlEngine *engine);

} // namespace pelm
