#pragma once

#include "core/models/article.h"
#include "core/models/list_core.h"
#include "core/models/paginated.h"
#include "core/network/api_exception.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QHashFunctions>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <compare>
#include <optional>

namespace pelm {

class ArticlesRepository;
class EngagementRepository;

// Names one list of articles.
struct ArticleSource {
    enum class Kind {
        feed,       // every published article; `arg` the search text, "" for all
        user,       // one author's articles; `arg` the user name
        mine,       // the viewer's own; `arg` "drafts" for the drafts alone
        bookmarks,  // the viewer's bookmarked articles; no `arg`
    };

    Kind kind = Kind::feed;
    QString arg;

    static ArticleSource feed(const QString &query = {}) { return {Kind::feed, query}; }
    static ArticleSource user(const QString &username) { return {Kind::user, username}; }
    static ArticleSource mine(bool drafts) { return {Kind::mine, drafts ? QStringLiteral("drafts") : QString()}; }
    static ArticleSource bookmarks() { return {Kind::bookmarks, {}}; }
    // The source a view names by the kind's word ("feed", "user", "mine",
    // "bookmarks") and its argument; none for any other word.
    static std::optional<ArticleSource> fromName(const QString &kind, const QString &arg);

    bool operator==(const ArticleSource &) const = default;
    std::strong_ordering operator<=>(const ArticleSource &other) const
    {
        if (kind != other.kind)
            return kind <=> other.kind;
        return arg.compare(other.arg) <=> 0;
    }
};

inline size_t qHash(const ArticleSource &source, size_t seed = 0)
{
    return qHashMulti(seed, int(source.kind), source.arg);
}

// Where one list stands, read from its model, for code outside a view.
struct ArticleListState {
    QList<Article> articles;
    bool loaded = false;
    bool isLoading = true;
    bool isLoadingMore = false;
    // The last page said nothing older follows.
    bool atEnd = false;
    // The failure of the last load of the first page, until the next one.
    std::optional<ApiException> error;

    bool isEmpty() const { return loaded && articles.isEmpty(); }
    bool hasMore() const { return loaded && !atEnd; }
};

// One list of articles, paged; its rows carry the articles themselves (a
// row's `item` is a pelm::Article). The first page loads right after the
// list is made. Lists change in place when an article changes elsewhere (the
// reader, the editor): only lists that are open at that moment, and never by
// creating one.
class ArticleListController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("An article list comes from articleListProvider.")
    Q_PROPERTY(pelm::PagedListModel *model READ model CONSTANT)

public:
    static inline const QString loadFailedText = QStringLiteral("Не удалось загрузить материалы.");

    ArticleListController(ArticleSource source, ArticlesRepository &articles, EngagementRepository &engagement,
                          QObject *parent = nullptr);

    const ArticleSource &source() const { return m_source; }
    PagedListModel *model() { return m_articles.model(); }
    ArticleListState state() const;

    // The first page again; the rows stay until it arrives. Also the retry.
    Q_INVOKABLE void load();
    // The next page, unless a load runs or the list is at its end.
    Q_INVOKABLE void loadMore();
    // Replaces the article of the same id where it stands; an article the
    // list does not hold is not added.
    void put(const Article &article);
    // Puts the article first, moving it up when the list holds it.
    void prepend(const Article &article);
    void remove(qint64 id);

signals:
    void stateChanged();

private:
    ListCore<Article>::Loader loaderFor(const ArticleSource &source);
    Job<Paginated<Article>> bookmarkedArticles(int page);

    ArticleSource m_source;
    ArticlesRepository &m_repository;
    EngagementRepository &m_engagement;
    ListCore<Article> m_articles;
};

// Per account; a list lives while a view holds it, and one opened again
// starts from page 1.
extern const Family<ArticleListController, ArticleSource> articleListProvider;

// The lists an article may stand in, among those open now: the general list,
// the viewer's two own lists, the bookmarks and its author's list. A search
// list is never among them.
QList<ArticleListController *> openListsOf(ProviderContainer &container, const Article &article);

// Puts the article into every open list that holds it.
void putInOpenLists(ProviderContainer &container, const Article &article);

// What a save in the editor does to the open lists: the article leaves the
// drafts once published; a new article, or one published into the general
// list, goes first; elsewhere it is replaced in place.
void syncSavedArticle(ProviderContainer &container, const Article &article, bool created);

} // namespace pelm
