/*
 * Sends the account requests through the API client and keeps the device's token storage in step
 * with their answers. Sign-in and registration both end in storeSession, which reads the whole
 * answer before it touches the storage and reports where the token ended up. The message requests
 * return the service's own text or a fixed fallback. Failed requests reach the caller as
 * exceptions, except in logout, which ignores an ApiException so that the local session is still
 * cleared.
 */
#include "features/auth/data/auth_repository.h"

#include "core/providers/root_providers.h"

#include <QSysInfo>

namespace pelm {

namespace {

std::string str(const QString &text)
{
    return text.toStdString();
}

// The answer's "message" when it is a text, else the fallback.
QString messageOr(const Json &body, const QString &fallback)
{
    // The fallback covers a body that is no object, a missing key and a value that is no text. An
    // empty text still counts as a message and is returned.
    if (body.is_object()) {
        auto it = body.find("message");
        if (it != body.end() && it->is_string())
            return QString::fromStdString(it->get<std::string>());
    }
    return fallback;
}

} // namespace

Json RegistrationData::toJson() const
{
    // Only the e-mail is lower-cased, and the passwords go out exactly as typed, because spaces
    // may belong to them. An e-mail typed with outer spaces and capitals is sent without either.
    return Json{
        {"first_name", str(firstName.trimmed())},
        {"last_name", str(lastName.trimmed())},
        {"username", str(username.trimmed())},
        {"email", str(email.trimmed().toLower())},
        {"phone", str(phone.trimmed())},
        {"password", str(password)},
        {"password_confirmation", str(passwordConfirmation)},
        {"accept_terms", acceptTerms},
        {"accept_distribution", acceptDistribution},
    };
}

AuthRepository::AuthRepository(ApiClient &api, TokenStorage &tokens) : m_api(api), m_tokens(tokens) {}

QString AuthRepository::deviceNameFor(const QString &osName)
{
    // "Windows" and " windows " both give "windows (Пелм)"; a name of nothing but spaces gives the
    // product name alone.
    const QString os = osName.trimmed().toLower();
    if (os.isEmpty())
        return productName;
    return os + QStringLiteral(" (") + productName + QLatin1Char(')');
}

QString AuthRepository::deviceName()
{
#if defined(Q_OS_WIN)
    return deviceNameFor(QStringLiteral("windows"));
#elif defined(Q_OS_LINUX)
    return deviceNameFor(QStringLiteral("linux"));
#elif defined(Q_OS_MACOS)
    return deviceNameFor(QStringLiteral("macos"));
#else
    return deviceNameFor(QSysInfo::kernelType());
#endif
}

Job<SignedIn> AuthRepository::login(QString email, QString password, bool remember)
{
    const Json body{{"email", str(email)}, {"password", str(password)}, {"device_name", str(deviceName())}};
    const auto response = co_await m_api.post(QStringLiteral("/login"), body);
    co_return co_await storeSession(response.data, remember);
}

Job<SignedIn> AuthRepository::registerAccount(RegistrationData data)
{
    Json body = data.toJson();
    // The device name is not something the user types, so it joins the body here and not in
    // RegistrationData.
    body["device_name"] = str(deviceName());
    const auto response = co_await m_api.post(QStringLiteral("/register"), body);
    // Registration offers no choice about being remembered, so it always tries the store first.
    co_return co_await storeSession(response.data, true);
}

// Ends in one of three ways: without `remember` the result is ThisRunOnly, a StorageError while
// writing the token gives StoreUnavailable, and otherwise the default Stored stands. A FormatError
// comes before any of them.
Job<SignedIn> AuthRepository::storeSession(Json body, bool remember)
{
    // Everything is read before anything is stored, so a broken answer
    // leaves the device as it was.
    if (!body.is_object())
        throw FormatError("session answer without a body");
    const auto userIt = body.find("user");
    if (userIt == body.end() || !userIt->is_object())
        throw FormatError("session answer without a user");
    SignedIn result{User::fromJson(*userIt)};
    const auto tokenIt = body.find("token");
    if (tokenIt == body.end() || !tokenIt->is_string())
        throw FormatError("session answer without a token");
    const QString token = QString::fromStdString(tokenIt->get<std::string>());

    if (!remember) {
        // Nothing of this session may outlive the run, nor may an older
        // session stored earlier come back in its place at the next start.
        try {
            co_await m_tokens.clear();
        } catch (const StorageError &) {
        }
        // Must follow the clear, which also drops a token held in memory. A StorageError from the
        // clear does not stop the sign-in.
        m_tokens.holdInMemory(token);
        result.keeping = SessionKeeping::ThisRunOnly;
        co_return result;
    }

    bool stored = false;
    try {
        co_await m_tokens.write(token);
        stored = true;
    } catch (const StorageError &) {
        // No usable keychain must not lock the user out: the session goes on
        // in memory for this run, and the caller says so.
    } catch (...) {
        // Any other failure ends the sign-in, so the storage drops its cached token before the
        // exception goes on to the caller.
        m_tokens.forgetCached();
        throw;
    }
    if (!stored) {
        m_tokens.holdInMemory(token);
        result.keeping = SessionKeeping::StoreUnavailable;
        co_return result;
    }

    if (result.user.email) {
        // The flag carries the failure out of the handler, because C++ forbids co_await inside a
        // catch block and the removal below has to be awaited.
        bool emailStored = false;
        try {
            co_await m_tokens.writeEmail(*result.user.email);
            emailStored = true;
        } catch (const StorageError &) {
        }
        if (!emailStored) {
            // The token is stored, so the session stands; an older account's
            // address must not stay behind as if it were this one's.
            try {
                // Goes straight to the underlying store and removes the e-mail key alone; clearing
                // everything would also delete the token just written.
                co_await m_tokens.store().remove(TokenStorage::emailKey);
            } catch (const StorageError &) {
            }
        }
    }
    co_return result;
}

Job<User> AuthRepository::me()
{
    const auto response = co_await m_api.get(QStringLiteral("/me"));
    if (!response.data.is_object())
        throw FormatError("current user answer without a body");
    // The user sits under "data" here, while a session answer has it under "user".
    const auto data = response.data.find("data");
    if (data == response.data.end() || !data->is_object())
        throw FormatError("current user answer without data");
    co_return User::fromJson(*data);
}

Job<void> AuthRepository::logout()
{
    try {
        co_await m_api.post(QStringLiteral("/logout"));
    } catch (const ApiException &) {
    }
    // A StorageError from this step is not caught, so callers have to expect it, as
    // VerifyEmailForm::runLogout does.
    co_await m_tokens.clear();
}

Job<QString> AuthRepository::resendVerification(QString email)
{
    // Built before the await: GCC 12 mis-compiles braced temporaries in it.
    const Json body{{"email", str(email.trimmed())}};
    const auto response = co_await m_api.post(QStringLiteral("/email/verification-notification"), body);
    co_return messageOr(response.data, verificationSentText);
}

Job<QString> AuthRepository::forgotPassword(QString email)
{
    const Json body{{"email", str(email.trimmed())}};
    const auto response = co_await m_api.post(QStringLiteral("/password/forgot"), body);
    co_return messageOr(response.data, recoverySentText);
}

Job<QString> AuthRepository::resetPassword(QString email, QString password, QString passwordConfirmation,
                                                   QString token)
{
    // The address is trimmed and lower-cased as in registration, so both requests send the same
    // form of it. Token and passwords stay untouched.
    const Json body{
        {"token", str(token)},
        {"email", str(email.trimmed().toLower())},
        {"password", str(password)},
        {"password_confirmation", str(passwordConfirmation)},
    };
    const auto response = co_await m_api.post(QStringLiteral("/password/reset"), body);
    co_return messageOr(response.data, passwordChangedText);
}

Job<bool> AuthRepository::hasToken()
{
    const auto token = co_await m_tokens.read();
    co_return token.has_value();
}

Job<std::optional<QString>> AuthRepository::storedEmail()
{
    co_return co_await m_tokens.readEmail();
}

Job<void> AuthRepository::rememberEmail(QString email)
{
    // Keeps the address exactly as given, without trimming or lower-casing.
    co_await m_tokens.writeEmail(email);
}

Job<void> AuthRepository::clearToken()
{
    co_await m_tokens.clear();
}

// The repository holds references to both objects read here, so they must live at least as long as
// it does.
const Provider<AuthRepository> authRepositoryProvider{"authRepository", [](ProviderContainer &c) {
                                                          return std::make_unique<AuthRepository>(
                                                              c.read(apiClientProvider), c.read(tokenStorageProvider));
                                                      }};

} // namespace pelm
