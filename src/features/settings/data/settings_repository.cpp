/*
 * Turns the account's settings requests into API calls and their JSON answers into typed results.
 * How strictly an answer is read depends on the request: settings must come as an object, a
 * confirmation text may be missing, and a token list of the wrong shape counts as empty. Failures
 * of the API calls are not caught here, so they pass to whoever awaits the job.
 */
#include "features/settings/data/settings_repository.h"

#include "core/network/api_client.h"
#include "core/providers/root_providers.h"

namespace pelm {

namespace {

std::string str(const QString &text)
{
    return text.toStdString();
}

// The answer's "message": a text, or the fallback when there is none. Any
// other value is a broken answer.
QString messageOr(const Json &body, const QString &fallback)
{
    // No object, no key and null all lead to the fallback, while an empty text is still a text and
    // is returned as it is.
    if (!body.is_object())
        return fallback;
    const auto it = body.find("message");
    if (it == body.end() || it->is_null())
        return fallback;
    if (!it->is_string())
        throw FormatError("\"message\" is not a text");
    return QString::fromStdString(it->get<std::string>());
}

// Both the read and the update go through here, so an answer without an object fails instead of
// passing for default settings.
AccountSettings settingsFrom(const Json &body)
{
    if (!body.is_object())
        throw FormatError("settings answer without a body");
    return AccountSettings::fromJson(body);
}

} // namespace

Json SettingsUpdate::toJson() const
{
    // Each optional is tested for being given, not for its value: with only digestEnabled set to
    // false the body is {"digest_enabled": false}. With nothing given it is an empty object.
    Json body = Json::object();
    if (notifications) {
        Json switches = Json::object();
        for (auto it = notifications->cbegin(); it != notifications->cend(); ++it)
            switches[str(it.key())] = it.value();
        body["notifications"] = std::move(switches);
    }
    if (digestEnabled)
        body["digest_enabled"] = *digestEnabled;
    if (privacy)
        body["privacy"] = privacy->toJson();
    return body;
}

Job<AccountSettings> SettingsRepository::fetchSettings()
{
    const auto response = co_await m_api.get(QStringLiteral("/me/settings"));
    co_return settingsFrom(response.data);
}

Job<AccountSettings> SettingsRepository::updateSettings(SettingsUpdate update)
{
    const Json body = update.toJson();
    const auto response = co_await m_api.patch(QStringLiteral("/me/settings"), body);
    co_return settingsFrom(response.data);
}

Job<QString> SettingsRepository::updatePassword(QString currentPassword, QString password,
                                                        QString passwordConfirmation)
{
    const Json body{
        {"current_password", str(currentPassword)},
        {"password", str(password)},
        {"password_confirmation", str(passwordConfirmation)},
    };
    const auto response = co_await m_api.patch(QStringLiteral("/me/password"), body);
    co_return messageOr(response.data, passwordChangedText);
}

Job<EmailChangeResult> SettingsRepository::updateEmail(QString currentPassword, QString email)
{
    const Json body{
        {"email", str(email.trimmed().toLower())},
        {"current_password", str(currentPassword)},
    };
    const auto response = co_await m_api.patch(QStringLiteral("/me/email"), body);
    EmailChangeResult result;
    result.message = messageOr(response.data, EmailChangeResult::defaultMessage);
    if (response.data.is_object()) {
        const auto it = response.data.find("is_email_verified");
        // Only a boolean false clears the flag. A missing key, null or the text "false" leaves it
        // true.
        result.verified = !(it != response.data.end() && it->is_boolean() && !it->get<bool>());
    }
    co_return result;
}

Job<QList<ApiTokenInfo>> SettingsRepository::fetchTokens()
{
    const auto response = co_await m_api.get(QStringLiteral("/me/tokens"));
    QList<ApiTokenInfo> tokens;
    if (!response.data.is_object())
        co_return tokens;
    const auto data = response.data.find("data");
    // Unlike the settings requests, an answer without an array under "data" is not a failure. The
    // caller gets an empty list, the same as for an account with no tokens.
    if (data == response.data.end() || !data->is_array())
        co_return tokens;
    for (const Json &element : *data) {
        if (element.is_object())
            tokens.push_back(ApiTokenInfo::fromJson(element));
    }
    co_return tokens;
}

Job<void> SettingsRepository::revokeToken(qint64 id)
{
    co_await m_api.del(QStringLiteral("/me/tokens/") + pathSegment(id));
}

Job<void> SettingsRepository::deleteAccount(QString password)
{
    // The password travels in the body of the DELETE request, not in its path.
    const Json body{{"password", str(password)}};
    co_await m_api.del(QStringLiteral("/me"), body);
}

const Provider<SettingsRepository> settingsRepositoryProvider{
    "settingsRepository",
    [](ProviderContainer &c) { return std::make_unique<SettingsRepository>(c.read(apiClientProvider)); }};

} // namespace pelm
