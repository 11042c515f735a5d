/*
 * Turns each photo and album operation into one request to the API client and its answer into
 * model objects. Small helpers build the paths, queries and bodies and read the answers, so the
 * methods differ mainly in verb, path and reader. Nothing is caught here: a failed request or an
 * unreadable answer reaches whoever awaits the job.
 */
#include "features/photos/data/photos_repository.h"

#include "core/models/json_utils.h"
#include "core/network/answer_readers.h"
#include "core/providers/root_providers.h"

#include <stdexcept>

namespace pelm {

namespace {

// An empty name would leave "//" in the path and so address the collection.
QString segment(const QString &value, const char *what)
{
    // Thrown while the path is being built, so no request goes out; an empty user name gives "no
    // user to address".
    if (value.isEmpty())
        throw std::invalid_argument(std::string("no ") + what + " to address");
    return pathSegment(value);
}

// The tail is appended as it stands and must bring its own slash: id 7 with "/move" gives
// "/albums/7/move". Without a tail the path names the album itself.
QString albumPath(qint64 id, QLatin1String tail = QLatin1String())
{
    return QStringLiteral("/albums/") + pathSegment(id) + tail;
}

// Built like albumPath: id 7 with "/cover" gives "/photos/7/cover".
QString photoPath(qint64 id, QLatin1String tail = QLatin1String())
{
    return QStringLiteral("/photos/") + pathSegment(id) + tail;
}

QueryParams pageQuery(int page)
{
    return {{QStringLiteral("page"), page}};
}

Json titleBody(const QString &title)
{
    // The inner pair makes this an object with one field, not an array. toStdString gives UTF-8,
    // the encoding JSON text needs.
    return Json{{"title", title.toStdString()}};
}

Album albumOf(const ApiResponse &response)
{
    return Album::fromJson(dataObject(response.data));
}

Photo photoOf(const ApiResponse &response)
{
    return Photo::fromJson(dataObject(response.data));
}

// An album list comes as a page whose numbers mean nothing here.
QList<Album> albumsOf(const ApiResponse &response)
{
    return Paginated<Album>::fromJson(response.data, &Album::fromJson).data;
}

// The order after a move replaces the whole list shown, so an answer that is
// no page at all (empty, an error page of a proxy) is an error rather than
// an owner without albums.
QList<Album> movedAlbumsOf(const ApiResponse &response)
{
    // Only the outer shape is checked: an object that lists no albums passes and is read as an
    // ordinary page.
    if (!response.data.is_object())
        throw FormatError("the answer is not a page");
    return albumsOf(response);
}

} // namespace

// The name is taken by value, as are the strings of the other methods here: a coroutine keeps its
// own copy while suspended, where a reference could outlive the caller's string.
Job<QList<Album>> PhotosRepository::albums(QString username)
{
    const QString path = QStringLiteral("/users/") + segment(username, "user") + QStringLiteral("/albums");
    co_return albumsOf(co_await m_api.get(path));
}

Job<Album> PhotosRepository::createAlbum(QString title)
{
    co_return albumOf(co_await m_api.post(QStringLiteral("/albums"), titleBody(title)));
}

// The body holds the title alone, and the album returned is read from the answer rather than built
// from the arguments.
Job<Album> PhotosRepository::renameAlbum(qint64 id, QString title)
{
    co_return albumOf(co_await m_api.patch(albumPath(id), titleBody(title)));
}

// The body of the answer is not looked at; the job finishing without an exception is the whole
// result.
Job<void> PhotosRepository::deleteAlbum(qint64 id)
{
    co_await m_api.del(albumPath(id));
}

Job<QList<Album>> PhotosRepository::moveAlbum(qint64 id, QString direction)
{
    // The direction is sent as given, without a check here. What comes back is the list of albums
    // in its new order, not just the one moved.
    const Json body{{"direction", direction.toStdString()}};
    co_return movedAlbumsOf(co_await m_api.post(albumPath(id, QLatin1String("/move")), body));
}

Job<AlbumPage> PhotosRepository::album(qint64 id, int page)
{
    const auto response = co_await m_api.get(albumPath(id), pageQuery(page));
    AlbumPage opened;
    // The same answer is read twice: here for the album, below for its photos.
    opened.album = Album::fromJson(dataObject(response.data));
    // The photos and their page numbers stand beside the album, not in it.
    const Json photos{{"data", field::at(response.data, "photos")}, {"meta", field::at(response.data, "meta")}};
    // The rebuilt object has the photos under "data" and the page numbers under "meta", the shape
    // the paged reader is given elsewhere, so album photos need no reader of their own.
    opened.photos = Paginated<Photo>::fromJson(photos, &Photo::fromJson);
    co_return opened;
}

Job<QList<Photo>> PhotosRepository::uploadPhotos(qint64 albumId, QList<UploadFile> files, ProgressCallback onProgress)
{
    MultipartForm form;
    // Every file goes under the same field name, whose brackets mark a list: three files make
    // three "photos[]" parts, in the order given.
    for (const UploadFile &file : files)
        form.files.append(file.part(QStringLiteral("photos[]"), PartType::Untyped));
    // The form and the callback are moved, as neither is used again after the request.
    const auto response =
        co_await m_api.post(albumPath(albumId, QLatin1String("/photos")), std::move(form), std::move(onProgress));
    // The new photos come as a plain list without page numbers.
    co_return parseList(field::at(response.data, "data"), &Photo::fromJson);
}

// Shared by the user and community lists, whose answers are already pages and need no rebuilding
// as an album's does.
Job<Paginated<Photo>> PhotosRepository::photoPage(QString path, int page)
{
    const auto response = co_await m_api.get(path, pageQuery(page));
    co_return Paginated<Photo>::fromJson(response.data, &Photo::fromJson);
}

Job<Paginated<Photo>> PhotosRepository::userPhotos(QString username, int page)
{
    const QString path = QStringLiteral("/users/") + segment(username, "user") + QStringLiteral("/photos");
    co_return co_await photoPage(path, page);
}

Job<Paginated<Photo>> PhotosRepository::communityPhotos(QString slug, int page)
{
    const QString path = QStringLiteral("/communities/") + segment(slug, "community") + QStringLiteral("/photos");
    co_return co_await photoPage(path, page);
}

Job<Photo> PhotosRepository::photo(qint64 id)
{
    co_return photoOf(co_await m_api.get(photoPath(id)));
}

Job<Photo> PhotosRepository::describe(qint64 id, std::optional<QString> caption)
{
    // The field is always sent: no caption goes out as an explicit null, which removes the
    // description, while "Sea" goes out as text. An empty string is sent as such and not turned
    // into null.
    Json body{{"description", nullptr}};
    if (caption)
        body["description"] = caption->toStdString();
    co_return photoOf(co_await m_api.patch(photoPath(id), std::move(body)));
}

Job<void> PhotosRepository::deletePhoto(qint64 id)
{
    co_await m_api.del(photoPath(id));
}

// Returns no photo, unlike setAvatar: PhotoController::setCover updates the album from the photo
// it already holds.
Job<void> PhotosRepository::setCover(qint64 id)
{
    co_await m_api.post(photoPath(id, QLatin1String("/cover")));
}

// The photo returned carries the new flag and counts, which PhotoController::merge lays over the
// one it holds.
Job<Photo> PhotosRepository::setAvatar(qint64 id)
{
    co_return photoOf(co_await m_api.post(photoPath(id, QLatin1String("/avatar"))));
}

const Provider<PhotosRepository> photosRepositoryProvider{
    "photosRepository",
    [](ProviderContainer &c) { return std::make_unique<PhotosRepository>(c.read(apiClientProvider)); }};

} // namespace pelm
