/*
 * Carries out the comment requests of a thread and of single comments, turning JSON answers into
 * models. Listing and adding start from the path of a CommentsSource, while editing, removing and
 * reacting need only commentPath and the comment's id. Each request method is a coroutine that
 * awaits the API client before it parses the answer.
 */
#include "posts/data/comments_repository.h"

#include "core/network/api_client.h"
#include "core/providers/root_providers.h"
#include "posts/data/feed_requests.h"

namespace pelm {

namespace {

// The tail is appended without encoding, so callers pass a literal with its leading slash: id 7
// with "/reactions" gives "/comments/7/reactions".
QString commentPath(qint64 id, const char *tail = "")
{
    return QStringLiteral("/comments/") + pathSegment(id) + QLatin1String(tail);
}

Comment commentOf(const Json &body)
{
    return Comment::fromJson(feed::dataObject(body));
}

} // namespace

// The arguments are taken by value because the coroutine frame must own them across the await; a
// reference could dangle once the caller has moved on.
Job<Paginated<Comment>> CommentsRepository::list(CommentsSource source, QString sort, int page)
{
    const QueryParams query{{QStringLiteral("sort"), sort}, {QStringLiteral("page"), page}};
    const auto response = co_await m_api.get(source.path(), query);
    co_return Paginated<Comment>::fromJson(response.data, [](const Json &comment) { return Comment::fromJson(comment); });
}

Job<Comment> CommentsRepository::add(CommentsSource source, QString body, std::optional<qint64> parentId)
{
    Json request{{"body", body.toStdString()}};
    // The key is left out for a root comment rather than sent as null.
    if (parentId)
        request["parent_id"] = *parentId;
    const auto response = co_await m_api.post(source.path(), request);
    co_return commentOf(response.data);
}

Job<Comment> CommentsRepository::update(qint64 id, QString body)
{
    const Json request{{"body", body.toStdString()}};
    const auto response = co_await m_api.patch(commentPath(id), request);
    co_return commentOf(response.data);
}

Job<void> CommentsRepository::remove(qint64 id)
{
    co_await m_api.del(commentPath(id));
}

Job<ReactionState> CommentsRepository::react(qint64 id, std::optional<QString> emoji)
{
    const auto response = co_await m_api.post(commentPath(id, "/reactions"), feed::reactionBody(emoji));
    // The reaction state is read from the answer as a whole, not through dataObject as a comment
    // is.
    co_return ReactionState::fromJson(response.data);
}

Job<ReactionState> CommentsRepository::unreact(qint64 id)
{
    const auto response = co_await m_api.del(commentPath(id, "/reactions"));
    co_return ReactionState::fromJson(response.data);
}

Job<Paginated<Reactor>> CommentsRepository::reactors(qint64 id, int page)
{
    const QueryParams query{{QStringLiteral("page"), page}};
    const auto response = co_await m_api.get(commentPath(id, "/reactions"), query);
    co_return feed::reactorPage(response.data);
}

const Provider<CommentsRepository> commentsRepositoryProvider{
    "commentsRepository",
    [](ProviderContainer &c) { return std::make_unique<CommentsRepository>(c.read(apiClientProvider)); }};

} // namespace pelm
