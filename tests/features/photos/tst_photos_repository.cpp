// The album and photo requests against the fake service: what each one
// sends, how the answers are read (an album's page numbers beside its
// photos, album lists whatever their page says), uploads of many files in
// one streamed body, and which answers fail.
#include "core/network/api_exception.h"
#include "core/network/upload_file.h"
#include "features/photos/data/photos_repository.h"
#include "support/fake_service.h"
#include "support/repository_fixture.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <stdexcept>

using namespace pelm;
using namespace pelm::testing;

namespace {

// Builds the smallest photo record the tests need; the url follows from the id, so photoJson(11)
// points at /storage/p11.jpg and two records never share one.
Json photoJson(qint64 id)
{
    return Json{{"id", id}, {"url", "/storage/p" + std::to_string(id) + ".jpg"}, {"likes_count", 2}};
}

// The photos_count is a fixed 3, whatever photos a test sends beside the album, so it must not be
// compared with the number of photos read.
Json albumJson(qint64 id, const char *title = "Море")
{
    return Json{{"id", id}, {"title", title}, {"photos_count", 3}};
}

// Bytes that differ from part to part, so that a part sent in the wrong
// place or cut short shows.
QByteArray patterned(qsizetype size, int seed)
{
    // The buffer starts uninitialized, which holds only because the loop below writes each byte of
    // it.
    QByteArray bytes(size, Qt::Uninitialized);
    // Values run modulo 251, and the seed shifts the start by 7: seed 0 gives 0, 31, 62 and seed 1
    // gives 7, 38, 69. Seeds 0 to 19 reach at most 133 before the modulo, so twenty parts all
    // begin differently. The pattern repeats each 251 bytes, which does not divide a block such as
    // 4096, so a block that is lost or doubled shifts what follows.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + seed * 7) % 251);
    return bytes;
}

using Fixture = RepositoryFixture<PhotosRepository>;

// Where a call is expected to arrive; recordAnswersWithoutDataFail pairs it with a name from
// calls().
struct Route {
    QString method;
    QString path;
};

using Call = RepositoryCall<PhotosRepository>;

// Every call by name, on album 4, photo 9, the user "anna" and the
// community "walks" unless its name says otherwise.
const QHash<QString, Call> &calls()
{
    // Built once, on first use. The lambdas capture nothing and take the repository as an
    // argument, so the same entry serves each test's own fixture. ignoreResult brings the
    // different result types to the one that Call returns, which lets them share a table.
    static const QHash<QString, Call> all{
        {"albums", [](PhotosRepository &r) { return ignoreResult(r.albums("anna")); }},
        {"albums odd", [](PhotosRepository &r) { return ignoreResult(r.albums("a/../b")); }},
        {"create", [](PhotosRepository &r) { return ignoreResult(r.createAlbum("Море")); }},
        {"rename", [](PhotosRepository &r) { return ignoreResult(r.renameAlbum(4, "Лето")); }},
        {"delete album", [](PhotosRepository &r) { return ignoreResult(r.deleteAlbum(4)); }},
        {"move up", [](PhotosRepository &r) { return ignoreResult(r.moveAlbum(4, "up")); }},
        {"move down", [](PhotosRepository &r) { return ignoreResult(r.moveAlbum(4, "down")); }},
        {"album", [](PhotosRepository &r) { return ignoreResult(r.album(4, 2)); }},
        {"user photos", [](PhotosRepository &r) { return ignoreResult(r.userPhotos("anna", 3)); }},
        {"user photos odd", [](PhotosRepository &r) { return ignoreResult(r.userPhotos("..", 1)); }},
        {"community photos", [](PhotosRepository &r) { return ignoreResult(r.communityPhotos("walks", 1)); }},
        {"community photos odd", [](PhotosRepository &r) { return ignoreResult(r.communityPhotos("a b/c", 2)); }},
        {"photo", [](PhotosRepository &r) { return ignoreResult(r.photo(9)); }},
        {"describe", [](PhotosRepository &r) { return ignoreResult(r.describe(9, QStringLiteral("Закат"))); }},
        {"describe none", [](PhotosRepository &r) { return ignoreResult(r.describe(9, std::nullopt)); }},
        {"describe empty", [](PhotosRepository &r) { return ignoreResult(r.describe(9, QString(""))); }},
        {"delete photo", [](PhotosRepository &r) { return ignoreResult(r.deletePhoto(9)); }},
        {"cover", [](PhotosRepository &r) { return ignoreResult(r.setCover(9)); }},
        {"avatar", [](PhotosRepository &r) { return ignoreResult(r.setAvatar(9)); }},
    };
    // Tests look entries up with value(), which gives a default-constructed Call for an unknown
    // name instead of failing, so a name in a data row must match a key here exactly.
    return all;
}

} // namespace

// Tests that send requests build their own Fixture, so registered answers and the request log
// never carry over from one row to the next. The request counts compared below rely on that.
class TestPhotosRepository : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this slot once, ahead of the other tests, so it applies before the first
    // request goes out.
    void initTestCase() { noProxy(); }

    // The operation is a key of calls(); the other columns are what the service must have logged
    // for it. An empty query or body means that none may be sent, not that it goes unchecked.
    void requests_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("body");

        QTest::newRow("albums: no page asked for") << "albums" << "GET" << "/users/anna/albums" << "" << "";
        // The slashes become %2F, so the whole name stays between /users/ and /albums. The dots
        // can stay as they are, because "a%2F..%2Fb" is not a dot segment.
        QTest::newRow("albums of a name with slashes: one segment")
            << "albums odd" << "GET" << "/users/a%2F..%2Fb/albums" << "" << "";
        // Bodies are compared as text with the dumped JSON, so they are written here without
        // spaces and with the letters unescaped.
        QTest::newRow("create") << "create" << "POST" << "/albums" << "" << R"({"title":"Море"})";
        QTest::newRow("rename") << "rename" << "PATCH" << "/albums/4" << "" << R"({"title":"Лето"})";
        QTest::newRow("delete an album") << "delete album" << "DELETE" << "/albums/4" << "" << "";
        QTest::newRow("move up") << "move up" << "POST" << "/albums/4/move" << "" << R"({"direction":"up"})";
        QTest::newRow("move down") << "move down" << "POST" << "/albums/4/move" << "" << R"({"direction":"down"})";
        QTest::newRow("album, its page") << "album" << "GET" << "/albums/4" << "page=2" << "";
        QTest::newRow("user photos") << "user photos" << "GET" << "/users/anna/photos" << "page=3" << "";
        // Plain %2E%2E counts as ".." under URL rules and could be folded away, taking /users with
        // it. Encoding the percent sign too gives %252E%252E, which decodes once to the harmless
        // text %2E%2E.
        QTest::newRow("user photos of \"..\": one segment")
            << "user photos odd" << "GET" << "/users/%252E%252E/photos" << "page=1" << "";
        QTest::newRow("community photos") << "community photos" << "GET" << "/communities/walks/photos" << "page=1"
                                          << "";
        // Both kinds of odd character are covered: the space goes as %20 and the slash as %2F.
        QTest::newRow("community photos of an odd slug: one segment")
            << "community photos odd" << "GET" << "/communities/a%20b%2Fc/photos" << "page=2" << "";
        QTest::newRow("photo") << "photo" << "GET" << "/photos/9" << "" << "";
        QTest::newRow("caption") << "describe" << "PATCH" << "/photos/9" << "" << R"({"description":"Закат"})";
        QTest::newRow("no caption goes as null") << "describe none" << "PATCH" << "/photos/9" << ""
                                                 << R"({"description":null})";
        QTest::newRow("an empty caption stays text") << "describe empty" << "PATCH" << "/photos/9" << ""
                                                     << R"({"description":""})";
        QTest::newRow("delete a photo") << "delete photo" << "DELETE" << "/photos/9" << "" << "";
        QTest::newRow("cover: no body") << "cover" << "POST" << "/photos/9/cover" << "" << "";
        QTest::newRow("avatar: no body") << "avatar" << "POST" << "/photos/9/avatar" << "" << "";
    }

    // Registers an answer at the expected address, runs the named call and then judges only what
    // the service logged, not what the call returned.
    void requests()
    {
        QFETCH(QString, operation);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QString, body);
        Fixture f;
        // One answer that every reader accepts.
        f.service.on(method, path, FakeResponse::ok(Json{{"data", albumJson(4)}, {"photos", Json::array()}}));
        // Checked before the lookup, so a mistyped operation fails here by name rather than as an
        // odd failure of an empty call.
        QVERIFY(calls().contains(operation));
        // A request that went astray shows by where it went, not by its 404.
        try {
            // Only ApiException is swallowed, so a call that cannot read the answer registered
            // above still fails the row.
            await(calls().value(operation)(*f.repository));
        } catch (const ApiException &) {
        }
        // This has to come before first(), which needs a list that is not empty; it also shows
        // that one call makes exactly one request.
        QCOMPARE(f.service.requests().size(), 1);
        const LoggedRequest &sent = f.service.requests().first();
        QCOMPARE(sent.method, method);
        // The logged path is compared in its encoded form, otherwise the rows about odd names
        // would prove nothing.
        QCOMPARE(sent.path, path);
        QCOMPARE(queryOf(sent), query);
        QCOMPARE(sent.json ? QString::fromStdString(sent.json->dump()) : QString(), body);
        // A request without parsed JSON reads as an empty string above, which equals the expected
        // body of these rows. The raw bytes are checked as well, so that content which is not JSON
        // cannot pass for no body.
        if (body.isEmpty())
            QVERIFY(sent.body.isEmpty());
    }

    // An empty name would address the collection rather than one member.
    void emptyNameSendsNothing_data()
    {
        // These labels belong to this test alone and are not keys of calls(), which has no entries
        // with an empty name.
        QTest::addColumn<QString>("operation");
        QTest::newRow("albums") << "albums";
        QTest::newRow("user photos") << "user";
        QTest::newRow("community photos") << "community";
    }

    void emptyNameSendsNothing()
    {
        QFETCH(QString, operation);
        Fixture f;
        PhotosRepository &r = *f.repository;
        // Only the chosen branch is evaluated, so each row makes one call. The last branch takes
        // whatever is neither "albums" nor "user": a new row needs a branch of its own, or it
        // would silently repeat the community call.
        const auto failure = operation == "albums" ? awaitFailure<std::invalid_argument>(ignoreResult(r.albums("")))
                             : operation == "user"
                                 ? awaitFailure<std::invalid_argument>(ignoreResult(r.userPhotos("", 1)))
                                 : awaitFailure<std::invalid_argument>(ignoreResult(r.communityPhotos("", 1)));
        QVERIFY(failure);
        // The failure alone could have come after a request; the empty log shows that the name is
        // refused before anything is sent.
        QVERIFY(f.service.requests().isEmpty());
    }

    // Album lists come as a page, but all of it is the list: its page
    // numbers are not followed and never cut it short.
    void albumListsAreWhole()
    {
        Fixture f;
        // The stray 7 is not a record and must be skipped without losing its neighbours: four
        // entries give three albums, and "Второй" moves from index 2 in the answer to index 1 in
        // the list. The page numbers contradict the data on purpose, with two per page and three
        // more pages to come.
        const Json answer{{"data", Json::array({albumJson(1, "Первый"), 7, albumJson(2, "Второй"), albumJson(3, "Третий")})},
                          {"meta", {{"current_page", 1}, {"last_page", 4}, {"per_page", 2}, {"total", 9}}}};
        f.service.on("GET", "/users/anna/albums", FakeResponse::ok(answer));
        f.service.on("POST", "/albums/2/move", FakeResponse::ok(answer));
        // The first round reads the list, the second gets it as the answer to a move; both must
        // give the same albums.
        for (int i = 0; i < 2; ++i) {
            const QList<Album> albums = await(i == 0 ? f.repository->albums("anna") : f.repository->moveAlbum(2, "up"));
            QCOMPARE(albums.size(), 3);
            QCOMPARE(albums.at(1).title, QStringLiteral("Второй"));
        }
        // One request per call: with a last_page of 4, following the pages would have made more.
        QCOMPARE(f.service.requests().size(), 2);
    }

    // Lists are read leniently: an answer that is no page reads as an empty
    // one. Only the order after a move, which replaces every album shown,
    // refuses it.
    void listAnswers_data()
    {
        // The answer goes out as raw bytes, since some rows are not JSON; moveFails says whether
        // the move refuses what the other lists read as empty.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("moveFails");
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("not JSON") << QByteArray("<html>") << true;
        QTest::newRow("a list at the top") << QByteArray(R"([{"id":1}])") << true;
        // Here the answer is an object that does have "data", only not a list. That is enough for
        // the move too, which then gives no albums instead of failing.
        QTest::newRow("data an object") << QByteArray(R"({"data":{"id":1,"title":"А"}})") << false;
    }

    // Gives the same bytes to all four list calls. The three plain reads must come back empty in
    // each row, and only the move depends on moveFails.
    void listAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, moveFails);
        Fixture f;
        f.service.on("GET", "/users/anna/albums", rawAnswer(answer));
        f.service.on("POST", "/albums/4/move", rawAnswer(answer));
        f.service.on("GET", "/users/anna/photos", rawAnswer(answer));
        f.service.on("GET", "/communities/walks/photos", rawAnswer(answer));
        QVERIFY(await(f.repository->albums("anna")).isEmpty());
        QVERIFY(await(f.repository->userPhotos("anna", 1)).data.isEmpty());
        QVERIFY(await(f.repository->communityPhotos("walks", 1)).data.isEmpty());
        if (moveFails)
            QVERIFY(awaitFailure<FormatError>(f.repository->moveAlbum(4, "up")));
        else
            QVERIFY(await(f.repository->moveAlbum(4, "up")).isEmpty());
    }

    // An album's photos are read from "photos", their page numbers from the
    // answer's own "meta".
    void albumPageTakesItsNumbersFromTheAnswer()
    {
        Fixture f;
        // The album, its photos and the page numbers are three siblings in the answer; "data"
        // holds the album alone, unlike in the photo lists, where it holds the photos.
        f.service.on("GET", "/albums/4",
                     FakeResponse::ok(Json{{"data", albumJson(4, "Лето")},
                                           {"photos", Json::array({photoJson(11), photoJson(12)})},
                                           {"meta", {{"current_page", 2}, {"last_page", 5}, {"per_page", 2}, {"total", 9}}}}));
        const AlbumPage page = await(f.repository->album(4, 2));
        QCOMPARE(page.album.id, 4);
        QCOMPARE(page.album.title, QStringLiteral("Лето"));
        QCOMPARE(page.photos.data.size(), 2);
        QCOMPARE(page.photos.data.at(1).id, 12);
        // The order is current page, last page, page size, total. The extra parentheses keep the
        // macro from splitting its arguments at the commas inside the braces.
        QCOMPARE(page.photos.meta, (PageMeta{2, 5, 2, 9}));
        // Page 2 of 5, so more remain.
        QVERIFY(page.photos.hasMore());

        // No numbers at all: one page of defaults.
        f.service.on("GET", "/albums/4", FakeResponse::ok(Json{{"data", albumJson(4)}, {"photos", Json::array({photoJson(11)})}}));
        // The second registration for the same address takes the place of the first, so this call
        // sees the answer without "meta".
        const AlbumPage bare = await(f.repository->album(4, 1));
        QCOMPARE(bare.photos.meta, PageMeta{});
        QCOMPARE(bare.photos.data.size(), 1);
    }

    void photoPagesAreReadWhole()
    {
        Fixture f;
        // The "x" is skipped, leaving two photos out of three entries. There is no per_page here,
        // and the numbers that are present must still be read.
        const Json answer{{"data", Json::array({photoJson(11), "x", photoJson(12)})},
                          {"meta", {{"current_page", 3}, {"last_page", 3}, {"total", 32}}}};
        f.service.on("GET", "/users/anna/photos", FakeResponse::ok(answer));
        f.service.on("GET", "/communities/walks/photos", FakeResponse::ok(answer));
        for (int i = 0; i < 2; ++i) {
            const Paginated<Photo> page =
                await(i == 0 ? f.repository->userPhotos("anna", 3) : f.repository->communityPhotos("walks", 3));
            QCOMPARE(page.data.size(), 2);
            QCOMPARE(page.meta.currentPage, 3);
            // The total comes from the answer, not from counting the two photos on the page.
            QCOMPARE(page.meta.total, 32);
            // Page 3 of 3 is the last, so nothing follows it.
            QVERIFY(!page.hasMore());
        }
    }

    // An answer without its record under "data" is broken, not a refusal.
    void recordAnswersWithoutDataFail_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("<html>");
        // A complete album record, but without the "data" around it; it must not be taken for the
        // answer's content.
        QTest::newRow("the record at the top") << QByteArray::fromStdString(albumJson(4).dump());
        QTest::newRow("data null") << QByteArray(R"({"data":null})");
        // A list is refused even when it holds a single record with the right id, rather than its
        // first entry being used.
        QTest::newRow("data a list") << QByteArray(R"({"data":[{"id":4}]})");
    }

    void recordAnswersWithoutDataFail()
    {
        QFETCH(QByteArray, answer);
        // Only calls that read one record back are listed. The deletions and the cover ignore
        // their answers and are tested in answerIgnored. Each name must be a key of calls(), as it
        // is not checked here.
        const QList<QPair<QString, Route>> routes{
            {"create", {"POST", "/albums"}},     {"rename", {"PATCH", "/albums/4"}},
            {"album", {"GET", "/albums/4"}},     {"photo", {"GET", "/photos/9"}},
            {"describe", {"PATCH", "/photos/9"}}, {"avatar", {"POST", "/photos/9/avatar"}},
        };
        // A new fixture for each operation keeps the log at one request and the answers of the
        // others out of reach.
        for (const auto &[operation, route] : routes) {
            Fixture f;
            f.service.on(route.method, route.path, rawAnswer(answer));
            // All six operations share one data row, so the message names the one that failed.
            QVERIFY2(awaitFailure<FormatError>(calls().value(operation)(*f.repository)), qPrintable(operation));
            QCOMPARE(f.service.requests().size(), 1);
        }
    }

    // Nothing is read from these answers, so any success will do.
    void answerIgnored_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::newRow("empty 204") << QByteArray() << 204;
        QTest::newRow("not JSON") << QByteArray("ok") << 200;
        QTest::newRow("odd shape") << QByteArray(R"({"data":"gone"})") << 201;
    }

    void answerIgnored()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        Fixture f;
        f.service.on("POST", "/photos/9/cover", rawAnswer(answer, status));
        f.service.on("DELETE", "/photos/9", rawAnswer(answer, status));
        f.service.on("DELETE", "/albums/4", rawAnswer(answer, status));
        // There is no result to compare: a call that tried to read the answer would throw out of
        // await and fail the test.
        await(f.repository->setCover(9));
        await(f.repository->deletePhoto(9));
        await(f.repository->deleteAlbum(4));
        QCOMPARE(f.service.requests().size(), 3);
    }

    // Many pictures go in one request, each its own part under "photos[]"
    // with its own name and no type, in the order given; the progress
    // reaches the whole body's size.
    void uploadSendsEveryFileInOneBody()
    {
        // The files are read while the request goes out, and the directory is deleted with this
        // object, so it has to outlive the upload.
        QTemporaryDir dir;
        QList<UploadFile> files;
        QList<QByteArray> contents;
        for (int i = 0; i < 20; ++i) {
            // Sizes grow by one byte per file, from 98304 to 98323, so no two parts agree in
            // length any more than in content.
            contents.append(patterned(96 * 1024 + i, i));
            const QString path = writeFile(dir, QStringLiteral("disk%1.bin").arg(i), contents.last());
            // The name on disk and the name to send differ: disk0.bin goes out as "снимок 1.jpg".
            // A part named after its path would therefore show below.
            files.append(UploadFile{path, QStringLiteral("снимок %1.jpg").arg(i + 1)});
        }
        Fixture f;
        f.service.on("POST", "/albums/4/photos",
                     FakeResponse::ok(Json{{"data", Json::array({photoJson(31), photoJson(32)})}}));
        // The callback writes here by reference, so the list must live until the upload has been
        // awaited.
        QList<QPair<qint64, qint64>> progress;
        const QList<Photo> created = await(f.repository->uploadPhotos(
            4, files, [&progress](qint64 sent, qint64 total) { progress.append({sent, total}); }));
        // Two photos come back for twenty files: the result is what the service answered, not one
        // entry per file sent.
        QCOMPARE(created.size(), 2);
        QCOMPARE(created.at(1).id, 32);

        QCOMPARE(f.service.requests().size(), 1);
        const LoggedRequest &sent = f.service.requests().first();
        QCOMPARE(sent.method, QStringLiteral("POST"));
        QCOMPARE(sent.path, QStringLiteral("/albums/4/photos"));
        // Checked before the loop, which indexes the parts up to 19.
        QCOMPARE(sent.parts.size(), 20);
        for (int i = 0; i < 20; ++i) {
            const MultipartPart &part = sent.parts.at(i);
            QCOMPARE(part.name, QStringLiteral("photos[]"));
            QCOMPARE(part.fileName, QStringLiteral("снимок %1.jpg").arg(i + 1));
            QCOMPARE(part.contentType, QString());
            // Comparing at the same index proves both the content and the order; the message gives
            // the part's number.
            QVERIFY2(part.data == contents.at(i), qPrintable(QStringLiteral("part %1").arg(i)));
        }
        // Without at least one report, last() below would have nothing to return.
        QVERIFY(!progress.isEmpty());
        const qint64 total = progress.last().second;
        // The total covers the whole body, part headers and boundaries included, so it is larger
        // than the 1966270 bytes of the files themselves.
        QCOMPARE(total, qint64(sent.body.size()));
        QCOMPARE(progress.last().first, total);
        // Progress may repeat a value but never step back. The loop starts at 1 because each
        // report is compared with the one before it.
        for (qsizetype i = 1; i < progress.size(); ++i)
            QVERIFY(progress.at(i).first >= progress.at(i - 1).first);
    }

    // The files are read only as the request goes out: one removed in
    // between fails the upload before anything reaches the service.
    void vanishedFileFailsBeforeSending_data()
    {
        // An index into the twenty files, so it has to stay within 0 to 19.
        QTest::addColumn<int>("vanishing");
        QTest::newRow("the first") << 0;
        QTest::newRow("one in the middle") << 9;
        QTest::newRow("the last") << 19;
    }

    void vanishedFileFailsBeforeSending()
    {
        QFETCH(int, vanishing);
        QTemporaryDir dir;
        QList<UploadFile> files;
        for (int i = 0; i < 20; ++i)
            files.append(UploadFile::fromPath(writeFile(dir, QStringLiteral("фото%1.jpg").arg(i), patterned(4096, i))));
        // Removed only after the UploadFile was made from it, so the list still names the file.
        // The check makes sure it is really gone before the upload starts.
        QVERIFY(QFile::remove(files.at(vanishing).path));
        Fixture f;
        // A good answer stands ready, so the failure can only come from reading the files.
        f.service.on("POST", "/albums/4/photos", FakeResponse::ok(Json{{"data", Json::array()}}));
        const auto error = awaitFailure<UploadReadError>(f.repository->uploadPhotos(4, files));
        QVERIFY(error);
        // The error carries the path of the missing file, which tells the caller which of the
        // twenty it was.
        QCOMPARE(error->path(), files.at(vanishing).path);
        // This matters most for the last file: nineteen readable ones come before it, and still
        // nothing may have been sent.
        QVERIFY(f.service.requests().isEmpty());
    }

    // The service's refusal reaches the caller as it came.
    void refusalPassesUnchanged_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("a closed profile's albums") << "albums" << "GET" << "/users/anna/albums" << 403;
        QTest::newRow("a title refused") << "create" << "POST" << "/albums" << 422;
        QTest::newRow("a photo gone") << "photo" << "GET" << "/photos/9" << 404;
        QTest::newRow("a cover refused") << "cover" << "POST" << "/photos/9/cover" << 403;
    }

    // Sends the same refusal with each row's status and expects status, message and code to arrive
    // in the exception untouched.
    void refusalPassesUnchanged()
    {
        QFETCH(QString, operation);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        Fixture f;
        f.service.on(method, path,
                     FakeResponse::withStatus(status, Json{{"message", "Нельзя."}, {"code", "not_allowed"}}));
        const auto error = awaitFailure<ApiException>(calls().value(operation)(*f.repository));
        QVERIFY(error);
        // The status is optional; 0 stands in for a missing one and matches no row, so its absence
        // fails the comparison. The empty string does the same for the code below.
        QCOMPARE(error->statusCode.value_or(0), status);
        QCOMPARE(error->message, QStringLiteral("Нельзя."));
        QCOMPARE(error->code.value_or(QString()), QStringLiteral("not_allowed"));
    }
};

// Runs under QCoreApplication, without a GUI: the repository needs an event loop for its requests
// but no window.
QTEST_GUILESS_MAIN(TestPhotosRepository)
#include "tst_photos_repository.moc"
