#include "features/friends/application/people_controller.h"

#include <algorithm>

namespace pelm {

PeopleController::PeopleController(PeopleQuery query, FriendsRepository &repository, QObject *parent)
    : QObject(parent),
      m_query(std::move(query)),
      m_repository(repository),
      m_people({
          .load = [this](const ListCursor &) { return fetch(); },
          .failureText = loadFailedText,
          // A total asked before a removal here still counts the person.
          .received =
              [this](const PeoplePage &page, const ListCursor &cursor) {
                  setMeta(page.meta.copyWith(std::max<qint64>(
                      0, m_totalMoves.on(page.meta.total, cursor.askedAt, page.data,
                                         [](const User &user) { return user.id; }))));
              },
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

std::optional<PeopleController::Taken> PeopleController::remove(qint64 id, std::optional<quint64> sentAt)
{
    auto row = m_people.take(id);
    if (!row)
        return std::nullopt;
    Taken taken{*row, std::nullopt};
    if (m_meta.total > 0) {
        // A removal the service made already, or one shown before it does.
        taken.loweredAt = sentAt ? *sentAt : CountMoves::sent();
        const qint64 moved = sentAt ? m_totalMoves.landed(*sentAt, -1, id) : m_totalMoves.shown(*taken.loweredAt, -1, id);
        setMeta(m_meta.copyWith(std::max<qint64>(0, m_meta.total + moved)));
    }
    return taken;
}

void PeopleController::settle(const Taken &taken)
{
    if (taken.loweredAt)
        m_totalMoves.answered(*taken.loweredAt);
}

void PeopleController::restore(const Taken &taken)
{
    // Only a total that went without the person gets them back: one read
    // since counts them already. (A reload may have put the row back.)
    if (taken.loweredAt)
        setMeta(m_meta.copyWith(std::max<qint64>(0, m_meta.total + m_totalMoves.undone(*taken.loweredAt))));
    if (!m_people.contains(taken.row.row.id))
        m_people.restore(taken.row);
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
