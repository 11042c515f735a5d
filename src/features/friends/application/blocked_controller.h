#pragma once

#include "core/models/async_value.h"
#include "core/models/user.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "core/utils/latest.h"

#include <QList>
#include <QObject>

#include <variant>

namespace pelm {

class FriendsRepository;

// The users the viewer has blocked, and unblocking them.
class BlockedController : public QObject {
    Q_OBJECT
public:
    explicit BlockedController(FriendsRepository &repository, QObject *parent = nullptr);

    const AsyncValue<QList<User>> &state() const { return m_state; }
    QString errorMessage() const { return m_state.errorMessage(); }

    // The first load; its failure becomes the error state.
    void build();
    // Shows loading, then the list or the failure; the newest load wins.
    // Never fails.
    Job<void> reload();
    // Takes the user off the list at once and unblocks them; then reads the
    // list again. A failure puts the list back as it was and passes to the
    // caller. A user without a user name cannot be unblocked here.
    Job<void> unblock(User user);

signals:
    void stateChanged();

private:
    Job<void> load();
    void setState(AsyncValue<QList<User>> next);

    FriendsRepository &m_repository;
    AsyncValue<QList<User>> m_state;
    // Each load renews it: only the latest one's answer lands.
    Latest m_loads;
};

// Per account, while a page shows it: the next page to open loads afresh.
extern const Family<BlockedController, std::monostate> blockedProvider;

} // namespace pelm
