#pragma once

#include "core/models/list_core.h"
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
// or tag it is about (empty for kinds that take none).
struct PostSource {
    enum class Kind {
        feed,       // the feed of a scope: "all", "friends", "subscriptions", "communities"
        user,       // a user's wall
        community,  // a community's wall
        tag,        // a hashtag, without "#"
        suggested,  // a community's queue of suggestions
        hidden,     // the viewer's hidden posts
        scheduled,  // the viewer's scheduled posts
        bookmarks,  // the viewer's bookmarked posts
    };

    Kind kind = Kind::feed;
    QString arg;

    static PostSource feed(const QString &scope) { return {Kind::feed, scope}; }
    static PostSource user(const QString &username) { return {Kind::user, username}; }
    static PostSource community(const QString &slug) { return {Kind::community, slug}; }
    static PostSource tag(const QString &name) { return {Kind::tag, name}; }
    static PostSource suggested(const QString &slug) { return {Kind::suggested, slug}; }
    static PostSource hidden() { return {Kind::hidden, {}}; }
    static PostSource scheduled() { return {Kind::scheduled, {}}; }
    static PostSource bookmarks() { return {Kind::bookmarks, {}}; }
    // The wall `post` stands on, as a list; none when its wall has no name
    // to ask it by.
    static std::optional<PostSource> wallOf(const Post &post);

    // The source a view names by the kind's word ("feed", "user", …) and
    // its argument; none for a word that names no kind.
    static std::optional<PostSource> fromName(const QString &kind, const QString &arg);
    // "feed", "user", …
    QString kindName() const;

    bool operator==(const PostSource &) const = default;
    std::strong_ordering operator<=>(const PostSource &other) const
    {
        if (kind != other.kind)
            return kind <=> other.kind;
        return arg.compare(other.arg) <=> 0;
    }
};

inline size_t qHash(const PostSource &source, size_t seed = 0)
{
    return qHashMulti(seed, int(source.kind), source.arg);
}

// Where one list stands, read from its model: for the feed's counter, the
// screens and tests.
struct PostListState {
    // In display order; the posts themselves live in the post cache.
    QList<qint64> ids;
    // A first page has been read.
    bool loaded = false;
    // The first page is on its way (the first time or again).
    bool isLoading = true;
    bool isLoadingMore = false;
    // The failure of the last load of the first page, and of the last next
    // page: each until the next load of its kind starts.
    std::optional<ApiException> error;
    std::optional<ApiException> loadMoreError;
    // The last page said nothing older follows.
    bool atEnd = false;

    bool isEmpty() const { return loaded && ids.isEmpty(); }
    bool hasMore() const { return loaded && !atEnd; }
};

// Makes the rows of `model` read their post (a pelm::Post) from `cache` by id,
// and repaints only the row of a post that changes, while `context` lives;
// the posts of its rows stay in the cache while the rows are there.
// Gives the role that carries the post.
int showPostsFrom(PagedListModel &model, PostCache &cache, QObject *context);

// One list of posts, paged: its rows hold only ids and read every post from
// the post cache, so a change to one post repaints that post's row alone.
// The first page loads right after the list is made.
//
// Roles beside the list's own: "post", the row's pelm::Post (nothing when
// the cache has lost it).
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
    PagedListModel *model() { return m_posts.model(); }
    // The role that carries a row's post.
    int postRole() const { return m_postRole; }
    PostListState state() const;
    // The whole answer of the first page, for the counters some lists carry
    // beside their posts (a tag's); none before it arrived.
    std::shared_ptr<const Json> firstPageAnswer() const { return m_firstPageAnswer; }

    // Loads the first page again; the rows stay until it arrives. Also the
    // retry of a failed list. A newer load wins over an older one.
    Q_INVOKABLE void load();
    // Asks for the first page now unless it was asked for already (a list
    // asks on its own once control is back in the event loop).
    void start();
    // The next page, unless a load runs or the list is at its end.
    Q_INVOKABLE void loadMore();
    // Caches the post and puts it first, unless the list holds it already.
    void prepend(const Post &post);
    // Puts the post first, moving it up when the list holds it (a post
    // pinned on its wall); the cache is left as it is.
    void moveFirst(const Post &post);
    // Drops the id from the list; the cached post stays while other lists
    // or views hold it.
    Q_INVOKABLE void remove(qint64 id);

signals:
    void stateChanged();

private:
    ListCore<Post>::Loader loaderFor(const PostSource &source);
    // A page of `load`, with the changes made while it is out kept for it.
    Job<Paginated<Post>> loadKeepingChanges(ListCore<Post>::Loader load, ListCursor cursor);
    Job<Paginated<Post>> bookmarkedPosts(int page);

    PostSource m_source;
    PostsRepository &m_repository;
    QPointer<PostCache> m_cache;
    std::shared_ptr<const Json> m_firstPageAnswer;
    ListCore<Post> m_posts;
    int m_postRole = 0;
};

// Per account; a list lives while a view holds it, and one opened again
// starts from page 1.
extern const Family<PostListController, PostSource> postListProvider;

// A post of the viewer's that the service has just published or scheduled,
// first in the open lists it now stands in: a scheduled one in the scheduled
// posts; one out now in the feed of the scope shown and on its wall, its
// community's or else the viewer's own. One that waits for a community's
// moderators goes nowhere.
void showNewPost(ProviderContainer &container, const Post &post);
// A post just pinned, first in its wall's open list, where the wall lists
// its pinned post; a wall opened later reads it there from the service.
void showPinnedPost(ProviderContainer &container, const Post &post);

} // namespace pelm
