#include "core/widgets/box_shadow_item.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <vector>

namespace pelm {

namespace {

// One pass of a horizontal then vertical box blur over the alpha channel.
void boxBlurAlpha(std::vector<float> &alpha, int width, int height, int radius)
{
    if (radius <= 0)
        return;
    std::vector<float> tmp(alpha.size());
    const float norm = 1.0f / float(2 * radius + 1);
    for (int y = 0; y < height; ++y) {
        const float *row = &alpha[size_t(y) * width];
        float *out = &tmp[size_t(y) * width];
        float sum = 0;
        for (int x = -radius; x <= radius; ++x)
            sum += row[std::clamp(x, 0, width - 1)];
        for (int x = 0; x < width; ++x) {
            out[x] = sum * norm;
            sum += row[std::min(x + radius + 1, width - 1)] - row[std::max(x - radius, 0)];
        }
    }
    for (int x = 0; x < width; ++x) {
        float sum = 0;
        for (int y = -radius; y <= radius; ++y)
            sum += tmp[size_t(std::clamp(y, 0, height - 1)) * width + x];
        for (int y = 0; y < height; ++y) {
            alpha[size_t(y) * width + x] = sum * norm;
            sum += tmp[size_t(std::min(y + radius + 1, height - 1)) * width + x]
                   - tmp[size_t(std::max(y - radius, 0)) * width + x];
        }
    }
}

// The blurred mask of a rounded rectangle of the given size, with `margin`
// pixels of room on every side; white with the coverage in alpha.
QImage blurredMask(int width, int height, qreal radius, qreal sigma, int margin)
{
    const QString key = QStringLiteral("%1x%2r%3s%4m%5").arg(width).arg(height).arg(radius).arg(sigma).arg(margin);
    static QCache<QString, QImage> cache(24 * 1024 * 1024);
    if (QImage *hit = cache.object(key))
        return *hit;

    const int w = width + 2 * margin;
    const int h = height + 2 * margin;
    QImage mask(w, h, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(margin, margin, width, height), radius, radius);
    }
    if (sigma > 0.1) {
        std::vector<float> alpha(size_t(w) * h);
        for (int y = 0; y < h; ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(mask.constScanLine(y));
            for (int x = 0; x < w; ++x)
                alpha[size_t(y) * w + x] = float(qAlpha(line[x]));
        }
        // Three box blurs approximate the Gaussian of this sigma.
        const int box = std::max(1, int(std::lround(sigma * 0.94)));
        for (int i = 0; i < 3; ++i)
            boxBlurAlpha(alpha, w, h, box);
        for (int y = 0; y < h; ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(mask.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const int a = std::clamp(int(alpha[size_t(y) * w + x] + 0.5f), 0, 255);
                line[x] = qRgba(a, a, a, a);
            }
        }
    }
    cache.insert(key, new QImage(mask), int(mask.sizeInBytes()));
    return mask;
}

} // namespace

BoxShadowItem::BoxShadowItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

qreal BoxShadowItem::sigmaForBlur(qreal blurRadius)
{
    return blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0;
}

void BoxShadowItem::setShadows(const QVariantList &shadows)
{
    if (shadows == m_shadows)
        return;
    m_shadows = shadows;
    qreal extent = 0;
    for (const QVariant &entry : m_shadows) {
        const QVariantMap s = entry.toMap();
        const qreal reach = 3 * sigmaForBlur(s.value(QStringLiteral("blur")).toReal())
                            + std::max<qreal>(0, s.value(QStringLiteral("spread")).toReal())
                            + std::max(std::abs(s.value(QStringLiteral("x")).toReal()),
                                       std::abs(s.value(QStringLiteral("y")).toReal()));
        extent = std::max(extent, reach);
    }
    m_extent = std::ceil(extent);
    emit shadowsChanged();
    update();
}

void BoxShadowItem::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void BoxShadowItem::paint(QPainter *painter)
{
    const QRectF box(m_extent, m_extent, width() - 2 * m_extent, height() - 2 * m_extent);
    if (box.width() <= 0 || box.height() <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    for (const QVariant &entry : m_shadows) {
        const QVariantMap s = entry.toMap();
        const QColor color = s.value(QStringLiteral("color")).value<QColor>();
        if (!color.isValid() || color.alpha() == 0)
            continue;
        const qreal spread = s.value(QStringLiteral("spread")).toReal();
        const qreal sigma = sigmaForBlur(s.value(QStringLiteral("blur")).toReal());
        const QRectF shape = box.translated(s.value(QStringLiteral("x")).toReal(), s.value(QStringLiteral("y")).toReal())
                                 .adjusted(-spread, -spread, spread, spread);
        if (shape.width() <= 0 || shape.height() <= 0)
            continue;
        const qreal radius = std::max<qreal>(0, m_radius + spread);
        if (sigma <= 0.1) {
            // A hard edge: the outline ring of a 1-pixel spread, drawn around
            // the box only so a translucent box does not show it through.
            QPainterPath path;
            path.addRoundedRect(shape, radius, radius);
            QPainterPath inner;
            inner.addRoundedRect(box, m_radius, m_radius);
            painter->fillPath(path.subtracted(inner), color);
            continue;
        }
        const int margin = int(std::ceil(3 * sigma));
        const QImage mask = blurredMask(int(std::round(shape.width())), int(std::round(shape.height())), radius,
                                        sigma, margin);
        QImage tinted = mask;
        {
            QPainter p(&tinted);
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(tinted.rect(), color);
        }
        painter->drawImage(QPointF(shape.x() - margin, shape.y() - margin), tinted);
    }
}

} // namespace pelm
