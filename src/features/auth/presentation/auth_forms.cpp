/*
 * Implements the five account forms: each checks its input locally, starts a coroutine request and
 * turns the outcome into texts for QML. The sign-in, registration and verification forms work
 * through the shared AuthController, whose state holds their busy flag and failure, and repeat its
 * stateChanged as their own `changed`. The two password forms call the repository themselves and
 * keep their progress in FormModel through begin, fail and finish. Local checks come before any
 * request, and a submit while the form is busy does nothing.
 */
#include "features/auth/presentation/auth_forms.h"

#include "core/config/env.h"
#include "core/network/error_text.h"
#include "core/utils/open_external.h"
#include "core/widgets/feedback.h"
#include "features/auth/application/auth_controller.h"
#include "features/auth/data/auth_repository.h"

#include <QRegularExpression>
#include <QUrl>

namespace pelm {

namespace {

const QString kSending = QStringLiteral("Отправляем…");
const QString kResend = QStringLiteral("Отправить письмо ещё раз");

// The failure the session holds, if any.
const ApiException *sessionError(const AuthController &auth)
{
    // The pointer leads into the session's state, so use it at once and do not keep it across a
    // state change.
    const auto &error = auth.state().error;
    return error ? &*error : nullptr;
}

QString link(const QString &url, const QString &label)
{
    // Escaping keeps a quote or "&" in the address from breaking the attribute. The two-argument
    // arg fills both places in one pass, so a "%2" inside the address is left alone.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), label.toHtmlEscaped());
}

} // namespace

// ---------------------------------------------------------------- sign-in

LoginForm::LoginForm(QObject *parent)
    : FormModel({QStringLiteral("email"), QStringLiteral("password")}, kGenericErrorText, parent),
      m_auth(container().read(authControllerProvider)), m_repository(container().read(authRepositoryProvider))
{
}

void LoginForm::onStart()
{
    // Busy flag and failure live in the session, so without this connection QML would not learn
    // that the properties built on them have changed.
    connect(&m_auth, &AuthController::stateChanged, this, &LoginForm::changed);
}

const ApiException *LoginForm::currentError() const
{
    return sessionError(m_auth);
}

QString LoginForm::bannerText() const
{
    const ApiException *error = currentError();
    // Status 422 means the service rejected field values, and those reasons belong under the
    // fields. With 500 the message appears here; with 422 the banner text is empty.
    return error && error->statusCode != 422 ? errorText(error->message) : QString();
}

bool LoginForm::busy() const
{
    return m_auth.isSubmitting();
}

bool LoginForm::showResend() const
{
    return showBanner() && m_auth.errorIsEmailUnverified();
}

QString LoginForm::resendLabel() const
{
    return m_resending ? kSending : kResend;
}

QString LoginForm::submitLabel() const
{
    return busy() ? QStringLiteral("Входим…") : QStringLiteral("Войти");
}

bool LoginForm::submit()
{
    // Returns before the checks run, so the messages on view stay as they are during a running
    // sign-in.
    if (busy())
        return false;
    // This screen's own wording of the blank address.
    m_emailCheck = FormChecks::isBlank(m_email) ? QStringLiteral("Введите email") : QString();
    m_passwordCheck = FormChecks::password(m_password);
    // Emitted before the decision, so new messages appear on a failed check and old ones disappear
    // on a passed one.
    emit changed();
    if (!m_emailCheck.isEmpty() || !m_passwordCheck.isEmpty())
        return false;
    emit releaseFocus();
    // Never fails: the session keeps the outcome.
    m_auth.login(m_email, m_password, m_remember);
    return true;
}

void LoginForm::resend()
{
    if (m_resending)
        return;
    // Set before the coroutine starts, so a second press finds the flag and returns.
    m_resending = true;
    emit changed();
    runResend(m_email);
}

// Takes the address by value: the coroutine keeps its own copy while it waits, and typing in the
// field meanwhile does not alter the request.
Job<void> LoginForm::runResend(QString email)
{
    try {
        const QString text = co_await m_repository.resendVerification(email);
        showSnack(this, text);
    } catch (const ApiException &error) {
        showError(this, error);
    } catch (...) {
        showError(this, std::current_exception());
    }
    // Both handlers fall through to here, so the button is usable again after a failure too.
    m_resending = false;
    emit changed();
}

// ---------------------------------------------------------------- registration

RegisterForm::RegisterForm(QObject *parent)
    : FormModel({QStringLiteral("first_name"), QStringLiteral("last_name"), QStringLiteral("email"),
                 QStringLiteral("phone"), QStringLiteral("username"), QStringLiteral("password"),
                 QStringLiteral("accept_terms"), QStringLiteral("accept_distribution")},
                kGenericErrorText, parent),
      m_auth(container().read(authControllerProvider))
{
}

void RegisterForm::onStart()
{
    connect(&m_auth, &AuthController::stateChanged, this, &RegisterForm::changed);
    // A failure of the sign-in screen underneath is not this form's.
    m_auth.clearError();
}

const ApiException *RegisterForm::currentError() const
{
    return sessionError(m_auth);
}

QString RegisterForm::checkUsername(const QString &text)
{
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_-]+$"));
    // Trimmed before the checks, because toJson sends the trimmed name too. It also matters for
    // the pattern, whose "$" would accept a line break at the end.
    const QString name = text.trimmed();
    if (name.isEmpty())
        return QStringLiteral("Введите имя пользователя");
    // The length comes before the characters, so a name gets one message at a time: " ab " has two
    // characters left and is too short, "иван" is long enough but fails the pattern, "ivan_petrov"
    // passes.
    if (name.size() < 3)
        return QStringLiteral("Не короче 3 знаков");
    if (!allowed.match(name).hasMatch())
        return QStringLiteral("Только латиница, цифры, «-» и «_»");
    return {};
}

QString RegisterForm::usernameNote() const
{
    // Only the host of the service's address is shown, without scheme or path. While the field is
    // empty the sample name stands in, so the note ends in "/@ivan_petrov".
    return QStringLiteral("Латиница, цифры, дефис и подчёркивание. Адрес профиля: ") + QUrl(Env::apiBaseUrl()).host()
           + QStringLiteral("/@") + (m_username.isEmpty() ? sampleUsername : m_username);
}

QString RegisterForm::bannerText() const
{
    const ApiException *error = currentError();
    if (!error)
        return {};
    if (error->statusCode != 422)
        return errorText(error->message);
    // A rejection shows under its fields, and a reason for a key no field
    // shows stays hidden. One whose reasons have no field here at all would
    // show nothing, so its reasons (or, without any, its message) go above
    // the form.
    QStringList orphans;
    if (error->errors) {
        for (auto it = error->errors->constBegin(); it != error->errors->constEnd(); ++it) {
            // A key with an empty list has no text to show, so it neither fills the banner nor
            // counts as shown under a field.
            if (it->isEmpty())
                continue;
            // One reason under a visible field is enough to keep the banner empty, even if orphans
            // were collected before it. Reasons for "device_name" and "username" give no banner; a
            // reason for "device_name" alone is shown here.
            if (fieldKeys().contains(it.key()))
                return {};
            // Takes the first reason of each key, so the banner has one line per key.
            orphans << it->first();
        }
    }
    return orphans.isEmpty() ? errorText(error->message) : orphans.join(QLatin1Char('\n'));
}

bool RegisterForm::busy() const
{
    return m_auth.isSubmitting();
}

QString RegisterForm::legalUrl(const QString &path)
{
    QString base = Env::apiBaseUrl();
    // Removes every slash at the end, so a base ending in "//" joined with "/terms" still has a
    // single slash between them.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + path;
}

QString RegisterForm::termsText()
{
    return QStringLiteral("Мне есть 18 лет, принимаю ")
           + link(termsUrl(), QStringLiteral("пользовательское соглашение")) + QStringLiteral(" и ознакомлен с ")
           + link(privacyUrl(), QStringLiteral("политикой обработки персональных данных")) + QStringLiteral(".");
}

QString RegisterForm::distributionText()
{
    return QStringLiteral("Согласен на ") + link(distributionUrl(), QStringLiteral("распространение персональных данных"))
           + QStringLiteral(": имя, фото, анкета и мои записи по умолчанию видны всем, в том числе без регистрации и "
                            "в поисковиках, — видимость сужается в настройках профиля.");
}

bool RegisterForm::submit()
{
    if (busy())
        return false;
    // All five checks run before the decision, so the user sees every problem at once and not one
    // per attempt.
    m_firstNameCheck = FormChecks::isBlank(m_firstName) ? QStringLiteral("Введите имя") : QString();
    m_emailCheck = FormChecks::email(m_email);
    m_usernameCheck = checkUsername(m_username);
    m_passwordCheck = FormChecks::newPassword(m_password);
    m_confirmationCheck = FormChecks::confirmation(m_password, m_passwordConfirmation);
    emit changed();
    // Last name, phone and the two consents are missing here because they have no local check; a
    // complaint about them can come only from the service.
    if (!m_firstNameCheck.isEmpty() || !m_emailCheck.isEmpty() || !m_usernameCheck.isEmpty()
        || !m_passwordCheck.isEmpty() || !m_confirmationCheck.isEmpty())
        return false;
    emit releaseFocus();
    // The values are copied as typed, because RegistrationData::toJson does the trimming.
    RegistrationData data;
    data.firstName = m_firstName;
    data.lastName = m_lastName;
    data.username = m_username;
    data.email = m_email;
    data.phone = m_phone;
    data.password = m_password;
    data.passwordConfirmation = m_passwordConfirmation;
    data.acceptTerms = m_acceptTerms;
    data.acceptDistribution = m_acceptDistribution;
    // Never fails: the session keeps the outcome.
    m_auth.registerAccount(std::move(data));
    return true;
}

bool RegisterForm::openLink(const QString &url)
{
    return openExternal(this, url);
}

// ---------------------------------------------------------------- verification

VerifyEmailForm::VerifyEmailForm(QObject *parent)
    : FormModel({}, kGenericErrorText, parent), m_auth(container().read(authControllerProvider)),
      m_repository(container().read(authRepositoryProvider))
{
}

void VerifyEmailForm::onStart()
{
    // The address and the explanation come from the session too, so this also refreshes them when
    // it changes.
    connect(&m_auth, &AuthController::stateChanged, this, &VerifyEmailForm::changed);
}

const ApiException *VerifyEmailForm::currentError() const
{
    return sessionError(m_auth);
}

QString VerifyEmailForm::email() const
{
    return m_auth.emailOrEmpty();
}

QString VerifyEmailForm::bodyHtml() const
{
    // The address goes into styled text, so it is escaped; otherwise a "<" in it would be read as
    // markup. Without an address the sentence says "вашу почту" and has no bold part.
    const QString address = email();
    return QStringLiteral("Мы отправили ссылку для подтверждения на ")
           + (address.isEmpty() ? QStringLiteral("вашу почту")
                                : QStringLiteral("<b>") + address.toHtmlEscaped()
                                      + QStringLiteral("</b>"))
           + QStringLiteral(". Перейдите по ней, чтобы активировать аккаунт, и вернитесь сюда. Не получили письмо — "
                            "отправим повторно.");
}

bool VerifyEmailForm::busy() const
{
    return m_auth.isSubmitting();
}

QString VerifyEmailForm::resendLabel() const
{
    return m_resending ? kSending : kResend;
}

void VerifyEmailForm::check()
{
    if (busy())
        return;
    // Never fails: the session keeps the outcome.
    m_auth.checkVerification();
}

void VerifyEmailForm::resend()
{
    // Covers both cases in which nothing may be sent: no known address, and a resend still
    // running.
    if (!canResend())
        return;
    m_resending = true;
    emit changed();
    runResend(email());
}

Job<void> VerifyEmailForm::runResend(QString email)
{
    // Declared outside the try, so the service's answer and an error text leave through the same
    // message bar.
    QString text;
    try {
        text = co_await m_repository.resendVerification(email);
    } catch (...) {
        text = errorText(std::current_exception());
    }
    showBar(text);
    m_resending = false;
    emit changed();
}

void VerifyEmailForm::logout()
{
    // QML gets no result from this call; runLogout deals with the failures itself.
    runLogout();
}

Job<void> VerifyEmailForm::runLogout()
{
    try {
        co_await m_auth.logout();
    } catch (const StorageError &) {
        // The session has ended all the same; the session itself tells the
        // user that the device's store failed.
    } catch (...) {
        showError(this, std::current_exception());
    }
}

void VerifyEmailForm::showBar(const QString &text)
{
    // The signal goes out even when the text is the same as before, so a repeated result is
    // announced again.
    m_barMessage = text;
    emit barMessageChanged();
}

void VerifyEmailForm::dismissBar()
{
    showBar(QString());
}

// ---------------------------------------------------------------- forgotten password

ForgotPasswordForm::ForgotPasswordForm(QObject *parent)
    : FormModel({QStringLiteral("email")}, kGenericErrorText, parent),
      m_repository(container().read(authRepositoryProvider))
{
}

bool ForgotPasswordForm::submit()
{
    // This form has no busy flag of its own: the one in FormModel is used, with begin and finish
    // around the request.
    if (busy())
        return false;
    m_emailCheck = FormChecks::email(m_email);
    if (!m_emailCheck.isEmpty()) {
        emit changed();
        return false;
    }
    begin();
    run(m_email);
    return true;
}

Job<void> ForgotPasswordForm::run(QString email)
{
    try {
        // The panel shows a fixed text of its own, not the service's.
        co_await m_repository.forgotPassword(email);
        // Set only once the request has returned without an exception, so a failure leaves the
        // form open for another try.
        m_sent = true;
    } catch (...) {
        fail(std::current_exception());
    }
    // Runs after success and failure alike; without it the form would stay busy. It comes last,
    // when the outcome is already recorded.
    finish();
}

// ---------------------------------------------------------------- new password

ResetPasswordForm::ResetPasswordForm(QObject *parent)
    : FormModel({QStringLiteral("password")}, kGenericErrorText, parent),
      m_repository(container().read(authRepositoryProvider))
{
}

QString ResetPasswordForm::bannerText() const
{
    // The page has no e-mail field of the service's: a complaint about the
    // address is shown above the form.
    if (const QString email = fieldMessage(m_error, QStringLiteral("email")); !email.isEmpty())
        return email;
    // Reached only when the service said nothing about the address, so that complaint wins over
    // the general banner.
    return FormModel::bannerText();
}

bool ResetPasswordForm::submit()
{
    if (busy())
        return false;
    m_emailCheck = FormChecks::email(m_email);
    // This page's own wording of the length rule.
    m_passwordCheck = m_password.size() < 8 ? shortPasswordText : QString();
    // The password above passes from 8 UTF-16 units on, spaces included: 7 give the short-password
    // text, 8 none. This check then compares it with the repeated one.
    m_confirmationCheck = FormChecks::confirmation(m_password, m_passwordConfirmation);
    if (!m_emailCheck.isEmpty() || !m_passwordCheck.isEmpty() || !m_confirmationCheck.isEmpty()) {
        emit changed();
        return false;
    }
    begin();
    // The token goes along unchecked, since only the service can tell whether it is valid.
    run(m_email, m_password, m_passwordConfirmation, m_token);
    return true;
}

Job<void> ResetPasswordForm::run(QString email, QString password, QString confirmation, QString token)
{
    try {
        co_await m_repository.resetPassword(email, password, confirmation, token);
        // Stays false after a failure, so the form can be sent again with the same token.
        m_done = true;
    } catch (...) {
        fail(std::current_exception());
    }
    finish();
}

} // namespace pelm
