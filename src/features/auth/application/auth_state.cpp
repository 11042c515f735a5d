/*
 * Turns a session status into its lower-case name and builds changed copies of the session state,
 * leaving the original value untouched.
 */
#include "features/auth/application/auth_state.h"

namespace pelm {

QString authStatusName(AuthStatus status)
{
    switch (status) {
    case AuthStatus::unknown:
        return QStringLiteral("unknown");
    case AuthStatus::unauthenticated:
        return QStringLiteral("unauthenticated");
    case AuthStatus::unverified:
        return QStringLiteral("unverified");
    case AuthStatus::authenticated:
        return QStringLiteral("authenticated");
    }
    // Reached only by a value outside the four named ones, which then reads as "unknown".
    return QStringLiteral("unknown");
}

AuthState AuthState::copyWith(Changes changes) const
{
    AuthState next = *this;
    // No user given means keep the old one, so a copy cannot clear the user.
    if (changes.user)
        next.user = std::move(changes.user);
    if (changes.isSubmitting)
        next.isSubmitting = *changes.isSubmitting;
    next.error = std::move(changes.error);
    return next;
}

} // namespace pelm
