#pragma once

#include "core/models/count_moves.h"
#include "core/models/list_core.h"
#include "core/models/people.h"
#include "core/models/user.h"
#include "core/providers/provider_container.h"
#include "features/friends/data/friends_repository.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <tuple>

namespace pelm {

// Which people list: whose, which tab, and the filters. Equal queries share
// one list, so every view that asks for the same people sees the same rows.
struct PeopleQuery {
    QString username;
    PeopleTab tab = PeopleTab::friends;
    QString q;
    bool online = false;
    std::optional<qint64> listId;

    bool operator==(const PeopleQuery &) const = default;
    bool operator<(const PeopleQuery &other) const
    {
        return std::tie(username, tab, q, online, listId)
            < std::tie(other.username, other.tab, other.q, other.online, other.listId);
    }
};

// The page a people request answers, as the list core reads it: the service
// sends a tab whole, so there is never a further page.
struct PeoplePage {
    QList<User> data;
    PeopleMeta meta;
    bool hasMore = false;
};

// One user's friends, subscribers or subscriptions (a row's `item` is a
// pelm::User), with the counters of the people page.
class PeopleController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A people list comes from peopleProvider.")
    Q_PROPERTY(pelm::PagedListModel *model READ model CONSTANT)
    Q_PROPERTY(qint64 total READ total NOTIFY metaChanged)
    Q_PROPERTY(qint64 friendsCount READ friendsCount NOTIFY metaChanged)
    Q_PROPERTY(qint64 subscribersCount READ subscribersCount NOTIFY metaChanged)
    Q_PROPERTY(qint64 subscriptionsCount READ subscriptionsCount NOTIFY metaChanged)

public:
    static inline const QString loadFailedText = QStringLiteral("Не удалось загрузить список.");

    PeopleController(PeopleQuery query, FriendsRepository &repository, QObject *parent = nullptr);

    const PeopleQuery &query() const { return m_query; }
    PagedListModel *model() { return m_people.model(); }
    QList<User> users() const { return m_people.rows(); }
    const PeopleMeta &meta() const { return m_meta; }
    qint64 total() const { return m_meta.total; }
    qint64 friendsCount() const { return m_meta.friendsCount; }
    qint64 subscribersCount() const { return m_meta.subscribersCount; }
    qint64 subscriptionsCount() const { return m_meta.subscriptionsCount; }

    // Fetches again; the rows stay until the answer comes, a failure keeps
    // them. Never fails.
    Q_INVOKABLE void reload();

    // Takes a user off the list (no request), lowering the total only when
    // the list held them. What was taken, to put back when the change the
    // caller sends fails.
    struct Taken {
        PagedListModel::TakenRow row;
        // When the total was lowered with it (the change's moment, for
        // totals asked around it); none when it was not.
        std::optional<quint64> loweredAt;
    };
    // `sentAt` is when the change that removes them went out
    // (CountMoves::sent), for a removal made after the service answered;
    // by default, now.
    std::optional<Taken> remove(qint64 id, std::optional<quint64> sentAt = std::nullopt);
    // The service made the removal `remove` showed.
    void settle(const Taken &taken);
    // Puts back what `remove` took, and the total with it.
    void restore(const Taken &taken);

signals:
    void metaChanged();

private:
    Job<PeoplePage> fetch();
    void setMeta(PeopleMeta meta);

    PeopleQuery m_query;
    FriendsRepository &m_repository;
    PeopleMeta m_meta;
    // Removals made here, for totals asked around them.
    CountMoves m_totalMoves;
    ListCore<User, PeoplePage> m_people;
};

// Per account, while a view shows the list.
extern const Family<PeopleController, PeopleQuery> peopleProvider;

} // namespace pelm
