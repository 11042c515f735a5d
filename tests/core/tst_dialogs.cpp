// The confirmation dialog, the prompt sheet and the menu sheet, opened the
// way views open them and driven by pointer and keyboard: what each one
// hands back to its caller.
#include "core/widgets/dialogs.h"
#include "core/widgets/icon_image_provider.h"
#include "support/qml_harness.h"

#include <QFontMetricsF>
#include <QPointer>
#include <QQuickItem>
#include <QTest>

using namespace pelm::testing;

namespace {

// Opens each kind of dialog the way a view does and drives it with pointer and keys, then checks
// what reached the caller. This scene is the caller: its functions pass record as the callback,
// and record keeps the value, its JavaScript type and a count of calls. Tests start an action,
// wait for the count to reach 1 and then read the rest. The type is kept because undefined and an
// empty string look the same once C++ reads them as a QString.
const QByteArray kScene = R"(
import QtQuick
import Pelm

Item {
    id: root
    width: 1280
    height: 800

    property var result: "unset"
    property string resultType: ""
    property int calls: 0
    property int actionRuns: 0
    property var dialog: null

    function record(value) {
        root.result = value
        root.resultType = typeof value
        root.calls += 1
    }
    function openConfirm(options) { dialog = Dialogs.confirmDialog(root, options, record) }
    function openConfirmShortcut(text, options) { dialog = Dialogs.confirm(root, text, options, record) }
    function openPrompt(options) { dialog = Dialogs.promptSheet(root, options, record) }
    function openMenu(entries) { dialog = Dialogs.showAppMenu(root, entries, record) }
    function openDemoMenu() { openDemoMenuFrom(root) }
    function openDemoMenuFrom(context) {
        dialog = Dialogs.showAppMenu(context, [
            { label: "Изменить", icon: "edit", key: "edit" },
            { label: "Закрепить", icon: "pin", key: "pin", enabled: false },
            { divider: true },
            { label: "Удалить", icon: "trash", key: "delete", tone: MenuTone.danger,
              action: function() { root.actionRuns += 1 } }
        ], record)
    }

    // A view of its own that asks and then goes away.
    property Item asker: null
    Component { id: askerComponent; Item {} }
    function openMenuFromAsker() {
        asker = askerComponent.createObject(root)
        openDemoMenuFrom(asker)
    }
    function dropAsker() { asker.destroy() }
}
)";

// A stack view of pages, each with a view deep inside that asks.
const QByteArray kStackScene = R"(
import QtQuick
import QtQuick.Controls.Basic
import Pelm

StackView {
    id: stack
    width: 1280
    height: 800

    property int calls: 0
    property var dialog: null

    function record(value) { stack.calls += 1 }
    function popTop() { pop() }
    function openFromTop() {
        const asker = stack.currentItem.children[0].children[0]
        dialog = Dialogs.confirmDialog(asker, { action: "Удалить", message: "Удалить запись?" }, record)
    }

    Component {
        id: page
        Rectangle {
            color: "#FFFFFF"
            Item { Item { width: 10; height: 10 } }
        }
    }

    initialItem: page
    Component.onCompleted: push(page, {}, StackView.Immediate)
}
)";

} // namespace

// Each test function, and each row of a data-driven one, runs against its own window, engine and
// scene from init. The helpers at the end build on each other: open starts a dialog and waits for
// it, item finds a part of it, and click and type act on it as a user would.
class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Uses the library, so that it is loaded and its QML module registered.
        QVERIFY(pelm::Dialogs::staticMetaObject.className());
    }

    void init()
    {
        // A new engine and scene for each run put the call counters back to zero and leave no
        // dialog of an earlier test on screen.
        m_harness = std::make_unique<QmlHarness>();
        // The engine is new each time, so the provider has to be registered again, and before the
        // scene is created on that engine.
        pelm::registerIconProvider(&m_harness->engine());
        m_harness->window().show();
        m_harness->window().requestActivate();
        // An item gets active focus only in an active window, and the keyboard tests wait for that
        // focus; without this step they would time out.
        QVERIFY(QTest::qWaitForWindowActive(&m_harness->window()));
        // The cast gives null when the QML text fails to load or its root is no item; the
        // harness's errors then go into the failure message.
        m_root = qobject_cast<QQuickItem *>(m_harness->createFromText(kScene));
        QVERIFY2(m_root, qPrintable(m_harness->lastErrors.join('\n')));
    }

    void cleanup()
    {
        // Qt Test calls cleanup after a failed test too, so an early return from a QVERIFY leaves
        // no window behind for the next run.
        m_harness.reset();
    }

    // The three ways of declining must all give false, not undefined as the prompt and the menu do
    // when dismissed.
    void confirmGivesTrueOnlyForTheAction_data()
    {
        // Holds either the name of the button to click or a word for a gesture; the test's final
        // else branch takes any other word as an item name.
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("expected");
        QTest::newRow("action") << "confirmAction" << true;
        QTest::newRow("cancel") << "confirmCancel" << false;
        QTest::newRow("tap outside") << "outside" << false;
        QTest::newRow("escape") << "escape" << false;
    }

    void confirmGivesTrueOnlyForTheAction()
    {
        QFETCH(QString, how);
        QFETCH(bool, expected);
        QObject *dialog = open("openConfirm", QVariantMap{{"action", "Выйти"}, {"message", "Выйти из аккаунта?"},
                                                         {"title", "Выход"}, {"danger", false}});
        QVERIFY(dialog);
        QCOMPARE(textOf(dialog, "confirmTitle"), QStringLiteral("Выход"));
        QVERIFY(item(dialog, "confirmTitle")->isVisible());
        // The point near the top left corner lies outside the dialog, so the press lands beside it
        // and counts as dismissal.
        if (how == "outside")
            clickAt(QPoint(5, 5));
        else if (how == "escape")
            QTest::keyClick(&m_harness->window(), Qt::Key_Escape);
        else
            click(item(dialog, how));
        // The answer need not have arrived when the click returns, so the count is polled before
        // the result is read.
        QTRY_COMPARE(m_root->property("calls").toInt(), 1);
        // Without the type check a dismissal that handed back undefined would pass as well, since
        // toBool gives false for it too.
        QCOMPARE(m_root->property("resultType").toString(), QStringLiteral("boolean"));
        QCOMPARE(m_root->property("result").toBool(), expected);
    }

    // The text passed to the shortcut changes its place: alone it is the message and the title
    // stays empty, but when the options bring a message of their own, the text becomes the title
    // above it.
    void confirmShortcut_data()
    {
        QTest::addColumn<QVariantMap>("options");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("action");
        QTest::newRow("text only") << QVariantMap{} << "" << "Удалить запись?" << "Удалить";
        QTest::newRow("with message")
            << QVariantMap{{"message", "Это нельзя отменить."}} << "Удалить запись?" << "Это нельзя отменить."
            << "Удалить";
        QTest::newRow("own action") << QVariantMap{{"action", "Убрать"}} << "" << "Удалить запись?" << "Убрать";
    }

    void confirmShortcut()
    {
        QFETCH(QVariantMap, options);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, action);
        QObject *dialog = open("openConfirmShortcut", QStringLiteral("Удалить запись?"), options);
        QVERIFY(dialog);
        // No row sets danger, so this checks the shortcut's own default.
        QCOMPARE(dialog->property("danger").toBool(), true);
        QCOMPARE(dialog->property("action").toString(), action);
        QCOMPARE(item(dialog, "confirmTitle")->isVisible(), !title.isEmpty());
        QCOMPARE(textOf(dialog, "confirmTitle"), title);
        QCOMPARE(textOf(dialog, "confirmMessage"), message);
        click(item(dialog, "confirmAction"));
        QTRY_COMPARE(m_root->property("calls").toInt(), 1);
        QCOMPARE(m_root->property("result").toBool(), true);
    }

    // Blank text does not count as input: three spaces leave the action disabled, and typing a
    // name enables it. The result comes back trimmed.
    void promptEnablesActionOnTrimmedText()
    {
        QObject *dialog = open("openPrompt", QVariantMap{{"title", "Название"}, {"maxLength", 50}, {"initial", "   "}});
        QVERIFY(dialog);
        QQuickItem *action = item(dialog, "sheetAction");
        QVERIFY(!action->isEnabled());
        // Simulated keys go to whichever item has focus, so typing any earlier could lose the
        // first letters.
        QTRY_VERIFY(item(dialog, "promptField")->hasActiveFocus());
        type("Anna ");
        QVERIFY(action->isEnabled());
        // The counter takes the untrimmed text: three initial spaces and the five characters of
        // "Anna " make 8, though the result has only 4.
        QCOMPARE(textOf(dialog, "promptCounter"), QStringLiteral("8/50"));
        click(action);
        QTRY_COMPARE(m_root->property("calls").toInt(), 1);
        QCOMPARE(m_root->property("result").toString(), QStringLiteral("Anna"));
    }

    // Submitting an empty text and cancelling must stay distinct for the caller: the first gives
    // an empty string, the second undefined.
    void promptResults_data()
    {
        QTest::addColumn<QVariantMap>("options");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("expected");
        const QVariantMap empty{{"maxLength", 20}, {"allowEmpty", true}};
        QTest::newRow("empty allowed, submitted") << empty << "sheetAction" << "string" << "";
        QTest::newRow("empty allowed, cancelled") << empty << "sheetCancel" << "undefined" << "";
        QTest::newRow("tap outside") << QVariantMap{{"maxLength", 20}, {"initial", "x"}} << "outside" << "undefined"
                                     << "";
        QTest::newRow("enter submits a single line")
            << QVariantMap{{"maxLength", 20}, {"initial", "  Анна  "}} << "enter" << "string" << "Анна";
        QTest::newRow("escape") << QVariantMap{{"maxLength", 20}, {"initial", "x"}} << "escape" << "undefined" << "";
    }

    void promptResults()
    {
        QFETCH(QVariantMap, options);
        QFETCH(QString, how);
        QFETCH(QString, type);
        QFETCH(QString, expected);
        QObject *dialog = open("openPrompt", options);
        QVERIFY(dialog);
        QTRY_VERIFY(item(dialog, "promptField")->hasActiveFocus());
        if (how == "outside")
            clickAt(QPoint(5, 5));
        else if (how == "enter")
            QTest::keyClick(&m_harness->window(), Qt::Key_Return);
        else if (how == "escape")
            QTest::keyClick(&m_harness->window(), Qt::Key_Escape);
        else
            click(item(dialog, how));
        QTRY_COMPARE(m_root->property("calls").toInt(), 1);
        QCOMPARE(m_root->property("resultType").toString(), type);
        // For undefined there is no text to compare; the type check above has already settled the
        // row.
        if (type == "string")
            QCOMPARE(m_root->property("result").toString(), expected);
    }

    void promptLayoutOptions_data()
    {
        QTest::addColumn<QVariantMap>("options");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<bool>("counter");
        QTest::addColumn<int>("roomLines");
        // A maxLines above one makes the prompt use promptArea; the prompts opened without it use
        // promptField. Tests have to look up the matching item.
        const QVariantMap base{{"maxLength", 5000}, {"allowEmpty", true}, {"maxLines", 5}};
        QTest::newRow("default: counter and the pair of buttons") << base << false << true << 1;
        QVariantMap wide = base;
        // Changes only the copy; base keeps its values for the first row. Keys already present
        // would be replaced.
        wide.insert({{"wideAction", true}, {"showCounter", false}, {"minLines", 2}});
        QTest::newRow("one wide action, no counter, two lines of room") << wide << true << false << 2;
    }

    void promptLayoutOptions()
    {
        QFETCH(QVariantMap, options);
        QFETCH(bool, wide);
        QFETCH(bool, counter);
        QFETCH(int, roomLines);
        QObject *dialog = open("openPrompt", options);
        QVERIFY(dialog);
        QQuickItem *area = item(dialog, "promptArea");
        QTRY_VERIFY(area->hasActiveFocus());
        QCOMPARE(item(dialog, "promptCounter")->isVisible(), counter);
        QCOMPARE(item(dialog, "sheetCancel")->isVisible(), !wide);
        // The two layouts submit through different buttons, so the lookup depends on the row.
        QQuickItem *submit = item(dialog, wide ? "promptSubmit" : "sheetAction");
        QVERIFY(submit->isVisible());
        QVERIFY(submit->isEnabled()); // an empty comment is allowed
        // The wide button spans the sheet's width less 40 in all.
        if (wide)
            QCOMPARE(submit->width(), dialog->property("width").toReal() - 40);
        else
            QVERIFY(!item(dialog, "promptSubmit")->isVisible());
        // The field's box: one line for an empty text unless more room is asked for.
        const qreal lineHeight = QFontMetricsF(area->property("font").value<QFont>()).height();
        const qreal padding = area->property("topPadding").toReal() + area->property("bottomPadding").toReal();
        const qreal box = item(dialog, "promptAreaBox")->height();
        // The height must hold the asked lines but not one more, with 1 allowed for rounding. With
        // padding 16 and a line height of 20, two lines accept a box from 55 up to, but not
        // including, 76.
        QVERIFY2(box >= padding + roomLines * lineHeight - 1 && box < padding + (roomLines + 1) * lineHeight,
                 qPrintable(QString::number(box)));
        click(submit);
        QTRY_COMPARE(m_root->property("calls").toInt(), 1);
        QCOMPARE(m_root->property("resultType").toString(), QStringLiteral("string"));
        QCOMPARE(m_root->property("result").toString(), QString());
    }

    // In a multi-line prompt Return goes into the text, whereas in the single-line one it submits;
    // only the button ends this prompt.
    void multilinePromptKeepsEnterAsLineBreak()
    {
        QObject *dialog = open("openPrompt", QVariantMap{{"maxLength", 5}, {"maxLines", 3}});
        QVERIFY(dialog);
        QQuickItem *area = item(dialog, "promptArea");
        QTRY_VERIFY(area->hasActiveFocus());
        type("ab");
        QTest::keyClick(&m_harness->window(), Qt::Key_Return);
        // "ab" and the line break already take 3 of the 5 characters, so c and d fit and e, f and
        // g are dropped.
        type("cdefg");
        // Nothing is expected to happen, so there is no condition to poll; the pause gives an
        // unwanted close or callback time to show itself.
        QTest::qWait(50);
        QVERIFY(dialog->property("visible").toBool());
        QCOMPARE(m_root->property("calls").toInt(), 0);
        QCOMPARE(area->property("text").toString(), QStringLiteral("ab\ncd")); // held at the maximum length
        click(item(dialog, "sheetAction"));
        QTRY_COMPARE(m_root->property("calls").toInt(), 1);
        QCOMPARE(m_root->property("result").toString(), QStringLiteral("ab\ncd"));
    }

    // Choosing an entry does two things: the callback gets the entry's key, and the entry's own
    // action function, if it has one, runs. Here both are counted separately.
    void menuGivesTheChosenKey()
    {
        QObject *dialog = open("openDemoMenu");
        QVERIFY(dialog);
        QCOMPARE(item(dialog, "menuItem_delete")->property("tone").toInt(), int(pelm::MenuTone::danger));
        // This entry names no tone in the scene, so the check covers the default.
        QCOMPARE(item(dialog, "menuItem_edit")->property("tone").toInt(), int(pelm::MenuTone::normal));
        click(item(dialog, "menuItem_delete"));
        QTRY_COMPARE(m_root->property("calls").toInt(), 1);
        QCOMPARE(m_root->property("result").toString(), QStringLiteral("delete"));
        QCOMPARE(m_root->property("actionRuns").toInt(), 1);
    }

    // A dismissed menu still calls back once, with undefined, so the caller learns that it has
    // closed.
    void menuDismissedGivesNoKey_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("tap outside") << "outside";
        QTest::newRow("escape") << "escape";
    }

    void menuDismissedGivesNoKey()
    {
        QFETCH(QString, how);
        QObject *dialog = open("openDemoMenu");
        QVERIFY(dialog);
        if (how == "outside")
            clickAt(QPoint(5, 5));
        else
            QTest::keyClick(&m_harness->window(), Qt::Key_Escape);
        QTRY_COMPARE(m_root->property("calls").toInt(), 1);
        QCOMPARE(m_root->property("resultType").toString(), QStringLiteral("undefined"));
        QCOMPARE(m_root->property("actionRuns").toInt(), 0);
    }

    // A click on a disabled entry neither chooses it nor closes the menu, and the caller hears
    // nothing.
    void disabledMenuEntryDoesNothing()
    {
        QObject *dialog = open("openDemoMenu");
        QVERIFY(dialog);
        click(item(dialog, "menuItem_pin"));
        QTest::qWait(50);
        QVERIFY(dialog->property("visible").toBool());
        QCOMPARE(m_root->property("calls").toInt(), 0);
    }

    // The callback belongs to the scene's root, which outlives the asker. A call made after the
    // asker has gone would therefore still be counted, and the zero at the end means something.
    void callerThatHasGoneHearsNothing()
    {
        QObject *dialog = open("openMenuFromAsker");
        QVERIFY(dialog);
        // QPointer turns null when its object is destroyed, so the test can watch both objects go
        // without touching freed memory.
        QPointer<QObject> guard(dialog);
        QPointer<QQuickItem> asker = m_root->property("asker").value<QQuickItem *>();
        QVERIFY(asker);
        // The asking view goes while its menu is still open (a screen closed
        // behind it); the sheet still closes and is cleaned up.
        QMetaObject::invokeMethod(m_root, "dropAsker");
        // destroy() in QML deletes the object later, from the event loop, hence the wait before
        // clicking.
        QTRY_VERIFY(asker.isNull());
        click(item(dialog, "menuItem_edit"));
        // The count is read only once the dialog itself is gone, when it can no longer call back.
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(m_root->property("calls").toInt(), 0);
    }

    // The sheets' top corners are rounded by 16, their bottom ones square.
    void sheetCorners_data()
    {
        QTest::addColumn<QString>("method");
        QTest::newRow("prompt") << "openPrompt";
        QTest::newRow("menu") << "openDemoMenu";
    }

    void sheetCorners()
    {
        QFETCH(QString, method);
        // The argument lists differ because openDemoMenu takes none; open must be given exactly
        // what the QML function declares.
        QObject *dialog = method == "openPrompt" ? open("openPrompt", QVariantMap{{"maxLength", 20}})
                                                 : open("openDemoMenu");
        QVERIFY(dialog);
        auto *background = dialog->property("background").value<QQuickItem *>();
        QVERIFY(background);
        QCOMPARE(background->property("radius").toReal(), 16.0);
    }

    // A dialog goes with the page that opened it: popped pages leave no
    // question behind, and nobody is called back.
    void dialogGoesWithItsPage_data()
    {
        QTest::addColumn<bool>("toldByStack");
        QTest::newRow("page destroyed") << false;
        QTest::newRow("page leaving") << true;
    }

    void dialogGoesWithItsPage()
    {
        QFETCH(bool, toldByStack);
        // This scene has its own dialog and calls properties, so the open helper, which works on
        // m_root, cannot be used here.
        auto *stack = qobject_cast<QQuickItem *>(m_harness->createFromText(kStackScene));
        QVERIFY2(stack, qPrintable(m_harness->lastErrors.join('\n')));
        // The initial page and the one pushed on completion make two. The second is needed because
        // a StackView does not pop its last page.
        QTRY_COMPARE(stack->property("depth").toInt(), 2);
        QPointer<QQuickItem> page = stack->property("currentItem").value<QQuickItem *>();
        QVERIFY(QMetaObject::invokeMethod(stack, "openFromTop"));
        QPointer<QObject> dialog = stack->property("dialog").value<QObject *>();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());

        // One row announces the leaving page first; the other only pops it, so the dialog has to
        // notice the destruction by itself. The asker sits two levels below the page, so closeFor
        // must also reach dialogs opened from inside it.
        if (toldByStack) {
            // The page stacks say so as the exit slide starts.
            pelm::Dialogs::closeFor(page);
            // The dialog may already be deleted when this is polled, so the pointer is tested
            // before its property is read.
            QTRY_VERIFY(!dialog || !dialog->property("visible").toBool());
            // The page still exists at this point, which shows that the call closed the dialog and
            // not the page's destruction.
            QVERIFY(page);
        }
        QVERIFY(QMetaObject::invokeMethod(stack, "popTop"));
        QTRY_VERIFY(page.isNull());
        QTRY_VERIFY(dialog.isNull());
        // Holds for both rows: a dialog that goes with its page is not an answer, not even a
        // declined one.
        QCOMPARE(stack->property("calls").toInt(), 0);

        // The page below asks again; its dialog stays until answered.
        QVERIFY(QMetaObject::invokeMethod(stack, "openFromTop"));
        // After the pop the current item is the initial page, so this is a new dialog with a
        // living asker, and Escape must now reach the callback.
        dialog = stack->property("dialog").value<QObject *>();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QTest::keyClick(&m_harness->window(), Qt::Key_Escape);
        QTRY_COMPARE(stack->property("calls").toInt(), 1);
    }

private:
    // Calls a function of the scene and returns the dialog it stored, once that is fully open.
    // Gives null when the call fails, when no dialog was stored or when it does not open within
    // the wait's default limit, so callers check with QVERIFY first.
    template<class... Args>
    QObject *open(const char *method, Args... args)
    {
        // Untyped parameters of a QML function are QVariants to the meta-object system, so each
        // argument is wrapped in one; a bare QVariantMap or QString would not match the signature.
        bool ok = QMetaObject::invokeMethod(m_root, method, Q_ARG(QVariant, QVariant::fromValue(args))...);
        if (!ok)
            return nullptr;
        auto *dialog = m_root->property("dialog").value<QObject *>();
        if (!dialog)
            return nullptr;
        if (!QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }))
            return nullptr;
        return dialog;
    }

    // Looks through the dialog's visual tree: entries made by a Repeater are
    // not QObject children of the dialog.
    QQuickItem *item(QObject *dialog, const QString &name)
    {
        // The search starts at the content item's parent, which also takes in parts of the popup
        // that lie beside its content.
        auto *content = dialog->property("contentItem").value<QQuickItem *>();
        QQuickItem *found = findItem(content ? content->parentItem() : nullptr, name);
        // Callers use the result without a null check, so a missing item aborts the whole run. To
        // test that something is not shown, check isVisible on an item that exists.
        if (!found)
            qFatal("no item %s", qPrintable(name));
        return found;
    }

    QString textOf(QObject *dialog, const QString &name) { return item(dialog, name)->property("text").toString(); }

    // Sends one key click per byte, so it suits ASCII text only; a Cyrillic letter takes two bytes
    // in UTF-8 and would be split.
    void type(const char *text)
    {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(&m_harness->window(), *c);
    }

    void clickAt(QPoint point) { QTest::mouseClick(&m_harness->window(), Qt::LeftButton, {}, point); }

    void click(QQuickItem *target)
    {
        // The centre is mapped from the item's own coordinates to the window's: an item of 100 by
        // 40 placed at (20, 30) is clicked at (70, 50). The press goes to whatever lies there, so
        // the item must be on screen and uncovered.
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        clickAt(centre.toPoint());
    }

    std::unique_ptr<QmlHarness> m_harness;
    // Set anew by each init and meant for use only until cleanup drops the harness.
    QQuickItem *m_root = nullptr;
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
