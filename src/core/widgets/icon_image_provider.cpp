/*
 * Turns an icon id into a picture: requestImage parses the id, looks in the image cache, and on a
 * miss loads the SVG text, puts the colour in and renders it. Texts and finished pictures are
 * cached separately, so a new colour or size of a known icon needs no file read. One mutex guards
 * both caches. An id that does not parse gives a transparent picture.
 */
#include "core/widgets/icon_image_provider.h"

#include <QFile>
#include <QMutexLocker>
#include <QPainter>
#include <QQmlEngine>
#include <QSvgRenderer>

namespace pelm {

namespace {

constexpr int defaultIconSize = 24;
// At the default size of 24 the drawing gets a box of 20.16, which leaves 1.92 free on each side.
constexpr qreal drawingShare = 0.84;

QString colourKey(const QColor &color)
{
    // rgba() includes the alpha, so two opacities of one colour get separate cache entries.
    return QString::number(color.rgba(), 16);
}

} // namespace

IconImageProvider::IconImageProvider() : QQuickImageProvider(QQuickImageProvider::Image)
{
    // The cost is counted in bytes: a 24 × 24 picture takes 2304, so about 3640 of them fit.
    m_images.setMaxCost(8 * 1024 * 1024);
}

QString IconImageProvider::iconPath(const QString &name)
{
    return QStringLiteral(":/qt/qml/Pelm/Core/assets/icons/") + name + QStringLiteral(".svg");
}

bool IconImageProvider::parseId(const QString &id, QString *name, QColor *color, bool *filled)
{
    const QStringList parts = id.split(QLatin1Char('/'));
    if (parts.isEmpty() || parts.size() > 3 || parts[0].isEmpty())
        return false;
    for (const QChar c : parts[0]) {
        // isLower() also accepts letters outside ASCII, hence the limit of 127. Without dots or
        // slashes the name can only point to a file directly in the icon folder.
        if (!(c.isLower() || c.isDigit() || c == QLatin1Char('-')) || c.unicode() > 127)
            return false;
    }
    *name = parts[0];
    *color = QColor(Qt::white);
    if (parts.size() > 1 && !parts[1].isEmpty()) {
        QString hex = parts[1];
        if (hex.startsWith(QLatin1Char('#')))
            hex.remove(0, 1);
        const QColor parsed(QLatin1Char('#') + hex);
        // QColor also reads other lengths, such as "f00"; those leave the icon white and do not
        // make the id fail.
        if (parsed.isValid() && (hex.size() == 6 || hex.size() == 8))
            *color = parsed;
    }
    *filled = parts.size() > 2 && parts[2] == QStringLiteral("filled");
    return true;
}

QByteArray IconImageProvider::prepareSvg(const QByteArray &svg, bool filled, const QColor &color)
{
    QByteArray out = svg;
    if (filled) {
        const QByteArray none = QByteArrayLiteral("fill=\"none\"");
        const qsizetype at = out.indexOf(none);
        if (at >= 0)
            out.replace(at, none.size(), QByteArrayLiteral("fill=\"currentColor\""));
    }
    // The alpha is left out here because render() applies it; the drawing itself has to be opaque
    // for that.
    return out.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
}

QImage IconImageProvider::render(const QByteArray &svg, int size, const QColor &color)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return image;
    const qreal box = size * drawingShare;
    QSizeF drawing = renderer.defaultSize();
    if (drawing.isEmpty())
        drawing = QSizeF(box, box);
    // A 24 × 12 drawing at size 100 becomes 84 × 42 and is placed at (8, 29).
    drawing.scale(box, box, Qt::KeepAspectRatio);
    const QRectF target((size - drawing.width()) / 2, (size - drawing.height()) / 2, drawing.width(),
                        drawing.height());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, target);
    // Every painted pixel takes the one colour, alpha included.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // SourceIn multiplies the colour by the alpha already painted, so antialiased edges stay soft
    // and empty pixels stay empty.
    painter.fillRect(image.rect(), color);
    return image;
}

// Reads and writes m_sources, so the caller must hold m_mutex.
QByteArray IconImageProvider::source(const QString &name, bool filled)
{
    const QString path = iconPath(name);
    const QString key = filled ? QStringLiteral("filled:") + path : path;
    auto it = m_sources.constFind(key);
    if (it != m_sources.constEnd())
        return *it;
    QFile file(path);
    QByteArray text;
    if (file.open(QIODevice::ReadOnly))
        text = file.readAll();
    if (filled && !text.isEmpty()) {
        const QByteArray none = QByteArrayLiteral("fill=\"none\"");
        const qsizetype at = text.indexOf(none);
        if (at >= 0)
            text.replace(at, none.size(), QByteArrayLiteral("fill=\"currentColor\""));
    }
    // An unreadable file is stored as empty text too, so it is not tried again.
    m_sources.insert(key, text);
    return text;
}

QImage IconImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    QString name;
    QColor color;
    bool filled = false;
    const int side = requestedSize.isValid() && requestedSize.width() > 0
                         ? std::max(requestedSize.width(), requestedSize.height())
                         : defaultIconSize;
    if (size)
        *size = QSize(side, side);
    if (!parseId(id, &name, &color, &filled)) {
        QImage empty(side, side, QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        return empty;
    }

    const QString key = name + QLatin1Char('|') + colourKey(color) + QLatin1Char('|') + QString::number(side)
                        + (filled ? QStringLiteral("|filled") : QString());
    // Qt may request images from several threads. The lock is held through the rendering as well,
    // so simultaneous requests for one icon draw it once.
    QMutexLocker lock(&m_mutex);
    if (QImage *cached = m_images.object(key))
        return *cached;
    const QByteArray svg = source(name, filled);
    // source() has already filled the outline; passing true here would fill a second fill="none"
    // too.
    QImage image = render(svg.isEmpty() ? svg : prepareSvg(svg, false, color), side, color);
    // The cache owns its copy and deletes it at once if it costs more than the whole limit, so the
    // local image is what gets returned.
    m_images.insert(key, new QImage(image), int(image.sizeInBytes()));
    return image;
}

void registerIconProvider(QQmlEngine *engine)
{
    // The engine takes ownership of the provider. An existing one is kept, along with its caches.
    if (engine && !engine->imageProvider(QStringLiteral("icon")))
        engine->addImageProvider(QStringLiteral("icon"), new IconImageProvider);
}

} // namespace pelm
