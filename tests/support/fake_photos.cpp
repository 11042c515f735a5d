/*
 * Serves the photo side of a fake web service from memory: galleries, albums, uploads, covers,
 * avatars, reactions, bookmarks and the picture files. installPhotos fills a shared Store with
 * drawn pictures, looks up the handlers installed before it and then registers its own routes, so
 * it has to run after the fakes it builds on. A route works on a Scope, which joins the store,
 * those older handlers and the viewer; whether a page is open to the viewer is decided by asking
 * the older handlers. An account's own gallery is seeded through meet. The order of photos is
 * computed from their timestamps, not stored.
 */
#include "support/fake_photos.h"

#include "support/fake_media_kit.h"

#include "support/fake_answers.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QLinearGradient>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <random>

namespace pelm::testing {

namespace {

using namespace answers;

// Also the page size of the bookmarks. Maria's 16 personal photos therefore fill one page and put
// a single photo on the second.
constexpr int kPerPage = 15;
// Used twice: as the limit on files in one upload, and as the gap in milliseconds that keeps the
// timestamps of two uploads apart. The refusal text spells out 20 by itself and has to be changed
// along with it.
constexpr int kMaxUpload = 20;
// Compared with QString::size(), which counts UTF-16 units, so an emoji outside the basic plane
// counts as two. The refusal text repeats the number, and so does the one for captions.
constexpr int kTitleMax = 80;
constexpr int kCaptionMax = 1000;
// The seeded own gallery of an account below this id takes the ids
// (id − 1) × 100 + 1… so that the same account always gets the same ones
// (a notification leads to "/photos/3"); others take them from the counters.
constexpr qint64 kBlockedAccounts = 90;
// Account 3 gets photos 201 to 235 and albums 201 to 205. Account 89, the last one with fixed ids,
// ends at photo 8835, below the 9001 where seedAround starts. seedOwn makes 35 photos per account;
// beyond 100 they would overwrite those of the next account, because the store is keyed by id.
constexpr qint64 kBlock = 100;

// Two code points: the heart and the variation selector that asks for the colour form. A bare
// U+2764 is a different string, so seeds and tests have to use this exact sequence to mean the
// same reaction.
const QString kHeart = QStringLiteral("\u2764\uFE0F");

// The communities whose pages carry photos, as the communities fake names them.
struct Club {
    qint64 id;
    const char *slug;
    const char *name;
};

// The list lives as long as the process, which lets clubBySlug hand out pointers into it.
const QList<Club> &clubs()
{
    static const QList<Club> all{{77, "walks", "Клуб любителей прогулок"},
                                 {79, "photowalks", "Фотопрогулки по Москве"}};
    return all;
}

// Null for a slug that is not in the list; callers test for it, since a photo's community may be
// known to the communities fake alone.
const Club *clubBySlug(const QString &slug)
{
    for (const Club &c : clubs()) {
        if (QLatin1String(c.slug) == slug)
            return &c;
    }
    return nullptr;
}

// ---- the store

struct StoredPhoto {
    qint64 id = 0;
    QString url; // below the service
    int width = 0;
    int height = 0;
    QString description; // empty: none
    // Decides who may edit or delete, on a community's page too: the rights follow the person who
    // took the photo, not the page it is on.
    qint64 userId = 0;   // who took it
    QString clubSlug;    // on a community's page; empty: on the author's
    qint64 albumId = 0;  // 0: in no album
    // Who reacted with what, newest first; accounts of the service as well.
    Reactions reactions;
    // Milliseconds, while albums count in seconds: the photos of one upload lie one millisecond
    // apart, and that alone keeps them in the order sent.
    qint64 createdMs = 0;
};

struct StoredAlbum {
    qint64 id = 0;
    qint64 ownerId = 0;
    QString title;
    QString type; // empty: none
    // A system album cannot be renamed, deleted, moved or uploaded to by its owner, but a cover
    // can still be chosen in it.
    bool system = false;
    // Sort key within the owner's albums. Gaps and duplicates are allowed; albumsOf breaks ties by
    // id, and a move renumbers the albums from 0.
    qint64 position = 0;
    qint64 coverPhotoId = 0; // 0: the newest photo is the cover
    qint64 createdAt = 0;
};

// Shared by the route handlers through a shared_ptr, so it lives as long as they do. The maps
// refer to each other by id, with 0 for none, which is why no photo or album may have the id 0.
struct Store {
    QMap<qint64, StoredPhoto> photos;
    QMap<qint64, StoredAlbum> albums;
    QMap<qint64, MediaAccount> accounts; // met as viewers
    QMap<qint64, qint64> avatars;   // owner id -> photo id
    QMap<qint64, QList<qint64>> bookmarks; // viewer id -> photo ids, newest first
    // The key is the last segment of a photo's url. A photo whose url points elsewhere, like the
    // seeded avatar of sergey, has no entry here.
    QMap<QString, QByteArray> files;       // below "/storage/photos/", by name
    // What every account has bookmarked when it comes, newest first.
    QList<qint64> markedBySeed;
    // Starts far above the seeded ids, which end at 9032, so uploads never meet a seeded photo.
    qint64 nextPhotoId = 20001;
    qint64 nextAlbumId = 20001;
    // The newest timestamp handed out by an upload; the next upload starts above it even if the
    // clock has not moved on.
    qint64 lastUploadMs = 0;
};

// What the photos ask of the rest of the fake.
struct Outside {
    // These are the handlers as they were before installPhotos added its own routes. An empty one
    // means that nothing serves the route; the checks here then do without its answer.
    Handler profile;   // "GET /users/{username}" of the people
    Handler community; // "GET /communities/{slug}" of the communities
    Handler thread;    // "GET /photos/{id}/comments" of the comments
    Handler addComment;
    Handler avatar;    // "POST /me/avatar" of the people
};

// One request's view of the service.
struct Scope {
    // The store, the handlers and the request are held by reference, so a Scope must not outlive
    // the request it was made for.
    Store &all;
    const Outside &outside;
    const LoggedRequest &r;
    FeedViewer viewer;
    // Communities asked about during this request: slug -> the answer's "data".
    QMap<QString, std::optional<Json>> clubsSeen;

    qint64 me() const { return viewer.id; }
};

// The request, turned into a plain "GET" of `path`: the viewer stays.
qint64 idAt(const LoggedRequest &r, int index)
{
    // A segment that is not a number gives 0, which no photo or album has, so a malformed id ends
    // in the usual "not found" answer.
    return segment(r, index).toLongLong();
}

FakeResponse photoMissing()
{
    return refusal(404, "Фотография не найдена.");
}

FakeResponse albumMissing()
{
    return refusal(404, "Альбом не найден.");
}

// ---- pictures

quint32 hashOf(const QString &name)
{
    // FNV-1a over the UTF-8 bytes. qHash would not do here, as Qt may seed it differently in each
    // process, while frame sizes and drawings should stay the same from run to run.
    quint32 hash = 2166136261u;
    for (const char byte : name.toUtf8()) {
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    return hash;
}

QByteArray encoded(const QImage &image, const char *format, int quality = 85)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// The pictures of the seeded galleries, drawn once per process: every fake
// of a test run shares them.
QMap<QString, QByteArray> &drawn()
{
    static QMap<QString, QByteArray> pictures;
    return pictures;
}

struct Shot {
    QString name;
    int width;
    int height;
};

// Landscape, portrait, square and wide frames in turn.
Shot shotFor(const QString &name)
{
    static const QList<QPair<int, int>> frames{{960, 720}, {720, 960}, {900, 900}, {1200, 600}, {960, 640}};
    // The remainder is taken unsigned and only then turned into an int; a large hash cast to int
    // first could become a negative index.
    const auto &[width, height] = frames.at(int(hashOf(name) % quint32(frames.size())));
    return {name, width, height};
}

// The cache key is the name alone, so a name must always come with the same size. shotFor
// guarantees this by deriving the size from the name.
QByteArray pictureOf(const Shot &shot)
{
    QMap<QString, QByteArray> &cache = drawn();
    if (const auto found = cache.constFind(shot.name); found != cache.cend())
        return *found;
    const QByteArray bytes = galleryPicture(shot.name, shot.width, shot.height);
    cache.insert(shot.name, bytes);
    return bytes;
}

// Judged by the leading bytes rather than by a file name, because an uploaded file carries
// whatever name the client gave it.
QString contentTypeOf(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG"))
        return QStringLiteral("image/png");
    if (bytes.startsWith("\xFF\xD8"))
        return QStringLiteral("image/jpeg");
    if (bytes.startsWith("GIF8"))
        return QStringLiteral("image/gif");
    return QStringLiteral("application/octet-stream");
}

// Anything but PNG and GIF is named jpg. The suffix only forms part of the name: the pictures
// route works out the content type from the bytes again.
QString suffixOf(const QByteArray &bytes)
{
    const QString type = contentTypeOf(bytes);
    if (type == QLatin1String("image/png"))
        return QStringLiteral("png");
    if (type == QLatin1String("image/gif"))
        return QStringLiteral("gif");
    return QStringLiteral("jpg");
}

// ---- reading the store

QList<qint64> newestFirst(const Store &all, const std::function<bool(const StoredPhoto &)> &keep)
{
    // Collects pointers into the map instead of copying the photos with their reactions. They stay
    // valid because nothing changes the store before the ids are returned.
    QList<const StoredPhoto *> found;
    for (const StoredPhoto &photo : all.photos) {
        if (keep(photo))
            found.append(&photo);
    }
    std::stable_sort(found.begin(), found.end(), [](const StoredPhoto *a, const StoredPhoto *b) {
        // Newest first, and at the same millisecond the higher id first, so that the order is
        // total and pages never shuffle between two requests.
        if (a->createdMs != b->createdMs)
            return a->createdMs > b->createdMs;
        return a->id > b->id;
    });
    QList<qint64> ids;
    for (const StoredPhoto *photo : found)
        ids.append(photo->id);
    return ids;
}

// Expects a real album id. With 0 it would return the photos in no album, those of the communities
// included.
QList<qint64> albumPhotos(const Store &all, qint64 albumId)
{
    return newestFirst(all, [albumId](const StoredPhoto &p) { return p.albumId == albumId; });
}

// The photos of a user's own page, in whatever album.
QList<qint64> userPhotos(const Store &all, qint64 userId)
{
    // Photos on a community's page are left out even though the user took them. Maria has 19
    // photos in the store, 3 of them on community pages, so her own page and her profile count 16.
    return newestFirst(all, [userId](const StoredPhoto &p) { return p.userId == userId && p.clubSlug.isEmpty(); });
}

QList<qint64> clubPhotos(const Store &all, const QString &slug)
{
    return newestFirst(all, [&slug](const StoredPhoto &p) { return p.clubSlug == slug; });
}

// The sequence a photo is stepped through in: its album, else its page.
QList<qint64> sequenceOf(const Store &all, const StoredPhoto &photo)
{
    // The album is tested first, so stepping through one of maria's spring photos stays among
    // those seven and does not wander over her whole page.
    if (photo.albumId)
        return albumPhotos(all, photo.albumId);
    if (!photo.clubSlug.isEmpty())
        return clubPhotos(all, photo.clubSlug);
    return newestFirst(all, [&photo](const StoredPhoto &p) {
        return p.userId == photo.userId && p.clubSlug.isEmpty() && !p.albumId;
    });
}

// Returns copies sorted by position, then id. To change an album, go back to the store by its id,
// as the move route does.
QList<StoredAlbum> albumsOf(const Store &all, qint64 ownerId)
{
    QList<StoredAlbum> out;
    for (const StoredAlbum &album : all.albums) {
        if (album.ownerId == ownerId)
            out.append(album);
    }
    std::stable_sort(out.begin(), out.end(), [](const StoredAlbum &a, const StoredAlbum &b) {
        return a.position != b.position ? a.position < b.position : a.id < b.id;
    });
    return out;
}

// Looks for the id in three places in turn: accounts met as viewers, the seeded people, and
// finally a placeholder for a deleted account, so a photo or reaction by an unknown user still
// gets a name.
Json userJson(const Store &all, qint64 id)
{
    Json json;
    if (const auto account = all.accounts.constFind(id); account != all.accounts.cend()) {
        json = Json{{"id", id}, {"name", str(account->name)}};
        if (!account->username.isEmpty())
            json["username"] = str(account->username);
        // An account without an avatar yields the id 0, which finds no photo, so the picture
        // becomes null instead of the key being left out.
        const auto avatar = all.photos.constFind(all.avatars.value(id));
        json["avatar_url"] = avatar != all.photos.cend() ? Json(str(avatar->url)) : Json();
    } else if (const SeededPerson *p = seededPersonById(id)) {
        json = Json{{"id", id}, {"name", p->name}, {"username", p->username}};
        json["avatar_url"] = *p->avatar ? Json(std::string("/storage/posts/") + p->avatar) : Json();
    } else {
        json = Json{{"id", id}, {"name", "Удалённый аккаунт"}};
    }
    return json;
}

// What the communities fake says of a community to this viewer; none when
// it refuses or is not there.
std::optional<Json> clubData(Scope &s, const QString &slug)
{
    // A refusal is remembered as well, as an empty optional, so a page of 15 photos asks about its
    // community once rather than 15 times. The memory ends with the request, because the answer
    // depends on the viewer.
    if (const auto seen = s.clubsSeen.constFind(slug); seen != s.clubsSeen.cend())
        return *seen;
    std::optional<Json> data;
    if (s.outside.community) {
        const FakeResponse answer = s.outside.community(asGet(s.r, QStringLiteral("/communities/") + slug));
        if (answer.status == 200 && answer.json && answer.json->contains("data") && (*answer.json)["data"].is_object())
            data = (*answer.json)["data"];
    }
    s.clubsSeen.insert(slug, data);
    return data;
}

Json ownerJson(Scope &s, const StoredPhoto &photo)
{
    if (photo.clubSlug.isEmpty()) {
        Json owner = userJson(s.all, photo.userId);
        owner["type"] = "user";
        return owner;
    }
    // Starts from the slug and the built-in name, then lets the communities fake override id, name
    // and avatar. A renamed community thus shows its new name, and one that refuses the viewer
    // still has an owner entry.
    Json owner{{"type", "community"}, {"slug", str(photo.clubSlug)}};
    if (const Club *club = clubBySlug(photo.clubSlug)) {
        owner["id"] = club->id;
        owner["name"] = club->name;
    }
    if (const auto data = clubData(s, photo.clubSlug)) {
        for (const char *key : {"id", "name", "avatar_url"}) {
            if (data->contains(key))
                owner[key] = (*data)[key];
        }
    }
    return owner;
}

bool isBookmarked(const Store &all, qint64 viewerId, qint64 photoId)
{
    return all.bookmarks.value(viewerId).contains(photoId);
}

// Without an avatar the lookup gives 0, which never equals a photo's id. A community photo never
// counts as an avatar, matching the refusal in the avatar route.
bool isAvatar(const Store &all, const StoredPhoto &photo)
{
    return photo.clubSlug.isEmpty() && all.avatars.value(photo.userId) == photo.id;
}

// Depends on the viewer: own reaction, bookmark and rights are those of s.me(). Neighbours are
// asked for only when one photo is shown, since finding them scans and sorts the store.
Json photoJson(Scope &s, const StoredPhoto &photo, bool withNeighbours = false)
{
    Json reactions = Json::array();
    for (const auto &[emoji, count] : reactionCounts(photo.reactions))
        reactions.push_back({{"emoji", str(emoji)}, {"count", count}});
    const Json state = reactionState(photo.reactions, s.me());
    const bool own = photo.userId == s.me();
    Json json{{"id", photo.id},
              {"url", str(photo.url)},
              {"width", photo.width},
              {"height", photo.height},
              {"description", photo.description.isEmpty() ? Json() : Json(str(photo.description))},
              {"user_id", photo.userId},
              {"user", userJson(s.all, photo.userId)},
              {"owner", ownerJson(s, photo)},
              {"likes_count", state["likes_count"]},
              {"comments_count", threadSize(s.outside.thread, s.r, QStringLiteral("/photos/%1/comments").arg(photo.id))},
              {"my_reaction", state["my_reaction"]},
              {"reaction_summary", state["summary"]},
              {"reactions", reactions},
              {"is_bookmarked", isBookmarked(s.all, s.me(), photo.id)},
              {"is_avatar", isAvatar(s.all, photo)},
              {"created_at", str(when(photo.createdMs / 1000))},
              {"can", {{"edit", own}, {"delete", own}}}};
    if (!photo.clubSlug.isEmpty()) {
        if (const Club *club = clubBySlug(photo.clubSlug))
            json["community_id"] = club->id;
    }
    if (const auto album = s.all.albums.constFind(photo.albumId); album != s.all.albums.cend()) {
        json["album_id"] = album->id;
        json["album"] = Json{{"id", album->id},
                             {"title", str(album->title)},
                             {"type", album->type.isEmpty() ? Json() : Json(str(album->type))}};
    }
    if (withNeighbours) {
        // Both keys always: their presence says that stepping is possible.
        const QList<qint64> sequence = sequenceOf(s.all, photo);
        // The sequence runs newest first, so "prev" is the newer photo. In maria's spring album,
        // photos 9004 to 9010, the newest is 9004: its prev_id is null and its next_id is 9005.
        const qsizetype at = sequence.indexOf(photo.id);
        json["prev_id"] = at > 0 ? Json(sequence.at(at - 1)) : Json();
        json["next_id"] = at >= 0 && at + 1 < sequence.size() ? Json(sequence.at(at + 1)) : Json();
    }
    return json;
}

Json albumJson(Scope &s, const StoredAlbum &album)
{
    const QList<qint64> photos = albumPhotos(s.all, album.id);
    QString cover;
    // A chosen cover wins while its photo exists, then the newest photo, and an empty album has
    // none. cover_photo_id stays null in the second case, which tells a default cover from a
    // chosen one.
    if (album.coverPhotoId && s.all.photos.contains(album.coverPhotoId))
        cover = s.all.photos.value(album.coverPhotoId).url;
    else if (!photos.isEmpty())
        cover = s.all.photos.value(photos.first()).url;
    // Matches what the routes enforce: PATCH and DELETE refuse a system album even to its owner.
    const bool mine = album.ownerId == s.me() && !album.system;
    return Json{{"id", album.id},
                {"title", str(album.title)},
                {"type", album.type.isEmpty() ? Json() : Json(str(album.type))},
                {"is_system", album.system},
                {"position", album.position},
                {"photos_count", photos.size()},
                {"cover_photo_id", album.coverPhotoId ? Json(album.coverPhotoId) : Json()},
                {"cover_url", cover.isEmpty() ? Json() : Json(str(cover))},
                {"user_id", album.ownerId},
                {"user", userJson(s.all, album.ownerId)},
                {"created_at", str(when(album.createdAt))},
                {"can", {{"update", mine}, {"rename", mine}, {"delete", mine}}}};
}

Json albumsJson(Scope &s, qint64 ownerId)
{
    Json data = Json::array();
    for (const StoredAlbum &album : albumsOf(s.all, ownerId))
        data.push_back(albumJson(s, album));
    return data;
}

Json metaOf(int page, qsizetype total)
{
    return pageMetaOf(page, total, kPerPage);
}

Json photoPage(Scope &s, const QList<qint64> &ids, int page)
{
    Json data = Json::array();
    // Pages count from 1, and a page past the end comes out empty. With 22 photos, page 2 starts
    // at index 15 and holds 7. The widening before the multiplication keeps a huge page number
    // from overflowing an int.
    for (qint64 id : ids.mid(qsizetype(page - 1) * kPerPage, kPerPage))
        data.push_back(photoJson(s, s.all.photos.value(id)));
    return Json{{"data", data}, {"meta", metaOf(page, ids.size())}};
}

// ---- seeding

struct Seeding {
    // Refers to the store it fills and keeps only the running numbers and the age of the next
    // photo; it is made anew for each gallery.
    Store &all;
    // None: take ids from the counters.
    std::optional<qint64> photoBase;
    std::optional<qint64> albumBase;
    int nextPhoto = 1;
    int nextAlbum = 1;
    // Age of the next photo in hours. Every photo adds 5, and the value carries over from one
    // scene to the next unless the caller sets it again.
    qint64 hoursAgo = 2;

    // The number starts at 1, so a base of 9000 gives 9001 first. Photos and albums count
    // separately: photo 9001 and album 9001 both exist.
    qint64 photoId() { return photoBase ? *photoBase + nextPhoto++ : all.nextPhotoId++; }
    qint64 albumId() { return albumBase ? *albumBase + nextAlbum++ : all.nextAlbumId++; }

    // Returns a reference to the album inside the store, so a caller can change it further, as
    // "POST /albums" does with the date.
    StoredAlbum &album(qint64 owner, const QString &title, const char *type = "", bool system = false)
    {
        StoredAlbum a;
        a.id = albumId();
        a.ownerId = owner;
        a.title = title;
        a.type = QLatin1String(type);
        a.system = system;
        // Counted before the insertion, so the first album gets 0. After a deletion the number can
        // repeat: with positions 0, 2, 3 and 4 left, a new album gets 4 as well and comes last
        // through its higher id.
        a.position = albumsOf(all, owner).size();
        a.createdAt = nowSecs() - 90 * 86400 + a.position * 86400;
        return all.albums.insert(a.id, a).value();
    }

    // `count` photos of `scene`, the first the newest.
    QList<qint64> photos(qint64 author, qint64 albumId, const QString &scene, int count, const QString &club = {})
    {
        QList<qint64> ids;
        for (int i = 1; i <= count; ++i) {
            // Gives names such as "own-walk-01". They decide both the frame and the drawing, and
            // the same pattern is used in drawSeededPictures; if the two differ, the pictures are
            // drawn during a request instead.
            const Shot shot = shotFor(QStringLiteral("%1-%2").arg(scene).arg(i, 2, 10, QLatin1Char('0')));
            StoredPhoto p;
            p.id = photoId();
            p.userId = author;
            p.albumId = albumId;
            p.clubSlug = club;
            p.width = shot.width;
            p.height = shot.height;
            p.url = QStringLiteral("/storage/photos/%1.jpg").arg(p.id);
            // The file is stored under the photo's id but shares its bytes with the cache, as
            // QByteArray copies are implicitly shared. Many accounts with the same gallery thus
            // hold one set of pictures.
            all.files.insert(QStringLiteral("%1.jpg").arg(p.id), pictureOf(shot));
            p.createdMs = (nowSecs() - 3600 * hoursAgo) * 1000;
            hoursAgo += 5;
            all.photos.insert(p.id, p);
            ids.append(p.id);
        }
        return ids;
    }

    void react(qint64 photo, const QList<QPair<qint64, QString>> &who)
    {
        // The photo has to exist already: QMap's operator[] would otherwise add an empty one under
        // that id.
        all.photos[photo].reactions = who;
    }

    void caption(qint64 photo, const QString &text) { all.photos[photo].description = text; }
};

// An account's own gallery, the same for every account.
void seedOwn(Store &all, const MediaAccount &account)
{
    Seeding seed{all};
    if (account.id > 0 && account.id < kBlockedAccounts) {
        // For account 1 the two profile pictures take ids 1 and 2 and the walks take 3 to 24, so
        // "/photos/3" is the newest walk, the one with the first caption. Reordering the scenes
        // below would move it.
        seed.photoBase = (account.id - 1) * kBlock;
        seed.albumBase = (account.id - 1) * kBlock;
    }
    const qint64 me = account.id;
    // Old profile pictures: none of them is the avatar until the owner says so.
    const StoredAlbum profile = seed.album(me, QStringLiteral("Фото профиля"), "profile", true);
    seed.hoursAgo = 24 * 40;
    seed.photos(me, profile.id, QStringLiteral("own-profile"), 2);

    const qint64 walks = seed.album(me, QStringLiteral("Прогулки по городу")).id;
    seed.hoursAgo = 3;
    const QList<qint64> walk = seed.photos(me, walks, QStringLiteral("own-walk"), 22);
    seed.caption(walk.at(0), QStringLiteral("Патриаршие пруды ранним утром"));
    seed.react(walk.at(0), {{102, kHeart}, {101, QStringLiteral("👍")}, {109, kHeart}});
    seed.caption(walk.at(4), QStringLiteral("Набережная после дождя"));
    seed.react(walk.at(4), {{103, QStringLiteral("🔥")}});
    seed.react(walk.at(9), {{101, kHeart}, {102, kHeart}});

    StoredAlbum &dacha = seed.album(me, QStringLiteral("Дача"));
    seed.hoursAgo = 24 * 20;
    const QList<qint64> house = seed.photos(me, dacha.id, QStringLiteral("own-dacha"), 6);
    // The cover is chosen: the oldest photo, not the newest.
    all.albums[dacha.id].coverPhotoId = house.last();

    const qint64 cat = seed.album(me, QStringLiteral("Кот Бублик")).id;
    seed.hoursAgo = 24 * 30;
    const QList<qint64> bublik = seed.photos(me, cat, QStringLiteral("own-cat"), 5);
    const QStringList captions{QStringLiteral("Бублик спит"), QStringLiteral("Бублик охотится на солнечного зайчика"),
                               QStringLiteral("Бублик и коробка"), QString(), QStringLiteral("Бублик в первый день дома")};
    // The captions are matched by index, so the list needs at least as many entries as there are
    // photos; the empty string leaves the fourth one without a caption.
    for (qsizetype i = 0; i < bublik.size(); ++i)
        seed.caption(bublik.at(i), captions.at(i));
    seed.react(bublik.at(0), {{109, QStringLiteral("😍")}, {103, QStringLiteral("😍")}, {101, kHeart}});

    // Stays empty on purpose of the list: it has a count of 0 and no cover, the case albumJson
    // answers with null.
    seed.album(me, QStringLiteral("Черновики"));
}

// The galleries of the people and the communities, the same for everyone.
void seedAround(Store &all)
{
    // Fixed ids from 9001 up: 32 photos and 6 albums. A photo inserted in the middle shifts the
    // ids of those seeded after it.
    Seeding seed{all};
    seed.photoBase = 9000;
    seed.albumBase = 9000;

    // maria: a system album among hers, 16 photos in all.
    const qint64 wall = seed.album(101, QStringLiteral("Фото со стены"), "wall", true).id;
    seed.hoursAgo = 30;
    seed.photos(101, wall, QStringLiteral("maria-wall"), 3);
    StoredAlbum &spring = seed.album(101, QStringLiteral("Весна в городе"));
    // The seven photos are 6 to 36 hours old and the wall photos 30 to 40, so the two albums
    // interleave on maria's page while each keeps its own order.
    seed.hoursAgo = 6;
    const QList<qint64> blossoms = seed.photos(101, spring.id, QStringLiteral("maria-spring"), 7);
    all.albums[spring.id].coverPhotoId = blossoms.at(1);
    seed.caption(blossoms.at(0), QStringLiteral("Сакура в Аптекарском огороде"));
    seed.react(blossoms.at(0), {{102, kHeart}, {103, kHeart}, {109, QStringLiteral("😍")}, {115, kHeart}});
    seed.react(blossoms.at(2), {{115, QStringLiteral("🔥")}});
    const qint64 sea = seed.album(101, QStringLiteral("Море")).id;
    seed.hoursAgo = 24 * 60;
    const QList<qint64> waves = seed.photos(101, sea, QStringLiteral("maria-sea"), 6);
    seed.caption(waves.at(0), QStringLiteral("Закат в Балаклаве"));
    seed.react(waves.at(0), {{103, QStringLiteral("😍")}, {102, QStringLiteral("👍")}});

    // sergey: his avatar is the picture the people fake shows for him.
    const StoredAlbum sergeyProfile = seed.album(115, QStringLiteral("Фото профиля"), "profile", true);
    StoredPhoto avatar;
    // Built by hand because the picture is neither drawn nor stored here: its url leads to another
    // fake's storage. The id still comes from the seeding, so the numbering goes on from it.
    avatar.id = seed.photoId();
    avatar.userId = 115;
    avatar.albumId = sergeyProfile.id;
    avatar.url = QStringLiteral("/storage/posts/avatar-sergey.png");
    avatar.width = 800;
    avatar.height = 600;
    avatar.createdMs = (nowSecs() - 86400 * 15) * 1000;
    all.photos.insert(avatar.id, avatar);
    all.avatars.insert(115, avatar.id);
    const qint64 bridges = seed.album(115, QStringLiteral("Мосты")).id;
    seed.hoursAgo = 50;
    seed.photos(115, bridges, QStringLiteral("sergey-bridges"), 4);

    // irina's profile is for friends only, and so are her photos.
    const qint64 personal = seed.album(116, QStringLiteral("Личное")).id;
    seed.hoursAgo = 70;
    // Nothing here marks them as private; shutFromOwner closes them by asking for irina's profile.
    seed.photos(116, personal, QStringLiteral("irina-personal"), 2);

    // The communities' pages.
    seed.hoursAgo = 12;
    const QList<qint64> club = seed.photos(101, 0, QStringLiteral("walks-club"), 2, QStringLiteral("walks"));
    // The age is not set again, so the four photos of this page are 12, 17, 22 and 27 hours old
    // and appear in the order they are seeded.
    seed.photos(102, 0, QStringLiteral("walks-run"), 1, QStringLiteral("walks"));
    seed.photos(103, 0, QStringLiteral("walks-river"), 1, QStringLiteral("walks"));
    seed.caption(club.at(0), QStringLiteral("Сбор у моста в субботу"));
    seed.react(club.at(0), {{102, QStringLiteral("👍")}, {103, QStringLiteral("👍")}});
    seed.hoursAgo = 20;
    seed.photos(115, 0, QStringLiteral("photowalks-yards"), 4, QStringLiteral("photowalks"));
    seed.photos(101, 0, QStringLiteral("photowalks-roofs"), 1, QStringLiteral("photowalks"));

    all.markedBySeed = {blossoms.at(0), waves.at(0), club.at(0)};
}

// Every picture the seeding draws, so that they are drawn before the first
// request rather than on it.
void drawSeededPictures()
{
    // The names and counts mirror those in seedOwn and seedAround, 66 pictures in all. A scene
    // left out still works, as pictureOf draws what the cache lacks, but the request that needs it
    // then waits.
    const QList<QPair<const char *, int>> scenes{
        {"own-profile", 2},      {"own-walk", 22},      {"own-dacha", 6},         {"own-cat", 5},
        {"maria-wall", 3},       {"maria-spring", 7},   {"maria-sea", 6},         {"sergey-bridges", 4},
        {"irina-personal", 2},   {"walks-club", 2},     {"walks-run", 1},         {"walks-river", 1},
        {"photowalks-yards", 4}, {"photowalks-roofs", 1}};
    for (const auto &[scene, count] : scenes) {
        for (int i = 1; i <= count; ++i)
            pictureOf(shotFor(QStringLiteral("%1-%2").arg(QLatin1String(scene)).arg(i, 2, 10, QLatin1Char('0'))));
    }
}

// The viewer as the photos know it; its gallery and bookmarks come with the
// first request.
void meet(Store &all, const FeedViewer &viewer)
{
    meetViewer(all, viewer, seedOwn);
}

// ---- who may see what

// Refused when the people fake would not show the owner's page to the viewer.
std::optional<FakeResponse> shutFromOwner(Scope &s, qint64 ownerId)
{
    // Owners always see their own photos. Without a people fake there is nobody to ask, and the
    // galleries are open.
    if (ownerId == s.me() || !s.outside.profile)
        return std::nullopt;
    const QString username = usernameAmong(s.all.accounts, ownerId);
    if (username.isEmpty())
        return std::nullopt;
    // The user name is percent-encoded so that a slash or a question mark in it stays within one
    // path segment. The refusal is passed on whole, so a closed gallery answers exactly as the
    // closed profile does.
    const FakeResponse answer = s.outside.profile(
        asGet(s.r, QStringLiteral("/users/") + QString::fromLatin1(QUrl::toPercentEncoding(username))));
    if (answer.status >= 400)
        return answer;
    return std::nullopt;
}

std::optional<FakeResponse> shutFromClub(Scope &s, const QString &slug)
{
    if (s.outside.community) {
        const FakeResponse answer = s.outside.community(asGet(s.r, QStringLiteral("/communities/") + slug));
        if (answer.status >= 400)
            return answer;
        // Kept for clubData, which would otherwise put the same question again when the photos'
        // owners are written.
        if (answer.status == 200 && answer.json && answer.json->contains("data"))
            s.clubsSeen.insert(slug, (*answer.json)["data"]);
        return std::nullopt;
    }
    // With no communities fake installed, only the built-in communities exist.
    if (!clubBySlug(slug))
        return refusal(404, "Сообщество не найдено.");
    return std::nullopt;
}

std::optional<FakeResponse> shutFromPhoto(Scope &s, const StoredPhoto &photo)
{
    return photo.clubSlug.isEmpty() ? shutFromOwner(s, photo.userId) : shutFromClub(s, photo.clubSlug);
}

// ---- changes

std::optional<QString> titleOf(const LoggedRequest &r, QString &title)
{
    // Returns the error message, so an empty result means success. The title may already be
    // overwritten when an error comes back, so callers pass a local variable and not the album's
    // own title.
    const Json body = bodyOf(r);
    if (!body.contains("title") || !body["title"].is_string())
        return QStringLiteral("Введите название альбома.");
    title = QString::fromStdString(body["title"].get<std::string>()).trimmed();
    if (title.isEmpty())
        return QStringLiteral("Введите название альбома.");
    if (title.size() > kTitleMax)
        return QStringLiteral("Название не длиннее 80 знаков.");
    return std::nullopt;
}

void removePhoto(Store &all, qint64 id)
{
    // take() destroys the stored photo, so a reference the caller holds is dead after this call.
    // The id is taken by value for the same reason, and the copy made here still supplies the url.
    const StoredPhoto photo = all.photos.take(id);
    all.files.remove(photo.url.section(QLatin1Char('/'), -1));
    // Back to 0, so the album falls back to its newest remaining photo as cover.
    for (StoredAlbum &album : all.albums) {
        if (album.coverPhotoId == id)
            album.coverPhotoId = 0;
    }
    // erase() returns the next iterator; advancing the erased one would be invalid.
    for (auto it = all.avatars.begin(); it != all.avatars.end();) {
        it = it.value() == id ? all.avatars.erase(it) : std::next(it);
    }
    for (QList<qint64> &marks : all.bookmarks)
        marks.removeAll(id);
}

// The answer with the profile's photo count as the gallery has it.
FakeResponse withPhotoCount(const Store &all, FakeResponse answer)
{
    // Anything but a successful answer with a numeric user id passes through untouched, so
    // refusals from the profile route reach the client as they were.
    if (answer.status != 200 || !answer.json || !answer.json->contains("data"))
        return answer;
    Json &user = (*answer.json)["data"];
    if (!user.is_object() || !user.contains("id") || !user["id"].is_number_integer())
        return answer;
    user["photos_count"] = userPhotos(all, user["id"].get<qint64>()).size();
    return answer;
}

} // namespace

namespace {

QImage galleryLandscape(const QString &name, int width, int height)
{
    // Seeded by the name, so the same name gives the same picture again in the same build.
    std::seed_seq seed{hashOf(name)};
    std::mt19937 random(seed);
    // Both ends are included. The picks share one random stream, so adding, removing or reordering
    // one changes everything drawn after it.
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // Skies and lands of a kind the eye takes for a photo: day, dusk, dawn,
    // overcast; meadows, forest, sand, mountains in the haze.
    static const QList<QPair<int, int>> skies{{205, 215}, {195, 230}, {20, 45}, {330, 350}, {180, 200}, {260, 280}};
    static const QList<QPair<int, int>> lands{{90, 130}, {130, 160}, {30, 50}, {200, 230}, {60, 85}};
    const auto [skyLow, skyHigh] = skies.at(pick(0, int(skies.size()) - 1));
    const auto [landLow, landHigh] = lands.at(pick(0, int(lands.size()) - 1));
    const int hue = pick(skyLow, skyHigh);
    const bool overcast = pick(0, 5) == 0;

    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    QLinearGradient sky(0, 0, 0, height * 0.7);
    sky.setColorAt(0, QColor::fromHsv(hue, overcast ? pick(10, 30) : pick(120, 200), pick(150, 220)));
    // The lower sky shifts the hue by 10 to 40 degrees, and the remainder keeps it on the colour
    // circle: 345 plus 30 becomes 15. fromHsv accepts hues only up to 359.
    sky.setColorAt(1, QColor::fromHsv((hue + pick(10, 40)) % 360, overcast ? 10 : pick(30, 80), pick(235, 255)));
    // Covers every pixel, which matters because a new QImage starts uninitialised. Below 70 % of
    // the height the gradient continues in its last colour.
    painter.fillRect(image.rect(), sky);

    if (!overcast) {
        const QPointF sun(width * pick(15, 85) / 100.0, height * pick(12, 40) / 100.0);
        const qreal radius = qMin(width, height) * pick(4, 9) / 100.0;
        QRadialGradient glow(sun, radius * 3);
        glow.setColorAt(0, QColor(255, 252, 230, 250));
        glow.setColorAt(0.3, QColor(255, 230, 170, 190));
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        painter.setBrush(glow);
        painter.drawEllipse(sun, radius * 3, radius * 3);
    }
    // Clouds: soft white blobs.
    for (int cloud = pick(0, 4); cloud > 0; --cloud) {
        const QPointF at(width * pick(0, 100) / 100.0, height * pick(8, 35) / 100.0);
        const qreal w = width * pick(10, 25) / 100.0;
        QRadialGradient puff(at, w);
        puff.setColorAt(0, QColor(255, 255, 255, overcast ? 120 : 170));
        puff.setColorAt(1, QColor(255, 255, 255, 0));
        painter.setBrush(puff);
        painter.drawEllipse(at, w, w * 0.35);
    }

    const int land = pick(landLow, landHigh);
    const int layers = pick(3, 4);
    // Painted from far to near, so that nearer hills cover the feet of the farther ones.
    for (int layer = 0; layer < layers; ++layer) {
        // Far hills are pale and bluish, near ones dark and saturated.
        const qreal depth = qreal(layer) / (layers - 1);
        // The ridge sinks from 50 % of the height for the farthest layer to about 84 % for the
        // nearest, plus up to 5 % at random. At 720 pixels and four layers that is about 360, 441,
        // 521 and 602 before the random part.
        const qreal base = height * (0.5 + 0.42 * depth * 0.8 + pick(0, 5) / 100.0);
        QPainterPath hills(QPointF(0, height));
        hills.lineTo(0, base);
        const int bumps = pick(2, 5);
        const qreal step = width / qreal(bumps);
        for (int i = 0; i < bumps; ++i) {
            const qreal x = i * step;
            hills.cubicTo(x + step / 3, base - height * pick(3, 18) / 100.0, x + 2 * step / 3,
                          base + height * pick(0, 8) / 100.0, x + step, base - height * pick(0, 6) / 100.0);
        }
        hills.lineTo(width, height);
        hills.closeSubpath();
        // Far layers are pulled towards hue 215, the farthest by 60 % of the distance. A land hue
        // of 90 becomes 165 in the back and stays 90 in front.
        const int layerHue = int(land + (215 - land) * (1 - depth) * 0.6);
        painter.setBrush(QColor::fromHsv(layerHue, int(40 + 140 * depth), int(200 - 120 * depth)));
        painter.drawPath(hills);
    }
    // The painter has to let go of the image before it is returned; a paint device must not go
    // away or be moved from while it is being painted on.
    painter.end();
    return image;
}

} // namespace

QByteArray galleryPicture(const QString &name, int width, int height, const char *format)
{
    return encoded(galleryLandscape(name, width, height), format);
}

// Draws the landscape at 24 megapixels and adds noise, for tests that need a large upload. The
// noise is seeded by the name as well, so the file can be reproduced.
QByteArray cameraPicture(const QString &name)
{
    QImage image = galleryLandscape(name, 6000, 4000);
    // A sensor's grain, which is what makes a camera's file large: a smooth
    // drawing would shrink to a few hundred kB.
    quint32 state = hashOf(name);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // A linear congruential generator, cheap enough for 24 million pixels. The grain is
            // taken from the top byte, since the low bits of such a generator repeat after short
            // periods.
            state = state * 1664525u + 1013904223u;
            // Gives −10 to 10: a top byte of 255 leaves 3, so the grain is −7. The same value goes
            // to the three channels, which changes the brightness rather than the colour, and the
            // clamp stops bright pixels from wrapping round to dark.
            const int grain = int((state >> 24) % 21) - 10;
            const QRgb pixel = line[x];
            line[x] = qRgb(std::clamp(qRed(pixel) + grain, 0, 255), std::clamp(qGreen(pixel) + grain, 0, 255),
                           std::clamp(qBlue(pixel) + grain, 0, 255));
        }
    }
    return encoded(image, "JPG", 90);
}

void installPhotos(FakeService &service, ViewerOf viewerOf)
{
    drawSeededPictures();
    auto store = std::make_shared<Store>();
    seedAround(*store);

    auto outside = std::make_shared<Outside>();
    // The paths are samples that match the route patterns. They have to be looked up before the
    // routes below are added, or the profile wrapper would find and call itself.
    outside->profile = service.handlerFor(QStringLiteral("GET"), QStringLiteral("/users/x"));
    outside->community = service.handlerFor(QStringLiteral("GET"), QStringLiteral("/communities/x"));
    outside->thread = service.handlerFor(QStringLiteral("GET"), QStringLiteral("/photos/1/comments"));
    outside->addComment = service.handlerFor(QStringLiteral("POST"), QStringLiteral("/photos/1/comments"));
    outside->avatar = service.handlerFor(QStringLiteral("POST"), QStringLiteral("/me/avatar"));

    const MediaRoutes<Scope> routes(service, viewerOf, meet, store, outside);
    const MediaRoutes<Scope>::Kind<StoredPhoto> photos{"photo", &Store::photos, photoMissing, shutFromPhoto};
    // bind_front keeps its own copy of routes, so the helpers do not depend on this local
    // variable.
    const auto on = std::bind_front(&MediaRoutes<Scope>::on, routes);
    // Routes on one photo the viewer may see, named by the second segment.
    const auto onPhoto = std::bind_front(&MediaRoutes<Scope>::onItem<StoredPhoto>, routes, photos);
    // Routes that change the viewer's own photo.
    using PhotoRoute = MediaRoutes<Scope>::ItemRoute<StoredPhoto>;
    // Wraps onPhoto, so a photo the viewer may not see answers as hidden or missing before the
    // question of ownership comes up.
    auto onOwnPhoto = [onPhoto](const char *method, const char *pattern, PhotoRoute handler) {
        onPhoto(method, pattern, [handler](Scope &s, StoredPhoto &photo) {
            if (photo.userId != s.me())
                return noRights();
            return handler(s, photo);
        });
    };
    using AlbumRoute = std::function<FakeResponse(Scope &, StoredAlbum &)>;
    // Checks in a fixed order: the album exists, its owner's page is open to the viewer, and only
    // then whether it is the viewer's own. A stranger changing a hidden album thus gets the
    // profile's refusal and not "no rights".
    auto onAlbum = [on](const char *method, const char *pattern, bool own, AlbumRoute handler) {
        on(method, pattern, [own, handler](Scope &s) {
            const auto found = s.all.albums.find(idAt(s.r, 1));
            if (found == s.all.albums.end())
                return albumMissing();
            if (auto shut = shutFromOwner(s, found->ownerId))
                return *shut;
            if (own && found->ownerId != s.me())
                return noRights();
            return handler(s, *found);
        });
    };
    auto onePhoto = [](Scope &s, const StoredPhoto &photo) {
        return FakeResponse::ok(Json{{"data", photoJson(s, photo, true)}});
    };

    // ---- albums

    on("GET", "/users/:username/albums", [](Scope &s) {
        const MediaOwner owner = ownerNamed(s, segment(s.r, 1));
        if (owner.refused)
            return *owner.refused;
        const Json data = albumsJson(s, owner.id);
        // Albums are not paged, so the meta always describes a single page. The page size is at
        // least 1, even for an empty list.
        return FakeResponse::ok(Json{{"data", data}, {"meta", {{"current_page", 1}, {"last_page", 1},
                                                               {"per_page", qMax<qsizetype>(1, data.size())},
                                                               {"total", data.size()}}}});
    });
    on("POST", "/albums", [](Scope &s) {
        QString title;
        if (const auto refused = titleOf(s.r, title))
            return invalid({{QStringLiteral("title"), *refused}});
        // Without bases the id comes from the counter, 20001 for the first album created by a
        // client.
        Seeding seed{s.all};
        StoredAlbum &album = seed.album(s.me(), title);
        // Seeding dates albums about 90 days back, which has to be replaced for one made now.
        album.createdAt = nowSecs();
        return FakeResponse::withStatus(201, Json{{"data", albumJson(s, album)}});
    });
    onAlbum("GET", "/albums/:id", false, [](Scope &s, StoredAlbum &album) {
        const Json page = photoPage(s, albumPhotos(s.all, album.id), pageAsked(s.r));
        return FakeResponse::ok(Json{{"data", albumJson(s, album)}, {"photos", page["data"]}, {"meta", page["meta"]}});
    });
    onAlbum("PATCH", "/albums/:id", true, [](Scope &s, StoredAlbum &album) {
        if (album.system)
            return refusal(403, "Системный альбом не переименовать.");
        // Read into a local variable first, so a refused title leaves the album as it was.
        QString title;
        if (const auto refused = titleOf(s.r, title))
            return invalid({{QStringLiteral("title"), *refused}});
        album.title = title;
        return FakeResponse::ok(Json{{"data", albumJson(s, album)}});
    });
    onAlbum("DELETE", "/albums/:id", true, [](Scope &s, StoredAlbum &album) {
        if (album.system)
            return refusal(403, "Системный альбом не удалить.");
        // Copied because the album is destroyed by the removal below. The photos go with it, and
        // through removePhoto they also disappear from avatars, covers and bookmarks.
        const qint64 id = album.id;
        for (qint64 photo : albumPhotos(s.all, id))
            removePhoto(s.all, photo);
        s.all.albums.remove(id);
        return noContent();
    });
    onAlbum("POST", "/albums/:id/move", true, [](Scope &s, StoredAlbum &album) {
        const QString direction = QString::fromStdString(bodyOf(s.r).value("direction", std::string()));
        if (direction != QLatin1String("up") && direction != QLatin1String("down"))
            return invalid("direction", "Укажите направление: up или down.");
        if (album.system)
            return refusal(422, "Системный альбом не перемещается.");
        // Positions become the order shown, then the album trades places
        // with its neighbour among the albums that move.
        QList<StoredAlbum> order = albumsOf(s.all, album.ownerId);
        QList<qint64> movable;
        for (const StoredAlbum &a : order) {
            if (!a.system)
                movable.append(a.id);
        }
        // System albums are skipped when looking for the neighbour. With a system album first and
        // then four others, moving the third of those up gives at = 2 and other = 1, and the two
        // trade positions 3 and 2.
        const qsizetype at = movable.indexOf(album.id);
        const qsizetype other = direction == QLatin1String("up") ? at - 1 : at + 1;
        // Has to come before the swap: two albums with equal positions would trade the same number
        // and nothing would move.
        for (qsizetype i = 0; i < order.size(); ++i)
            s.all.albums[order.at(i).id].position = i;
        // The first album moved up or the last moved down has no neighbour; the request still
        // succeeds and returns the unchanged order.
        if (other >= 0 && other < movable.size())
            std::swap(s.all.albums[album.id].position, s.all.albums[movable.at(other)].position);
        return FakeResponse::ok(Json{{"data", albumsJson(s, album.ownerId)}});
    });
    onAlbum("POST", "/albums/:id/photos", true, [](Scope &s, StoredAlbum &album) {
        if (album.system)
            return refusal(403, "В системный альбом не загрузить.");
        QList<const MultipartPart *> files;
        // Parts without a file name are ordinary form fields and are ignored. The list keeps
        // pointers into the request, which outlives this handler's work.
        for (const MultipartPart &part : s.r.parts) {
            if (part.name == QLatin1String("photos[]") && !part.fileName.isEmpty())
                files.append(&part);
        }
        if (files.isEmpty())
            return invalid("photos", "Выберите фотографии.");
        if (files.size() > kMaxUpload)
            return invalid("photos", "За раз — не больше 20 фотографий.");
        // Everything is decoded before anything is stored, so one unreadable file refuses the
        // whole upload and leaves the album untouched.
        QList<QImage> images;
        for (const MultipartPart *file : files) {
            QImage image;
            // The number of images decoded so far is the zero-based index of the failing file: a
            // broken third file is reported as "photos.2".
            if (!image.loadFromData(file->data))
                return invalid({{QStringLiteral("photos.%1").arg(images.size()),
                                 QStringLiteral("Файл «%1» — не изображение.").arg(file->fileName)}});
            images.append(image);
        }
        // The first file given is the newest: the album shows them in the
        // order they were sent, ahead of what it held.
        const qint64 sentMs = qMax(QDateTime::currentMSecsSinceEpoch(), s.all.lastUploadMs + kMaxUpload + 1);
        s.all.lastUploadMs = sentMs;
        Json data = Json::array();
        for (qsizetype i = 0; i < files.size(); ++i) {
            StoredPhoto photo;
            photo.id = s.all.nextPhotoId++;
            photo.userId = s.me();
            photo.albumId = album.id;
            photo.width = images.at(i).width();
            photo.height = images.at(i).height();
            const QString name = QStringLiteral("%1.%2").arg(photo.id).arg(suffixOf(files.at(i)->data));
            s.all.files.insert(name, files.at(i)->data);
            photo.url = QStringLiteral("/storage/photos/") + name;
            photo.createdMs = sentMs - i;
            s.all.photos.insert(photo.id, photo);
            data.push_back(photoJson(s, photo));
        }
        return FakeResponse::withStatus(201, Json{{"data", data}});
    });

    // ---- lists of photos

    on("GET", "/users/:username/photos", [](Scope &s) {
        const MediaOwner owner = ownerNamed(s, segment(s.r, 1));
        if (owner.refused)
            return *owner.refused;
        return FakeResponse::ok(photoPage(s, userPhotos(s.all, owner.id), pageAsked(s.r)));
    });
    on("GET", "/communities/:slug/photos", [](Scope &s) {
        const QString slug = segment(s.r, 1);
        if (auto shut = shutFromClub(s, slug))
            return *shut;
        return FakeResponse::ok(photoPage(s, clubPhotos(s.all, slug), pageAsked(s.r)));
    });

    // ---- one photo

    onPhoto("GET", "/photos/:id", onePhoto);
    onOwnPhoto("PATCH", "/photos/:id", [onePhoto](Scope &s, StoredPhoto &photo) {
        const Json body = bodyOf(s.r);
        // A missing description changes nothing, while null or blank text removes the caption,
        // which photoJson then shows as null.
        if (body.contains("description")) {
            const Json &text = body["description"];
            if (!text.is_null() && !text.is_string())
                return invalid("description", "Подпись должна быть текстом.");
            const QString caption = text.is_string() ? QString::fromStdString(text.get<std::string>()).trimmed() : QString();
            if (caption.size() > kCaptionMax)
                return invalid("description", "Подпись не длиннее 1000 знаков.");
            photo.description = caption;
        }
        return onePhoto(s, photo);
    });
    onOwnPhoto("DELETE", "/photos/:id", [](Scope &s, StoredPhoto &photo) {
        // The reference is dead after this call, so the answer must not use the photo.
        removePhoto(s.all, photo.id);
        return noContent();
    });
    onOwnPhoto("POST", "/photos/:id/cover", [](Scope &s, StoredPhoto &photo) {
        // A photo in no album has the album id 0, which finds nothing and leads to the refusal.
        const auto album = s.all.albums.find(photo.albumId);
        if (album == s.all.albums.end())
            return refusal(422, "Снимок не лежит в альбоме.");
        album->coverPhotoId = photo.id;
        return FakeResponse::ok(Json{{"data", albumJson(s, *album)}});
    });
    onOwnPhoto("POST", "/photos/:id/avatar", [onePhoto](Scope &s, StoredPhoto &photo) {
        if (!photo.clubSlug.isEmpty())
            return refusal(422, "Снимок из сообщества не поставить на аватар.");
        // The profile shows the same picture from now on.
        if (s.outside.avatar) {
            // A copy of the request keeps the viewer signed in while path and content are
            // replaced. The old body and JSON are cleared so that the avatar handler sees only the
            // picture, as if the client had uploaded it.
            LoggedRequest upload = s.r;
            upload.path = QStringLiteral("/me/avatar");
            upload.body.clear();
            upload.json.reset();
            const QByteArray bytes = s.all.files.value(photo.url.section(QLatin1Char('/'), -1));
            upload.parts = {MultipartPart{QStringLiteral("avatar"), QStringLiteral("avatar.") + suffixOf(bytes),
                                          contentTypeOf(bytes), bytes}};
            // A picture stored by another fake has no bytes here; it is then only marked as the
            // avatar in the store.
            if (!bytes.isEmpty()) {
                const FakeResponse answer = s.outside.avatar(upload);
                if (answer.status >= 400)
                    return answer;
            }
        }
        // Only reached when the upload was accepted or skipped, so a refusal leaves the previous
        // avatar in place.
        s.all.avatars.insert(photo.userId, photo.id);
        return onePhoto(s, photo);
    });

    // ---- reactions; they take over the feed's, which knew no photos

    routes.reactions(photos, "/photos/:id/reactions", userJson);

    // ---- comment threads: only of photos that are there and open to the
    // viewer; the threads themselves are the comments'

    routes.thread(photos, "/photos/:id/comments", outside->thread, outside->addComment);

    // ---- bookmarks of photos; every other kind goes on to the routes
    // installed before

    routes.bookmarks(photos, kPerPage, [](Scope &s, const StoredPhoto &photo) { return photoJson(s, photo); });

    // ---- the profiles count the gallery's photos; asking for one is also
    // when an account's gallery comes, so that others find it there

    const Handler profile = outside->profile;
    // The wrapper calls the handler saved at the top, and meets the viewer first, so that the
    // count already includes a gallery seeded by this very request.
    if (profile) {
        service.on(QStringLiteral("GET"), QStringLiteral("/users/:username"), [store, viewerOf, profile](const LoggedRequest &r) {
            if (const auto viewer = viewerOf(r))
                meet(*store, *viewer);
            return withPhotoCount(*store, profile(r));
        });
    }
    // Looked up just before it is replaced; the new route holds the old handler by value. When
    // nothing serves "/me", no route is added.
    const Handler signedIn = service.handlerFor(QStringLiteral("GET"), QStringLiteral("/me"));
    if (signedIn) {
        service.on(QStringLiteral("GET"), QStringLiteral("/me"), [store, viewerOf, signedIn](const LoggedRequest &r) {
            if (const auto viewer = viewerOf(r))
                meet(*store, *viewer);
            return withPhotoCount(*store, signedIn(r));
        });
    }

    // ---- the pictures (outside /api/v1, open to anyone)

    service.on(QStringLiteral("GET"), QStringLiteral("/storage/photos/:name"), [store](const LoggedRequest &r) {
        // The last path segment is the key under which seeding and uploads store the bytes. Files
        // are removed with their photo, so an old link then answers 404.
        const auto found = store->files.constFind(r.path.section(QLatin1Char('/'), -1));
        if (found == store->files.cend())
            return FakeResponse::withStatus(404);
        FakeResponse answer;
        answer.raw = *found;
        answer.contentType = contentTypeOf(*found).toLatin1();
        return answer;
    });
}

} // namespace pelm::testing
