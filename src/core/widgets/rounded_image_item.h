#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QNetworkReply;

namespace pelm {

// A picture cropped to cover its box and clipped to rounded corners (a circle
// when `radius` is half the side or more). Network pictures load without
// blocking through the engine's network access (and so its disk cache);
// decoded pictures are kept in memory by address and size. While a picture
// loads or after it failed, nothing is painted, so a placeholder behind it
// shows through.
class RoundedImageItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(RoundedImage)
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    // False squares the bottom corners: a picture heading a rounded box.
    Q_PROPERTY(bool roundBottom READ roundBottom WRITE setRoundBottom NOTIFY roundBottomChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
public:
    enum Status { Null, Loading, Ready, Error };
    Q_ENUM(Status)

    explicit RoundedImageItem(QQuickItem *parent = nullptr);
    ~RoundedImageItem() override;

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    bool roundBottom() const { return m_roundBottom; }
    void setRoundBottom(bool round);
    Status status() const { return m_status; }

    void paint(QPainter *painter) override;

signals:
    void sourceChanged();
    void radiusChanged();
    void roundBottomChanged();
    void statusChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void load();
    void abort();
    void setStatus(Status status);
    // Reads (a local file when `path` is set) and decodes on a worker
    // thread; the result is taken only if no newer load has started since.
    void decodeInBackground(QByteArray bytes, const QString &path = {});
    void accept(const QImage &image, const QString &key);
    QSize targetSize() const;
    QString cacheKey() const;

    QUrl m_source;
    qreal m_radius = 0;
    bool m_roundBottom = true;
    Status m_status = Null;
    QImage m_image;
    QPointer<QNetworkReply> m_reply;
    quint64 m_generation = 0;
};

} // namespace pelm
