#pragma once

#include "core/models/media.h"
#include "core/models/paginated.h"
#include "core/network/api_client.h"
#include "core/network/upload_file.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QList>
#include <QString>

#include <optional>

namespace pelm {

// An opened album: the album itself and one page of its photos.
struct AlbumPage {
    Album album;
    Paginated<Photo> photos;
};

// The photos feature's only way to the service: albums and photos, one
// request per call, no state and no cache. Failures pass through as the
// client raises them. Bookmarks, reactions and reports of photos go through
// the engagement repository.
//
// User names and slugs go into paths as one encoded segment each; an empty
// one is refused before anything is sent, as it would address the
// collection rather than one member of it.
class PhotosRepository {
public:
    explicit PhotosRepository(ApiClient &api) : m_api(api) {}

    // All of the user's albums in the service's order, whatever the answer's
    // page numbers say; no page is asked for.
    Job<QList<Album>> albums(QString username);
    Job<Album> createAlbum(QString title);
    Job<Album> renameAlbum(qint64 id, QString title);
    Job<void> deleteAlbum(qint64 id);
    // `direction` is "up" or "down". Answers the owner's albums in their new
    // order.
    Job<QList<Album>> moveAlbum(qint64 id, QString direction);
    // The album and one page of its photos, whose page numbers are the
    // answer's own (beside the photos, not inside them).
    Job<AlbumPage> album(qint64 id, int page);
    // Every file in one request, in the order given, each under "photos[]"
    // with its name and no content type. The files are read from disk while
    // the body goes out; one that cannot be opened fails the call before
    // anything is sent (UploadReadError). `onProgress` hears bytes sent of
    // bytes in all.
    Job<QList<Photo>> uploadPhotos(qint64 albumId, QList<UploadFile> files, ProgressCallback onProgress = {});
    Job<Paginated<Photo>> userPhotos(QString username, int page);
    Job<Paginated<Photo>> communityPhotos(QString slug, int page);

    Job<Photo> photo(qint64 id);
    // No caption sends "description" as null: the caption is removed.
    Job<Photo> describe(qint64 id, std::optional<QString> caption);
    Job<void> deletePhoto(qint64 id);
    // Any success will do; the answer is not read.
    Job<void> setCover(qint64 id);
    Job<Photo> setAvatar(qint64 id);

    const Lifeline &lifeline() const { return m_lifeline; }

private:
    Job<Paginated<Photo>> photoPage(QString path, int page);

    ApiClient &m_api;
    Lifeline m_lifeline;
};

extern const Provider<PhotosRepository> photosRepositoryProvider;

} // namespace pelm
