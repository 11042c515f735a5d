/*
 * Declares the form models that QML binds to for sign-in, registration, e-mail verification and
 * the two steps of password recovery. QML writes the fields through the setters and calls an
 * invokable such as submit; the outcome comes back through properties that nearly all share the
 * one `changed` signal of the form model. An error text under a field combines the form's own
 * check with the service's reason for that key. The first three forms share the session's busy
 * flag and failure, while the two password forms hold theirs themselves.
 */
#pragma once

#include "core/config/env.h"
#include "core/presentation/form_model.h"
#include "core/utils/job.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace pelm {

// Declarations are enough here, because the forms hold these types only by reference; the source
// file includes the full headers.
class AuthController;
class AuthRepository;

// The sign-in form. The session holds its failure and its busy flag.
class LoginForm : public pelm::FormModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
    Q_PROPERTY(bool remember READ remember WRITE setRemember NOTIFY changed)
    Q_PROPERTY(QString emailError READ emailError NOTIFY changed)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY changed)
    Q_PROPERTY(bool showResend READ showResend NOTIFY changed)
    Q_PROPERTY(bool resending READ resending NOTIFY changed)
    Q_PROPERTY(QString resendLabel READ resendLabel NOTIFY changed)
    Q_PROPERTY(QString submitLabel READ submitLabel NOTIFY changed)
    Q_PROPERTY(QString buildLabel READ buildLabel CONSTANT)
public:
    // The property is CONSTANT, so QML expects no change signal and the tag must not change during
    // a run.
    static QString buildLabel() { return QStringLiteral("build ") + Env::buildTag(); }

    explicit LoginForm(QObject *parent = nullptr);

    QString email() const { return m_email; }
    void setEmail(const QString &value) { setText(m_email, value); }
    QString password() const { return m_password; }
    void setPassword(const QString &value) { setText(m_password, value); }
    bool remember() const { return m_remember; }
    void setRemember(bool value) { setFlag(m_remember, value); }

    // The key must be spelled as the service spells it in its errors; with another spelling its
    // reason would not be found for this field.
    QString emailError() const { return fieldError(m_emailCheck, QStringLiteral("email")); }
    QString passwordError() const { return fieldError(m_passwordCheck, QStringLiteral("password")); }
    // A rejection of the fields shows only under them, whatever it names.
    QString bannerText() const override;
    // This is the session's flag and not the form's own, so it is also true while an operation
    // started by another form is running.
    bool busy() const override;
    bool showResend() const;
    // Separate from busy(): a resend under way does not block the sign-in.
    bool resending() const { return m_resending; }
    QString resendLabel() const;
    QString submitLabel() const;

    // Validates; when both fields pass, starts the sign-in. Returns whether
    // it was started.
    Q_INVOKABLE bool submit();
    // Uses the address in the field at the time of the press, which may differ from the one of the
    // failed sign-in.
    Q_INVOKABLE void resend();
    // Pushes on top of this screen, so RegisterForm::close can come back to it.
    Q_INVOKABLE void openRegister() { navigator().push(QStringLiteral("/register")); }
    Q_INVOKABLE void openForgotPassword() { navigator().push(QStringLiteral("/forgot-password")); }

protected:
    void onStart() override;
    // Null while the session holds no failure; otherwise the object belongs to the session.
    const ApiException *currentError() const override;

private:
    Job<void> runResend(QString email);

    // Both are read from the container in the constructor and must outlive the form.
    AuthController &m_auth;
    AuthRepository &m_repository;
    QString m_email;
    QString m_password;
    // On from the start, like the default of AuthRepository::login, so the user has to switch it
    // off to be signed in for this run only.
    bool m_remember = true;
    // True from resend() until runResend() has shown its outcome.
    bool m_resending = false;
    // The two results of the local checks; empty means passed or not checked yet. Only submit
    // fills them, so a fresh form shows no complaint.
    QString m_emailCheck;
    QString m_passwordCheck;
};

// The registration form. The session holds its failure and its busy flag.
class RegisterForm : public pelm::FormModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString firstName READ firstName WRITE setFirstName NOTIFY changed)
    Q_PROPERTY(QString lastName READ lastName WRITE setLastName NOTIFY changed)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY changed)
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY changed)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
    Q_PROPERTY(QString passwordConfirmation READ passwordConfirmation WRITE setPasswordConfirmation NOTIFY changed)
    Q_PROPERTY(bool acceptTerms READ acceptTerms WRITE setAcceptTerms NOTIFY changed)
    Q_PROPERTY(bool acceptDistribution READ acceptDistribution WRITE setAcceptDistribution NOTIFY changed)
    Q_PROPERTY(QString firstNameError READ firstNameError NOTIFY changed)
    Q_PROPERTY(QString lastNameError READ lastNameError NOTIFY changed)
    Q_PROPERTY(QString emailError READ emailError NOTIFY changed)
    Q_PROPERTY(QString phoneError READ phoneError NOTIFY changed)
    Q_PROPERTY(QString usernameError READ usernameError NOTIFY changed)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY changed)
    Q_PROPERTY(QString passwordConfirmationError READ passwordConfirmationError NOTIFY changed)
    Q_PROPERTY(QString acceptTermsError READ acceptTermsError NOTIFY changed)
    Q_PROPERTY(QString acceptDistributionError READ acceptDistributionError NOTIFY changed)
    Q_PROPERTY(QString usernameNote READ usernameNote NOTIFY changed)
    Q_PROPERTY(QString termsUrl READ termsUrl CONSTANT)
    Q_PROPERTY(QString privacyUrl READ privacyUrl CONSTANT)
    Q_PROPERTY(QString distributionUrl READ distributionUrl CONSTANT)
    // The two consents as styled text with their links.
    Q_PROPERTY(QString termsText READ termsText CONSTANT)
    Q_PROPERTY(QString distributionText READ distributionText CONSTANT)
public:
    // Appears only in the note about the profile address. It is not a default: an empty user name
    // still fails checkUsername.
    static inline const QString sampleUsername = QStringLiteral("ivan_petrov");

    explicit RegisterForm(QObject *parent = nullptr);

    QString firstName() const { return m_firstName; }
    void setFirstName(const QString &v) { setText(m_firstName, v); }
    QString lastName() const { return m_lastName; }
    void setLastName(const QString &v) { setText(m_lastName, v); }
    QString email() const { return m_email; }
    void setEmail(const QString &v) { setText(m_email, v); }
    QString phone() const { return m_phone; }
    void setPhone(const QString &v) { setText(m_phone, v); }
    QString username() const { return m_username; }
    void setUsername(const QString &v) { setText(m_username, v); }
    QString password() const { return m_password; }
    void setPassword(const QString &v) { setText(m_password, v); }
    QString passwordConfirmation() const { return m_passwordConfirmation; }
    void setPasswordConfirmation(const QString &v) { setText(m_passwordConfirmation, v); }
    bool acceptTerms() const { return m_acceptTerms; }
    void setAcceptTerms(bool v) { setFlag(m_acceptTerms, v); }
    bool acceptDistribution() const { return m_acceptDistribution; }
    void setAcceptDistribution(bool v) { setFlag(m_acceptDistribution, v); }

    // Each key used with fieldError in this class must also be in the list given to FormModel in
    // the constructor. bannerText takes a listed key as shown under its field and leaves the
    // banner empty for it.
    QString firstNameError() const { return fieldError(m_firstNameCheck, QStringLiteral("first_name")); }
    // The empty first argument means there is no local check, so only the service can put a text
    // here.
    QString lastNameError() const { return fieldError({}, QStringLiteral("last_name")); }
    QString emailError() const { return fieldError(m_emailCheck, QStringLiteral("email")); }
    QString phoneError() const { return fieldError({}, QStringLiteral("phone")); }
    QString usernameError() const { return fieldError(m_usernameCheck, QStringLiteral("username")); }
    QString passwordError() const { return fieldError(m_passwordCheck, QStringLiteral("password")); }
    // Holds the local comparison alone. "password_confirmation" is not among the field keys, so a
    // rejection naming only that key goes above the form.
    QString passwordConfirmationError() const { return m_confirmationCheck; }
    // An unticked consent does not stop submit: it is sent as false, and the service's objection
    // appears here.
    QString acceptTermsError() const { return fieldError({}, QStringLiteral("accept_terms")); }
    QString acceptDistributionError() const { return fieldError({}, QStringLiteral("accept_distribution")); }
    QString usernameNote() const;
    // A rejection whose reasons have no field here shows them above the form.
    QString bannerText() const override;
    bool busy() const override;

    // The path has to begin with a slash, since the slashes at the end of the base are cut off and
    // none is added.
    static QString legalUrl(const QString &path);
    static QString termsUrl() { return legalUrl(QStringLiteral("/terms")); }
    static QString privacyUrl() { return legalUrl(QStringLiteral("/privacy")); }
    static QString distributionUrl() { return legalUrl(QStringLiteral("/consent/distribution")); }
    static QString termsText();
    static QString distributionText();

    // The local check of the user name; empty when it passes.
    static QString checkUsername(const QString &text);

    // Returns true only when the registration was started. False means either that a check failed
    // or that the session was busy; the latter leaves the messages unchanged.
    Q_INVOKABLE bool submit();
    // Back to the sign-in screen.
    Q_INVOKABLE void close() { navigator().back(QStringLiteral("/login")); }
    Q_INVOKABLE bool openLink(const QString &url);

protected:
    // Also clears the session's failure. As that is shared, the message on the sign-in screen
    // below goes as well.
    void onStart() override;
    const ApiException *currentError() const override;

private:
    AuthController &m_auth;
    // Kept as typed, outer spaces included; trimming happens when the request body is built.
    QString m_firstName, m_lastName, m_email, m_phone, m_username, m_password, m_passwordConfirmation;
    // Both consents start unticked, so the user has to give each one.
    bool m_acceptTerms = false;
    bool m_acceptDistribution = false;
    // There is no entry for last name, phone or the consents, which are not checked locally. All
    // of these are replaced together by each submit that gets past the busy guard.
    QString m_firstNameCheck, m_emailCheck, m_usernameCheck, m_passwordCheck, m_confirmationCheck;
};

// The e-mail verification panel. The session holds its failure and its busy
// flag; every failure shows in the banner.
class VerifyEmailForm : public pelm::FormModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email READ email NOTIFY changed)
    // The explanation, as styled text with the address (escaped) in bold.
    Q_PROPERTY(QString bodyHtml READ bodyHtml NOTIFY changed)
    Q_PROPERTY(bool resending READ resending NOTIFY changed)
    Q_PROPERTY(bool canResend READ canResend NOTIFY changed)
    Q_PROPERTY(QString resendLabel READ resendLabel NOTIFY changed)
    // The text of the page's message bar; empty while none is shown.
    Q_PROPERTY(QString barMessage READ barMessage NOTIFY barMessageChanged)
public:
    explicit VerifyEmailForm(QObject *parent = nullptr);

    // Read from the session each time, so the form has no setter and no copy that could go stale.
    // Empty when the session knows no address.
    QString email() const;
    QString bodyHtml() const;
    // Covers the session's operations, not the resend, which has its own flag.
    bool busy() const override;
    bool resending() const { return m_resending; }
    // False without an address, because the request would have nobody to write to, and false while
    // a resend is running.
    bool canResend() const { return !email().isEmpty() && !m_resending; }
    QString resendLabel() const;
    QString barMessage() const { return m_barMessage; }

    // Returns nothing: the result shows up as a change of the session, which onStart passes on as
    // `changed`.
    Q_INVOKABLE void check();
    Q_INVOKABLE void resend();
    // A failed device store is not reported from here, as the session does that itself; other
    // failures are shown.
    Q_INVOKABLE void logout();
    Q_INVOKABLE void dismissBar();

signals:
    // The bar has its own signal, so a new message does not make QML read all the other properties
    // again.
    void barMessageChanged();

protected:
    void onStart() override;
    const ApiException *currentError() const override;

private:
    Job<void> runResend(QString email);
    Job<void> runLogout();
    // The one place that changes the bar's text, so that the signal is not forgotten. An empty
    // text hides the bar, which is how dismissBar works.
    void showBar(const QString &text);

    AuthController &m_auth;
    AuthRepository &m_repository;
    bool m_resending = false;
    QString m_barMessage;
};

// The request for a password-reset link.
class ForgotPasswordForm : public pelm::FormModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(QString emailError READ emailError NOTIFY changed)
    Q_PROPERTY(bool sent READ sent NOTIFY changed)
public:
    explicit ForgotPasswordForm(QObject *parent = nullptr);

    QString email() const { return m_email; }
    void setEmail(const QString &value) { setText(m_email, value); }
    QString emailError() const { return fieldError(m_emailCheck, QStringLiteral("email")); }
    // Becomes true after a successful request and is not reset by this class, so starting over
    // takes a new form.
    bool sent() const { return m_sent; }

    Q_INVOKABLE bool submit();
    Q_INVOKABLE void close() { navigator().back(QStringLiteral("/login")); }

private:
    // Expects submit to have checked the address and called begin(); it calls finish() itself.
    Job<void> run(QString email);

    AuthRepository &m_repository;
    QString m_email;
    QString m_emailCheck;
    bool m_sent = false;
};

// The new password set by a reset link.
class ResetPasswordForm : public pelm::FormModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString token READ token WRITE setToken NOTIFY changed)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
    Q_PROPERTY(QString passwordConfirmation READ passwordConfirmation WRITE setPasswordConfirmation NOTIFY changed)
    Q_PROPERTY(QString emailError READ emailError NOTIFY changed)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY changed)
    Q_PROPERTY(QString passwordConfirmationError READ passwordConfirmationError NOTIFY changed)
    Q_PROPERTY(bool done READ done NOTIFY changed)
public:
    // The number in this text and the limit in submit are written separately, so change both
    // together.
    static inline const QString shortPasswordText = QStringLiteral("Не короче 8 символов");

    explicit ResetPasswordForm(QObject *parent = nullptr);

    // Has no error property of its own, as submit does not check it; a rejected token can show
    // only through the service's failure.
    QString token() const { return m_token; }
    void setToken(const QString &value) { setText(m_token, value); }
    QString email() const { return m_email; }
    void setEmail(const QString &value) { setText(m_email, value); }
    QString password() const { return m_password; }
    void setPassword(const QString &value) { setText(m_password, value); }
    QString passwordConfirmation() const { return m_passwordConfirmation; }
    void setPasswordConfirmation(const QString &value) { setText(m_passwordConfirmation, value); }

    // The e-mail field shows only its own check: the service's word on the
    // address goes to the banner.
    QString emailError() const { return m_emailCheck; }
    QString passwordError() const { return fieldError(m_passwordCheck, QStringLiteral("password")); }
    // Purely the local comparison of the two passwords; the service's view of the repeated one is
    // not shown under the field.
    QString passwordConfirmationError() const { return m_confirmationCheck; }
    QString bannerText() const override;
    // Becomes true once the service has accepted the new password, and nothing in this class sets
    // it back.
    bool done() const { return m_done; }

    Q_INVOKABLE bool submit();
    // Uses go, unlike close in the other forms, which goes back and names the sign-in path for it.
    Q_INVOKABLE void toLogin() { navigator().go(QStringLiteral("/login")); }

private:
    // All four are copies, so edits in the fields during the request do not reach it.
    Job<void> run(QString email, QString password, QString confirmation, QString token);

    AuthRepository &m_repository;
    QString m_token, m_email, m_password, m_passwordConfirmation;
    // Empty means passed or not checked yet; submit starts the request only when all three are
    // empty.
    QString m_emailCheck, m_passwordCheck, m_confirmationCheck;
    bool m_done = false;
};

} // namespace pelm
