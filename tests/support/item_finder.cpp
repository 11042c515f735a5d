/*
 * Looks objects up by name in a live QML scene. Each lookup first makes the list views build their
 * pending rows, then walks again from the same root to gather matches, which the single-object
 * finders filter. Both walks go depth first, an item's visual children before its QObject
 * children.
 */
#include "support/item_finder.h"

#include <QQuickItem>

namespace pelm::testing {

namespace {

void collect(QObject *object, const QString &name, QList<QObject *> &out, QSet<QObject *> &seen)
{
    if (!object || seen.contains(object))
        return;
    // An item is often both a visual child and a QObject child; marking it before descending lists
    // it once.
    seen.insert(object);
    if (object->objectName() == name)
        out << object;
    if (auto *item = qobject_cast<QQuickItem *>(object)) {
        for (QQuickItem *child : item->childItems())
            collect(child, name, out, seen);
    }
    for (QObject *child : object->children())
        collect(child, name, out, seen);
}

// A list view makes the rows of a change when its window next polishes;
// the finder lays them out first, as the next frame would.
void layOutListViews(QObject *object, QSet<QObject *> &seen)
{
    if (!object || seen.contains(object))
        return;
    seen.insert(object);
    if (object->inherits("QQuickItemView"))
        QMetaObject::invokeMethod(object, "forceLayout");
    // Children are read after forceLayout, so rows it has just made are walked too.
    if (auto *item = qobject_cast<QQuickItem *>(object)) {
        for (QQuickItem *child : item->childItems())
            layOutListViews(child, seen);
    }
    for (QObject *child : object->children())
        layOutListViews(child, seen);
}

} // namespace

QList<QObject *> findAll(QObject *root, const QString &name)
{
    // Each walk needs its own set: with a shared one, collect would stop at the root.
    QSet<QObject *> laidOut;
    layOutListViews(root, laidOut);
    QList<QObject *> out;
    QSet<QObject *> seen;
    collect(root, name, out, seen);
    return out;
}

QObject *findObject(QObject *root, const QString &name)
{
    // With no match, value(0) gives null.
    return findAll(root, name).value(0);
}

QQuickItem *findItem(QObject *root, const QString &name)
{
    for (QObject *object : findAll(root, name)) {
        if (auto *item = qobject_cast<QQuickItem *>(object))
            return item;
    }
    return nullptr;
}

QQuickItem *findVisibleItem(QObject *root, const QString &name)
{
    for (QObject *object : findAll(root, name)) {
        auto *item = qobject_cast<QQuickItem *>(object);
        if (item && item->isVisible())
            return item;
    }
    return nullptr;
}

} // namespace pelm::testing
