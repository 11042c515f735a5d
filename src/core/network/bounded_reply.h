#pragma once

#include <QNetworkReply>
#include <QPointer>

#include <deque>

namespace pelm {

// A reply that passes on what another one reads, up to `limit` bytes of
// body: an answer that says it is longer is refused before anything is
// read, and one that grows past the limit (an endless answer, a length that
// lies, none at all) is stopped as soon as it does, its bytes let go. A
// refused answer ends as any failed one does, with UnknownContentError.
//
// It takes what the wrapped reply reads as it comes and holds it until it
// is read, counting every byte: a reader that takes the whole answer only
// at its end (QML's images) and one that takes it piece by piece (the kit's
// pictures) are held to the same bound. The wrapped reply reads a piece
// ahead at most, so nothing piles up on the way either. (Left unread, the
// wrapped reply would be bounded by its read buffer alone, and Qt may stop
// short of filling that for good: the answer would then neither come nor
// fail.)
//
// Everything else (status, headers, attributes, redirects, errors, the disk
// cache) is the wrapped reply's, mirrored as it changes. The wrapped reply is
// made by the same manager and stays its child; this one owns it and lets it
// go with itself.
class BoundedReply : public QNetworkReply {
    Q_OBJECT
public:
    BoundedReply(QNetworkReply *inner, qint64 limit, QObject *parent = nullptr);
    ~BoundedReply() override;

    void abort() override;
    void close() override;
    qint64 bytesAvailable() const override;
    void setReadBufferSize(qint64 size) override;
    void ignoreSslErrors() override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }
#if QT_CONFIG(ssl)
    void sslConfigurationImplementation(QSslConfiguration &configuration) const override;
    void setSslConfigurationImplementation(const QSslConfiguration &configuration) override;
    void ignoreSslErrorsImplementation(const QList<QSslError> &errors) override;
#endif

private:
    void refuse();
    void mirrorMetaData();
    void finish();
    // Lets go of the wrapped reply, and with it of what it holds.
    void release();

    // Takes what the wrapped reply holds; false, and the answer refused,
    // when the body goes past the limit with it.
    bool take();
    void drop();

    QPointer<QNetworkReply> m_inner;
    const qint64 m_limit;
    // Bytes of body that came so far.
    qint64 m_arrived = 0;
    // What came and was not read yet, in the pieces it came in.
    std::deque<QByteArray> m_pieces;
    // How much of the first piece was read.
    qint64 m_readInFront = 0;
    qint64 m_held = 0;
};

} // namespace pelm
