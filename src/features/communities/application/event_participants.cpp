/*
 * Loads the people who gave one answer to an event and presents them as a list complete after one
 * load. The list core calls fetch, which turns the repository's page into the answer type the core
 * takes.
 */
#include "features/communities/application/event_participants.h"

#include "features/communities/data/communities_repository.h"

namespace pelm {

EventParticipants::EventParticipants(ParticipantsKey key, CommunitiesRepository &repository, QObject *parent)
    : QObject(parent),
      m_key(std::move(key)),
      m_repository(repository),
      m_people({
          .load = [this](const ListCursor &) { return fetch(); },
          .failureText = loadFailedText,
      })
{
}

Job<ParticipantsAnswer> EventParticipants::fetch()
{
    Paginated<User> page = co_await m_repository.participants(std::get<0>(m_key), std::get<1>(m_key), std::get<2>(m_key));
    // hasMore is false whatever the page says: fetch takes no cursor, so another load would only
    // bring the same people again.
    ParticipantsAnswer answer{std::move(page.data), false};
    co_return answer;
}

const Family<EventParticipants, ParticipantsKey> eventParticipantsProvider{
    "eventParticipants",
    [](ProviderContainer &c, const ParticipantsKey &key) {
        return std::make_unique<EventParticipants>(key, c.read(communitiesRepositoryProvider));
    },
    true, Lifetime::Account};

} // namespace pelm
