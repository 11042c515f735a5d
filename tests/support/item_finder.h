#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QQuickItem;

namespace pelm::testing {

// Views made by a Repeater, Loader, ListView or StackView hang in the item
// tree, not the object tree: these look through both.

// Every item or object named `name` under `root` (root included), in tree order.
QList<QObject *> findAll(QObject *root, const QString &name);
// The first one, or null.
QObject *findObject(QObject *root, const QString &name);
// The first item named `name`, or null.
QQuickItem *findItem(QObject *root, const QString &name);
// The first item named `name` that is visible on screen, or null.
QQuickItem *findVisibleItem(QObject *root, const QString &name);

} // namespace pelm::testing
