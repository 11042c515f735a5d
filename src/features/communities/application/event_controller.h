#pragma once

#include "core/models/async_value.h"
#include "core/models/community.h"
#include "core/models/loaded_record.h"
#include "core/network/api_exception.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "features/communities/application/discussion_controller.h"
#include "features/communities/data/communities_repository.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace pelm {

// One event of a community, for its page and its edit form; loaded when
// made. Nothing changes before the service answers; every new version it
// receives replaces the event in both events lists of the community
// (upcoming and past) where they are open and hold it, and a deleted event
// leaves both. An event never moves from one list to the other here.
class EventController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("An event comes from eventProvider.")
    Q_PROPERTY(QString slug READ slug CONSTANT)
    Q_PROPERTY(qint64 eventId READ eventId CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool hasEvent READ hasEvent NOTIFY stateChanged)
    Q_PROPERTY(pelm::CommunityEvent communityEvent READ eventOrEmpty NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(int errorStatus READ errorStatus NOTIFY stateChanged)

public:
    static inline const QString loadFailedText = QStringLiteral("Не удалось загрузить событие.");

    EventController(QString slug, qint64 id, CommunitiesRepository &repository, ProviderContainer &container,
                    QObject *parent = nullptr);

    const QString &slug() const { return m_slug; }
    qint64 eventId() const { return m_id; }
    const AsyncValue<CommunityEvent> &state() const { return m_event.state(); }
    // The event held: the data, or the one kept over a reload or a failed
    // reload. Raises the failure of a first load that failed.
    std::optional<CommunityEvent> current() const { return m_event.current(); }

    bool loading() const { return state().isLoading(); }
    bool hasEvent() const { return state().hasValue(); }
    CommunityEvent eventOrEmpty() const { return state().value.value_or(CommunityEvent()); }
    bool hasError() const { return state().hasError(); }
    std::optional<ApiException> error() const { return m_event.error(); }
    QString errorMessage() const { return m_event.errorMessage(); }
    int errorStatus() const { return m_event.errorStatus(); }

    // Shows loading over the event held, then the new one or the failure.
    // Never fails; a change made meanwhile wins over its answer.
    Job<void> reload() { return m_event.load(); }
    // Each raises its failure and leaves everything as it was.
    Job<void> edit(EventDraft draft);
    // The viewer's answer ("going", "maybe", "not_going"); the answer the
    // viewer already gave withdraws it. Decided by the event held when the
    // call starts; a first load that failed is raised before anything is
    // sent.
    Job<void> respond(QString response);
    // Deletes it and drops it from both open lists; its own state stays (the
    // page leaves).
    Job<void> deleteEvent();

signals:
    void stateChanged();

private:
    void set(const CommunityEvent &event);

    QString m_slug;
    qint64 m_id;
    CommunitiesRepository &m_repository;
    ProviderContainer &m_container;
    LoadedRecord<CommunityEvent> m_event;
    // Set when the session ends: a later answer reaches no list.
    bool m_sessionEnded = false;
};

// Keyed by (community slug, event id). Per account; lives while a view
// watches it.
extern const Family<EventController, CommunityRecordKey> eventProvider;

} // namespace pelm
