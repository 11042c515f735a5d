#pragma once

#include "core/utils/latest.h"
#include "core/widgets/picture_loader.h"

#include <QBasicTimer>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <QtQml/qqmlregistration.h>

class QNetworkReply;

namespace pelm {

// A picture cropped to cover its box and clipped to rounded corners (a circle
// when `radius` is half the side or more). Network pictures load without
// blocking through the engine's network access (and so its disk cache).
// Decoding, cropping and cutting the corners happen on a worker thread, at
// the size shown, and only the finished picture is kept decoded: the item
// holds the one it shows, and a small shared cache the latest ones by
// address, size and shape, so a list's rows that come back at once show
// theirs at once. A picture made for another size is decoded again from its
// encoded bytes, which one shared cache, bounded in bytes, keeps for the
// pictures shown last: a resize or a row scrolled back asks the network for
// nothing while they are held, and reads the picture again once they went.
// Items hold no bytes of their own, so memory follows what is on screen,
// not the size of the files. A failed remake keeps the picture shown. While
// a picture first loads or after it failed, nothing is drawn, so a
// placeholder behind it shows through.
class RoundedImageItem : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(RoundedImage)
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    // Which corners are cut (a `Corner` mask): a picture heading a rounded
    // box, or one tile of a mosaic rounded as a whole, keeps the others
    // square.
    Q_PROPERTY(int corners READ corners WRITE setCorners NOTIFY cornersChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    // The picture's own size in pixels, turned as its file says, once it
    // has been read (empty until then): a box that keeps the picture's
    // proportions takes its height from it.
    Q_PROPERTY(QSize pictureSize READ pictureSize NOTIFY pictureSizeChanged)
public:
    enum Status { Null, Loading, Ready, Error };
    Q_ENUM(Status)
    enum Corner { TopLeft = 1, TopRight = 2, BottomRight = 4, BottomLeft = 8, TopCorners = 3, AllCorners = 15 };
    Q_ENUM(Corner)

    explicit RoundedImageItem(QQuickItem *parent = nullptr);
    ~RoundedImageItem() override;

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    int corners() const { return m_corners; }
    void setCorners(int corners);
    Status status() const { return m_status; }
    QSize pictureSize() const { return m_pictureSize; }

    // What the item draws: the picture cropped and cut at the item's size
    // in device pixels (null while there is none).
    QImage shownImage() const { return m_shown; }

    // The cover crop of `picture` at `size`, the `corners` of the mask cut
    // to `radius`.
    static QImage shape(const QImage &picture, const QSize &size, qreal radius, int corners = AllCorners);
    // Lets go of every finished picture kept for reuse: private pictures of
    // an account stay in memory no longer than its session.
    static void forgetShownPictures();
    // How many bytes of encoded pictures the shared cache keeps at most.
    static constexpr qsizetype encodedBytesBound = keptPictureBytesBound;
    // The encoded pictures in memory, in bytes: those the shared cache
    // keeps, and any on their way or being decoded.
    static qsizetype encodedBytesHeld();

signals:
    void sourceChanged();
    void radiusChanged();
    void cornersChanged();
    void statusChanged();
    void pictureSizeChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void timerEvent(QTimerEvent *event) override;

private:
    // A picture as decoded, and its own size (see pictureSize), whatever
    // size it was decoded at.
    struct Decoded {
        QImage image;
        QSize pictureSize;
    };

    void load();
    // Without `clear`, the shown picture stays until the new one is ready.
    void load(bool clear);
    // The size or the corners changed: the shown picture is made again,
    // from the cache or, once the size has settled, from the source.
    void reshape();
    void abort();
    // Renews m_picture and tells the picture thread.
    void renewPicture();
    void setStatus(Status status);
    void setPictureSize(const QSize &size);
    // Reads (a local file when `path` is set), decodes and shapes on a
    // worker thread; the result is taken only if no newer load has started
    // since.
    void decodeInBackground(std::shared_ptr<const EncodedPicture> bytes, const QString &path = {});
    // Shapes `decoded` (read for `decodedFor`) again for the item as it is now.
    void shapeInBackground(const QImage &decoded, const QSize &decodedFor);
    // Runs `decoded` (what yields the decoded picture) and the shaping on a
    // worker thread.
    void finishInBackground(std::function<Decoded()> decoded, const QSize &decodedFor);
    // `decoded` is only passed through: it serves a shape made for a size the
    // item no longer has, and is let go after.
    // `session` is the pictures' session it was asked in: one asked before
    // the last sign-out is shown but never kept for reuse. `ticket` is the
    // picture's, taken when it was asked for.
    void accept(const Decoded &decoded, const QSize &decodedFor, const QImage &shaped, const QString &key,
                quint64 session, Latest::Ticket ticket);
    QSize targetSize() const;
    qreal targetRadius() const;
    QString cacheKey() const;

    QUrl m_source;
    qreal m_radius = 0;
    int m_corners = AllCorners;
    Status m_status = Null;
    QSize m_pictureSize;
    QImage m_shown;
    QBasicTimer m_reloadTimer;
    QPointer<QNetworkReply> m_reply;
    // Renewed whenever what is to be shown changes: a picture finished for an
    // older source or size is dropped.
    Latest m_picture;
    // The current ticket, for the picture thread: a picture no longer wanted
    // when its turn comes (its row scrolled past meanwhile) is not decoded.
    std::shared_ptr<std::atomic<Latest::Ticket>> m_wanted = std::make_shared<std::atomic<Latest::Ticket>>(0);
};

} // namespace pelm
