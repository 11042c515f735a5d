/*
 * Loads the list of sign-ins through the repository and takes ended ones out of it. Each change of
 * the record goes through setState(), which also tells the views. Loads may overlap: an answer or
 * a failure counts only while its ticket is the current one, and ids ended here are filtered out
 * of later answers.
 */
#include "features/settings/application/sessions_controller.h"

#include "features/settings/data/settings_repository.h"

#include <QPointer>

namespace pelm {

SessionsController::SessionsController(SettingsRepository &repository, QObject *parent)
    : QObject(parent), m_repository(repository)
{
}

void SessionsController::build()
{
    load();
}

Job<void> SessionsController::reload()
{
    co_await load();
}

Job<void> SessionsController::load()
{
    const Latest::Ticket load = m_loads.renew();
    // The former list stays in the record, so it can still be shown during the load and after a
    // failed one.
    setState({AsyncStatus::loading, m_state.value, {}});

    std::optional<QList<ApiTokenInfo>> answer;
    std::exception_ptr failure;
    try {
        answer = co_await m_repository.fetchTokens();
    } catch (...) {
        failure = std::current_exception();
    }
    // Tested before the failure, so an overtaken load can't put up its error either.
    if (!m_loads.isCurrent(load))
        co_return;
    if (failure) {
        setState({AsyncStatus::error, m_state.value, failure});
        co_return;
    }
    answer->removeIf([this](const ApiTokenInfo &token) { return m_revoked.contains(token.id); });
    setState({AsyncStatus::data, std::move(answer), {}});
}

Job<void> SessionsController::revoke(qint64 id)
{
    co_await m_repository.revokeToken(id);
    // Noted only once the service has agreed, and before the early return: a first load still
    // under way must filter this id too.
    m_revoked.insert(id);
    if (!m_state.value)
        co_return;
    QList<ApiTokenInfo> remaining = *m_state.value;
    remaining.removeIf([id](const ApiTokenInfo &token) { return token.id == id; });
    setState({AsyncStatus::data, std::move(remaining), {}});
}

void SessionsController::setState(AsyncValue<QList<ApiTokenInfo>> next)
{
    m_state = std::move(next);
    emit stateChanged();
}

const Provider<SessionsController> sessionsProvider{
    "sessions",
    [](ProviderContainer &c) {
        auto controller = std::make_unique<SessionsController>(c.read(settingsRepositoryProvider));
        controller->build();
        return controller;
    },
    Lifetime::Account};

} // namespace pelm
