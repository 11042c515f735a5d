#pragma once

#include "core/providers/provider_container.h"

#include <QObject>
#include <QString>

namespace pelm {

// Tells that the user shut something out of the feed or let it back (a post
// hidden, a person or a community muted, and the reverse), wherever that was
// done: the settings that list what is shut out read it again.
class ShutOutChanges : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void notify() { emit changed(); }
    // A person (by username) or a community (by slug) muted or let back.
    void notifySourceMuted(bool community, const QString &key, bool muted)
    {
        emit sourceMuted(community, key, muted);
        emit changed();
    }

signals:
    void changed();
    void sourceMuted(bool community, const QString &key, bool muted);
};

// For the whole run, as the repositories that tell it.
extern const Provider<ShutOutChanges> shutOutChangesProvider;

} // namespace pelm
