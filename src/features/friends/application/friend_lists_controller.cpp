/*
 * Holds the friend lists in a LiveValue and carries changes between it and the repository.
 * Creating, renaming and syncing store the list the service answers with. Deleting and changing a
 * member edit the held lists first, remember what the undo needs, and withdraw that edit if the
 * request throws. Once the service has taken a change, touchPeople() runs the callback, which the
 * provider sets to reload the people controllers.
 */
#include "features/friends/application/friend_lists_controller.h"

#include "core/network/error_text.h"
#include "features/friends/application/people_controller.h"
#include "features/friends/data/friends_repository.h"

namespace pelm {

namespace {

// The position of the list, or -1 when it is not there; callers check the sign before they index.
qsizetype indexOf(const QList<FriendList> &lists, qint64 id)
{
    for (qsizetype i = 0; i < lists.size(); ++i) {
        if (lists.at(i).id == id)
            return i;
    }
    return -1;
}

// A deleted list and where it stood, to put it back there.
struct TakenList {
    FriendList list;
    qsizetype index = 0;
    // Empty when the list stood first, as nextId is when it stood last.
    std::optional<qint64> previousId;
    std::optional<qint64> nextId;
};

// The list back where it stood among the lists as they are now: after the
// list that preceded it, else before the one that followed it, else at its
// old index.
QList<FriendList> withRestored(QList<FriendList> lists, const TakenList &taken)
{
    // A fetch may have brought the list back already; a second copy would break the rule of one
    // list per id.
    if (indexOf(lists, taken.list.id) >= 0)
        return lists;
    // Say list 2 was deleted from 1, 2, 3. It goes back after 1; if 1 is gone, before 3; if both
    // are gone, at its old index 1, or at 0 when no lists are left.
    qsizetype at = -1;
    if (taken.previousId) {
        const qsizetype previous = indexOf(lists, *taken.previousId);
        if (previous >= 0)
            at = previous + 1;
    }
    if (at < 0 && taken.nextId)
        at = indexOf(lists, *taken.nextId);
    if (at < 0)
        at = std::min(taken.index, lists.size());
    lists.insert(at, taken.list);
    return lists;
}

} // namespace

FriendListsController::FriendListsController(FriendsRepository &repository, std::function<void()> peopleTouched,
                                             QObject *parent)
    : QObject(parent),
      m_repository(repository),
      m_peopleTouched(std::move(peopleTouched)),
      // A change made before any lists came waits for the first ones.
      m_lists([this] { emit changed(); })
{
    // Nobody awaits this job: a failed first fetch is kept in the state instead.
    reload();
}

const QList<FriendList> &FriendListsController::lists() const
{
    // Static because a reference to it is returned and must outlive the call.
    static const QList<FriendList> none;
    return m_lists.value() ? *m_lists.value() : none;
}

std::optional<FriendList> FriendListsController::find(qint64 id) const
{
    for (const FriendList &list : lists()) {
        if (list.id == id)
            return list;
    }
    return std::nullopt;
}

QString FriendListsController::errorMessage() const
{
    return state().hasError() && state().error ? errorText(state().error, loadFailedText) : QString();
}

Job<void> FriendListsController::reload()
{
    // The ticket goes back with the answer or the failure, which ties each outcome to its own
    // fetch when reloads overlap.
    const Latest::Ticket load = m_lists.begin(LiveValue<QList<FriendList>>::Loading::show);
    try {
        m_lists.land(load, co_await m_repository.lists());
    } catch (...) {
        m_lists.fail(load, std::current_exception());
    }
}

Job<FriendList> FriendListsController::create(QString name, std::optional<QList<qint64>> userIds)
{
    // Nothing can be shown ahead of the answer, since the new list's id comes with it.
    const FriendList created = co_await m_repository.createList(name, userIds);
    put(created);
    touchPeople();
    co_return created;
}

Job<FriendList> FriendListsController::rename(qint64 id, QString name)
{
    const FriendList renamed = co_await m_repository.renameList(id, name);
    put(renamed);
    touchPeople();
    co_return renamed;
}

Job<void> FriendListsController::deleteList(qint64 id)
{
    // Lists that never came cannot lose one: their failure stands.
    const std::optional<QList<FriendList>> kept = state().current();
    std::optional<TakenList> taken;
    if (kept) {
        const qsizetype at = indexOf(*kept, id);
        if (at >= 0) {
            // The neighbours are noted by id because positions may shift while the request runs.
            taken = TakenList{kept->at(at), at, std::nullopt, std::nullopt};
            if (at > 0)
                taken->previousId = kept->at(at - 1).id;
            if (at + 1 < kept->size())
                taken->nextId = kept->at(at + 1).id;
        }
    }
    // Also while the first fetch is on its way: its answer comes without it.
    std::optional<LiveValue<QList<FriendList>>::EditId> removal;
    if (taken || !kept) {
        removal = m_lists.change([id](QList<FriendList> &lists) {
            lists.removeIf([id](const FriendList &list) { return list.id == id; });
        });
    }
    try {
        // Asked even when the known lists lack this id; there is then no edit to withdraw.
        co_await m_repository.deleteList(id);
    } catch (...) {
        if (removal) {
            // If the lists were not known yet, nothing was taken, and withdrawing the edit is the
            // whole undo.
            m_lists.withdraw(*removal, [taken](QList<FriendList> &lists) {
                if (taken)
                    lists = withRestored(std::move(lists), *taken);
            });
        }
        throw;
    }
    touchPeople();
}

Job<void> FriendListsController::setMember(qint64 listId, User user, bool add)
{
    if (!user.hasUsername())
        co_return;
    const std::optional<QList<FriendList>> kept = state().current();
    std::optional<FriendList> before;
    if (kept) {
        const qsizetype at = indexOf(*kept, listId);
        if (at >= 0)
            before = kept->at(at);
    }
    std::optional<LiveValue<QList<FriendList>>::EditId> shown;
    // A list that is not known gets no early edit; only the answer below brings it in.
    if (before) {
        QList<qint64> ids = before->memberIds;
        if (!add)
            ids.removeAll(user.id);
        else if (!ids.contains(user.id))
            ids.append(user.id);
        // The count follows the ids: adding 9 to members 4 and 7 shows three, and adding 7 again
        // leaves two.
        shown = put(before->copyWith(ids, ids.size()));
    }
    FriendList answer;
    try {
        if (add)
            answer = co_await m_repository.addMember(listId, *user.username);
        else
            answer = co_await m_repository.removeMember(listId, *user.username);
    } catch (...) {
        // Only this list's members go back: whatever else changed
        // meanwhile stays.
        if (shown) {
            m_lists.withdraw(*shown, [listId, before](QList<FriendList> &lists) {
                const qsizetype at = indexOf(lists, listId);
                // A list that has gone meanwhile is not brought back.
                if (at >= 0)
                    lists[at] = lists.at(at).copyWith(before->memberIds, before->membersCount);
            });
        }
        throw;
    }
    // The service's list replaces the one shown early, its count and member order included.
    put(answer);
    touchPeople();
}

Job<FriendList> FriendListsController::syncMembers(qint64 listId, QList<qint64> userIds)
{
    const FriendList synced = co_await m_repository.syncMembers(listId, userIds);
    put(synced);
    touchPeople();
    co_return synced;
}

// The position is looked up when the edit runs, not when it is made, because the edit may be
// applied to lists that arrive later. The returned id lets setMember() withdraw it; the other
// callers drop it.
LiveValue<QList<FriendList>>::EditId FriendListsController::put(const FriendList &list)
{
    return m_lists.change([list](QList<FriendList> &lists) {
        const qsizetype at = indexOf(lists, list.id);
        if (at >= 0)
            lists[at] = list;
        else
            lists.append(list);
    });
}

void FriendListsController::touchPeople()
{
    // The callback is optional, and calling an empty std::function would throw.
    if (m_peopleTouched)
        m_peopleTouched();
}

const Provider<FriendListsController> friendListsProvider{
    "friendLists",
    [](ProviderContainer &c) {
        // People pages carry the lists in their meta and filter by them.
        auto touch = [&c] {
            // The query is ignored, since pages of every query carry the lists.
            c.forEach(peopleProvider, [](const PeopleQuery &, PeopleController &people) { people.reload(); });
        };
        return std::make_unique<FriendListsController>(c.read(friendsRepositoryProvider), touch);
    },
    Lifetime::Account};

FriendListsController::Shown FriendListsController::shown() const
{
    // An empty answer is a value too: a reload that fails after it still shows empty, not failed.
    if (!state().hasValue())
        return state().hasError() ? Shown::failed : Shown::loading;
    return state().value->isEmpty() ? Shown::empty : Shown::rows;
}

} // namespace pelm
