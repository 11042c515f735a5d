#pragma once

#include "core/models/list_core.h"
#include "core/models/people.h"
#include "core/models/user.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace pelm {

class FriendsRepository;
class FriendsSync;
class UnreadCounts;

// One friend request as the requests list shows it: the request and which
// way it goes.
struct FriendRequestRow {
    Q_GADGET
    Q_PROPERTY(pelm::FriendRequest request MEMBER request CONSTANT)
    Q_PROPERTY(bool incoming MEMBER incoming CONSTANT)
public:
    FriendRequest request;
    bool incoming = true;

    qint64 id() const { return request.user.id; }
    bool operator==(const FriendRequestRow &) const = default;
};

// What the requests call answers, as the list core reads it: incoming
// requests first, then outgoing ones; the service sends them whole.
struct FriendRequestsPage {
    QList<FriendRequestRow> data;
    qint64 incomingCount = 0;
    bool hasMore = false;
};

// The viewer's friend requests in one list of two sections, incoming then
// outgoing (a row's `item` is a pelm::FriendRequestRow; its `incoming` role
// tells the section). Its incoming count is the shell's badge of requests,
// which the shell's badge poll has it fetch again now and then.
class RequestsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The requests come from requestsProvider.")
    Q_PROPERTY(pelm::PagedListModel *model READ model CONSTANT)
    Q_PROPERTY(int incomingCount READ incomingCount NOTIFY countsChanged)
    Q_PROPERTY(int incomingListed READ incomingListed NOTIFY countsChanged)
    Q_PROPERTY(int outgoingListed READ outgoingListed NOTIFY countsChanged)

public:
    static inline const QString loadFailedText = QStringLiteral("Не удалось загрузить заявки.");

    RequestsController(FriendsRepository &repository, FriendsSync &sync, UnreadCounts &unread,
                       QObject *parent = nullptr);

    PagedListModel *model() { return m_requests.model(); }
    QList<FriendRequestRow> rows() const { return m_requests.rows(); }
    QList<FriendRequest> incoming() const { return side(true); }
    QList<FriendRequest> outgoing() const { return side(false); }
    // The service's count of incoming requests (it may exceed the list it
    // sent); 0 until the first answer. A failed fetch keeps the last count:
    // the badge waits for the next answer.
    int incomingCount() const { return m_incomingCount; }
    int incomingListed() const;
    int outgoingListed() const;

    // Fetches again; the rows stay until the answer comes. Never fails.
    Q_INVOKABLE void reload();
    // The same, unless a fetch is already on its way (the badge poll).
    void refreshUnlessLoading();

    // Each takes the request off the list at once and puts back only that,
    // with the count, when the service refuses; the failure passes on. The
    // other lists fetch again after a success; this one keeps its change.
    Job<Relationship> accept(QString username);
    Job<Relationship> decline(QString username);
    // Withdraws an outgoing request.
    Job<Relationship> cancel(QString username);

signals:
    void countsChanged();

private:
    enum class Call { accept, decline, cancel };
    Job<Relationship> mutate(QString username, Call call);
    Job<FriendRequestsPage> fetch();
    QList<FriendRequest> side(bool incoming) const;
    void setIncomingCount(qint64 count);
    void received(const FriendRequestsPage &page, const ListCursor &cursor);

    FriendsRepository &m_repository;
    FriendsSync &m_sync;
    UnreadCounts &m_unread;
    int m_incomingCount = 0;
    ListCore<FriendRequestRow, FriendRequestsPage> m_requests;
};

// Per account, for the whole session (the shell's badge reads it).
extern const Provider<RequestsController> requestsProvider;

} // namespace pelm

Q_DECLARE_METATYPE(pelm::FriendRequestRow)
