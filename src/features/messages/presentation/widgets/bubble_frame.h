#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QQuickItem>
#include <QRectF>
#include <QSize>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace pelm {

// The look of a bubble's fill, in logical pixels: a rounded box whose one
// bottom corner (the side the bubble stands on) is rounded less, filled
// with a gradient from the top left to the bottom right corner, with an
// optional hairline edge.
struct BubbleStyle {
    // The top left's colour and the bottom right's.
    QColor first = Qt::transparent;
    QColor last = Qt::transparent;
    QColor border = Qt::transparent;
    qreal borderWidth = 0;
    qreal radius = 12;
    // The smaller radius of the corner the bubble points from.
    qreal tailRadius = 6;
    // That corner is the bottom right one (own messages), else the bottom left.
    bool tailOnRight = false;

    bool hasBorder() const { return borderWidth > 0 && border.alpha() > 0; }
    bool operator==(const BubbleStyle &) const = default;
};

// A message bubble's frame: its shadows and its fill. A conversation shows
// many bubbles, each of its own size, and makes new ones as it scrolls, so
// what does not depend on the size is made once per look and shared: the
// shadows are one picture whose middle stretches (see ShadowPatch), and the
// rounded corners and the edge are cut from one small picture. A bubble
// only fills its own gradient, which runs over its own size, with no path
// to trace or stroke.
class BubbleFrame : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // Two colours: the top left's and the bottom right's.
    Q_PROPERTY(QVariantList colors READ colors WRITE setColors NOTIFY changed)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY changed)
    Q_PROPERTY(qreal borderWidth READ borderWidth WRITE setBorderWidth NOTIFY changed)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY changed)
    Q_PROPERTY(qreal tailRadius READ tailRadius WRITE setTailRadius NOTIFY changed)
    Q_PROPERTY(bool tailOnRight READ tailOnRight WRITE setTailOnRight NOTIFY changed)
    // The shadows the bubble casts beyond its bounds, as BoxShadows takes them.
    Q_PROPERTY(QVariantList shadows READ shadows WRITE setShadows NOTIFY changed)
public:
    explicit BubbleFrame(QQuickItem *parent = nullptr);

    QVariantList colors() const { return m_colors; }
    void setColors(const QVariantList &colors);
    QColor borderColor() const { return m_style.border; }
    void setBorderColor(const QColor &color);
    qreal borderWidth() const { return m_style.borderWidth; }
    void setBorderWidth(qreal width);
    qreal radius() const { return m_style.radius; }
    void setRadius(qreal radius);
    qreal tailRadius() const { return m_style.tailRadius; }
    void setTailRadius(qreal radius);
    bool tailOnRight() const { return m_style.tailOnRight; }
    void setTailOnRight(bool right);
    QVariantList shadows() const { return m_shadows; }
    void setShadows(const QVariantList &shadows);

    const BubbleStyle &style() const { return m_style; }

    // The fill of a box of `pixels` device pixels at `dpr` device pixels per
    // logical one: the gradient over the whole box, the corners and the edge
    // from the look's shared picture.
    static QImage paintFill(QSize pixels, qreal dpr, const BubbleStyle &style);
    // The same traced and stroked as paths: for a box too small to hold the
    // shared corners, and as the measure of the fill above.
    static QImage paintFillDirectly(QSize pixels, qreal dpr, const BubbleStyle &style);

    // The outline of `rect` with its corners rounded: top left, top right,
    // bottom right, bottom left (each kept to half the shorter side).
    static QPainterPath outline(const QRectF &rect, qreal topLeft, qreal topRight, qreal bottomRight,
                                qreal bottomLeft);

signals:
    void changed();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void changeTo(auto &field, const auto &value);

    QVariantList m_colors;
    BubbleStyle m_style;
    QVariantList m_shadows;
    qreal m_extent = 0;
};

} // namespace pelm
