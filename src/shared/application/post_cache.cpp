/*
 * Keeps posts by id in one map and tells watchers when one of them changes. New values pass
 * through store(), which stays silent when the value equals the held one; both it and remove() end
 * in announce(), which signals the entries registered for that id first and then the cache as a
 * whole. An entry holds no post of its own: it registers with the cache when built, reads through
 * it on demand and takes itself out when destroyed.
 */
#include "shared/application/post_cache.h"

namespace pelm {

PostCache::PostCache(QObject *parent) : QObject(parent) {}

PostCache::~PostCache() = default;

// The pointer leads into m_posts, so it must not be kept across a later insert or removal; get()
// hands out a copy instead.
const Post *PostCache::find(qint64 id) const
{
    const auto it = m_posts.constFind(id);
    return it == m_posts.cend() ? nullptr : &*it;
}

std::optional<Post> PostCache::get(qint64 id) const
{
    if (const Post *post = find(id))
        return *post;
    return std::nullopt;
}

void PostCache::put(const Post &post)
{
    store(post);
}

void PostCache::putAll(const QList<Post> &posts)
{
    for (const Post &post : posts)
        store(post);
}

bool PostCache::update(qint64 id, const std::function<Post(const Post &)> &change)
{
    const Post *held = find(id);
    if (!held)
        return false;
    // The result is a separate value, so store() can still compare it with the held post and
    // announce nothing if the change altered nothing.
    Post changed = change(*held);
    // The change may not move the post to another id.
    changed.id = id;
    store(changed);
    return true;
}

void PostCache::remove(qint64 id)
{
    if (m_posts.remove(id))
        announce(id);
}

void PostCache::store(const Post &post)
{
    auto it = m_posts.find(post.id);
    if (it == m_posts.end()) {
        m_posts.insert(post.id, post);
    } else {
        if (*it == post)
            return;
        *it = post;
    }
    announce(post.id);
}

void PostCache::announce(qint64 id)
{
    // Guarded: a watcher may go away while another one hears of the change.
    QList<QPointer<PostEntry>> entries;
    // Several entries may watch one id, and equal keys lie next to each other. They are copied out
    // first because a slot may create or destroy entries, which would alter m_entries during the
    // walk.
    for (auto it = m_entries.constFind(id); it != m_entries.cend() && it.key() == id; ++it)
        entries.append(it.value());
    for (const QPointer<PostEntry> &entry : std::as_const(entries)) {
        if (entry)
            emit entry->changed();
    }
    emit postChanged(id);
}

PostEntry::PostEntry(PostCache &cache, qint64 id, QObject *parent) : QObject(parent), m_cache(&cache), m_id(id)
{
    cache.m_entries.insert(id, this);
}

PostEntry::~PostEntry()
{
    // Matching key and value takes out this entry alone; others watching the same id stay
    // registered.
    if (m_cache)
        m_cache->m_entries.remove(m_id, this);
}

bool PostEntry::present() const
{
    return m_cache && m_cache->contains(m_id);
}

Post PostEntry::post() const
{
    // An absent post reads as a default Post here; present() or value() tells the two apart.
    return value().value_or(Post());
}

std::optional<Post> PostEntry::value() const
{
    return m_cache ? m_cache->get(m_id) : std::nullopt;
}

const Provider<PostCache> postCacheProvider{
    "postCache", [](ProviderContainer &) { return std::make_unique<PostCache>(); }, Lifetime::Account};

const Family<PostEntry, qint64> postProvider{
    "post",
    [](ProviderContainer &c, const qint64 &id) { return std::make_unique<PostEntry>(c.read(postCacheProvider), id); },
    false, Lifetime::Account};

} // namespace pelm
