#pragma once

#include "core/providers/provider_container.h"

namespace pelm {

// After a relationship changed, every friends list that is held fetches
// again: the requests, every people list, the suggestions, the blocked users,
// the onboarding checklist and the friend lists once they were read.
// Profiles and posts stay. A list nobody holds fetches anyway when it is
// next opened.
class FriendsSync {
public:
    explicit FriendsSync(ProviderContainer &container) : m_container(container) {}

    // `fromRequests`: the requests changed the list themselves, and keep that
    // until their next fetch.
    void afterRelationshipChange(bool fromRequests = false);

private:
    ProviderContainer &m_container;
};

extern const Provider<FriendsSync> friendsSyncProvider;

} // namespace pelm
