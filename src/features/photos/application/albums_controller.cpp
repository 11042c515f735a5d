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
    const quint64 askedAt = ChangeClock::now();
    try {
        QList<Album> albums = co_await m_photos.albums(m_username);
        if (m_albums.awaits(load)) {
            for (Album &album : albums)
                album = m_counts.on(std::move(album), askedAt);
        }
        m_albums.land(load, std::move(albums));
    } catch (...) {
        m_albums.fail(load, std::current_exception());
    }
}

Job<Album> AlbumsController::create(QString title)
{
    const quint64 askedAt = ChangeClock::now();
    const Album album = co_await m_photos.createAlbum(std::move(title));
    put(album, askedAt);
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
    const quint64 askedAt = ChangeClock::now();
    const QList<Album> order = co_await m_photos.moveAlbum(album.id, std::move(direction));
    // The service's whole order, newer than any load asked before it; the
    // counts shown are the rule's (an album new to the list takes its own).
    m_albums.change([this, order, askedAt](QList<Album> &albums) {
        QList<Album> next = order;
        for (Album &album : next) {
            const auto held =
                std::find_if(albums.cbegin(), albums.cend(), [&album](const Album &a) { return a.id == album.id; });
            album = held != albums.cend() ? album.copyWith(held->photosCount) : m_counts.on(album, askedAt);
        }
        albums = next;
    });
}

Job<void> AlbumsController::remove(Album album)
{
    co_await m_photos.deleteAlbum(album.id);
    m_albums.change([id = album.id](QList<Album> &albums) {
        albums.removeIf([id](const Album &held) { return held.id == id; });
    });
}

void AlbumsController::put(const Album &album, quint64 askedAt)
{
    m_albums.change([this, album, askedAt](QList<Album> &albums) {
        for (Album &held : albums) {
            if (held.id == album.id) {
                held = album.copyWith(held.photosCount);
                return;
            }
        }
        albums.append(m_counts.on(album, askedAt));
    });
}

void AlbumsController::replace(const Album &album)
{
    const auto held = albums();
    if (!held || std::none_of(held->cbegin(), held->cend(), [&album](const Album &a) { return a.id == album.id; }))
        return;
    // Made again on a load on its way: the count is that load's, by the rule.
    m_albums.change([album](QList<Album> &albums) {
        for (Album &held : albums) {
            if (held.id == album.id)
                held = album.copyWith(held.photosCount);
        }
    });
}

void AlbumsController::photosMoved(qint64 id, quint64 sentAt, qint64 delta, const std::optional<QString> &cover)
{
    const qint64 move = m_counts.landed(id, sentAt, delta);
    // The count is not made again on a load on its way: its answer takes the
    // move by the rule.
    if (move != 0 && albums()) {
        QList<Album> next = *albums();
        for (Album &album : next) {
            if (album.id == id)
                album = m_counts.moved(album, move);
        }
        m_albums.set({state().status, std::move(next), state().error});
    }
    // The new cover is made again on a load on its way, as the owner's
    // changes are.
    if (cover && delta > 0) {
        const QString url = *cover;
        m_albums.change([id, url](QList<Album> &albums) {
            for (Album &album : albums) {
                if (album.id == id && !album.coverPhotoId)
                    album = album.copyWith(album.photosCount, url);
            }
        });
    }
}

void AlbumsController::coverChosen(qint64 id, qint64 photoId, const std::optional<QString> &url)
{
    // Made again on a load on its way, which was asked before the choice.
    m_albums.change([id, photoId, url](QList<Album> &albums) {
        for (Album &album : albums) {
            if (album.id == id) {
                album.coverPhotoId = photoId;
                album.coverUrl = url;
            }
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

void movePhotoCount(ProviderContainer &container, qint64 albumId, quint64 sentAt, qint64 delta,
                    const std::optional<QString> &cover)
{
    // Every open list: one that does not show the album now may be loading
    // it, and an album id names one album whoever's list it stands in.
    container.forEach(albumsProvider, [&](const QString &, AlbumsController &albums) {
        albums.photosMoved(albumId, sentAt, delta, cover);
    });
}

void showAlbumCover(ProviderContainer &container, qint64 albumId, qint64 photoId, const std::optional<QString> &url)
{
    container.forEach(albumsProvider,
                      [&](const QString &, AlbumsController &albums) { albums.coverChosen(albumId, photoId, url); });
}

} // namespace pelm
