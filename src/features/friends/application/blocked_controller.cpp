#include "features/friends/application/blocked_controller.h"

#include "features/friends/data/friends_repository.h"

namespace pelm {

BlockedController::BlockedController(FriendsRepository &repository, QObject *parent)
    : QObject(parent), m_repository(repository)
{
}

void BlockedController::build()
{
    load();
}

Job<void> BlockedController::reload()
{
    co_await load();
}

Job<void> BlockedController::load()
{
    const Latest::Ticket load = m_loads.renew();
    setState({AsyncStatus::loading, m_state.value, {}});

    std::optional<QList<User>> answer;
    std::exception_ptr failure;
    try {
        answer = co_await m_repository.blocked();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!m_loads.isCurrent(load))
        co_return;
    if (failure)
        setState({AsyncStatus::error, m_state.value, failure});
    else
        setState({AsyncStatus::data, std::move(answer), {}});
}

Job<void> BlockedController::unblock(User user)
{
    if (!user.username || user.username->isEmpty())
        co_return;
    const auto before = m_state;
    const Latest::Ticket loadsBefore = m_loads.ticket();
    if (m_state.value) {
        QList<User> remaining = *m_state.value;
        remaining.removeIf([&user](const User &entry) { return entry.id == user.id; });
        setState({m_state.status, std::move(remaining), m_state.error});
    }
    try {
        co_await m_repository.unblock(*user.username);
    } catch (...) {
        // A load started meanwhile brings the list as it now is.
        if (m_loads.isCurrent(loadsBefore))
            setState(before);
        throw;
    }
    load();
}

void BlockedController::setState(AsyncValue<QList<User>> next)
{
    m_state = std::move(next);
    emit stateChanged();
}

const Family<BlockedController, std::monostate> blockedProvider{
    "blocked",
    [](ProviderContainer &c, const std::monostate &) {
        auto controller = std::make_unique<BlockedController>(c.read(friendsRepositoryProvider));
        controller->build();
        return controller;
    },
    true, Lifetime::Account};

} // namespace pelm
