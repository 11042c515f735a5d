#include "core/providers/unread_counts.h"

#include "core/models/change_clock.h"

#include <QQmlEngine>

#include <algorithm>

namespace pelm {

UnreadCounts *UnreadCounts::create(QQmlEngine *, QJSEngine *)
{
    auto *counts = &ProviderContainer::instance().read(unreadCountsProvider);
    QQmlEngine::setObjectOwnership(counts, QQmlEngine::CppOwnership);
    return counts;
}

void UnreadCounts::setMessages(int count)
{
    change(Kind::messages, count);
}

void UnreadCounts::setNotifications(int count)
{
    change(Kind::notifications, count);
}

void UnreadCounts::setRequests(int count)
{
    put(&Counts::requests, count);
}

void UnreadCounts::takeMessages(int count, quint64 askedAt)
{
    take(Kind::messages, count, askedAt);
}

void UnreadCounts::takeNotifications(int count, quint64 askedAt)
{
    take(Kind::notifications, count, askedAt);
}

void UnreadCounts::change(Kind kind, int count)
{
    Track &t = track(kind);
    t.at = t.changedAt = ChangeClock::tick();
    put(member(kind), count);
}

void UnreadCounts::take(Kind kind, int count, quint64 askedAt)
{
    Track &t = track(kind);
    if (askedAt < t.at || !t.marksOut.isEmpty())
        return;
    t.at = askedAt;
    put(member(kind), count);
}

UnreadCounts::Mark::Mark(UnreadCounts &counts, Kind kind)
    : m_counts(&counts), m_kind(kind), m_sentAt(ChangeClock::now())
{
    counts.track(kind).marksOut.append(m_sentAt);
}

UnreadCounts::Mark::~Mark()
{
    end();
}

void UnreadCounts::Mark::answered(std::optional<int> count)
{
    if (!m_open || !m_counts)
        return;
    end();
    Track &t = m_counts->track(m_kind);
    const bool current = m_sentAt >= t.changedAt;
    t.at = ChangeClock::tick();
    if (count && current)
        m_counts->put(member(m_kind), *count);
}

void UnreadCounts::Mark::end()
{
    if (!m_open)
        return;
    m_open = false;
    if (m_counts)
        m_counts->track(m_kind).marksOut.removeOne(m_sentAt);
}

void UnreadCounts::put(int Counts::*count, int value)
{
    Counts next = m_counts;
    next.*count = std::max(value, 0);
    set(next);
}

void UnreadCounts::reset()
{
    m_messagesTrack.marksOut.clear();
    m_notificationsTrack.marksOut.clear();
    set(Counts{});
}

void UnreadCounts::set(Counts next)
{
    if (next == m_counts)
        return;
    m_counts = next;
    emit changed();
}

const Provider<UnreadCounts> unreadCountsProvider{"unreadCounts",
                                                  [](ProviderContainer &) { return std::make_unique<UnreadCounts>(nullptr); }};

} // namespace pelm
