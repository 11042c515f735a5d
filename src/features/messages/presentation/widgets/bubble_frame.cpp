#include "features/messages/presentation/widgets/bubble_frame.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace pelm {

BubbleFrame::BubbleFrame(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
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
    changeTo(m_colors, colors);
}

void BubbleFrame::setBorderColor(const QColor &color)
{
    changeTo(m_borderColor, color);
}

void BubbleFrame::setBorderWidth(qreal width)
{
    changeTo(m_borderWidth, width);
}

void BubbleFrame::setRadius(qreal radius)
{
    changeTo(m_radius, radius);
}

void BubbleFrame::setTailRadius(qreal radius)
{
    changeTo(m_tailRadius, radius);
}

void BubbleFrame::setTailOnRight(bool right)
{
    changeTo(m_tailOnRight, right);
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

void BubbleFrame::paint(QPainter *painter)
{
    const QRectF box(0, 0, width(), height());
    if (box.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing, true);
    const qreal right = m_tailOnRight ? m_tailRadius : m_radius;
    const qreal left = m_tailOnRight ? m_radius : m_tailRadius;
    const QPainterPath shape = outline(box, m_radius, m_radius, right, left);

    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    const QColor first = m_colors.isEmpty() ? QColor(Qt::transparent) : m_colors.first().value<QColor>();
    const QColor last = m_colors.size() < 2 ? first : m_colors.at(1).value<QColor>();
    gradient.setColorAt(0, first);
    gradient.setColorAt(1, last);
    painter->fillPath(shape, gradient);

    if (m_borderWidth > 0 && m_borderColor.alpha() > 0) {
        // The edge lies inside the box, as a border of the box would.
        const qreal inset = m_borderWidth / 2;
        const QRectF inner = box.adjusted(inset, inset, -inset, -inset);
        painter->setPen(QPen(m_borderColor, m_borderWidth));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(outline(inner, m_radius - inset, m_radius - inset, right - inset, left - inset));
    }
}

} // namespace pelm
