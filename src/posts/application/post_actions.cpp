#include "posts/application/post_actions.h"

#include "core/models/change_clock.h"
#include "core/models/count_moves.h"
#include "core/utils/turn.h"
#include "posts/application/post_cache.h"
#include "posts/application/post_list_controller.h"
#include "posts/data/posts_repository.h"

#include <utility>

namespace pelm {

namespace {

// The fields of a post that a reaction tap changes, and so all that its undo
// puts back: the service's own numbers included, which need not agree with
// the per-emoji counts.
struct ReactionFields {
    std::optional<QString> myReaction;
    QList<ReactionCount> reactions;
    qint64 likesCount = 0;
    QStringList summary;

    static ReactionFields of(const Post &post)
    {
        return {post.myReaction, post.reactions, post.likesCount, post.reactionSummary};
    }
    // A prediction: the numbers follow from the counts.
    static ReactionFields of(const ReactionSnapshot &predicted)
    {
        return {predicted.myReaction, predicted.reactions, predicted.total(), predicted.summary()};
    }
    ReactionSnapshot snapshot() const { return {myReaction, reactions}; }
};

// The reaction fields of `post` replaced; nothing else.
Post withReactions(const Post &post, const ReactionFields &fields)
{
    return withEngagement(post,
                          {.clearMyReaction = !fields.myReaction,
                           .likesCount = fields.likesCount,
                           .myReaction = fields.myReaction,
                           .reactionSummary = fields.summary,
                           .reactions = fields.reactions});
}

// What the viewer sees when the service, now at `from`, takes `target` as
// the viewer's reaction.
ReactionFields reach(const ReactionFields &from, const std::optional<QString> &target)
{
    if (target == from.myReaction)
        return from;
    // An emoji replaces the reaction; the own emoji takes it back.
    return ReactionFields::of(from.snapshot().toggled(target ? target : from.myReaction));
}

} // namespace

// The taps on one post's reaction that have not settled yet: the reaction
// and numbers as the service last had them, and the reaction each waiting
// tap asks for.
struct PostActions::ReactionLine : TapLine<ReactionFields, std::optional<QString>> {};

// The same for one post's bookmark.
struct PostActions::BookmarkLine : TapLine<bool> {};

PostActions::PostActions(PostsRepository &repository, PostCache &cache, std::function<void(const Post &)> published,
                         std::function<void(const Post &)> pinned)
    : m_repository(repository), m_cache(&cache), m_published(std::move(published)), m_pinned(std::move(pinned))
{
}

PostActions::~PostActions() = default;

Post PostActions::base(const Post &post) const
{
    const Post *cached = m_cache ? m_cache->find(post.id) : nullptr;
    return cached ? *cached : post;
}

void PostActions::write(qint64 id, const std::function<Post(const Post &)> &change)
{
    if (m_cache)
        m_cache->update(id, change);
}

Job<Post> PostActions::reload(qint64 id)
{
    const quint64 asked = ChangeClock::now();
    const PostCache::Ask ask = m_cache ? m_cache->ask(asked) : PostCache::Ask();
    Post post = co_await m_repository.show(id);
    if (!m_cache)
        co_return post;
    // What the user changed meanwhile stays, and is what the post is.
    m_cache->putAnswer({post}, asked);
    co_return m_cache->get(id).value_or(post);
}

void PostActions::put(const Post &post, std::optional<quint64> askedAt)
{
    if (m_cache)
        m_cache->put(post, askedAt);
}

Job<void> PostActions::deletePost(qint64 id)
{
    co_await m_repository.remove(id);
    if (m_cache)
        m_cache->remove(id);
}

Job<void> PostActions::react(Post post, std::optional<QString> emoji)
{
    const qint64 id = post.id;
    std::shared_ptr<ReactionLine> &slot = m_reactions[id];
    if (!slot) {
        const Post from = base(post);
        slot = std::make_shared<ReactionLine>();
        slot->confirmed = ReactionFields::of(from);
        if (m_cache && !m_cache->contains(id))
            m_cache->put(from);
    }
    const std::shared_ptr<ReactionLine> line = slot;
    const ReactionFields shown = reach(line->confirmed, line->targets.isEmpty() ? line->confirmed.myReaction
                                                                                 : line->targets.last());
    const std::optional<QString> target = shown.snapshot().toggled(emoji).myReaction;
    write(id, [&](const Post &p) { return withReactions(p, reach(line->confirmed, target)); });

    const std::shared_ptr<Turn> previous = line->queue(target);
    const Turn::Guard settle(line->last);
    co_await Turn::after(previous);

    // This tap is the oldest of its line now.
    const std::optional<QString> wanted = line->targets.first();
    std::optional<QString> sent;
    std::optional<ReactionState> answer;
    std::exception_ptr failure;
    if (wanted != line->confirmed.myReaction) {
        sent = emojiToReach(line->confirmed.myReaction, wanted, emoji);
        try {
            answer = co_await m_repository.react(id, sent);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    line->targets.removeFirst();
    if (answer) {
        // The service's reaction and numbers; the per-emoji counts stay as
        // predicted, since the answer does not carry them.
        ReactionFields confirmed = ReactionFields::of(line->confirmed.snapshot().toggled(sent));
        confirmed.myReaction = answer->myReaction;
        confirmed.likesCount = answer->likesCount;
        confirmed.summary = answer->summary;
        line->confirmed = confirmed;
    }
    // Later taps keep showing what they asked for; the last one settles on
    // what the service has.
    const ReactionFields settled =
        line->targets.isEmpty() ? line->confirmed : reach(line->confirmed, line->targets.last());
    if (line->targets.isEmpty())
        m_reactions.remove(id);
    write(id, [&settled](const Post &p) { return withReactions(p, settled); });
    if (failure)
        std::rethrow_exception(failure);
}

Job<void> PostActions::toggleLike(Post post)
{
    co_await react(std::move(post), std::nullopt);
}

Job<void> PostActions::toggleBookmark(Post post)
{
    const qint64 id = post.id;
    std::shared_ptr<BookmarkLine> &slot = m_bookmarks[id];
    if (!slot) {
        const Post from = base(post);
        slot = std::make_shared<BookmarkLine>();
        slot->confirmed = from.isBookmarked;
        if (m_cache && !m_cache->contains(id))
            m_cache->put(from);
    }
    const std::shared_ptr<BookmarkLine> line = slot;
    const bool target = !(line->targets.isEmpty() ? line->confirmed : line->targets.last());
    auto showBookmarked = [this, id](bool bookmarked) {
        write(id, [bookmarked](const Post &p) { return withEngagement(p, {.isBookmarked = bookmarked}); });
    };
    showBookmarked(target);

    const std::shared_ptr<Turn> previous = line->queue(target);
    const Turn::Guard settle(line->last);
    co_await Turn::after(previous);

    const bool wanted = line->targets.first();
    std::exception_ptr failure;
    if (wanted != line->confirmed) {
        try {
            if (wanted)
                co_await m_repository.bookmark(id);
            else
                co_await m_repository.unbookmark(id);
            line->confirmed = wanted;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    line->targets.removeFirst();
    if (line->targets.isEmpty())
        m_bookmarks.remove(id);
    showBookmarked(line->targets.isEmpty() ? line->confirmed : line->targets.last());
    if (failure)
        std::rethrow_exception(failure);
}

Job<Post> PostActions::repost(Post post, QString comment)
{
    const quint64 sentAt = CountMoves::sent();
    Post created = co_await m_repository.repost(post.id, comment);
    put(created, sentAt);
    if (m_cache)
        m_cache->countMoved(post.id, PostCache::Count::reposts, sentAt, 1);
    co_return created;
}

Job<void> PostActions::vote(Post post, std::optional<qint64> optionId, std::optional<QList<qint64>> optionIds)
{
    const Poll poll = co_await m_repository.vote(post.id, optionId, optionIds);
    write(post.id, [&poll](const Post &p) { return p.copyWith({.poll = poll}); });
}

Job<void> PostActions::retractVote(Post post)
{
    const Poll poll = co_await m_repository.retractVote(post.id);
    write(post.id, [&poll](const Post &p) { return p.copyWith({.poll = poll}); });
}

Job<void> PostActions::togglePin(Post post)
{
    const quint64 asked = ChangeClock::now();
    // A tap made while it is out outlives the answer.
    const PostCache::Ask ask = m_cache ? m_cache->ask(asked) : PostCache::Ask();
    if (post.isPinned) {
        put(co_await m_repository.unpin(post.id), asked);
        co_return;
    }
    const Post pinned = co_await m_repository.pin(post.id);
    put(pinned, asked);
    if (!pinned.isPinned)
        co_return;
    unpinTheRestOfItsWall(pinned);
    if (m_pinned)
        m_pinned(pinned);
}

void PostActions::unpinTheRestOfItsWall(const Post &pinned)
{
    if (!m_cache)
        return;
    const PostOwner wall = pinned.wall();
    for (qint64 id : m_cache->ids()) {
        const Post *other = m_cache->find(id);
        if (id != pinned.id && other && other->isPinned && other->wall().sameWallAs(wall))
            write(id, [](const Post &p) {
                Post unpinned = p;
                unpinned.isPinned = false;
                unpinned.pinnedAt.reset();
                return unpinned;
            });
    }
}

Job<Post> PostActions::publishNow(Post post)
{
    const quint64 asked = ChangeClock::now();
    const PostCache::Ask ask = m_cache ? m_cache->ask(asked) : PostCache::Ask();
    Post published = co_await m_repository.publishNow(post.id);
    put(published, asked);
    // As the cache holds it now: the lists it goes to cache it again.
    if (m_published)
        m_published(m_cache ? m_cache->get(published.id).value_or(published) : published);
    co_return published;
}

Job<void> PostActions::hide(Post post)
{
    co_await m_repository.hide(post.id);
}

Job<void> PostActions::unhide(Post post)
{
    co_await m_repository.unhide(post.id);
}

Job<void> PostActions::report(Post post, QString reason)
{
    co_await m_repository.report(post.id, reason, QStringLiteral("post"));
}

Job<void> PostActions::muteSource(Post post)
{
    co_await setSourceMuted(std::move(post), true);
}

Job<void> PostActions::unmuteSource(Post post)
{
    co_await setSourceMuted(std::move(post), false);
}

Job<void> PostActions::setSourceMuted(Post post, bool muted)
{
    // The repository tells the posts held (followSourceMutes), as it does
    // for a mute made on the person's or community's page.
    const QString slug = post.onCommunityWall() ? post.owner->slugOrEmpty() : QString();
    const QString username = post.author.usernameOrEmpty();
    if (!slug.isEmpty()) {
        if (muted)
            co_await m_repository.muteCommunity(slug);
        else
            co_await m_repository.unmuteCommunity(slug);
    } else if (!username.isEmpty()) {
        if (muted)
            co_await m_repository.muteUser(username);
        else
            co_await m_repository.unmuteUser(username);
    }
}

void PostActions::bumpComments(qint64 postId, quint64 sentAt, qint64 delta)
{
    if (m_cache)
        m_cache->countMoved(postId, PostCache::Count::comments, sentAt, delta);
}

const Provider<PostActions> postActionsProvider{
    "postActions",
    [](ProviderContainer &c) {
        return std::make_unique<PostActions>(
            c.read(postsRepositoryProvider), c.read(postCacheProvider), [&c](const Post &post) { showNewPost(c, post); },
            [&c](const Post &post) { showPinnedPost(c, post); });
    },
    Lifetime::Account};

} // namespace pelm
