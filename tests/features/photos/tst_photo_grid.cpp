// The shared photo grid: its columns at a window's width, what stands in
// place of the tiles before, without and instead of photos, where a tile
// leads, and paging by scrolling.

#include "features/photos/presentation/photo_grid_page.h"
#include "support/fake_service.h"
#include "support/qml_harness.h"
#include "support/screen_fixture.h"
#include "support/tile_grid_fixture.h"
#include "support/test_support.h"

#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

const Json viewer{{"id", 1}, {"name", "Анна"}, {"username", "anna"}};

// Ids run on from page to page: with five a page, the third page ends at photo 15. The default of
// 40 a page is what makes two pages add up to the 80 tiles counted in scrollingPages.
Json photosPage(int page, int lastPage, int perPage = 40)
{
    return tilesPage(page, lastPage, perPage, [](int id) {
        return Json{{"id", id}, {"url", QStringLiteral("https://cdn.example.ru/%1.jpg").arg(id).toStdString()}};
    });
}

struct GridFixture : TileGridFixture {
    GridFixture() : TileGridFixture(viewer) {}

    // A test registers its answer for /users/maria/photos before calling this, because the grid
    // asks for its first page as it opens. When signing in fails, the screen is not opened at all
    // and the result is false.
    bool openGrid()
    {
        return signIn() && open(QStringLiteral("PhotoGrid.qml"), {{"kind", "user"}, {"sourceId", "maria"},
                                                                  {"emptyTitle", "Фотографий пока нет"}});
    }
    // False both for an item that does not exist and for one that exists but is hidden, so a
    // negative check cannot tell the two apart.
    bool shows(const QString &name) const { return findVisibleItem(screen, name) != nullptr; }
};

} // namespace

// Each test builds its own GridFixture, so neither the answers registered on the service nor the
// request counts carry over from one test to the next.
class TestPhotoGrid : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    void columnsByWindowWidth_data()
    {
        // The number of columns changes at 700 and at 1100, and each limit belongs to the wider
        // side: 699 still gives 3 and 700 gives 4, 1099 gives 4 and 1100 gives 5.
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("narrow") << 420.0 << 3;
        QTest::newRow("699") << 699.0 << 3;
        QTest::newRow("700") << 700.0 << 4;
        QTest::newRow("1099") << 1099.0 << 4;
        QTest::newRow("1100") << 1100.0 << 5;
    }
    void columnsByWindowWidth()
    {
        QFETCH(qreal, width);
        QFETCH(int, columns);
        QCOMPARE(PhotoGridPage::columnsFor(width), columns);

        // The view takes them from its window, whatever its own width.
        GridFixture f;
        // Six photos are more than the widest row of five, so a row can be full at every width
        // tested.
        f.service.on("GET", "/users/maria/photos", FakeResponse::ok(photosPage(1, 1, 6)));
        f.harness->window().resize(int(width), 800);
        QVERIFY(f.openGrid());
        // Only the view is halved, the window keeps its width. At 1100 the view becomes 550 wide,
        // which taken as a window's width would mean 3 columns, yet 5 are still expected.
        f.screen->setWidth(width / 2);
        QTRY_VERIFY(f.shows("photoTile:1"));
        QCOMPARE(f.screen->property("columns").toInt(), columns);
        // Square tiles, 4 apart, 12 from the sides.
        QVERIFY(tilesFillTheRow(columns, f.screen->property("tileSize").toReal(), f.screen->width()));
    }

    // Before the first answer: nine placeholders, never the empty state.
    void placeholdersWhileTheFirstPageLoads()
    {
        GridFixture f;
        // A request left without an answer keeps the grid in its loading state, so the checks
        // below do not race with a reply.
        f.service.on("GET", "/users/maria/photos", neverAnswered());
        QVERIFY(f.openGrid());
        QTRY_VERIFY(f.shows("photoGridSkeleton"));
        // One child of the skeleton is not a placeholder and is taken off: ten children mean nine
        // placeholders.
        QCOMPARE(findItem(f.screen, QStringLiteral("photoGridSkeleton"))->childItems().size() - 1, 9);
        QVERIFY(!f.shows("photoGridEmpty"));
        QVERIFY(!f.shows("photoGridError"));
    }

    void statesInPlaceOfTiles_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << FakeResponse::ok(Json{{"data", Json::array()}}) << "photoGridEmpty"
                               << "Фотографий пока нет";
        QTest::newRow("service's words")
            << FakeResponse::withStatus(500, Json{{"message", "Сервис недоступен"}}) << "photoGridError"
            << "Сервис недоступен";
    }
    void statesInPlaceOfTiles()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, shown);
        QFETCH(QString, text);
        GridFixture f;
        f.service.on("GET", "/users/maria/photos", answer);
        QVERIFY(f.openGrid());
        QTRY_VERIFY(f.shows(shown));
        QVERIFY(!f.shows("photoGridSkeleton"));
        QObject *state = findObject(f.screen, shown);
        // The two states keep their words in different properties: the empty state in its title,
        // which comes from the caller's emptyTitle, the error in its message, which comes from the
        // service's answer.
        QCOMPARE(state->property(shown == QLatin1String("photoGridEmpty") ? "title" : "message").toString(), text);
        if (shown != QLatin1String("photoGridError"))
            return;
        // The retry asks again and shows the photos.
        f.service.on("GET", "/users/maria/photos", FakeResponse::ok(photosPage(1, 1, 3)));
        // The good answer has to be registered before this call, since the retry sends its request
        // to whatever the service holds for the path by then.
        QVERIFY(QMetaObject::invokeMethod(state, "retry"));
        QTRY_VERIFY(f.shows("photoTile:3"));
        QVERIFY(!f.shows("photoGridError"));
    }

    void tileOpensThePhotoAndMarksTheAvatar()
    {
        GridFixture f;
        Json page = photosPage(1, 1, 2);
        // Index 1 is the photo with id 2; the first photo has no is_avatar key at all and must
        // come out without a badge.
        page["data"][1]["is_avatar"] = true;
        f.service.on("GET", "/users/maria/photos", FakeResponse::ok(page));
        QVERIFY(f.openGrid());
        QTRY_VERIFY(f.shows("photoTile:2"));
        QCOMPARE(f.prop("photoTile:2", "badge").toString(), QStringLiteral("profile"));
        QCOMPARE(f.prop("photoTile:2", "label").toString(), QStringLiteral("Фото на аватаре"));
        QCOMPARE(f.prop("photoTile:1", "badge").toString(), QString());
        f.click("photoTile:2");
        QCOMPARE(f.moves.last(), QStringLiteral("push /photos/2"));
    }

    // The caller's views stand in the grid, above the tiles or the empty
    // state, and scroll with them; a view set once the list loaded too.
    void viewsAboveStandInTheGrid_data()
    {
        QTest::addColumn<int>("photos");
        QTest::addColumn<bool>("fromTheStart");
        QTest::newRow("above tiles") << 3 << false;
        QTest::newRow("above the empty state") << 0 << false;
        QTest::newRow("given when made, above tiles") << 3 << true;
        QTest::newRow("given when made, above the empty state") << 0 << true;
    }
    void viewsAboveStandInTheGrid()
    {
        QFETCH(int, photos);
        QFETCH(bool, fromTheStart);
        GridFixture f;
        f.service.on("GET", "/users/maria/photos", FakeResponse::ok(photosPage(1, 1, photos)));
        // The card starts as a child of the window's content item, outside the grid, so finding it
        // inside the grid's content later proves that the grid has moved it there.
        auto *card = new QQuickItem(f.harness->window().contentItem());
        card->setHeight(64);
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("PhotoGrid.qml"),
                       {{"kind", "user"}, {"sourceId", "maria"}, {"emptyTitle", "Фотографий пока нет"},
                        {"above", fromTheStart ? QVariant::fromValue(card) : QVariant()}}));
        // In the rows that set the view late, this wait makes sure that the list has loaded before
        // the view is handed over.
        QTRY_VERIFY(f.shows(photos ? "photoTile:1" : "photoGridEmpty"));
        if (!fromTheStart)
            f.screen->setProperty("above", QVariant::fromValue(card));
        auto *content = f.screen->property("contentItem").value<QQuickItem *>();
        QTRY_VERIFY(content->isAncestorOf(card));
        // The card was given a height but no width: the grid stretches it to its own width less 12
        // on either side.
        QCOMPARE(card->width(), f.screen->width() - 24);
        // Measured against the screen and not the content, so the scroll position counts too: a
        // card placed correctly but scrolled out of sight above the top edge would fail here.
        QTRY_COMPARE(card->mapToItem(f.screen, QPointF(0, 0)), QPointF(12, 12));
        if (photos) {
            QQuickItem *tile = findItem(f.screen, QStringLiteral("photoTile:1"));
            // The tile starts no higher than 88: the 12 above the card, its height of 64 and 12
            // more below it.
            QTRY_VERIFY(tile->mapToItem(f.screen, QPointF(0, 0)).y() >= 12 + 64 + 12);
        } else {
            QQuickItem *empty = findItem(f.screen, QStringLiteral("photoGridEmpty"));
            QTRY_VERIFY2(empty->mapToItem(f.screen, QPointF(0, 0)).y() >= 12 + 64 + 12,
                         qPrintable(QString::number(empty->mapToItem(f.screen, QPointF(0, 0)).y())));
        }
    }

    // A first page too short to fill the window does not end the grid: the
    // next pages come, by a pull at the latest.
    void shortGridPages()
    {
        GridFixture f;
        // The answer is built from the page number asked for, three pages of five photos, so tile
        // 15 appears only after all three have been loaded.
        f.service.on("GET", "/users/maria/photos", [](const LoggedRequest &r) {
            return FakeResponse::ok(photosPage(r.queryValue("page").toInt(), 3, 5));
        });
        QVERIFY(f.openGrid());
        QTRY_VERIFY(f.shows("photoTile:5"));
        // Each pull moves the content 20 up from where it stands and leaves 200 ms for an answer.
        // If the pages come by themselves the loop ends early; three pulls are the most it tries.
        for (int pull = 0; pull < 3 && !f.shows("photoTile:15"); ++pull) {
            f.screen->setProperty("contentY", f.screen->property("contentY").toReal() - 20);
            QTest::qWait(200);
        }
        QTRY_VERIFY(f.shows("photoTile:15"));
        // Exactly one request for each page: no page is read twice, and a pull after the last one
        // asks for nothing.
        QCOMPARE(f.service.count("GET", "/users/maria/photos"), 3);
    }

    // Scrolling near the end asks for the next page once; the last page
    // asks for nothing more.
    void scrollingPages()
    {
        GridFixture f;
        f.service.on("GET", "/users/maria/photos", [](const LoggedRequest &r) {
            const int page = r.queryValue("page").toInt();
            return FakeResponse::ok(photosPage(page, 2));
        });
        QVERIFY(f.openGrid());
        QTRY_VERIFY(f.shows("photoTile:1"));
        // Forty photos fill the window, so unlike in the short grid nothing asks for a second page
        // until the grid is scrolled.
        QCOMPARE(f.service.count("GET", "/users/maria/photos"), 1);
        QQuickItem *grid = f.screen;
        // The lowest resting position is worked out anew on each call, because contentHeight grows
        // with the second page. originY is part of it since a grid view's content need not start
        // at zero.
        const auto toEnd = [grid] {
            grid->setProperty("contentY", grid->property("originY").toReal() + grid->property("contentHeight").toReal()
                                              - grid->height() + grid->property("bottomMargin").toReal());
        };
        toEnd();
        QTRY_COMPARE(f.service.count("GET", "/users/maria/photos"), 2);
        // The whole query is compared, so a further parameter beside the page number would fail
        // too.
        QCOMPARE(queryOf(*f.service.last("GET", "/users/maria/photos")), QStringLiteral("page=2"));
        QTRY_COMPARE(grid->property("count").toInt(), 80);
        toEnd();
        // Nothing is expected to happen, so there is no condition to wait for: the pause gives an
        // unwanted third request time to reach the service before the count is read.
        QTest::qWait(100);
        QCOMPARE(f.service.count("GET", "/users/maria/photos"), 2);
    }
};

QTEST_MAIN(TestPhotoGrid)
#include "tst_photo_grid.moc"
