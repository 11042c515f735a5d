#pragma once

#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "core/utils/latest.h"
#include "features/auth/application/auth_state.h"
#include "features/auth/data/auth_repository.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace pelm {

// Keeps the session: restores it at start, signs in, registers, confirms the
// address, re-reads the user, signs out and follows the service's 401s. The
// state is replaced whole and each replacement is announced by stateChanged.
// When a session ends, every piece of per-account state in the container is
// dropped, so whoever signs in next starts clean. Every change is published
// to the Session the features read, which also reaches its operations here.
class AuthController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString status READ statusName NOTIFY stateChanged)
    Q_PROPERTY(bool hasSession READ hasSession NOTIFY stateChanged)
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY stateChanged)
    Q_PROPERTY(pelm::User user READ userOrEmpty NOTIFY stateChanged)
    Q_PROPERTY(QString email READ emailOrEmpty NOTIFY stateChanged)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    // 0 when the error carries no status.
    Q_PROPERTY(int errorStatusCode READ errorStatusCode NOTIFY stateChanged)
    Q_PROPERTY(bool errorIsEmailUnverified READ errorIsEmailUnverified NOTIFY stateChanged)
    // Non-empty while the session could not be kept on this device.
    Q_PROPERTY(QString storeNotice READ storeNotice NOTIFY stateChanged)

public:
    static inline const QString loginFailedText = QStringLiteral("Не удалось выполнить вход. Попробуйте ещё раз.");
    static inline const QString registerFailedText =
        QStringLiteral("Не удалось создать аккаунт. Попробуйте ещё раз.");
    static inline const QString stillUnverifiedText =
        QStringLiteral("Почта ещё не подтверждена. Откройте ссылку из письма и нажмите кнопку снова.");
    static inline const QString signOutStoreFailedText =
        QStringLiteral("Вы вышли из аккаунта, но сохранённый вход не удалось стереть из хранилища паролей этого "
                       "устройства.");
    static inline const QString storeUnavailableText = QStringLiteral(
        "Не удалось сохранить вход на этом устройстве: хранилище паролей недоступно. После закрытия приложения "
        "войдите снова.");

    // Reads the account requests and the image headers from the container at
    // the moment of each operation. The state starts as `unknown`; `start`
    // begins the restore.
    explicit AuthController(ProviderContainer &container, QObject *parent = nullptr);
    ~AuthController() override;

    const AuthState &state() const { return m_state; }

    // Restores the stored session in the background (never fails).
    void start();

    // None of login, registerAccount and checkVerification fails: their
    // failures end in the state's `error`.
    Job<void> login(QString email, QString password, bool remember = true);
    Job<void> registerAccount(RegistrationData data);
    Job<void> checkVerification();
    // A failure that is not the service's passes to the caller.
    Job<void> refreshUser();
    void updateUser(User user);
    // The session ends even when the secure store cannot be emptied; that
    // store failure then passes to the caller.
    Job<void> logout();
    // The client's 401 hook: ends a session, once, however many 401s arrive.
    void onUnauthorized();
    Job<void> onAccountDeleted();
    Job<void> onEmailChanged(QString email);
    Q_INVOKABLE void clearError();

    // The service's first message for a form field, empty when none.
    Q_INVOKABLE QString errorFor(const QString &field) const;

    QString statusName() const { return authStatusName(m_state.status); }
    bool hasSession() const { return m_state.hasSession(); }
    bool hasUser() const { return m_state.user.has_value(); }
    User userOrEmpty() const { return m_state.user.value_or(User{}); }
    QString emailOrEmpty() const { return m_state.email.value_or(QString()); }
    bool isSubmitting() const { return m_state.isSubmitting; }
    bool hasError() const { return m_state.error.has_value(); }
    QString errorMessage() const { return m_state.error ? m_state.error->message : QString(); }
    int errorStatusCode() const { return m_state.error ? m_state.error->statusCode.value_or(0) : 0; }
    bool errorIsEmailUnverified() const { return m_state.error && m_state.error->isEmailUnverified(); }
    QString storeNotice() const;

signals:
    void stateChanged();
    // Something about the device the user must hear whatever screen is
    // shown: a new session that can't be kept after the application closes,
    // or a sign-out that could not clear the stored sign-in.
    void deviceNotice(const QString &text);

private:
    Job<void> restore();
    Job<void> endSession(bool tellService);
    void setState(AuthState next);
    AuthRepository &repository();

    QPointer<ProviderContainer> m_container;
    AuthState m_state;
    // When a save here last handed in the user's record (updateUser).
    quint64 m_userChangedAt = 0;
    // Renewed when a session ends: an answer that arrives after its session
    // ended belongs to nobody and is dropped.
    Latest m_session;
};

// The session controller for the whole run. Building it wires it into the
// service client's 401 hook and starts the restore.
extern const Provider<AuthController> authControllerProvider;

} // namespace pelm
