#pragma once

#include "core/models/article.h"
#include "core/models/paged_list_model.h"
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

// Names one list of articles:
//   "feed"       every published article; `arg` the search text, "" for all
//   "user"       one author's articles; `arg` the user name
//   "mine"       the viewer's own; `arg` "drafts" for the drafts alone
//   "bookmarks"  the viewer's bookmarked articles; no `arg`
struct ArticleSource {
    QString kind;
    QString arg;

    static ArticleSource feed(const QString &query = {}) { return {QStringLiteral("feed"), query}; }
    static ArticleSource user(const QString &username) { return {QStringLiteral("user"), username}; }
    static ArticleSource mine(bool drafts) { return {QStringLiteral("mine"), drafts ? QStringLiteral("drafts") : QString()}; }
    static ArticleSource bookmarks() { return {QStringLiteral("bookmarks"), {}}; }

    bool operator==(const ArticleSource &) const = default;
    std::strong_ordering operator<=>(const ArticleSource &other) const
    {
        if (const int byKind = kind.compare(other.kind); byKind != 0)
            return byKind <=> 0;
        return arg.compare(other.arg) <=> 0;
    }
};

inline size_t qHash(const ArticleSource &source, size_t seed = 0)
{
    return qHashMulti(seed, source.kind, source.arg);
}

// Where one list stands, for code that reads it outside a view.
struct ArticleListState {
    QList<Article> articles;
    PageMeta meta;
    bool loaded = false;
    bool isLoading = true;
    bool isLoadingMore = false;
    // The failure of the last load of page 1, until the list next changes.
    std::optional<ApiException> error;

    bool hasMore() const { return meta.currentPage < meta.lastPage; }
    bool isEmpty() const { return loaded && articles.isEmpty(); }
};

// One list of articles, paged; its rows carry the articles themselves (a
// row's `item` is a pelm::Article). Page 1 loads right after the list is
// made. Lists change in place when an article changes elsewhere (the reader,
// the editor): only lists that are open at that moment, and never by
// creating one.
class ArticleListController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("An article list comes from articleListProvider.")
    Q_PROPERTY(pelm::PagedListModel *model READ model CONSTANT)
    // The status of the failed first load (403 for a closed profile), else 0.
    Q_PROPERTY(int errorStatus READ errorStatus NOTIFY stateChanged)

public:
    static inline const QString loadFailedText = QStringLiteral("Не удалось загрузить материалы.");

    ArticleListController(ArticleSource source, ArticlesRepository &articles, EngagementRepository &engagement,
                          QObject *parent = nullptr);

    const ArticleSource &source() const { return m_source; }
    PagedListModel *model() { return &m_model; }
    ArticleListState state() const;
    int errorStatus() const;

    // Page 1 again; the rows stay until it arrives. Also the retry.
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
    Job<void> loadPage(quint64 generation, int page);
    Job<Paginated<Article>> fetch(int page);
    void forgetError();

    ArticleSource m_source;
    ArticlesRepository &m_articles;
    EngagementRepository &m_engagement;
    PagedListModel m_model;
    PageMeta m_meta;
    bool m_loaded = false;
    std::optional<ApiException> m_error;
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
