#include "core/network/api_client.h"
#include "core/network/reply_done.h"

#include "core/utils/job.h"

#include "core/config/env.h"
#include "core/storage/token_storage.h"

#include <QFile>
#include <QIODevice>
#include <QMimeDatabase>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>
#include <QUuid>

#include <coroutine>
#include <cstring>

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
    // The connection closed before the answer and the request was not sent again.
    case QNetworkReply::ContentReSendError:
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

// One stretch of a request body: bytes in memory, or a whole file read only
// when the body gets that far.
struct BodyPiece {
    QByteArray bytes;
    std::shared_ptr<QFile> file;
    qint64 size = 0;

    static BodyPiece of(QByteArray bytes)
    {
        const qint64 size = bytes.size();
        return {std::move(bytes), nullptr, size};
    }
};

// Opens a file to upload and fixes its size now, so that the body's length is
// known before the first byte goes out.
BodyPiece filePiece(const QString &path)
{
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly) || file->isSequential())
        throw UploadReadError(path);
    return {{}, file, file->size()};
}

// The parts of a multipart form body in wire order. In-memory bytes are
// shared, not copied; files are opened, not read.
QList<BodyPiece> multipartPieces(const MultipartForm &form, const QByteArray &boundary)
{
    auto quoted = [](const QString &text) {
        QString escaped = text;
        escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
        escaped.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        return QByteArray('"' + escaped.toUtf8() + '"');
    };
    const QByteArray delimiter = "--" + boundary + "\r\n";
    QList<BodyPiece> pieces;
    for (const auto &[name, value] : form.fields) {
        pieces.push_back(BodyPiece::of(delimiter + "Content-Disposition: form-data; name=" + quoted(name) + "\r\n\r\n"
                                       + value.toUtf8() + "\r\n"));
    }
    static const QMimeDatabase mimeDatabase;
    for (const MultipartFile &file : form.files) {
        QByteArray head = delimiter + "Content-Disposition: form-data; name=" + quoted(file.field)
            + "; filename=" + quoted(file.fileName) + "\r\n";
        if (!file.mimeType.isEmpty())
            head += "Content-Type: " + file.mimeType.toUtf8() + "\r\n";
        else if (file.type == PartType::FromName)
            head += "Content-Type: "
                + mimeDatabase.mimeTypeForFile(file.fileName, QMimeDatabase::MatchExtension).name().toUtf8() + "\r\n";
        pieces.push_back(BodyPiece::of(head + "\r\n"));
        pieces.push_back(file.path.isEmpty() ? BodyPiece::of(file.bytes) : filePiece(file.path));
        pieces.push_back(BodyPiece::of("\r\n"));
    }
    pieces.push_back(BodyPiece::of("--" + boundary + "--\r\n"));
    return pieces;
}

// The body of every request but a GET, sent at most once. Qt writes a request
// again, unasked, when a kept-alive connection closes before the answer; it
// needs to rewind the body for that, which this device refuses: the service
// may already have acted on the first copy (a second post, a second message).
class SingleSendBody final : public QIODevice {
public:
    explicit SingleSendBody(QList<BodyPiece> pieces) : m_pieces(std::move(pieces))
    {
        for (const BodyPiece &piece : std::as_const(m_pieces))
            m_size += piece.size;
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }
    bool reset() override { return false; }
    bool seek(qint64 position) override { return position == pos() && QIODevice::seek(position); }

protected:
    qint64 readData(char *out, qint64 maxSize) override
    {
        qint64 done = 0;
        while (done < maxSize && m_piece < m_pieces.size()) {
            const BodyPiece &piece = m_pieces.at(m_piece);
            const qint64 n = qMin(maxSize - done, piece.size - m_offset);
            if (piece.file) {
                const qint64 read = piece.file->read(out + done, n);
                // A file cut short after it was measured: better no request
                // than one whose body ends early.
                if (read <= 0 && n > 0) {
                    setErrorString(QStringLiteral("the file to upload changed while it was sent"));
                    return -1;
                }
                done += read;
                m_offset += read;
            } else {
                std::memcpy(out + done, piece.bytes.constData() + m_offset, size_t(n));
                done += n;
                m_offset += n;
            }
            if (m_offset == piece.size) {
                if (piece.file)
                    piece.file->close();
                ++m_piece;
                m_offset = 0;
            }
        }
        return done;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QList<BodyPiece> m_pieces;
    qsizetype m_piece = 0;
    qint64 m_offset = 0;
    qint64 m_size = 0;
};

} // namespace

std::unique_ptr<QIODevice> openMultipartBody(const MultipartForm &form, const QByteArray &boundary)
{
    return std::make_unique<SingleSendBody>(multipartPieces(form, boundary));
}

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

TokenSafeNetworkAccessManager::TokenSafeNetworkAccessManager(QObject *parent) : QNetworkAccessManager(parent)
{
    setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

QNetworkReply *TokenSafeNetworkAccessManager::createRequest(Operation op, const QNetworkRequest &original,
                                                            QIODevice *outgoingData)
{
    if (original.rawHeader("Authorization").isEmpty())
        return QNetworkAccessManager::createRequest(op, original, outgoingData);
    QNetworkRequest request(original);
    // Every hop of the redirect chain asks first.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply *reply = QNetworkAccessManager::createRequest(op, request, outgoingData);
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl &target) {
        if (ApiClient::isOwnOrigin(target))
            emit reply->redirectAllowed();
        else
            reply->abort();
    });
    return reply;
}

ApiClient::ApiClient(TokenStorage &tokens, std::function<void()> onUnauthorized, QObject *parent)
    : QObject(parent), m_tokens(tokens), m_onUnauthorized(std::move(onUnauthorized)),
      m_http(new TokenSafeNetworkAccessManager(this))
{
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
    // QUrl decodes "%2E" back to ".", and a "." or ".." segment is then merged
    // away on the way out: a member named ".." of "/friend-lists/7/members/.."
    // would delete the list itself. Such a value goes with its "%" escaped
    // once more, so it stays one segment that names nothing.
    QStringList segments = relative.split(QLatin1Char('/'));
    for (QString &segment : segments) {
        if (segment.compare(QLatin1String("%2E"), Qt::CaseInsensitive) == 0
            || segment.compare(QLatin1String("%2E%2E"), Qt::CaseInsensitive) == 0)
            segment.replace(QLatin1Char('%'), QLatin1String("%25"));
    }
    QUrl url(apiRoot() + segments.join(QLatin1Char('/')), QUrl::StrictMode);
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
    // A read for a job whose owner went away is aborted; a write runs to its
    // end, since the service may have acted on it already.
    const CancelToken cancel = verb == "GET" ? CancelToken::current() : CancelToken();
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    // Our own time-outs below tell connecting from waiting for an answer.
    request.setTransferTimeout(0);

    const std::optional<QString> token = co_await m_tokens.read();
    if (!self)
        throw ApiException(ApiException::statusText(std::nullopt));
    if (cancel.isCancelled())
        throw ApiException::fromTransport({TransportFailureKind::Cancelled});
    if (token && isOwnOrigin(url))
        request.setRawHeader("Authorization", "Bearer " + token->toUtf8());

    QNetworkReply *reply = nullptr;
    qint64 bodySize = 0;
    if (verb == "GET") {
        reply = m_http->sendCustomRequest(request, verb);
    } else {
        std::unique_ptr<QIODevice> owned;
        if (const Json *json = std::get_if<Json>(&body)) {
            request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
            owned = std::make_unique<SingleSendBody>(QList<BodyPiece>{BodyPiece::of(toBytes(*json))});
        } else if (const MultipartForm *form = std::get_if<MultipartForm>(&body)) {
            const QByteArray boundary = "pelm-" + QUuid::createUuid().toByteArray(QUuid::Id128);
            request.setRawHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
            owned = openMultipartBody(*form, boundary);
        } else {
            owned = std::make_unique<SingleSendBody>(QList<BodyPiece>{});
        }
        QIODevice *device = owned.release();
        bodySize = device->size();
        request.setHeader(QNetworkRequest::ContentLengthHeader, bodySize);
        reply = m_http->sendCustomRequest(request, verb, device);
        device->setParent(reply);
    }

    // Connect time-out until the request goes out; receive time-out while
    // waiting for the answer, restarted by every byte that arrives. While an
    // upload is sending, the same time-out runs from its latest progress: a
    // slow upload goes on as long as it moves, one that stalls ends.
    struct Watch {
        bool sent = false;
        std::optional<TransportFailureKind> timedOut;
    };
    auto watch = std::make_shared<Watch>();
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    const auto receive = m_timeouts.receive;
    QObject::connect(timer, &QTimer::timeout, reply, [watch, reply] {
        // A reply that has ended or failed (its end not yet handed over) is
        // left be: aborting it would report its end a second time.
        if (reply->isFinished() || reply->error() != QNetworkReply::NoError)
            return;
        watch->timedOut = watch->sent ? TransportFailureKind::ReceiveTimeout : TransportFailureKind::ConnectTimeout;
        reply->abort();
    });
    auto awaitAnswer = [watch, timer, receive] {
        watch->sent = true;
        timer->start(receive);
    };
    QObject::connect(reply, &QNetworkReply::requestSent, reply, awaitAnswer);
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply,
                     [progress, watch, timer, awaitAnswer](qint64 sent, qint64 total) {
                         // (0, 0) is no progress: an empty body went out with the
                         // headers (Qt reports no requestSent for it), or Qt's stray
                         // report once an upload is over.
                         if (sent == 0 && total == 0) {
                             awaitAnswer();
                             return;
                         }
                         if (progress)
                             progress(sent, total);
                         if (sent <= 0)
                             return;
                         awaitAnswer();
                     });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [watch, timer, receive] {
        watch->sent = true;
        timer->start(receive);
    });
    // The reply holds at most one byte past the limit: a longer body stops
    // there and is refused.
    reply->setReadBufferSize(kMaxBodyBytes + 1);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [watch, timer, receive, reply] {
        watch->sent = true;
        if (reply->bytesAvailable() > kMaxBodyBytes && !reply->isFinished())
            reply->abort();
        else
            timer->start(receive);
    });
    timer->start(m_timeouts.connect);

    const QPointer<QNetworkReply> alive(reply);
    auto abandoned = std::make_shared<bool>(false);
    cancel.onCancel([alive, abandoned] {
        *abandoned = true;
        abandonReply(alive);
    });
    co_await ReplyDone(reply, abandoned);
    if (!alive || !self) {
        // The client went away meanwhile, and its network manager with it.
        if (alive)
            alive->deleteLater();
        throw ApiException::fromTransport({TransportFailureKind::Cancelled});
    }
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owned(reply, [](QNetworkReply *r) { r->deleteLater(); });
    timer->stop();

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    std::optional<int> status;
    if (statusAttribute.isValid())
        status = statusAttribute.toInt();
    const QByteArray bytes = reply->isOpen() ? reply->readAll() : QByteArray();
    // An answer over the limit that ended before it could be stopped is
    // refused all the same.
    if (bytes.size() > kMaxBodyBytes)
        throw ApiException::fromTransport({TransportFailureKind::Other, status});

    if (reply->error() == QNetworkReply::NoError && status && *status >= 200 && *status < 300) {
        ApiResponse response;
        response.statusCode = *status;
        if (auto decoded = decodeBody(bytes))
            response.data = std::move(*decoded);
        co_return response;
    }

    TransportFailure failure;
    failure.statusCode = status;
    const TransportFailureKind transport = kindOf(reply->error());
    // A time-out or a lost connection wins over a status line that did come:
    // the answer behind it never arrived whole.
    if (watch->timedOut) {
        failure.kind = *watch->timedOut;
    } else if (transport == TransportFailureKind::Connection || !status) {
        failure.kind = transport;
    } else {
        failure.kind = TransportFailureKind::BadStatus;
        failure.body = decodeBody(bytes);
    }
    if (status == 401 && m_onUnauthorized)
        m_onUnauthorized();
    throw ApiException::fromTransport(failure);
}

} // namespace pelm
