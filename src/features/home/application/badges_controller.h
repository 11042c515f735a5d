#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/unread_counts.h"
#include "core/utils/job.h"
#include "core/utils/latest.h"
#include "core/utils/poll_scheduler.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>

namespace pelm {

class MessagesRepository;
class NotificationsRepository;
class Session;

// Unread counts shown by the shell.
struct Badges {
    int messages = 0;
    int notifications = 0;

    struct Changes {
        std::optional<int> messages;
        std::optional<int> notifications;
    };
    Badges copyWith(Changes changes) const
    {
        return Badges{changes.messages.value_or(messages), changes.notifications.value_or(notifications)};
    }
    bool operator==(const Badges &) const = default;
};

// Keeps the unread counts (UnreadCounts, which every feature reads and the
// messaging and notification screens lower as items are read): asks the
// service for them as the poll scheduler's "badges" topic (every 30 s while
// someone is signed in and the window is shown, at once when either begins
// again), and has the friend requests, whose incoming count is the third
// badge, fetched again with them. It is the only poll of the badges. The
// counts go back to 0 when the session ends.
class BadgesController : public QObject {
    Q_OBJECT
    Q_PROPERTY(int messages READ messages NOTIFY changed)
    Q_PROPERTY(int notifications READ notifications NOTIFY changed)

public:
    static inline const QString topicName = QStringLiteral("badges");
    static constexpr std::chrono::milliseconds defaultInterval{30000};

    // `refreshRequests` has the friend requests fetched again (they set
    // their badge themselves).
    BadgesController(NotificationsRepository &notifications, MessagesRepository &messages, PollScheduler &scheduler, Session &session, UnreadCounts &counts,
                     std::chrono::milliseconds interval = defaultInterval, std::function<void()> refreshRequests = {},
                     QObject *parent = nullptr);
    ~BadgesController() override;

    Badges state() const { return {messages(), notifications()}; }
    int messages() const { return m_counts.messages(); }
    int notifications() const { return m_counts.notifications(); }
    PollTopic *topic() const { return m_topic; }

    // Asks for both counts at once and waits for both, and has the requests
    // fetched again. Each count that arrives is taken; a failure of either
    // passes on once both ended (the topic then waits longer).
    Job<void> refresh();
    Q_INVOKABLE void setMessages(int count);
    Q_INVOKABLE void setNotifications(int count);

signals:
    void changed();

private:
    Job<void> refreshMessages();
    Job<void> refreshNotifications();
    void followSession();

    NotificationsRepository &m_notifications;
    MessagesRepository &m_messages;
    Session &m_session;
    UnreadCounts &m_counts;
    std::function<void()> m_refreshRequests;
    QPointer<PollTopic> m_topic;
    // Renewed when a session ends, so answers of the old session are dropped.
    Latest m_sessionTicket;
    bool m_signedIn = false;
};

extern const Provider<BadgesController> badgesProvider;

} // namespace pelm
