#include "features/auth/presentation/auth_forms.h"

#include "core/navigation/navigator.h"
#include "core/config/env.h"
#include "core/utils/open_external.h"
#include "core/widgets/feedback.h"
#include "features/auth/application/auth_controller.h"
#include "features/auth/data/auth_repository.h"

#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

namespace pelm {

namespace {

const QString kSending = QStringLiteral("Отправляем…");
const QString kResend = QStringLiteral("Отправить письмо ещё раз");

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// A failure that is not the service's still has to reach the user: it is
// kept as an error without a status, with the generic text.
ApiException asApiException(std::exception_ptr error)
{
    return ApiException(errorText(error));
}

} // namespace

// ---------------------------------------------------------------- base

AuthFormBase::AuthFormBase(QObject *parent)
    : QObject(parent)
{
}

void AuthFormBase::setContainer(ProviderContainer *container)
{
    m_container = container;
}

ProviderContainer &AuthFormBase::container()
{
    if (!m_container)
        m_container = &ProviderContainer::instance();
    return *m_container;
}

AuthController &AuthFormBase::auth()
{
    watchSession();
    return container().read(authControllerProvider);
}

AuthRepository &AuthFormBase::repository()
{
    return container().read(authRepositoryProvider);
}

void AuthFormBase::watchSession()
{
    if (m_watching)
        return;
    m_watching = true;
    connect(&container().read(authControllerProvider), &AuthController::stateChanged, this, &AuthFormBase::changed);
}

void AuthFormBase::goTo(const QString &path, const QString &mode)
{
    emit navigate(path, mode);
    auto &router = container().read(navigatorProvider);
    if (mode == QLatin1String("push"))
        router.push(path);
    else if (mode == QLatin1String("pop")) {
        if (!router.pop())
            router.go(path);
    } else
        router.go(path);
}

// ---------------------------------------------------------------- sign-in

LoginForm::LoginForm(QObject *parent)
    : AuthFormBase(parent)
{
    // Bound at once: the screen shows an error the session already holds.
    QTimer::singleShot(0, this, [this] { watchSession(); emit changed(); });
}

void LoginForm::setEmail(const QString &value)
{
    if (m_email == value)
        return;
    m_email = value;
    emit changed();
}

void LoginForm::setPassword(const QString &value)
{
    if (m_password == value)
        return;
    m_password = value;
    emit changed();
}

void LoginForm::setRemember(bool value)
{
    if (m_remember == value)
        return;
    m_remember = value;
    emit changed();
}

QString LoginForm::emailError() const
{
    if (!m_emailCheck.isEmpty())
        return m_emailCheck;
    return const_cast<LoginForm *>(this)->auth().errorFor(QStringLiteral("email"));
}

QString LoginForm::passwordError() const
{
    if (!m_passwordCheck.isEmpty())
        return m_passwordCheck;
    return const_cast<LoginForm *>(this)->auth().errorFor(QStringLiteral("password"));
}

bool LoginForm::showBanner() const
{
    auto &session = const_cast<LoginForm *>(this)->auth();
    return session.hasError() && session.errorStatusCode() != 422;
}

QString LoginForm::bannerText() const
{
    return showBanner() ? const_cast<LoginForm *>(this)->auth().errorMessage() : QString();
}

bool LoginForm::showResend() const
{
    return showBanner() && const_cast<LoginForm *>(this)->auth().errorIsEmailUnverified();
}

QString LoginForm::resendLabel() const
{
    return m_resending ? kSending : kResend;
}

bool LoginForm::busy() const
{
    return const_cast<LoginForm *>(this)->auth().isSubmitting();
}

QString LoginForm::submitLabel() const
{
    return busy() ? QStringLiteral("Входим…") : QStringLiteral("Войти");
}

bool LoginForm::submit()
{
    if (busy())
        return false;
    m_emailCheck = isBlank(m_email) ? QStringLiteral("Введите email") : QString();
    m_passwordCheck = m_password.isEmpty() ? QStringLiteral("Введите пароль") : QString();
    emit changed();
    if (!m_emailCheck.isEmpty() || !m_passwordCheck.isEmpty())
        return false;
    emit releaseFocus();
    auth().login(m_email, m_password, m_remember);
    return true;
}

void LoginForm::resend()
{
    if (m_resending)
        return;
    m_resending = true;
    emit changed();
    runResend(m_email);
}

QCoro::Task<void> LoginForm::runResend(QString email)
{
    QPointer<LoginForm> self(this);
    try {
        const QString text = co_await repository().resendVerification(email);
        if (self)
            showSnack(self, text);
    } catch (const ApiException &error) {
        if (self)
            showError(self, error);
    } catch (...) {
        if (self)
            showError(self, std::current_exception());
    }
    if (!self)
        co_return;
    m_resending = false;
    emit changed();
}

// ---------------------------------------------------------------- registration

RegisterForm::RegisterForm(QObject *parent)
    : AuthFormBase(parent)
{
    // After the first build, so that an error of the sign-in screen does not
    // show here.
    QTimer::singleShot(0, this, [this] {
        watchSession();
        auth().clearError();
        emit changed();
    });
}

void RegisterForm::setText(QString &field, const QString &value)
{
    if (field == value)
        return;
    field = value;
    emit changed();
}

void RegisterForm::setAcceptTerms(bool v)
{
    if (m_acceptTerms == v)
        return;
    m_acceptTerms = v;
    emit changed();
}

void RegisterForm::setAcceptDistribution(bool v)
{
    if (m_acceptDistribution == v)
        return;
    m_acceptDistribution = v;
    emit changed();
}

QString RegisterForm::fieldError(const QString &local, const QString &key) const
{
    if (!local.isEmpty())
        return local;
    return const_cast<RegisterForm *>(this)->auth().errorFor(key);
}

const QStringList &RegisterForm::fieldKeys()
{
    static const QStringList keys{QStringLiteral("first_name"), QStringLiteral("last_name"),
                                  QStringLiteral("email"),      QStringLiteral("phone"),
                                  QStringLiteral("username"),   QStringLiteral("password"),
                                  QStringLiteral("accept_terms"), QStringLiteral("accept_distribution")};
    return keys;
}

QString RegisterForm::checkUsername(const QString &text)
{
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_-]+$"));
    const QString name = text.trimmed();
    if (name.isEmpty())
        return QStringLiteral("Введите имя пользователя");
    if (name.size() < 3)
        return QStringLiteral("Не короче 3 знаков");
    if (!allowed.match(name).hasMatch())
        return QStringLiteral("Только латиница, цифры, «-» и «_»");
    return {};
}

QString RegisterForm::usernameNote() const
{
    return QStringLiteral("Латиница, цифры, дефис и подчёркивание. Адрес профиля: ") + QUrl(Env::apiBaseUrl()).host()
           + QStringLiteral("/@") + (m_username.isEmpty() ? sampleUsername : m_username);
}

QString RegisterForm::bannerText() const
{
    const auto &state = const_cast<RegisterForm *>(this)->auth().state();
    if (!state.error)
        return {};
    const ApiException &error = *state.error;
    if (error.statusCode != 422)
        return error.message;
    // A rejection whose reasons have no field here would otherwise show
    // nothing at all: its reasons (or, without any, its message) go above
    // the form.
    QStringList orphans;
    bool placed = false;
    if (error.errors) {
        for (auto it = error.errors->constBegin(); it != error.errors->constEnd(); ++it) {
            if (it->isEmpty())
                continue;
            if (fieldKeys().contains(it.key()))
                placed = true;
            else
                orphans << it->first();
        }
    }
    if (!orphans.isEmpty())
        return orphans.join(QLatin1Char('\n'));
    return placed ? QString() : error.message;
}

bool RegisterForm::busy() const
{
    return const_cast<RegisterForm *>(this)->auth().isSubmitting();
}

QString RegisterForm::legalUrl(const QString &path)
{
    QString base = Env::apiBaseUrl();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + path;
}

bool RegisterForm::submit()
{
    if (busy())
        return false;
    m_firstNameCheck = isBlank(m_firstName) ? QStringLiteral("Введите имя") : QString();
    m_emailCheck = isBlank(m_email) ? QStringLiteral("Введите e-mail") : QString();
    m_usernameCheck = checkUsername(m_username);
    m_passwordCheck = m_password.size() < 8 ? QStringLiteral("Пароль от 8 знаков") : QString();
    m_confirmationCheck = m_passwordConfirmation != m_password ? QStringLiteral("Пароли не совпадают") : QString();
    emit changed();
    if (!m_firstNameCheck.isEmpty() || !m_emailCheck.isEmpty() || !m_usernameCheck.isEmpty()
        || !m_passwordCheck.isEmpty() || !m_confirmationCheck.isEmpty())
        return false;
    emit releaseFocus();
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
    auth().registerAccount(std::move(data));
    return true;
}

bool RegisterForm::openLink(const QString &url)
{
    return openExternal(this, url);
}

// ---------------------------------------------------------------- verification

VerifyEmailForm::VerifyEmailForm(QObject *parent)
    : AuthFormBase(parent)
{
    QTimer::singleShot(0, this, [this] { watchSession(); emit changed(); });
}

QString VerifyEmailForm::email() const
{
    return const_cast<VerifyEmailForm *>(this)->auth().emailOrEmpty();
}

QString VerifyEmailForm::bodyHtml() const
{
    const QString address = email();
    return QStringLiteral("Мы отправили ссылку для подтверждения на ")
           + (address.isEmpty() ? QStringLiteral("вашу почту")
                                : QStringLiteral("<b>") + address.toHtmlEscaped()
                                      + QStringLiteral("</b>"))
           + QStringLiteral(". Перейдите по ней, чтобы активировать аккаунт, и вернитесь сюда. Не получили письмо — "
                            "отправим повторно.");
}

bool VerifyEmailForm::showBanner() const
{
    return const_cast<VerifyEmailForm *>(this)->auth().hasError();
}

QString VerifyEmailForm::bannerText() const
{
    return const_cast<VerifyEmailForm *>(this)->auth().errorMessage();
}

bool VerifyEmailForm::busy() const
{
    return const_cast<VerifyEmailForm *>(this)->auth().isSubmitting();
}

QString VerifyEmailForm::resendLabel() const
{
    return m_resending ? kSending : kResend;
}

void VerifyEmailForm::check()
{
    if (busy())
        return;
    auth().checkVerification();
}

void VerifyEmailForm::resend()
{
    if (!canResend())
        return;
    m_resending = true;
    emit changed();
    runResend(email());
}

QCoro::Task<void> VerifyEmailForm::runResend(QString email)
{
    QPointer<VerifyEmailForm> self(this);
    QString text;
    try {
        text = co_await repository().resendVerification(email);
    } catch (...) {
        text = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    showBar(text);
    m_resending = false;
    emit changed();
}

void VerifyEmailForm::logout()
{
    runLogout();
}

QCoro::Task<void> VerifyEmailForm::runLogout()
{
    QPointer<VerifyEmailForm> self(this);
    try {
        co_await auth().logout();
    } catch (...) {
        // The session has ended all the same; only the device's store failed.
        if (self)
            showError(self, std::current_exception());
    }
}

void VerifyEmailForm::showBar(const QString &text)
{
    m_barMessage = text;
    emit barMessageChanged();
}

void VerifyEmailForm::dismissBar()
{
    showBar(QString());
}

// ---------------------------------------------------------------- forgotten password

ForgotPasswordForm::ForgotPasswordForm(QObject *parent)
    : AuthFormBase(parent)
{
}

void ForgotPasswordForm::setEmail(const QString &value)
{
    if (m_email == value)
        return;
    m_email = value;
    emit changed();
}

QString ForgotPasswordForm::emailError() const
{
    if (!m_emailCheck.isEmpty())
        return m_emailCheck;
    return fieldMessage(m_error, QStringLiteral("email"));
}

QString ForgotPasswordForm::bannerText() const
{
    return bannerMessage(m_error, {QStringLiteral("email")});
}

bool ForgotPasswordForm::submit()
{
    if (m_busy)
        return false;
    m_emailCheck = isBlank(m_email) ? QStringLiteral("Введите e-mail") : QString();
    if (!m_emailCheck.isEmpty()) {
        emit changed();
        return false;
    }
    emit releaseFocus();
    m_busy = true;
    m_error.reset();
    emit changed();
    run(m_email);
    return true;
}

QCoro::Task<void> ForgotPasswordForm::run(QString email)
{
    QPointer<ForgotPasswordForm> self(this);
    std::optional<QString> sent;
    std::optional<ApiException> error;
    try {
        sent = co_await repository().forgotPassword(email);
    } catch (const ApiException &e) {
        error = e;
    } catch (...) {
        error = asApiException(std::current_exception());
    }
    if (!self)
        co_return;
    m_sentText = sent;
    m_error = error;
    m_busy = false;
    emit changed();
}

// ---------------------------------------------------------------- new password

ResetPasswordForm::ResetPasswordForm(QObject *parent)
    : AuthFormBase(parent)
{
}

void ResetPasswordForm::setToken(const QString &value)
{
    if (m_token == value)
        return;
    m_token = value;
    emit changed();
}

void ResetPasswordForm::setEmail(const QString &value)
{
    if (m_email == value)
        return;
    m_email = value;
    emit changed();
}

void ResetPasswordForm::setPassword(const QString &value)
{
    if (m_password == value)
        return;
    m_password = value;
    emit changed();
}

void ResetPasswordForm::setPasswordConfirmation(const QString &value)
{
    if (m_passwordConfirmation == value)
        return;
    m_passwordConfirmation = value;
    emit changed();
}

QString ResetPasswordForm::passwordError() const
{
    if (!m_passwordCheck.isEmpty())
        return m_passwordCheck;
    return fieldMessage(m_error, QStringLiteral("password"));
}

QString ResetPasswordForm::bannerText() const
{
    // The page has no e-mail field: a complaint about the address is shown
    // above the form.
    if (const QString email = fieldMessage(m_error, QStringLiteral("email")); !email.isEmpty())
        return email;
    return bannerMessage(m_error, {QStringLiteral("password")});
}

bool ResetPasswordForm::submit()
{
    if (m_busy)
        return false;
    m_emailCheck = isBlank(m_email) ? QStringLiteral("Введите e-mail") : QString();
    m_passwordCheck = m_password.size() < 8 ? QStringLiteral("Не короче 8 символов") : QString();
    m_confirmationCheck = m_passwordConfirmation != m_password ? QStringLiteral("Пароли не совпадают") : QString();
    if (!m_emailCheck.isEmpty() || !m_passwordCheck.isEmpty() || !m_confirmationCheck.isEmpty()) {
        emit changed();
        return false;
    }
    emit releaseFocus();
    m_busy = true;
    m_error.reset();
    emit changed();
    run(m_email, m_password, m_passwordConfirmation, m_token);
    return true;
}

QCoro::Task<void> ResetPasswordForm::run(QString email, QString password, QString confirmation, QString token)
{
    QPointer<ResetPasswordForm> self(this);
    bool ok = false;
    std::optional<ApiException> error;
    try {
        co_await repository().resetPassword(email, password, confirmation, token);
        ok = true;
    } catch (const ApiException &e) {
        error = e;
    } catch (...) {
        error = asApiException(std::current_exception());
    }
    if (!self)
        co_return;
    m_done = ok;
    m_error = error;
    m_busy = false;
    emit changed();
}

} // namespace pelm
