#pragma once

#include "core/models/json_utils.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

namespace pelm {

// How a request failed below the HTTP status: what the transport saw.
enum class TransportFailureKind {
    BadStatus,        // a response arrived with a non-2xx status
    Connection,       // refused, reset, host not found, TLS failure
    ConnectTimeout,
    ReceiveTimeout,
    Cancelled,
    Other,
};

struct TransportFailure {
    TransportFailureKind kind = TransportFailureKind::Other;
    std::optional<int> statusCode;
    // The decoded response body; none when there was no body or it was not JSON.
    std::optional<Json> body;
};

// The one error of every service call: a Russian message ready to show, and
// what the service said about it.
class ApiException : public std::exception {
public:
    explicit ApiException(QString message, std::optional<int> statusCode = std::nullopt,
                          std::optional<QString> code = std::nullopt, std::optional<Json> body = std::nullopt,
                          std::optional<QMap<QString, QStringList>> errors = std::nullopt);

    static ApiException fromTransport(const TransportFailure &failure);
    // The failure itself when it is an ApiException, else one with the
    // fallback text (a bad answer, a broken promise of the code).
    static ApiException fromFailure(std::exception_ptr failure, const QString &fallback);
    static QString statusText(std::optional<int> statusCode);

    static inline const QString noConnectionText = QStringLiteral("Нет соединения с сервером.");

    QString message;
    std::optional<int> statusCode;
    std::optional<QString> code;
    std::optional<Json> body;
    std::optional<QMap<QString, QStringList>> errors;

    std::optional<Json> data() const;
    std::optional<QString> errorFor(const QString &field) const;

    bool isEmailUnverified() const;
    bool isNoConversation() const { return hasCode(404, "no_conversation"); }
    bool isCommunityBanned() const { return hasCode(403, "community_banned"); }
    bool isInviteLinkExpired() const { return hasCode(403, "invite_link_expired"); }
    bool isProfileHidden() const { return hasCode(403, "profile_hidden"); }
    bool isBlockedByThem() const { return hasCode(403, "blocked_by_them"); }
    bool isBlockedByMe() const { return hasCode(403, "blocked_by_me"); }
    bool isCommunityPrivate() const { return hasCode(403, "community_private"); }

    const char *what() const noexcept override { return m_what.constData(); }

private:
    bool hasCode(int status, const char *expected) const;
    QByteArray m_what;
};

// What a form shows above its fields for a failure: the message of any
// failure but a rejection (422) that names one of the form's own fields,
// which shows under that field instead. A rejection naming none of them
// still reaches the user here. Empty without a failure.
QString bannerMessage(const std::optional<ApiException> &error, const QStringList &fieldKeys);
// The service's first message for a form field, empty when none.
QString fieldMessage(const std::optional<ApiException> &error, const QString &key);

} // namespace pelm
