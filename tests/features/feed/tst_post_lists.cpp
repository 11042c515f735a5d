// Post lists over the post cache: what each source asks for, paging with
// repeats, loads that overtake each other, failures, and which views hear of
// a changed post.
#include "feed_fixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

QList<qint64> idsOf(const PostListController &list)
{
    return list.state().ids;
}

// True once no load is out, whether it succeeded or failed. Reloads are waited for with this and
// not with "loaded", which is already true from the first page. It is asked right after load() or
// loadMore(), so it relies on the flag being raised before those return.
bool idle(const PostListController &list)
{
    const PostListState state = list.state();
    return !state.isLoading && !state.isLoadingMore;
}

// A feed whose pages answer with these ids, page 1 first.
void serveFeed(FakeService &service, const QList<QList<qint64>> &pages, int delayMs = 0)
{
    // Pages count from 1 and the list from 0. value() gives an empty page when the number is out
    // of range. The number of inner lists is also the last page: {{3, 2, 1}, {}, {}} answers page
    // 1 with three posts and says there are three pages. Calling this again for "/feed" replaces
    // the earlier answer.
    service.on("GET", "/feed", [pages, delayMs](const LoggedRequest &request) {
        const int page = request.queryValue("page").toInt();
        FakeResponse answer = FakeResponse::ok(pageJson(pages.value(page - 1), page, int(pages.size())));
        answer.delayMs = delayMs;
        return answer;
    });
}

} // namespace

// Lets a FakeResponse be a column of test data and be read back with QFETCH. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(pelm::testing::FakeResponse)

class TestPostLists : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once, before the other tests. Each test then makes its own FeedFixture, so
    // no posts or requests carry over. Answers arrive through the event loop, which is why results
    // are awaited with the QTRY macros, while checks placed right after a call see the state
    // before any answer.
    void initTestCase() { noProxy(); }

    // The feed puts its argument into the query as the scope; the user, community, tag and
    // suggested lists put it into the path; the hidden and scheduled lists take none.
    void eachSourceAsksForItsList_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("arg");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::newRow("feed") << "feed" << "friends" << "/feed" << "scope=friends&page=1";
        QTest::newRow("user wall") << "user" << "anna" << "/users/anna/posts" << "page=1";
        QTest::newRow("community wall") << "community" << "walks" << "/communities/walks/posts" << "page=1";
        // The path is expected in its encoded form: five Cyrillic letters of two UTF-8 bytes each
        // make ten percent codes.
        QTest::newRow("tag") << "tag" << "весна" << "/tags/%D0%B2%D0%B5%D1%81%D0%BD%D0%B0" << "page=1";
        QTest::newRow("suggested") << "suggested" << "walks" << "/communities/walks/suggested" << "page=1";
        QTest::newRow("hidden") << "hidden" << "" << "/me/hidden-posts" << "page=1";
        QTest::newRow("scheduled") << "scheduled" << "" << "/posts/scheduled" << "page=1";
    }

    void eachSourceAsksForItsList()
    {
        QFETCH(QString, kind);
        QFETCH(QString, arg);
        QFETCH(QString, path);
        QFETCH(QString, query);
        FeedFixture f;
        // Page 1 of 2, so hasMore() must be true below. The extra key stands beside the posts and
        // is read back through firstPageAnswer(), which keeps the answer's other fields.
        Json page = pageJson({4, 3}, 1, 2);
        page["hidden_total"] = 2;
        f.service.on("GET", path, FakeResponse::ok(page));
        auto list = f.list(kind, arg);
        // Page 1 goes out right after the list is made, not during; the list
        // counts as loading from the start.
        QCOMPARE(f.service.requests().size(), 0);
        QVERIFY(list->state().isLoading && !list->state().loaded);
        QTRY_VERIFY(list->state().loaded);

        QCOMPARE(f.service.requests().size(), 1);
        QCOMPARE(f.service.requests()[0].path, path);
        QCOMPARE(queryOf(f.service.requests()[0]), query);
        const PostListState state = list->state();
        QCOMPARE(state.ids, (QList<qint64>{4, 3}));
        QVERIFY(state.hasMore());
        QCOMPARE(list->firstPageAnswer()->at("hidden_total").get<int>(), 2);
        // The list itself holds ids only. The post's content is found in the cache, and the
        // model's row 1 below leads to post 3 the same way.
        QCOMPARE(f.cache->find(4)->bodyOrEmpty(), QStringLiteral("Запись 4"));
        QCOMPARE(list->model()->data(list->model()->index(1), list->postRole()).value<Post>().id, 3);
    }

    void bookmarksListTheirPostsOnly()
    {
        FeedFixture f;
        f.service.on("GET", "/bookmarks", [](const LoggedRequest &request) {
            // Page 1 mixes a photo with a post, and later pages hold only a reel. The last page is
            // 3, so one more page remains after the second.
            const bool first = request.queryValue("page") == QLatin1String("1");
            Json data = first ? Json::array({{{"photo", {{"id", 2}}}}, {{"post", postJson(8)}}})
                              : Json::array({{{"reel", {{"id", 1}}}}});
            return FakeResponse::ok(Json{{"data", data}, {"meta", {{"current_page", first ? 1 : 2}, {"last_page", 3}}}});
        });
        auto list = f.list("bookmarks");
        QTRY_VERIFY(list->state().loaded);
        QCOMPARE(queryOf(f.service.requests()[0]), QStringLiteral("type=post&page=1"));
        // The photo, id 2, is left out. Only the entry with a "post" key becomes a row.
        QCOMPARE(idsOf(*list), QList<qint64>{8});
        QVERIFY(!list->firstPageAnswer() || !list->firstPageAnswer()->contains("hidden_total"));

        // A page of only other kinds still moves the list on.
        list->loadMore();
        QTRY_VERIFY(idle(*list));
        QCOMPARE(idsOf(*list), QList<qint64>{8});
        // Pages are counted by answers, not by rows gained. If a page that adds nothing did not
        // count, the list would ask for page 2 again and never reach page 3.
        QCOMPARE(list->model()->pagesLoaded(), 2);
        QVERIFY(list->state().hasMore());
    }

    // A view names its list by the kind's word: every word names its kind
    // and back, and a word that names none gives no list to load.
    void sourcesByName()
    {
        // A new kind of source has to be added to these words by hand, or this test does not cover
        // it.
        for (const char *word : {"feed", "user", "community", "tag", "suggested", "hidden", "scheduled", "bookmarks"}) {
            const auto source = PostSource::fromName(QLatin1String(word), QStringLiteral("x"));
            QVERIFY(source);
            QCOMPARE(source->kindName(), QLatin1String(word));
            QCOMPARE(source->arg, QStringLiteral("x"));
        }
        QVERIFY(!PostSource::fromName(QStringLiteral("everything"), {}));
        QVERIFY(!PostSource::fromName(QString(), {}));
    }

    void nextPagesSkipWhatIsHeldAndRefreshTheCache()
    {
        FeedFixture f;
        // The two empty pages are there to make page 3 the last one, so that loadMore() has
        // something to ask for. The answer for page 2 is set further down.
        serveFeed(f.service, {{3, 2, 1}, {}, {}});
        auto list = f.list("feed", "all");
        QTRY_VERIFY(list->state().loaded);
        // Watches the model from here on and reports rows or signals that do not agree as failures
        // of this test.
        QAbstractItemModelTester tester(list->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);

        // The feed moved on: page 2 repeats two posts, one of them edited.
        f.service.on("GET", "/feed", [](const LoggedRequest &) {
            Json page = pageJson({5, 2, 4, 1}, 2, 3);
            // The second entry of the page is post 2, so that one comes back edited, while post 1
            // is repeated unchanged.
            page["data"][1]["body"] = "Исправлено";
            return FakeResponse::ok(page);
        });
        // Made after page 1 is in, so it counts only what page 2 changes in rows already shown.
        QSignalSpy repainted(list->model(), &QAbstractItemModel::dataChanged);
        list->loadMore();
        QVERIFY(list->state().isLoadingMore);
        list->loadMore(); // a second call while one runs sends nothing
        QTRY_VERIFY(idle(*list));

        QCOMPARE(f.service.count("GET", "/feed"), 2);
        QCOMPARE(queryOf(f.service.requests().last()), QStringLiteral("scope=all&page=2"));
        // Of 5, 2, 4, 1 only 5 and 4 are new. They go to the end in the order of the page, and the
        // repeated posts keep their places.
        QCOMPARE(idsOf(*list), (QList<qint64>{3, 2, 1, 5, 4}));
        QCOMPARE(f.cache->find(2)->bodyOrEmpty(), QStringLiteral("Исправлено"));
        // Only post 2, in row 1, is repainted. Post 1 came again with the same content, and the
        // new posts are inserted rows, not changed ones.
        QCOMPARE(repainted.size(), 1);
        QCOMPARE(repainted[0][0].value<QModelIndex>().row(), 1);
        QCOMPARE(list->model()->pagesLoaded(), 2);
    }

    void noNextPageAtTheEnd()
    {
        FeedFixture f;
        serveFeed(f.service, {{3, 2}});
        auto list = f.list("feed", "all");
        QTRY_VERIFY(list->state().loaded);
        list->loadMore();
        // There is no event to wait for when nothing should happen. Requests go out through the
        // event loop, so it gets some time before they are counted.
        QTest::qWait(50);
        QCOMPARE(f.service.count("GET", "/feed"), 1);
    }

    void aReloadDropsTheNextPageOnItsWay()
    {
        FeedFixture f;
        serveFeed(f.service, {{3, 2, 1}, {}, {}});
        auto list = f.list("feed", "all");
        QTRY_VERIFY(list->state().loaded);

        // Page 2 is slow; the pull-to-refresh answers first with a new post.
        f.service.on("GET", "/feed", [](const LoggedRequest &request) {
            if (request.queryValue("page") == QLatin1String("2")) {
                FakeResponse late = FakeResponse::ok(pageJson({9, 8}, 2, 3));
                late.delayMs = 300;
                return late;
            }
            return FakeResponse::ok(pageJson({4, 3, 2}, 1, 3));
        });
        list->loadMore();
        // Page 2 must have reached the service before the reload starts, or there would be no late
        // answer to drop.
        QTRY_COMPARE(f.service.count("GET", "/feed"), 2);
        list->load();
        QTRY_VERIFY(idle(*list));
        QCOMPARE(idsOf(*list), (QList<qint64>{4, 3, 2}));
        // Outlasts the 300 ms delay of page 2. The same checks are then made again after its
        // answer had time to arrive.
        QTest::qWait(450);

        QCOMPARE(idsOf(*list), (QList<qint64>{4, 3, 2}));
        QVERIFY2(!f.cache->contains(9), "a dropped page leaves the cache alone");
        // The reload starts the count again, so the next call asks for page 2 and its posts 9 and
        // 8 are accepted this time.
        QCOMPARE(list->model()->pagesLoaded(), 1);
        // Paging goes on from the new page 1.
        list->loadMore();
        QTRY_VERIFY(idle(*list));
        QCOMPARE(idsOf(*list), (QList<qint64>{4, 3, 2, 9, 8}));
    }

    void ofTwoReloadsTheNewestWins()
    {
        FeedFixture f;
        int served = 0;
        f.service.on("GET", "/feed", [&served](const LoggedRequest &) {
            ++served;
            // The first load answers last.
            FakeResponse answer = FakeResponse::ok(pageJson(served == 1 ? QList<qint64>{1} : QList<qint64>{2}));
            answer.delayMs = served == 1 ? 300 : 0;
            return answer;
        });
        auto list = f.list("feed", "all");
        // Ensures the first load is request number 1, the slow one, before the second is started.
        QTRY_COMPARE(served, 1);
        list->load();
        QTRY_VERIFY(list->state().loaded);
        // The second answer has already filled the list. This wait lets the first one, 300 ms
        // late, arrive and be ignored.
        QTest::qWait(450);
        QCOMPARE(idsOf(*list), QList<qint64>{2});
        // An overtaken answer must not reach the cache either, where it could bring old content to
        // other views of the same posts.
        QVERIFY(!f.cache->contains(1));
    }

    void failuresKeepWhatIsShown_data()
    {
        QTest::addColumn<bool>("nextPage");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("message");
        // A successful response with valid JSON, but the author's id is text where a number
        // belongs, so it fails only when the post is read from it.
        FakeResponse broken = FakeResponse::ok(Json{{"data", {{{"id", 1}, {"author", {{"id", "x"}}}}}}});
        FakeResponse dropped;
        dropped.drop = true;
        // A message sent by the service is shown as it is. A broken answer has no such message, so
        // the list uses its own text, which differs between page 1 and a next page.
        QTest::newRow("page 1: service error")
            << false << FakeResponse::withStatus(500, Json{{"message", "Сервис недоступен"}})
            << QStringLiteral("Сервис недоступен");
        QTest::newRow("page 1: broken answer") << false << broken << QStringLiteral("Не удалось загрузить записи.");
        QTest::newRow("page 1: dropped connection") << false << dropped << QStringLiteral("Нет соединения с сервером.");
        QTest::newRow("next page: service error")
            << true << FakeResponse::withStatus(500, Json{{"message", "Сервис недоступен"}})
            << QStringLiteral("Сервис недоступен");
        QTest::newRow("next page: broken answer") << true << broken << QStringLiteral("Не удалось загрузить ещё.");
    }

    void failuresKeepWhatIsShown()
    {
        QFETCH(bool, nextPage);
        QFETCH(FakeResponse, answer);
        QFETCH(QString, message);
        FeedFixture f;
        // Two pages, because loadMore() sends nothing at the end of a list and could not fail
        // then.
        serveFeed(f.service, {{3, 2}, {1}});
        auto list = f.list("feed", "all");
        QTRY_VERIFY(list->state().loaded);

        f.service.on("GET", "/feed", answer);
        nextPage ? list->loadMore() : list->load();
        QTRY_VERIFY(idle(*list));
        const PostListState state = list->state();
        QCOMPARE(state.ids, (QList<qint64>{3, 2}));
        // The two kinds of failure are kept apart: a failed load fills error, a failed next page
        // fills loadMoreError, and the other one must stay empty.
        const auto &error = nextPage ? state.loadMoreError : state.error;
        QVERIFY(error);
        QCOMPARE(error->message, message);
        QVERIFY(!(nextPage ? state.error : state.loadMoreError));
        QCOMPARE(nextPage ? list->model()->loadMoreErrorText() : list->model()->errorText(), message);

        // The next attempt clears it.
        serveFeed(f.service, {{3, 2}, {1}});
        nextPage ? list->loadMore() : list->load();
        // Checked twice: here before the answer can have arrived, so starting the attempt is what
        // clears the failure, and again once it has succeeded.
        QVERIFY(!list->state().error && !list->state().loadMoreError);
        QTRY_VERIFY(idle(*list));
        QVERIFY(!list->state().error && !list->state().loadMoreError);
    }

    // The first three changes alter the list or start a load. The last two leave its ids as they
    // are, so the failure stays and no stateChanged is sent.
    void aListThatChangesForgetsItsFailures_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("forgets");
        QTest::newRow("a next page starts") << "more" << true;
        QTest::newRow("a post is removed") << "remove" << true;
        QTest::newRow("a new post goes first") << "prepend" << true;
        QTest::newRow("a post not listed is removed") << "remove unlisted" << false;
        QTest::newRow("a listed post is prepended") << "prepend listed" << false;
    }

    void aListThatChangesForgetsItsFailures()
    {
        QFETCH(QString, change);
        QFETCH(bool, forgets);
        FeedFixture f;
        serveFeed(f.service, {{3, 2}, {1}});
        auto list = f.list("feed", "all");
        QTRY_VERIFY(list->state().loaded);
        f.service.on("GET", "/feed", FakeResponse::withStatus(500, Json{{"message", "Сервис недоступен"}}));
        list->load();
        QTRY_VERIFY(list->state().error);

        QSignalSpy changed(list.get(), &PostListController::stateChanged);
        // Posts 3 and 2 are listed, 10 and 40 are not. The service still answers 500, so the next
        // page will fail too, but the checks below run before the event loop can deliver that
        // answer.
        if (change == QLatin1String("more"))
            list->loadMore();
        else if (change == QLatin1String("remove"))
            list->remove(3);
        else if (change == QLatin1String("remove unlisted"))
            list->remove(40);
        else if (change == QLatin1String("prepend"))
            list->prepend(Post::fromJson(postJson(10)));
        else
            list->prepend(Post::fromJson(postJson(2)));
        QCOMPARE(!list->state().error, forgets);
        QCOMPARE(!changed.isEmpty(), forgets);
        QVERIFY(!list->state().loadMoreError);
    }

    void aChangedPostRepaintsOnlyItsOwnViews()
    {
        FeedFixture f;
        serveFeed(f.service, {{3, 2, 1}});
        auto feed = f.list("feed", "all");
        auto wall = f.list("user", "anna");
        // Can be set after the list is made, because page 1 is not asked for until the event loop
        // runs in the wait below.
        f.service.on("GET", "/users/anna/posts", FakeResponse::ok(pageJson({7, 2})));
        QTRY_VERIFY(feed->state().loaded && wall->state().loaded);
        // Two entries that each follow one post in the cache, made once both posts are there. The
        // spies come after the loads as well, so they start from zero.
        PostEntry second(*f.cache, 2);
        PostEntry third(*f.cache, 3);
        QSignalSpy feedRows(feed->model(), &QAbstractItemModel::dataChanged);
        QSignalSpy wallRows(wall->model(), &QAbstractItemModel::dataChanged);
        QSignalSpy feedReset(feed->model(), &QAbstractItemModel::modelReset);
        QSignalSpy secondChanged(&second, &PostEntry::changed);
        QSignalSpy thirdChanged(&third, &PostEntry::changed);

        // Post 2 is in both lists and in row 1 of each (3, 2, 1 and 7, 2), so one update has to
        // repaint exactly one row in each model.
        QVERIFY(f.cache->update(2, [](const Post &p) { return withEngagement(p, {.likesCount = 5}); }));
        QCOMPARE(secondChanged.size(), 1);
        QCOMPARE(thirdChanged.size(), 0);
        QCOMPARE(second.post().likesCount, 5);
        QCOMPARE(feedRows.size(), 1);
        QCOMPARE(feedRows[0][0].value<QModelIndex>().row(), 1);
        QCOMPARE(feedRows[0][1].value<QModelIndex>().row(), 1);
        // Only the post's role is named as changed, so a view need not read the row's other roles
        // again.
        QCOMPARE(feedRows[0][2].value<QList<int>>(), QList<int>{feed->postRole()});
        QCOMPARE(wallRows.size(), 1);
        QCOMPARE(wallRows[0][0].value<QModelIndex>().row(), 1);
        QCOMPARE(feed->model()->data(feed->model()->index(1), feed->postRole()).value<Post>().likesCount, 5);

        // The same value again is no change; an unknown id creates nothing.
        f.cache->put(*f.cache->get(2));
        QVERIFY(!f.cache->update(40, [](const Post &p) { return p; }));
        QCOMPARE(secondChanged.size(), 1);
        QCOMPARE(feedRows.size(), 1);

        // A post gone from the cache empties its rows and its entry.
        f.cache->remove(3);
        QCOMPARE(thirdChanged.size(), 1);
        QVERIFY(!third.present());
        // The row itself stays, with no data: had it been removed, row 0 would now be post 2 and
        // valid.
        QVERIFY(!feed->model()->data(feed->model()->index(0), feed->postRole()).isValid());
        // Still the one repaint from the update above, as the wall does not list post 3.
        QCOMPARE(wallRows.size(), 1);
        QCOMPARE(feedReset.size(), 0);
    }

    void prependAndRemove()
    {
        FeedFixture f;
        serveFeed(f.service, {{3, 2}});
        auto list = f.list("feed", "all");
        QTRY_VERIFY(list->state().loaded);

        Post created = Post::fromJson(postJson(10));
        list->prepend(created);
        QCOMPARE(idsOf(*list), (QList<qint64>{10, 3, 2}));
        QVERIFY(f.cache->contains(10));

        // Already listed: the cache takes the new version, the order stays.
        Post edited = Post::fromJson(postJson(2, Json{{"body", "Новая"}}));
        list->prepend(edited);
        QCOMPARE(idsOf(*list), (QList<qint64>{10, 3, 2}));
        QCOMPARE(f.cache->find(2)->bodyOrEmpty(), QStringLiteral("Новая"));

        // The same answer serves both scopes, so this second list also holds posts 3 and 2.
        auto other = f.list("feed", "friends");
        QTRY_VERIFY(other->state().loaded);
        list->remove(3);
        // Removing a post that is not listed does nothing.
        list->remove(99);
        QCOMPARE(idsOf(*list), (QList<qint64>{10, 2}));
        // The cache lets go of posts nobody holds when the event loop runs. Without this the check
        // would come before that and prove nothing.
        QCoreApplication::processEvents();
        QVERIFY2(f.cache->contains(3), "the other list still shows it");
    }

    // The cache keeps a post while a list row or a view holds it, and lets
    // it go once nobody does: a long session does not pile up every post it
    // ever scrolled past.
    void postsStayWhileARowOrAViewHoldsThem()
    {
        FeedFixture f;
        serveFeed(f.service, {{3, 2, 1}});
        auto list = f.list("feed", "all");
        QTRY_VERIFY(list->state().loaded);
        // Runs the event loop first, so posts no longer held are gone before the ids are read.
        // They are sorted because the cache's own order does not matter here.
        const auto cached = [&] {
            QCoreApplication::processEvents();
            QList<qint64> ids = f.cache->ids();
            std::sort(ids.begin(), ids.end());
            return ids;
        };
        QCOMPARE(cached(), (QList<qint64>{1, 2, 3}));

        auto view = std::make_unique<PostEntry>(*f.cache, 1); // a post screen on post 1
        // Post 3 was held by its row alone and goes. Post 1 loses its row too, but the view still
        // holds it.
        list->remove(3);
        list->remove(1);
        QCOMPARE(cached(), (QList<qint64>{1, 2}));

        // A reload that brings a row back keeps its post; one it drops goes.
        serveFeed(f.service, {{4, 2}});
        list->load();
        QTRY_VERIFY(idle(*list));
        QCOMPARE(idsOf(*list), (QList<qint64>{4, 2}));
        // Post 4 came with the reload, 2 kept its row through it, and 1 is held only by the view.
        QCOMPARE(cached(), (QList<qint64>{1, 2, 4}));

        // A post put while nobody holds it does not stay either.
        f.cache->put(Post::fromJson(postJson(7)));
        QCOMPARE(cached(), (QList<qint64>{1, 2, 4}));

        // Destroying the list releases posts 4 and 2. Only once the view is gone as well is the
        // cache empty.
        list.reset();
        QCOMPARE(cached(), (QList<qint64>{1}));
        view.reset();
        QCOMPARE(cached(), QList<qint64>{});
    }

    // A post put into a list whose first page is on its way (one just
    // published) waits for it, held in the cache; taken out again, or the
    // list cleared, it is let go.
    void aWaitingRowHoldsItsPostUntilItGoes_data()
    {
        QTest::addColumn<bool>("cleared");
        QTest::newRow("removed") << false;
        QTest::newRow("list cleared") << true;
    }
    void aWaitingRowHoldsItsPostUntilItGoes()
    {
        QFETCH(bool, cleared);
        FeedFixture f;
        // The delay keeps page 1 on its way while the post is put in and taken out again.
        serveFeed(f.service, {{3, 2}}, 300);
        auto list = f.list("feed", "all");
        QTRY_COMPARE(f.service.count("GET", "/feed"), 1);
        list->prepend(Post::fromJson(postJson(10)));
        // Gives the cache its chance to let the post go. That it is still there shows that the
        // waiting row holds it.
        QCoreApplication::processEvents();
        QVERIFY(f.cache->contains(10));
        if (cleared)
            list->model()->clear();
        else
            list->remove(10);
        QCoreApplication::processEvents();
        QVERIFY(!f.cache->contains(10));
        // Page 1 still arrives after the removal and must not bring post 10 back to the top.
        if (!cleared) {
            QTRY_VERIFY(idle(*list));
            QCOMPARE(idsOf(*list), (QList<qint64>{3, 2}));
        }
    }

    // The changes the cache remembers against older answers last only while
    // a load asked before them is out: deleting post after post keeps
    // nothing for the rest of the session.
    void changesAreKeptOnlyForLoadsOut()
    {
        FeedFixture f;
        serveFeed(f.service, {{3, 2, 1}});
        auto list = f.list("feed", "all");
        QTRY_VERIFY(idle(*list));
        // Fifty removals with no load out. Were each one remembered, the count would be 50; the
        // limit of 1 leaves room for a single last change.
        for (qint64 id = 100; id < 150; ++id)
            f.cache->remove(id);
        QVERIFY2(f.cache->keptChanges() <= 1, "changes no load can undo are still kept");

        serveFeed(f.service, {{3, 2, 1}}, 300);
        // The event loop does not run between this call and the two changes below, so the load is
        // already asked for but cannot have been answered when they are made.
        list->load();
        f.cache->remove(2);
        f.cache->update(3, [](const Post &post) { return post.copyWith({.repostsCount = 9}); });
        QCOMPARE(f.cache->keptChanges(), qsizetype(2));
        QTRY_VERIFY(idle(*list));
        // The answer asked before them undid neither.
        QVERIFY(!f.cache->contains(2));
        // The late answer lists post 2 again and post 3 without the new count. The removal and the
        // 9 both outlive it, and with no load left out nothing more is kept.
        QCOMPARE(f.cache->find(3)->repostsCount, qint64(9));
        QCOMPARE(f.cache->keptChanges(), qsizetype(0));
    }
};

// These tests need an event loop but no windows, so a core application is enough and they run
// without a display.
QTEST_GUILESS_MAIN(TestPostLists)
#include "tst_post_lists.moc"
