/*
 * Runs a small HTTP server for tests: it takes a request apart, finds a handler for it and writes
 * the answer to the socket by hand. handleRequest turns the request into a LoggedRequest, decoding
 * a JSON or multipart body, logs it, asks handlerFor for the newest matching route and passes the
 * FakeResponse to respond, at once or after a timer. Tests add routes and read the log through the
 * same object, so a route has to be there before the request it should answer.
 */
#include "fake_service.h"

#include "core/config/env.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QRegularExpression>
#include <QTimer>

namespace pelm::testing {

namespace {

QString methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return QStringLiteral("GET");
    case QHttpServerRequest::Method::Post:
        return QStringLiteral("POST");
    case QHttpServerRequest::Method::Put:
        return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Patch:
        return QStringLiteral("PATCH");
    case QHttpServerRequest::Method::Delete:
        return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Head:
        return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Options:
        return QStringLiteral("OPTIONS");
    default:
        return QStringLiteral("OTHER");
    }
}

// Takes a quoted parameter out of a header value: form-data; name="text" gives text for name.
// Backslash escapes inside the quotes are undone, and the header is read as UTF-8 so that Cyrillic
// file names survive. An absent or unquoted parameter gives an empty string.
QString headerParameter(const QByteArray &header, const QByteArray &name)
{
    const QRegularExpression pattern(QStringLiteral("%1=\"((?:[^\"\\\\]|\\\\.)*)\"").arg(QString::fromLatin1(name)));
    const auto match = pattern.match(QString::fromUtf8(header));
    if (!match.hasMatch())
        return {};
    QString value = match.captured(1);
    value.replace(QLatin1String("\\\""), QLatin1String("\"")).replace(QLatin1String("\\\\"), QLatin1String("\\"));
    return value;
}

// Splits a multipart body at its boundary lines. At the top of the loop position stands on a
// delimiter; the pass steps over it and its CRLF, takes the chunk up to the next delimiter and
// moves on to that one. A header without a boundary gives no parts, and a part with no delimiter
// after it is dropped.
QList<MultipartPart> parseMultipart(const QByteArray &contentType, const QByteArray &body)
{
    QList<MultipartPart> parts;
    const int at = contentType.indexOf("boundary=");
    if (at < 0)
        return parts;
    QByteArray boundary = contentType.mid(at + 9);
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
    const QByteArray delimiter = "--" + boundary;
    qsizetype position = body.indexOf(delimiter);
    while (position >= 0) {
        position += delimiter.size();
        // Two dashes right after the delimiter mark the end: with the boundary X, --X opens a part
        // and --X-- closes the body.
        if (body.mid(position, 2) == "--")
            break;
        position += 2; // CRLF
        // The CRLF before a delimiter belongs to the delimiter, so the two are searched for
        // together and it stays out of the part's data; an uploaded file keeps its exact bytes.
        const qsizetype next = body.indexOf("\r\n" + delimiter, position);
        if (next < 0)
            break;
        const QByteArray chunk = body.mid(position, next - position);
        const qsizetype split = chunk.indexOf("\r\n\r\n");
        MultipartPart part;
        const QList<QByteArray> headerLines = chunk.left(split).split('\n');
        for (QByteArray line : headerLines) {
            line = line.trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                part.name = headerParameter(value, "name");
                part.fileName = headerParameter(value, "filename");
            } else if (name == "content-type") {
                part.contentType = QString::fromLatin1(value);
            }
        }
        part.data = chunk.mid(split + 4);
        parts.push_back(part);
        position = next + 2;
    }
    return parts;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

// Parts with a file name are passed over, so a file sent under the same name is not taken for
// text. The first match wins; no match and an empty field both give an empty string.
QString LoggedRequest::field(const QString &name) const
{
    for (const MultipartPart &part : parts) {
        if (part.name == name && part.fileName.isEmpty())
            return QString::fromUtf8(part.data);
    }
    return {};
}

FakeService::FakeService(QObject *parent) : QAbstractHttpServer(parent)
{
    // Port 0 lets the system pick a free port, so test processes running side by side do not
    // collide; the number is kept for baseUrl.
    m_port = listen(QHostAddress::LocalHost, 0);
}

FakeService::~FakeService() = default;

QString FakeService::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void FakeService::makeCurrent() const
{
    Env::overrideBaseUrl(baseUrl());
}

void FakeService::on(const QString &method, const QString &pattern, FakeResponse response)
{
    on(method, pattern, Handler([response](const LoggedRequest &) { return response; }));
}

void FakeService::on(const QString &method, const QString &pattern, Handler handler)
{
    m_routes.push_back({method.toUpper(), pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts), std::move(handler)});
}

// Walks the routes from the newest back, which is how a later route overrides an earlier one. The
// handler is returned as a copy, so it stays alive while it runs even if it adds or clears routes.
Handler FakeService::handlerFor(const QString &method, const QString &path) const
{
    for (auto it = m_routes.crbegin(); it != m_routes.crend(); ++it) {
        if (matches(*it, method.toUpper(), path))
            return it->handler;
    }
    return {};
}

void FakeService::clearRoutes()
{
    m_routes.clear();
}

// The pattern /me/tokens/:id matches /me/tokens/7, but neither /me/tokens nor /me/tokens/7/x, as
// the number of segments must agree.
bool FakeService::matches(const Route &route, const QString &method, const QString &path)
{
    if (route.method != method)
        return false;
    const QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.size() != route.segments.size())
        return false;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (route.segments[i].startsWith(QLatin1Char(':')))
            continue;
        if (route.segments[i] != segments[i])
            return false;
    }
    return true;
}

QList<LoggedRequest> FakeService::requestsTo(const QString &method, const QString &path) const
{
    QList<LoggedRequest> out;
    for (const LoggedRequest &request : m_log) {
        if (request.method == method.toUpper() && request.path == path)
            out.push_back(request);
    }
    return out;
}

int FakeService::count(const QString &method, const QString &path) const
{
    return int(requestsTo(method, path).size());
}

std::optional<LoggedRequest> FakeService::last(const QString &method, const QString &path) const
{
    const auto all = requestsTo(method, path);
    if (all.isEmpty())
        return std::nullopt;
    return all.last();
}

bool FakeService::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    LoggedRequest logged;
    logged.method = methodName(request.method());
    logged.fullPath = request.url().path(QUrl::FullyEncoded);
    logged.path = logged.fullPath;
    if (logged.path.startsWith(QLatin1String("/api/v1")))
        logged.path = logged.path.mid(7);
    logged.query = QUrlQuery(request.url());
    for (const auto &[name, value] : request.headers())
        logged.headers.insert(name.toLower(), value);
    logged.body = request.body();
    const QByteArray contentType = logged.header("content-type");
    if (contentType.startsWith("application/json")) {
        // The last argument turns exceptions off: malformed JSON comes back as a discarded value,
        // json stays empty, and the handler still runs with the raw body.
        Json decoded = Json::parse(logged.body.constBegin(), logged.body.constEnd(), nullptr, false);
        if (!decoded.is_discarded())
            logged.json = std::move(decoded);
    } else if (contentType.startsWith("multipart/form-data")) {
        logged.parts = parseMultipart(contentType, logged.body);
    }
    // Logged before the handler runs, so a handler that looks at the log finds its own request
    // there.
    if (m_logging)
        m_log.push_back(logged);

    const Handler handler = handlerFor(logged.method, logged.path);
    const FakeResponse response =
        handler ? handler(logged) : FakeResponse::withStatus(404, Json{{"message", "Not found"}});
    emit requestLogged();

    // The client may hang up while a delayed answer waits; the QPointer turns null when the socket
    // is deleted, and respond then does nothing.
    QPointer<QTcpSocket> guard(socket);
    if (response.silent)
        return true;
    if (response.delayMs > 0) {
        // With this as the timer's context, the answer is cancelled if the service is destroyed
        // first.
        QTimer::singleShot(response.delayMs, this, [this, guard, response] { respond(guard, response); });
        return true;
    }
    respond(guard, response);
    return true;
}

void FakeService::missingHandler(const QHttpServerRequest &, QTcpSocket *socket)
{
    respond(QPointer<QTcpSocket>(socket), FakeResponse::withStatus(404));
}

void FakeService::respond(QPointer<QTcpSocket> socket, const FakeResponse &response)
{
    if (!socket)
        return;
    if (response.drop) {
        socket->abort();
        return;
    }
    QByteArray body = response.json ? toBytes(*response.json) : response.raw;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    if (!body.isEmpty() || response.json)
        out += "Content-Type: " + (response.json ? QByteArray("application/json") : response.contentType) + "\r\n";
    for (const auto &[name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    // Content-Length above has announced the full size, so with stallAfterHeaders a client told to
    // expect 100 bytes gets 50 and goes on waiting.
    const QByteArray sent = response.stallAfterHeaders ? body.left(body.size() / 2) : body;
    // An answer leaves in one write, as a service's does: written apart, a
    // body of 4 kB or more went a pass of the event loop later, which
    // QTest::qWaitFor makes 10 ms later, and a screen benchmark's scroll,
    // drawn between the waits for its pages, came out a fifth slower. A body
    // as large as a camera's picture goes as it is, shared, not copied
    // behind the headers: it would pass through the heap of the process
    // measured, which a real service never touches.
    constexpr qsizetype joinedUpTo = 1024 * 1024;
    if (sent.size() <= joinedUpTo) {
        socket->write(out + sent);
        return;
    }
    socket->write(out);
    socket->write(sent);
}

} // namespace pelm::testing
