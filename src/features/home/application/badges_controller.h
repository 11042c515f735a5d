#pragma once

#include "core/providers/provider_container.h"

#include "core/utils/job.h"
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace pelm {

class ApiClient;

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

// Keeps the unread counts: polls the service while someone is signed in and
// the application is shown, and takes fresher numbers from the messaging and
// notification screens in between.
class BadgesController : public QObject {
    Q_OBJECT
    Q_PROPERTY(int messages READ messages NOTIFY changed)
    Q_PROPERTY(int notifications READ notifications NOTIFY changed)

public:
    enum class Lifecycle { resumed, inactive, hidden, paused };

    static constexpr std::chrono::milliseconds defaultInterval{30000};

    BadgesController(ApiClient &client, std::chrono::milliseconds interval = defaultInterval,
                     QObject *parent = nullptr);
    ~BadgesController() override;

    const Badges &state() const { return m_state; }
    int messages() const { return m_state.messages; }
    int notifications() const { return m_state.notifications; }

    // Whether a user is signed in; only a change of that truth does anything.
    void setSignedIn(bool signedIn);
    // Application lifecycle: resumed refreshes and polls again, hidden and
    // paused stop the polling, anything else does nothing.
    void handleLifecycle(Lifecycle event);
    // Follows the application's state and its first window's visibility.
    void watchApplication();

    // Asks for both counts at once and waits for both; never fails.
    Job<void> refresh();
    Q_INVOKABLE void setMessages(int count);
    Q_INVOKABLE void setNotifications(int count);

    bool isPolling() const { return m_timer.isActive(); }

signals:
    void changed();

private:
    Job<void> refreshMessages();
    Job<void> refreshNotifications();
    void startRefresh();
    void startTimer();
    void stopTimer();
    void setState(Badges next);

    ApiClient &m_client;
    Badges m_state;
    QTimer m_timer;
    std::optional<bool> m_signedIn;
    bool m_watching = false;
    // Bumped when a session ends, so answers of the old session are dropped.
    quint64 m_session = 0;
};

extern const Provider<BadgesController> badgesProvider;

} // namespace pelm
