/*
 * Keeps the blocked users as a list and takes people off it. The list core gets its rows from
 * fetch(), which wraps the repository's whole answer as one page and so ignores the cursor.
 * Unblocking removes the row first and then asks the service; success goes on to FriendsSync,
 * failure puts the row back.
 */
#include "features/friends/application/blocked_controller.h"

#include "features/friends/application/friends_sync.h"
#include "features/friends/data/friends_repository.h"

namespace pelm {

BlockedController::BlockedController(FriendsRepository &repository, FriendsSync &sync, QObject *parent)
    : QObject(parent),
      m_repository(repository),
      m_sync(sync),
      m_people({
          .load = [this](const ListCursor &) { return fetch(); },
          .failureText = QStringLiteral("Что-то пошло не так."),
      })
{
}

Job<UsersPage> BlockedController::fetch()
{
    QList<User> users = co_await m_repository.blocked();
    co_return UsersPage{std::move(users)};
}

void BlockedController::reload()
{
    m_people.refresh();
}

Job<void> BlockedController::unblock(User user)
{
    if (!user.hasUsername())
        co_return;
    throwIfFailedBeforeLoading(*m_people.model());
    const auto taken = m_people.take(user.id);
    try {
        co_await m_repository.unblock(*user.username);
    } catch (...) {
        // A reload may have brought the user back while the request ran; restoring them again
        // would give two rows.
        if (taken && !m_people.contains(user.id))
            m_people.restore(*taken);
        throw;
    }
    m_sync.afterRelationshipChange();
}

const Family<BlockedController, std::monostate> blockedProvider{
    "blocked",
    [](ProviderContainer &c, const std::monostate &) {
        return std::make_unique<BlockedController>(c.read(friendsRepositoryProvider), c.read(friendsSyncProvider));
    },
    true, Lifetime::Account};

} // namespace pelm
