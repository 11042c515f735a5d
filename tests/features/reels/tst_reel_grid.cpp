// The grids of reel posters: columns by the window's width and upright
// tiles, what stands in place of the tiles (placeholders, a closed profile,
// a failure with its retry, no reels), the tiles (processing badge, views),
// the player opened over the application at the tapped reel, the user's
// clips page with its header, and the bookmarks' clips tab without one.
#include "features/reels/presentation/reel_grid_page.h"
#include "features/reels/presentation/reels_page.h"
#include "support/fake_service.h"
#include "support/repository_fixture.h"
#include "support/screen_fixture.h"
#include "support/tile_grid_fixture.h"
#include "support/test_support.h"

#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

// The signed-in user has id 7, while the reels built below belong to user 101, so these grids show
// somebody else's clips.
const Json viewer{{"id", 7}, {"name", "Анна Смирнова"}, {"username", "anna"}};

// Builds one page of the list answer. The views count is ten times the id, so reel 1 has 10 views
// and reel 2 has 20, which the tile checks rely on. Keys in `extra` go to every reel of the page;
// to change a single reel, edit the returned Json.
Json reelsPage(int page, int lastPage, int perPage = 12, const Json &extra = Json::object())
{
    return tilesPage(page, lastPage, perPage, [&extra](int id) {
        return withKeys(Json{{"id", id},
                             {"poster_url", QStringLiteral("https://cdn.example.ru/%1.jpg").arg(id).toStdString()},
                             {"views_count", id * 10},
                             {"user", {{"id", 101}, {"name", "Мария"}, {"username", "maria"}}}},
                        extra);
    });
}

struct GridFixture : TileGridFixture {
    GridFixture() : TileGridFixture(viewer) {}

    // Signs in first and opens the screen if that succeeded; false means that one of the two
    // failed. Register the answer for the list before calling this, because the opened grid is
    // active and asks at once.
    bool openGrid(const QString &username = QStringLiteral("maria"))
    {
        return signIn()
            && open(QStringLiteral("ReelGridScreen.qml"), {{"sourceKind", "user"},
                                                           {"sourceKey", username},
                                                           {"title", "Клипы"},
                                                           {"ownPage", true},
                                                           {"emptyTitle", "Клипов пока нет"}});
    }
    // Looks the item up in the current screen at each call, so it is of use once a screen has been
    // opened.
    QQuickItem *grid() const { return findItem(screen, QStringLiteral("reelGrid")); }
};

} // namespace

// Lets a test data column carry a whole prepared answer. The macro has to stand at global scope,
// hence the full name and the place after the unnamed namespace.
Q_DECLARE_METATYPE(pelm::testing::FakeResponse)

class TestReelGrid : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once, ahead of the first test.
    void initTestCase() { noProxy(); }

    // Each pair of rows stands on the two sides of a limit: 699 and 700 part three columns from
    // four, 1099 and 1100 part four from six. No width here gives five.
    void columnsByWindowWidth_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("699") << 699.0 << 3;
        QTest::newRow("700") << 700.0 << 4;
        QTest::newRow("1099") << 1099.0 << 4;
        QTest::newRow("1100") << 1100.0 << 6;
    }

    void columnsByWindowWidth()
    {
        QFETCH(qreal, width);
        QFETCH(int, columns);
        // The rule is checked by itself first, so a failure here points to the limits and a later
        // one to the screen that applies them.
        QCOMPARE(ReelGridPage::columnsFor(width), columns);

        GridFixture f;
        // Seven reels fill a complete row even at six columns, with one left over.
        f.service.on("GET", "/users/maria/reels", FakeResponse::ok(reelsPage(1, 1, 7)));
        // The window gets its width before the screen opens, so the first layout is already the
        // one under test.
        f.harness->window().resize(int(width), 800);
        QVERIFY(f.openGrid());
        QTRY_VERIFY(f.shown("reelTile:1"));
        QCOMPARE(f.grid()->property("columns").toInt(), columns);
        // Upright tiles of 9 : 16, 4 apart, 12 from the sides.
        QVERIFY(tilesFillTheRow(columns, f.grid()->property("tileWidth").toReal(), f.grid()->width()));
        QQuickItem *first = findItem(f.screen, QStringLiteral("reelTile:1"));
        // For a grid 700 wide with four columns, a tile is (700 - 24 - 12) / 4 = 166 wide and
        // about 295 high. The tolerance leaves room for rounding to whole pixels.
        QVERIFY(qAbs(first->width() / first->height() - 9.0 / 16.0) < 0.01);
    }

    // A grid not yet shown (a tab not chosen) asks for nothing; shown, it
    // takes its list once and keeps it when hidden again.
    void theListWaitsUntilTheGridIsShown()
    {
        GridFixture f;
        f.service.on("GET", "/users/maria/reels", FakeResponse::ok(reelsPage(1, 1, 3)));
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("ReelGridScreen.qml"),
                       {{"sourceKind", "user"}, {"sourceKey", "maria"}, {"title", "Клипы"}, {"active", false}}));
        // A request that must not happen gives no signal to wait for, so the test allows it some
        // time and then counts.
        QTest::qWait(100);
        QCOMPARE(f.service.count("GET", "/users/maria/reels"), 0);
        f.screen->setProperty("active", true);
        QTRY_VERIFY(f.shown("reelTile:1"));
        f.screen->setProperty("active", false);
        f.screen->setProperty("active", true);
        // Time for a second request to show up, should showing the grid again cause one.
        QTest::qWait(100);
        QCOMPARE(f.service.count("GET", "/users/maria/reels"), 1);
        QVERIFY(f.shown("reelTile:3"));
    }

    // Before the first answer: six placeholders, never the empty state.
    void placeholdersWhileTheFirstPageLoads()
    {
        GridFixture f;
        // The request stays open, which holds the grid in its loading state for all the checks
        // below.
        f.service.on("GET", "/users/maria/reels", neverAnswered());
        QVERIFY(f.openGrid());
        QTRY_VERIFY(f.shown("reelGridSkeleton"));
        // One child item is left out of the count: seven children mean six placeholders.
        QCOMPARE(findItem(f.screen, QStringLiteral("reelGridSkeleton"))->childItems().size() - 1, 6);
        QVERIFY(!f.shown("reelGridEmpty"));
        QVERIFY(!f.shown("reelGridError"));
    }

    // The `text` column is the message for the error state and the subtitle for the other two. The
    // error row leaves `title` empty because it is not compared there.
    void statesInPlaceOfTiles_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("no reels") << FakeResponse::ok(Json{{"data", Json::array()}}) << "reelGridEmpty"
                                  << "Клипов пока нет" << "";
        // For a 403 the grid uses its own words: the expected title lacks the full stop of the
        // service's message, and the subtitle is not in the answer at all.
        QTest::newRow("a closed profile")
            << FakeResponse::withStatus(403, Json{{"message", "Профиль закрыт."}}) << "reelGridClosed"
            << "Профиль закрыт" << "Клипы видят только друзья.";
        QTest::newRow("the service's words, with a retry")
            << FakeResponse::withStatus(500, Json{{"message", "Сервис недоступен"}}) << "reelGridError" << ""
            << "Сервис недоступен";
    }

    void statesInPlaceOfTiles()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, shown);
        QFETCH(QString, title);
        QFETCH(QString, text);
        GridFixture f;
        f.service.on("GET", "/users/maria/reels", answer);
        QVERIFY(f.openGrid());
        QTRY_VERIFY(f.shown(qPrintable(shown)));
        QVERIFY(!f.shown("reelGridSkeleton"));
        QObject *state = findObject(f.screen, shown);
        // The error state has a message instead of a title and subtitle, so it is checked apart
        // and returns early. The good answer must replace the failing one before the retry, or the
        // grid would fail again.
        if (shown == QLatin1String("reelGridError")) {
            QCOMPARE(state->property("message").toString(), text);
            f.service.on("GET", "/users/maria/reels", FakeResponse::ok(reelsPage(1, 1, 3)));
            QVERIFY(QMetaObject::invokeMethod(state, "retry"));
            QTRY_VERIFY(f.shown("reelTile:3"));
            QVERIFY(!f.shown("reelGridError"));
            return;
        }
        QCOMPARE(state->property("title").toString(), title);
        QCOMPARE(state->property("subtitle").toString(), text);
        QVERIFY(!f.shown("reelGridError"));
        if (shown == QLatin1String("reelGridEmpty"))
            QCOMPARE(qobject_cast<QQuickItem *>(state)->height(), 360.0);
    }

    // A tile: the poster, the hourglass for a reel in processing, the play
    // mark with the views count.
    void tilesShowTheirReel()
    {
        GridFixture f;
        Json page = reelsPage(1, 1, 2);
        // The list counts from zero, so entry 1 is reel 2; reel 1 stays ordinary for comparison.
        page["data"][1]["status"] = "processing";
        page["data"][1]["poster_url"] = nullptr;
        f.service.on("GET", "/users/maria/reels", FakeResponse::ok(page));
        QVERIFY(f.openGrid());
        QTRY_VERIFY(f.shown("reelTile:2"));
        QQuickItem *first = findItem(f.screen, QStringLiteral("reelTile:1"));
        QQuickItem *second = findItem(f.screen, QStringLiteral("reelTile:2"));
        QCOMPARE(first->property("source").toString(), QStringLiteral("https://cdn.example.ru/1.jpg"));
        QCOMPARE(first->property("badge").toString(), QString());
        QCOMPARE(second->property("badge").toString(), QStringLiteral("hourglass"));
        QCOMPARE(findItem(first, QStringLiteral("reelTileViews"))->property("text").toString(), QStringLiteral("10"));
        QCOMPARE(second->property("label").toString(), QStringLiteral("Клип обрабатывается, 20 просмотров"));
    }

    // A tap opens the player over the whole application on the grid's own
    // list, at that reel; closing it leaves the grid as it was.
    void tapOpensThePlayerAtTheReel()
    {
        GridFixture f;
        f.service.on("GET", "/users/maria/reels", FakeResponse::ok(reelsPage(1, 1, 6)));
        QVERIFY(f.openGrid());
        QTRY_VERIFY(f.shown("reelTile:4"));
        f.click("reelTile:4");
        QQuickItem *layer = f.waitForPopup("reelsLayer");
        QVERIFY(layer);
        ReelsPage *player = nullptr;
        // The player may appear later than its layer, so the search is repeated until it succeeds.
        // The inner parentheses keep the assignment a single condition.
        QTRY_VERIFY((player = qobject_cast<ReelsPage *>(findObject(layer, QStringLiteral("reelsPage")))));
        // Ids start at 1 and indexes at 0, so the tapped reel 4 is at index 3.
        QTRY_COMPARE(player->playback()->currentIndex(), 3);
        QCOMPARE(player->playback()->currentId().value_or(0), 4);
        auto *grid = qobject_cast<ReelGridPage *>(f.find("reelGridPage"));
        QVERIFY(grid);
        // One list for both: nothing asked again.
        QCOMPARE(player->list(), grid->list());
        QCOMPARE(f.service.count("GET", "/users/maria/reels"), 1);
        QVERIFY(!player->canUpload());
        // Its way back closes the layer, not the page under it.
        QVERIFY(QMetaObject::invokeMethod(findItem(layer, QStringLiteral("reelsBack")), "clicked"));
        QTRY_VERIFY(!f.popup("reelsLayer"));
        // No navigation was recorded, so going back touched the layer alone. The single push
        // expected at the end depends on this too.
        QCOMPARE(f.moves.moves, QStringList{});
        // The author's page: the layer closes, then the page opens.
        f.click("reelTile:2");
        // The second tap opens the layer anew, so both pointers are fetched again; the earlier
        // ones must not be used after the close.
        QVERIFY((layer = f.waitForPopup("reelsLayer")));
        QTRY_VERIFY((player = qobject_cast<ReelsPage *>(findObject(layer, QStringLiteral("reelsPage")))));
        // The argument is not the author's id, which is 101 for every reel here.
        player->openAuthor(2);
        QTRY_VERIFY(!f.popup("reelsLayer"));
        QCOMPARE(f.moves.moves, QStringList{"push /users/maria"});
    }

    // Scrolling near the end asks for the next page.
    void scrollingPages()
    {
        GridFixture f;
        // The answer follows the requested page number, so the second page brings 24 further reels
        // instead of repeating the first.
        f.service.on("GET", "/users/maria/reels", [](const LoggedRequest &r) {
            return FakeResponse::ok(reelsPage(r.queryValue("page").toInt(), 2, 24));
        });
        // At 700 wide, 24 reels make six rows of about 295, roughly 1790 in all. That is well over
        // the window's 800, so the first page leaves something to scroll.
        f.harness->window().resize(700, 800);
        QVERIFY(f.openGrid());
        QTRY_VERIFY(f.shown("reelTile:1"));
        QCOMPARE(f.service.count("GET", "/users/maria/reels"), 1);
        auto *flick = f.grid();
        // Sets the position directly, without a gesture, to the full content height, which is
        // beyond the last screenful and so surely near the end.
        flick->setProperty("contentY", flick->property("contentHeight").toReal());
        QTRY_COMPARE(f.service.count("GET", "/users/maria/reels"), 2);
        auto *grid = qobject_cast<ReelGridPage *>(f.find("reelGridPage"));
        QTRY_COMPARE(grid->pages()->count(), 48);
    }

    // The user's clips page brings its header; the bookmarks' tab has none
    // and asks for the saved clips only once chosen.
    void clipsPageAndBookmarksTab()
    {
        GridFixture f;
        f.service.on("GET", "/users/maria/reels", FakeResponse::ok(reelsPage(1, 1, 2)));
        QVERIFY(f.openGrid());
        QTRY_VERIFY(f.shown("reelTile:1"));
        QVERIFY(f.shown("reelGridHeader"));
        QCOMPARE(f.prop("reelGridHeader", "title").toString(), QStringLiteral("Клипы"));

        // A second fixture with its own service, so the requests of the first screen do not mix
        // with the bookmark counts.
        GridFixture g;
        g.service.on("GET", "/bookmarks", FakeResponse::ok(Json{{"data", Json::array()}, {"meta", {{"current_page", 1}, {"last_page", 1}}}}));
        QVERIFY(g.signIn());
        QVERIFY(g.open(QStringLiteral("BookmarksScreen.qml")));
        QTest::qWait(100);
        // Other tabs may already have asked at the same address, so requests are told apart by
        // their `type`, here and in the final count.
        for (const LoggedRequest &r : g.service.requestsTo("GET", "/bookmarks"))
            QVERIFY(r.queryValue("type") != QLatin1String("reel"));
        g.click("bookmarkTab:2");
        QTRY_VERIFY(g.shown("reelGridEmpty"));
        QObject *tab = g.find("bookmarkedReels");
        QCOMPARE(tab->property("ownPage").toBool(), false);
        QVERIFY(!findVisibleItem(tab, QStringLiteral("reelGridHeader")));
        QObject *empty = findObject(tab, QStringLiteral("reelGridEmpty"));
        QCOMPARE(empty->property("title").toString(), QStringLiteral("Сохранённых клипов нет"));
        QCOMPARE(empty->property("subtitle").toString(), QStringLiteral("Закладка на рельсе клипа — и он здесь."));
        int reelAsks = 0;
        for (const LoggedRequest &r : g.service.requestsTo("GET", "/bookmarks"))
            reelAsks += r.queryValue("type") == QLatin1String("reel");
        // Each comparison adds 1 or 0; exactly one request for reels shows that choosing the tab
        // asked once.
        QCOMPARE(reelAsks, 1);
    }
};

// The screens need a GUI application, which this macro creates. The moc file is included below
// because the test class is declared in a source file.
QTEST_MAIN(TestReelGrid)
#include "tst_reel_grid.moc"
