/*
 * Holds the value records for one wall or feed entry: the post, its permissions, its wall's owner,
 * its poll and the post it reposts. Data enters through the static fromJson readers and leaves to
 * the views through Q_PROPERTY lines, where the OrEmpty, OrZero and OrNull getters turn an absent
 * optional into a plain default. The properties are all CONSTANT and have no change signals, so a
 * change means handing the views a new Post: copyWith for its own fields, withEngagement for the
 * inherited counts and reactions.
 */
#pragma once

#include "core/models/attachment.h"
#include "core/models/community.h"
#include "core/models/json_utils.h"
#include "core/models/reaction.h"
#include "core/models/record_fields.h"
#include "core/models/user.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <optional>

namespace pelm {

// What the viewer may do with one post.
struct PostCan {
    Q_GADGET
    Q_PROPERTY(bool edit MEMBER edit CONSTANT)
    Q_PROPERTY(bool delete MEMBER delete_ CONSTANT)
    Q_PROPERTY(bool pin MEMBER pin CONSTANT)
    Q_PROPERTY(bool approve MEMBER approve CONSTANT)
public:
    // The flags start false, so a PostCan that was never filled grants nothing.
    bool edit = false;
    bool delete_ = false; // "delete" is a keyword
    bool pin = false;
    bool approve = false;

    static PostCan fromJson(const Json &json);

    bool operator==(const PostCan &) const = default;
};

// The wall a post or a photo stands on: a user's or a community's.
struct PostOwner {
    Q_GADGET
    Q_PROPERTY(QString type MEMBER type CONSTANT)
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString username READ usernameOrEmpty CONSTANT)
    Q_PROPERTY(QString slug READ slugOrEmpty CONSTANT)
    Q_PROPERTY(QString avatarUrl READ avatarUrlOrEmpty CONSTANT)
    Q_PROPERTY(bool isCommunity READ isCommunity CONSTANT)
public:
    // A default-made owner is thus a user's wall with id 0, and ownerOrEmpty hands out exactly
    // that for a post without an owner. Ask Post::hasOwner before using these fields.
    QString type = QStringLiteral("user");
    qint64 id = 0;
    QString name;
    std::optional<QString> username;
    std::optional<QString> slug;
    std::optional<QString> avatarUrl;

    static PostOwner fromJson(const Json &json);

    bool isCommunity() const { return type == QLatin1String("community"); }
    // Whether `other` names the same wall: of the same kind, and the same
    // id, or where an id is missing the same slug (a community's) or user
    // name (a user's).
    bool sameWallAs(const PostOwner &other) const;

    QString usernameOrEmpty() const { return username.value_or(QString()); }
    QString slugOrEmpty() const { return slug.value_or(QString()); }
    QString avatarUrlOrEmpty() const { return avatarUrl.value_or(QString()); }

    // Compares every field, so the same wall read before and after a new avatar is unequal;
    // sameWallAs is the test of identity.
    bool operator==(const PostOwner &) const = default;
};

struct PollOption {
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(qint64 share READ shareOrZero CONSTANT)
public:
    qint64 id = 0;
    QString text;
    // Percent of the votes as the service computes it; may fall outside
    // 0 … 100, so views clamp it.
    std::optional<qint64> share;

    static PollOption fromJson(const Json &json);

    // An absent share and a real 0 percent both reach the views as 0; code that must tell them
    // apart reads `share` itself.
    qint64 shareOrZero() const { return share.value_or(0); }

    bool operator==(const PollOption &) const = default;
};

struct Poll {
    Q_GADGET
    Q_PROPERTY(QString question MEMBER question CONSTANT)
    Q_PROPERTY(QString background READ backgroundOrEmpty CONSTANT)
    Q_PROPERTY(bool multiple MEMBER multiple CONSTANT)
    Q_PROPERTY(bool anonymous MEMBER anonymous CONSTANT)
    Q_PROPERTY(QDateTime closesAt READ closesAtOrNull CONSTANT)
    Q_PROPERTY(bool isClosed MEMBER isClosed CONSTANT)
    Q_PROPERTY(bool voted MEMBER voted CONSTANT)
    Q_PROPERTY(QList<qint64> myOptionIds MEMBER myOptionIds CONSTANT)
    Q_PROPERTY(bool resultsVisible MEMBER resultsVisible CONSTANT)
    Q_PROPERTY(qint64 totalVoters READ totalVotersOrZero CONSTANT)
    Q_PROPERTY(QVariantList options READ optionsList CONSTANT)
public:
    QString question;
    std::optional<QString> background;
    bool multiple = false;
    bool anonymous = false;
    std::optional<QDateTime> closesAt;
    // Stored, not derived: nothing in this struct compares closesAt with the clock, so a Poll held
    // past that moment keeps the value it has.
    bool isClosed = false;
    bool voted = false;
    QList<qint64> myOptionIds;
    bool resultsVisible = false;
    std::optional<qint64> totalVoters;
    QList<PollOption> options;

    static Poll fromJson(const Json &json);

    QString backgroundOrEmpty() const { return background.value_or(QString()); }
    // An absent time becomes a default QDateTime, which is invalid, so callers test isValid before
    // showing it.
    QDateTime closesAtOrNull() const { return closesAt.value_or(QDateTime()); }
    qint64 totalVotersOrZero() const { return totalVoters.value_or(0); }
    // Copies each option into a new list on every read, so a view that walks the options should
    // keep the result instead of reading the property at each step.
    QVariantList optionsList() const { return toVariantList(options); }

    // The lists compare in order: myOptionIds of 1, 2 and of 2, 1 make two polls unequal.
    bool operator==(const Poll &) const = default;
};

// Declared ahead because Post holds an OriginalPost by value while OriginalPost refers back to
// Post. The class below can name Post but not look inside it.
struct Post;

// The reposted post: a post inside a post needs a level of indirection.
// Shared because records are immutable; compared by value.
class OriginalPost {
public:
    OriginalPost() = default;
    // The body has to stand where Post is complete, and so does that of operator==.
    explicit OriginalPost(Post post);

    explicit operator bool() const { return bool(m_post); }
    bool has_value() const { return bool(m_post); }
    // Requires a held post: on an empty one this dereferences a null pointer, and operator->
    // returns null. Test the bool or has_value first.
    const Post &operator*() const { return *m_post; }
    const Post *operator->() const { return m_post.get(); }

    // The comparison of shared_ptr itself goes by address, which would make two reads of the same
    // answer unequal, and Post's defaulted operator== with them.
    bool operator==(const OriginalPost &other) const;

private:
    // Copying a Post copies this pointer and not the reposted post, so the copies share one
    // object; const keeps a change made through one from showing in the others. A shared_ptr can
    // also be a member while Post is incomplete, as its deleter is fixed when it is made.
    std::shared_ptr<const Post> m_post;
};

// One wall or feed entry.
struct Post : Engagement {
    // Engagement is a gadget too, so its properties, such as likesCount, can be read on a Post
    // without being listed here.
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(QString body READ bodyOrEmpty CONSTANT)
    Q_PROPERTY(QStringList tags MEMBER tags CONSTANT)
    Q_PROPERTY(QStringList mentions MEMBER mentions CONSTANT)
    Q_PROPERTY(QString visibility MEMBER visibility CONSTANT)
    Q_PROPERTY(pelm::User author MEMBER author CONSTANT)
    Q_PROPERTY(bool hasOwner READ hasOwner CONSTANT)
    Q_PROPERTY(pelm::PostOwner owner READ ownerOrEmpty CONSTANT)
    Q_PROPERTY(bool hasCommunity READ hasCommunity CONSTANT)
    Q_PROPERTY(pelm::Community community READ communityOrEmpty CONSTANT)
    Q_PROPERTY(QVariantList attachments READ attachmentsList CONSTANT)
    Q_PROPERTY(QVariantList images READ imagesList CONSTANT)
    Q_PROPERTY(bool hasLinkPreview READ hasLinkPreview CONSTANT)
    Q_PROPERTY(pelm::Attachment linkPreview READ linkPreviewOrEmpty CONSTANT)
    Q_PROPERTY(QString url READ urlOrEmpty CONSTANT)
    Q_PROPERTY(QDateTime createdAt READ createdAtOrNull CONSTANT)
    Q_PROPERTY(qint64 originalPostId READ originalPostIdOrZero CONSTANT)
    Q_PROPERTY(QVariant original READ originalVariant CONSTANT)
    Q_PROPERTY(bool hasPoll READ hasPoll CONSTANT)
    Q_PROPERTY(pelm::Poll poll READ pollOrEmpty CONSTANT)
    Q_PROPERTY(qint64 friendListId READ friendListIdOrZero CONSTANT)
    Q_PROPERTY(qint64 repostsCount MEMBER repostsCount CONSTANT)
    Q_PROPERTY(bool isPinned MEMBER isPinned CONSTANT)
    Q_PROPERTY(QDateTime pinnedAt READ pinnedAtOrNull CONSTANT)
    Q_PROPERTY(bool isScheduled MEMBER isScheduled CONSTANT)
    Q_PROPERTY(QDateTime scheduledAt READ scheduledAtOrNull CONSTANT)
    Q_PROPERTY(bool isSuggested MEMBER isSuggested CONSTANT)
    Q_PROPERTY(bool sourceMuted MEMBER sourceMuted CONSTANT)
    Q_PROPERTY(QDateTime publishedAt READ publishedAtOrNull CONSTANT)
    Q_PROPERTY(QDateTime updatedAt READ updatedAtOrNull CONSTANT)
    Q_PROPERTY(pelm::PostCan can MEMBER can CONSTANT)
    Q_PROPERTY(bool brief MEMBER brief CONSTANT)
    Q_PROPERTY(bool hasBody READ hasBody CONSTANT)
    Q_PROPERTY(bool onCommunityWall READ onCommunityWall CONSTANT)
public:
    qint64 id = 0;
    std::optional<QString> body;
    QStringList tags;
    QStringList mentions;
    QString visibility = QStringLiteral("everyone");
    User author = User::deletedAccount();
    std::optional<PostOwner> owner;
    std::optional<Community> community;
    QList<Attachment> attachments;
    std::optional<Attachment> linkPreview;
    // The post's web address, as the service gives it.
    std::optional<QString> url;
    std::optional<QDateTime> createdAt;
    // Independent of `original`: the id can be set while `original` is empty, so it does not show
    // that there is a post to dereference.
    std::optional<qint64> originalPostId;
    OriginalPost original;
    std::optional<Poll> poll;
    // The audience of a post limited to one friend list.
    std::optional<qint64> friendListId;
    // Not a part of Engagement, so it is set through Changes and not through EngagementChanges.
    qint64 repostsCount = 0;
    bool isPinned = false;
    std::optional<QDateTime> pinnedAt;
    bool isScheduled = false;
    std::optional<QDateTime> scheduledAt;
    // Suggested to a community and not yet approved.
    bool isSuggested = false;
    bool sourceMuted = false;
    std::optional<QDateTime> publishedAt;
    std::optional<QDateTime> updatedAt;
    PostCan can;
    // True for the reposted post inside another post.
    bool brief = false;

    // A pointer to this function loses the default argument, so it cannot be passed as a
    // one-argument reader the way &User::fromJson is; wrap it in a lambda.
    static Post fromJson(const Json &json, bool brief = false);

    // The post's own fields; its engagement changes through withEngagement.
    struct Changes {
        // There is no separate flag for removal, as clearMyReaction is for the reaction, so an
        // empty optional cannot mean both "leave the poll" and "remove it".
        std::optional<Poll> poll;
        std::optional<qint64> repostsCount;
        std::optional<bool> sourceMuted;
    };
    Post copyWith(const Changes &changes) const;

    QList<Attachment> images() const;
    // A body of spaces or line breaks only counts as none, although bodyOrEmpty still returns it
    // unchanged.
    bool hasBody() const { return body && !body->trimmed().isEmpty(); }
    // Goes by the owner alone: a post whose `community` is set but whose owner is absent or a user
    // gives false.
    bool onCommunityWall() const { return owner && owner->isCommunity(); }
    // The wall it stands on: its owner's, else its author's own.
    PostOwner wall() const;

    QString bodyOrEmpty() const { return body.value_or(QString()); }
    bool hasOwner() const { return owner.has_value(); }
    PostOwner ownerOrEmpty() const { return owner.value_or(PostOwner()); }
    bool hasCommunity() const { return community.has_value(); }
    Community communityOrEmpty() const { return community.value_or(Community()); }
    QVariantList attachmentsList() const { return toVariantList(attachments); }
    QVariantList imagesList() const { return toVariantList(images()); }
    bool hasLinkPreview() const { return linkPreview.has_value(); }
    Attachment linkPreviewOrEmpty() const { return linkPreview.value_or(Attachment()); }
    QString urlOrEmpty() const { return url.value_or(QString()); }
    QDateTime createdAtOrNull() const { return createdAt.value_or(QDateTime()); }
    // 0 stands for no id. No has-property goes with it, so views compare with 0; friendListId
    // works the same way.
    qint64 originalPostIdOrZero() const { return originalPostId.value_or(0); }
    // The reposted post, or an invalid variant without one.
    QVariant originalVariant() const;
    bool hasPoll() const { return poll.has_value(); }
    Poll pollOrEmpty() const { return poll.value_or(Poll()); }
    qint64 friendListIdOrZero() const { return friendListId.value_or(0); }
    QDateTime pinnedAtOrNull() const { return pinnedAt.value_or(QDateTime()); }
    QDateTime scheduledAtOrNull() const { return scheduledAt.value_or(QDateTime()); }
    QDateTime publishedAtOrNull() const { return publishedAt.value_or(QDateTime()); }
    QDateTime updatedAtOrNull() const { return updatedAt.value_or(QDateTime()); }

    // Takes in the Engagement base as well, so one more like makes two posts unequal. A field
    // added to Post joins the comparison by itself.
    bool operator==(const Post &) const = default;
};

} // namespace pelm

// The macro specialises a template of the global namespace, so these lines stay outside pelm and
// use qualified names.
Q_DECLARE_METATYPE(pelm::PostCan)
Q_DECLARE_METATYPE(pelm::PostOwner)
Q_DECLARE_METATYPE(pelm::PollOption)
Q_DECLARE_METATYPE(pelm::Poll)
Q_DECLARE_METATYPE(pelm::Post)
