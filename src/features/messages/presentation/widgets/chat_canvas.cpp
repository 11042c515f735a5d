#include "features/messages/presentation/widgets/chat_canvas.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace pelm {

namespace {

struct GlowLight {
    qreal x;
    qreal y;
    QRgb rgb;
    qreal lightOpacity;
    qreal darkOpacity;
    qreal radiusFactor;
};

// Indigo at the top left, violet beyond the bottom right, a weaker magenta
// at the top right.
constexpr GlowLight glowLights[] = {
    {-0.76, -1.24, 0x6366F1, 0.30, 0.28, 1.0},
    {1.24, 1.16, 0x8B5CF6, 0.28, 0.22, 1.0},
    {0.76, -0.84, 0xD946EF, 0.14, 0.12, 0.8},
};

int gridCount(qreal extent)
{
    const qreal span = extent - ChatCanvasGeometry::dotStart;
    if (span <= 0)
        return 0;
    return int(std::ceil(span / ChatCanvasGeometry::dotStep));
}

} // namespace

ChatCanvasGeometry ChatCanvasGeometry::of(QSizeF size, bool dark)
{
    ChatCanvasGeometry g;
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal r = 0.8 * std::max(w, h);
    for (const GlowLight &light : glowLights) {
        QColor color = QColor::fromRgb(light.rgb);
        color.setAlphaF(float(dark ? light.darkOpacity : light.lightOpacity));
        g.glows.append({QPointF((1 + light.x) / 2 * w, (1 + light.y) / 2 * h), light.radiusFactor * r, color});
    }
    g.columns = gridCount(w);
    g.rows = gridCount(h);
    return g;
}

ChatCanvas::ChatCanvas(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setOpaquePainting(true);
}

QColor ChatCanvas::baseColor() const
{
    if (m_base.isValid())
        return m_base;
    return QColor::fromRgba(m_dark ? 0xFF030712 : 0xFFE2E8F0);
}

QColor ChatCanvas::dotColor() const
{
    if (m_dots.isValid())
        return m_dots;
    return QColor::fromRgba(m_dark ? 0x1F94A3B8 : 0x294F46E5);
}

void ChatCanvas::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    const QColor base = baseColor();
    const QColor dots = dotColor();
    m_dark = dark;
    emit darkChanged();
    changeColours(base, dots);
    update();
}

void ChatCanvas::setBaseColor(const QColor &color)
{
    if (color == m_base)
        return;
    const QColor base = baseColor();
    m_base = color;
    changeColours(base, dotColor());
}

void ChatCanvas::resetBaseColor()
{
    setBaseColor(QColor());
}

void ChatCanvas::setDotColor(const QColor &color)
{
    if (color == m_dots)
        return;
    const QColor dots = dotColor();
    m_dots = color;
    changeColours(baseColor(), dots);
}

void ChatCanvas::resetDotColor()
{
    setDotColor(QColor());
}

// Announces and paints only what the shown colours make different.
void ChatCanvas::changeColours(const QColor &base, const QColor &dots)
{
    const bool baseChanged = base != baseColor();
    const bool dotsChanged = dots != dotColor();
    if (baseChanged)
        emit baseColorChanged();
    if (dotsChanged)
        emit dotColorChanged();
    if (baseChanged || dotsChanged)
        update();
}

void ChatCanvas::paint(QPainter *painter)
{
    ++m_paints;
    paintBackground(*painter, size(), m_dark, baseColor(), dotColor());
}

void ChatCanvas::paintBackground(QPainter &painter, QSizeF size, bool dark, const QColor &base, const QColor &dots)
{
    const QRectF area(QPointF(0, 0), size);
    if (area.isEmpty())
        return;
    const ChatCanvasGeometry g = ChatCanvasGeometry::of(size, dark);
    painter.fillRect(area, base);
    for (const ChatGlow &glow : g.glows) {
        if (glow.radius <= 0)
            continue;
        QColor clear = glow.color;
        clear.setAlpha(0);
        QRadialGradient gradient(glow.centre, glow.radius);
        gradient.setColorAt(0, glow.color);
        gradient.setColorAt(ChatCanvasGeometry::glowFade, clear);
        gradient.setColorAt(1, clear);
        painter.fillRect(area, gradient);
    }
    if (!dots.isValid() || dots.alpha() == 0 || g.columns == 0 || g.rows == 0)
        return;
    // One round-capped point of width 2 is a dot of radius 1; drawing them
    // all in one call keeps a large area cheap.
    QList<QPointF> points;
    points.reserve(qsizetype(g.columns) * g.rows);
    for (int row = 0; row < g.rows; ++row) {
        for (int column = 0; column < g.columns; ++column)
            points.append(QPointF(g.dotX(column), g.dotY(row)));
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(dots, 2 * ChatCanvasGeometry::dotRadius, Qt::SolidLine, Qt::RoundCap));
    painter.drawPoints(points.constData(), int(points.size()));
    painter.restore();
}

} // namespace pelm
