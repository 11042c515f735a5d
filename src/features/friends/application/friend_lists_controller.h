#pragma once

#include "core/models/people.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QList>
#include <QObject>

#include <optional>

namespace pelm {

class FriendsRepository;

// The viewer's friend lists, fetched when first read and kept for the
// session; whatever changes a list reloads them here, so every view that
// offers the lists follows.
class FriendListsController : public QObject {
    Q_OBJECT
public:
    explicit FriendListsController(FriendsRepository &repository, QObject *parent = nullptr);

    // Whether a fetch has brought the lists (a failed first fetch leaves
    // them unknown).
    bool loaded() const { return m_loaded; }
    const QList<FriendList> &lists() const { return m_lists; }
    // The list of that id among those known.
    std::optional<FriendList> find(qint64 id) const;

    // Fetches again; a failure keeps what was known. Never fails.
    Job<void> reload();

signals:
    void changed();

private:
    FriendsRepository &m_repository;
    QList<FriendList> m_lists;
    bool m_loaded = false;
};

extern const Provider<FriendListsController> friendListsProvider;

} // namespace pelm
