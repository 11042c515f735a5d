/*
 * Reads posts, their polls, owners and reposted originals from JSON, and answers which wall a post
 * belongs to. Post::fromJson drives the rest: it hands each nested object to the reader of its
 * type and calls itself for the original of a repost, with the nesting counted per thread. The
 * original is held through a shared pointer to a constant post, so copies of a post share it.
 */
#include "core/models/post.h"

namespace pelm {

namespace {

// A repost carries its original, which could carry another.
thread_local int repostDepth = 0;

} // namespace

PostCan PostCan::fromJson(const Json &json)
{
    return field::flags<PostCan>(
        json, {{"edit", &PostCan::edit}, {"delete", &PostCan::delete_}, {"pin", &PostCan::pin}, {"approve", &PostCan::approve}});
}

PostOwner PostOwner::fromJson(const Json &json)
{
    using namespace field;
    PostOwner o;
    o.type = text(json, "type", QStringLiteral("user"));
    o.id = lenientInt(json, "id", 0);
    o.name = text(json, "name", QString());
    o.username = text(json, "username");
    o.slug = text(json, "slug");
    o.avatarUrl = media(json, "avatar_url");
    return o;
}

bool PostOwner::sameWallAs(const PostOwner &other) const
{
    // Ids are compared only within one kind: user 5 and community 5 are different walls.
    if (isCommunity() != other.isCommunity())
        return false;
    // An id of 0 means it was not given. Ids 7 and 9 settle the matter even if the names agree,
    // but 7 against 0 falls through to the names.
    if (id != 0 && other.id != 0)
        return id == other.id;
    const std::optional<QString> &name = isCommunity() ? slug : username;
    const std::optional<QString> &otherName = isCommunity() ? other.slug : other.username;
    // Two absent or empty names must not count as a match, or any two owners without id and name
    // would share a wall.
    return name && !name->isEmpty() && name == otherName;
}

PollOption PollOption::fromJson(const Json &json)
{
    using namespace field;
    PollOption o;
    o.id = lenientInt(json, "id", 0);
    // Qualified because the member called text hides the function inside this struct, in spite of
    // the using directive.
    o.text = field::text(json, "text", QString());
    o.share = lenientInt(json, "share");
    return o;
}

Poll Poll::fromJson(const Json &json)
{
    using namespace field;
    Poll p;
    p.question = text(json, "question", QString());
    p.background = text(json, "background");
    p.multiple = flag(json, "multiple");
    p.anonymous = flag(json, "anonymous");
    p.closesAt = date(json, "closes_at");
    p.isClosed = flag(json, "is_closed");
    p.voted = flag(json, "voted");
    p.myOptionIds = ints(json, "my_option_ids");
    p.resultsVisible = flag(json, "results_visible");
    p.totalVoters = lenientInt(json, "total_voters");
    p.options = list(json, "options", &PollOption::fromJson);
    return p;
}

// A post cannot contain another post by value, so the original lives on the heap. It is const
// because several copies may point to it.
OriginalPost::OriginalPost(Post post) : m_post(std::make_shared<const Post>(std::move(post))) {}

bool OriginalPost::operator==(const OriginalPost &other) const
{
    // Covers two empty originals as well as copies sharing one post, and spares the comparison by
    // value below.
    if (m_post == other.m_post)
        return true;
    if (!m_post || !other.m_post)
        return false;
    return *m_post == *other.m_post;
}

Post Post::fromJson(const Json &json, bool brief)
{
    using namespace field;
    Post p;
    p.id = lenientInt(json, "id", 0);
    p.body = text(json, "body");
    p.tags = texts(json, "tags");
    p.mentions = texts(json, "mentions");
    p.visibility = text(json, "visibility", QStringLiteral("everyone"));
    // A post without an author gets the deleted account in its place, so readers of author need no
    // check.
    p.author = nested(json, "author", &User::fromJson).value_or(User::deletedAccount());
    p.owner = nested(json, "owner", &PostOwner::fromJson);
    p.community = nested(json, "community", &Community::fromJson);
    p.attachments = list(json, "attachments", &Attachment::fromJson);
    p.linkPreview = nested(json, "link_preview", &Attachment::fromJson);
    p.url = text(json, "url");
    p.createdAt = date(json, "created_at");
    p.originalPostId = lenientInt(json, "original_post_id");
    // A missing or null original leaves the field unset, which marks the end of the recursion.
    if (const Json &original = at(json, "original"); original.is_object()) {
        // Must be alive during the call below, as the inner post may carry an original of its own
        // and passes through here again.
        const NestingGuard depth(repostDepth, "original");
        p.original = OriginalPost(Post::fromJson(original, true));
    }
    p.poll = nested(json, "poll", &Poll::fromJson);
    p.friendListId = lenientInt(json, "friend_list_id");
    engagement(json, p);
    p.repostsCount = lenientInt(json, "reposts_count", 0);
    p.isPinned = flag(json, "is_pinned");
    p.pinnedAt = date(json, "pinned_at");
    p.isScheduled = flag(json, "is_scheduled");
    p.scheduledAt = date(json, "scheduled_at");
    p.isSuggested = flag(json, "is_suggested");
    p.sourceMuted = flag(json, "source_muted");
    p.publishedAt = date(json, "published_at");
    p.updatedAt = date(json, "updated_at");
    p.can = nestedOr(json, "can", &PostCan::fromJson);
    p.brief = brief;
    return p;
}

// An unset change keeps the current value, so a poll can be replaced this way but not removed.
Post Post::copyWith(const Changes &changes) const
{
    Post p = *this;
    if (changes.poll)
        p.poll = changes.poll;
    if (changes.repostsCount)
        p.repostsCount = *changes.repostsCount;
    if (changes.sourceMuted)
        p.sourceMuted = *changes.sourceMuted;
    return p;
}

PostOwner Post::wall() const
{
    if (owner)
        return *owner;
    // Without an owner the post stands on its author's wall. Only id, name and username are
    // filled, which is enough for sameWallAs(); the rest keeps the defaults of PostOwner.
    PostOwner own;
    own.id = author.id;
    own.name = author.name;
    own.username = author.username;
    return own;
}

QList<Attachment> Post::images() const
{
    QList<Attachment> out;
    for (const Attachment &a : attachments) {
        if (a.isImage())
            out.push_back(a);
    }
    return out;
}

QVariant Post::originalVariant() const
{
    // A post that is not a repost gives an invalid QVariant.
    return original ? QVariant::fromValue(*original) : QVariant();
}

} // namespace pelm
