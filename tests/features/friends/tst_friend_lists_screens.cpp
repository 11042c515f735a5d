// The friend lists screens: the management page (its states, making a list
// and going on to its members, renaming, deleting with its question) and a
// list's members page (the choice it starts from, the search, the counter,
// saving in one request and leaving, a refused save keeping the choice,
// and what it shows when the list, the lists or the friends are missing).
#include "core/network/api_exception.h"
#include "features/friends/presentation/friend_list_pages.h"
#include "friend_lists_fixture.h"

#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

// Puts the type in the meta type system, which is how QTest keeps table cells: addColumn and
// QFETCH below carry whole answers and Json values in rows. The macro has to stand outside any
// namespace and name the type in full.
Q_DECLARE_METATYPE(pelm::testing::FakeResponse)
Q_DECLARE_METATYPE(pelm::Json)

namespace {

// The message is put in the body even when it is empty. Rows that pass "" depend on this: the page
// then gets a refusal without words and has to show its own text.
FakeResponse refusal(int status, const char *message)
{
    return FakeResponse::withStatus(status, Json{{"message", message}});
}

// Takes the answer by value, so the delay is set on a copy. The saving test uses it to keep a
// request under way long enough to look at the page before the answer comes.
FakeResponse slow(FakeResponse response, int ms = 300)
{
    response.delayMs = ms;
    return response;
}

Json friendJson(qint64 id, const char *name, const char *username)
{
    return Json{{"id", id}, {"name", name}, {"username", username}};
}

// Ольга (7), Иван (9) and Пётр (11).
FakeResponse friendsAnswer()
{
    // Braces around objects become a JSON array, and braces around pairs that start with a string
    // become an object. The rows and the counts in "meta" agree on three friends, and the counters
    // expected below ("из 3") rest on that, so change them together.
    return FakeResponse::ok(Json{{"data",
                                  {friendJson(7, "Ольга Петрова", "olga"), friendJson(9, "Иван Орлов", "ivan"),
                                   friendJson(11, "Пётр Ким", "petr")}},
                                 {"meta", {{"tab", "friends"}, {"total", 3}, {"friends_count", 3}}}});
}

// One signed-in session with its service, lists and screen. The helpers return false as soon as a
// step fails, so a test wraps them in QVERIFY and stops there.
struct ScreensFixture : ListsFixture {
    explicit ScreensFixture(const Json &lists = seededLists()) : ListsFixture(kAnna, lists)
    {
        // Only a default. A test that needs another answer registers the same route again before
        // it opens the page, and the later answer is the one used.
        service.on("GET", "/users/anna/friends", friendsAnswer());
    }

    bool openLists()
    {
        // The order matters: sign in, open, then wait until the lists have settled. A test whose
        // lists never get an answer can't use this helper and signs in and opens the page itself.
        return signIn() && open(QStringLiteral("FriendListsScreen.qml")) && listsSettled();
    }
    bool openMembers(qint64 listId)
    {
        // The members page is pushed over the lists page.
        moves.depth = 2;
        // Unlike openLists, this doesn't wait for any data. Callers wait with QTRY_VERIFY for the
        // part of the page they need, which also lets the loading state be tested.
        return signIn() && open(QStringLiteral("FriendListMembersScreen.qml"), {{"listId", listId}});
    }
    FriendListMembersPage *members() const
    {
        // The cast gives null when the page isn't there or has another type, and callers use the
        // result unchecked. Call it only after openMembers has succeeded.
        return qobject_cast<FriendListMembersPage *>(find("friendListMembersPage"));
    }
    // Ids of the friend rows shown, in order, with a tick mark.
    QStringList memberRows() const
    {
        QStringList out;
        // Reads the page's own model rather than the items on the screen, so rows that are
        // scrolled away count too. The model follows the search: with "оль" typed the result is
        // just "7+".
        PagedListModel *rows = members()->friends();
        for (int row = 0; row < rows->rowCount(); ++row) {
            const QVariantMap item = rows->data(rows->index(row), PagedListModel::ItemRole).toMap();
            out << item.value("id").toString() + (item.value("checked").toBool() ? "+" : "");
        }
        return out;
    }
    bool pressListMenu(qint64 id, const char *entry)
    {
        QQuickItem *row = findVisibleItem(screen, QStringLiteral("list:%1").arg(id));
        // Searched for inside the row, because the rows' buttons share one object name and a
        // search from the screen could hit another list's menu.
        QQuickItem *button = row ? findItem(row, QStringLiteral("listMenuButton")) : nullptr;
        // Emits the button's signal directly, without a mouse event, and then picks the entry in
        // the menu that opens. A missing row, button or entry makes the result false.
        return button && QMetaObject::invokeMethod(button, "clicked") && pressIn("appMenu", entry);
    }
};

} // namespace

// QTest runs the private slots in order, and a slot with a twin ending in _data once for each row
// of its table. Each run builds its own ScreensFixture, so answers, moves and toasts don't pass
// from one row to the next.
class TestFriendListsScreens : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    // ---- the lists page

    void listsPageFollowsTheLists_data()
    {
        QTest::addColumn<FakeResponse>("lists");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        // A silent answer leaves the request waiting, so the page can be caught in its loading
        // state without a race.
        QTest::newRow("loading") << FakeResponse{.silent = true} << "listsLoading" << "";
        QTest::newRow("refused") << refusal(503, "Списки недоступны") << "listsError" << "Списки недоступны";
        // An empty message from the service makes the page fall back to its own sentence.
        QTest::newRow("refused without words") << refusal(500, "") << "listsError" << "Не удалось загрузить списки.";
        QTest::newRow("none yet") << FakeResponse::ok(Json{{"data", Json::array()}}) << "listsEmpty" << "";
        QTest::newRow("lists") << FakeResponse::ok(seededLists()) << "listsScroller" << "";
    }
    void listsPageFollowsTheLists()
    {
        QFETCH(FakeResponse, lists);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        ScreensFixture f;
        // Has to come before signing in, so that the first request for the lists already meets
        // this row's answer.
        f.service.on("GET", "/friend-lists", lists);
        QVERIFY(f.signIn() && f.open(QStringLiteral("FriendListsScreen.qml")));
        QTRY_VERIFY(f.shown(qPrintable(shown)));
        // Exactly one of the four parts may be visible. Checking the others as hidden catches
        // states that overlap, such as an error drawn over the list.
        for (const char *part : {"listsLoading", "listsError", "listsEmpty", "listsScroller"})
            QCOMPARE(f.shown(part), shown == QLatin1String(part));
        if (!message.isEmpty())
            QCOMPARE(f.prop("listsError", "message").toString(), message);
        if (shown == QLatin1String("listsScroller")) {
            QStringList rows;
            for (qint64 id : {4, 5, 6}) {
                QQuickItem *row = findVisibleItem(f.screen, QStringLiteral("list:%1").arg(id));
                QVERIFY(row);
                rows << row->property("name").toString() + " · " + row->property("subtitle").toString();
            }
            // The three seeded sizes cover the three Russian plural forms: 2 участника, 1
            // участник, 0 участников.
            QCOMPARE(rows, (QStringList{"Близкие · 2 участника", "Коллеги · 1 участник", "Семья · 0 участников"}));
            QVERIFY(f.shown("listsNote"));
        }
    }

    void rowAndMenuOpenTheMembers()
    {
        ScreensFixture f;
        QVERIFY(f.openLists());
        QTRY_VERIFY(f.shown("list:5"));
        QVERIFY(QMetaObject::invokeMethod(findVisibleItem(f.screen, "list:5"), "clicked"));
        // The push is only recorded, not carried out, so the lists page is still open for the menu
        // half of the test.
        QCOMPARE(f.moves.last(), QStringLiteral("push /friends/lists/5/members"));
        QVERIFY(f.pressListMenu(4, "menuItem_members"));
        QCOMPARE(f.moves.last(), QStringLiteral("push /friends/lists/4/members"));
    }

    void makingAListGoesOnToItsMembers_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<FakeResponse>("lists");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("move");
        QTest::addColumn<QString>("toast");
        // The new list's id, 8, is known only from this answer. The expected path with 8 in it
        // therefore shows that the page waits for the answer before it moves on.
        const FakeResponse made = FakeResponse::withStatus(201, Json{{"data", listJson(8, "Походы", {})}});
        QTest::newRow("the header's plus") << "newListAction" << FakeResponse::ok(seededLists()) << made
                                           << "push /friends/lists/8/members" << "";
        QTest::newRow("the empty page's button") << "createListButton" << FakeResponse::ok(Json{{"data", Json::array()}})
                                                 << made << "push /friends/lists/8/members" << "";
        // An empty move means that nothing was recorded: after a refusal the page stays and shows
        // the service's words as a toast.
        QTest::newRow("refused: stays") << "newListAction" << FakeResponse::ok(seededLists())
                                        << refusal(422, "Такой список уже есть.") << "" << "Такой список уже есть.";
    }
    void makingAListGoesOnToItsMembers()
    {
        QFETCH(QString, from);
        QFETCH(FakeResponse, lists);
        QFETCH(FakeResponse, answer);
        QFETCH(QString, move);
        QFETCH(QString, toast);
        ScreensFixture f;
        f.service.on("GET", "/friend-lists", lists);
        f.service.on("POST", "/friend-lists", answer);
        QVERIFY(f.openLists());
        QTRY_VERIFY(f.shown(qPrintable(from)));
        f.click(qPrintable(from));
        QVERIFY(f.answerPrompt(QStringLiteral("  Походы ")));
        QTRY_COMPARE(f.service.count("POST", "/friend-lists"), 1);
        // On success this is the check that waits, since the empty toast matches at once. On a
        // refusal it is the other way round: the empty move matches at once and the toast is
        // waited for.
        QTRY_COMPARE(f.moves.last(), move);
        QTRY_COMPARE(f.lastToast(), toast);
        // Typed as "  Походы " and sent as "Походы": the blanks are cut off before the request.
        QVERIFY(*f.service.last("POST", "/friend-lists")->json == (Json{{"name", "Походы"}}));
    }

    void renaming_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("toast");
        QTest::newRow("a new name") << "  Работа " << FakeResponse::ok(Json{{"data", listJson(5, "Работа", {9})}})
                                    << QStringList{"PATCH /friend-lists/5"} << "Работа" << "";
        // "Коллеги " without its blank is the name the list already has, so no PATCH goes out. The
        // answer is there only to fill the column.
        QTest::newRow("the same name sends nothing")
            << "Коллеги " << FakeResponse::ok(Json{{"data", listJson(5, "Коллеги", {9})}}) << QStringList{}
            << "Коллеги" << "";
        QTest::newRow("refused") << "Работа" << refusal(422, "Слишком длинное название.")
                                 << QStringList{"PATCH /friend-lists/5"} << "Коллеги" << "Слишком длинное название.";
    }
    void renaming()
    {
        QFETCH(QString, typed);
        QFETCH(FakeResponse, answer);
        QFETCH(QStringList, sent);
        QFETCH(QString, name);
        QFETCH(QString, toast);
        ScreensFixture f;
        f.service.on("PATCH", "/friend-lists/:id", answer);
        QVERIFY(f.openLists());
        QTRY_VERIFY(f.shown("list:5"));
        QVERIFY(f.pressListMenu(5, "menuItem_rename"));
        QObject *prompt = f.openPopup("promptSheet");
        QVERIFY(prompt);
        QCOMPARE(prompt->property("title").toString(), QStringLiteral("Переименовать список"));
        QCOMPARE(prompt->property("action").toString(), QStringLiteral("Сохранить"));
        QCOMPARE(prompt->property("initial").toString(), QStringLiteral("Коллеги"));
        QVERIFY(f.answerPrompt(typed));
        QTRY_COMPARE(f.lastToast(), toast);
        // With an empty toast expected, the line above passes at once. The pause gives the
        // request, or one that should not be there, time to reach the service before the log is
        // compared.
        QTest::qWait(100);
        QCOMPARE(changesSent(f.service), sent);
        // The row shows the new name only when the service agreed; after a refusal it has to read
        // "Коллеги".
        QTRY_COMPARE(findVisibleItem(f.screen, "list:5")->property("name").toString(), name);
    }

    void deleting_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("lists");
        QTest::addColumn<QString>("toast");
        QTest::newRow("confirmed") << true << FakeResponse::withStatus(204) << QStringList{"DELETE /friend-lists/5"}
                                   << "4,6" << "Список удалён";
        // The service would accept the deletion here, so a request sent in spite of the cancel
        // would show both in the log and in the missing id.
        QTest::newRow("cancelled") << false << FakeResponse::withStatus(204) << QStringList{} << "4,5,6" << "";
        // The expected order, 4,5,6, matters: the list has to be back between its neighbours and
        // not at the end.
        QTest::newRow("refused: back in its place") << true << refusal(500, "Сбой") << QStringList{"DELETE /friend-lists/5"}
                                                    << "4,5,6" << "Сбой";
    }
    void deleting()
    {
        QFETCH(bool, confirmed);
        QFETCH(FakeResponse, answer);
        QFETCH(QStringList, sent);
        QFETCH(QString, lists);
        QFETCH(QString, toast);
        ScreensFixture f;
        f.service.on("DELETE", "/friend-lists/:id", answer);
        QVERIFY(f.openLists());
        QTRY_VERIFY(f.shown("list:5"));
        QVERIFY(f.pressListMenu(5, "menuItem_delete"));
        QTRY_VERIFY(f.dialog());
        // The question names the list, so this also shows that the menu acted on the row it was
        // opened from.
        QCOMPARE(f.dialog()->property("title").toString(), QStringLiteral("Удалить список «Коллеги»?"));
        QCOMPARE(f.dialog()->property("message").toString(),
                 QStringLiteral("Записи, адресованные ему, станут видны по обычным правилам."));
        QCOMPARE(f.dialog()->property("action").toString(), QStringLiteral("Удалить"));
        QVERIFY(f.dialog()->property("danger").toBool());
        QVERIFY(f.answerDialog(confirmed ? "confirmAction" : "confirmCancel"));
        QTRY_COMPARE(f.lastToast(), toast);
        QTest::qWait(100);
        QCOMPARE(changesSent(f.service), sent);
        // Checks the lists object, and the next line checks the screen, so the two can't drift
        // apart. Looking for the character 5 works because the seeded ids have one digit each.
        QCOMPARE(idsOf(f.lists().lists()), lists);
        QCOMPARE(f.shown("list:5"), lists.contains(QLatin1Char('5')));
    }

    // ---- a list's members

    void membersPageStartsFromTheList_data()
    {
        QTest::addColumn<Json>("lists");
        QTest::addColumn<qint64>("list");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("counter");
        QTest::newRow("two of three") << seededLists() << qint64(4) << "Близкие" << QStringList{"7+", "9+", "11"}
                                      << "Выбрано: 2 из 3";
        // An empty list is a valid start: no row is ticked, and saving is still allowed.
        QTest::newRow("nobody yet") << seededLists() << qint64(6) << "Семья" << QStringList{"7", "9", "11"}
                                    << "Выбрано: 0 из 3";
        // Someone no longer a friend still counts, and is kept on saving.
        QTest::newRow("a former friend counts")
            << Json{{"data", {listJson(4, "Близкие", {42, 9, 42})}}} << qint64(4) << "Близкие"
            << QStringList{"7", "9+", "11"} << "Выбрано: 2 из 3";
    }
    void membersPageStartsFromTheList()
    {
        QFETCH(Json, lists);
        QFETCH(qint64, list);
        QFETCH(QString, title);
        QFETCH(QStringList, rows);
        QFETCH(QString, counter);
        ScreensFixture f(lists);
        QVERIFY(f.openMembers(list));
        QTRY_VERIFY(f.shown("membersList"));
        QCOMPARE(f.members()->title(), title);
        QCOMPARE(f.prop("membersHeader", "title").toString(), title);
        QCOMPARE(f.memberRows(), rows);
        // Counts the choice, not the ticked rows. For the former friend the ids 42, 9, 42 become
        // 42 and 9, which gives 2, while 9 is the only ticked row because 42 isn't among the
        // friends.
        QCOMPARE(f.prop("membersCounter", "text").toString(), counter);
        QVERIFY(f.prop("saveButton", "enabled").toBool());
        QTRY_VERIFY(findVisibleItem(f.screen, "member:7"));
        // The role tells assistive tools that the row is a check box and not a plain button.
        QCOMPARE(findVisibleItem(f.screen, "member:7")->property("role").toInt(), int(QAccessible::CheckBox));
    }

    void searchTrimsAndIgnoresCase_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("nothing typed") << "" << QStringList{"7+", "9+", "11"};
        // "  ОЛЬ " becomes "ОЛЬ" and matches "Ольга", so ignoring case has to work for Cyrillic
        // letters as well.
        QTest::newRow("blanks around, upper case, by name") << "  ОЛЬ " << QStringList{"7+"};
        // The names are in Cyrillic, so only the user name "petr" can match.
        QTest::newRow("by user name") << "PETR" << QStringList{"11"};
        QTest::newRow("no one") << "zz" << QStringList{};
    }
    void searchTrimsAndIgnoresCase()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, rows);
        ScreensFixture f;
        QVERIFY(f.openMembers(4));
        QTRY_VERIFY(f.shown("memberSearchField"));
        f.type("memberSearchField", typed);
        // Only the blanks are removed from the kept text. Its case stays as typed, and ignoring
        // case is left to the matching.
        QCOMPARE(f.members()->filterText(), typed.trimmed());
        QCOMPARE(f.memberRows(), rows);
        // The counter counts all friends, not only those found.
        QCOMPARE(f.prop("membersCounter", "text").toString(), QStringLiteral("Выбрано: 2 из 3"));
    }

    void savingSendsTheChoiceAndLeaves_data()
    {
        QTest::addColumn<Json>("lists");
        QTest::addColumn<QList<qint64>>("taps");
        QTest::addColumn<QString>("body");
        // Saving an untouched choice still sends the full list of ids.
        QTest::newRow("as it was") << seededLists() << QList<qint64>{} << R"({"user_ids":[7,9]})";
        // The choice starts as 7, 9. Tapping 7 removes it and leaves 9; tapping 11 adds it at the
        // end, which gives 9, 11.
        QTest::newRow("one out, one in, in the order chosen")
            << seededLists() << QList<qint64>{7, 11} << R"({"user_ids":[9,11]})";
        // 42 has no row to tap, so it stays in the choice: 42, 9 and then the tapped 7 at the end.
        // Dropping ids that have no row would remove people from the list unnoticed.
        QTest::newRow("a former friend is kept")
            << Json{{"data", {listJson(4, "Близкие", {42, 9})}}} << QList<qint64>{7} << R"({"user_ids":[42,9,7]})";
    }
    void savingSendsTheChoiceAndLeaves()
    {
        QFETCH(Json, lists);
        QFETCH(QList<qint64>, taps);
        QFETCH(QString, body);
        ScreensFixture f(lists);
        // Answers with the very ids it was sent, as a service that accepted them would. The delay
        // leaves time for the checks made while the save is under way.
        f.service.on("PUT", "/friend-lists/:id/members", [](const LoggedRequest &r) {
            QList<qint64> ids;
            for (const Json &id : r.json->at("user_ids"))
                ids << id.get<qint64>();
            return slow(FakeResponse::ok(Json{{"data", listJson(4, "Близкие", ids)}}));
        });
        QVERIFY(f.openMembers(4));
        QTRY_VERIFY(findVisibleItem(f.screen, "member:11"));
        for (qint64 id : taps)
            QVERIFY(QMetaObject::invokeMethod(findVisibleItem(f.screen, QStringLiteral("member:%1").arg(id)), "clicked"));
        f.click("saveButton");
        // One save at a time.
        QVERIFY(!f.prop("saveButton", "enabled").toBool());
        // Calls the page directly, past the disabled button: the page itself has to ignore a
        // second save, which the count of one PUT below confirms.
        f.members()->save();
        QTRY_COMPARE(f.moves.last(), QStringLiteral("pop"));
        QCOMPARE(f.service.count("PUT", "/friend-lists/4/members"), 1);
        // Compares parsed JSON, so spacing doesn't matter but the order of the ids does. On
        // failure the body that was sent is printed.
        QVERIFY2(*f.service.last("PUT", "/friend-lists/4/members")->json == Json::parse(body.toStdString()),
                 f.service.last("PUT", "/friend-lists/4/members")->json->dump().c_str());
        QCOMPARE(f.lastToast(), QStringLiteral("Состав сохранён"));
    }

    void aRefusedSaveKeepsTheChoice()
    {
        ScreensFixture f;
        f.service.on("PUT", "/friend-lists/:id/members", refusal(422, "В список можно добавить только друзей."));
        QVERIFY(f.openMembers(4));
        QTRY_VERIFY(findVisibleItem(f.screen, "member:11"));
        QVERIFY(QMetaObject::invokeMethod(findVisibleItem(f.screen, "member:11"), "clicked"));
        f.click("saveButton");
        QTRY_COMPARE(f.lastToast(), QStringLiteral("В список можно добавить только друзей."));
        // The button has to come back after a refusal, or the user couldn't try again with the
        // choice that was kept.
        QTRY_VERIFY(f.prop("saveButton", "enabled").toBool());
        QCOMPARE(f.moves.last(), QString());
        QCOMPARE(f.memberRows(), (QStringList{"7+", "9+", "11+"}));
        // The tapped 11 comes after the 7 and 9 the list started with. The value is an optional,
        // so it is read only once the page has its choice.
        QCOMPARE(*f.members()->selected(), (QList<qint64>{7, 9, 11}));
    }

    // The choice is the page's: the list changing meanwhile leaves it be.
    void theChoiceOutlivesChangesOfTheList()
    {
        ScreensFixture f;
        // The service's list becomes 7, 9, 11, while the page's choice after the tap on 7 is just
        // 9. If the page took the list over again, all three rows would be ticked.
        f.service.on("POST", "/friend-lists/:id/members/:username",
                     FakeResponse::ok(Json{{"data", listJson(4, "Близкие", {7, 9, 11})}}));
        QVERIFY(f.openMembers(4));
        QTRY_VERIFY(f.shown("membersList"));
        QVERIFY(QMetaObject::invokeMethod(findVisibleItem(f.screen, "member:7"), "clicked"));
        // Waits for the change to finish; comparing earlier would pass before the list had changed
        // at all.
        await(f.lists().setMember(4, person(11, "Пётр Ким", QStringLiteral("petr")), true));
        QCOMPARE(f.memberRows(), (QStringList{"7", "9+", "11"}));
    }

    void membersPageStates_data()
    {
        QTest::addColumn<qint64>("list");
        QTest::addColumn<FakeResponse>("lists");
        QTest::addColumn<FakeResponse>("friends");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        const FakeResponse seeded = FakeResponse::ok(seededLists());
        QTest::newRow("loading the friends") << qint64(4) << seeded << FakeResponse{.silent = true}
                                             << "membersLoading" << "" << "Близкие";
        // Until the list is known the header shows the general "Состав списка". The same title is
        // expected when the list doesn't exist or the lists failed to load.
        QTest::newRow("loading the lists") << qint64(4) << FakeResponse{.silent = true} << friendsAnswer()
                                           << "membersLoading" << "" << "Состав списка";
        QTest::newRow("no such list") << qint64(99) << seeded << friendsAnswer() << "listNotFound" << ""
                                      << "Состав списка";
        QTest::newRow("the lists failed") << qint64(4) << refusal(500, "Списки недоступны") << friendsAnswer()
                                          << "membersError" << "Списки недоступны" << "Состав списка";
        // The lists did arrive, so the header keeps the list's name even though the friends are
        // missing. The empty message brings out the page's own sentence.
        QTest::newRow("the friends failed") << qint64(4) << seeded << refusal(500, "") << "membersError"
                                            << "Не удалось загрузить друзей." << "Близкие";
        QTest::newRow("the friends failed with words") << qint64(4) << seeded << refusal(503, "Попробуйте позже")
                                                       << "membersError" << "Попробуйте позже" << "Близкие";
        // The list itself has members here, but without friends there are no rows to offer, so the
        // page shows its empty state.
        QTest::newRow("no friends")
            << qint64(4) << seeded
            << FakeResponse::ok(Json{{"data", Json::array()}, {"meta", {{"tab", "friends"}, {"total", 0}}}})
            << "noFriends" << "" << "Близкие";
    }
    void membersPageStates()
    {
        QFETCH(qint64, list);
        QFETCH(FakeResponse, lists);
        QFETCH(FakeResponse, friends);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        QFETCH(QString, title);
        ScreensFixture f;
        f.service.on("GET", "/friend-lists", lists);
        f.service.on("GET", "/users/anna/friends", friends);
        QVERIFY(f.openMembers(list));
        QTRY_VERIFY(f.shown(qPrintable(shown)));
        // As on the lists page, one part at a time: the other four must be hidden.
        for (const char *part : {"membersLoading", "listNotFound", "membersError", "noFriends", "membersList"})
            QCOMPARE(f.shown(part), shown == QLatin1String(part));
        QTRY_COMPARE(f.prop("membersHeader", "title").toString(), title);
        if (!message.isEmpty()) {
            QCOMPARE(f.prop("membersError", "message").toString(), message);
            // Its retry asks again for what failed.
            f.service.on("GET", "/friend-lists", FakeResponse::ok(seededLists()));
            // Both routes get good answers, whichever of them failed, so one retry is enough to
            // bring the page to its list.
            f.service.on("GET", "/users/anna/friends", friendsAnswer());
            QVERIFY(QMetaObject::invokeMethod(findItem(f.find("membersError"), "retryButton"), "clicked"));
            QTRY_VERIFY(f.shown("membersList"));
        }
        // Saving is possible exactly when the page has a choice to send. Rows with a message get
        // here after the retry, so for them this checks the recovered page.
        QCOMPARE(f.prop("saveButton", "enabled").toBool(), f.members()->selected().has_value());
    }
};

// Supplies main() with an application object and the event loop that the waiting checks need. The
// .moc include after it is required because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestFriendListsScreens)
#include "tst_friend_lists_screens.moc"
