#pragma once

#include "core/models/community.h"
#include "core/models/list_core.h"
#include "core/models/paginated.h"
#include "core/network/api_exception.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "features/communities/data/communities_repository.h"

#include <QHashFunctions>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <tuple>

namespace pelm {

// Which communities a list shows: the segment ("all", "mine", "managed")
// and the search text as the screen trimmed it ("" for no search). Equal
// queries reach the same list.
struct CommunityQuery {
    QString filter = QStringLiteral("all");
    QString q;

    bool operator==(const CommunityQuery &) const = default;
    bool operator<(const CommunityQuery &other) const { return std::tie(filter, q) < std::tie(other.filter, other.q); }
};

inline size_t qHash(const CommunityQuery &query, size_t seed = 0)
{
    return qHashMulti(seed, query.filter, query.q);
}

// Where one community list stands, read from its model, for code outside a
// view.
struct CommunityListState {
    // In the order the pages arrived.
    QList<Community> items;
    // Of the last page that landed; page 1 of 1 before the first one.
    PageMeta meta;
    bool loaded = false;
    // The first page is on its way (the first load, a retry, a refresh).
    bool isLoading = true;
    bool isLoadingMore = false;
    // The failure of the last load of the first page, until the next one
    // starts.
    std::optional<ApiException> error;

    bool hasMore() const { return meta.currentPage < meta.lastPage; }
    bool isEmpty() const { return loaded && items.isEmpty(); }
};

// One paged list of communities for the communities screen (a row's `item`
// is a pelm::Community). The first page loads right after the list is made.
// A next page adds only the communities the list does not hold yet, and a
// page asked for before a refresh never lands, so a refresh during paging
// neither repeats nor skips a page. Joining or leaving from here changes only
// this list's row; every other list stays as it is.
class CommunityListController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A community list comes from communityListProvider.")
    Q_PROPERTY(pelm::PagedListModel *model READ model CONSTANT)
    Q_PROPERTY(QString filter READ filter CONSTANT)
    Q_PROPERTY(QString q READ q CONSTANT)
    Q_PROPERTY(qint64 total READ total NOTIFY stateChanged)

public:
    static inline const QString loadFailedText = QStringLiteral("Не удалось загрузить сообщества.");
    // The next page loads once the screen is scrolled this near the end.
    static constexpr qreal pagingDistance = 500;

    CommunityListController(CommunityQuery query, CommunitiesRepository &repository, QObject *parent = nullptr);

    const CommunityQuery &query() const { return m_query; }
    QString filter() const { return m_query.filter; }
    QString q() const { return m_query.q; }
    PagedListModel *model() { return m_items.model(); }
    CommunityListState state() const;
    QList<Community> items() const { return m_items.rows(); }
    std::optional<Community> find(qint64 id) const { return m_items.find(id); }
    qint64 total() const { return m_meta.total; }

    // Page 1 again; the rows stay until it arrives and a failure keeps them.
    // Also the retry of a failed first load.
    Q_INVOKABLE void load();
    // The next page, unless a load runs or the list is at its end. A failed
    // page is asked for again by the next call.
    Q_INVOKABLE void loadMore();

    // Join or leave the community and show the service's answer in its row.
    // A failure passes to the caller and leaves the row as it was.
    Job<JoinResult> join(Community community);
    Job<void> leave(Community community);
    // The community in place of the row of its id; not added when absent.
    void replace(const Community &community);

signals:
    void stateChanged();

private:
    CommunityQuery m_query;
    CommunitiesRepository &m_repository;
    PageMeta m_meta;
    ListCore<Community> m_items;
};

// Per account; a list lives while a view holds it, and one opened again
// starts from page 1.
extern const Family<CommunityListController, CommunityQuery> communityListProvider;

// The one way to tell every community list that what it shows is stale (a
// membership, a name or a picture changed, a community was made or
// dissolved).
class CommunityListSync {
public:
    explicit CommunityListSync(ProviderContainer &container) : m_container(container) {}

    // Every list that exists loads page 1 again; one nobody holds loads
    // afresh anyway when it is next opened.
    void invalidateAll();

private:
    ProviderContainer &m_container;
};

// Per account.
extern const Provider<CommunityListSync> communityListSyncProvider;

} // namespace pelm
