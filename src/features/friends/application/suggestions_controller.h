#pragma once

#include "core/models/list_core.h"
#include "core/models/user.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <variant>

namespace pelm {

class FriendsRepository;
class FriendsSync;

// A list of people the service sends whole (suggestions, blocked users), as
// the list core reads it.
struct UsersPage {
    QList<User> data;
    bool hasMore = false;
};

// People the service suggests as friends (a row's `item` is a pelm::User).
class SuggestionsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The suggestions come from suggestionsProvider.")
    Q_PROPERTY(pelm::PagedListModel *model READ model CONSTANT)

public:
    SuggestionsController(FriendsRepository &repository, FriendsSync &sync, QObject *parent = nullptr);

    PagedListModel *model() { return m_people.model(); }
    QList<User> users() const { return m_people.rows(); }

    // Fetches again; the rows stay until the answer comes. Never fails.
    Q_INVOKABLE void reload();
    // Sends a friend request: the person leaves the suggestions at once and
    // comes back only when the service refuses (the failure passes on). A
    // person without a user name is left alone.
    Job<void> add(User user);

private:
    Job<UsersPage> fetch();

    FriendsRepository &m_repository;
    FriendsSync &m_sync;
    ListCore<User, UsersPage> m_people;
};

// Per account, while a view shows them.
extern const Family<SuggestionsController, std::monostate> suggestionsProvider;

} // namespace pelm
