#pragma once

#include "core/models/count_moves.h"
#include "core/models/list_core.h"
#include "core/models/media.h"
#include "core/models/paginated.h"
#include "core/network/api_exception.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QHashFunctions>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <compare>
#include <optional>

namespace pelm {

class EngagementRepository;
class PhotosRepository;

// Names one list of photos: a kind and its argument.
//   "album"      the album's id in decimal: its photos, and the album itself
//   "user"       the user name: all of the user's photos
//   "community"  the community's slug: the community's photos
//   "bookmarks"  "" : the viewer's bookmarked photos
// The kind is kept as the views name it; a list of any other kind fails to
// load.
struct PhotoSource {
    QString kind;
    QString id;

    static PhotoSource album(qint64 albumId) { return {QStringLiteral("album"), QString::number(albumId)}; }
    static PhotoSource user(const QString &username) { return {QStringLiteral("user"), username}; }
    static PhotoSource community(const QString &slug) { return {QStringLiteral("community"), slug}; }
    static PhotoSource bookmarks() { return {QStringLiteral("bookmarks"), QString()}; }

    // The id read as a decimal number; 0 when it is not one.
    qint64 albumId() const;

    bool operator==(const PhotoSource &) const = default;
    std::strong_ordering operator<=>(const PhotoSource &other) const
    {
        if (const int byKind = kind.compare(other.kind))
            return byKind <=> 0;
        return id.compare(other.id) <=> 0;
    }
};

inline size_t qHash(const PhotoSource &source, size_t seed = 0)
{
    return qHashMulti(seed, source.kind, source.id);
}

// One page of a photo list as it is fetched; an album's page carries the
// album too.
struct PhotoPage {
    QList<Photo> data;
    PageMeta meta;
    std::optional<Album> album;

    bool hasMore() const { return meta.currentPage < meta.lastPage; }
};

// Where one list stands, for code outside a view.
struct PhotoListState {
    QList<Photo> photos;
    // Only album lists have one, once their first page came.
    std::optional<Album> album;
    // The page numbers of the last page loaded.
    PageMeta meta;
    // A first page has arrived.
    bool loaded = false;
    // The first page is on its way.
    bool isLoading = true;
    bool isLoadingMore = false;
    // The failure of the last load of the first page.
    std::optional<ApiException> error;

    bool isEmpty() const { return loaded && photos.isEmpty(); }
    bool hasMore() const { return meta.currentPage < meta.lastPage; }
};

// One paged list of photos (a row's `item` is a pelm::Photo); the first page
// loads right after the list is made. Photos changed, deleted or uploaded
// elsewhere reach it through put, remove and prepend while it is open.
class PhotoListController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A photo list comes from photoListProvider.")
    Q_PROPERTY(pelm::PagedListModel *model READ model CONSTANT)
    Q_PROPERTY(QString kind READ kind CONSTANT)
    Q_PROPERTY(bool hasAlbum READ hasAlbum NOTIFY albumChanged)
    Q_PROPERTY(pelm::Album album READ albumOrEmpty NOTIFY albumChanged)
    Q_PROPERTY(qint64 total READ total NOTIFY metaChanged)

public:
    static inline const QString loadFailedText = QStringLiteral("Не удалось загрузить фото.");
    // Far above any real album, and still exact as a number in QML.
    static constexpr qint64 maxCount = qint64(1) << 30;
    // A grid asks for the next page while it stands this near its end.
    static constexpr qreal pagingDistance = 600;

    PhotoListController(PhotoSource source, PhotosRepository &photos, EngagementRepository &engagement,
                        QObject *parent = nullptr);

    const PhotoSource &source() const { return m_source; }
    QString kind() const { return m_source.kind; }
    PagedListModel *model() { return m_photos.model(); }
    PhotoListState state() const;
    QList<Photo> photos() const { return m_photos.rows(); }
    const std::optional<Album> &album() const { return m_album; }
    bool hasAlbum() const { return m_album.has_value(); }
    Album albumOrEmpty() const { return m_album.value_or(Album()); }
    const PageMeta &meta() const { return m_meta; }
    qint64 total() const { return m_meta.total; }

    // Page 1 again: the pull-to-refresh and the retry. The photos stay until
    // it arrives, and a failure keeps them. A page on its way for the list
    // as it was is dropped.
    Q_INVOKABLE void load();
    // The next page, unless a load runs or the last page is shown; photos
    // already listed are not added twice. A failure is silent.
    Q_INVOKABLE void loadMore();

    // Replaces the photo of the same id where it stands; a photo the list
    // does not hold is not added.
    void put(const Photo &photo);
    // The album changed by its owner (renamed); the count shown stays.
    void putAlbum(const Album &album);
    // The owner made the photo `photoId`, whose picture is `url`, the
    // album's cover: uploads leave it from now on.
    void coverChosen(qint64 photoId, const std::optional<QString> &url);
    // Photos just uploaded by a request that went out at `sentAt`
    // (CountMoves::sent), first, in their order. The total and the album's
    // count grow by their number unless they were read after that moment,
    // and an album without a cover photo takes the first one's picture as
    // its cover.
    void prepend(const QList<Photo> &photos, quint64 sentAt);
    // Drops a photo deleted by a request that went out at `sentAt`; the
    // album counts one fewer only when the list held it.
    void remove(qint64 id, quint64 sentAt);

signals:
    void stateChanged();
    void albumChanged();
    void metaChanged();

private:
    Job<PhotoPage> fetch(int page);
    void received(const PhotoPage &page, const ListCursor &cursor);
    void setAlbum(std::optional<Album> album);
    void setMeta(PageMeta meta);

    PhotoSource m_source;
    PhotosRepository &m_repository;
    EngagementRepository &m_engagement;
    std::optional<Album> m_album;
    PageMeta m_meta;
    // Photos added here (the list's total and the album's count) and
    // deleted (the album's count), for answers asked before them.
    CountMoves m_totalMoves;
    CountMoves m_albumCountMoves;
    ListCore<Photo, PhotoPage> m_photos;
};

// Per account; a list lives while a view holds it, and one opened again
// starts from page 1.
extern const Family<PhotoListController, PhotoSource> photoListProvider;

// The list of that source when it is open; none otherwise (nothing is
// created or fetched for it).
Handle<PhotoListController> openPhotoList(ProviderContainer &container, const PhotoSource &source);

} // namespace pelm
