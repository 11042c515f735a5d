#pragma once

#include <QImage>
#include <QRectF>

class QQuickItem;
class QSGNode;

namespace pelm {

// For an item's updatePaintNode: shows `picture` over `rect` through one
// image node, making its texture again only when the picture itself changed
// (a new size or place of the item only moves the node). Returns the node to
// hand back, or null (deleting `old`) without a picture. Unlike a painted
// item, nothing item-sized is allocated or blended while the picture is
// missing, and items showing one shared picture hold it once.
QSGNode *updatePictureNode(QQuickItem *item, QSGNode *old, const QImage &picture, const QRectF &rect);

} // namespace pelm
