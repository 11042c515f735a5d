// The community page against the seeded fake service: what it offers the
// owner, an admin, a moderator, a member, a visitor, a pending and an
// invited viewer (membership control, menu, floating action per tab); the
// tab a link names and the one a reload keeps; the private card, the ban,
// the missing community and other failures; joining, leaving and
// withdrawing; the menu's actions with their failures; the header card that
// the wheel moves away before the tab's list, and the one column the card
// and every tab keep to.
#include "core/utils/open_external.h"
#include "features/communities/application/community_controller.h"
#include "features/communities/application/community_list_controller.h"
#include "features/communities/presentation/community_page.h"
#include "features/communities/presentation/community_views.h"
#include "features/communities/presentation/header_collapse.h"
#include "support/fake_answers.h"
#include "support/fake_communities.h"
#include "support/fake_messages.h"
#include "support/fake_people.h"
#include "support/fake_photos.h"
#include "support/screen_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>
#include <QWheelEvent>

using namespace pelm;
using namespace pelm::testing;

namespace {

// The viewer every test signs in as. The seeded communities give this one person a different role
// in each, so a row in the tables below picks a role by naming a slug.
const Json anna{{"id", 1}, {"name", "Анна Смирнова"}, {"username", "anna"}};
// The keys menuKeys() looks for, in the order it reports them. The expected lists in
// offersByRole() must keep to this order, and a key that is missing here goes unnoticed however
// the menu changes. Leaving is not among them: it sits in the membership control's own menu.
const QStringList kMenuKeys{"suggested", "invite", "edit", "mute", "unmute", "link", "web", "delete"};

// A community of the viewer's own making for canned answers.
Json clubJson(const Json &extra = Json::object())
{
    // The base is a plain member who may leave and post, in an open community with an address on
    // the site. Tests pass in only what differs.
    Json json{{"id", 500},
              {"name", "Клуб тестов"},
              {"slug", "tests"},
              {"privacy", "open"},
              {"members_count", 4},
              {"web_url", "https://pelm.example/c/tests"},
              {"membership", {{"status", "member"}, {"role", "member"}}},
              {"can", {{"leave", true}, {"post", true}}}};
    // A key in `extra` replaces the whole value of that key, nested objects included. Passing a
    // membership of {"status": "none"} drops the role too, and a `can` of {"join": true} takes
    // away leaving and posting.
    json.update(extra);
    return json;
}

// Each test builds its own fixture, replaces the service answers it cares about, then calls
// openCommunity() and works the page. Answers for the first load must be set before that call,
// since the page asks for its community as it opens.
struct CommunityFixture : ScreenFixture {
    // Set up after the base class and before the constructor's body, which already writes to it.
    RecordingNavigator &moves = recordMoves();

    // Seeded: the fake service's communities around anna; else only what
    // the test puts in.
    explicit CommunityFixture(bool seeded = true) : ScreenFixture(anna)
    {
        // Under another page, as a community is opened.
        moves.depth = 2;
        // No community paths are installed here, so an unseeded test has to register each answer
        // it counts on, the wall's posts included when the page gets as far as showing them.
        if (!seeded)
            return;
        // People, communities and photos all get the same viewer, so that the fakes agree on whose
        // account is asking.
        const ViewerOf viewer = annaBehind(QStringLiteral("token-1"));
        installSeededInbox(service, QStringLiteral("token-1"));
        installPeople(service, viewer);
        installCommunities(service, viewer);
        installPhotos(service, viewer);
    }

    // Null until the screen is open and holds a page of this type. The other helpers use the
    // result unchecked, so call them only after openCommunity() has succeeded.
    CommunityPage *page() const { return qobject_cast<CommunityPage *>(find("communityPage")); }

    // The service's join of `slug`, answered only after `delayMs`.
    void slowJoin(const QString &slug, int delayMs)
    {
        const QString path = QStringLiteral("/communities/") + slug + QStringLiteral("/join");
        // The present handler is fetched before it is replaced and the new one keeps a copy.
        // Looking it up inside the lambda would find the lambda itself and never end. The fixture
        // must be seeded for there to be a join to wrap.
        const Handler join = service.handlerFor(QStringLiteral("POST"), path);
        service.on(QStringLiteral("POST"), path, [join, delayMs](const LoggedRequest &r) {
            // The service's own join runs first and only its answer is held back, so the outcome
            // is the seeded one and just its arrival is late.
            FakeResponse answer = join(r);
            answer.delayMs = delayMs;
            return answer;
        });
    }

    bool openCommunity(const QString &slug, int tab = 0)
    {
        if (!signIn() || !open(QStringLiteral("CommunityScreen.qml"), {{"slug", slug}, {"tab", tab}}))
            return false;
        // Waits for the load to end, whichever way it ends: a failed page gives true as well.
        // Tests that care compare state() afterwards.
        return QTest::qWaitFor([this] { return page()->state() != PageState::loading; });
    }

    // The text of the membership control on the page: the button's label or
    // the plate's; "" when there is none.
    QString membershipText() const
    {
        QQuickItem *control = findVisibleItem(screen, QStringLiteral("pageMembership"));
        // A control that is not on the page at all gets a marker of its own, so it can't be
        // mistaken for a control that shows neither button nor plate, which gives the empty text.
        if (!control)
            return QStringLiteral("<no control>");
        // The button is looked for before the plate. "Вступить" is a button that can be pressed,
        // while "Владелец" and "Вы участник" may come from the plate; the tests compare only the
        // text.
        if (QQuickItem *button = findVisibleItem(control, QStringLiteral("membershipAction")))
            return button->property("label").toString();
        if (QQuickItem *plate = findVisibleItem(control, QStringLiteral("membershipPlateLabel")))
            return plate->property("text").toString();
        return {};
    }

    // Null when the menu did not open in time; menuKeys() and choose() both check for that.
    QQuickItem *openMenu()
    {
        click("communityMenuButton");
        return waitForPopup("appMenu");
    }

    // The keys the page's menu offers; the menu is closed again.
    QStringList menuKeys()
    {
        QQuickItem *menu = openMenu();
        if (!menu)
            return {QStringLiteral("<no menu>")};
        QStringList keys;
        // Asks for each known key in turn instead of walking the menu, so the result follows
        // kMenuKeys and says nothing about the order of entries on screen.
        for (const QString &key : kMenuKeys) {
            if (findItem(menu, QStringLiteral("menuItem_") + key))
                keys << key;
        }
        closeMenu();
        return keys;
    }

    void closeMenu()
    {
        // The page menu and the membership control's menu share this object name, and more than
        // one may exist at a time. Each one that is open is told to close.
        for (QObject *menu : findAll(harness->window().contentItem(), QStringLiteral("appMenu"))) {
            if (menu->property("opened").toBool())
                QMetaObject::invokeMethod(menu, "close");
        }
        // Closing takes a moment, and a click sent too early could land on the popup instead of
        // the page. A failure here marks the test as failed but returns only from this helper, so
        // the caller runs on.
        QVERIFY(QTest::qWaitFor([this] { return popup("appMenu") == nullptr; }));
    }

    bool choose(const QString &key)
    {
        QQuickItem *menu = openMenu();
        QQuickItem *entry = menu ? findItem(menu, QStringLiteral("menuItem_") + key) : nullptr;
        // Fires the entry's signal directly instead of clicking on it, so the entry's place in the
        // popup doesn't matter. Gives false when the menu did not open or has no such entry, which
        // the tests check with QVERIFY.
        return entry && QMetaObject::invokeMethod(entry, "triggered");
    }

    // Which tabs show the floating action, as "1" and "0" per tab.
    QString fabs()
    {
        QString shown;
        for (int tab = 0; tab < 6; ++tab) {
            // Switches through the page's own method, so the result doesn't depend on which tab
            // buttons are within sight. The events are then processed to let the button's
            // visibility follow the new tab.
            page()->selectTab(tab);
            QCoreApplication::processEvents();
            // One digit per tab from left to right: "101100" means the action shows on the wall,
            // events and discussions, and not on members, photos or about.
            shown += findVisibleItem(screen, QStringLiteral("communityFab")) ? QLatin1Char('1') : QLatin1Char('0');
        }
        // Leaves the page on the wall, whatever tab it was on before the call.
        page()->selectTab(0);
        return shown;
    }

    bool visibleTab(int index) const
    {
        return findVisibleItem(screen, QStringLiteral("communityTabView:%1").arg(index)) != nullptr;
    }

    QQuickItem *body() const { return findVisibleItem(screen, QStringLiteral("communityBody")); }

    void wheel(QQuickItem *over, int angle)
    {
        // Aims at the middle of the item, 40 px above its lower edge, in the window's coordinates.
        // The item has to reach into the window there, or the event hits something else.
        const QPointF at = over->mapToScene(QPointF(over->width() / 2, over->height() - 40));
        // The pixel delta is left empty, so whoever handles the event has just the angle to go by,
        // as with an ordinary mouse wheel. An angle of -120 is one notch down, 120 one notch up.
        QWheelEvent event(at, at, QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(&harness->window(), &event);
    }
};

} // namespace

// The tests share no fixture. What outlives one is process-wide: the URL launcher, put back by
// cleanup(), and the clipboard, which the tests that read it set first.
class TestCommunityScreen : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test and every data row. The launchers set below hold references to a local
    // list, so one left in place would write to a list that no longer exists.
    void cleanup() { setUrlLauncher({}); }

    // What each viewer finds on the page: the membership control, a note
    // under the name, the menu's entries and the floating action per tab
    // (wall, members, events, discussions, photos, about).
    void offersByRole_data()
    {
        QTest::addColumn<QString>("slug");
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("leaveMenu");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QStringList>("menu");
        QTest::addColumn<QString>("fabs");
        // The owner is the one row with "delete" and has no leave menu: the control just names the
        // role.
        QTest::newRow("owner") << "photowalks" << "Владелец" << false << ""
                               << QStringList{"suggested", "invite", "edit", "mute", "link", "web", "delete"}
                               << "101100";
        QTest::newRow("admin") << "walks" << "Вы участник" << true << ""
                               << QStringList{"suggested", "invite", "edit", "mute", "link", "web"} << "101100";
        QTest::newRow("moderator") << "birds" << "Вы участник" << true << ""
                                   << QStringList{"suggested", "invite", "mute", "link", "web"} << "101100";
        // A plain member gets no "suggested" or "edit", and no floating action on events: "100100"
        // is the wall and discussions. As this community is muted already, the menu has "unmute"
        // in place of "mute".
        QTest::newRow("member, muted") << "deals" << "Вы участник" << true << ""
                                       << QStringList{"invite", "unmute", "link", "web"} << "100100";
        QTest::newRow("visitor, open") << "running" << "Вступить" << false << ""
                                       << QStringList{"mute", "link", "web"} << "000000";
        QTest::newRow("visitor, closed") << "coders" << "Подать заявку" << false << ""
                                         << QStringList{"mute", "link", "web"} << "000000";
        // Pending and invited viewers get the visitor's menu and no floating action. What sets
        // them apart is the control's label and the note under the name.
        QTest::newRow("pending") << "bookclub" << "Заявка отправлена — отозвать" << false
                                 << "Заявка ждёт руководство сообщества" << QStringList{"mute", "link", "web"}
                                 << "000000";
        QTest::newRow("invited") << "neighbours" << "Принять приглашение" << false << "Вас пригласили в это сообщество"
                                 << QStringList{"mute", "link", "web"} << "000000";
    }

    void offersByRole()
    {
        QFETCH(QString, slug);
        QFETCH(QString, control);
        QFETCH(bool, leaveMenu);
        QFETCH(QString, note);
        QFETCH(QStringList, menu);
        QFETCH(QString, fabs);
        CommunityFixture f;
        QVERIFY(f.openCommunity(slug));
        QCOMPARE(f.page()->state(), int(PageState::ready));
        QTRY_VERIFY(f.shown("communityHeader"));
        QCOMPARE(f.membershipText(), control);
        QCOMPARE(f.shown("membershipMenuButton"), leaveMenu);
        QCOMPARE(f.shown("membershipNote"), !note.isEmpty());
        if (!note.isEmpty())
            QCOMPARE(f.prop("membershipNote", "text").toString(), note);
        // The menu and the tabs come last because they change the page: the menu opens and closes
        // over it, and fabs() goes through all six tabs.
        QCOMPARE(f.menuKeys(), menu);
        QCOMPARE(f.fabs(), fabs);
    }

    void headerShowsTheCommunity()
    {
        CommunityFixture f;
        QVERIFY(f.openCommunity(QStringLiteral("photowalks")));
        QTRY_VERIFY(f.shown("communityHeader"));
        QCOMPARE(f.prop("communityName", "text").toString(), QStringLiteral("Фотопрогулки по Москве"));
        // The line under the name is put together from the slug, the member count with its Russian
        // plural and the privacy label.
        QCOMPARE(f.prop("communityHandle", "text").toString(), QStringLiteral("@photowalks · 8 участников · Закрытое"));
        QVERIFY(f.prop("communityDescription", "text").toString().startsWith(QStringLiteral("Снимаем город вместе")));
        QCOMPARE(f.page()->title(), QStringLiteral("Фотопрогулки по Москве"));
    }

    // The tab a link names, kept inside the six; the wall is built and no
    // other tab until it is shown.
    void tabFromTheLink_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("shown");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("events") << 2 << 2;
        // Numbers outside 0 to 5 go to the nearest end: 9 becomes 5 and -1 becomes 0.
        QTest::newRow("9 is about") << 9 << 5;
        QTest::newRow("-1 is the wall") << -1 << 0;
    }

    void tabFromTheLink()
    {
        QFETCH(int, asked);
        QFETCH(int, shown);
        CommunityFixture f;
        QVERIFY(f.openCommunity(QStringLiteral("walks"), asked));
        QTRY_VERIFY(f.visibleTab(shown));
        QCOMPARE(f.page()->currentTab(), shown);
        QVERIFY(f.prop(qPrintable(QStringLiteral("communityTab:%1").arg(shown)), "selected").toBool());
        for (int tab = 0; tab < 6; ++tab) {
            // Looked up with find() and not findVisibleItem(), because all six views exist from
            // the start, and the check is that exactly one of them is active.
            auto *view = qobject_cast<QQuickItem *>(f.find(qPrintable(QStringLiteral("communityTabView:%1").arg(tab))));
            QVERIFY(view);
            QCOMPARE(view->property("active").toBool(), tab == shown);
        }
        if (shown == 5)
            QTRY_VERIFY(f.shown("aboutRules"));
        // The posts request shows whether the wall was built. Opened on the wall, the page asks
        // once; opened on another tab, it must not have asked at all.
        if (shown == 0)
            QTRY_COMPARE(f.service.count("GET", "/communities/walks/posts"), 1);
        else
            QCOMPARE(f.service.count("GET", "/communities/walks/posts"), 0);
    }

    // In a narrow window the tab bar scrolls the tab a link named into sight.
    void narrowTabBarShowsTheTabInView()
    {
        CommunityFixture f;
        // Narrowed before the page opens, so that the last tab has to be brought into sight by the
        // opening itself and not by a later click.
        f.harness->window().resize(420, 800);
        QVERIFY(f.openCommunity(QStringLiteral("photowalks"), 5));
        QQuickItem *tab = nullptr;
        // The assignment inside the condition looks the item up afresh on each try, until it is
        // there. The inner parentheses mark the assignment as meant.
        QTRY_VERIFY((tab = findVisibleItem(f.screen, QStringLiteral("communityTab:5"))));
        auto *bar = qobject_cast<QQuickItem *>(f.find("communityTabBar"));
        QVERIFY(bar);
        // Both edges of the tab must lie within the bar: the right one not past the bar's width,
        // the left one not before 0. The first check is retried, as the bar may still be moving.
        QTRY_VERIFY(tab->mapToItem(bar, QPointF(tab->width(), 0)).x() <= bar->width());
        QVERIFY(tab->mapToItem(bar, QPointF(0, 0)).x() >= 0);
        f.click("communityTab:0");
        auto *first = findVisibleItem(f.screen, QStringLiteral("communityTab:0"));
        QTRY_VERIFY(first->mapToItem(bar, QPointF(0, 0)).x() >= 0);
    }

    // The header card, and the members, events, discussions and about tabs
    // under it, keep to one column at every window width: at most 680 px,
    // the whole width less the margins below that. The wall, a post list,
    // keeps to it in a wide window and takes the whole width less the
    // margins in a narrow one.
    void tabsKeepToTheHeaderCardsColumn_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("tab");
        QTest::addColumn<double>("columnWidth");
        // The widths sit around the points where the layout changes. At 713 the 32 px of margins
        // leave 681, so the column has just reached its limit of 680; at 600 it is 568. The wall
        // changes at 900: 867 wide at 899, and 680 from there on.
        for (const int width : {600, 713, 800, 899, 900, 1280}) {
            const double column = qMin(680, width - 32);
            QTest::addRow("%d px, the wall", width) << width << 0 << (width >= 900 ? 680.0 : width - 32.0);
            QTest::addRow("%d px, members", width) << width << 1 << column;
            QTest::addRow("%d px, events", width) << width << 2 << column;
            // Its list stands 12 px from the sides, the others 16.
            QTest::addRow("%d px, discussions", width) << width << 3 << qMin(680.0, width - 24.0);
            QTest::addRow("%d px, about", width) << width << 5 << column;
        }
    }

    void tabsKeepToTheHeaderCardsColumn()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, tab);
        QFETCH(double, columnWidth);
        CommunityFixture f;
        f.harness->window().resize(windowWidth, 800);
        QVERIFY(f.openCommunity(QStringLiteral("walks"), tab));
        QQuickItem *header = nullptr;
        QTRY_VERIFY((header = findVisibleItem(f.screen, QStringLiteral("communityHeader"))));
        QCOMPARE(header->width(), qMin(680.0, windowWidth - 32.0));
        const double headerX = header->mapToScene(QPointF(0, 0)).x();
        // Tells whether this tab is meant to match the card. The wall at 800 is 768 wide against
        // the card's 680, and discussions at 600 are 576 against 568; in such rows the left edges
        // differ as well and are not compared.
        const bool sameColumn = qFuzzyCompare(header->width(), columnWidth);

        auto *view = qobject_cast<QQuickItem *>(f.find(qPrintable(QStringLiteral("communityTabView:%1").arg(tab))));
        QVERIFY(view);
        // The about tab is a scrolling pile of cards without the lists' column properties, so the
        // card itself is measured.
        if (tab == 5) {
            QQuickItem *card = nullptr;
            QTRY_VERIFY((card = findVisibleItem(view, QStringLiteral("aboutDescription"))));
            QCOMPARE(card->width(), columnWidth);
            QCOMPARE(card->mapToScene(QPointF(0, 0)).x(), headerX);
            // Room for the floating action below the last card.
            auto *about = qobject_cast<QQuickItem *>(f.find("aboutTab"));
            QVERIFY(about);
            auto *content = about->property("contentItem").value<QQuickItem *>();
            QQuickItem *cards = card->parentItem();
            // The bottom of the cards is taken in the content item's coordinates, which keeps the
            // scroll position out of the sum. The content must end exactly 88 px below it.
            QCOMPARE(about->property("contentHeight").toDouble(),
                     cards->mapToItem(content, QPointF(0, cards->height())).y() + 88);
            return;
        }
        // The tab's list: the view that keeps its rows to a column.
        QQuickItem *list = nullptr;
        QTRY_VERIFY((list = mainScrollable(view)));
        // The list may be wider than its rows. It reports the column it lays them out in as
        // columnWidth and columnX, and those are compared with the card, not the list's own width.
        QTRY_COMPARE(list->property("columnWidth").toDouble(), columnWidth);
        if (sameColumn)
            QCOMPARE(list->mapToScene(QPointF(list->property("columnX").toDouble(), 0)).x(), headerX);
    }

    // A reload builds the page afresh on the tab the user went to, not on
    // the one the link named; tabs seen before are made again only when shown.
    void reloadKeepsTheTabInView()
    {
        CommunityFixture f;
        // Opened on events and then moved to about, so the tab from the link and the tab in view
        // differ, and the check after the reload can tell which one was kept.
        QVERIFY(f.openCommunity(QStringLiteral("walks"), 2));
        f.click("communityTab:5");
        QTRY_VERIFY(f.shown("aboutRules"));
        f.page()->reload();
        // The loading state has to be seen first. Otherwise the wait for ready below could be met
        // by the page as it was before the reload.
        QTRY_COMPARE(f.page()->state(), int(PageState::loading));
        QVERIFY(f.shown("communityLoading"));
        QTRY_COMPARE(f.page()->state(), int(PageState::ready));
        QTRY_VERIFY(f.shown("aboutRules"));
        QCOMPARE(f.page()->currentTab(), 5);
        QVERIFY(f.prop("communityTab:5", "selected").toBool());
        QVERIFY(!f.prop("communityTab:2", "selected").toBool());
    }

    void switchingTabsMakesEachOnce()
    {
        CommunityFixture f;
        QVERIFY(f.openCommunity(QStringLiteral("walks")));
        QTRY_COMPARE(f.service.count("GET", "/communities/walks/posts"), 1);
        f.click("communityTab:4");
        QTRY_COMPARE(f.service.count("GET", "/communities/walks/photos"), 1);
        QTRY_VERIFY(f.shown("photoGrid"));
        f.click("communityTab:0");
        QTRY_VERIFY(f.visibleTab(0));
        f.click("communityTab:4");
        // A request that should not come can't be waited for, so a stray one gets 100 ms to show
        // up before the counts are compared.
        QTest::qWait(100);
        // Both lists stayed: coming back asked for nothing again.
        QCOMPARE(f.service.count("GET", "/communities/walks/posts"), 1);
        QCOMPARE(f.service.count("GET", "/communities/walks/photos"), 1);
    }

    // What stands in for a community that cannot be shown.
    void failures_data()
    {
        QTest::addColumn<QString>("slug");
        QTest::addColumn<bool>("seeded");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // Rows with a seeded service leave `status` and `body` unused, as the fake answers by
        // itself. The title here is the community's name because the refusal carries the
        // community; the rows without one fall back to "Сообщество".
        QTest::newRow("private, the service shows it")
            << "alumni-2012" << true << 0 << "" << "privateCommunity" << "Выпускники 57-й школы"
            << "Это частное сообщество: его видят только участники.";
        QTest::newRow("banned") << "cooking-battles" << true << 0 << "" << "communityBanned" << "Сообщество"
                                << "Вы заблокированы в этом сообществе.";
        QTest::newRow("missing") << "no-such-club" << true << 0 << "" << "communityMissing" << "Сообщество"
                                 << "Его распустили или адрес изменился.";
        // The same refusal code without a community in it: there is nothing to fill the private
        // card with, so the plain error view shows the service's message.
        QTest::newRow("private without the community")
            << "tests" << false << 403 << R"({"message":"Сообщество закрыто.","code":"community_private"})"
            << "communityError" << "Сообщество" << "Сообщество закрыто.";
        QTest::newRow("service failure") << "tests" << false << 500 << R"({"message":"Сервис отдыхает."})"
                                         << "communityError" << "Сообщество" << "Сервис отдыхает.";
        // A successful answer whose data is a string and not an object counts as a failure too. It
        // has no message of its own, so the page supplies one.
        QTest::newRow("an answer that is no community") << "tests" << false << 200 << R"({"data":"клуб"})"
                                                        << "communityError" << "Сообщество"
                                                        << "Не удалось загрузить сообщество.";
    }

    void failures()
    {
        QFETCH(QString, slug);
        QFETCH(bool, seeded);
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, view);
        QFETCH(QString, title);
        QFETCH(QString, message);
        CommunityFixture f(seeded);
        if (!seeded)
            f.service.on("GET", "/communities/" + slug, FakeResponse::withStatus(status, Json::parse(body.toStdString())));
        QVERIFY(f.openCommunity(slug));
        // All six cases end in the same state. Which view stands in is told apart by the item's
        // name and the message.
        QCOMPARE(f.page()->state(), int(PageState::failed));
        QTRY_VERIFY(f.shown(qPrintable(view)));
        QCOMPARE(f.page()->title(), title);
        QCOMPARE(f.page()->failureMessage(), message);
        QVERIFY(!f.shown("communityMenuButton"));
        QVERIFY(!f.shown("communityFab"));
        // Only the plain failure offers to try again.
        QCOMPARE(f.shown("retryButton"), view == QLatin1String("communityError"));
        if (view == QLatin1String("privateCommunity")) {
            QCOMPARE(f.prop("privateName", "text").toString(), title);
            QCOMPARE(f.prop("privateMessage", "text").toString(), message);
        }
        if (view == QLatin1String("communityError")) {
            f.click("retryButton");
            // The load at opening was the first request, so the retry makes it two. The answer is
            // still the same failure.
            QTRY_COMPARE(f.service.count("GET", "/communities/" + slug), 2);
        }
    }

    // The private card's button asks in; the service's answer carries the
    // community, whose page then stands in for the card.
    void privateCardJoins()
    {
        CommunityFixture f(false);
        // The refusal carries the community itself, with the viewer outside it, and that is what
        // the private card is drawn from.
        f.service.on("GET", "/communities/tests",
                     answers::refusal(403, "Сообщество частное.", "community_private",
                                      clubJson({{"privacy", "private"}, {"membership", {{"status", "none"}}}})));
        // Only the privacy is replaced here, so the membership is the base one: the viewer comes
        // back as a member.
        f.service.on("POST", "/communities/tests/join",
                     FakeResponse::ok(Json{{"result", "joined"}, {"data", clubJson({{"privacy", "private"}})}}));
        f.service.on("GET", "/communities/tests/posts", FakeResponse::ok(Json{{"data", Json::array()}}));
        QVERIFY(f.openCommunity(QStringLiteral("tests")));
        QTRY_VERIFY(f.shown("privateJoin"));
        f.click("privateJoin");
        QTRY_COMPARE(f.page()->state(), int(PageState::ready));
        QTRY_VERIFY(f.shown("communityHeader"));
        QCOMPARE(f.lastToast(), QStringLiteral("Вы вступили"));
        QCOMPARE(f.membershipText(), QStringLiteral("Вы участник"));
    }

    void privateCardRefusedStays()
    {
        CommunityFixture f;
        QVERIFY(f.openCommunity(QStringLiteral("alumni-2012")));
        QTRY_VERIFY(f.shown("privateJoin"));
        f.click("privateJoin");
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Это частное сообщество: вступить можно только по приглашению."));
        // The toast and the end of the busy state need not come together, so the end is waited for
        // before checking that the card stayed.
        QTRY_VERIFY(!f.page()->busy());
        QVERIFY(f.shown("privateCommunity"));
        QCOMPARE(f.page()->state(), int(PageState::failed));
    }

    // Joining from the page: the toast by the answer, and the wall loads
    // again only when the viewer got in.
    void joining_data()
    {
        QTest::addColumn<QString>("slug");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("wallLoads");
        // The wall loads once on opening. Getting in loads it again, which makes 2; in the closed
        // community the viewer has merely applied, so it stays at 1.
        QTest::newRow("open") << "running" << "Вы вступили" << "Вы участник" << 2;
        QTest::newRow("closed") << "coders" << "Заявка отправлена" << "Заявка отправлена — отозвать" << 1;
        QTest::newRow("invited") << "neighbours" << "Вы вступили" << "Вы участник" << 2;
    }

    void joining()
    {
        QFETCH(QString, slug);
        QFETCH(QString, toast);
        QFETCH(QString, after);
        QFETCH(int, wallLoads);
        CommunityFixture f;
        QVERIFY(f.openCommunity(slug));
        // The first load must be counted before the click, or it could be taken for the one that
        // joining sets off.
        QTRY_COMPARE(f.service.count("GET", "/communities/" + slug + "/posts"), 1);
        QTRY_VERIFY(f.shown("membershipAction"));
        f.click("membershipAction");
        QTRY_COMPARE(f.lastToast(), toast);
        QTRY_COMPARE(f.membershipText(), after);
        QTRY_COMPARE(f.service.count("GET", "/communities/" + slug + "/posts"), wallLoads);
        // The count has been reached; the pause then shows that it stays there and no extra load
        // follows.
        QTest::qWait(100);
        QCOMPARE(f.service.count("GET", "/communities/" + slug + "/posts"), wallLoads);
        QCOMPARE(f.service.count("POST", "/communities/" + slug + "/join"), 1);
        // Changed in place: the page was not built again.
        QCOMPARE(f.service.count("GET", "/communities/" + slug), 1);
    }

    // "already" counts as in, and the service's own words are shown.
    void joiningWhenAlreadyIn()
    {
        CommunityFixture f(false);
        // The viewer starts outside with the right to join. The `can` given here replaces the base
        // one whole, so leaving and posting are not allowed yet.
        f.service.on("GET", "/communities/tests",
                     FakeResponse::ok(Json{{"data", clubJson({{"membership", {{"status", "none"}}}, {"can", {{"join", true}}}})}}));
        f.service.on("POST", "/communities/tests/join",
                     FakeResponse::ok(Json{{"result", "already"}, {"message", "Вы уже здесь."}, {"data", clubJson()}}));
        f.service.on("GET", "/communities/tests/posts", FakeResponse::ok(Json{{"data", Json::array()}}));
        QVERIFY(f.openCommunity(QStringLiteral("tests")));
        QTRY_COMPARE(f.service.count("GET", "/communities/tests/posts"), 1);
        f.click("membershipAction");
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Вы уже здесь."));
        QTRY_COMPARE(f.service.count("GET", "/communities/tests/posts"), 2);
    }

    void joinFailureIsToldAndChangesNothing()
    {
        CommunityFixture f;
        // Replaces the seeded answer for this one path. The rest of the community is still served
        // by the fake.
        f.service.on("POST", "/communities/running/join", answers::refusal(429, "Слишком часто."));
        QVERIFY(f.openCommunity(QStringLiteral("running")));
        QTRY_VERIFY(f.shown("membershipAction"));
        f.click("membershipAction");
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Слишком часто."));
        QTRY_VERIFY(!f.page()->busy());
        QCOMPARE(f.membershipText(), QStringLiteral("Вступить"));
    }

    // While a join runs the control is busy and a second press sends nothing.
    void busyWhileJoining()
    {
        CommunityFixture f;
        // The delay leaves a stretch in which the busy state can be seen; with an immediate answer
        // it could be over before the check.
        f.slowJoin(QStringLiteral("running"), 400);
        QVERIFY(f.openCommunity(QStringLiteral("running")));
        QTRY_VERIFY(f.shown("membershipAction"));
        f.click("membershipAction");
        QTRY_VERIFY(f.page()->busy());
        QVERIFY(f.prop("membershipAction", "busy").toBool());
        // Calls the page directly, past the button, so it is the page's own guard that must drop
        // the second join and not just a disabled control.
        f.page()->join();
        QTRY_VERIFY(!f.page()->busy());
        QCOMPARE(f.service.count("POST", "/communities/running/join"), 1);
    }

    // A join the page was closed on is the account's all the same: once
    // the service let the viewer in, every community list loads again, and
    // none shows a failure.
    void aJoinOutlivesItsPage()
    {
        CommunityFixture f;
        f.slowJoin(QStringLiteral("running"), 200);
        QVERIFY(f.openCommunity(QStringLiteral("running")));
        // The test holds this list controller itself, so it lives on after the screen is deleted
        // and can be seen loading again.
        const Handle<CommunityListController> list =
            f.container().acquire(communityListProvider, CommunityQuery{QStringLiteral("all"), QString()});
        QTRY_VERIFY(list->model()->loaded());
        // Counted only once the list has loaded, so that the one further request below can come
        // from nothing but the join.
        const int listed = f.service.count("GET", "/communities");
        QTRY_VERIFY(f.shown("membershipAction"));
        f.click("membershipAction");
        // The screen goes while the join is still waiting for its delayed answer. The pointer is
        // then cleared, as the fixture still holds it and it would otherwise point to a deleted
        // item.
        delete f.screen;
        f.screen = nullptr;
        QTRY_COMPARE(f.service.count("GET", "/communities"), listed + 1);
        // The request is counted before its answer has been dealt with, so the list is left to
        // finish before its error text is read.
        QTRY_VERIFY(!list->model()->loading() && !list->model()->refreshing());
        QCOMPARE(list->model()->errorText(), QString());
    }

    // A member is asked before leaving; declining sends nothing.
    void leavingAsksAMember_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("declined") << false;
        QTest::newRow("confirmed") << true;
    }

    void leavingAsksAMember()
    {
        QFETCH(bool, confirm);
        CommunityFixture f;
        QVERIFY(f.openCommunity(QStringLiteral("deals")));
        QTRY_VERIFY(f.shown("membershipMenuButton"));
        // A member leaves through the small menu beside the membership plate, not through the
        // page's menu.
        f.click("membershipMenuButton");
        QQuickItem *menu = f.waitForPopup("appMenu");
        QVERIFY(menu);
        QVERIFY(QMetaObject::invokeMethod(findItem(menu, QStringLiteral("menuItem_leave")), "triggered"));
        QObject *dialog = nullptr;
        QTRY_VERIFY((dialog = f.dialog()));
        QCOMPARE(dialog->property("message").toString(), QStringLiteral("Выйти из «Горячие скидки»?"));
        QVERIFY(f.answerDialog(confirm ? "confirmAction" : "confirmCancel"));
        if (!confirm) {
            // Nothing is expected to happen after declining, so the test waits a moment before
            // checking that no request went out.
            QTest::qWait(200);
            QCOMPARE(f.service.count("DELETE", "/communities/deals/join"), 0);
            return;
        }
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Вы вышли из сообщества"));
        QCOMPARE(f.service.count("DELETE", "/communities/deals/join"), 1);
        QTRY_COMPARE(f.membershipText(), QStringLiteral("Вступить"));
    }

    void withdrawingAsksNothing()
    {
        CommunityFixture f;
        QVERIFY(f.openCommunity(QStringLiteral("bookclub")));
        QTRY_VERIFY(f.shown("membershipAction"));
        // The same button that joins elsewhere withdraws here, and it sends the same DELETE that
        // leaving does, but without a dialog in between.
        f.click("membershipAction");
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Заявка отозвана"));
        QVERIFY(!f.dialog());
        QCOMPARE(f.service.count("DELETE", "/communities/bookclub/join"), 1);
        // With the application gone the viewer is a visitor to a closed community again: the
        // button offers to apply, and the note about waiting must have left with it.
        QTRY_COMPARE(f.membershipText(), QStringLiteral("Подать заявку"));
        QVERIFY(!f.shown("membershipNote"));
    }

    void leaveFailureIsTold()
    {
        CommunityFixture f;
        f.service.on("DELETE", "/communities/bookclub/join", answers::refusal(500, "Сервис отдыхает."));
        QVERIFY(f.openCommunity(QStringLiteral("bookclub")));
        QTRY_VERIFY(f.shown("membershipAction"));
        f.click("membershipAction");
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Сервис отдыхает."));
        QTRY_VERIFY(!f.page()->busy());
        QCOMPARE(f.membershipText(), QStringLiteral("Заявка отправлена — отозвать"));
    }

    // Muting shows at once; a refusal puts the entry back and is told.
    void muting_data()
    {
        QTest::addColumn<QString>("slug");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("entryAfter");
        QTest::newRow("mute") << "walks" << "mute" << false << "Записи сообщества больше не показываем в ленте"
                              << "unmute";
        QTest::newRow("unmute") << "deals" << "unmute" << false << "Записи сообщества снова в ленте" << "mute";
        QTest::newRow("mute refused") << "walks" << "mute" << true << "Не вышло." << "mute";
    }

    void muting()
    {
        QFETCH(QString, slug);
        QFETCH(QString, key);
        QFETCH(bool, fails);
        QFETCH(QString, toast);
        QFETCH(QString, entryAfter);
        CommunityFixture f;
        // Muting and unmuting share one path and differ by method: POST mutes, DELETE unmutes. The
        // refusal and the count below both use the method chosen here.
        const QString method = key == QLatin1String("mute") ? QStringLiteral("POST") : QStringLiteral("DELETE");
        if (fails)
            f.service.on(method, "/communities/" + slug + "/mute", answers::refusal(500, "Не вышло."));
        QVERIFY(f.openCommunity(slug));
        QVERIFY(f.choose(key));
        QTRY_COMPARE(f.lastToast(), toast);
        QCOMPARE(f.service.count(method, "/communities/" + slug + "/mute"), 1);
        // Reads the menu again after the toast. The entry has turned into its opposite on success,
        // and is still "mute" after a refusal.
        QVERIFY(f.menuKeys().contains(entryAfter));
    }

    void linkAndWebsite()
    {
        CommunityFixture f;
        QStringList opened;
        // Stands in for the system's browser: it notes the address and reports success, so nothing
        // is opened on the machine running the tests.
        setUrlLauncher([&](const QUrl &url) {
            opened << url.toString();
            return true;
        });
        QVERIFY(f.openCommunity(QStringLiteral("walks")));
        const QString address = f.page()->community().value<Community>().webUrlOrEmpty();
        QVERIFY(address.endsWith(QStringLiteral("/c/walks")));
        // Emptied first, so that text left from before can't pass for the copied address.
        QGuiApplication::clipboard()->clear();
        QVERIFY(f.choose(QStringLiteral("link")));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Ссылка скопирована"));
        QCOMPARE(QGuiApplication::clipboard()->text(), address);
        QVERIFY(f.choose(QStringLiteral("web")));
        QTRY_COMPARE(opened, QStringList{address});
    }

    // Without an address on the site both entries do nothing at all.
    void linkAndWebsiteWithoutAnAddress()
    {
        CommunityFixture f(false);
        Json club = clubJson();
        // The base community has an address, so it is removed here; an absent key is the case
        // under test, not an empty one.
        club.erase("web_url");
        f.service.on("GET", "/communities/tests", FakeResponse::ok(Json{{"data", club}}));
        f.service.on("GET", "/communities/tests/posts", FakeResponse::ok(Json{{"data", Json::array()}}));
        QStringList opened;
        setUrlLauncher([&](const QUrl &url) {
            opened << url.toString();
            return true;
        });
        QVERIFY(f.openCommunity(QStringLiteral("tests")));
        // A known text is put in so that any copy, even of an empty address, would show as a
        // change.
        QGuiApplication::clipboard()->setText(QStringLiteral("прежнее"));
        QVERIFY(f.choose(QStringLiteral("link")));
        QVERIFY(f.choose(QStringLiteral("web")));
        QTest::qWait(200);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("прежнее"));
        QVERIFY(opened.isEmpty());
        QCOMPARE(f.lastToast(), QString());
    }

    void menuOpensPages_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("move");
        // The navigator writes each move down as the kind of move and the path. The test uses the
        // community the viewer owns, where all three entries are offered.
        QTest::newRow("suggested") << "suggested" << "push /communities/photowalks/suggested";
        QTest::newRow("invite") << "invite" << "push /communities/photowalks/invite";
        QTest::newRow("edit") << "edit" << "push /communities/photowalks/edit";
    }

    void menuOpensPages()
    {
        QFETCH(QString, key);
        QFETCH(QString, move);
        CommunityFixture f;
        QVERIFY(f.openCommunity(QStringLiteral("photowalks")));
        QVERIFY(f.choose(key));
        QTRY_COMPARE(f.moves.last(), move);
    }

    // Disbanding asks first; a refusal is told and the page stays.
    void disbanding_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("refused");
        QTest::newRow("declined") << "confirmCancel" << false;
        QTest::newRow("refused") << "confirmAction" << true;
        QTest::newRow("done") << "confirmAction" << false;
    }

    void disbanding()
    {
        QFETCH(QString, answer);
        QFETCH(bool, refused);
        CommunityFixture f;
        if (refused)
            f.service.on("DELETE", "/communities/photowalks",
                         answers::refusal(403, "Распустить сообщество может только владелец."));
        QVERIFY(f.openCommunity(QStringLiteral("photowalks")));
        QVERIFY(f.choose(QStringLiteral("delete")));
        QObject *dialog = nullptr;
        QTRY_VERIFY((dialog = f.dialog()));
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Распустить «Фотопрогулки по Москве»?"));
        QCOMPARE(dialog->property("message").toString(),
                 QStringLiteral("Удалятся записи на стене, галерея и само сообщество. Отменить нельзя."));
        QVERIFY(f.answerDialog(qPrintable(answer)));
        // Declining must leave no trace: no request and no move. The check for moves also shows
        // that opening the page does not count as one.
        if (answer == QLatin1String("confirmCancel")) {
            QTest::qWait(200);
            QCOMPARE(f.service.count("DELETE", "/communities/photowalks"), 0);
            QVERIFY(f.moves.moves.isEmpty());
            return;
        }
        QTRY_COMPARE(f.service.count("DELETE", "/communities/photowalks"), 1);
        if (refused) {
            QTRY_COMPARE(f.lastToast(), QStringLiteral("Распустить сообщество может только владелец."));
            QVERIFY(f.moves.moves.isEmpty());
            QVERIFY(f.shown("communityHeader"));
            return;
        }
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Сообщество распущено"));
        // The page leaves by going back, which the fixture allows for by putting another page
        // under it. The whole list is compared, so a second move would fail the test.
        QCOMPARE(f.moves.moves, QStringList{"pop"});
    }

    void floatingActionOpens_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("move");
        // The one button leads to a different place on each tab. From the wall it opens the
        // composer with the community's id and name in the query; events and discussions have
        // paths of their own under the slug.
        QTest::newRow("wall") << 0 << "push /compose?community=79&name=%D0%A4%D0%BE%D1%82%D0%BE%D0%BF%D1%80%D0%BE%D0%B3%D1%83%D0%BB%D0%BA%D0%B8+%D0%BF%D0%BE+%D0%9C%D0%BE%D1%81%D0%BA%D0%B2%D0%B5";
        QTest::newRow("events") << 2 << "push /communities/photowalks/events/new";
        QTest::newRow("discussions") << 3 << "push /communities/photowalks/discussions/new";
    }

    void floatingActionOpens()
    {
        QFETCH(int, tab);
        QFETCH(QString, move);
        CommunityFixture f;
        QVERIFY(f.openCommunity(QStringLiteral("photowalks"), tab));
        QTRY_VERIFY(f.shown("communityFab"));
        f.click("communityFab");
        QTRY_COMPARE(f.moves.last(), move);
    }

    void aboutTabOpensTheOwner()
    {
        CommunityFixture f;
        QVERIFY(f.openCommunity(QStringLiteral("walks"), 5));
        QTRY_VERIFY(f.shown("ownerRow"));
        QVERIFY(f.shown("aboutDescription"));
        QVERIFY(f.shown("aboutWebsite"));
        QMetaObject::invokeMethod(f.find("ownerRow"), "clicked");
        // Only the start of the path is compared, which leaves open who the owner of the seeded
        // community is.
        QTRY_VERIFY(f.moves.last().startsWith(QStringLiteral("push /users/")));
    }

    // The wheel takes the header card away first, then scrolls the list;
    // back up, the list goes to its top before the card returns.
    void wheelMovesTheHeaderBeforeTheList()
    {
        CommunityFixture f;
        QVERIFY(f.openCommunity(QStringLiteral("walks")));
        QQuickItem *body = nullptr;
        QTRY_VERIFY((body = f.body()));
        // The extent is how far the card can be moved away. It is known only once the card has
        // been laid out, so a sensible height is waited for before it is read.
        QTRY_VERIFY(body->property("extent").toDouble() > 100);
        const double extent = body->property("extent").toDouble();
        auto *tabs = qobject_cast<QQuickItem *>(f.find("communityTabView:0"));
        QVERIFY(tabs);
        f.wheel(tabs, -120);
        // One notch of 120 moves the card by 60 px, which is less than the extent, so the card is
        // only partly gone.
        QTRY_COMPARE(body->property("collapse").toDouble(), 60.0);
        // Twenty more notches ask for 1200 px, far past the card's height. The collapse must stop
        // exactly at the extent, and what is left over goes to the list.
        for (int i = 0; i < 20; ++i)
            f.wheel(tabs, -120);
        QTRY_COMPARE(body->property("collapse").toDouble(), extent);
        QVERIFY(f.shown("communityTabBar"));
        // With the card gone, the tab bar stands at the very top of the body and stays in view.
        QCOMPARE(f.find("communityTabBar")->property("y").toDouble(), 0.0);
        f.wheel(tabs, 120);
        QTest::qWait(300);
        // One notch up may already bring a short list to its top, and then the card may start to
        // return. The card must still be away only if the list has not got there.
        if (!CommunityViews::listAtTop(tabs))
            QCOMPARE(body->property("collapse").toDouble(), extent);
        // More notches up than went down, with a short pause after each so that the list can move
        // before the next one arrives. In the end the card must be back in full.
        for (int i = 0; i < 60; ++i) {
            f.wheel(tabs, 120);
            QTest::qWait(20);
        }
        QTRY_COMPARE(body->property("collapse").toDouble(), 0.0);
    }
};

QTEST_MAIN(TestCommunityScreen)
#include "tst_community_screen.moc"
