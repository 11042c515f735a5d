/*
 * Paints two Qt Quick items in different ways. The gradient box renders its look into an image,
 * reuses it through a cache keyed by everything that shapes it, and hands it to a scene graph
 * node; its setters and size changes only schedule that work with update(). The brand mark draws
 * straight through the painter it is given, scaling fixed coordinates to the item's shorter side.
 */
#include "core/widgets/kit_painters.h"

#include "core/widgets/picture_node.h"

#include <QCache>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

#include <array>

namespace pelm {

GradientBoxItem::GradientBoxItem(QQuickItem *parent) : QQuickItem(parent)
{
    // Without this flag the scene graph never calls updatePaintNode.
    setFlag(ItemHasContents);
}

void GradientBoxItem::setColors(const QVariantList &colors)
{
    if (colors == m_colors)
        return;
    m_colors = colors;
    emit changed();
    update();
}

void GradientBoxItem::setStops(const QVariantList &stops)
{
    if (stops == m_stops)
        return;
    m_stops = stops;
    emit changed();
    update();
}

void GradientBoxItem::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    emit changed();
    update();
}

QImage GradientBoxItem::picture(const QSize &size, qreal radius) const
{
    if (m_colors.isEmpty() || size.isEmpty())
        return {};
    // Whatever changes the drawing must be in the key, or boxes that differ would share one
    // picture. The radius goes in as asked, before it is limited below.
    QString key = QStringLiteral("%1x%2r%3").arg(size.width()).arg(size.height()).arg(radius);
    for (const QVariant &color : m_colors)
        key += QLatin1Char(',') + QString::number(color.value<QColor>().rgba(), 16);
    for (const QVariant &stop : m_stops)
        key += QLatin1Char(';') + QString::number(stop.toReal());
    static QCache<QString, QImage> cache(8 * 1024 * 1024);
    if (const QImage *hit = cache.object(key))
        return *hit;

    const QRectF box(QPointF(0, 0), QSizeF(size));
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    const qsizetype n = m_colors.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A colour without a stop of its own falls back to its even place: three colours and no
        // stops give 0, 0.5 and 1. A single colour sits at 0, which avoids dividing by zero.
        const qreal at = i < m_stops.size() ? m_stops[i].toReal() : (n == 1 ? 0 : qreal(i) / (n - 1));
        gradient.setColorAt(std::clamp<qreal>(at, 0, 1), m_colors[i].value<QColor>());
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        // At most half the shorter side: a 40 × 20 box asked for 30 gets 10, a pill.
        radius = std::min(radius, std::min(box.width(), box.height()) / 2);
        painter.drawRoundedRect(box, radius, radius);
    }
    // The cost is in bytes, against the 8 MiB bound. QCache deletes at once an entry that exceeds
    // it, so the local image is returned, not the cached one.
    cache.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes()));
    return image;
}

void GradientBoxItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode *GradientBoxItem::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    // Rendered in device pixels, rounded up: a width of 33.5 at ratio 1.5 gives 51. The radius
    // scales alike.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize size(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    return updatePictureNode(this, old, picture(size, m_radius * ratio), boundingRect());
}

BrandMarkItem::BrandMarkItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void BrandMarkItem::paint(QPainter *painter)
{
    const qreal s = std::min(width(), height());
    if (s <= 0)
        return;
    const qreal u = s / 64.0;
    static constexpr std::array<QPointF, 6> corners{
        {{32, 17}, {44.99, 24.5}, {44.99, 39.5}, {32, 47}, {19.01, 39.5}, {19.01, 24.5}}};
    // Each control lies outside the edge between its corner and the next, so the strokes bulge
    // outwards.
    static constexpr std::array<QPointF, 6> controls{
        {{43.04, 12.88}, {54.08, 32}, {43.04, 51.13}, {20.96, 51.13}, {9.92, 32}, {20.96, 12.88}}};

    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF square((width() - s) / 2, (height() - s) / 2, s, s);
    QLinearGradient disc(square.topLeft(), square.bottomRight());
    disc.setColorAt(0, QColor::fromRgba(0xFF6366F1));
    disc.setColorAt(0.55, QColor::fromRgba(0xFF8B5CF6));
    disc.setColorAt(1, QColor::fromRgba(0xFFD946EF));
    painter->setPen(Qt::NoPen);
    painter->setBrush(disc);
    painter->drawEllipse(square);

    // From here on coordinates count from the square's corner; the disc above needed the item's
    // own.
    painter->translate(square.topLeft());
    QPen stroke(QColor(255, 255, 255, int(0.85 * 255)));
    stroke.setWidthF(2.2 * u);
    stroke.setCapStyle(Qt::RoundCap);
    painter->setPen(stroke);
    painter->setBrush(Qt::NoBrush);
    for (size_t i = 0; i < corners.size(); ++i) {
        QPainterPath curve(corners[i] * u);
        // The modulo closes the ring, joining corner 5 to corner 0.
        curve.quadTo(controls[i] * u, corners[(i + 1) % corners.size()] * u);
        painter->drawPath(curve);
    }
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::white);
    // Drawn last, so the dots cover the joints of the strokes.
    for (const QPointF &corner : corners)
        painter->drawEllipse(corner * u, 3.8 * u, 3.8 * u);
}

} // namespace pelm
