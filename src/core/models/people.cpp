/*
 * Builds the values behind the people pages, friend requests, the new account checklist and
 * interest tags from JSON. Each fromJson fills a fresh value field by field and gives absent
 * counts and texts a fallback, and the larger answers read their lists through the fromJson of the
 * element type. Values are changed by copying: a copyWith returns an altered copy and leaves the
 * one it was called on as it was.
 */
#include "core/models/people.h"

#include <algorithm>

namespace pelm {

FriendList FriendList::fromJson(const Json &json)
{
    FriendList l;
    l.id = field::lenientInt(json, "id", 0);
    l.name = field::text(json, "name", QString());
    l.membersCount = field::lenientInt(json, "members_count", 0);
    l.memberIds = field::ints(json, "member_ids");
    l.createdAt = field::date(json, "created_at");
    return l;
}

// The count is not worked out from the ids, so the caller must pass two values that agree. Id,
// name and creation date carry over.
FriendList FriendList::copyWith(const QList<qint64> &newMemberIds, qint64 newMembersCount) const
{
    FriendList l = *this;
    l.memberIds = newMemberIds;
    l.membersCount = newMembersCount;
    return l;
}

FriendRequest FriendRequest::fromJson(const Json &json)
{
    FriendRequest r;
    r.user = User::fromJson(json);
    r.mutualFriendsCount = field::lenientInt(json, "mutual_friends_count", 0);
    r.requestedAt = field::date(json, "requested_at");
    return r;
}

FriendRequests FriendRequests::fromJson(const Json &body)
{
    FriendRequests r;
    r.incoming = field::list(body, "incoming", &FriendRequest::fromJson);
    r.outgoing = field::list(body, "outgoing", &FriendRequest::fromJson);
    // The list is read first because its length is the fallback: three incoming requests without
    // an incoming_count give 3.
    r.incomingCount = field::lenientInt(body, "incoming_count", r.incoming.size());
    return r;
}

// An argument left as nullopt keeps the current list, while an empty list clears it.
FriendRequests FriendRequests::copyWith(std::optional<QList<FriendRequest>> newIncoming,
                                        std::optional<QList<FriendRequest>> newOutgoing) const
{
    FriendRequests r = *this;
    if (newIncoming)
        r.incoming = std::move(*newIncoming);
    if (newOutgoing)
        r.outgoing = std::move(*newOutgoing);
    // Recounted even when only the outgoing list changed. With 20 requests loaded out of a service
    // count of 50, removing one gives 19, not 49.
    r.incomingCount = r.incoming.size();
    return r;
}

PeopleMeta PeopleMeta::fromJson(const Json &json)
{
    PeopleMeta m;
    m.tab = field::text(json, "tab", QStringLiteral("friends"));
    m.total = field::lenientInt(json, "total", 0);
    m.friendsCount = field::lenientInt(json, "friends_count", 0);
    m.subscribersCount = field::lenientInt(json, "subscribers_count", 0);
    m.subscriptionsCount = field::lenientInt(json, "subscriptions_count", 0);
    m.lists = field::list(json, "lists", &FriendList::fromJson);
    return m;
}

const PeopleMeta &PeopleMeta::defaults()
{
    // Built once on first use and shared afterwards, so the returned reference stays valid while
    // the program runs.
    static const PeopleMeta value;
    return value;
}

PeopleMeta PeopleMeta::copyWith(qint64 newTotal) const
{
    PeopleMeta m = *this;
    m.total = newTotal;
    return m;
}

PeopleList PeopleList::fromJson(const Json &body)
{
    PeopleList p;
    p.data = field::list(body, "data", &User::fromJson);
    // A page without meta still gets usable counters: the friends tab with zeros, whatever the
    // number of rows in data.
    p.meta = field::nested(body, "meta", &PeopleMeta::fromJson).value_or(PeopleMeta::defaults());
    return p;
}

PeopleList PeopleList::copyWith(std::optional<QList<User>> newData, std::optional<PeopleMeta> newMeta) const
{
    PeopleList p = *this;
    if (newData)
        p.data = std::move(*newData);
    if (newMeta)
        p.meta = std::move(*newMeta);
    return p;
}

OnboardingStep OnboardingStep::fromJson(const Json &json)
{
    OnboardingStep s;
    s.key = field::text(json, "key", QString());
    s.title = field::text(json, "title", QString());
    s.hint = field::text(json, "hint", QString());
    s.done = field::flag(json, "done");
    s.url = field::text(json, "url");
    return s;
}

Onboarding Onboarding::fromJson(const Json &body)
{
    Onboarding o;
    o.steps = field::list(body, "steps", &OnboardingStep::fromJson);
    // Serves only as the fallback for done_count: with five steps, two of them done, an answer
    // lacking the count gives 2. A count that was sent wins, even if it disagrees with the steps.
    const auto done = std::count_if(o.steps.cbegin(), o.steps.cend(), [](const OnboardingStep &s) { return s.done; });
    o.doneCount = field::lenientInt(body, "done_count", qint64(done));
    o.isComplete = field::flag(body, "is_complete");
    o.isDismissed = field::flag(body, "is_dismissed");
    return o;
}

Onboarding Onboarding::copyWith(bool newIsDismissed) const
{
    Onboarding o = *this;
    o.isDismissed = newIsDismissed;
    return o;
}

Interest Interest::fromJson(const Json &json)
{
    Interest i;
    i.id = field::lenientInt(json, "id", 0);
    i.name = field::text(json, "name", QString());
    // Not kept, but must still be a text.
    (void)field::text(json, "slug");
    return i;
}

} // namespace pelm
