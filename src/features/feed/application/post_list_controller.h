#pragma once

#include "core/models/paged_list_model.h"
#include "core/models/paginated.h"
#include "core/models/post.h"
#include "core/network/api_exception.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QHashFunctions>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <compare>
#include <memory>
#include <optional>

namespace pelm {

class PostCache;
class PostsRepository;

// Names one list of posts: its kind and the scope, user name, community slug
// or tag it is about ("" for kinds that take none).
//   "feed"       the feed of a scope: "all", "friends", "subscriptions", "communities"
//   "user"       a user's wall            "community"  a community's wall
//   "tag"        a hashtag, without "#"   "suggested"  a community's queue of suggestions
//   "hidden", "scheduled", "bookmarks"    the viewer's own lists
struct PostSource {
    QString kind;
    QString arg;

    bool operator==(const PostSource &) const = default;
    std::strong_ordering operator<=>(const PostSource &other) const
    {
        if (const int byKind = kind.compare(other.kind); byKind != 0)
            return byKind <=> 0;
        return arg.compare(other.arg) <=> 0;
    }
};

inline size_t qHash(const PostSource &source, size_t seed = 0)
{
    return qHashMulti(seed, source.kind, source.arg);
}

// Where one list stands, as the feed's counter and the screens read it.
struct PostListState {
    // In display order; the posts themselves live in the post cache.
    QList<qint64> ids;
    // Of the last page that arrived.
    PageMeta meta;
    // A first page has been read.
    bool loaded = false;
    // Page 1 is loading (the first time or again).
    bool isLoading = true;
    bool isLoadingMore = false;
    // The failure of the last load of page 1, and of the last next page:
    // each until the next load of either kind starts or the list changes.
    std::optional<ApiException> error;
    std::optional<ApiException> loadMoreError;
    // The whole answer of page 1, for the counters some lists carry; shared,
    // since a state is copied on every change.
    std::shared_ptr<const Json> raw;

    bool isEmpty() const { return loaded && ids.isEmpty(); }
    bool hasMore() const { return meta.currentPage < meta.lastPage; }
};

// Makes the rows of `model` read their post (a pelm::Post) from `cache` by id,
// and repaints only the row of a post that changes, while `context` lives.
// Gives the role that carries the post.
int showPostsFrom(PagedListModel &model, PostCache &cache, QObject *context);

// One list of posts, paged: its model holds only ids and reads every row from
// the post cache, so a change to one post repaints that post's row alone.
// Page 1 loads right after the list is made.
class PostListController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A post list comes from postListProvider.")
    Q_PROPERTY(pelm::PagedListModel *model READ model CONSTANT)

public:
    static inline const QString loadFailedText = QStringLiteral("Не удалось загрузить записи.");
    static inline const QString loadMoreFailedText = QStringLiteral("Не удалось загрузить ещё.");

    PostListController(PostSource source, PostsRepository &repository, PostCache &cache, QObject *parent = nullptr);

    const PostSource &source() const { return m_source; }
    PagedListModel *model() { return &m_model; }
    // The role that carries a row's post (a pelm::Post, or nothing when the
    // cache has lost it).
    int postRole() const { return m_postRole; }
    PostListState state() const;

    // Loads page 1 again; the rows stay until it arrives. Also the retry of a
    // failed list. A newer load wins over an older one.
    Q_INVOKABLE void load();
    // The next page, unless a load runs or the list is at its end.
    Q_INVOKABLE void loadMore();
    // Caches the post and puts it first, unless the list holds it already.
    // A list that changes so forgets its failures.
    void prepend(const Post &post);
    // Drops the id from the list, forgetting its failures; the cached post
    // stays for other lists.
    Q_INVOKABLE void remove(qint64 id);

signals:
    void stateChanged();

private:
    Job<void> loadPage(quint64 generation, int page);
    Job<Paginated<Post>> fetch(int page);
    void followModel();
    void clearErrors();

    PostSource m_source;
    PostsRepository &m_repository;
    QPointer<PostCache> m_cache;
    PagedListModel m_model;
    int m_postRole = 0;
    PageMeta m_meta;
    bool m_loaded = false;
    std::optional<ApiException> m_error;
    std::optional<ApiException> m_loadMoreError;
    std::shared_ptr<const Json> m_raw;
};

// Per account; a list lives while a view holds it, and one opened again
// starts from page 1.
extern const Family<PostListController, PostSource> postListProvider;

} // namespace pelm
