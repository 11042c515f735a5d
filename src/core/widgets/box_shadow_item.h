#pragma once

#include <QFuture>
#include <QImage>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace pelm {

// The picture of a list of box shadows (colour, offset, blur, spread) around
// a rounded box, made small enough to be shared: along an axis where the box
// is long enough, the picture holds only the two ends and one pixel of the
// uniform middle, which a view stretches to the box's length (a nine-patch).
// Along a shorter axis it holds the box's whole length.
struct ShadowPatch {
    QImage image;
    // Device pixels of the picture's left/top end along each axis; the next
    // pixel is the one stretched, and the rest is the right/bottom end. Zero
    // where the axis holds the whole length and nothing stretches.
    int endX = 0;
    int endY = 0;
    // The picture's size in logical pixels (the painted box plus the extent
    // on every side).
    QSizeF logicalSize;

    bool stretchesX() const { return endX > 0; }
    bool stretchesY() const { return endY > 0; }

    // The shadows of a box of `box` (logical pixels) with corner `radius`,
    // covering the box plus `extent` on every side, at `dpr` device pixels
    // per logical one. Pictures are cached by what they depend on, so the
    // many cards of a list make one.
    struct Options {
        // Off: the picture is the whole box's, nothing stretched.
        bool stretch = true;
        // Nothing is painted under the box (from one pixel in from its
        // edge), which an opaque box would cover anyway.
        bool hollow = false;
    };
    static ShadowPatch make(const QVariantList &shadows, qreal radius, QSizeF box, qreal extent, qreal dpr,
                            Options options);
    // The same patch, its picture made on a thread of the shadows' own when
    // it is not cached yet: the shadows a frame needs are asked for as the
    // items are polished, made side by side, and waited for as each is drawn.
    struct Pending;
    static Pending request(const QVariantList &shadows, qreal radius, QSizeF box, qreal extent, qreal dpr,
                           Options options);
    // How far the shadows may reach beyond the box, in whole pixels.
    static qreal extentOf(const QVariantList &shadows);
};

// A patch whose picture may still be being made.
struct ShadowPatch::Pending {
    ShadowPatch patch; // all but the picture
    QFuture<QImage> picture;

    // Waits for the picture.
    ShadowPatch take() const
    {
        ShadowPatch done = patch;
        done.image = picture.result();
        return done;
    }
};

// Paints a list of box shadows of a rounded box. The item covers the box plus
// `extent` on every side, so a view sets `anchors.fill: box;
// anchors.margins: -shadow.extent` and puts it behind the box. It draws a
// shared nine-patch picture rather than a picture of its own size: lists of
// cards would otherwise blur and hold one card-sized picture per card.
class BoxShadowItem : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(BoxShadows)
    Q_PROPERTY(QVariantList shadows READ shadows WRITE setShadows NOTIFY shadowsChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(qreal extent READ extent NOTIFY shadowsChanged)
    // The box drawn over the shadows is opaque: what it covers is neither
    // painted nor blended, which in a list of cards is most of each shadow.
    Q_PROPERTY(bool opaqueBox READ opaqueBox WRITE setOpaqueBox NOTIFY opaqueBoxChanged)
public:
    explicit BoxShadowItem(QQuickItem *parent = nullptr);

    QVariantList shadows() const { return m_shadows; }
    void setShadows(const QVariantList &shadows);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    // How far the painted shadows may reach beyond the box.
    qreal extent() const { return m_extent; }
    bool opaqueBox() const { return m_opaqueBox; }
    void setOpaqueBox(bool opaque);

    // The blur sigma of a blur radius, as the shadows are specified.
    static qreal sigmaForBlur(qreal blurRadius);

signals:
    void shadowsChanged();
    void radiusChanged();
    void opaqueBoxChanged();

protected:
    void updatePolish() override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    // Asks for the picture anew at the next polish and draws it next frame.
    void repaint();
    QSizeF boxSize() const;

    // The picture asked for at the last polish, and how many changes the
    // item had seen then.
    std::optional<ShadowPatch::Pending> m_request;
    quint64 m_requestedAt = 0;
    quint64 m_changes = 0;
    QVariantList m_shadows;
    qreal m_radius = 0;
    qreal m_extent = 0;
    bool m_opaqueBox = false;
};

} // namespace pelm
