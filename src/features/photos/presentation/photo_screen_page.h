#pragma once

#include "core/models/media.h"
#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QElapsedTimer>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace pelm {

class PhotoController;

// One entry of the viewer's menu: the value it hands back, its text, drawn
// in the danger colour, and whether a line stands above it.
struct PhotoMenuItem {
    QString value;
    QString text;
    bool danger = false;
    bool divider = false;

    bool operator==(const PhotoMenuItem &) const = default;
};

// The viewer's own photo: the signed-in user took it (its "user_id", else
// the id of its "user"). Nobody signed in owns nothing.
bool isOwnPhoto(const Photo &photo, std::optional<qint64> viewerId);

// The menu for a photo and the signed-in user, in the order shown.
QList<PhotoMenuItem> photoMenuItems(const Photo &photo, std::optional<qint64> viewerId);

// The line under the wall owner's name: the author when a community shows
// the photo, and when it was taken, joined by " · ".
QString photoOwnerMeta(const Photo &photo, const QDateTime &now);

// The full-screen viewer of one photo on black: pan and zoom, stepping to the
// neighbours of the photo's sequence, the header's menu and the panel with
// the owner, the caption, the reaction, the comments and the bookmark. The
// route stays while the viewer steps: the shown photo changes in place.
class PhotoScreenPage : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // The photo the route named; read once, when the screen starts.
    Q_PROPERTY(double photoId MEMBER m_routeId)
    // The logical width of the window, which the arrows need.
    Q_PROPERTY(double windowWidth READ windowWidth WRITE setWindowWidth NOTIFY changed)
    Q_PROPERTY(double shownId READ shownId NOTIFY changed)
    Q_PROPERTY(Body body READ body NOTIFY changed)
    Q_PROPERTY(bool hasPhoto READ hasPhoto NOTIFY changed)
    Q_PROPERTY(QString pictureUrl READ pictureUrl NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool controlsVisible READ controlsVisible NOTIFY changed)
    Q_PROPERTY(bool canPage READ canPage NOTIFY changed)
    Q_PROPERTY(bool hasPrevious READ hasPrevious NOTIFY changed)
    Q_PROPERTY(bool hasNext READ hasNext NOTIFY changed)
    Q_PROPERTY(bool arrowsShown READ arrowsShown NOTIFY changed)
    // A point p of the fitted picture is drawn at zoomScale·p + (zoomX, zoomY).
    Q_PROPERTY(double zoomScale READ zoomScale NOTIFY changed)
    Q_PROPERTY(double zoomX READ zoomX NOTIFY changed)
    Q_PROPERTY(double zoomY READ zoomY NOTIFY changed)
    Q_PROPERTY(bool zoomed READ zoomed NOTIFY changed)
    // The view the picture is drawn in, and the size of the fitted picture
    // in it (centred): a zoomed picture is kept on it, when dragged, zoomed
    // or when the view changes its size; one at its fitted size or below
    // stands centred.
    Q_PROPERTY(double frameWidth READ frameWidth WRITE setFrameWidth)
    Q_PROPERTY(double frameHeight READ frameHeight WRITE setFrameHeight)
    Q_PROPERTY(double paintedWidth READ paintedWidth WRITE setPaintedWidth)
    Q_PROPERTY(double paintedHeight READ paintedHeight WRITE setPaintedHeight)
    Q_PROPERTY(bool isOwn READ isOwn NOTIFY changed)
    // {value, text, danger, divider} in order.
    Q_PROPERTY(QVariantList menuItems READ menuItems NOTIFY changed)
    Q_PROPERTY(bool ownerShown READ ownerShown NOTIFY changed)
    Q_PROPERTY(QString ownerName READ ownerName NOTIFY changed)
    Q_PROPERTY(QString ownerMeta READ ownerMeta NOTIFY changed)
    Q_PROPERTY(QString ownerAvatarUrl READ ownerAvatarUrl NOTIFY changed)
    Q_PROPERTY(double ownerSeed READ ownerSeed NOTIFY changed)
    Q_PROPERTY(bool ownerOpens READ ownerOpens NOTIFY changed)
    Q_PROPERTY(bool captionShown READ captionShown NOTIFY changed)
    // The caption, or the invitation to write one.
    Q_PROPERTY(QString captionText READ captionText NOTIFY changed)
    Q_PROPERTY(bool captionMissing READ captionMissing NOTIFY changed)
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY changed)
    Q_PROPERTY(QString myReaction READ myReaction NOTIFY changed)
    Q_PROPERTY(QStringList reactionSummary READ reactionSummary NOTIFY changed)
    Q_PROPERTY(double likesCount READ likesCount NOTIFY changed)
    Q_PROPERTY(double commentsCount READ commentsCount NOTIFY changed)
    Q_PROPERTY(bool bookmarked READ bookmarked NOTIFY changed)
    Q_PROPERTY(QString bookmarkTooltip READ bookmarkTooltip NOTIFY changed)
    Q_PROPERTY(QString errorIcon READ errorIcon NOTIFY changed)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // A failure other than a closed profile or a deleted photo offers to try
    // again.
    Q_PROPERTY(bool canRetry READ canRetry NOTIFY changed)
    // How long a tap waits for a second one before it counts alone.
    Q_PROPERTY(int doubleTapInterval READ doubleTapInterval CONSTANT)

public:
    // What the body shows. (QML reads an enumeration's capitalised names
    // only.)
    enum Body { Loading, Failed, Shown };
    Q_ENUM(Body)

    static constexpr qreal swipeSpeed = 200;
    static constexpr qreal arrowsWidth = 700;
    static inline const QString defaultTitle = QStringLiteral("Фото");
    static inline const QString noCaptionText = QStringLiteral("Добавить подпись…");

    explicit PhotoScreenPage(QObject *parent = nullptr);
    ~PhotoScreenPage() override;

    double windowWidth() const { return m_windowWidth; }
    void setWindowWidth(double width);
    double shownId() const { return double(m_shownId); }
    Body body() const;
    bool hasPhoto() const { return current().has_value(); }
    Photo photoOrEmpty() const { return current().value_or(Photo()); }
    QString pictureUrl() const;
    QString title() const;
    bool controlsVisible() const { return m_controlsVisible; }
    bool canPage() const;
    bool hasPrevious() const;
    bool hasNext() const;
    bool arrowsShown() const;
    double zoomScale() const { return m_scale; }
    double zoomX() const { return m_offsetX; }
    double zoomY() const { return m_offsetY; }
    bool zoomed() const;
    double frameWidth() const { return m_frameWidth; }
    double frameHeight() const { return m_frameHeight; }
    double paintedWidth() const { return m_paintedWidth; }
    double paintedHeight() const { return m_paintedHeight; }
    void setFrameWidth(double width) { setFrame(m_frameWidth, width); }
    void setFrameHeight(double height) { setFrame(m_frameHeight, height); }
    void setPaintedWidth(double width) { setFrame(m_paintedWidth, width); }
    void setPaintedHeight(double height) { setFrame(m_paintedHeight, height); }
    bool isOwn() const;
    QList<PhotoMenuItem> menu() const;
    QVariantList menuItems() const;
    bool ownerShown() const;
    QString ownerName() const;
    QString ownerMeta() const;
    QString ownerAvatarUrl() const;
    double ownerSeed() const;
    bool ownerOpens() const { return !ownerLocation().isEmpty(); }
    bool captionShown() const;
    QString captionText() const;
    bool captionMissing() const;
    bool canEdit() const;
    QString myReaction() const;
    QStringList reactionSummary() const;
    double likesCount() const;
    double commentsCount() const;
    bool bookmarked() const;
    QString bookmarkTooltip() const;
    QString errorIcon() const;
    QString errorTitle() const;
    QString errorText() const;
    bool canRetry() const;
    static int doubleTapInterval();

    // The controller of the photo shown; null before the screen starts.
    PhotoController *controller() const { return m_photo.get(); }

    // Shows another photo in place; nothing for 0 (none) or the one shown.
    Q_INVOKABLE void go(double id);
    // The neighbours, while the sequence is known.
    Q_INVOKABLE void goPrevious();
    Q_INVOKABLE void goNext();
    // A horizontal drag ended at `velocity` logical pixels a second: fast
    // enough leftwards shows the next photo, rightwards the previous one.
    // Nothing while zoomed or when the sequence is unknown.
    Q_INVOKABLE void swipe(double velocity);
    // The drag of the picture, its horizontal translation as it goes: the
    // speed at its end is measured over its last moments before the release,
    // so a drag held still before it is let go is no swipe.
    Q_INVOKABLE void dragTo(double translationX);
    Q_INVOKABLE void endDrag();
    Q_INVOKABLE void toggleControls();
    // The double tap at (x, y) of the fitted picture: a zoomed picture goes
    // back to its size, else it is magnified about that point and kept on
    // the frame.
    Q_INVOKABLE void toggleZoom(double x, double y);
    // A pinch, a wheel step or a key by `factor` about (x, y).
    Q_INVOKABLE void zoomBy(double factor, double x, double y);
    // Moves a zoomed picture, no further than keeps it on the frame (see
    // frameWidth); a picture at its size stays.
    Q_INVOKABLE void panTo(double x, double y);
    Q_INVOKABLE void resetZoom();

    Q_INVOKABLE void close();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void openOwner();
    Q_INVOKABLE void openMenu(QQuickItem *anchor);
    // Runs the menu entry of that value.
    Q_INVOKABLE void choose(const QString &value);
    // The caption sheet; only with the right to edit.
    Q_INVOKABLE void editCaption();
    // An empty `emoji` (the plain tap) toggles the heart.
    Q_INVOKABLE void react(const QString &emoji, QQuickItem *control);
    Q_INVOKABLE void openReactors(QQuickItem *control);
    Q_INVOKABLE void openComments(QQuickItem *control);
    Q_INVOKABLE void toggleBookmark(QQuickItem *control);
    // The photo's address goes to the clipboard; a photo without any copies
    // nothing and claims nothing.
    Q_INVOKABLE void copyLink();

protected:
    void onStart() override;

private:
    std::optional<Photo> current() const;
    QString ownerLocation() const;
    void show(qint64 id);
    void setZoom(double scale, double x, double y);
    void report();
    void confirmDelete();
    Job<void> holding(Handle<PhotoController> photo, Job<void> action);
    Job<void> runAvatar(Handle<PhotoController> photo);
    Job<void> runDelete(Handle<PhotoController> photo, std::optional<qint64> next);

    double m_routeId = 0;
    qint64 m_shownId = 0;
    double m_windowWidth = 0;
    bool m_controlsVisible = true;
    double m_scale = 1;
    double m_offsetX = 0;
    double m_offsetY = 0;
    // One of the frame's or the picture's sizes changed: the zoomed picture
    // is kept on the frame.
    // Moves the picture by (x, y) as far as it stays on the frame.
    void keepOnFrame(double x, double y);
    void setFrame(double &size, double value);

    double m_frameWidth = 0;
    double m_frameHeight = 0;
    double m_paintedWidth = 0;
    double m_paintedHeight = 0;
    Handle<PhotoController> m_photo;
    QMetaObject::Connection m_following;
    // The drag's latest positions, as (milliseconds, translation).
    QElapsedTimer m_dragClock;
    QList<QPair<qint64, double>> m_dragSamples;
};

} // namespace pelm
