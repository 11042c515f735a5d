// The home shell's frame: which layout a window width gets, what its entries
// do, and when the root view should show it at all.
#include "shell_sources.h"

#include "app/page_stacks.h"
#include "app/router/app_router.h"
#include "theme/theme.h"
#include "core/providers/provider_container.h"
#include "core/utils/open_external.h"
#include "core/widgets/snack_bar_controller.h"
#include "core/widgets/toast_controller.h"
#include "features/home/presentation/home_shell_model.h"
#include "support/qml_harness.h"
#include "support/recording_navigator.h"
#include "support/test_support.h"

#include <QAccessible>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

// Repeater and Loader delegates hang off the item tree, not the object tree.
QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    if (root->objectName() == name)
        found << root;
    for (QQuickItem *child : root->childItems())
        found << itemsNamed(child, name);
    return found;
}

QQuickItem *visibleItem(QQuickItem *root, const QString &name)
{
    for (QQuickItem *item : itemsNamed(root, name)) {
        if (item->isVisible())
            return item;
    }
    return nullptr;
}

QString labelsOf(const QVariantList &entries)
{
    QStringList labels;
    for (const QVariant &entry : entries) {
        const QVariantMap map = entry.toMap();
        labels << (map.value("divider").toBool() ? QStringLiteral("|") : map.value("label").toString());
    }
    return labels.join(QLatin1Char(','));
}

// A fresh container whose navigator records the shell's moves; the shell
// shows `branch` as the current section.
RecordingNavigator &freshNavigation(int branch = 0)
{
    ProviderContainer::resetInstance();
    auto &navigator = recordNavigation(ProviderContainer::instance());
    navigator.branch = branch;
    return navigator;
}

QQuickItem *createShell(QmlHarness &harness, int width)
{
    harness.window().resize(width, 800);
    harness.window().show();
    if (!QTest::qWaitForWindowExposed(&harness.window()))
        return nullptr;
    return qobject_cast<QQuickItem *>(harness.create(QmlHarness::moduleUrl(QStringLiteral("HomeShell.qml")),
                                                     {{"width", width}, {"height", 800}}));
}

// The "Ещё" sheet: a popup, drawn over the window, not inside the shell.
QObject *moreSheetOf(QQuickItem *shell)
{
    return findObject(shell, QStringLiteral("moreSheet"));
}

// Whether the keyboard focus is inside the popup's panel.
bool focusInside(QQuickWindow &window, QObject *popup)
{
    auto *content = popup->property("contentItem").value<QQuickItem *>();
    QQuickItem *focused = window.activeFocusItem();
    QQuickItem *panel = content ? content->parentItem() : nullptr;
    return panel && focused && (focused == panel || panel->isAncestorOf(focused));
}

// Presses "Ещё" with `key` from the keyboard; the sheet once it is open,
// else null.
QObject *openMoreWith(QmlHarness &harness, QQuickItem *shell, Qt::Key key)
{
    QQuickItem *more = visibleItem(shell, QStringLiteral("nav-Ещё"));
    QObject *sheet = moreSheetOf(shell);
    if (!more || !sheet)
        return nullptr;
    more->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&harness.window(), key);
    return QTest::qWaitFor([sheet] { return sheet->property("opened").toBool(); }) ? sheet : nullptr;
}

QString textOf(QQuickItem *root)
{
    // A count badge or pill: the first text under it.
    if (root->property("text").isValid())
        return root->property("text").toString();
    for (QQuickItem *child : root->childItems()) {
        const QString text = textOf(child);
        if (!text.isEmpty())
            return text;
    }
    return {};
}

} // namespace

// The update banner as the root view places it: it shows the shell's offer
// and hands its buttons to the shell.
QQuickItem *placeBanner(QmlHarness &harness)
{
    return qobject_cast<QQuickItem *>(harness.createFromText(
        "import QtQuick\nimport Pelm\nUpdateBanner { id: banner; width: 800; available: Shell.updateAvailable; "
        "title: Shell.updateTitle; onDownload: Shell.downloadUpdate(banner); onDismiss: Shell.dismissUpdate() }"));
}

class TestShell : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { noProxy(); }
    void init() { freshNavigation(); }

    void layoutFollowsTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("desktop") << 1280 << true;
        QTest::newRow("threshold") << 900 << true;
        QTest::newRow("just below") << 899 << false;
        QTest::newRow("phone") << 600 << false;
    }

    void layoutFollowsTheWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        QmlHarness harness;
        auto *shell = qobject_cast<QQuickItem *>(harness.create(QmlHarness::moduleUrl(QStringLiteral("HomeShell.qml")),
                                                                {{"width", width}, {"height", 800}}));
        QVERIFY(shell);
        QCOMPARE(visibleItem(shell, QStringLiteral("homeSidebar")) != nullptr, wide);
        QCOMPARE(visibleItem(shell, QStringLiteral("homeBottomBar")) != nullptr, !wide);
        QCOMPARE(shell->property("contentX").toReal(), wide ? 224.0 : 0.0);
        // Content runs on under the narrow bar and keeps clear of it: the
        // 76 px bar (64 px cells and their padding) and its 8 px gap.
        QCOMPARE(shell->property("bottomInset").toReal(), wide ? 0.0 : 84.0);
        if (!wide)
            QCOMPARE(visibleItem(shell, QStringLiteral("homeBottomBar"))->height(), 76.0);
    }

    // "Фото" needs a user name for its path; every other entry is fixed.
    void entriesFollowTheUserName_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("sidebar");
        QTest::addColumn<QString>("more");
        QTest::newRow("no name")
            << ""
            << "Моя страница,Новости,Сообщения,Друзья,|,Сообщества,Клипы,Материалы,|,Сохранённое,Отложенные,|,"
               "Уведомления,Настройки"
            << "Уведомления,Настройки,Сообщества,Клипы,Материалы,Сохранённое,Отложенные,О приложении";
        QTest::newRow("named")
            << "anna"
            << "Моя страница,Новости,Сообщения,Друзья,|,Сообщества,Фото,Клипы,Материалы,|,Сохранённое,Отложенные,|,"
               "Уведомления,Настройки"
            << "Уведомления,Настройки,Сообщества,Фото,Клипы,Материалы,Сохранённое,Отложенные,О приложении";
    }

    void entriesFollowTheUserName()
    {
        QFETCH(QString, username);
        QFETCH(QString, sidebar);
        QFETCH(QString, more);
        QCOMPARE(labelsOf(HomeShellModel::sidebarEntriesFor(username)), sidebar);
        QCOMPARE(labelsOf(HomeShellModel::moreEntriesFor(username)), more);
        if (!username.isEmpty()) {
            const auto entries = HomeShellModel::sidebarEntriesFor(username);
            QCOMPARE(entries.at(6).toMap().value("path").toString(), QStringLiteral("/users/anna/albums"));
        }
    }

    // The hover block's top: 46 px per item and 13 per divider above.
    void hoverBlockLandsOnTheHoveredItem_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("top");
        QTest::newRow("nothing hovered") << -1 << 0;
        QTest::newRow("first") << 0 << 0;
        QTest::newRow("messages") << 2 << 92;
        QTest::newRow("after a divider") << 5 << 4 * 46 + 13;
        QTest::newRow("settings") << 13 << 10 * 46 + 3 * 13;
    }

    void hoverBlockLandsOnTheHoveredItem()
    {
        QFETCH(int, index);
        QFETCH(int, top);
        QCOMPARE(HomeShellModel::railOffset(HomeShellModel::sidebarEntriesFor(QString()), index), top);
    }

    // Hovering another item slides the block there; over the selected
    // item, which has its own fill, the block hides.
    void hoverBlockHidesOverTheSelectedItem()
    {
        QmlHarness harness;
        QQuickItem *shell = createShell(harness, 1280);
        QVERIFY(shell);
        QQuickItem *sidebar = visibleItem(shell, QStringLiteral("homeSidebar"));
        QQuickItem *block = itemsNamed(shell, QStringLiteral("railHover")).value(0);
        QVERIFY(sidebar && block);
        sidebar->setProperty("hovered", 2);
        QVERIFY(block->property("shown").toBool());
        QTRY_COMPARE(block->y(), 92.0);
        sidebar->setProperty("hovered", 1); // "Новости", the selected section
        QVERIFY(!block->property("shown").toBool());
        QTRY_COMPARE(block->opacity(), 0.0);
    }

    // The counts reach both layouts: the bar's pill says "9+" above nine, the
    // sidebar's badge counts up to its cap of 99.
    void unreadCountsShowInBothLayouts_data()
    {
        QTest::addColumn<int>("messages");
        QTest::addColumn<QString>("bar");
        QTest::addColumn<QString>("sidebar");
        QTest::newRow("three") << 3 << "3" << "3";
        QTest::newRow("ten") << 10 << "9+" << "10";
        QTest::newRow("hundred") << 100 << "9+" << "99+";
    }

    void unreadCountsShowInBothLayouts()
    {
        QFETCH(int, messages);
        QFETCH(QString, bar);
        QFETCH(QString, sidebar);
        ShellSources sources;
        for (const int width : {600, 1280}) {
            QmlHarness harness;
            QVERIFY(sources.attach(harness));
            QQuickItem *shell = createShell(harness, width);
            QVERIFY(shell);
            sources.badges->setMessages(messages);
            QQuickItem *cell = visibleItem(shell, QStringLiteral("nav-Сообщения"));
            QVERIFY(cell);
            QQuickItem *badge = nullptr;
            // The sidebar tile holds its parts one level down.
            const auto parts = width >= 900 ? cell->childItems().last()->childItems() : cell->childItems();
            for (QQuickItem *child : parts) {
                if (child->isVisible() && child->property("count").isValid() == (width >= 900)
                    && !textOf(child).isEmpty() && textOf(child) != QStringLiteral("Сообщения"))
                    badge = child;
            }
            QVERIFY2(badge, qPrintable(QString::number(width)));
            QCOMPARE(textOf(badge), width >= 900 ? sidebar : bar);
            sources.badges->setMessages(0);
            QTRY_VERIFY(!badge->isVisible());
        }
    }

    // A newer release shows the banner; "Позже" hides it for the run,
    // "Скачать" opens the address and leaves it standing.
    void updateBannerOffersTheRelease()
    {
        ShellSources sources;
        sources.service.on("GET", "/app/releases",
                           FakeResponse::ok(Json{{"linux", {{"version", "1.5.0"}, {"url", "https://dl.example/p"}}}}));
        QmlHarness harness;
        QVERIFY(sources.attach(harness));
        auto *banner = placeBanner(harness);
        QVERIFY(banner);
        QVERIFY(!banner->isVisible());
        QCOMPARE(banner->height(), 0.0);

        QVERIFY(await(sources.updates->check()).has_value());
        QVERIFY(banner->isVisible());
        QVERIFY(banner->height() > 0);
        QCOMPARE(banner->findChild<QObject *>("updateBannerText")->property("text").toString(),
                 QStringLiteral("Доступна версия 1.5.0"));

        QList<QUrl> opened;
        setUrlLauncher([&opened](const QUrl &url) {
            opened << url;
            return true;
        });
        QMetaObject::invokeMethod(banner->findChild<QObject *>("updateDownload"), "clicked");
        setUrlLauncher({});
        QCOMPARE(opened, QList<QUrl>{QUrl("https://dl.example/p")});
        QVERIFY(banner->isVisible());

        QMetaObject::invokeMethod(banner->findChild<QObject *>("updateLater"), "clicked");
        QVERIFY(!banner->isVisible());
    }

    // The banner wears the colour scheme's primary of the theme shown;
    // "Скачать" is an accent text button and the close icon is 18 px.
    void updateBannerLook_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QColor>("primary");
        QTest::addColumn<QColor>("accent");
        QTest::newRow("light") << "light" << QColor("#4F46E5") << QColor("#4F46E5");
        QTest::newRow("dark") << "dark" << QColor("#818CF8") << QColor("#818CF8");
    }

    void updateBannerLook()
    {
        QFETCH(QString, mode);
        QFETCH(QColor, primary);
        QFETCH(QColor, accent);
        ShellSources sources;
        sources.service.on("GET", "/app/releases",
                           FakeResponse::ok(Json{{"linux", {{"version", "1.5.0"}, {"url", "https://dl.example/p"}}}}));
        QmlHarness harness;
        QVERIFY(sources.attach(harness));
        auto *theme = harness.engine().singletonInstance<Theme *>(qmlTypeId("Pelm.Theme", 1, 0, "Theme"));
        QVERIFY(theme);
        theme->setModeImmediately(mode);
        QVERIFY(await(sources.updates->check()).has_value());
        auto *banner = placeBanner(harness);
        QVERIFY(banner);

        QCOMPARE(banner->findChild<QObject *>("updateBannerIcon")->property("color").value<QColor>(), primary);
        QColor tint = banner->findChild<QObject *>("updateBannerTint")->property("color").value<QColor>();
        QCOMPARE(tint.rgb(), primary.rgb());
        QCOMPARE(qRound(tint.alphaF() * 100), 10);

        QObject *download = banner->findChild<QObject *>("updateDownload");
        QVERIFY(download);
        QCOMPARE(download->property("implicitHeight").toReal(), 36.0);
        QCOMPARE(download->property("leftPadding").toReal(), 12.0);
        QQuickItem *label = findItem(qobject_cast<QQuickItem *>(download), QStringLiteral("textButtonLabel"));
        QVERIFY(label);
        QCOMPARE(label->property("color").value<QColor>(), accent);
        QCOMPARE(label->property("font").value<QFont>().pixelSize(), 14);
        QCOMPARE(banner->findChild<QObject *>("updateLater")->property("iconSize").toInt(), 18);
    }

    // A download address that no application opens is told in the screen's
    // snack bar, not in a toast.
    void failedDownloadShowsTheSnackBar()
    {
        ShellSources sources;
        sources.service.on("GET", "/app/releases",
                           FakeResponse::ok(Json{{"linux", {{"version", "1.5.0"}, {"url", "https://dl.example/p"}}}}));
        QmlHarness harness;
        QVERIFY(sources.attach(harness));
        QVERIFY(await(sources.updates->check()).has_value());
        auto *banner = placeBanner(harness);
        QVERIFY(banner);
        setUrlLauncher([](const QUrl &) { return false; });
        QMetaObject::invokeMethod(banner->findChild<QObject *>("updateDownload"), "clicked");
        setUrlLauncher({});
        auto &container = ProviderContainer::instance();
        QCOMPARE(container.read(snackBarProvider).message(), QStringLiteral("Не удалось открыть https://dl.example/p"));
        QCOMPARE(container.read(toastControllerProvider).rowCount(), 0);
        QVERIFY(banner->isVisible());
    }

    // The selected section's icon chip runs its gradient from the top-left
    // corner (indigo) to the bottom-right one (fuchsia), violet between.
    void selectedChipGradientRunsCornerToCorner()
    {
        QmlHarness harness;
        QQuickItem *shell = createShell(harness, 1280);
        QVERIFY(shell);
        QQuickItem *chip = visibleItem(shell, QStringLiteral("railChipGradient"));
        QVERIFY(chip);
        const QImage image = harness.window().grabWindow();
        const auto at = [&](qreal x, qreal y) {
            return image.pixelColor(chip->mapToScene(QPointF(x, y)).toPoint());
        };
        const qreal w = chip->width();
        const qreal h = chip->height();
        const auto near = [](const QColor &seen, const QColor &expected) {
            return qAbs(seen.red() - expected.red()) < 40 && qAbs(seen.green() - expected.green()) < 40
                && qAbs(seen.blue() - expected.blue()) < 40;
        };
        QVERIFY2(near(at(5, 5), QColor("#4F46E5")), qPrintable(at(5, 5).name()));
        QVERIFY2(near(at(w - 5, h - 5), QColor("#C026D3")), qPrintable(at(w - 5, h - 5).name()));
        // Along the other diagonal the middle colour stands at both ends.
        QVERIFY2(near(at(w - 5, 5), QColor("#7C3AED")), qPrintable(at(w - 5, 5).name()));
        QVERIFY2(near(at(5, h - 5), QColor("#7C3AED")), qPrintable(at(5, h - 5).name()));
    }

    // A section's own actions come first in its header, before the fixed
    // search, theme and bell; the bell carries the unread notifications.
    void tabHeaderPutsScreenActionsFirst()
    {
        ShellSources sources;
        QmlHarness harness;
        QVERIFY(sources.attach(harness));
        harness.window().resize(600, 800);
        sources.badges->setNotifications(4);
        auto *header = qobject_cast<QQuickItem *>(harness.createFromText(
            "import QtQuick\nimport Pelm\nTabHeader { width: 600; tabTitle: \"Новости\"; "
            "HeaderAction { objectName: \"screenAction\"; icon: \"edit\" } }"));
        QVERIFY(header);
        QTest::qWait(20);
        QQuickItem *own = header->findChild<QQuickItem *>("screenAction");
        QQuickItem *search = header->findChild<QQuickItem *>("tabHeaderSearch");
        QQuickItem *bell = header->findChild<QQuickItem *>("tabHeaderBell");
        QVERIFY(own && search && bell);
        QVERIFY(own->mapToScene({0, 0}).x() < search->mapToScene({0, 0}).x());
        QVERIFY(search->mapToScene({0, 0}).x() < bell->mapToScene({0, 0}).x());
        QCOMPARE(bell->property("count").toInt(), 4);
    }

    // Each entry selects its own branch, whichever layout carries it; the
    // narrow bar marks "Ещё" while the notifications are shown.
    void entriesSelectTheirBranch_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("branch");
        QTest::newRow("sidebar profile") << 1280 << "nav-Моя страница" << 4;
        QTest::newRow("sidebar friends") << 1280 << "nav-Друзья" << 1;
        QTest::newRow("sidebar notifications") << 1280 << "nav-Уведомления" << 3;
        QTest::newRow("bar messages") << 600 << "nav-Сообщения" << 2;
        QTest::newRow("bar friends") << 600 << "nav-Друзья" << 1;
    }

    void entriesSelectTheirBranch()
    {
        QFETCH(int, width);
        QFETCH(QString, entry);
        QFETCH(int, branch);
        QmlHarness harness;
        harness.window().resize(width, 800);
        harness.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&harness.window()));
        auto *shell = qobject_cast<QQuickItem *>(harness.create(QmlHarness::moduleUrl(QStringLiteral("HomeShell.qml")),
                                                                {{"width", width}, {"height", 800}}));
        QVERIFY(shell);
        auto &navigator = static_cast<RecordingNavigator &>(ProviderContainer::instance().read(navigatorProvider));
        // Columns place their items on the next frame.
        QTest::qWait(50);
        QQuickItem *item = visibleItem(shell, entry);
        QVERIFY(item);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centre.toPoint());
        QCOMPARE(navigator.moves, QStringList{QStringLiteral("branch %1").arg(branch)});
    }

    // Entries without a section push their page; the more sheet runs its
    // tile's action once it has closed.
    void pageEntriesPushTheirLocation()
    {
        auto &navigator = freshNavigation();
        QmlHarness harness;
        QQuickItem *shell = createShell(harness, 1280);
        QVERIFY(shell);
        QTest::qWait(50);
        QQuickItem *item = visibleItem(shell, QStringLiteral("nav-Настройки"));
        QVERIFY(item);
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        QCOMPARE(navigator.moves, QStringList{QStringLiteral("push /settings")});

        harness.window().resize(600, 800);
        shell->setWidth(600);
        QTest::qWait(50);
        QQuickItem *more = visibleItem(shell, QStringLiteral("nav-Ещё"));
        QVERIFY(more);
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {},
                          more->mapToScene(QPointF(more->width() / 2, more->height() / 2)).toPoint());
        QObject *sheet = moreSheetOf(shell);
        QTRY_VERIFY(sheet->property("opened").toBool());
        QQuickItem *reels = findVisibleItem(harness.window().contentItem(), QStringLiteral("more-Клипы"));
        QVERIFY(reels);
        QTest::qWait(400);
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {},
                          reels->mapToScene(QPointF(reels->width() / 2, reels->height() / 2)).toPoint());
        QTRY_VERIFY(!sheet->property("visible").toBool());
        QCOMPARE(navigator.last(), QStringLiteral("push /reels"));
    }

    void moreIsSelectedWithTheNotifications()
    {
        freshNavigation(3);
        QmlHarness harness;
        auto *shell = qobject_cast<QQuickItem *>(harness.create(QmlHarness::moduleUrl(QStringLiteral("HomeShell.qml")),
                                                                {{"width", 600}, {"height", 800}}));
        QVERIFY(shell);
        QQuickItem *more = visibleItem(shell, QStringLiteral("nav-Ещё"));
        QVERIFY(more);
        QVERIFY(more->property("selected").toBool());
        QVERIFY(!visibleItem(shell, QStringLiteral("nav-Новости"))->property("selected").toBool());
    }

    // The sheet rests 84 px above the window's bottom (clear of the bar and
    // its gap) and slides there from its own height below.
    void moreSheetSlidesUpFromItsOwnHeight()
    {
        QmlHarness harness;
        QQuickItem *shell = createShell(harness, 600);
        QVERIFY(shell);
        QObject *sheet = moreSheetOf(shell);
        QVERIFY(sheet);
        QVERIFY(QMetaObject::invokeMethod(shell, "showMore"));
        const qreal height = sheet->property("height").toReal();
        QVERIFY(height > 0);
        QCOMPARE(sheet->property("slideOffset").toReal(), height);
        QTRY_COMPARE(sheet->property("slideOffset").toReal(), 0.0);
        QCOMPARE(sheet->property("y").toReal() + height, 800.0 - 84);
        QCOMPARE(sheet->property("x").toReal(), 12.0);
        QCOMPARE(sheet->property("width").toReal(), 600.0 - 24);
    }

    // Each bar cell is a button that says whether its section is the one
    // shown, and assistive technology can press it.
    void barCellsAnnounceTheirSelection_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("move");
        QTest::newRow("news") << "Новости" << false << "branch 0";
        QTest::newRow("messages") << "Сообщения" << false << "branch 2";
        QTest::newRow("friends, shown") << "Друзья" << true << "branch 1";
        QTest::newRow("profile") << "Профиль" << false << "branch 4";
        QTest::newRow("more") << "Ещё" << false << "";
    }

    void barCellsAnnounceTheirSelection()
    {
        QFETCH(QString, label);
        QFETCH(bool, selected);
        QFETCH(QString, move);
        auto &navigator = freshNavigation(1);
        QAccessible::setActive(true);
        QmlHarness harness;
        QQuickItem *shell = createShell(harness, 600);
        QVERIFY(shell);
        QQuickItem *cell = visibleItem(shell, QStringLiteral("nav-") + label);
        QVERIFY(cell);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(cell);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::Button);
        QCOMPARE(face->text(QAccessible::Name), label);
        QCOMPARE(bool(face->state().selected), selected);
        QVERIFY(!face->state().checked);
        QAccessibleActionInterface *actions = face->actionInterface();
        QVERIFY(actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(navigator.moves, move.isEmpty() ? QStringList{} : QStringList{move});
        // "Ещё" opens the sheet instead of a section.
        QCOMPARE(moreSheetOf(shell)->property("visible").toBool(), move.isEmpty());
    }

    // Opened from the keyboard, the sheet takes it: Tab goes round its tiles
    // and never to the page beneath.
    void moreSheetHoldsTheKeyboard()
    {
        QmlHarness harness;
        QQuickItem *shell = createShell(harness, 600);
        QVERIFY(shell);
        QObject *sheet = openMoreWith(harness, shell, Qt::Key_Space);
        QVERIFY(sheet);
        QVERIFY(focusInside(harness.window(), sheet));
        const int tiles = HomeShellModel::moreEntriesFor(QString()).size();
        QStringList seen;
        for (int i = 0; i <= tiles; ++i) {
            QTest::keyClick(&harness.window(), Qt::Key_Tab);
            QVERIFY2(focusInside(harness.window(), sheet), qPrintable(QString::number(i)));
            seen << harness.window().activeFocusItem()->objectName();
        }
        QCOMPARE(seen.first(), QStringLiteral("more-Уведомления"));
        QCOMPARE(seen.last(), seen.first());
        QCOMPARE(seen.at(tiles - 1), QStringLiteral("more-О приложении"));
    }

    // The sheet goes, doing nothing, on Escape, when the window widens past
    // the bar and when the shell leaves the screen; it does not come back
    // with the bar or the shell. Escape hands the keyboard back to "Ещё".
    void moreSheetClosesWithoutAnAction_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("escape") << "escape";
        QTest::newRow("wide window") << "widen";
        QTest::newRow("shell hidden") << "hide";
    }

    void moreSheetClosesWithoutAnAction()
    {
        QFETCH(QString, how);
        auto &navigator = freshNavigation();
        QmlHarness harness;
        QQuickItem *shell = createShell(harness, 600);
        QVERIFY(shell);
        QObject *sheet = openMoreWith(harness, shell, Qt::Key_Return);
        QVERIFY(sheet);
        QQuickItem *more = visibleItem(shell, QStringLiteral("nav-Ещё"));
        if (how == QLatin1String("escape")) {
            QTest::keyClick(&harness.window(), Qt::Key_Escape);
        } else if (how == QLatin1String("widen")) {
            shell->setWidth(1280);
        } else {
            shell->setVisible(false);
        }
        QTRY_VERIFY(!sheet->property("visible").toBool());
        shell->setWidth(600);
        shell->setVisible(true);
        QTest::qWait(50);
        QVERIFY(!sheet->property("visible").toBool());
        QCOMPARE(navigator.moves, QStringList{});
        if (how == QLatin1String("escape"))
            QCOMPARE(harness.window().activeFocusItem(), more);
    }

    // The frame is there while signed in; a page pushed above the sections
    // covers it, and going back uncovers the section as it was left.
    void pageStacksTellWhereTheShellIs()
    {
        AppRouter router;
        router.setAuthStatus(RouteAuthStatus::unauthenticated);
        PageStacks stacks(&router);
        QVERIFY(!stacks.shellShown());
        QCOMPARE(stacks.root()->depth(), 1);

        router.setAuthStatus(RouteAuthStatus::authenticated);
        QVERIFY(stacks.shellShown());
        QVERIFY(!stacks.shellCovered());
        QCOMPARE(stacks.root()->depth(), 0);
        QCOMPARE(stacks.branch(0)->depth(), 1);

        QSignalSpy shellChanges(&stacks, &PageStacks::shellChanged);
        router.goBranch(2);
        QCOMPARE(stacks.currentBranch(), 2);
        QCOMPARE(shellChanges.size(), 1);

        router.push(QStringLiteral("/settings"));
        QVERIFY(stacks.shellCovered());
        QVERIFY(router.pop());
        QVERIFY(!stacks.shellCovered());
        QCOMPARE(stacks.currentBranch(), 2);
    }
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
