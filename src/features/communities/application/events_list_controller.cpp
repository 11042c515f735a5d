/*
 * Pages through a community's upcoming or past events and carries a change to one event into both
 * lists. Each controller serves one slug and one side of that split, and sends both with its page
 * requests. The two free functions share forBothLists, which finds the open lists and runs the
 * change on them.
 */
#include "features/communities/application/events_list_controller.h"

#include "features/communities/data/communities_repository.h"

namespace pelm {

EventsController::EventsController(EventsQuery query, CommunitiesRepository &repository, QObject *parent)
    : QObject(parent),
      m_query(std::move(query)),
      m_repository(repository),
      m_events({
          .load = [this](const ListCursor &cursor) { return fetch(cursor.page); },
          .failureText = loadFailedText,
      })
{
}

Job<Paginated<CommunityEvent>> EventsController::fetch(int page)
{
    co_return co_await m_repository.events(m_query.slug, m_query.upcoming, page);
}

void EventsController::load()
{
    m_events.refresh();
}

void EventsController::loadMore()
{
    m_events.loadMore();
}

void EventsController::replace(const CommunityEvent &event)
{
    m_events.put(event);
}

void EventsController::remove(qint64 id)
{
    m_events.remove(id);
}

namespace {

template<class Visit>
void forBothLists(ProviderContainer &container, const QString &slug, Visit &&visit)
{
    for (const bool upcoming : {true, false}) {
        // Slug and flag together make the key, so one community has two separate controllers: for
        // the slug "chess", {"chess", true} and {"chess", false}.
        const EventsQuery query{slug, upcoming};
        // A list that is not open is skipped before acquire is reached. The acquired handle is a
        // temporary that lasts until visit returns, so visit must not keep the reference it gets.
        if (container.exists(eventsProvider, query))
            visit(*container.acquire(eventsProvider, query));
    }
}

} // namespace

void replaceInEventLists(ProviderContainer &container, const QString &slug, const CommunityEvent &event)
{
    forBothLists(container, slug, [&](EventsController &list) { list.replace(event); });
}

void removeFromEventLists(ProviderContainer &container, const QString &slug, qint64 id)
{
    forBothLists(container, slug, [&](EventsController &list) { list.remove(id); });
}

const Family<EventsController, EventsQuery> eventsProvider{
    "communityEvents",
    [](ProviderContainer &c, const EventsQuery &query) {
        return std::make_unique<EventsController>(query, c.read(communitiesRepositoryProvider));
    },
    true, Lifetime::Account};

} // namespace pelm
