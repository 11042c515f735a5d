#pragma once

#include "core/models/notification.h"
#include "core/models/paginated.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QString>

namespace pelm {

class ApiClient;

// The service's four notification calls.
class NotificationsRepository {
public:
    explicit NotificationsRepository(ApiClient &api) : m_api(api) {}

    // One page ("page", and "unread" = 1 only for unread ones); the page
    // keeps the whole body, whose "unread_count" the controller reads. A
    // missing body fails.
    Job<Paginated<AppNotification>> list(int page, bool unreadOnly);
    // The unread total ("count"); 0 when missing or no number.
    Job<int> unreadCount();
    // Marks one read; answers the unread total the service reports, or none
    // when the answer holds no number.
    Job<std::optional<int>> markRead(QString id);
    Job<void> markAllRead();

    const Lifeline &lifeline() const { return m_lifeline; }

private:
    ApiClient &m_api;
    Lifeline m_lifeline;
};

extern const Provider<NotificationsRepository> notificationsRepositoryProvider;

} // namespace pelm
