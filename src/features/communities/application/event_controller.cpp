/*
 * Holds one event and carries out the viewer's edit, answer or deletion of it. Edit and respond
 * wait for the service and pass its answer to set, which updates the held record first and the
 * open event lists after it. A refusal leaves the coroutine at the co_await, so neither is
 * touched.
 */
#include "features/communities/application/event_controller.h"

#include "features/communities/application/events_list_controller.h"

namespace pelm {

EventController::EventController(QString slug, qint64 id, CommunitiesRepository &repository,
                                 ProviderContainer &container, QObject *parent)
    : QObject(parent), m_slug(std::move(slug)), m_id(id), m_repository(repository), m_container(container),
      m_event(this, &EventController::stateChanged, loadFailedText,
              [this] { return m_repository.event(m_slug, m_id); })
{
    // From this signal on, a late answer still updates the record held here but is kept out of the
    // lists in m_container.
    connect(&m_container, &ProviderContainer::accountStateDropped, this, [this] { m_sessionEnded = true; });
    m_event.load();
}

void EventController::set(const CommunityEvent &event)
{
    m_event.set(event);
    if (!m_sessionEnded)
        replaceInEventLists(m_container, m_slug, event);
}

Job<void> EventController::edit(EventDraft draft)
{
    const CommunityEvent answer = co_await m_repository.updateEvent(m_slug, m_id, std::move(draft));
    set(answer);
}

Job<void> EventController::respond(QString response)
{
    // Raises a first load's failure before anything is sent.
    const std::optional<CommunityEvent> held = current();
    // With "going" held, respond("going") retracts it, while respond("maybe") sends the new
    // answer. With no event held nothing can match, so the answer is sent.
    const bool withdraw = held && held->myResponse == response;
    std::optional<CommunityEvent> answer;
    if (withdraw)
        answer = co_await m_repository.retractResponse(m_slug, m_id);
    else
        answer = co_await m_repository.respond(m_slug, m_id, response);
    set(*answer);
}

Job<void> EventController::deleteEvent()
{
    co_await m_repository.deleteEvent(m_slug, m_id);
    // Reached only once the service has accepted the deletion, so a refused one keeps its rows.
    if (!m_sessionEnded)
        removeFromEventLists(m_container, m_slug, m_id);
}

const Family<EventController, CommunityRecordKey> eventProvider{
    "communityEvent",
    [](ProviderContainer &c, const CommunityRecordKey &key) {
        return std::make_unique<EventController>(key.first, key.second, c.read(communitiesRepositoryProvider), c);
    },
    true, Lifetime::Account};

} // namespace pelm
