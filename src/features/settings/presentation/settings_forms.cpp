/*
 * Drives the forms that change the e-mail address, change the password and delete the account.
 * Each checks its fields, calls begin(), awaits the service in run(), gives a failure to fail()
 * and closes with finish(); submit() turns away calls made while busy(). The e-mail and deletion
 * jobs also tell the session what happened, while the password form deals only with the repository
 * and leaves the page on success. Deletion puts a question between submit() and the request.
 */
#include "features/settings/presentation/settings_forms.h"

#include "core/widgets/feedback.h"
#include "core/providers/session.h"
#include "features/settings/data/settings_repository.h"

#include <QPointer>

namespace pelm {

namespace {

// These jobs belong to the session, not to the page that asked: what the
// service did to the account reaches the session even when the page has
// closed meanwhile. The page hears only the failure of the request itself;
// its toasts show only while it is still there.

// Only an address the service has not confirmed yet changes the session (the
// router then leads to the verification screen).
Job<void> changeEmail(Session *session, SettingsRepository *settings, QPointer<QObject> page,
                      QString password, QString email)
{
    // A refusal leaves the job here, before the session is touched, and reaches the form's run().
    // Later failures are caught below, as the service has already taken the change.
    const EmailChangeResult result = co_await settings->updateEmail(password, email);
    showSnack(page, result.message, ToastTone::success, kBriefToastMs);
    if (result.verified)
        co_return;
    try {
        // The same trimming and lower case as the repository applies, so the session gets the
        // address that was sent and not the one typed.
        co_await session->emailChanged(email.trimmed().toLower());
    } catch (...) {
        showError(page, std::current_exception());
    }
}

// The account is gone: the session ends. Only the device's store can fail
// now, and that is no failure of the deletion.
Job<void> deleteAccount(Session *session, SettingsRepository *settings, QPointer<QObject> page,
                        QString password)
{
    // Awaited outside the try block on purpose: a refused deletion must reach the form and must
    // not end the session.
    co_await settings->deleteAccount(password);
    try {
        co_await session->accountDeleted();
    } catch (...) {
        showError(page, std::current_exception());
    }
}

} // namespace

// ---------------------------------------------------------------- e-mail

EmailForm::EmailForm(QObject *parent)
    : FormModel({QStringLiteral("email"), QStringLiteral("current_password")}, fallbackText, parent),
      m_session(container().read(sessionProvider)), m_settings(container().read(settingsRepositoryProvider))
{
}

void EmailForm::onStart()
{
    // currentVerified() reads the session's user, so a change there has to be announced as a
    // change of the form.
    connect(&m_session, &Session::changed, this, &EmailForm::changed);
    const auto &user = m_session.user();
    setEmail(user ? user->email.value_or(QString()) : QString());
}

bool EmailForm::currentVerified() const
{
    const auto &user = m_session.user();
    if (!user)
        return false;
    // The explicit flag wins when present: false with a confirmation date set still gives false.
    // The date decides only when there is no flag.
    if (user->isEmailVerified)
        return *user->isEmailVerified;
    return user->emailVerifiedAt.has_value();
}

bool EmailForm::submit()
{
    if (busy())
        return false;
    // Both checks are stored before either is tested, so the user sees the errors of both fields
    // at once. An empty text means the field passed.
    m_emailCheck = FormChecks::email(m_email);
    m_passwordCheck = FormChecks::password(m_password);
    if (!m_emailCheck.isEmpty() || !m_passwordCheck.isEmpty()) {
        emit changed();
        return false;
    }
    begin();
    // The fields are passed by value, so editing them during the request doesn't alter what is
    // sent.
    run(m_password, m_email);
    return true;
}

Job<void> EmailForm::run(QString password, QString email)
{
    try {
        co_await changeEmail(&m_session, &m_settings, this, password, email);
    } catch (...) {
        fail(std::current_exception());
    }
    finish();
}

// ---------------------------------------------------------------- password

PasswordForm::PasswordForm(QObject *parent)
    : FormModel({QStringLiteral("current_password"), QStringLiteral("password")}, fallbackText, parent),
      m_settings(container().read(settingsRepositoryProvider))
{
}

bool PasswordForm::submit()
{
    if (busy())
        return false;
    m_currentCheck = FormChecks::password(m_current);
    m_passwordCheck = FormChecks::newPassword(m_password);
    // The repeated password is compared with the new one, not with the current one.
    m_confirmationCheck = FormChecks::confirmation(m_password, m_confirmation);
    if (!m_currentCheck.isEmpty() || !m_passwordCheck.isEmpty() || !m_confirmationCheck.isEmpty()) {
        emit changed();
        return false;
    }
    begin();
    run(m_current, m_password, m_confirmation);
    return true;
}

Job<void> PasswordForm::run(QString current, QString password, QString confirmation)
{
    try {
        const QString message = co_await m_settings.updatePassword(current, password, confirmation);
        showSnack(this, message, ToastTone::success, kBriefToastMs);
        // Closes the request before leaving the page. The co_return then keeps the success path
        // from reaching the finish() below, which serves failures.
        finish();
        navigator().back(QStringLiteral("/settings"));
        co_return;
    } catch (...) {
        fail(std::current_exception());
    }
    finish();
}

// ---------------------------------------------------------------- deletion

DeleteAccountForm::DeleteAccountForm(QObject *parent)
    : FormModel({QStringLiteral("password"), QStringLiteral("account")}, fallbackText, parent),
      m_session(container().read(sessionProvider)), m_settings(container().read(settingsRepositoryProvider))
{
}

QString DeleteAccountForm::bannerText() const
{
    // An error filed under "account" has no input of its own to stand beside, so it goes to the
    // banner. Without one the base class chooses the text.
    if (m_error) {
        if (auto account = m_error->errorFor(QStringLiteral("account")))
            return *account;
    }
    return FormModel::bannerText();
}

bool DeleteAccountForm::submit()
{
    if (busy() || !m_consent)
        return false;
    m_passwordCheck = FormChecks::password(m_password);
    // Emitted whatever the result, so a message from an earlier attempt also disappears once the
    // password passes.
    emit changed();
    if (!m_passwordCheck.isEmpty())
        return false;
    emit releaseFocus();
    const QVariantMap question{
        {QStringLiteral("title"), QStringLiteral("Удалить аккаунт навсегда?")},
        {QStringLiteral("message"), QStringLiteral("Профиль, записи, фото и переписка будут удалены. Отменить нельзя.")},
        {QStringLiteral("action"), QStringLiteral("Удалить")},
        {QStringLiteral("danger"), true},
    };
    // Only the question is put here. A true result means it was asked, not that anything was
    // deleted; the request starts in confirmed().
    confirmThen(question, [this] { confirmed(); });
    return true;
}

void DeleteAccountForm::confirmed()
{
    // Tested again because the box, the password or the busy state may have changed while the
    // question was open, and because QML can call this method directly.
    if (busy() || !m_consent || m_password.isEmpty())
        return;
    begin();
    run(m_password);
}

Job<void> DeleteAccountForm::run(QString password)
{
    try {
        // Throws only when the request itself fails. A session failure after the deletion is shown
        // as a toast and doesn't reach fail().
        co_await deleteAccount(&m_session, &m_settings, this, password);
    } catch (...) {
        fail(std::current_exception());
    }
    finish();
}

} // namespace pelm
