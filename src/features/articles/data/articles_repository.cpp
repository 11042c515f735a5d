/*
 * Turns article operations into requests to the service and its answers into Article values.
 * Requests about one article build their path with articlePath() and read the answer with
 * articleOf(); the lists differ only in path and parameters and share readPage(). Each request is
 * a coroutine that catches nothing, so handling a failure is left to the caller that awaits it. No
 * article is kept here: callers hold the copies.
 */
#include "features/articles/data/articles_repository.h"

#include "core/network/api_client.h"
#include "core/providers/root_providers.h"
#include "posts/data/feed_requests.h"

namespace pelm {

namespace {

// Only the slug is encoded. `tail` is appended as it is, so it brings its own slash: "my-post"
// with "/cover" gives "/articles/my-post/cover".
QString articlePath(const QString &slug, const char *tail = "")
{
    return QStringLiteral("/articles/") + pathSegment(slug) + QLatin1String(tail);
}

Article articleOf(const Json &body)
{
    return Article::fromJson(feed::dataObject(body));
}

} // namespace

// toStdString() converts the texts to UTF-8. Nothing is trimmed or checked here; the caller passes
// them ready to send.
Json ArticleDraft::toJson() const
{
    Json json = Json::object();
    json["title"] = title.toStdString();
    json["excerpt"] = excerpt.toStdString();
    json["body"] = body.toStdString();
    json["publish"] = publish;
    return json;
}

// The slug is taken by value, as are the other requests' arguments: a coroutine goes on after its
// caller's expression has ended, when a reference could dangle.
Job<Article> ArticlesRepository::show(QString slug)
{
    const auto response = co_await m_api.get(articlePath(slug));
    co_return articleOf(response.data);
}

Job<Article> ArticlesRepository::create(ArticleDraft draft)
{
    const auto response = co_await m_api.post(QStringLiteral("/articles"), draft.toJson());
    co_return articleOf(response.data);
}

Job<Article> ArticlesRepository::update(QString slug, ArticleDraft draft)
{
    const auto response = co_await m_api.patch(articlePath(slug), draft.toJson());
    co_return articleOf(response.data);
}

Job<Article> ArticlesRepository::setCover(QString slug, UploadFile file)
{
    MultipartForm form;
    // "cover" is the name of the form field that carries the picture.
    form.files.push_back(file.part(QStringLiteral("cover")));
    const auto response = co_await m_api.post(articlePath(slug, "/cover"), std::move(form));
    co_return articleOf(response.data);
}

// Like the other changes, this answers with an article, which the caller can put in place of its
// own copy.
Job<Article> ArticlesRepository::removeCover(QString slug)
{
    const auto response = co_await m_api.del(articlePath(slug, "/cover"));
    co_return articleOf(response.data);
}

// The answer's content is dropped; returning without an exception is the only sign of success.
Job<void> ArticlesRepository::remove(QString slug)
{
    co_await m_api.del(articlePath(slug));
}

Job<Article> ArticlesRepository::publish(QString slug)
{
    const auto response = co_await m_api.post(articlePath(slug, "/publish"));
    co_return articleOf(response.data);
}

// Unlike articleOf(), this hands over the whole answer, since Paginated reads more from it than
// the articles.
Job<Paginated<Article>> ArticlesRepository::readPage(QString path, QueryParams query)
{
    const auto response = co_await m_api.get(path, query);
    co_return Paginated<Article>::fromJson(response.data, [](const Json &article) { return Article::fromJson(article); });
}

Job<Paginated<Article>> ArticlesRepository::feed(int page, QString query)
{
    QueryParams params{{QStringLiteral("page"), page}};
    if (!query.isEmpty())
        params.append({QStringLiteral("q"), query});
    // feed(2, "qt") asks for /articles with page=2 and q=qt.
    co_return co_await readPage(QStringLiteral("/articles"), params);
}

Job<Paginated<Article>> ArticlesRepository::userArticles(QString username, int page)
{
    const QueryParams params{{QStringLiteral("page"), page}};
    co_return co_await readPage(QStringLiteral("/users/") + pathSegment(username) + QStringLiteral("/articles"), params);
}

Job<Paginated<Article>> ArticlesRepository::mine(bool drafts, int page)
{
    QueryParams params{{QStringLiteral("page"), page}};
    // Without drafts the parameter is left out, not sent as 0.
    if (drafts)
        params.append({QStringLiteral("drafts"), 1});
    co_return co_await readPage(QStringLiteral("/me/articles"), params);
}

// The repository keeps a reference to the client, so the client must outlive it.
const Provider<ArticlesRepository> articlesRepositoryProvider{
    "articlesRepository",
    [](ProviderContainer &c) { return std::make_unique<ArticlesRepository>(c.read(apiClientProvider)); }};

} // namespace pelm
