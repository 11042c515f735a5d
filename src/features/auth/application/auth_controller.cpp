#include "features/auth/application/auth_controller.h"

#include "core/models/change_clock.h"
#include "core/providers/root_providers.h"

#include <exception>

namespace pelm {

namespace {

AuthState signedOut()
{
    return AuthState{.status = AuthStatus::unauthenticated};
}

// For a deletion nobody waits for: the token in memory is gone as soon as
// this starts; a store that fails to forget it must not take the app down.
Job<void> clearQuietly(AuthRepository *repository)
{
    try {
        co_await repository->clearToken();
    } catch (...) {
    }
}

} // namespace

AuthController::AuthController(ProviderContainer &container, QObject *parent)
    : QObject(parent), m_container(&container)
{
    container.read(sessionProvider)
        .setOperations({
            .signOut = [this] { return logout(); },
            .refreshUser = [this] { return refreshUser(); },
            .updateUser = [this](User user) { updateUser(std::move(user)); },
            .accountDeleted = [this] { return onAccountDeleted(); },
            .emailChanged = [this](QString email) { return onEmailChanged(std::move(email)); },
        });
}

AuthController::~AuthController()
{
    if (m_container && m_container->exists(sessionProvider))
        m_container->read(sessionProvider).setOperations({});
}

AuthRepository &AuthController::repository()
{
    return m_container->read(authRepositoryProvider);
}

void AuthController::setState(AuthState next)
{
    const AuthState previous = std::exchange(m_state, std::move(next));
    const bool notKept = m_state.hasSession() && m_state.keeping == SessionKeeping::StoreUnavailable
        && !(previous.hasSession() && previous.keeping == SessionKeeping::StoreUnavailable);
    const bool ended = previous.hasSession() && !m_state.hasSession();
    if (ended)
        m_session.renew();
    // The media headers follow the token, which changes with the status; they
    // are ready before anyone hears of the new state.
    if (previous.status != m_state.status)
        m_container->read(imageHeadersProvider).rebuild();
    m_container->read(sessionProvider).publish({m_state.status, m_state.user, m_state.email});
    emit stateChanged();
    // Whatever was loaded for this account must not be shown to the next.
    // It goes once the pages that showed it have left with the session, so
    // no page outlives what it reads.
    if (ended)
        m_container->dropAccountState();
    if (notKept)
        emit deviceNotice(storeUnavailableText);
}

QString AuthController::storeNotice() const
{
    return m_state.keeping == SessionKeeping::StoreUnavailable ? storeUnavailableText : QString();
}

QString AuthController::errorFor(const QString &field) const
{
    if (!m_state.error)
        return {};
    return m_state.error->errorFor(field).value_or(QString());
}

void AuthController::start()
{
    restore();
}

Job<void> AuthController::restore()
{
    try {
        const bool hasToken = co_await repository().hasToken();
        if (!hasToken) {
            setState(signedOut());
            co_return;
        }

        std::optional<User> user;
        std::optional<ApiException> failure;
        try {
            user = co_await repository().me();
        } catch (const ApiException &error) {
            failure = error;
        } catch (...) {
        }
        if (user) {
            setState(AuthState{.status = AuthStatus::authenticated, .user = std::move(user)});
            co_return;
        }

        if (failure && failure->isEmailUnverified()) {
            auto email = co_await repository().storedEmail();
            setState(AuthState{.status = AuthStatus::unverified, .email = std::move(email)});
            co_return;
        }

        const int status = failure ? failure->statusCode.value_or(0) : 0;
        if (status == 401 || status == 403) {
            // The stored session is dead: forget it. A store that refuses
            // must not leave the app on the splash screen for good.
            try {
                co_await repository().clearToken();
            } catch (...) {
            }
            AuthState next = signedOut();
            if (status == 403)
                next.error = failure;
            setState(std::move(next));
            co_return;
        }

        // Unreachable or failing service: keep the token, try again next start.
        setState(signedOut());
    } catch (...) {
        if (m_state.status == AuthStatus::unknown)
            setState(signedOut());
    }
}

Job<void> AuthController::login(QString email, QString password, bool remember)
{
    setState(m_state.copyWith({.isSubmitting = true}));

    std::optional<SignedIn> signedIn;
    std::optional<ApiException> failure;
    try {
        signedIn = co_await repository().login(email.trimmed(), password, remember);
    } catch (const ApiException &error) {
        failure = error;
    } catch (...) {
        failure = ApiException(loginFailedText);
    }
    if (signedIn) {
        setState(AuthState{
            .status = AuthStatus::authenticated, .user = std::move(signedIn->user), .keeping = signedIn->keeping});
    } else {
        setState(AuthState{.status = AuthStatus::unauthenticated, .error = std::move(failure)});
    }
}

Job<void> AuthController::registerAccount(RegistrationData data)
{
    setState(m_state.copyWith({.isSubmitting = true}));

    const QString typedEmail = data.email.trimmed();
    std::optional<SignedIn> signedIn;
    std::optional<ApiException> failure;
    try {
        signedIn = co_await repository().registerAccount(std::move(data));
    } catch (const ApiException &error) {
        failure = error;
    } catch (...) {
        failure = ApiException(registerFailedText);
    }
    if (signedIn) {
        auto email = signedIn->user.email.value_or(typedEmail);
        setState(AuthState{.status = AuthStatus::unverified,
                           .user = std::move(signedIn->user),
                           .email = std::move(email),
                           .keeping = signedIn->keeping});
    } else {
        setState(AuthState{.status = AuthStatus::unauthenticated, .error = std::move(failure)});
    }
}

Job<void> AuthController::checkVerification()
{
    setState(m_state.copyWith({.isSubmitting = true}));
    const auto session = m_session.ticket();

    std::optional<User> user;
    std::optional<ApiException> failure;
    bool otherFailure = false;
    try {
        user = co_await repository().me();
    } catch (const ApiException &error) {
        failure = error;
    } catch (...) {
        otherFailure = true;
    }
    // An answer for a session that has ended since (a 401, a sign-out) must
    // not sign anyone back in.
    if (!m_session.isCurrent(session))
        co_return;

    if (user) {
        setState(AuthState{.status = AuthStatus::authenticated, .user = std::move(user), .keeping = m_state.keeping});
    } else if (failure && failure->isEmailUnverified()) {
        setState(m_state.copyWith({.isSubmitting = false, .error = ApiException(stillUnverifiedText, 403)}));
    } else if (failure && failure->statusCode == 401) {
        // Left as the 401 hook made it.
    } else if (failure) {
        setState(m_state.copyWith({.isSubmitting = false, .error = std::move(failure)}));
    } else if (otherFailure) {
        setState(m_state.copyWith({.isSubmitting = false}));
    }
}

Job<void> AuthController::refreshUser()
{
    const auto session = m_session.ticket();
    const quint64 askedAt = ChangeClock::now();

    std::optional<User> user;
    std::optional<ApiException> failure;
    try {
        user = co_await repository().me();
    } catch (const ApiException &error) {
        failure = error;
    }
    if (!m_session.isCurrent(session))
        co_return;

    if (user) {
        // A save that landed since the pull was asked (a new name, an
        // avatar) is newer than what the pull brings.
        if (m_userChangedAt <= askedAt)
            setState(m_state.copyWith({.user = std::move(user)}));
        co_return;
    }
    if (failure && failure->isEmailUnverified()) {
        auto stored = co_await repository().storedEmail();
        if (!m_session.isCurrent(session))
            co_return;
        auto current = m_state.user;
        auto email = stored ? stored : (current ? current->email : std::nullopt);
        setState(AuthState{.status = AuthStatus::unverified,
                           .user = std::move(current),
                           .email = std::move(email),
                           .keeping = m_state.keeping});
    }
    // Any other service error changes nothing; a 401 was handled by the hook.
}

void AuthController::updateUser(User user)
{
    m_userChangedAt = ChangeClock::tick();
    setState(m_state.copyWith({.user = std::move(user)}));
}

Job<void> AuthController::endSession(bool tellService)
{
    // The token in memory is dropped before the store is asked, so leaving
    // the session standing after a store failure would leave a session
    // without a token. It ends in any case; the store's failure is then
    // reported.
    std::exception_ptr storeFailure;
    try {
        if (tellService)
            co_await repository().logout();
        else
            co_await repository().clearToken();
    } catch (const StorageError &) {
        storeFailure = std::current_exception();
    }
    setState(signedOut());
    if (storeFailure) {
        // The screen that asked has gone with the session: the user hears of
        // it from here.
        emit deviceNotice(signOutStoreFailedText);
        std::rethrow_exception(storeFailure);
    }
}

Job<void> AuthController::logout()
{
    co_await endSession(true);
}

Job<void> AuthController::onAccountDeleted()
{
    co_await endSession(false);
}

void AuthController::onUnauthorized()
{
    if (!m_state.hasSession() || !m_container)
        return;
    // Started first: the token leaves memory before the new state is heard.
    clearQuietly(&repository());
    setState(signedOut());
}

Job<void> AuthController::onEmailChanged(QString email)
{
    const auto session = m_session.ticket();
    // A session the user chose not to keep, or one the store refused, leaves
    // nothing on the device.
    if (m_state.keeping == SessionKeeping::Stored) {
        co_await repository().rememberEmail(email);
        if (!m_session.isCurrent(session))
            co_return;
    }
    setState(AuthState{
        .status = AuthStatus::unverified, .user = m_state.user, .email = std::move(email), .keeping = m_state.keeping});
}

void AuthController::clearError()
{
    if (!m_state.error)
        return;
    setState(m_state.copyWith());
}

const Provider<AuthController> authControllerProvider{"authController", [](ProviderContainer &c) {
                                                          auto controller = std::make_unique<AuthController>(c);
                                                          QPointer<AuthController> hooked(controller.get());
                                                          setUnauthorizedHook([hooked] {
                                                              if (hooked)
                                                                  hooked->onUnauthorized();
                                                          });
                                                          controller->start();
                                                          return controller;
                                                      }};

} // namespace pelm
