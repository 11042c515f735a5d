/*
 * Keeps incoming and outgoing friend requests in one list, together with the incoming count that
 * feeds the unread badge. A fetch flattens the service's two lists into one page, and the count
 * that came with it is corrected for rows taken here meanwhile. Accepting, declining and
 * cancelling share one path: take the row, await the service, then restore the row on failure or
 * notify FriendsSync on success. Every change of the count goes through setIncomingCount, which
 * keeps the member, the badge and the signal in step.
 */
#include "features/friends/application/requests_controller.h"

#include "core/providers/unread_counts.h"
#include "features/friends/application/friends_sync.h"
#include "features/friends/data/friends_repository.h"

namespace pelm {

RequestsController::RequestsController(FriendsRepository &repository, FriendsSync &sync, UnreadCounts &unread,
                                       QObject *parent)
    : QObject(parent),
      m_repository(repository),
      m_sync(sync),
      m_unread(unread),
      m_requests({
          .load = [this](const ListCursor &) { return fetch(); },
          .failureText = loadFailedText,
          .key = [](const FriendRequestRow &row) { return row.id(); },
          .received = [this](const FriendRequestsPage &page, const ListCursor &cursor) { received(page, cursor); },
      })
{
    m_requests.model()->addRole("incoming", [](qint64, const QVariant &value) {
        return value.value<FriendRequestRow>().incoming;
    });
    // Section 0 is incoming and 1 outgoing, the same order in which fetch appends the rows.
    m_requests.model()->setSections(
        [](qint64, const QVariant &value) { return value.value<FriendRequestRow>().incoming ? 0 : 1; });
    // The listed counts are worked out from the rows and have no setter to announce them, so the
    // model's state changes are passed on as countsChanged.
    connect(m_requests.model(), &PagedListModel::stateChanged, this, &RequestsController::countsChanged);
}

void RequestsController::received(const FriendRequestsPage &page, const ListCursor &cursor)
{
    // The service's count, without the requests answered here since it was
    // asked for: they leave the list too.
    int count = page.incomingCount;
    for (const FriendRequestRow &row : page.data) {
        // With a count of 5 and two incoming rows of the page removed here since it was asked for,
        // 3 remain. Outgoing rows are skipped because the count covers incoming requests only.
        if (row.incoming && m_requests.model()->removedSince(row.id(), cursor.askedAt))
            --count;
    }
    setIncomingCount(std::max(0, count));
}

Job<FriendRequestsPage> RequestsController::fetch()
{
    // A failure keeps the count shown: the badge waits for the next answer.
    const FriendRequests answer = co_await m_repository.requests();
    FriendRequestsPage page;
    page.incomingCount = answer.incomingCount;
    page.data.reserve(answer.incoming.size() + answer.outgoing.size());
    for (const FriendRequest &request : answer.incoming)
        page.data.append({request, true});
    for (const FriendRequest &request : answer.outgoing)
        page.data.append({request, false});
    co_return page;
}

void RequestsController::reload()
{
    m_requests.refresh();
}

void RequestsController::refreshUnlessLoading()
{
    const PagedListModel *model = m_requests.model();
    if (!model->loading() && !model->refreshing())
        reload();
}

// Built from the current rows on each call, so the listed counts follow every take and restore
// without bookkeeping of their own.
QList<FriendRequest> RequestsController::side(bool incoming) const
{
    QList<FriendRequest> requests;
    for (const FriendRequestRow &row : m_requests.rows()) {
        if (row.incoming == incoming)
            requests.append(row.request);
    }
    return requests;
}

int RequestsController::incomingListed() const
{
    return int(side(true).size());
}

int RequestsController::outgoingListed() const
{
    return int(side(false).size());
}

Job<Relationship> RequestsController::accept(QString username)
{
    return mutate(username, Call::accept);
}

Job<Relationship> RequestsController::decline(QString username)
{
    return mutate(username, Call::decline);
}

// Withdrawing goes to the service as removeFriendship, and looks for the row among the outgoing
// requests.
Job<Relationship> RequestsController::cancel(QString username)
{
    return mutate(username, Call::cancel);
}

Job<Relationship> RequestsController::mutate(QString username, Call call)
{
    // Comes before the row is taken and the call is sent, so a throw here leaves nothing to undo.
    throwIfFailedBeforeLoading(*m_requests.model());
    const bool incoming = call != Call::cancel;
    std::optional<PagedListModel::TakenRow> taken;
    // Finding no row is not an error: taken stays empty and the call still goes out.
    for (const FriendRequestRow &row : m_requests.rows()) {
        if (row.incoming == incoming && row.request.user.username == username) {
            taken = m_requests.take(row.id());
            break;
        }
    }
    // After a change of its own the count follows the incoming list as it
    // now stands, whichever side changed.
    const int countBefore = m_incomingCount;
    // If the service counts 12 but listed 10, accepting one sets the count to 9, the rows left,
    // not to 11. Before the list has loaded, its rows say nothing about the count, which then
    // stays.
    if (m_requests.model()->loaded())
        setIncomingCount(incomingListed());
    // Remembered so that a failure can tell whether the count moved during the wait. In the case
    // above, a count still at 9 goes back to 12; any other value is replaced by the number of
    // incoming rows, the restored one included.
    const int countAfter = m_incomingCount;

    std::optional<Relationship> answered;
    try {
        switch (call) {
        case Call::accept:
            answered = co_await m_repository.accept(username);
            break;
        case Call::decline:
            answered = co_await m_repository.decline(username);
            break;
        case Call::cancel:
            answered = co_await m_repository.removeFriendship(username);
            break;
        }
    } catch (...) {
        // A fetch that landed during the wait may have brought the row back; then both the row and
        // the count stay as that fetch left them.
        if (taken && !m_requests.contains(taken->row.id)) {
            m_requests.restore(*taken);
            // The service's own count comes back unless another change moved
            // it meanwhile; then it follows the list.
            setIncomingCount(m_incomingCount == countAfter ? countBefore : incomingListed());
        }
        throw;
    }
    // True keeps this list from fetching again; the other held lists do.
    m_sync.afterRelationshipChange(true);
    if (answered)
        co_return *answered;
    // No relationship in the answer: what the change leads to.
    Relationship expected;
    // Declining and cancelling both lead to the default relationship, so only accept sets a field.
    if (call == Call::accept)
        expected.friendship = QStringLiteral("friends");
    co_return expected;
}

void RequestsController::setIncomingCount(qint64 count)
{
    // The upper bound fits an int, so the narrowing cannot overflow; a negative count becomes 0.
    const int next = int(std::clamp<qint64>(count, 0, 1 << 30));
    if (next == m_incomingCount)
        return;
    // Stored before the badge and the signal, so a listener that reads incomingCount gets the new
    // value.
    m_incomingCount = next;
    m_unread.setRequests(next);
    emit countsChanged();
}

const Provider<RequestsController> requestsProvider{
    "requests",
    [](ProviderContainer &c) {
        return std::make_unique<RequestsController>(c.read(friendsRepositoryProvider), c.read(friendsSyncProvider),
                                                    c.read(unreadCountsProvider));
    },
    Lifetime::Account};

} // namespace pelm
