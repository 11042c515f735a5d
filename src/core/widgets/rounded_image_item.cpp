#include "core/widgets/rounded_image_item.h"

#include "core/network/reply_done.h"

#include "core/providers/root_providers.h"

#include "core/widgets/picture_node.h"

#include <QBuffer>
#include <QCache>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QThreadPool>

#include <cmath>

namespace pelm {

namespace {

// Finished pictures, by address, size and shape.
QCache<QString, QImage> &shownImages()
{
    static QCache<QString, QImage> cache(32 * 1024 * 1024);
    return cache;
}

// Decodes at the size that covers the box, so large originals stay cheap. A
// local file is read by the decoder as it goes, never whole into memory.
QImage decode(QIODevice *device, const QSize &target)
{
    QImageReader reader(device);
    reader.setAutoTransform(true);
    const QSize original = reader.size();
    if (original.isValid() && target.isValid() && !target.isEmpty()) {
        QSize scaled = original.scaled(target, Qt::KeepAspectRatioByExpanding);
        if (scaled.width() < original.width())
            reader.setScaledSize(scaled);
    }
    return reader.read();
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

void RoundedImageItem::forgetShownPictures()
{
    shownImages().clear();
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
    QImage out(size, cut ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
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

void RoundedImageItem::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged();
}

void RoundedImageItem::decodeInBackground(QByteArray bytes, const QString &path)
{
    setStatus(Loading);
    const QSize target = targetSize();
    finishInBackground(
        [bytes = std::move(bytes), path, target]() mutable {
            if (!path.isEmpty()) {
                QFile file(path);
                return file.open(QIODevice::ReadOnly) ? decode(&file, target) : QImage();
            }
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            return decode(&buffer, target);
        },
        target);
}

void RoundedImageItem::shapeInBackground()
{
    m_picture.renew();
    finishInBackground([image = m_image] { return image; }, m_decodedFor);
}

void RoundedImageItem::finishInBackground(std::function<QImage()> decoded, const QSize &decodedFor)
{
    QPointer<RoundedImageItem> self(this);
    const auto generation = m_picture.ticket();
    const QSize target = targetSize();
    const qreal radius = targetRadius();
    const int corners = m_corners;
    const QString key = cacheKey();
    QThreadPool::globalInstance()->start(
        [self, decoded = std::move(decoded), decodedFor, target, radius, corners, key, generation] {
            const QImage image = decoded();
            const QImage shaped = shape(image, target, radius, corners);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, image, decodedFor, shaped, key, generation] {
                    if (self && self->m_picture.isCurrent(generation))
                        self->accept(image, decodedFor, shaped, key);
                },
                Qt::QueuedConnection);
        });
}

void RoundedImageItem::accept(const QImage &decoded, const QSize &decodedFor, const QImage &shaped,
                              const QString &key)
{
    if (decoded.isNull()) {
        m_image = QImage();
        m_shown = QImage();
        setStatus(Error);
        update();
        return;
    }
    m_image = decoded;
    m_decodedFor = decodedFor;
    // Shaped for a size the item no longer has (or none yet): shape again.
    if (key != cacheKey() || shaped.isNull()) {
        setStatus(Ready);
        if (!targetSize().isEmpty())
            shapeInBackground();
        return;
    }
    m_shown = shaped;
    shownImages().insert(key, new QImage(shaped), std::max<qsizetype>(1, shaped.sizeInBytes()));
    setStatus(Ready);
    update();
}

void RoundedImageItem::reshape()
{
    if (m_source.isEmpty() || targetSize().isEmpty())
        return;
    if (const QImage *hit = shownImages().object(cacheKey())) {
        m_picture.renew();
        abort();
        m_shown = *hit;
        setStatus(Ready);
        update();
        return;
    }
    // What is on its way is shaped again for this size when it comes; a
    // picture that failed stays failed.
    if (m_status == Loading || m_status == Error)
        return;
    // The decoded picture serves a box no larger than the one it was
    // decoded for (an empty size: decoded whole).
    const QSize target = targetSize();
    if (!m_image.isNull()
        && (m_decodedFor.isEmpty()
            || (target.width() <= m_decodedFor.width() && target.height() <= m_decodedFor.height()))) {
        shapeInBackground();
        return;
    }
    // A larger box needs the picture read again; while the window is being
    // resized, that waits until the size settles.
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
    m_reloadTimer.stop();
    m_picture.renew();
    abort();
    m_image = QImage();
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
        setStatus(Ready);
        update();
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
    setStatus(Loading);
    QNetworkRequest request(m_source);
    m_reply = manager->get(request);
    connect(m_reply, &QNetworkReply::finished, this, [this, reply = m_reply.data()] {
        reply->deleteLater();
        if (reply != m_reply)
            return;
        m_reply = nullptr;
        if (reply->error() != QNetworkReply::NoError) {
            m_shown = QImage();
            update();
            setStatus(Error);
            return;
        }
        decodeInBackground(reply->readAll());
    });
}

QSGNode *RoundedImageItem::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    return updatePictureNode(this, old, m_shown, boundingRect());
}

} // namespace pelm
