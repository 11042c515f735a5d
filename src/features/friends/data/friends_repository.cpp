#include "features/friends/data/friends_repository.h"

#include "core/models/json_utils.h"
#include "core/network/api_client.h"
#include "core/providers/root_providers.h"

namespace pelm {

Job<QList<FriendList>> FriendsRepository::lists()
{
    const auto response = co_await m_api.get(QStringLiteral("/friend-lists"));
    co_return field::list(response.data, "data", &FriendList::fromJson);
}

Job<QList<User>> FriendsRepository::friends(QString username, QString q)
{
    QueryParams query;
    if (const QString trimmed = q.trimmed(); !trimmed.isEmpty())
        query.append({QStringLiteral("q"), trimmed});
    const auto response =
        co_await m_api.get(QStringLiteral("/users/") + pathSegment(username) + QStringLiteral("/friends"), query);
    co_return field::list(response.data, "data", [](const Json &user) { return User::fromJson(user); });
}

Job<QList<User>> FriendsRepository::blocked()
{
    const auto response = co_await m_api.get(QStringLiteral("/me/blocked"));
    co_return field::list(response.data, "data", [](const Json &user) { return User::fromJson(user); });
}

Job<Relationship> FriendsRepository::unblock(QString username)
{
    const auto response =
        co_await m_api.del(QStringLiteral("/users/") + pathSegment(username) + QStringLiteral("/block"));
    const Json &body = response.data;
    if (body.is_object()) {
        const auto it = body.find("relationship");
        if (it != body.end() && it->is_object())
            co_return Relationship::fromJson(*it);
    }
    co_return Relationship{};
}

const Provider<FriendsRepository> friendsRepositoryProvider{
    "friendsRepository",
    [](ProviderContainer &c) { return std::make_unique<FriendsRepository>(c.read(apiClientProvider)); }};

} // namespace pelm
