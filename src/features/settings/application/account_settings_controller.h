#pragma once

#include "core/models/account.h"
#include "core/models/async_value.h"
#include "core/providers/provider_container.h"
#include "core/providers/shut_out_changes.h"

#include "core/utils/job.h"
#include <QMap>
#include <QObject>
#include <QString>

#include <vector>

namespace pelm {

class SettingsRepository;

// Holds the account's settings for the signed-in user. Switches change at
// once and are sent in the background; privacy is saved whole on request.
//
// Changes may overlap: each one owns only the item it changed. The record
// shown is the one the service last answered with, overlaid with the
// switches still on their way, so a failed change puts back only its own
// item and an answer to an earlier change never hides a later one.
class AccountSettingsController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool hasData READ hasData NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(pelm::AccountSettings settings READ settingsOrDefault NOTIFY stateChanged)

public:
    // Reads the settings again whenever `shutOut` tells of a change.
    explicit AccountSettingsController(SettingsRepository &repository, ShutOutChanges *shutOut = nullptr,
                                       QObject *parent = nullptr);

    const AsyncValue<AccountSettings> &state() const { return m_state; }
    // The settings held now; raises the load failure when none were ever held.
    std::optional<AccountSettings> current() const { return m_state.current(); }

    bool loading() const { return m_state.isLoading(); }
    bool hasData() const { return m_state.hasValue(); }
    bool hasError() const { return m_state.hasError(); }
    QString errorMessage() const { return m_state.errorMessage(); }
    AccountSettings settingsOrDefault() const { return m_state.value.value_or(AccountSettings{}); }

    // The first load; its failure becomes the error state.
    void build();
    // Loads again; never fails.
    Job<void> reload();
    // Switches one notification category or the digest; the switch moves at
    // once and moves back when the service refuses, and the failure passes
    // to the caller. Without loaded settings nothing is sent.
    Job<void> setNotification(QString category, bool on);
    Job<void> setDigest(bool on);
    // Saves the whole privacy record; a failure passes to the caller and
    // leaves the state as it was.
    Job<void> savePrivacy(PrivacySettings privacy);

signals:
    void stateChanged();

private:
    // One item of the settings that a change sends.
    struct Item {
        enum class Kind { notification, digest, privacy } kind = Kind::digest;
        QString category;
        bool on = false;
        PrivacySettings privacy;

        QString key() const;
        void applyTo(AccountSettings &settings) const;
        // Takes this item's value from `answer` into `settings`.
        void copyFrom(const AccountSettings &answer, AccountSettings &settings) const;
    };
    struct Pending {
        quint64 sequence;
        Item item;
    };

    // Whether the load shows its skeleton and its failure, or keeps the
    // settings shown (when any are) through both.
    enum class Shown { replaced, kept };
    Job<void> load(Shown shown = Shown::replaced);
    void shutOutChanged();
    Job<void> change(Item item);
    Job<AccountSettings> send(Item item);
    // Takes the service's answer to the request numbered `sequence`.
    void accept(quint64 sequence, const Item &item, const AccountSettings &answer);
    void publish(AsyncStatus status, std::exception_ptr error = {});

    SettingsRepository &m_repository;
    AsyncValue<AccountSettings> m_state;
    // The record as the service last told it, and the number of the request
    // whose answer that was.
    std::optional<AccountSettings> m_confirmed;
    quint64 m_confirmedBy = 0;
    std::vector<Pending> m_pending;
    // The newest request per item, and the newest load.
    QMap<QString, quint64> m_latest;
    quint64 m_latestLoad = 0;
    quint64 m_sequence = 0;
};

// Per account: dropped when the session ends.
extern const Provider<AccountSettingsController> accountSettingsProvider;

} // namespace pelm
