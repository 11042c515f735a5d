// The screens that show lists of posts (feed, tag, scheduled, bookmarks) and
// the post screen, driven through their object names over a signed-in
// session and the fake service: first page, empty and failed lists, retry,
// next pages, refresh failures, the feed's scopes, pill and buttons, and the
// post screen's load with and without a cached post.
#include "feed_fixture.h"
#include "features/feed/application/feed_new_count_controller.h"
#include "posts/application/post_cache.h"
#include "posts/application/post_list_controller.h"
#include "features/feed/presentation/feed_page.h"
#include "posts/presentation/post_list_page.h"
#include "support/screen_fixture.h"

#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

// Opens QML screens over a fake service and a signed-in viewer, and reads the outcome from named
// items, the page objects behind them and the log of requests. A test sets the service's answers,
// signs in and then opens the screen, because opening sends the first request; later it swaps an
// answer to stage a refresh, a retry or a failure. What the list screens have in common runs once
// per ListScreen row from lists_data, with pageFor giving the answer the shape that screen reads.
// QTRY checks wait for requests to finish in the event loop, while plain checks state what has to
// hold at that very moment.
const Json viewer{{"id", 7}, {"name", "Анна Смирнова"}, {"username", "anna"}};

// One list screen: its file and properties, the request of its list and how
// a page of posts looks in its answer.
struct ListScreen {
    QString file;
    QVariantMap properties;
    // Used both to register the answers and to count the requests, so it stands without the query.
    QString path;
    // Set when the answer wraps each post in an entry of its own instead of listing the posts
    // directly; pageFor reads it.
    bool bookmarks = false;
    QString emptyTitle;
};

// A page of these posts as the list's request answers it.
Json pageFor(const ListScreen &screen, const QList<qint64> &ids, int current = 1, int last = 1)
{
    Json page = pageJson(ids, current, last);
    if (screen.bookmarks) {
        // A post P becomes {"type": "post", "post": P}. Only the data array is replaced; the
        // paging details pageJson wrote beside it stay.
        Json wrapped = Json::array();
        for (const Json &post : page["data"])
            wrapped.push_back(Json{{"type", "post"}, {"post", post}});
        page["data"] = wrapped;
    }
    return page;
}

// Counts down with both ends included, newest first as a feed lists posts: range(40, 31) gives ten
// ids. When first is below last the result is empty, which interstitialPlace uses with range(0, 1)
// for its list without posts.
QList<qint64> range(qint64 first, qint64 last)
{
    QList<qint64> ids;
    for (qint64 id = first; id >= last; --id)
        ids.append(id);
    return ids;
}

// Adds shorthand for the names these screens give their items on top of the signed-in screen
// fixture. Most helpers look below the current screen, so they speak of the screen opened last.
struct ScreensFixture : ScreenFixture {
    // Set up while the fixture is being built, after its base and before a test can open a screen,
    // so the first move a screen makes is recorded too.
    RecordingNavigator &moves = recordMoves();

    ScreensFixture() : ScreenFixture(viewer) {}

    // An item that exists but is hidden counts as not shown, so a negated check passes for an item
    // that is hidden and for one that was not built.
    bool shows(const QString &name) const { return findVisibleItem(screen, name) != nullptr; }
    // Speaks of cards on screen. A list view builds the rows near its visible part, so a post
    // further down may be loaded and still give false; counts of loaded posts come from
    // listPage()->list().
    bool showsPost(qint64 id) const { return shows(QStringLiteral("postCard:%1").arg(id)); }
    QString text(const char *name) const { return prop(name, "text").toString(); }
    QQuickItem *list() const { return findItem(screen, QStringLiteral("postList")); }
    // Goes through the page property of the list view to reach the C++ object. The result is null
    // while the view is not there or when the property holds something else, so callers check or
    // wait before using it.
    PostListPage *listPage() const
    {
        QQuickItem *view = findItem(screen, QStringLiteral("postListView"));
        return view ? qobject_cast<PostListPage *>(view->property("page").value<QObject *>()) : nullptr;
    }
    // Scrolls the list to its end, as a user reaching the last posts.
    void scrollToEnd()
    {
        QQuickItem *view = list();
        // QVERIFY returns from this helper alone. The test is marked as failed, but its next lines
        // still run.
        QVERIFY(view);
        // originY is part of the sum because a list view may move its content's start away from 0
        // as it works out row heights. With a content height of 3000, an originY of -100, a view
        // of 800 and a bottom margin of 20, the end lies at 2120.
        const qreal end = view->property("contentHeight").toReal() + view->property("originY").toReal()
            - view->height() + view->property("bottomMargin").toReal();
        view->setProperty("contentY", end);
    }
};

} // namespace

// The macro specialises a Qt template, so it has to stand outside the unnamed namespace. With it
// these types can travel through the test's data columns, which hold their values as QVariant.
Q_DECLARE_METATYPE(ListScreen)
Q_DECLARE_METATYPE(pelm::Json)
Q_DECLARE_METATYPE(pelm::testing::FakeResponse)

class TestFeedScreens : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    // ---- what every list screen does with its list

    void lists_data()
    {
        // The rows for all the tests that run over the four screens; their own _data slots call
        // this one. Qt Test does not run it as a test, because its name ends in _data. Values
        // stand in the order of ListScreen's fields: file, properties, path, bookmarks, empty
        // title.
        QTest::addColumn<ListScreen>("screen");
        QTest::newRow("feed") << ListScreen{"FeedScreen.qml", {}, "/feed", false, "В ленте пока пусто"};
        QTest::newRow("tag") << ListScreen{"TagScreen.qml", {{"name", "spring"}}, "/tags/spring", false,
                                           "С тегом #spring записей пока нет"};
        QTest::newRow("scheduled") << ListScreen{"ScheduledScreen.qml", {}, "/posts/scheduled", false,
                                                 "Отложенных записей нет"};
        QTest::newRow("bookmarks") << ListScreen{"BookmarksScreen.qml", {}, "/bookmarks", true,
                                                 "Сохранённых записей нет"};
    }

    void firstPageShowsAfterPlaceholders_data() { lists_data(); }
    void firstPageShowsAfterPlaceholders()
    {
        QFETCH(ListScreen, screen);
        ScreensFixture f;
        FakeResponse answer = FakeResponse::ok(pageFor(screen, {3, 2, 1}));
        // Holds the answer back so that the placeholders are on screen long enough to be seen.
        // Without the delay the posts could take their place before the first check.
        answer.delayMs = 300;
        f.service.on("GET", screen.path, answer);
        QVERIFY(f.signIn());
        QVERIFY(f.open(screen.file, screen.properties));
        QTRY_VERIFY(f.shows("listSkeleton"));
        QVERIFY(!f.showsPost(3));
        QTRY_VERIFY(f.showsPost(3) && f.showsPost(2) && f.showsPost(1));
        QVERIFY(!f.shows("listSkeleton"));
        QVERIFY(!f.shows("listEmpty") && !f.shows("listError"));
        // One page: nothing more to offer.
        QVERIFY(!f.shows("showMoreButton"));
        // Opening a screen costs one request for its list, not one from the page and another from
        // the view.
        QCOMPARE(f.service.count("GET", screen.path), 1);
    }

    void emptyList_data() { lists_data(); }
    void emptyList()
    {
        QFETCH(ListScreen, screen);
        ScreensFixture f;
        f.service.on("GET", screen.path, FakeResponse::ok(pageFor(screen, {})));
        QVERIFY(f.signIn());
        QVERIFY(f.open(screen.file, screen.properties));
        QTRY_VERIFY(f.shows("listEmpty"));
        // The title is looked up among visible items, so a title left in some hidden empty state
        // does not count.
        QCOMPARE(findVisibleItem(f.screen, "emptyTitle")->property("text").toString(), screen.emptyTitle);
        QVERIFY(findItem(f.screen, "listState")->height() >= 360);
    }

    // A first page that fails shows the failure; its retry shows the
    // placeholders again and then the posts.
    void failedListRetries_data() { lists_data(); }
    void failedListRetries()
    {
        QFETCH(ListScreen, screen);
        ScreensFixture f;
        // The service's own message has to reach the error state word for word.
        f.service.on("GET", screen.path, FakeResponse::withStatus(403, Json{{"message", "Доступ закрыт"}}));
        QVERIFY(f.signIn());
        QVERIFY(f.open(screen.file, screen.properties));
        QTRY_VERIFY(f.shows("listError"));
        QCOMPARE(f.prop("listError", "message").toString(), QStringLiteral("Доступ закрыт"));
        // The state shows the failure; no toast repeats it.
        QCOMPARE(f.lastToast(), QString());
        // Registering a path again replaces its answer from here on, so the retry gets posts where
        // the first load got 403. The delay makes the return of the placeholders visible.
        FakeResponse answer = FakeResponse::ok(pageFor(screen, {5}));
        answer.delayMs = 300;
        f.service.on("GET", screen.path, answer);
        // Calls retry on the error state by name, which keeps the test apart from how its button
        // looks or where it stands.
        QVERIFY(QMetaObject::invokeMethod(f.find("listError"), "retry"));
        QTRY_VERIFY(f.shows("listSkeleton"));
        QTRY_VERIFY(f.showsPost(5));
        QVERIFY(!f.shows("listError"));
    }

    // The next page comes by scrolling near the end and by "Показать ещё";
    // a post the service repeats stays once.
    void nextPages_data() { lists_data(); }
    void nextPages()
    {
        QFETCH(ListScreen, screen);
        ScreensFixture f;
        // Page 1 brings 40 to 31, ten posts. Page 2 brings 31 to 21, eleven posts of which 31 is
        // known already, so the list grows to 20. Page 3 adds post 20 and makes 21.
        f.service.on("GET", screen.path, [screen](const LoggedRequest &request) {
            const int page = request.queryValue("page").toInt();
            if (page == 1)
                return FakeResponse::ok(pageFor(screen, range(40, 31), 1, 3));
            if (page == 2)
                return FakeResponse::ok(pageFor(screen, range(31, 21), 2, 3));
            return FakeResponse::ok(pageFor(screen, {20}, 3, 3));
        });
        QVERIFY(f.signIn());
        QVERIFY(f.open(screen.file, screen.properties));
        QTRY_VERIFY(f.showsPost(40));
        PostListPage *page = f.listPage();
        QVERIFY(page);
        // The button stands below the posts while further pages remain, here two of three.
        QTRY_VERIFY(f.shows("showMoreButton"));
        f.click("showMoreButton");
        QTRY_COMPARE(page->list()->count(), 20);
        // One request for page 1 and one for page 2: the click asked once, and page 3 has not been
        // asked for yet.
        QCOMPARE(f.service.count("GET", screen.path), 2);
        f.scrollToEnd();
        QTRY_COMPARE(page->list()->count(), 21);
        // Page 3 was the last, so nothing is left to offer and the button goes.
        QTRY_VERIFY(!f.shows("showMoreButton"));
        QCOMPARE(f.service.last("GET", screen.path)->queryValue("page"), QStringLiteral("3"));
    }

    // A failed refresh and a failed next page of a list on screen keep the
    // posts and show one toast each.
    void failuresOverPostsToastOnce_data() { lists_data(); }
    void failuresOverPostsToastOnce()
    {
        QFETCH(ListScreen, screen);
        ScreensFixture f;
        // Announces two pages, so that a next page is there for loadMore to ask for later.
        f.service.on("GET", screen.path, FakeResponse::ok(pageFor(screen, range(40, 31), 1, 2)));
        QVERIFY(f.signIn());
        QVERIFY(f.open(screen.file, screen.properties));
        QTRY_VERIFY(f.showsPost(40));
        PostListPage *page = f.listPage();

        f.service.on("GET", screen.path, FakeResponse::withStatus(403, Json{{"message", "Доступ закрыт"}}));
        page->refresh();
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Доступ закрыт"));
        QVERIFY(f.showsPost(40));
        QVERIFY(!f.shows("listError"));
        // The number of toasts is kept because comparing texts could not tell a second toast with
        // the same message from the first.
        const int toasts = f.container().read(toastControllerProvider).rowCount();
        // Later changes of the list do not announce the same failure again.
        page->remove(35);
        // Gives the event loop time to deliver what the removal sets off. Comparing at once could
        // pass before a repeated toast had a chance to appear.
        QTest::qWait(50);
        QCOMPARE(f.container().read(toastControllerProvider).rowCount(), toasts);

        // A different message from the refresh above, so that the check on the last toast cannot
        // be met by the earlier one.
        f.service.on("GET", screen.path, FakeResponse::withStatus(403, Json{{"message", "Страница недоступна"}}));
        page->loadMore();
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Страница недоступна"));
        // The toast told it: the footer offers the next page again.
        QTRY_VERIFY(f.shows("showMoreButton"));
        QVERIFY(!f.shows("loadMoreError"));
        QVERIFY(f.showsPost(40));
    }

    // A list that loaded empty keeps its empty state when a reload fails;
    // the toast tells the failure.
    void aFailedReloadKeepsTheEmptyState()
    {
        ScreensFixture f;
        f.service.on("GET", "/posts/scheduled", FakeResponse::ok(pageJson({}, 1, 1)));
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("ScheduledScreen.qml")));
        QTRY_VERIFY(f.shows("listEmpty"));
        // Set after the empty state is on screen, so that the failure meets a reload. A first load
        // that fails shows listError instead, as failedListRetries checks.
        f.service.on("GET", "/posts/scheduled", FakeResponse::withStatus(503, Json{{"message", "Сервис недоступен."}}));
        f.listPage()->refresh();
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Сервис недоступен."));
        QVERIFY(f.shows("listEmpty"));
        QVERIFY(!f.shows("listError"));
    }

    // Pulling the list down loads page 1 again.
    void pullRefreshes_data() { lists_data(); }
    void pullRefreshes()
    {
        QFETCH(ListScreen, screen);
        ScreensFixture f;
        f.service.on("GET", screen.path, FakeResponse::ok(pageFor(screen, {2, 1})));
        QVERIFY(f.signIn());
        QVERIFY(f.open(screen.file, screen.properties));
        QTRY_VERIFY(f.showsPost(2));
        // The new post 3 is what proves that the pull's request was answered and taken in; the old
        // page alone would look the same as no refresh.
        f.service.on("GET", screen.path, FakeResponse::ok(pageFor(screen, {3, 2, 1})));
        QVERIFY(QMetaObject::invokeMethod(f.find("listPull"), "refresh"));
        QTRY_VERIFY(f.showsPost(3));
        QCOMPARE(f.service.count("GET", screen.path), 2);
    }

    // Pulling the feed shows the pull's progress until the feed, the story
    // groups and the checklist are all back, whichever comes last.
    void feedPullWaitsForTheTrayAndTheChecklist_data()
    {
        QTest::addColumn<QString>("slowPath");
        QTest::newRow("the story groups last") << "/stories";
        QTest::newRow("the checklist last") << "/me/onboarding";
    }
    void feedPullWaitsForTheTrayAndTheChecklist()
    {
        QFETCH(QString, slowPath);
        ScreensFixture f;
        f.service.on("GET", "/feed", FakeResponse::ok(pageJson({2, 1})));
        f.service.on("GET", "/stories", FakeResponse::ok(Json{{"data", Json::array()}}));
        // The checklist answers 404 here and in its slow row as well, and the pull still has to
        // end: a failed answer counts as back just like a good one.
        f.service.on("GET", "/me/onboarding", FakeResponse::withStatus(404));
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("FeedScreen.qml")));
        QTRY_VERIFY(f.showsPost(2));
        // The opening requests go out first. Otherwise the count of 2 further down could not be
        // put down to the pull.
        QTRY_COMPARE(f.service.count("GET", slowPath), 1);
        QObject *pull = f.find("listPull");
        QVERIFY(!pull->property("refreshing").toBool());

        // The same answer as before for the path that is to come last; only the delay set below
        // differs.
        FakeResponse slow = slowPath == QLatin1String("/stories") ? FakeResponse::ok(Json{{"data", Json::array()}})
                                                                   : FakeResponse::withStatus(404);
        slow.delayMs = 400;
        f.service.on("GET", slowPath, slow);
        QVERIFY(QMetaObject::invokeMethod(pull, "refresh"));
        QTRY_VERIFY(pull->property("refreshing").toBool());
        QTRY_COMPARE(f.service.count("GET", "/feed"), 2);
        // The feed is answered without delay, so its own refresh ends while the slow request is
        // still open. What keeps the pull turning after this line is that request.
        QTRY_VERIFY(!f.listPage()->refreshing());
        QVERIFY(pull->property("refreshing").toBool());
        // The slow path has been asked a second time, so the pull waits for its own request and
        // not for one left over from opening.
        QCOMPARE(f.service.count("GET", slowPath), 2);
        // Ends once the slow answer is in, which shows that the pull does not hang after waiting.
        QTRY_VERIFY(!pull->property("refreshing").toBool());
    }

    // A card lent to another row while the hide of its post is on its way:
    // the list drops the post that was hidden, not the one the card shows by
    // the time the service answers.
    void aListDropsThePostThatWasHidden()
    {
        ScreensFixture f;
        f.service.on("GET", "/feed", FakeResponse::ok(pageJson({3, 2, 1})));
        FakeResponse hidden = FakeResponse::withStatus(204);
        // Leaves time between the request and its answer to give the card another post.
        hidden.delayMs = 200;
        f.service.on("POST", "/posts/2/hide", hidden);
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("FeedScreen.qml")));
        QTRY_VERIFY(f.showsPost(2));
        QQuickItem *card = findVisibleItem(f.screen, QStringLiteral("postCard:2"));
        // Searched for inside the card, because the other posts' cards may have a button of the
        // same name.
        QQuickItem *menuButton = findVisibleItem(card, QStringLiteral("postMenuButton"));
        QVERIFY(menuButton && QMetaObject::invokeMethod(menuButton, "clicked"));
        QQuickItem *menu = f.waitForPopup("appMenu");
        QQuickItem *entry = menu ? findItem(menu, QStringLiteral("menuItem_hide")) : nullptr;
        QVERIFY(entry && QMetaObject::invokeMethod(entry, "triggered"));
        // Waits until the request for post 2 is out. Changing the card earlier could send the hide
        // for another post and test something else.
        QTRY_COMPARE(f.service.count("POST", "/posts/2/hide"), 1);
        // Stands in for a list view reusing the card: the same item now shows post 1.
        card->setProperty("postId", 1);
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Запись скрыта. Вернуть — в настройках, «Скрытые»"));
        // Post 2 is gone and post 1 stays; going by the card's present post would have left 3 and
        // 2. The extra parentheses keep the commas within the braces from splitting the macro's
        // arguments.
        QTRY_COMPARE(f.listPage()->list()->ids(), (QList<qint64>{3, 1}));
    }

    // ---- the interstitial's place

    void interstitialPlace_data()
    {
        // The second column is the index, counted from 0, of the post the interstitial follows:
        // the smaller of 3 and the number of posts, less 1. Two posts give 1, five give 2, and
        // none gives -1, which stands for no place.
        QTest::addColumn<int>("posts");
        QTest::addColumn<int>("after");
        QTest::newRow("empty list: none") << 0 << -1;
        QTest::newRow("two posts: after the second") << 2 << 1;
        QTest::newRow("three posts: after the third") << 3 << 2;
        QTest::newRow("five posts: after the third") << 5 << 2;
    }
    void interstitialPlace()
    {
        QFETCH(int, posts);
        QFETCH(int, after);
        ScreensFixture f;
        f.service.on("GET", "/tags/spring", FakeResponse::ok(pageJson(range(posts, 1))));
        QVERIFY(f.signIn());
        QVERIFY(f.open("TagScreen.qml", {{"name", "spring"}}));
        // Waits for the loaded page and not for a card, because the row without posts has no card
        // to wait for. The null checks come first, since the view and its list may not be there
        // yet.
        QTRY_VERIFY(f.listPage() && f.listPage()->list() && f.listPage()->list()->pagesLoaded() == 1);
        QCOMPARE(f.listPage()->interstitialAfter(), after);
    }

    // ---- the feed

    void feedScopes()
    {
        ScreensFixture f;
        // Only the scope "all" has posts, so the empty state that follows the chip's click shows
        // that the list now belongs to the other scope.
        f.service.on("GET", "/feed", [](const LoggedRequest &request) {
            return FakeResponse::ok(request.queryValue("scope") == "all" ? pageJson({2, 1}) : pageJson({}));
        });
        QVERIFY(f.signIn());
        QVERIFY(f.open("FeedScreen.qml"));
        QTRY_VERIFY(f.showsPost(2));
        // The whole query is compared, so a missing, additional or reordered parameter fails here.
        QCOMPARE(queryOf(*f.service.last("GET", "/feed")), QStringLiteral("scope=all&page=1"));
        QVERIFY(f.prop("scopeChip:all", "selected").toBool());

        f.click("scopeChip:communities");
        QTRY_VERIFY(f.shows("listEmpty"));
        QCOMPARE(queryOf(*f.service.last("GET", "/feed")), QStringLiteral("scope=communities&page=1"));
        QCOMPARE(findVisibleItem(f.screen, "emptyTitle")->property("text").toString(),
                 QStringLiteral("В ваших сообществах пока тихо"));
        QVERIFY(f.prop("scopeChip:communities", "selected").toBool());
        QVERIFY(!f.prop("scopeChip:all", "selected").toBool());

        // The empty feed's ways out.
        f.click("findFriendsButton");
        f.click("chooseCommunitiesButton");
        // The recorder notes how a move was made along with its target: the friends screen is gone
        // to, while the communities are pushed on top of the feed.
        QCOMPARE(f.moves.moves, (QStringList{"go /friends", "push /communities"}));

        // The scope stays for the next feed screen.
        QVERIFY(f.open("FeedScreen.qml"));
        // The feed screen was made anew just above, so the chosen scope has to be kept somewhere
        // that outlives the page.
        QTRY_VERIFY(f.prop("scopeChip:communities", "selected").toBool());
    }

    void feedEmptyTitles_data()
    {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("title");
        QTest::newRow("all") << "all" << "В ленте пока пусто";
        QTest::newRow("friends") << "friends" << "Друзья пока ничего не писали";
        QTest::newRow("subscriptions") << "subscriptions" << "Подписки пока ничего не писали";
        QTest::newRow("communities") << "communities" << "В ваших сообществах пока тихо";
        // A scope the page does not know gets the title of "all" and not an empty one.
        QTest::newRow("unknown") << "elsewhere" << "В ленте пока пусто";
    }
    void feedEmptyTitles()
    {
        QFETCH(QString, scope);
        QFETCH(QString, title);
        ScreensFixture f;
        f.service.on("GET", "/feed", FakeResponse::ok(pageJson({})));
        QVERIFY(f.signIn());
        // The page is used without any QML, which is enough for its titles. It is made after
        // signing in and started before its scope changes.
        FeedPage page;
        page.start();
        page.setScope(scope);
        QCOMPARE(page.emptyTitle(), title);
    }

    // The feed asks for its first page as its page is made, before the views
    // are built and control is back in the event loop; a page made over a
    // list that has its posts asks for nothing again.
    void feedAsksForItsFirstPageAsItIsMade()
    {
        ScreensFixture f;
        f.service.on("GET", "/feed", FakeResponse::ok(pageJson({3, 2, 1})));
        QVERIFY(f.signIn());
        auto page = std::make_unique<FeedPage>();
        // The same provider and key give the list the page itself holds. This handle also keeps
        // that list alive once the page is gone, which is what lets the second page meet a list
        // with posts.
        const auto list = f.container().acquire(postListProvider, PostSource::feed(QStringLiteral("all")));
        // Checked before start() and before the event loop runs again, so the request can only
        // come from the page's constructor.
        QVERIFY(list->model()->loading());
        page->start();
        QTRY_COMPARE(list->model()->count(), 3);
        page.reset();
        FeedPage again;
        again.start();
        QVERIFY(!list->model()->loading());
        // An unwanted second request would need a turn of the event loop to be logged, so the
        // count is taken after a short wait.
        QTest::qWait(50);
        QCOMPARE(f.service.count("GET", "/feed"), 1);
    }

    // The pill shows the scope's new posts; tapping it takes the feed to its
    // top, clears the pill and loads page 1 again.
    void newPostsPill()
    {
        ScreensFixture f;
        // Fifteen posts, 40 to 26, make the feed long enough to be scrolled away from its top.
        f.service.on("GET", "/feed", FakeResponse::ok(pageJson(range(40, 26), 1, 2)));
        f.service.on("GET", "/feed/new-count", FakeResponse::ok(Json{{"count", 3}}));
        QVERIFY(f.signIn());
        QVERIFY(f.open("FeedScreen.qml"));
        QTRY_VERIFY(f.showsPost(40));
        QVERIFY(!f.shows("newPostsPill"));

        // The provider is keyed by scope, so this is the counter the screen uses. Calling check()
        // by hand spares the test the wait for the counter's next tick.
        auto counter = f.container().acquire(feedNewCountProvider, QStringLiteral("all"));
        counter->check();
        QTRY_VERIFY(f.shows("newPostsPill"));
        // The text follows Russian plural rules, where 3 takes the form "новые записи".
        QCOMPARE(f.prop("newPostsPill", "text").toString(), QStringLiteral("3 новые записи"));

        f.list()->setProperty("contentY", 900);
        // The same page moved on by three: 43 to 29 instead of 40 to 26, in step with the count of
        // 3.
        f.service.on("GET", "/feed", FakeResponse::ok(pageJson(range(43, 29), 1, 2)));
        f.click("newPostsPill");
        QTRY_VERIFY(f.showsPost(43));
        QVERIFY(!f.shows("newPostsPill"));
        QCOMPARE(counter->count(), 0);
        // The top of a list view is not simply 0: the content starts at originY, and the top
        // margin lies above that.
        QCOMPARE(f.list()->property("contentY").toReal(),
                 f.list()->property("originY").toReal() - f.list()->property("topMargin").toReal());
        // The first load and the one the pill started; the tap does not set off a second reload.
        QCOMPARE(f.service.count("GET", "/feed"), 2);
    }

    void composerCardOpensTheComposer()
    {
        ScreensFixture f;
        f.service.on("GET", "/feed", FakeResponse::ok(pageJson({1})));
        QVERIFY(f.signIn());
        QVERIFY(f.open("FeedScreen.qml"));
        QTRY_VERIFY(f.shows("composerCard"));
        QVERIFY(f.shows("composerAvatar"));
        f.click("composerCard");
        QCOMPARE(f.moves.moves, QStringList{"push /compose"});
    }

    // Tab goes from the composer card through the scope chips into the
    // posts, and through each post's controls in the order they stand,
    // before the next post's.
    void tabWalksThroughThePosts()
    {
        ScreensFixture f;
        f.service.on("GET", "/feed", FakeResponse::ok(pageJson({2, 1})));
        QVERIFY(f.signIn());
        QVERIFY(f.open("FeedScreen.qml"));
        QTRY_VERIFY(f.showsPost(1));
        // Gives the walk a known start, so that the first Tab leads on to the scope chips.
        findItem(f.screen, QStringLiteral("composerCard"))->forceActiveFocus();
        // Each stop: the post it is in ("" outside the posts) and the names
        // of the focused item and those around it up to the card (a
        // control's inner part may be named too).
        struct Stop {
            QString post;
            QStringList names;
            bool is(const QString &inPost, const QString &control) const
            {
                return post == inPost && names.contains(control);
            }
        };
        const auto stop = [&f] {
            Stop at;
            // Climbs from the focused item through its parents and collects names from the inside
            // out. It stops at the card, whose name gives the post: "postCard:" has nine
            // characters, so mid(9) of "postCard:2" is "2". Outside the posts the climb runs to
            // the top and the post stays empty.
            for (QQuickItem *item = f.harness->window().activeFocusItem(); item; item = item->parentItem()) {
                const QString name = item->objectName();
                if (name.startsWith(QLatin1String("postCard:"))) {
                    at.post = name.mid(9);
                    break;
                }
                if (!name.isEmpty())
                    at.names << name;
            }
            return at;
        };
        QList<Stop> reached;
        QStringList shown;
        // Ends at the last control of the second card. The limit of 40 stops the walk when focus
        // gets caught or goes round without reaching it.
        while (reached.size() < 40 && !(reached.size() && reached.last().is("1", "bookmarkAction"))) {
            QTest::keyClick(&f.harness->window(), Qt::Key_Tab);
            reached << stop();
            shown << reached.last().post + QLatin1Char('/') + reached.last().names.join(QLatin1Char('>'));
        }
        // Not a full list of stops: others may lie between these, and the second card is checked
        // at three controls.
        const QList<std::pair<QString, QString>> order{
            {"", "scopeChip:all"},   {"2", "postAvatar"},  {"2", "postMenuButton"}, {"2", "likeAction"},
            {"2", "commentsAction"}, {"2", "shareAction"}, {"2", "bookmarkAction"}, {"1", "postAvatar"},
            {"1", "likeAction"},     {"1", "bookmarkAction"}};
        // Moves forward only, so a control reached before its turn does not count later. With the
        // stops a, b, c the order a, c is met, while c, a is not: after c nothing is left to
        // search.
        qsizetype at = 0;
        for (const auto &[post, control] : order) {
            while (at < reached.size() && !reached.at(at).is(post, control))
                ++at;
            // On failure the message lists the stops reached, each as post, slash and names joined
            // by ">", to show where the walk went astray.
            QVERIFY2(at < reached.size(),
                     qPrintable(post + '/' + control + " not reached in order: " + shown.join(QLatin1Char(','))));
        }
    }

    void scheduledWriteButton()
    {
        ScreensFixture f;
        f.service.on("GET", "/posts/scheduled", FakeResponse::ok(pageJson({})));
        QVERIFY(f.signIn());
        QVERIFY(f.open("ScheduledScreen.qml"));
        QTRY_VERIFY(f.shows("writeButton"));
        // The button is part of the empty list, so the way to the composer is open before anything
        // has been scheduled.
        f.click("writeButton");
        QCOMPARE(f.moves.moves, QStringList{"push /compose"});
    }

    // ---- the tag's title

    void tagTitle_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<Json>("tag");
        QTest::addColumn<QString>("title");
        // The first two rows take the name from the answer, also when it comes as a number. The
        // last two find no usable name in it and keep the route's spelling, capital letter
        // included.
        QTest::newRow("the service's spelling") << "Весна" << Json{{"name", "весна"}} << "#весна";
        QTest::newRow("a number as the name") << "2024" << Json{{"name", 2024}} << "#2024";
        QTest::newRow("tag is not an object") << "Весна" << Json("весна") << "#Весна";
        QTest::newRow("no name") << "Весна" << Json::object() << "#Весна";
    }
    void tagTitle()
    {
        QFETCH(QString, route);
        QFETCH(Json, tag);
        QFETCH(QString, title);
        ScreensFixture f;
        Json page = pageJson({1});
        page["tag"] = tag;
        FakeResponse answer = FakeResponse::ok(page);
        // Holds the answer back, so that the route's name can be read before the service's
        // spelling replaces it.
        answer.delayMs = 200;
        // The pattern answers for whatever name a row puts in the route, so no path has to be
        // built from Cyrillic text.
        f.service.on("GET", "/tags/:name", answer);
        QVERIFY(f.signIn());
        QVERIFY(f.open("TagScreen.qml", {{"name", route}}));
        // The route's name until the first page arrives.
        QCOMPARE(f.screen->findChild<QObject *>("tagPage")->property("tag").toString(), route);
        QTRY_VERIFY(f.showsPost(1));
        // The property holds the bare name, so the sign is put in front here to match the titles
        // in the rows.
        QCOMPARE("#" + f.screen->findChild<QObject *>("tagPage")->property("tag").toString(), title);
    }

    // ---- bookmarks

    void bookmarkTabs()
    {
        ScreensFixture f;
        // Only the bookmarks flag of this ListScreen matters: it makes pageFor wrap the post the
        // way the bookmarks answer does. An article's entry has its content under "article"
        // instead.
        const Json posts = pageFor(ListScreen{{}, {}, {}, true, {}}, {4});
        const Json articles{{"data", Json::array({{{"article", {{"id", 9}, {"title", "Материал"}, {"slug", "a9"}}}}})}};
        // All tabs ask the same path and differ in the type parameter, so the handler has to
        // choose by it.
        f.service.on("GET", "/bookmarks", [posts, articles](const LoggedRequest &r) {
            return FakeResponse::ok(r.queryValue("type") == QLatin1String("article") ? articles : posts);
        });
        QVERIFY(f.signIn());
        QVERIFY(f.open("BookmarksScreen.qml"));
        QTRY_VERIFY(f.showsPost(4));
        QCOMPARE(queryOf(*f.service.last("GET", "/bookmarks")), QStringLiteral("type=post&page=1"));
        QVERIFY(f.prop("bookmarkTab:0", "selected").toBool());
        // The articles are asked for only once their tab is chosen.
        QCOMPARE(f.service.count("GET", "/bookmarks"), 1);
        f.click("bookmarkTab:3");
        QVERIFY(f.prop("bookmarkTab:3", "selected").toBool());
        // Checked without waiting: choosing a tab takes the posts off the screen at once, before
        // the articles have arrived.
        QVERIFY(!f.showsPost(4));
        QTRY_VERIFY(f.shows("articleCard:9"));
        QCOMPARE(queryOf(*f.service.last("GET", "/bookmarks")), QStringLiteral("type=article&page=1"));
        f.click("bookmarkTab:0");
        // No waiting here either. The list was kept while its tab was hidden, so its card is back
        // without a request.
        QVERIFY(f.showsPost(4));
        QVERIFY(!f.shows("articleCard:9"));
        f.click("bookmarkTab:3");
        QVERIFY(f.shows("articleCard:9"));
        // Both lists stayed; neither was asked for again.
        QCOMPARE(f.service.count("GET", "/bookmarks"), 2);
    }

    void bookmarkedPhotos_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        const Json photo{{"id", 31}, {"url", "https://cdn.example.ru/31.jpg"}};
        // The is_avatar flag is what gives tile 32 its "profile" badge; photo 31 lacks it and gets
        // none.
        const Json avatar{{"id", 32}, {"url", "https://cdn.example.ru/32.jpg"}, {"is_avatar", true}};
        // An entry whose photo is gone is skipped; the page still counts.
        QTest::newRow("photos, one entry without its photo")
            << FakeResponse::ok(Json{{"data", Json::array({{{"photo", photo}}, {{"post", {{"id", 1}}}}, {{"photo", avatar}}})},
                                     {"meta", {{"current_page", 1}, {"last_page", 1}, {"per_page", 15}, {"total", 3}}}})
            << QStringList{"photoTile:31", "photoTile:32"} << QStringList{"photoGridEmpty", "photoGridError"};
        QTest::newRow("none saved")
            << FakeResponse::ok(Json{{"data", Json::array()}}) << QStringList{"photoGridEmpty"}
            << QStringList{"photoGridError", "photoGridSkeleton"};
        QTest::newRow("failed") << FakeResponse::withStatus(500, Json{{"message", "Сервис недоступен"}})
                                << QStringList{"photoGridError"} << QStringList{"photoGridEmpty"};
    }
    void bookmarkedPhotos()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        ScreensFixture f;
        // The posts tab opens first and asks for its own type, so it gets an empty list here and
        // the row's answer is left for the photos.
        f.service.on("GET", "/bookmarks", [answer](const LoggedRequest &r) {
            return r.queryValue("type") == QLatin1String("photo") ? answer : FakeResponse::ok(Json{{"data", Json::array()}});
        });
        QVERIFY(f.signIn());
        QVERIFY(f.open("BookmarksScreen.qml"));
        // Waits for the posts tab's request, so that the count of 2 after the click stands for the
        // photos.
        QTRY_COMPARE(f.service.count("GET", "/bookmarks"), 1);
        // The photos are asked for only once their tab is chosen.
        f.click("bookmarkTab:1");
        QTRY_COMPARE(f.service.count("GET", "/bookmarks"), 2);
        QCOMPARE(queryOf(*f.service.last("GET", "/bookmarks")), QStringLiteral("type=photo&page=1"));
        // The first loop waits for what has to appear. The second checks without waiting, because
        // by then the grid has settled into its state.
        for (const QString &name : shown)
            QTRY_VERIFY2(f.shows(name), qPrintable(name));
        for (const QString &name : hidden)
            QVERIFY2(!f.shows(name), qPrintable(name));
        // Holds for the first row alone, which has three entries, one of them a post, and so shows
        // two tiles.
        if (shown.contains(QStringLiteral("photoTile:32"))) {
            QCOMPARE(f.prop("photoTile:32", "badge").toString(), QStringLiteral("profile"));
            QCOMPARE(f.prop("photoTile:31", "badge").toString(), QString());
            f.click("photoTile:31");
            QCOMPARE(f.moves.last(), QStringLiteral("push /photos/31"));
        }
        if (shown.contains(QStringLiteral("photoGridEmpty"))) {
            QCOMPARE(f.prop("photoGridEmpty", "title").toString(), QStringLiteral("Сохранённых фото нет"));
            QCOMPARE(f.prop("photoGridEmpty", "subtitle").toString(),
                     QStringLiteral("Закладка в просмотрщике — и снимок здесь."));
        }
        // Back and forth keeps the grid: nothing is asked for again.
        f.click("bookmarkTab:0");
        f.click("bookmarkTab:1");
        QCOMPARE(f.service.count("GET", "/bookmarks"), 2);
    }

    // ---- the post screen

    void postScreenLoads_data()
    {
        QTest::addColumn<bool>("cached");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("not cached, found") << false << FakeResponse::ok(Json{{"data", postJson(42)}}) << "Shown" << "";
        QTest::newRow("not cached, service error")
            << false << FakeResponse::withStatus(404, Json{{"message", "Запись не найдена"}}) << "Failed"
            << "Запись не найдена";
        // The request succeeds, but data is a string where a post object belongs. The service gave
        // no message to show, so the screen uses a text of its own.
        QTest::newRow("not cached, unreadable answer")
            << false << FakeResponse::ok(Json{{"data", "запись"}}) << "Failed" << "Не удалось загрузить запись.";
        // The same 404 as in the second row, with another outcome: a post in the cache stays on
        // screen and the page's error text stays empty.
        QTest::newRow("cached, failed refresh keeps the post")
            << true << FakeResponse::withStatus(404, Json{{"message", "Запись не найдена"}}) << "Shown" << "";
    }
    void postScreenLoads()
    {
        QFETCH(bool, cached);
        QFETCH(FakeResponse, answer);
        QFETCH(QString, body);
        QFETCH(QString, message);
        ScreensFixture f;
        // Keeps the load open while the first checks read the state before any answer.
        answer.delayMs = 200;
        f.service.on("GET", "/posts/42", answer);
        // The post screen asks for the comments as well, so that path needs an answer even where
        // the test is about the post.
        f.service.on("GET", "/posts/42/comments", FakeResponse::ok(Json{{"data", Json::array()}}));
        QVERIFY(f.signIn());
        // Filled after signing in, because the cache belongs to the account, and before the screen
        // opens, because the page looks there first.
        if (cached)
            f.container().read(postCacheProvider).put(Post::fromJson(postJson(42)));
        QVERIFY(f.open("PostScreen.qml", {{"postId", 42}}));
        QObject *page = f.find("postPage");
        // A cached post shows at once; otherwise the placeholders do.
        QCOMPARE(page->property("body").toString(), cached ? QStringLiteral("Shown") : QStringLiteral("Loading"));
        QCOMPARE(f.shows("postSkeleton"), !cached);
        // A post on screen shows the load as the pull's progress instead.
        QCOMPARE(page->property("refreshing").toBool(), true);
        QTRY_VERIFY(!page->property("loading").toBool());
        QTRY_VERIFY(!page->property("refreshing").toBool());
        // Read after both loading and refreshing have ended, so this is the final state and not
        // one passed through on the way.
        QCOMPARE(page->property("body").toString(), body);
        QCOMPARE(page->property("errorText").toString(), message);
        if (body == "Shown")
            QTRY_VERIFY(f.showsPost(42));
        else
            QVERIFY(f.shows("postError") && !f.showsPost(42));
        // A cached post is loaded again once, and a post not in the cache is loaded once as well:
        // there is one request either way.
        QCOMPARE(f.service.count("GET", "/posts/42"), 1);
    }

    void postScreenRetryAndGone()
    {
        ScreensFixture f;
        f.service.on("GET", "/posts/42", FakeResponse::withStatus(404, Json{{"message", "Запись не найдена"}}));
        f.service.on("GET", "/posts/42/comments", FakeResponse::ok(Json{{"data", Json::array()}}));
        QVERIFY(f.signIn());
        QVERIFY(f.open("PostScreen.qml", {{"postId", 42}}));
        QTRY_VERIFY(f.shows("postError"));
        // Replaces the 404 before retry is called, so the second request finds the post.
        f.service.on("GET", "/posts/42", FakeResponse::ok(Json{{"data", postJson(42)}}));
        QVERIFY(QMetaObject::invokeMethod(f.find("postError"), "retry"));
        QTRY_VERIFY(f.showsPost(42));
        QVERIFY(!f.shows("postError"));
        // The post left the cache (deleted elsewhere) while shown.
        f.container().read(postCacheProvider).remove(42);
        // No request is involved: the screen follows the cache, and a post that vanishes from it
        // gives the gone state, not the error state.
        QTRY_VERIFY(f.shows("postGone"));
        QCOMPARE(findVisibleItem(f.screen, "emptyTitle")->property("text").toString(), QStringLiteral("Записи больше нет"));
    }

    // A delete asked for on the post screen's card shows its outcome and
    // closes the screen, also when the card that asked was made anew for
    // another width meanwhile; a failed one keeps the post and the screen. A
    // page the user opened over the screen meanwhile stays: the screen under
    // it then says that the post is gone.
    void deletingOnThePostScreen_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("fails");
        // What happens while the service answers: "", "covered" (a page
        // opened over the screen) or "narrowed" (the screen, to 700).
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("wide") << 1280 << false << "";
        QTest::newRow("narrow") << 700 << false << "";
        QTest::newRow("refused") << 1280 << true << "";
        QTest::newRow("covered meanwhile") << 1280 << false << "covered";
        QTest::newRow("narrowed meanwhile") << 1280 << false << "narrowed";
    }

    void deletingOnThePostScreen()
    {
        QFETCH(int, width);
        QFETCH(bool, fails);
        QFETCH(QString, meanwhile);
        // Used twice below: to choose what happens during the request and to choose the outcome
        // expected after it.
        const bool covered = meanwhile == QLatin1String("covered");
        ScreensFixture f;
        // Resized before the screen opens, so that the layout is built for this width from the
        // start. The "narrowed" row changes the width later on purpose.
        f.harness->window().resize(width, 800);
        // The menu's delete entry depends on what the service allows, so the post carries the
        // delete permission and has the viewer as its author.
        f.service.on("GET", "/posts/42", FakeResponse::ok(Json{{"data", postJson(42, Json{{"author", viewer}, {"can", {{"delete", true}}}})}}));
        f.service.on("GET", "/posts/42/comments", FakeResponse::ok(Json{{"data", Json::array()}}));
        FakeResponse answer = fails ? FakeResponse::withStatus(500) : FakeResponse::withStatus(204);
        // The delay is needed only where something has to happen before the answer; the other rows
        // are answered at once.
        answer.delayMs = meanwhile.isEmpty() ? 0 : 200;
        f.service.on("DELETE", "/posts/42", answer);
        QVERIFY(f.signIn());
        f.moves.depth = 2; // opened from a list
        QVERIFY(f.open("PostScreen.qml", {{"postId", 42}}));
        QTRY_VERIFY(f.showsPost(42));
        QQuickItem *menuButton = findVisibleItem(f.screen, "postMenuButton");
        QVERIFY(menuButton && QMetaObject::invokeMethod(menuButton, "clicked"));
        QQuickItem *menu = f.waitForPopup("appMenu");
        QQuickItem *entry = menu ? findItem(menu, QStringLiteral("menuItem_delete")) : nullptr;
        QVERIFY(entry && QMetaObject::invokeMethod(entry, "triggered"));
        // Choosing delete opens a question first; the request goes out after the confirming
        // answer.
        QTRY_VERIFY(f.dialog());
        QVERIFY(f.answerDialog("confirmAction"));
        if (fails) {
            // The 500 carries no message, so the toast falls back to the general text.
            QTRY_COMPARE(f.lastToast(), QStringLiteral("Что-то пошло не так. Попробуйте ещё раз."));
            QVERIFY(f.showsPost(42));
            QVERIFY(f.moves.moves.isEmpty());
            // Taken away elsewhere later, it is gone, not closed.
            f.container().read(postCacheProvider).remove(42);
            QTRY_VERIFY(f.shows("postGone"));
            QVERIFY(f.moves.moves.isEmpty());
            return;
        }
        if (!meanwhile.isEmpty()) {
            // Makes sure that the request is out before the screen is covered or narrowed, so the
            // change falls between request and answer.
            QTRY_COMPARE(f.service.count("DELETE", "/posts/42"), 1);
            if (covered)
                f.moves.push(QStringLiteral("/users/boris"));
            else
                f.screen->setWidth(700);
        }
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Запись удалена"));
        // Gives a late or second move time to be recorded, because the lists of moves below are
        // compared as a whole.
        QTest::qWait(50);
        if (covered) {
            // The push made by the test is the sole move. A pop here would have closed the page
            // the user had opened on top.
            QCOMPARE(f.moves.moves, QStringList{QStringLiteral("push /users/boris")});
            QTRY_VERIFY(f.shows("postGone"));
            return;
        }
        // Exactly one pop: the screen closes once, also when its card was rebuilt for the new
        // width while the request was open.
        QCOMPARE(f.moves.moves, QStringList{QStringLiteral("pop")});
        QVERIFY(!f.shows("postGone"));
    }

    // Wide: the post beside its comments; narrow: the post on top of them.
    void postScreenPanes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("twoPanes");
        QTest::newRow("wide") << 1280 << true;
        QTest::newRow("narrow") << 700 << false;
    }
    void postScreenPanes()
    {
        // At 1280 the card stands in a pane of its own; at 700 it sits in the header slot of the
        // comments panel and scrolls with them.
        QFETCH(int, width);
        QFETCH(bool, twoPanes);
        ScreensFixture f;
        f.harness->window().resize(width, 800);
        f.service.on("GET", "/posts/42", FakeResponse::ok(Json{{"data", postJson(42)}}));
        f.service.on("GET", "/posts/42/comments", FakeResponse::ok(Json{{"data", Json::array()}}));
        QVERIFY(f.signIn());
        QVERIFY(f.open("PostScreen.qml", {{"postId", 42}}));
        QTRY_VERIFY(f.showsPost(42));
        QTRY_VERIFY(f.shows("commentsPanel"));
        QCOMPARE(f.shows("postPane"), twoPanes);
        QQuickItem *card = findVisibleItem(f.screen, "postCard:42");
        QQuickItem *panelHeader = findItem(f.screen, "panelHeaderSlot");
        QVERIFY(panelHeader);
        // The parent tells the two layouts apart: the card is a direct child of the header slot
        // exactly when there is one pane.
        QCOMPARE(card->parentItem() == panelHeader, !twoPanes);
        if (twoPanes) {
            // In two panes the comments have a fixed width of 440, while the card may take less
            // than its limit of 680. Narrow widths have no such numbers to check.
            QCOMPARE(findVisibleItem(f.screen, "commentsPanel")->width(), 440.0);
            QVERIFY(card->width() <= 680);
        }
    }
};

QTEST_MAIN(TestFeedScreens)
#include "tst_feed_screens.moc"
