/*
 * Defines the value types for communities, their members, discussions, events and invite links.
 * JSON goes in through the static fromJson of each type, and readers get the result through gadget
 * properties or the members directly. Optionals mark what the answer left out; the OrEmpty, OrZero
 * and OrNull getters flatten them for properties, and has-style getters keep the difference
 * visible where it matters. Permission structs start with everything false, so a missing
 * permission grants nothing. Changes are made by copying, never by notifying a reader.
 */
#pragma once

#include "core/models/json_utils.h"
#include "core/models/user.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <optional>

namespace pelm {

// The viewer's relation to a community.
struct CommunityMembership {
    // The properties are constant because a gadget cannot signal a change; a reader must be handed
    // a new value after an update. The macro ends in private access, so the public label below is
    // needed for the members.
    Q_GADGET
    Q_PROPERTY(QString status MEMBER status CONSTANT)
    Q_PROPERTY(QString role READ roleOrEmpty CONSTANT)
    Q_PROPERTY(bool canPost MEMBER canPost CONSTANT)
    Q_PROPERTY(bool postsImmediately MEMBER postsImmediately CONSTANT)
    Q_PROPERTY(bool canManage MEMBER canManage CONSTANT)
    Q_PROPERTY(bool isMuted MEMBER isMuted CONSTANT)
    Q_PROPERTY(bool isMember READ isMember CONSTANT)
    Q_PROPERTY(bool isPending READ isPending CONSTANT)
    Q_PROPERTY(bool isInvited READ isInvited CONSTANT)
    Q_PROPERTY(bool isBanned READ isBanned CONSTANT)
    Q_PROPERTY(bool isOwner READ isOwner CONSTANT)
public:
    // The default matches none of the four status tests below, so a default-built membership
    // describes someone with no relation to the community.
    QString status = QStringLiteral("none");
    // Independent of status: neither is derived from the other or checked against it.
    std::optional<QString> role;
    bool canPost = false;
    bool postsImmediately = false;
    bool canManage = false;
    bool isMuted = false;

    static CommunityMembership fromJson(const Json &json);
    // Status "none", no role, every flag false.
    static const CommunityMembership &none();

    // The status tests compare the whole string, case included, so at most one of the four holds.
    // With "pending" only isPending is true; with "none" or an unknown status all four are false.
    bool isMember() const { return status == QLatin1String("member"); }
    bool isPending() const { return status == QLatin1String("pending"); }
    bool isInvited() const { return status == QLatin1String("invited"); }
    bool isBanned() const { return status == QLatin1String("banned"); }
    // Looks at the role, not at the status. A missing role compares unequal to any string, so it
    // gives false without a separate check.
    bool isOwner() const { return role == QLatin1String("owner"); }

    // Changes the mute flag alone; status, role and the other flags are carried over.
    CommunityMembership copyWith(bool newIsMuted) const;

    QString roleOrEmpty() const { return role.value_or(QString()); }

    bool operator==(const CommunityMembership &) const = default;
};

// What the viewer may do in a community.
struct CommunityCan {
    // Each flag is independent, so manage does not imply update or manageRoles; test the one that
    // belongs to the action.
    Q_GADGET
    Q_PROPERTY(bool join MEMBER join CONSTANT)
    Q_PROPERTY(bool leave MEMBER leave CONSTANT)
    Q_PROPERTY(bool post MEMBER post CONSTANT)
    Q_PROPERTY(bool invite MEMBER invite CONSTANT)
    Q_PROPERTY(bool manage MEMBER manage CONSTANT)
    Q_PROPERTY(bool update MEMBER update CONSTANT)
    Q_PROPERTY(bool manageRoles MEMBER manageRoles CONSTANT)
    Q_PROPERTY(bool delete MEMBER delete_ CONSTANT)
public:
    bool join = false;
    bool leave = false;
    bool post = false;
    bool invite = false;
    bool manage = false;
    bool update = false;
    bool manageRoles = false;
    // Only the C++ name has the underscore; the property and the JSON key are both "delete".
    bool delete_ = false; // "delete" is a keyword

    static CommunityCan fromJson(const Json &json);

    bool operator==(const CommunityCan &) const = default;
};

// A community together with the viewer's relation to it. The same type serves full and sparse
// answers, so check the has-getters before trusting a flattened 0 or an empty user.
struct Community {
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString slug MEMBER slug CONSTANT)
    Q_PROPERTY(QString description READ descriptionOrEmpty CONSTANT)
    Q_PROPERTY(QString avatarUrl READ avatarUrlOrEmpty CONSTANT)
    Q_PROPERTY(QString coverUrl READ coverUrlOrEmpty CONSTANT)
    Q_PROPERTY(QString privacy READ privacyOrEmpty CONSTANT)
    Q_PROPERTY(QString postPolicy READ postPolicyOrEmpty CONSTANT)
    Q_PROPERTY(QString webUrl READ webUrlOrEmpty CONSTANT)
    Q_PROPERTY(QDateTime createdAt READ createdAtOrNull CONSTANT)
    Q_PROPERTY(qint64 membersCount READ membersCountOrZero CONSTANT)
    Q_PROPERTY(bool hasMembersCount READ hasMembersCount CONSTANT)
    Q_PROPERTY(qint64 postsCount READ postsCountOrZero CONSTANT)
    Q_PROPERTY(bool hasOwner READ hasOwner CONSTANT)
    Q_PROPERTY(pelm::User owner READ ownerOrEmpty CONSTANT)
    Q_PROPERTY(pelm::CommunityMembership membership MEMBER membership CONSTANT)
    Q_PROPERTY(pelm::CommunityCan can MEMBER can CONSTANT)
    Q_PROPERTY(bool hasViewerState MEMBER hasViewerState CONSTANT)
    Q_PROPERTY(bool isOpen READ isOpen CONSTANT)
    Q_PROPERTY(bool isClosed READ isClosed CONSTANT)
    Q_PROPERTY(bool isPrivate READ isPrivate CONSTANT)
    Q_PROPERTY(bool isMember READ isMember CONSTANT)
    Q_PROPERTY(bool staffOnlyPosts READ staffOnlyPosts CONSTANT)
public:
    qint64 id = 0;
    QString name;
    QString slug;
    std::optional<QString> description;
    std::optional<QString> avatarUrl;
    std::optional<QString> coverUrl;
    // Kept as text so that an unknown value survives parsing; the three tests below interpret it.
    std::optional<QString> privacy;
    std::optional<QString> postPolicy;
    std::optional<QString> webUrl;
    std::optional<QDateTime> createdAt;
    // None means the count is not known, which differs from a community with 0 members.
    std::optional<qint64> membersCount;
    std::optional<qint64> postsCount;
    std::optional<User> owner;
    // Always holds a value, falling back to status "none" when the answer had no membership.
    CommunityMembership membership;
    CommunityCan can;
    // Whether the service described the viewer's relation at all; a
    // community the client builds itself has none.
    bool hasViewerState = false;

    static Community fromJson(const Json &json);

    // A missing privacy counts as open, but an unknown one does not: none or "open" gives true,
    // while any other text gives false, and if it is neither "closed" nor "private" all three
    // tests are false.
    bool isOpen() const { return !privacy || *privacy == QLatin1String("open"); }
    bool isClosed() const { return privacy == QLatin1String("closed"); }
    bool isPrivate() const { return privacy == QLatin1String("private"); }
    bool isMember() const { return membership.isMember(); }
    // A missing policy gives false, as an empty optional never equals a string.
    bool staffOnlyPosts() const { return postPolicy == QLatin1String("staff"); }

    // What copyWith may replace; unset members are kept. After a join, for example, 41 members
    // become 42 only if the caller passes 42 along with the new membership, since neither follows
    // from the other.
    struct Changes {
        std::optional<qint64> membersCount;
        std::optional<CommunityMembership> membership;
    };
    // Leaves hasViewerState alone, so a community that had none still reports false after it was
    // given a membership.
    Community copyWith(const Changes &changes) const;

    QString descriptionOrEmpty() const { return description.value_or(QString()); }
    QString avatarUrlOrEmpty() const { return avatarUrl.value_or(QString()); }
    QString coverUrlOrEmpty() const { return coverUrl.value_or(QString()); }
    QString privacyOrEmpty() const { return privacy.value_or(QString()); }
    QString postPolicyOrEmpty() const { return postPolicy.value_or(QString()); }
    QString webUrlOrEmpty() const { return webUrl.value_or(QString()); }
    QDateTime createdAtOrNull() const { return createdAt.value_or(QDateTime()); }
    // Returns 0 for an unknown count too; ask hasMembersCount before showing the number.
    qint64 membersCountOrZero() const { return membersCount.value_or(0); }
    bool hasMembersCount() const { return membersCount.has_value(); }
    qint64 postsCountOrZero() const { return postsCount.value_or(0); }
    bool hasOwner() const { return owner.has_value(); }
    // Builds a default User when there is no owner, because the property needs a value of a fixed
    // type. Check hasOwner first.
    User ownerOrEmpty() const { return owner.value_or(User()); }

    // Covers the viewer's state as well, so the same community with a changed mute flag compares
    // unequal.
    bool operator==(const Community &) const = default;
};

// One member of a member list; the member's own keys sit beside the user's.
struct CommunityMember {
    Q_GADGET
    Q_PROPERTY(pelm::User user MEMBER user CONSTANT)
    Q_PROPERTY(QString role READ roleOrEmpty CONSTANT)
    Q_PROPERTY(QDateTime joinedAt READ joinedAtOrNull CONSTANT)
    Q_PROPERTY(QString reason READ reasonOrEmpty CONSTANT)
public:
    // Filled from the same JSON object as the fields below.
    User user;
    std::optional<QString> role;
    // In the list of banned members: when the ban was set.
    std::optional<QDateTime> joinedAt;
    // The ban reason, in the list of banned members.
    std::optional<QString> reason;

    static CommunityMember fromJson(const Json &json);

    // Sets the role to exactly what is given; none clears it rather than keeping the old one.
    CommunityMember copyWith(const std::optional<QString> &newRole) const;

    QString roleOrEmpty() const { return role.value_or(QString()); }
    QDateTime joinedAtOrNull() const { return joinedAt.value_or(QDateTime()); }
    QString reasonOrEmpty() const { return reason.value_or(QString()); }

    bool operator==(const CommunityMember &) const = default;
};

// A friend in the invitation list.
struct InvitableUser {
    Q_GADGET
    Q_PROPERTY(pelm::User user MEMBER user CONSTANT)
    Q_PROPERTY(bool invited MEMBER invited CONSTANT)
public:
    // Parsed from the entry itself, with "invited" beside the user's keys.
    User user;
    // False when the answer does not say, so the friend then appears as not yet invited.
    bool invited = false;

    static InvitableUser fromJson(const Json &json);

    bool operator==(const InvitableUser &) const = default;
};

// The viewer's permissions for one discussion, all denied until the answer grants them. Closing a
// discussion does not alter them here: reply is whatever the answer said.
struct DiscussionCan {
    Q_GADGET
    Q_PROPERTY(bool reply MEMBER reply CONSTANT)
    Q_PROPERTY(bool edit MEMBER edit CONSTANT)
    Q_PROPERTY(bool delete MEMBER delete_ CONSTANT)
    Q_PROPERTY(bool moderate MEMBER moderate CONSTANT)
public:
    bool reply = false;
    bool edit = false;
    bool delete_ = false; // "delete" is a keyword
    bool moderate = false; // pin and close

    static DiscussionCan fromJson(const Json &json);

    bool operator==(const DiscussionCan &) const = default;
};

// One discussion of a community, without its replies: only their number and the time of the last
// one are held.
struct Discussion {
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(qint64 communityId READ communityIdOrZero CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString body READ bodyOrEmpty CONSTANT)
    Q_PROPERTY(bool hasAuthor READ hasAuthor CONSTANT)
    Q_PROPERTY(pelm::User author READ authorOrEmpty CONSTANT)
    Q_PROPERTY(qint64 repliesCount MEMBER repliesCount CONSTANT)
    Q_PROPERTY(QDateTime lastReplyAt READ lastReplyAtOrNull CONSTANT)
    Q_PROPERTY(bool isPinned MEMBER isPinned CONSTANT)
    Q_PROPERTY(QDateTime pinnedAt READ pinnedAtOrNull CONSTANT)
    Q_PROPERTY(bool isClosed MEMBER isClosed CONSTANT)
    Q_PROPERTY(QDateTime closedAt READ closedAtOrNull CONSTANT)
    Q_PROPERTY(QString webUrl READ webUrlOrEmpty CONSTANT)
    Q_PROPERTY(QDateTime createdAt READ createdAtOrNull CONSTANT)
    Q_PROPERTY(QDateTime updatedAt READ updatedAtOrNull CONSTANT)
    Q_PROPERTY(pelm::DiscussionCan can MEMBER can CONSTANT)
public:
    qint64 id = 0;
    // None when the answer leaves the community out; the flattened getter then returns 0.
    std::optional<qint64> communityId;
    QString title;
    // Optional while title is not: a missing title is already an empty string.
    std::optional<QString> body;
    std::optional<User> author;
    qint64 repliesCount = 0;
    std::optional<QDateTime> lastReplyAt;
    // This flag and pinnedAt are read from separate keys, so neither guarantees the other; the
    // same goes for isClosed and closedAt. Code that changes one must change its partner too.
    bool isPinned = false;
    std::optional<QDateTime> pinnedAt;
    bool isClosed = false;
    std::optional<QDateTime> closedAt;
    std::optional<QString> webUrl;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    DiscussionCan can;

    static Discussion fromJson(const Json &json);

    // The reply count always; the last reply time only when one is given.
    Discussion copyWith(qint64 newRepliesCount, const std::optional<QDateTime> &newLastReplyAt = std::nullopt) const;

    qint64 communityIdOrZero() const { return communityId.value_or(0); }
    QString bodyOrEmpty() const { return body.value_or(QString()); }
    bool hasAuthor() const { return author.has_value(); }
    // A default User stands in for a missing author; hasAuthor tells the two cases apart.
    User authorOrEmpty() const { return author.value_or(User()); }
    // Null when no time is known, so test isValid before formatting it.
    QDateTime lastReplyAtOrNull() const { return lastReplyAt.value_or(QDateTime()); }
    QDateTime pinnedAtOrNull() const { return pinnedAt.value_or(QDateTime()); }
    QDateTime closedAtOrNull() const { return closedAt.value_or(QDateTime()); }
    QString webUrlOrEmpty() const { return webUrl.value_or(QString()); }
    QDateTime createdAtOrNull() const { return createdAt.value_or(QDateTime()); }
    QDateTime updatedAtOrNull() const { return updatedAt.value_or(QDateTime()); }

    // Compares the optionals directly, so a missing body and an empty one are different even
    // though bodyOrEmpty returns an empty string for both.
    bool operator==(const Discussion &) const = default;
};

// The totals of the three possible answers to an event. They are plain numbers, so a total missing
// from the answer cannot be told from 0.
struct EventResponses {
    Q_GADGET
    Q_PROPERTY(qint64 going MEMBER going CONSTANT)
    Q_PROPERTY(qint64 maybe MEMBER maybe CONSTANT)
    Q_PROPERTY(qint64 notGoing MEMBER notGoing CONSTANT)
public:
    qint64 going = 0;
    qint64 maybe = 0;
    qint64 notGoing = 0;

    static EventResponses fromJson(const Json &json);

    bool operator==(const EventResponses &) const = default;
};

// The viewer's permissions for one event. Respond is separate from hasPassed, and nothing here
// combines them.
struct EventCan {
    Q_GADGET
    Q_PROPERTY(bool edit MEMBER edit CONSTANT)
    Q_PROPERTY(bool delete MEMBER delete_ CONSTANT)
    Q_PROPERTY(bool respond MEMBER respond CONSTANT)
public:
    bool edit = false;
    bool delete_ = false; // "delete" is a keyword
    bool respond = false;

    static EventCan fromJson(const Json &json);

    bool operator==(const EventCan &) const = default;
};

// An event of a community with its totals and the viewer's own answer. The totals and myResponse
// are stored apart: changing one value does not recount the other, so a local update has to set
// both.
struct CommunityEvent {
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString description READ descriptionOrEmpty CONSTANT)
    Q_PROPERTY(QString location READ locationOrEmpty CONSTANT)
    Q_PROPERTY(QDateTime startsAt READ startsAtOrNull CONSTANT)
    Q_PROPERTY(QDateTime endsAt READ endsAtOrNull CONSTANT)
    Q_PROPERTY(bool hasPassed MEMBER hasPassed CONSTANT)
    Q_PROPERTY(bool hasAuthor READ hasAuthor CONSTANT)
    Q_PROPERTY(pelm::User author READ authorOrEmpty CONSTANT)
    Q_PROPERTY(pelm::EventResponses responses MEMBER responses CONSTANT)
    Q_PROPERTY(QString myResponse READ myResponseOrEmpty CONSTANT)
    Q_PROPERTY(pelm::EventCan can MEMBER can CONSTANT)
    Q_PROPERTY(bool hasDescription READ hasDescription CONSTANT)
public:
    qint64 id = 0;
    QString title;
    std::optional<QString> description;
    std::optional<QString> location;
    std::optional<QDateTime> startsAt;
    // None when the answer gives no end; the getter then returns a null date.
    std::optional<QDateTime> endsAt;
    // Comes from the answer and is not worked out from startsAt or endsAt, so it does not turn
    // true while the value is being held.
    bool hasPassed = false;
    std::optional<User> author;
    EventResponses responses;
    // "going", "maybe" or "not_going"; none until the viewer answers.
    std::optional<QString> myResponse;
    EventCan can;

    static CommunityEvent fromJson(const Json &json);

    // Text of spaces or line breaks alone counts as no description: "  " gives false, while
    // descriptionOrEmpty still returns it untrimmed.
    bool hasDescription() const { return description && !description->trimmed().isEmpty(); }

    QString descriptionOrEmpty() const { return description.value_or(QString()); }
    QString locationOrEmpty() const { return location.value_or(QString()); }
    QDateTime startsAtOrNull() const { return startsAt.value_or(QDateTime()); }
    QDateTime endsAtOrNull() const { return endsAt.value_or(QDateTime()); }
    bool hasAuthor() const { return author.has_value(); }
    User authorOrEmpty() const { return author.value_or(User()); }
    // Empty until the viewer answers, so an empty string must not be read as "not_going".
    QString myResponseOrEmpty() const { return myResponse.value_or(QString()); }

    bool operator==(const CommunityEvent &) const = default;
};

// A link for joining a community, with its limits and how far it has been used.
struct InviteLink {
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(QString token MEMBER token CONSTANT)
    Q_PROPERTY(QString url MEMBER url CONSTANT)
    Q_PROPERTY(QDateTime expiresAt READ expiresAtOrNull CONSTANT)
    Q_PROPERTY(bool expires READ expires CONSTANT)
    Q_PROPERTY(qint64 maxUses READ maxUsesOrZero CONSTANT)
    Q_PROPERTY(bool hasUseLimit READ hasUseLimit CONSTANT)
    Q_PROPERTY(qint64 uses MEMBER uses CONSTANT)
    Q_PROPERTY(bool isUsable MEMBER isUsable CONSTANT)
public:
    qint64 id = 0;
    QString token;
    QString url; // the address to share
    std::optional<QDateTime> expiresAt; // none: never expires
    std::optional<qint64> maxUses; // none: no limit
    qint64 uses = 0;
    // Taken from the answer, not computed from expiresAt, maxUses and uses. With maxUses 5,
    // raising uses from 4 to 5 in a copy leaves this flag as it was.
    bool isUsable = false;

    static InviteLink fromJson(const Json &json);

    QDateTime expiresAtOrNull() const { return expiresAt.value_or(QDateTime()); }
    // Tells whether an expiry date exists, not whether it has passed.
    bool expires() const { return expiresAt.has_value(); }
    // Returns 0 for an unlimited link, so check hasUseLimit first or it looks like a link with no
    // uses allowed.
    qint64 maxUsesOrZero() const { return maxUses.value_or(0); }
    bool hasUseLimit() const { return maxUses.has_value(); }

    bool operator==(const InviteLink &) const = default;
};

// The answer to a join-by-link token, read from the whole body. `data` is
// kept raw: the join screen reads it as a Community.
struct InvitePreview {
    // Starts as an empty object, the same value that parsing falls back to. The struct has no
    // gadget properties and is read from C++ only.
    Json data = Json::object();
    bool usable = false;
    std::optional<QDateTime> expiresAt; // none: never expires

    static InvitePreview fromJson(const Json &json);

    bool operator==(const InvitePreview &) const = default;
};

} // namespace pelm

// Each gadget above is declared here, outside the namespace and by its qualified name, so that it
// can be held in a QVariant. A new gadget needs its own line.
Q_DECLARE_METATYPE(pelm::CommunityMembership)
Q_DECLARE_METATYPE(pelm::CommunityCan)
Q_DECLARE_METATYPE(pelm::Community)
Q_DECLARE_METATYPE(pelm::CommunityMember)
Q_DECLARE_METATYPE(pelm::InvitableUser)
Q_DECLARE_METATYPE(pelm::DiscussionCan)
Q_DECLARE_METATYPE(pelm::Discussion)
Q_DECLARE_METATYPE(pelm::EventResponses)
Q_DECLARE_METATYPE(pelm::EventCan)
Q_DECLARE_METATYPE(pelm::CommunityEvent)
Q_DECLARE_METATYPE(pelm::InviteLink)
