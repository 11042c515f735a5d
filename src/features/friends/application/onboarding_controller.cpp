/*
 * Holds two values fetched apart from each other, the onboarding checklist and the catalogue of
 * interests, each in a LiveValue whose callback emits stateChanged. A reload takes a ticket,
 * awaits the repository and hands back the answer or the exception under that ticket. Both
 * providers start the first reload while building their controller.
 */
#include "features/friends/application/onboarding_controller.h"

#include "features/friends/data/friends_repository.h"

namespace pelm {

OnboardingController::OnboardingController(FriendsRepository &repository, QObject *parent)
    : QObject(parent), m_repository(repository), m_checklist([this] { emit stateChanged(); })
{
}

Job<void> OnboardingController::reload()
{
    const Latest::Ticket load = m_checklist.begin(LiveValue<Onboarding>::Loading::keep);
    try {
        m_checklist.land(load, co_await m_repository.onboarding());
    } catch (...) {
        // The exception ends here and becomes the state, which is why callers may drop the
        // returned job.
        m_checklist.fail(load, std::current_exception());
    }
}

Job<void> OnboardingController::dismiss()
{
    // A checklist that never came has nothing to hide: the failure stands.
    const std::optional<Onboarding> kept = state().current();
    // Made before the request goes out, so the checklist hides at once. The earlier state has to
    // be copied first, or it would already read as dismissed.
    const auto hidden = m_checklist.change([](Onboarding &checklist) { checklist = checklist.copyWith(true); });
    try {
        co_await m_repository.dismissOnboarding();
    } catch (...) {
        // Only the flag goes back: a checklist fetched meanwhile keeps its steps.
        const bool wasDismissed = kept && kept->isDismissed;
        // A checklist that was dismissed before this call goes back to dismissed, not to visible;
        // with none held at the time, the flag goes back to false.
        m_checklist.withdraw(hidden, [wasDismissed](Onboarding &checklist) {
            checklist = checklist.copyWith(wasDismissed);
        });
        throw;
    }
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
    : QObject(parent), m_repository(repository), m_interests([this] { emit stateChanged(); })
{
}

Job<void> InterestsController::reload()
{
    // Asks for the loading step that the checklist's reload leaves out.
    const Latest::Ticket load = m_interests.begin(LiveValue<QList<Interest>>::Loading::show);
    try {
        m_interests.land(load, co_await m_repository.interests());
    } catch (...) {
        m_interests.fail(load, std::current_exception());
    }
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
