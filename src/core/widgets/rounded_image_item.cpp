#include "core/widgets/rounded_image_item.h"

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

QCache<QString, QImage> &decodedImages()
{
    static QCache<QString, QImage> cache(32 * 1024 * 1024);
    return cache;
}

// Decodes at no more than twice the box so large originals stay cheap. A
// local file is read by the decoder as it goes, never whole into memory.
QImage decode(QIODevice *device, const QSize &target)
{
    QImageReader reader(device);
    reader.setAutoTransform(true);
    const QSize original = reader.size();
    if (original.isValid() && target.isValid() && !target.isEmpty()) {
        QSize scaled = original.scaled(target * 2, Qt::KeepAspectRatioByExpanding);
        if (scaled.width() < original.width())
            reader.setScaledSize(scaled);
    }
    return reader.read();
}

} // namespace

RoundedImageItem::RoundedImageItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

RoundedImageItem::~RoundedImageItem()
{
    abort();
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
    update();
}

void RoundedImageItem::setRoundBottom(bool round)
{
    if (round == m_roundBottom)
        return;
    m_roundBottom = round;
    emit roundBottomChanged();
    update();
}

void RoundedImageItem::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    load();
}

void RoundedImageItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // A picture decoded for a much smaller box would look blurred.
    if (m_status == Ready && (newGeometry.width() > m_image.width() || newGeometry.height() > m_image.height()))
        load();
}

QSize RoundedImageItem::targetSize() const
{
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    return QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
}

QString RoundedImageItem::cacheKey() const
{
    const QSize size = targetSize();
    return m_source.toString() + QStringLiteral("|%1x%2").arg(size.width()).arg(size.height());
}

void RoundedImageItem::abort()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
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
    QPointer<RoundedImageItem> self(this);
    const quint64 generation = m_generation;
    const QSize target = targetSize();
    const QString key = cacheKey();
    QThreadPool::globalInstance()->start([self, bytes = std::move(bytes), path, target, key, generation]() mutable {
        QImage image;
        if (!path.isEmpty()) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                image = decode(&file, target);
        } else {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            image = decode(&buffer, target);
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, image, key, generation] {
                if (self && self->m_generation == generation)
                    self->accept(image, key);
            },
            Qt::QueuedConnection);
    });
}

void RoundedImageItem::accept(const QImage &image, const QString &key)
{
    if (image.isNull()) {
        m_image = QImage();
        setStatus(Error);
        update();
        return;
    }
    m_image = image;
    decodedImages().insert(key, new QImage(image), int(image.sizeInBytes()));
    setStatus(Ready);
    update();
}

void RoundedImageItem::load()
{
    ++m_generation;
    abort();
    m_image = QImage();
    update();
    if (m_source.isEmpty()) {
        setStatus(Null);
        return;
    }
    if (QImage *hit = decodedImages().object(cacheKey())) {
        m_image = *hit;
        setStatus(Ready);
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
            setStatus(Error);
            return;
        }
        decodeInBackground(reply->readAll());
    });
}

void RoundedImageItem::paint(QPainter *painter)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    const QRectF box(0, 0, width(), height());
    // Cover: scale to fill the box, crop the overflow around the centre.
    const QSizeF source = m_image.size();
    const qreal scale = std::max(box.width() / source.width(), box.height() / source.height());
    const QSizeF shown(box.width() / scale, box.height() / scale);
    const QRectF crop((source.width() - shown.width()) / 2, (source.height() - shown.height()) / 2, shown.width(),
                      shown.height());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    const qreal radius = std::min(m_radius, std::min(box.width(), box.height()) / 2);
    clip.addRoundedRect(box, radius, radius);
    if (!m_roundBottom) {
        QPainterPath lowerHalf;
        lowerHalf.addRect(box.adjusted(0, box.height() / 2, 0, 0));
        clip = clip.united(lowerHalf);
    }
    painter->setClipPath(clip);
    painter->drawImage(box, m_image, crop);
}

} // namespace pelm
