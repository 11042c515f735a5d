#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <map>

class QTcpSocket;

namespace pelm::testing {

// A misbehaving server stops here, so that a client that never stops still
// ends (the length lies, or the answer comes short).
constexpr qint64 kServerCap = 48 * 1024 * 1024;

// A web server as others may run one: QHttpServer always sends a length,
// and this one answers as the address says, "/<framing>.jpg?body=N&length=M".
// The framing is "length" (Content-Length: M, or N when M is not given),
// "chunked", or "close" (no length: the body ends with the connection);
// a body of -1 never ends (up to the cap). It counts the body's bytes the
// client's side took and the requests per path.
class RawServer : public QObject {
public:
    RawServer();
    ~RawServer() override;

    bool listening() const { return m_server.isListening(); }
    QString url(const QString &framing, qint64 body, qint64 length = -2) const;
    qint64 sent() const { return m_sent; }
    int requests() const { return m_requests; }
    int open() const { return m_open; }

    // The bytes of a body of `size`: a JPEG's opening, then a pattern.
    static QByteArray bodyBytes(qint64 from, qint64 size);

private:
    struct Answer {
        QByteArray head;
        QByteArray framing;
        qint64 body = 0;
        qint64 written = 0;
    };

    void serve(QTcpSocket *socket);
    // Writes the next piece once the last one has left.
    void feed(QTcpSocket *socket);

    QTcpServer m_server;
    std::map<QTcpSocket *, Answer> m_answers;
    qint64 m_sent = 0;
    int m_requests = 0;
    int m_open = 0;
};

} // namespace pelm::testing
