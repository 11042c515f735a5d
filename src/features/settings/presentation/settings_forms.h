#pragma once

#include "core/presentation/form_model.h"
#include "core/utils/job.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace pelm {

class Session;
class SettingsRepository;

// Changes the sign-in address.
class EmailForm : public pelm::FormModel {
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
    bool currentVerified() const;

    // Validates; when both fields pass, sends the change. Returns whether it
    // was sent.
    Q_INVOKABLE bool submit();

protected:
    // Fills the address with the signed-in user's and follows the user.
    void onStart() override;

private:
    Job<void> run(QString password, QString email);

    Session &m_session;
    SettingsRepository &m_settings;
    QString m_email, m_password;
    QString m_emailCheck, m_passwordCheck;
};

// Changes the password; the other devices stay signed in.
class PasswordForm : public pelm::FormModel {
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
    Job<void> run(QString current, QString password, QString confirmation);

    SettingsRepository &m_settings;
    QString m_current, m_password, m_confirmation;
    QString m_currentCheck, m_passwordCheck, m_confirmationCheck;
};

// Deletes the account: a password, a ticked box and a confirmation.
class DeleteAccountForm : public pelm::FormModel {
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
    void setConsent(bool value) { setFlag(m_consent, value); }
    QString passwordError() const { return fieldError(m_passwordCheck, QStringLiteral("password")); }
    // The service's word on the account itself comes first, whatever the
    // status.
    QString bannerText() const override;

    // Validates and asks for confirmation; returns whether it asked.
    Q_INVOKABLE bool submit();
    // The user confirmed: deletes the account. Never without the ticked box
    // and a password, whoever calls.
    Q_INVOKABLE void confirmed();

private:
    Job<void> run(QString password);

    Session &m_session;
    SettingsRepository &m_settings;
    QString m_password;
    bool m_consent = false;
    QString m_passwordCheck;
};

} // namespace pelm
