/*
 * Asks the service for the newest builds, whole or for one platform. Both methods send the same
 * request and pass its answer through bodyOf(), so the parsing that follows gets an object even
 * where the body was null.
 */
#include "features/updates/data/updates_repository.h"

#include "core/network/api_client.h"
#include "core/providers/root_providers.h"

namespace pelm {

QString currentReleasePlatform()
{
#ifdef Q_OS_WIN
    return QStringLiteral("windows");
#else
    return QStringLiteral("linux");
#endif
}

namespace {

Json bodyOf(const ApiResponse &response)
{
    return response.data.is_null() ? Json::object() : response.data;
}

} // namespace

Job<AppReleases> UpdatesRepository::releases()
{
    const auto response = co_await m_client.get(QStringLiteral("/app/releases"));
    co_return AppReleases::fromJson(bodyOf(response));
}

// The platform is taken by value because it is needed after the request: the coroutine keeps its
// own copy across the suspension, where a reference could dangle.
Job<std::optional<AppRelease>> UpdatesRepository::releaseFor(QString platform)
{
    const auto response = co_await m_client.get(QStringLiteral("/app/releases"));
    const Json body = bodyOf(response);
    // The whole answer is read as usual first, so a malformed one fails the
    // same way whichever platform asks.
    AppReleases::fromJson(body);
    const std::string key = platform.toStdString();
    co_return field::nested(body, key, &AppRelease::fromJson);
}

const Provider<UpdatesRepository> updatesRepositoryProvider{
    "updatesRepository",
    [](ProviderContainer &c) { return std::make_unique<UpdatesRepository>(c.read(apiClientProvider)); }};

} // namespace pelm
