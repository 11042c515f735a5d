#include "core/widgets/box_shadow_item.h"

#include <QCache>
#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QPromise>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRectangleNode>
#include <QSGTexture>
#include <QThreadPool>
#include <QVariantMap>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace pelm {

namespace {

struct Shadow {
    QColor color;
    QPointF offset;
    qreal sigma = 0;
    qreal spread = 0;
};

std::vector<Shadow> readShadows(const QVariantList &list)
{
    std::vector<Shadow> out;
    for (const QVariant &entry : list) {
        const QVariantMap s = entry.toMap();
        const QColor color = s.value(QStringLiteral("color")).value<QColor>();
        if (!color.isValid() || color.alpha() == 0)
            continue;
        out.push_back({color, QPointF(s.value(QStringLiteral("x")).toReal(), s.value(QStringLiteral("y")).toReal()),
                       BoxShadowItem::sigmaForBlur(s.value(QStringLiteral("blur")).toReal()),
                       s.value(QStringLiteral("spread")).toReal()});
    }
    return out;
}

// Three box blurs approximate the Gaussian of a sigma; this is each one's
// radius.
int boxRadius(qreal sigma)
{
    return std::max(1, int(std::lround(sigma * 0.94)));
}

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
    // The vertical pass goes row by row with one running sum a column, so
    // that it reads and writes memory in order rather than a column at a
    // time across every row. Each sum sees the same values in the same order.
    std::vector<float> sums(size_t(width), 0.0f);
    for (int y = -radius; y <= radius; ++y) {
        const float *row = &tmp[size_t(std::clamp(y, 0, height - 1)) * width];
        for (int x = 0; x < width; ++x)
            sums[x] += row[x];
    }
    for (int y = 0; y < height; ++y) {
        float *out = &alpha[size_t(y) * width];
        const float *entering = &tmp[size_t(std::min(y + radius + 1, height - 1)) * width];
        const float *leaving = &tmp[size_t(std::max(y - radius, 0)) * width];
        for (int x = 0; x < width; ++x) {
            out[x] = sums[x] * norm;
            sums[x] += entering[x] - leaving[x];
        }
    }
}

// The blurred mask of a rounded rectangle of the given size, with `margin`
// pixels of room on every side; white with the coverage in alpha.
QImage blurredMask(int width, int height, qreal radius, qreal sigma, int margin)
{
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
        for (int i = 0; i < 3; ++i)
            boxBlurAlpha(alpha, w, h, boxRadius(sigma));
        for (int y = 0; y < h; ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(mask.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const int a = std::clamp(int(alpha[size_t(y) * w + x] + 0.5f), 0, 255);
                line[x] = qRgba(a, a, a, a);
            }
        }
    }
    return mask;
}

// How far in from the box's edge the shadows still change along the edge
// (corners, offsets, blur); beyond it, every row (column) across the middle
// of the box is the same, which is what lets the middle be stretched.
int uniformInset(const std::vector<Shadow> &shadows, qreal radius)
{
    qreal inset = radius;
    for (const Shadow &s : shadows) {
        const qreal offset = std::max(std::abs(s.offset.x()), std::abs(s.offset.y()));
        const qreal corner = std::max(radius, radius + s.spread);
        qreal reach = 0;
        if (s.sigma > 0.1)
            reach = std::max(std::ceil(3 * s.sigma), qreal(3 * boxRadius(s.sigma))) + 1;
        inset = std::max(inset, offset + std::max<qreal>(0, -s.spread) + corner + reach);
    }
    // One pixel more on each side of the stretched one, so that smoothing
    // at any scale samples only equal neighbours.
    return int(std::ceil(inset)) + 1;
}

// Paints the shadows of a box at `box` (logical pixels, in the painter's
// coordinates) as the shadow list specifies them.
void paintShadows(QPainter &painter, const std::vector<Shadow> &shadows, const QRectF &box, qreal radius)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Shadow &s : shadows) {
        const QRectF shape = box.translated(s.offset).adjusted(-s.spread, -s.spread, s.spread, s.spread);
        if (shape.width() <= 0 || shape.height() <= 0)
            continue;
        const qreal shapeRadius = std::max<qreal>(0, radius + s.spread);
        if (s.sigma <= 0.1) {
            // A hard edge: the outline ring of a 1-pixel spread, drawn around
            // the box only so a translucent box does not show it through.
            QPainterPath path;
            path.addRoundedRect(shape, shapeRadius, shapeRadius);
            QPainterPath inner;
            inner.addRoundedRect(box, radius, radius);
            painter.fillPath(path.subtracted(inner), s.color);
            continue;
        }
        const int margin = int(std::ceil(3 * s.sigma));
        QImage tinted = blurredMask(int(std::round(shape.width())), int(std::round(shape.height())), shapeRadius,
                                    s.sigma, margin);
        {
            QPainter p(&tinted);
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(tinted.rect(), s.color);
        }
        painter.drawImage(QPointF(shape.x() - margin, shape.y() - margin), tinted);
    }
}

} // namespace

namespace {

// What a picture is made from, and the patch it makes but for the picture.
struct PatchPlan {
    std::vector<Shadow> shadows;
    QString key;
    QSizeF painted;
    QSize device;
    qreal scaleX = 1;
    qreal scaleY = 1;
    qreal radius = 0;
    qreal extent = 0;
    bool hollow = false;
    ShadowPatch patch;
};

PatchPlan planPatch(const QVariantList &list, qreal radius, QSizeF box, qreal extent, qreal dpr,
                    ShadowPatch::Options options)
{
    PatchPlan plan;
    plan.shadows = readShadows(list);
    plan.radius = radius;
    plan.extent = extent;
    plan.hollow = options.hollow;
    const bool stretch = options.stretch;
    const int inset = uniformInset(plan.shadows, radius);
    // Stretching needs a few equal pixels in the middle of the box.
    const bool stretchX = stretch && box.width() >= 2 * inset + 3;
    const bool stretchY = stretch && box.height() >= 2 * inset + 3;
    // The box the picture is painted for: along a stretched axis, just the
    // two ends and the middle pixel.
    const QSizeF painted(stretchX ? 2 * inset + 1 : std::max<qreal>(0, box.width()),
                         stretchY ? 2 * inset + 1 : std::max<qreal>(0, box.height()));
    const QSize device(std::max(1, int(std::ceil((painted.width() + 2 * extent) * dpr))),
                       std::max(1, int(std::ceil((painted.height() + 2 * extent) * dpr))));
    plan.painted = painted;
    plan.device = device;

    for (const Shadow &s : plan.shadows)
        plan.key += QStringLiteral("%1,%2,%3,%4,%5;")
                        .arg(s.color.rgba(), 0, 16)
                        .arg(s.offset.x())
                        .arg(s.offset.y())
                        .arg(s.sigma)
                        .arg(s.spread);
    plan.key += QStringLiteral("%1r%2e%3b%4x%5d%6x%7")
                    .arg(options.hollow ? QLatin1Char('h') : QLatin1Char('f'))
                    .arg(radius)
                    .arg(extent)
                    .arg(painted.width())
                    .arg(painted.height())
                    .arg(device.width())
                    .arg(device.height());

    // The scale of the picture's device pixels to logical ones, exact along
    // each axis, so both ends land where the box's edges are.
    plan.scaleX = device.width() / (painted.width() + 2 * extent);
    plan.scaleY = device.height() / (painted.height() + 2 * extent);
    plan.patch.endX = stretchX ? int(std::floor((extent + inset) * plan.scaleX)) : 0;
    plan.patch.endY = stretchY ? int(std::floor((extent + inset) * plan.scaleY)) : 0;
    plan.patch.logicalSize = QSizeF(painted.width() + 2 * extent, painted.height() + 2 * extent);
    return plan;
}

QImage paintPatch(const PatchPlan &plan)
{
    QImage image(plan.device, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QSizeF painted = plan.painted;
    if (painted.width() > 0 && painted.height() > 0) {
        QPainter painter(&image);
        painter.scale(plan.scaleX, plan.scaleY);
        const QRectF boxRect(QPointF(plan.extent, plan.extent), painted);
        paintShadows(painter, plan.shadows, boxRect, plan.radius);
        if (plan.hollow && painted.width() > 2 && painted.height() > 2) {
            painter.setCompositionMode(QPainter::CompositionMode_Clear);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            const qreal inner = std::max<qreal>(0, plan.radius - 1);
            painter.drawRoundedRect(boxRect.adjusted(1, 1, -1, -1), inner, inner);
        }
    }
    return image;
}

// The pictures made so far, shared by every item of every window (whose
// scene graphs may be synchronised on threads of their own), and those being
// made, so that a picture is made once however many ask for it meanwhile.
struct PatchStore {
    // Threads of their own, apart from the application's pool, which the
    // painting itself may use.
    QThreadPool pool;
    QMutex mutex;
    QCache<QString, QImage> done{16 * 1024 * 1024};
    QHash<QString, QFuture<QImage>> making;

    static PatchStore &instance()
    {
        static PatchStore store;
        return store;
    }

    void keep(const QString &key, const QImage &image)
    {
        done.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes()));
    }
};

} // namespace

ShadowPatch ShadowPatch::make(const QVariantList &list, qreal radius, QSizeF box, qreal extent, qreal dpr,
                              Options options)
{
    PatchPlan plan = planPatch(list, radius, box, extent, dpr, options);
    PatchStore &store = PatchStore::instance();
    std::optional<QFuture<QImage>> pending;
    {
        const QMutexLocker lock(&store.mutex);
        if (const QImage *hit = store.done.object(plan.key)) {
            plan.patch.image = *hit;
            return plan.patch;
        }
        if (const auto making = store.making.constFind(plan.key); making != store.making.constEnd())
            pending = *making;
    }
    if (pending) {
        plan.patch.image = pending->result();
        return plan.patch;
    }
    plan.patch.image = paintPatch(plan);
    const QMutexLocker lock(&store.mutex);
    store.keep(plan.key, plan.patch.image);
    return plan.patch;
}

ShadowPatch::Pending ShadowPatch::request(const QVariantList &list, qreal radius, QSizeF box, qreal extent, qreal dpr,
                                          Options options)
{
    auto plan = std::make_shared<PatchPlan>(planPatch(list, radius, box, extent, dpr, options));
    PatchStore &store = PatchStore::instance();
    const QMutexLocker lock(&store.mutex);
    if (const QImage *hit = store.done.object(plan->key))
        return {plan->patch, QtFuture::makeReadyFuture(*hit)};
    if (const auto making = store.making.constFind(plan->key); making != store.making.constEnd())
        return {plan->patch, *making};
    auto promise = std::make_shared<QPromise<QImage>>();
    const QFuture<QImage> picture = promise->future();
    promise->start();
    store.making.insert(plan->key, picture);
    store.pool.start([plan, promise] {
        const QImage image = paintPatch(*plan);
        {
            PatchStore &store = PatchStore::instance();
            const QMutexLocker lock(&store.mutex);
            store.keep(plan->key, image);
            store.making.remove(plan->key);
        }
        promise->addResult(image);
        promise->finish();
    });
    return {plan->patch, picture};
}

qreal ShadowPatch::extentOf(const QVariantList &shadows)
{
    qreal extent = 0;
    for (const QVariant &entry : shadows) {
        const QVariantMap s = entry.toMap();
        // A negative spread shrinks the shape, so its blur reaches less far.
        const qreal reach = 3 * BoxShadowItem::sigmaForBlur(s.value(QStringLiteral("blur")).toReal())
                            + s.value(QStringLiteral("spread")).toReal()
                            + std::max(std::abs(s.value(QStringLiteral("x")).toReal()),
                                       std::abs(s.value(QStringLiteral("y")).toReal()));
        extent = std::max(extent, reach);
    }
    return std::ceil(extent);
}

namespace {

// Where a span of the item lies against the box along one axis: beyond its
// edge, within its corner radius, or further in.
enum class Zone { Outside, Corner, Inside };

// One span of the picture (device pixels) drawn over one of the item
// (logical pixels) along an axis.
struct Span {
    qreal source0, source1, target0, target1;
    Zone zone;
    bool stretched;
};

// The spans along one axis: the whole length, or the two ends and the
// stretched middle pixel; over an opaque box, the ends are cut further where
// they pass the box's edge and its corner radius, so what lies under the box
// can be left out.
std::vector<Span> tileSpans(int end, int device, qreal pictureLength, qreal length, qreal extent, qreal radius,
                            bool opaqueBox)
{
    const qreal scale = device / pictureLength;
    std::vector<Span> pieces;
    if (end <= 0) {
        pieces.push_back({0, qreal(device), 0, length, Zone::Outside, false});
    } else {
        const qreal head = end / scale;
        const qreal tail = (device - end - 1) / scale;
        pieces.push_back({0, qreal(end), 0, head, Zone::Outside, false});
        pieces.push_back({qreal(end), qreal(end + 1), head, length - tail, Zone::Inside, true});
        pieces.push_back({qreal(end + 1), qreal(device), length - tail, length, Zone::Outside, false});
    }
    if (!opaqueBox)
        return pieces;

    // Cuts in device pixels of the picture, rounded inwards: one pixel in
    // from the box's edge (which its own smoothing blends over the shadow)
    // and the corner radius in.
    const qreal boxLength = pictureLength - 2 * extent;
    const qreal corner = std::clamp(radius, qreal(1), std::max<qreal>(1, boxLength / 2));
    struct Cut {
        qreal at;
        Zone after;
    };
    const std::array<Cut, 4> cuts{{{std::ceil((extent + 1) * scale), Zone::Corner},
                                   {std::ceil((extent + corner) * scale), Zone::Inside},
                                   {std::floor((pictureLength - extent - corner) * scale), Zone::Corner},
                                   {std::floor((pictureLength - extent - 1) * scale), Zone::Outside}}};
    // The zone of a picture pixel.
    auto zoneAt = [&cuts](qreal pixel) {
        Zone zone = Zone::Outside;
        for (const Cut &cut : cuts) {
            if (pixel >= cut.at)
                zone = cut.after;
        }
        return zone;
    };
    std::vector<Span> out;
    for (const Span &piece : pieces) {
        if (piece.stretched) {
            out.push_back(piece);
            continue;
        }
        // Unstretched: picture pixels map to the item at the picture's scale.
        const qreal offset = piece.target0 - piece.source0 / scale;
        qreal from = piece.source0;
        for (const Cut &cut : cuts) {
            if (cut.at <= from || cut.at >= piece.source1)
                continue;
            out.push_back({from, cut.at, offset + from / scale, offset + cut.at / scale, zoneAt(from), false});
            from = cut.at;
        }
        out.push_back({from, piece.source1, offset + from / scale, piece.target1, zoneAt(from), false});
    }
    return out;
}

// The nodes of one shadow: up to nine tiles of one picture. It owns the
// picture's texture, which its tiles share.
class ShadowNode : public QSGNode {
public:
    qint64 imageKey = 0;
    std::unique_ptr<QSGTexture> texture;
};

} // namespace

BoxShadowItem::BoxShadowItem(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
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
    m_extent = ShadowPatch::extentOf(m_shadows);
    emit shadowsChanged();
    repaint();
}

void BoxShadowItem::setOpaqueBox(bool opaque)
{
    if (opaque == m_opaqueBox)
        return;
    m_opaqueBox = opaque;
    emit opaqueBoxChanged();
    repaint();
}

void BoxShadowItem::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    repaint();
}

void BoxShadowItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        repaint();
}

void BoxShadowItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        repaint();
}

void BoxShadowItem::repaint()
{
    ++m_changes;
    polish();
    update();
}

QSizeF BoxShadowItem::boxSize() const
{
    return QSizeF(width() - 2 * m_extent, height() - 2 * m_extent);
}

void BoxShadowItem::updatePolish()
{
    // Asked for also while hidden: the item may show at the next frame,
    // and a cached picture costs nothing.
    const QSizeF box = boxSize();
    if (box.width() <= 0 || box.height() <= 0 || !window()) {
        m_request.reset();
        return;
    }
    m_request = ShadowPatch::request(m_shadows, m_radius, box, m_extent, window()->effectiveDevicePixelRatio(),
                                     {.stretch = true, .hollow = m_opaqueBox});
    m_requestedAt = m_changes;
}

QSGNode *BoxShadowItem::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<ShadowNode *>(old);
    const QSizeF box = boxSize();
    if (box.width() <= 0 || box.height() <= 0 || !window()) {
        delete node;
        return nullptr;
    }
    // Asked for at this frame's polish, with every other shadow of it; made
    // here when the item changed after it was polished.
    const ShadowPatch patch = m_request && m_requestedAt == m_changes
        ? m_request->take()
        : ShadowPatch::make(m_shadows, m_radius, box, m_extent, window()->effectiveDevicePixelRatio(),
                            {.stretch = true, .hollow = m_opaqueBox});
    // A fresh node each time: the software renderer places children added
    // to a node it already shows at the window's origin, not the item's.
    auto *fresh = new ShadowNode;
    if (node && node->texture && node->imageKey == patch.image.cacheKey()) {
        fresh->texture = std::move(node->texture);
        fresh->imageKey = node->imageKey;
    } else {
        fresh->texture.reset(window()->createTextureFromImage(patch.image));
        fresh->imageKey = patch.image.cacheKey();
    }
    delete node;
    node = fresh;

    const std::vector<Span> columns = tileSpans(patch.endX, patch.image.width(), patch.logicalSize.width(), width(),
                                                m_extent, m_radius, m_opaqueBox);
    const std::vector<Span> rows = tileSpans(patch.endY, patch.image.height(), patch.logicalSize.height(), height(),
                                             m_extent, m_radius, m_opaqueBox);
    for (const Span &r : rows) {
        // Drawn tiles of one row, neighbours that are not stretched across
        // joined into one.
        std::vector<Span> drawn;
        for (const Span &c : columns) {
            const bool under = r.zone != Zone::Outside && c.zone != Zone::Outside
                               && !(r.zone == Zone::Corner && c.zone == Zone::Corner);
            if (m_opaqueBox && under)
                continue;
            if (!drawn.empty() && !drawn.back().stretched && !c.stretched && drawn.back().source1 == c.source0) {
                drawn.back().source1 = c.source1;
                drawn.back().target1 = c.target1;
            } else {
                drawn.push_back(c);
            }
        }
        for (const Span &c : drawn) {
            const QRectF target(QPointF(c.target0, r.target0), QPointF(c.target1, r.target1));
            if (target.isEmpty())
                continue;
            if (c.stretched && r.stretched) {
                // The middle under the box is one colour: a plain fill.
                const QColor color = patch.image.pixelColor(patch.endX, patch.endY);
                if (color.alpha() == 0)
                    continue;
                QSGRectangleNode *fill = window()->createRectangleNode();
                fill->setRect(target);
                fill->setColor(color);
                node->appendChildNode(fill);
                continue;
            }
            QSGImageNode *tile = window()->createImageNode();
            tile->setTexture(node->texture.get());
            tile->setOwnsTexture(false);
            tile->setSourceRect(QRectF(QPointF(c.source0, r.source0), QPointF(c.source1, r.source1)));
            tile->setRect(target);
            // A stretched one-pixel strip must not be smoothed with its
            // neighbours.
            tile->setFiltering(c.stretched || r.stretched ? QSGTexture::Nearest : QSGTexture::Linear);
            node->appendChildNode(tile);
        }
    }
    return node;
}

} // namespace pelm
