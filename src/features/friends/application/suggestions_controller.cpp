/*
 * Lists suggested people and sends a friend request to one of them. Adding takes the row off,
 * awaits the service, and either puts the row back and rethrows or notifies FriendsSync, which
 * reloads the held suggestions, this list among them.
 */
#include "features/friends/application/suggestions_controller.h"

#include "features/friends/application/friends_sync.h"
#include "features/friends/data/friends_repository.h"

namespace pelm {

SuggestionsController::SuggestionsController(FriendsRepository &repository, FriendsSync &sync, QObject *parent)
    : QObject(parent),
      m_repository(repository),
      m_sync(sync),
      m_people({
          .load = [this](const ListCursor &) { return fetch(); },
          .failureText = QStringLiteral("Не удалось загрузить рекомендации."),
      })
{
}

Job<UsersPage> SuggestionsController::fetch()
{
    QList<User> users = co_await m_repository.suggestions();
    // hasMore keeps its default of false, as the suggestions come whole.
    co_return UsersPage{std::move(users)};
}

void SuggestionsController::reload()
{
    m_people.refresh();
}

Job<void> SuggestionsController::add(User user)
{
    // Ends without a request or a reload, and guards the dereference of username further down.
    if (!user.hasUsername())
        co_return;
    throwIfFailedBeforeLoading(*m_people.model());
    const auto taken = m_people.take(user.id);
    try {
        co_await m_repository.sendRequest(*user.username);
    } catch (...) {
        // A reload during the wait may have listed the person again; restoring then would show
        // them twice.
        if (taken && !m_people.contains(user.id))
            m_people.restore(*taken);
        throw;
    }
    // The suggestions fetch again with the rest: someone new may take the
    // place of the person just asked.
    m_sync.afterRelationshipChange();
}

const Family<SuggestionsController, std::monostate> suggestionsProvider{
    "suggestions",
    [](ProviderContainer &c, const std::monostate &) {
        return std::make_unique<SuggestionsController>(c.read(friendsRepositoryProvider), c.read(friendsSyncProvider));
    },
    true, Lifetime::Account};

} // namespace pelm
