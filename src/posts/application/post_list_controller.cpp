/*
 * Runs the paged list of posts for one source and puts new or pinned posts into lists already
 * open. A page is fetched by the loader for the source's kind, under an Ask that makes the cache
 * remember changes made meanwhile, and its posts then go to the cache through putAnswer. The rows
 * keep ids: the "post" role reads the cache each time, and the cache's postChanged makes the model
 * refresh the row.
 */
#include "posts/application/post_list_controller.h"

#include "core/providers/session.h"
#include "core/utils/named_values.h"
#include "posts/application/feed_scope.h"
#include "posts/application/post_cache.h"
#include "posts/data/posts_repository.h"

namespace pelm {

namespace {

// Read both ways, by fromName and kindName. A new kind needs a row here and a case in loaderFor.
constexpr Named<PostSource::Kind> kPostKindNames[] = {
    {PostSource::Kind::feed, "feed"},           {PostSource::Kind::user, "user"},
    {PostSource::Kind::community, "community"}, {PostSource::Kind::tag, "tag"},
    {PostSource::Kind::suggested, "suggested"}, {PostSource::Kind::hidden, "hidden"},
    {PostSource::Kind::scheduled, "scheduled"}, {PostSource::Kind::bookmarks, "bookmarks"},
};

void prependIfOpen(ProviderContainer &container, const PostSource &source, const Post &post)
{
    // Checked first so that a list nobody has open is not acquired just to take the post.
    if (container.exists(postListProvider, source))
        container.acquire(postListProvider, source)->prepend(post);
}

} // namespace

std::optional<PostSource> PostSource::fromName(const QString &kind, const QString &arg)
{
    if (const auto named = valueNamed(kPostKindNames, kind))
        return PostSource{*named, arg};
    return std::nullopt;
}

std::optional<PostSource> PostSource::wallOf(const Post &post)
{
    const PostOwner wall = post.wall();
    const QString name = wall.isCommunity() ? wall.slugOrEmpty() : wall.usernameOrEmpty();
    // Without a slug or username there is no list to look up, and showPinnedPost then does
    // nothing.
    if (name.isEmpty())
        return std::nullopt;
    return wall.isCommunity() ? community(name) : user(name);
}

QString PostSource::kindName() const
{
    return nameOf(kPostKindNames, kind);
}

int showPostsFrom(PagedListModel &model, PostCache &cache, QObject *context)
{
    // The model may outlive the cache, hence the guarded pointer. A row whose post was removed
    // gets an empty value.
    const int role = model.addRole("post", [cache = QPointer<PostCache>(&cache)](qint64 id, const QVariant &) {
        const Post *post = cache ? cache->find(id) : nullptr;
        return post ? QVariant::fromValue(*post) : QVariant();
    });
    QObject::connect(&cache, &PostCache::postChanged, context,
                     [model = &model, role](qint64 id) { model->itemChanged(id, {role}); });
    // Owned by the model. With no postOf given, the row keys are taken as post ids.
    new PostHolds(model, cache, {}, &model);
    return role;
}

// loaderFor runs while the members are being initialised and reads m_source and m_repository, so
// both must be declared before m_posts.
PostListController::PostListController(PostSource source, PostsRepository &repository, PostCache &cache,
                                       QObject *parent)
    : QObject(parent), m_source(std::move(source)), m_repository(repository), m_cache(&cache),
      m_posts({
          .load = [this, load = loaderFor(m_source)](const ListCursor &cursor) {
              return loadKeepingChanges(load, cursor);
          },
          .failureText = loadFailedText,
          .moreFailureText = loadMoreFailedText,
          // The rows hold ids; the posts live in the cache.
          .value = [](const Post &) { return QVariant(); },
          .received =
              [this](const Paginated<Post> &page, const ListCursor &cursor) {
                  if (m_cache)
                      m_cache->putAnswer(page.data, cursor.askedAt);
                  // Later pages leave the kept answer alone; a first page without raw data clears
                  // it.
                  if (cursor.kind == ListCursor::Kind::first)
                      m_firstPageAnswer = page.raw ? std::make_shared<const Json>(*page.raw) : nullptr;
              },
      })
{
    m_postRole = showPostsFrom(*m_posts.model(), cache, this);
    connect(m_posts.model(), &PagedListModel::stateChanged, this, &PostListController::stateChanged);
}

ListCore<Post>::Loader PostListController::loaderFor(const PostSource &source)
{
    PostsRepository &posts = m_repository;
    // Copied into the loaders, which are called long after the `source` reference may have ended.
    const QString arg = source.arg;
    switch (source.kind) {
    case PostSource::Kind::feed:
        return [&posts, arg](const ListCursor &c) { return posts.feed(c.page, arg); };
    case PostSource::Kind::user:
        return [&posts, arg](const ListCursor &c) { return posts.userPosts(arg, c.page); };
    case PostSource::Kind::community:
        return [&posts, arg](const ListCursor &c) { return posts.communityPosts(arg, c.page); };
    case PostSource::Kind::tag:
        return [&posts, arg](const ListCursor &c) { return posts.tag(arg, c.page); };
    case PostSource::Kind::suggested:
        return [&posts, arg](const ListCursor &c) { return posts.suggested(arg, c.page); };
    case PostSource::Kind::hidden:
        return [&posts](const ListCursor &c) { return posts.hidden(c.page); };
    case PostSource::Kind::scheduled:
        return [&posts](const ListCursor &c) { return posts.scheduled(c.page); };
    case PostSource::Kind::bookmarks:
        return [this](const ListCursor &c) { return bookmarkedPosts(c.page); };
    }
    Q_UNREACHABLE();
}

Job<Paginated<Post>> PostListController::loadKeepingChanges(ListCore<Post>::Loader load, ListCursor cursor)
{
    // Lives in the coroutine's frame, so it lasts until the load answers or fails. `load` and
    // `cursor` are taken by value for the same reason: the frame may outlive the caller's own.
    const PostCache::Ask ask = m_cache ? m_cache->ask(cursor.askedAt) : PostCache::Ask();
    co_return co_await load(cursor);
}

Job<Paginated<Post>> PostListController::bookmarkedPosts(int page)
{
    co_return bookmarkedOf(co_await m_repository.bookmarks(page), &Bookmark::post);
}

PostListState PostListController::state() const
{
    const PagedListModel &model = *m_posts.model();
    PostListState state;
    state.ids = model.ids();
    readListState(state, model);
    return state;
}

void PostListController::load()
{
    m_posts.refresh();
}

void PostListController::start()
{
    m_posts.start();
}

void PostListController::loadMore()
{
    m_posts.loadMore();
}

void PostListController::prepend(const Post &post)
{
    // Stored before the row is added, so that the row finds its post. The row must follow in the
    // same turn of the event loop, or an unheld post is let go. A post already listed is updated
    // where it stands.
    if (m_cache)
        m_cache->put(post);
    if (!m_posts.contains(post.id))
        m_posts.prepend(post);
}

void PostListController::moveFirst(const Post &post)
{
    // Unlike prepend, passes on a post that is already listed and leaves the cache as it is, so
    // the caller must have stored any change to the post.
    m_posts.prepend(post);
}

void PostListController::remove(qint64 id)
{
    // Drops the row alone; the cached post stays while another list or view holds it.
    m_posts.remove(id);
}

const Family<PostListController, PostSource> postListProvider{
    "postList",
    [](ProviderContainer &c, const PostSource &source) {
        return std::make_unique<PostListController>(source, c.read(postsRepositoryProvider), c.read(postCacheProvider));
    },
    true, Lifetime::Account};

void showNewPost(ProviderContainer &container, const Post &post)
{
    // Tested before isSuggested, so a post that is both goes to the scheduled list. A suggested
    // post joins no list here; other posts go to the feed of the current scope and to at most one
    // wall.
    if (post.isScheduled) {
        prependIfOpen(container, PostSource::scheduled(), post);
        return;
    }
    if (post.isSuggested)
        return;
    prependIfOpen(container, PostSource::feed(container.read(feedScopeProvider).scope()), post);
    // Without its community's slug the wall cannot be found: the post shows
    // on the viewer's own.
    const auto &user = container.read(sessionProvider).user();
    if (post.onCommunityWall() && post.owner->slug)
        prependIfOpen(container, PostSource::community(*post.owner->slug), post);
    else if (user && user->username)
        prependIfOpen(container, PostSource::user(*user->username), post);
}

void showPinnedPost(ProviderContainer &container, const Post &post)
{
    const std::optional<PostSource> wall = PostSource::wallOf(post);
    if (wall && container.exists(postListProvider, *wall))
        container.acquire(postListProvider, *wall)->moveFirst(post);
}

} // namespace pelm
