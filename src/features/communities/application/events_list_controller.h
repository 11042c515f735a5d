#pragma once

#include "core/models/community.h"
#include "core/models/list_core.h"
#include "core/models/paginated.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QHashFunctions>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <tuple>

namespace pelm {

class CommunitiesRepository;

// One events list of a community: the upcoming events or the past ones.
struct EventsQuery {
    QString slug;
    bool upcoming = true;

    bool operator==(const EventsQuery &) const = default;
    bool operator<(const EventsQuery &other) const
    {
        return std::tie(slug, upcoming) < std::tie(other.slug, other.upcoming);
    }
};

inline size_t qHash(const EventsQuery &query, size_t seed = 0)
{
    return qHashMulti(seed, query.slug, query.upcoming);
}

// A community's upcoming or past events, page by page in the service's order
// (a row's `item` is a pelm::CommunityEvent). The event page keeps both
// lists of its community in step with what it changes.
class EventsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("An events list comes from eventsProvider.")
    Q_PROPERTY(pelm::PagedListModel *model READ model CONSTANT)
    Q_PROPERTY(QString slug READ slug CONSTANT)
    Q_PROPERTY(bool upcoming READ upcoming CONSTANT)

public:
    static inline const QString loadFailedText = QStringLiteral("Не удалось загрузить события.");

    EventsController(EventsQuery query, CommunitiesRepository &repository, QObject *parent = nullptr);

    const EventsQuery &query() const { return m_query; }
    QString slug() const { return m_query.slug; }
    bool upcoming() const { return m_query.upcoming; }
    PagedListModel *model() { return m_events.model(); }
    QList<CommunityEvent> events() const { return m_events.rows(); }
    std::optional<CommunityEvent> find(qint64 id) const { return m_events.find(id); }

    // Page 1 again: the pull-to-refresh and the retry. The events stay until
    // it arrives; a failure keeps them.
    Q_INVOKABLE void load();
    // The next page, unless a load runs or the list is at its end; events
    // already listed are not added twice.
    Q_INVOKABLE void loadMore();

    // The new version of an event, where the list holds it; nothing else
    // moves.
    void replace(const CommunityEvent &event);
    void remove(qint64 id);

private:
    Job<Paginated<CommunityEvent>> fetch(int page);

    EventsQuery m_query;
    CommunitiesRepository &m_repository;
    ListCore<CommunityEvent> m_events;
};

// Per account, while a view shows the list.
extern const Family<EventsController, EventsQuery> eventsProvider;

// The new version of an event in both lists of its community, where they are
// open; a list that is not open is left alone.
void replaceInEventLists(ProviderContainer &container, const QString &slug, const CommunityEvent &event);
// The event out of both lists of its community, where they are open.
void removeFromEventLists(ProviderContainer &container, const QString &slug, qint64 id);

} // namespace pelm
