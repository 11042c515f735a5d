#include "features/photos/application/albums_controller.h"

#include "core/models/json_utils.h"
#include "core/network/error_text.h"
#include "features/photos/data/photos_repository.h"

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
    : QObject(parent), m_username(std::move(username)), m_photos(photos)
{
    reload();
}

QVariantList AlbumsController::albumList() const
{
    return toVariantList(base());
}

std::optional<ApiException> AlbumsController::error() const
{
    if (!m_state.hasError() || !m_state.error)
        return std::nullopt;
    return ApiException::fromFailure(m_state.error, loadFailedText);
}

QString AlbumsController::errorMessage() const
{
    return m_state.hasError() && m_state.error ? errorText(m_state.error, loadFailedText) : QString();
}

int AlbumsController::errorStatus() const
{
    const auto failure = error();
    return failure ? failure->statusCode.value_or(0) : 0;
}

void AlbumsController::setState(AsyncValue<QList<Album>> next)
{
    m_state = std::move(next);
    emit changed();
}

void AlbumsController::setList(QList<Album> albums)
{
    m_basis.renew();
    setState({AsyncStatus::data, std::move(albums), nullptr});
}

Job<void> AlbumsController::reload()
{
    const Latest::Ticket ticket = m_basis.renew();
    try {
        QList<Album> albums = co_await m_photos.albums(m_username);
        if (m_basis.isCurrent(ticket))
            setState({AsyncStatus::data, std::move(albums), nullptr});
    } catch (...) {
        const auto failure = std::current_exception();
        if (isCancellation(failure) || !m_basis.isCurrent(ticket))
            co_return;
        setState({AsyncStatus::error, m_state.value, failure});
    }
}

Job<Album> AlbumsController::create(QString title)
{
    const Album album = co_await m_photos.createAlbum(std::move(title));
    QList<Album> albums = base();
    albums.append(album);
    setList(std::move(albums));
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
    QList<Album> albums = co_await m_photos.moveAlbum(album.id, std::move(direction));
    setList(std::move(albums));
}

Job<void> AlbumsController::remove(Album album)
{
    co_await m_photos.deleteAlbum(album.id);
    QList<Album> albums = base();
    albums.removeIf([&album](const Album &held) { return held.id == album.id; });
    setList(std::move(albums));
}

void AlbumsController::replace(const Album &album)
{
    if (!m_state.value)
        return;
    QList<Album> albums = *m_state.value;
    bool found = false;
    for (Album &held : albums) {
        if (held.id == album.id) {
            held = album;
            found = true;
        }
    }
    if (found)
        setList(std::move(albums));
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
