#include "features/friends/application/people_controller.h"

namespace pelm {

PeopleController::PeopleController(PeopleQuery query, FriendsRepository &repository, QObject *parent)
    : QObject(parent),
      m_query(std::move(query)),
      m_repository(repository),
      m_people({
          .load = [this](const ListCursor &) { return fetch(); },
          .failureText = loadFailedText,
          .received = [this](const PeoplePage &page, const ListCursor &) { setMeta(page.meta); },
      })
{
}

Job<PeoplePage> PeopleController::fetch()
{
    PeopleList list = co_await m_repository.people(m_query.username, m_query.tab, m_query.q, m_query.online,
                                                   m_query.listId);
    co_return PeoplePage{std::move(list.data), std::move(list.meta)};
}

void PeopleController::reload()
{
    m_people.refresh();
}

std::optional<PeopleController::Taken> PeopleController::remove(qint64 id)
{
    auto row = m_people.take(id);
    if (!row)
        return std::nullopt;
    const bool lowered = m_meta.total > 0;
    if (lowered)
        setMeta(m_meta.copyWith(m_meta.total - 1));
    return Taken{*row, lowered};
}

void PeopleController::restore(const Taken &taken)
{
    if (m_people.contains(taken.row.row.id))
        return;
    m_people.restore(taken.row);
    if (taken.lowered)
        setMeta(m_meta.copyWith(m_meta.total + 1));
}

void PeopleController::setMeta(PeopleMeta meta)
{
    if (meta == m_meta)
        return;
    m_meta = std::move(meta);
    emit metaChanged();
}

const Family<PeopleController, PeopleQuery> peopleProvider{
    "people",
    [](ProviderContainer &c, const PeopleQuery &query) {
        return std::make_unique<PeopleController>(query, c.read(friendsRepositoryProvider));
    },
    true, Lifetime::Account};

} // namespace pelm
