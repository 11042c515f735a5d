// The communities screen against the seeded fake service: the filter from
// the link and the filter tabs, the search applied 400 ms after the last
// key (trimmed, postponed by typing, dropped with the screen), paging by
// "Показать ещё", the empty and failed lists, and joining and leaving from
// the tiles — each tile busy on its own, a member asked first, a pending
// request withdrawn at once, a failure told and the tile unchanged.
#include "core/models/paged_list_model.h"
#include "features/communities/application/community_list_controller.h"
#include "features/communities/presentation/communities_page.h"
#include "support/fake_answers.h"
#include "support/fake_communities.h"
#include "support/fake_messages.h"
#include "support/fake_people.h"
#include "support/screen_fixture.h"

#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

const Json anna{{"id", 1}, {"name", "Анна Смирнова"}, {"username", "anna"}};

// Seeded ids.
constexpr qint64 kDeals = 78;    // anna is a member
constexpr qint64 kBooks = 80;    // anna's request waits
constexpr qint64 kRunning = 85;  // open, anna is not in
constexpr qint64 kCoders = 88;   // closed, anna is not in
constexpr qint64 kLectures = 97; // closed, anna is not in

// Usual order in a test: build the fixture, replace any service answers, call openList(), then
// act. Answers registered after openList() come too late for the first page.
struct ListFixture : ScreenFixture {
    // The ScreenFixture base is complete before this initialiser runs, so recordMoves() can be
    // called here and the constructor body can already use the reference.
    RecordingNavigator &moves = recordMoves();

    // With seeded false nothing is installed in the service here, and the test registers its own
    // answer to GET /communities before opening the list.
    explicit ListFixture(bool seeded = true) : ScreenFixture(anna)
    {
        moves.depth = 2;
        if (!seeded)
            return;
        // People and communities are given the same viewer, and the inbox the same token, so every
        // seeded part is set up for one signed-in user.
        const ViewerOf viewer = annaBehind(QStringLiteral("token-1"));
        installSeededInbox(service, QStringLiteral("token-1"));
        installPeople(service, viewer);
        installCommunities(service, viewer);
    }

    CommunitiesPage *page() const { return qobject_cast<CommunitiesPage *>(find("communitiesPage")); }
    // Needs an open screen, because page() is used unchecked. Ask again after a change of filter
    // or search instead of keeping the pointer: the list behind it may have been dropped.
    PagedListModel *rows() const { return page()->pages(); }

    bool openList(const QString &filter = QStringLiteral("all"))
    {
        // Short-circuits in order: the screen is opened only once sign-in has succeeded, and a
        // failure of either gives false without waiting.
        if (!signIn() || !open(QStringLiteral("CommunitiesScreen.qml"), {{"filter", filter}}))
            return false;
        // A failed first load counts as opened too, because a non-empty error text ends the wait.
        // failedFirstLoadRetries depends on that; a test that needs rows must still check them.
        return QTest::qWaitFor([this] { return rows() && (rows()->loaded() || !rows()->errorText().isEmpty()); });
    }

    // Types into the search field and waits for the searched list.
    bool search(const QString &text)
    {
        type("communitiesSearch", text);
        // Right after typing, the old list is still loaded, so the query is compared first to keep
        // the wait from ending on it. The text is trimmed because the page keeps the trimmed form.
        // Unlike openList(), a failed search runs into the timeout and returns false.
        return QTest::qWaitFor([this, text] {
            return page()->query() == text.trimmed() && rows() && rows()->loaded() && !rows()->loading();
        });
    }

    // The size of this log is how the tests prove that a reload did or did not happen. Joins and
    // leaves are not in it, being POST and DELETE on other paths.
    QList<LoggedRequest> listRequests() const { return service.requestsTo(QStringLiteral("GET"), QStringLiteral("/communities")); }
    QString lastQuery() const
    {
        const auto last = service.last(QStringLiteral("GET"), QStringLiteral("/communities"));
        return last ? queryOf(*last) : QString();
    }

    // Gives null for a tile that is absent or not visible, so it serves for negative checks as
    // well. Object names are built from the id, such as community-78.
    QQuickItem *tile(qint64 id) const { return findVisibleItem(screen, QStringLiteral("community-%1").arg(id)); }
    QQuickItem *control(qint64 id, const char *name) const
    {
        // The search starts from the tile, since the controls have the same object names in each
        // tile and a search of the whole screen could find a neighbour's.
        QQuickItem *t = tile(id);
        return t ? findVisibleItem(t, QLatin1String(name)) : nullptr;
    }
    // Reads whichever form of the control is visible, the button before the plate, so a test can
    // compare the text before and after an action without knowing the form. A missing tile or
    // control gives an empty string, which lets QTRY_COMPARE poll until it appears.
    QString controlText(qint64 id) const
    {
        if (QQuickItem *button = control(id, "membershipAction"))
            return button->property("label").toString();
        if (QQuickItem *plate = control(id, "membershipPlateLabel"))
            return plate->property("text").toString();
        return {};
    }
    // Raises clicked directly with no pointer event, so the press reaches the handler even where a
    // button would ignore the mouse. That is what gives the second press in busyTileAlone its
    // meaning.
    void press(qint64 id, const char *name)
    {
        QQuickItem *item = control(id, name);
        QVERIFY2(item, name);
        QVERIFY(QMetaObject::invokeMethod(item, "clicked"));
    }
};

} // namespace

// Each test builds its own ListFixture, so the service log, the recorded moves and the seeded
// memberships start afresh and the tests do not depend on their order.
class TestCommunitiesScreen : public QObject {
    Q_OBJECT
private slots:
    void filterFromTheLinkAndTabs()
    {
        ListFixture f;
        QVERIFY(f.openList(QStringLiteral("mine")));
        // The whole query string is compared, so a stray parameter such as an empty q would fail
        // here.
        QCOMPARE(f.lastQuery(), QStringLiteral("filter=mine&page=1"));
        QVERIFY(f.prop("filter:mine", "selected").toBool());
        QTRY_VERIFY(f.tile(kDeals));
        f.click("filter:managed");
        // Waiting for the managed request first keeps the loaded check below from passing on the
        // list of the previous tab. Only then does the missing tile prove anything.
        QTRY_COMPARE(f.lastQuery(), QStringLiteral("filter=managed&page=1"));
        QTRY_VERIFY(f.rows()->loaded());
        QVERIFY(!f.tile(kDeals)); // a plain member manages nothing
        f.click("filter:mine");
        // A list left is dropped: coming back loads it again.
        QTRY_COMPARE(f.listRequests().size(), 3);
        QCOMPARE(f.lastQuery(), QStringLiteral("filter=mine&page=1"));
    }

    void unknownFilterIsTheWholeList()
    {
        ListFixture f;
        // An unknown filter must fall back in both places, the request sent and the tab shown as
        // selected.
        QVERIFY(f.openList(QStringLiteral("everything")));
        QCOMPARE(f.lastQuery(), QStringLiteral("filter=all&page=1"));
        QVERIFY(f.prop("filter:all", "selected").toBool());
    }

    void pagesByShowMore()
    {
        ListFixture f;
        QVERIFY(f.openList());
        QCOMPARE(f.rows()->count(), 15);
        QTRY_VERIFY(f.shown("showMoreButton"));
        f.click("showMoreButton");
        // The second page brings the remaining 6 of 21 rows after the first 15. They are appended,
        // so the count grows rather than starting over.
        QTRY_COMPARE(f.rows()->count(), 21);
        QCOMPARE(f.lastQuery(), QStringLiteral("filter=all&page=2"));
        QTRY_VERIFY(!f.shown("showMoreButton"));
        // At the end nothing more is asked for.
        f.page()->list()->loadMore();
        // loadMore() was called on the list itself because the button is gone by now. The pause
        // gives a wrong third request time to reach the log; the two expected ones are page 1 and
        // page 2.
        QTest::qWait(100);
        QCOMPARE(f.listRequests().size(), 2);
    }

    // The search follows the field 400 ms after the last key, trimmed;
    // another key within that time postpones it.
    void searchWaitsForQuiet()
    {
        ListFixture f;
        QVERIFY(f.openList());
        f.type("communitiesSearch", QStringLiteral("  Бег"));
        QTest::qWait(250);
        f.type("communitiesSearch", QStringLiteral("  Бег по  "));
        QTest::qWait(250);
        // About 500 ms have passed since the first text but only 250 since the second. Had the
        // second not restarted the 400 ms, a search for the first would have gone out by now. The
        // one request is the opening load.
        QCOMPARE(f.listRequests().size(), 1);
        QTRY_COMPARE(f.listRequests().size(), 2);
        const auto searched = f.service.last(QStringLiteral("GET"), QStringLiteral("/communities"));
        QCOMPARE(searched->queryValue(QStringLiteral("q")), QStringLiteral("Бег по"));
        QCOMPARE(searched->queryValue(QStringLiteral("filter")), QStringLiteral("all"));
        QTRY_VERIFY(f.tile(kRunning));
        QCOMPARE(f.rows()->count(), 1);
        // Spaces alone change nothing: the same list stays.
        f.type("communitiesSearch", QStringLiteral("Бег по "));
        // The field now trims to the same "Бег по" as before. Waiting 600 ms outlasts the 400 ms
        // delay, so an unneeded request would show in the count.
        QTest::qWait(600);
        QCOMPARE(f.listRequests().size(), 2);
        f.click("communitiesSearchClear");
        QCOMPARE(f.prop("communitiesSearch", "text").toString(), QString());
        QTRY_COMPARE(f.listRequests().size(), 3);
        // Clearing the field removes q from the request altogether and starts again from page 1.
        QCOMPARE(f.lastQuery(), QStringLiteral("filter=all&page=1"));
    }

    void emptySearch()
    {
        ListFixture f;
        QVERIFY(f.openList(QStringLiteral("managed")));
        // The managed filter has its own empty title, seen in emptyList; a search without results
        // must show the search wording instead.
        QVERIFY(f.search(QStringLiteral("кактусы")));
        QTRY_VERIFY(f.shown("listEmpty"));
        QCOMPARE(f.prop("listEmpty", "title").toString(), QStringLiteral("Ничего не нашли"));
        QCOMPARE(f.prop("listEmpty", "subtitle").toString(), QStringLiteral("Попробуйте другое название."));
    }

    void closingDropsAPendingSearch()
    {
        ListFixture f;
        QVERIFY(f.openList());
        f.type("communitiesSearch", QStringLiteral("сад"));
        delete f.screen;
        // The pointer is cleared because the fixture's helpers search from it and the object is
        // already gone. The 700 ms wait then outlasts the search delay, leaving only the opening
        // request.
        f.screen = nullptr;
        QTest::qWait(700);
        QCOMPARE(f.listRequests().size(), 1);
    }

    void emptyList_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("title");
        QTest::newRow("all") << "all" << "Сообществ пока нет";
        QTest::newRow("mine") << "mine" << "Вы пока не состоите в сообществах";
        QTest::newRow("managed") << "managed" << "Вы пока ничем не управляете";
    }

    void emptyList()
    {
        QFETCH(QString, filter);
        QFETCH(QString, title);
        ListFixture f(false);
        // An empty data array is a successful load, so openList() ends through loaded() and not
        // through the error text.
        f.service.on("GET", "/communities", FakeResponse::ok(Json{{"data", Json::array()}}));
        QVERIFY(f.openList(filter));
        QTRY_VERIFY(f.shown("listEmpty"));
        QCOMPARE(f.prop("listEmpty", "title").toString(), title);
        QCOMPARE(f.prop("listEmpty", "subtitle").toString(),
                 QStringLiteral("Создайте своё — по интересам, по городу, по делу."));
        QTRY_VERIFY(f.shown("emptyCreate"));
        f.click("emptyCreate");
        QCOMPARE(f.moves.last(), QStringLiteral("push /communities/new"));
    }

    void failedFirstLoadRetries()
    {
        ListFixture f(false);
        f.service.on("GET", "/communities", answers::refusal(500, "Сервис отдыхает."));
        QVERIFY(f.openList());
        QTRY_VERIFY(f.shown("listError"));
        QCOMPARE(f.prop("listError", "message").toString(), QStringLiteral("Сервис отдыхает."));
        // The new answer replaces the refusal and must be in place before the retry is clicked.
        // The log then holds two requests, the refused one and the retry.
        f.service.on("GET", "/communities", FakeResponse::ok(Json{{"data", Json::array()}}));
        f.click("retryButton");
        QTRY_VERIFY(f.shown("listEmpty"));
        QCOMPARE(f.listRequests().size(), 2);
    }

    void tilesOpenAndCreate()
    {
        ListFixture f;
        QVERIFY(f.openList());
        QVERIFY(f.search(QStringLiteral("Бег по утрам")));
        QTRY_VERIFY(f.tile(kRunning));
        QCOMPARE(findItem(f.tile(kRunning), QStringLiteral("tileName"))->property("text").toString(),
                 QStringLiteral("Бег по утрам"));
        QVERIFY(QMetaObject::invokeMethod(f.tile(kRunning), "clicked"));
        // The route is built from the community's short name, not from the numeric id that the
        // tile's object name carries.
        QCOMPARE(f.moves.last(), QStringLiteral("push /communities/running"));
        f.click("createCommunity");
        QCOMPARE(f.moves.last(), QStringLiteral("push /communities/new"));
    }

    // Joining from a tile changes that tile alone; the toast names the
    // community or says the request went.
    void joiningFromATile_data()
    {
        QTest::addColumn<QString>("search");
        // The column type must match the one given to QFETCH exactly, hence qint64 like the seeded
        // id constants.
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("after");
        QTest::newRow("open") << "Бег по утрам" << kRunning << "Вступить" << "Вы вступили в «Бег по утрам»"
                              << "Вы участник";
        QTest::newRow("closed") << "Программисты" << kCoders << "Подать заявку" << "Заявка отправлена"
                                << "Отозвать заявку";
    }

    void joiningFromATile()
    {
        QFETCH(QString, search);
        QFETCH(qint64, id);
        QFETCH(QString, before);
        QFETCH(QString, toast);
        QFETCH(QString, after);
        ListFixture f;
        QVERIFY(f.openList());
        QVERIFY(f.search(search));
        QTRY_COMPARE(f.controlText(id), before);
        // Taken after the search has settled. The equal count at the end shows that the tile was
        // updated without fetching the list again, and the 100 ms pause lets a late reload be
        // noticed.
        const int requests = f.listRequests().size();
        f.press(id, "membershipAction");
        QTRY_COMPARE(f.lastToast(), toast);
        QTRY_COMPARE(f.controlText(id), after);
        QTest::qWait(100);
        QCOMPARE(f.listRequests().size(), requests);
    }

    void joinFailureLeavesTheTile()
    {
        ListFixture f;
        f.service.on("POST", "/communities/running/join", answers::refusal(500, "Сервис отдыхает."));
        QVERIFY(f.openList());
        QVERIFY(f.search(QStringLiteral("Бег по утрам")));
        QTRY_VERIFY(f.control(kRunning, "membershipAction"));
        f.press(kRunning, "membershipAction");
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Сервис отдыхает."));
        // An empty busy list means the request is over, so the unchanged label below is the final
        // state and not one caught in between.
        QTRY_VERIFY(f.page()->busyIds().isEmpty());
        QCOMPARE(f.controlText(kRunning), QStringLiteral("Вступить"));
    }

    // Only the tile whose request runs is busy, and it takes no second press.
    void busyTileAlone()
    {
        ListFixture f;
        // The seeded handler is fetched before on() replaces it, and the wrapper holds its own
        // copy. The join is thus answered as usual, only 400 ms later, which leaves time to look
        // at the busy state.
        const Handler join = f.service.handlerFor("POST", "/communities/coders/join");
        f.service.on("POST", "/communities/coders/join", [join](const LoggedRequest &r) {
            FakeResponse answer = join(r);
            answer.delayMs = 400;
            return answer;
        });
        QVERIFY(f.openList());
        // This search matches both closed communities, so a busy tile and an idle one can be
        // compared side by side.
        QVERIFY(f.search(QStringLiteral("Москв")));
        QTRY_VERIFY(f.control(kCoders, "membershipAction"));
        QTRY_VERIFY(f.control(kLectures, "membershipAction"));
        f.press(kCoders, "membershipAction");
        QTRY_COMPARE(f.page()->busyIds(), QVariantList{double(kCoders)});
        QVERIFY(f.control(kCoders, "membershipAction")->property("busy").toBool());
        QVERIFY(!f.control(kLectures, "membershipAction")->property("busy").toBool());
        // Pressed while the first join is still waiting for its delayed answer. The count is read
        // only after the busy list has emptied, and a single POST shows the second press was
        // ignored.
        f.press(kCoders, "membershipAction");
        QTRY_VERIFY(f.page()->busyIds().isEmpty());
        QCOMPARE(f.service.count("POST", "/communities/coders/join"), 1);
    }

    // A member is asked before leaving (no toast after); declining sends
    // nothing.
    void leavingFromATile_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("declined") << false;
        QTest::newRow("confirmed") << true;
    }

    void leavingFromATile()
    {
        QFETCH(bool, confirm);
        ListFixture f;
        QVERIFY(f.openList(QStringLiteral("mine")));
        QTRY_VERIFY(f.control(kDeals, "membershipMenuButton"));
        f.press(kDeals, "membershipMenuButton");
        QQuickItem *menu = f.waitForPopup("appMenu");
        QVERIFY(menu);
        QVERIFY(QMetaObject::invokeMethod(findItem(menu, QStringLiteral("menuItem_leave")), "triggered"));
        QObject *dialog = nullptr;
        // The inner parentheses mark the assignment as intended; each poll stores the result, so
        // the dialog found is at hand for the checks below.
        QTRY_VERIFY((dialog = f.dialog()));
        QCOMPARE(dialog->property("message").toString(), QStringLiteral("Выйти из «Горячие скидки»?"));
        QCOMPARE(dialog->property("action").toString(), QStringLiteral("Выйти"));
        QVERIFY(f.answerDialog(confirm ? "confirmAction" : "confirmCancel"));
        if (!confirm) {
            // Nothing can be waited for when nothing should happen, so a fixed pause gives a wrong
            // DELETE time to appear.
            QTest::qWait(200);
            QCOMPARE(f.service.count("DELETE", "/communities/deals/join"), 0);
            return;
        }
        QTRY_COMPARE(f.service.count("DELETE", "/communities/deals/join"), 1);
        // The row stays in the "mine" list after leaving and offers to join again; it is not
        // removed until the list is loaded anew.
        QTRY_COMPARE(f.controlText(kDeals), QStringLiteral("Вступить"));
        QCOMPARE(f.lastToast(), QString());
    }

    void withdrawingFromATileAsksNothing()
    {
        ListFixture f;
        QVERIFY(f.openList());
        QVERIFY(f.search(QStringLiteral("Переплёт")));
        QTRY_COMPARE(f.controlText(kBooks), QStringLiteral("Отозвать заявку"));
        f.press(kBooks, "membershipAction");
        QTRY_COMPARE(f.service.count("DELETE", "/communities/bookclub/join"), 1);
        // Checked once the DELETE has been logged, which shows the request went out without an
        // answer to any question.
        QVERIFY(!f.dialog());
        // Withdrawing uses the same DELETE on the join path as leaving does, but the tile returns
        // to offering a request, not direct joining.
        QTRY_COMPARE(f.controlText(kBooks), QStringLiteral("Подать заявку"));
    }
};

// QTEST_MAIN supplies main() and the application object. The moc include after it is needed
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestCommunitiesScreen)
#include "tst_communities_screen.moc"
