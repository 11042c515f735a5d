// Behaviour of the kit's views: states, counts, layout rules.

#include "theme/app_colors.h"
#include "theme/theme.h"
#include "core/widgets/box_shadow_item.h"
#include "core/widgets/icon_image_provider.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QtTest>

#include "core/providers/provider_container.h"
#include "support/image_difference.h"
#include "support/recording_navigator.h"

#include <memory>

// Each test builds a small QML scene from text with load(), reaches parts of it by object name
// through find(), and then compares properties, signal counts or grabbed pixels. Qt Test runs
// init() and cleanup() around every data row as well as every plain test, so each one gets its own
// engine, window and root object. A slot named like a test plus _data supplies its rows. On top of
// its own checks, a test fails if anything logged a warning while it ran.
class TestWidgetsQml : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void buttonStates_data();
    void buttonStates();
    void countBadge_data();
    void countBadge();
    void headerActionBadge_data();
    void headerActionBadge();
    void passwordEyeFlips();
    void errorStateRetry_data();
    void errorStateRetry();
    void emptyStateTitleStyle_data();
    void emptyStateTitleStyle();
    void skeletonListCount_data();
    void skeletonListCount();
    void tileGroupDividers_data();
    void tileGroupDividers();
    void contentAlign_data();
    void contentAlign();
    void contentAlignFollowsTheRail();
    void longButtonLabelIsCut_data();
    void longButtonLabelIsCut();
    void richTextToggle();
    void richTextLinksKeepTheFixedAccent_data();
    void richTextLinksKeepTheFixedAccent();
    void cardClipsItsContent();
    void frameGateOpensAfterAFrame();
    void gradientBoxFollowsItsSize();
    void boxShadowsMatchTheWholePicture_data();
    void boxShadowsMatchTheWholePicture();
    void shadowPictureAskedTwiceIsMadeOnce();
    void headerLeadingAndHeight_data();
    void headerLeadingAndHeight();
    void selectField_data();
    void selectField();

private:
    // Returns the root as an item, or null if the QML does not compile or its root is no item. The
    // object stays owned by m_root, so a second call in the same test destroys the first scene and
    // leaves pointers into it dangling.
    QQuickItem *load(const QByteArray &qml);
    QQuickItem *find(const char *objectName);

    // Declared in order of dependence: the root lives in the window's item tree and was created by
    // the engine. Members are destroyed in reverse, which gives the same order that cleanup()
    // spells out.
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QObject> m_root;
    // Filled by the message handler through capturedWarnings, emptied by init() and judged by
    // cleanup().
    QStringList m_warnings;
};

namespace {

// A Qt message handler is a plain function and cannot carry an object with it, so the list to fill
// and the handler to pass on to are kept here. Both are null until initTestCase() has run, and
// captureWarnings() checks each before using it.
QStringList *capturedWarnings = nullptr;
QtMessageHandler previousHandler = nullptr;

void captureWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Debug and info messages are let through unrecorded; warnings and whatever is more severe
    // count against the running test.
    if (capturedWarnings && type != QtDebugMsg && type != QtInfoMsg)
        capturedWarnings->append(message);
    // The message is passed on after being recorded, so it still shows up in the test log.
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

void TestWidgetsQml::initTestCase()
{
    // The fonts from the resources are registered once for the whole run, before any scene exists.
    // Label widths, line counts and cut-off text in the tests below depend on the font in use.
    QDirIterator fonts(QStringLiteral(":/fonts"), QDir::Files);
    while (fonts.hasNext())
        QFontDatabase::addApplicationFont(fonts.next());
    // The list is set before the handler is installed, so the handler has somewhere to write from
    // its first message on.
    capturedWarnings = &m_warnings;
    previousHandler = qInstallMessageHandler(captureWarnings);
}

void TestWidgetsQml::init()
{
    // Clearing here keeps the messages of one test from failing the next.
    m_warnings.clear();
    m_engine = std::make_unique<QQmlEngine>();
    // The import path and the icon provider have to be on the engine before load() creates
    // anything: "import Pelm" is looked up at compile time, and icons are requested as the views
    // come up.
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    pelm::registerIconProvider(m_engine.get());
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(1200, 800);
    // show() only asks for the window. Tests that click or grab pixels wait for it to be exposed
    // first; tests that just read properties do not need to.
    m_window->show();
}

void TestWidgetsQml::cleanup()
{
    // The order matters: the root item goes first because it sits in the window's item tree, and
    // the engine goes last because the QML objects and their bindings depend on it.
    m_root.reset();
    m_window.reset();
    m_engine.reset();
    // Checked after the teardown, so a binding that complains while the scene is being destroyed
    // fails the test too. The messages are joined into the failure text, one to a line.
    QVERIFY2(m_warnings.isEmpty(), qPrintable(m_warnings.join(QLatin1Char('\n'))));
}

QQuickItem *TestWidgetsQml::load(const QByteArray &qml)
{
    QQmlComponent component(m_engine.get());
    // The two imports are put in front, so callers pass just the object, or further imports
    // followed by the object as longButtonLabelIsCut() does. The URL gives the text a base for
    // relative names and appears in its error messages; no file has to exist there.
    component.setData("import QtQuick\nimport Pelm\n" + qml, QUrl(QStringLiteral("qrc:/kit-test/View.qml")));
    m_root.reset(component.create());
    if (!m_root) {
        // The compile errors go out as a warning, so captureWarnings() records them. The test then
        // fails at its own null check, and cleanup() prints what was wrong with the QML.
        qWarning("%s", qPrintable(component.errorString()));
        return nullptr;
    }
    auto *item = qobject_cast<QQuickItem *>(m_root.get());
    // Without a visual parent in the window the item would not be drawn or receive clicks.
    // setParentItem() sets the visual parent and leaves the QObject ownership alone, so m_root
    // remains the owner.
    if (item)
        item->setParentItem(m_window->contentItem());
    return item;
}

QQuickItem *TestWidgetsQml::find(const char *objectName)
{
    // Searches all descendants of the root but not the root itself, which is what load() returns.
    // It gives null before a scene is loaded or when no item has that name.
    return m_root ? m_root->findChild<QQuickItem *>(QString::fromLatin1(objectName)) : nullptr;
}

void TestWidgetsQml::buttonStates_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<qreal>("opacity");
    QTest::addColumn<int>("clicks");
    QTest::newRow("enabled") << true << false << 1.0 << 1;
    // Being disabled dims the button to 0.5, but busy overrides the dimming: a busy button stays
    // at full opacity, enabled or not, and still takes no click.
    QTest::newRow("without action") << false << false << 0.5 << 0;
    QTest::newRow("busy") << true << true << 1.0 << 0;
    QTest::newRow("busy without action") << false << true << 1.0 << 0;
}

void TestWidgetsQml::buttonStates()
{
    QFETCH(bool, enabled);
    QFETCH(bool, busy);
    QFETCH(qreal, opacity);
    QFETCH(int, clicks);
    QQuickItem *button = load(QStringLiteral("AppButton { x: 10; y: 10; label: \"Сохранить\"; enabled: %1; busy: %2 }")
                                  .arg(enabled ? "true" : "false", busy ? "true" : "false")
                                  .toUtf8());
    QVERIFY(button);
    // A synthetic click needs a window that is exposed, otherwise it may not reach the item.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QCOMPARE(button->opacity(), opacity);
    // The signal is declared in QML and has no C++ member to point to, so the spy has to use the
    // string form.
    QSignalSpy clicked(button, SIGNAL(clicked()));
    // The button's corner is at 10,10, so the point 20,20 lies 10 pixels inside it on both axes. A
    // real click is used because emitting clicked() directly would skip the enabled and busy
    // handling under test.
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(clicked.count(), clicks);
}

void TestWidgetsQml::countBadge_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("takesSpace");
    QTest::newRow("zero") << 0 << 99 << "" << false;
    QTest::newRow("negative") << -2 << 99 << "" << false;
    // The limit itself is still written out: 9 with a max of 9 gives "9", and the plus starts at
    // one above, so 10 gives "9+".
    QTest::newRow("nine of nine") << 9 << 9 << "9" << true;
    QTest::newRow("ten of nine") << 10 << 9 << "9+" << true;
    QTest::newRow("hundred of 99") << 100 << 99 << "99+" << true;
}

void TestWidgetsQml::countBadge()
{
    QFETCH(int, count);
    QFETCH(int, max);
    QFETCH(QString, label);
    QFETCH(bool, takesSpace);
    QQuickItem *badge = load(QStringLiteral("CountBadge { count: %1; max: %2 }").arg(count).arg(max).toUtf8());
    QVERIFY(badge);
    QCOMPARE(badge->property("label").toString(), label);
    // A badge with nothing to count must shrink to 0 by 0, not just turn invisible, so that a
    // layout around it leaves no hole. With a count it is 20 high and at least 20 wide, and longer
    // labels such as "99+" may widen it.
    QCOMPARE(badge->implicitWidth() > 0, takesSpace);
    QCOMPARE(badge->implicitHeight(), takesSpace ? 20.0 : 0.0);
    if (takesSpace)
        QVERIFY(badge->implicitWidth() >= 20);
}

void TestWidgetsQml::headerActionBadge_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("label");
    QTest::newRow("none") << 0 << "";
    QTest::newRow("nine") << 9 << "9";
    // The header's badge is capped at 9 without the caller setting a max, so 10 and 250 both read
    // "9+".
    QTest::newRow("ten") << 10 << "9+";
    QTest::newRow("many") << 250 << "9+";
}

void TestWidgetsQml::headerActionBadge()
{
    QFETCH(int, count);
    QFETCH(QString, label);
    QVERIFY(load(QStringLiteral("HeaderAction { icon: \"bell\"; tooltip: \"Уведомления\"; count: %1 }").arg(count).toUtf8()));
    // The badge item exists for a count of 0 too and is merely hidden, so find() must succeed in
    // all rows and the visibility is compared separately.
    QQuickItem *badge = find("headerBadge");
    QVERIFY(badge);
    QCOMPARE(badge->property("label").toString(), label);
    QCOMPARE(badge->isVisible(), !label.isEmpty());
}

void TestWidgetsQml::passwordEyeFlips()
{
    QQuickItem *field = load("AppPasswordField { width: 300; label: \"Пароль\"; text: \"secret\" }");
    QVERIFY(field);
    QQuickItem *eye = find("passwordEye");
    QVERIFY(eye);
    QCOMPARE(field->property("obscured").toBool(), true);
    QCOMPARE(eye->property("icon").toString(), QStringLiteral("eye"));
    QCOMPARE(eye->property("tooltip").toString(), QStringLiteral("Показать пароль"));

    // Invoking the signal by name runs the QML handler without a mouse event, so this test needs
    // no exposed window. The icon and tooltip name what the next press will do: while the text is
    // hidden, the eye offers to show it.
    QMetaObject::invokeMethod(eye, "clicked");
    QCOMPARE(field->property("obscured").toBool(), false);
    QCOMPARE(eye->property("icon").toString(), QStringLiteral("eye-off"));
    QCOMPARE(eye->property("tooltip").toString(), QStringLiteral("Скрыть пароль"));

    // The second press has to lead back to the first state, which shows that the handler toggles
    // and does not merely reveal.
    QMetaObject::invokeMethod(eye, "clicked");
    QCOMPARE(field->property("obscured").toBool(), true);
    QCOMPARE(eye->property("icon").toString(), QStringLiteral("eye"));
}

void TestWidgetsQml::errorStateRetry_data()
{
    QTest::addColumn<bool>("canRetry");
    QTest::newRow("without retry") << false;
    QTest::newRow("with retry") << true;
}

void TestWidgetsQml::errorStateRetry()
{
    QFETCH(bool, canRetry);
    QQuickItem *state = load(QStringLiteral("ErrorState { width: 400; message: \"Нет сети\"; canRetry: %1 }")
                                 .arg(canRetry ? "true" : "false")
                                 .toUtf8());
    QVERIFY(state);
    QCOMPARE(state->property("title").toString(), QStringLiteral("Не удалось загрузить"));
    QCOMPARE(state->property("icon").toString(), QStringLiteral("cloud-off"));
    QCOMPARE(state->property("subtitle").toString(), QStringLiteral("Нет сети"));
    QQuickItem *button = find("retryButton");
    // The button is part of the view in both rows and canRetry just controls its visibility. Title
    // and icon are not passed in above, so the values compared are the view's own defaults, while
    // the message arrives as the subtitle.
    QVERIFY(button);
    QCOMPARE(button->isVisible(), canRetry);
    if (!canRetry)
        return;
    QCOMPARE(button->property("label").toString(), QStringLiteral("Повторить"));
    QCOMPARE(button->property("variant").toString(), QStringLiteral("secondary"));
    QSignalSpy retried(state, SIGNAL(retry()));
    QMetaObject::invokeMethod(button, "clicked");
    // Two presses must give two retry signals: the view neither locks itself after the first nor
    // swallows a repeat.
    QMetaObject::invokeMethod(button, "clicked");
    QCOMPARE(retried.count(), 2);
}

void TestWidgetsQml::emptyStateTitleStyle_data()
{
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("weight");
    // The title's look depends on whether there is a subtitle beneath it: alone it is 14 pixels at
    // normal weight, above a subtitle it becomes a 16 pixel semi-bold heading.
    QTest::newRow("title only is quiet") << "" << 14 << int(QFont::Normal);
    QTest::newRow("with subtitle") << "Подробнее" << 16 << int(QFont::DemiBold);
}

void TestWidgetsQml::emptyStateTitleStyle()
{
    QFETCH(QString, subtitle);
    QFETCH(int, pixelSize);
    QFETCH(int, weight);
    QVERIFY(load(QStringLiteral("EmptyState { width: 400; title: \"Пусто\"; subtitle: \"%1\" }").arg(subtitle).toUtf8()));
    QQuickItem *title = find("emptyTitle");
    QVERIFY(title);
    const QFont font = title->property("font").value<QFont>();
    QCOMPARE(font.pixelSize(), pixelSize);
    QCOMPARE(int(font.weight()), weight);
}

void TestWidgetsQml::skeletonListCount_data()
{
    QTest::addColumn<QString>("variant");
    QTest::addColumn<int>("count");
    QTest::addColumn<qreal>("height");
    QTest::newRow("no rows: only the padding") << "person" << 0 << 16.0;
    QTest::newRow("one row, no gap") << "person" << 1 << 16.0 + 68;
    // The padding of 8 counts twice, a person row is 68 high and the gap between rows is 16. Two
    // rows give 16 + 136 + 16 = 168 and one row gives 84. With no rows the gap must not go
    // negative, so 16 remains.
    QTest::newRow("two rows, one gap") << "person" << 2 << 16.0 + 68 * 2 + 16;
}

void TestWidgetsQml::skeletonListCount()
{
    QFETCH(QString, variant);
    QFETCH(int, count);
    QFETCH(qreal, height);
    QQuickItem *list = load(QStringLiteral("SkeletonList { width: 400; variant: \"%1\"; count: %2; verticalPadding: 8 }")
                                .arg(variant)
                                .arg(count)
                                .toUtf8());
    QVERIFY(list);
    QCOMPARE(list->implicitHeight(), height);
}

void TestWidgetsQml::tileGroupDividers_data()
{
    QTest::addColumn<int>("tiles");
    QTest::addColumn<int>("dividers");
    QTest::newRow("one tile") << 1 << 0;
    QTest::newRow("three tiles") << 3 << 2;
}

void TestWidgetsQml::tileGroupDividers()
{
    QFETCH(int, tiles);
    QFETCH(int, dividers);
    QByteArray rows;
    // Plain items stand in for tiles, so the group has to count whatever children it is given.
    // Dividers sit between neighbours, which makes one fewer than the tiles: 3 tiles have 2, and a
    // single tile has none.
    for (int i = 0; i < tiles; ++i)
        rows += "Item { width: 300; height: 44 }\n";
    QVERIFY(load("TileGroup { width: 300\n" + rows + "}"));
    QQuickItem *repeater = find("tileDividers");
    QVERIFY(repeater);
    QCOMPARE(repeater->property("count").toInt(), dividers);
}

void TestWidgetsQml::contentAlign_data()
{
    QTest::addColumn<bool>("inRail");
    QTest::addColumn<qreal>("x");
    // The free width is shared equally on both sides: (1200 - 680) / 2 = 260. Beside the rail the
    // content starts at the left edge, with its width of 680 unchanged.
    QTest::newRow("centred") << false << 260.0;
    QTest::newRow("beside the sidebar") << true << 0.0;
}

void TestWidgetsQml::contentAlign()
{
    QFETCH(bool, inRail);
    QFETCH(qreal, x);
    const QByteArray align = "ContentAlign { objectName: \"align\"; width: 1200; height: 100; maxWidth: 680 }";
    // The same ContentAlign text is put into either parent, so the surrounding RailLayout is the
    // one thing that can account for a different x. RailLayout is used here without setting
    // railLayout, and the expected 0 shows that it counts as a rail by default.
    QVERIFY(load(inRail ? "RailLayout { width: 1200; height: 100\n" + align + "\n}" : "Item { width: 1200; height: 100\n" + align + "\n}"));
    QQuickItem *content = find("align");
    QVERIFY(content);
    QCOMPARE(content->property("contentWidth").toReal(), 680.0);
    QCOMPARE(content->property("contentX").toReal(), x);
}

// The shell switches its marker as the window crosses the wide width; the
// page content moves with it.
void TestWidgetsQml::contentAlignFollowsTheRail()
{
    // An extra Item sits between the rail and the content, so the marker has to be found further
    // up than the direct parent.
    QQuickItem *rail = load("RailLayout { width: 1200; height: 100; railLayout: false\n"
                            "  Item { width: 1200; height: 100\n"
                            "    ContentAlign { objectName: \"align\"; width: 1200; height: 100; maxWidth: 680 } } }");
    QVERIFY(rail);
    QQuickItem *content = find("align");
    QVERIFY(content);
    QCOMPARE(content->property("contentX").toReal(), 260.0);
    // The position is compared right after the property is set, with no waiting in between, so it
    // has to follow through bindings and not through a later layout pass. Going back to 260 shows
    // that the link survives the first change.
    rail->setProperty("railLayout", true);
    QCOMPARE(content->property("contentX").toReal(), 0.0);
    rail->setProperty("railLayout", false);
    QCOMPARE(content->property("contentX").toReal(), 260.0);
}

// A long label in a narrow place ends in an ellipsis inside the button
// instead of running out of it.
void TestWidgetsQml::longButtonLabelIsCut_data()
{
    QTest::addColumn<QByteArray>("qml");
    QTest::newRow("narrow item") << QByteArray("Item { width: 140; height: 60\n%1 }");
    QTest::newRow("narrow row layout") << QByteArray("RowLayout { width: 140\n%1 }");
    QTest::newRow("narrow column layout") << QByteArray("ColumnLayout { width: 140\n%1 }");
}

void TestWidgetsQml::longButtonLabelIsCut()
{
    QFETCH(QByteArray, qml);
    const QByteArray button = "AppButton { objectName: \"button\"; icon: \"download\"; "
                              "label: \"Скачать новую версию приложения прямо сейчас\" }";
    // load() puts its own imports first, so this extra import still comes before the root object.
    // The %1 is replaced as bytes in the fetched copy of the row; the row's data stays as it was.
    QVERIFY(load("import QtQuick.Layouts\n" + qml.replace("%1", button)));
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QQuickItem *root = qobject_cast<QQuickItem *>(m_root.get());
    QQuickItem *appButton = find("button");
    QQuickItem *label = find("buttonLabel");
    QVERIFY(appButton && label);
    // Layouts assign sizes when the window is polished, some time after loading, so the width is
    // polled. The lower bound of 60 below keeps a button that collapsed to almost nothing from
    // passing as a narrow one.
    QTRY_VERIFY(appButton->width() <= 140);
    QVERIFY(appButton->width() > 60);
    QTRY_VERIFY(label->property("truncated").toBool());
    // A truncated label could still be placed so that it sticks out. Its box is therefore mapped
    // into the root, whose width is 140, and the right edge is compared there.
    const QRectF box = label->mapRectToItem(root, QRectF(0, 0, label->width(), label->height()));
    QVERIFY2(box.right() <= 140, qPrintable(QString::number(box.right())));

    // A short label takes only the room it needs.
    appButton->setProperty("label", QStringLiteral("Ок"));
    QTRY_VERIFY(appButton->width() < 100);
    QVERIFY(!label->property("truncated").toBool());
}

void TestWidgetsQml::richTextToggle()
{
    // The text has two lines and maxLines is 2, so this starts exactly at the limit. The double
    // backslash reaches QML as an escape, which turns it into a real line break.
    QQuickItem *view = load("RichPostText { width: 400; maxLines: 2; text: \"первая\\nвторая\" }");
    QVERIFY(view);
    QQuickItem *toggle = find("richPostToggle");
    QQuickItem *text = find("richPostText");
    QVERIFY(toggle && text);
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Exactly the allowed lines: no toggle.
    QVERIFY(!toggle->isVisible());

    view->setProperty("text", QStringLiteral("первая\nвторая\nтретья"));
    // The third line exceeds the limit. The toggle appears and the text stays cut to 2 lines, with
    // the toggle's height coming on top of the text's in the view's implicit height.
    QTRY_VERIFY(toggle->isVisible());
    QCOMPARE(text->property("lineCount").toInt(), 2);
    const QString more = QStringLiteral("Показать полностью");
    // The label is taken as the toggle's first child. value(0) gives null on an empty list, which
    // the next check catches.
    QQuickItem *label = toggle->childItems().value(0);
    QVERIFY(label);
    QCOMPARE(label->property("text").toString(), more);
    QVERIFY(view->implicitHeight() > text->height());

    // A tap anywhere on the toggle's line opens the whole text.
    const QPointF farRight = toggle->mapToScene(QPointF(toggle->width() - 5, toggle->height() / 2));
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, farRight.toPoint());
    QTRY_COMPARE(text->property("lineCount").toInt(), 3);
    QCOMPARE(label->property("text").toString(), QStringLiteral("Свернуть"));
    QVERIFY(toggle->isVisible());

    // The position is mapped anew because the opened text is a line taller and pushes the toggle
    // down. This time the tap lands near the left end.
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {},
                      toggle->mapToScene(QPointF(5, toggle->height() / 2)).toPoint());
    QTRY_COMPARE(text->property("lineCount").toInt(), 2);
    QCOMPARE(label->property("text").toString(), more);

    // An opened post never shows the toggle, however long its text.
    view->setProperty("expanded", true);
    QTRY_COMPARE(text->property("lineCount").toInt(), 3);
    QVERIFY(!toggle->isVisible());
}

void TestWidgetsQml::richTextLinksKeepTheFixedAccent_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
}

// Links, mentions, hashtags and the toggle are the same indigo in both
// themes, not the palette's accent (darker in the light theme, lighter in
// the dark one).
void TestWidgetsQml::richTextLinksKeepTheFixedAccent()
{
    QFETCH(QString, mode);
    // One link, one mention and one hashtag, with the hashtag on a second line. As maxLines is 1,
    // the text overflows and the toggle appears as well.
    QQuickItem *view = load("RichPostText { width: 400; maxLines: 1; "
                            "text: \"см. https://example.org/a и @anna\\n#Тег\" }");
    QVERIFY(view);
    // This is the Theme instance QML itself uses in this engine, so changing it affects the view
    // already loaded. The mode is set without a transition, so the colours are compared at their
    // final values and not halfway through a blend.
    auto *theme = m_engine->singletonInstance<pelm::Theme *>(qmlTypeId("Pelm.Theme", 1, 0, "Theme"));
    QVERIFY(theme);
    theme->setModeImmediately(mode);
    const QColor indigo = QColor::fromRgba(0xFF6366F1);
    QCOMPARE(view->property("linkColor").value<QColor>(), indigo);
    const QString styled = find("richPostText")->property("text").toString();
    // name() gives the colour as #6366f1 without alpha. It must occur once for each of the three
    // marked parts, and the comparison ignores case because hex digits may be written either way.
    QCOMPARE(styled.count(indigo.name(), Qt::CaseInsensitive), 3);
    QQuickItem *toggle = find("richPostToggle");
    QTRY_VERIFY(toggle->isVisible());
    QCOMPARE(toggle->childItems().value(0)->property("color").value<QColor>(), indigo);
}

// Content that reaches beyond the card is cut at the card's edge.
void TestWidgetsQml::cardClipsItsContent()
{
    // The card covers 100 to 200 on both axes. The red child starts at -40 and is 180 wide, so
    // unclipped it would cover 60 to 240 and stick out by 40 on all four sides.
    QQuickItem *scene = load("Rectangle { width: 300; height: 300; color: \"#FFFFFF\"\n"
                             "  AppCard { x: 100; y: 100; width: 100; height: 100; padding: 0\n"
                             "    Rectangle { objectName: \"bleed\"; x: -40; y: -40; width: 180; height: 180; "
                             "color: \"#FF0000\" } } }");
    QVERIFY(scene);
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    const QImage image = m_window->grabWindow();
    // The white background is also strong in red, so green and blue have to be low as well before
    // a pixel counts as red.
    const auto isRed = [&image](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c.red() > 200 && c.green() < 80 && c.blue() < 80;
    };
    // The middle has to be red first; otherwise the checks that follow would also pass on a scene
    // that drew nothing. The points 80,150 and 150,70 and 220,220 lie in the overhang outside the
    // card.
    QVERIFY(isRed(150, 150));
    QVERIFY2(!isRed(80, 150), "the content runs out of the card on the left");
    QVERIFY2(!isRed(150, 70), "the content runs out of the card at the top");
    QVERIFY2(!isRed(220, 220), "the content runs out of the card at the bottom right");
    // With shaders the corners are cut to the card's radius too; the software
    // scene graph clips to the square bounds.
    if (m_window->rendererInterface()->graphicsApi() != QSGRendererInterface::Software)
        QVERIFY2(!isRed(101, 101), "the content fills the card's rounded corner");
}

// What waits behind a gate is made once the window has presented a frame
// with the gate in it, not with the scene.
void TestWidgetsQml::frameGateOpensAfterAFrame()
{
    QQuickItem *scene = load("Item { width: 100; height: 100\n"
                             "  FrameGate { id: gate; objectName: \"gate\" }\n"
                             "  Loader { active: gate.open; sourceComponent: Item { objectName: \"later\" } } }");
    QVERIFY(scene);
    // Checked before control goes back to the event loop, so the window cannot have presented a
    // frame with this scene yet. The loader is bound to gate.open, so its item must not exist
    // either.
    QVERIFY(!find("gate")->property("open").toBool());
    QVERIFY(!find("later"));
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Polling runs the event loop, which lets the window render. The item then has to appear by
    // itself, without the test touching the gate.
    QTRY_VERIFY(find("later"));
    QVERIFY(find("gate")->property("open").toBool());
}

// The gradient runs corner to corner over the box's current size, its
// corners cut.
void TestWidgetsQml::gradientBoxFollowsItsSize()
{
    QQuickItem *scene = load("Rectangle { width: 300; height: 200; color: \"#FFFFFF\"\n"
                             "  GradientBox { objectName: \"box\"; x: 10; y: 10; width: 40; height: 40; radius: 10\n"
                             "    colors: [\"#FF0000\", \"#0000FF\"] } }");
    QVERIFY(scene);
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Drawing once at 40 by 40 makes the box build its picture for that size. The resize after it
    // then tests an update and not a first drawing: a box that kept its old size would end at
    // 50,50 and leave the far corner white.
    m_window->grabWindow();
    find("box")->setSize(QSizeF(200, 100));
    const QImage frame = m_window->grabWindow();
    // After the resize the box spans 10,10 to 210,110. The two sampled points lie a few pixels
    // inside opposite corners, past the rounding of 10, so they show almost pure end colours. The
    // pixels 10,10 and 209,109 lie in the corners themselves and must show the background.
    const QColor start = frame.pixelColor(14, 14);
    const QColor end = frame.pixelColor(205, 105);
    QVERIFY2(start.red() > 200 && start.blue() < 60, qPrintable(start.name()));
    QVERIFY2(end.blue() > 200 && end.red() < 60, qPrintable(end.name()));
    QCOMPARE(frame.pixelColor(10, 10), QColor(Qt::white));
    QCOMPARE(frame.pixelColor(209, 109), QColor(Qt::white));
}

namespace {

// Turns the shadows into the list of variants that both the QML property and ShadowPatch take, so
// the drawn picture and the expected one start from the same data.
QVariantList shadowList(const pelm::ShadowList &shadows)
{
    QVariantList out;
    for (const pelm::BoxShadow &s : shadows)
        out.append(s.toVariant());
    return out;
}

} // namespace

// A shadow drawn from its shared, stretched picture looks like the shadow
// painted for the whole box: no seams, no shifted corners, the same middle.
void TestWidgetsQml::boxShadowsMatchTheWholePicture_data()
{
    QTest::addColumn<QVariantList>("shadows");
    QTest::addColumn<qreal>("radius");
    QTest::addColumn<QSizeF>("box");
    const QVariantList card = shadowList(pelm::AppColors::light().cardShadow());
    const QVariantList darkCard = shadowList(pelm::AppColors::dark().cardShadow());
    const QVariantList floating = shadowList(pelm::AppColors::light().floatingShadow());
    // Written out as a map with the keys color, x, y, blur and spread, the form in which a shadow
    // can also be given by hand.
    const QVariantList hairline{QVariantMap{{"color", QColor(0, 0, 0, 13)}, {"x", 0}, {"y", 1}, {"blur", 2}, {"spread", 0}}};
    QTest::newRow("card, stretched both ways") << card << 12.0 << QSizeF(520, 330);
    QTest::newRow("dark card") << darkCard << 12.0 << QSizeF(400, 260);
    QTest::newRow("card, too low to stretch down") << card << 12.0 << QSizeF(520, 90);
    QTest::newRow("floating sheet") << floating << 22.0 << QSizeF(360, 300);
    QTest::newRow("small avatar, nothing stretched") << hairline << 20.0 << QSizeF(40, 40);
    QTest::newRow("button") << hairline << 8.0 << QSizeF(180, 40);
}

// Also: over an opaque box, leaving out what the box covers changes no pixel.
void TestWidgetsQml::boxShadowsMatchTheWholePicture()
{
    QFETCH(QVariantList, shadows);
    QFETCH(qreal, radius);
    QFETCH(QSizeF, box);
    // The item is larger than the box it shades by extent on each side, and the inner rectangle
    // undoes that to find the box again. It stays hidden for the first comparison, so that shadow
    // alone is compared with shadow.
    QQuickItem *scene = load("Rectangle { width: 700; height: 520; color: \"#FFFFFF\"\n"
                             "  BoxShadows { id: shadow; objectName: \"shadow\"; x: 20; y: 20 }\n"
                             "  Rectangle { objectName: \"box\"; visible: false; color: \"#3050A0\"\n"
                             "    x: shadow.x + shadow.extent; y: shadow.y + shadow.extent\n"
                             "    width: shadow.width - 2 * shadow.extent; height: shadow.height - 2 * shadow.extent\n"
                             "    radius: shadow.radius } }");
    QVERIFY(scene);
    QQuickItem *shadow = find("shadow");
    shadow->setProperty("shadows", shadows);
    shadow->setProperty("radius", radius);
    // The extent is read after the shadows are set because it is the room they need around the
    // box. Read earlier, it would belong to another list and all sizes below would be off.
    const qreal extent = shadow->property("extent").toReal();
    // Drawn once at another size first: what counts is how it follows.
    shadow->setSize(box + QSizeF(extent, extent));
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->grabWindow();
    shadow->setSize(box + QSizeF(2 * extent, 2 * extent));
    const QImage shown = m_window->grabWindow().convertToFormat(QImage::Format_ARGB32);

    // With stretching off, the reference is painted at full size for this box. It is drawn at
    // 20,20, where the item sits, because the picture includes the margin of extent around the
    // box.
    const pelm::ShadowPatch whole = pelm::ShadowPatch::make(shadows, radius, box, extent, 1, {.stretch = false});
    QImage expected(shown.size(), QImage::Format_ARGB32);
    expected.fill(Qt::white);
    {
        QPainter painter(&expected);
        painter.drawImage(QPointF(20, 20), whole.image);
    }
    // Both images are in the same format and of the same size, so they can be compared pixel by
    // pixel. A difference of up to 2 passes, and the failure text names the worst place.
    auto [worst, where] = pelm::testing::worstDifference(shown, expected);
    QVERIFY2(worst <= 2, qPrintable(QStringLiteral("differs by %1 at %2,%3").arg(worst).arg(where.x()).arg(where.y())));

    // With the opaque box on top, the scene is grabbed once with the covered part left out and
    // once with it drawn. The box is visible both times, so opaqueBox is the only thing that
    // changes between the two images.
    find("box")->setVisible(true);
    shadow->setProperty("opaqueBox", true);
    const QImage hollow = m_window->grabWindow().convertToFormat(QImage::Format_ARGB32);
    shadow->setProperty("opaqueBox", false);
    const QImage underBox = m_window->grabWindow().convertToFormat(QImage::Format_ARGB32);
    std::tie(worst, where) = pelm::testing::worstDifference(hollow, underBox);
    QVERIFY2(worst <= 2, qPrintable(QStringLiteral("over an opaque box: differs by %1 at %2,%3")
                                        .arg(worst).arg(where.x()).arg(where.y())));
}

// The pictures a frame needs are asked for ahead and made on other threads
// (the drawn shadows above come that way); a second request while the first
// is being made waits for the same picture instead of making it again.
void TestWidgetsQml::shadowPictureAskedTwiceIsMadeOnce()
{
    const QVariantList card = shadowList(pelm::AppColors::light().cardShadow());
    // A size nothing else here draws, so nothing is cached for it yet.
    const QSizeF box(333, 77);
    const pelm::ShadowPatch::Options options{.stretch = true, .hollow = true};
    // Both requests are made before either result is taken, and with identical arguments, since a
    // different size or option would call for a different picture.
    const auto first = pelm::ShadowPatch::request(card, 12, box, 38, 1, options);
    const auto second = pelm::ShadowPatch::request(card, 12, box, 38, 1, options);
    const QImage picture = first.take().image;
    QVERIFY(!picture.isNull());
    // Copies of one QImage share a cache key, while an image painted a second time gets a new one
    // even if its pixels are equal. Comparing the keys therefore tells sharing from repeating.
    QCOMPARE(second.take().image.cacheKey(), picture.cacheKey());
}

void TestWidgetsQml::headerLeadingAndHeight_data()
{
    QTest::addColumn<bool>("canPop");
    QTest::addColumn<bool>("withBottom");
    QTest::addColumn<bool>("backShown");
    QTest::addColumn<qreal>("spacing");
    QTest::addColumn<qreal>("height");
    QTest::newRow("first page") << false << false << false << 16.0 << 64.0;
    // With a page to go back to, the back button takes the leading place and the title moves
    // closer, at 4 instead of 16. The bottom item adds its implicit height to the bar: 64 + 48 =
    // 112.
    QTest::newRow("pushed page") << true << false << true << 4.0 << 64.0;
    QTest::newRow("with a bottom of 48") << false << true << false << 16.0 << 112.0;
}

void TestWidgetsQml::headerLeadingAndHeight()
{
    QFETCH(bool, canPop);
    QFETCH(bool, withBottom);
    QFETCH(bool, backShown);
    QFETCH(qreal, spacing);
    QFETCH(qreal, height);
    // The container is reset and the recording navigator put in before the QML is loaded, so the
    // header comes up against the depth chosen here. A depth of 2 means there is a page below this
    // one, and 1 means there is none.
    pelm::ProviderContainer::resetInstance();
    auto &navigator = pelm::testing::recordNavigation(pelm::ProviderContainer::instance());
    navigator.depth = canPop ? 2 : 1;
    const QByteArray qml = QStringLiteral(
                               "Item { width: 800; height: 200\n"
                               "  AppHeader { objectName: \"header\"; width: 800; title: \"Настройки\"\n"
                               "    %1 }\n"
                               "}")
                               .arg(withBottom ? "bottomItem: Item { implicitHeight: 48 }" : "")
                               .toUtf8();
    QVERIFY(load(qml));
    QQuickItem *header = find("header");
    QVERIFY(header);
    QCOMPARE(header->property("preferredHeight").toReal(), height);
    QCOMPARE(header->property("effectiveTitleSpacing").toReal(), spacing);
    // The button is found in all rows and just hidden on a first page.
    QQuickItem *back = find("headerBack");
    QVERIFY(back);
    QCOMPARE(back->isVisible(), backShown);
    if (backShown) {
        QMetaObject::invokeMethod(back, "clicked");
        // The whole list is compared, so a press has to cause exactly one move and that move has
        // to be a pop.
        QCOMPARE(navigator.moves, QStringList{QStringLiteral("pop")});
    }
}

void TestWidgetsQml::selectField_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("emptyLabel");
    QTest::addColumn<int>("selected");
    QTest::newRow("known value") << "friends" << "" << 1;
    QTest::newRow("unknown value selects nothing") << "only_me" << "" << -1;
    // An unknown value selects nothing, index -1, unless there is an empty entry. That entry
    // stands first, so it takes index 0 and shifts the options by one: "everyone" becomes 1 and
    // "friends" 2.
    QTest::newRow("unknown value shows the empty entry") << "only_me" << "Не указано" << 0;
}

void TestWidgetsQml::selectField()
{
    QFETCH(QString, value);
    QFETCH(QString, emptyLabel);
    QFETCH(int, selected);
    QQuickItem *field = load(QStringLiteral("AppSelectField { width: 300; label: \"Кто видит\"; value: \"%1\"; "
                                            "emptyLabel: \"%2\"; options: [{ value: \"everyone\", label: \"Все\" }, "
                                            "{ value: \"friends\", label: \"Только друзья\" }] }")
                                 .arg(value, emptyLabel)
                                 .toUtf8());
    QVERIFY(field);
    QQuickItem *box = find("selectBox");
    QVERIFY(box);
    QCOMPARE(box->property("currentIndex").toInt(), selected);

    QSignalSpy changed(field, SIGNAL(changed(QVariant)));
    // The index is chosen so that it means "everyone" with or without the empty entry in front.
    // The field has to undo the shift and report the option's value, not the index.
    QMetaObject::invokeMethod(box, "activated", Q_ARG(int, emptyLabel.isEmpty() ? 0 : 1));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toString(), QStringLiteral("everyone"));
    if (!emptyLabel.isEmpty()) {
        // The empty entry reports a change to nothing.
        QMetaObject::invokeMethod(box, "activated", Q_ARG(int, 0));
        QCOMPARE(changed.count(), 2);
        // A QML undefined arrives as an invalid variant and a QML null as a valid one that is
        // null. Either counts as no value here.
        QVERIFY(!changed.last().first().isValid() || changed.last().first().isNull());
    }
}

// The test class is defined in this source file, so its generated meta-object code has to be
// included below, after the class definition.
QTEST_MAIN(TestWidgetsQml)
#include "tst_widgets_qml.moc"
