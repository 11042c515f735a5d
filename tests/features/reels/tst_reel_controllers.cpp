// The reel lists as the screens hold them: the sources and what each asks
// for (a feed that starts with one reel), paging (a refresh while a further
// page is on its way never skips a page), the changes that reach every open
// list (bookmarks, reactions, deletions) and those that stay in one (a view
// counted), the comment counts, and what a failure leaves.
#include "core/network/api_exception.h"
#include "core/providers/provider_container.h"
#include "core/providers/root_providers.h"
#include "features/reels/application/reel_list_controller.h"
#include "features/reels/data/reels_repository.h"
#include "posts/application/comment_count_bumps.h"
#include "posts/data/comments_source.h"
#include "support/fake_service.h"
#include "support/list_controller_checks.h"
#include "support/reacting_service.h"
#include "support/repository_fixture.h"
#include "support/test_support.h"

#include <QPointer>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

Json reelJson(qint64 id, const Json &extra = Json::object())
{
    Json reel = withEngagement(
        {{"id", id}, {"video_url", "https://cdn.example.ru/r" + std::to_string(id) + ".mp4"}, {"views_count", 10}});
    return withKeys(std::move(reel), extra);
}

// Pages of a reel list with these ids, page 1 first.
Handler pages(const QList<QList<qint64>> &ids, int delayedPage = 0, int delayMs = 0)
{
    return listPages(ids, [](qint64 id) { return reelJson(id); }, delayedPage, delayMs);
}

// Bookmark entries of these reels.
Json bookmarksJson(const QList<qint64> &ids)
{
    Json data = Json::array();
    for (qint64 id : ids)
        data.push_back({{"id", id * 10}, {"type", "reel"}, {"reel", reelJson(id, {{"is_bookmarked", true}})}});
    return Json{{"data", data}, {"meta", listMeta(1, 1, ids.size())}};
}

struct Fixture : ContainerFixture {
    Handle<ReelListController> list(const ReelSource &source) { return container->acquire(reelListProvider, source); }

    // The list of that source, with its first page in.
    Handle<ReelListController> loaded(const ReelSource &source)
    {
        auto opened = list(source);
        if (!QTest::qWaitFor([&] { return idle(*opened); }, 5000))
            QTest::qFail("the first page never came", __FILE__, __LINE__);
        return opened;
    }

    static bool idle(const ReelListController &list)
    {
        const ReelListState state = list.state();
        return (state.loaded || state.error) && !state.isLoading && !state.isLoadingMore;
    }

    // A list's reels by id, as one line: "3,2,1".
    static QString ids(const ReelListController &list) { return idsOf(list.reels()); }
};

// What the player and the grids show of a reel's engagement.
QString engagement(const std::optional<Reel> &reel)
{
    if (!reel)
        return QStringLiteral("none");
    return QStringLiteral("bookmarked=%1 mine=%2 likes=%3 summary=%4 comments=%5 views=%6")
        .arg(reel->isBookmarked)
        .arg(reel->myReactionOrEmpty())
        .arg(reel->likesCount)
        .arg(reel->reactionSummary.join(QLatin1Char(',')))
        .arg(reel->commentsCount)
        .arg(reel->viewsCount);
}

} // namespace

class TestReelControllers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    void sources_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("username");
        QTest::addColumn<qint64>("startId"); // -1: none
        QTest::newRow("feed") << "feed" << "" << qint64(-1);
        QTest::newRow("feed from a reel") << "feed" << "42" << qint64(42);
        QTest::newRow("feed from no number") << "feed" << "4x2" << qint64(-1);
        QTest::newRow("a user named by digits starts nowhere") << "user" << "42" << qint64(-1);
        QTest::newRow("bookmarks") << "bookmarks" << "" << qint64(-1);
    }

    void sources()
    {
        QFETCH(QString, kind);
        QFETCH(QString, username);
        QFETCH(qint64, startId);
        const ReelSource source{kind, username};
        QCOMPARE(source.startId().value_or(-1), startId);
        QCOMPARE(source.toString(), kind + QLatin1Char(':') + username);
        QVERIFY(source == (ReelSource{kind, username}));
        QVERIFY(!(source == (ReelSource{kind, username + QLatin1Char('x')})));
        QCOMPARE(qHash(source), qHash(ReelSource{kind, username}));
    }

    void sourcesAskForTheirLists_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("requests");
        QTest::newRow("feed") << "feed" << "" << "GET /reels page=1";
        QTest::newRow("feed from reel 42: the reel, then the feed")
            << "feed" << "42" << "GET /reels/42 ; GET /reels page=1";
        QTest::newRow("feed from no number: the plain feed") << "feed" << "abc" << "GET /reels page=1";
        QTest::newRow("user") << "user" << "anna" << "GET /users/anna/reels page=1";
        QTest::newRow("bookmarks") << "bookmarks" << "" << "GET /bookmarks type=reel&page=1";
    }

    void sourcesAskForTheirLists()
    {
        QFETCH(QString, kind);
        QFETCH(QString, username);
        QFETCH(QString, requests);
        Fixture f;
        f.service.on("GET", "/reels/42", FakeResponse::ok(Json{{"data", reelJson(42)}}));
        f.service.on("GET", "/reels", pages({{1, 2}}));
        f.service.on("GET", "/users/anna/reels", pages({{1, 2}}));
        f.service.on("GET", "/bookmarks", FakeResponse::ok(bookmarksJson({1})));
        const auto list = f.loaded(ReelSource{kind, username});
        QStringList sent;
        for (const LoggedRequest &r : f.service.requests())
            sent << (r.method + QLatin1Char(' ') + r.path + (queryOf(r).isEmpty() ? QString() : QLatin1Char(' ') + queryOf(r)));
        QCOMPARE(sent.join(QStringLiteral(" ; ")), requests);
        QVERIFY(list->state().loaded);
    }

    // The start reel first and only once; the page's own copy goes.
    void feedStartsWithItsReel()
    {
        Fixture f;
        f.service.on("GET", "/reels/42", FakeResponse::ok(Json{{"data", reelJson(42, {{"views_count", 99}})}}));
        f.service.on("GET", "/reels", pages({{1, 42, 2}, {3, 42}}));
        const auto list = f.loaded(ReelSource::feed("42"));
        QCOMPARE(Fixture::ids(*list), QStringLiteral("42,1,2"));
        QCOMPARE(list->reels().first().viewsCount, 99);
        list->loadMore();
        QTRY_VERIFY(Fixture::idle(*list) && list->meta().currentPage == 2);
        QCOMPARE(Fixture::ids(*list), QStringLiteral("42,1,2,3"));
    }

    // A start reel that is gone fails the whole load, with its status; the
    // screens tell a deleted reel by it.
    void goneStartReelFailsTheLoad()
    {
        Fixture f;
        f.service.on("GET", "/reels/42", FakeResponse::withStatus(404, Json{{"message", "Клип не найден."}}));
        f.service.on("GET", "/reels", pages({{1, 2}}));
        const auto list = f.list(ReelSource::feed("42"));
        QTRY_VERIFY(list->state().error.has_value());
        const ReelListState state = list->state();
        QCOMPARE(state.error->statusCode.value_or(0), 404);
        QCOMPARE(state.error->message, QStringLiteral("Клип не найден."));
        QVERIFY(!state.loaded);
        QVERIFY(!state.isLoading);
        QCOMPARE(f.service.count("GET", "/reels"), 0);
    }

    // Failures the service did not word get the list's own words; a kind
    // nobody knows says so.
    void loadFailuresAreWorded_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("closed profile, worded by the service")
            << "user" << 403 << "Профиль закрыт.";
        QTest::newRow("a reel that cannot be read") << "feed" << 200 << ReelListController::loadFailedText;
        QTest::newRow("an unknown kind") << "clips" << 0 << "Неизвестный источник clips";
    }

    void loadFailuresAreWorded()
    {
        QFETCH(QString, kind);
        QFETCH(int, status);
        QFETCH(QString, message);
        Fixture f;
        f.service.on("GET", "/users/anna/reels", FakeResponse::withStatus(403, Json{{"message", "Профиль закрыт."}}));
        f.service.on("GET", "/reels", rawAnswer(R"({"data":[{"id":1,"user":{"id":"anna"}}]})"));
        const auto list = f.list(ReelSource{kind, QStringLiteral("anna")});
        QTRY_VERIFY(list->state().error.has_value());
        QCOMPARE(list->state().error->message, message);
        if (status != 200)
            QCOMPARE(list->state().error->statusCode.value_or(0), status);
    }

    // A refresh while a further page is on its way drops that page: the list
    // never shows it on top of the fresh first page, and the next page asked
    // for is page 2 again, not 3.
    void refreshDuringPagingNeverSkipsAPage()
    {
        Fixture f;
        f.service.on("GET", "/reels", pages({{1, 2}, {3, 4}, {5}}, 2, 300));
        const auto list = f.loaded(ReelSource::feed());
        checkReloadDuringPaging(f, "/reels", *list, pages({{1, 2}, {3, 4}, {5}}), [&] { list->refresh(); });
    }

    // A page that repeats reels already shown adds only the new ones; a
    // failed further page is silent and asked for again next time.
    void pagingDropsRepeatsAndFailsSilently()
    {
        Fixture f;
        f.service.on("GET", "/users/anna/reels", pages({{1, 2}, {2, 3, 3}, {4}}));
        const auto list = f.loaded(ReelSource::user("anna"));
        list->loadMore();
        QTRY_VERIFY(Fixture::idle(*list) && list->meta().currentPage == 2);
        QCOMPARE(Fixture::ids(*list), QStringLiteral("1,2,3"));
        f.service.on("GET", "/users/anna/reels", FakeResponse::withStatus(500));
        list->loadMore();
        QTRY_VERIFY(Fixture::idle(*list));
        QVERIFY(!list->state().error);
        QCOMPARE(Fixture::ids(*list), QStringLiteral("1,2,3"));
        f.service.on("GET", "/users/anna/reels", pages({{1, 2}, {2, 3, 3}, {4}}));
        list->loadMore();
        QTRY_COMPARE(Fixture::ids(*list), QStringLiteral("1,2,3,4"));
    }

    // A refresh that fails after the list had loaded keeps the reels; the
    // failure is kept until the next change.
    void failedRefreshKeepsTheReels()
    {
        Fixture f;
        f.service.on("GET", "/reels", pages({{1, 2}, {3}}));
        const auto list = f.loaded(ReelSource::feed());
        f.service.on("GET", "/reels", FakeResponse::withStatus(503));
        list->refresh();
        QTRY_VERIFY(list->state().error.has_value());
        QCOMPARE(Fixture::ids(*list), QStringLiteral("1,2"));
        QVERIFY(list->state().loaded);
    }

    void emptyListIsEmpty()
    {
        Fixture f;
        f.service.on("GET", "/bookmarks", FakeResponse::ok(Json{{"data", Json::array()}, {"meta", listMeta(1, 1, 0)}}));
        const auto list = f.loaded(ReelSource::bookmarks());
        QVERIFY(list->state().isEmpty());
        QVERIFY(!list->state().hasMore());
    }

    // Bookmarking in one list changes the same reel in every open list at
    // once; when the service refuses, all of them go back, and only the flag
    // does.
    void bookmarkReachesEveryOpenList_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("accepted") << false;
        QTest::newRow("refused") << true;
    }

    void bookmarkReachesEveryOpenList()
    {
        QFETCH(bool, fails);
        Fixture f;
        f.service.on("GET", "/reels", pages({{1, 2}}));
        f.service.on("GET", "/users/anna/reels", pages({{2, 3}}));
        f.service.on("GET", "/bookmarks", FakeResponse::ok(bookmarksJson({5})));
        auto answer = FakeResponse::withStatus(fails ? 500 : 204);
        answer.delayMs = 200;
        f.service.on("POST", "/bookmarks", answer);
        const auto feed = f.loaded(ReelSource::feed());
        const auto own = f.loaded(ReelSource::user("anna"));
        const auto marks = f.loaded(ReelSource::bookmarks());

        auto toggling = feed->toggleBookmark(*feed->find(2));
        QVERIFY(feed->find(2)->isBookmarked);
        QVERIFY(own->find(2)->isBookmarked);
        QVERIFY(!marks->find(2));
        // A comment counted meanwhile stays whatever the answer.
        f.container->read(commentCountBumpsProvider).report(CommentsSource::reel(2), CountMoves::sent(), 1);
        const bool failed = awaitFailure<ApiException>(std::move(toggling)).has_value();
        QCOMPARE(failed, fails);
        QCOMPARE(feed->find(2)->isBookmarked, !fails);
        QCOMPARE(own->find(2)->isBookmarked, !fails);
        QCOMPARE(feed->find(2)->commentsCount, 2);
        QCOMPARE(own->find(2)->commentsCount, 2);
        const auto sent = f.service.last("POST", "/bookmarks");
        QCOMPARE(QString::fromStdString(sent->json->dump()), QStringLiteral(R"({"type":"reel","id":2})"));
        // Taking it back again: the DELETE.
        if (!fails) {
            f.service.on("DELETE", "/bookmarks", FakeResponse::withStatus(204));
            await(feed->toggleBookmark(*feed->find(2)));
            QVERIFY(!own->find(2)->isBookmarked);
            QCOMPARE(f.service.count("DELETE", "/bookmarks"), 1);
        }
    }

    // A reaction shows at once in every open list; the list it was made in
    // then takes the service's answer; a failure puts back the reaction
    // alone everywhere.
    void reactionReachesEveryOpenList()
    {
        Fixture f;
        f.service.on("GET", "/reels", pages({{1, 2}}));
        f.service.on("GET", "/users/anna/reels", pages({{2}}));
        auto accepted = FakeResponse::ok(
            Json{{"my_reaction", "🔥"}, {"likes_count", 7}, {"summary", Json::array({"🔥", "👍"})}});
        accepted.delayMs = 150;
        f.service.on("POST", "/reels/2/reactions", accepted);
        const auto feed = f.loaded(ReelSource::feed());
        const auto own = f.loaded(ReelSource::user("anna"));

        auto reacting = feed->react(*feed->find(2), QStringLiteral("🔥"));
        const QString predicted = QStringLiteral("bookmarked=0 mine=🔥 likes=3 summary=👍,🔥 comments=1 views=10");
        QCOMPARE(engagement(feed->find(2)), predicted);
        QCOMPARE(engagement(own->find(2)), predicted);
        await(std::move(reacting));
        QCOMPARE(engagement(feed->find(2)), QStringLiteral("bookmarked=0 mine=🔥 likes=7 summary=🔥,👍 comments=1 views=10"));
        QCOMPARE(QString::fromStdString(f.service.last("POST", "/reels/2/reactions")->json->dump()),
                 QStringLiteral(R"({"emoji":"🔥"})"));

        auto refused = FakeResponse::withStatus(500);
        refused.delayMs = 150;
        f.service.on("POST", "/reels/2/reactions", refused);
        const QString before = engagement(own->find(2));
        auto failing = own->react(*own->find(2), std::nullopt);
        QVERIFY(engagement(own->find(2)) != before);
        f.container->read(commentCountBumpsProvider).report(CommentsSource::reel(2), CountMoves::sent(), 2);
        QVERIFY(awaitFailure<ApiException>(std::move(failing)));
        QCOMPARE(engagement(own->find(2)), QStringLiteral("bookmarked=0 mine=🔥 likes=3 summary=👍,🔥 comments=3 views=10"));
        // The undo moves back what the feed shows now: its likes stay the
        // service's, its top emoji follow the counts.
        QCOMPARE(engagement(feed->find(2)), QStringLiteral("bookmarked=0 mine=🔥 likes=7 summary=👍,🔥 comments=3 views=10"));
    }

    // Taps on a reel's reaction reach the service one after another, so the
    // reel ends as the last tap asked however the answers would land; a
    // refused tap moves back only itself, over the likes a refresh brought
    // meanwhile.
    void reactionTapsGoInTurn_data() { reactionTapRows(); }

    void reactionTapsGoInTurn()
    {
        QFETCH(QStringList, taps);
        QFETCH(int, failing);
        QFETCH(bool, refresh);
        QFETCH(QString, shown);
        QFETCH(QString, serviceHas);
        Fixture f;
        ReactingService reactions{.failing = failing};
        f.service.on("GET", "/reels", pages({{1, 2}}));
        f.service.on("POST", "/reels/2/reactions", reactions.handler());
        const auto feed = f.loaded(ReelSource::feed());

        std::vector<Job<void>> jobs;
        for (const QString &emoji : taps)
            jobs.push_back(feed->react(*feed->find(2), tapped(emoji)));
        if (refresh) {
            f.service.on("GET", "/reels", listPages({{1, 2}}, [](qint64 id) { return reelJson(id, othersLiked(7)); }));
            feed->load();
            QTRY_COMPARE(feed->find(2)->likesCount, qint64(7));
        }
        QVERIFY(settleTaps(std::move(jobs), failing));
        QCOMPARE(reactionShown(*feed->find(2)), shown);
        QCOMPARE(reactions.mine.value_or(QString()), serviceHas);
    }

    // A deleted reel leaves every open list, whose totals stay; a refused
    // deletion removes nothing.
    void deletionReachesEveryOpenList()
    {
        Fixture f;
        f.service.on("GET", "/reels", pages({{1, 2}, {3}}));
        f.service.on("GET", "/bookmarks", FakeResponse::ok(bookmarksJson({2, 5})));
        f.service.on("DELETE", "/reels/2", FakeResponse::withStatus(403, Json{{"message", "Недостаточно прав."}}));
        const auto feed = f.loaded(ReelSource::feed());
        const auto marks = f.loaded(ReelSource::bookmarks());
        QVERIFY(awaitFailure<ApiException>(feed->deleteReel(*feed->find(2))));
        QCOMPARE(Fixture::ids(*feed), QStringLiteral("1,2"));
        QCOMPARE(Fixture::ids(*marks), QStringLiteral("2,5"));

        f.service.on("DELETE", "/reels/2", FakeResponse::withStatus(204));
        await(marks->deleteReel(*marks->find(2)));
        QCOMPARE(Fixture::ids(*feed), QStringLiteral("1"));
        QCOMPARE(Fixture::ids(*marks), QStringLiteral("5"));
        QCOMPARE(feed->meta().total, 40);
        QCOMPARE(feed->meta().currentPage, 1);
    }

    // A list that nobody holds is no longer open: it hears nothing, and is
    // built afresh when watched again.
    void closedListsAreLeftAlone()
    {
        Fixture f;
        f.service.on("GET", "/reels", pages({{1, 2}}));
        f.service.on("GET", "/users/anna/reels", pages({{2}}));
        f.service.on("POST", "/bookmarks", FakeResponse::withStatus(204));
        const auto feed = f.loaded(ReelSource::feed());
        {
            const auto own = f.loaded(ReelSource::user("anna"));
        }
        QTest::qWait(10);
        QVERIFY(!openReelList(*f.container, ReelSource::user("anna")));
        await(feed->toggleBookmark(*feed->find(2)));
        QCOMPARE(f.service.count("GET", "/users/anna/reels"), 1);
        const auto again = f.loaded(ReelSource::user("anna"));
        QVERIFY(!again->find(2)->isBookmarked);
        QCOMPARE(f.service.count("GET", "/users/anna/reels"), 2);
    }

    // A view takes the service's count in this list only; an answer without
    // a number leaves the count as it was; a failure is silent.
    void viewsTakeTheServicesCount_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("views");
        QTest::newRow("a number") << QByteArray(R"({"views_count":11})") << 200 << qint64(11);
        QTest::newRow("a text of a number") << QByteArray(R"({"views_count":"12"})") << 200 << qint64(12);
        QTest::newRow("no number: the count stays") << QByteArray(R"({"ok":true})") << 200 << qint64(10);
        QTest::newRow("not a number: the count stays") << QByteArray(R"({"views_count":"x"})") << 200 << qint64(10);
        QTest::newRow("a failure: silent") << QByteArray(R"({"message":"Ошибка"})") << 500 << qint64(10);
    }

    void viewsTakeTheServicesCount()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(qint64, views);
        Fixture f;
        f.service.on("GET", "/reels", pages({{1, 2}}));
        f.service.on("GET", "/users/anna/reels", pages({{2}}));
        f.service.on("POST", "/reels/2/view", rawAnswer(answer, status));
        const auto feed = f.loaded(ReelSource::feed());
        const auto own = f.loaded(ReelSource::user("anna"));
        await(feed->view(*feed->find(2)));
        QCOMPARE(f.service.count("POST", "/reels/2/view"), 1);
        QCOMPARE(feed->find(2)->viewsCount, views);
        QCOMPARE(own->find(2)->viewsCount, qint64(10));
    }

    // An uploaded reel goes first; a copy further down moves up.
    void prependPutsTheReelFirst()
    {
        Fixture f;
        f.service.on("GET", "/reels", pages({{1, 2, 3}}));
        const auto feed = f.loaded(ReelSource::feed());
        Reel fresh = *feed->find(2);
        fresh.caption = QStringLiteral("Новый");
        feed->prepend(fresh);
        QCOMPARE(Fixture::ids(*feed), QStringLiteral("2,1,3"));
        QCOMPARE(feed->find(2)->captionOrEmpty(), QStringLiteral("Новый"));
        Reel other;
        other.id = 9;
        feed->prepend(other);
        QCOMPARE(Fixture::ids(*feed), QStringLiteral("9,2,1,3"));
    }

    // Comments written or deleted in a reel's sheet move its count in every
    // open list, never below 0 nor above 2^30; other threads change nothing.
    void commentCountsFollowTheThreads_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("delta");
        QTest::addColumn<qint64>("count");
        QTest::newRow("a comment written") << qint64(1) << qint64(1) << qint64(2);
        QTest::newRow("a thread of three deleted") << qint64(5) << qint64(-3) << qint64(2);
        QTest::newRow("never below 0") << qint64(1) << qint64(-4) << qint64(0);
        QTest::newRow("never above 2^30") << (qint64(1) << 30) << qint64(5) << (qint64(1) << 30);
        QTest::newRow("a count the service sent too large") << (qint64(1) << 40) << qint64(-1)
                                                             << ((qint64(1) << 30) - 1);
    }

    void commentCountsFollowTheThreads()
    {
        QFETCH(qint64, start);
        QFETCH(qint64, delta);
        QFETCH(qint64, count);
        Fixture f;
        const Json page{{"data", Json::array({reelJson(1, {{"comments_count", start}}), reelJson(2)})},
                        {"meta", listMeta(1, 1)}};
        f.service.on("GET", "/reels", FakeResponse::ok(page));
        f.service.on("GET", "/bookmarks", FakeResponse::ok(Json{{"data", Json::array({{{"reel", reelJson(1, {{"comments_count", start}})}}})},
                                                                {"meta", listMeta(1, 1)}}));
        const auto feed = f.loaded(ReelSource::feed());
        const auto marks = f.loaded(ReelSource::bookmarks());
        auto &bumps = f.container->read(commentCountBumpsProvider);
        bumps.report(CommentsSource::reel(1), CountMoves::sent(), delta);
        bumps.report(CommentsSource::photo(2), CountMoves::sent(), 5);
        bumps.report(CommentsSource::post(2), CountMoves::sent(), 5);
        QCOMPARE(feed->find(1)->commentsCount, count);
        QCOMPARE(marks->find(1)->commentsCount, count);
        QCOMPARE(feed->find(2)->commentsCount, qint64(1));
    }

    // The session's end takes every list along.
    void signOutDropsTheLists()
    {
        Fixture f;
        f.service.on("GET", "/reels", pages({{1}}));
        QPointer<ReelListController> held;
        {
            const auto feed = f.loaded(ReelSource::feed());
            held = feed.get();
            f.container->dropAccountState();
        }
        QTRY_VERIFY(!held);
        QVERIFY(!openReelList(*f.container, ReelSource::feed()));
    }
};

QTEST_GUILESS_MAIN(TestReelControllers)
#include "tst_reel_controllers.moc"
