#pragma once

#include "core/providers/provider_container.h"
#include "posts/data/comments_source.h"

#include <QHash>
#include <QObject>
#include <QPointer>

namespace pelm {

class PostCache;

// The ceiling of the counts that change locally (comment likes, comment
// counts): far above any real count, and still exact as a number in QML.
inline constexpr qint64 kCountCeiling = qint64(1) << 53;

// `count` moved by `delta`, kept between 0 and the ceiling whatever the
// service sent.
inline qint64 movedCount(qint64 count, qint64 delta)
{
    const qint64 from = qBound<qint64>(0, count, kCountCeiling);
    return qBound<qint64>(0, from + qBound<qint64>(-kCountCeiling, delta, kCountCeiling), kCountCeiling);
}

// How far the comment counts of photos, reels, articles and discussions
// moved since the session began, by thread: the holders of such an item move
// the count they loaded, each by the rule of CountedRecord (once, however
// the answers that bring the item fall around the change). (A post's count
// lives in the post cache.)
class CommentCountBumps : public QObject {
    Q_OBJECT
public:
    // Without a cache, posts' threads are summed here like any other.
    explicit CommentCountBumps(PostCache *posts = nullptr, QObject *parent = nullptr);

    // The running sum for the thread, 0 when nothing was reported.
    qint64 value(const CommentsSource &source) const { return m_sums.value(source); }
    // A comment added (+1) or deleted (−1) in the thread by a request that
    // went out at `sentAt` (CountMoves::sent).
    void bump(const CommentsSource &source, quint64 sentAt, qint64 delta);
    // Takes a change of a thread's size, made by a request that went out at
    // `sentAt`, to the item that owns the count: a post's count in the post
    // cache (never below 0; a post that is not cached is left alone), any
    // other thread's sum here.
    void report(const CommentsSource &source, quint64 sentAt, qint64 delta);

signals:
    // The thread's sum moved by `delta` (never 0), by the request that went
    // out at `sentAt`.
    void bumped(const pelm::CommentsSource &source, quint64 sentAt, qint64 delta);

private:
    QPointer<PostCache> m_posts;
    QHash<CommentsSource, qint64> m_sums;
};

// Per account: counts of another session mean nothing.
extern const Provider<CommentCountBumps> commentCountBumpsProvider;

} // namespace pelm
