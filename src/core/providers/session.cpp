#include "core/providers/session.h"

namespace pelm {

std::optional<qint64> Session::viewerId() const
{
    if (!m_state.user)
        return std::nullopt;
    return m_state.user->id;
}

Job<void> Session::signOut()
{
    if (m_operations.signOut)
        co_await m_operations.signOut();
}

Job<void> Session::refreshUser()
{
    if (m_operations.refreshUser)
        co_await m_operations.refreshUser();
}

void Session::updateUser(User user)
{
    if (m_operations.updateUser)
        m_operations.updateUser(std::move(user));
}

Job<void> Session::accountDeleted()
{
    if (m_operations.accountDeleted)
        co_await m_operations.accountDeleted();
}

Job<void> Session::emailChanged(QString email)
{
    if (m_operations.emailChanged)
        co_await m_operations.emailChanged(std::move(email));
}

void Session::publish(State state)
{
    const bool ending = m_state.hasSession() && !state.hasSession();
    if (state == m_state)
        return;
    m_state = std::move(state);
    emit changed();
    if (ending)
        emit ended();
}

const Provider<Session> sessionProvider{"session", [](ProviderContainer &) { return std::make_unique<Session>(); }};

} // namespace pelm
