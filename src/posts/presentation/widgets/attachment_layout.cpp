/*
 * Works out where a post's pictures stand in a mosaic, what a tap on an attachment opens, and how
 * a picture zooms and pans. The calculations are free functions over plain values; PostKit wraps
 * them for QML, turning variants into attachments and results into maps. Nothing is remembered
 * between calls: the zoom functions take the current scale and offset and return the next ones, so
 * the caller has to keep them and pass them back. Offsets follow one rule throughout: a point p of
 * the unscaled view is drawn at scale * p + offset.
 */
#include "posts/presentation/widgets/attachment_layout.h"

#include "core/navigation/app_routes.h"
#include "core/navigation/navigator.h"
#include "core/providers/provider_container.h"
#include "core/utils/open_external.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/rounded_image_item.h"
#include "posts/presentation/widgets/feed_sheets.h"

#include <QPointer>
#include <QQuickItem>
#include <QUrl>

#include <algorithm>

namespace pelm {

namespace {

constexpr qreal kGap = 3;
// zoomedBy() holds the scale between these two, so a pinch can take the picture somewhat below its
// normal size.
constexpr qreal kMinScale = 0.8;
constexpr qreal kMaxScale = 4;

bool isWide(const Attachment &image)
{
    return image.widthOrZero() > 0 && image.heightOrZero() > 0
           && double(image.widthOrZero()) / double(image.heightOrZero()) > 1.6;
}

// Gives one entry per value, in order, so an index from QML fits the result too. A value that
// holds no attachment becomes a default one instead of being skipped.
QList<Attachment> attachmentsOf(const QVariantList &list)
{
    QList<Attachment> out;
    out.reserve(list.size());
    for (const QVariant &value : list)
        out.append(qvariant_cast<Attachment>(value));
    return out;
}

QVariantMap zoomMap(const Zoom &zoom)
{
    return {{QStringLiteral("scale"), zoom.scale}, {QStringLiteral("x"), zoom.x}, {QStringLiteral("y"), zoom.y}};
}

} // namespace

// Everything is derived from the width, and the caller takes the height from the result. No images
// or no width gives a layout without tiles. Tiles follow the order of the images, and `corners`
// gets one entry per tile.
Mosaic mosaicLayout(const QList<Attachment> &images, bool compact, qreal width)
{
    Mosaic out;
    const qsizetype n = images.size();
    if (n == 0 || width <= 0)
        return out;
    const qreal w = width;
    if (n == 1) {
        qreal ratio = images.first().displayRatio();
        // Compact keeps a lone picture between square and 1.9 to 1. At width 300 a ratio of 0.5
        // gives a height of 300 instead of 600, and a ratio of 3 gives about 158 instead of 100.
        if (compact)
            ratio = std::clamp(ratio, 1.0, 1.9);
        out.kind = MosaicKind::single;
        out.height = w / ratio;
        out.tiles = {QRectF(0, 0, w, out.height)};
    } else if (n == 2 && isWide(images.at(0)) && isWide(images.at(1))) {
        // Two wide pictures lie one above the other at 16:9: width 320 gives two tiles 180 high
        // and 363 in total with the gap.
        const qreal h = w * 9 / 16;
        out.kind = MosaicKind::stacked;
        out.height = 2 * h + kGap;
        out.tiles = {QRectF(0, 0, w, h), QRectF(0, h + kGap, w, h)};
    } else if (n == 2) {
        // Other pairs stand side by side: width 403 gives two tiles 200 wide and about 232 high.
        const qreal half = (w - kGap) / 2;
        out.kind = MosaicKind::pair;
        out.height = w * 0.575;
        out.tiles = {QRectF(0, 0, half, out.height), QRectF(half + kGap, 0, half, out.height)};
    } else if (n == 3) {
        const auto portraits = std::count_if(images.begin(), images.end(),
                                             [](const Attachment &image) { return image.isPortrait(); });
        // True for no portrait or one, so the first picture gets the large tile; two or three
        // portraits go to the strip of equal columns.
        if (2 * portraits < 3) {
            const qreal h = w * 3 / 4;
            // The gap is taken off before the split: at width 403 the remaining 400 divide into
            // 240 and 160. The right column is then halved in height around a gap of its own.
            const qreal left = (w - kGap) * 3 / 5;
            const qreal right = w - kGap - left;
            const qreal half = (h - kGap) / 2;
            out.kind = MosaicKind::feature;
            out.height = h;
            out.tiles = {QRectF(0, 0, left, h), QRectF(left + kGap, 0, right, half),
                         QRectF(left + kGap, half + kGap, right, half)};
        } else {
            // Three columns have two gaps between them: width 306 gives columns of 100, each about
            // 143 high.
            const qreal third = (w - 2 * kGap) / 3;
            out.kind = MosaicKind::strip;
            out.height = w * 7 / 15;
            for (int i = 0; i < 3; ++i)
                out.tiles.append(QRectF(i * (third + kGap), 0, third, out.height));
        }
    } else {
        const qreal half = (w - kGap) / 2;
        out.kind = MosaicKind::grid;
        out.height = w;
        out.tiles = {QRectF(0, 0, half, half), QRectF(half + kGap, 0, half, half), QRectF(0, half + kGap, half, half),
                     QRectF(half + kGap, half + kGap, half, half)};
        // The first four pictures get tiles and the others are just counted: six pictures give 2.
        out.hidden = int(n - 4);
    }
    // A tile is rounded only where it lies in a corner of the whole mosaic: the left tile of a
    // pair gets its two left corners, a single picture all four. The half-unit tolerance absorbs
    // rounding in the sums above and is well below the gap, so an inner edge is not taken for an
    // outer one.
    for (const QRectF &tile : std::as_const(out.tiles)) {
        const bool left = tile.left() <= 0.5;
        const bool top = tile.top() <= 0.5;
        const bool right = tile.right() >= w - 0.5;
        const bool bottom = tile.bottom() >= out.height - 0.5;
        out.corners.append((top && left ? RoundedImageItem::TopLeft : 0) | (top && right ? RoundedImageItem::TopRight : 0)
                           | (bottom && right ? RoundedImageItem::BottomRight : 0)
                           | (bottom && left ? RoundedImageItem::BottomLeft : 0));
    }
    return out;
}

// Picks the album photo's page when the tapped picture has a photo id, else the viewer with the
// addresses of the pictures. Empty when there is nothing to open.
std::optional<ImageTarget> imageTarget(const QList<Attachment> &images, int index)
{
    if (index < 0 || index >= images.size())
        return std::nullopt;
    const Attachment &tapped = images.at(index);
    // Only a real id names a photo of the albums; 0 or less is no page.
    if (tapped.photoId && *tapped.photoId > 0)
        return ImageTarget{tapped.photoId, {}, 0};
    // Without its own address the tapped picture would be missing from the list below, and the
    // index would point at another one.
    if (tapped.urlOrEmpty().isEmpty())
        return std::nullopt;
    ImageTarget target;
    for (int i = 0; i < images.size(); ++i) {
        const QString url = images.at(i).urlOrEmpty();
        if (url.isEmpty())
            continue;
        // Pictures without an address are left out, so positions shift: with the middle one of
        // three missing, a tap on index 2 becomes index 1. The size is read before the append,
        // which makes it this picture's own position.
        if (i == index)
            target.index = int(target.urls.size());
        target.urls.append(url);
    }
    return target;
}

// Minutes are not folded into hours and seconds take two digits: 65 gives 1:05, 3600 gives 60:00,
// and a negative length gives 0:00.
QString durationLabel(qint64 seconds)
{
    seconds = std::max<qint64>(0, seconds);
    return QString::number(seconds / 60) + QLatin1Char(':') + QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

double videoRatio(const Attachment &video)
{
    // A missing or zero size has no usable ratio, so the frame falls back to 16:9.
    if (video.widthOrZero() < 1 || video.heightOrZero() < 1)
        return 16.0 / 9.0;
    return video.displayRatio();
}

QString fileTitle(const Attachment &file)
{
    if (!file.nameOrEmpty().isEmpty())
        return file.nameOrEmpty();
    if (!file.titleOrEmpty().isEmpty())
        return file.titleOrEmpty();
    return QStringLiteral("Файл");
}

QString linkSite(const Attachment &link)
{
    if (!link.hostOrEmpty().isEmpty())
        return link.hostOrEmpty();
    // Strict mode refuses a malformed address instead of repairing it; the site is then left
    // empty.
    const QUrl url(link.urlOrEmpty(), QUrl::StrictMode);
    return url.isValid() ? url.host() : QString();
}

Zoom toggledZoom(const Zoom &current, QPointF tap)
{
    if (current.zoomed())
        return Zoom{};
    // The tapped point stays in place when starting from scale 1 without an offset: a tap at 100
    // gives an offset of -150, and 2.5 * 100 - 150 is 100 again.
    return Zoom{2.5, -1.5 * tap.x(), -1.5 * tap.y()};
}

Zoom zoomedBy(const Zoom &current, qreal factor, QPointF centre)
{
    // Written as a negation so that NaN is refused along with zero and negative factors.
    if (!(factor > 0))
        return current;
    const qreal scale = std::clamp(current.scale * factor, kMinScale, kMaxScale);
    // The factor that really applies after the limit: from scale 3, doubling stops at 4, so f is
    // 4/3. Using the asked factor would make the picture drift at the limits. The current scale
    // must not be zero.
    const qreal f = scale / current.scale;
    // The point under `centre` stays there.
    return Zoom{scale, centre.x() - f * (centre.x() - current.x), centre.y() - f * (centre.y() - current.y)};
}

// Takes the wished offset from `offset`; of `current` only the scale counts. With an empty view or
// picture there are no edges to hold to, and the offset is returned as asked.
Zoom pannedWithin(const Zoom &current, QPointF offset, QSizeF view, QRectF picture)
{
    Zoom next{current.scale, offset.x(), offset.y()};
    if (view.isEmpty() || picture.isEmpty())
        return next;
    // The offsets that put the picture's near edge, and its far edge, on
    // the view's edge; any offset between them is allowed, and one halfway
    // centres the picture.
    const auto within = [&current](qreal offset, qreal start, qreal length, qreal room) {
        // With a view of 400, a picture from 50 to 350 and scale 2, the near edge gives -100 and
        // the far edge 400 - 700 = -300, so offsets from -300 to -100 leave no empty strip. At
        // scale 1 they are -50 and 50, whose middle is 0.
        const qreal nearEdge = -current.scale * start;
        const qreal farEdge = room - current.scale * (start + length);
        if (!current.zoomed())
            return (nearEdge + farEdge) / 2;
        // Which bound is smaller depends on whether the scaled picture exceeds the view, and
        // std::clamp needs them in order.
        return std::clamp(offset, std::min(nearEdge, farEdge), std::max(nearEdge, farEdge));
    };
    next.x = within(offset.x(), picture.x(), picture.width(), view.width());
    next.y = within(offset.y(), picture.y(), picture.height(), view.height());
    return next;
}

QObject *openPhotoViewer(QQuickItem *context, const QStringList &urls, int index)
{
    if (urls.isEmpty())
        return nullptr;
    // The index is brought into the list's range. The check for an empty list has to come first,
    // as the upper bound would be -1 there.
    return Dialogs::open(context, QStringLiteral("PhotoViewer.qml"),
                         {{QStringLiteral("urls"), urls},
                          {QStringLiteral("initialIndex"), std::clamp(index, 0, int(urls.size() - 1))}},
                         nullptr, {});
}

QObject *openVideoScreen(QQuickItem *context, const QString &url, const QString &name)
{
    return Dialogs::open(context, QStringLiteral("VideoViewer.qml"),
                         {{QStringLiteral("url"), url}, {QStringLiteral("name"), name}}, nullptr, {});
}

// The four tests are independent: an attachment goes into each group it matches, and one that
// matches none is left out. All four keys are present even when their lists are empty.
QVariantMap PostKit::groups(const QVariantList &attachments) const
{
    QVariantList images, videos, audios, documents;
    for (const QVariant &value : attachments) {
        const auto attachment = qvariant_cast<Attachment>(value);
        if (attachment.isImage())
            images.append(value);
        if (attachment.isVideo)
            videos.append(value);
        if (attachment.isAudio)
            audios.append(value);
        if (attachment.isDocument())
            documents.append(value);
    }
    return {{QStringLiteral("images"), images},
            {QStringLiteral("videos"), videos},
            {QStringLiteral("audios"), audios},
            {QStringLiteral("documents"), documents}};
}

QVariantMap PostKit::mosaic(const QVariantList &images, bool compact, qreal width) const
{
    const Mosaic layout = mosaicLayout(attachmentsOf(images), compact, width);
    QVariantList tiles;
    // Relies on mosaicLayout() adding one `corners` entry per tile. QML gets no layout kind, just
    // the finished rectangles.
    for (qsizetype i = 0; i < layout.tiles.size(); ++i) {
        const QRectF &tile = layout.tiles.at(i);
        tiles.append(QVariantMap{{QStringLiteral("x"), tile.x()},
                                 {QStringLiteral("y"), tile.y()},
                                 {QStringLiteral("width"), tile.width()},
                                 {QStringLiteral("height"), tile.height()},
                                 {QStringLiteral("corners"), layout.corners.at(i)}});
    }
    return {{QStringLiteral("height"), layout.height},
            {QStringLiteral("tiles"), tiles},
            {QStringLiteral("hidden"), layout.hidden}};
}

double PostKit::videoRatio(const QVariant &video) const
{
    // The `pelm::` is needed here and in the next two methods: inside the class the bare name
    // finds the member, not the free function.
    return pelm::videoRatio(qvariant_cast<Attachment>(video));
}

QString PostKit::fileTitle(const QVariant &file) const
{
    return pelm::fileTitle(qvariant_cast<Attachment>(file));
}

QString PostKit::linkSite(const QVariant &link) const
{
    return pelm::linkSite(qvariant_cast<Attachment>(link));
}

void PostKit::openImage(QQuickItem *context, const QVariantList &images, int index) const
{
    // The index counts in the full list as QML passes it; imageTarget() translates it to the
    // viewer's shorter list.
    const auto target = imageTarget(attachmentsOf(images), index);
    if (!target)
        return;
    if (target->photoId)
        ProviderContainer::instance().read(navigatorProvider).push(AppRoutes::photoPath(*target->photoId));
    else
        openPhotoViewer(context, target->urls, target->index);
}

void PostKit::openVideo(QQuickItem *context, const QVariant &video) const
{
    const auto attachment = qvariant_cast<Attachment>(video);
    if (!attachment.urlOrEmpty().isEmpty())
        openVideoScreen(context, attachment.urlOrEmpty(), attachment.nameOrEmpty());
}

void PostKit::openUrl(QQuickItem *context, const QString &url) const
{
    if (!url.isEmpty())
        openExternal(context, url);
}

void PostKit::pickReaction(QQuickItem *context, const QString &current, const QJSValue &chosen) const
{
    // QML passes an empty string for no reaction, while the picker takes an absent value for that.
    const auto mine = current.isEmpty() ? std::nullopt : std::optional<QString>(current);
    // The view that asked owns the answer.
    showReactionPicker(context, mine, context, [chosen](const QVariant &emoji) mutable {
        if (emoji.isValid() && chosen.isCallable())
            chosen.call({QJSValue(emoji.toString())});
    });
}

QVariantMap PostKit::toggleZoom(qreal scale, qreal x, qreal y, qreal tapX, qreal tapY) const
{
    return zoomMap(toggledZoom(Zoom{scale, x, y}, QPointF(tapX, tapY)));
}

QVariantMap PostKit::zoomBy(qreal scale, qreal x, qreal y, qreal factor, qreal centreX, qreal centreY) const
{
    return zoomMap(zoomedBy(Zoom{scale, x, y}, factor, QPointF(centreX, centreY)));
}

QVariantMap PostKit::panWithin(qreal scale, qreal toX, qreal toY, qreal viewWidth, qreal viewHeight,
                               qreal paintedWidth, qreal paintedHeight) const
{
    const QSizeF view(viewWidth, viewHeight);
    const QSizeF painted(paintedWidth, paintedHeight);
    // The picture is centred in the view at scale 1: a painted size of 400 by 300 in a view of 400
    // by 800 starts at 0, 250. The pan limits are measured from this rectangle, so the empty bands
    // around it do not count as picture.
    const QRectF picture(QPointF((view.width() - painted.width()) / 2, (view.height() - painted.height()) / 2),
                         painted);
    return zoomMap(pannedWithin(Zoom{scale, toX, toY}, QPointF(toX, toY), view, picture));
}

} // namespace pelm
