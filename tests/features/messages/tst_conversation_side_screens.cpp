// The screens around a conversation against the seeded fake service: the
// new group (ticks kept across searches, the title, what is sent and where
// the user lands, friends as the friends feature's list has them after a
// relationship changed), the one-friend picker, the member list (who may remove
// whom, and the name a screen reader hears for each remove button; adding
// through the picker, leaving) and the search inside a conversation (when it
// asks, which answer it shows, what a tap gives).
#include "core/widgets/dialogs.h"
#include "features/friends/application/friends_sync.h"
#include "features/messages/application/conversations_controller.h"
#include "features/messages/application/thread_controller.h"
#include "features/messages/data/messages_repository.h"
#include "features/messages/presentation/conversation_members_page.h"
#include "features/messages/presentation/conversation_search_page.h"
#include "features/messages/presentation/new_conversation_page.h"
#include "support/fake_feed.h"
#include "support/fake_messages.h"
#include "support/screen_fixture.h"

#include <QAccessible>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace pelm;
using namespace pelm::testing;

namespace {

// The default signed-in user of SideFixture. Her username is part of the routes the tests override
// and count, such as /users/anna/friends, and her id 1 is the one the member tests expect among
// the members.
const Json anna{{"id", 1}, {"name", "Анна Смирнова"}, {"username", "anna"}};
// Every friend the fake gives anna, in its order.
const QList<qint64> kFriends{101, 102, 103, 106, 107, 109, 110, 111, 112};

// Drawn in the window: an item held aside in a property (a trailing button
// a row does not use) is visible by its flag alone.
bool onScreen(QObject *root, const QString &name)
{
    // One name can match several objects, since rows repeat their parts, so the search goes on
    // until one match passes. An object that is no QQuickItem is passed over.
    for (QObject *object : findAll(root, name)) {
        auto *item = qobject_cast<QQuickItem *>(object);
        if (item && item->isVisible() && item->window())
            return true;
    }
    return false;
}

// The name the accessibility bus gives the control: that of the button it
// holds, as a screen reader reads it.
QString busName(QQuickItem *control)
{
    // Accessibility is switched on by hand because a test run normally has no screen reader
    // attached to do it.
    QAccessible::setActive(true);
    // The control itself is tried first, then its direct children, no deeper. The first one with
    // the Button role gives the name.
    QList<QQuickItem *> items{control};
    items += control->childItems();
    for (QQuickItem *item : items) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(item);
        if (face && face->role() == QAccessible::Button)
            return face->text(QAccessible::Name);
    }
    // With no button found the name is empty, so a comparison with the expected text fails instead
    // of passing unnoticed.
    return {};
}

QVariantList numbers(const QList<qint64> &ids)
{
    // QML properties take a list of variants, so the ids are wrapped one by one, in their order.
    QVariantList out;
    for (qint64 id : ids)
        out << id;
    return out;
}

// Adds to ScreenFixture what the tests below share: the seeded inbox, a popup opened without its
// parent screen, and lookups that work on either. A test opens the new conversation screen with
// openNew or a popup with openSheet, then drives it through in, press and value.
struct SideFixture : ScreenFixture {
    RecordingNavigator &moves = recordMoves();
    // The item popups are opened from. It stays null until the first openSheet and is then reused.
    QQuickItem *holder = nullptr;
    // Turns null by itself when the popup is destroyed, which is how a test can tell that it has
    // gone.
    QPointer<QObject> sheet;
    // Has three states: empty while the popup has not finished, an invalid QVariant when it closed
    // without a choice, and a valid one holding the choice. A later openSheet on the same fixture
    // does not clear it.
    std::optional<QVariant> result;

    explicit SideFixture(const Json &user = anna) : ScreenFixture(user)
    {
        // Seeding in the constructor puts the fake's handlers in place before a test body runs, so
        // a test can fetch one with handlerFor and wrap it, or replace it.
        installSeededInbox(service, QStringLiteral("token-1"));
    }

    // A popup of the module opened as the conversation screen opens it,
    // keeping what it finishes with.
    QObject *openSheet(const QString &file, const QVariantMap &properties)
    {
        // Needs the harness, so callers sign in before they open a popup.
        if (!holder)
            holder = qobject_cast<QQuickItem *>(harness->createFromText("import QtQuick\nItem {}\n"));
        // The callback writes into this fixture, so the fixture has to outlive the popup. A popup
        // that could not be opened comes back as null, which makes the caller's QVERIFY fail.
        sheet = Dialogs::open(holder, file, properties, nullptr, [this](const QVariant &value) { result = value; });
        return sheet;
    }
    // Looks in the open popup, else in the screen.
    QObject *in(const char *name) const
    {
        // While a popup is open the screen is not searched at all; once the popup is destroyed,
        // the same names are looked up in the screen again. The warning names the missing child,
        // which a bare failed QVERIFY would not.
        QObject *found = findObject(sheet ? sheet.data() : static_cast<QObject *>(screen), QLatin1String(name));
        if (!found)
            qWarning("no child %s", name);
        return found;
    }
    bool visible(const char *name) const
    {
        // Unlike in, this gives no warning when nothing is found, because several tests expect
        // exactly that.
        return findVisibleItem(sheet ? sheet.data() : static_cast<QObject *>(screen), QLatin1String(name)) != nullptr;
    }
    // Emits the control's clicked signal directly, without a mouse event, so position and size
    // play no part. The result is false when the child is missing or has no such signal.
    bool press(const char *name) { return QMetaObject::invokeMethod(in(name), "clicked"); }
    // The child has to exist: its property is read without a check.
    QVariant value(const char *name, const char *property) const { return in(name)->property(property); }

    NewConversationPage *newPage() const { return qobject_cast<NewConversationPage *>(in("newConversationPage")); }
    QList<qint64> offered() const
    {
        // Ids come in row order, so comparing with a list checks the order as well as the content.
        QList<qint64> ids;
        for (const User &user : newPage()->rows())
            ids << user.id;
        return ids;
    }
    QList<LoggedRequest> friendRequests() const
    {
        // Matches whatever stands between the two parts of the path, an empty user name included,
        // so a request to /users//friends would be counted too.
        QList<LoggedRequest> out;
        for (const LoggedRequest &r : service.requests()) {
            if (r.method == QLatin1String("GET") && r.path.startsWith(QLatin1String("/users/"))
                && r.path.endsWith(QLatin1String("/friends")))
                out << r;
        }
        return out;
    }
    bool openNew(const QVariantMap &properties = {})
    {
        // Returns true once the page has left Loading, whether it ended in Rows, Empty or Failed.
        // Tests of failures rely on this and check the view themselves.
        if (!signIn() || !open(QStringLiteral("NewConversationScreen.qml"), properties))
            return false;
        return QTest::qWaitFor([this] { return newPage()->view() != NewConversationPage::Loading; });
    }
    int creates() const { return service.count(QStringLiteral("POST"), QStringLiteral("/conversations")); }
};

} // namespace

// Each test builds its own SideFixture, so replaced handlers, logged requests, toasts and moves do
// not carry over from one test to the next. Results that arrive later are awaited with the QTRY
// macros; fixed waits serve where something must not happen.
class TestConversationSideScreens : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    // ---- new conversation

    void listsFriends()
    {
        SideFixture f;
        QVERIFY(f.openNew());
        QCOMPARE(f.offered(), kFriends);
        QCOMPARE(f.value("newConversationHeader", "title").toString(), QStringLiteral("Новая беседа"));
        QVERIFY(f.shown("titleField"));
        QCOMPARE(f.value("createButton", "label").toString(), QStringLiteral("Создать беседу"));
        // Opening the page costs a single request, and without a search text the q parameter is
        // left out rather than sent empty.
        QCOMPARE(f.friendRequests().size(), 1);
        QVERIFY(!f.friendRequests().first().query.hasQueryItem(QStringLiteral("q")));
        // The line under a name: the handle and the presence.
        PagedListModel *rows = f.newPage()->friends();
        // The role number is found by looking its name up backwards in roleNames, so the test does
        // not depend on how the roles are numbered.
        QCOMPARE(rows->data(rows->index(0), rows->roleNames().key("personLine")).toString(),
                 QStringLiteral("@maria · онлайн"));
    }

    // The friends on offer are the friends feature's own list: when a
    // relationship changes anywhere and that list is fetched again, the
    // picker shows the new friends, ticks kept.
    void followsTheFriendsList()
    {
        SideFixture f;
        QVERIFY(f.openNew());
        QVERIFY(f.press("friend:103"));
        // The original handler is copied before it is replaced, so the new one can call it and
        // change only its answer: the same friends without 101.
        const Handler real = f.service.handlerFor("GET", "/users/anna/friends");
        f.service.on("GET", "/users/anna/friends", [real](const LoggedRequest &r) {
            FakeResponse answer = real(r);
            Json &friends = (*answer.json)["data"];
            friends.erase(std::remove_if(friends.begin(), friends.end(),
                                         [](const Json &user) { return user.value("id", 0) == 101; }),
                          friends.end());
            return answer;
        });

        // The page itself is not touched here: the new list has to reach it through the provider
        // the friends feature refreshes.
        f.container().read(friendsSyncProvider).afterRelationshipChange();
        QTRY_COMPARE(f.offered(), (QList<qint64>{102, 103, 106, 107, 109, 110, 111, 112}));
        // One request from opening and one from the refresh, so the change leads to a single new
        // fetch.
        QCOMPARE(f.friendRequests().size(), 2);
        QVERIFY(f.in("friend:103")->property("checked").toBool());
        QCOMPARE(f.value("createButton", "label").toString(), QStringLiteral("Создать беседу (1)"));
    }

    void nothingTickedSendsNothing()
    {
        SideFixture f;
        QVERIFY(f.openNew());
        QVERIFY(f.press("createButton"));
        QCOMPARE(f.lastToast(), NewConversationPage::nobodySelectedText);
        // A request that must not be sent cannot be awaited, so a stray one gets a moment to show
        // up before the count is checked.
        QTest::qWait(100);
        QCOMPARE(f.creates(), 0);
    }

    // Ticks stay while the search hides a ticked friend; the group is made
    // of both, in the order they were ticked, and opens where the window's
    // width says.
    void ticksSurviveSearch_data()
    {
        QTest::addColumn<int>("width");
        // The two widths lie on either side of the 900 at which the expectations below switch from
        // selecting the thread to pushing a route.
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 600;
    }
    void ticksSurviveSearch()
    {
        QFETCH(int, width);
        SideFixture f;
        f.moves.depth = 2;
        QVERIFY(f.openNew());
        f.harness->window().resize(width, 800);
        // Ticked against the list's order, 103 before 101, so the array [103, 101] in the request
        // can only come from the order of ticking.
        QVERIFY(f.press("friend:103"));
        QVERIFY(f.press("friend:101"));
        QCOMPARE(f.value("createButton", "label").toString(), QStringLiteral("Создать беседу (2)"));
        QVERIFY(f.in("friend:103")->property("checked").toBool());

        // The spaces around the text check that it is trimmed before it is sent: the query holds
        // just the three letters. Only 101 matches, so the ticked 103 has no row, yet the button
        // still counts 2.
        f.type("friendSearchField", QStringLiteral(" мар "));
        QTRY_COMPARE(f.offered(), QList<qint64>{101});
        QCOMPARE(f.friendRequests().last().queryValue(QStringLiteral("q")), QStringLiteral("мар"));
        QCOMPARE(f.value("createButton", "label").toString(), QStringLiteral("Создать беседу (2)"));
        QVERIFY(f.in("friend:101")->property("checked").toBool());

        // Counted before the group is created, so a larger count afterwards shows that the
        // conversation list was fetched again because of it.
        const int listLoads = f.service.count(QStringLiteral("GET"), QStringLiteral("/conversations"));
        QVERIFY(f.press("createButton"));
        QTRY_COMPARE(f.creates(), 1);
        const Json body = *f.service.last(QStringLiteral("POST"), QStringLiteral("/conversations"))->json;
        QVERIFY(body.at("user_ids") == Json::array({103, 101}));
        // The title field was not touched, and then the key is absent rather than empty.
        QVERIFY(!body.contains("title"));
        QTRY_VERIFY(f.moves.moves.contains(QStringLiteral("pop")));
        QTRY_VERIFY(f.service.count(QStringLiteral("GET"), QStringLiteral("/conversations")) > listLoads);
        if (width >= 900) {
            const auto selected = f.container().read(selectedThreadProvider).key();
            // A selected thread without a conversation id counts as 0 and fails the check, so the
            // selection must carry the id of a real conversation.
            QVERIFY(selected && selected->conversationId.value_or(0) >= 20);
        } else {
            QVERIFY(f.moves.last().startsWith(QStringLiteral("push /messages/c/")));
        }
    }

    // The title goes trimmed, not at all when blank; the field takes 120
    // characters and refuses the 121st.
    void title_data()
    {
        QTest::addColumn<QString>("typed");
        // An empty value here means that the request has no title key at all.
        QTest::addColumn<QString>("sent");
        QTest::newRow("blank") << "    " << "";
        QTest::newRow("trimmed") << "  Поход  " << "Поход";
        QTest::newRow("120") << QString(120, QLatin1Char('a')) << QString(120, QLatin1Char('a'));
        QTest::newRow("121") << QString(121, QLatin1Char('b')) << QString(120, QLatin1Char('b'));
    }
    void title()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        SideFixture f;
        QVERIFY(f.openNew());
        // The text belongs to an input inside titleField, reached through its field property, so
        // it is set there and not on the outer item.
        auto *field = qvariant_cast<QObject *>(f.value("titleField", "field"));
        QVERIFY(field);
        field->setProperty("text", typed);
        // The page keeps the title as typed, cut to 120 characters but not trimmed. The padded
        // title has 9 characters here and 5 in the request, so trimming happens only on sending;
        // the one of 121 is already down to 120 at this point.
        QCOMPARE(f.newPage()->title().size(), qMin<qsizetype>(typed.size(), 120));
        QVERIFY(f.press("friend:102"));
        QVERIFY(f.press("createButton"));
        QTRY_COMPARE(f.creates(), 1);
        const Json body = *f.service.last(QStringLiteral("POST"), QStringLiteral("/conversations"))->json;
        if (sent.isEmpty())
            QVERIFY(!body.contains("title"));
        else
            QCOMPARE(QString::fromStdString(body.at("title").get<std::string>()), sent);
    }

    void createFailureIsShown()
    {
        SideFixture f;
        f.service.on("POST", "/conversations", FakeResponse::withStatus(422, Json{{"message", "Слишком много бесед."}}));
        QVERIFY(f.openNew());
        QVERIFY(f.press("friend:102"));
        QVERIFY(f.press("createButton"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Слишком много бесед."));
        // After the refusal the page is no longer busy, and with no move recorded it has not been
        // left either.
        QVERIFY(!f.newPage()->busy());
        QVERIFY(f.moves.moves.isEmpty());
    }

    // One friend, handed back at once; those excluded are not offered, and
    // there is neither title nor button.
    void pickOne()
    {
        SideFixture f;
        QVERIFY(f.signIn());
        // Two of the nine friends are excluded, and the other seven keep their order.
        QVERIFY(f.openSheet(QStringLiteral("FriendPickerSheet.qml"), {{"excludedIds", numbers({101, 103})}}));
        QTRY_COMPARE(f.newPage()->view(), NewConversationPage::Rows);
        QCOMPARE(f.offered(), (QList<qint64>{102, 106, 107, 109, 110, 111, 112}));
        QCOMPARE(f.value("newConversationHeader", "title").toString(), QStringLiteral("Добавить участника"));
        QVERIFY(!f.visible("titleField"));
        QVERIFY(!f.visible("createButton"));
        // Checked with onScreen because a tick held outside the window would still call itself
        // visible.
        QVERIFY(!onScreen(f.sheet, QStringLiteral("friendTick")));
        QVERIFY(f.press("friend:109"));
        QTRY_VERIFY(f.result.has_value());
        QCOMPARE(f.result->value<User>().id, 109);
        QCOMPARE(f.result->value<User>().usernameOrEmpty(), QStringLiteral("kate"));
    }

    void pickerClosedGivesNothing()
    {
        SideFixture f;
        QVERIFY(f.signIn());
        QVERIFY(f.openSheet(QStringLiteral("FriendPickerSheet.qml"), {}));
        QTRY_COMPARE(f.newPage()->view(), NewConversationPage::Rows);
        QVERIFY(f.press("pickerBack"));
        QTRY_VERIFY(f.result.has_value());
        // The callback did run, but with an invalid value. This is how the opener tells a closed
        // picker from a chosen friend.
        QVERIFY(!f.result->isValid());
    }

    void nobodyLeftToCall()
    {
        SideFixture f;
        // The service still returns all nine friends; it is the exclusion that leaves no rows. The
        // page must then show Empty, not an empty Rows view.
        QVERIFY(f.openNew({{"excludedIds", numbers(kFriends)}, {"addMember", true}}));
        QCOMPARE(f.newPage()->view(), NewConversationPage::Empty);
        QVERIFY(f.shown("friendsEmpty"));
        QCOMPARE(f.value("friendsEmpty", "title").toString(), QStringLiteral("Некого позвать"));
        QCOMPARE(f.value("friendsEmpty", "subtitle").toString(), QStringLiteral("В беседу можно звать только друзей."));
    }

    // Without a user name there are no friends to ask for: the list says so
    // and nothing goes to "/users//friends".
    void userWithoutUsername()
    {
        // The same user id, but with no username key, so the path of the friends request cannot be
        // built.
        SideFixture f(Json{{"id", 1}, {"name", "Анна Смирнова"}});
        QVERIFY(f.openNew());
        QCOMPARE(f.newPage()->view(), NewConversationPage::Failed);
        QVERIFY(f.shown("friendsError"));
        QCOMPARE(f.value("friendsError", "message").toString(), NewConversationPage::noUsernameText);
        // Asking again could not help while the user name is missing, so no retry is offered, and
        // the typing below must not cause a request either.
        QVERIFY(!f.value("friendsError", "canRetry").toBool());
        f.type("friendSearchField", QStringLiteral("ма"));
        QTest::qWait(150);
        QCOMPARE(f.friendRequests().size(), 0);
    }

    void failedListRetries()
    {
        SideFixture f;
        const Handler real = f.service.handlerFor("GET", "/users/anna/friends");
        f.service.on("GET", "/users/anna/friends", FakeResponse::withStatus(500, Json{{"message", "Сервис прилёг."}}));
        QVERIFY(f.openNew());
        QCOMPARE(f.newPage()->view(), NewConversationPage::Failed);
        QCOMPARE(f.value("friendsError", "message").toString(), QStringLiteral("Сервис прилёг."));
        // The working handler goes back before the retry, so the same page recovers without being
        // opened again.
        f.service.on("GET", "/users/anna/friends", real);
        QVERIFY(QMetaObject::invokeMethod(f.in("friendsError"), "retry"));
        QTRY_COMPARE(f.newPage()->view(), NewConversationPage::Rows);
    }

    // ---- members

    // The owner may remove everyone but themself; nobody else may remove
    // anyone; everyone may add and leave.
    void whoMayRemove_data()
    {
        // The owner column is checked against the end of each member's line, for every row: the
        // owner must have the mark and the others must not.
        QTest::addColumn<qint64>("conversation");
        QTest::addColumn<QList<qint64>>("members");
        QTest::addColumn<QList<qint64>>("removable");
        QTest::addColumn<qint64>("owner");
        QTest::newRow("own group") << qint64(2) << QList<qint64>{1, 101, 102, 103} << QList<qint64>{101, 102, 103}
                                   << qint64(1);
        QTest::newRow("someone else's") << qint64(8) << QList<qint64>{1, 103, 101} << QList<qint64>{} << qint64(103);
    }
    void whoMayRemove()
    {
        QFETCH(qint64, conversation);
        QFETCH(QList<qint64>, members);
        QFETCH(QList<qint64>, removable);
        QFETCH(qint64, owner);
        SideFixture f;
        QVERIFY(f.signIn());
        QVERIFY(f.openSheet(QStringLiteral("ConversationMembersScreen.qml"), {{"conversationId", conversation}}));
        auto *page = qobject_cast<ConversationMembersPage *>(f.in("membersPage"));
        QTRY_VERIFY(page->hasConversation());
        QCOMPARE(f.value("membersHeader", "title").toString(), QStringLiteral("Участники (%1)").arg(members.size()));
        QVERIFY(f.visible("addMember"));
        QVERIFY(f.visible("leaveConversation"));
        for (qint64 id : members) {
            const QByteArray name = "member:" + QByteArray::number(id);
            auto *row = qobject_cast<QQuickItem *>(f.in(name.constData()));
            QVERIFY(row);
            // The search is limited to one row because the button has the same name in every row.
            const bool hasRemove = onScreen(row, QStringLiteral("removeMember"));
            QCOMPARE(hasRemove, removable.contains(id));
            // Each remove button says whom it removes.
            if (hasRemove)
                QCOMPARE(busName(findItem(row, QStringLiteral("removeMember"))),
                         QStringLiteral("Убрать из беседы: ") + row->property("name").toString());
            QCOMPARE(row->property("line").toString().endsWith(QStringLiteral("владелец")), id == owner);
        }
    }

    void removeAndAdd()
    {
        SideFixture f;
        QVERIFY(f.signIn());
        QVERIFY(f.openSheet(QStringLiteral("ConversationMembersScreen.qml"), {{"conversationId", 2}}));
        auto *page = qobject_cast<ConversationMembersPage *>(f.in("membersPage"));
        QTRY_VERIFY(page->hasConversation());

        auto *dima = qobject_cast<QQuickItem *>(f.in("member:102"));
        // Removal goes out on the click itself, with no dialog to answer, unlike leaving. The
        // member is named by username in the path, whereas adding sends a user_id in the body.
        QVERIFY(QMetaObject::invokeMethod(findItem(dima, QStringLiteral("removeMember")), "clicked"));
        QTRY_COMPARE(f.service.count("DELETE", "/conversations/2/members/dima"), 1);
        QTRY_COMPARE(f.value("membersHeader", "title").toString(), QStringLiteral("Участники (3)"));

        QVERIFY(f.press("addMember"));
        QQuickItem *picker = f.waitForPopup("friendPickerSheet");
        QVERIFY(picker);
        // The picker opens over the member list, while the fixture's lookups stay with the member
        // list, so the picker is searched directly.
        QObject *pickerPage = findObject(picker, QStringLiteral("newConversationPage"));
        QTRY_COMPARE(pickerPage->property("view").toInt(), int(NewConversationPage::Rows));
        // The exclusions follow the current members: 101 still belongs to the group and is not
        // offered, while 102, removed a moment ago, is on offer again.
        QVERIFY(!findObject(picker, QStringLiteral("friend:101")));
        QVERIFY(findObject(picker, QStringLiteral("friend:102")));
        QVERIFY(QMetaObject::invokeMethod(findObject(picker, QStringLiteral("friend:109")), "clicked"));
        QTRY_COMPARE(f.service.count("POST", "/conversations/2/members"), 1);
        QVERIFY(f.service.last("POST", "/conversations/2/members")->json->at("user_id") == 109);
        QTRY_COMPARE(f.value("membersHeader", "title").toString(), QStringLiteral("Участники (4)"));
        QVERIFY(f.in("member:109"));
    }

    // Leaving asks first; then the list closes, the messages screen shows,
    // and the group leaves the list that held it, the archive as the main one.
    void leave_data()
    {
        QTest::addColumn<bool>("archived");
        QTest::newRow("from the main list") << false;
        QTest::newRow("from the archive") << true;
    }
    void leave()
    {
        QFETCH(bool, archived);
        SideFixture f;
        QVERIFY(f.signIn());
        // Archiving has to finish before the list is acquired, so that the archived list already
        // holds the group when it loads.
        if (archived)
            await(f.container().read(messagesRepositoryProvider).archive(8, true));
        const auto list = f.container().acquire(conversationsProvider, archived);
        QTRY_VERIFY(list->model()->loaded() && list->find(8));
        QVERIFY(f.openSheet(QStringLiteral("ConversationMembersScreen.qml"), {{"conversationId", 8}}));
        auto *page = qobject_cast<ConversationMembersPage *>(f.in("membersPage"));
        QTRY_VERIFY(page->hasConversation());
        QVERIFY(f.press("leaveConversation"));
        QTRY_VERIFY(f.dialog());
        QCOMPARE(f.dialog()->property("title").toString(), QStringLiteral("Выйти из беседы?"));
        QCOMPARE(f.dialog()->property("message").toString(),
                 QStringLiteral("Вернуться можно будет только по приглашению участника."));
        QCOMPARE(f.dialog()->property("action").toString(), QStringLiteral("Выйти"));
        // Nothing may be sent while the question is still open; the request follows only the
        // confirming answer.
        QCOMPARE(f.service.count("DELETE", "/conversations/8/members/anna"), 0);
        QVERIFY(f.answerDialog("confirmAction"));
        QTRY_COMPARE(f.service.count("DELETE", "/conversations/8/members/anna"), 1);
        QTRY_VERIFY(f.result.has_value());
        // Checked without waiting, so the move must already be recorded when the popup hands back
        // its result.
        QCOMPARE(f.moves.last(), QStringLiteral("go /messages"));
        QTRY_VERIFY(!list->find(8));
    }

    void conversationNotLoaded()
    {
        SideFixture f;
        QVERIFY(f.signIn());
        QVERIFY(f.openSheet(QStringLiteral("ConversationMembersScreen.qml"), {{"conversationId", 999}}));
        // No condition marks the absence of a conversation, so the test waits a fixed time and
        // then expects the missing state. The title has no count in that case.
        QTest::qWait(300);
        QVERIFY(f.visible("membersMissing"));
        QCOMPARE(f.value("membersMissing", "message").toString(), QStringLiteral("Беседа не загружена"));
        QCOMPARE(f.value("membersHeader", "title").toString(), QStringLiteral("Участники"));
        QVERIFY(!f.visible("addMember"));
    }

    // ---- search in a conversation

    // Short texts ask nothing; a text is searched once typing has paused
    // for 350 ms, whatever came before it.
    void searchAsks_data()
    {
        QTest::addColumn<QStringList>("typing");
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<QStringList>("queries");
        QTest::addColumn<int>("view");
        QTest::newRow("one letter") << QStringList{"П"} << 0 << QStringList{} << int(ConversationSearchPage::Prompt);
        QTest::newRow("two letters") << QStringList{"По"} << 0 << QStringList{"По"}
                                     << int(ConversationSearchPage::Results);
        // With pauses of 200 ms each text arrives before the 350 ms are over and starts them anew.
        // The texts are set at about 0, 200 and 400 ms, so the only search, for the last one, is
        // due at about 750 ms.
        QTest::newRow("typing on") << QStringList{"По", "Пос", "Посм"} << 200 << QStringList{"Посм"}
                                   << int(ConversationSearchPage::Results);
        QTest::newRow("nothing found") << QStringList{"жираф"} << 0 << QStringList{"жираф"}
                                       << int(ConversationSearchPage::Empty);
    }
    void searchAsks()
    {
        QFETCH(QStringList, typing);
        QFETCH(int, gapMs);
        QFETCH(QStringList, queries);
        QFETCH(int, view);
        SideFixture f;
        QVERIFY(f.signIn());
        QVERIFY(f.openSheet(QStringLiteral("ConversationSearchScreen.qml"), {{"conversationId", 1}}));
        auto *field = qobject_cast<QQuickItem *>(f.in("conversationSearchField"));
        QTRY_VERIFY(field->hasActiveFocus());
        QVERIFY(f.visible("searchPrompt"));
        for (const QString &text : typing) {
            field->setProperty("text", text);
            QTest::qWait(gapMs);
        }
        // The loop ends at about 600 ms in the longest case, before any search is due. The 600 ms
        // wait that follows is long enough for the pause to run out and the request to be logged.
        QCOMPARE(f.service.count("GET", "/conversations/1/messages/search"), 0);
        QTest::qWait(600);
        QStringList asked;
        for (const LoggedRequest &r : f.service.requestsTo("GET", "/conversations/1/messages/search"))
            asked << r.queryValue(QStringLiteral("q"));
        QCOMPARE(asked, queries);
        auto *page = qobject_cast<ConversationSearchPage *>(f.in("conversationSearchPage"));
        QTRY_COMPARE(int(page->view()), view);
        if (view == ConversationSearchPage::Prompt) {
            QVERIFY(f.visible("searchPrompt"));
            QCOMPARE(f.value("searchPrompt", "title").toString(), QStringLiteral("Введите слово"));
        }
    }

    // A row shows "Вы" or the sender, the message's line and its time; a
    // tap gives the message's id.
    void tapGivesMessageId()
    {
        SideFixture f;
        QVERIFY(f.signIn());
        QVERIFY(f.openSheet(QStringLiteral("ConversationSearchScreen.qml"), {{"conversationId", 1}}));
        f.in("conversationSearchField")->setProperty("text", QStringLiteral("фото"));
        auto *page = qobject_cast<ConversationSearchPage *>(f.in("conversationSearchPage"));
        QTRY_COMPARE(page->view(), ConversationSearchPage::Results);
        const QList<Message> found = page->found();
        // At least two hits are needed so that the last one, tapped below, differs from the first;
        // otherwise a page that gives the first id each time would pass.
        QVERIFY(found.size() >= 2);
        for (const Message &m : found) {
            const QVariantMap row = ConversationSearchPage::rowOf(m);
            QCOMPARE(row.value("title").toString(), m.isMine ? QStringLiteral("Вы") : QStringLiteral("Мария Иванова"));
            QVERIFY(!row.value("time").toString().isEmpty());
        }
        const qint64 chosen = found.last().id;
        // The row may be created after the page reports its results, so it is awaited before the
        // tap.
        QTRY_VERIFY(f.in(QByteArray("searchHit:" + QByteArray::number(chosen)).constData()));
        QVERIFY(f.press(QByteArray("searchHit:" + QByteArray::number(chosen)).constData()));
        QTRY_VERIFY(f.result.has_value());
        QCOMPARE(f.result->toLongLong(), chosen);
    }

    // Of two searches the later one's answer is shown, whichever comes
    // last; a failure offers to search again.
    void laterSearchWins()
    {
        SideFixture f;
        QVERIFY(f.signIn());
        const Handler real = f.service.handlerFor("GET", "/conversations/1/messages/search");
        f.service.on("GET", "/conversations/1/messages/search", [real](const LoggedRequest &r) {
            FakeResponse answer = real(r);
            // The first search is answered after 900 ms and the second after 50 ms, so the answers
            // arrive in the reverse order of the requests.
            answer.delayMs = r.queryValue(QStringLiteral("q")) == QStringLiteral("фото") ? 900 : 50;
            return answer;
        });
        ConversationSearchPage page;
        page.setConversationId(1);
        page.start();
        page.setText(QStringLiteral("фото"));
        // The first request must be on its way before the text changes. Changed earlier, the text
        // would just restart the typing pause and only one search would be sent.
        QTRY_COMPARE(f.service.count("GET", "/conversations/1/messages/search"), 1);
        page.setText(QStringLiteral("музей"));
        QTRY_COMPARE(page.view(), ConversationSearchPage::Results);
        const QList<Message> museum = page.found();
        QVERIFY(!museum.isEmpty());
        for (const Message &m : museum)
            QVERIFY2(m.bodyOrEmpty().contains(QStringLiteral("музей")), qPrintable(m.bodyOrEmpty()));
        // Outlasts the 900 ms of the first answer, which was asked for earlier still, so that
        // answer has arrived by the time the list is compared again.
        QTest::qWait(1000);
        QCOMPARE(page.found(), museum);

        f.service.on("GET", "/conversations/1/messages/search", FakeResponse::withStatus(500, Json{{"message", "Поиск недоступен."}}));
        page.setText(QStringLiteral("кофе"));
        QTRY_COMPARE(page.view(), ConversationSearchPage::Failed);
        QCOMPARE(page.errorMessage(), QStringLiteral("Поиск недоступен."));
        f.service.on("GET", "/conversations/1/messages/search", real);
        page.retry();
        // Checked at once: retry leaves the failure on view until the new answer arrives.
        QCOMPARE(page.view(), ConversationSearchPage::Failed);
        QTRY_COMPARE(page.view(), ConversationSearchPage::Results);
    }

    // An answer for a screen that has gone lands nowhere.
    void answerAfterCloseIsDropped()
    {
        SideFixture f;
        QVERIFY(f.signIn());
        const Handler real = f.service.handlerFor("GET", "/conversations/1/messages/search");
        f.service.on("GET", "/conversations/1/messages/search", [real](const LoggedRequest &r) {
            FakeResponse answer = real(r);
            // The delay leaves room to close the popup between the request and its answer.
            answer.delayMs = 400;
            return answer;
        });
        QVERIFY(f.openSheet(QStringLiteral("ConversationSearchScreen.qml"), {{"conversationId", 1}}));
        f.in("conversationSearchField")->setProperty("text", QStringLiteral("фото"));
        QTRY_COMPARE(f.service.count("GET", "/conversations/1/messages/search"), 1);
        QVERIFY(QMetaObject::invokeMethod(f.sheet, "close"));
        // The pointer turns null only when the popup is really destroyed, not merely hidden, so
        // the answer that follows finds no page.
        QTRY_VERIFY(!f.sheet);
        QTest::qWait(600);
        QVERIFY(f.result.has_value());
        // The late answer must not replace the result of closing, which stays the invalid value.
        QVERIFY(!f.result->isValid());
    }
};

// The test class is declared in this source file, so its moc output is included after it, at the
// very end.
QTEST_MAIN(TestConversationSideScreens)
#include "tst_conversation_side_screens.moc"
