#pragma once

#include "core/models/people.h"
#include "core/models/user.h"
#include "core/navigation/app_routes.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QList>
#include <QString>

#include <optional>

namespace pelm {

class ApiClient;

// PeopleTab, peopleTabKey and peopleTabByKey live with the in-app routes,
// which build a page for each tab; the request path ends in the same word:
// "/users/{username}/{key}". peopleTabByKey compares exactly (letter case
// counts); its callers fall back to friends.

// Every tab, in the screen's order.
const QList<PeopleTab> &allPeopleTabs();

// The friends feature's only way to the service: one request per call, no
// state, no retries. User names go into paths as one encoded segment each.
class FriendsRepository {
public:
    explicit FriendsRepository(ApiClient &api) : m_api(api) {}

    // One page of a user's friends, subscribers or subscriptions: `q` is
    // sent trimmed and only when something is left, "online" = 1 only when
    // asked, "list_id" only when given. A missing body fails.
    Job<PeopleList> people(QString username, PeopleTab tab, QString q = {}, bool online = false,
                           std::optional<qint64> listId = std::nullopt);
    // Incoming and outgoing requests. A missing body fails.
    Job<FriendRequests> requests();
    // Entries that are no object are skipped; no list reads as empty.
    Job<QList<User>> suggestions();
    Job<QList<User>> blocked();

    // The eight relationship changes: each answers the relationship as the
    // service sees it afterwards, or none when the answer carries none (the
    // caller then keeps what it expected).
    Job<std::optional<Relationship>> sendRequest(QString username);
    Job<std::optional<Relationship>> accept(QString username);
    Job<std::optional<Relationship>> decline(QString username);
    // Ends a friendship, and also withdraws an outgoing request.
    Job<std::optional<Relationship>> removeFriendship(QString username);
    Job<std::optional<Relationship>> subscribe(QString username);
    Job<std::optional<Relationship>> unsubscribe(QString username);
    Job<std::optional<Relationship>> block(QString username);
    Job<std::optional<Relationship>> unblock(QString username);

    // The viewer's friend lists, in the service's order.
    Job<QList<FriendList>> lists();
    // The name goes trimmed; "user_ids" only when given (an empty list is
    // still sent). A list answer of another shape than {"data": {...}} fails.
    Job<FriendList> createList(QString name, std::optional<QList<qint64>> userIds = std::nullopt);
    Job<FriendList> renameList(qint64 id, QString name);
    Job<void> deleteList(qint64 id);
    Job<FriendList> addMember(qint64 id, QString username);
    Job<FriendList> removeMember(qint64 id, QString username);
    // The members, in the order given.
    Job<FriendList> syncMembers(qint64 id, QList<qint64> userIds);

    // A missing body fails.
    Job<Onboarding> onboarding();
    Job<void> dismissOnboarding();
    Job<QList<Interest>> interests();

    const Lifeline &lifeline() const { return m_lifeline; }

private:
    ApiClient &m_api;
    Lifeline m_lifeline;
};

extern const Provider<FriendsRepository> friendsRepositoryProvider;

} // namespace pelm
