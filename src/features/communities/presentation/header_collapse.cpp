/*
 * Decides whether a wheel turn moves the header, and finds the list whose position matters for
 * that. listAtTop() looks the list up through mainScrollable() on each call and keeps nothing
 * between calls.
 */
#include "features/communities/presentation/header_collapse.h"

#include <QQueue>
#include <QQuickItem>

#include <algorithm>

namespace pelm {

std::optional<double> collapseAfterWheel(double collapse, double extent, double deltaY, bool listAtTop)
{
    if (extent <= 0)
        return std::nullopt;
    collapse = std::clamp(collapse, 0.0, extent);
    if (deltaY < 0) {
        if (collapse >= extent)
            return std::nullopt;
        // With extent 100, collapse 80 and deltaY -30 the sum is 110, held to 100.
        return std::min(extent, collapse - deltaY);
    }
    if (deltaY > 0) {
        if (!listAtTop || collapse <= 0)
            return std::nullopt;
        return std::max(0.0, collapse - deltaY);
    }
    return std::nullopt;
}

QQuickItem *mainScrollable(QQuickItem *root)
{
    QQuickItem *best = nullptr;
    QQueue<QQuickItem *> queue;
    if (root)
        queue.enqueue(root);
    while (!queue.isEmpty()) {
        QQuickItem *item = queue.dequeue();
        // Skipping a hidden item skips its whole subtree, so lists inside hidden parents are not
        // considered.
        if (!item->isVisible())
            continue;
        // The comparison is strict and the walk goes level by level, so of two equally tall views
        // the outer one wins.
        if (item->inherits("QQuickFlickable") && (!best || item->height() > best->height()))
            best = item;
        for (QQuickItem *child : item->childItems())
            queue.enqueue(child);
    }
    return best;
}

bool listAtTop(QQuickItem *root)
{
    QQuickItem *list = mainScrollable(root);
    return !list || list->property("atYBeginning").toBool();
}

} // namespace pelm
