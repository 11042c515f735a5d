#include "features/photos/application/albums_controller.h"

#include "core/models/json_utils.h"
#include "core/network/error_text.h"
#include "features/photos/data/photos_repository.h"

#include <algorithm>

namespace pelm {

AlbumMoves AlbumMoves::of(const QList<Album> &albums, qint64 id, bool own)
{
    if (!own)
        return {};
    QList<qint64> movable;
    for (const Album &album : albums) {
        if (!album.isSystem)
            movable.append(album.id);
    }
    const qsizetype at = movable.indexOf(id);
    if (at < 0)
        return {};
    return {at > 0, at < movable.size() - 1};
}

AlbumsController::AlbumsController(QString username, PhotosRepository &photos, QObject *parent)
    : QObject(parent),
      m_username(std::move(username)),
      m_photos(photos),
      // A change made before any list came waits for the first one.
      m_albums([this] { emit changed(); })
{
    reload();
}

QVariantList AlbumsController::albumList() const
{
    return toVariantList(albums().value_or(QList<Album>()));
}

std::optional<ApiException> AlbumsController::error() const
{
    if (!state().hasError() || !state().error)
        return std::nullopt;
    return ApiException::fromFailure(state().error, loadFailedText);
}

QString AlbumsController::errorMessage() const
{
    return state().hasError() && state().error ? errorText(state().error, loadFailedText) : QString();
}

int AlbumsController::errorStatus() const
{
    const auto failure = error();
    return failure ? failure->statusCode.value_or(0) : 0;
}

Job<void> AlbumsController::reload()
{
    const Latest::Ticket load = m_albums.begin(LiveValue<QList<Album>>::Loading::keep);
    try {
        m_albums.land(load, co_await m_photos.albums(m_username));
    } catch (...) {
        m_albums.fail(load, std::current_exception());
    }
}

Job<Album> AlbumsController::create(QString title)
{
    const Album album = co_await m_photos.createAlbum(std::move(title));
    put(album);
    co_return album;
}

Job<Album> AlbumsController::rename(Album album, QString title)
{
    const Album renamed = co_await m_photos.renameAlbum(album.id, std::move(title));
    replace(renamed);
    co_return renamed;
}

Job<void> AlbumsController::move(Album album, QString direction)
{
    const QList<Album> order = co_await m_photos.moveAlbum(album.id, std::move(direction));
    // The service's whole list, newer than any load asked before it.
    m_albums.change([order](QList<Album> &albums) { albums = order; });
}

Job<void> AlbumsController::remove(Album album)
{
    co_await m_photos.deleteAlbum(album.id);
    m_albums.change([id = album.id](QList<Album> &albums) {
        albums.removeIf([id](const Album &held) { return held.id == id; });
    });
}

void AlbumsController::put(const Album &album)
{
    m_albums.change([album](QList<Album> &albums) {
        for (Album &held : albums) {
            if (held.id == album.id) {
                held = album;
                return;
            }
        }
        albums.append(album);
    });
}

void AlbumsController::replace(const Album &album)
{
    const auto held = albums();
    if (!held || std::none_of(held->cbegin(), held->cend(), [&album](const Album &a) { return a.id == album.id; }))
        return;
    m_albums.change([album](QList<Album> &albums) {
        for (Album &held : albums) {
            if (held.id == album.id)
                held = album;
        }
    });
}

const Family<AlbumsController, QString> albumsProvider{
    "albums",
    [](ProviderContainer &c, const QString &username) {
        return std::make_unique<AlbumsController>(username, c.read(photosRepositoryProvider));
    },
    true, Lifetime::Account};

Handle<AlbumsController> openAlbums(ProviderContainer &container, const QString &username)
{
    if (!container.exists(albumsProvider, username))
        return {};
    return container.acquire(albumsProvider, username);
}

} // namespace pelm
