#pragma once

#include "core/models/list_core.h"
#include "core/models/user.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "features/friends/application/suggestions_controller.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <variant>

namespace pelm {

class FriendsRepository;
class FriendsSync;

// The users the viewer has blocked (a row's `item` is a pelm::User), and
// unblocking them.
class BlockedController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The blocked users come from blockedProvider.")
    Q_PROPERTY(pelm::PagedListModel *model READ model CONSTANT)

public:
    BlockedController(FriendsRepository &repository, FriendsSync &sync, QObject *parent = nullptr);

    PagedListModel *model() { return m_people.model(); }
    QList<User> users() const { return m_people.rows(); }
    std::optional<User> find(qint64 id) const { return m_people.find(id); }

    // Fetches again; the rows stay until the answer comes. Never fails.
    Q_INVOKABLE void reload();
    // Takes the user off the list at once and unblocks them; then every
    // friends list, this one too, fetches again. A failure puts back only
    // this user and passes on. A user without a user name is left alone.
    Job<void> unblock(User user);

private:
    Job<UsersPage> fetch();

    FriendsRepository &m_repository;
    FriendsSync &m_sync;
    ListCore<User, UsersPage> m_people;
};

// Per account, while a page shows it: the next page to open loads afresh.
extern const Family<BlockedController, std::monostate> blockedProvider;

} // namespace pelm
