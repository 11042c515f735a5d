/*
 * Takes a change of a thread's size to one owner: the post cache when the thread belongs to a post
 * and the cache is alive, otherwise the sum kept here, which is also signalled.
 */
#include "posts/application/comment_count_bumps.h"

#include "posts/application/post_cache.h"

namespace pelm {

CommentCountBumps::CommentCountBumps(PostCache *posts, QObject *parent) : QObject(parent), m_posts(posts) {}

void CommentCountBumps::bump(const CommentsSource &source, quint64 sentAt, qint64 delta)
{
    // Added before the signal, so a slot that calls value() reads the new sum.
    m_sums[source] += delta;
    if (delta != 0)
        emit bumped(source, sentAt, delta);
}

void CommentCountBumps::report(const CommentsSource &source, quint64 sentAt, qint64 delta)
{
    const auto postId = source.postId();
    if (!postId || !m_posts) {
        bump(source, sentAt, delta);
        return;
    }
    m_posts->countMoved(*postId, PostCache::Count::comments, sentAt, delta);
}

const Provider<CommentCountBumps> commentCountBumpsProvider{
    "commentCountBumps",
    [](ProviderContainer &c) { return std::make_unique<CommentCountBumps>(&c.read(postCacheProvider)); },
    Lifetime::Account};

} // namespace pelm
