#include "features/friends/data/friends_repository.h"

#include "core/network/api_client.h"
#include "core/providers/root_providers.h"

namespace pelm {

Job<QList<FriendList>> FriendsRepository::lists()
{
    const auto response = co_await m_api.get(QStringLiteral("/friend-lists"));
    co_return field::list(response.data, "data", &FriendList::fromJson);
}

const Provider<FriendsRepository> friendsRepositoryProvider{
    "friendsRepository",
    [](ProviderContainer &c) { return std::make_unique<FriendsRepository>(c.read(apiClientProvider)); }};

} // namespace pelm
