#pragma once

// What the record readers share beyond single keys (those are json_utils.h's
// field readers): the groups of keys that several records carry alike, read
// and changed one way for all of them.

#include "core/models/json_utils.h"
#include "core/models/reaction.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace pelm {

// What the viewer and everyone else did with an item people react to,
// comment on and bookmark. Posts, photos, reels and articles are each one of
// these: read from the same keys (field::engagement), changed one way
// (withEngagement, reactedAs) and shown to the views under the same names.
struct Engagement {
    Q_GADGET
    Q_PROPERTY(qint64 likesCount MEMBER likesCount CONSTANT)
    Q_PROPERTY(qint64 commentsCount MEMBER commentsCount CONSTANT)
    Q_PROPERTY(QString myReaction READ myReactionOrEmpty CONSTANT)
    Q_PROPERTY(QStringList reactionSummary MEMBER reactionSummary CONSTANT)
    Q_PROPERTY(QVariantList reactions READ reactionsList CONSTANT)
    Q_PROPERTY(bool isBookmarked MEMBER isBookmarked CONSTANT)
public:
    qint64 likesCount = 0;
    qint64 commentsCount = 0;
    std::optional<QString> myReaction;
    QStringList reactionSummary;
    QList<ReactionCount> reactions;
    bool isBookmarked = false;

    ReactionSnapshot reactionSnapshot() const { return {myReaction, reactions}; }

    QString myReactionOrEmpty() const { return myReaction.value_or(QString()); }
    QVariantList reactionsList() const { return toVariantList(reactions); }

    bool operator==(const Engagement &) const = default;
};

namespace field {

// A permission record: one lenient flag per key; a flag the object lacks
// (or a non-object) grants nothing.
template<class Can>
Can flags(const Json &object, std::initializer_list<std::pair<std::string_view, bool Can::*>> keys)
{
    Can can;
    for (const auto &[key, member] : keys)
        can.*member = flag(object, key);
    return can;
}

// A nested record that stands in its default when the value is no object.
template<class Reader>
auto nestedOr(const Json &object, std::string_view key, Reader &&reader)
{
    return nested(object, key, std::forward<Reader>(reader)).value_or(decltype(reader(object))());
}

// The viewer's reaction, the counts of likes and comments, the top emoji and
// the bookmark, under the keys that posts, photos, reels and articles share.
inline void engagement(const Json &object, Engagement &record)
{
    record.likesCount = lenientInt(object, "likes_count", 0);
    record.commentsCount = lenientInt(object, "comments_count", 0);
    record.myReaction = text(object, "my_reaction");
    record.reactionSummary = texts(object, "reaction_summary");
    record.reactions = list(object, "reactions", &ReactionCount::fromJson);
    record.isBookmarked = flag(object, "is_bookmarked");
}

} // namespace field

// Held while a reader reads a record of its own kind inside another (a reply
// in a comment, the original in a repost), counting on `depth`, the
// reader's own count. A chain far deeper than any real one can only be a
// broken or hostile answer, and reading it would exhaust the stack: past
// 32 levels the read fails on `key`.
class NestingGuard {
public:
    NestingGuard(int &depth, std::string_view key) : m_depth(depth)
    {
        if (++m_depth > kMaxDepth) {
            --m_depth;
            throw FormatError("key \"" + std::string(key) + "\": nested too deeply");
        }
    }
    ~NestingGuard() { --m_depth; }
    NestingGuard(const NestingGuard &) = delete;
    NestingGuard &operator=(const NestingGuard &) = delete;

private:
    static constexpr int kMaxDepth = 32;
    int &m_depth;
};

// What a change sets of an engagement; what it leaves unset stays.
struct EngagementChanges {
    // Wins over `myReaction`: the viewer's reaction is taken back.
    bool clearMyReaction = false;
    std::optional<qint64> commentsCount;
    std::optional<bool> isBookmarked;
    std::optional<qint64> likesCount;
    std::optional<QString> myReaction;
    std::optional<QStringList> reactionSummary;
    std::optional<QList<ReactionCount>> reactions;
};

// The record with the engagement fields that `changes` gives; the record's
// own fields stay (its copyWith changes those).
template<class Record>
Record withEngagement(Record record, const EngagementChanges &changes)
{
    if (changes.clearMyReaction)
        record.myReaction.reset();
    else if (changes.myReaction)
        record.myReaction = changes.myReaction;
    if (changes.commentsCount)
        record.commentsCount = *changes.commentsCount;
    if (changes.isBookmarked)
        record.isBookmarked = *changes.isBookmarked;
    if (changes.likesCount)
        record.likesCount = *changes.likesCount;
    if (changes.reactionSummary)
        record.reactionSummary = *changes.reactionSummary;
    if (changes.reactions)
        record.reactions = *changes.reactions;
    return record;
}

// The record with the viewer's reaction as the service answered it. The
// per-emoji counts stay as predicted: the answer has none.
template<class Record>
Record withReactionAnswer(const Record &record, const ReactionState &answer)
{
    return withEngagement(record,
                          {.clearMyReaction = !answer.myReaction,
                           .likesCount = answer.likesCount,
                           .myReaction = answer.myReaction,
                           .reactionSummary = answer.summary});
}

// The record with the viewer's reaction moved to `to` (a tap, or its undo),
// from whatever it shows now: the per-emoji counts and the top emoji follow
// from the counts, and the likes count moves by as much as their total, so
// that a count the service brought meanwhile stays. Only the reaction's own
// fields change.
template<class Record>
Record reactionMoved(const Record &record, const std::optional<QString> &to)
{
    if (record.myReaction == to)
        return record;
    const ReactionSnapshot from = record.reactionSnapshot();
    // An emoji replaces the reaction; the own emoji takes it back.
    const ReactionSnapshot moved = from.toggled(to ? to : record.myReaction);
    return withEngagement(record,
                          {.clearMyReaction = !moved.myReaction,
                           .likesCount = std::max<qint64>(0, record.likesCount + moved.total() - from.total()),
                           .myReaction = moved.myReaction,
                           .reactionSummary = moved.summary(),
                           .reactions = moved.reactions});
}

// The record as the snapshot predicts it: the reaction, the counts, the
// first three emoji as the summary and their total as the likes count.
template<class Record>
Record reactedAs(const Record &record, const ReactionSnapshot &snapshot)
{
    Record out = record;
    out.myReaction = snapshot.myReaction;
    out.likesCount = snapshot.total();
    out.reactionSummary = snapshot.summary();
    out.reactions = snapshot.reactions;
    return out;
}

// What the viewer may do with an item that can only be edited or deleted
// (an article, a comment, a photo).
struct EditDeleteCan {
    Q_GADGET
    Q_PROPERTY(bool edit MEMBER edit CONSTANT)
    Q_PROPERTY(bool delete MEMBER delete_ CONSTANT)
public:
    bool edit = false;
    bool delete_ = false; // "delete" is a keyword

    static EditDeleteCan fromJson(const Json &json)
    {
        return field::flags<EditDeleteCan>(json, {{"edit", &EditDeleteCan::edit}, {"delete", &EditDeleteCan::delete_}});
    }

    bool operator==(const EditDeleteCan &) const = default;
};

} // namespace pelm

Q_DECLARE_METATYPE(pelm::Engagement)
Q_DECLARE_METATYPE(pelm::EditDeleteCan)
