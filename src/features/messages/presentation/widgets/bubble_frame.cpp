#include "features/messages/presentation/widgets/bubble_frame.h"

#include "core/widgets/box_shadow_item.h"

#include <QLinearGradient>
#include <QMutex>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGNinePatchNode>
#include <QSGTexture>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace pelm {

namespace {

enum class Layer { fill, edge };

// One layer of a bubble over `box` (logical pixels, in the painter's
// coordinates): its shape filled with `brush`, or its edge, which lies
// inside the box as a border of the box would.
void paintLayer(QPainter &painter, const QRectF &box, const BubbleStyle &style, Layer layer, const QBrush &brush)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    const qreal right = style.tailOnRight ? style.tailRadius : style.radius;
    const qreal left = style.tailOnRight ? style.radius : style.tailRadius;
    if (layer == Layer::fill) {
        painter.fillPath(BubbleFrame::outline(box, style.radius, style.radius, right, left), brush);
        return;
    }
    const qreal inset = style.borderWidth / 2;
    const QRectF inner = box.adjusted(inset, inset, -inset, -inset);
    painter.setPen(QPen(style.border, style.borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(BubbleFrame::outline(inner, style.radius - inset, style.radius - inset, right - inset,
                                          left - inset));
}

QLinearGradient gradientOver(QSizeF size, const BubbleStyle &style)
{
    QLinearGradient gradient(QPointF(0, 0), QPointF(size.width(), size.height()));
    gradient.setColorAt(0, style.first);
    gradient.setColorAt(1, style.last);
    return gradient;
}

// The corners and the edge of every bubble of one look, cut from a box just
// large enough to hold its four corners around one pixel of straight edge:
// the shape's coverage (white), and the edge drawn alone. Each corner of a
// bubble is a `quarter` square of them; along a straight side the edge is
// the middle row or column, and the shape covers everything.
struct Outline {
    QImage shape;
    QImage edge;
    int quarter = 0;
};

struct OutlineKey {
    qreal radius;
    qreal tailRadius;
    bool tailOnRight;
    qreal borderWidth;
    QRgb border;
    qreal dpr;
    bool operator==(const OutlineKey &) const = default;
};

Outline makeOutline(const BubbleStyle &style, qreal dpr)
{
    Outline outline;
    const qreal reach = std::max({style.radius, style.tailRadius, style.hasBorder() ? style.borderWidth : 0.0});
    outline.quarter = int(std::ceil(reach * dpr)) + 1;
    const int side = 2 * outline.quarter + 1;
    const QRectF box(0, 0, side / dpr, side / dpr);
    for (QImage *picture : {&outline.shape, &outline.edge}) {
        *picture = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        picture->fill(Qt::transparent);
    }
    {
        QPainter painter(&outline.shape);
        painter.scale(dpr, dpr);
        paintLayer(painter, box, style, Layer::fill, Qt::white);
    }
    if (style.hasBorder()) {
        QPainter painter(&outline.edge);
        painter.scale(dpr, dpr);
        paintLayer(painter, box, style, Layer::edge, Qt::NoBrush);
    }
    return outline;
}

// The outline of a look, made once. A theme's change passes through many
// edge colours, so only the latest few looks are kept.
Outline outlineOf(const BubbleStyle &style, qreal dpr)
{
    static QMutex mutex;
    static std::vector<std::pair<OutlineKey, Outline>> kept;
    const OutlineKey key{style.radius,       style.tailRadius,
                         style.tailOnRight,  style.hasBorder() ? style.borderWidth : 0,
                         style.hasBorder() ? style.border.rgba() : 0, dpr};
    const QMutexLocker lock(&mutex);
    const auto found = std::find_if(kept.begin(), kept.end(), [&key](const auto &entry) { return entry.first == key; });
    if (found != kept.end())
        return found->second;
    if (kept.size() >= 16)
        kept.erase(kept.begin());
    kept.emplace_back(key, makeOutline(style, dpr));
    return kept.back().second;
}

// A bubble's nodes: the shadows' nine-patch, which owns its texture, and
// the fill, whose texture this node owns.
class FrameNode : public QSGNode {
public:
    QSGNinePatchNode *shadow = nullptr;
    qint64 shadowKey = 0;
    QSGImageNode *fill = nullptr;
    std::unique_ptr<QSGTexture> fillTexture;
    QSize fillPixels;
    BubbleStyle fillStyle;
};

} // namespace

BubbleFrame::BubbleFrame(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void BubbleFrame::changeTo(auto &field, const auto &value)
{
    if (field == value)
        return;
    field = value;
    emit changed();
    update();
}

void BubbleFrame::setColors(const QVariantList &colors)
{
    if (colors == m_colors)
        return;
    m_colors = colors;
    m_style.first = colors.isEmpty() ? QColor(Qt::transparent) : colors.first().value<QColor>();
    m_style.last = colors.size() < 2 ? m_style.first : colors.at(1).value<QColor>();
    emit changed();
    update();
}

void BubbleFrame::setBorderColor(const QColor &color)
{
    changeTo(m_style.border, color);
}

void BubbleFrame::setBorderWidth(qreal width)
{
    changeTo(m_style.borderWidth, width);
}

void BubbleFrame::setRadius(qreal radius)
{
    changeTo(m_style.radius, radius);
}

void BubbleFrame::setTailRadius(qreal radius)
{
    changeTo(m_style.tailRadius, radius);
}

void BubbleFrame::setTailOnRight(bool right)
{
    changeTo(m_style.tailOnRight, right);
}

void BubbleFrame::setShadows(const QVariantList &shadows)
{
    if (shadows == m_shadows)
        return;
    m_shadows = shadows;
    m_extent = ShadowPatch::extentOf(shadows);
    emit changed();
    update();
}

QPainterPath BubbleFrame::outline(const QRectF &rect, qreal topLeft, qreal topRight, qreal bottomRight,
                                  qreal bottomLeft)
{
    const qreal most = std::min(rect.width(), rect.height()) / 2;
    auto clampRadius = [most](qreal r) { return std::clamp(r, 0.0, std::max(most, 0.0)); };
    const qreal tl = clampRadius(topLeft), tr = clampRadius(topRight);
    const qreal br = clampRadius(bottomRight), bl = clampRadius(bottomLeft);
    QPainterPath path;
    path.moveTo(rect.left() + tl, rect.top());
    path.lineTo(rect.right() - tr, rect.top());
    path.arcTo(QRectF(rect.right() - 2 * tr, rect.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(rect.right(), rect.bottom() - br);
    path.arcTo(QRectF(rect.right() - 2 * br, rect.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(rect.left() + bl, rect.bottom());
    path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(rect.left(), rect.top() + tl);
    path.arcTo(QRectF(rect.left(), rect.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

QImage BubbleFrame::paintFillDirectly(QSize pixels, qreal dpr, const BubbleStyle &style)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (pixels.isEmpty())
        return image;
    QPainter painter(&image);
    painter.scale(dpr, dpr);
    const QRectF box(0, 0, pixels.width() / dpr, pixels.height() / dpr);
    paintLayer(painter, box, style, Layer::fill, gradientOver(box.size(), style));
    if (style.hasBorder())
        paintLayer(painter, box, style, Layer::edge, Qt::NoBrush);
    return image;
}

QImage BubbleFrame::paintFill(QSize pixels, qreal dpr, const BubbleStyle &style)
{
    const Outline shared = outlineOf(style, dpr);
    const int q = shared.quarter;
    const int w = pixels.width();
    const int h = pixels.height();
    if (w < 2 * q || h < 2 * q)
        return paintFillDirectly(pixels, dpr, style);
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(image.rect(), gradientOver(pixels, style));

    // The corners of the four quarters at the bubble's four corners.
    const int far = shared.shape.width() - q;
    const auto corners = [&](const QImage &picture) {
        painter.drawImage(QPoint(0, 0), picture, QRect(0, 0, q, q));
        painter.drawImage(QPoint(w - q, 0), picture, QRect(far, 0, q, q));
        painter.drawImage(QPoint(0, h - q), picture, QRect(0, far, q, q));
        painter.drawImage(QPoint(w - q, h - q), picture, QRect(far, far, q, q));
    };
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    corners(shared.shape);
    if (style.hasBorder()) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        corners(shared.edge);
        // The straight sides: the picture's middle row or column, repeated
        // pixel for pixel (no smoothing).
        painter.drawImage(QRect(q, 0, w - 2 * q, q), shared.edge, QRect(q, 0, 1, q));
        painter.drawImage(QRect(q, h - q, w - 2 * q, q), shared.edge, QRect(q, far, 1, q));
        painter.drawImage(QRect(0, q, q, h - 2 * q), shared.edge, QRect(0, q, q, 1));
        painter.drawImage(QRect(w - q, q, q, h - 2 * q), shared.edge, QRect(far, q, q, 1));
    }
    return image;
}

void BubbleFrame::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode *BubbleFrame::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<FrameNode *>(old);
    // Drawn at whole pixels, as a painted item is.
    const QSize size(qRound(width()), qRound(height()));
    const bool casts = !m_shadows.isEmpty();
    // The software renderer places children added to a node it already
    // shows at the window's origin, not the item's: the node's children
    // stay as they were made, and a frame that starts or stops casting
    // shadows gets a fresh node.
    if (size.isEmpty() || !window() || (node && (node->shadow != nullptr) != casts)) {
        delete node;
        node = nullptr;
    }
    if (size.isEmpty() || !window())
        return nullptr;
    QQuickWindow *view = window();
    const qreal dpr = view->effectiveDevicePixelRatio();
    if (!node) {
        node = new FrameNode;
        if (casts) {
            node->shadow = view->createNinePatchNode();
            node->appendChildNode(node->shadow);
        }
        node->fill = view->createImageNode();
        node->fill->setOwnsTexture(false);
        node->fill->setFiltering(QSGTexture::Nearest);
        node->appendChildNode(node->fill);
    }

    if (casts) {
        const ShadowPatch patch = ShadowPatch::make(m_shadows, m_style.radius, QSizeF(width(), height()), m_extent,
                                                    dpr, {.stretch = true, .hollow = false});
        if (node->shadowKey != patch.image.cacheKey()) {
            // The software renderer reads the nine-patch's margins in
            // logical pixels of the picture.
            QImage picture = patch.image;
            if (!qFuzzyCompare(dpr, qreal(1)))
                picture.setDevicePixelRatio(dpr);
            node->shadow->setTexture(view->createTextureFromImage(picture));
            node->shadowKey = patch.image.cacheKey();
        }
        const qreal scaleX = patch.image.width() / patch.logicalSize.width();
        const qreal scaleY = patch.image.height() / patch.logicalSize.height();
        // The picture's ends along an axis it stretches; all of it along one
        // it holds whole.
        const auto ends = [](int end, int length, qreal scale) {
            return end > 0 ? std::pair(end / scale, (length - end - 1) / scale) : std::pair(0.0, 0.0);
        };
        const auto [left, right] = ends(patch.endX, patch.image.width(), scaleX);
        const auto [top, bottom] = ends(patch.endY, patch.image.height(), scaleY);
        node->shadow->setBounds(QRectF(-m_extent, -m_extent, width() + 2 * m_extent, height() + 2 * m_extent));
        node->shadow->setDevicePixelRatio(dpr);
        node->shadow->setPadding(left, top, right, bottom);
        node->shadow->update();
    }

    const QSize pixels = size * dpr;
    if (!node->fillTexture || node->fillPixels != pixels || node->fillStyle != m_style) {
        std::unique_ptr<QSGTexture> texture(view->createTextureFromImage(paintFill(pixels, dpr, m_style)));
        node->fill->setTexture(texture.get());
        node->fillTexture = std::move(texture);
        node->fillPixels = pixels;
        node->fillStyle = m_style;
    }
    node->fill->setRect(QRectF(QPointF(0, 0), QSizeF(size)));
    return node;
}

} // namespace pelm
