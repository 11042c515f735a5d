/*
 * Maps JSON objects onto the community value types and makes their changed copies. Each parser
 * fills a fresh value key by key through the field helpers; composite types call the parsers of
 * the types they contain. A two-argument lookup keeps a missing value visible as an optional,
 * while a third argument or a default-built nested value fills the gap. The copy methods start
 * from the whole value and overwrite only what they are given.
 */
#include "core/models/community.h"

#include "core/models/record_fields.h"

namespace pelm {

CommunityMembership CommunityMembership::fromJson(const Json &json)
{
    using namespace field;
    CommunityMembership m;
    // The fallback equals the member's own default, so an answer without a status reads like
    // none().
    m.status = text(json, "status", QStringLiteral("none"));
    m.role = text(json, "role");
    m.canPost = flag(json, "can_post");
    m.postsImmediately = flag(json, "posts_immediately");
    m.canManage = flag(json, "can_manage");
    m.isMuted = flag(json, "is_muted");
    return m;
}

const CommunityMembership &CommunityMembership::none()
{
    // Built once on first use and kept until the program ends, so the returned reference stays
    // valid; callers copy it to get something they can change.
    static const CommunityMembership value;
    return value;
}

CommunityMembership CommunityMembership::copyWith(bool newIsMuted) const
{
    CommunityMembership m = *this;
    m.isMuted = newIsMuted;
    return m;
}

CommunityCan CommunityCan::fromJson(const Json &json)
{
    // Pairs each JSON key with the member it sets. A new permission needs a line here as well as
    // the member and its property, or it stays false.
    return field::flags<CommunityCan>(json, {{"join", &CommunityCan::join},
                                             {"leave", &CommunityCan::leave},
                                             {"post", &CommunityCan::post},
                                             {"invite", &CommunityCan::invite},
                                             {"manage", &CommunityCan::manage},
                                             {"update", &CommunityCan::update},
                                             {"manage_roles", &CommunityCan::manageRoles},
                                             {"delete", &CommunityCan::delete_}});
}

Community Community::fromJson(const Json &json)
{
    using namespace field;
    Community c;
    c.id = lenientInt(json, "id", 0);
    c.name = text(json, "name", QString());
    c.slug = text(json, "slug", QString());
    c.description = text(json, "description");
    c.avatarUrl = media(json, "avatar_url");
    c.coverUrl = media(json, "cover_url");
    c.privacy = text(json, "privacy");
    c.postPolicy = text(json, "post_policy");
    c.webUrl = text(json, "web_url");
    c.createdAt = date(json, "created_at");
    c.membersCount = lenientInt(json, "members_count");
    c.postsCount = lenientInt(json, "posts_count");
    c.owner = nested(json, "owner", &User::fromJson);
    // Both are held as optionals first, because the defaults filled in below would hide whether
    // the keys were there.
    auto membership = nested(json, "membership", &CommunityMembership::fromJson);
    auto can = nested(json, "can", &CommunityCan::fromJson);
    // Either key is enough: an answer with only "can" gives true here, while membership still
    // falls back to status "none".
    c.hasViewerState = membership.has_value() || can.has_value();
    // From here on a missing membership looks the same as a real one with status "none"; only
    // hasViewerState tells them apart.
    c.membership = membership.value_or(CommunityMembership::none());
    c.can = can.value_or(CommunityCan());
    return c;
}

Community Community::copyWith(const Changes &changes) const
{
    Community c = *this;
    // An unset count means "keep", so a known count cannot be turned back into an unknown one this
    // way.
    if (changes.membersCount)
        c.membersCount = changes.membersCount;
    // Replaces the membership as a whole; hasViewerState and can keep their old values.
    if (changes.membership)
        c.membership = *changes.membership;
    return c;
}

CommunityMember CommunityMember::fromJson(const Json &json)
{
    using namespace field;
    CommunityMember m;
    // Reads the user from this same object, not from a nested one, since the role and the dates
    // lie next to the user's own keys.
    m.user = User::fromJson(json);
    m.role = text(json, "role");
    m.joinedAt = date(json, "joined_at");
    m.reason = text(json, "reason");
    return m;
}

CommunityMember CommunityMember::copyWith(const std::optional<QString> &newRole) const
{
    CommunityMember m = *this;
    // Assigned without a check, unlike the copies that skip unset values: passing none removes the
    // role.
    m.role = newRole;
    return m;
}

InvitableUser InvitableUser::fromJson(const Json &json)
{
    InvitableUser u;
    // The user's keys and "invited" share one object, as in a member entry.
    u.user = User::fromJson(json);
    u.invited = field::flag(json, "invited");
    return u;
}

DiscussionCan DiscussionCan::fromJson(const Json &json)
{
    return field::flags<DiscussionCan>(json, {{"reply", &DiscussionCan::reply},
                                              {"edit", &DiscussionCan::edit},
                                              {"delete", &DiscussionCan::delete_},
                                              {"moderate", &DiscussionCan::moderate}});
}

Discussion Discussion::fromJson(const Json &json)
{
    using namespace field;
    Discussion d;
    d.id = lenientInt(json, "id", 0);
    d.communityId = lenientInt(json, "community_id");
    d.title = text(json, "title", QString());
    d.body = text(json, "body");
    // Stays optional, unlike the author of a comment, which falls back to the deleted account.
    // Readers check hasAuthor.
    d.author = nested(json, "author", &User::fromJson);
    d.repliesCount = lenientInt(json, "replies_count", 0);
    d.lastReplyAt = date(json, "last_reply_at");
    d.isPinned = flag(json, "is_pinned");
    d.pinnedAt = date(json, "pinned_at");
    d.isClosed = flag(json, "is_closed");
    d.closedAt = date(json, "closed_at");
    d.webUrl = text(json, "web_url");
    d.createdAt = date(json, "created_at");
    d.updatedAt = date(json, "updated_at");
    // Without "can" every permission stays at its default of false.
    d.can = nestedOr(json, "can", &DiscussionCan::fromJson);
    return d;
}

Discussion Discussion::copyWith(qint64 newRepliesCount, const std::optional<QDateTime> &newLastReplyAt) const
{
    // Only these two values may change; the pinned and closed states come along untouched.
    Discussion d = *this;
    d.repliesCount = newRepliesCount;
    // Without a new time the old one stays. Going from 4 replies to 3 with no time given changes
    // the count and keeps lastReplyAt.
    if (newLastReplyAt)
        d.lastReplyAt = newLastReplyAt;
    return d;
}

EventResponses EventResponses::fromJson(const Json &json)
{
    using namespace field;
    EventResponses r;
    // The three totals are read separately and a missing one counts as 0.
    r.going = lenientInt(json, "going", 0);
    r.maybe = lenientInt(json, "maybe", 0);
    r.notGoing = lenientInt(json, "not_going", 0);
    return r;
}

EventCan EventCan::fromJson(const Json &json)
{
    // A key that is not in this table has no member to land in and is not read.
    return field::flags<EventCan>(
        json, {{"edit", &EventCan::edit}, {"delete", &EventCan::delete_}, {"respond", &EventCan::respond}});
}

CommunityEvent CommunityEvent::fromJson(const Json &json)
{
    using namespace field;
    CommunityEvent e;
    e.id = lenientInt(json, "id", 0);
    e.title = text(json, "title", QString());
    e.description = text(json, "description");
    e.location = text(json, "location");
    e.startsAt = date(json, "starts_at");
    e.endsAt = date(json, "ends_at");
    e.hasPassed = flag(json, "has_passed");
    e.author = nested(json, "author", &User::fromJson);
    // Responses are never optional: without the key all three totals are 0.
    e.responses = nestedOr(json, "responses", &EventResponses::fromJson);
    // Kept optional so that "not answered yet" differs from an answer of "not_going".
    e.myResponse = text(json, "my_response");
    e.can = nestedOr(json, "can", &EventCan::fromJson);
    // Not kept, but a malformed address still marks the answer as broken.
    text(json, "web_url");
    return e;
}

InviteLink InviteLink::fromJson(const Json &json)
{
    using namespace field;
    InviteLink l;
    l.id = lenientInt(json, "id", 0);
    l.token = text(json, "token", QString());
    l.url = text(json, "url", QString());
    l.expiresAt = date(json, "expires_at");
    // Has no fallback on purpose of meaning: none stands for no limit, whereas 0 would be a limit
    // of zero uses.
    l.maxUses = lenientInt(json, "max_uses");
    l.uses = lenientInt(json, "uses", 0);
    l.isUsable = flag(json, "is_usable");
    return l;
}

InvitePreview InvitePreview::fromJson(const Json &json)
{
    using namespace field;
    InvitePreview p;
    // The preview keeps the object itself instead of a parsed Community. When "data" yields no
    // object, an empty one takes its place, so data can be read as an object either way.
    p.data = parseMap(at(json, "data")).value_or(Json::object());
    p.usable = flag(json, "usable");
    p.expiresAt = date(json, "expires_at");
    return p;
}

} // namespace pelm
