/*
 * Turns a failed request into an error object and answers questions about it. fromTransport()
 * takes its text, code and field errors from a JSON object body when there is one, and otherwise
 * words the failure by its kind or status. fromFailure() brings any other caught exception to the
 * same type. The lookups and the two form helpers at the end read only what was stored then, so
 * they work without a live reply.
 */
#include "core/network/api_exception.h"

namespace pelm {

// m_what is built from the member, not from the parameter, which has been moved from by then; this
// relies on message being declared before m_what. Changing message later leaves what() as it was.
ApiException::ApiException(QString message_, std::optional<int> statusCode_, std::optional<QString> code_,
                           std::optional<Json> body_, std::optional<QMap<QString, QStringList>> errors_)
    : message(std::move(message_)),
      statusCode(statusCode_),
      code(std::move(code_)),
      body(std::move(body_)),
      errors(std::move(errors_)),
      m_what(message.toUtf8())
{
}

QString ApiException::statusText(std::optional<int> statusCode)
{
    // No status counts as 0 and so gets the general text.
    switch (statusCode.value_or(0)) {
    case 401:
        return QStringLiteral("Требуется вход.");
    case 403:
        return QStringLiteral("Недостаточно прав.");
    case 404:
        return QStringLiteral("Не найдено.");
    case 429:
        return QStringLiteral("Слишком много запросов. Попробуйте позже.");
    default:
        return QStringLiteral("Что-то пошло не так. Попробуйте ещё раз.");
    }
}

ApiException ApiException::fromFailure(std::exception_ptr failure, const QString &fallback)
{
    // Rethrowing a null pointer is undefined behaviour, so it is answered before the try.
    if (!failure)
        return ApiException(fallback);
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &error) {
        // Only a blank message is replaced, and only when there is a fallback to put in its place.
        // The rest is carried over: a 403 with code "profile_hidden" and a blank message shows the
        // fallback, yet isProfileHidden() stays true.
        if (!error.message.trimmed().isEmpty() || fallback.isEmpty())
            return error;
        return ApiException(fallback, error.statusCode, error.code, error.body, error.errors);
    } catch (...) {
        return ApiException(fallback);
    }
}

ApiException ApiException::fromTransport(const TransportFailure &failure)
{
    // A body that is valid JSON but no object, such as an array, is passed over and the failure is
    // worded below.
    if (failure.body && failure.body->is_object()) {
        const Json &body = *failure.body;
        std::optional<QMap<QString, QStringList>> errors;
        const Json &rawErrors = field::at(body, "errors");
        if (rawErrors.is_object()) {
            QMap<QString, QStringList> map;
            for (auto it = rawErrors.begin(); it != rawErrors.end(); ++it) {
                // For {"email": ["a", "b"], "name": "x", "age": null} the map holds two messages
                // for email, one for name and an empty list for age, which errorFor() reports as
                // no error.
                QStringList messages;
                if (it.value().is_array()) {
                    for (const Json &m : it.value())
                        messages.push_back(textForm(m));
                } else if (!it.value().is_null()) {
                    // Outside the service's format; keep the one message rather than lose it.
                    messages.push_back(textForm(it.value()));
                }
                map.insert(QString::fromStdString(it.key()), messages);
            }
            errors = std::move(map);
        }
        const Json &rawMessage = field::at(body, "message");
        // An empty message stays empty: whoever shows it then words the
        // failure in its own terms (errorText with the screen's fallback).
        QString message = rawMessage.is_string() ? toQString(rawMessage) : statusText(failure.statusCode);
        // A code of another type is left out here but can still be found in the stored body.
        const Json &rawCode = field::at(body, "code");
        std::optional<QString> code;
        if (rawCode.is_string())
            code = toQString(rawCode);
        return ApiException(std::move(message), failure.statusCode, std::move(code), body, std::move(errors));
    }
    switch (failure.kind) {
    case TransportFailureKind::Connection:
    case TransportFailureKind::ConnectTimeout:
    case TransportFailureKind::ReceiveTimeout:
        return ApiException(noConnectionText, failure.statusCode);
    default:
        return ApiException(statusText(failure.statusCode), failure.statusCode);
    }
}

std::optional<Json> ApiException::data() const
{
    if (!body)
        return std::nullopt;
    return parseMap(field::at(*body, "data"));
}

std::optional<QString> ApiException::errorFor(const QString &fieldName) const
{
    if (!errors)
        return std::nullopt;
    auto it = errors->constFind(fieldName);
    // The iterator is tested against the end before it is dereferenced; a field listed with no
    // messages counts as one without an error.
    if (it == errors->constEnd() || it->isEmpty())
        return std::nullopt;
    return it->first();
}

bool ApiException::isEmailUnverified() const
{
    if (statusCode != 403)
        return false;
    // When a code is present it alone decides, whatever the message says. The wording is consulted
    // only without one, lowercased because the prefix it is compared with is lowercase.
    if (code)
        return *code == QLatin1String("email_unverified");
    return message.toLower().startsWith(QStringLiteral("подтвердите"));
}

bool ApiException::hasCode(int status, const char *expected) const
{
    return statusCode == status && code && *code == QLatin1String(expected);
}

QString bannerMessage(const std::optional<ApiException> &error, const QStringList &fieldKeys)
{
    if (!error)
        return {};
    if (error->statusCode == 422) {
        // With errors for "email" only, the keys "email" and "name" give an empty banner, while
        // "name" alone gives the message.
        for (const QString &key : fieldKeys) {
            if (error->errorFor(key))
                return {};
        }
    }
    return error->message;
}

QString fieldMessage(const std::optional<ApiException> &error, const QString &key)
{
    return error ? error->errorFor(key).value_or(QString()) : QString();
}

} // namespace pelm
