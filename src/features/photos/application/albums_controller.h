#pragma once

#include "core/models/async_value.h"
#include "core/models/live_value.h"
#include "core/models/media.h"
#include "core/models/record_count_moves.h"
#include "core/network/api_exception.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace pelm {

class PhotosRepository;

// Which ways an album's card may move it. Only the owner moves albums, and
// never a system one; the first movable album goes no higher and the last no
// lower.
struct AlbumMoves {
    bool up = false;
    bool down = false;

    static AlbumMoves of(const QList<Album> &albums, qint64 id, bool own);

    bool any() const { return up || down; }
    bool operator==(const AlbumMoves &) const = default;
};

// One user's albums, in the service's order, loaded when made. The owner's
// changes wait for the service and then change the list shown; their
// failures are raised and leave the list as it was. A load on its way when a
// change lands gets the change too, since it was asked for before it.
//
// An album's photo count is the service's, moved by the photos uploaded and
// deleted here (photosMoved) by the rule of CountedRecords: a move counts
// once, whichever load brings the album. The owner's other changes leave the
// counts as they are.
class AlbumsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("An album list comes from albumsProvider.")
    Q_PROPERTY(QString username READ username CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool hasAlbums READ hasAlbums NOTIFY changed)
    Q_PROPERTY(QVariantList albums READ albumList NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(int errorStatus READ errorStatus NOTIFY changed)

public:
    static inline const QString loadFailedText = QStringLiteral("Не удалось загрузить альбомы.");
    // Far above any real album, and still exact as a number in QML.
    static constexpr qint64 maxCount = qint64(1) << 30;

    AlbumsController(QString username, PhotosRepository &photos, QObject *parent = nullptr);

    const QString &username() const { return m_username; }
    // Loading, loaded or failed; a failed reload keeps the list shown before.
    const AsyncValue<QList<Album>> &state() const { return m_albums.state(); }
    // The list shown: the loaded one, or the one kept over a failed reload;
    // none while the first load runs or after it failed.
    const std::optional<QList<Album>> &albums() const { return m_albums.value(); }

    bool loading() const { return state().isLoading(); }
    bool hasAlbums() const { return state().hasValue(); }
    QVariantList albumList() const;
    bool hasError() const { return state().hasError(); }
    std::optional<ApiException> error() const;
    QString errorMessage() const;
    int errorStatus() const;

    // Fetches the list again without showing loading: the answer (with the
    // changes made while it was on its way) or the failure replaces the
    // state (a failure over the list held). Never fails.
    Job<void> reload();
    // The new album goes last. Gives it.
    Job<Album> create(QString title);
    // Gives the renamed album, which replaces the one of its id.
    Job<Album> rename(Album album, QString title);
    // `direction` is "up" or "down"; the service's new order replaces the
    // whole list.
    Job<void> move(Album album, QString direction);
    Job<void> remove(Album album);
    // A changed album in place of every album of its id, its photo count
    // staying the one shown; nothing while no list is held.
    void replace(const Album &album);
    // Photos uploaded to (`delta` > 0) or deleted from the album `id` by a
    // request that went out at `sentAt` (CountMoves::sent): its count moves,
    // unless the list shown was read after that moment, and so does the
    // album that a load asked before brings. Uploads give an album whose
    // owner never chose a cover the `cover` of the first new photo.
    void photosMoved(qint64 id, quint64 sentAt, qint64 delta, const std::optional<QString> &cover = std::nullopt);
    // The owner made the photo `photoId`, whose picture is `url`, the cover
    // of the album `id`: its card shows that picture and uploads leave it.
    // The count stays the one shown.
    void coverChosen(qint64 id, qint64 photoId, const std::optional<QString> &url);

signals:
    void changed();

private:
    // The album of an answer asked at `askedAt` in place of the one of its
    // id (whose count stays), else last.
    void put(const Album &album, quint64 askedAt);

    QString m_username;
    PhotosRepository &m_photos;
    LiveValue<QList<Album>> m_albums;
    CountedRecords<Album> m_counts{&Album::photosCount, maxCount};
};

// Keyed by the user name. Per account, while a view shows the list.
extern const Family<AlbumsController, QString> albumsProvider;

// The user's album list when it is open; none otherwise (nothing is created
// or fetched for it).
Handle<AlbumsController> openAlbums(ProviderContainer &container, const QString &username);

// Every open album list that may show the album `albumId` takes the photos
// uploaded to it or deleted from it (AlbumsController::photosMoved).
void movePhotoCount(ProviderContainer &container, qint64 albumId, quint64 sentAt, qint64 delta,
                    const std::optional<QString> &cover = std::nullopt);

// Every open album list that may show the album `albumId` takes the cover
// its owner chose (AlbumsController::coverChosen).
void showAlbumCover(ProviderContainer &container, qint64 albumId, qint64 photoId, const std::optional<QString> &url);

} // namespace pelm
