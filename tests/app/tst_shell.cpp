// The home shell's frame: which layout a window width gets, what its entries
// do, and when the root view should show it at all.
#include "app/navigation_bridge.h"
#include "app/router/app_router.h"
#include "support/qml_harness.h"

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

} // namespace

class TestShell : public QObject {
    Q_OBJECT
private slots:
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
        QSignalSpy selected(shell, SIGNAL(branchSelected(int)));
        // Columns place their items on the next frame.
        QTest::qWait(50);
        QQuickItem *item = visibleItem(shell, entry);
        QVERIFY(item);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centre.toPoint());
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().first().toInt(), branch);
    }

    void moreIsSelectedWithTheNotifications()
    {
        QmlHarness harness;
        auto *shell = qobject_cast<QQuickItem *>(harness.create(QmlHarness::moduleUrl(QStringLiteral("HomeShell.qml")),
                                                                {{"width", 600}, {"height", 800}, {"currentBranch", 3}}));
        QVERIFY(shell);
        QQuickItem *more = visibleItem(shell, QStringLiteral("nav-Ещё"));
        QVERIFY(more);
        QVERIFY(more->property("selected").toBool());
        QVERIFY(!visibleItem(shell, QStringLiteral("nav-Новости"))->property("selected").toBool());
    }

    // The frame shows only while a section is on screen: not before sign-in,
    // and not under a page pushed above the sections.
    void bridgeTellsWhenTheShellIsOnScreen()
    {
        AppRouter router;
        router.setAuthStatus(RouteAuthStatus::unauthenticated);
        NavigationBridge bridge(&router);
        QVERIFY(!bridge.shellShown());

        router.setAuthStatus(RouteAuthStatus::authenticated);
        router.go(QStringLiteral("/feed"));
        QVERIFY(bridge.shellShown());
        QCOMPARE(bridge.currentBranch(), 0);

        QSignalSpy shellChanges(&bridge, &NavigationBridge::shellChanged);
        bridge.goBranch(2);
        QCOMPARE(bridge.currentBranch(), 2);
        QCOMPARE(shellChanges.size(), 1);

        router.push(QStringLiteral("/settings"));
        QVERIFY(!bridge.shellShown());
        QVERIFY(bridge.pop());
        QVERIFY(bridge.shellShown());
        QCOMPARE(bridge.currentBranch(), 2);
    }
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
