/*
 * Runs the screens of one album and of all photos of one user, both on top of a photo list
 * controller acquired in onStart. Until that handle is set the getters fall back to plain
 * defaults; afterwards each state change of the list is passed on as the screen's own change
 * signal. Menu choices go through a prompt or confirmation before a request, and the answer is
 * then written into the open lists that show the album. An upload checks the picked files on a
 * worker thread, sends them in one request, and puts the answered photos into the list and the
 * album cards.
 */
#include "features/photos/presentation/album_page.h"

#include "core/navigation/app_routes.h"
#include "core/utils/text_format.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/feedback.h"
#include "features/photos/application/albums_controller.h"
#include "features/photos/data/photos_repository.h"
#include "features/photos/presentation/albums_page.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QPointer>
#include <QPromise>
#include <QStandardPaths>
#include <QThreadPool>

#include <exception>
#include <memory>

namespace pelm {

namespace {

// Failure travels beside the files because the check ends on another thread; runUpload rethrows it
// on its own side.
struct PickedFiles {
    QList<UploadFile> files;
    // The first file that is gone or cannot be read.
    std::exception_ptr failure;
};

// Whether a picked file is still there asks the file system, and a folder on
// a slow or network disk may take long to answer: off the UI thread.
QFuture<PickedFiles> inspectOffThread(const QList<QUrl> &urls, const QString &fallbackName)
{
    // QPromise can only be moved, so a shared pointer lets the lambda be copied and keeps the
    // promise alive until the worker is done. A promise destroyed before finish() would cancel the
    // future.
    auto promise = std::make_shared<QPromise<PickedFiles>>();
    QFuture<PickedFiles> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, urls, fallbackName] {
        PickedFiles picked;
        for (const QUrl &url : urls) {
            try {
                // A URL that is not a local file goes in as an empty path.
                picked.files.append(UploadFile::fromPath(url.isLocalFile() ? url.toLocalFile() : QString(), fallbackName));
            } catch (...) {
                // An exception must not leave a pool task, so it is stored as a value. With three
                // URLs and the second failing, files holds one entry, failure is set and the third
                // is never looked at.
                picked.failure = std::current_exception();
                break;
            }
        }
        promise->addResult(std::move(picked));
        promise->finish();
    });
    return future;
}

} // namespace

// ---- the album

void AlbumPhotosPage::setAlbumId(double id)
{
    // QML numbers are doubles, so ids are compared after the cast to whole numbers; doubles hold
    // these exactly up to 2^53.
    if (qint64(id) == m_albumId)
        return;
    m_albumId = qint64(id);
    emit keyChanged();
}

void AlbumPhotosPage::onStart()
{
    // The list is bound to the id held at this moment. A later setAlbumId changes the id alone and
    // does not acquire another list, so the id has to be set before the start.
    m_list = container().acquire(photoListProvider, PhotoSource::album(m_albumId));
    connect(m_list.get(), &PhotoListController::stateChanged, this, &ScreenModel::changed);
    emit changed();
}

const std::optional<Album> &AlbumPhotosPage::album() const
{
    // The getter returns a reference, so the empty case needs an object that outlives the call.
    static const std::optional<Album> none;
    return m_list ? m_list->album() : none;
}

bool AlbumPhotosPage::closed() const
{
    if (!m_list)
        return false;
    const PagedListModel &photos = *m_list->model();
    // Only a first page that never came counts: once photos are loaded, a 403 on a later request
    // leaves them on screen.
    return !photos.loaded() && photos.errorStatus() == 403;
}

QString AlbumPhotosPage::title() const
{
    return known() ? album()->title : QStringLiteral("Альбом");
}

QString AlbumPhotosPage::countLine() const
{
    if (!known())
        return {};
    // Three photos of a user named Anna give "3 снимка · Anna"; without a user the line ends after
    // the count.
    QString line = AlbumsPage::countText(album()->photosCount);
    if (album()->user)
        line += QStringLiteral(" · ") + album()->user->name;
    return line;
}

QString AlbumPhotosPage::ownerUsername() const
{
    return known() && album()->user ? album()->user->usernameOrEmpty() : QString();
}

QString AlbumPhotosPage::emptySubtitle() const
{
    return canUpload() ? QStringLiteral("Загрузите первые снимки кнопкой ниже.") : QString();
}

QUrl AlbumPhotosPage::picturesFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The path may be named by the system and still not exist, so the folder itself is checked
    // before it is offered; otherwise the home folder is used.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    return QUrl::fromLocalFile(folder);
}

QStringList AlbumPhotosPage::imageFilters()
{
    return {QStringLiteral("Изображения (*.jpg *.jpeg *.png *.gif *.webp)")};
}

QVariantList AlbumPhotosPage::menuEntries() const
{
    if (!known())
        return {};
    QVariantList entries;
    if (album()->can.rename)
        entries.append(menuEntry(QStringLiteral("Переименовать"), "", "rename"));
    if (album()->can.delete_)
        entries.append(menuEntry(QStringLiteral("Удалить альбом"), "", "delete", MenuTone::danger));
    return entries;
}

QString AlbumPhotosPage::uploadedText(qint64 count)
{
    // The three forms follow Russian plurals, as in 1 снимок загружен, 3 снимка загружено, 5
    // снимков загружено.
    return plural(count, QStringLiteral("снимок загружен"), QStringLiteral("снимка загружено"),
                  QStringLiteral("снимков загружено"));
}

void AlbumPhotosPage::retry()
{
    if (m_list)
        m_list->load();
}

void AlbumPhotosPage::openOwnerAlbums()
{
    if (hasOwnerAlbums())
        navigator().push(AppRoutes::userAlbumsPath(ownerUsername()));
}

void AlbumPhotosPage::openMenu(QQuickItem *control)
{
    const QVariantList entries = menuEntries();
    if (entries.isEmpty())
        return;
    // The menu hangs on the whole view when no control is given. An invalid key carries no choice
    // and is ignored.
    Dialogs::showAppMenu(control ? control : view(), entries, this, [this](const QVariant &key) {
        if (key.isValid())
            menuChosen(key.toString());
    });
}

void AlbumPhotosPage::menuChosen(const QString &key)
{
    if (!known())
        return;
    // A copy, because the dialog callbacks run later, when the list may already hold another state
    // of the album.
    const Album album = *this->album();
    if (key == QLatin1String("rename")) {
        promptAlbumTitle(view(), QStringLiteral("Переименовать"), album.title, this, [this, album](const QVariant &title) {
            if (title.isValid())
                runUserAction(this, renameAlbum(album, title.toString()), this);
        });
    } else if (key == QLatin1String("delete")) {
        const QString question = QStringLiteral("Удалить альбом «") + album.title + QStringLiteral("»?");
        Dialogs::confirm(view(), question,
                         {{QStringLiteral("message"), QStringLiteral("Все снимки альбома будут удалены.")}}, this,
                         [this, album](const QVariant &confirmed) {
                             if (confirmed.toBool())
                                 runUserAction(this, deleteAlbum(album), this, deletedText, [this, album] { close(album); });
                         });
    }
}

Job<void> AlbumPhotosPage::renameAlbum(Album album, QString title)
{
    // If the request throws, the coroutine ends here and neither list is touched. On success the
    // service's answer, not the typed title, goes first to this screen and then to the owner's
    // albums if they are open.
    const Album renamed = co_await container().read(photosRepositoryProvider).renameAlbum(album.id, std::move(title));
    if (m_list)
        m_list->putAlbum(renamed);
    const QString owner = album.user ? album.user->usernameOrEmpty() : QString();
    if (owner.isEmpty())
        co_return;
    if (const Handle<AlbumsController> albums = openAlbums(container(), owner))
        albums->replace(renamed);
}

Job<void> AlbumPhotosPage::deleteAlbum(Album album)
{
    const QString owner = album.user ? album.user->usernameOrEmpty() : QString();
    // Through the owner's open list, so that its card goes too.
    const Handle<AlbumsController> albums = owner.isEmpty() ? Handle<AlbumsController>() : openAlbums(container(), owner);
    // Exactly one of the two ways is taken: the early return keeps the repository call below from
    // asking for the same deletion again.
    if (albums) {
        co_await albums->remove(std::move(album));
        co_return;
    }
    co_await container().read(photosRepositoryProvider).deleteAlbum(album.id);
}

void AlbumPhotosPage::close(const Album &album)
{
    // An album without an owner name gives an empty path, since no albums screen can be addressed
    // for it.
    const QString owner = album.user ? album.user->usernameOrEmpty() : QString();
    navigator().back(owner.isEmpty() ? QString() : AppRoutes::userAlbumsPath(owner));
}

void AlbumPhotosPage::pickImages()
{
    if (canUpload() && !uploading())
        emit pickRequested();
}

void AlbumPhotosPage::upload(const QList<QUrl> &files)
{
    runUpload(files);
}

void AlbumPhotosPage::setProgress(std::optional<double> progress)
{
    // An unset value and 0 differ here: 0 means an upload is running, unset means none is.
    if (progress == m_progress)
        return;
    m_progress = progress;
    emit progressChanged();
}

Job<void> AlbumPhotosPage::runUpload(QList<QUrl> files)
{
    if (uploading() || files.isEmpty() || !m_list)
        co_return;
    // The surplus is cut, not refused: of 25 picked files the first 20 are sent and the user is
    // told of the limit.
    if (files.size() > maxUpload) {
        files = files.first(maxUpload);
        showSnack(this, tooManyText, ToastTone::info);
    }
    // Set before the first suspension, so that uploading() already turns away a second call while
    // the files are being checked.
    setProgress(0);
    // Handle and id are taken now, so the answer reaches the album the upload began with even if
    // albumId changes while it runs.
    const Handle<PhotoListController> list = m_list;
    const qint64 albumId = m_albumId;
    QPointer<AlbumPhotosPage> self(this);
    std::exception_ptr failure;
    try {
        const PickedFiles picked = co_await inspectOffThread(files, fallbackName);
        // One bad file stops the whole upload: uploadPhotos is not reached, so the files read
        // before it are not sent either.
        if (picked.failure)
            std::rethrow_exception(picked.failure);
        // The service counts the photos once it has all of them: a load
        // asked before the last byte went cannot count them, whatever it
        // says of a long upload still on its way.
        auto sentAt = std::make_shared<std::optional<quint64>>();
        // The mark is taken at the first report that all bytes went and not moved by repeated
        // ones. A total of 0 is skipped to avoid dividing by it; 50 of 200 bytes gives 0.25. The
        // guarded pointer turns null when the page is destroyed, so a late report then only sets
        // the mark.
        const ProgressCallback onProgress = [self, sentAt](qint64 sent, qint64 total) {
            if (total > 0 && sent >= total && !*sentAt)
                *sentAt = CountMoves::sent();
            if (self && total > 0)
                self->setProgress(double(sent) / double(total));
        };
        const QList<Photo> uploaded =
            co_await container().read(photosRepositoryProvider).uploadPhotos(albumId, picked.files, onProgress);
        // If no report reached the total, the moment of the answer stands in for the last byte.
        // The list and the cards both get this same mark.
        const quint64 lastByteAt = sentAt->value_or(CountMoves::sent());
        list->prepend(uploaded, lastByteAt);
        // The album's cards show the new count and cover at once.
        if (!uploaded.isEmpty())
            movePhotoCount(container(), albumId, lastByteAt, uploaded.size(), uploaded.first().url);
        showSnack(this, uploadedText(uploaded.size()));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        showError(this, failure);
    // Reached after success and failure alike; without it uploading() would stay true and refuse
    // each later upload.
    setProgress(std::nullopt);
}

// ---- all photos of a user

void UserPhotosPage::onStart()
{
    // The user name is read once here; setting it afterwards does not switch the list.
    m_list = container().acquire(photoListProvider, PhotoSource::user(m_username));
    connect(m_list.get(), &PhotoListController::stateChanged, this, &ScreenModel::changed);
    emit changed();
}

bool UserPhotosPage::closed() const
{
    if (!m_list)
        return false;
    // Same rule as for an album: a 403 closes the screen only while nothing has been loaded.
    const PagedListModel &photos = *m_list->model();
    return !photos.loaded() && photos.errorStatus() == 403;
}

void UserPhotosPage::openAlbums()
{
    navigator().push(AppRoutes::userAlbumsPath(m_username));
}

} // namespace pelm
