// The person menu and the friend-list sheets, and the friend lists beneath
// them: what the menu offers and what each entry does (the question first,
// the request, the toast, whether the person leaves the caller's list, a
// refusal changing nothing); the lists sheet (its states, ticks that go to
// the service at once with their row waiting, new lists for the person);
// and the lists as the controller keeps them (loading and failure, every
// change, what a refusal puts back, the people lists fetched again).
#include "core/network/api_exception.h"
#include "features/friends/application/friend_lists_controller.h"
#include "features/friends/application/people_controller.h"
#include "features/friends/presentation/person_menu.h"
#include "friend_lists_fixture.h"

#include <QQuickItem>
#include <QTest>

#include <functional>

using namespace pelm;
using namespace pelm::testing;

// Test-data columns carry FakeResponse through QVariant, so the type has to be known to the
// metatype system. The macro specialises a Qt template and therefore stands at global scope, with
// the full name.
Q_DECLARE_METATYPE(pelm::testing::FakeResponse)

namespace {

// Id 7 and the user name matter together: the seeded lists hold 7 in list 4 and not in 5 or 6, and
// request paths are built from "olga". One person thus serves both the add and the remove cases.
const User kOlga = person(7, QStringLiteral("Ольга Петрова"), QStringLiteral("olga"));

// One body answers both ending the friendship and blocking in these tests.
Json relationshipAnswer()
{
    return Json{{"relationship", {{"friendship", "none"}}}};
}

// The message is what the screen is expected to show as it stands. An empty one is a case of its
// own, in which the caller's fallback text has to appear.
FakeResponse refusal(int status, const char *message)
{
    return FakeResponse::withStatus(status, Json{{"message", message}});
}

// The response is taken by value and changed, so the caller's copy keeps its own delay. The delay
// opens a window in which a test can look at the state between a request and its answer.
FakeResponse slow(FakeResponse response, int ms = 300)
{
    response.delayMs = ms;
    return response;
}

// Every list as "id:name:count:member ids", in the controller's order.
QString summary(const QList<FriendList> &lists)
{
    // The count and the ids come from separate fields, so a disagreement between them shows: a
    // count of 5 with members 7 and 9 reads "4:Близкие:5:7,9". A list without members ends in a
    // bare colon.
    QStringList out;
    for (const FriendList &list : lists) {
        QStringList ids;
        for (qint64 id : list.memberIds)
            ids << QString::number(id);
        out << QStringLiteral("%1:%2:%3:%4").arg(list.id).arg(list.name).arg(list.membersCount).arg(ids.join(','));
    }
    return out.join(QLatin1Char(' '));
}

// What summary() gives once seededLists() has loaded. It doubles as the expected result wherever a
// change must leave nothing behind.
const QString kSeeded = QStringLiteral("4:Близкие:2:7,9 5:Коллеги:1:9 6:Семья:0:");

// Gives null when no sheet opened. The content item is the root for the searches below, so names
// are looked up inside the sheet and not in the page under it.
QQuickItem *sheetContent(ListsFixture &f)
{
    QObject *sheet = f.openPopup("listsSheet");
    return sheet ? sheet->property("contentItem").value<QQuickItem *>() : nullptr;
}

// Looks the row up afresh on each call by its object name, such as "list:4". Null means that the
// row is not there or not visible, so tests wait on this before reading properties.
QQuickItem *sheetRow(ListsFixture &f, qint64 listId)
{
    return findVisibleItem(sheetContent(f), QStringLiteral("list:%1").arg(listId));
}

using Change = std::function<Job<void>(FriendListsController &)>;

// The controller's changes that give a list, as changes that give nothing.
Job<void> creating(FriendListsController *lists, QString name, std::optional<QList<qint64>> ids)
{
    // The list that create gives is dropped and only a failure passes through. The arguments are
    // taken by value because a coroutine outlives the call that started it; references could
    // dangle at the first suspension. The controller is a plain pointer and must outlive the job.
    co_await lists->create(name, ids);
}
Job<void> renaming(FriendListsController *lists, qint64 id, QString name)
{
    co_await lists->rename(id, name);
}
Job<void> syncing(FriendListsController *lists, qint64 id, QList<qint64> ids)
{
    co_await lists->syncMembers(id, ids);
}

// Leaving the ids out differs from giving an empty list: with nullopt the expected request body
// has a name and no "user_ids" key at all.
Change createList(const QString &name, std::optional<QList<qint64>> ids = std::nullopt)
{
    // The lambda is not a coroutine itself. It hands copies of its captures to one, so the running
    // job does not lean on the lambda staying alive.
    return [name, ids](FriendListsController &c) { return creating(&c, name, ids); };
}
Change renameList(qint64 id, const QString &name)
{
    return [id, name](FriendListsController &c) { return renaming(&c, id, name); };
}
Change deleteList(qint64 id)
{
    // Deleting already gives a job without a value, so it needs no wrapper like the three above.
    return [id](FriendListsController &c) { return c.deleteList(id); };
}
// Takes the whole user, not an id: the request path needs the user name while the list's members
// are ids.
Change setMember(qint64 id, const User &user, bool add)
{
    return [id, user, add](FriendListsController &c) { return c.setMember(id, user, add); };
}
// Replaces the whole membership, in contrast to setMember, and the order of the ids is kept in the
// request.
Change syncMembers(qint64 id, const QList<qint64> &ids)
{
    return [id, ids](FriendListsController &c) { return syncing(&c, id, ids); };
}

// The shape the create, rename and member routes answer with: the one changed list, as it now
// stands, under "data".
FakeResponse listAnswer(qint64 id, const QString &name, const QList<qint64> &members)
{
    return FakeResponse::ok(Json{{"data", listJson(id, name, members)}});
}

// Every change route answers with `response`.
void answerChanges(FakeService &service, const FakeResponse &response)
{
    // With the same answer on all six routes, a table row gives just one response. Which route was
    // really used is proved separately, by comparing the requests that were sent.
    service.on("POST", "/friend-lists", response);
    service.on("PATCH", "/friend-lists/:id", response);
    service.on("DELETE", "/friend-lists/:id", response);
    service.on("POST", "/friend-lists/:id/members/:username", response);
    service.on("DELETE", "/friend-lists/:id/members/:username", response);
    service.on("PUT", "/friend-lists/:id/members", response);
}

// Any exception counts, not just ApiException, so a malformed answer is caught as well as a
// refusal. The job is moved in and used up; tests that care about the kind of error use
// awaitFailure instead.
bool failed(Job<void> job)
{
    try {
        await(std::move(job));
    } catch (...) {
        return true;
    }
    return false;
}

} // namespace

// Must follow the unnamed namespace, where Change is defined, and still stand outside it at global
// scope. Without it Change could not be a column of test data.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(pelm::Json)

class TestPersonMenu : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    // ---- the menu

    void menuShowsThePersonAndFourEntries_data()
    {
        QTest::addColumn<User>("user");
        QTest::addColumn<QString>("handle");
        QTest::newRow("a friend with a user name") << kOlga << "@olga";
        // A person without a user name is expected to have an empty handle, and the test then also
        // requires the handle's text to be hidden.
        QTest::newRow("a friend without one") << person(8, "Без имени", std::nullopt) << "";
        QTest::newRow("markup in a name stays text") << person(9, "<b>Иван</b>", QStringLiteral("ivan")) << "@ivan";
    }
    void menuShowsThePersonAndFourEntries()
    {
        QFETCH(User, user);
        QFETCH(QString, handle);
        ListsFixture f;
        // No action is needed when the menu ends, since this test only looks at it, so the
        // callback is empty.
        QVERIFY(showPersonMenu(f.host(), user, f.host(), {}));
        QObject *name = f.inPopup("personMenu", "personMenuName");
        QVERIFY(name);
        QCOMPARE(name->property("text").toString(), user.name);
        // Comparing the text alone would not be enough: a Qt Quick Text left on automatic format
        // holds the same string yet draws <b>Иван</b> as bold Иван.
        QCOMPARE(name->property("textFormat").toInt(), int(Qt::PlainText));
        QObject *shownHandle = f.inPopup("personMenu", "personMenuHandle");
        QCOMPARE(shownHandle->property("text").toString(), handle);
        QCOMPARE(shownHandle->property("visible").toBool(), !handle.isEmpty());

        // Whatever the person, the same four, in this order; the two that
        // end the friendship in the danger colour.
        QStringList entries;
        // Starts below zero so that an entry at y 0 still counts as lying under the one before.
        // Each later entry must then have a strictly larger y, which proves the order on screen
        // and not just in the code.
        qreal lastY = -1;
        for (const char *key : {"message", "lists", "unfriend", "block"}) {
            auto *item = qobject_cast<QQuickItem *>(f.inPopup("personMenu", QByteArray("menuItem_") + key));
            QVERIFY2(item && item->isVisible(), key);
            QVERIFY(item->y() > lastY);
            lastY = item->y();
            // Each entry has to be reachable with the Tab key, not by pointer alone.
            QVERIFY(item->activeFocusOnTab());
            // Label, icon and tone are folded into one string, so a single comparison covers all
            // four entries and a failure prints what was shown. Tone 1 is the danger colour, 0 the
            // ordinary one.
            entries << QStringLiteral("%1|%2|%3")
                           .arg(item->property("label").toString(), item->property("icon").toString())
                           .arg(item->property("tone").toInt());
        }
        QCOMPARE(entries, (QStringList{"Написать|messages|0", "В списки|folder-plus|0", "Удалить из друзей|user-minus|1",
                                       "Заблокировать|ban|1"}));
    }

    void choiceEndsWithItsAction_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("action");
        QTest::newRow("write") << "message" << int(PersonMenuAction::message);
        QTest::newRow("lists") << "lists" << int(PersonMenuAction::lists);
        QTest::newRow("unfriend") << "unfriend" << int(PersonMenuAction::unfriend);
        QTest::newRow("block") << "block" << int(PersonMenuAction::block);
        // An empty key means closing the menu without choosing. The callback must still come, with
        // no action in it, which the test writes as -1.
        QTest::newRow("dismissed") << "" << -1;
    }
    void choiceEndsWithItsAction()
    {
        QFETCH(QString, key);
        QFETCH(int, action);
        ListsFixture f;
        // The two layers answer different questions: the outer one says whether the callback came,
        // the inner one what was chosen. With one layer a dismissed menu would look the same as a
        // callback that had not yet arrived.
        std::optional<std::optional<PersonMenuAction>> chosen;
        showPersonMenu(f.host(), kOlga, f.host(), [&chosen](std::optional<PersonMenuAction> a) { chosen = a; });
        if (key.isEmpty())
            QVERIFY(f.dismissPopup("personMenu"));
        else
            QVERIFY(f.pressIn("personMenu", qPrintable("menuItem_" + key)));
        QTRY_VERIFY(chosen.has_value());
        QCOMPARE(chosen->has_value() ? int(**chosen) : -1, action);
        // Waits, because the popup may still be closing when the choice is reported.
        QTRY_VERIFY(!f.popup("personMenu"));
    }

    // ---- carrying an entry out

    void runsEachEntry_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<User>("user");
        // -1: nothing is asked; 0: the question is cancelled; 1: confirmed.
        QTest::addColumn<int>("answer");
        // The response is installed on both the unfriend and the block route; the "sent" column
        // then tells which one was used, and an empty "sent" that neither was.
        QTest::addColumn<FakeResponse>("service");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("move");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("toast");

        const FakeResponse ok = FakeResponse::ok(relationshipAnswer());
        // The slashes must be encoded as %2F while the dots stay, giving a%2F..%2Fb. Left as they
        // are, they would split the name into several path segments and point the request or the
        // page at something else.
        const User hostile = person(12, "Взломщик", QStringLiteral("a/../b"));
        const User nameless = person(8, "Без имени", std::nullopt);
        using A = PersonMenuAction;
        QTest::newRow("write opens the conversation")
            << int(A::message) << kOlga << -1 << ok << QStringList{} << "push /messages/olga" << false << "";
        QTest::newRow("write: the user name is one segment")
            << int(A::message) << hostile << -1 << ok << QStringList{} << "push /messages/a%2F..%2Fb" << false << "";
        QTest::newRow("unfriend, confirmed")
            << int(A::unfriend) << kOlga << 1 << ok << QStringList{"DELETE /users/olga/friendship"} << "" << true
            << "Ольга Петрова больше не в друзьях";
        QTest::newRow("unfriend, cancelled")
            << int(A::unfriend) << kOlga << 0 << ok << QStringList{} << "" << false << "";
        // A refusal shows the service's own words, reports the person as not removed and moves
        // nowhere.
        QTest::newRow("unfriend, refused: the person stays")
            << int(A::unfriend) << kOlga << 1 << refusal(500, "Сервис недоступен")
            << QStringList{"DELETE /users/olga/friendship"} << "" << false << "Сервис недоступен";
        QTest::newRow("block, confirmed")
            << int(A::block) << kOlga << 1 << ok << QStringList{"POST /users/olga/block"} << "" << true
            << "Ольга Петрова заблокирован(а)";
        // With no message in the answer the toast falls back on the general text for the status
        // code.
        QTest::newRow("block, refused without words")
            << int(A::block) << kOlga << 1 << FakeResponse::withStatus(500) << QStringList{"POST /users/olga/block"}
            << "" << false << ApiException::statusText(500);
        // Here there is no status at all, so the toast has to be the text for a lost connection.
        // The request still counts as sent, since the service logged it before dropping the
        // connection.
        QTest::newRow("block, dead network") << int(A::block) << kOlga << 1 << FakeResponse{.drop = true}
                                             << QStringList{"POST /users/olga/block"} << "" << false
                                             << ApiException::noConnectionText;
        QTest::newRow("block: the user name is one segment")
            << int(A::block) << hostile << 1 << ok << QStringList{"POST /users/a%2F..%2Fb/block"} << "" << true
            << "Взломщик заблокирован(а)";
        // Both routes and the conversation address need a user name, so without one each action
        // must end quietly: no question, no sheet, no request. The number in the row name only
        // keeps the four rows apart.
        for (A action : {A::message, A::lists, A::unfriend, A::block}) {
            QTest::addRow("no user name: nothing (%d)", int(action))
                << int(action) << nameless << -1 << ok << QStringList{} << "" << false << "";
        }
    }
    void runsEachEntry()
    {
        QFETCH(int, action);
        QFETCH(User, user);
        QFETCH(int, answer);
        QFETCH(FakeResponse, service);
        QFETCH(QStringList, sent);
        QFETCH(QString, move);
        QFETCH(bool, removed);
        QFETCH(QString, toast);
        ListsFixture f;
        f.service.on("DELETE", "/users/:username/friendship", service);
        f.service.on("POST", "/users/:username/block", service);

        std::optional<bool> outcome;
        // The callback is recorded as an optional so that "told false" differs from "not told
        // yet". Its second argument plays no part in this test.
        runPersonMenu(f.host(), f.container(), user, PersonMenuAction(action), f.host(),
                      [&outcome](bool gone, quint64) { outcome = gone; });
        // Rows that expect a question wait for the dialog and answer it; 1 presses confirm and 0
        // cancel. The -1 rows check instead that neither a dialog nor the lists sheet has come up.
        if (answer >= 0) {
            QTRY_VERIFY(f.dialog());
            QVERIFY(f.answerDialog(answer ? "confirmAction" : "confirmCancel"));
        } else {
            QVERIFY(!f.dialog());
            QVERIFY(!f.popup("listsSheet"));
        }
        // The caller must hear back on every path, including a cancelled question and a person
        // without a user name. The checks below do not wait, so the request, the move and the
        // toast have to be in place by then.
        QTRY_VERIFY(outcome.has_value());
        QCOMPARE(*outcome, removed);
        QCOMPARE(changesSent(f.service), sent);
        QCOMPARE(f.moves.last(), move);
        QCOMPARE(f.lastToast(), toast);
    }

    void asksBeforeEndingAFriendship_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("button");
        QTest::newRow("unfriend") << int(PersonMenuAction::unfriend) << "Удалить из друзей?"
                                  << "Ольга Петрова останется вашим подписчиком." << "Удалить";
        // Unlike the unfriend question, this one has the name in its title. The name is inserted
        // without being declined, so the expected title reads "Заблокировать Ольга Петрова?".
        QTest::newRow("block") << int(PersonMenuAction::block) << "Заблокировать Ольга Петрова?"
                               << "Дружба и заявки в обе стороны будут удалены, Ольга Петрова не сможет видеть вашу "
                                  "страницу и писать вам."
                               << "Заблокировать";
    }
    void asksBeforeEndingAFriendship()
    {
        QFETCH(int, action);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, button);
        ListsFixture f;
        // No callback is passed: a caller that does not want to know the outcome may leave it out.
        runPersonMenu(f.host(), f.container(), kOlga, PersonMenuAction(action), f.host());
        QTRY_VERIFY(f.dialog());
        QCOMPARE(f.dialog()->property("title").toString(), title);
        QCOMPARE(f.dialog()->property("message").toString(), message);
        QCOMPARE(f.dialog()->property("action").toString(), button);
        QVERIFY(f.dialog()->property("danger").toBool());
        // Cancelling closes the question, so the test ends with no request on its way.
        QVERIFY(f.answerDialog("confirmCancel"));
    }

    // The answer of a screen that has gone reaches nobody: no toast, no
    // word to the caller, while the change itself still reaches the service.
    void anAnswerAfterTheScreenWentIsDropped()
    {
        ListsFixture f;
        f.service.on("DELETE", "/users/:username/friendship", slow(FakeResponse::ok(relationshipAnswer())));
        // A separate item takes the place of the screen because the test deletes it; the fixture's
        // own host has to stay alive so that the dialog and toast can still be looked up.
        QQuickItem *screen = qobject_cast<QQuickItem *>(f.harness->createFromText("import QtQuick\nItem {}\n"));
        bool told = false;
        runPersonMenu(screen, f.container(), kOlga, PersonMenuAction::unfriend, screen, [&told](bool, quint64) { told = true; });
        QTRY_VERIFY(f.dialog());
        QVERIFY(f.answerDialog("confirmAction"));
        // The screen may only go once the request has reached the service. Deleted sooner, the
        // test could pass simply because nothing had been sent.
        QTRY_COMPARE(f.service.count("DELETE", "/users/olga/friendship"), 1);
        delete screen;
        // The answer is held back 300 ms, so after 500 ms it has arrived with time to spare.
        // Checking sooner would prove nothing about a late answer.
        QTest::qWait(500);
        QVERIFY(!told);
        QCOMPARE(f.lastToast(), QString());
    }

    void listsEntryWaitsForTheSheet()
    {
        ListsFixture f;
        std::optional<bool> outcome;
        runPersonMenu(f.host(), f.container(), kOlga, PersonMenuAction::lists, f.host(),
                      [&outcome](bool gone, quint64) { outcome = gone; });
        QVERIFY(f.openPopup("listsSheet"));
        // Gives a callback that comes too early the chance to show itself: opening the sheet is
        // not yet an outcome, closing it is.
        QTest::qWait(50);
        QVERIFY(!outcome);
        QVERIFY(f.dismissPopup("listsSheet"));
        QTRY_VERIFY(outcome.has_value());
        // False, because working with lists does not take the person out of the caller's friends.
        QCOMPARE(*outcome, false);
        QCOMPARE(changesSent(f.service), QStringList{});
    }

    // ---- the lists sheet

    void sheetFollowsTheLists_data()
    {
        QTest::addColumn<FakeResponse>("lists");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        // A silent service gives no answer, which holds the sheet in its loading state for as long
        // as the test looks.
        QTest::newRow("loading") << FakeResponse{.silent = true} << "listsLoading" << "";
        QTest::newRow("refused with words")
            << refusal(503, "Списки временно недоступны") << "listsError" << "Списки временно недоступны";
        // An empty message is treated like a missing one, and the sheet's own sentence takes its
        // place.
        QTest::newRow("refused without words") << refusal(500, "") << "listsError" << "Не удалось загрузить списки.";
        QTest::newRow("dead network") << FakeResponse{.drop = true} << "listsError" << ApiException::noConnectionText;
        QTest::newRow("no lists") << FakeResponse::ok(Json{{"data", Json::array()}}) << "listsEmpty" << "";
        // A "data" value of the wrong type is not an error here: the sheet offers the empty state
        // and no retry.
        QTest::newRow("not a list reads as none") << FakeResponse::ok(Json{{"data", "?"}}) << "listsEmpty" << "";
        QTest::newRow("lists") << FakeResponse::ok(seededLists()) << "listsRows" << "";
    }
    void sheetFollowsTheLists()
    {
        QFETCH(FakeResponse, lists);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        ListsFixture f;
        // Replaces the fixture's answer before the sheet is shown, as showing it is what starts
        // the fetch.
        f.service.on("GET", "/friend-lists", lists);
        QVERIFY(showListsSheet(f.host(), kOlga, f.host()));
        QQuickItem *content = sheetContent(f);
        QVERIFY(content);
        QTRY_VERIFY(findVisibleItem(content, shown));
        // The four parts exclude one another, so the test checks the absent three as well as the
        // expected one. An error left visible above loaded rows would fail here.
        for (const char *part : {"listsLoading", "listsError", "listsEmpty", "listsRows"})
            QCOMPARE(findVisibleItem(content, QLatin1String(part)) != nullptr, shown == QLatin1String(part));
        if (shown == QLatin1String("listsError")) {
            QCOMPARE(findItem(content, "listsError")->property("message").toString(), message);
            // The retry asks again.
            f.service.on("GET", "/friend-lists", FakeResponse::ok(seededLists()));
            // The new answer is in place before the button is pressed, otherwise the retry would
            // meet the old failure again. The button is searched for inside the error part, so
            // that no other button of that name can be hit.
            QVERIFY(QMetaObject::invokeMethod(findItem(findItem(content, "listsError"), "retryButton"), "clicked"));
            QTRY_VERIFY(findVisibleItem(content, "listsRows"));
        }
        // The person's name stays at hand in all the states, including loading and failure.
        QCOMPARE(findItem(content, "listsSheetPerson")->property("text").toString(), kOlga.name);
    }

    void sheetTicksTheListsHoldingThePerson_data()
    {
        QTest::addColumn<User>("user");
        QTest::addColumn<QStringList>("rows");
        // Id 9 is in lists 4 and 5, so both are ticked. The three counts also cover the Russian
        // plural forms: 2 участника, 1 участник, 0 участников.
        QTest::newRow("in two lists") << person(9, "Иван", QStringLiteral("ivan"))
                                      << QStringList{"4 Близкие 2 участника ticked", "5 Коллеги 1 участник ticked",
                                                     "6 Семья 0 участников -"};
        QTest::newRow("in one") << kOlga
                                << QStringList{"4 Близкие 2 участника ticked", "5 Коллеги 1 участник -",
                                               "6 Семья 0 участников -"};
    }
    void sheetTicksTheListsHoldingThePerson()
    {
        QFETCH(User, user);
        QFETCH(QStringList, rows);
        ListsFixture f;
        showListsSheet(f.host(), user, f.host());
        // Waits for the last of the three rows, so that the loop below can use all of them without
        // checking each for null.
        QTRY_VERIFY(sheetRow(f, 6));
        QStringList shown;
        qreal lastY = -1;
        for (qint64 id : {4, 5, 6}) {
            QQuickItem *row = sheetRow(f, id);
            QVERIFY(row->y() > lastY);
            lastY = row->y();
            // The row has to present itself to assistive technology as a check box, because the
            // tick is otherwise only visible.
            QCOMPARE(row->property("role").toInt(), int(QAccessible::CheckBox));
            shown << QStringLiteral("%1 %2 %3 %4")
                         .arg(id)
                         .arg(row->property("title").toString(), row->property("subtitle").toString(),
                              row->property("checked").toBool() ? "ticked" : "-");
        }
        QCOMPARE(shown, rows);
    }

    void tickGoesToTheServiceAtOnce_data()
    {
        QTest::addColumn<User>("user");
        QTest::addColumn<qint64>("list");
        QTest::addColumn<FakeResponse>("service");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("toast");
        QTest::newRow("put into a list")
            << kOlga << qint64(6) << FakeResponse::ok(Json{{"data", listJson(6, "Семья", {7})}})
            << "POST /friend-lists/6/members/olga" << true << "";
        QTest::newRow("taken out of one")
            << kOlga << qint64(4) << FakeResponse::ok(Json{{"data", listJson(4, "Близкие", {9})}})
            << "DELETE /friend-lists/4/members/olga" << false << "";
        // The last state is unticked, since Olga was not in list 6 to begin with. The tap ticks
        // the box at once and the refusal takes the tick away again.
        QTest::newRow("refused: the box goes back")
            << kOlga << qint64(6) << refusal(422, "В список можно добавить только друзей.")
            << "POST /friend-lists/6/members/olga" << false << "В список можно добавить только друзей.";
        // A success status alone is not enough: if the list cannot be read from the answer, the
        // tick is undone as after a refusal, and the general error text is shown because the
        // service gave none.
        QTest::newRow("a malformed answer: back, and said plainly")
            << kOlga << qint64(6) << FakeResponse::ok(Json{{"data", "?"}}) << "POST /friend-lists/6/members/olga"
            << false << kGenericErrorText;
        QTest::newRow("the user name is one segment")
            << person(12, "Взломщик", QStringLiteral("a/../b")) << qint64(6)
            << FakeResponse::ok(Json{{"data", listJson(6, "Семья", {12})}}) << "POST /friend-lists/6/members/a%2F..%2Fb"
            << true << "";
    }
    void tickGoesToTheServiceAtOnce()
    {
        QFETCH(User, user);
        QFETCH(qint64, list);
        QFETCH(FakeResponse, service);
        QFETCH(QString, sent);
        QFETCH(bool, ticked);
        QFETCH(QString, toast);
        ListsFixture f;
        // The delay is what makes the waiting state visible. With an immediate answer the busy
        // checks below could miss it.
        f.service.on("POST", "/friend-lists/:id/members/:username", slow(service));
        f.service.on("DELETE", "/friend-lists/:id/members/:username", slow(service));
        showListsSheet(f.host(), user, f.host());
        QTRY_VERIFY(sheetRow(f, list));
        QQuickItem *row = sheetRow(f, list);
        // Taken before the tap, so that the same code serves both directions: list 4 starts ticked
        // for Olga and list 6 does not.
        const bool before = row->property("checked").toBool();
        QVERIFY(QMetaObject::invokeMethod(row, "clicked"));

        // The box follows the tap; only its own row waits, the others stay
        // usable.
        QCOMPARE(row->property("checked").toBool(), !before);
        QVERIFY(row->property("busy").toBool());
        // Waiting belongs to a row and not to the sheet, so other lists can be ticked while one
        // request is still open.
        for (qint64 other : {4, 5, 6}) {
            if (other != list)
                QVERIFY(!sheetRow(f, other)->property("busy").toBool());
        }
        // A second tap while it waits sends nothing more.
        QVERIFY(QMetaObject::invokeMethod(row, "clicked"));

        QTRY_VERIFY(!row->property("busy").toBool());
        QCOMPARE(row->property("checked").toBool(), ticked);
        // Exactly one request despite two taps. Had the second been taken, the opposite change
        // would be in this list as well.
        QCOMPARE(changesSent(f.service), QStringList{sent});
        QCOMPARE(f.lastToast(), toast);
        // The same row, still there: the keyboard stays where it was.
        QCOMPARE(sheetRow(f, list), row);
    }

    void newListFromTheSheet_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<FakeResponse>("service");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("lists");
        // The spaces around the typed name must be gone from both the request and the toast. The
        // new list gets id 8 and goes last, and its row starts ticked, since the answer holds
        // person 7.
        QTest::newRow("made with the person in it")
            << "  Походы  " << FakeResponse::withStatus(201, Json{{"data", listJson(8, "Походы", {7})}})
            << "Список «Походы» создан" << "4,5,6,8";
        QTest::newRow("refused") << "Близкие" << refusal(422, "Такой список уже есть.") << "Такой список уже есть."
                                 << "4,5,6";
        QTest::newRow("a malformed answer") << "Походы" << FakeResponse::ok(Json{{"data", "?"}}) << kGenericErrorText
                                            << "4,5,6";
    }
    void newListFromTheSheet()
    {
        QFETCH(QString, typed);
        QFETCH(FakeResponse, service);
        QFETCH(QString, toast);
        QFETCH(QString, lists);
        ListsFixture f;
        f.service.on("POST", "/friend-lists", service);
        showListsSheet(f.host(), kOlga, f.host());
        QTRY_VERIFY(sheetRow(f, 6));
        // The new list is asked for in a second sheet above the first; the lists sheet stays open
        // below and has to show the result.
        QVERIFY(f.pressIn("listsSheet", "menuItem_newList"));
        QObject *prompt = f.openPopup("promptSheet");
        QVERIFY(prompt);
        QCOMPARE(prompt->property("title").toString(), QStringLiteral("Новый список"));
        QCOMPARE(prompt->property("action").toString(), QStringLiteral("Создать"));
        QCOMPARE(prompt->property("hint").toString(), QStringLiteral("Например, «Близкие»"));
        QCOMPARE(prompt->property("maxLength").toInt(), 40);
        QVERIFY(f.answerPrompt(typed));
        QTRY_COMPARE(f.lastToast(), toast);
        const auto request = f.service.last("POST", "/friend-lists");
        QVERIFY(request && request->json);
        // Compared as parsed JSON, so the order of the keys does not matter. The person goes along
        // in "user_ids", which makes creating the list and adding her one request and not two.
        const Json expected{{"name", typed.trimmed().toStdString()}, {"user_ids", {7}}};
        QVERIFY2(*request->json == expected, request->json->dump().c_str());
        QCOMPARE(idsOf(f.lists().lists()), lists);
        // Only the successful row ends with list 8. Its row appears without the sheet being opened
        // again.
        if (lists.endsWith(QLatin1String(",8"))) {
            QTRY_VERIFY(sheetRow(f, 8));
            QVERIFY(sheetRow(f, 8)->property("checked").toBool());
        }
    }

    void blankNameCannotBeSubmitted()
    {
        ListsFixture f;
        showListsSheet(f.host(), kOlga, f.host());
        QTRY_VERIFY(sheetRow(f, 6));
        QVERIFY(f.pressIn("listsSheet", "menuItem_newList"));
        QObject *prompt = f.openPopup("promptSheet");
        QVERIFY(prompt);
        // Three spaces are typed and submitted, yet the prompt must refuse: a name that is blank
        // once trimmed counts as empty.
        QVERIFY(f.answerPrompt(QStringLiteral("   ")));
        QVERIFY(!prompt->property("canSubmit").toBool());
        QVERIFY(f.dismissPopup("promptSheet"));
        // A request takes a moment to reach the service, so the count of zero is read only after a
        // pause.
        QTest::qWait(100);
        QCOMPARE(f.service.count("POST", "/friend-lists"), 0);
    }

    void manageLeavesForTheListsPage()
    {
        ListsFixture f;
        bool closed = false;
        showListsSheet(f.host(), kOlga, f.host(), [&closed] { closed = true; });
        QTRY_VERIFY(sheetRow(f, 6));
        QVERIFY(f.pressIn("listsSheet", "menuItem_manageLists"));
        // The move to the lists page is checked at once, while closing the sheet is waited for.
        // The caller's callback must also come when the sheet is left this way and not only when
        // it is dismissed.
        QCOMPARE(f.moves.last(), QStringLiteral("push /friends/lists"));
        QTRY_VERIFY(closed);
        QVERIFY(!f.popup("listsSheet"));
    }

    // ---- the lists as the controller keeps them

    void listsLoad_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("lists");
        QTest::addColumn<QString>("error");
        QTest::newRow("the service's order") << FakeResponse::ok(seededLists()) << true << kSeeded << "";
        QTest::newRow("refused") << refusal(500, "Сбой") << false << "" << "Сбой";
        QTest::newRow("refused without words") << refusal(500, "") << false << "" << "Не удалось загрузить списки.";
        // Valid JSON, but an array where an object is expected. It counts as loaded with no lists
        // and without an error, as wrongly typed "data" does in the sheet.
        QTest::newRow("a body that is no object") << FakeResponse{.raw = "[1,2]"} << true << "" << "";
    }
    void listsLoad()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(bool, loaded);
        QFETCH(QString, lists);
        QFETCH(QString, error);
        ListsFixture f;
        f.service.on("GET", "/friend-lists", answer);
        FriendListsController &controller = f.lists();
        // Asking for the controller already starts the first fetch. This has to be checked before
        // listsSettled(), which lets the answer in.
        QVERIFY(controller.state().isLoading());
        QVERIFY(f.listsSettled());
        QCOMPARE(controller.loaded(), loaded);
        QCOMPARE(summary(controller.lists()), lists);
        QCOMPARE(controller.errorMessage(), error);
        // An error state and an error text go together: neither may appear without the other.
        QCOMPARE(controller.state().hasError(), !error.isEmpty());
    }

    void reloadKeepsTheListsThroughLoadingAndFailure()
    {
        ListsFixture f;
        FriendListsController &controller = f.lists();
        QVERIFY(f.listsSettled());
        // Only the reload meets this refusal; the first fetch has already settled. The delay
        // leaves time to look at the lists while the reload is on its way.
        f.service.on("GET", "/friend-lists", slow(refusal(500, "Сбой")));
        controller.reload();
        QVERIFY(controller.state().isLoading());
        QCOMPARE(summary(controller.lists()), kSeeded);
        QVERIFY(f.listsSettled());
        QCOMPARE(controller.errorMessage(), QStringLiteral("Сбой"));
        QCOMPARE(summary(controller.lists()), kSeeded);
        // Still true after a failed reload: it says that lists are held, not that the last fetch
        // went well. Error and lists can therefore be present together.
        QVERIFY(controller.loaded());
    }

    // The service takes a blocked person out of every list: lists read
    // before follow, so that no count claims them and no editor starts with
    // them. Lists never read are not fetched for it.
    void aBlockTakesThePersonOutOfTheListsRead_data()
    {
        QTest::addColumn<bool>("read");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("lists");
        QTest::addColumn<int>("fetches");
        // Two fetches: the first read and one after the block. List 4 falls from 2 members to 1,
        // since 7 is gone and 9 stays.
        QTest::newRow("blocked") << true << 200 << "4:Близкие:1:9 5:Коллеги:1:9 6:Семья:0:" << 2;
        QTest::newRow("refused: the lists stay") << true << 500 << kSeeded << 1;
        // No fetch at all, because nobody has asked for the lists yet and a later first read
        // brings the right ones anyway.
        QTest::newRow("lists never read") << false << 200 << "" << 0;
    }
    void aBlockTakesThePersonOutOfTheListsRead()
    {
        QFETCH(bool, read);
        QFETCH(int, status);
        QFETCH(QString, lists);
        QFETCH(int, fetches);
        ListsFixture f;
        // Shared by the two handlers below, which the service keeps and calls later. The block
        // sets the flag and the next lists fetch answers by it, so fresh lists can only come from
        // a fetch made after the block.
        auto blocked = std::make_shared<bool>(false);
        f.service.on("GET", "/friend-lists", [blocked](const LoggedRequest &) {
            if (!*blocked)
                return FakeResponse::ok(seededLists());
            return FakeResponse::ok(Json{{"data",
                                          {listJson(4, QStringLiteral("Близкие"), {9}),
                                           listJson(5, QStringLiteral("Коллеги"), {9}),
                                           listJson(6, QStringLiteral("Семья"), {})}}});
        });
        f.service.on("POST", "/users/olga/block", [blocked, status](const LoggedRequest &) {
            // A refused block leaves the flag unset, so the service would go on answering with the
            // original lists.
            if (status >= 400)
                return refusal(status, "Сбой");
            *blocked = true;
            return FakeResponse::ok(relationshipAnswer());
        });
        if (read)
            QVERIFY(f.listsSettled());

        std::optional<bool> outcome;
        runPersonMenu(f.host(), f.container(), kOlga, PersonMenuAction::block, f.host(),
                      [&outcome](bool gone, quint64) { outcome = gone; });
        QTRY_VERIFY(f.dialog());
        QVERIFY(f.answerDialog("confirmAction"));
        QTRY_VERIFY(outcome.has_value());
        QTRY_COMPARE(f.service.count("GET", "/friend-lists"), fetches);
        // The wait above ends as soon as the count is right, for 0 at once. The pause and the
        // second check catch a fetch that comes late or once too often.
        QTest::qWait(50);
        QCOMPARE(f.service.count("GET", "/friend-lists"), fetches);
        // Must come before f.lists() is used in this test, since asking for the controller creates
        // it. For lists not read, the block itself may not have brought it to life.
        QCOMPARE(f.container().exists(friendListsProvider), read);
        if (read) {
            QVERIFY(f.listsSettled());
            QCOMPARE(summary(f.lists().lists()), lists);
        }
    }

    void changes_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<FakeResponse>("service");
        // The one request expected, as method and path; empty means that nothing may be sent.
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("lists");

        const User nameless = person(8, "Без имени", std::nullopt);
        const QString s4 = QStringLiteral("4:Близкие:2:7,9");
        const QString s5 = QStringLiteral("5:Коллеги:1:9");
        const QString s6 = QStringLiteral("6:Семья:0:");
        // Builds the expected summary from the seeded lists with one part replaced or left out, so
        // each row shows just what differs.
        auto join = [](const QStringList &parts) { return parts.join(QLatin1Char(' ')); };

        QTest::newRow("create goes last") << createList("Друзья") << listAnswer(7, "Друзья", {}) << "POST /friend-lists"
                                          << R"({"name":"Друзья"})" << false << kSeeded + " 7:Друзья:0:";
        QTest::newRow("create with members")
            << createList("Друзья", QList<qint64>{7, 9}) << listAnswer(7, "Друзья", {7, 9}) << "POST /friend-lists"
            << R"({"name":"Друзья","user_ids":[7,9]})" << false << kSeeded + " 7:Друзья:2:7,9";
        QTest::newRow("create refused: nothing changes")
            << createList("Близкие") << refusal(422, "Уже есть") << "POST /friend-lists" << R"({"name":"Близкие"})"
            << true << kSeeded;
        QTest::newRow("rename keeps its place")
            << renameList(5, "Работа") << listAnswer(5, "Работа", {9}) << "PATCH /friend-lists/5"
            << R"({"name":"Работа"})" << false << join({s4, "5:Работа:1:9", s6});
        // The answer has a success status but no readable list. The change must then fail as a
        // whole and not leave the new name standing.
        QTest::newRow("a malformed answer fails and changes nothing")
            << renameList(5, "Работа") << FakeResponse::ok(Json{{"data", "?"}}) << "PATCH /friend-lists/5"
            << R"({"name":"Работа"})" << true << kSeeded;
        QTest::newRow("delete") << deleteList(5) << FakeResponse::withStatus(204) << "DELETE /friend-lists/5" << ""
                                << false << join({s4, s6});
        // List 5 is in the middle, so putting it back at the end would show as 4, 6, 5 and fail.
        QTest::newRow("a refused delete puts it back in its place")
            << deleteList(5) << refusal(500, "Сбой") << "DELETE /friend-lists/5" << "" << true << kSeeded;
        QTest::newRow("add a member") << setMember(6, kOlga, true) << listAnswer(6, "Семья", {7})
                                      << "POST /friend-lists/6/members/olga" << "" << false << join({s4, s5, "6:Семья:1:7"});
        QTest::newRow("remove a member") << setMember(4, kOlga, false) << listAnswer(4, "Близкие", {9})
                                         << "DELETE /friend-lists/4/members/olga" << "" << false
                                         << join({"4:Близкие:1:9", s5, s6});
        // The local step alone would give "1:7". The answer also names 3, so the final state is
        // "2:3,7": what the service returns replaces the guess.
        QTest::newRow("the service's members win")
            << setMember(6, kOlga, true) << listAnswer(6, "Семья", {3, 7}) << "POST /friend-lists/6/members/olga" << ""
            << false << join({s4, s5, "6:Семья:2:3,7"});
        QTest::newRow("a refused member change puts the members back")
            << setMember(4, kOlga, false) << refusal(422, "Нельзя") << "DELETE /friend-lists/4/members/olga" << ""
            << true << kSeeded;
        // There is no list 12 to change in advance, so nothing shows until the answer comes; its
        // list is then added after the seeded ones.
        QTest::newRow("a list not held: sent, then added last")
            << setMember(12, kOlga, true) << listAnswer(12, "Новый", {7}) << "POST /friend-lists/12/members/olga" << ""
            << false << kSeeded + " 12:Новый:1:7";
        // Passing over a person without a user name is not a failure. The prepared answer holds 7,
        // 8 and 9, so a request made by mistake would show in the lists too.
        QTest::newRow("no user name: nothing sent")
            << setMember(4, nameless, true) << listAnswer(4, "Близкие", {7, 8, 9}) << "" << "" << false << kSeeded;
        // The ids are deliberately unsorted: the order 9, 3, 7 must survive both in the request
        // and in the members held afterwards.
        QTest::newRow("sync in the order given")
            << syncMembers(4, {9, 3, 7}) << listAnswer(4, "Близкие", {9, 3, 7}) << "PUT /friend-lists/4/members"
            << R"({"user_ids":[9,3,7]})" << false << join({"4:Близкие:3:9,3,7", s5, s6});
        // Emptying a list sends an explicit empty array, not a body without the key.
        QTest::newRow("sync to nobody") << syncMembers(4, {}) << listAnswer(4, "Близкие", {})
                                        << "PUT /friend-lists/4/members" << R"({"user_ids":[]})" << false
                                        << join({"4:Близкие:0:", s5, s6});
        QTest::newRow("sync refused") << syncMembers(4, {9}) << refusal(500, "Сбой") << "PUT /friend-lists/4/members"
                                      << R"({"user_ids":[9]})" << true << kSeeded;
    }
    void changes()
    {
        QFETCH(Change, change);
        QFETCH(FakeResponse, service);
        QFETCH(QString, sent);
        QFETCH(QString, body);
        QFETCH(bool, fails);
        QFETCH(QString, lists);
        ListsFixture f;
        // An empty page of people is enough, because only the number of times it is fetched
        // matters here.
        f.service.on("GET", "/users/anna/friends",
                     FakeResponse::ok(Json{{"data", Json::array()}, {"meta", {{"tab", "friends"}, {"total", 0}}}}));
        answerChanges(f.service, service);
        FriendListsController &controller = f.lists();
        QVERIFY(f.listsSettled());
        // A people page on screen: its meta carries the lists.
        const Handle<PeopleController> people = f.container().acquire(peopleProvider, PeopleQuery{.username = "anna"});
        QTRY_VERIFY(people->model()->loaded());
        // The count is taken after the page has loaded, so any increase from here on comes from
        // the change.
        const int peopleReads = f.service.count("GET", "/users/anna/friends");

        QCOMPARE(failed(change(controller)), fails);
        QCOMPARE(summary(controller.lists()), lists);
        QCOMPARE(changesSent(f.service), sent.isEmpty() ? QStringList{} : QStringList{sent});
        if (!body.isEmpty()) {
            // Has to stay ahead of the wait for the people pages: after that wait the last request
            // in the log would be their fetch and no longer the change.
            const auto request = f.service.requests().last();
            QVERIFY(request.json);
            QVERIFY2(*request.json == Json::parse(body.toStdString()), request.json->dump().c_str());
        }
        // Only what the service took has the people pages fetch again.
        const bool touched = !fails && !sent.isEmpty();
        if (touched)
            QTRY_COMPARE(f.service.count("GET", "/users/anna/friends"), peopleReads + 1);
        // Catches a second fetch after an accepted change, and any fetch at all after a refused
        // one or one that sent nothing.
        QTest::qWait(50);
        QCOMPARE(f.service.count("GET", "/users/anna/friends"), peopleReads + (touched ? 1 : 0));
    }

    void optimisticSteps_data()
    {
        QTest::addColumn<Json>("seed");
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("meanwhile");

        // The count of 5 is larger than the two ids given, which tells apart a count taken from
        // the service and one worked out from the ids.
        const Json counted{{"data",
                            {Json{{"id", 4}, {"name", "Близкие"}, {"members_count", 5}, {"member_ids", {7, 9}}},
                             listJson(5, "Коллеги", {9})}}};
        QTest::newRow("delete: gone at once")
            << seededLists() << deleteList(5) << "4:Близкие:2:7,9 6:Семья:0:";
        QTest::newRow("delete the first") << seededLists() << deleteList(4) << "5:Коллеги:1:9 6:Семья:0:";
        QTest::newRow("delete the last") << seededLists() << deleteList(6) << "4:Близкие:2:7,9 5:Коллеги:1:9";
        QTest::newRow("add: ticked at once")
            << seededLists() << setMember(6, kOlga, true) << "4:Близкие:2:7,9 5:Коллеги:1:9 6:Семья:1:7";
        // Id 7 must not be entered twice. The count is worked out again from the ids and falls
        // from 5 to 2 in the meantime, and the refusal brings the service's 5 back.
        QTest::newRow("add one already in: the ids stay, counted")
            << counted << setMember(4, kOlga, true) << "4:Близкие:2:7,9 5:Коллеги:1:9";
        QTest::newRow("remove: at once")
            << seededLists() << setMember(4, kOlga, false) << "4:Близкие:1:9 5:Коллеги:1:9 6:Семья:0:";
    }
    // Shown before the answer; a refusal puts everything back where it was.
    void optimisticSteps()
    {
        QFETCH(Json, seed);
        QFETCH(Change, change);
        QFETCH(QString, meanwhile);
        ListsFixture f(kAnna, seed);
        // All changes are refused, but only after 300 ms, so each row passes through both the
        // early state and its undoing.
        answerChanges(f.service, slow(refusal(500, "Сбой")));
        FriendListsController &controller = f.lists();
        QVERIFY(f.listsSettled());
        const QString before = summary(controller.lists());
        // The job is started and not yet awaited. The comparison on the next line follows with no
        // event loop in between, so the lists must already have changed by the time the call
        // returns.
        Job<void> job = change(controller);
        QCOMPARE(summary(controller.lists()), meanwhile);
        QVERIFY(failed(std::move(job)));
        // The whole earlier state must return: the place of a deleted list, the order of its
        // members and the count the service gave.
        QCOMPARE(summary(controller.lists()), before);
    }

    void aRefusalPutsBackOnlyItsOwnChange()
    {
        ListsFixture f;
        // The delays fix the order: the member change is refused at about 100 ms, while the delete
        // is still open until about 400 ms.
        f.service.on("DELETE", "/friend-lists/:id", slow(FakeResponse::withStatus(204), 400));
        f.service.on("DELETE", "/friend-lists/:id/members/:username", slow(refusal(500, "Сбой"), 100));
        FriendListsController &controller = f.lists();
        QVERIFY(f.listsSettled());
        // Both changes are begun before either is awaited, so both are already shown: list 6 is
        // gone and list 4 has lost member 7.
        Job<void> deleting = controller.deleteList(6);
        Job<void> removing = controller.setMember(4, kOlga, false);
        QVERIFY(failed(std::move(removing)));
        // Member 7 is back in list 4, yet list 6 stays away because its own request is still open.
        // Putting back the complete lists from before both changes would have revived it.
        QCOMPARE(summary(controller.lists()), QStringLiteral("4:Близкие:2:7,9 5:Коллеги:1:9"));
        QVERIFY(!failed(std::move(deleting)));
        // The accepted delete alters nothing further; it only confirms what has been shown since
        // the start.
        QCOMPARE(summary(controller.lists()), QStringLiteral("4:Близкие:2:7,9 5:Коллеги:1:9"));
    }

    // A change answered while the first fetch is on its way is not lost to
    // it, nor does it drop the fetch: the fetch was asked for before the
    // change, and its lists come with the change made on them.
    void aChangeMergesIntoTheFirstFetch_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<FakeResponse>("service");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("lists");
        const QString s4 = QStringLiteral("4:Близкие:2:7,9");
        const QString s5 = QStringLiteral("5:Коллеги:1:9");
        const QString s6 = QStringLiteral("6:Семья:0:");
        auto join = [](const QStringList &parts) { return parts.join(QLatin1Char(' ')); };
        QTest::newRow("create") << createList("Друзья") << listAnswer(7, "Друзья", {}) << false
                                << kSeeded + " 7:Друзья:0:";
        // The list is created during the fetch and also appears in its answer. Lists are matched
        // by id, so 6 is there once and in the service's place, not added a second time at the
        // end.
        QTest::newRow("create of a list the fetch has already")
            << createList("Семья") << listAnswer(6, "Семья", {}) << false << kSeeded;
        QTest::newRow("rename") << renameList(5, "Работа") << listAnswer(5, "Работа", {9}) << false
                                << join({s4, "5:Работа:1:9", s6});
        // The fetched answer still holds list 5, having been written before the delete, so the
        // controller must take it out again when the answer arrives.
        QTest::newRow("delete") << deleteList(5) << FakeResponse::withStatus(204) << false << join({s4, s6});
        // A refused change leaves nothing to merge: the fetched lists must come through exactly as
        // sent.
        QTest::newRow("a refused delete") << deleteList(5) << refusal(500, "Сбой") << true << kSeeded;
        QTest::newRow("add a member") << setMember(6, kOlga, true) << listAnswer(6, "Семья", {7}) << false
                                      << join({s4, s5, "6:Семья:1:7"});
        QTest::newRow("a refused member change") << setMember(4, kOlga, false) << refusal(422, "Нельзя") << true
                                                 << kSeeded;
        QTest::newRow("sync") << syncMembers(4, {9}) << listAnswer(4, "Близкие", {9}) << false
                              << join({"4:Близкие:1:9", s5, s6});
    }
    void aChangeMergesIntoTheFirstFetch()
    {
        QFETCH(Change, change);
        QFETCH(FakeResponse, service);
        QFETCH(bool, fails);
        QFETCH(QString, lists);
        ListsFixture f;
        // The fetch needs 400 ms and the changes are answered without delay, so each change is
        // over before the first lists arrive.
        f.service.on("GET", "/friend-lists", slow(FakeResponse::ok(seededLists()), 400));
        answerChanges(f.service, service);
        FriendListsController &controller = f.lists();
        QCOMPARE(failed(change(controller)), fails);
        // Answered before the lists came: they still load.
        QVERIFY(controller.state().isLoading());
        // The answer to a change may bring a list with it, but that does not amount to having read
        // the lists.
        QVERIFY(!controller.loaded());
        QVERIFY(f.listsSettled());
        QCOMPARE(summary(controller.lists()), lists);
        QVERIFY(!controller.state().hasError());
    }

    // The same for a reload on its way: the lists it brings keep the change.
    void aChangeMergesIntoAReload()
    {
        ListsFixture f;
        answerChanges(f.service, listAnswer(7, "Друзья", {}));
        FriendListsController &controller = f.lists();
        QVERIFY(f.listsSettled());
        // Meanwhile the service has a list made elsewhere; the answer was
        // composed before the one made here.
        Json lists = seededLists();
        // List 8 exists only in the reload's answer and list 7 only in the controller, so both
        // must be in the result for the merge to be right.
        lists["data"].push_back(listJson(8, QStringLiteral("Соседи"), {}));
        f.service.on("GET", "/friend-lists", slow(FakeResponse::ok(lists), 400));
        controller.reload();
        // The list is made while the reload is open, and it shows straight away, before the reload
        // has answered.
        QVERIFY(!failed(createList("Друзья")(controller)));
        QCOMPARE(summary(controller.lists()), kSeeded + " 7:Друзья:0:");
        QVERIFY(f.listsSettled());
        // The fetched lists come first in the service's order and the one made here follows. That
        // is why 8 stands before 7, although 7 was shown earlier.
        QCOMPARE(summary(controller.lists()), kSeeded + " 8:Соседи:0: 7:Друзья:0:");
    }

    // Lists that never came cannot lose one: the change fails with their
    // failure and asks nothing. A new list still can be made: the failure
    // stays shown with its retry, and the list joins the lists that come.
    void changesWithoutListsFailFirst()
    {
        ListsFixture f;
        f.service.on("GET", "/friend-lists", refusal(500, "Сбой"));
        // The routes would answer if they were asked, so a change sent by mistake would be logged
        // by the service and caught by the empty list of requests below.
        answerChanges(f.service, listAnswer(9, "Новый", {}));
        FriendListsController &controller = f.lists();
        QVERIFY(f.listsSettled());
        // Deleting a list and changing a member both need a list that is held, and with nothing
        // loaded there is none to work on.
        for (const Change &change : {deleteList(4), setMember(4, kOlga, true)}) {
            // The error must be an ApiException with the message of the failed load, so the person
            // reads why the lists are missing and not some second, unrelated reason.
            const auto error = awaitFailure<ApiException>(change(controller));
            QVERIFY(error);
            QCOMPARE(error->message, QStringLiteral("Сбой"));
        }
        QCOMPARE(changesSent(f.service), QStringList{});
        QVERIFY(!failed(createList("Новый")(controller)));
        // The creation succeeded but is not shown yet: a single list here would look like the
        // complete set while the others are still unknown.
        QCOMPARE(summary(controller.lists()), QString());
        QVERIFY(controller.state().hasError());
        QCOMPARE(controller.errorMessage(), QStringLiteral("Сбой"));
        // The retry's answer was made before the new list reached it.
        f.service.on("GET", "/friend-lists", FakeResponse::ok(seededLists()));
        controller.reload();
        QVERIFY(f.listsSettled());
        // List 9 was remembered through the failure and is added after the fetched ones, although
        // the answer to the retry does not contain it.
        QCOMPARE(summary(controller.lists()), kSeeded + " 9:Новый:0:");
        QVERIFY(!controller.state().hasError());
    }
};

// The macro supplies main() and runs the private slots as tests. Since the class with Q_OBJECT is
// declared in this .cpp and not in a header, its moc output has to be included after it, or the
// program would not link.
QTEST_MAIN(TestPersonMenu)
#include "tst_person_menu.moc"
