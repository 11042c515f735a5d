// The stand-alone fake service's albums and photos, read through the client
// and the real record readers: every seed reads as its owner and the viewer's
// rights say, pages hold every photo once, and uploads, album changes,
// captions, reactions, bookmarks, comments and a new avatar show on the next
// read, also in the profiles and the comment threads the photos share.
#include "core/models/bookmark.h"
#include "core/models/media.h"
#include "core/models/paginated.h"
#include "core/models/user.h"
#include "core/storage/secure_store.h"
#include "core/storage/token_storage.h"
#include "support/fake_communities.h"
#include "support/fake_messages.h"
#include "support/fake_people.h"
#include "support/fake_photos.h"
#include "support/fake_service.h"
#include "support/seeded_fake_fixture.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QImage>
#include <QSet>
#include <QTest>

#include <memory>
#include <numeric>

using namespace pelm;
using namespace pelm::testing;

namespace {

// anna behind "tk", as the inbox has her, and vera behind "tv".
ViewerOf annaAndVera()
{
    // Asked with each request, so one running service can answer two accounts within a test. The
    // whole header value is compared, prefix included.
    return [](const LoggedRequest &r) -> std::optional<FeedViewer> {
        const QByteArray auth = r.header("authorization");
        if (auth == "Bearer tk")
            return FeedViewer{1, QStringLiteral("Анна Смирнова"), QStringLiteral("anna")};
        if (auth == "Bearer tv")
            return FeedViewer{3, QStringLiteral("Вера Орлова"), QStringLiteral("vera")};
        // A request with another token, or with none, has no viewer.
        return std::nullopt;
    };
}

// Each test builds its own, so an upload or a deletion in one test can't change the numbers
// another counts on. The helpers here and the inherited get() read as anna unless a client is
// passed, and turn the raw answers into the app's own records.
struct SeededPhotos : SeededFakeFixture {
    // Declared before the client that refers to it: members are destroyed in reverse order, so the
    // client goes first and is not left with a dangling reference.
    std::unique_ptr<TokenStorage> veraTokens;
    std::unique_ptr<ApiClient> vera;

    SeededPhotos()
    {
        installSeededInbox(service, QStringLiteral("tk"));
        // People, communities and photos take the same rule for who is asking, so a token means
        // the same person in all three. The inbox is given only anna's token.
        installPeople(service, annaAndVera());
        installCommunities(service, annaAndVera());
        installPhotos(service, annaAndVera());
        veraTokens = std::make_unique<TokenStorage>(std::make_unique<MemorySecureStore>());
        veraTokens->holdInMemory(QStringLiteral("tv"));
        // A second client with its own token storage, so vera's requests go out beside anna's
        // without signing anyone in or out.
        vera = std::make_unique<ApiClient>(*veraTokens, [] {});
    }

    // Returns the raw answer; callers read the new photos from its "data". The extra fields let a
    // test send a form that has parts but no files.
    Json upload(qint64 albumId, const QList<MultipartFile> &files, const QList<QPair<QString, QString>> &fields = {})
    {
        return form(QStringLiteral("/albums/%1/photos").arg(albumId), fields, files);
    }

    QList<Album> albums(const QString &username, ApiClient *as = nullptr)
    {
        return parseList(get(QStringLiteral("/users/%1/albums").arg(username), as)["data"], &Album::fromJson);
    }
    // An album answer has the album under "data" and its photos under "photos", with "meta" beside
    // them. The page reader expects its items under "data", so the photos are wrapped anew before
    // they are parsed.
    std::pair<Album, Paginated<Photo>> album(qint64 id, int page = 1)
    {
        const Json answer = get(QStringLiteral("/albums/%1?page=%2").arg(id).arg(page));
        return {Album::fromJson(answer["data"]),
                Paginated<Photo>::fromJson(Json{{"data", answer["photos"]}, {"meta", answer["meta"]}}, &Photo::fromJson)};
    }
    // The path has to come without a query of its own, since "?page=" is put straight after it.
    Paginated<Photo> photos(const QString &path, int page = 1)
    {
        return Paginated<Photo>::fromJson(get(QStringLiteral("%1?page=%2").arg(path).arg(page)), &Photo::fromJson);
    }
    Photo photo(qint64 id, ApiClient *as = nullptr)
    {
        return Photo::fromJson(get(QStringLiteral("/photos/%1").arg(id), as)["data"]);
    }
    // Bookmarks arrive as records that can hold a post or a photo; the member pointer picks the
    // photo out of each, and the result still has the page numbers. Only the first page is read.
    Paginated<Photo> bookmarked()
    {
        return bookmarkedOf(Paginated<Bookmark>::fromJson(get(QStringLiteral("/bookmarks?type=photo&page=1")),
                                                          &Bookmark::fromJson),
                            &Bookmark::photo);
    }
};

// Keeps the order of the list, which the tests on moving albums compare.
QStringList titles(const QList<Album> &albums)
{
    QStringList out;
    for (const Album &a : albums)
        out << a.title;
    return out;
}

QList<qint64> ids(const QList<Photo> &photos)
{
    QList<qint64> out;
    for (const Photo &p : photos)
        out << p.id;
    return out;
}

// Takes the first match. Tests that dereference the result straight away rely on the title being
// in the seed; those that expect a deleted album check for the empty value.
std::optional<Album> albumTitled(const QList<Album> &albums, const QString &title)
{
    for (const Album &a : albums) {
        if (a.title == title)
            return a;
    }
    return std::nullopt;
}

// An emoji nobody used has no entry in the list, so it counts as 0.
qint64 reactionCount(const Photo &photo, const QString &emoji)
{
    for (const ReactionCount &r : photo.reactions) {
        if (r.emoji == emoji)
            return r.count;
    }
    return 0;
}

// The heart is two code points: U+2764 and the variation selector U+FE0F that asks for the
// coloured form. Strings are compared exactly, so a heart without the selector would not match.
const QString kHeart = QStringLiteral("\u2764\uFE0F");

} // namespace

class TestFakePhotos : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    // ---- albums

    void albumsOfEveryone_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QStringList>("titles");
        // Titles, counts and the letters of "system" describe the same album at the same index and
        // must be equally long. The counts also add up to the galleries checked further down: 2 +
        // 22 + 6 + 5 + 0 is 35 for anna, 3 + 7 + 6 is 16 for maria.
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QString>("system");  // per album: y for a system one
        QTest::addColumn<bool>("own");
        QTest::newRow("own: one empty, one of two pages, a system one")
            << "anna" << QStringList{"Фото профиля", "Прогулки по городу", "Дача", "Кот Бублик", "Черновики"}
            << QList<int>{2, 22, 6, 5, 0} << "ynnnn" << true;
        QTest::newRow("someone else's, with a system one")
            << "maria" << QStringList{"Фото со стены", "Весна в городе", "Море"} << QList<int>{3, 7, 6} << "ynn" << false;
        QTest::newRow("someone without albums") << "olga" << QStringList{} << QList<int>{} << "" << false;
    }

    void albumsOfEveryone()
    {
        QFETCH(QString, username);
        QFETCH(QStringList, titles);
        QFETCH(QList<int>, counts);
        QFETCH(QString, system);
        QFETCH(bool, own);
        SeededPhotos f;
        const QList<Album> albums = f.albums(username);
        // The fetched column hides the helper of the same name, hence the leading colons. A failed
        // comparison leaves the test here, so the loop below can index the other columns by the
        // albums it got.
        QCOMPARE(::titles(albums), titles);
        for (qsizetype i = 0; i < albums.size(); ++i) {
            const Album &a = albums.at(i);
            QCOMPARE(a.photosCount, counts.at(i));
            QCOMPARE(a.isSystem, system.at(i) == QLatin1Char('y'));
            // An album that came without its user compares as an empty name and fails, instead of
            // being dereferenced.
            QCOMPARE(a.user ? a.user->usernameOrEmpty() : QString(), username);
            // Only the owner changes an album, and never a system one.
            const bool editable = own && !a.isSystem;
            QCOMPARE(a.can.update, editable);
            QCOMPARE(a.can.rename, editable);
            QCOMPARE(a.can.delete_, editable);
            // Positions must rise strictly; two albums sharing one would leave their order open.
            if (i > 0)
                QVERIFY(a.position > albums.at(i - 1).position);
            // A cover for every album with photos, and it is a picture.
            QCOMPARE(a.coverUrl.has_value(), a.photosCount > 0);
            // QImage::fromData gives a null image for bytes it can't decode, so this proves that
            // the address leads to a real picture.
            if (a.coverUrl)
                QVERIFY(!QImage::fromData(f.fetched(*a.coverUrl)).isNull());
        }
    }

    void coverIsTheChosenPhotoElseTheNewest()
    {
        SeededPhotos f;
        const QList<Album> albums = f.albums("anna");
        const Album dacha = *albumTitled(albums, "Дача");
        const Album walks = *albumTitled(albums, "Прогулки по городу");
        const auto [dachaRead, dachaPhotos] = f.album(dacha.id);
        QVERIFY(dacha.coverPhotoId);
        // Photos are listed newest first and the six of this album fit on one page, so last() is
        // the oldest. A cover chosen there can't be mistaken for the fallback to the newest.
        QCOMPARE(*dacha.coverPhotoId, dachaPhotos.data.last().id);
        QCOMPARE(dacha.coverUrl, dachaPhotos.data.last().url);
        const auto [walksRead, walkPhotos] = f.album(walks.id);
        QVERIFY(!walks.coverPhotoId);
        // With no chosen photo the id stays empty, yet the address is filled in from the newest,
        // the first on page one.
        QCOMPARE(walks.coverUrl, walkPhotos.data.first().url);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        // An empty text means that no JSON is sent with the request.
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("albums of a closed profile") << "GET" << "/users/irina/albums" << "" << 403;
        QTest::newRow("photos of a closed profile") << "GET" << "/users/irina/photos" << "" << 403;
        QTest::newRow("a photo of a closed profile") << "GET" << "/photos/9022" << "" << 403;
        QTest::newRow("an album of a closed profile") << "GET" << "/albums/9006" << "" << 403;
        QTest::newRow("comments on a photo of a closed profile")
            << "POST" << "/photos/9022/comments" << R"({"body": "Привет"})" << 403;
        QTest::newRow("albums of someone who blocked the viewer") << "GET" << "/users/igor/albums" << "" << 403;
        // A thing that does not exist answers 404, while one that exists but is closed to the
        // viewer answers 403, as in the rows above.
        QTest::newRow("albums of no one") << "GET" << "/users/nobody/albums" << "" << 404;
        QTest::newRow("no such album") << "GET" << "/albums/999999" << "" << 404;
        QTest::newRow("no such photo") << "GET" << "/photos/999999" << "" << 404;
        QTest::newRow("comments on no photo") << "GET" << "/photos/999999/comments" << "" << 404;
        QTest::newRow("photos of a private community") << "GET" << "/communities/alumni-2012/photos" << "" << 403;
        QTest::newRow("photos of no community") << "GET" << "/communities/nope/photos" << "" << 404;
        // Three spaces count as no title, which fits the trimming that
        // albumCreatedRenamedDeleted() sees.
        QTest::newRow("a blank album title") << "POST" << "/albums" << R"({"title": "   "})" << 422;
        QTest::newRow("an album title of 81") << "POST" << "/albums"
                                              << QStringLiteral(R"({"title": "%1"})").arg(QString(81, QChar(u'я')))
                                              << 422;
        QTest::newRow("renaming someone else's album") << "PATCH" << "/albums/9002" << R"({"title": "Моё"})" << 403;
        QTest::newRow("renaming a system album") << "PATCH" << "/albums/1" << R"({"title": "Моё"})" << 403;
        QTest::newRow("deleting a system album") << "DELETE" << "/albums/1" << "" << 403;
        // The same album answers 403 to renaming and deleting but 422 to a move: its place is
        // fixed, even for the owner.
        QTest::newRow("moving a system album") << "POST" << "/albums/1/move" << R"({"direction": "down"})" << 422;
        QTest::newRow("moving sideways") << "POST" << "/albums/2/move" << R"({"direction": "left"})" << 422;
        QTest::newRow("moving someone else's album") << "POST" << "/albums/9002/move" << R"({"direction": "up"})"
                                                     << 403;
        QTest::newRow("a caption on someone else's photo") << "PATCH" << "/photos/9004" << R"({"description": "Моё"})"
                                                           << 403;
        // Photo 3 is anna's own, so the length of the caption is what gets refused and not her
        // right to change it.
        QTest::newRow("a caption of 1001") << "PATCH" << "/photos/3"
                                           << QStringLiteral(R"({"description": "%1"})").arg(QString(1001, QChar(u'я')))
                                           << 422;
        QTest::newRow("deleting someone else's photo") << "DELETE" << "/photos/9004" << "" << 403;
        QTest::newRow("someone else's photo as a cover") << "POST" << "/photos/9004/cover" << "" << 403;
        QTest::newRow("someone else's photo as the avatar") << "POST" << "/photos/9004/avatar" << "" << 403;
        QTest::newRow("bookmarking no photo") << "POST" << "/bookmarks" << R"({"type": "photo", "id": 999999})" << 404;
    }

    void refusals()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, body);
        QFETCH(int, status);
        SeededPhotos f;
        // Read before the request, to be compared with the list afterwards.
        const QStringList before = titles(f.albums("anna"));
        // The body goes through toStdString() because the JSON parser takes UTF-8 and the rows
        // hold Cyrillic text.
        const auto refused = f.refusal([&] { f.send(method, path, body.isEmpty() ? Json() : Json::parse(body.toStdString())); });
        QVERIFY(refused);
        // An error without a status reads as 0, which no row expects, so a connection that merely
        // failed can't pass for a refusal.
        QCOMPARE(refused->statusCode.value_or(0), status);
        QVERIFY(!refused->message.isEmpty());
        // A refusal changes nothing.
        QCOMPARE(titles(f.albums("anna")), before);
        // Photo 3 is the one the row with the overlong caption aims at, so its seeded text must
        // still stand.
        QCOMPARE(f.photo(3).descriptionOrEmpty(), QStringLiteral("Патриаршие пруды ранним утром"));
    }

    // ---- lists of photos

    void pagesHoldEveryPhotoOnce_data()
    {
        QTest::addColumn<QString>("path");
        // One entry per page, with the number of photos on it; the size of the list is the
        // expected last page. 22 photos at 15 a page make 15 and 7, and 35 make 15, 15 and 5. An
        // empty list still has one page, with 0 on it.
        QTest::addColumn<QList<int>>("pages");
        QTest::newRow("an album of two pages") << "/albums/2" << QList<int>{15, 7};
        QTest::newRow("an empty album") << "/albums/5" << QList<int>{0};
        QTest::newRow("the own gallery, every album") << "/users/anna/photos" << QList<int>{15, 15, 5};
        QTest::newRow("someone else's gallery") << "/users/maria/photos" << QList<int>{15, 1};
        QTest::newRow("an empty gallery") << "/users/olga/photos" << QList<int>{0};
        QTest::newRow("a community's page") << "/communities/walks/photos" << QList<int>{4};
        QTest::newRow("the viewer's own community") << "/communities/photowalks/photos" << QList<int>{5};
    }

    void pagesHoldEveryPhotoOnce()
    {
        QFETCH(QString, path);
        QFETCH(QList<int>, pages);
        SeededPhotos f;
        // Album answers are shaped differently from the plain photo lists, so they go through
        // album() instead of photos().
        const bool album = path.startsWith(QLatin1String("/albums/"));
        const int total = std::accumulate(pages.cbegin(), pages.cend(), 0);
        // Kept across the pages, so a photo repeated at the seam of two pages is caught as well as
        // one repeated within a page.
        QSet<qint64> seen;
        // Null until the first photo is read. It is carried from page to page too, so the first
        // photo of page two is held against the last of page one.
        QDateTime previous;
        for (int number = 1; number <= pages.size(); ++number) {
            // Splitting "/albums/2" at the slashes gives an empty part, "albums" and "2", so
            // section 2 is the id.
            const Paginated<Photo> page = album ? f.album(path.section('/', 2).toLongLong(), number).second
                                                : f.photos(path, number);
            QCOMPARE(page.data.size(), pages.at(number - 1));
            QCOMPARE(page.meta.currentPage, number);
            QCOMPARE(page.meta.lastPage, pages.size());
            QCOMPARE(page.meta.perPage, 15);
            QCOMPARE(page.meta.total, total);
            for (const Photo &p : page.data) {
                QVERIFY2(!seen.contains(p.id), qPrintable(QString::number(p.id)));
                seen.insert(p.id);
                QVERIFY(p.url && p.url->startsWith(QLatin1String("http")));
                QVERIFY(p.widthOrZero() > 0 && p.heightOrZero() > 0);
                // Newest first.
                QVERIFY(p.createdAt);
                // Equal times are allowed, as photos may share a moment.
                QVERIFY(previous.isNull() || *p.createdAt <= previous);
                previous = *p.createdAt;
                QVERIFY(p.owner);
                if (path.startsWith(QLatin1String("/communities/"))) {
                    QVERIFY(p.owner->isCommunity());
                    // Here the section is closed at both ends, since "/communities/walks/photos"
                    // has another part after the slug.
                    QCOMPARE(p.owner->slugOrEmpty(), path.section('/', 2, 2));
                    // A photo on a community's page is owned by the community but still names a
                    // user.
                    QVERIFY(p.communityId && p.user);
                } else {
                    QCOMPARE(p.owner->type, QStringLiteral("user"));
                }
                if (album)
                    QCOMPARE(p.albumIdOrZero(), path.section('/', 2).toLongLong());
            }
        }
        // A page past the last is empty, its numbers still the same.
        const Paginated<Photo> past = album ? f.album(path.section('/', 2).toLongLong(), pages.size() + 1).second
                                            : f.photos(path, pages.size() + 1);
        // For an album with pages of 15 and 7 this is page 3. The total stays 22, so a reader that
        // runs past the end still knows the size.
        QVERIFY(past.data.isEmpty());
        QCOMPARE(past.meta.total, total);
    }

    // ---- one photo

    void onePhoto_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("owner");       // user name or community slug
        QTest::addColumn<QString>("album");       // its title, "" for none
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("likes");
        QTest::addColumn<int>("comments");
        // Neighbours follow the order of the list, newest first: album 2 holds the ids 3 to 24, so
        // photo 3 has nothing before it, photo 4 lies between 3 and 5, and photo 24 has nothing
        // after it.
        QTest::addColumn<qint64>("prev");         // 0: none
        QTest::addColumn<qint64>("next");
        QTest::addColumn<bool>("own");
        QTest::addColumn<bool>("bookmarked");
        QTest::addColumn<bool>("avatar");
        QTest::newRow("own, first of its album, reactions and a thread")
            << qint64(3) << "anna" << "Прогулки по городу" << "Патриаршие пруды ранним утром" << 3 << 3 << qint64(0)
            << qint64(4) << true << false << false;
        QTest::newRow("own, between two") << qint64(4) << "anna" << "Прогулки по городу" << "" << 0 << 0 << qint64(3)
                                          << qint64(5) << true << false << false;
        QTest::newRow("own, last of its album") << qint64(24) << "anna" << "Прогулки по городу" << "" << 0 << 0
                                                << qint64(23) << qint64(0) << true << false << false;
        QTest::newRow("someone else's, bookmarked, with a comment")
            << qint64(9004) << "maria" << "Весна в городе" << "Сакура в Аптекарском огороде" << 4 << 1 << qint64(0)
            << qint64(9005) << false << true << false;
        QTest::newRow("someone's current avatar, alone in its album")
            << qint64(9017) << "sergey" << "Фото профиля" << "" << 0 << 0 << qint64(0) << qint64(0) << false << false
            << true;
        // Without an album the neighbours come from the community's page, hence 9025 as the next
        // one.
        QTest::newRow("on a community's page, in no album")
            << qint64(9024) << "walks" << "" << "Сбор у моста в субботу" << 2 << 0 << qint64(0) << qint64(9025) << false
            << true << false;
    }

    void onePhoto()
    {
        QFETCH(qint64, id);
        QFETCH(QString, owner);
        QFETCH(QString, album);
        QFETCH(QString, caption);
        QFETCH(int, likes);
        QFETCH(int, comments);
        QFETCH(qint64, prev);
        QFETCH(qint64, next);
        QFETCH(bool, own);
        QFETCH(bool, bookmarked);
        QFETCH(bool, avatar);
        SeededPhotos f;
        const Photo p = f.photo(id);
        QCOMPARE(p.id, id);
        QVERIFY(p.owner);
        QCOMPARE(p.owner->isCommunity() ? p.owner->slugOrEmpty() : p.owner->usernameOrEmpty(), owner);
        QCOMPARE(p.albumTitleOrEmpty(), album);
        // The id of the album must be missing when there is no album, not merely its title.
        QCOMPARE(p.albumId.has_value(), !album.isEmpty());
        QCOMPARE(p.descriptionOrEmpty(), caption);
        QCOMPARE(p.likesCount, likes);
        // The likes are the sum over every emoji, not the hearts alone. Photo 9004 has three
        // hearts and one other reaction, which makes its 4 likes.
        qint64 counted = 0;
        for (const ReactionCount &r : p.reactions)
            counted += r.count;
        QCOMPARE(counted, qint64(likes));
        QCOMPARE(p.reactionSummary.isEmpty(), likes == 0);
        // None of these photos starts with a reaction of the viewer.
        QVERIFY(!p.myReaction);
        QCOMPARE(p.commentsCount, comments);
        // The answer always knows the neighbours, even where there are none.
        QVERIFY(p.hasNeighbourKeys);
        // A neighbour that is null reads as 0 here, and so would a missing key; the check of
        // hasNeighbourKeys above tells the two apart.
        QCOMPARE(p.prevId.value_or(0), prev);
        QCOMPARE(p.nextId.value_or(0), next);
        QCOMPARE(p.can.edit, own);
        QCOMPARE(p.can.delete_, own);
        QCOMPARE(p.isBookmarked, bookmarked);
        QCOMPARE(p.isAvatar, avatar);
        QVERIFY(!QImage::fromData(f.fetched(p.urlOrEmpty())).isNull());
    }

    void seededPicturesArePhotosOfTheirOwn()
    {
        SeededPhotos f;
        QSet<QRgb> middles;
        // The first eight photos of the first page; eight are enough to see whether the pictures
        // vary.
        const QList<Photo> walk = f.album(2).second.data.mid(0, 8);
        for (const Photo &p : walk) {
            const QImage image = QImage::fromData(f.fetched(p.urlOrEmpty()));
            // The size in the record must be that of the file itself, not just a plausible pair of
            // numbers.
            QCOMPARE(image.width(), p.widthOrZero());
            QCOMPARE(image.height(), p.heightOrZero());
            // Not one flat colour: a sky above and the land below.
            QVERIFY(image.pixel(image.width() / 2, 2) != image.pixel(image.width() / 2, image.height() - 3));
            // Smooth scaling to a single pixel blends the whole picture into about its average
            // colour, and the set keeps each such colour once.
            middles.insert(image.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixel(0, 0));
        }
        // Up to two of the eight may share an average with another picture before this fails.
        QVERIFY2(middles.size() >= 6, "the pictures should differ from each other");
    }

    // ---- changes show on the next read

    void uploadShowsInTheNextRead_data()
    {
        QTest::addColumn<qint64>("albumId");
        QTest::addColumn<bool>("coverFollows"); // the new photo becomes the cover
        QTest::newRow("into the empty album") << qint64(5) << true;
        QTest::newRow("into an album whose cover is the newest") << qint64(2) << true;
        // Album 3 is the one with its oldest photo set as the cover, so a newer photo must not
        // displace it.
        QTest::newRow("into an album with a chosen cover") << qint64(3) << false;
    }

    void uploadShowsInTheNextRead()
    {
        QFETCH(qint64, albumId);
        QFETCH(bool, coverFollows);
        SeededPhotos f;
        // Read before the upload: the counts and the cover are checked as differences from here,
        // so the same steps fit an empty and a full album.
        const Album before = f.album(albumId).first;
        const qint64 galleryBefore = f.photos("/users/anna/photos").meta.total;
        // The two pictures differ in format, colour and size, so a mix-up of the files or of their
        // order would show in the checks below.
        const QByteArray png = encodedPicture(QSize(640, 480), QColor(200, 40, 40), "PNG");
        const QByteArray jpeg = encodedPicture(QSize(300, 500), QColor(40, 40, 200), "JPG");
        const QList<Photo> sent = parseList(
            f.upload(albumId, {MultipartFile{"photos[]", png, "red.png", {}, {}, PartType::Untyped},
                               MultipartFile{"photos[]", jpeg, "blue.jpg", {}, {}, PartType::Untyped}})["data"],
            &Photo::fromJson);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).widthOrZero(), 640);
        QCOMPARE(sent.at(1).heightOrZero(), 500);
        QVERIFY(sent.at(0).can.edit && sent.at(0).can.delete_);
        QCOMPARE(sent.at(0).albumIdOrZero(), albumId);
        // Stored byte for byte.
        QCOMPARE(f.fetched(sent.at(0).urlOrEmpty()), png);
        // The JPEG makes this check sharp: encoding it again would hardly give back the same
        // bytes.
        QCOMPARE(f.fetched(sent.at(1).urlOrEmpty()), jpeg);

        const auto [after, page] = f.album(albumId);
        QCOMPARE(after.photosCount, before.photosCount + 2);
        QCOMPARE(page.meta.total, before.photosCount + 2);
        // In the order sent, ahead of what the album held.
        QCOMPARE(ids(page.data).mid(0, 2), ids(sent));
        // Both sides are booleans: the cover is the first file sent exactly when the row says that
        // the cover follows.
        QCOMPARE(after.coverUrl == sent.at(0).url, coverFollows);
        if (!coverFollows)
            QCOMPARE(after.coverUrl, before.coverUrl);
        // The albums' cards and the gallery follow as well.
        const Album card = *albumTitled(f.albums("anna"), before.title);
        QCOMPARE(card.photosCount, after.photosCount);
        QCOMPARE(card.coverUrl, after.coverUrl);
        QCOMPARE(f.photos("/users/anna/photos").meta.total, galleryBefore + 2);
        // The profile keeps a count of its own in its answer, which must move together with the
        // gallery.
        QCOMPARE(f.get("/users/anna")["data"]["photos_count"].get<qint64>(), galleryBefore + 2);
    }

    void uploadRefusals_data()
    {
        QTest::addColumn<qint64>("albumId");
        QTest::addColumn<int>("files");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<int>("status");
        // 21 files are one too many; twentyAtOnceAreTaken() shows that 20 still pass.
        QTest::newRow("twenty at once is the most") << qint64(5) << 21 << true << 422;
        QTest::newRow("a form without files") << qint64(5) << 0 << true << 422;
        QTest::newRow("a file that is no picture") << qint64(5) << 1 << false << 422;
        QTest::newRow("into someone else's album") << qint64(9002) << 1 << true << 403;
        // The owner may not upload here either: system albums are closed to hand-picked photos.
        QTest::newRow("into a system album") << qint64(1) << 1 << true << 403;
        QTest::newRow("into no album") << qint64(999999) << 1 << true << 404;
    }

    void uploadRefusals()
    {
        QFETCH(qint64, albumId);
        QFETCH(int, files);
        QFETCH(bool, picture);
        QFETCH(int, status);
        SeededPhotos f;
        // The total of the gallery is taken first, to show that a refused form leaves no photo
        // behind, not even some of its 21.
        const qint64 before = f.photos("/users/anna/photos").meta.total;
        QList<MultipartFile> parts;
        for (int i = 0; i < files; ++i) {
            // The plain text is sent under a .png name too, so the refusal has to come from the
            // content of the file.
            parts.append({"photos[]", picture ? encodedPicture(QSize(40, 30), Qt::green, "PNG") : QByteArray("just text"),
                          QStringLiteral("photo%1.png").arg(i), {}, {}, PartType::Untyped});
        }
        // The caption field gives the form a part even when there are no files, so that row tests
        // missing photos and not an empty body.
        const auto refused = f.refusal([&] { f.upload(albumId, parts, {{"caption", "без файлов"}}); });
        QVERIFY(refused);
        QCOMPARE(refused->statusCode.value_or(0), status);
        QCOMPARE(f.photos("/users/anna/photos").meta.total, before);
    }

    void twentyAtOnceAreTaken()
    {
        SeededPhotos f;
        QList<MultipartFile> parts;
        // All twenty share one name, and that name says jpg while the bytes are PNG; neither may
        // stop the upload. The widths run from 40 to 59, so no two files are the same picture.
        for (int i = 0; i < 20; ++i)
            parts.append({"photos[]", encodedPicture(QSize(40 + i, 30), Qt::yellow, "PNG"), "photo.jpg", {}, {}, PartType::FromName});
        QCOMPARE(f.upload(5, parts)["data"].size(), 20u);
        // Album 5 starts empty, so its count is exactly the number of files sent.
        QCOMPARE(f.album(5).first.photosCount, 20);
    }

    void albumCreatedRenamedDeleted()
    {
        SeededPhotos f;
        // The spaces around the title are sent on purpose: the answer must have them trimmed.
        const Album made = Album::fromJson(f.send("POST", "/albums", Json{{"title", "  Поход в горы  "}})["data"]);
        QCOMPARE(made.title, QStringLiteral("Поход в горы"));
        QCOMPARE(made.photosCount, 0);
        QVERIFY(!made.coverUrl);
        QVERIFY(made.can.update && made.can.rename && made.can.delete_);
        // A new album goes to the end of the list, and the whole record there must equal the one
        // the creation answered.
        QCOMPARE(f.albums("anna").last(), made);

        const Album renamed = Album::fromJson(
            f.send("PATCH", QStringLiteral("/albums/%1").arg(made.id), Json{{"title", "Горы"}})["data"]);
        QCOMPARE(renamed.title, QStringLiteral("Горы"));
        QCOMPARE(f.album(made.id).first.title, QStringLiteral("Горы"));
        QCOMPARE(titles(f.albums("anna")).last(), QStringLiteral("Горы"));

        // Deleting an album takes its photos along.
        const QList<Photo> dacha = f.album(3).second.data;
        // The photos were read just before, because their ids can't be looked up once the album is
        // gone.
        f.send("DELETE", "/albums/3");
        QVERIFY(!albumTitled(f.albums("anna"), "Дача"));
        const auto gone = f.refusal([&] { f.photo(dacha.first().id); });
        QVERIFY(gone);
        QCOMPARE(gone->statusCode.value_or(0), 404);
        // The six photos leave the gallery as well, so 35 becomes 29.
        QCOMPARE(f.photos("/users/anna/photos").meta.total, 35 - dacha.size());
    }

    void moveAlbums_data()
    {
        QTest::addColumn<qint64>("albumId");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QStringList>("order");
        const QString profile = QStringLiteral("Фото профиля");
        const QString walks = QStringLiteral("Прогулки по городу");
        const QString dacha = QStringLiteral("Дача");
        const QString cat = QStringLiteral("Кот Бублик");
        const QString drafts = QStringLiteral("Черновики");
        // A move swaps an album with its neighbour: album 3 stands third, and going up puts it
        // before album 2.
        QTest::newRow("up from the middle") << qint64(3) << "up" << QStringList{profile, dacha, walks, cat, drafts};
        QTest::newRow("down from the middle") << qint64(3) << "down" << QStringList{profile, walks, cat, dacha, drafts};
        // The album above is the system one, which keeps the first place. The request still
        // succeeds and answers the unchanged order, unlike a move of the system album itself,
        // which is refused.
        QTest::newRow("the first that moves stays first, past the system one")
            << qint64(2) << "up" << QStringList{profile, walks, dacha, cat, drafts};
        QTest::newRow("the last stays last") << qint64(5) << "down" << QStringList{profile, walks, dacha, cat, drafts};
    }

    void moveAlbums()
    {
        QFETCH(qint64, albumId);
        QFETCH(QString, direction);
        QFETCH(QStringList, order);
        SeededPhotos f;
        // The move answers with the whole list of albums, so a caller needs no second read.
        const QList<Album> answered = parseList(
            f.send("POST", QStringLiteral("/albums/%1/move").arg(albumId), Json{{"direction", direction.toStdString()}})["data"],
            &Album::fromJson);
        QCOMPARE(titles(answered), order);
        // Compares whole records and not only titles, so positions and covers in the answer must
        // match the next read as well.
        QCOMPARE(f.albums("anna"), answered);
    }

    void coverCaptionAndDeletion()
    {
        SeededPhotos f;
        // A chosen cover replaces the newest.
        f.send("POST", "/photos/10/cover");
        // Not const, because it is read again after the chosen cover is deleted.
        Album walks = f.album(2).first;
        QCOMPARE(walks.coverPhotoId.value_or(0), 10);
        QCOMPARE(walks.coverUrl, f.photo(10).url);

        // Captions are trimmed like album titles, both in the answer and in what is stored.
        const Photo described = Photo::fromJson(f.send("PATCH", "/photos/4", Json{{"description", "  Мост  "}})["data"]);
        QCOMPARE(described.descriptionOrEmpty(), QStringLiteral("Мост"));
        QCOMPARE(f.photo(4).descriptionOrEmpty(), QStringLiteral("Мост"));
        // A null takes the caption away: the field is then absent, not an empty text.
        f.send("PATCH", "/photos/4", Json{{"description", nullptr}});
        QVERIFY(!f.photo(4).description);

        // The chosen cover deleted: the newest is the cover again; the
        // neighbours close the gap.
        f.send("DELETE", "/photos/10");
        walks = f.album(2).first;
        // 22 photos less the deleted one.
        QCOMPARE(walks.photosCount, 21);
        QVERIFY(!walks.coverPhotoId);
        // Photo 3 heads the album, so it is the newest and takes over as the cover.
        QCOMPARE(walks.coverUrl, f.photo(3).url);
        // Checked from both sides: 9 must point forward to 11, and 11 back to 9.
        QCOMPARE(f.photo(9).nextId.value_or(0), 11);
        QCOMPARE(f.photo(11).prevId.value_or(0), 9);
        const auto gone = f.refusal([&] { f.photo(10); });
        QVERIFY(gone);
        QCOMPARE(gone->statusCode.value_or(0), 404);
    }

    void reactionsToggle()
    {
        SeededPhotos f;
        // Every reaction goes to the same photo of maria, which starts with three hearts and one
        // other, 4 in all, and none from anna.
        auto react = [&f](const Json &body) {
            return ReactionState::fromJson(f.send("POST", "/photos/9004/reactions", body));
        };
        // No emoji: the heart; another emoji replaces it; the same takes it back.
        ReactionState state = react(Json::object());
        QCOMPARE(state.myReaction.value_or(QString()), kHeart);
        QCOMPARE(state.likesCount, 5);
        QCOMPARE(state.summary.first(), kHeart);
        Photo p = f.photo(9004);
        QCOMPARE(p.myReaction.value_or(QString()), kHeart);
        QCOMPARE(p.likesCount, 5);
        // Three seeded hearts and the viewer's own.
        QCOMPARE(reactionCount(p, kHeart), 4);

        // Replacing moves one reaction and adds none: the hearts fall back from 4 to 3, the other
        // emoji rises from 1 to 2, and the total stays 5.
        state = react(Json{{"emoji", "😍"}});
        QCOMPARE(state.myReaction.value_or(QString()), QStringLiteral("😍"));
        QCOMPARE(state.likesCount, 5);
        p = f.photo(9004);
        QCOMPARE(reactionCount(p, kHeart), 3);
        QCOMPARE(reactionCount(p, QStringLiteral("😍")), 2);

        // The same request a second time acts as an undo, which brings the total back to the
        // seeded 4.
        state = react(Json{{"emoji", "😍"}});
        QVERIFY(!state.myReaction);
        QCOMPARE(state.likesCount, 4);
        QVERIFY(!f.photo(9004).myReaction);

        // The reactors: the people of the seed, the viewer first once reacted.
        react(Json{{"emoji", "🔥"}});
        const auto reactors = Paginated<Reactor>::fromJson(f.get("/photos/9004/reactions?page=1"), &Reactor::fromJson);
        // The four people of the seed and anna, who has just reacted again.
        QCOMPARE(reactors.meta.total, 5);
        QCOMPARE(reactors.data.first().emoji, QStringLiteral("🔥"));
        QCOMPARE(reactors.data.first().user.usernameOrEmpty(), QStringLiteral("anna"));
    }

    void bookmarksOfPhotos()
    {
        SeededPhotos f;
        const Paginated<Photo> seeded = f.bookmarked();
        // The extra parentheses keep the commas inside the braces from being taken as separators
        // of the macro's arguments.
        QCOMPARE(ids(seeded.data), (QList<qint64>{9004, 9011, 9024}));
        QCOMPARE(seeded.meta.total, 3);
        for (const Photo &p : seeded.data)
            QVERIFY(p.isBookmarked);
        // Bookmarks of posts stay the feed's.
        const auto posts = Paginated<Bookmark>::fromJson(f.get("/bookmarks?type=post&page=1"), &Bookmark::fromJson);
        QVERIFY(!posts.data.isEmpty());
        // A bookmark holds just the kind it was asked for, so the photo stays empty on a post.
        QVERIFY(posts.data.first().post && !posts.data.first().photo);

        f.send("POST", "/bookmarks", Json{{"type", "photo"}, {"id", 3}});
        // A bookmark is removed by the type and id of what it marks, sent as a body with the
        // DELETE; it needs no id of its own.
        f.send("DELETE", "/bookmarks", Json{{"type", "photo"}, {"id", 9011}});
        QCOMPARE(ids(f.bookmarked().data), (QList<qint64>{3, 9004, 9024}));
        QVERIFY(f.photo(3).isBookmarked);
        QVERIFY(!f.photo(9011).isBookmarked);
        // A deleted photo leaves the bookmarks.
        f.send("DELETE", "/photos/3");
        // The bookmark on photo 3 was set a few lines up; without this clean-up the list would
        // still name a photo that answers 404.
        QCOMPARE(ids(f.bookmarked().data), (QList<qint64>{9004, 9024}));
    }

    void commentCountFollowsTheThread()
    {
        SeededPhotos f;
        QCOMPARE(f.photo(5).commentsCount, 0);
        const Json added = f.send("POST", "/photos/5/comments", Json{{"body", "Красиво!"}});
        const qint64 comment = added["data"]["id"].get<qint64>();
        // A reply, tied to the first comment by its parent_id.
        f.send("POST", "/photos/5/comments", Json{{"body", "Спасибо"}, {"parent_id", comment}});
        // Replies count too: one comment and one answer to it make 2.
        QCOMPARE(f.photo(5).commentsCount, 2);
        // Album 2 starts with the photos 3, 4 and 5, so photo 5 is at index 2. The count in the
        // list must agree with the one on the photo's own page.
        QCOMPARE(f.album(2).second.data.at(2).commentsCount, 2);
        f.send("DELETE", QStringLiteral("/comments/%1").arg(comment));
        // Deleting the first comment takes its reply along, so the count drops from 2 to 0 and not
        // to 1.
        QCOMPARE(f.photo(5).commentsCount, 0);
    }

    void avatarGoesToTheProfile()
    {
        SeededPhotos f;
        // Before the change anna has no avatar; a missing key and a null both pass as that.
        QVERIFY(f.get("/me")["data"].value("avatar_url", Json()).is_null());
        const Photo set = Photo::fromJson(f.send("POST", "/photos/6/avatar")["data"]);
        QVERIFY(set.isAvatar);
        const QString avatar = QString::fromStdString(f.get("/me")["data"]["avatar_url"].get<std::string>());
        QVERIFY(avatar.contains(QLatin1String("/storage/people/")));
        // The bytes are compared and not the addresses, since the profile may serve the picture
        // from a place of its own.
        QCOMPARE(f.fetched(avatar), f.fetched(set.urlOrEmpty()));
        // The user record inside a photo must follow the new avatar too, here with the address of
        // the photo.
        QCOMPARE(f.photo(6).user->avatarUrl, set.url);

        f.send("POST", "/photos/7/avatar");
        // There is one avatar at a time: choosing photo 7 takes the mark off photo 6.
        QVERIFY(!f.photo(6).isAvatar);
        QVERIFY(f.photo(7).isAvatar);
    }

    void profilesCountTheGallery()
    {
        SeededPhotos f;
        // The sum of anna's five albums, the system one included.
        QCOMPARE(f.get("/me")["data"]["photos_count"].get<int>(), 35);
        QCOMPARE(f.get("/users/anna")["data"]["photos_count"].get<int>(), 35);
        QCOMPARE(f.get("/users/maria")["data"]["photos_count"].get<int>(), 16);
        // Someone without photos must still get a number: a missing or null count would throw in
        // get<int>().
        QCOMPARE(f.get("/users/kate")["data"]["photos_count"].get<int>(), 0);
    }

    void anotherAccountSeesTheGalleryReadOnly()
    {
        SeededPhotos f;
        // The people know anna, and the photos her gallery, once she has
        // asked for a profile.
        f.get("/users/anna");
        const QList<Album> hers = f.albums("anna", f.vera.get());
        // Both accounts see the same albums in the same order; only the rights differ.
        QCOMPARE(titles(hers), titles(f.albums("anna")));
        for (const Album &a : hers)
            QVERIFY(!a.can.update && !a.can.rename && !a.can.delete_);
        // vera has a gallery of her own, under ids of her own.
        const QList<Album> own = f.albums("vera", f.vera.get());
        QCOMPARE(own.size(), 5);
        // The second album is taken because the first in anna's list is a system one, which its
        // owner can't rename either.
        QVERIFY(own.at(1).can.rename);
        QVERIFY(own.first().id != hers.first().id);
        // Her reaction counts for everyone, and is only hers.
        await(f.vera->post("/photos/3/reactions", RequestBody(Json::object())));
        // Three reactions from the seed and vera's make 4.
        QCOMPARE(f.photo(3).likesCount, 4);
        QVERIFY(!f.photo(3).myReaction);
        // The request named no emoji, so her reaction is the heart. It shows only when the photo
        // is read through her client; the check above reads the same photo as anna and finds none.
        QCOMPARE(f.photo(3, f.vera.get()).myReaction.value_or(QString()), kHeart);
        QVERIFY(!f.photo(3, f.vera.get()).can.edit);
    }
};

// QImage decodes and draws in memory without a window system, so a core application is enough for
// these tests.
QTEST_GUILESS_MAIN(TestFakePhotos)
#include "tst_fake_photos.moc"
