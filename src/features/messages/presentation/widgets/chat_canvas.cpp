/*
 * Paints a chat backdrop (a flat colour, three soft glows and a grid of dots) into one picture and
 * shows it as a scene graph texture cut into horizontal bands. The setters compare the colours
 * shown before and after a change, and a visible difference, like a new size or pixel ratio,
 * raises a change counter and schedules an update. updatePaintNode paints again only when that
 * counter or the size in device pixels differs from the last painting. The painting itself works
 * in logical pixels from a geometry computed from the size and the brightness.
 */
#include "features/messages/presentation/widgets/chat_canvas.h"

#include <QPainter>
#include <QQuickWindow>
#include <QRadialGradient>
#include <QSGImageNode>
#include <QSGTexture>

#include <algorithm>
#include <cmath>
#include <memory>

namespace pelm {

namespace {

// The position runs from -1 to 1 across the area on each axis, with 0 in the middle; values beyond
// that put the centre outside it.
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

// A started step counts as a whole one: a span of 2.5 steps gives 3, one of exactly 2 steps gives
// 2.
int gridCount(qreal extent)
{
    const qreal span = extent - ChatCanvasGeometry::dotStart;
    if (span <= 0)
        return 0;
    return int(std::ceil(span / ChatCanvasGeometry::dotStep));
}

// The picture's bands, which share its texture; the node owns it.
class CanvasNode : public QSGNode {
public:
    // The base destructor would delete the bands only after the texture member is already gone.
    ~CanvasNode() override
    {
        // The bands go before the texture they draw.
        while (QSGNode *band = firstChild()) {
            removeChildNode(band);
            delete band;
        }
    }

    std::unique_ptr<QSGTexture> texture;
    QSize pixels;
};

} // namespace

ChatCanvasGeometry ChatCanvasGeometry::of(QSizeF size, bool dark)
{
    ChatCanvasGeometry g;
    const qreal w = size.width();
    const qreal h = size.height();
    // For 1000 by 500 this is 800, and the third light, with factor 0.8, gets 640.
    const qreal r = 0.8 * std::max(w, h);
    for (const GlowLight &light : glowLights) {
        QColor color = QColor::fromRgb(light.rgb);
        color.setAlphaF(float(dark ? light.darkOpacity : light.lightOpacity));
        // Maps -1..1 to 0..size: at 1000 by 500 the first light's (-0.76, -1.24) lands at (120,
        // -60), just above the top edge.
        g.glows.append({QPointF((1 + light.x) / 2 * w, (1 + light.y) / 2 * h), light.radiusFactor * r, color});
    }
    g.columns = gridCount(w);
    g.rows = gridCount(h);
    return g;
}

ChatCanvas::ChatCanvas(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

QColor ChatCanvas::baseColor() const
{
    // An invalid colour means none was set, so the default for the current brightness shows.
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
    // Read before m_dark changes, since the default colours depend on it.
    const QColor base = baseColor();
    const QColor dots = dotColor();
    m_dark = dark;
    emit darkChanged();
    changeColours(base, dots);
    // The lights' strength follows the brightness, whatever the colours.
    repaint();
}

void ChatCanvas::setBaseColor(const QColor &color)
{
    if (color == m_base)
        return;
    const QColor base = baseColor();
    // Setting the very colour that already shows as the default is stored, but neither announced
    // nor painted.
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
    // The arguments are the colours shown before the change; the members must already hold the new
    // ones.
    const bool baseChanged = base != baseColor();
    const bool dotsChanged = dots != dotColor();
    if (baseChanged)
        emit baseColorChanged();
    if (dotsChanged)
        emit dotColorChanged();
    if (baseChanged || dotsChanged)
        repaint();
}

void ChatCanvas::repaint()
{
    // updatePaintNode compares this count with the one it last painted at; without the step it
    // would keep the old picture.
    ++m_changes;
    update();
}

void ChatCanvas::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        repaint();
}

void ChatCanvas::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    // Painted at the window's scale, which a move to another screen changes.
    if (change == ItemDevicePixelRatioHasChanged)
        repaint();
}

// With a threaded render loop this runs on the render thread while the GUI thread waits, so the
// members are read without a lock.
QSGNode *ChatCanvas::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<CanvasNode *>(old);
    QQuickWindow *view = window();
    const qreal dpr = view ? view->effectiveDevicePixelRatio() : 1;
    // Rounded up to whole device pixels: a width of 100.5 at a ratio of 1.5 gives 151.
    const QSize pixels(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr)));
    if (!view || pixels.isEmpty()) {
        delete node;
        return nullptr;
    }
    if (node && node->pixels == pixels && m_paintedAt == m_changes)
        return node;

    ++m_paints;
    m_paintedAt = m_changes;
    QImage picture(pixels, QImage::Format_RGB32);
    {
        // The inner block ends the painter before the picture is uploaded.
        QPainter painter(&picture);
        painter.scale(dpr, dpr);
        paintBackground(painter, size(), m_dark, baseColor(), dotColor());
    }
    // A fresh node: the software renderer places children added to a node
    // it already shows at the window's origin, not the item's.
    delete node;
    node = new CanvasNode;
    node->pixels = pixels;
    node->texture.reset(view->createTextureFromImage(picture));
    for (int top = 0; top < pixels.height(); top += bandRows) {
        // The last band takes what is left.
        const int rows = std::min(bandRows, pixels.height() - top);
        QSGImageNode *band = view->createImageNode();
        band->setTexture(node->texture.get());
        // All bands share one texture, so none may delete it; the CanvasNode does.
        band->setOwnsTexture(false);
        band->setFiltering(QSGTexture::Nearest);
        band->setSourceRect(QRectF(0, top, pixels.width(), rows));
        // The source is in texture pixels and the target in logical ones; dividing by the ratio
        // maps each texel to one device pixel.
        band->setRect(QRectF(0, top / dpr, pixels.width() / dpr, rows / dpr));
        node->appendChildNode(band);
    }
    return node;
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
        // Same colour at zero alpha, so only the glow's strength fades; it is gone at glowFade of
        // the radius and stays clear beyond.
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
    // Widened before multiplying, so the product is not computed in int.
    points.reserve(qsizetype(g.columns) * g.rows);
    for (int row = 0; row < g.rows; ++row) {
        for (int column = 0; column < g.columns; ++column)
            points.append(QPointF(g.dotX(column), g.dotY(row)));
    }
    // Keeps the dots' pen and antialiasing from leaking into the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(dots, 2 * ChatCanvasGeometry::dotRadius, Qt::SolidLine, Qt::RoundCap));
    painter.drawPoints(points.constData(), int(points.size()));
    painter.restore();
}

} // namespace pelm
