#pragma once

#include "core/models/post.h"
#include "core/models/record_count_moves.h"
#include "core/providers/provider_container.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QMultiHash>
#include <QSet>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace pelm {

class PostEntry;

class PagedListModel;

// Every post the account has on screen, once, by id. Lists keep only ids and
// read their rows from here; an action on a post changes its one entry, and
// only the views of that post hear of it. A post stays while a list row or a
// view holds it: one that nobody holds any more is let go once the event
// loop turns, so a row moved within a list keeps its post.
//
// A load's answer (a page, a post read again) was asked before the changes
// made since (ChangeClock) and knows nothing of them: a post changed or
// removed after the answer was asked keeps its change.
class PostCache : public QObject {
    Q_OBJECT
public:
    explicit PostCache(QObject *parent = nullptr);
    ~PostCache() override;

    // The cached post, or null; valid until the cache next changes.
    const Post *find(qint64 id) const;
    std::optional<Post> get(qint64 id) const;
    bool contains(qint64 id) const { return m_posts.contains(id); }
    qsizetype size() const { return m_posts.size(); }
    // How many changes the cache remembers for loads out (a check that a
    // long session does not pile up every post it ever changed).
    qsizetype keptChanges() const { return m_changedAt.size(); }
    QList<qint64> ids() const { return m_posts.keys(); }

    // Stores or replaces the post under its id: a change's answer, or the
    // post as the user changed it. A change's answer asked at `askedAt`
    // (ChangeClock, when its request went out) has its counts moved by the
    // user's changes that it cannot count (countMoved); without it the
    // counts are taken as they stand. When the post changed here since, and
    // the change held an ask of its own while out, the reaction, bookmark,
    // vote and mute shown stay: the answer cannot know of them. A post
    // nobody comes to hold before the event loop turns is let go again.
    void put(const Post &post, std::optional<quint64> askedAt = std::nullopt);
    // A load whose answer will come to putAnswer, or a change whose answer
    // will come to put, asked at `askedAt` (ChangeClock): while it is out,
    // the cache remembers the changes made since, for that answer not to
    // undo them. The request holds it until it ends; the changes no request
    // out needs are forgotten.
    class Ask {
    public:
        Ask() = default;
        Ask(PostCache &cache, quint64 askedAt);
        Ask(Ask &&other) noexcept;
        Ask &operator=(Ask &&other) noexcept;
        Ask(const Ask &) = delete;
        Ask &operator=(const Ask &) = delete;
        ~Ask();

    private:
        void release();

        QPointer<PostCache> m_cache;
        quint64 m_askedAt = 0;
    };
    Ask ask(quint64 askedAt) { return Ask(*this, askedAt); }

    // The posts of a load's answer asked at `askedAt` (ChangeClock), later
    // ones winning; a post changed or removed since keeps its change, and
    // the counts of the others follow the user's changes they cannot count.
    void putAnswer(const QList<Post> &posts, quint64 askedAt);

    // The counts of a post that the user's own changes move.
    enum class Count { comments, reposts };
    // The change that went out at `sentAt` (CountMoves::sent) moved the
    // post's `count` by `delta`, as its answer says: the cached post moves
    // with it, unless the answer it was read from counts the change already
    // (it was asked after the change went out), and so does the post that
    // an answer asked before brings later. No post is cached for it.
    void countMoved(qint64 id, Count count, quint64 sentAt, qint64 delta);
    // Replaces a cached post with `change(post)`; nothing for an id that is
    // not cached (no entry is created). False when there was none.
    bool update(qint64 id, const std::function<Post(const Post &)> &change);
    void remove(qint64 id);

signals:
    // The post of `id` was stored, replaced by a different value, or removed.
    // A value equal to the one held changes nothing and says nothing. Letting
    // go of a post nobody holds says nothing either: nobody is watching it.
    void postChanged(qint64 id);

private:
    friend class PostEntry;
    friend class PostHolds;
    void store(const Post &post);
    void announce(qint64 id);
    void hold(qint64 id);
    void release(qint64 id);
    void letGoLater(qint64 id);
    void letGo();

    // Marks a local change of the post.
    void touch(qint64 id);
    // Forgets the changes that no load out was asked before.
    void forgetOldChanges();
    // The post of an answer asked at `askedAt`, its counts moved by the
    // user's changes that it cannot count.
    Post counted(Post post, quint64 askedAt);
    CountedRecords<Post> &movesOf(Count count) { return count == Count::comments ? m_comments : m_reposts; }

    QHash<qint64, Post> m_posts;
    // When each post was last changed here, while a load asked before may
    // still answer.
    QHash<qint64, quint64> m_changedAt;
    // The loads out, by the moment each was asked.
    QMap<quint64, int> m_asks;
    // The user's own moves of the counts, for answers asked before them.
    CountedRecords<Post> m_comments;
    CountedRecords<Post> m_reposts;
    QMultiHash<qint64, PostEntry *> m_entries;
    QHash<qint64, int> m_holds;
    QSet<qint64> m_unheld;
};

// Holds the posts of a list's rows in the cache for as long as the rows are
// in the list, or wait there for its first page (a post published while the
// list loads). `postOf` reads a row's post id from its key (nothing for a
// row that is no post); by default the key is the post id.
class PostHolds : public QObject {
    Q_OBJECT
public:
    using PostOf = std::function<std::optional<qint64>(qint64 key)>;
    PostHolds(PagedListModel &model, PostCache &cache, PostOf postOf = {}, QObject *parent = nullptr);
    ~PostHolds() override;

private:
    void hold(qint64 key);
    void holdRows(int first, int last);
    void releaseRows(int first, int last);
    void resync();

    PagedListModel &m_model;
    QPointer<PostCache> m_cache;
    PostOf m_postOf;
    QHash<qint64, qint64> m_held; // row key -> post id
};

// One post of the cache as a view watches it: announces only changes of its
// own id.
class PostEntry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A post entry comes from the post cache.")
    Q_PROPERTY(qint64 postId READ postId CONSTANT)
    // False when the cache holds no post for the id (never loaded, deleted).
    Q_PROPERTY(bool present READ present NOTIFY changed)
    Q_PROPERTY(pelm::Post post READ post NOTIFY changed)

public:
    PostEntry(PostCache &cache, qint64 id, QObject *parent = nullptr);
    ~PostEntry() override;

    qint64 postId() const { return m_id; }
    bool present() const;
    // The post, or an empty one when absent.
    Post post() const;
    std::optional<Post> value() const;

signals:
    void changed();

private:
    QPointer<PostCache> m_cache;
    qint64 m_id;
};

// Per account: every cached post is dropped when the session ends.
extern const Provider<PostCache> postCacheProvider;

class ShutOutChanges;
// Keeps the posts held in `cache` showing whether their source is muted,
// wherever the person or community was muted or let back (a card's menu,
// their page, the settings), for as long as the cache lives.
void followSourceMutes(PostCache &cache, ShutOutChanges &changes);
// One post by id, for views; it holds its post in the cache while a view
// holds it.
extern const Family<PostEntry, qint64> postProvider;

} // namespace pelm
