/*
 * Wraps another network reply and hands on its signals, metadata and body while holding the body
 * to a byte limit. Bytes move through take() from the wrapped reply into a queue of pieces, and
 * readData() serves the reader from there. A body that would pass the limit ends in refuse(),
 * which lets go of the wrapped reply and finishes with an error; otherwise finish() passes on the
 * wrapped reply's own end. After release() m_inner is null, which is why it is tested in so many
 * places.
 */
#include "core/network/bounded_reply.h"

#include "core/network/reply_done.h"

#include <algorithm>
#include <cstring>

namespace pelm {

namespace {

// How far the wrapped reply reads ahead of what was taken from it, unless
// the reader asks for less.
constexpr qint64 kReadAhead = 1024 * 1024;

} // namespace

BoundedReply::BoundedReply(QNetworkReply *inner, qint64 limit, QObject *parent)
    : QNetworkReply(parent), m_inner(inner), m_limit(limit)
{
    setRequest(inner->request());
    setOperation(inner->operation());
    setUrl(inner->url());
    // What is held is held here, once.
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    // One byte past the limit is enough to show that a body is too long, so a limit of 100 asks
    // for a buffer of 101.
    inner->setReadBufferSize(std::min(kReadAhead, limit + 1));

    connect(inner, &QNetworkReply::metaDataChanged, this, [this] {
        mirrorMetaData();
        // An announced length over the limit is refused before the body is read. A missing header
        // converts to 0 and passes, leaving the count in take() to decide.
        if (header(QNetworkRequest::ContentLengthHeader).toLongLong() > m_limit) {
            refuse();
            return;
        }
        emit metaDataChanged();
    });
    connect(inner, &QNetworkReply::readyRead, this, [this] {
        if (take())
            emit readyRead();
    });
    connect(inner, &QNetworkReply::errorOccurred, this, [this](QNetworkReply::NetworkError code) {
        setError(code, m_inner->errorString());
        emit errorOccurred(code);
    });
    connect(inner, &QNetworkReply::finished, this, &BoundedReply::finish);
    // Closed (aborted) there, closed here: nothing is left to read.
    connect(inner, &QIODevice::aboutToClose, this, [this] {
        drop();
        QNetworkReply::close();
    });
    connect(inner, &QNetworkReply::downloadProgress, this, &QNetworkReply::downloadProgress);
    connect(inner, &QNetworkReply::uploadProgress, this, &QNetworkReply::uploadProgress);
    connect(inner, &QNetworkReply::requestSent, this, &QNetworkReply::requestSent);
    connect(inner, &QNetworkReply::redirected, this, &QNetworkReply::redirected);
    // This one runs the other way: the reader's consent to a redirect has to reach the reply that
    // follows it.
    connect(this, &QNetworkReply::redirectAllowed, inner, &QNetworkReply::redirectAllowed);
#if QT_CONFIG(ssl)
    connect(inner, &QNetworkReply::encrypted, this, &QNetworkReply::encrypted);
    connect(inner, &QNetworkReply::sslErrors, this, &QNetworkReply::sslErrors);
#endif
}

BoundedReply::~BoundedReply()
{
    release();
}

void BoundedReply::abort()
{
    // refuse() leaves this finished with m_inner null, so the test covers that case too.
    if (!isFinished())
        abandonReply(m_inner);
}

void BoundedReply::close()
{
    // Closing the wrapped reply below runs the aboutToClose handler, which then finds nothing held
    // and this device already closed.
    drop();
    QNetworkReply::close();
    // Ends the wrapped reply, whose end is passed on.
    if (m_inner)
        m_inner->close();
}

qint64 BoundedReply::bytesAvailable() const
{
    return QNetworkReply::bytesAvailable() + m_held;
}

void BoundedReply::setReadBufferSize(qint64 size)
{
    QNetworkReply::setReadBufferSize(size);
    // Zero means unlimited to Qt, but here it falls back to the read-ahead cap. With a limit of 4
    // MiB, a size of 0 gives 1 MiB and a size of 64 KiB stays 64 KiB.
    if (m_inner)
        m_inner->setReadBufferSize(size > 0 ? std::min({size, kReadAhead, m_limit + 1})
                                            : std::min(kReadAhead, m_limit + 1));
}

void BoundedReply::ignoreSslErrors()
{
    if (m_inner)
        m_inner->ignoreSslErrors();
}

qint64 BoundedReply::readData(char *data, qint64 maxSize)
{
    // 0 tells the reader that more may come, -1 that the body has ended.
    if (m_pieces.empty())
        return isFinished() ? -1 : 0;
    qint64 read = 0;
    // With pieces of 5 and 4 bytes held, a read of 7 takes the whole first piece and 2 bytes of
    // the second; m_readInFront ends at 2 and m_held goes from 9 to 2.
    while (read < maxSize && !m_pieces.empty()) {
        const QByteArray &piece = m_pieces.front();
        const qint64 part = std::min<qint64>(maxSize - read, piece.size() - m_readInFront);
        std::memcpy(data + read, piece.constData() + m_readInFront, size_t(part));
        read += part;
        m_readInFront += part;
        if (m_readInFront == piece.size()) {
            m_pieces.pop_front();
            m_readInFront = 0;
        }
    }
    m_held -= read;
    return read;
}

#if QT_CONFIG(ssl)
void BoundedReply::sslConfigurationImplementation(QSslConfiguration &configuration) const
{
    // Without a wrapped reply the caller's configuration is left untouched.
    if (m_inner)
        configuration = m_inner->sslConfiguration();
}

void BoundedReply::setSslConfigurationImplementation(const QSslConfiguration &configuration)
{
    if (m_inner)
        m_inner->setSslConfiguration(configuration);
}

void BoundedReply::ignoreSslErrorsImplementation(const QList<QSslError> &errors)
{
    if (m_inner)
        m_inner->ignoreSslErrors(errors);
}
#endif

// True only when a piece was queued. After false the body may have been refused, so m_inner may be
// null.
bool BoundedReply::take()
{
    if (!m_inner->isOpen())
        return false;
    const qint64 available = m_inner->bytesAvailable();
    if (available <= 0)
        return false;
    // The sum is checked before anything is read. With a limit of 100 and 90 arrived, 10 more are
    // accepted and 11 are refused.
    if (m_arrived + available > m_limit) {
        refuse();
        return false;
    }
    QByteArray piece = m_inner->read(available);
    m_arrived += piece.size();
    m_held += piece.size();
    m_pieces.push_back(std::move(piece));
    return true;
}

// m_arrived is kept, since the limit applies to the whole body and not to what is held.
void BoundedReply::drop()
{
    m_pieces.clear();
    m_readInFront = 0;
    m_held = 0;
}

void BoundedReply::refuse()
{
    // Letting go first keeps the wrapped reply's own end from being passed on as well. The
    // finished state is set before the signals, so their handlers already see it.
    release();
    drop();
    QNetworkReply::close();
    setError(UnknownContentError, QStringLiteral("The answer is longer than %1 bytes").arg(m_limit));
    setFinished(true);
    emit errorOccurred(UnknownContentError);
    emit finished();
}

void BoundedReply::mirrorMetaData()
{
    setUrl(m_inner->url());
    // Every attribute as the wrapped reply has it now, those it dropped
    // (the target of a redirect it followed) dropped here too.
    for (int code = QNetworkRequest::HttpStatusCodeAttribute; code < QNetworkRequest::User; ++code) {
        // An attribute the wrapped reply lacks comes back as an invalid QVariant, and setting that
        // removes it here.
        const auto attribute = QNetworkRequest::Attribute(code);
        setAttribute(attribute, m_inner->attribute(attribute));
    }
    // A null value makes Qt remove the header. The list is a copy, so removing while looping over
    // it is fine.
    for (const QByteArray &name : rawHeaderList()) {
        if (!m_inner->hasRawHeader(name))
            setRawHeader(name, QByteArray());
    }
    for (const QByteArray &name : m_inner->rawHeaderList())
        setRawHeader(name, m_inner->rawHeader(name));
}

void BoundedReply::finish()
{
    mirrorMetaData();
    // The last bytes may come with the end.
    if (m_inner->error() == NoError && m_inner->bytesAvailable() > 0) {
        if (m_arrived + m_inner->bytesAvailable() > m_limit) {
            refuse();
            return;
        }
        const QPointer<BoundedReply> self(this);
        if (take())
            emit readyRead();
        // The reader may have ended or let go of it meanwhile.
        if (!self || isFinished() || !m_inner)
            return;
    }
    if (m_inner->error() != NoError)
        setError(m_inner->error(), m_inner->errorString());
    setFinished(true);
    emit finished();
}

void BoundedReply::release()
{
    QNetworkReply *inner = m_inner;
    // Cleared before anything else, so a repeated call, such as the destructor's after refuse(),
    // does nothing.
    m_inner = nullptr;
    if (!inner)
        return;
    // Disconnected before the abort, so that none of the signals it causes arrive here; this also
    // cuts the lambdas, which were connected with this object as their context.
    inner->disconnect(this);
    // Aborting drops what it holds at once; the reply itself goes from the
    // event loop, as it may be the one sending the signal being handled.
    abandonReply(inner);
    inner->deleteLater();
}

} // namespace pelm
