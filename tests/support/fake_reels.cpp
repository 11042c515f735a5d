/*
 * Runs the clips side of the fake service from memory: lists, single reels, uploads, views,
 * deletion, reactions, bookmarks, comment threads and the files themselves. Installation draws the
 * clips, seeds a store and looks up the handlers of the people and the comments, and does so
 * before adding its own routes. List requests filter and sort the store into ids, cut out one page
 * and turn each reel into JSON. Whether an owner's reels may be seen is asked of the people's
 * profile route, and comment counts come from the comments. The file route reads pictures shared
 * by the whole process first, then the uploads of its own store.
 */
#include "support/fake_reels.h"

#include "support/fake_media_kit.h"

#include "support/fake_answers.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QLinearGradient>
#include <QMap>
#include <QPainter>
#include <QRadialGradient>
#include <QUrl>
#include <QtMath>

#include <algorithm>
#include <memory>
#include <random>

namespace pelm::testing {

namespace {

using namespace answers;

constexpr int kPerPage = 10;
constexpr int kCaptionMax = 500;
// 200 MiB, that is 209715200 bytes; the upload check uses ">", so a file of exactly this size
// still passes. The first factor is widened so that the product is computed in 64 bits.
constexpr qint64 kMaxBytes = qint64(200) * 1024 * 1024;
// An uploaded clip is in processing this long.
constexpr qint64 kProcessingSecs = 10;
constexpr int kClips = 6;

const QString kHeart = QStringLiteral("\u2764\uFE0F");

// ---- the clips: Motion-JPEG in an AVI container

QImage frameOf(const QString &name, int index, int frames, int width, int height)
{
    // Seeding from the name gives each name its own colours, the same for every frame of a clip.
    // The two draws below must keep their order and number, or frames already served as posters
    // would no longer match newly drawn clips.
    std::mt19937 random(quint32(qHash(name)));
    const int hue = int(random() % 360);
    // The second hue lies 50 to 169 degrees from the first, so the gradient never fades into its
    // own colour.
    const int hue2 = (hue + 50 + int(random() % 120)) % 360;
    // Runs from 0 to just below 1, so the last frame is one step before the first and the sun and
    // ring loop without a repeated frame. Frame 6 of 24 gives t = 0.25: the sky hue has moved by
    // 10, the sun stands at its lowest point, 0.56 of the height, and the ring is back at its
    // middle width.
    const qreal t = frames > 1 ? qreal(index) / frames : 0;
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const int drift = int(t * 40);
    QLinearGradient sky(0, 0, width * 0.3, height);
    sky.setColorAt(0, QColor::fromHsv((hue + drift) % 360, 170, 230));
    sky.setColorAt(1, QColor::fromHsv((hue2 + drift) % 360, 200, 120));
    painter.fillRect(image.rect(), sky);
    // A sun that circles once a clip, and a ring that breathes.
    const QPointF centre(width / 2.0 + qCos(2 * M_PI * t) * width * 0.25, height * 0.42 + qSin(2 * M_PI * t) * height * 0.14);
    QRadialGradient sun(centre, width * 0.2);
    sun.setColorAt(0, QColor(255, 250, 225, 240));
    sun.setColorAt(1, QColor(255, 230, 160, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sun);
    painter.drawEllipse(centre, width * 0.2, width * 0.2);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 150), 3));
    const qreal ring = width * (0.3 + 0.06 * qSin(4 * M_PI * t));
    painter.drawEllipse(QPointF(width / 2.0, height * 0.7), ring, ring * 0.4);
    // The clip's time as a bar along the bottom.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 200));
    // Frame 0 draws no bar and the last of 24 frames fills 23/24 of the width; the bar never
    // reaches the right edge.
    painter.drawRect(QRectF(0, height - 6, width * index / qreal(qMax(1, frames)), 6));
    // The painter has to let go of the image before it is returned.
    painter.end();
    return image;
}

QByteArray jpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 75);
    return bytes;
}

// The clips and their posters, drawn once per process.
struct Drawn {
    QMap<QString, QByteArray> files;
};

// A function-local static is created at first use and shared by every service in the process,
// unlike the uploads, which belong to one Store.
Drawn &drawn()
{
    static Drawn all;
    return all;
}

QString clipName(int index)
{
    return QStringLiteral("clip-%1.avi").arg(index);
}

QString posterName(int index)
{
    return QStringLiteral("clip-%1.jpg").arg(index);
}

// Draws each clip and its poster from the same name, so the poster shows the clip's opening scene.
// A second installation in the same process finds the map filled and returns at once.
void drawClips()
{
    Drawn &all = drawn();
    if (!all.files.isEmpty())
        return;
    for (int i = 1; i <= kClips; ++i) {
        const QString name = QStringLiteral("clip-%1").arg(i);
        all.files.insert(clipName(i), seededClip(name));
        all.files.insert(posterName(i), jpeg(frameOf(name, 0, 24, 270, 480)));
    }
}

// ---- the store

struct StoredReel {
    qint64 id = 0;
    qint64 ownerId = 0;
    QString caption;
    // File names under "/storage/reels/"; empty: none.
    QString video;
    QString poster;
    // Uploads keep this default too, as their content is not measured.
    qint64 duration = 2;
    qint64 views = 0;
    // Who reacted with what, newest first.
    Reactions reactions;
    qint64 createdSecs = 0;
    // Seeded clips that never finish processing; uploads until this moment.
    bool stuck = false;
    // In seconds, on the clock of nowSecs(). The default 0 lies in the past, so a seeded reel is
    // ready unless it is stuck.
    qint64 processingUntil = 0;
};

struct Store {
    QMap<qint64, StoredReel> reels;
    // Uploaded files under "/storage/reels/", by name.
    QMap<QString, QByteArray> files;
    QMap<qint64, MediaAccount> accounts;
    // Bookmarked reels per viewer, newest first.
    QMap<qint64, QList<qint64>> bookmarks;
    QList<qint64> markedBySeed;
    // Seeded reels take ids from 1 upwards; viewers' own reels and uploads share this counter from
    // 1000, which keeps the two ranges apart.
    qint64 nextId = 1000;
};

struct Outside {
    Handler profile; // "GET /users/{username}" of the people
    Handler thread;  // "GET /reels/{id}/comments" of the comments
};

// The working set of one request. The store is held by reference, so what a handler changes there
// outlives the request, while the answers gathered in "shut" do not.
struct Scope {
    Store &all;
    const Outside &outside;
    const LoggedRequest &r;
    FeedViewer viewer;
    // Owners asked about during this request: id -> the refusal, if any.
    QMap<qint64, std::optional<FakeResponse>> shut;

    qint64 me() const { return viewer.id; }
};

FakeResponse reelMissing()
{
    return refusal(404, "Клип не найден.");
}

// No timer ends the processing; it is worked out afresh at each look. An upload stored at second
// 1000 has processingUntil 1010, is still processing at 1009 and is ready at 1010.
bool processing(const StoredReel &reel)
{
    return reel.stuck || reel.processingUntil > nowSecs();
}

// Looks among the signed-in accounts first, then the seeded people, and falls back to a
// placeholder name so that a reel with an unknown owner can still be listed. Accounts get a null
// avatar, and the username is left out when it is empty; a seeded person's empty avatar name
// becomes null as well.
Json userJson(const Store &all, qint64 id)
{
    if (const auto account = all.accounts.constFind(id); account != all.accounts.cend()) {
        Json json{{"id", id}, {"name", str(account->name)}, {"avatar_url", nullptr}};
        if (!account->username.isEmpty())
            json["username"] = str(account->username);
        return json;
    }
    if (const SeededPerson *p = seededPersonById(id)) {
        return Json{{"id", id},
                    {"name", p->name},
                    {"username", p->username},
                    {"avatar_url", *p->avatar ? Json(std::string("/storage/posts/") + p->avatar) : Json()}};
    }
    return Json{{"id", id}, {"name", "Удалённый аккаунт"}};
}

// Refused when the people fake would not show the owner's page to the viewer.
std::optional<FakeResponse> shutFrom(Scope &s, qint64 ownerId)
{
    // Viewers may see their own reels without asking, and without a profile handler nobody is shut
    // out.
    if (ownerId == s.me() || !s.outside.profile)
        return std::nullopt;
    // A stored nullopt means "asked, and open", which differs from not having asked. The 14 seeded
    // reels belong to six owners, so filtering them takes at most six profile requests instead of
    // fourteen.
    if (const auto seen = s.shut.constFind(ownerId); seen != s.shut.cend())
        return *seen;
    std::optional<FakeResponse> refused;
    const QString username = usernameAmong(s.all.accounts, ownerId);
    if (!username.isEmpty()) {
        // The name is percent-encoded so that a slash or other special character in it cannot
        // change the path's segments. An owner without a known username is not asked about and
        // counts as open.
        const FakeResponse answer = s.outside.profile(
            asGet(s.r, QStringLiteral("/users/") + QString::fromLatin1(QUrl::toPercentEncoding(username))));
        if (answer.status >= 400)
            refused = answer;
    }
    s.shut.insert(ownerId, refused);
    return refused;
}

std::optional<FakeResponse> shutFromReel(Scope &s, const StoredReel &reel)
{
    return shutFrom(s, reel.ownerId);
}

// Builds the answer as this viewer sees it: the reaction, the bookmark and the right to delete
// depend on s.me(). The comment count comes from the comments' own handler through threadSize, so
// each reel on a page costs one such lookup.
Json reelJson(Scope &s, const StoredReel &reel)
{
    Json reactions = Json::array();
    for (const auto &[emoji, count] : reactionCounts(reel.reactions))
        reactions.push_back({{"emoji", str(emoji)}, {"count", count}});
    const auto mine = reactionOf(reel.reactions, s.me());
    // Worked out once, so that the poster and the status agree even if the processing time runs
    // out while the answer is built. The poster is withheld until then, but the video's address is
    // given from the start.
    const bool inProcessing = processing(reel);
    return Json{{"id", reel.id},
                {"video_url", reel.video.isEmpty() ? Json() : Json(str(QStringLiteral("/storage/reels/") + reel.video))},
                {"poster_url",
                 reel.poster.isEmpty() || inProcessing ? Json() : Json(str(QStringLiteral("/storage/reels/") + reel.poster))},
                {"caption", reel.caption.isEmpty() ? Json() : Json(str(reel.caption))},
                {"duration", reel.duration},
                {"status", inProcessing ? "processing" : "ready"},
                {"user", userJson(s.all, reel.ownerId)},
                {"likes_count", reel.reactions.size()},
                {"comments_count", threadSize(s.outside.thread, s.r, QStringLiteral("/reels/%1/comments").arg(reel.id))},
                {"views_count", reel.views},
                {"my_reaction", mine ? Json(str(*mine)) : Json()},
                {"reaction_summary", reactionSummary(reel.reactions)},
                {"reactions", reactions},
                {"is_bookmarked", s.all.bookmarks.value(s.me()).contains(reel.id)},
                {"created_at", str(when(reel.createdSecs))},
                {"can", {{"delete", reel.ownerId == s.me()}}}};
}

Json metaOf(int page, qsizetype total)
{
    return pageMetaOf(page, total, kPerPage);
}

// Pages count from 1. With 17 ids, page 2 starts at offset 10 and holds seven reels, and page 3 is
// empty while its meta still gets the total of 17. The ids must still be in the store, since
// value() would otherwise yield a blank reel.
Json reelPage(Scope &s, const QList<qint64> &ids, int page)
{
    Json data = Json::array();
    for (qint64 id : ids.mid(qsizetype(page - 1) * kPerPage, kPerPage))
        data.push_back(reelJson(s, s.all.reels.value(id)));
    return Json{{"data", data}, {"meta", metaOf(page, ids.size())}};
}

// Collects pointers into the store to avoid copying reels while sorting, so "keep" must not add or
// remove any. Ids are returned, and no pointer outlives the call.
QList<qint64> newestFirst(Scope &s, const std::function<bool(const StoredReel &)> &keep)
{
    QList<const StoredReel *> found;
    for (const StoredReel &reel : std::as_const(s.all.reels)) {
        if (keep(reel))
            found.append(&reel);
    }
    std::sort(found.begin(), found.end(), [](const StoredReel *a, const StoredReel *b) {
        // Reels created in the same second are ordered by the higher id. Without this tie-break
        // their order would be unspecified, and a reel could move between pages from one request
        // to the next.
        return a->createdSecs != b->createdSecs ? a->createdSecs > b->createdSecs : a->id > b->id;
    });
    QList<qint64> ids;
    for (const StoredReel *reel : found)
        ids.append(reel->id);
    return ids;
}

// ---- seeding

struct Seed {
    qint64 ownerId;
    const char *caption;
    qint64 views;
    qint64 minutesAgo;
    bool stuck = false;
};

// Stores a reel under the given id, replacing one already there, and returns a reference into the
// map so that callers can still set "stuck". The clip follows from the id: 1 gets clip-2, 5 gets
// clip-6 and 6 gets clip-1.
StoredReel &add(Store &all, qint64 id, qint64 ownerId, const QString &caption, qint64 views, qint64 minutesAgo)
{
    StoredReel reel;
    reel.id = id;
    reel.ownerId = ownerId;
    reel.caption = caption;
    const int clip = int(id % kClips) + 1;
    reel.video = clipName(clip);
    reel.poster = posterName(clip);
    reel.views = views;
    reel.createdSecs = nowSecs() - minutesAgo * 60;
    return all.reels[id] = reel;
}

void seedAround(Store &all)
{
    static const QList<Seed> seeds{
        {101, "Утро на Патриарших: туман, кофе и ни души", 1843, 12},
        {102, "Пробежка по набережной — 5 км за 24 минуты", 512, 45},
        {109, "Кот встречает меня с работы. Каждый. День.", 12880, 70},
        {103, "", 97, 130},
        {115, "Закат с крыши, пока не прогнали", 3410, 200},
        {101, "Рецепт сырников, который не подводит", 7021, 340},
        {116, "Новый скейт-трюк (почти получился)", 640, 380},
        {102, "Гроза над Москвой-рекой", 2205, 600},
        {109, "Монтаж ещё идёт", 0, 610, true},
        {103, "Репетиция перед концертом: третий час, полёт нормальный", 388, 900},
        {115, "Проверка новой камеры", 154, 1500},
        {116, "Только для друзей: как я учусь играть на укулеле", 91, 1600},
        {101, "Голуби на Чистых прудах устроили концерт", 1200, 2000},
        {102, "Первый снег во дворе", 4300, 2900},
    };
    // Ids follow the order of the list, so a line inserted in the middle shifts all later ids, and
    // with them the clips, the reactions and the two bookmarked reels.
    qint64 id = 1;
    for (const Seed &seed : seeds) {
        StoredReel &reel = add(all, id++, seed.ownerId, QString::fromUtf8(seed.caption), seed.views, seed.minutesAgo);
        reel.stuck = seed.stuck;
    }
    // Reactions of the people on some clips.
    const QStringList emojis{kHeart, QStringLiteral("🔥"), QStringLiteral("😂"), QStringLiteral("👍")};
    for (auto it = all.reels.begin(); it != all.reels.end(); ++it) {
        int i = 0;
        for (const SeededPerson &p : seededPeople()) {
            // Owners do not react to their own clips, and about a third of the others are left out
            // by a fixed rule, so each run seeds the same reactions. For reel 1, person 104 gives
            // 105, a multiple of 3, and is skipped; person 103 at i = 2 takes emoji 106 % 4 = 2.
            if (p.id != it->ownerId && (it->id + p.id) % 3 != 0)
                it->reactions.append({p.id, emojis.at(int((it->id + p.id + i) % emojis.size()))});
            ++i;
        }
    }
    // Two of them start in every viewer's bookmarks.
    all.markedBySeed = {3, 6};
}

void seedOwn(Store &all, const MediaAccount &account)
{
    // The three ids are reserved before use, so the next viewer or upload continues after them:
    // the first viewer gets 1000 to 1002 and the next id is 1003.
    const qint64 first = all.nextId;
    all.nextId += 3;
    add(all, first, account.id, QStringLiteral("Мой первый клип: прогулка по парку"), 42, 1440);
    add(all, first + 1, account.id, QStringLiteral("Вечерний город из окна трамвая"), 17, 300);
    StoredReel &fresh = add(all, first + 2, account.id, QStringLiteral("Ещё монтируется"), 0, 700);
    fresh.stuck = true;
}

void meet(Store &all, const FeedViewer &viewer)
{
    meetViewer(all, viewer, seedOwn);
}

// "Walk.MP4" gives "mp4". A name without a dot gives an empty string; section() alone would return
// the whole name, and a file called just "mp4" would pass for a video.
QString suffixOfName(const QString &fileName)
{
    const QString suffix = fileName.section(QLatin1Char('.'), -1).toLower();
    return fileName.contains(QLatin1Char('.')) ? suffix : QString();
}

// A file, or the part of it a "Range: bytes=a-b" header asks for, so that
// a player may seek (and loop) by asking again.
FakeResponse fileAnswer(const QByteArray &bytes, const QString &name, const LoggedRequest &r)
{
    FakeResponse answer;
    answer.contentType = contentTypeOfName(name);
    answer.headers.append(qMakePair(QByteArray("Accept-Ranges"), QByteArray("bytes")));
    const QByteArray range = r.header("Range");
    if (!range.startsWith("bytes=")) {
        answer.raw = bytes;
        return answer;
    }
    const QByteArray wanted = range.mid(6);
    const qsizetype dash = wanted.indexOf('-');
    bool okFirst = false;
    // Starts out true because the end may be left open: "bytes=100-" has no second number to parse
    // and runs to the end of the file.
    bool okLast = true;
    const qint64 first = wanted.left(dash).toLongLong(&okFirst);
    qint64 last = bytes.size() - 1;
    if (dash >= 0 && dash + 1 < wanted.size())
        last = qMin(last, wanted.mid(dash + 1).toLongLong(&okLast));
    // A range that starts at or beyond the end gets 416 with the real size, so an empty file
    // refuses each byte range.
    if (!okFirst || !okLast || first < 0 || first >= bytes.size() || last < first) {
        answer.status = 416;
        answer.headers.append(qMakePair(QByteArray("Content-Range"), "bytes */" + QByteArray::number(bytes.size())));
        return answer;
    }
    answer.status = 206;
    // Both ends are inclusive, hence the + 1. For a file of 100 bytes, "bytes=90-500" is cut to
    // 90-99: ten bytes, with "bytes 90-99/100" as the Content-Range.
    answer.raw = bytes.mid(first, last - first + 1);
    answer.headers.append(qMakePair(QByteArray("Content-Range"), "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/'
                                                + QByteArray::number(bytes.size())));
    return answer;
}

} // namespace

QByteArray seededClip(const QString &name, int frames, int fps, int width, int height)
{
    QList<QByteArray> pictures;
    for (int i = 0; i < frames; ++i)
        pictures.append(jpeg(frameOf(name, i, frames, width, height)));
    return motionJpegAvi(pictures, fps, width, height);
}

// Frame 0 looks the same whatever the frame count, so the 24 need not match the clip's; the name
// and the size must, for the poster to equal the clip's first frame.
QByteArray seededPoster(const QString &name, int width, int height)
{
    return jpeg(frameOf(name, 0, 24, width, height));
}

void installReels(FakeService &service, ViewerOf viewerOf)
{
    drawClips();
    auto store = std::make_shared<Store>();
    seedAround(*store);

    auto outside = std::make_shared<Outside>();
    // Looked up before the routes below are added. The thread route takes over the same path, and
    // a later lookup could find that route and make it call itself. The sample paths serve to
    // match the route patterns.
    outside->profile = service.handlerFor(QStringLiteral("GET"), QStringLiteral("/users/x"));
    outside->thread = service.handlerFor(QStringLiteral("GET"), QStringLiteral("/reels/1/comments"));
    const Handler addComment = service.handlerFor(QStringLiteral("POST"), QStringLiteral("/reels/1/comments"));

    const MediaRoutes<Scope> routes(service, viewerOf, meet, store, outside);
    const MediaRoutes<Scope>::Kind<StoredReel> reels{"reel", &Store::reels, reelMissing, shutFromReel};
    const auto on = std::bind_front(&MediaRoutes<Scope>::on, routes);
    // Routes on one reel the viewer may see, named by the second segment.
    const auto onReel = std::bind_front(&MediaRoutes<Scope>::onItem<StoredReel>, routes, reels);

    // ---- lists

    on("GET", "/reels", [](Scope &s) {
        // Shut owners are filtered out before paging, so pages stay full and the total does not
        // count hidden reels. Clips still in processing are listed as well.
        const QList<qint64> ids = newestFirst(s, [&s](const StoredReel &reel) { return !shutFrom(s, reel.ownerId); });
        return FakeResponse::ok(reelPage(s, ids, pageAsked(s.r)));
    });
    on("GET", "/users/:username/reels", [](Scope &s) {
        const MediaOwner owner = ownerNamed(s, segment(s.r, 1));
        if (owner.refused)
            return *owner.refused;
        const QList<qint64> ids = newestFirst(s, [&owner](const StoredReel &reel) { return reel.ownerId == owner.id; });
        return FakeResponse::ok(reelPage(s, ids, pageAsked(s.r)));
    });

    // ---- one reel

    onReel("GET", "/reels/:id", [](Scope &s, StoredReel &reel) {
        return FakeResponse::ok(Json{{"data", reelJson(s, reel)}});
    });
    onReel("POST", "/reels/:id/view", [](Scope &, StoredReel &reel) {
        // Each request counts, including repeated ones and the owner's own.
        reel.views += 1;
        return FakeResponse::ok(Json{{"views_count", reel.views}});
    });
    onReel("DELETE", "/reels/:id", [](Scope &s, StoredReel &reel) {
        if (reel.ownerId != s.me())
            return noRights();
        // The id is copied first because "reel" refers into the map and is gone after remove().
        // Clearing it from every viewer's bookmarks keeps their lists from pointing at a reel that
        // no longer exists.
        const qint64 id = reel.id;
        s.all.reels.remove(id);
        for (QList<qint64> &marks : s.all.bookmarks)
            marks.removeAll(id);
        return noContent();
    });

    on("POST", "/reels", [](Scope &s) {
        const MultipartPart *video = nullptr;
        // If several file parts are called "video", the last one wins; a plain field of that name,
        // without a file name, is ignored.
        for (const MultipartPart &part : s.r.parts) {
            if (part.name == QLatin1String("video") && !part.fileName.isEmpty())
                video = &part;
        }
        // Errors are gathered per field, so a bad video and a long caption are reported together;
        // for the video the first failed check decides the message.
        QMap<QString, QString> errors;
        if (!video || video->data.isEmpty())
            errors.insert(QStringLiteral("video"), QStringLiteral("Выберите видео."));
        else if (video->data.size() > kMaxBytes)
            errors.insert(QStringLiteral("video"), QStringLiteral("Видео больше 200 МБ."));
        else if (!QStringList{"mp4", "webm", "mov", "avi"}.contains(suffixOfName(video->fileName)))
            errors.insert(QStringLiteral("video"), QStringLiteral("Нужен файл mp4, webm или mov."));
        const QString caption = s.r.field(QStringLiteral("caption")).trimmed();
        // Measured after trimming, in UTF-16 units, so many emoji count as two.
        if (caption.size() > kCaptionMax)
            errors.insert(QStringLiteral("caption"), QStringLiteral("Подпись не длиннее 500 знаков."));
        if (!errors.isEmpty())
            return invalid(errors);
        StoredReel reel;
        // Taken after validation, so a refused upload uses up no id.
        reel.id = s.all.nextId++;
        reel.ownerId = s.me();
        reel.caption = caption;
        // The stored name comes from the id and keeps nothing of the client's name but its
        // lower-case suffix, which the file route needs for the content type. It cannot clash with
        // another upload, a drawn "clip-" file or its own poster, as "jpg" is not an accepted
        // video suffix.
        reel.video = QStringLiteral("upload-%1.%2").arg(reel.id).arg(suffixOfName(video->fileName));
        s.all.files.insert(reel.video, video->data);
        // The poster comes once the service has looked at the video: a
        // frame of a clip of the same seed.
        const QString posterFile = QStringLiteral("upload-%1.jpg").arg(reel.id);
        s.all.files.insert(posterFile, jpeg(frameOf(reel.video, 0, 24, 270, 480)));
        reel.poster = posterFile;
        reel.createdSecs = nowSecs();
        reel.processingUntil = nowSecs() + kProcessingSecs;
        s.all.reels.insert(reel.id, reel);
        return FakeResponse::withStatus(201, Json{{"data", reelJson(s, reel)}});
    });

    // ---- reactions; they take over the feed's, which knew no reels

    routes.reactions(reels, "/reels/:id/reactions", userJson);

    // ---- comment threads: only of reels that are there and open to the
    // viewer; the threads themselves are the comments'

    routes.thread(reels, "/reels/:id/comments", outside->thread, addComment);

    // ---- bookmarks of reels; every other kind goes on to the routes
    // installed before

    routes.bookmarks(reels, kPerPage, reelJson);

    // ---- the clips and posters (outside /api/v1, open to anyone)

    service.on(QStringLiteral("GET"), QStringLiteral("/storage/reels/:name"), [store](const LoggedRequest &r) {
        // The captured store pointer keeps the uploads alive after installReels returns, for as
        // long as this route exists.
        const QString name = r.path.section(QLatin1Char('/'), -1);
        auto found = drawn().files.constFind(name);
        if (found == drawn().files.cend()) {
            found = store->files.constFind(name);
            if (found == store->files.cend())
                return FakeResponse::withStatus(404);
        }
        return fileAnswer(*found, name, r);
    });
}

} // namespace pelm::testing
