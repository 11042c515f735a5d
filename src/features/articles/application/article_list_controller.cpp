#include "features/articles/application/article_list_controller.h"

#include "features/articles/data/articles_repository.h"
#include "features/feed/data/engagement_repository.h"

#include <stdexcept>

namespace pelm {

namespace {

PagedListModel::Row rowOf(const Article &article)
{
    return {article.id, QVariant::fromValue(article)};
}

} // namespace

ArticleListController::ArticleListController(ArticleSource source, ArticlesRepository &articles,
                                             EngagementRepository &engagement, QObject *parent)
    : QObject(parent), m_source(std::move(source)), m_articles(articles), m_engagement(engagement)
{
    // "Показать ещё" asks for the next page, and so does scrolling near the
    // end (the view calls loadMore).
    m_model.setAutoFetch(false);
    connect(&m_model, &PagedListModel::pageRequested, this, &ArticleListController::loadPage);
    connect(&m_model, &PagedListModel::stateChanged, this, [this] {
        if (m_model.errorText().isEmpty())
            m_error.reset();
        emit stateChanged();
    });
    m_model.refreshLater();
}

ArticleListState ArticleListController::state() const
{
    ArticleListState state;
    state.articles = m_model.valuesAs<Article>();
    state.meta = m_meta;
    state.loaded = m_loaded;
    state.isLoading = m_model.awaitingFirstPage();
    state.isLoadingMore = m_model.loadingMore();
    state.error = m_error;
    return state;
}

int ArticleListController::errorStatus() const
{
    return m_error && m_error->statusCode ? *m_error->statusCode : 0;
}

void ArticleListController::load()
{
    m_model.refresh();
}

void ArticleListController::loadMore()
{
    m_model.loadMore();
}

void ArticleListController::put(const Article &article)
{
    if (m_model.update(article.id, QVariant::fromValue(article)))
        forgetError();
}

void ArticleListController::prepend(const Article &article)
{
    m_model.prepend(rowOf(article));
    forgetError();
}

void ArticleListController::remove(qint64 id)
{
    if (m_model.remove(id))
        forgetError();
}

void ArticleListController::forgetError()
{
    if (!m_error)
        return;
    m_error.reset();
    emit stateChanged();
}

Job<void> ArticleListController::loadPage(quint64 generation, int page)
{
    std::optional<Paginated<Article>> answer;
    std::exception_ptr failure;
    try {
        answer = co_await fetch(page);
    } catch (...) {
        failure = std::current_exception();
    }
    if (generation != m_model.generation() || isCancellation(failure))
        co_return;
    if (failure) {
        const ApiException error = ApiException::fromFailure(failure, loadFailedText);
        if (page == 1)
            m_error = error;
        m_model.fail(generation, error.message);
        co_return;
    }
    m_meta = answer->meta;
    if (page == 1)
        m_loaded = true;
    QList<PagedListModel::Row> rows;
    rows.reserve(answer->data.size());
    for (const Article &article : std::as_const(answer->data))
        rows.append(rowOf(article));
    m_model.applyPage(generation, rows, answer->hasMore());
}

Job<Paginated<Article>> ArticleListController::fetch(int page)
{
    const QString &kind = m_source.kind;
    if (kind == QLatin1String("feed"))
        co_return co_await m_articles.feed(page, m_source.arg);
    if (kind == QLatin1String("user"))
        co_return co_await m_articles.userArticles(m_source.arg, page);
    if (kind == QLatin1String("mine"))
        co_return co_await m_articles.mine(m_source.arg == QLatin1String("drafts"), page);
    if (kind == QLatin1String("bookmarks")) {
        // Entries of other kinds are skipped; the page keeps its meta, so
        // paging goes on even past a page without articles.
        const Paginated<Bookmark> bookmarks = co_await m_engagement.bookmarks(QStringLiteral("article"), page);
        Paginated<Article> articles;
        articles.meta = bookmarks.meta;
        for (const Bookmark &bookmark : bookmarks.data) {
            if (bookmark.article)
                articles.data.append(*bookmark.article);
        }
        co_return articles;
    }
    throw std::logic_error(("Неизвестный источник " + kind).toStdString());
}

const Family<ArticleListController, ArticleSource> articleListProvider{
    "articleList",
    [](ProviderContainer &c, const ArticleSource &source) {
        return std::make_unique<ArticleListController>(source, c.read(articlesRepositoryProvider),
                                                       c.read(engagementRepositoryProvider));
    },
    true, Lifetime::Account};

QList<ArticleListController *> openListsOf(ProviderContainer &container, const Article &article)
{
    QList<ArticleSource> candidates{ArticleSource::feed(), ArticleSource::mine(false), ArticleSource::mine(true),
                                    ArticleSource::bookmarks()};
    if (article.author && article.author->username && !article.author->username->isEmpty())
        candidates.append(ArticleSource::user(*article.author->username));
    QList<ArticleListController *> open;
    container.forEach(articleListProvider, [&](const ArticleSource &source, ArticleListController &list) {
        if (candidates.contains(source))
            open.append(&list);
    });
    return open;
}

void putInOpenLists(ProviderContainer &container, const Article &article)
{
    for (ArticleListController *list : openListsOf(container, article))
        list->put(article);
}

void syncSavedArticle(ProviderContainer &container, const Article &article, bool created)
{
    const ArticleSource drafts = ArticleSource::mine(true);
    const ArticleSource feed = ArticleSource::feed();
    for (const ArticleSource &source : {ArticleSource::mine(false), drafts, feed}) {
        if (!container.exists(articleListProvider, source))
            continue;
        const Handle<ArticleListController> list = container.acquire(articleListProvider, source);
        if (source == drafts && !article.isDraft)
            list->remove(article.id);
        else if (source == feed && article.isDraft)
            list->put(article); // a draft never joins the published list
        else if (created || source == feed)
            list->prepend(article);
        else
            list->put(article);
    }
}

} // namespace pelm
