#include "features/friends/application/friend_lists_controller.h"

#include "features/friends/data/friends_repository.h"

namespace pelm {

FriendListsController::FriendListsController(FriendsRepository &repository, QObject *parent)
    : QObject(parent), m_repository(repository)
{
    reload();
}

std::optional<FriendList> FriendListsController::find(qint64 id) const
{
    for (const FriendList &list : m_lists) {
        if (list.id == id)
            return list;
    }
    return std::nullopt;
}

Job<void> FriendListsController::reload()
{
    try {
        m_lists = co_await m_repository.lists();
        m_loaded = true;
        emit changed();
    } catch (...) {
    }
}

const Provider<FriendListsController> friendListsProvider{
    "friendLists",
    [](ProviderContainer &c) { return std::make_unique<FriendListsController>(c.read(friendsRepositoryProvider)); },
    Lifetime::Account};

} // namespace pelm
