/*
 * Keeps one paged list of photos together with its total and, for an album, the album itself. The
 * list core asks fetch for pages and hands those that still apply to received, while put, prepend
 * and remove bring in changes made elsewhere. Uploads and deletions are also recorded as count
 * moves, so that a page asked for earlier does not bring back an old count. The album and the page
 * numbers change only through setAlbum and setMeta, which signal real differences.
 */
#include "features/photos/application/photo_list_controller.h"

#include "core/models/bookmark.h"
#include "features/photos/data/photos_repository.h"
#include "posts/data/engagement_repository.h"

#include <stdexcept>

namespace pelm {

namespace {

PhotoPage pageOf(Paginated<Photo> page, std::optional<Album> album = std::nullopt)
{
    return PhotoPage{std::move(page.data), page.meta, std::move(album)};
}

} // namespace

// Only base 10 is read: "42" gives 42, while "12a" and "0x10" give 0.
qint64 PhotoSource::albumId() const
{
    bool ok = false;
    const qint64 value = id.toLongLong(&ok, 10);
    return ok ? value : 0;
}

// `m_photos` is declared last in the class, so the source, repositories, album and counters its
// callbacks use exist before it is built and outlive it. Moving it up would break that.
PhotoListController::PhotoListController(PhotoSource source, PhotosRepository &photos,
                                         EngagementRepository &engagement, QObject *parent)
    : QObject(parent),
      m_source(std::move(source)),
      m_repository(photos),
      m_engagement(engagement),
      m_photos({
          .load = [this](const ListCursor &cursor) { return fetch(cursor.page); },
          .failureText = loadFailedText,
          .received = [this](const PhotoPage &page, const ListCursor &cursor) { received(page, cursor); },
          .pagingDistance = pagingDistance,
      })
{
    // The model's own changes are passed on under the same signal that setAlbum and setMeta emit,
    // so one connection covers everything state() reports.
    connect(m_photos.model(), &PagedListModel::stateChanged, this, &PhotoListController::stateChanged);
}

Job<PhotoPage> PhotoListController::fetch(int page)
{
    const QString &kind = m_source.kind;
    if (kind == QLatin1String("album")) {
        // One request brings both the album and the page of its photos; received takes the album
        // from the first page only.
        AlbumPage opened = co_await m_repository.album(m_source.albumId(), page);
        co_return pageOf(std::move(opened.photos), std::move(opened.album));
    }
    if (kind == QLatin1String("user")) {
        Paginated<Photo> photos = co_await m_repository.userPhotos(m_source.id, page);
        co_return pageOf(std::move(photos));
    }
    if (kind == QLatin1String("community")) {
        Paginated<Photo> photos = co_await m_repository.communityPhotos(m_source.id, page);
        co_return pageOf(std::move(photos));
    }
    if (kind == QLatin1String("bookmarks")) {
        // Bookmarks come from the engagement repository, each wrapping its photo, and are turned
        // into a page of photos so that received can treat all kinds alike.
        const Paginated<Bookmark> bookmarks = co_await m_engagement.bookmarks(QStringLiteral("photo"), page);
        co_return pageOf(bookmarkedOf(bookmarks, &Bookmark::photo));
    }
    throw std::logic_error(QStringLiteral("Неизвестный источник %1").arg(kind).toStdString());
}

// Only pages of the list as it stands land here: a page asked for before a
// reload never does.
void PhotoListController::received(const PhotoPage &page, const ListCursor &cursor)
{
    const auto idOf = [](const Photo &photo) { return photo.id; };
    // Later pages leave the album alone. For the other kinds the album is empty here, and setAlbum
    // finds nothing to change.
    if (cursor.kind == ListCursor::Kind::first) {
        std::optional<Album> album = page.album;
        if (album)
            album = album->copyWith(qBound<qint64>(
                0, m_albumCountMoves.on(album->photosCount, cursor.askedAt, page.data, idOf), maxCount));
        setAlbum(album);
    }
    PageMeta meta = page.meta;
    // Done for each page, so the total follows the newest answer, corrected by the photos added
    // here since it was asked. It cannot fall below 0.
    meta.total = qMax<qint64>(0, m_totalMoves.on(meta.total, cursor.askedAt, page.data, idOf));
    setMeta(meta);
}

// A snapshot built from copies: later changes to the list do not show in it.
PhotoListState PhotoListController::state() const
{
    const PagedListModel &model = *m_photos.model();
    PhotoListState state;
    state.photos = m_photos.rows();
    state.album = m_album;
    state.meta = m_meta;
    readListState(state, model);
    return state;
}

void PhotoListController::load()
{
    m_photos.refresh();
}

void PhotoListController::loadMore()
{
    m_photos.loadMore();
}

void PhotoListController::put(const Photo &photo)
{
    m_photos.put(photo);
}

// With 12 photos shown, an album arriving with 10 keeps 12. When no album is held yet, the given
// one is taken whole, count included.
void PhotoListController::putAlbum(const Album &album)
{
    // The count shown is the one the loads and the moves made here give.
    setAlbum(m_album ? album.copyWith(m_album->photosCount) : album);
}

void PhotoListController::coverChosen(qint64 photoId, const std::optional<QString> &url)
{
    if (!m_album)
        return;
    // Works on a copy so that setAlbum can compare it with the album held and stay silent when the
    // cover is already this one. A set `coverPhotoId` is also what stops prepend from replacing
    // the picture.
    Album album = *m_album;
    album.coverPhotoId = photoId;
    album.coverUrl = url;
    setAlbum(album);
}

void PhotoListController::prepend(const QList<Photo> &photos, quint64 sentAt)
{
    // Besides saving work, this makes photos.first() below valid.
    if (photos.isEmpty())
        return;
    qint64 added = 0;
    qint64 addedToAlbum = 0;
    // Walked backwards, because each photo goes to the very front: A, B, C put before X are
    // inserted as C, B, A and end as A, B, C, X.
    for (auto it = photos.crbegin(); it != photos.crend(); ++it) {
        m_photos.prepend(*it);
        added += m_totalMoves.landed(sentAt, 1, it->id);
        if (m_album)
            addedToAlbum += m_albumCountMoves.landed(sentAt, 1, it->id);
    }
    PageMeta meta = m_meta;
    meta.total += added;
    setMeta(meta);
    if (!m_album)
        return;
    // The moves are summed per photo, as one already counted adds nothing: 40 shown and moves of
    // 1, 1 and 0 give 42. The bounds keep the count from 0 to `maxCount`.
    const qint64 count = qBound<qint64>(0, m_album->photosCount + addedToAlbum, maxCount);
    // An album whose cover the owner never chose shows its newest photo.
    if (!m_album->coverPhotoId)
        setAlbum(m_album->copyWith(count, photos.first().url));
    else
        setAlbum(m_album->copyWith(count));
}

void PhotoListController::remove(qint64 id, quint64 sentAt)
{
    // The row is removed first and the result decides: a list that did not hold the photo must not
    // count it off its album.
    if (!m_photos.remove(id) || !m_album)
        return;
    const qint64 moved = m_albumCountMoves.landed(sentAt, -1, id);
    // The lower bound matters when the count shown is already 0: 0 - 1 stays 0.
    setAlbum(m_album->copyWith(qBound<qint64>(0, m_album->photosCount + moved, maxCount)));
}

void PhotoListController::setAlbum(std::optional<Album> album)
{
    // Equal albums end here, so a reload that brings the same album wakes no view. Otherwise the
    // field is set before either signal, and slots read the new album.
    if (album == m_album)
        return;
    m_album = std::move(album);
    emit albumChanged();
    emit stateChanged();
}

void PhotoListController::setMeta(PageMeta meta)
{
    // As in setAlbum, an unchanged value emits nothing.
    if (meta == m_meta)
        return;
    m_meta = meta;
    emit metaChanged();
    emit stateChanged();
}

const Family<PhotoListController, PhotoSource> photoListProvider{
    "photoList",
    [](ProviderContainer &c, const PhotoSource &source) {
        return std::make_unique<PhotoListController>(source, c.read(photosRepositoryProvider),
                                                     c.read(engagementRepositoryProvider));
    },
    true, Lifetime::Account};

Handle<PhotoListController> openPhotoList(ProviderContainer &container, const PhotoSource &source)
{
    // The check comes first because acquiring a source that is not open would make the list and
    // start its first load. The empty handle tests false, which callers rely on.
    if (!container.exists(photoListProvider, source))
        return {};
    return container.acquire(photoListProvider, source);
}

} // namespace pelm
