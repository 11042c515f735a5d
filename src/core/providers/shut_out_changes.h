#pragma once

#include "core/providers/provider_container.h"

#include <QObject>

namespace pelm {

// Tells that the user shut something out of the feed or let it back (a post
// hidden, a person or a community muted, and the reverse), wherever that was
// done: the settings that list what is shut out read it again.
class ShutOutChanges : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void notify() { emit changed(); }

signals:
    void changed();
};

// For the whole run, as the repositories that tell it.
extern const Provider<ShutOutChanges> shutOutChangesProvider;

} // namespace pelm
