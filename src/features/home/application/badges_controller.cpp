#include "features/home/application/badges_controller.h"

#include "core/models/change_clock.h"
#include "core/providers/root_providers.h"
#include "core/providers/session.h"
#include "core/providers/unread_counts.h"
#include "core/utils/poll_scheduler.h"
#include "features/friends/application/requests_controller.h"
#include "features/messages/data/messages_repository.h"
#include "features/notifications/data/notifications_repository.h"


namespace pelm {

BadgesController::BadgesController(NotificationsRepository &notifications, MessagesRepository &messages, PollScheduler &scheduler,
                                   Session &session, UnreadCounts &counts, std::chrono::milliseconds interval,
                                   std::function<void()> refreshRequests, QObject *parent)
    : QObject(parent),
      m_notifications(notifications),
      m_messages(messages),
      m_session(session),
      m_counts(counts),
      m_refreshRequests(std::move(refreshRequests))
{
    connect(&counts, &UnreadCounts::changed, this, &BadgesController::changed);
    connect(&session, &Session::changed, this, &BadgesController::followSession);
    followSession();
    m_topic = scheduler.add(this, topicName, interval, [this] { return refresh(); });
}

BadgesController::~BadgesController() = default;

void BadgesController::followSession()
{
    const bool signedIn = m_session.status() == SessionStatus::authenticated;
    if (signedIn == m_signedIn)
        return;
    m_signedIn = signedIn;
    if (!signedIn) {
        m_sessionTicket.renew();
        m_counts.reset();
    }
}

Job<void> BadgesController::refresh()
{
    // The requests keep their own list and failures.
    if (m_refreshRequests && m_signedIn)
        m_refreshRequests();
    // Both requests run at once; each applies its answer to the state of the
    // moment it arrives.
    auto messages = refreshMessages();
    auto notifications = refreshNotifications();
    std::exception_ptr failure;
    try {
        co_await messages;
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        co_await notifications;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
}

// A failed count keeps the last one; nothing is shown. A count asked before
// the user read something here does not bring the old count back.
Job<void> BadgesController::refreshMessages()
{
    const auto session = m_sessionTicket.ticket();
    const quint64 askedAt = ChangeClock::now();
    const int count = co_await m_messages.unreadCount();
    if (m_sessionTicket.isCurrent(session) && m_signedIn)
        m_counts.takeMessages(count, askedAt);
}

Job<void> BadgesController::refreshNotifications()
{
    const auto session = m_sessionTicket.ticket();
    const quint64 askedAt = ChangeClock::now();
    const int count = co_await m_notifications.unreadCount();
    if (m_sessionTicket.isCurrent(session) && m_signedIn)
        m_counts.takeNotifications(count, askedAt);
}

void BadgesController::setMessages(int count)
{
    m_counts.setMessages(count);
}

void BadgesController::setNotifications(int count)
{
    m_counts.setNotifications(count);
}

const Provider<BadgesController> badgesProvider{
    "badges", [](ProviderContainer &c) {
        // The requests of the account signed in now, made for it when
        // nothing read them yet.
        auto requests = [&c] { c.read(requestsProvider).refreshUnlessLoading(); };
        return std::make_unique<BadgesController>(
            c.read(notificationsRepositoryProvider), c.read(messagesRepositoryProvider), c.read(pollSchedulerProvider),
            c.read(sessionProvider), c.read(unreadCountsProvider), BadgesController::defaultInterval, requests);
    }};

} // namespace pelm
