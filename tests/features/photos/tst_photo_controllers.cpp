// The photos as the screens hold them: the paged photo lists of every
// source (and a reload that comes while a further page is on its way), the
// changes that reach an open list from elsewhere, a user's albums with the
// owner's changes, the single photo with its optimistic toggles, what it
// pushes into the open lists and what a failure leaves; and sign-out
// dropping all of it.
#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/providers/provider_container.h"
#include "core/providers/root_providers.h"
#include "features/photos/application/albums_controller.h"
#include "features/photos/application/photo_controller.h"
#include "features/photos/application/photo_list_controller.h"
#include "features/photos/data/photos_repository.h"
#include "posts/application/comment_count_bumps.h"
#include "posts/data/comments_source.h"
#include "support/fake_service.h"
#include "support/list_controller_checks.h"
#include "support/reacting_service.h"
#include "support/repository_fixture.h"
#include "support/test_support.h"

#include <QPointer>
#include <QTest>

#include <algorithm>

using namespace pelm;
using namespace pelm::testing;

namespace {

// A photo as the service sends it; `extra` keys are added or replace.
Json photoJson(qint64 id, const Json &extra = Json::object())
{
    // `extra` is applied after the engagement defaults, so a test can override those too, as with
    // likes_count 9. With no `extra` a photo reads as 2 likes, a 👍 summary, 1 comment, no reaction
    // of the viewer's and no bookmark, which are the numbers the expected lines further down start
    // from.
    return withKeys(withEngagement({{"id", id}, {"url", "https://cdn.example.ru/p" + std::to_string(id) + ".jpg"}}),
                    extra);
}

Json photosJson(const QList<qint64> &ids)
{
    Json data = Json::array();
    for (qint64 id : ids)
        data.push_back(photoJson(id));
    return data;
}

Json albumJson(qint64 id, const Json &extra = Json::object())
{
    // The default photos_count of 3 is independent of how many photos a test lists beside the
    // album. A test that deletes its single listed photo therefore expects the count to fall from
    // 3 to 2, not to 0.
    Json album{{"id", id},
               {"title", "Альбом " + std::to_string(id)},
               {"photos_count", 3},
               {"can", {{"update", true}, {"rename", true}, {"delete", true}}}};
    return withKeys(std::move(album), extra);
}

// Pages of a photo list with these ids, page 1 first.
Handler pages(const QList<QList<qint64>> &ids, int delayedPage = 0, int delayMs = 0)
{
    // The ids become full photos here, so each answer has the same shape as a single photo's. With
    // the default delay of 0 ms no page is held back; a test that needs a page still on its way
    // passes its number and a delay.
    return listPages(ids, [](qint64 id) { return photoJson(id); }, delayedPage, delayMs);
}

// Each test makes its own fixture, and so its own container and fake service; no list, album or
// photo carries over from one test to the next. Acquiring a controller is enough to start its
// first load, which is why the tests register their answers before they call these helpers.
struct Fixture : ContainerFixture {
    Handle<PhotoListController> list(const PhotoSource &source) { return container->acquire(photoListProvider, source); }
    Handle<PhotoController> photo(qint64 id) { return container->acquire(photoProvider, id); }
    Handle<AlbumsController> albums(const QString &username) { return container->acquire(albumsProvider, username); }
    CommentCountBumps &bumps() { return container->read(commentCountBumpsProvider); }

    // Album 4 holding `ids`, of `count` photos, its cover chosen or not.
    Handle<PhotoListController> openAlbum(const QList<qint64> &ids, qint64 count, bool coverChosen)
    {
        // The count goes into the album and, below, into the page's total, and need not match the
        // number of ids. Opening {1, 2} with count 5 gives an album of five photos of which two
        // are listed, so tests can tell the count from the length of the list.
        Json album = albumJson(4, {{"photos_count", count}, {"cover_url", "https://cdn.example.ru/old.jpg"}});
        if (coverChosen)
            album["cover_photo_id"] = 77;
        // The page says it is 1 of 1, so nothing further is asked for by scrolling and the list
        // settles after this one answer.
        service.on("GET", "/albums/4",
                   FakeResponse::ok(Json{{"data", album}, {"photos", photosJson(ids)}, {"meta", listMeta(1, 1, count)}}));
        auto opened = list(PhotoSource::album(4));
        // QTRY_VERIFY returns from the function it stands in without a value, so it can't be used
        // in a helper that returns a handle. qFail records the failure but does not stop the test:
        // the caller still gets the list, loaded or not.
        if (!QTest::qWaitFor([&] { return idle(*opened); }, 5000))
            QTest::qFail("the album's first page never came", __FILE__, __LINE__);
        return opened;
    }

    static bool idle(const PhotoListController &list)
    {
        // `loaded` is part of the check because a list whose first load failed is not loading
        // either. Such a list never counts as idle, so tests of failures wait for the error
        // instead.
        const PhotoListState state = list.state();
        return state.loaded && !state.isLoading && !state.isLoadingMore;
    }

    // A list's photos by id, as one line: "3,2,1".
    static QString ids(const PhotoListController &list) { return idsOf(list.photos()); }
};

QString titles(const std::optional<QList<Album>> &albums)
{
    // No list at all and an empty list both give an empty line here. Tests that care about the
    // difference check the optional itself.
    QStringList out;
    for (const Album &album : albums.value_or(QList<Album>()))
        out << album.title;
    return out.join(QLatin1Char(','));
}

// What the viewer and the grids show of a photo's engagement.
QString engagement(const Photo &photo)
{
    // The flag prints as 1 or 0, so an untouched photo reads "bookmarked=0 mine= likes=2 summary=👍
    // comments=1". Comparing the whole line also catches a change that spilled into a field the
    // action should have left alone.
    return QStringLiteral("bookmarked=%1 mine=%2 likes=%3 summary=%4 comments=%5")
        .arg(photo.isBookmarked)
        .arg(photo.myReactionOrEmpty())
        .arg(photo.likesCount)
        .arg(photo.reactionSummary.join(QLatin1Char(',')))
        .arg(photo.commentsCount);
}

std::optional<Photo> held(const PhotoListController &list, qint64 id)
{
    // The photo comes back as a copy, so it shows the list at the moment of the call; ask again
    // after each change. A photo that is not listed gives nullopt, which the tests of removal
    // check for.
    for (const Photo &photo : list.photos()) {
        if (photo.id == id)
            return photo;
    }
    return std::nullopt;
}

Album album(qint64 id, bool system = false)
{
    // Only the id and the system flag are set, which is all the rows about moving albums vary; the
    // other fields keep their defaults.
    Album a;
    a.id = id;
    a.isSystem = system;
    return a;
}

} // namespace

// Test columns store their values in QVariant, so a FakeResponse in a data row needs to be a known
// metatype. The macro specialises a Qt template and has to stand outside any namespace, hence the
// full name.
Q_DECLARE_METATYPE(pelm::testing::FakeResponse)

class TestPhotoControllers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    void sourcesAskForTheirLists_data()
    {
        // One row for each kind of source, with the path and query its first request must have.
        // The id is text for all kinds: a number for an album, a name for a user or a community,
        // and nothing for the bookmarks.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::newRow("album") << "album" << "4" << "/albums/4" << "page=1";
        // The whole text has to be a number: "4x" gives 0 and not its leading 4. The request still
        // goes out, so the refusal is left to the service.
        QTest::newRow("album of no number reads as 0") << "album" << "4x" << "/albums/0" << "page=1";
        QTest::newRow("user") << "user" << "anna" << "/users/anna/photos" << "page=1";
        QTest::newRow("community") << "community" << "walks" << "/communities/walks/photos" << "page=1";
        // Bookmarks hold other things than photos too, so this source narrows the request by type.
        // The type comes before the page number, and the query is compared as text.
        QTest::newRow("bookmarks") << "bookmarks" << "" << "/bookmarks" << "type=photo&page=1";
    }

    void sourcesAskForTheirLists()
    {
        QFETCH(QString, kind);
        QFETCH(QString, id);
        QFETCH(QString, path);
        QFETCH(QString, query);
        Fixture f;
        // Nothing calls load() here: acquiring the list is what sends the request. No answer is
        // registered, since only the request matters to this test.
        const auto list = f.list(PhotoSource{kind, id});
        // The request arrives through the event loop, so the count has to be waited for. Once it
        // is 1, the checks below may read the first entry.
        QTRY_COMPARE(f.service.requests().size(), 1);
        QCOMPARE(f.service.requests().first().method, QStringLiteral("GET"));
        QCOMPARE(f.service.requests().first().path, path);
        QCOMPARE(queryOf(f.service.requests().first()), query);
    }

    // Every source reads its page into photos, page numbers and (for an
    // album) the album; bookmarks keep the photos among their entries.
    void pagesAreRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("ids");
        QTest::addColumn<QString>("album");
        // Page 1 of 3 with 30 photos in all, shared by the rows, so the checks on page numbers
        // hold for every source alike.
        const Json meta = listMeta(1, 3, 30);
        QTest::newRow("album: the album with its photos")
            << "album" << "/albums/4"
            << QByteArray::fromStdString(
                   Json{{"data", albumJson(4)}, {"photos", photosJson({5, 6})}, {"meta", meta}}.dump())
            << "5,6" << "Альбом 4";
        // The answer carries an album on purpose. A user's list has to ignore it, since only an
        // album source reads one.
        QTest::newRow("user: no album") << "user" << "/users/anna/photos"
                                        << QByteArray::fromStdString(
                                               Json{{"data", photosJson({5, 6})}, {"meta", meta}, {"album", albumJson(4)}}.dump())
                                        << "5,6" << "";
        // Four entries give two photos: the reel has no photo key and the third entry has a null
        // one. Neither may fail the page or leave an empty photo in the list.
        QTest::newRow("bookmarks: entries without a photo skipped")
            << "bookmarks" << "/bookmarks"
            << QByteArray::fromStdString(Json{{"data", Json::array({{{"photo", photoJson(5)}},
                                                                     {{"reel", {{"id", 9}}}},
                                                                     {{"photo", nullptr}},
                                                                     {{"photo", photoJson(6)}}})},
                                              {"meta", meta}}
                                             .dump())
            << "5,6" << "";
    }

    void pagesAreRead()
    {
        QFETCH(QString, kind);
        QFETCH(QString, route);
        QFETCH(QByteArray, answer);
        QFETCH(QString, ids);
        QFETCH(QString, album);
        Fixture f;
        FakeResponse response;
        response.raw = answer;
        f.service.on("GET", route, response);
        // The three kinds need different ids for their routes: anna for the user, 4 for the album,
        // and an empty one for the bookmarks.
        const auto list = f.list(PhotoSource{kind, kind == "user" ? "anna" : kind == "album" ? "4" : ""});
        QVERIFY(QTest::qWaitFor([&] { return Fixture::idle(*list); }, 5000));
        QCOMPARE(Fixture::ids(*list), ids);
        // A list without an album is compared as an empty title, so one column covers the album
        // row and the two rows that must have none.
        QCOMPARE(list->album() ? list->album()->title : QString(), album);
        const PhotoListState state = list->state();
        QCOMPARE(state.meta, (PageMeta{1, 3, 2, 30}));
        // Page 1 of 3 is shown, so there is more to ask for even though only two photos are
        // listed.
        QVERIFY(state.hasMore());
        QVERIFY(!state.isEmpty());
        QVERIFY(!state.error);
    }

    // A reload while a further page is on its way drops that page: the
    // list never shows it on top of the fresh first page, and the next
    // scroll asks for page 2 again rather than skipping to 3.
    void reloadDuringPagingNeverSkipsOrRepeats()
    {
        Fixture f;
        // Only page 2 is slow. The 300 ms leave time to start a reload while it is out, so its
        // answer lands after the reload was asked for.
        f.service.on("GET", "/users/anna/photos", pages({{1, 2}, {3, 4}, {5}}, 2, 300));
        const auto list = f.list(PhotoSource::user("anna"));
        QTRY_VERIFY(Fixture::idle(*list));
        // The second set of pages has no delay, so what is asked from the reload on answers at
        // once and the late page 2 is the one that could get in the way.
        checkReloadDuringPaging(f, "/users/anna/photos", *list, pages({{1, 2}, {3, 4}, {5}}), [&] { list->load(); });
    }

    // A page that repeats photos already shown adds only the new ones; the
    // page numbers still move on.
    void repeatedPhotosAreListedOnce()
    {
        Fixture f;
        // Page 2 repeats in both ways: photo 2 was already on page 1, and photo 3 stands twice
        // within the page itself. Of its three entries only one is new.
        f.service.on("GET", "/communities/walks/photos", pages({{1, 2}, {2, 3, 3}, {4}}));
        const auto list = f.list(PhotoSource::community("walks"));
        QTRY_VERIFY(Fixture::idle(*list));
        list->loadMore();
        // The page number is part of the wait, so it passes only once page 2 has been taken in.
        // The number must reach 2 although the page added a single photo; otherwise the next
        // scroll would ask for page 2 again.
        QTRY_VERIFY(Fixture::idle(*list) && list->meta().currentPage == 2);
        QCOMPARE(Fixture::ids(*list), QStringLiteral("1,2,3"));
        list->loadMore();
        QTRY_VERIFY(Fixture::idle(*list) && list->meta().currentPage == 3);
        QCOMPARE(Fixture::ids(*list), QStringLiteral("1,2,3,4"));
    }

    // A failed further page is silent; the next try asks for it again.
    void failedFurtherPageIsSilent()
    {
        Fixture f;
        f.service.on("GET", "/users/anna/photos", pages({{1, 2}, {3}}));
        const auto list = f.list(PhotoSource::user("anna"));
        QTRY_VERIFY(Fixture::idle(*list));
        // The answer is swapped after page 1 has landed, so only the further page meets the 500.
        f.service.on("GET", "/users/anna/photos", FakeResponse::withStatus(500));
        list->loadMore();
        QTRY_VERIFY(!list->state().isLoadingMore);
        // The failure is not put into the state, because the photos already listed are still good
        // and scrolling again is retry enough.
        QVERIFY(!list->state().error);
        QCOMPARE(Fixture::ids(*list), QStringLiteral("1,2"));
        f.service.on("GET", "/users/anna/photos", pages({{1, 2}, {3}}));
        list->loadMore();
        QTRY_COMPARE(Fixture::ids(*list), QStringLiteral("1,2,3"));
        // Page 2 is asked for twice and page 3 not at all: the failed try left the current page at
        // 1. This also proves that the first loadMore did send a request.
        QCOMPARE(pagesAsked(f.service, "/users/anna/photos"), QStringLiteral("1,2,2"));
    }

    void loadFailures_data()
    {
        // The status column holds what the list reports. It is 0 where the service refused
        // nothing, that is for an answer that could not be read and for a kind that sent no
        // request.
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("status");
        QTest::newRow("a closed profile") << FakeResponse::withStatus(403, Json{{"message", "Доступ закрыт."}}) << "user"
                                          << "Доступ закрыт." << 403;
        // The answer arrives as a success, but its data is text where an album is expected. The
        // message is then the list's own, as the service gave none.
        QTest::newRow("an unreadable answer") << FakeResponse::ok(Json{{"data", "нет"}}) << "album"
                                              << "Не удалось загрузить фото." << 0;
        QTest::newRow("an unknown kind") << FakeResponse::ok(Json::object()) << "reels" << "Не удалось загрузить фото."
                                         << 0;
    }

    // A failed first load shows the failure with nothing listed; a failed
    // reload of a loaded list keeps its photos.
    void loadFailures()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(int, status);
        Fixture f;
        const QString route = kind == "album" ? "/albums/4" : "/users/anna/photos";
        f.service.on("GET", route, answer);
        const auto list = f.list(PhotoSource{kind, kind == "album" ? "4" : "anna"});
        QTRY_VERIFY(list->state().error.has_value());
        // The list is neither loaded nor empty after a failed first load. "Empty" means the
        // service said there are no photos, and a screen must not show that in place of the
        // failure.
        QVERIFY(!list->state().loaded);
        QVERIFY(!list->state().isEmpty());
        QCOMPARE(list->state().error->message, text);
        QCOMPARE(list->model()->errorStatus(), status);
        // An unknown kind has no address to ask, so it fails before any request goes out. There is
        // no answer that could make it load, so the second half of the test does not apply.
        if (kind == "reels") {
            QVERIFY(f.service.requests().isEmpty());
            return;
        }

        // One answer serves both kinds: an album reads its photos from the photos key with the
        // album in data, while a user's list reads them from data and passes over the other key.
        f.service.on("GET", route,
                     FakeResponse::ok(Json{{"data", kind == "album" ? albumJson(4) : photosJson({1, 2})},
                                           {"photos", photosJson({1, 2})},
                                           {"meta", listMeta(1, 1)}}));
        list->load();
        QTRY_VERIFY(Fixture::idle(*list));
        // A successful load clears the old error. That is also what lets the wait after the next
        // load tell the new failure from the first one.
        QVERIFY(!list->state().error);
        f.service.on("GET", route, answer);
        list->load();
        QTRY_VERIFY(list->state().error.has_value() && !list->state().isLoading);
        QCOMPARE(Fixture::ids(*list), QStringLiteral("1,2"));
        // `loaded` stays true through the failed reload, so the photos and the error can be shown
        // together.
        QVERIFY(list->state().loaded);
        QCOMPARE(list->state().error->message, text);
    }

    // Uploaded photos go first; the total and the album's count grow, and
    // an album whose cover was never chosen shows the first new photo.
    void prependRaisesTheCounts_data()
    {
        // The three rows cover when a cover changes: not chosen and something added, chosen, and
        // nothing added. Two photos are added in the first row to pin down that 31, the first of
        // them, gives the cover and not 32.
        QTest::addColumn<bool>("coverChosen");
        QTest::addColumn<int>("added");
        QTest::addColumn<QString>("cover");
        QTest::newRow("no cover chosen: the first new photo")
            << false << 2 << "https://cdn.example.ru/p31.jpg";
        QTest::newRow("a chosen cover stays") << true << 2 << "https://cdn.example.ru/old.jpg";
        QTest::newRow("nothing added") << false << 0 << "https://cdn.example.ru/old.jpg";
    }

    void prependRaisesTheCounts()
    {
        QFETCH(bool, coverChosen);
        QFETCH(int, added);
        QFETCH(QString, cover);
        Fixture f;
        const auto list = f.openAlbum({1, 2}, 5, coverChosen);
        // openAlbum only records a failure when the page does not come, so the test stops here
        // instead of reading an album that is not there.
        QVERIFY(Fixture::idle(*list));
        QList<Photo> uploaded;
        for (int i = 0; i < added; ++i)
            uploaded.append(Photo::fromJson(photoJson(31 + i)));
        // The moment is taken after the page was loaded, so the change is newer than the counts
        // shown and has to be added to them. Adding two to five gives 7 in both places.
        list->prepend(uploaded, CountMoves::sent());
        QCOMPARE(Fixture::ids(*list), added ? QStringLiteral("31,32,1,2") : QStringLiteral("1,2"));
        QCOMPARE(list->album()->photosCount, 5 + added);
        QCOMPARE(list->album()->coverUrlOrEmpty(), cover);
        // The cover shown is only a stand-by: the album still has no chosen photo, so the next
        // upload may replace the picture again.
        QCOMPARE(list->album()->coverPhotoId.has_value(), coverChosen);
        QCOMPARE(list->meta().total, 5 + added);
        // Only the total moves. The current page has to stay, because the next scroll works out
        // the page to ask for from it.
        QCOMPARE(list->meta().currentPage, 1);
    }

    // A reload asked before an upload lands with the counts of before: the
    // new photo stays counted, in the list's total and the album's count.
    void aReloadAskedBeforeAnUploadKeepsItCounted()
    {
        Fixture f;
        const auto list = f.openAlbum({1, 2}, 5, false);
        // This is the service as it was before the upload: five photos, and 31 not among them.
        FakeResponse reloaded = FakeResponse::ok(Json{{"data", albumJson(4, {{"photos_count", 5}})},
                                                      {"photos", photosJson({1, 2})},
                                                      {"meta", listMeta(1, 1, 5)}});
        reloaded.delayMs = 300;
        f.service.on("GET", "/albums/4", reloaded);
        list->load();
        // The change has to be newer than the reload's request, so the test waits until the
        // service has seen the second GET. The answer itself is still 300 ms away.
        QTRY_COMPARE(f.service.count("GET", "/albums/4"), 2);
        list->prepend({Photo::fromJson(photoJson(31))}, CountMoves::sent());
        QTRY_VERIFY(Fixture::idle(*list));
        // The reload brings 1 and 2 and a count of 5. Since the upload was sent after the reload
        // was asked for, the photo goes back on top and one is added to each count, giving 6.
        QCOMPARE(Fixture::ids(*list), QStringLiteral("31,1,2"));
        QCOMPARE(list->meta().total, 6);
        QCOMPARE(list->album()->photosCount, 6);
    }

    // A reload asked while an upload is out is answered by a service that
    // holds the new photo and counts it: landing before or after the
    // upload's answer, the photo counts once.
    void aReloadAskedWhileAnUploadIsOutCountsItOnce_data()
    {
        // Both orders of landing have to end the same, so the rows share their expected values and
        // differ only in the delay of the reload.
        QTest::addColumn<bool>("reloadLandsFirst");
        QTest::newRow("the reload lands first") << true;
        QTest::newRow("the reload lands last") << false;
    }
    void aReloadAskedWhileAnUploadIsOutCountsItOnce()
    {
        QFETCH(bool, reloadLandsFirst);
        Fixture f;
        const auto list = f.openAlbum({1, 2}, 5, false);
        FakeResponse reloaded = FakeResponse::ok(Json{{"data", albumJson(4, {{"photos_count", 6}})},
                                                      {"photos", photosJson({31, 1, 2})},
                                                      {"meta", listMeta(1, 1, 6)}});
        reloaded.delayMs = reloadLandsFirst ? 0 : 300;
        f.service.on("GET", "/albums/4", reloaded);
        // The moment is taken before load(), as it would be for an upload already on its way. That
        // order is what tells the list that the reload's answer includes the photo; taken after
        // load(), the photo would be counted a second time.
        const quint64 sentAt = CountMoves::sent(); // the upload goes out
        list->load();
        if (reloadLandsFirst)
            QTRY_VERIFY(Fixture::idle(*list));
        // If the reload landed first, 31 is already listed and counted, so this adds nothing to
        // the 6. If it is still out, the photo goes on top and 5 becomes 6.
        list->prepend({Photo::fromJson(photoJson(31))}, sentAt);
        QCOMPARE(list->meta().total, 6);
        QCOMPARE(list->album()->photosCount, 6);
        // In the second row the reload lands during this wait. Its 6 replaces the 6 shown, and the
        // upload is not added again because it went out before the reload was asked for.
        QTRY_VERIFY(Fixture::idle(*list));
        QCOMPARE(Fixture::ids(*list), QStringLiteral("31,1,2"));
        QCOMPARE(list->meta().total, 6);
        QCOMPARE(list->album()->photosCount, 6);
    }

    // `count` is what the album claims and `removed` the photo deleted, while the list always
    // opens with photos 1 and 2. A photo that is not listed moves no count: 9 leaves both the ids
    // and the 5 as they were.
    void removeCountsOnlyWhatWasListed_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("removed");
        QTest::addColumn<QString>("ids");
        QTest::addColumn<qint64>("after");
        QTest::newRow("a listed photo") << qint64(5) << qint64(2) << "1" << qint64(4);
        QTest::newRow("a photo not listed") << qint64(5) << qint64(9) << "1,2" << qint64(5);
        QTest::newRow("the last counted photo") << qint64(1) << qint64(1) << "2" << qint64(0);
        // The photo leaves the list although the count has nothing left to give; the count stops
        // at 0 and does not become -1.
        QTest::newRow("a count already at 0") << qint64(0) << qint64(1) << "2" << qint64(0);
    }

    void removeCountsOnlyWhatWasListed()
    {
        QFETCH(qint64, count);
        QFETCH(qint64, removed);
        QFETCH(QString, ids);
        QFETCH(qint64, after);
        Fixture f;
        const auto list = f.openAlbum({1, 2}, count, false);
        list->remove(removed, CountMoves::sent());
        QCOMPARE(Fixture::ids(*list), ids);
        QCOMPARE(list->album()->photosCount, after);
        // Unlike an upload, a removal leaves the list's total alone: in the first row the album
        // goes from 5 to 4 while the total stays 5.
        QCOMPARE(list->meta().total, count); // the page numbers stay
    }

    // A changed photo is swapped in where it stands. Photo 3 is not in the list and must not be
    // added by this route; new photos come in through prepend or a load.
    void putReplacesOnlyWhatIsListed()
    {
        Fixture f;
        const auto list = f.openAlbum({1, 2}, 2, false);
        list->put(Photo::fromJson(photoJson(2, {{"likes_count", 9}})));
        list->put(Photo::fromJson(photoJson(3)));
        QCOMPARE(Fixture::ids(*list), QStringLiteral("1,2"));
        QCOMPARE(held(*list, 2)->likesCount, 9);
        // The album is replaced as a whole and the listed photos are left alone, so a rename needs
        // no reload of the page.
        list->putAlbum(Album::fromJson(albumJson(4, {{"title", "Новое"}})));
        QCOMPARE(list->album()->title, QStringLiteral("Новое"));
    }

    // The owner's changes reach the list shown as the service answers them.
    void albumChanges()
    {
        Fixture f;
        f.service.on("GET", "/users/anna/albums",
                     FakeResponse::ok(Json{{"data", Json::array({albumJson(1, {{"title", "А"}}), albumJson(2, {{"title", "Б"}})})}}));
        f.service.on("POST", "/albums", FakeResponse::ok(Json{{"data", albumJson(3, {{"title", "В"}})}}));
        f.service.on("PATCH", "/albums/1", FakeResponse::ok(Json{{"data", albumJson(1, {{"title", "А2"}})}}));
        // A move is answered with the whole list in its new order, and the list shown is taken
        // from that and not worked out by swapping two neighbours.
        f.service.on("POST", "/albums/2/move",
                     FakeResponse::ok(Json{{"data", Json::array({albumJson(2, {{"title", "Б"}}), albumJson(1, {{"title", "А2"}}),
                                                                 albumJson(3, {{"title", "В"}})})}}));
        f.service.on("DELETE", "/albums/1", FakeResponse::withStatus(204));
        const auto albums = f.albums("anna");
        QTRY_VERIFY(albums->albums());
        QCOMPARE(titles(albums->albums()), QStringLiteral("А,Б"));

        QCOMPARE(await(albums->create("В")).id, 3);
        // The new album goes to the end, after the ones already listed.
        QCOMPARE(titles(albums->albums()), QStringLiteral("А,Б,В"));
        QCOMPARE(await(albums->rename(albums->albums()->first(), "А2")).title, QStringLiteral("А2"));
        QCOMPARE(titles(albums->albums()), QStringLiteral("А2,Б,В"));
        // The album passed in has the default title, "Альбом 2", yet the list ends with "Б". What
        // the caller holds only says which album to move; what is shown comes from the answer.
        await(albums->move(Album::fromJson(albumJson(2)), "up"));
        QCOMPARE(titles(albums->albums()), QStringLiteral("Б,А2,В"));
        // The 204 has no body, so the album is dropped by its id once the service agrees.
        await(albums->remove(Album::fromJson(albumJson(1))));
        QCOMPARE(titles(albums->albums()), QStringLiteral("Б,В"));
        // The cover of a card follows an album changed on its own screen.
        albums->replace(Album::fromJson(albumJson(3, {{"title", "В"}, {"cover_url", "https://cdn.example.ru/c.jpg"}})));
        QCOMPARE(albums->albums()->last().coverUrlOrEmpty(), QStringLiteral("https://cdn.example.ru/c.jpg"));
        QVERIFY(!albums->hasError());
    }

    // A change the service refuses raises and leaves the list; a failed
    // reload keeps the list shown with its failure.
    void albumFailuresKeepTheList()
    {
        Fixture f;
        f.service.on("GET", "/users/anna/albums",
                     FakeResponse::ok(Json{{"data", Json::array({albumJson(1, {{"title", "А"}})})}}));
        const auto albums = f.albums("anna");
        QTRY_VERIFY(albums->albums());
        const Json refusal{{"message", "Нельзя."}};
        // Each change is refused with a different status, including a 404 on the deletion: an
        // album the service does not know is still not taken out of the list by a failed change.
        f.service.on("POST", "/albums", FakeResponse::withStatus(422, refusal));
        f.service.on("PATCH", "/albums/1", FakeResponse::withStatus(403, refusal));
        f.service.on("POST", "/albums/1/move", FakeResponse::withStatus(500));
        f.service.on("DELETE", "/albums/1", FakeResponse::withStatus(404));
        // The album is copied out of the list first, so the calls below don't depend on what each
        // of them does to that list.
        const Album first = albums->albums()->first();
        // Changes report failure by raising, so the screen that asked can show it. Nothing is
        // stored in the controller, unlike with the failed reload further down.
        QVERIFY(awaitFailure<ApiException>(albums->create("Б")));
        QVERIFY(awaitFailure<ApiException>(albums->rename(first, "Б")));
        QVERIFY(awaitFailure<ApiException>(albums->move(first, "down")));
        QVERIFY(awaitFailure<ApiException>(albums->remove(first)));
        QCOMPARE(titles(albums->albums()), QStringLiteral("А"));

        f.service.on("GET", "/users/anna/albums", FakeResponse::withStatus(403, Json{{"message", "Доступ закрыт."}}));
        // A reload does not raise: its failure is kept in the controller, next to the albums from
        // before, and awaiting it ends normally.
        await(albums->reload());
        QVERIFY(albums->hasError());
        QCOMPARE(albums->errorStatus(), 403);
        QCOMPARE(titles(albums->albums()), QStringLiteral("А"));
    }

    // Before any list came (the first load failed), a new album makes a
    // list of its own, and renaming changes nothing.
    void albumChangesWithoutAList()
    {
        Fixture f;
        f.service.on("GET", "/users/anna/albums", FakeResponse::withStatus(500));
        f.service.on("POST", "/albums", FakeResponse::ok(Json{{"data", albumJson(3, {{"title", "В"}})}}));
        const auto albums = f.albums("anna");
        QTRY_VERIFY(albums->hasError());
        // No list is different from an empty list: the service has not said that there are no
        // albums, so the screen shows the failure.
        QVERIFY(!albums->albums());
        QCOMPARE(albums->errorMessage(), QStringLiteral("Что-то пошло не так. Попробуйте ещё раз."));
        // Replacing needs a list to look in. Without one it does nothing; a list made of this one
        // album would pass for the user's whole set.
        albums->replace(Album::fromJson(albumJson(3)));
        QVERIFY(!albums->albums());
        // The album made shows with the list that comes next; until then
        // the failure stays, with its retry.
        await(albums->create("В"));
        QVERIFY(!albums->albums());
        QVERIFY(albums->hasError());
        f.service.on("GET", "/users/anna/albums", FakeResponse::ok(Json{{"data", Json::array({albumJson(1, {{"title", "А"}})})}}));
        await(albums->reload());
        // The reload's answer holds only А. The album made earlier is still put behind it, so a
        // creation made before any list came is not lost.
        QCOMPARE(titles(albums->albums()), QStringLiteral("А,В"));
        QVERIFY(!albums->hasError());
    }

    // A reload asked before a change brings a list without it: dropped.
    void albumReloadOlderThanAChangeIsDropped()
    {
        Fixture f;
        f.service.on("GET", "/users/anna/albums", FakeResponse::ok(Json{{"data", Json::array({albumJson(1, {{"title", "А"}})})}}));
        f.service.on("POST", "/albums", FakeResponse::ok(Json{{"data", albumJson(3, {{"title", "В"}})}}));
        const auto albums = f.albums("anna");
        QTRY_VERIFY(albums->albums());
        FakeResponse slow = FakeResponse::ok(Json{{"data", Json::array({albumJson(1, {{"title", "А"}})})}});
        slow.delayMs = 300;
        f.service.on("GET", "/users/anna/albums", slow);
        // The job starts when reload() is called, not when it is awaited. The request is therefore
        // out before the creation below is.
        Job<void> reload = albums->reload();
        // The creation answers at once and is on the list well before the 300 ms are over.
        await(albums->create("В"));
        await(std::move(reload));
        // The late answer holds only А. Taking it as it is would make the new album vanish until
        // the next reload.
        QCOMPARE(titles(albums->albums()), QStringLiteral("А,В"));
    }

    // A change answered while the first load is on its way does not drop
    // it: the other albums come, with the change made on them.
    void albumChangeDuringTheFirstLoad_data()
    {
        // The first load answers А,Б in each row, as it was before the change, so the expected
        // line is that list with the change made on it.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a new album") << "create" << "А,Б,В";
        QTest::newRow("a deleted album") << "remove" << "Б";
        QTest::newRow("a new order") << "move" << "Б,А";
    }

    void albumChangeDuringTheFirstLoad()
    {
        QFETCH(QString, change);
        QFETCH(QString, expected);
        Fixture f;
        FakeResponse slow = FakeResponse::ok(
            Json{{"data", Json::array({albumJson(1, {{"title", "А"}}), albumJson(2, {{"title", "Б"}})})}});
        slow.delayMs = 300;
        f.service.on("GET", "/users/anna/albums", slow);
        f.service.on("POST", "/albums", FakeResponse::ok(Json{{"data", albumJson(3, {{"title", "В"}})}}));
        f.service.on("DELETE", "/albums/1", FakeResponse::withStatus(204));
        f.service.on("POST", "/albums/1/move",
                     FakeResponse::ok(Json{{"data", Json::array({albumJson(2, {{"title", "Б"}}),
                                                                 albumJson(1, {{"title", "А"}})})}}));
        // There is no wait after this, so the change below is made while the first load is still
        // out.
        const auto albums = f.albums("anna");
        if (change == QLatin1String("create"))
            await(albums->create("В"));
        else if (change == QLatin1String("remove"))
            await(albums->remove(Album::fromJson(albumJson(1))));
        else
            await(albums->move(Album::fromJson(albumJson(1)), "down"));
        // The change alone does not make a list. Showing one now would present a single album, or
        // none, as everything the user has.
        QVERIFY(!albums->albums());
        QTRY_VERIFY(albums->albums());
        QCOMPARE(titles(albums->albums()), expected);
        // The change must not leave the load looking failed either.
        QVERIFY(!albums->hasError());
    }

    // `up` and `down` say which moves are offered for the album `id` in the list, and `own`
    // whether the viewer owns the albums.
    void albumMoves_data()
    {
        QTest::addColumn<QList<Album>>("albums");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("own");
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("down");
        const QList<Album> list{album(1, true), album(2), album(3), album(4)};
        // Album 2 has a neighbour above it, but that is the system album, which keeps its place;
        // so only the way down is open.
        QTest::newRow("the first movable one goes down only") << list << qint64(2) << true << false << true;
        QTest::newRow("one in the middle") << list << qint64(3) << true << true << true;
        QTest::newRow("the last goes up only") << list << qint64(4) << true << true << false;
        QTest::newRow("a system album never moves") << list << qint64(1) << true << false << false;
        QTest::newRow("another user's albums never move") << list << qint64(3) << false << false << false;
        // With the system album left out of account there is nobody to change places with, so both
        // ways are closed although the list has two entries.
        QTest::newRow("the one movable album") << QList<Album>{album(1, true), album(2)} << qint64(2) << true << false
                                               << false;
    }

    void albumMoves()
    {
        QFETCH(QList<Album>, albums);
        QFETCH(qint64, id);
        QFETCH(bool, own);
        QFETCH(bool, up);
        QFETCH(bool, down);
        // The answer depends on nothing but the list, the id and the ownership, so this needs
        // neither a container nor a service.
        QCOMPARE(AlbumMoves::of(albums, id, own), (AlbumMoves{up, down}));
    }

    // A photo of a community in an album reaches the album's, the
    // community's and the bookmarks list when they are open; a closed list
    // is not made, and a list the photo cannot stand in is not touched.
    void changesReachOnlyTheOpenListsOfThePhoto()
    {
        Fixture f;
        // The album id and the owner's slug decide which lists the photo belongs to: album 4 and
        // the community walks. The bookmarks count as well, although this photo is not bookmarked.
        const Json photo = photoJson(5, {{"album_id", 4}, {"owner", {{"type", "community"}, {"id", 3}, {"name", "Клуб"}, {"slug", "walks"}}}});
        f.service.on("GET", "/photos/5", FakeResponse::ok(Json{{"data", photo}}));
        f.service.on("GET", "/albums/4", FakeResponse::ok(Json{{"data", albumJson(4)}, {"photos", Json::array({photo})}}));
        // Album 8 also answers with photo 5, though the photo says it is in album 4. If changes
        // went to every list that happens to hold the id, this one would change too.
        f.service.on("GET", "/albums/8", FakeResponse::ok(Json{{"data", albumJson(8)}, {"photos", Json::array({photo})}}));
        f.service.on("GET", "/communities/walks/photos", FakeResponse::ok(Json{{"data", Json::array({photo})}}));
        f.service.on("GET", "/bookmarks", FakeResponse::ok(Json{{"data", Json::array({{{"photo", photo}}})}}));
        // This answer leaves out the album and the owner, which the viewer needs for finding its
        // lists; losing them here would cut it off from those lists for the deletion below.
        f.service.on("PATCH", "/photos/5", FakeResponse::ok(Json{{"data", photoJson(5, {{"description", "Закат"}, {"likes_count", 7}})}}));
        const QList<Handle<PhotoListController>> open{f.list(PhotoSource::album(4)), f.list(PhotoSource::community("walks")),
                                                      f.list(PhotoSource::bookmarks())};
        const auto other = f.list(PhotoSource::album(8));
        const auto viewer = f.photo(5);
        QTRY_VERIFY(viewer->photo() && Fixture::idle(*other)
                    && std::all_of(open.begin(), open.end(), [](const auto &l) { return Fixture::idle(*l); }));
        // Album 8 is open but not among them, and the photo's three own sources are.
        QCOMPARE(viewer->openLists().size(), 3);

        await(viewer->describe(QStringLiteral("Закат")));
        QCOMPARE(viewer->photo()->descriptionOrEmpty(), QStringLiteral("Закат"));
        QCOMPARE(viewer->photo()->likesCount, 7);
        // What the answer does not carry stays as it was.
        QCOMPARE(viewer->photo()->albumIdOrZero(), 4);
        QVERIFY(viewer->photo()->hasOwner());
        for (const auto &list : open)
            QCOMPARE(held(*list, 5), viewer->photo());
        QVERIFY(!held(*other, 5)->hasDescription());

        f.service.on("DELETE", "/photos/5", FakeResponse::withStatus(500));
        // Deletion is not shown ahead of the answer: after the refusal the photo is still in each
        // list.
        QVERIFY(awaitFailure<ApiException>(viewer->remove()));
        for (const auto &list : open)
            QVERIFY(held(*list, 5));
        f.service.on("DELETE", "/photos/5", FakeResponse::withStatus(204));
        await(viewer->remove());
        for (const auto &list : open)
            QVERIFY(!held(*list, 5));
        QVERIFY(held(*other, 5));
        QVERIFY(viewer->photo()); // the viewer moves on by itself
        // The album's count came as 3 with one photo listed, and the deletion takes one off: 3 - 1
        // = 2.
        QCOMPARE(open.first()->album()->photosCount, 2);
    }

    // A toggle shows at once in the viewer and the open grids; a failure
    // puts back only what the toggle changed, and a comment counted while
    // the service thought stays.
    void togglesUndoOnlyTheirOwnField_data()
    {
        // The rows give the line shown while the service is still thinking. The heart raises the
        // likes from 2 to 3 and joins the summary after 👍, while the bookmark rows change the flag
        // alone.
        QTest::addColumn<QString>("toggle");
        QTest::addColumn<bool>("bookmarked");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("shown");
        QTest::newRow("bookmark") << "bookmark" << false << "/bookmarks"
                                  << "bookmarked=1 mine= likes=2 summary=👍 comments=1";
        QTest::newRow("unbookmark") << "bookmark" << true << "/bookmarks"
                                    << "bookmarked=0 mine= likes=2 summary=👍 comments=1";
        QTest::newRow("heart") << "heart" << false << "/photos/5/reactions"
                               << "bookmarked=0 mine=❤️ likes=3 summary=👍,❤️ comments=1";
    }

    void togglesUndoOnlyTheirOwnField()
    {
        QFETCH(QString, toggle);
        QFETCH(bool, bookmarked);
        QFETCH(QString, route);
        QFETCH(QString, shown);
        Fixture f;
        // The owner's username ties the photo to anna's list, so the grid below has to follow the
        // viewer's toggles.
        const Json photo = photoJson(5, {{"is_bookmarked", bookmarked}, {"owner", {{"id", 7}, {"name", "Анна"}, {"username", "anna"}}}});
        f.service.on("GET", "/photos/5", FakeResponse::ok(Json{{"data", photo}}));
        f.service.on("GET", "/users/anna/photos", FakeResponse::ok(Json{{"data", Json::array({photo})}}));
        FakeResponse failing = FakeResponse::withStatus(500);
        failing.delayMs = 100;
        // Both bookmark rows use the same path and differ in the method: removing is a DELETE,
        // adding a POST like the reaction.
        f.service.on(route == "/bookmarks" && bookmarked ? "DELETE" : "POST", route, failing);
        const auto grid = f.list(PhotoSource::user("anna"));
        const auto viewer = f.photo(5);
        QTRY_VERIFY(Fixture::idle(*grid) && viewer->photo());
        // This is the state the failure has to bring back, apart from the comment counted in
        // between.
        const QString before = engagement(*viewer->photo());

        // The job is kept and not awaited. The check right after it passes only if the change is
        // made within the call itself, before any answer.
        Job<void> job = toggle == "bookmark" ? viewer->toggleBookmark() : viewer->react(std::nullopt);
        QCOMPARE(engagement(*viewer->photo()), shown);
        QCOMPARE(engagement(*held(*grid, 5)), shown);
        // The comment arrives inside the 100 ms before the failure and raises the count from 1 to
        // 2.
        f.bumps().report(CommentsSource::photo(5), CountMoves::sent(), 1);

        QVERIFY(awaitFailure<ApiException>(std::move(job)));
        // Putting back a copy of the whole photo would turn the comments to 1 again. Undoing only
        // the toggled field leaves them at 2. The line is copied first because replace() changes
        // the string it is called on.
        const QString after = QString(before).replace("comments=1", "comments=2");
        QCOMPARE(engagement(*viewer->photo()), after);
        QCOMPARE(engagement(*held(*grid, 5)), after);
    }

    // Taps on the reaction reach the service one after another, so the photo
    // ends as the last tap asked however the answers would land; a refused
    // tap moves back only itself, over the likes a reload brought meanwhile.
    void reactionTapsGoInTurn_data() { reactionTapRows(); }

    void reactionTapsGoInTurn()
    {
        QFETCH(QStringList, taps);
        QFETCH(int, failing);
        QFETCH(bool, refresh);
        QFETCH(QString, shown);
        QFETCH(QString, serviceHas);
        Fixture f;
        // The same object answers the taps and remembers the viewer's reaction as the service has
        // it, so it has to live until the end of the test, where that is compared with the screen.
        ReactingService reactions{.failing = failing};
        f.service.on("GET", "/photos/5", FakeResponse::ok(Json{{"data", photoJson(5)}}));
        f.service.on("POST", "/photos/5/reactions", reactions.handler());
        const auto viewer = f.photo(5);
        QTRY_VERIFY(viewer->photo());

        // All the taps are made before any of them is awaited, as when somebody taps quickly.
        // Awaiting each in turn would hide an error in their order.
        std::vector<Job<void>> jobs;
        for (const QString &emoji : taps)
            jobs.push_back(viewer->react(tapped(emoji)));
        if (refresh) {
            // The reload lands among the taps with likes from other people. These have to survive
            // even if a tap is refused afterwards.
            f.service.on("GET", "/photos/5", FakeResponse::ok(Json{{"data", photoJson(5, othersLiked(7))}}));
            await(viewer->reload());
        }
        QVERIFY(settleTaps(std::move(jobs), failing));
        QCOMPARE(reactionShown(*viewer->photo()), shown);
        // The screen and the service are checked separately, since a lost or reordered tap could
        // leave each looking right by itself. No reaction compares as an empty string.
        QCOMPARE(reactions.mine.value_or(QString()), serviceHas);
    }

    // After a reaction the likes and the top emoji are the service's; the
    // per-emoji counts stay as predicted.
    void reactionTakesTheServicesNumbers()
    {
        Fixture f;
        f.service.on("GET", "/photos/5", FakeResponse::ok(Json{{"data", photoJson(5)}}));
        // The numbers differ from a prediction on purpose: adding one to 2 likes would give 3, so
        // the 9 can only come from this answer.
        f.service.on("POST", "/photos/5/reactions",
                     FakeResponse::ok(Json{{"my_reaction", "😂"}, {"likes_count", 9}, {"summary", {"😂", "👍"}}}));
        const auto viewer = f.photo(5);
        QTRY_VERIFY(viewer->photo());
        await(viewer->react(QStringLiteral("😂")));
        const Photo p = *viewer->photo();
        QCOMPARE(p.myReactionOrEmpty(), QStringLiteral("😂"));
        QCOMPARE(p.likesCount, 9);
        QCOMPARE(p.reactionSummary, (QStringList{"😂", "👍"}));
        // The answer has no counts per emoji, so the two entries are the 👍 the photo came with and
        // the 😂 added by the tap.
        QCOMPARE(p.reactions.size(), 2);
        // The body is compared as text: it holds the emoji and nothing else.
        QCOMPARE(QString::fromStdString(f.service.last("POST", "/photos/5/reactions")->json->dump()),
                 QStringLiteral(R"({"emoji":"😂"})"));
    }

    // Unbookmarking keeps the photo in an open bookmarks list, unmarked,
    // until that list loads again.
    void unbookmarkedPhotoStaysInTheBookmarks()
    {
        Fixture f;
        const Json photo = photoJson(5, {{"is_bookmarked", true}});
        f.service.on("GET", "/photos/5", FakeResponse::ok(Json{{"data", photo}}));
        f.service.on("GET", "/bookmarks", FakeResponse::ok(Json{{"data", Json::array({{{"photo", photo}}})}}));
        f.service.on("DELETE", "/bookmarks", FakeResponse::withStatus(204));
        const auto bookmarks = f.list(PhotoSource::bookmarks());
        const auto viewer = f.photo(5);
        QTRY_VERIFY(Fixture::idle(*bookmarks) && viewer->photo());
        await(viewer->toggleBookmark());
        // Taking the photo out at once would shift the grid under the user and leave no way to
        // undo a slip. The flag alone shows the change.
        QCOMPARE(Fixture::ids(*bookmarks), QStringLiteral("5"));
        QVERIFY(!held(*bookmarks, 5)->isBookmarked);
        // The bookmark is named in the body by type and id, not in the path. Keys keep the order
        // they were written in, so the comparison as text depends on that order.
        QCOMPARE(QString::fromStdString(f.service.last("DELETE", "/bookmarks")->json->dump()),
                 QStringLiteral(R"({"type":"photo","id":5})"));
    }

    // A failed first load leaves no photo; a failed reload keeps the photo
    // shown, with the failure beside it, and touches no list.
    void reloadFailureKeepsThePhoto()
    {
        Fixture f;
        f.service.on("GET", "/photos/5", FakeResponse::withStatus(404));
        const auto viewer = f.photo(5);
        QTRY_VERIFY(viewer->hasError());
        QVERIFY(!viewer->photo());
        QCOMPARE(viewer->errorStatus(), 404);

        // The same controller recovers by a reload; it need not be made again after a failed first
        // load.
        f.service.on("GET", "/photos/5", FakeResponse::ok(Json{{"data", photoJson(5)}}));
        await(viewer->reload());
        QVERIFY(!viewer->hasError());
        QCOMPARE(viewer->photo()->id, 5);

        f.service.on("GET", "/photos/5", FakeResponse::withStatus(500));
        // A failed reload ends normally and leaves its failure in the controller, so it can be
        // awaited without catching anything.
        await(viewer->reload());
        QVERIFY(viewer->hasError());
        QVERIFY(!viewer->loading());
        QVERIFY(viewer->hasPhoto());
        QCOMPARE(viewer->photo()->id, 5);
        // A 500 without a message gets the general words, unlike the answer below, which arrives
        // as a success and can't be read as a photo.
        QCOMPARE(viewer->errorMessage(), QStringLiteral("Что-то пошло не так. Попробуйте ещё раз."));

        // Nothing arrived at all: the viewer's own words.
        f.service.on("GET", "/photos/5", FakeResponse::ok(Json{{"data", "нет"}}));
        await(viewer->reload());
        QCOMPARE(viewer->errorMessage(), QStringLiteral("Не удалось загрузить фото."));
        QCOMPARE(viewer->photo()->id, 5);
    }

    // A reload asked before a change brings an older copy: dropped.
    void reloadOlderThanAChangeIsDropped()
    {
        Fixture f;
        f.service.on("GET", "/photos/5", FakeResponse::ok(Json{{"data", photoJson(5)}}));
        f.service.on("POST", "/bookmarks", FakeResponse::withStatus(204));
        const auto viewer = f.photo(5);
        QTRY_VERIFY(viewer->photo());
        // The slow answer is the photo as it was before the toggle, not bookmarked.
        FakeResponse slow = FakeResponse::ok(Json{{"data", photoJson(5)}});
        slow.delayMs = 300;
        f.service.on("GET", "/photos/5", slow);
        Job<void> reload = viewer->reload();
        // The toggle is finished and confirmed before the slow answer lands. It is therefore not
        // enough to guard against a reload while a toggle is pending; the reload's start has to be
        // compared with the change.
        await(viewer->toggleBookmark());
        await(std::move(reload));
        QVERIFY(viewer->photo()->isBookmarked);
    }

    // Comments written or deleted in the photo's thread move its count,
    // never below 0; other threads do not.
    void commentsMoveTheCount()
    {
        Fixture f;
        // The count starts at 1, so each step below can be followed: 2 after the comment, then 1,
        // 0 and again 0.
        f.service.on("GET", "/photos/5", FakeResponse::ok(Json{{"data", photoJson(5, {{"comments_count", 1}})}}));
        const auto viewer = f.photo(5);
        QTRY_VERIFY(viewer->photo());
        f.bumps().report(CommentsSource::photo(5), CountMoves::sent(), 1);
        QCOMPARE(viewer->photo()->commentsCount, 2);
        f.bumps().report(CommentsSource::photo(6), CountMoves::sent(), 1);
        // The reel has the same number as the photo. The thread's kind has to match as well as its
        // id.
        f.bumps().report(CommentsSource::reel(5), CountMoves::sent(), 1);
        QCOMPARE(viewer->photo()->commentsCount, 2);
        f.bumps().report(CommentsSource::photo(5), CountMoves::sent(), -1);
        f.bumps().report(CommentsSource::photo(5), CountMoves::sent(), -1);
        // A third deletion finds the count at 0 already, and it stays there.
        f.bumps().report(CommentsSource::photo(5), CountMoves::sent(), -1);
        QCOMPARE(viewer->photo()->commentsCount, 0);
    }

    // Removing the caption takes the answer's none; the avatar flag comes
    // from the answer too.
    void mergesTakeTheAnswersFields()
    {
        Fixture f;
        f.service.on("GET", "/photos/5", FakeResponse::ok(Json{{"data", photoJson(5, {{"description", "Было"}, {"width", 800}})}}));
        // The answer lacks a description and gives another width. Only the first of these may
        // reach the viewer: the caption is what was changed, and the width stays 800.
        f.service.on("PATCH", "/photos/5", FakeResponse::ok(Json{{"data", photoJson(5, {{"width", 10}})}}));
        f.service.on("POST", "/photos/5/avatar", FakeResponse::ok(Json{{"data", photoJson(5, {{"is_avatar", true}})}}));
        f.service.on("POST", "/photos/5/cover", FakeResponse::withStatus(204));
        const auto viewer = f.photo(5);
        QTRY_VERIFY(viewer->photo());
        await(viewer->describe(std::nullopt));
        QVERIFY(!viewer->photo()->description);
        QCOMPARE(viewer->photo()->widthOrZero(), 800);
        await(viewer->setAvatar());
        QVERIFY(viewer->photo()->isAvatar);
        const Photo before = *viewer->photo();
        // The photo itself does not change when it becomes a cover, and it has no album here to
        // show it on. The count of requests proves that the call was still made.
        await(viewer->setCover());
        QCOMPARE(*viewer->photo(), before);
        QCOMPARE(f.service.count("POST", "/photos/5/cover"), 1);
    }

    // A cover the service took shows at once on the album's cards and on its
    // page, and a later upload leaves it; whatever the answer says, the
    // counts stay those shown (a photo deleted here is still not counted). A
    // refused cover changes nothing.
    void aChosenCoverShowsWhereTheAlbumShows_data()
    {
        const QString p5 = QStringLiteral("https://cdn.example.ru/p5.jpg");
        const QString p31 = QStringLiteral("https://cdn.example.ru/p31.jpg");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("cover");
        QTest::addColumn<QString>("afterUpload");
        QTest::newRow("taken") << FakeResponse::withStatus(204) << p5 << p5;
        // The answer claims 9 photos and names the chosen cover. The cover is taken over and the 9
        // is not, because the deletion made below may be missing from it.
        QTest::newRow("taken, the album in the answer")
            << FakeResponse::ok(Json{{"data", albumJson(4, {{"photos_count", 9}, {"cover_photo_id", 5}, {"cover_url", p5.toStdString()}})}})
            << p5 << p5;
        // After a refusal the album still has no chosen cover, so the later upload gives its
        // picture as usual. In the other rows photo 5 was chosen and the upload must not replace
        // it.
        QTest::newRow("refused") << FakeResponse::withStatus(500) << "https://cdn.example.ru/old.jpg" << p31;
    }
    void aChosenCoverShowsWhereTheAlbumShows()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, cover);
        QFETCH(QString, afterUpload);
        Fixture f;
        const Json oldCover{{"photos_count", 5}, {"cover_url", "https://cdn.example.ru/old.jpg"}};
        f.service.on("GET", "/users/anna/albums", FakeResponse::ok(Json{{"data", Json::array({albumJson(4, oldCover), albumJson(8)})}}));
        f.service.on("GET", "/photos/5", FakeResponse::ok(Json{{"data", photoJson(5, {{"album_id", 4}})}}));
        f.service.on("POST", "/photos/5/cover", answer);
        // Photo 5 is in the album, and the count of 5 matches the card's, so both places start
        // from the same number and picture.
        const auto page = f.openAlbum({5, 2}, 5, false);
        const auto albums = f.albums("anna");
        const auto viewer = f.photo(5);
        QTRY_VERIFY(albums->albums() && viewer->photo());
        // One moment is used for both calls, since the page and the card show the same deletion.
        // The page drops the photo and its count, the second call moves the card's, and each goes
        // from 5 to 4.
        const quint64 deletedAt = CountMoves::sent();
        page->remove(2, deletedAt);
        movePhotoCount(*f.container, 4, deletedAt, -1);

        const bool refused = answer.status >= 400;
        if (refused)
            QVERIFY(awaitFailure<ApiException>(viewer->setCover()));
        else
            await(viewer->setCover());
        const Album card = albums->albums()->first();
        QCOMPARE(card.coverUrlOrEmpty(), cover);
        QCOMPARE(page->album()->coverUrlOrEmpty(), cover);
        // The answer's 9 is not here, and neither is the 5 from before the deletion.
        QCOMPARE(card.photosCount, 4);
        QCOMPARE(page->album()->photosCount, 4);
        // Album 8 came without a cover and keeps none: the new cover goes to the photo's own album
        // only.
        QCOMPARE(albums->albums()->last().coverUrlOrEmpty(), QString());

        const quint64 uploadedAt = CountMoves::sent();
        const Photo uploaded = Photo::fromJson(photoJson(31, {{"album_id", 4}}));
        page->prepend({uploaded}, uploadedAt);
        // The picture's address goes along with the count, so the card can take it as its cover
        // when none was chosen, just as the page does with the photo it is given.
        movePhotoCount(*f.container, 4, uploadedAt, 1, uploaded.url);
        QCOMPARE(albums->albums()->first().coverUrlOrEmpty(), afterUpload);
        QCOMPARE(page->album()->coverUrlOrEmpty(), afterUpload);
        // The upload raises the 4 left by the deletion to 5, whatever happened to the cover.
        QCOMPARE(albums->albums()->first().photosCount, 5);
    }

    // A caption or an avatar asked before a tap answers with the photo as
    // it was then: the tap stays, in the viewer and in the grid, while what
    // others did meanwhile (a third like) shows where the viewer did nothing.
    void answersAskedBeforeATapKeepIt_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("tap");
        QTest::addColumn<QString>("shown");
        // Two slow changes with three taps each make six rows. The likes show whose number won: 4
        // from the answer to the heart, or 3 from the slow answer when the likes were not touched
        // by the viewer.
        for (const char *change : {"caption", "avatar"}) {
            QTest::addRow("%s, heart", change) << change << "heart"
                                               << "bookmarked=0 mine=❤️ likes=4 summary=👍,❤️ comments=1";
            QTest::addRow("%s, bookmark", change) << change << "bookmark"
                                                  << "bookmarked=1 mine= likes=3 summary=👍 comments=1";
            QTest::addRow("%s, no tap", change) << change << "none"
                                                << "bookmarked=0 mine= likes=3 summary=👍 comments=1";
        }
    }
    void answersAskedBeforeATapKeepIt()
    {
        QFETCH(QString, change);
        QFETCH(QString, tap);
        QFETCH(QString, shown);
        Fixture f;
        const Json owner{{"id", 7}, {"name", "Анна"}, {"username", "anna"}};
        const Json photo = photoJson(5, {{"owner", owner}});
        f.service.on("GET", "/photos/5", FakeResponse::ok(Json{{"data", photo}}));
        f.service.on("GET", "/users/anna/photos", FakeResponse::ok(Json{{"data", Json::array({photo})}}));
        // The heart's answer counts the third like and the viewer's own, 4 in all. The slow
        // answer, read before the heart, says 3.
        f.service.on("POST", "/photos/5/reactions",
                     FakeResponse::ok(Json{{"my_reaction", "❤️"}, {"likes_count", 4}, {"summary", {"👍", "❤️"}}}));
        f.service.on("POST", "/bookmarks", FakeResponse::withStatus(204));
        // Read before the tap: no reaction, no bookmark, and a third 👍.
        FakeResponse answer = FakeResponse::ok(Json{
            {"data", photoJson(5, {{"owner", owner},
                                   {"is_avatar", true},
                                   {"likes_count", 3},
                                   {"reactions", Json::array({{{"emoji", "👍"}, {"count", 3}}})}})}});
        answer.delayMs = 300;
        const QString method = change == "caption" ? "PATCH" : "POST";
        const QString path = change == "caption" ? "/photos/5" : "/photos/5/avatar";
        f.service.on(method, path, answer);
        const auto grid = f.list(PhotoSource::user("anna"));
        const auto viewer = f.photo(5);
        QTRY_VERIFY(Fixture::idle(*grid) && viewer->photo());

        Job<void> job = change == "caption" ? viewer->describe(QStringLiteral("Закат")) : viewer->setAvatar();
        // The slow answer has to be older than the tap, so the tap waits until the service has the
        // first request. Without this the two could go out in either order.
        QTRY_COMPARE(f.service.count(method, path), 1);
        if (tap == "heart")
            await(viewer->react(std::nullopt));
        else if (tap == "bookmark")
            await(viewer->toggleBookmark());
        // The slow answer lands here, after the tap was confirmed. Taken whole, it would remove
        // the heart or the bookmark again.
        await(std::move(job));

        QCOMPARE(engagement(*viewer->photo()), shown);
        // The grid is checked as well because it gets the merged photo from the viewer; passing on
        // the raw answer would show only here.
        QCOMPARE(engagement(*held(*grid, 5)), shown);
    }

    // Without a photo (the first load failed) no action asks anything.
    void actionsWithoutAPhotoDoNothing()
    {
        Fixture f;
        f.service.on("GET", "/photos/5", FakeResponse::withStatus(403));
        const auto viewer = f.photo(5);
        QTRY_VERIFY(viewer->hasError());
        // The log already holds the failed first load. Clearing it lets the check below count only
        // what the actions send.
        f.service.clearLog();
        await(viewer->toggleBookmark());
        await(viewer->react(std::nullopt));
        await(viewer->describe(QStringLiteral("x")));
        await(viewer->setCover());
        await(viewer->setAvatar());
        // Each action ends without raising, so a button pressed beside the failure brings no
        // second error.
        await(viewer->remove());
        QVERIFY(f.service.requests().isEmpty());
        QVERIFY(!viewer->photo());
    }

    void links_data()
    {
        QTest::addColumn<QByteArray>("photo");
        // The photo is passed as the bytes of its JSON, so rows can leave keys out altogether, as
        // the one without an address does.
        QTest::addColumn<QString>("link"); // empty: none
        QTest::newRow("in an album: the album's page") << QByteArray::fromStdString(photoJson(5, {{"album_id", 4}}).dump())
                                                      << "/albums/4";
        QTest::newRow("outside any album: its picture")
            << QByteArray::fromStdString(photoJson(5).dump()) << "https://cdn.example.ru/p5.jpg";
        QTest::newRow("no album, no picture: nothing to copy") << QByteArray(R"({"id":5})") << "";
        // An address that is there but empty counts as none; otherwise an empty text would be
        // copied.
        QTest::newRow("an empty picture address: nothing to copy") << QByteArray(R"({"id":5,"url":""})") << "";
    }

    void links()
    {
        QFETCH(QByteArray, photo);
        QFETCH(QString, link);
        FakeService service;
        // photoLink is given only the photo, so the address an album's path is put on has to come
        // from the current service.
        service.makeCurrent();
        const std::optional<QString> got = photoLink(Photo::fromJson(*decodeBody(photo)));
        QCOMPARE(got.has_value(), !link.isEmpty());
        // A row starting with a slash is a page of the service and is compared with the base
        // address in front. A picture's address is whole already and is compared as it is.
        if (link.startsWith(QLatin1Char('/')))
            QCOMPARE(*got, service.baseUrl() + link);
        else if (got)
            QCOMPARE(*got, link);
    }

    // Sign-out drops every list, album list and photo; a photo still held
    // by a closing view sends what it learns later into no list of the
    // next session.
    void signOutDropsEverything()
    {
        Fixture f;
        f.service.on("GET", "/users/anna/photos", FakeResponse::ok(Json{{"data", photosJson({5})}}));
        f.service.on("GET", "/users/anna/albums", FakeResponse::ok(Json{{"data", Json::array({albumJson(1)})}}));
        f.service.on("GET", "/photos/5", FakeResponse::ok(Json{{"data", photoJson(5, {{"owner", {{"id", 7}, {"username", "anna"}}}})}}));
        // These handles are not const because two of them are let go by hand below. The viewer is
        // kept, standing for a view that is still closing.
        auto list = f.list(PhotoSource::user("anna"));
        auto albums = f.albums("anna");
        auto viewer = f.photo(5);
        QTRY_VERIFY(Fixture::idle(*list) && albums->albums() && viewer->photo());
        // A QPointer turns null when its object is destroyed, so it can watch for that without
        // keeping the object alive.
        QPointer<PhotoListController> listObject = list.get();
        QPointer<AlbumsController> albumsObject = albums.get();

        f.container->dropAccountState();
        // The container forgets the controllers at once, even though the handles still hold them.
        // A lookup from here on makes a new one.
        QVERIFY(!f.container->exists(photoListProvider, PhotoSource::user("anna")));
        QVERIFY(!f.container->exists(albumsProvider, QStringLiteral("anna")));
        QVERIFY(!f.container->exists(photoProvider, qint64(5)));
        list.reset();
        albums.reset();
        // The objects live on only through the handles, so they go once those are let go. The wait
        // allows for a deletion that happens in the event loop.
        QTRY_VERIFY(listObject.isNull() && albumsObject.isNull());

        // The next session opens the same list; the old viewer's answer
        // stays out of it.
        const auto next = f.list(PhotoSource::user("anna"));
        QTRY_VERIFY(Fixture::idle(*next));
        f.service.on("PATCH", "/photos/5", FakeResponse::ok(Json{{"data", photoJson(5, {{"description", "Чужое"}})}}));
        // The old viewer still works for itself and its request succeeds. Its photo belongs to
        // anna's list by its owner, so only the sign-out keeps the answer away from the list just
        // opened under the same key.
        await(viewer->describe(QStringLiteral("Чужое")));
        QVERIFY(!held(*next, 5)->hasDescription());
    }
};

// The tests need an event loop for requests and timers but no windows, so they run without a GUI.
// The moc include follows because a Q_OBJECT class defined in a source file needs its generated
// code in the same file.
QTEST_GUILESS_MAIN(TestPhotoControllers)
#include "tst_photo_controllers.moc"
