// Renders the person menu, the lists sheet (lists, none yet, failed, the new
// list prompt over it) and the friend lists screens (the lists, none yet, a
// list's menu and the delete question, a list's members with and without a
// search, a list that is gone) against the seeded fake service, in both
// themes, wide and narrow, to PNG files under $PELM_SHOT_DIR for a look by
// eye. Skipped when it is unset.
#include "core/models/user.h"
#include "features/friends/presentation/person_menu.h"
#include "support/fake_messages.h"
#include "support/fake_people.h"
#include "support/fake_service.h"
#include "support/item_finder.h"
#include "support/qml_harness.h"
#include "support/shots.h"
#include "support/test_support.h"

#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

// The person the menu and the lists sheet are opened for. Only the id, name and username are set;
// the other fields keep their defaults.
User maria()
{
    User user;
    user.id = 101;
    user.name = QStringLiteral("Мария Иванова");
    user.username = QStringLiteral("maria");
    return user;
}

// Emits the target's "clicked" by name through the meta-object system, with no mouse event, so the
// item's place on screen does not matter. A name that is not found is passed over without a word,
// and the shot then shows the state as it was before the press.
void press(QObject *root, const QString &name)
{
    if (QObject *target = findObject(root, name))
        QMetaObject::invokeMethod(target, "clicked");
}

// The item that holds the content of the popup of that name, when open.
QQuickItem *popupContent(QQuickItem *view, const QString &name)
{
    if (!view->window())
        return nullptr;
    // The search starts at the window's content item and not at the view, because Qt Quick
    // Controls puts open popups in the window's overlay, outside the view's own tree.
    for (QObject *found : findAll(view->window()->contentItem(), name)) {
        // Several popups may share the name, so the open one is chosen. Qt sets "opened" only
        // after the enter transition has ended, so a popup still sliding in is not found; callers
        // wait first.
        if (found->property("opened").toBool())
            return found->property("contentItem").value<QQuickItem *>();
    }
    return nullptr;
}

} // namespace

// Each data row is one state, and its name drives everything in render(): what the service
// answers, what is created and what is pressed before the shot.
class TestPersonMenuShots : public QObject {
    Q_OBJECT
private slots:
    void render_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("file");
        // An empty file name marks the states that have no screen of their own and need something
        // to open over.
        const QString host;
        QTest::newRow("menu") << "menu" << host;
        QTest::newRow("lists sheet") << "sheet" << host;
        QTest::newRow("lists sheet, none yet") << "sheetEmpty" << host;
        QTest::newRow("lists sheet, failed") << "sheetFailed" << host;
        QTest::newRow("new list prompt") << "sheetNewList" << host;
        QTest::newRow("lists screen") << "screen" << "FriendListsScreen.qml";
        QTest::newRow("lists screen, none yet") << "screenEmpty" << "FriendListsScreen.qml";
        QTest::newRow("a list's menu") << "screenMenu" << "FriendListsScreen.qml";
        QTest::newRow("delete question") << "screenDelete" << "FriendListsScreen.qml";
        QTest::newRow("members") << "members" << "FriendListMembersScreen.qml";
        QTest::newRow("members, searched") << "membersSearch" << "FriendListMembersScreen.qml";
        QTest::newRow("members, list gone") << "membersGone" << "FriendListMembersScreen.qml";
    }

    void render()
    {
        if (shotDir().isEmpty())
            QSKIP("PELM_SHOT_DIR is not set");
        QFETCH(QString, state);
        QFETCH(QString, file);
        noProxy();
        FakeService service;
        service.makeCurrent();
        installSeededInbox(service, QStringLiteral("token"));
        installPeople(service, annaBehind(QStringLiteral("token")));
        // Registered after the seeded answers so that these take over "/friend-lists". The suffix
        // covers both sheetEmpty and screenEmpty.
        if (state.endsWith(QLatin1String("Empty")))
            service.on("GET", "/friend-lists", FakeResponse::ok(Json{{"data", Json::array()}}));
        else if (state == QLatin1String("sheetFailed"))
            service.on("GET", "/friend-lists",
                       FakeResponse::withStatus(503, Json{{"message", "Сервис на обслуживании. Загляните позже."}}));

        ShotOptions options;
        options.token = QStringLiteral("token");
        options.settleMs = 900;
        // The first callback creates the view, the second brings it to the state. Both capture
        // locals of render() by reference, so they must not be kept past this call. The state also
        // names the shots, as in "PersonMenu-sheetEmpty".
        renderShots(
            QStringLiteral("PersonMenu-") + state,
            [&file, &state](QmlHarness &harness) -> QQuickItem * {
                // The menu and the sheet open over a bare rectangle in the theme's background
                // colour.
                if (file.isEmpty())
                    return qobject_cast<QQuickItem *>(
                        harness.createFromText("import QtQuick\nimport Pelm.Theme\n"
                                               "Rectangle { color: Theme.colors.background }\n"));
                QVariantMap properties;
                // "members" and "membersSearch" show list 4, while "membersGone" asks for 99 to
                // get the screen of a missing list. The other screens get no properties.
                if (state.startsWith(QLatin1String("members")))
                    properties.insert(QStringLiteral("listId"), state == QLatin1String("membersGone") ? 99 : 4);
                return qobject_cast<QQuickItem *>(harness.create(QmlHarness::moduleUrl(file), properties));
            },
            [&state](QQuickItem *view) {
                if (state == QLatin1String("menu")) {
                    showPersonMenu(view, maria(), view, {});
                } else if (state.startsWith(QLatin1String("sheet"))) {
                    // The sheet states open the same way; the empty and failed ones differ only in
                    // what the service answers.
                    showListsSheet(view, maria(), view);
                    if (state == QLatin1String("sheetNewList")) {
                        // The sheet must be fully open before popupContent() can find it. Without
                        // the wait the prompt would not be asked for.
                        QTest::qWait(600);
                        press(popupContent(view, QStringLiteral("listsSheet")), QStringLiteral("menuItem_newList"));
                    }
                } else if (state == QLatin1String("screenMenu") || state == QLatin1String("screenDelete")) {
                    // The button is looked for inside the row of list 4, since other rows may hold
                    // a button of the same name.
                    QQuickItem *row = findVisibleItem(view, QStringLiteral("list:4"));
                    press(row, QStringLiteral("listMenuButton"));
                    if (state == QLatin1String("screenDelete")) {
                        // The row's menu needs its opening time too, or its delete item would not
                        // be found.
                        QTest::qWait(300);
                        press(popupContent(view, QStringLiteral("appMenu")), QStringLiteral("menuItem_delete"));
                    }
                } else if (state == QLatin1String("membersSearch")) {
                    // The text is set as a property, without key events, so the search has to
                    // follow changes of the text itself.
                    if (QObject *field = findObject(view, QStringLiteral("memberSearchField")))
                        field->setProperty("text", QStringLiteral("ма"));
                }
            },
            options);
    }
};

// Qt Quick items need a GUI application, which the guiless test main would not create.
QTEST_MAIN(TestPersonMenuShots)
#include "tst_person_menu_shots.moc"
