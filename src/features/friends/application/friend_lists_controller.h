#pragma once

#include "core/models/async_value.h"
#include "core/models/live_value.h"
#include "core/models/people.h"
#include "core/models/user.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace pelm {

class FriendsRepository;

// The viewer's friend lists, in the service's order, fetched when first read
// and kept for the session. Every change made here keeps them current (a new
// list goes last, a changed one keeps its place) and has the people lists
// fetch again, since their pages carry the lists and filter by them.
//
// Deleting a list and changing its members show at once and put back only
// their own change when the service refuses; creating, renaming and syncing
// members wait for the answer. Every failure passes on to the caller. A
// fetch on its way when a change is made gets that change too: it was asked
// for before the change and would bring the lists without it.
class FriendListsController : public QObject {
    Q_OBJECT
public:
    static inline const QString loadFailedText = QStringLiteral("Не удалось загрузить списки.");

    // `peopleTouched` runs after every change the service took.
    explicit FriendListsController(FriendsRepository &repository, std::function<void()> peopleTouched = {},
                                   QObject *parent = nullptr);

    // Loading, loaded or failed; loading and failed keep the lists held before.
    const AsyncValue<QList<FriendList>> &state() const { return m_lists.state(); }
    // Whether the lists are known (a failed first fetch leaves them unknown).
    bool loaded() const { return state().hasValue(); }
    // The lists known, else none.
    const QList<FriendList> &lists() const;
    // The list of that id among those known.
    std::optional<FriendList> find(qint64 id) const;
    // The failure of the last fetch as the user reads it: the service's
    // words, else loadFailedText; empty unless the state is failed.
    QString errorMessage() const;

    // What a view of the lists shows, in this order of the views' own
    // enumerations: a failed or running reload keeps the lists held.
    enum class Shown { loading, failed, empty, rows };
    Shown shown() const;

    // Loading, then the lists or the failure (which stays in the state).
    // Never fails.
    Job<void> reload();
    // The new list, with these members when given; it goes last.
    Job<FriendList> create(QString name, std::optional<QList<qint64>> userIds = std::nullopt);
    Job<FriendList> rename(qint64 id, QString name);
    // Gone from the lists at once; back in its place when refused.
    Job<void> deleteList(qint64 id);
    // Puts the user into the list (`add`) or takes them out, shown at once.
    // A user without a user name is left alone.
    Job<void> setMember(qint64 listId, User user, bool add);
    // The list's members become exactly these, in this order.
    Job<FriendList> syncMembers(qint64 listId, QList<qint64> userIds);

signals:
    void changed();

private:
    // The list in place of the one of its id, else last.
    LiveValue<QList<FriendList>>::EditId put(const FriendList &list);
    void touchPeople();

    FriendsRepository &m_repository;
    std::function<void()> m_peopleTouched;
    LiveValue<QList<FriendList>> m_lists;
};

// Per account, for the whole session.
extern const Provider<FriendListsController> friendListsProvider;

} // namespace pelm
