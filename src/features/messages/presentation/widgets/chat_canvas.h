#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QQuickItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

namespace pelm {

// One soft coloured light of the chat background: a radial gradient from
// `color` at the centre to nothing at 0.68 of the radius.
struct ChatGlow {
    QPointF centre;
    qreal radius = 0;
    QColor color;
};

// Where the background of a W × H area puts its three lights and its dots.
// A light's centre is the point of the area at its alignment and may lie
// outside; dots sit on a grid of `dotStep` from (dotStart, dotStart), every
// grid point inside the area.
struct ChatCanvasGeometry {
    static constexpr qreal dotStart = 1;
    static constexpr qreal dotStep = 22;
    static constexpr qreal dotRadius = 1;
    // The gradient runs out here, as a fraction of the radius.
    static constexpr qreal glowFade = 0.68;

    QList<ChatGlow> glows;
    int columns = 0;
    int rows = 0;

    qreal dotX(int column) const { return dotStart + column * dotStep; }
    qreal dotY(int row) const { return dotStart + row * dotStep; }

    // The dark variant dims the lights a little.
    static ChatCanvasGeometry of(QSizeF size, bool dark);
};

// The background behind a conversation's messages: a flat base, three large
// soft lights and a fine grid of dots. What is put inside it is drawn over
// it; the picture stays while a list scrolls over it and is painted again
// only when the area's size or one of the three inputs changes.
//
// A list scrolling over it has it drawn again at every frame. The picture is
// opaque, and it is laid in bands a few dozen pixels high: Qt's software
// renderer hands a blit of many rows to threads and waits for them, which
// cost a scrolled conversation a quarter of each frame, while a band is one
// plain copy.
class ChatCanvas : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    // The palette's chat background and dot colours; until a view sets them,
    // those of the light or the dark palette, as `dark` says.
    Q_PROPERTY(QColor baseColor READ baseColor WRITE setBaseColor RESET resetBaseColor NOTIFY baseColorChanged)
    Q_PROPERTY(QColor dotColor READ dotColor WRITE setDotColor RESET resetDotColor NOTIFY dotColorChanged)
public:
    explicit ChatCanvas(QQuickItem *parent = nullptr);

    bool dark() const { return m_dark; }
    void setDark(bool dark);
    QColor baseColor() const;
    void setBaseColor(const QColor &color);
    void resetBaseColor();
    QColor dotColor() const;
    void setDotColor(const QColor &color);
    void resetDotColor();

    // How many times the picture was painted (a scroll over it costs none).
    int paintCount() const { return m_paints; }
    // The height of a band, in device pixels.
    static constexpr int bandRows = 64;

    // The background of `size` on `painter`.
    static void paintBackground(QPainter &painter, QSizeF size, bool dark, const QColor &base, const QColor &dots);

signals:
    void darkChanged();
    void baseColorChanged();
    void dotColorChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void changeColours(const QColor &base, const QColor &dots);
    void repaint();

    bool m_dark = false;
    // Invalid: the palette's of the current brightness.
    QColor m_base;
    QColor m_dots;
    int m_paints = 0;
    // Changes that call for the picture anew, and how many it was painted
    // after.
    int m_changes = 0;
    int m_paintedAt = -1;
};

} // namespace pelm
