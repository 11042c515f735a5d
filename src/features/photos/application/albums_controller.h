#pragma once

#include "core/models/async_value.h"
#include "core/models/live_value.h"
#include "core/models/media.h"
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
    // A changed album in place of every album of its id; nothing while no
    // list is held.
    void replace(const Album &album);

signals:
    void changed();

private:
    // The album in place of the one of its id, else last.
    void put(const Album &album);

    QString m_username;
    PhotosRepository &m_photos;
    LiveValue<QList<Album>> m_albums;
};

// Keyed by the user name. Per account, while a view shows the list.
extern const Family<AlbumsController, QString> albumsProvider;

// The user's album list when it is open; none otherwise (nothing is created
// or fetched for it).
Handle<AlbumsController> openAlbums(ProviderContainer &container, const QString &username);

} // namespace pelm
