/*
 * Decides which page of the reel pager runs its video, which one loads ahead and when a view is
 * due. The entries and the current index lead: a page keeps a few flags of its own and works out
 * the rest from the shared ReelPlayback when read. List changes and settled pages go through
 * follow, which hands the view timer from the old current page to the new one and has the pages
 * signal changed. Reports from players and taps alter the flags of one page. Pages are made by
 * pageOf and last while a view is counted on them.
 */
#include "features/reels/presentation/reel_playback.h"

#include <QQmlEngine>

namespace pelm {

ReelPageState::ReelPageState(qint64 reelId, ReelPlayback &playback)
    : QObject(&playback), m_playback(playback), m_reelId(reelId)
{
    m_viewTimer.setSingleShot(true);
    connect(&m_viewTimer, &QTimer::timeout, this, [this] { m_playback.viewTimerFired(m_reelId); });
}

bool ReelPageState::active() const
{
    return m_playback.isActive(m_reelId);
}

// The prepared page qualifies too, so its video can load before it is shown. A failure ends this
// and makes unavailable true at the same moment.
bool ReelPageState::holdsPlayer() const
{
    const ReelPlayback::Entry *entry = m_playback.entryOf(m_reelId);
    return entry && entry->playable && !m_failed && (active() || m_playback.isPrepared(m_reelId));
}

// Nothing here is stored, so whoever changes one of these conditions has to emit changed, or
// bindings keep the old value.
bool ReelPageState::playing() const
{
    return active() && holdsPlayer() && m_ready && !m_paused && m_playback.shown() && !m_playback.held();
}

bool ReelPageState::unavailable() const
{
    const ReelPlayback::Entry *entry = m_playback.entryOf(m_reelId);
    return entry && (!entry->playable || m_failed);
}

bool ReelPageState::processing() const
{
    const ReelPlayback::Entry *entry = m_playback.entryOf(m_reelId);
    return entry && entry->processing;
}

ReelPlayback::ReelPlayback(QObject *parent) : QObject(parent) {}

ReelPlayback::~ReelPlayback() = default;

const ReelPlayback::Entry *ReelPlayback::entryOf(qint64 id) const
{
    for (const Entry &entry : m_entries) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

// The index may lie outside the list, as when a starting index is set before the entries arrive;
// there is no current reel then.
std::optional<qint64> ReelPlayback::currentId() const
{
    if (m_current < 0 || m_current >= m_entries.size())
        return std::nullopt;
    return m_entries.at(m_current).id;
}

int ReelPlayback::preparedIndex() const
{
    const int next = m_current + 1;
    return next < m_entries.size() ? next : -1;
}

std::optional<qint64> ReelPlayback::preparedId() const
{
    const int next = preparedIndex();
    return next >= 0 ? std::optional<qint64>(m_entries.at(next).id) : std::nullopt;
}

// There is no length to clamp to yet: 7 stays 7 until setEntries brings three reels and makes it
// 2. Once entries exist the pager moves through settle.
void ReelPlayback::setInitialIndex(int index)
{
    if (!m_entries.isEmpty())
        return;
    m_current = qMax(0, index);
}

void ReelPlayback::setEntries(const QList<Entry> &entries)
{
    if (entries == m_entries)
        return;
    m_entries = entries;
    // The page shown stays shown when rows come or go around it.
    int current = -1;
    // The search goes by id: with 20 current in 10, 20, 30, a row added in front moves the index
    // from 1 to 2.
    if (m_activeId) {
        for (int i = 0; i < m_entries.size(); ++i) {
            if (m_entries.at(i).id == *m_activeId) {
                current = i;
                break;
            }
        }
    }
    // The reel shown is gone, or none was shown yet, so the index stays, within the list. Taking
    // 20 out of 10, 20, 30 leaves index 1, now reel 30.
    if (current < 0)
        current = m_entries.isEmpty() ? m_current : qBound(0, m_current, int(m_entries.size()) - 1);
    const bool moved = current != m_current;
    m_current = current;
    // Needed even when the index stands still, since another reel may now be at it or after it.
    follow();
    if (moved)
        emit currentChanged();
}

void ReelPlayback::settle(int index)
{
    if (m_entries.isEmpty())
        return;
    moveTo(qBound(0, index, int(m_entries.size()) - 1));
}

void ReelPlayback::moveTo(int index)
{
    if (index == m_current)
        return;
    // follow reads the current page from this index, so it is set first; the signal comes last,
    // when the pages have already switched.
    m_current = index;
    follow();
    emit currentChanged();
}

void ReelPlayback::follow()
{
    const std::optional<qint64> now = currentId();
    // m_activeId is the reel the previous run left active. Comparing ids lets a reel that merely
    // changed its index keep its timer and its pause.
    if (now != m_activeId) {
        if (m_activeId) {
            if (ReelPageState *page = existingPage(*m_activeId))
                deactivate(*page);
        }
        m_activeId = now;
        // A page already made becomes current: it starts counting now. A
        // page made later as the current one waits for its player.
        if (now) {
            if (ReelPageState *page = existingPage(*now))
                activate(*page);
        }
    }
    // Pages that hold no player any more forget what their player was.
    for (ReelPageState *page : m_pages.values()) {
        // A page going from next to current keeps its ready flag, so a player already loaded can
        // run at once.
        if (!isActive(page->m_reelId) && !isPrepared(page->m_reelId)) {
            page->m_ready = false;
            page->m_failed = false;
        }
    }
    announce();
}

void ReelPlayback::activate(ReelPageState &page)
{
    startTimer(page);
}

void ReelPlayback::deactivate(ReelPageState &page)
{
    page.m_viewTimer.stop();
    page.m_paused = false;
    // A page that leaves the screen ends: shown again, it counts again.
    page.m_counted = false;
    emit page.rewind();
}

void ReelPlayback::startTimer(ReelPageState &page)
{
    // Starting a running timer begins the delay again. With 2000 ms, a page that becomes current
    // at 0 and whose player is ready at 500 counts at 2500.
    page.m_viewTimer.start(m_viewDelayMs);
}

void ReelPlayback::viewTimerFired(qint64 id)
{
    ReelPageState *page = existingPage(id);
    if (!page || !isActive(id) || page->m_counted)
        return;
    // playerReady can start the timer again during the same showing; this flag stops a second view
    // until deactivate clears it.
    page->m_counted = true;
    emit viewDue(id);
}

ReelPageState *ReelPlayback::pageOf(double reelId, QObject *view)
{
    // Ids come from QML as doubles, which hold whole numbers exactly up to 2^53.
    const qint64 id = qint64(reelId);
    if (!view)
        return existingPage(id);
    const auto shown = m_views.constFind(view);
    const bool known = shown != m_views.cend();
    if (known) {
        if (*shown == id)
            return existingPage(id);
        // A view reused for another reel gives up its old page first, or that page's count would
        // never reach zero.
        letGo(view);
    }
    ReelPageState *page = existingPage(id);
    if (!page) {
        page = new ReelPageState(id, *this);
        QQmlEngine::setObjectOwnership(page, QQmlEngine::CppOwnership);
        // Made as the current page, it waits for its player before it counts.
        m_pages.insert(id, page);
    }
    ++page->m_views;
    m_views.insert(view, id);
    // Only the address is kept: a key, never followed once the view is gone.
    if (!known)
        connect(view, &QObject::destroyed, this, [this, view] { letGo(view); });
    return page;
}

void ReelPlayback::letGo(QObject *view)
{
    const auto shown = m_views.find(view);
    if (shown == m_views.end())
        return;
    const qint64 id = *shown;
    m_views.erase(shown);
    ReelPageState *page = existingPage(id);
    // Two views may show the same reel: the first to go takes the count from 2 to 1 and the page
    // stays.
    if (!page || --page->m_views > 0)
        return;
    // Taken out of the table now, so that asking for the reel again makes a new page and doesn't
    // find the one awaiting deletion.
    m_pages.remove(id);
    page->m_viewTimer.stop();
    // The view that let go may still be tearing down its bindings to it.
    page->deleteLater();
}

void ReelPlayback::playerReady(double reelId)
{
    ReelPageState *page = existingPage(qint64(reelId));
    if (!page || !page->holdsPlayer())
        return;
    page->m_ready = true;
    if (isActive(page->m_reelId)) {
        startTimer(*page);
    } else {
        // The prepared page is ready but not on screen, so its time must not count yet.
        page->m_viewTimer.stop();
        page->m_paused = false;
    }
    emit page->changed();
}

void ReelPlayback::playerFailed(double reelId)
{
    ReelPageState *page = existingPage(qint64(reelId));
    // A player kept a moment after its page let it go says nothing of the page.
    if (!page || !page->holdsPlayer())
        return;
    // The failure holds while the page is current or next; follow clears it after that, so coming
    // back tries a player again.
    page->m_failed = true;
    page->m_ready = false;
    emit page->changed();
}

void ReelPlayback::togglePause(double reelId)
{
    ReelPageState *page = existingPage(qint64(reelId));
    if (!page || !page->holdsPlayer() || !page->m_ready)
        return;
    page->m_paused = !page->m_paused;
    emit page->changed();
}

void ReelPlayback::toggleMute()
{
    m_muted = !m_muted;
    emit mutedChanged();
}

void ReelPlayback::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    // The user's own pause is left alone, so a reel paused before the screen was covered is still
    // paused afterwards.
    m_shown = shown;
    announce();
}

void ReelPlayback::setHeld(bool held)
{
    if (m_held == held)
        return;
    m_held = held;
    announce();
}

void ReelPlayback::announce()
{
    // A view that follows may let go of its page meanwhile.
    for (ReelPageState *page : m_pages.values())
        emit page->changed();
}

} // namespace pelm
