#include "features/notifications/data/notifications_repository.h"

#include "core/models/json_utils.h"
#include "core/network/api_client.h"
#include "core/providers/root_providers.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace pelm {

namespace {

// A counter the service sent, read leniently; none when it is missing or no
// number. Kept within int, since a badge can show no more anyway.
std::optional<int> counterOf(const ApiResponse &response, const char *key)
{
    const auto count = parseInt(field::at(response.data, key));
    if (!count)
        return std::nullopt;
    return int(std::clamp<qint64>(*count, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

Job<Paginated<AppNotification>> NotificationsRepository::list(int page, bool unreadOnly)
{
    QueryParams query{{QStringLiteral("page"), page}};
    if (unreadOnly)
        query.append({QStringLiteral("unread"), 1});
    const auto response = co_await m_api.get(QStringLiteral("/notifications"), query);
    if (!response.data.is_object())
        throw FormatError("the notifications answer has no body");
    co_return Paginated<AppNotification>::fromJson(response.data, &AppNotification::fromJson);
}

Job<int> NotificationsRepository::unreadCount()
{
    const auto response = co_await m_api.get(QStringLiteral("/notifications/unread-count"));
    co_return counterOf(response, "count").value_or(0);
}

Job<std::optional<int>> NotificationsRepository::markRead(QString id)
{
    // An empty id would leave "//" in the path and address another call.
    if (id.isEmpty())
        throw std::invalid_argument("no notification to mark read");
    const auto response =
        co_await m_api.post(QStringLiteral("/notifications/") + pathSegment(id) + QStringLiteral("/read"));
    co_return counterOf(response, "unread_count");
}

Job<void> NotificationsRepository::markAllRead()
{
    co_await m_api.post(QStringLiteral("/notifications/read"));
}

const Provider<NotificationsRepository> notificationsRepositoryProvider{
    "notificationsRepository",
    [](ProviderContainer &c) { return std::make_unique<NotificationsRepository>(c.read(apiClientProvider)); }};

} // namespace pelm
