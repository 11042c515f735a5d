#pragma once

#include "core/models/account.h"
#include "core/models/async_value.h"
#include "core/providers/provider_container.h"

#include "core/utils/job.h"
#include "core/utils/latest.h"
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

namespace pelm {

class SettingsRepository;

// The places where the account is signed in, in the service's order, and
// ending one of them.
class SessionsController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool hasData READ hasData NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)

public:
    explicit SessionsController(SettingsRepository &repository, QObject *parent = nullptr);

    const AsyncValue<QList<ApiTokenInfo>> &state() const { return m_state; }
    std::optional<QList<ApiTokenInfo>> current() const { return m_state.current(); }

    bool loading() const { return m_state.isLoading(); }
    bool hasData() const { return m_state.hasValue(); }
    bool hasError() const { return m_state.hasError(); }
    QString errorMessage() const { return m_state.errorMessage(); }

    // The first load; its failure becomes the error state.
    void build();
    // Loads again; the newest load wins. Never fails.
    Job<void> reload();
    // Ends one session and drops it from the list without loading the list
    // again. A failure passes to the caller and leaves the list as it was.
    Job<void> revoke(qint64 id);

signals:
    void stateChanged();

private:
    Job<void> load();
    void setState(AsyncValue<QList<ApiTokenInfo>> next);

    SettingsRepository &m_repository;
    AsyncValue<QList<ApiTokenInfo>> m_state;
    // Each load renews it: only the latest one's answer lands.
    Latest m_loads;
    // Ended sessions never come back, even in a list the service read just
    // before it ended them.
    QSet<qint64> m_revoked;
};

// Per account: dropped when the session ends.
extern const Provider<SessionsController> sessionsProvider;

} // namespace pelm
