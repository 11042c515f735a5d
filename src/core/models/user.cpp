#include "core/models/user.h"

#include <QTextBoundaryFinder>

namespace pelm {

Relationship Relationship::fromJson(const Json &json)
{
    Relationship r;
    // The fallback is the very text isNone tests for, so a relationship read without a friendship
    // state counts as none instead of matching no state.
    r.friendship = field::text(json, "friendship", QStringLiteral("none"));
    r.isSubscribed = field::flag(json, "is_subscribed");
    r.isSubscriber = field::flag(json, "is_subscriber");
    r.isBlockedByMe = field::flag(json, "is_blocked_by_me");
    r.hasBlockedMe = field::flag(json, "has_blocked_me");
    r.canMessage = field::flag(json, "can_message");
    r.mutualFriendsCount = field::lenientInt(json, "mutual_friends_count", 0);
    r.isMuted = field::flag(json, "is_muted");
    return r;
}

Relationship Relationship::copyWith(const Changes &changes) const
{
    Relationship r = *this;
    // An unset optional means "leave as it is", which lets false be a real new value: isMuted set
    // to false unmutes, while isMuted unset keeps the current state.
    if (changes.friendship)
        r.friendship = *changes.friendship;
    if (changes.isBlockedByMe)
        r.isBlockedByMe = *changes.isBlockedByMe;
    if (changes.isMuted)
        r.isMuted = *changes.isMuted;
    if (changes.isSubscribed)
        r.isSubscribed = *changes.isSubscribed;
    if (changes.isSubscriber)
        r.isSubscriber = *changes.isSubscriber;
    return r;
}

User User::fromJson(const Json &json)
{
    using namespace field;
    User u;
    u.id = requiredInt(json, "id");
    u.name = requiredText(json, "name");
    u.username = text(json, "username");
    u.avatarUrl = media(json, "avatar_url");
    u.coverUrl = media(json, "cover_url");
    u.isOnline = trueOnly(json, "is_online");
    u.lastSeenAt = date(json, "last_seen_at");
    u.friendsCount = strictInt(json, "friends_count");
    u.subscribersCount = strictInt(json, "subscribers_count");
    u.subscriptionsCount = strictInt(json, "subscriptions_count");
    u.postsCount = strictInt(json, "posts_count");
    u.photosCount = lenientInt(json, "photos_count");
    u.reelsCount = lenientInt(json, "reels_count");
    u.articlesCount = lenientInt(json, "articles_count");
    u.status = text(json, "status");
    u.bio = text(json, "bio");
    u.city = text(json, "city");
    u.hometown = text(json, "hometown");
    u.birthday = date(json, "birthday");
    u.gender = text(json, "gender");
    u.relationshipStatus = text(json, "relationship_status");
    u.occupation = text(json, "occupation");
    u.website = text(json, "website");
    u.favoriteMusic = text(json, "favorite_music");
    u.favoriteMovies = text(json, "favorite_movies");
    u.favoriteBooks = text(json, "favorite_books");
    u.interests = texts(json, "interests");
    // Only true integers count as interest ids; a text or 3.0 is dropped.
    const Json &ids = at(json, "interest_ids");
    if (ids.is_array()) {
        for (const Json &element : ids) {
            if (element.is_number_integer()) {
                // An integer element is still left out when parseInt gives no value for it, so the
                // list can be shorter than the array.
                if (auto n = parseInt(element))
                    u.interestIds.push_back(*n);
            }
        }
    }
    u.firstName = text(json, "first_name");
    u.lastName = text(json, "last_name");
    u.email = text(json, "email");
    u.emailVerifiedAt = date(json, "email_verified_at");
    u.isEmailVerified = strictBool(json, "is_email_verified");
    u.phone = text(json, "phone");
    u.profileVisibility = text(json, "profile_visibility");
    u.messagePrivacy = text(json, "message_privacy");
    u.friendsVisibility = text(json, "friends_visibility");
    u.indexable = strictBool(json, "indexable");
    u.createdAt = date(json, "created_at");
    u.relationship = nested(json, "relationship", &Relationship::fromJson);
    u.mutualFriendsCount = lenientInt(json, "mutual_friends_count");
    // Without this check an absent key could not be told from an array with nothing in it: listIds
    // stays unset unless the key holds an array.
    if (at(json, "list_ids").is_array())
        u.listIds = ints(json, "list_ids");
    u.requestedAt = date(json, "requested_at");
    return u;
}

const User &User::deletedAccount()
{
    // Built on the first call and shared by every later one; C++ runs the initializer of a local
    // static once even when threads race for it. It has no username, so handle() gives nothing and
    // hasUsername() is false.
    static const User placeholder = [] {
        User u;
        u.id = 0;
        u.name = QStringLiteral("Удалённый аккаунт");
        return u;
    }();
    return placeholder;
}

QString firstGraphemeUpper(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("?");
    // QString counts UTF-16 units, so taking one unit could split an emoji or drop a combining
    // mark. For "e" followed by U+0301 and "va" the first boundary is 2, and both units are kept.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
    const qsizetype end = finder.toNextBoundary();
    // The finder gives -1 when it has no boundary to offer; the whole trimmed text is used then.
    // Upper-casing comes last and can lengthen the result, as "ß" becomes "SS".
    return trimmed.left(end > 0 ? end : trimmed.size()).toUpper();
}

QString User::initial() const
{
    return firstGraphemeUpper(name);
}

std::optional<QString> User::handle() const
{
    if (!username)
        return std::nullopt;
    return QStringLiteral("@") + *username;
}

User User::copyWith(std::optional<Relationship> newRelationship,
                    std::optional<std::optional<qint64>> newFriendsCount) const
{
    User u = *this;
    // Assigned without a check, unlike the count below: an empty argument clears the relationship,
    // so a caller that wants to keep it must pass it in again.
    u.relationship = std::move(newRelationship);
    if (newFriendsCount)
        u.friendsCount = *newFriendsCount;
    return u;
}

} // namespace pelm
