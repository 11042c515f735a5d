/*
 * Pages through one list of articles, chosen by its source, and keeps the open lists in line when
 * an article changes elsewhere. The constructor turns the source into a loader, and the paged list
 * core calls it for each page; rows, paging and state live in that core, to which the methods here
 * delegate. The free functions at the end work across controllers: they find the lists in the
 * provider container that could hold an article and put, prepend or remove it there.
 */
#include "features/articles/application/article_list_controller.h"

#include "core/utils/named_values.h"
#include "features/articles/data/articles_repository.h"
#include "posts/data/engagement_repository.h"

#include <stdexcept>

namespace pelm {

namespace {

constexpr Named<ArticleSource::Kind> kKindNames[] = {
    {ArticleSource::Kind::feed, "feed"},
    {ArticleSource::Kind::user, "user"},
    {ArticleSource::Kind::mine, "mine"},
    {ArticleSource::Kind::bookmarks, "bookmarks"},
};

} // namespace

std::optional<ArticleSource> ArticleSource::fromName(const QString &kind, const QString &arg)
{
    // An unknown kind gives no source at all. The argument is taken as it is, since its meaning
    // depends on the kind.
    if (const auto named = valueNamed(kKindNames, kind))
        return ArticleSource{*named, arg};
    return std::nullopt;
}

ArticleListController::ArticleListController(ArticleSource source, ArticlesRepository &articles,
                                             EngagementRepository &engagement, QObject *parent)
    : QObject(parent), m_source(std::move(source)), m_repository(articles), m_engagement(engagement),
      m_articles({.load = loaderFor(m_source), .failureText = loadFailedText})
{
    connect(m_articles.model(), &PagedListModel::stateChanged, this, &ArticleListController::stateChanged);
}

// Called from the constructor's initialiser list while m_articles is being built, so it may read
// only members that are set before it, such as m_repository.
ListCore<Article>::Loader ArticleListController::loaderFor(const ArticleSource &source)
{
    // The loaders capture this reference and a copy of the argument, so apart from the bookmarks
    // one they do not depend on the controller itself.
    ArticlesRepository &articles = m_repository;
    const QString arg = source.arg;
    switch (source.kind) {
    case ArticleSource::Kind::feed:
        return [&articles, arg](const ListCursor &c) { return articles.feed(c.page, arg); };
    case ArticleSource::Kind::user:
        return [&articles, arg](const ListCursor &c) { return articles.userArticles(arg, c.page); };
    case ArticleSource::Kind::mine:
        // Settled once, when the loader is made: "drafts" asks for the drafts, any other argument
        // for the list without that flag.
        return [&articles, drafts = arg == QLatin1String("drafts")](const ListCursor &c) {
            return articles.mine(drafts, c.page);
        };
    case ArticleSource::Kind::bookmarks:
        // Captures the controller because the bookmarks come from the engagement repository
        // through a member coroutine. The loader must not be called after the controller is gone.
        return [this](const ListCursor &c) { return bookmarkedArticles(c.page); };
    }
    Q_UNREACHABLE();
}

Job<Paginated<Article>> ArticleListController::bookmarkedArticles(int page)
{
    // The service answers with a page of bookmarks, not of articles; the member pointer names the
    // field from which each article is taken.
    co_return bookmarkedOf(co_await m_engagement.bookmarks(QStringLiteral("article"), page), &Bookmark::article);
}

ArticleListState ArticleListController::state() const
{
    const PagedListModel &model = *m_articles.model();
    // A snapshot built anew on every call: the rows come from the list core and the paging fields
    // from its model, so a caller reads it again after stateChanged.
    ArticleListState state;
    state.articles = m_articles.rows();
    readListState(state, model);
    return state;
}

void ArticleListController::load()
{
    m_articles.refresh();
}

void ArticleListController::loadMore()
{
    m_articles.loadMore();
}

void ArticleListController::put(const Article &article)
{
    m_articles.put(article);
}

void ArticleListController::prepend(const Article &article)
{
    m_articles.prepend(article);
}

void ArticleListController::remove(qint64 id)
{
    m_articles.remove(id);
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
    // Candidates are chosen by what the article could belong to, without looking at the rows. Both
    // lists of one's own are included, as the article may have just moved between drafts and
    // published.
    QList<ArticleSource> candidates{ArticleSource::feed(), ArticleSource::mine(false), ArticleSource::mine(true),
                                    ArticleSource::bookmarks()};
    // The author's own list is keyed by username, so without one there is no key to look for. The
    // check also guards the dereference below.
    if (article.author && article.author->hasUsername())
        candidates.append(ArticleSource::user(*article.author->username));
    QList<ArticleListController *> open;
    // Walks the lists the container already has instead of reading the candidates from it, so
    // looking for an article opens no list. The pointers are borrowed: use them at once and do not
    // keep them across a wait.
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
        // Asked first so that saving an article does not create, and load, a list that nobody is
        // showing.
        if (!container.exists(articleListProvider, source))
            continue;
        const Handle<ArticleListController> list = container.acquire(articleListProvider, source);
        // The order of the branches decides. A new draft is prepended to both lists of one's own
        // and only put into the feed. A draft saved again is put into all three. A draft that has
        // just been published is put into the first list, removed from the drafts and prepended to
        // the feed, even though created is false.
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
