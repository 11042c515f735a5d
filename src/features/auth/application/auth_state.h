#pragma once

#include "core/models/user.h"
#include "core/network/api_exception.h"
#include "core/providers/session.h"
#include "features/auth/data/auth_repository.h"

#include <QString>

#include <optional>

namespace pelm {

// The session's status as the features see it (Session).
using AuthStatus = SessionStatus;

// "unknown", "unauthenticated", "unverified", "authenticated"
QString authStatusName(AuthStatus status);

// Who uses the application. Immutable: every change builds a new value.
struct AuthState {
    AuthStatus status = AuthStatus::unknown;
    std::optional<User> user;
    // The address waiting for confirmation.
    std::optional<QString> email;
    // A sign-in, registration or verification check is running.
    bool isSubmitting = false;
    // The last failure of such an operation, for the account screens.
    std::optional<ApiException> error;
    // Where this session's token lives; belongs to the session like `status`.
    SessionKeeping keeping = SessionKeeping::Stored;

    bool hasSession() const { return status == AuthStatus::authenticated || status == AuthStatus::unverified; }

    struct Changes {
        std::optional<User> user;
        std::optional<bool> isSubmitting;
        std::optional<ApiException> error;
    };
    // Status, e-mail and keeping stay; user and isSubmitting change only when
    // given; the error is always replaced, so a copy without one has none.
    AuthState copyWith(Changes changes = {}) const;
};

} // namespace pelm
