/*
 * Fans one relationship change out to the account's friends controllers and asks those the
 * provider container holds to fetch again. Single controllers are looked up with exists before
 * they are read, while the families are walked with forEach. Nothing here waits for the fetches or
 * learns how they end.
 */
#include "features/friends/application/friends_sync.h"

#include "features/friends/application/blocked_controller.h"
#include "features/friends/application/friend_lists_controller.h"
#include "features/friends/application/onboarding_controller.h"
#include "features/friends/application/people_controller.h"
#include "features/friends/application/requests_controller.h"
#include "features/friends/application/suggestions_controller.h"

namespace pelm {

void FriendsSync::afterRelationshipChange(bool fromRequests)
{
    // RequestsController passes true after taking its own row off, so its list is not fetched
    // again for a change it already shows.
    if (!fromRequests && m_container.exists(requestsProvider))
        m_container.read(requestsProvider).reload();
    m_container.forEach(peopleProvider, [](const PeopleQuery &, PeopleController &people) { people.reload(); });
    m_container.forEach(suggestionsProvider,
                        [](const std::monostate &, SuggestionsController &suggestions) { suggestions.reload(); });
    m_container.forEach(blockedProvider, [](const std::monostate &, BlockedController &blocked) { blocked.reload(); });
    // The provider starts a fetch when it builds the controller, so a checklist not held yet needs
    // none here.
    if (m_container.exists(onboardingProvider))
        m_container.read(onboardingProvider).reload();
    // A block takes the person out of every list on the service, and an
    // editor started from the lists held would send them back.
    if (m_container.exists(friendListsProvider))
        m_container.read(friendListsProvider).reload();
}

const Provider<FriendsSync> friendsSyncProvider{
    "friendsSync", [](ProviderContainer &c) { return std::make_unique<FriendsSync>(c); }, Lifetime::Account};

} // namespace pelm
