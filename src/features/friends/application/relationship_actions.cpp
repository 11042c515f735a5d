/*
 * Turns a relationship action into one repository call, then has FriendsSync reload the lists and
 * answers with the relationship that results. The prediction depends on its arguments alone and
 * serves twice: for callers showing the outcome early, and for run when the service's answer
 * carries no relationship. In each switch unblock breaks out to the return that follows.
 */
#include "features/friends/application/relationship_actions.h"

#include "features/friends/application/friends_sync.h"
#include "features/friends/data/friends_repository.h"

namespace pelm {

namespace {

// Not a coroutine: it hands on the repository's own job. The reference stays valid during the wait
// because run holds the user name by value.
Job<std::optional<Relationship>> send(FriendsRepository &repository, RelationshipAction action, const QString &username)
{
    switch (action) {
    case RelationshipAction::sendRequest:
        return repository.sendRequest(username);
    case RelationshipAction::accept:
        return repository.accept(username);
    case RelationshipAction::decline:
        return repository.decline(username);
    case RelationshipAction::remove:
        return repository.removeFriendship(username);
    case RelationshipAction::subscribe:
        return repository.subscribe(username);
    case RelationshipAction::unsubscribe:
        return repository.unsubscribe(username);
    case RelationshipAction::block:
        return repository.block(username);
    case RelationshipAction::unblock:
        break;
    }
    return repository.unblock(username);
}

} // namespace

Job<Relationship> RelationshipActions::run(RelationshipAction action, QString username,
                                           std::optional<Relationship> before)
{
    const std::optional<Relationship> answered = co_await send(m_repository, action, username);
    // Reached only once the call has succeeded, since a failure leaves at the await. The default
    // argument lets a held requests list reload too.
    m_sync.afterRelationshipChange();
    if (answered)
        co_return *answered;
    // Without a relationship from before, the prediction starts from a default one: subscribe then
    // gives outgoing with isSubscribed true.
    co_return predict(before.value_or(Relationship{}), action);
}

Relationship RelationshipActions::predict(const Relationship &r, RelationshipAction action)
{
    const QString friends = QStringLiteral("friends");
    const QString none = QStringLiteral("none");
    const QString outgoing = QStringLiteral("outgoing");
    switch (action) {
    case RelationshipAction::sendRequest: {
        // Asking someone whose own request is waiting makes the two friends at once, with no
        // subscription left. Otherwise the request goes out and subscribes the viewer: outgoing,
        // isSubscribed true.
        const bool incoming = r.isIncoming();
        return r.copyWith({.friendship = incoming ? friends : outgoing, .isSubscribed = !incoming, .isSubscriber = false});
    }
    case RelationshipAction::accept:
        return r.copyWith({.friendship = friends, .isSubscribed = false, .isSubscriber = false});
    case RelationshipAction::decline:
        // Only the other side's subscription ends; the viewer's own isSubscribed carries over.
        return r.copyWith({.friendship = none, .isSubscriber = false});
    case RelationshipAction::remove:
        // The reverse of decline: the viewer's subscription ends and isSubscriber carries over.
        return r.copyWith({.friendship = none, .isSubscribed = false});
    case RelationshipAction::subscribe:
        return r.copyWith({.friendship = outgoing, .isSubscribed = true});
    case RelationshipAction::unsubscribe:
        return r.copyWith({.friendship = none, .isSubscribed = false});
    case RelationshipAction::block: {
        // Blocking ends everything between the two: nothing of the old
        // relationship survives it.
        Relationship blocked;
        blocked.isBlockedByMe = true;
        return blocked;
    }
    case RelationshipAction::unblock:
        break;
    }
    // Only the block is lifted. Predicting block and then unblock ends at a default relationship,
    // not at the one held before the block.
    return r.copyWith({.isBlockedByMe = false});
}

QString RelationshipActions::message(RelationshipAction action, const QString &name)
{
    switch (action) {
    case RelationshipAction::sendRequest:
        return QStringLiteral("Заявка отправлена");
    case RelationshipAction::accept:
        return name + QStringLiteral(" теперь в друзьях");
    case RelationshipAction::decline:
        return QStringLiteral("Заявка отклонена");
    case RelationshipAction::remove:
        return name + QStringLiteral(" больше не в друзьях");
    case RelationshipAction::subscribe:
        return QStringLiteral("Вы подписаны на ") + name;
    case RelationshipAction::unsubscribe:
        return QStringLiteral("Вы отписались от ") + name;
    case RelationshipAction::block:
        return name + QStringLiteral(" заблокирован(а)");
    case RelationshipAction::unblock:
        break;
    }
    return name + QStringLiteral(" разблокирован(а)");
}

const Provider<RelationshipActions> relationshipActionsProvider{
    "relationshipActions",
    [](ProviderContainer &c) {
        // Both are kept by reference, so they have to outlive the object built here.
        return std::make_unique<RelationshipActions>(c.read(friendsRepositoryProvider), c.read(friendsSyncProvider));
    },
    Lifetime::Account};

} // namespace pelm
