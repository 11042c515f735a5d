#pragma once

#include "core/models/people.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QList>

namespace pelm {

class ApiClient;

// The service's friends requests. So far only what the composer needs: the
// viewer's friend lists.
class FriendsRepository {
public:
    explicit FriendsRepository(ApiClient &api) : m_api(api) {}

    // The viewer's friend lists, in the service's order.
    Job<QList<FriendList>> lists();

    const Lifeline &lifeline() const { return m_lifeline; }

private:
    ApiClient &m_api;
    Lifeline m_lifeline;
};

extern const Provider<FriendsRepository> friendsRepositoryProvider;

} // namespace pelm
