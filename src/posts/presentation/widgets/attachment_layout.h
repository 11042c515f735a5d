#pragma once

#include "core/models/attachment.h"

#include <QJSValue>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace pelm {

// How the images of a post share their box.
enum class MosaicKind {
    single, // one image at its own ratio
    stacked, // two wide images one above the other, 16:9 each
    pair, // two images side by side
    feature, // one large image on the left, two stacked on the right
    strip, // three equal images in a row
    grid, // the first four in two rows of two
};

struct Mosaic {
    MosaicKind kind = MosaicKind::single;
    qreal height = 0;
    // One rectangle per drawn image, in order, in the mosaic's pixels.
    QList<QRectF> tiles;
    // Images after the fourth, counted on the last tile.
    int hidden = 0;
    // Per tile, the corners it shares with the mosaic (a mask of
    // RoundedImageItem::Corner): the mosaic is rounded as a whole, so only
    // those are rounded and the inner ones stay square.
    QList<int> corners;
};

// The images of a post laid out in `width` pixels (3-pixel gaps). The
// shapes decide: two panoramas stack, a portrait or two change how three
// images share the box, and from four on only four are drawn.
Mosaic mosaicLayout(const QList<Attachment> &images, bool compact, qreal width);

// What a tap on image `index` of a mosaic opens: a photo of the albums by
// its page, or the viewer over the images that have an address, at the
// tapped one. Nothing for an image without an address.
struct ImageTarget {
    std::optional<qint64> photoId;
    QStringList urls;
    int index = 0;
};
std::optional<ImageTarget> imageTarget(const QList<Attachment> &images, int index);

// "1:05": whole minutes, then the seconds in two digits.
QString durationLabel(qint64 seconds);
// The frame of a video tile: its own ratio when both sides are known, else 16:9.
double videoRatio(const Attachment &video);
// The first line of a file row.
QString fileTitle(const Attachment &file);
// The site line of a link preview: its host, else the host of its address.
QString linkSite(const Attachment &link);

// One zoom of the photo viewer: a point p of the picture is drawn at
// scale·p + offset.
struct Zoom {
    qreal scale = 1;
    qreal x = 0;
    qreal y = 0;
    bool operator==(const Zoom &) const = default;
    // Magnified beyond a hair: such a picture is dragged about, and a double
    // tap brings it back to its size.
    bool zoomed() const { return scale > 1.01; }
};
// The double tap: a zoomed picture goes back to its size; one at its size
// is magnified 2.5 times around the tapped point.
Zoom toggledZoom(const Zoom &current, QPointF tap);
// A pinch or a wheel step by `factor` around `centre`, kept within the
// viewer's limits (0.8 … 4 times).
Zoom zoomedBy(const Zoom &current, qreal factor, QPointF centre);
// A zoomed picture dragged to `offset`, kept from leaving the view: on each
// axis a picture larger than the view still covers it edge to edge, a
// smaller one stays wholly inside. One not zoomed, which no drag moves,
// stands centred. `picture` is where the fitted picture stands in the view
// at its size; without a view or a picture the offset is taken as it is.
Zoom pannedWithin(const Zoom &current, QPointF offset, QSizeF view, QRectF picture);

// Opens the full-screen viewers over the window of `context`.
QObject *openPhotoViewer(QQuickItem *context, const QStringList &urls, int index);
QObject *openVideoScreen(QQuickItem *context, const QString &url, const QString &name);

// The attachment helpers for the card's views.
class PostKit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // {images, videos, audios, documents}: lists of attachments, each in
    // the given order; one attachment may stand in two groups.
    Q_INVOKABLE QVariantMap groups(const QVariantList &attachments) const;
    // {height, tiles: [{x, y, width, height}], hidden}.
    Q_INVOKABLE QVariantMap mosaic(const QVariantList &images, bool compact, qreal width) const;
    Q_INVOKABLE QString duration(double seconds) const { return durationLabel(qint64(seconds)); }
    Q_INVOKABLE double videoRatio(const QVariant &video) const;
    Q_INVOKABLE QString fileTitle(const QVariant &file) const;
    Q_INVOKABLE QString linkSite(const QVariant &link) const;

    Q_INVOKABLE void openImage(QQuickItem *context, const QVariantList &images, int index) const;
    Q_INVOKABLE void openVideo(QQuickItem *context, const QVariant &video) const;
    // Files and links open outside, through the allowed schemes only.
    Q_INVOKABLE void openUrl(QQuickItem *context, const QString &url) const;

    // The reaction picker over the window of `context`; `chosen` gets the
    // emoji picked (not called when dismissed or once `context` is gone).
    Q_INVOKABLE void pickReaction(QQuickItem *context, const QString &current, const QJSValue &chosen) const;

    // The viewer's zoom as {scale, x, y}.
    Q_INVOKABLE QVariantMap toggleZoom(qreal scale, qreal x, qreal y, qreal tapX, qreal tapY) const;
    Q_INVOKABLE QVariantMap zoomBy(qreal scale, qreal x, qreal y, qreal factor, qreal centreX, qreal centreY) const;
    // The zoom panned to (toX, toY), kept on a view of `viewWidth` x
    // `viewHeight` that shows the picture fitted (`paintedWidth` x
    // `paintedHeight`, centred).
    Q_INVOKABLE QVariantMap panWithin(qreal scale, qreal toX, qreal toY, qreal viewWidth, qreal viewHeight,
                                      qreal paintedWidth, qreal paintedHeight) const;
};

} // namespace pelm
