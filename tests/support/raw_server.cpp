/*
 * Answers HTTP requests over bare sockets, so that the framing and the stated length can differ
 * from the body sent. serve reads a request's head and writes the answer's head; feed then sends
 * the body in pieces, called again by each bytesWritten until it closes the connection. Progress
 * is kept per socket in m_answers until the socket disconnects.
 */
#include "support/raw_server.h"

#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace pelm::testing {

RawServer::RawServer()
{
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

RawServer::~RawServer()
{
    // The sockets go with the server, after what they report to.
    for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>())
        socket->disconnect(this);
}

QString RawServer::url(const QString &framing, qint64 body, qint64 length) const
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("body"), QString::number(body));
    // -2 means no length was given; -1 is passed on and sent as it stands.
    if (length != -2)
        query.addQueryItem(QStringLiteral("length"), QString::number(length));
    return QStringLiteral("http://127.0.0.1:%1/%2.jpg?%3").arg(m_server.serverPort()).arg(framing, query.toString());
}

QByteArray RawServer::bodyBytes(qint64 from, qint64 size)
{
    static const QByteArray opening("\xFF\xD8\xFF\xE0", 4);
    QByteArray bytes(size, Qt::Uninitialized);
    // Each byte depends only on its position in the body, so a slice can be checked alone:
    // position 4 holds 4, 251 holds 0 and 252 holds 1.
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = from + i < opening.size() ? opening[from + i] : char((from + i) % 251);
    return bytes;
}

void RawServer::serve(QTcpSocket *socket)
{
    ++m_open;
    // A small send buffer keeps m_sent near what the client has really read, as little can pile up
    // on this side.
    socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 64 * 1024);
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        --m_open;
        m_answers.erase(socket);
        socket->deleteLater();
    });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        m_answers[socket].head += socket->readAll();
        Answer &answer = m_answers[socket];
        // A head may come in several reads, so nothing happens before its blank line. A framing
        // already set means this connection has had its answer, and later input is ignored.
        if (!answer.framing.isEmpty() || !answer.head.contains("\r\n\r\n"))
            return;
        ++m_requests;
        const QUrl target(QString::fromLatin1(answer.head.split(' ').value(1)));
        const QUrlQuery query(target);
        // "/chunked.jpg" loses its slash and its last four characters, which leaves "chunked".
        answer.framing = target.path().mid(1).chopped(4).toLatin1();
        answer.body = query.queryItemValue(QStringLiteral("body")).toLongLong();
        const QString length = query.queryItemValue(QStringLiteral("length"));
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\n";
        if (answer.framing == "length")
            head += "Content-Length: " + (length.isEmpty() ? QByteArray::number(answer.body) : length.toLatin1()) + "\r\n";
        else if (answer.framing == "chunked")
            head += "Transfer-Encoding: chunked\r\n";
        else
            head += "Connection: close\r\n";
        socket->write(head + "\r\n");
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { feed(socket); });
        feed(socket);
    });
}

void RawServer::feed(QTcpSocket *socket)
{
    const auto found = m_answers.find(socket);
    // While earlier bytes are still queued, bytesWritten will call again; this keeps at most one
    // piece waiting.
    if (found == m_answers.end() || socket->bytesToWrite() > 0)
        return;
    Answer &answer = found->second;
    const qint64 total = answer.body < 0 ? kServerCap : answer.body;
    const qint64 piece = std::min<qint64>(64 * 1024, total - answer.written);
    // Nothing is left, or the closing chunk has already gone out and made the difference -1.
    if (piece <= 0) {
        if (answer.framing == "chunked" && answer.body >= 0 && answer.written == total) {
            // Going one past the total makes the next call skip this branch and disconnect. An
            // endless body stopped at the cap gets no closing chunk.
            answer.written = total + 1;
            socket->write("0\r\n\r\n");
            return;
        }
        socket->disconnectFromHost();
        return;
    }
    QByteArray bytes = bodyBytes(answer.written, piece);
    if (answer.framing == "chunked")
        bytes = QByteArray::number(piece, 16) + "\r\n" + bytes + "\r\n";
    answer.written += piece;
    // Only body bytes count here, without heads or chunk framing.
    m_sent += piece;
    socket->write(bytes);
}

} // namespace pelm::testing
