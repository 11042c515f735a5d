#pragma once

#include "core/models/account.h"
#include "core/providers/provider_container.h"

#include "core/utils/job.h"
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace pelm {

class ApiClient;

// The answer to an e-mail change.
struct EmailChangeResult {
    static inline const QString defaultMessage = QStringLiteral("E-mail обновлён.");

    // The service's confirmation text, or the default one.
    QString message = defaultMessage;
    // False only when the service says outright that the new address is not
    // confirmed yet.
    bool verified = true;

    bool operator==(const EmailChangeResult &) const = default;
};

// One change of the account settings; only what is given is sent.
struct SettingsUpdate {
    // Category key to switch; only the keys given here are sent.
    std::optional<QMap<QString, bool>> notifications;
    std::optional<bool> digestEnabled;
    std::optional<PrivacySettings> privacy;

    Json toJson() const;
};

// The account's own settings requests: switches and privacy, password,
// e-mail, sign-in sessions and the deletion of the account.
class SettingsRepository {
public:
    static inline const QString passwordChangedText = QStringLiteral("Пароль обновлён.");

    explicit SettingsRepository(ApiClient &api) : m_api(api) {}

    Job<AccountSettings> fetchSettings();
    // Answers with the settings as the service now holds them.
    Job<AccountSettings> updateSettings(SettingsUpdate update);
    // The passwords go as typed. Answers with the service's message.
    Job<QString> updatePassword(QString currentPassword, QString password, QString passwordConfirmation);
    // The address is sent trimmed and in lower case; the password as typed.
    Job<EmailChangeResult> updateEmail(QString currentPassword, QString email);
    // The account's sessions in the service's order; elements that are not
    // objects are skipped, and an answer without a list gives none.
    Job<QList<ApiTokenInfo>> fetchTokens();
    Job<void> revokeToken(qint64 id);
    Job<void> deleteAccount(QString password);

    // Its requests stop at their next step once it is gone.
    const Lifeline &lifeline() const { return m_lifeline; }

private:
    ApiClient &m_api;
    Lifeline m_lifeline;
};

extern const Provider<SettingsRepository> settingsRepositoryProvider;

} // namespace pelm
