/*
 * Builds comments from JSON, compares them and makes changed copies. Parsing recurses through the
 * replies list, with a per-thread depth counter shared by the nested calls.
 */
#include "core/models/comment.h"

#include <algorithm>

namespace pelm {

namespace {

// Threads are two levels deep: replies inside replies are counted.
thread_local int replyDepth = 0;

} // namespace

Comment Comment::fromJson(const Json &json)
{
    using namespace field;
    // Lives until this call returns, so it spans the recursive calls made while the replies are
    // read.
    const NestingGuard depth(replyDepth, "replies");
    Comment c;
    c.id = lenientInt(json, "id", 0);
    c.body = text(json, "body", QString());
    c.parentId = lenientInt(json, "parent_id");
    // A comment without an author gets the deleted-account user, so readers need no check for a
    // missing one.
    c.author = nested(json, "author", &User::fromJson).value_or(User::deletedAccount());
    c.likesCount = lenientInt(json, "likes_count", 0);
    c.liked = flag(json, "liked");
    c.myReaction = text(json, "my_reaction");
    c.reactions = list(json, "reactions", &ReactionCount::fromJson);
    c.edited = flag(json, "edited");
    c.replies = list(json, "replies", &Comment::fromJson);
    c.createdAt = date(json, "created_at");
    c.updatedAt = date(json, "updated_at");
    c.can = nestedOr(json, "can", &CommentCan::fromJson);
    return c;
}

bool Comment::operator==(const Comment &other) const
{
    // A new field must be added here by hand. The four-iterator std::equal also returns false when
    // the reply counts differ.
    return id == other.id && body == other.body && parentId == other.parentId && author == other.author
        && likesCount == other.likesCount && liked == other.liked && myReaction == other.myReaction
        && reactions == other.reactions && edited == other.edited && createdAt == other.createdAt
        && updatedAt == other.updatedAt && can == other.can
        && std::equal(replies.begin(), replies.end(), other.replies.begin(), other.replies.end());
}

Comment Comment::copyWith(const Changes &changes) const
{
    Comment c = *this;
    if (changes.liked)
        c.liked = *changes.liked;
    if (changes.likesCount)
        c.likesCount = *changes.likesCount;
    // An unset myReaction means "leave it", so removal needs its own flag, which wins when both
    // are given.
    if (changes.clearMyReaction)
        c.myReaction.reset();
    else if (changes.myReaction)
        c.myReaction = changes.myReaction;
    if (changes.replies)
        c.replies = *changes.replies;
    return c;
}

} // namespace pelm
