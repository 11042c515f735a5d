#pragma once

#include "core/models/json_utils.h"
#include "core/network/api_exception.h"

#include <QCoroTask>
#include <QIODevice>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <variant>

namespace pelm {

class TokenStorage;

// What a file part of a multipart body says of its content.
enum class PartType {
    // Looked up from the file name's extension; "application/octet-stream"
    // when the extension is unknown.
    FromName,
    // No Content-Type line at all: the service makes of the bytes what they are.
    Untyped,
};

// One file of a multipart body: bytes held in memory, or a file on disk that
// is read piece by piece while the body goes out.
struct MultipartFile {
    QString field;
    QByteArray bytes;
    QString fileName;
    QString mimeType; // empty: as `type` says
    // When set, the part's content is this file, streamed; `bytes` is unused.
    QString path;
    PartType type = PartType::FromName;
};

// A file of a multipart body could not be opened or read whole; the request
// was not sent. Not an ApiException: the service was never asked.
class UploadReadError : public std::runtime_error {
public:
    explicit UploadReadError(const QString &path)
        : std::runtime_error("cannot read the file to upload: " + path.toStdString()), m_path(path)
    {
    }
    const QString &path() const { return m_path; }

private:
    QString m_path;
};

// A multipart form body: text fields and files, in the order given.
struct MultipartForm {
    QList<QPair<QString, QString>> fields;
    QList<MultipartFile> files;
};

using RequestBody = std::variant<std::monostate, Json, MultipartForm>;

// The wire form of a multipart body as a device that reads the files given by
// path only as the body is read, and refuses to rewind. Every file is opened
// here, so that the body's size is known up front; a file that cannot be
// opened throws UploadReadError. A file that shrinks meanwhile makes the read
// fail rather than send a short body.
std::unique_ptr<QIODevice> openMultipartBody(const MultipartForm &form, const QByteArray &boundary);
using QueryParams = QList<QPair<QString, QVariant>>;
// Bytes sent and bytes in all while a body uploads.
using ProgressCallback = std::function<void(qint64 sent, qint64 total)>;

struct ApiResponse {
    int statusCode = 0;
    // The decoded body; null when the body was empty or not JSON.
    Json data;
};

// An answer's body as JSON; none when it is empty, is not JSON, or nests
// deeper than any answer of the service.
std::optional<Json> decodeBody(const QByteArray &bytes);

// Percent-encodes an outside value (a user name, slug, token, id from a
// link) as exactly one path segment, so it can never add segments, climb up
// with "..", or start a query or fragment.
QString pathSegment(const QString &value);
QString pathSegment(qint64 id);

// Network access for everything that may carry the bearer token. A request
// that carries "Authorization" follows a redirect only while it stays on the
// service's own origin; any other redirect ends the reply, since Qt would copy
// the header into the redirected request. Requests without the token follow
// redirects as usual (never from https down to http).
class TokenSafeNetworkAccessManager : public QNetworkAccessManager {
public:
    explicit TokenSafeNetworkAccessManager(QObject *parent = nullptr);

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoingData) override;
};

// The one client of the service's REST interface.
class ApiClient : public QObject {
    Q_OBJECT
public:
    struct Timeouts {
        std::chrono::milliseconds connect{15000};
        std::chrono::milliseconds receive{30000};
    };

    ApiClient(TokenStorage &tokens, std::function<void()> onUnauthorized, QObject *parent = nullptr);
    ~ApiClient() override;

    QCoro::Task<ApiResponse> get(QString path, QueryParams query = {});
    QCoro::Task<ApiResponse> post(QString path, RequestBody data = {}, ProgressCallback onSendProgress = {});
    QCoro::Task<ApiResponse> patch(QString path, RequestBody data = {});
    QCoro::Task<ApiResponse> put(QString path, RequestBody data = {});
    QCoro::Task<ApiResponse> del(QString path, std::optional<Json> data = std::nullopt);

    // The long-lived network manager, for downloads of private files.
    QNetworkAccessManager &http() { return *m_http; }

    // "<base>/api/v1"
    static QString apiRoot();
    QUrl urlFor(const QString &path, const QueryParams &query = {}) const;
    // True when the address belongs to the service's own origin, the only one
    // the bearer token may be sent to.
    static bool isOwnOrigin(const QUrl &url);

    void setTimeouts(Timeouts timeouts) { m_timeouts = timeouts; }
    void setUnauthorizedHandler(std::function<void()> handler) { m_onUnauthorized = std::move(handler); }

private:
    QCoro::Task<ApiResponse> send(QByteArray verb, QUrl url, RequestBody body, ProgressCallback progress);

    TokenStorage &m_tokens;
    std::function<void()> m_onUnauthorized;
    QNetworkAccessManager *m_http;
    Timeouts m_timeouts;
};

} // namespace pelm
