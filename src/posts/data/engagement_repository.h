#pragma once

#include "core/models/bookmark.h"
#include "core/models/paginated.h"
#include "core/models/reaction.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QString>

#include <optional>

namespace pelm {

class ApiClient;

// An item that people react to, other than a post: its kind in the plural as
// the service's paths name it, and its key (an id or a slug).
struct EngagementTarget {
    QString kind;
    QString key;

    static EngagementTarget photo(qint64 id) { return {QStringLiteral("photos"), QString::number(id)}; }
    static EngagementTarget reel(qint64 id) { return {QStringLiteral("reels"), QString::number(id)}; }
    static EngagementTarget article(const QString &slug) { return {QStringLiteral("articles"), slug}; }

    // "/photos/12": both parts one encoded segment each.
    QString path() const;

    bool operator==(const EngagementTarget &) const = default;
};

// Bookmarks, reactions, reactor lists and reports for any kind of item
// (photos, reels, articles…). A type is the singular kind: "photo", "reel",
// "article", "post".
class EngagementRepository {
public:
    explicit EngagementRepository(ApiClient &api) : m_api(api) {}

    Job<void> bookmark(QString type, qint64 id);
    Job<void> unbookmark(QString type, qint64 id);
    Job<Paginated<Bookmark>> bookmarks(QString type, int page);
    // Taking a reaction back is again a reaction: the service toggles.
    Job<ReactionState> react(EngagementTarget target, std::optional<QString> emoji);
    Job<Paginated<Reactor>> reactors(EngagementTarget target, int page);
    Job<void> report(qint64 id, QString reason, QString type);

    const Lifeline &lifeline() const { return m_lifeline; }

private:
    ApiClient &m_api;
    Lifeline m_lifeline;
};

extern const Provider<EngagementRepository> engagementRepositoryProvider;

} // namespace pelm
