#include "core/providers/unread_counts.h"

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
    Counts next = m_counts;
    next.messages = std::max(count, 0);
    set(next);
}

void UnreadCounts::setNotifications(int count)
{
    Counts next = m_counts;
    next.notifications = std::max(count, 0);
    set(next);
}

void UnreadCounts::setRequests(int count)
{
    Counts next = m_counts;
    next.requests = std::max(count, 0);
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
