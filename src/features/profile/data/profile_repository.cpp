#include "features/profile/data/profile_repository.h"

#include "core/network/answer_readers.h"
#include "core/network/api_client.h"
#include "core/providers/root_providers.h"

namespace pelm {

Job<User> ProfileRepository::fetchUser(QString username)
{
    const auto response = co_await m_api.get(QStringLiteral("/users/") + pathSegment(username));
    co_return User::fromJson(dataObject(response.data));
}

const Provider<ProfileRepository> profileRepositoryProvider{
    "profileRepository",
    [](ProviderContainer &c) { return std::make_unique<ProfileRepository>(c.read(apiClientProvider)); }};

} // namespace pelm
