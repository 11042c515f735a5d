#pragma once

#include "core/models/people.h"
#include "core/models/user.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QList>
#include <QString>

namespace pelm {

class ApiClient;

// The service's friends requests. So far what the composers, the settings
// and the conversation pickers need: the viewer's friend lists, a user's
// friends, the blocked users and unblocking. User names go into paths as one
// encoded segment each.
class FriendsRepository {
public:
    explicit FriendsRepository(ApiClient &api) : m_api(api) {}

    // The viewer's friend lists, in the service's order.
    Job<QList<FriendList>> lists();
    // The first page of the friends of `username` whose name matches `q`
    // (all of them for a blank `q`); entries that are no object are skipped.
    Job<QList<User>> friends(QString username, QString q = {});
    // The users the viewer has blocked; entries that are no object are skipped.
    Job<QList<User>> blocked();
    // The relationship as the service sees it afterwards; an answer without
    // one reads as no relationship at all.
    Job<Relationship> unblock(QString username);

    const Lifeline &lifeline() const { return m_lifeline; }

private:
    ApiClient &m_api;
    Lifeline m_lifeline;
};

extern const Provider<FriendsRepository> friendsRepositoryProvider;

} // namespace pelm
