#include "core/widgets/picture_node.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSGImageNode>

namespace pelm {

namespace {

class PictureNode : public QSGNode {
public:
    qint64 key = 0;
    QSGImageNode *image = nullptr;
};

} // namespace

QSGNode *updatePictureNode(QQuickItem *item, QSGNode *old, const QImage &picture, const QRectF &rect)
{
    auto *node = static_cast<PictureNode *>(old);
    if (picture.isNull() || rect.isEmpty() || !item->window()) {
        delete node;
        return nullptr;
    }
    if (!node || node->key != picture.cacheKey()) {
        // A fresh node rather than a new child of the shown one: the software
        // renderer places a child added to a shown node at the window's
        // origin.
        delete node;
        node = new PictureNode;
        node->key = picture.cacheKey();
        node->image = item->window()->createImageNode();
        node->image->setTexture(item->window()->createTextureFromImage(picture, QQuickWindow::TextureCanUseAtlas));
        node->image->setOwnsTexture(true);
        node->image->setFiltering(QSGTexture::Linear);
        node->appendChildNode(node->image);
    }
    if (node->image->rect() != rect)
        node->image->setRect(rect);
    return node;
}

} // namespace pelm
