#pragma once

#include "core/models/json_utils.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTcpSocket>
#include <QUrlQuery>

#include <functional>
#include <optional>

namespace pelm::testing {

struct MultipartPart {
    QString name;
    QString fileName;
    QString contentType;
    QByteArray data;
};

// One request as the fake service saw it.
struct LoggedRequest {
    QString method;
    QString path;      // relative to "/api/v1" when it starts with it
    QString fullPath;
    QUrlQuery query;
    QMap<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;
    std::optional<Json> json;
    QList<MultipartPart> parts;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    bool hasHeader(const QByteArray &name) const { return headers.contains(name.toLower()); }
    QString queryValue(const QString &key) const { return query.queryItemValue(key, QUrl::FullyDecoded); }
    // Text field of a multipart body.
    QString field(const QString &name) const;
};

// The query as sent, its keys in order: "scope=all&page=1".
inline QString queryOf(const LoggedRequest &request)
{
    return request.query.query(QUrl::FullyEncoded);
}

// A canned answer.
struct FakeResponse {
    int status = 200;
    std::optional<Json> json;          // sent as application/json
    QByteArray raw;                    // sent as is when json is none
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers; // extra response headers
    int delayMs = 0;
    bool drop = false;                 // close the connection without answering
    bool silent = false;               // accept and never answer
    bool stallAfterHeaders = false;    // send the status line, headers and half the body, then nothing

    static FakeResponse redirect(int code, const QString &location)
    {
        FakeResponse r;
        r.status = code;
        r.headers.push_back({"Location", location.toUtf8()});
        return r;
    }

    static FakeResponse ok(Json body) { return FakeResponse{200, std::move(body)}; }
    static FakeResponse withStatus(int code, std::optional<Json> body = std::nullopt)
    {
        FakeResponse r;
        r.status = code;
        r.json = std::move(body);
        return r;
    }
};

using Handler = std::function<FakeResponse(const LoggedRequest &)>;

// The service in-process on 127.0.0.1 and a random port. Routes match the
// method and the path below "/api/v1"; a pattern segment ":name" matches any
// one segment. The newest route for a request wins; unmatched requests get 404.
class FakeService : public QAbstractHttpServer {
    Q_OBJECT
public:
    explicit FakeService(QObject *parent = nullptr);
    ~FakeService() override;

    quint16 port() const { return m_port; }
    QString baseUrl() const;

    void on(const QString &method, const QString &pattern, FakeResponse response);
    void on(const QString &method, const QString &pattern, Handler handler);
    void clearRoutes();
    // What would answer a request to `path` now; empty when nothing would.
    // A route added later can hand on what it does not answer itself.
    Handler handlerFor(const QString &method, const QString &path) const;

    const QList<LoggedRequest> &requests() const { return m_log; }
    QList<LoggedRequest> requestsTo(const QString &method, const QString &path) const;
    int count(const QString &method, const QString &path) const;
    std::optional<LoggedRequest> last(const QString &method, const QString &path) const;
    void clearLog() { m_log.clear(); }
    // Off: requests are answered but not kept (a benchmark's thousands of
    // picture requests would count as the client's memory).
    void setLogging(bool on) { m_logging = on; }

    // Points the client's Env at this service for the rest of the process.
    void makeCurrent() const;

signals:
    void requestLogged();

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Route {
        QString method;
        QStringList segments;
        Handler handler;
    };
    static bool matches(const Route &route, const QString &method, const QString &path);
    void respond(QPointer<QTcpSocket> socket, const FakeResponse &response);

    quint16 m_port = 0;
    QList<Route> m_routes;
    QList<LoggedRequest> m_log;
    bool m_logging = true;
};

} // namespace pelm::testing
