#pragma once

#include "core/providers/provider_container.h"

#include <QList>
#include <QObject>

namespace pelm {

// Lists that a change makes stale everywhere at once (the friends one may
// invite, after an invitation; the people behind each answer to an event,
// after an answer): every member of the family is dropped, and each screen
// that shows one takes a fresh one in its place, which loads anew.

// Drops every member of `family` that lives now.
template<class T, class Key>
void invalidateEvery(ProviderContainer &container, const Family<T, Key> &family)
{
    QList<Key> keys;
    container.forEach(family, [&keys](const Key &key, T &) { keys.append(key); });
    for (const Key &key : keys)
        container.invalidate(family, key);
}

// Runs `rewatch` on `context` each time members of `family` are dropped,
// whoever dropped them: the screen watches the fresh member instead of the
// one it held.
template<class T, class Key, class Rewatch>
QMetaObject::Connection onInvalidated(ProviderContainer &container, const Family<T, Key> &family, QObject *context,
                                      Rewatch rewatch)
{
    return QObject::connect(&container, &ProviderContainer::invalidated, context,
                            [family = &family, rewatch = std::move(rewatch)](const void *provider) {
                                if (provider == family)
                                    rewatch();
                            });
}

} // namespace pelm
