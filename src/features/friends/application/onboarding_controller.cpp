#include "features/friends/application/onboarding_controller.h"

#include "features/friends/data/friends_repository.h"

namespace pelm {

OnboardingController::OnboardingController(FriendsRepository &repository, QObject *parent)
    : QObject(parent), m_repository(repository)
{
}

Job<void> OnboardingController::reload()
{
    const Latest::Ticket load = m_loads.renew();
    std::optional<Onboarding> answer;
    std::exception_ptr failure;
    try {
        answer = co_await m_repository.onboarding();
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

Job<void> OnboardingController::dismiss()
{
    // A checklist that never came has nothing to hide: the failure stands.
    if (m_state.hasError() && !m_state.value)
        std::rethrow_exception(m_state.error);
    const std::optional<Onboarding> kept = m_state.value;
    if (kept)
        setState({AsyncStatus::data, kept->copyWith(true), {}});
    try {
        co_await m_repository.dismissOnboarding();
    } catch (...) {
        // Only the flag goes back: a checklist fetched meanwhile keeps its steps.
        if (kept && m_state.value)
            setState({m_state.status, m_state.value->copyWith(kept->isDismissed), m_state.error});
        throw;
    }
}

void OnboardingController::setState(AsyncValue<Onboarding> next)
{
    m_state = std::move(next);
    emit stateChanged();
}

const Provider<OnboardingController> onboardingProvider{
    "onboarding",
    [](ProviderContainer &c) {
        auto controller = std::make_unique<OnboardingController>(c.read(friendsRepositoryProvider));
        controller->reload();
        return controller;
    },
    Lifetime::Account};

InterestsController::InterestsController(FriendsRepository &repository, QObject *parent)
    : QObject(parent), m_repository(repository)
{
}

Job<void> InterestsController::reload()
{
    const Latest::Ticket load = m_loads.renew();
    m_state = {AsyncStatus::loading, m_state.value, {}};
    emit stateChanged();
    std::optional<QList<Interest>> answer;
    std::exception_ptr failure;
    try {
        answer = co_await m_repository.interests();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!m_loads.isCurrent(load))
        co_return;
    if (failure)
        m_state = {AsyncStatus::error, m_state.value, failure};
    else
        m_state = {AsyncStatus::data, std::move(answer), {}};
    emit stateChanged();
}

const Provider<InterestsController> interestsProvider{
    "interests",
    [](ProviderContainer &c) {
        auto controller = std::make_unique<InterestsController>(c.read(friendsRepositoryProvider));
        controller->reload();
        return controller;
    },
    Lifetime::Account};

} // namespace pelm
