/*
 * Keeps posts by id and settles what happens when an answer from the service meets a newer local
 * change. Local writes (put, update, remove) stamp the post in m_changedAt, and putAnswer compares
 * that stamp with the moment its load was asked. A write that alters the cache ends in announce,
 * which tells the entries of that id and then the lists. PostEntry and PostHolds keep posts alive
 * through counted holds. An Ask must be out while such changes are made, or their stamps may be
 * forgotten.
 */
#include "posts/application/post_cache.h"

#include "core/models/change_clock.h"
#include "core/models/paged_list_model.h"
#include "core/providers/shut_out_changes.h"
#include "posts/application/comment_count_bumps.h"

#include <QTimer>

namespace pelm {

PostCache::PostCache(QObject *parent)
    : QObject(parent), m_comments(&Post::commentsCount, kCountCeiling), m_reposts(&Post::repostsCount, kCountCeiling)
{
}

PostCache::~PostCache() = default;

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

namespace {

// `answer` with what the viewer set on the post in place as `held` shows it:
// the reaction (moving the answer's counts once), the bookmark, the vote and
// the source's mute.
Post withViewersMarksOf(Post answer, const Post &held)
{
    answer = reactionMoved(answer, held.myReaction);
    answer.isBookmarked = held.isBookmarked;
    if (held.poll)
        answer.poll = held.poll;
    answer.sourceMuted = held.sourceMuted;
    return answer;
}

} // namespace

void PostCache::put(const Post &post, std::optional<quint64> askedAt)
{
    Post stored = askedAt ? counted(post, *askedAt) : post;
    const Post *held = find(post.id);
    // Tested before touch, which replaces the stamp. For an answer asked at 5, a post changed at 8
    // keeps the viewer's marks and takes the rest from the answer; one changed at 4, or with no
    // stamp (0), takes them all from the answer.
    if (askedAt && held && m_changedAt.value(post.id, 0) > *askedAt)
        stored = withViewersMarksOf(std::move(stored), *held);
    touch(post.id);
    store(stored);
}

Post PostCache::counted(Post post, quint64 askedAt)
{
    return m_reposts.on(m_comments.on(std::move(post), askedAt), askedAt);
}

void PostCache::countMoved(qint64 id, Count count, quint64 sentAt, qint64 delta)
{
    CountedRecords<Post> &moves = movesOf(count);
    // Zero means that the cached count stands as it is, so the post is neither stamped nor
    // announced.
    if (const qint64 move = moves.landed(id, sentAt, delta))
        update(id, [&moves, move](const Post &post) { return moves.moved(post, move); });
}

PostCache::Ask::Ask(PostCache &cache, quint64 askedAt) : m_cache(&cache), m_askedAt(askedAt)
{
    ++cache.m_asks[askedAt];
}

PostCache::Ask::Ask(Ask &&other) noexcept
    : m_cache(std::exchange(other.m_cache, nullptr)), m_askedAt(other.m_askedAt)
{
}

PostCache::Ask &PostCache::Ask::operator=(Ask &&other) noexcept
{
    // Without this check, assigning an ask to itself would release it and leave it empty.
    if (this != &other) {
        release();
        m_cache = std::exchange(other.m_cache, nullptr);
        m_askedAt = other.m_askedAt;
    }
    return *this;
}

PostCache::Ask::~Ask()
{
    release();
}

// The changes it kept are forgotten with the next change or answer, not
// here: the answer of this very load is still to be put.
void PostCache::Ask::release()
{
    if (!m_cache)
        return;
    const auto it = m_cache->m_asks.find(m_askedAt);
    // Several requests may share one moment. An entry at zero must go, because forgetOldChanges
    // reads the first key as the oldest load out.
    if (it != m_cache->m_asks.end() && --*it <= 0)
        m_cache->m_asks.erase(it);
    m_cache = nullptr;
}

void PostCache::putAnswer(const QList<Post> &posts, quint64 askedAt)
{
    for (const Post &post : posts) {
        // With a load asked at 5, a stamp of 5 or none lets the answer in; a stamp of 6 keeps the
        // cached post, or keeps a removed one away. store sets no stamp, so a second copy of an id
        // in the answer replaces the first.
        if (m_changedAt.value(post.id, 0) <= askedAt)
            store(counted(post, askedAt));
    }
    // Comes after the loop: this load's ask may have ended already, and cleaning first could wipe
    // the stamps that the loop compares.
    forgetOldChanges();
}

void PostCache::touch(qint64 id)
{
    // Cleans before stamping; the other way round, the new stamp would be wiped at once whenever
    // no load is out.
    forgetOldChanges();
    m_changedAt.insert(id, ChangeClock::tick());
}

void PostCache::forgetOldChanges()
{
    if (m_asks.isEmpty()) {
        m_changedAt.clear();
        return;
    }
    // QMap sorts its keys, so the first is the oldest ask. With asks out from 4 and 9, changes at
    // 3 and 4 go, and one at 6 stays for the load from 4.
    const quint64 oldest = m_asks.firstKey();
    m_changedAt.removeIf([oldest](const auto &change) { return change.value() <= oldest; });
}

bool PostCache::update(qint64 id, const std::function<Post(const Post &)> &change)
{
    const Post *held = find(id);
    if (!held)
        return false;
    Post changed = change(*held);
    // The change may not move the post to another id.
    changed.id = id;
    touch(id);
    store(changed);
    return true;
}

void PostCache::remove(qint64 id)
{
    // Stamped even if nothing was cached, so that a load asked before the removal does not bring
    // the post back through putAnswer.
    touch(id);
    m_comments.forget(id);
    m_reposts.forget(id);
    if (m_posts.remove(id))
        announce(id);
}

void PostCache::store(const Post &post)
{
    auto it = m_posts.find(post.id);
    if (it == m_posts.end()) {
        m_posts.insert(post.id, post);
        // The caller has until the event loop turns to insert the row or entry that holds the
        // post.
        if (!m_holds.contains(post.id))
            letGoLater(post.id);
    } else {
        if (*it == post)
            return;
        *it = post;
    }
    announce(post.id);
}

// Counts by id, not by post, so a hold may be taken before the post is loaded.
void PostCache::hold(qint64 id)
{
    ++m_holds[id];
}

void PostCache::release(qint64 id)
{
    auto it = m_holds.find(id);
    if (it == m_holds.end())
        return;
    if (--*it == 0) {
        m_holds.erase(it);
        letGoLater(id);
    }
}

void PostCache::letGoLater(qint64 id)
{
    // An empty set means that no timer is pending, so one timer serves all the ids let go in a
    // turn.
    if (m_unheld.isEmpty())
        QTimer::singleShot(0, this, &PostCache::letGo);
    m_unheld.insert(id);
}

void PostCache::letGo()
{
    // Emptied before the loop, so that the next id let go starts a new timer. Ids held again in
    // the meantime stay.
    const QSet<qint64> unheld = std::exchange(m_unheld, {});
    for (qint64 id : unheld) {
        // A post let go keeps no change to protect: an older answer that
        // brings it back is all there is to show.
        if (!m_holds.contains(id) && m_posts.remove(id)) {
            m_changedAt.remove(id);
            m_comments.forget(id);
            m_reposts.forget(id);
        }
    }
}

void PostCache::announce(qint64 id)
{
    // Guarded: a watcher may go away while another one hears of the change.
    QList<QPointer<PostEntry>> entries;
    // Copied out first: an entry destroyed by a handler takes itself out of m_entries, which would
    // break a loop running over it.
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
    cache.hold(id);
}

PostEntry::~PostEntry()
{
    if (m_cache) {
        m_cache->m_entries.remove(m_id, this);
        m_cache->release(m_id);
    }
}

bool PostEntry::present() const
{
    return m_cache && m_cache->contains(m_id);
}

Post PostEntry::post() const
{
    return value().value_or(Post());
}

std::optional<Post> PostEntry::value() const
{
    return m_cache ? m_cache->get(m_id) : std::nullopt;
}

PostHolds::PostHolds(PagedListModel &model, PostCache &cache, PostOf postOf, QObject *parent)
    : QObject(parent), m_model(model), m_cache(&cache), m_postOf(std::move(postOf))
{
    connect(&model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { holdRows(first, last); });
    // Released before the rows go, while their keys can still be read from the model.
    connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { releaseRows(first, last); });
    // A local row that the service answered changes its key in place.
    connect(&model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                if (roles.isEmpty() || roles.contains(PagedListModel::IdRole))
                    resync();
            });
    connect(&model, &PagedListModel::waitingRowsChanged, this, &PostHolds::resync);
    // Takes up the rows that were there before the connections were made.
    resync();
}

PostHolds::~PostHolds()
{
    if (m_cache) {
        for (qint64 post : std::as_const(m_held))
            m_cache->release(post);
    }
}

void PostHolds::hold(qint64 key)
{
    const std::optional<qint64> post = m_postOf ? m_postOf(key) : std::optional<qint64>(key);
    // One hold for each key, however often it is reported, so that a single release balances it.
    // Two keys of the same post hold it twice.
    if (!post || m_held.contains(key))
        return;
    m_held.insert(key, *post);
    if (m_cache)
        m_cache->hold(*post);
}

void PostHolds::holdRows(int first, int last)
{
    for (int row = first; row <= last; ++row)
        hold(m_model.data(m_model.index(row), PagedListModel::IdRole).toLongLong());
}

void PostHolds::releaseRows(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        const qint64 key = m_model.data(m_model.index(row), PagedListModel::IdRole).toLongLong();
        const auto it = m_held.constFind(key);
        if (it == m_held.cend())
            continue;
        if (m_cache)
            m_cache->release(*it);
        m_held.erase(it);
    }
}

void PostHolds::resync()
{
    // Works from the full set of keys, as these signals do not say which key went. When a row's
    // key turns from 7 to 41, 7 is released and 41 is held. Releasing first loses nothing even if
    // both keys mean one post, since letGo runs later and finds it held again.
    const QList<qint64> waiting = m_model.waitingIds();
    QSet<qint64> keys(waiting.cbegin(), waiting.cend());
    for (int row = 0; row < m_model.rowCount(); ++row)
        keys.insert(m_model.data(m_model.index(row), PagedListModel::IdRole).toLongLong());
    for (auto it = m_held.begin(); it != m_held.end();) {
        if (keys.contains(it.key())) {
            ++it;
            continue;
        }
        if (m_cache)
            m_cache->release(*it);
        it = m_held.erase(it);
    }
    for (const qint64 key : std::as_const(keys))
        hold(key);
}

void followSourceMutes(PostCache &cache, ShutOutChanges &changes)
{
    QObject::connect(&changes, &ShutOutChanges::sourceMuted, &cache,
                     [&cache](bool community, const QString &key, bool muted) {
                         // A community's posts are those on its wall; a person's, those
                         // they wrote anywhere else.
                         const auto fromSource = [community, &key](const Post &p) {
                             return community ? p.onCommunityWall() && p.owner->slug == key
                                              : !p.onCommunityWall() && p.author.username == key;
                         };
                         // ids() returns a copy, so updates do not disturb the loop. Each post is
                         // looked up afresh, as a handler of an earlier update may have removed
                         // it.
                         for (const qint64 id : cache.ids()) {
                             const Post *held = cache.find(id);
                             if (held && fromSource(*held) && held->sourceMuted != muted)
                                 cache.update(id, [muted](const Post &p) { return p.copyWith({.sourceMuted = muted}); });
                         }
                     });
}

const Provider<PostCache> postCacheProvider{
    "postCache",
    [](ProviderContainer &c) {
        auto cache = std::make_unique<PostCache>();
        followSourceMutes(*cache, c.read(shutOutChangesProvider));
        return cache;
    },
    Lifetime::Account};

const Family<PostEntry, qint64> postProvider{
    "post",
    [](ProviderContainer &c, const qint64 &id) { return std::make_unique<PostEntry>(c.read(postCacheProvider), id); },
    true, Lifetime::Account};

} // namespace pelm
