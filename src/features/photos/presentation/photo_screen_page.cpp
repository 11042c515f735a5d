/*
 * Drives a full-screen photo viewer from one controller handle, which onStart() takes first;
 * before that the photo getters answer with empty values. show() swaps the handle and forwards the
 * controller's signal as `changed`, so the bound properties refresh together. A drag runs from
 * dragTo() through endDrag() and swipe() to go(), which resets the zoom and calls show(). Zoom
 * state is written by setZoom(), and keepOnFrame() then corrects the offset. A menu choice is
 * checked against menu() again before it runs, and the changes made through the controller run in
 * coroutines that hold its handle.
 */
#include "features/photos/presentation/photo_screen_page.h"

#include "core/navigation/app_routes.h"
#include "core/providers/session.h"
#include "core/utils/clock.h"
#include "core/utils/text_format.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/feedback.h"
#include "features/photos/application/photo_controller.h"
#include "posts/data/comments_source.h"
#include "posts/data/engagement_repository.h"
#include "posts/presentation/widgets/attachment_layout.h"
#include "posts/presentation/widgets/feed_sheets.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QStyleHints>

#include <algorithm>

namespace pelm {

namespace {

// The speed of a drag's end is taken over this last stretch of it.
constexpr qint64 kSpeedWindowMs = 100;

// The icons the menu draws beside its entries.
const char *menuIcon(const QString &value)
{
    if (value == QLatin1String("describe"))
        return "edit";
    if (value == QLatin1String("avatar"))
        return "user-solid";
    if (value == QLatin1String("cover"))
        return "images";
    if (value == QLatin1String("link"))
        return "copy";
    if (value == QLatin1String("report"))
        return "flag";
    // The fallback serves "delete"; a new menu value without a branch of its own would also be
    // drawn as a trash can.
    return "trash";
}

} // namespace

bool isOwnPhoto(const Photo &photo, std::optional<qint64> viewerId)
{
    if (!viewerId)
        return false;
    // A present userId settles the answer alone. With userId 7, user id 5 and viewer 5 the photo
    // is not the viewer's own, although `user` matches.
    if (photo.userId)
        return *photo.userId == *viewerId;
    return photo.user && photo.user->id == *viewerId;
}

// The values are keys shared with menuIcon() and choose(), so a new entry needs a branch in both.
// An own, editable and deletable album photo that is no avatar gives describe, avatar, cover,
// link, delete; a stranger's photo without rights gives link and report.
QList<PhotoMenuItem> photoMenuItems(const Photo &photo, std::optional<qint64> viewerId)
{
    QList<PhotoMenuItem> items;
    if (photo.can.edit)
        items.append({QStringLiteral("describe"), QStringLiteral("Подпись")});
    if (photo.can.edit && !photo.isAvatar)
        items.append({QStringLiteral("avatar"), QStringLiteral("Сделать аватаром")});
    if (photo.can.edit && photo.albumId)
        items.append({QStringLiteral("cover"), QStringLiteral("Сделать обложкой альбома")});
    items.append({QStringLiteral("link"), QStringLiteral("Скопировать ссылку")});
    // With nobody signed in isOwnPhoto() is false, so the report entry is offered then too.
    if (!isOwnPhoto(photo, viewerId))
        items.append({QStringLiteral("report"), QStringLiteral("Пожаловаться")});
    // The two flags are danger and divider, in the member order of PhotoMenuItem: red text with a
    // line above it.
    if (photo.can.delete_)
        items.append({QStringLiteral("delete"), QStringLiteral("Удалить"), true, true});
    return items;
}

QString photoOwnerMeta(const Photo &photo, const QDateTime &now)
{
    QStringList parts;
    // The author is named only for a community's photo. Either part may be missing, and join()
    // then leaves no stray separator; with both missing the line is empty.
    if (photo.owner && photo.owner->isCommunity() && photo.user)
        parts << photo.user->name;
    if (photo.createdAt)
        parts << humanTime(*photo.createdAt, now);
    return parts.join(QStringLiteral(" · "));
}

PhotoScreenPage::PhotoScreenPage(QObject *parent) : ScreenModel(parent) {}

// The header only forward-declares PhotoController; here its type is complete where the m_photo
// handle is destroyed.
PhotoScreenPage::~PhotoScreenPage() = default;

void PhotoScreenPage::onStart()
{
    // Whose photo it is follows the signed-in user.
    connect(&container().read(sessionProvider), &Session::changed, this, &ScreenModel::changed);
    // show() is called directly, since go() would drop an id equal to m_shownId, which starts at
    // 0, and there is no zoom to reset yet.
    show(qint64(m_routeId));
}

void PhotoScreenPage::show(qint64 id)
{
    // The old controller may live on in a pending action or an open sheet that holds its handle.
    // Without this disconnect its later changes would still refresh a screen that shows another
    // photo.
    if (m_following)
        disconnect(m_following);
    m_shownId = id;
    m_photo = container().acquire(photoProvider, id);
    m_following = connect(m_photo.get(), &PhotoController::changed, this, &ScreenModel::changed);
    // Emitted at once, without waiting for the new controller to report: the id, picture and body
    // have to be read again even if its photo is already there.
    emit changed();
}

// Returned by value, so a getter works on its own copy; two calls in one method are two separate
// reads of the controller. Empty before the start and while the controller has no photo.
std::optional<Photo> PhotoScreenPage::current() const
{
    return m_photo ? m_photo->photo() : std::nullopt;
}

void PhotoScreenPage::setWindowWidth(double width)
{
    if (qFuzzyCompare(m_windowWidth, width))
        return;
    m_windowWidth = width;
    emit changed();
}

// A failure wins over a photo held from before: the retry is what brings it
// back.
PhotoScreenPage::Body PhotoScreenPage::body() const
{
    // Loading is what remains when there is neither a failure nor a photo, which includes the time
    // before onStart().
    if (m_photo && m_photo->hasError())
        return Failed;
    return hasPhoto() ? Shown : Loading;
}

QString PhotoScreenPage::pictureUrl() const
{
    const auto photo = current();
    return photo ? photo->urlOrEmpty() : QString();
}

QString PhotoScreenPage::title() const
{
    const auto photo = current();
    return photo && present(photo->albumTitle) ? *photo->albumTitle : defaultTitle;
}

bool PhotoScreenPage::canPage() const
{
    const auto photo = current();
    // Needs the sequence to be known and at least one neighbour. On the last photo, with prevId 12
    // and no nextId, paging stays on: hasPrevious() is true and hasNext() false.
    return photo && photo->hasNeighbourKeys && (photo->prevId || photo->nextId);
}

bool PhotoScreenPage::hasPrevious() const
{
    return canPage() && current()->prevId.has_value();
}

bool PhotoScreenPage::hasNext() const
{
    return canPage() && current()->nextId.has_value();
}

bool PhotoScreenPage::arrowsShown() const
{
    // The limit is inclusive: a window 700 wide shows the arrows, one of 699 does not. Hiding the
    // controls hides them at any width.
    return m_controlsVisible && canPage() && m_windowWidth >= arrowsWidth;
}

bool PhotoScreenPage::isOwn() const
{
    const auto photo = current();
    return photo && isOwnPhoto(*photo, container().read(sessionProvider).viewerId());
}

QList<PhotoMenuItem> PhotoScreenPage::menu() const
{
    const auto photo = current();
    if (!photo)
        return {};
    return photoMenuItems(*photo, container().read(sessionProvider).viewerId());
}

// The same entries as menu(), as plain maps for QML. Here the divider stays a flag on its entry,
// whereas openMenu() turns it into an entry of its own.
QVariantList PhotoScreenPage::menuItems() const
{
    QVariantList out;
    for (const PhotoMenuItem &item : menu())
        out << QVariantMap{{QStringLiteral("value"), item.value},
                           {QStringLiteral("text"), item.text},
                           {QStringLiteral("danger"), item.danger},
                           {QStringLiteral("divider"), item.divider}};
    return out;
}

bool PhotoScreenPage::ownerShown() const
{
    const auto photo = current();
    return photo && photo->owner;
}

QString PhotoScreenPage::ownerName() const
{
    return ownerShown() ? current()->owner->name : QString();
}

QString PhotoScreenPage::ownerMeta() const
{
    return ownerShown() ? photoOwnerMeta(*current(), currentTime()) : QString();
}

QString PhotoScreenPage::ownerAvatarUrl() const
{
    return ownerShown() ? current()->owner->avatarUrlOrEmpty() : QString();
}

// The id as a double, the number type of QML, which holds whole numbers exactly up to 2^53; 0
// stands for no owner.
double PhotoScreenPage::ownerSeed() const
{
    return ownerShown() ? double(current()->owner->id) : 0;
}

QString PhotoScreenPage::ownerLocation() const
{
    const auto photo = current();
    if (!photo || !photo->owner)
        return {};
    const PostOwner &owner = *photo->owner;
    // A community goes by its slug; one without a slug falls through to the username test. An
    // empty result means there is nowhere to go, and both ownerOpens() and openOwner() rely on
    // that.
    if (owner.isCommunity() && present(owner.slug))
        return AppRoutes::communityPath(*owner.slug);
    if (present(owner.username))
        return AppRoutes::userPath(*owner.username);
    return {};
}

bool PhotoScreenPage::captionShown() const
{
    const auto photo = current();
    // Without a caption the row is shown only to those who may edit, because captionText() returns
    // the invitation to write one whoever is looking.
    return photo && (photo->hasDescription() || photo->can.edit);
}

QString PhotoScreenPage::captionText() const
{
    const auto photo = current();
    if (!photo)
        return {};
    return photo->hasDescription() ? *photo->description : noCaptionText;
}

bool PhotoScreenPage::captionMissing() const
{
    const auto photo = current();
    return photo && !photo->hasDescription();
}

bool PhotoScreenPage::canEdit() const
{
    const auto photo = current();
    return photo && photo->can.edit;
}

QString PhotoScreenPage::myReaction() const
{
    const auto photo = current();
    return photo ? photo->myReactionOrEmpty() : QString();
}

QStringList PhotoScreenPage::reactionSummary() const
{
    const auto photo = current();
    return photo ? photo->reactionSummary : QStringList();
}

double PhotoScreenPage::likesCount() const
{
    const auto photo = current();
    return photo ? double(photo->likesCount) : 0;
}

double PhotoScreenPage::commentsCount() const
{
    const auto photo = current();
    return photo ? double(photo->commentsCount) : 0;
}

bool PhotoScreenPage::bookmarked() const
{
    const auto photo = current();
    return photo && photo->isBookmarked;
}

QString PhotoScreenPage::bookmarkTooltip() const
{
    return bookmarked() ? QStringLiteral("Убрать из сохранённого") : QStringLiteral("Сохранить");
}

QString PhotoScreenPage::errorIcon() const
{
    // Status 0 stands for no controller and takes the general branch, here and in the other error
    // getters.
    const int status = m_photo ? m_photo->errorStatus() : 0;
    if (status == 403)
        return QStringLiteral("lock");
    if (status == 404)
        return QStringLiteral("photo");
    return QStringLiteral("cloud-off");
}

QString PhotoScreenPage::errorTitle() const
{
    const int status = m_photo ? m_photo->errorStatus() : 0;
    if (status == 403)
        return QStringLiteral("Профиль закрыт");
    if (status == 404)
        return QStringLiteral("Фотографии больше нет");
    // Other failures have no title; errorText() carries the controller's own message for them.
    return {};
}

QString PhotoScreenPage::errorText() const
{
    if (!m_photo || !m_photo->hasError())
        return {};
    const int status = m_photo->errorStatus();
    if (status == 403)
        return QStringLiteral("Фото видят только друзья.");
    if (status == 404)
        return QStringLiteral("Её удалили.");
    return m_photo->errorMessage();
}

bool PhotoScreenPage::canRetry() const
{
    const int status = m_photo ? m_photo->errorStatus() : 0;
    // Also true when nothing has failed yet and there is no controller, so it has a meaning only
    // while body() is Failed.
    return status != 403 && status != 404;
}

int PhotoScreenPage::doubleTapInterval()
{
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

// Moving ----------------------------------------------------------------

void PhotoScreenPage::go(double id)
{
    const qint64 target = qint64(id);
    // Ignoring the shown id keeps its zoom and its controller as they are. confirmDelete() has to
    // allow for this when the next photo is the same one.
    if (target == 0 || target == m_shownId)
        return;
    // The offset and scale belong to the picture being left; kept, they would magnify the next one
    // at an unrelated place.
    setZoom(1, 0, 0);
    show(target);
}

void PhotoScreenPage::goPrevious()
{
    // hasPrevious() must come first: it vouches for both the photo and its prevId, which are
    // dereferenced without another test.
    if (hasPrevious())
        go(double(*current()->prevId));
}

void PhotoScreenPage::goNext()
{
    if (hasNext())
        go(double(*current()->nextId));
}

void PhotoScreenPage::swipe(double velocity)
{
    if (zoomed() || !canPage())
        return;
    // The sign follows the finger: -350 moves left and shows the next photo, 350 the previous one.
    // Exactly 200 either way is too slow, and at the end of the sequence goNext() does nothing.
    if (velocity < -swipeSpeed)
        goNext();
    else if (velocity > swipeSpeed)
        goPrevious();
}

void PhotoScreenPage::dragTo(double translationX)
{
    // An empty list marks a new drag, so the clock starts again with its first sample.
    if (m_dragSamples.isEmpty())
        m_dragClock.start();
    const qint64 now = m_dragClock.elapsed();
    m_dragSamples.append({now, translationX});
    // The second sample is tested, not the first, so that one sample from before the window stays
    // and the measured stretch spans it. With samples at 0, 60, 120 and 180 ms, the one at 0 goes
    // because 60 is 120 ms old; then 120 is only 60 ms old and trimming stops with 60, 120 and
    // 180.
    while (m_dragSamples.size() > 2 && now - m_dragSamples.at(1).first > kSpeedWindowMs)
        m_dragSamples.removeFirst();
}

void PhotoScreenPage::endDrag()
{
    // The release is the drag's last moment: a drag that stood still before
    // it ends at rest, however fast it went earlier.
    if (!m_dragSamples.isEmpty())
        dragTo(m_dragSamples.last().second);
    double velocity = 0;
    if (m_dragSamples.size() > 1) {
        const auto &first = m_dragSamples.first();
        const auto &last = m_dragSamples.last();
        // Samples within one millisecond would divide by zero; the speed then stays 0. Going from
        // 10 at 60 ms to 70 at 180 ms gives 60 * 1000 / 120 = 500, a swipe. A drag resting at 80
        // from 50 ms until its release at 400 ms keeps just those two samples and gives 0.
        if (last.first > first.first)
            velocity = (last.second - first.second) * 1000.0 / double(last.first - first.first);
    }
    // Emptied whether or not a swipe follows, or the next drag would go on with this one's clock
    // and positions.
    m_dragSamples.clear();
    swipe(velocity);
}

void PhotoScreenPage::toggleControls()
{
    m_controlsVisible = !m_controlsVisible;
    emit changed();
}

// Zoom ------------------------------------------------------------------

void PhotoScreenPage::setZoom(double scale, double x, double y)
{
    // The exact comparison keeps calls that change nothing silent, such as keepOnFrame() on a
    // picture already in place.
    if (m_scale == scale && m_offsetX == x && m_offsetY == y)
        return;
    m_scale = scale;
    m_offsetX = x;
    m_offsetY = y;
    emit changed();
}

bool PhotoScreenPage::zoomed() const
{
    // Judged by the scale alone; the offset plays no part.
    return Zoom{m_scale}.zoomed();
}

void PhotoScreenPage::toggleZoom(double x, double y)
{
    const Zoom next = toggledZoom(Zoom{m_scale, m_offsetX, m_offsetY}, QPointF(x, y));
    // The new scale must be stored before keepOnFrame() runs, for that reads m_scale and the
    // stored offsets.
    setZoom(next.scale, next.x, next.y);
    // Tapped near an edge, the picture would stand off the frame, and the
    // first drag would snap it back: it lands where a drag would keep it.
    keepOnFrame(m_offsetX, m_offsetY);
}

void PhotoScreenPage::zoomBy(double factor, double x, double y)
{
    const Zoom next = zoomedBy(Zoom{m_scale, m_offsetX, m_offsetY}, factor, QPointF(x, y));
    setZoom(next.scale, next.x, next.y);
    // Zoomed out around a point near an edge, the picture would leave the
    // frame; at its fitted size or below, where it can no longer be dragged,
    // it comes back to the centre.
    keepOnFrame(m_offsetX, m_offsetY);
}

// `size` is one of the four size members, passed by reference. Each setter corrects the offset at
// once with the other three as they stand, so a resize in both directions is settled by its last
// setter.
void PhotoScreenPage::setFrame(double &size, double value)
{
    if (size == value)
        return;
    size = value;
    keepOnFrame(m_offsetX, m_offsetY);
}

void PhotoScreenPage::panTo(double x, double y)
{
    if (zoomed())
        keepOnFrame(x, y);
}

void PhotoScreenPage::keepOnFrame(double x, double y)
{
    const QSizeF frame(m_frameWidth, m_frameHeight);
    const QSizeF painted(m_paintedWidth, m_paintedHeight);
    // The fitted picture is centred: 800 x 450 in a frame of 800 x 600 has its corner at (0, (600
    // - 450) / 2) = (0, 75).
    const QRectF picture(QPointF((frame.width() - painted.width()) / 2, (frame.height() - painted.height()) / 2),
                         painted);
    const Zoom next = pannedWithin(Zoom{m_scale, m_offsetX, m_offsetY}, QPointF(x, y), frame, picture);
    setZoom(next.scale, next.x, next.y);
}

void PhotoScreenPage::resetZoom()
{
    setZoom(1, 0, 0);
}

// Actions ---------------------------------------------------------------

void PhotoScreenPage::close()
{
    navigator().back(QStringLiteral("/feed"));
}

void PhotoScreenPage::retry()
{
    if (m_photo)
        m_photo->reload();
}

void PhotoScreenPage::openOwner()
{
    const QString location = ownerLocation();
    if (!location.isEmpty())
        navigator().push(location);
}

void PhotoScreenPage::openMenu(QQuickItem *anchor)
{
    QVariantList entries;
    for (const PhotoMenuItem &item : menu()) {
        // The line is a separate entry and must be added before the one it stands above.
        if (item.divider)
            entries << QVariantMap{{QStringLiteral("divider"), true}};
        entries << menuEntry(item.text, menuIcon(item.value), qPrintable(item.value),
                             item.danger ? MenuTone::danger : MenuTone::normal);
    }
    // The link entry is there for any photo, so the list is empty only when there is no photo.
    if (entries.isEmpty())
        return;
    Dialogs::showAppMenu(anchor, entries, this, [this](const QVariant &value) {
        if (value.isValid())
            choose(value.toString());
    });
}

void PhotoScreenPage::choose(const QString &value)
{
    const auto photo = current();
    if (!photo)
        return;
    // Only what the menu offers for this photo runs.
    const QList<PhotoMenuItem> offered = menu();
    // The menu is built afresh here: rights, the signed-in user or the shown photo may have
    // changed while it was open.
    if (std::none_of(offered.cbegin(), offered.cend(), [&value](const PhotoMenuItem &item) { return item.value == value; }))
        return;
    if (value == QLatin1String("describe")) {
        editCaption();
    } else if (value == QLatin1String("avatar")) {
        runUserAction(this, runAvatar(m_photo), QPointer<QObject>(this), QStringLiteral("Снимок стоит на аватаре"));
    } else if (value == QLatin1String("cover")) {
        runUserAction(this, holding(m_photo, m_photo->setCover()), QPointer<QObject>(this),
                      QStringLiteral("Снимок стал обложкой альбома"));
    } else if (value == QLatin1String("link")) {
        copyLink();
    } else if (value == QLatin1String("report")) {
        report();
    } else if (value == QLatin1String("delete")) {
        confirmDelete();
    }
}

void PhotoScreenPage::editCaption()
{
    const auto photo = current();
    if (!photo || !photo->can.edit)
        return;
    const QVariantMap options{{QStringLiteral("maxLength"), 1000},
                              {QStringLiteral("title"), QStringLiteral("Подпись к фото")},
                              {QStringLiteral("hint"), QStringLiteral("Что на снимке?")},
                              {QStringLiteral("initial"), photo->description.value_or(QString())},
                              {QStringLiteral("maxLines"), 4},
                              {QStringLiteral("allowEmpty"), true}};
    // The handle is captured with the sheet, so the text goes to the photo it was opened for, even
    // if the screen has moved on.
    Dialogs::promptSheet(view(), options, this, [this, held = m_photo](const QVariant &text) {
        // An invalid answer changes nothing, while an empty text is an answer: "   " is trimmed to
        // nothing and sent as no caption.
        if (!text.isValid())
            return;
        const QString caption = text.toString().trimmed();
        const std::optional<QString> sent = caption.isEmpty() ? std::nullopt : std::optional<QString>(caption);
        runUserAction(this, holding(held, held->describe(sent)), QPointer<QObject>(this));
    });
}

void PhotoScreenPage::react(const QString &emoji, QQuickItem *control)
{
    if (!hasPhoto())
        return;
    const std::optional<QString> chosen = emoji.isEmpty() ? std::nullopt : std::optional<QString>(emoji);
    runUserAction(this, holding(m_photo, m_photo->react(chosen)), control);
}

void PhotoScreenPage::openReactors(QQuickItem *control)
{
    const auto photo = current();
    if (!photo || photo->likesCount <= 0)
        return;
    EngagementRepository *engagement = &container().read(engagementRepositoryProvider);
    // The id is copied when the sheet opens, so later pages still belong to the same photo after
    // the viewer steps on.
    showReactorsSheet(control, [engagement, id = photo->id](int page) {
        return engagement->reactors(EngagementTarget::photo(id), page);
    });
}

void PhotoScreenPage::openComments(QQuickItem *control)
{
    if (hasPhoto())
        showCommentsSheet(control, CommentsSource::photo(m_shownId), this);
}

void PhotoScreenPage::toggleBookmark(QQuickItem *control)
{
    if (hasPhoto())
        runUserAction(this, holding(m_photo, m_photo->toggleBookmark()), control);
}

void PhotoScreenPage::copyLink()
{
    const auto photo = current();
    if (!photo)
        return;
    const std::optional<QString> link = photoLink(*photo);
    if (!link)
        return;
    QGuiApplication::clipboard()->setText(*link);
    showSnack(this, QStringLiteral("Ссылка скопирована"));
}

void PhotoScreenPage::report()
{
    // The id is fixed when the sheet opens, so the report concerns that photo and not whichever is
    // shown when the reason arrives.
    showReportSheet(view(), QStringLiteral("снимок"), this, [this, id = m_shownId](const QVariant &reason) {
        if (!reason.isValid())
            return;
        auto &engagement = container().read(engagementRepositoryProvider);
        runUserAction(this, engagement.report(id, reason.toString(), kPhotoType), QPointer<QObject>(this),
                      QStringLiteral("Жалоба отправлена"));
    });
}

void PhotoScreenPage::confirmDelete()
{
    Dialogs::confirm(view(), QStringLiteral("Удалить фотографию?"), {}, this, [this, held = m_photo](const QVariant &yes) {
        if (!yes.toBool())
            return;
        // The neighbour is read before the removal, while the controller still has the photo that
        // names it.
        const std::optional<Photo> photo = held->photo();
        std::optional<qint64> next = photo ? photo->nextId : std::nullopt;
        // A photo that is its own neighbour leaves nowhere to go: go() would ignore the shown id
        // and the deleted photo would stay on screen. Cleared, it makes runDelete() close the
        // viewer.
        if (next == held->photoId())
            next.reset();
        runDelete(held, next);
    });
}

// A photo the screen steps away from meanwhile keeps its controller until
// the service answered: its lists take the answer, or get the photo back
// after a failed toggle.
Job<void> PhotoScreenPage::holding(Handle<PhotoController> photo, Job<void> action)
{
    (void)photo;
    // The handle is taken by value and so lives in the coroutine's frame until the action ends; a
    // reference could dangle once the coroutine is suspended.
    co_await action;
}

Job<void> PhotoScreenPage::runAvatar(Handle<PhotoController> photo)
{
    // A failure here leaves the coroutine, so the user is refreshed only after the avatar was set.
    co_await photo->setAvatar();
    // The signed-in user's picture is the one just set.
    co_await container().read(sessionProvider).refreshUser();
}

// The controller is held until the service answered, whichever photo the
// screen shows meanwhile: the lists it keeps lose the photo either way.
Job<void> PhotoScreenPage::runDelete(Handle<PhotoController> photo, std::optional<qint64> next)
{
    try {
        co_await photo->remove();
    } catch (...) {
        showError(this, std::current_exception());
        // After a failure the viewer stays where it is, with neither the success message nor a
        // step to the next photo.
        co_return;
    }
    showSnack(this, QStringLiteral("Фотография удалена"));
    if (next)
        go(double(*next));
    else
        close();
}

} // namespace pelm
