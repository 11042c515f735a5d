/*
 * Describes a comment as a value that contains its own replies as further comments. Parsing fills
 * the tree, copyWith derives a changed comment without touching the source, and the properties
 * hand the lists out as variant lists. Because the type contains itself, its equality is written
 * by hand.
 */
#pragma once

#include "core/models/json_utils.h"
#include "core/models/reaction.h"
#include "core/models/record_fields.h"
#include "core/models/user.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <optional>

namespace pelm {

// What the viewer may do with one comment.
using CommentCan = EditDeleteCan;

// A comment of a two-level thread; a top-level comment carries the replies
// shown under it.
struct Comment {
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(QString body MEMBER body CONSTANT)
    Q_PROPERTY(qint64 parentId READ parentIdOrZero CONSTANT)
    Q_PROPERTY(bool isReply READ isReply CONSTANT)
    Q_PROPERTY(pelm::User author MEMBER author CONSTANT)
    Q_PROPERTY(qint64 likesCount MEMBER likesCount CONSTANT)
    Q_PROPERTY(bool liked MEMBER liked CONSTANT)
    Q_PROPERTY(QString myReaction READ myReactionOrEmpty CONSTANT)
    Q_PROPERTY(QVariantList reactions READ reactionsList CONSTANT)
    Q_PROPERTY(bool edited MEMBER edited CONSTANT)
    Q_PROPERTY(QVariantList replies READ repliesList CONSTANT)
    Q_PROPERTY(QDateTime createdAt READ createdAtOrNull CONSTANT)
    Q_PROPERTY(QDateTime updatedAt READ updatedAtOrNull CONSTANT)
    Q_PROPERTY(pelm::EditDeleteCan can MEMBER can CONSTANT)
public:
    qint64 id = 0;
    QString body;
    // None for a top-level comment; isReply tests only this, not the place in a list.
    std::optional<qint64> parentId;
    User author = User::deletedAccount();
    qint64 likesCount = 0;
    bool liked = false;
    std::optional<QString> myReaction;
    QList<ReactionCount> reactions;
    bool edited = false;
    QList<Comment> replies;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    CommentCan can;

    static Comment fromJson(const Json &json);

    // Unset members leave the comment as it is. To take a like back with its reaction, set liked
    // to false, give the lowered likesCount and set clearMyReaction; no member adjusts another.
    // Giving replies replaces the whole list, so start from the current one to add a single reply.
    struct Changes {
        bool clearMyReaction = false;
        std::optional<bool> liked;
        std::optional<qint64> likesCount;
        std::optional<QString> myReaction;
        std::optional<QList<Comment>> replies;
    };
    Comment copyWith(const Changes &changes) const;

    // Returns 0 for a top-level comment; isReply is the way to tell.
    qint64 parentIdOrZero() const { return parentId.value_or(0); }
    bool isReply() const { return parentId.has_value(); }
    QString myReactionOrEmpty() const { return myReaction.value_or(QString()); }
    QVariantList reactionsList() const { return toVariantList(reactions); }
    QVariantList repliesList() const { return toVariantList(replies); }
    // A missing date becomes a null QDateTime, which is also invalid, so test it before
    // formatting.
    QDateTime createdAtOrNull() const { return createdAt.value_or(QDateTime()); }
    QDateTime updatedAtOrNull() const { return updatedAt.value_or(QDateTime()); }

    // Written out: a defaulted one would ask QList<Comment> for its equality
    // while Comment is still incomplete.
    bool operator==(const Comment &other) const;
};

} // namespace pelm

Q_DECLARE_METATYPE(pelm::Comment)
