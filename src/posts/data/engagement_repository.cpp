/*
 * Sends bookmark, reaction and report requests for items of several kinds. Reactions reach an item
 * through the path EngagementTarget builds, whereas setting or dropping a bookmark and reporting
 * go to common endpoints, with the item named in the body. The request methods are coroutines that
 * await the API client and parse an answer where they return one.
 */
#include "posts/data/engagement_repository.h"

#include "core/network/api_client.h"
#include "core/providers/root_providers.h"
#include "posts/data/feed_requests.h"

namespace pelm {

namespace {

Json itemBody(const QString &type, qint64 id)
{
    return Json{{"type", type.toStdString()}, {"id", id}};
}

} // namespace

// Each part is encoded on its own, so the separators between them are the only ones this adds.
QString EngagementTarget::path() const
{
    return QLatin1Char('/') + pathSegment(kind) + QLatin1Char('/') + pathSegment(key);
}

Job<void> EngagementRepository::bookmark(QString type, qint64 id)
{
    co_await m_api.post(QStringLiteral("/bookmarks"), itemBody(type, id));
}

Job<void> EngagementRepository::unbookmark(QString type, qint64 id)
{
    // The DELETE carries a body because its path is the same for every bookmark; without it the
    // request would not say which item to drop.
    co_await m_api.del(QStringLiteral("/bookmarks"), itemBody(type, id));
}

Job<Paginated<Bookmark>> EngagementRepository::bookmarks(QString type, int page)
{
    const QueryParams query{{QStringLiteral("type"), type}, {QStringLiteral("page"), page}};
    const auto response = co_await m_api.get(QStringLiteral("/bookmarks"), query);
    co_return Paginated<Bookmark>::fromJson(response.data, &Bookmark::fromJson);
}

Job<ReactionState> EngagementRepository::react(EngagementTarget target, std::optional<QString> emoji)
{
    // For the photo 12 this posts to "/photos/12/reactions".
    const auto response = co_await m_api.post(target.path() + QStringLiteral("/reactions"), feed::reactionBody(emoji));
    co_return ReactionState::fromJson(response.data);
}

Job<Paginated<Reactor>> EngagementRepository::reactors(EngagementTarget target, int page)
{
    const QueryParams query{{QStringLiteral("page"), page}};
    const auto response = co_await m_api.get(target.path() + QStringLiteral("/reactions"), query);
    co_return feed::reactorPage(response.data);
}

Job<void> EngagementRepository::report(qint64 id, QString reason, QString type)
{
    co_await m_api.post(QStringLiteral("/reports"), feed::reportBody(id, reason, type));
}

const Provider<EngagementRepository> engagementRepositoryProvider{
    "engagementRepository",
    [](ProviderContainer &c) { return std::make_unique<EngagementRepository>(c.read(apiClientProvider)); }};

} // namespace pelm
