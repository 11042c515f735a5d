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
    m_messagesAt = ChangeClock::tick();
    put(&Counts::messages, count);
}

void UnreadCounts::setNotifications(int count)
{
    m_notificationsAt = ChangeClock::tick();
    put(&Counts::notifications, count);
}

void UnreadCounts::setRequests(int count)
{
    put(&Counts::requests, count);
}

void UnreadCounts::takeMessages(int count, quint64 askedAt)
{
    if (askedAt < m_messagesAt)
        return;
    m_messagesAt = askedAt;
    put(&Counts::messages, count);
}

void UnreadCounts::takeNotifications(int count, quint64 askedAt)
{
    if (askedAt < m_notificationsAt)
        return;
    m_notificationsAt = askedAt;
    put(&Counts::notifications, count);
}

void UnreadCounts::markedMessages(int count)
{
    m_messagesAt = ChangeClock::tick();
    put(&Counts::messages, count);
}

void UnreadCounts::markedNotifications(std::optional<int> count)
{
    m_notificationsAt = ChangeClock::tick();
    if (count)
        put(&Counts::notifications, *count);
}

void UnreadCounts::put(int Counts::*count, int value)
{
    Counts next = m_counts;
    next.*count = std::max(value, 0);
    set(next);
}

void UnreadCounts::reset()
{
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
