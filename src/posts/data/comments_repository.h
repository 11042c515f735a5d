#pragma once

#include "core/models/comment.h"
#include "core/models/paginated.h"
#include "core/models/reaction.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "posts/data/comments_source.h"

#include <QString>

#include <optional>

namespace pelm {

class ApiClient;

// The service's comment requests. A thread's own requests go to its path
// (posts, discussions, photos, reels, articles alike); one comment is
// reached by its id alone, whatever thread holds it.
class CommentsRepository {
public:
    explicit CommentsRepository(ApiClient &api) : m_api(api) {}

    // One page of root comments, each with its replies; sort is "new",
    // "old" or "top".
    Job<Paginated<Comment>> list(CommentsSource source, QString sort, int page = 1);
    // A root, or a reply under `parentId`.
    Job<Comment> add(CommentsSource source, QString body, std::optional<qint64> parentId);
    Job<Comment> update(qint64 id, QString body);
    Job<void> remove(qint64 id);
    // No emoji: the service toggles the quick reaction.
    Job<ReactionState> react(qint64 id, std::optional<QString> emoji);
    Job<ReactionState> unreact(qint64 id);
    Job<Paginated<Reactor>> reactors(qint64 id, int page);

    const Lifeline &lifeline() const { return m_lifeline; }

private:
    ApiClient &m_api;
    Lifeline m_lifeline;
};

extern const Provider<CommentsRepository> commentsRepositoryProvider;

} // namespace pelm
