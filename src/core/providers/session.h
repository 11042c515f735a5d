#pragma once

#include "core/models/user.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace pelm {

enum class SessionStatus {
    unknown,         // just started; the stored session is being checked
    unauthenticated, // nobody is signed in
    unverified,      // a token is held but the e-mail address is not confirmed
    authenticated,   // signed in
};

// Who uses the application, as every feature sees it: the status, the
// signed-in user and the address waiting for confirmation, and the few
// things a feature may ask of the session. The sign-in feature keeps it: it
// publishes every change and supplies the operations; nothing else writes
// here.
class Session : public QObject {
    Q_OBJECT
public:
    struct State {
        SessionStatus status = SessionStatus::unknown;
        std::optional<User> user;
        std::optional<QString> email;

        bool hasSession() const
        {
            return status == SessionStatus::authenticated || status == SessionStatus::unverified;
        }
        bool operator==(const State &) const = default;
    };

    // What the keeper of the session does for the features.
    struct Operations {
        std::function<Job<void>()> signOut;
        std::function<Job<void>()> refreshUser;
        std::function<void(User)> updateUser;
        std::function<Job<void>()> accountDeleted;
        std::function<Job<void>(QString)> emailChanged;
    };

    using QObject::QObject;

    const State &state() const { return m_state; }
    SessionStatus status() const { return m_state.status; }
    bool hasSession() const { return m_state.hasSession(); }
    const std::optional<User> &user() const { return m_state.user; }
    User userOrEmpty() const { return m_state.user.value_or(User{}); }
    // The signed-in user's id, none while nobody is.
    std::optional<qint64> viewerId() const;
    const std::optional<QString> &email() const { return m_state.email; }

    // Ends the session, also when the device's store cannot forget it (that
    // failure then passes on).
    Job<void> signOut();
    // Reads the signed-in user again; a failure that is not the service's
    // passes on.
    Job<void> refreshUser();
    // The user as a profile change left it.
    void updateUser(User user);
    // The account is gone: the session ends.
    Job<void> accountDeleted();
    // The address changed and waits for confirmation.
    Job<void> emailChanged(QString email);

    // For the session's keeper.
    void publish(State state);
    void setOperations(Operations operations) { m_operations = std::move(operations); }

signals:
    void changed();
    // A session ended: the account's state goes next, and nothing of it is
    // shown to whoever signs in after.
    void ended();

private:
    State m_state;
    Operations m_operations;
};

// The application's session, for the whole run.
extern const Provider<Session> sessionProvider;

} // namespace pelm
