#pragma once

#include "core/models/post.h"
#include "core/models/reaction.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace pelm {

class PostCache;
class PostsRepository;

// The one place where a single post changes: each operation asks the service
// and keeps the post cache in step, so every list and screen showing the
// post follows. Failures reach the caller.
//
// Reactions and bookmarks show at once and are undone when the service
// refuses. A post's taps on one control go to the service one after another,
// each asking for the state that the tap showed; so a failed tap never undoes
// a later one, and an undo touches only that control's fields of the post as
// it is by then.
class PostActions {
public:
    // `published` runs with each post that publishNow brought out, `pinned`
    // with each post that togglePin pinned.
    PostActions(PostsRepository &repository, PostCache &cache, std::function<void(const Post &)> published = {},
                std::function<void(const Post &)> pinned = {});
    ~PostActions();

    // Fetches the post and caches it.
    Job<Post> reload(qint64 id);
    // A change's answer asked at `askedAt` (when its request went out), or
    // the post as the user changed it (PostCache::put).
    void put(const Post &post, std::optional<quint64> askedAt = std::nullopt);
    // Deletes the post on the service, then from the cache; lists keep the
    // id and show nothing for it.
    Job<void> deletePost(qint64 id);

    // The viewer's reaction: none toggles the heart, the own emoji takes the
    // reaction back, another emoji replaces it.
    Job<void> react(Post post, std::optional<QString> emoji);
    Job<void> toggleLike(Post post);
    Job<void> toggleBookmark(Post post);

    // The answers of these replace the cached post (or its poll) once they
    // arrive; nothing changes before.
    Job<Post> repost(Post post, QString comment);
    // One option, or the chosen set of a poll with several answers.
    Job<void> vote(Post post, std::optional<qint64> optionId, std::optional<QList<qint64>> optionIds);
    Job<void> retractVote(Post post);
    // A post pinned on its wall unpins the wall's other posts held, as the
    // service does, and goes first in the wall's open list.
    Job<void> togglePin(Post post);
    // A scheduled post out at once, which then goes where a new post goes.
    Job<Post> publishNow(Post post);

    // Only the request: the card or page that hides a post drops it from its
    // own list.
    Job<void> hide(Post post);
    Job<void> unhide(Post post);
    Job<void> report(Post post, QString reason);

    // Mutes or unmutes the post's community (on a community wall) or else
    // its author, and marks every cached post of that source. Nothing
    // happens for a post with neither.
    Job<void> muteSource(Post post);
    Job<void> unmuteSource(Post post);

    // A comment added to or deleted from a post's thread by a request that
    // went out at `sentAt` (CountMoves::sent); the count moves once however
    // the post's loads fall around it (PostCache::countMoved), never drops
    // below 0, and a post that is not cached is left alone.
    void bumpComments(qint64 postId, quint64 sentAt, qint64 delta);

    const Lifeline &lifeline() const { return m_lifeline; }

private:
    struct ReactionLine;
    struct BookmarkLine;

    Job<void> setSourceMuted(Post post, bool muted);
    // The service keeps one pinned post a wall.
    void unpinTheRestOfItsWall(const Post &pinned);
    Post base(const Post &post) const;
    void write(qint64 id, const std::function<Post(const Post &)> &change);

    PostsRepository &m_repository;
    QPointer<PostCache> m_cache;
    std::function<void(const Post &)> m_published;
    std::function<void(const Post &)> m_pinned;
    QHash<qint64, std::shared_ptr<ReactionLine>> m_reactions;
    QHash<qint64, std::shared_ptr<BookmarkLine>> m_bookmarks;
    Lifeline m_lifeline;
};

// Per account, like the cache it keeps.
extern const Provider<PostActions> postActionsProvider;

} // namespace pelm
