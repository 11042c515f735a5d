#pragma once

#include "core/models/json_utils.h"
#include "core/models/user.h"
#include "core/network/api_client.h"
#include "core/providers/provider_container.h"
#include "core/storage/token_storage.h"

#include "core/utils/job.h"
#include <QString>

#include <optional>

namespace pelm {

// What the registration form sends. Texts are kept as typed; `toJson`
// applies the trimming and lower-casing the service expects.
struct RegistrationData {
    QString firstName;
    QString lastName;
    QString username;
    QString email;
    QString phone; // empty when none was typed; the key is sent all the same
    QString password;
    QString passwordConfirmation;
    bool acceptTerms = false;
    bool acceptDistribution = false;

    Json toJson() const;
};

// Where a new session's token went.
enum class SessionKeeping {
    Stored,           // in the secure store: the next start restores it
    ThisRunOnly,      // the user asked not to be remembered: memory only
    StoreUnavailable, // the secure store refused it: memory only, for this run
};

struct SignedIn {
    User user;
    SessionKeeping keeping = SessionKeeping::Stored;
};

// The account's own requests (sign-in, registration, the current user,
// sign-out, confirmation e-mail, password recovery) and what the device keeps
// of a session.
class AuthRepository {
public:
    static inline const QString productName = QStringLiteral("Пелм");
    // What the message requests answer when the service gives no "message".
    static inline const QString verificationSentText =
        QStringLiteral("Если адрес зарегистрирован и не подтверждён, письмо отправлено.");
    static inline const QString recoverySentText = QStringLiteral("Если адрес зарегистрирован, письмо отправлено.");
    static inline const QString passwordChangedText = QStringLiteral("Пароль изменён.");

    AuthRepository(ApiClient &api, TokenStorage &tokens);

    // The address is sent as given: the caller trims it.
    Job<SignedIn> login(QString email, QString password, bool remember = true);
    // `register` is a keyword in C++.
    Job<SignedIn> registerAccount(RegistrationData data);
    Job<User> me();
    // Tells the service, then forgets the token and e-mail. A service error is
    // ignored: the device forgets the session even when the service is away.
    Job<void> logout();
    Job<QString> resendVerification(QString email);
    Job<QString> forgotPassword(QString email);
    Job<QString> resetPassword(QString email, QString password, QString passwordConfirmation, QString token);

    // True when a token is stored, even an empty one; false when none is or
    // the store fails.
    Job<bool> hasToken();
    Job<std::optional<QString>> storedEmail();
    Job<void> rememberEmail(QString email);
    // Drops the token held in memory at once, then deletes token and e-mail.
    Job<void> clearToken();

    // "<os> (Пелм)", or "Пелм" alone when the system's name is unknown.
    static QString deviceName();
    static QString deviceNameFor(const QString &osName);

    // Its requests stop at their next step once it is gone.
    const Lifeline &lifeline() const { return m_lifeline; }

private:
    Job<SignedIn> storeSession(Json body, bool remember);

    ApiClient &m_api;
    TokenStorage &m_tokens;
    Lifeline m_lifeline;
};

extern const Provider<AuthRepository> authRepositoryProvider;

} // namespace pelm
