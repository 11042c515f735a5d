#include "core/network/api_client.h"

#include "core/config/env.h"
#include "core/storage/token_storage.h"

#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QHttpMultiPart>
#include <QMimeDatabase>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>

namespace pelm {

namespace {

QString queryValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return value.toString();
}

TransportFailureKind kindOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return TransportFailureKind::Connection;
    case QNetworkReply::OperationCanceledError:
        return TransportFailureKind::Cancelled;
    default:
        return TransportFailureKind::Other;
    }
}

// Deeper than any answer of the service; a body nested further would only
// exhaust the stack while being copied or freed.
constexpr int kMaxBodyDepth = 256;
// Far larger than any answer of the service; a longer body is refused before
// it fills memory. Files are downloaded through http(), not here.
constexpr qint64 kMaxBodyBytes = 16 * 1024 * 1024;

bool nestsTooDeep(const QByteArray &bytes)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : bytes) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxBodyDepth)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

} // namespace

std::optional<Json> decodeBody(const QByteArray &bytes)
{
    if (bytes.trimmed().isEmpty() || nestsTooDeep(bytes))
        return std::nullopt;
    Json decoded = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, /*allow_exceptions=*/false);
    if (decoded.is_discarded())
        return std::nullopt;
    return decoded;
}

namespace {

QHttpMultiPart *buildMultipart(const MultipartForm &form, QObject *parent)
{
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType, parent);
    auto quoted = [](const QString &text) {
        QString escaped = text;
        escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
        escaped.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        return QLatin1Char('"') + escaped + QLatin1Char('"');
    };
    for (const auto &[name, value] : form.fields) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QString(QStringLiteral("form-data; name=") + quoted(name)).toUtf8());
        part.setBody(value.toUtf8());
        multipart->append(part);
    }
    static const QMimeDatabase mimeDatabase;
    for (const MultipartFile &file : form.files) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QString(QStringLiteral("form-data; name=") + quoted(file.field)
                               + QStringLiteral("; filename=") + quoted(file.fileName))
                           .toUtf8());
        const QString mime = file.mimeType.isEmpty()
            ? mimeDatabase.mimeTypeForFile(file.fileName, QMimeDatabase::MatchExtension).name()
            : file.mimeType;
        part.setHeader(QNetworkRequest::ContentTypeHeader, mime);
        part.setBody(file.bytes);
        multipart->append(part);
    }
    return multipart;
}

} // namespace

QString pathSegment(const QString &value)
{
    QByteArray encoded = value.toUtf8().toPercentEncoding();
    // "." and ".." are unreserved, yet as a whole segment they move the path.
    if (encoded == "." || encoded == "..")
        encoded.replace('.', "%2E");
    return QString::fromLatin1(encoded);
}

QString pathSegment(qint64 id)
{
    return QString::number(id);
}

ApiClient::ApiClient(TokenStorage &tokens, std::function<void()> onUnauthorized, QObject *parent)
    : QObject(parent), m_tokens(tokens), m_onUnauthorized(std::move(onUnauthorized)),
      m_http(new QNetworkAccessManager(this))
{
    m_http->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

ApiClient::~ApiClient() = default;

QString ApiClient::apiRoot()
{
    return Env::apiBaseUrl() + QStringLiteral("/api/v1");
}

QUrl ApiClient::urlFor(const QString &path, const QueryParams &query) const
{
    QString relative = path;
    if (!relative.startsWith(QLatin1Char('/')))
        relative.prepend(QLatin1Char('/'));
    QUrl url(apiRoot() + relative, QUrl::StrictMode);
    if (!query.isEmpty()) {
        QUrlQuery q(url);
        for (const auto &[key, value] : query)
            q.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(key)),
                           QString::fromLatin1(QUrl::toPercentEncoding(queryValue(value))));
        url.setQuery(q.query(QUrl::FullyEncoded), QUrl::StrictMode);
    }
    return url;
}

bool ApiClient::isOwnOrigin(const QUrl &url)
{
    const QUrl base(Env::apiBaseUrl());
    return url.scheme().compare(base.scheme(), Qt::CaseInsensitive) == 0
        && url.host().compare(base.host(), Qt::CaseInsensitive) == 0
        && url.port(url.scheme() == QLatin1String("https") ? 443 : 80)
        == base.port(base.scheme() == QLatin1String("https") ? 443 : 80);
}

QCoro::Task<ApiResponse> ApiClient::get(QString path, QueryParams query)
{
    co_return co_await send("GET", urlFor(path, query), {}, {});
}

QCoro::Task<ApiResponse> ApiClient::post(QString path, RequestBody data, ProgressCallback onSendProgress)
{
    co_return co_await send("POST", urlFor(path), std::move(data), std::move(onSendProgress));
}

QCoro::Task<ApiResponse> ApiClient::patch(QString path, RequestBody data)
{
    co_return co_await send("PATCH", urlFor(path), std::move(data), {});
}

QCoro::Task<ApiResponse> ApiClient::put(QString path, RequestBody data)
{
    co_return co_await send("PUT", urlFor(path), std::move(data), {});
}

QCoro::Task<ApiResponse> ApiClient::del(QString path, std::optional<Json> data)
{
    RequestBody body;
    if (data)
        body = std::move(*data);
    co_return co_await send("DELETE", urlFor(path), std::move(body), {});
}

QCoro::Task<ApiResponse> ApiClient::send(QByteArray verb, QUrl url, RequestBody body, ProgressCallback progress)
{
    QPointer<ApiClient> self(this);
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    // Our own time-outs below tell connecting from waiting for an answer.
    request.setTransferTimeout(0);

    const std::optional<QString> token = co_await m_tokens.read();
    if (!self)
        throw ApiException(ApiException::statusText(std::nullopt));
    if (token && isOwnOrigin(url))
        request.setRawHeader("Authorization", "Bearer " + token->toUtf8());

    QNetworkReply *reply = nullptr;
    if (const Json *json = std::get_if<Json>(&body)) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        reply = m_http->sendCustomRequest(request, verb, toBytes(*json));
    } else if (const MultipartForm *form = std::get_if<MultipartForm>(&body)) {
        QHttpMultiPart *multipart = buildMultipart(*form, nullptr);
        reply = m_http->sendCustomRequest(request, verb, multipart);
        multipart->setParent(reply);
    } else {
        reply = m_http->sendCustomRequest(request, verb);
    }

    // Connect time-out until the request goes out; receive time-out while
    // waiting for the answer, restarted by every byte that arrives. Neither
    // runs while an upload is still sending.
    struct Watch {
        bool sent = false;
        bool uploading = false;
        std::optional<TransportFailureKind> timedOut;
    };
    auto watch = std::make_shared<Watch>();
    // With a body, the answer is awaited only once its last byte has gone out.
    watch->uploading = !std::holds_alternative<std::monostate>(body);
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    const auto receive = m_timeouts.receive;
    QObject::connect(timer, &QTimer::timeout, reply, [watch, reply] {
        watch->timedOut = watch->sent ? TransportFailureKind::ReceiveTimeout : TransportFailureKind::ConnectTimeout;
        reply->abort();
    });
    auto awaitAnswer = [watch, timer, receive] {
        watch->sent = true;
        if (watch->uploading)
            timer->stop();
        else
            timer->start(receive);
    };
    QObject::connect(reply, &QNetworkReply::requestSent, reply, awaitAnswer);
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply,
                     [progress, watch, timer, awaitAnswer](qint64 sent, qint64 total) {
                         // Qt reports a stray (0, 0) once the upload is over.
                         if (sent == 0 && total == 0)
                             return;
                         if (progress)
                             progress(sent, total);
                         if (sent <= 0)
                             return;
                         watch->sent = true;
                         watch->uploading = total <= 0 || sent < total;
                         if (watch->uploading)
                             timer->stop();
                         else
                             awaitAnswer();
                     });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [watch, timer, receive] {
        watch->sent = true;
        watch->uploading = false;
        timer->start(receive);
    });
    // The reply holds at most one byte past the limit: a longer body stops
    // there and is refused.
    reply->setReadBufferSize(kMaxBodyBytes + 1);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [watch, timer, receive, reply] {
        watch->sent = true;
        watch->uploading = false;
        if (reply->bytesAvailable() > kMaxBodyBytes)
            reply->abort();
        else
            timer->start(receive);
    });
    timer->start(m_timeouts.connect);

    co_await qCoro(reply).waitForFinished();
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owned(reply, [](QNetworkReply *r) { r->deleteLater(); });
    timer->stop();

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    std::optional<int> status;
    if (statusAttribute.isValid())
        status = statusAttribute.toInt();
    const QByteArray bytes = reply->isOpen() ? reply->readAll() : QByteArray();

    if (reply->error() == QNetworkReply::NoError && status && *status >= 200 && *status < 300) {
        ApiResponse response;
        response.statusCode = *status;
        if (auto decoded = decodeBody(bytes))
            response.data = std::move(*decoded);
        co_return response;
    }

    TransportFailure failure;
    failure.statusCode = status;
    if (status) {
        failure.kind = TransportFailureKind::BadStatus;
        failure.body = decodeBody(bytes);
    } else if (watch->timedOut) {
        failure.kind = *watch->timedOut;
    } else {
        failure.kind = kindOf(reply->error());
    }
    if (status == 401 && self && m_onUnauthorized)
        m_onUnauthorized();
    throw ApiException::fromTransport(failure);
}

} // namespace pelm
