#include "features/communities/application/event_controller.h"

#include "core/network/error_text.h"
#include "features/communities/application/events_list_controller.h"

namespace pelm {

EventController::EventController(QString slug, qint64 id, CommunitiesRepository &repository,
                                 ProviderContainer &container, QObject *parent)
    : QObject(parent), m_slug(std::move(slug)), m_id(id), m_repository(repository), m_container(container)
{
    connect(&m_container, &ProviderContainer::accountStateDropped, this, [this] { m_sessionEnded = true; });
    load();
}

std::optional<ApiException> EventController::error() const
{
    if (!m_state.hasError() || !m_state.error)
        return std::nullopt;
    return ApiException::fromFailure(m_state.error, loadFailedText);
}

QString EventController::errorMessage() const
{
    return m_state.hasError() && m_state.error ? errorText(m_state.error, loadFailedText) : QString();
}

int EventController::errorStatus() const
{
    const auto failure = error();
    return failure ? failure->statusCode.value_or(0) : 0;
}

void EventController::publish(AsyncValue<CommunityEvent> next)
{
    m_state = std::move(next);
    emit stateChanged();
}

Job<void> EventController::reload()
{
    co_await load();
}

Job<void> EventController::load()
{
    const Latest::Ticket ticket = m_basis.renew();
    publish({AsyncStatus::loading, m_state.value, nullptr});

    std::optional<CommunityEvent> answer;
    std::exception_ptr failure;
    try {
        answer = co_await m_repository.event(m_slug, m_id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (isCancellation(failure) || !m_basis.isCurrent(ticket))
        co_return;
    if (failure)
        publish({AsyncStatus::error, m_state.value, failure});
    else
        publish({AsyncStatus::data, std::move(answer), nullptr});
}

void EventController::set(const CommunityEvent &event)
{
    m_basis.renew();
    publish({AsyncStatus::data, event, nullptr});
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
