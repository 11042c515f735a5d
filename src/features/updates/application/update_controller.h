#pragma once

#include "core/providers/provider_container.h"

#include "core/utils/job.h"
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace pelm {

class Preferences;
class UpdatesRepository;

// A newer release than the running one.
struct AvailableUpdate {
    QString version;
    QString url;

    bool operator==(const AvailableUpdate &) const = default;
};

// Offers a newer release of this platform, checking at most once a day.
class UpdateController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(QString version READ version NOTIFY changed)
    Q_PROPERTY(QString url READ url NOTIFY changed)

public:
    static inline const QString checkedAtKey = QStringLiteral("update_checked_at");
    static constexpr qint64 checkInterval = 24LL * 60 * 60 * 1000;

    struct Options {
        QString platform;                       // empty: the running platform
        std::function<QString()> ownVersion;    // empty: the application's version
        std::function<qint64()> now;            // empty: the system clock, ms since the epoch
    };

    UpdateController(UpdatesRepository &repository, Preferences &preferences, Options options = {},
                     QObject *parent = nullptr);

    const std::optional<AvailableUpdate> &state() const { return m_state; }
    bool available() const { return m_state.has_value(); }
    QString version() const { return m_state ? m_state->version : QString(); }
    QString url() const { return m_state ? m_state->url : QString(); }

    // Checks unless the last successful check is less than a day old; stores
    // the time of a successful one. Never fails.
    Job<void> checkIfDue();
    // Asks the service; the result also becomes the state. Failures pass on.
    Job<std::optional<AvailableUpdate>> check();
    Q_INVOKABLE void dismiss();

    // How a newer release is offered to the user.
    static QString offerText(const QString &version) { return QStringLiteral("Доступна версия ") + version; }

    // The running build's version without its build number.
    static QString applicationVersion();

signals:
    void changed();

private:
    void setState(std::optional<AvailableUpdate> next);

    UpdatesRepository &m_repository;
    Preferences &m_preferences;
    Options m_options;
    std::optional<AvailableUpdate> m_state;
};

extern const Provider<UpdateController> updateControllerProvider;

} // namespace pelm
