/*
 * Chooses which list of events the tab shows and hands its model to the view. The setters and
 * onStart() store their value, call follow() and then emit changed(), so the views read the new
 * list when notified. The community, the first showing and the start may come in any order:
 * follow() waits until all three are there.
 */
#include "features/communities/presentation/events_tab_model.h"

#include "core/navigation/app_routes.h"
#include "features/communities/application/events_list_controller.h"

namespace pelm {

EventsTabModel::EventsTabModel(QObject *parent) : ScreenModel(parent) {}

EventsTabModel::~EventsTabModel() = default;

void EventsTabModel::setCommunity(const QVariant &community)
{
    // A value that holds no community becomes a default one.
    const Community next = community.value<Community>();
    if (next == m_community)
        return;
    m_community = next;
    follow();
    emit changed();
}

void EventsTabModel::setActive(bool active)
{
    // Once shown, the tab keeps its list while the page lasts.
    if (!active || m_active)
        return;
    m_active = true;
    follow();
    emit changed();
}

void EventsTabModel::setUpcoming(bool upcoming)
{
    if (upcoming == m_upcoming)
        return;
    m_upcoming = upcoming;
    follow();
    emit changed();
}

void EventsTabModel::onStart()
{
    m_started = true;
    follow();
    emit changed();
}

// The list of the current key; the one left behind goes when nothing else
// holds it, so coming back to it loads it afresh.
void EventsTabModel::follow()
{
    if (!m_started || !m_active || m_community.slug.isEmpty())
        return;
    const EventsQuery query{m_community.slug, m_upcoming};
    // The query consists of slug and direction alone, so a community that changed otherwise, say
    // in its rights, keeps its loaded list.
    if (m_events && m_events->query() == query)
        return;
    m_events = container().acquire(eventsProvider, query);
    // Set on each newly acquired list, since the distance belongs to the model, not to this tab.
    m_events->model()->setPagingDistance(pagingDistance);
}

PagedListModel *EventsTabModel::list() const
{
    return m_events ? m_events->model() : nullptr;
}

QString EventsTabModel::emptyTitleFor(bool upcoming)
{
    return upcoming ? QStringLiteral("Встреч пока не назначено") : QStringLiteral("Прошедших встреч нет");
}

QString EventsTabModel::emptySubtitleFor(bool upcoming, bool canManage)
{
    // The hint to create an event goes only to those who can manage, and never under past events.
    return upcoming && canManage ? QStringLiteral("Заведите первую — афиша оживляет сообщество.") : QString();
}

QString EventsTabModel::emptyTitle() const
{
    return emptyTitleFor(m_upcoming);
}

QString EventsTabModel::emptySubtitle() const
{
    return emptySubtitleFor(m_upcoming, m_community.can.manage);
}

void EventsTabModel::open(double eventId)
{
    if (!m_community.slug.isEmpty())
        navigator().push(AppRoutes::eventPath(m_community.slug, qint64(eventId)));
}

void EventsTabModel::refresh()
{
    if (m_events)
        m_events->load();
}

} // namespace pelm
