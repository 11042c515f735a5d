#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace pelm {

// The fill of a message bubble: a rounded box whose one bottom corner (the
// side the bubble stands on) is rounded less, filled with a gradient from
// the top left to the bottom right corner, with an optional hairline edge.
class BubbleFrame : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // Two colours: the top left's and the bottom right's.
    Q_PROPERTY(QVariantList colors READ colors WRITE setColors NOTIFY changed)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY changed)
    Q_PROPERTY(qreal borderWidth READ borderWidth WRITE setBorderWidth NOTIFY changed)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY changed)
    // The smaller radius of the corner the bubble points from.
    Q_PROPERTY(qreal tailRadius READ tailRadius WRITE setTailRadius NOTIFY changed)
    // That corner is the bottom right one (own messages), else the bottom left.
    Q_PROPERTY(bool tailOnRight READ tailOnRight WRITE setTailOnRight NOTIFY changed)
public:
    explicit BubbleFrame(QQuickItem *parent = nullptr);

    QVariantList colors() const { return m_colors; }
    void setColors(const QVariantList &colors);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color);
    qreal borderWidth() const { return m_borderWidth; }
    void setBorderWidth(qreal width);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    qreal tailRadius() const { return m_tailRadius; }
    void setTailRadius(qreal radius);
    bool tailOnRight() const { return m_tailOnRight; }
    void setTailOnRight(bool right);

    void paint(QPainter *painter) override;

    // The outline of `rect` with its corners rounded: top left, top right,
    // bottom right, bottom left (each kept to half the shorter side).
    static QPainterPath outline(const QRectF &rect, qreal topLeft, qreal topRight, qreal bottomRight,
                                qreal bottomLeft);

signals:
    void changed();

private:
    void changeTo(auto &field, const auto &value);

    QVariantList m_colors;
    QColor m_borderColor = Qt::transparent;
    qreal m_borderWidth = 0;
    qreal m_radius = 12;
    qreal m_tailRadius = 6;
    bool m_tailOnRight = false;
};

} // namespace pelm
