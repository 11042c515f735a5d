#include "core/widgets/rounded_image_item.h"

#include "core/network/reply_done.h"

#include "core/providers/root_providers.h"

#include "core/widgets/picture_loader.h"
#include "core/widgets/picture_node.h"

#include <QCache>
#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <QQuickWindow>

#include <cmath>

#if defined(Q_OS_UNIX)
#include <sys/mman.h>
#endif

namespace pelm {

namespace {

// The latest finished pictures, by address, size and shape: about a window
// of pictures, so that rows scrolled just out and back show theirs at once.
// Those shown share their pixels with the items showing them; the rest go as
// newer ones come. Only the pixels count: the bytes they were made from are
// kept apart, so a large file does not keep its small picture out.
QCache<QString, QImage> &shownImages()
{
    static QCache<QString, QImage> cache(4 * 1024 * 1024);
    return cache;
}

// An image whose pixels are mapped apart from the heap and unmapped with it.
// Pictures are large and live as long as their rows do; in the heap they
// leave holes between the small records made meanwhile, which the C library
// cannot give back when they go. Small ones (avatars) stay in the heap,
// where they waste no part of a page.
QImage imageApartFromHeap(const QSize &size, QImage::Format format)
{
#if defined(Q_OS_UNIX)
    constexpr size_t kMappedFrom = 64 * 1024;
    struct Mapping {
        void *pixels;
        size_t length;
    };
    const bool fits = size.width() > 0 && size.height() > 0 && size.width() <= 16384 && size.height() <= 16384;
    const qsizetype bytesPerLine = fits ? qsizetype(size.width()) * 4 : 0;
    const size_t length = size_t(bytesPerLine) * size_t(fits ? size.height() : 0);
    if (length >= kMappedFrom && QImage::toPixelFormat(format).bitsPerPixel() == 32) {
        void *pixels = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pixels != MAP_FAILED) {
            auto *mapping = new Mapping{pixels, length};
            QImage image(
                static_cast<uchar *>(pixels), size.width(), size.height(), bytesPerLine, format,
                [](void *info) {
                    const auto *mapping = static_cast<Mapping *>(info);
                    munmap(mapping->pixels, mapping->length);
                    delete mapping;
                },
                mapping);
            if (!image.isNull())
                return image;
            // Refused: the image never owned the mapping.
            munmap(pixels, length);
            delete mapping;
        }
    }
#endif
    return QImage(size, format);
}

// `box` with the corners of the `corners` mask rounded to `radius` and the
// others square.
QPainterPath roundedPath(const QRectF &box, qreal radius, int corners)
{
    using Item = RoundedImageItem;
    const qreal d = radius * 2;
    QPainterPath path;
    if (corners & Item::TopLeft) {
        path.moveTo(box.left(), box.top() + radius);
        path.arcTo(QRectF(box.left(), box.top(), d, d), 180, -90);
    } else {
        path.moveTo(box.topLeft());
    }
    if (corners & Item::TopRight)
        path.arcTo(QRectF(box.right() - d, box.top(), d, d), 90, -90);
    else
        path.lineTo(box.topRight());
    if (corners & Item::BottomRight)
        path.arcTo(QRectF(box.right() - d, box.bottom() - d, d, d), 0, -90);
    else
        path.lineTo(box.bottomRight());
    if (corners & Item::BottomLeft)
        path.arcTo(QRectF(box.left(), box.bottom() - d, d, d), 270, -90);
    else
        path.lineTo(box.bottomLeft());
    path.closeSubpath();
    return path;
}

} // namespace

namespace {

// The own sizes of the pictures read lately, by address: an item showing one
// again takes its proportions at once, before the picture is made for it.
QCache<QString, QSize> &pictureSizes()
{
    static QCache<QString, QSize> cache(4096);
    return cache;
}

QSize knownPictureSize(const QUrl &source)
{
    const QSize *known = pictureSizes().object(source.toString());
    return known ? *known : QSize();
}

} // namespace

void RoundedImageItem::forgetShownPictures()
{
    shownImages().clear();
    pictureSizes().clear();
    forgetKeptPictures();
}

qsizetype RoundedImageItem::encodedBytesHeld()
{
    return EncodedPicture::held().load(std::memory_order_relaxed);
}

RoundedImageItem::RoundedImageItem(QQuickItem *parent) : QQuickItem(parent)
{
    static const bool forgetsWithTheSession = [] {
        ImageHeaders::whenSessionEnds(&RoundedImageItem::forgetShownPictures);
        return true;
    }();
    (void)forgetsWithTheSession;
    setFlag(ItemHasContents);
}

RoundedImageItem::~RoundedImageItem()
{
    renewPicture();
    abort();
}

QImage RoundedImageItem::shape(const QImage &picture, const QSize &size, qreal radius, int corners)
{
    if (picture.isNull() || size.isEmpty())
        return {};
    const QRectF box(QPointF(0, 0), QSizeF(size));
    // Cover: scale to fill the box, crop the overflow around the centre.
    const QSizeF source = picture.size();
    const qreal scale = std::max(box.width() / source.width(), box.height() / source.height());
    const QSizeF shown(box.width() / scale, box.height() / scale);
    const QRectF crop((source.width() - shown.width()) / 2, (source.height() - shown.height()) / 2, shown.width(),
                      shown.height());
    radius = std::min(radius, std::min(box.width(), box.height()) / 2);
    if ((corners & AllCorners) == 0)
        radius = 0;
    const bool cut = radius > 0 || picture.hasAlphaChannel();
    QImage out = imageApartFromHeap(size, cut ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (radius > 0) {
        painter.setClipPath(roundedPath(box, radius, corners));
    }
    painter.drawImage(box, picture, crop);
    return out;
}

void RoundedImageItem::setSource(const QUrl &source)
{
    if (source == m_source)
        return;
    m_source = source;
    emit sourceChanged();
    if (isComponentComplete())
        load();
}

void RoundedImageItem::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    if (isComponentComplete())
        reshape();
}

void RoundedImageItem::setCorners(int corners)
{
    if (corners == m_corners)
        return;
    m_corners = corners;
    emit cornersChanged();
    if (isComponentComplete())
        reshape();
}

void RoundedImageItem::componentComplete()
{
    QQuickItem::componentComplete();
    load();
}

void RoundedImageItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() == oldGeometry.size())
        return;
    // Until the new shape is ready, the old one is drawn stretched.
    update();
    if (isComponentComplete())
        reshape();
}

QSize RoundedImageItem::targetSize() const
{
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    return QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
}

qreal RoundedImageItem::targetRadius() const
{
    return m_radius * (window() ? window()->effectiveDevicePixelRatio() : 1.0);
}

QString RoundedImageItem::cacheKey() const
{
    const QSize size = targetSize();
    return m_source.toString()
           + QStringLiteral("|%1x%2|%3|%4").arg(size.width()).arg(size.height()).arg(targetRadius()).arg(m_corners);
}

void RoundedImageItem::abort()
{
    if (m_reply) {
        m_reply->disconnect(this);
        // A reply that has finished or failed (its end not yet handed over)
        // is only let go: aborting it would report its end a second time.
        abandonReply(m_reply);
        m_reply->deleteLater();
    }
    m_reply = nullptr;
}

void RoundedImageItem::renewPicture()
{
    m_wanted->store(m_picture.renew(), std::memory_order_relaxed);
}

void RoundedImageItem::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged();
}

void RoundedImageItem::setPictureSize(const QSize &size)
{
    if (size == m_pictureSize)
        return;
    m_pictureSize = size;
    emit pictureSizeChanged();
}

void RoundedImageItem::decodeInBackground(std::shared_ptr<const EncodedPicture> bytes, const QString &path)
{
    // A picture shown stays shown, and ready, while it is made again.
    if (m_shown.isNull())
        setStatus(Loading);
    const QSize target = targetSize();
    // An item with no size yet reads the picture whole.
    const QSize decodeFor = target.isEmpty() ? QSize() : target;
    finishInBackground(
        [bytes = std::move(bytes), path, decodeFor]() {
            Decoded decoded;
            if (!path.isEmpty() || !bytes) {
                QFile file(path);
                if (file.open(QIODevice::ReadOnly))
                    decoded.image = decodePicture(&file, decodeFor, &decoded.pictureSize);
                return decoded;
            }
            decoded.image = decodePicture(*bytes, decodeFor, &decoded.pictureSize);
            return decoded;
        },
        target);
}

void RoundedImageItem::shapeInBackground(const QImage &decoded, const QSize &decodedFor)
{
    renewPicture();
    finishInBackground([decoded = Decoded{decoded, m_pictureSize}] { return decoded; }, decodedFor);
}

void RoundedImageItem::finishInBackground(std::function<Decoded()> decoded, const QSize &decodedFor)
{
    QPointer<RoundedImageItem> self(this);
    const auto generation = m_picture.ticket();
    const QSize target = targetSize();
    const qreal radius = targetRadius();
    const int corners = m_corners;
    const QString key = cacheKey();
    const quint64 session = picturesSession();
    pictureThread().start(
        [self, wanted = m_wanted, decoded = std::move(decoded), decodedFor, target, radius, corners, key, generation,
         session] {
            if (wanted->load(std::memory_order_relaxed) != generation)
                return;
            const Decoded picture = decoded();
            const QImage shaped = shape(picture.image, target, radius, corners);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, picture, decodedFor, shaped, key, generation, session] {
                    if (self && self->m_picture.isCurrent(generation))
                        self->accept(picture, decodedFor, shaped, key, session, generation);
                },
                Qt::QueuedConnection);
        });
}

void RoundedImageItem::accept(const Decoded &decoded, const QSize &decodedFor, const QImage &shaped,
                              const QString &key, quint64 session, Latest::Ticket ticket)
{
    if (decoded.image.isNull()) {
        // A picture made again for a new size keeps showing the one it had.
        if (!m_shown.isNull()) {
            setStatus(Ready);
            return;
        }
        setStatus(Error);
        update();
        return;
    }
    if (session == picturesSession() && decoded.pictureSize.isValid())
        pictureSizes().insert(m_source.toString(), new QSize(decoded.pictureSize));
    if (decoded.pictureSize != m_pictureSize) {
        setPictureSize(decoded.pictureSize);
        // A box that keeps the picture's proportions has its size now: it
        // may have found its picture made already, else it is made below.
        if (!m_picture.isCurrent(ticket))
            return;
        m_reloadTimer.stop();
    }
    // Shaped for a size the item no longer has (or none yet): the picture
    // read serves a box no larger than the one it was read for (an empty
    // size: read whole), or than itself; a larger box reads it again.
    if (key != cacheKey() || shaped.isNull()) {
        const QSize target = targetSize();
        if (target.isEmpty()) {
            setStatus(Ready);
            return;
        }
        const auto covers = [&target](const QSize &size) {
            return target.width() <= size.width() && target.height() <= size.height();
        };
        if (decodedFor.isEmpty() || covers(decodedFor) || covers(decoded.image.size()))
            shapeInBackground(decoded.image, decodedFor);
        else
            load(false);
        return;
    }
    m_shown = shaped;
    if (session == picturesSession())
        shownImages().insert(key, new QImage(shaped), std::max<qsizetype>(1, shaped.sizeInBytes()));
    markPictureShown(m_source);
    setStatus(Ready);
    update();
}

void RoundedImageItem::reshape()
{
    if (m_source.isEmpty() || targetSize().isEmpty())
        return;
    if (const QImage *hit = shownImages().object(cacheKey())) {
        renewPicture();
        abort();
        m_shown = *hit;
        markPictureShown(m_source);
        setStatus(Ready);
        update();
        return;
    }
    // What is on its way is shaped again for this size when it comes; a
    // picture that failed stays failed.
    if (m_status == Loading || m_status == Error)
        return;
    // The picture is made again for the new size, from its bytes while they
    // are kept, else read again (a failed read keeps it as it is); while the
    // window is being resized, that waits until the size settles, the old
    // one drawn stretched meanwhile.
    m_reloadTimer.start(150, this);
}

void RoundedImageItem::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_reloadTimer.timerId()) {
        QQuickItem::timerEvent(event);
        return;
    }
    m_reloadTimer.stop();
    load(false);
}

void RoundedImageItem::load()
{
    load(true);
}

void RoundedImageItem::load(bool clear)
{
    // First, as the box may take its size from it: whatever that starts is
    // superseded below.
    if (clear)
        setPictureSize(knownPictureSize(m_source));
    m_reloadTimer.stop();
    renewPicture();
    abort();
    if (clear) {
        m_shown = QImage();
        update();
    }
    if (m_source.isEmpty()) {
        setStatus(Null);
        return;
    }
    if (const QImage *hit = shownImages().object(cacheKey())) {
        m_shown = *hit;
        markPictureShown(m_source);
        setStatus(Ready);
        update();
        return;
    }
    // The picture was read lately: it is made from its bytes, with no
    // request.
    if (auto kept = keptPicture(m_source)) {
        decodeInBackground(std::move(kept));
        return;
    }
    const QString scheme = m_source.scheme();
    if (scheme == QStringLiteral("file") || scheme == QStringLiteral("qrc") || scheme.isEmpty()) {
        const QString path = scheme == QStringLiteral("qrc") ? QLatin1Char(':') + m_source.path()
                                                             : m_source.toLocalFile();
        decodeInBackground({}, path);
        return;
    }
    QQmlEngine *engine = qmlEngine(this);
    QNetworkAccessManager *manager = engine ? engine->networkAccessManager() : nullptr;
    if (!manager) {
        setStatus(Error);
        return;
    }
    if (m_shown.isNull())
        setStatus(Loading);
    // abort() disconnects an earlier reply from this item: only the
    // current one ends here.
    m_reply = fetchPicture(*manager, m_source, this, [this](std::shared_ptr<const EncodedPicture> bytes) {
        m_reply = nullptr;
        if (!bytes) {
            // The picture shown stays: only one never shown fails.
            if (!m_shown.isNull()) {
                setStatus(Ready);
                return;
            }
            update();
            setStatus(Error);
            return;
        }
        decodeInBackground(std::move(bytes));
    });
}

QSGNode *RoundedImageItem::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    return updatePictureNode(this, old, m_shown, boundingRect());
}

} // namespace pelm
