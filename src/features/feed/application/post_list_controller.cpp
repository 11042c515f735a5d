/*
 * Keeps one list of posts, chosen by a PostSource, as a paged model of ids, while the posts
 * themselves live in the shared cache. The model asks for pages through pageRequested, fetch()
 * picks the repository call for the source, and loadPage stores the posts before it hands the ids
 * to the model. A post changed in the cache therefore shows in every list that holds its id,
 * without a reload. Failures are kept twice: as text in the model and as exceptions here for
 * state().
 */
#include "features/feed/application/post_list_controller.h"

#include "features/feed/application/post_cache.h"
#include "features/feed/data/posts_repository.h"

#include <stdexcept>

namespace pelm {

// Adds a role that looks each post up in the cache by row id, and refreshes that role when the
// cache reports a change. If the cache is gone or lacks the post, the role gives an empty
// QVariant. The model is captured as a plain pointer by the connection, so `context` has to go
// when the model does.
int showPostsFrom(PagedListModel &model, PostCache &cache, QObject *context)
{
    const int role = model.addRole("post", [cache = QPointer<PostCache>(&cache)](qint64 id, const QVariant &) {
        const Post *post = cache ? cache->find(id) : nullptr;
        return post ? QVariant::fromValue(*post) : QVariant();
    });
    QObject::connect(&cache, &PostCache::postChanged, context,
                     [model = &model, role](qint64 id) { model->itemChanged(id, {role}); });
    return role;
}

PostListController::PostListController(PostSource source, PostsRepository &repository, PostCache &cache,
                                       QObject *parent)
    : QObject(parent), m_source(std::move(source)), m_repository(repository), m_cache(&cache)
{
    m_postRole = showPostsFrom(m_model, cache, this);
    connect(&m_model, &PagedListModel::pageRequested, this, [this](quint64 generation, int page) {
        // A next page, like page 1, starts with no failure shown.
        clearErrors();
        loadPage(generation, page);
    });
    connect(&m_model, &PagedListModel::stateChanged, this, &PostListController::followModel);
    m_model.refreshLater();
}

PostListState PostListController::state() const
{
    PostListState state;
    state.ids = m_model.ids();
    state.meta = m_meta;
    state.loaded = m_loaded;
    state.isLoading = m_model.awaitingFirstPage();
    state.isLoadingMore = m_model.loadingMore();
    state.error = m_error;
    state.loadMoreError = m_loadMoreError;
    state.raw = m_raw;
    return state;
}

void PostListController::load()
{
    m_model.refresh();
}

void PostListController::loadMore()
{
    m_model.loadMore();
}

// The cache comes first, so the new row finds its post at once. A post already listed keeps its
// place and only its cached record is renewed, so calling this twice makes no second row.
void PostListController::prepend(const Post &post)
{
    if (m_cache)
        m_cache->put(post);
    if (m_model.contains(post.id))
        return;
    m_model.prepend(PagedListModel::Row{post.id, {}});
    clearErrors();
}

void PostListController::remove(qint64 id)
{
    // Only the row goes; the post stays in the cache for other lists.
    if (m_model.remove(id))
        clearErrors();
}

// The failures kept for the state go; the model's texts are its own.
void PostListController::clearErrors()
{
    if (!m_error && !m_loadMoreError)
        return;
    m_error.reset();
    m_loadMoreError.reset();
    emit stateChanged();
}

// The model clears its failures when a load starts; the kept exceptions go
// with them.
void PostListController::followModel()
{
    if (m_model.errorText().isEmpty())
        m_error.reset();
    if (m_model.loadMoreErrorText().isEmpty())
        m_loadMoreError.reset();
    emit stateChanged();
}

// A failure is held until the generation check, so a late one is dropped just as a late page is.
Job<void> PostListController::loadPage(quint64 generation, int page)
{
    std::optional<Paginated<Post>> answer;
    std::exception_ptr failure;
    try {
        answer = co_await fetch(page);
    } catch (...) {
        failure = std::current_exception();
    }
    // A page of a list that was loaded again meanwhile belongs to nobody:
    // not even its posts are kept, since they may be older than the cache's.
    if (generation != m_model.generation() || isCancellation(failure))
        co_return;
    if (failure) {
        // A failed first page and a failed next page are kept apart, each with its own fallback
        // text. The exception is stored before fail(), so a state read on the model's signal
        // already has it.
        const ApiException error = ApiException::fromFailure(failure, page == 1 ? loadFailedText : loadMoreFailedText);
        (page == 1 ? m_error : m_loadMoreError) = error;
        m_model.fail(generation, error.message);
        co_return;
    }
    // Before applyPage(), because the rows carry only ids and the view reads the posts from the
    // cache.
    if (m_cache)
        m_cache->putAll(answer->data);
    m_meta = answer->meta;
    if (page == 1) {
        m_loaded = true;
        // Taken from page 1 only: later pages leave it alone, and a first page without raw data
        // clears it. The shared pointer lets each state() copy refer to the same Json.
        m_raw = answer->raw ? std::make_shared<const Json>(std::move(*answer->raw)) : nullptr;
    }
    QList<PagedListModel::Row> rows;
    rows.reserve(answer->data.size());
    for (const Post &post : std::as_const(answer->data))
        rows.append(PagedListModel::Row{post.id, {}});
    m_model.applyPage(generation, rows, answer->hasMore());
}

// "hidden", "scheduled" and "bookmarks" take no argument, so m_source.arg is not used for them. An
// unknown kind throws, which loadPage catches and shows as a failed load.
Job<Paginated<Post>> PostListController::fetch(int page)
{
    const QString &kind = m_source.kind;
    const QString &arg = m_source.arg;
    if (kind == QLatin1String("feed"))
        co_return co_await m_repository.feed(page, arg);
    if (kind == QLatin1String("user"))
        co_return co_await m_repository.userPosts(arg, page);
    if (kind == QLatin1String("community"))
        co_return co_await m_repository.communityPosts(arg, page);
    if (kind == QLatin1String("tag"))
        co_return co_await m_repository.tag(arg, page);
    if (kind == QLatin1String("suggested"))
        co_return co_await m_repository.suggested(arg, page);
    if (kind == QLatin1String("hidden"))
        co_return co_await m_repository.hidden(page);
    if (kind == QLatin1String("scheduled"))
        co_return co_await m_repository.scheduled(page);
    if (kind == QLatin1String("bookmarks")) {
        // Entries of other kinds are skipped; the page keeps its meta, so
        // paging goes on even past a page without posts.
        const Paginated<Bookmark> bookmarks = co_await m_repository.bookmarks(page);
        Paginated<Post> posts;
        posts.meta = bookmarks.meta;
        for (const Bookmark &bookmark : bookmarks.data) {
            if (bookmark.post)
                posts.data.append(*bookmark.post);
        }
        co_return posts;
    }
    throw std::logic_error(("Неизвестный источник " + kind).toStdString());
}

// Keyed by PostSource, so an open list can be found by building an equal source, as approving a
// suggested post does to reach the community's wall.
const Family<PostListController, PostSource> postListProvider{
    "postList",
    [](ProviderContainer &c, const PostSource &source) {
        return std::make_unique<PostListController>(source, c.read(postsRepositoryProvider), c.read(postCacheProvider));
    },
    true, Lifetime::Account};

} // namespace pelm
