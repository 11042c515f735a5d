#pragma once

#include "core/network/api_exception.h"
#include "features/settings/presentation/settings_page.h"

#include <QCoroTask>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <optional>

namespace pelm {

class SettingsRepository;

// What the account forms share: a busy flag, the last failure and where it
// is shown (under a field for the service's checks, else in the banner).
class SettingsFormBase : public pelm::SettingsPageModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool showBanner READ showBanner NOTIFY changed)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY changed)
public:
    explicit SettingsFormBase(QStringList fieldKeys, QString fallback, QObject *parent = nullptr);

    bool busy() const { return m_busy; }
    bool showBanner() const { return !bannerText().isEmpty(); }
    virtual QString bannerText() const;
    const std::optional<ApiException> &lastError() const { return m_error; }

signals:
    // The screen drops the keyboard focus before a form is sent.
    void releaseFocus();

protected:
    SettingsRepository &repository();
    // The local check when it failed, else the service's word on the key.
    QString fieldError(const QString &local, const QString &key) const;
    // Busy on, the last error cleared.
    void begin();
    // Keeps the failure as the last error; one that is not the service's
    // becomes the form's fallback text.
    void fail(std::exception_ptr error);
    void finish();
    void setText(QString &field, const QString &value);

    QString m_fallback;
    std::optional<ApiException> m_error;

private:
    QStringList m_fieldKeys;
    bool m_busy = false;
};

// Changes the sign-in address.
class EmailForm : public pelm::SettingsFormBase {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
    Q_PROPERTY(QString emailError READ emailError NOTIFY changed)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY changed)
    // Whether the signed-in user's present address is confirmed.
    Q_PROPERTY(bool currentVerified READ currentVerified NOTIFY changed)
public:
    static inline const QString fallbackText = QStringLiteral("Не удалось сменить почту.");

    explicit EmailForm(QObject *parent = nullptr);

    QString email() const { return m_email; }
    void setEmail(const QString &value) { setText(m_email, value); }
    QString password() const { return m_password; }
    void setPassword(const QString &value) { setText(m_password, value); }
    QString emailError() const { return fieldError(m_emailCheck, QStringLiteral("email")); }
    QString passwordError() const { return fieldError(m_passwordCheck, QStringLiteral("current_password")); }
    bool currentVerified();

    // Fills the address with the signed-in user's, once, when the page opens.
    Q_INVOKABLE void start();
    // Validates; when both fields pass, sends the change. Returns whether it
    // was sent.
    Q_INVOKABLE bool submit();

private:
    QCoro::Task<void> run(QString password, QString email);

    QString m_email, m_password;
    QString m_emailCheck, m_passwordCheck;
    bool m_started = false;
    bool m_watching = false;
};

// Changes the password; the other devices stay signed in.
class PasswordForm : public pelm::SettingsFormBase {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString currentPassword READ currentPassword WRITE setCurrentPassword NOTIFY changed)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
    Q_PROPERTY(QString passwordConfirmation READ passwordConfirmation WRITE setPasswordConfirmation NOTIFY changed)
    Q_PROPERTY(QString currentPasswordError READ currentPasswordError NOTIFY changed)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY changed)
    Q_PROPERTY(QString passwordConfirmationError READ passwordConfirmationError NOTIFY changed)
public:
    static inline const QString fallbackText = QStringLiteral("Не удалось сменить пароль.");
    static constexpr int minLength = 8;

    explicit PasswordForm(QObject *parent = nullptr);

    QString currentPassword() const { return m_current; }
    void setCurrentPassword(const QString &value) { setText(m_current, value); }
    QString password() const { return m_password; }
    void setPassword(const QString &value) { setText(m_password, value); }
    QString passwordConfirmation() const { return m_confirmation; }
    void setPasswordConfirmation(const QString &value) { setText(m_confirmation, value); }
    QString currentPasswordError() const { return fieldError(m_currentCheck, QStringLiteral("current_password")); }
    QString passwordError() const { return fieldError(m_passwordCheck, QStringLiteral("password")); }
    QString passwordConfirmationError() const { return m_confirmationCheck; }

    Q_INVOKABLE bool submit();

private:
    QCoro::Task<void> run(QString current, QString password, QString confirmation);

    QString m_current, m_password, m_confirmation;
    QString m_currentCheck, m_passwordCheck, m_confirmationCheck;
};

// Deletes the account: a password, a ticked box and a confirmation.
class DeleteAccountForm : public pelm::SettingsFormBase {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
    Q_PROPERTY(bool consent READ consent WRITE setConsent NOTIFY changed)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY changed)
public:
    static inline const QString fallbackText = QStringLiteral("Не удалось удалить аккаунт.");

    explicit DeleteAccountForm(QObject *parent = nullptr);

    QString password() const { return m_password; }
    void setPassword(const QString &value) { setText(m_password, value); }
    bool consent() const { return m_consent; }
    void setConsent(bool value);
    QString passwordError() const { return fieldError(m_passwordCheck, QStringLiteral("password")); }
    // The service's word on the account itself comes first, whatever the
    // status.
    QString bannerText() const override;

    // Validates; returns whether the screen should now ask for confirmation.
    Q_INVOKABLE bool submit();
    // The user confirmed: deletes the account.
    Q_INVOKABLE void confirmed();

private:
    QCoro::Task<void> run(QString password);

    QString m_password;
    bool m_consent = false;
    QString m_passwordCheck;
};

} // namespace pelm
