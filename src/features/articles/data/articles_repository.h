#pragma once

#include "core/models/article.h"
#include "core/models/paginated.h"
#include "core/network/upload_file.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QString>

namespace pelm {

class ApiClient;

// The body of a create or update: the texts as they go to the service, and
// whether this request publishes the article.
struct ArticleDraft {
    QString title;
    QString excerpt;
    QString body;
    bool publish = false;

    // {"title", "excerpt", "body", "publish"}, in this order.
    Json toJson() const;

    bool operator==(const ArticleDraft &) const = default;
};

// The service's article requests. Slugs and user names go into paths as one
// encoded segment each, so that a slug from a link can never reach another
// address of the service.
class ArticlesRepository {
public:
    explicit ArticlesRepository(ApiClient &api) : m_api(api) {}

    Job<Article> show(QString slug);
    Job<Article> create(ArticleDraft draft);
    Job<Article> update(QString slug, ArticleDraft draft);
    Job<Article> setCover(QString slug, UploadFile file);
    Job<Article> removeCover(QString slug);
    Job<void> remove(QString slug);
    Job<Article> publish(QString slug);

    // Lists: pages count from 1. A search text is sent only when there is one.
    Job<Paginated<Article>> feed(int page, QString query);
    Job<Paginated<Article>> userArticles(QString username, int page);
    // The viewer's own articles; with `drafts` only the drafts.
    Job<Paginated<Article>> mine(bool drafts, int page);

    const Lifeline &lifeline() const { return m_lifeline; }

private:
    Job<Paginated<Article>> readPage(QString path, QueryParams query);

    ApiClient &m_api;
    Lifeline m_lifeline;
};

extern const Provider<ArticlesRepository> articlesRepositoryProvider;

} // namespace pelm
