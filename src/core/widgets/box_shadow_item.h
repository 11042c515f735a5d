#pragma once

#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace pelm {

// Paints a list of box shadows (colour, offset, blur, spread) of a rounded
// box. The item covers the box plus `extent` on every side, so a view sets
// `anchors.fill: box; anchors.margins: -shadow.extent` and puts it behind the
// box. The blurred masks are cached by geometry, so a colour change (the
// theme transition) only re-tints them.
class BoxShadowItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(BoxShadows)
    Q_PROPERTY(QVariantList shadows READ shadows WRITE setShadows NOTIFY shadowsChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(qreal extent READ extent NOTIFY shadowsChanged)
public:
    explicit BoxShadowItem(QQuickItem *parent = nullptr);

    QVariantList shadows() const { return m_shadows; }
    void setShadows(const QVariantList &shadows);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    // How far the painted shadows may reach beyond the box.
    qreal extent() const { return m_extent; }

    void paint(QPainter *painter) override;

    // The blur sigma of a blur radius, as the shadows are specified.
    static qreal sigmaForBlur(qreal blurRadius);

signals:
    void shadowsChanged();
    void radiusChanged();

private:
    QVariantList m_shadows;
    qreal m_radius = 0;
    qreal m_extent = 0;
};

} // namespace pelm
