#include "core/widgets/picture_loader.h"

#include "core/network/media_network_factory.h"
#include "core/providers/root_providers.h"

#include <QBuffer>
#include <QCache>
#include <QCoreApplication>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThreadPool>

#include <cstring>

#if defined(Q_OS_UNIX)
#include <sys/mman.h>
#endif

namespace pelm {

EncodedPicture::~EncodedPicture()
{
    held().fetch_sub(m_size, std::memory_order_relaxed);
    unmap();
}

void EncodedPicture::append(QIODevice &device, qint64 total)
{
    const qint64 available = device.bytesAvailable();
    if (available <= 0)
        return;
    const qsizetype before = m_size;
    const qint64 expected = total <= MediaNetworkFactory::maxPictureBytes ? total : 0;
    if (m_heap.isEmpty() && reserve(std::max(expected, m_size + available))) {
        m_size += std::max<qint64>(0, device.read(m_mapped + m_size, available));
    } else {
        if (m_mapped) {
            m_heap = QByteArray(m_mapped, m_size);
            unmap();
        }
        // Where there is no mapping, the heap takes the whole at once
        // rather than growing by copies as the pieces come.
        if (m_heap.capacity() < expected)
            m_heap.reserve(expected);
        m_heap += device.readAll();
        m_size = m_heap.size();
    }
    held().fetch_add(m_size - before, std::memory_order_relaxed);
}

std::atomic<qsizetype> &EncodedPicture::held()
{
    static std::atomic<qsizetype> total = 0;
    return total;
}

bool EncodedPicture::reserve(qint64 capacity)
{
#if defined(Q_OS_UNIX)
    if (size_t(capacity) <= m_length)
        return true;
    const size_t length = std::max(size_t(capacity), m_length * 2);
    void *mapped = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return false;
    if (m_mapped)
        std::memcpy(mapped, m_mapped, size_t(m_size));
    unmap();
    m_mapped = static_cast<char *>(mapped);
    m_length = length;
    return true;
#else
    (void)capacity;
    return false;
#endif
}

void EncodedPicture::unmap()
{
#if defined(Q_OS_UNIX)
    if (m_mapped)
        munmap(m_mapped, m_length);
#endif
    m_mapped = nullptr;
    m_length = 0;
}

namespace {

// The pictures as they came over the network, by address, for making them
// again at another size without asking for them again (the service's own
// pictures never enter the disk cache): the ones shown last, until their
// bytes reach the bound. Each counts at least a sixty-fourth of it, so small
// pictures are kept for a few screens of rows rather than by the thousand,
// where reading one again costs little. One larger than the whole bound is
// not kept.
QCache<QString, std::shared_ptr<const EncodedPicture>> &keptPictures()
{
    static QCache<QString, std::shared_ptr<const EncodedPicture>> cache(keptPictureBytesBound);
    return cache;
}

quint64 &sessionCounter()
{
    static quint64 session = 0;
    return session;
}

void keepPicture(const QUrl &source, std::shared_ptr<const EncodedPicture> bytes)
{
    const qsizetype cost = std::max(keptPictureBytesBound / 64, bytes->size());
    keptPictures().insert(source.toString(), new std::shared_ptr<const EncodedPicture>(std::move(bytes)), cost);
}

} // namespace

std::shared_ptr<const EncodedPicture> keptPicture(const QUrl &source)
{
    const auto *kept = keptPictures().object(source.toString());
    return kept ? *kept : nullptr;
}

void markPictureShown(const QUrl &source)
{
    (void)keptPictures().object(source.toString());
}

quint64 picturesSession()
{
    return sessionCounter();
}

void forgetKeptPictures()
{
    keptPictures().clear();
    ++sessionCounter();
}

QNetworkReply *fetchPicture(QNetworkAccessManager &manager, const QUrl &source, QObject *context,
                            std::function<void(std::shared_ptr<const EncodedPicture>)> done)
{
    // Private pictures of an account stay in memory no longer than its
    // session, whichever view read them.
    static const bool forgottenWithTheSession = [] {
        ImageHeaders::whenSessionEnds(&forgetKeptPictures);
        return true;
    }();
    (void)forgottenWithTheSession;

    QNetworkReply *reply = manager.get(QNetworkRequest(source));
    // The answer is taken a piece at a time as it comes (see EncodedPicture),
    // and the network reads no more than a piece ahead.
    reply->setReadBufferSize(256 * 1024);
    auto bytes = std::make_shared<EncodedPicture>();
    const auto take = [reply, bytes] {
        bytes->append(*reply, reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    };
    QObject::connect(reply, &QNetworkReply::readyRead, context, take);
    const quint64 session = picturesSession();
    QObject::connect(reply, &QNetworkReply::finished, context,
                     [reply, source, session, bytes, take, done = std::move(done)] {
                         reply->deleteLater();
                         if (reply->error() != QNetworkReply::NoError) {
                             done(nullptr);
                             return;
                         }
                         take();
                         if (session == picturesSession())
                             keepPicture(source, bytes);
                         done(bytes);
                     });
    return reply;
}

QImage decodePicture(QIODevice *device, const QSize &target, QSize *pictureSize)
{
    QImageReader reader(device);
    reader.setAutoTransform(true);
    const QSize original = reader.size();
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    *pictureSize = turned ? original.transposed() : original;
    if (original.isValid() && !original.isEmpty() && target.width() > 0) {
        QSize scaled;
        if (target.height() > 0) {
            scaled = original.scaled(target, Qt::KeepAspectRatioByExpanding);
        } else {
            // The width is the picture's as shown, turned.
            const QSize shown(target.width(),
                              std::max(1, qRound(qreal(pictureSize->height()) * target.width() / pictureSize->width())));
            scaled = turned ? shown.transposed() : shown;
        }
        if (scaled.width() < original.width())
            reader.setScaledSize(scaled);
    }
    return reader.read();
}

QImage decodePicture(const EncodedPicture &bytes, const QSize &target, QSize *pictureSize)
{
    // The bytes stay whole while read: the caller holds them.
    QByteArray view = bytes.view();
    QBuffer buffer(&view);
    buffer.open(QIODevice::ReadOnly);
    return decodePicture(&buffer, target, pictureSize);
}

QThreadPool &pictureThread()
{
    static QThreadPool *pool = [] {
        auto *threads = new QThreadPool(QCoreApplication::instance());
        threads->setMaxThreadCount(1);
        return threads;
    }();
    return *pool;
}

} // namespace pelm
