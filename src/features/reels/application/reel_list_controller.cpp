/*
 * Holds one paged list of reels for a source and carries the user's actions on a reel to the
 * service and to the other open lists. Loading goes through m_reels, which calls back into fetch
 * for the rows and into received for comment counts and page meta. Bookmarks and reactions run
 * through acrossOpenLists, so a reel held by several lists changes in all of them, while view
 * counts and prepended reels stay in this list. Comment count changes arrive separately, through
 * the bumps signal.
 */
#include "features/reels/application/reel_list_controller.h"

#include "core/models/bookmark.h"
#include "features/reels/data/reels_repository.h"
#include "posts/application/comment_count_bumps.h"
#include "posts/data/comments_source.h"
#include "posts/data/engagement_repository.h"

namespace pelm {

// For the feed kind the username field carries the id of the reel to start from. With kind "feed",
// "42" gives 42, while "" or "abc" gives none and the feed loads plainly; other kinds never have a
// start reel.
std::optional<qint64> ReelSource::startId() const
{
    if (kind != QLatin1String("feed") || username.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 id = username.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

ReelListController::ReelListController(ReelSource source, ProviderContainer &container, ReelsRepository &reels,
                                       EngagementRepository &engagement, CommentCountBumps *bumps, QObject *parent)
    : QObject(parent),
      m_source(std::move(source)),
      m_container(container),
      m_repository(reels),
      m_engagement(engagement),
      m_reels({
          .load = [this](const ListCursor &cursor) { return fetch(cursor); },
          .failureText = loadFailedText,
          .received = [this](ReelPage &page, const ListCursor &cursor) { received(page, cursor); },
          .pagingDistance = pagingDistance,
      })
{
    connect(m_reels.model(), &PagedListModel::stateChanged, this, &ReelListController::stateChanged);
    // Once the account state is dropped, acrossOpenLists stops walking the container and changes
    // this list alone, which matters for coroutines that resume after that.
    connect(&m_container, &ProviderContainer::accountStateDropped, this, [this] { m_sessionEnded = true; });
    // Without bumps the list still works, but its comment counts do not follow changes signalled
    // from elsewhere.
    if (bumps)
        connect(bumps, &CommentCountBumps::bumped, this, &ReelListController::followBumps);
}

Job<Paginated<Reel>> ReelListController::fetchPage(int page)
{
    const QString &kind = m_source.kind;
    if (kind == QLatin1String("feed"))
        co_return co_await m_repository.feed(page);
    if (kind == QLatin1String("user"))
        co_return co_await m_repository.userReels(m_source.username, page);
    // The service answers with bookmarks here, so the reel is taken out of each one to give the
    // same page type as the other kinds.
    if (kind == QLatin1String("bookmarks")) {
        const Paginated<Bookmark> bookmarks = co_await m_engagement.bookmarks(kReelType, page);
        co_return bookmarkedOf(bookmarks, &Bookmark::reel);
    }
    throw ApiException(QStringLiteral("Неизвестный источник ") + kind);
}

// The start reel, when the source names one, comes first and only once; a
// start reel that is gone fails the whole load.
Job<ReelPage> ReelListController::fetch(ListCursor cursor)
{
    const std::optional<qint64> startId = m_source.startId();
    if (cursor.kind != ListCursor::Kind::first || !startId) {
        Paginated<Reel> page = co_await fetchPage(cursor.page);
        co_return ReelPage{std::move(page.data), page.meta, std::nullopt, std::nullopt};
    }
    const Reel start = co_await m_repository.show(*startId);
    // Read after the start reel has arrived and just before the page is asked for, so the two
    // requests keep separate times. Moving it above the show call would date the page's counts too
    // early.
    const quint64 pageAskedAt = ChangeClock::now();
    Paginated<Reel> page = co_await fetchPage(1);
    // The page may hold the start reel as well, so it is taken out before being put in front:
    // start 7 with a page of 5, 7, 9 gives 7, 5, 9.
    page.data.removeIf([&startId](const Reel &reel) { return reel.id == *startId; });
    page.data.prepend(start);
    co_return ReelPage{std::move(page.data), page.meta, startId, pageAskedAt};
}

// Only pages of the list as it stands land here: a page asked for before a
// reload never does. Each reel counts the comments by when its own request
// went out.
void ReelListController::received(ReelPage &page, const ListCursor &cursor)
{
    // The start reel was asked for first, so it counts from the cursor's time, and the rest of
    // that page from the later pageAskedAt. A plain page has neither startId nor askedAt, so all
    // its reels use the cursor's time.
    m_comments.onPage(page.data, cursor.askedAt, *m_reels.model(), [&page, &cursor](const Reel &reel) {
        return reel.id == page.startId ? cursor.askedAt : page.askedAt.value_or(cursor.askedAt);
    });
    setMeta(page.meta);
}

// Equal meta emits nothing. A change also emits stateChanged, because state() carries the meta.
void ReelListController::setMeta(PageMeta meta)
{
    if (meta == m_meta)
        return;
    m_meta = meta;
    emit metaChanged();
    emit stateChanged();
}

ReelListState ReelListController::state() const
{
    const PagedListModel &model = *m_reels.model();
    ReelListState state;
    state.reels = m_reels.rows();
    state.meta = m_meta;
    readListState(state, model);
    return state;
}

void ReelListController::load()
{
    m_reels.refresh();
}

void ReelListController::loadMore()
{
    m_reels.loadMore();
}

// Does nothing when this list does not hold the reel, so callers may apply it to every open list
// without checking.
void ReelListController::replaceLocally(qint64 id, const std::function<Reel(const Reel &)> &change)
{
    if (const std::optional<Reel> held = m_reels.find(id))
        m_reels.put(change(*held));
}

void ReelListController::removeLocally(qint64 id)
{
    m_reels.remove(id);
}

// Applies to this list first, then to the other open ones. This list is skipped in the walk, since
// it is already done and a second pass would, for example, make changeAcrossOpenLists record the
// changed reel as the earlier one.
void ReelListController::acrossOpenLists(const std::function<void(ReelListController &)> &apply)
{
    apply(*this);
    if (m_sessionEnded)
        return;
    m_container.forEach(reelListProvider, [this, &apply](const ReelSource &, ReelListController &list) {
        if (&list != this)
            apply(list);
    });
}

Job<void> ReelListController::view(Reel reel)
{
    try {
        const std::optional<qint64> count = co_await m_repository.view(reel.id);
        // An answer without a count leaves the one shown.
        if (count)
            replaceLocally(reel.id, [count](Reel r) {
                r.viewsCount = *count;
                return r;
            });
    } catch (...) {
        // A view that did not count is nothing the user has to know of.
    }
}

void ReelListController::prepend(const Reel &reel)
{
    m_reels.prepend(reel);
}

// The service goes first: if it refuses, the exception leaves here before any list has lost the
// reel.
Job<void> ReelListController::deleteReel(Reel reel)
{
    const qint64 id = reel.id;
    co_await m_repository.deleteReel(id);
    acrossOpenLists([id](ReelListController &list) { list.removeLocally(id); });
}

Job<void> ReelListController::toggleBookmark(Reel reel)
{
    const qint64 id = reel.id;
    // The row held now wins over the reel passed in, which may be an older copy: if the copy says
    // not bookmarked but the row says it is, the tap removes the bookmark.
    const bool was = m_reels.find(id).value_or(reel).isBookmarked;
    // The new flag shows before the service answers; the reels as they were are kept for undoing
    // it.
    const QList<Held> held = changeAcrossOpenLists(
        id, [was](const Reel &r) { return withEngagement(r, {.isBookmarked = !was}); });
    try {
        if (was)
            co_await m_engagement.unbookmark(kReelType, id);
        else
            co_await m_engagement.bookmark(kReelType, id);
    } catch (...) {
        // Each list gets its own flag back; a comment counted meanwhile stays.
        for (const Held &list : held) {
            // A list may have been destroyed while the request was out; its QPointer is then null
            // and it is skipped.
            if (list.list)
                list.list->replaceLocally(id, [&list](const Reel &r) {
                    return withEngagement(r, {.isBookmarked = list.before.isBookmarked});
                });
        }
        // The caller still learns of the failure once the flags are back.
        throw;
    }
}

// m_reactions drives the tap from the reaction this list holds now, falling back to the passed
// reel's. It gets two callbacks: show puts a step on the open lists, send makes the request.
Job<void> ReelListController::react(Reel reel, std::optional<QString> emoji)
{
    const qint64 id = reel.id;
    const std::optional<QString> mine = m_reels.find(id).value_or(reel).myReaction;
    co_await m_reactions.tap(
        id, mine, std::move(emoji),
        {.show =
             [this, id](const ReactionStep &step) {
                 // Only this list takes the service's answer.
                 acrossOpenLists([this, id, &step](ReelListController &list) {
                     list.replaceLocally(id, [&](const Reel &r) { return step.on(r, &list == this); });
                 });
             },
         .send = [this, id](std::optional<QString> sent, std::optional<QString>) {
             return m_engagement.react(EngagementTarget::reel(id), std::move(sent));
         }});
}

// Changes the reel in each open list that holds it and returns those lists with their reel from
// before the change. Lists without the reel are not recorded, so an undo leaves them alone.
QList<ReelListController::Held> ReelListController::changeAcrossOpenLists(
    qint64 id, const std::function<Reel(const Reel &)> &change)
{
    QList<Held> held;
    acrossOpenLists([id, &change, &held](ReelListController &list) {
        if (const std::optional<Reel> before = list.find(id)) {
            held.append({QPointer<ReelListController>(&list), *before});
            list.replaceLocally(id, change);
        }
    });
    return held;
}

void ReelListController::followBumps(const CommentsSource &source, quint64 sentAt, qint64 delta)
{
    if (source.kind != CommentsSource::Kind::reel || !source.id || delta == 0)
        return;
    // m_comments decides how much of the delta applies to this list, given when the change was
    // sent; a result of zero leaves the row untouched.
    if (const qint64 move = m_comments.landed(*source.id, sentAt, delta))
        replaceLocally(*source.id, [this, move](const Reel &r) { return m_comments.moved(r, move); });
}

const Family<ReelListController, ReelSource> reelListProvider{
    "reelList",
    [](ProviderContainer &c, const ReelSource &source) {
        return std::make_unique<ReelListController>(source, c, c.read(reelsRepositoryProvider),
                                                    c.read(engagementRepositoryProvider),
                                                    &c.read(commentCountBumpsProvider));
    },
    true, Lifetime::Account};

// Gives a handle only to a list that already exists for this source; otherwise the handle is empty
// and no list is created, so callers must check it.
Handle<ReelListController> openReelList(ProviderContainer &container, const ReelSource &source)
{
    if (!container.exists(reelListProvider, source))
        return {};
    return container.acquire(reelListProvider, source);
}

} // namespace pelm
