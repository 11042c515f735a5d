#include "features/settings/presentation/settings_forms.h"

#include "core/widgets/feedback.h"
#include "features/auth/application/auth_controller.h"
#include "features/settings/data/settings_repository.h"

namespace pelm {

namespace {

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

// ---------------------------------------------------------------- base

SettingsFormBase::SettingsFormBase(QStringList fieldKeys, QString fallback, QObject *parent)
    : SettingsPageModel(parent)
    , m_fallback(std::move(fallback))
    , m_fieldKeys(std::move(fieldKeys))
{
}

SettingsRepository &SettingsFormBase::repository()
{
    return container().read(settingsRepositoryProvider);
}

QString SettingsFormBase::bannerText() const
{
    return bannerMessage(m_error, m_fieldKeys);
}

QString SettingsFormBase::fieldError(const QString &local, const QString &key) const
{
    if (!local.isEmpty())
        return local;
    return fieldMessage(m_error, key);
}

void SettingsFormBase::begin()
{
    emit releaseFocus();
    m_busy = true;
    m_error.reset();
    emit changed();
}

void SettingsFormBase::fail(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &e) {
        m_error = e;
    } catch (...) {
        m_error = ApiException(m_fallback);
    }
}

void SettingsFormBase::finish()
{
    m_busy = false;
    emit changed();
}

void SettingsFormBase::setText(QString &field, const QString &value)
{
    if (field == value)
        return;
    field = value;
    emit changed();
}

// ---------------------------------------------------------------- e-mail

EmailForm::EmailForm(QObject *parent)
    : SettingsFormBase({QStringLiteral("email"), QStringLiteral("current_password")}, fallbackText, parent)
{
}

bool EmailForm::currentVerified()
{
    if (!m_watching) {
        m_watching = true;
        connect(&auth(), &AuthController::stateChanged, this, &EmailForm::changed);
    }
    const auto &user = auth().state().user;
    if (!user)
        return false;
    if (user->isEmailVerified)
        return *user->isEmailVerified;
    return user->emailVerifiedAt.has_value();
}

void EmailForm::start()
{
    if (m_started)
        return;
    m_started = true;
    const auto &user = auth().state().user;
    setEmail(user ? user->email.value_or(QString()) : QString());
}

bool EmailForm::submit()
{
    if (busy())
        return false;
    m_emailCheck = isBlank(m_email) ? QStringLiteral("Введите e-mail") : QString();
    m_passwordCheck = m_password.isEmpty() ? QStringLiteral("Введите пароль") : QString();
    if (!m_emailCheck.isEmpty() || !m_passwordCheck.isEmpty()) {
        emit changed();
        return false;
    }
    begin();
    run(m_password, m_email);
    return true;
}

QCoro::Task<void> EmailForm::run(QString password, QString email)
{
    QPointer<EmailForm> self(this);
    QPointer<ProviderContainer> app(&container());
    std::optional<EmailChangeResult> result;
    try {
        result = co_await repository().updateEmail(password, email);
    } catch (...) {
        if (self)
            fail(std::current_exception());
    }
    if (result) {
        showSnack(self, result->message, ToastTone::success, kBriefToastMs);
        // Only an address the service has not confirmed yet changes the
        // session (the router then leads to the verification screen); it
        // changes even when this page has been closed meanwhile.
        if (!result->verified && app) {
            try {
                co_await app->read(authControllerProvider).onEmailChanged(email.trimmed().toLower());
            } catch (...) {
                showError(self, std::current_exception());
            }
        }
    }
    if (self)
        finish();
}

// ---------------------------------------------------------------- password

PasswordForm::PasswordForm(QObject *parent)
    : SettingsFormBase({QStringLiteral("current_password"), QStringLiteral("password")}, fallbackText, parent)
{
}

bool PasswordForm::submit()
{
    if (busy())
        return false;
    m_currentCheck = m_current.isEmpty() ? QStringLiteral("Введите пароль") : QString();
    m_passwordCheck = m_password.size() < minLength ? QStringLiteral("Пароль от 8 знаков") : QString();
    m_confirmationCheck = m_confirmation != m_password ? QStringLiteral("Пароли не совпадают") : QString();
    if (!m_currentCheck.isEmpty() || !m_passwordCheck.isEmpty() || !m_confirmationCheck.isEmpty()) {
        emit changed();
        return false;
    }
    begin();
    run(m_current, m_password, m_confirmation);
    return true;
}

QCoro::Task<void> PasswordForm::run(QString current, QString password, QString confirmation)
{
    QPointer<PasswordForm> self(this);
    try {
        const QString message = co_await repository().updatePassword(current, password, confirmation);
        if (!self)
            co_return;
        showSnack(self, message, ToastTone::success, kBriefToastMs);
        finish();
        goTo(QStringLiteral("/settings"), QStringLiteral("pop"));
        co_return;
    } catch (...) {
        if (self)
            fail(std::current_exception());
    }
    if (self)
        finish();
}

// ---------------------------------------------------------------- deletion

DeleteAccountForm::DeleteAccountForm(QObject *parent)
    : SettingsFormBase({QStringLiteral("password"), QStringLiteral("account")}, fallbackText, parent)
{
}

void DeleteAccountForm::setConsent(bool value)
{
    if (m_consent == value)
        return;
    m_consent = value;
    emit changed();
}

QString DeleteAccountForm::bannerText() const
{
    if (m_error) {
        if (auto account = m_error->errorFor(QStringLiteral("account")))
            return *account;
    }
    return SettingsFormBase::bannerText();
}

bool DeleteAccountForm::submit()
{
    if (busy() || !m_consent)
        return false;
    m_passwordCheck = m_password.isEmpty() ? QStringLiteral("Введите пароль") : QString();
    emit changed();
    if (!m_passwordCheck.isEmpty())
        return false;
    emit releaseFocus();
    return true;
}

void DeleteAccountForm::confirmed()
{
    // Never without the ticked box and a password, whoever calls.
    if (busy() || !m_consent || m_password.isEmpty())
        return;
    begin();
    run(m_password);
}

QCoro::Task<void> DeleteAccountForm::run(QString password)
{
    QPointer<DeleteAccountForm> self(this);
    QPointer<ProviderContainer> app(&container());
    bool deleted = false;
    try {
        co_await repository().deleteAccount(password);
        deleted = true;
    } catch (...) {
        if (self)
            fail(std::current_exception());
    }
    // The account is gone: the session ends whether or not this page is
    // still there. Only the device's store can fail now, and that is no
    // failure of the deletion.
    if (deleted && app) {
        try {
            co_await app->read(authControllerProvider).onAccountDeleted();
        } catch (...) {
            showError(self, std::current_exception());
        }
    }
    if (self)
        finish();
}

} // namespace pelm
