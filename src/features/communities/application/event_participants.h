#pragma once

#include "core/models/list_core.h"
#include "core/models/user.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QList>
#include <QObject>
#include <QString>

#include <tuple>

namespace pelm {

class CommunitiesRepository;

// The people who gave one answer to one event: (community slug, event id,
// answer).
using ParticipantsKey = std::tuple<QString, qint64, QString>;

// Only the service's first page of them: a chip lists no more than that.
struct ParticipantsAnswer {
    QList<User> data;
    bool hasMore = false;
};

// The people who gave one answer, fetched once when first watched.
class EventParticipants : public QObject {
    Q_OBJECT
public:
    static inline const QString loadFailedText = QStringLiteral("Не удалось загрузить список.");

    EventParticipants(ParticipantsKey key, CommunitiesRepository &repository, QObject *parent = nullptr);

    const ParticipantsKey &key() const { return m_key; }
    PagedListModel *model() { return m_people.model(); }
    QList<User> people() const { return m_people.rows(); }

private:
    Job<ParticipantsAnswer> fetch();

    ParticipantsKey m_key;
    CommunitiesRepository &m_repository;
    ListCore<User, ParticipantsAnswer> m_people;
};

// Per account, while a page shows the list.
extern const Family<EventParticipants, ParticipantsKey> eventParticipantsProvider;

} // namespace pelm
