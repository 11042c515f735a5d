// The friends screen against the seeded fake service: which pills each page
// has and what they count, what every row offers for each relationship (and
// that another user's page offers nothing), the empty, closed and failed
// lists, the search that waits for typing to pause, the friend-list chips,
// and the actions on rows, which take the row away at once and put it back
// when the service refuses.
#include "features/friends/application/relationship_actions.h"
#include "features/friends/presentation/friends_page.h"
#include "support/fake_answers.h"
#include "support/fake_messages.h"
#include "support/fake_people.h"
#include "support/screen_fixture.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

// The user name matters: the page's people requests go to /users/anna/..., and the tests below
// compare those paths.
const Json anna{{"id", 1}, {"name", "Анна Смирнова"}, {"username", "anna"}};

// Walks the item tree depth first, a parent before its children, so the keys come out in the order
// of the child items. A hidden item ends its branch, and its buttons do not count as offered.
void collectActions(QQuickItem *item, QStringList &out)
{
    // A missing item adds nothing, so an absent row gives the same empty list as a row without
    // actions. Wait for the row before asking for its actions.
    if (!item || !item->isVisible())
        return;
    // The prefix "rowAction:" is 10 characters long, so "rowAction:menu" gives "menu".
    if (item->objectName().startsWith(QLatin1String("rowAction:")))
        out << item->objectName().mid(10);
    for (QQuickItem *child : item->childItems())
        collectActions(child, out);
}

// One signed-in app with its own fake service. The seed data goes in while the fixture is built; a
// test that needs other answers replaces them between construction and openScreen(), so that the
// first load already meets them.
struct FriendsFixture : ScreenFixture {
    RecordingNavigator &moves = recordMoves();

    // Both seeds are given the same token. With seeded false the service gets neither, which suits
    // a page that should ask for nothing.
    explicit FriendsFixture(const Json &user = anna, bool seeded = true) : ScreenFixture(user)
    {
        if (seeded) {
            installSeededInbox(service, QStringLiteral("token-1"));
            installPeople(service, annaBehind(QStringLiteral("token-1")));
        }
    }

    // Without properties this opens the user's own page. A username together with a tab opens the
    // read-only page of that user, even when the name is one's own. Signing in comes first, and a
    // failure there skips opening the screen.
    bool openScreen(const QVariantMap &properties = {})
    {
        return signIn() && open(QStringLiteral("FriendsScreen.qml"), properties);
    }
    FriendsPage *page() const { return qobject_cast<FriendsPage *>(find("friendsPage")); }
    // Null both when the row does not exist and when it is hidden, which is how the tests see that
    // a row has left the list.
    QQuickItem *person(qint64 id) const { return findVisibleItem(screen, QStringLiteral("person:%1").arg(id)); }
    bool waitForPerson(qint64 id) const
    {
        return QTest::qWaitFor([&] { return person(id) != nullptr; }, 5000);
    }
    // The actions shown on a person's row, in order.
    QStringList actionsOf(qint64 id) const
    {
        QStringList keys;
        collectActions(person(id), keys);
        return keys;
    }
    // Emits the button's clicked signal directly, without a mouse event. A failed check here
    // returns from this helper alone: the test is marked failed but runs on to its next line.
    void press(qint64 id, const QString &action)
    {
        QQuickItem *button = findVisibleItem(person(id), QStringLiteral("rowAction:") + action);
        QVERIFY2(button, qPrintable(action));
        QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
    }
    void choose(const QString &segment) { click(qPrintable(QStringLiteral("segment:") + segment)); }
    // Drawn in the window: a view the screen holds aside for a slot of its
    // list is visible by its flag alone.
    QQuickItem *onScreen(const QString &name) const
    {
        // Several objects can carry the same name, so the search goes on until one is attached to
        // a window and has a parent item.
        for (QObject *object : findAll(screen, name)) {
            auto *item = qobject_cast<QQuickItem *>(object);
            if (item && item->isVisible() && item->window() && item->parentItem())
                return item;
        }
        return nullptr;
    }
    // An item that is not on screen reads as empty text, so a retried comparison simply waits
    // until it appears.
    QString shownText(const QString &name) const
    {
        QQuickItem *item = onScreen(name);
        return item ? item->property("text").toString() : QString();
    }
    // The people requests sent to the service, each as its path and query.
    QStringList peopleRequests() const
    {
        QStringList out;
        // Three slashes pick out paths such as /users/anna/friends and leave out the profile
        // itself, /users/anna, which has two. The "?" is added even without a query, so an
        // unfiltered request reads "/users/anna/friends?".
        for (const LoggedRequest &r : service.requests()) {
            if (r.method == QLatin1String("GET") && r.path.startsWith(QLatin1String("/users/"))
                && r.path.count(QLatin1Char('/')) == 3)
                out << r.path + QLatin1Char('?') + queryOf(r);
        }
        return out;
    }
    // Answers `method path` as the seeded service does, but late, or with a
    // refusal.
    void slowDown(const QString &method, const QString &path, bool refuse)
    {
        // The current handler has to be fetched before on() replaces it. For a refusal it is not
        // called at all.
        const Handler seeded = service.handlerFor(method, path);
        service.on(method, path, [seeded, refuse](const LoggedRequest &r) {
            FakeResponse response = refuse ? answers::refusal(422, "Сервис отказал.") : seeded(r);
            // The 400 ms leave time to look at the screen between the press and the answer.
            response.delayMs = 400;
            return response;
        });
    }
};

} // namespace

// The tests drive the real QML screen in two ways: through its items, as a user would, and through
// the FriendsPage object behind it, for settings such as the search delay.
class TestFriendsScreen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    // ---- pills: which, what they count, which is chosen first

    void pills_data()
    {
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<bool>("noRequests");
        // A pill pressed once the screen is up; empty for none.
        QTest::addColumn<QString>("choose");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("selected");
        // One number per pill, in the order of the keys. A pill without a number holds -1:
        // suggestions, and one's own requests when there are none. Another user's zeros stay 0.
        QTest::addColumn<QList<double>>("counts");
        // The order is checked as well as the set: requests and suggestions exist on one's own
        // page alone.
        const QStringList own{"friends", "requests", "subscribers", "subscriptions", "suggestions"};
        const QStringList other{"friends", "subscribers", "subscriptions"};
        // Friends 6, requests 3, subscribers 6, subscriptions 3, and no number for suggestions.
        const QList<double> ownCounts{6, 3, 6, 3, -1};
        QTest::newRow("own page") << QVariantMap{} << false << "" << own << "friends" << ownCounts;
        QTest::newRow("own page without requests")
            << QVariantMap{} << true << "" << own << "friends" << QList<double>{6, -1, 6, 3, -1};
        // Segments of no people tab count from the user's unfiltered friends.
        QTest::newRow("own requests") << QVariantMap{} << false << "requests" << own << "requests" << ownCounts;
        QTest::newRow("own suggestions") << QVariantMap{} << false << "suggestions" << own << "suggestions" << ownCounts;
        // A user's friends, counted 0 where the service says so.
        QTest::newRow("another user") << QVariantMap{{"username", "maria"}, {"tab", "friends"}} << false << "" << other
                                      << "friends" << QList<double>{8, 0, 0};
        QTest::newRow("another user's subscribers")
            << QVariantMap{{"username", "maria"}, {"tab", "subscribers"}} << false << "" << other << "subscribers"
            << QList<double>{8, 0, 0};
        // Another user's page has no requests or suggestions to choose.
        QTest::newRow("another user, requests pressed")
            << QVariantMap{{"username", "maria"}, {"tab", "subscriptions"}} << false << "requests" << other
            << "subscriptions" << QList<double>{8, 0, 0};
        // The signed-in user's own name in the path: still the read-only page.
        QTest::newRow("own name in the path") << QVariantMap{{"username", "anna"}, {"tab", "friends"}} << false << ""
                                              << other << "friends" << QList<double>{6, 6, 3};
    }

    // Compares the pills as the page object lists them, then looks at drawn pills: the chosen one
    // must be marked, and the first must show its count.
    void pills()
    {
        QFETCH(QVariantMap, properties);
        QFETCH(bool, noRequests);
        QFETCH(QString, choose);
        QFETCH(QStringList, keys);
        QFETCH(QString, selected);
        QFETCH(QList<double>, counts);
        FriendsFixture f;
        // Put in place before the screen opens, so the seeded requests are not seen first.
        if (noRequests)
            f.service.on("GET", "/friends/requests",
                         FakeResponse::ok(Json{{"incoming", Json::array()}, {"outgoing", Json::array()}, {"incoming_count", 0}}));
        QVERIFY(f.openScreen(properties));
        // Goes through the page object because another user's page has no "requests" pill to
        // click, and the page itself has to ignore the choice.
        if (!choose.isEmpty())
            f.page()->selectSegment(choose);
        QStringList shownKeys;
        QList<double> shownCounts;
        // The counts need answers from the service, so they are polled. The macro evaluates the
        // function anew on each try, hence the clearing; keys and counts left at the end come from
        // the same pass.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                shownKeys.clear();
                shownCounts.clear();
                for (const QVariant &pill : f.page()->segments()) {
                    const QVariantMap map = pill.toMap();
                    shownKeys << map.value("key").toString();
                    shownCounts << map.value("count").toDouble();
                }
                return shownCounts == counts;
            }(),
            5000);
        QCOMPARE(shownKeys, keys);
        QCOMPARE(f.page()->segment(), selected);
        QVERIFY(f.prop(qPrintable("segment:" + selected), "selected").toBool());
        QCOMPARE(f.prop(qPrintable("segment:" + keys.first()), "count").toInt(), int(counts.first()));
    }

    void ownPageWithoutUsername()
    {
        // The user record has no username, so no people path can be formed for the page.
        FriendsFixture f(Json{{"id", 1}, {"name", "Анна Смирнова"}}, false);
        QVERIFY(f.openScreen());
        QTRY_VERIFY(f.shown("friendsNeedUsername"));
        QCOMPARE(f.prop("friendsNeedUsername", "title").toString(), QStringLiteral("Задайте имя пользователя"));
        QCOMPARE(f.prop("friendsHeader", "title").toString(), QStringLiteral("Друзья"));
        QVERIFY(!f.shown("segment:friends"));
        QVERIFY(!f.shown("friendsSearchField"));
        // Gives a stray request time to reach the service's log; checked at once, the log could be
        // empty merely because nothing had been sent yet.
        QTest::qWait(100);
        QVERIFY(f.peopleRequests().isEmpty());
    }

    // ---- what each row offers

    void rowActions_data()
    {
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<QString>("segment");
        QTest::addColumn<qint64>("person");
        QTest::addColumn<QStringList>("actions");
        // What each action reads: a button's label, an icon's tooltip.
        QTest::addColumn<QStringList>("words");
        // An empty map opens the user's own page.
        const QVariantMap own;
        QTest::newRow("friend") << own << "friends" << qint64(101) << QStringList{"menu"} << QStringList{"Ещё"};
        // The menu is missing here although the row is in the friends list: the actions go to
        // /users/<name>/..., and this person has no name to put there.
        QTest::newRow("friend without a user name")
            << own << "friends" << qint64(112) << QStringList{} << QStringList{};
        // The actions are listed as they stand in the row, declining before accepting; another
        // order fails.
        QTest::newRow("request received") << own << "requests" << qint64(106)
                                          << QStringList{"declineRequest", "acceptRequest"}
                                          << QStringList{"Отклонить", "Принять"};
        QTest::newRow("request sent") << own << "requests" << qint64(115) << QStringList{"cancelRequest"}
                                      << QStringList{"Отменить"};
        QTest::newRow("subscriber") << own << "subscribers" << qint64(108) << QStringList{"acceptSubscriber"}
                                    << QStringList{"Добавить"};
        QTest::newRow("subscription") << own << "subscriptions" << qint64(102) << QStringList{"unsubscribe"}
                                      << QStringList{"Отписаться"};
        QTest::newRow("suggestion") << own << "suggestions" << qint64(120) << QStringList{"addSuggestion"}
                                    << QStringList{"Добавить"};
        const QVariantMap maria{{"username", "maria"}, {"tab", "friends"}};
        QTest::newRow("another user's friend") << maria << "friends" << qint64(102) << QStringList{} << QStringList{};
        QTest::newRow("another user's friend who is mine")
            << maria << "friends" << qint64(103) << QStringList{} << QStringList{};
        // One's own subscribers, opened through the path with one's own name, must not offer the
        // button that the same person's row has on the own page.
        const QVariantMap self{{"username", "anna"}, {"tab", "subscribers"}};
        QTest::newRow("own subscriber on the read-only page")
            << self << "subscribers" << qint64(108) << QStringList{} << QStringList{};
    }

    void rowActions()
    {
        QFETCH(QVariantMap, properties);
        QFETCH(QString, segment);
        QFETCH(qint64, person);
        QFETCH(QStringList, actions);
        QFETCH(QStringList, words);
        FriendsFixture f;
        QVERIFY(f.openScreen(properties));
        // Pressed just when needed: the own page opens on friends, and for another user the tab
        // property has already chosen.
        if (f.page()->segment() != segment)
            f.choose(segment);
        QVERIFY(f.waitForPerson(person));
        QCOMPARE(f.actionsOf(person), actions);
        QStringList read;
        for (const QString &key : actions) {
            // The comparison above found these same keys among the visible buttons of the row, so
            // the button exists here.
            QQuickItem *button = findVisibleItem(f.person(person), QStringLiteral("rowAction:") + key);
            const QString label = button->property("label").toString();
            // A button with a label is read by it; one without, such as the menu icon, by its
            // tooltip.
            read << (label.isEmpty() ? button->property("tooltip").toString() : label);
        }
        QCOMPARE(read, words);
    }

    // ---- the lists in their states

    void bodies_data()
    {
        // The shown column is the object name of the view expected in place of the rows. For
        // "listError" the title is not compared, since that view is checked by its message alone.
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<QString>("segment");
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        const QVariantMap own;
        // The own subscriptions have people in them, so it is the online filter that empties the
        // list, and the text suggests lifting it.
        QTest::newRow("online nobody") << own << "subscriptions" << true << "" << "listEmpty"
                                       << "Сейчас никого нет онлайн" << "Попробуйте другое имя или снимите фильтр.";
        QTest::newRow("search nobody") << own << "friends" << false << "нет-такого" << "listEmpty" << "Никого не нашли"
                                       << "Попробуйте другое имя или снимите фильтр.";
        // With both filters on, the title is the one for a search, not the one for "nobody
        // online".
        QTest::newRow("search and online nobody") << own << "friends" << true << "нет-такого" << "listEmpty"
                                                  << "Никого не нашли" << "Попробуйте другое имя или снимите фильтр.";
        // Without a filter there is nothing to lift, so the subtitle must be empty.
        QTest::newRow("another user without subscribers")
            << QVariantMap{{"username", "maria"}, {"tab", "subscribers"}} << "subscribers" << false << ""
            << "listEmpty" << "Подписчиков нет" << "";
        QTest::newRow("another user without subscriptions")
            << QVariantMap{{"username", "maria"}, {"tab", "subscriptions"}} << "subscriptions" << false << ""
            << "listEmpty" << "Подписок нет" << "";
        // The service's own words for a list its owner hides.
        QTest::newRow("hidden list") << QVariantMap{{"username", "irina"}, {"tab", "friends"}} << "friends" << false
                                     << "" << "friendsHidden" << "Список закрыт" << "Пользователь скрыл список друзей.";
        // The service's message is shown as it is, unlike the unreadable answers below, for which
        // the screen has its own words.
        QTest::newRow("unknown user") << QVariantMap{{"username", "nobody-here"}, {"tab", "friends"}} << "friends"
                                      << false << "" << "listError" << "" << "Пользователь не найден.";
        QTest::newRow("broken answer") << QVariantMap{{"username", "broken"}, {"tab", "friends"}} << "friends" << false
                                       << "" << "listError" << "" << "Не удалось загрузить список.";
        QTest::newRow("broken requests") << own << "requests" << false << "" << "listError" << ""
                                         << "Не удалось загрузить заявки.";
        QTest::newRow("broken suggestions") << own << "suggestions" << false << "" << "listError" << ""
                                            << "Не удалось загрузить рекомендации.";
    }

    void bodies()
    {
        QFETCH(QVariantMap, properties);
        QFETCH(QString, segment);
        QFETCH(bool, online);
        QFETCH(QString, search);
        QFETCH(QString, shown);
        QFETCH(QString, title);
        QFETCH(QString, text);
        FriendsFixture f;
        // Not a people page at all: the reader fails, and the screen says
        // only that the list did not load.
        FakeResponse broken;
        broken.raw = "<html>oops</html>";
        broken.contentType = "text/html";
        // These answers are registered for every row, so the other bodies must come up even while
        // the requests cannot be read.
        f.service.on("GET", "/users/broken/friends", broken);
        f.service.on("GET", "/friends/requests", broken);
        // A list the reader skips for its shape reads as empty; a person
        // without an id fails it.
        f.service.on("GET", "/friends/suggestions",
                     FakeResponse::ok(Json{{"data", Json::array({{{"name", "Без номера"}}})}}));
        QVERIFY(f.openScreen(properties));
        // Without a pause the typed search takes effect without the usual wait. It has to be set
        // before typing.
        f.page()->setDebounceMs(0);
        if (f.page()->segment() != segment)
            f.choose(segment);
        f.page()->setOnline(online);
        f.type("friendsSearchField", search);
        // Looks for the view drawn in the window, because one held aside for the list could report
        // itself visible too early.
        QTRY_VERIFY_WITH_TIMEOUT(f.onScreen(shown), 5000);
        QQuickItem *state = f.onScreen(shown);
        if (shown == QLatin1String("listError")) {
            QCOMPARE(state->property("message").toString(), text);
        } else {
            QCOMPARE(state->property("title").toString(), title);
            QCOMPARE(state->property("subtitle").toString(), text);
        }
    }

    // ---- search

    void searchWaitsForTypingToPause()
    {
        FriendsFixture f;
        QVERIFY(f.openScreen());
        QVERIFY(f.waitForPerson(101));
        // Forgets the requests of the first load, so that the counts below cover the search alone.
        f.service.clearLog();
        f.type("friendsSearchField", QStringLiteral(" ма"));
        QTest::qWait(100);
        f.type("friendsSearchField", QStringLiteral(" мар "));
        // Started after the second text, because the pause has to be measured from the last key,
        // not from the first.
        QElapsedTimer sinceLastKey;
        sinceLastKey.start();
        QTest::qWait(100);
        // Typing went on: nothing asked yet, the rows stay.
        QVERIFY(f.peopleRequests().isEmpty());
        QCOMPARE(f.page()->searchText(), QString());
        QTRY_COMPARE(f.page()->searchText(), QStringLiteral("мар"));
        // Shows that the second text started the pause anew. Counted from the first, 100 ms
        // earlier, a pause of 300 ms would end about 200 ms after the second and miss the 290.
        QVERIFY2(sinceLastKey.elapsed() >= 290, qPrintable(QString::number(sinceLastKey.elapsed())));
        // One request, for the text as it stood when typing paused, trimmed.
        QTRY_COMPARE(f.peopleRequests(), QStringList{"/users/anna/friends?q=%D0%BC%D0%B0%D1%80"});
        // "Мария Иванова" (101) matches and stays, while 103 goes.
        QTRY_VERIFY(f.person(101) && !f.person(103));
        QVERIFY(f.shown("friendsSearchClear"));

        // Blanks alone are no search.
        f.type("friendsSearchField", QStringLiteral("   "));
        QTRY_COMPARE(f.page()->searchText(), QString());
        QTRY_COMPARE(f.peopleRequests().size(), 2);
        // Dropping the search means one more request, this time without q, not one with an empty
        // q.
        QCOMPARE(f.peopleRequests().last(), QStringLiteral("/users/anna/friends?"));
        // The field still holds three blanks, so the button follows the trimmed text, not the raw
        // one.
        QVERIFY(!f.shown("friendsSearchClear"));
    }

    void clearEmptiesFieldAndSearchAtOnce()
    {
        FriendsFixture f;
        QVERIFY(f.openScreen());
        f.page()->setDebounceMs(0);
        f.type("friendsSearchField", QStringLiteral("ольга"));
        QTRY_VERIFY(f.shown("friendsSearchClear"));
        // With a pause of 10 seconds, a clear that went through the typing delay would still show
        // the old search in the checks that follow, which do not wait.
        f.page()->setDebounceMs(10000);
        f.click("friendsSearchClear");
        QCOMPARE(f.prop("friendsSearchField", "text").toString(), QString());
        QCOMPARE(f.page()->searchText(), QString());
        QVERIFY(!f.page()->peopleQuery()->q.size());
    }

    // A pill keeps the search and the online filter and drops the chosen
    // friend list.
    void pillsKeepFiltersButNotTheList()
    {
        FriendsFixture f;
        QVERIFY(f.openScreen());
        f.page()->setDebounceMs(0);
        QTRY_VERIFY(f.shown("listChip:4"));
        // The label joins the list's name with its number of members.
        QCOMPARE(f.prop("listChip:4", "label").toString(), QStringLiteral("Близкие 3"));
        QVERIFY(f.prop("listChip:all", "selected").toBool());
        QCOMPARE(f.prop("friendListsAction", "label").toString(), QStringLiteral("Списки"));
        f.click("listChip:4");
        // 109 is on the chosen list and 110 is not, so the rows themselves prove the filter,
        // besides the list_id in the request.
        QTRY_VERIFY(f.person(109) && !f.person(110));
        QVERIFY(f.peopleRequests().last().contains(QLatin1String("list_id=4")));
        QVERIFY(f.prop("listChip:4", "selected").toBool());

        f.page()->setOnline(true);
        f.choose(QStringLiteral("subscribers"));
        // The chips belong to the friends; under subscribers the whole row of them is gone.
        QVERIFY(!f.shown("listFilters"));
        f.choose(QStringLiteral("friends"));
        // Coming back to friends must not bring back list 4, while the online filter set before
        // the change is still on.
        QCOMPARE(f.page()->listId(), std::nullopt);
        QVERIFY(f.page()->online());
        QTRY_VERIFY(f.shown("listChip:all"));
        QVERIFY(f.prop("listChip:all", "selected").toBool());
        // The comparison is with the full request, so a leftover list_id=4 would fail it.
        QCOMPARE(f.peopleRequests().last(), QStringLiteral("/users/anna/friends?online=1"));

        f.click("friendListsAction");
        QCOMPARE(f.moves.last(), QStringLiteral("push /friends/lists"));
    }

    // ---- actions on rows

    void actions_data()
    {
        QTest::addColumn<QString>("segment");
        QTest::addColumn<qint64>("person");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("toast");
        // A counter that follows the row (empty: none), before and while the
        // change is on its way.
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("during");
        // Holds what the two rows made from each case share. The person, action and path must
        // describe the same seeded user: 108 is "sveta", 102 is "dima".
        struct Case {
            const char *name;
            const char *segment;
            qint64 person;
            const char *action;
            const char *method;
            const char *path;
            const char *toast;
            const char *counter;
            const char *before;
            const char *during;
        };
        // The counter drops by one: 6 to 5, or 3 to 2. The word follows Russian plurals, so 5 and
        // 6 take "человек" while 2 and 3 take "человека". Cases with an empty counter check the
        // row alone.
        const QList<Case> cases{
            {"accept a subscriber", "subscribers", 108, "acceptSubscriber", "POST", "/users/sveta/friendship/accept",
             "Светлана Тихая теперь в друзьях", "friendsTotal", "6 человек", "5 человек"},
            {"unsubscribe", "subscriptions", 102, "unsubscribe", "DELETE", "/users/dima/subscription",
             "Вы отписались от Дмитрий Ковалёв", "friendsTotal", "3 человека", "2 человека"},
            {"accept a request", "requests", 106, "acceptRequest", "POST", "/users/petr/friendship/accept",
             "Пётр Соколов теперь в друзьях", "incomingTitle", "Входящие · 3", "Входящие · 2"},
            {"decline a request", "requests", 113, "declineRequest", "POST", "/users/roman/friendship/decline",
             "Заявка отклонена", "incomingTitle", "Входящие · 3", "Входящие · 2"},
            {"cancel a request", "requests", 115, "cancelRequest", "DELETE", "/users/sergey/friendship",
             "Заявка отменена", "", "", ""},
            {"add a suggestion", "suggestions", 122, "addSuggestion", "POST", "/users/max/friendship",
             "Заявка отправлена", "", "", ""},
        };
        for (const Case &c : cases) {
            // Each case runs twice, which makes twelve rows. A refused row expects the service's
            // message as its toast instead of the one for success.
            for (const bool refused : {false, true}) {
                QTest::addRow("%s, %s", c.name, refused ? "refused" : "done")
                    << c.segment << c.person << c.action << c.method << c.path << refused
                    << (refused ? QStringLiteral("Сервис отказал.") : QString::fromUtf8(c.toast)) << c.counter
                    << c.before << c.during;
            }
        }
    }

    // Follows one press through its stages: the list as loaded, the list while the answer is held
    // back, and the list after the answer. The checks right after the press do not wait, since any
    // delay there is the fault they look for.
    void actions()
    {
        QFETCH(QString, segment);
        QFETCH(qint64, person);
        QFETCH(QString, action);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(bool, refused);
        QFETCH(QString, toast);
        QFETCH(QString, counter);
        QFETCH(QString, before);
        QFETCH(QString, during);
        FriendsFixture f;
        QVERIFY(f.openScreen());
        f.choose(segment);
        QVERIFY(f.waitForPerson(person));
        // The counter has to show its loaded value before the press, or the drop by one could not
        // be told from a late load.
        if (!counter.isEmpty())
            QTRY_COMPARE(f.shownText(counter), before);
        // Set before the press, so that the change meets the slow handler.
        f.slowDown(method, path, refused);

        f.press(person, action);
        // The row leaves at once, before the service has answered.
        QVERIFY(!f.person(person));
        if (!counter.isEmpty())
            QCOMPARE(f.shownText(counter), during);
        // The row leaves before the request arrives at the service, so the log has to be waited
        // for.
        QTRY_COMPARE(f.service.count(method, path), 1);

        QTRY_COMPARE(f.lastToast(), toast);
        // The toast has been seen by now, so the outcome is known: the row must already be back,
        // checked without waiting.
        if (refused) {
            // Only the change that failed is undone: the row and its count.
            QVERIFY(f.person(person));
            if (!counter.isEmpty())
                QCOMPARE(f.shownText(counter), before);
        } else {
            // A row that came back a little later, for example through a reload, would be caught
            // by this wait.
            QTest::qWait(300);
            QVERIFY(!f.person(person));
        }
    }

    // A removal called off before the service answered (the actions went
    // with the session) may not have been made: the row and the total come
    // back, without a word.
    void aRemovalCalledOffComesBack()
    {
        FriendsFixture f;
        QVERIFY(f.openScreen());
        f.choose(QStringLiteral("subscriptions"));
        QVERIFY(f.waitForPerson(102));
        QTRY_COMPARE(f.shownText("friendsTotal"), QStringLiteral("3 человека"));
        // The service would accept the removal; it is merely late, which leaves time to call the
        // change off.
        f.slowDown("DELETE", "/users/dima/subscription", false);
        f.press(102, QStringLiteral("unsubscribe"));
        QVERIFY(!f.person(102));
        QCOMPARE(f.shownText("friendsTotal"), QStringLiteral("2 человека"));
        // Waits until the service has the request, so the change is called off on its way, not
        // before it was sent.
        QTRY_COMPARE(f.service.count("DELETE", "/users/dima/subscription"), 1);
        // Invalidating the provider drops the actions object that is waiting for the answer, as
        // the end of a session would.
        f.container().invalidate(relationshipActionsProvider);
        QTRY_VERIFY(f.person(102));
        QCOMPARE(f.shownText("friendsTotal"), QStringLiteral("3 человека"));
        // Longer than the 400 ms of the slow answer, so a late toast would have appeared by now.
        QTest::qWait(500);
        QVERIFY(f.lastToast().isEmpty());
    }

    // A person without a user name: a request from them shows its buttons,
    // which send nothing.
    void requestWithoutUsernameSendsNothing()
    {
        FriendsFixture f;
        // Without "username" there is nothing to build a path from, though the record is otherwise
        // a valid person.
        Json guest{{"id", 112}, {"name", "Гость Без Ника"}};
        f.service.on("GET", "/friends/requests",
                     FakeResponse::ok(Json{{"incoming", Json::array({guest})}, {"outgoing", Json::array()}, {"incoming_count", 1}}));
        QVERIFY(f.openScreen());
        f.choose(QStringLiteral("requests"));
        QVERIFY(f.waitForPerson(112));
        // Unlike the same person's row among friends, which offers nothing, a request keeps both
        // buttons.
        QCOMPARE(f.actionsOf(112), (QStringList{"declineRequest", "acceptRequest"}));
        f.press(112, QStringLiteral("acceptRequest"));
        // Time for a request to go out, if one were made, and for the row to leave.
        QTest::qWait(200);
        QVERIFY(f.person(112));
        // Goes through the whole log, which was not cleared, and accepts nothing but GET: a change
        // sent to any path at all would fail.
        for (const LoggedRequest &r : f.service.requests())
            QVERIFY2(r.method == QLatin1String("GET"), qPrintable(r.path));
    }

    // The menu of a friend's row; a friend removed through it leaves the
    // list.
    void friendRemovedThroughTheMenu()
    {
        FriendsFixture f;
        QVERIFY(f.openScreen());
        QVERIFY(f.waitForPerson(101));
        QTRY_COMPARE(f.shownText("friendsTotal"), QStringLiteral("6 человек"));
        f.press(101, QStringLiteral("menu"));
        QQuickItem *menu = f.waitForPopup("personMenu");
        QVERIFY(menu);
        QCOMPARE(findItem(menu, QStringLiteral("personMenuName"))->property("text").toString(),
                 QStringLiteral("Мария Иванова"));
        // Several objects can bear this name. The one wanted has "opened" set; an object without
        // that property gives an invalid value, which reads as false.
        QObject *sheet = nullptr;
        for (QObject *found : findAll(f.harness->window().contentItem(), QStringLiteral("personMenu"))) {
            if (found->property("opened").toBool())
                sheet = found;
        }
        QVERIFY(sheet);
        // The entry is passed as a map with its key alone. Arguments of a QML function are
        // QVariants, hence the type in Q_ARG.
        const QVariant entry = QVariantMap{{"key", "unfriend"}};
        QVERIFY(QMetaObject::invokeMethod(sheet, "choose", Q_ARG(QVariant, entry)));
        // Choosing the entry opens a question first; the DELETE is expected once it has been
        // confirmed.
        QTRY_VERIFY(f.dialog());
        QVERIFY(f.answerDialog("confirmAction"));
        QTRY_COMPARE(f.service.count("DELETE", "/users/maria/friendship"), 1);
        // Waited for here, unlike the buttons in actions(), whose rows must be gone right after
        // the press.
        QTRY_VERIFY(!f.person(101));
        QTRY_COMPARE(f.shownText("friendsTotal"), QStringLiteral("5 человек"));
        QCOMPARE(f.lastToast(), QStringLiteral("Мария Иванова больше не в друзьях"));
    }

    void tappingARowOpensTheProfile()
    {
        FriendsFixture f;
        QVERIFY(f.openScreen());
        QVERIFY(f.waitForPerson(103));
        QVERIFY(QMetaObject::invokeMethod(f.person(103), "clicked"));
        // The path is built from the user name, not from the id 103.
        QCOMPARE(f.moves.last(), QStringLiteral("push /users/olga"));
        // Nobody to open: the row is no control at all.
        QVERIFY(f.waitForPerson(112));
        // Without a user name there is no profile path, so the row must not behave like a button
        // either.
        QVERIFY(!f.person(112)->property("interactive").toBool());
    }
};

// Qt Quick items and a window need a GUI application, which this macro sets up; the guiless one
// would not do.
QTEST_MAIN(TestFriendsScreen)
#include "tst_friends_screen.moc"
