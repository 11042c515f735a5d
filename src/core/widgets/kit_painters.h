#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace pelm {

// A rounded box filled with a gradient from its top-left to its bottom-right
// corner; `colors` are spread evenly unless `stops` gives their positions.
// Its picture is shared by every box of the same look and size (the avatars
// of one person down a list), and drawn without an item-sized buffer of its
// own.
class GradientBoxItem : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(GradientBox)
    Q_PROPERTY(QVariantList colors READ colors WRITE setColors NOTIFY changed)
    Q_PROPERTY(QVariantList stops READ stops WRITE setStops NOTIFY changed)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY changed)
public:
    explicit GradientBoxItem(QQuickItem *parent = nullptr);

    QVariantList colors() const { return m_colors; }
    void setColors(const QVariantList &colors);
    QVariantList stops() const { return m_stops; }
    void setStops(const QVariantList &stops);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

    // The box's picture at `size` device pixels and `radius`.
    QImage picture(const QSize &size, qreal radius) const;

signals:
    void changed();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QVariantList m_colors;
    QVariantList m_stops;
    qreal m_radius = 0;
};

// The application's mark: a gradient disc with a ring of six curved strokes
// and six dots, laid out on a 64 × 64 grid.
class BrandMarkItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(BrandMark)
public:
    explicit BrandMarkItem(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;
};

} // namespace pelm
