/*
 * Checks how a route name becomes a QML file name, with a placeholder for names that have no
 * screen, and when a bridge over a live router signals a change: a spy counts the signals across a
 * refresh and a push.
 */
#include "app/navigation_bridge.h"
#include "app/router/app_router.h"

#include <QSignalSpy>
#include <QTest>

using namespace pelm;

class TestNavigationBridge : public QObject {
    Q_OBJECT
private slots:
    void screenFiles_data()
    {
        QTest::addColumn<QString>("routeName");
        QTest::addColumn<QString>("file");
        QTest::newRow("built screen") << "LoginScreen" << "LoginScreen.qml";
        QTest::newRow("screen of a later feature") << "FeedScreenThatDoesNotExist" << "RoutePlaceholder.qml";
        QTest::newRow("empty") << "" << "RoutePlaceholder.qml";
        // "LoginScreen" alone resolves, so this row fails if the leading "../" is ever stripped
        // before the lookup.
        QTest::newRow("path-like name") << "../LoginScreen" << "RoutePlaceholder.qml";
    }

    void screenFiles()
    {
        QFETCH(QString, routeName);
        QFETCH(QString, file);
        QCOMPARE(NavigationBridge::screenUrlFor(routeName).fileName(), file);
    }

    void onlyANewTopPageReloadsTheScreen()
    {
        AppRouter router;
        router.setAuthStatus(RouteAuthStatus::unauthenticated);
        NavigationBridge bridge(&router);
        QCOMPARE(bridge.routeName(), QStringLiteral("LoginScreen"));
        // Attached once the login screen is already showing, so the count leaves out the setup.
        QSignalSpy changes(&bridge, &NavigationBridge::changed);

        router.refresh();
        QCOMPARE(changes.size(), 0);

        router.push(QStringLiteral("/reset-password/abc?email=a%40b.ru"));
        QCOMPARE(changes.size(), 1);
        QCOMPARE(bridge.routeName(), QStringLiteral("ResetPasswordScreen"));
        QCOMPARE(bridge.screenProperties().value("token").toString(), QStringLiteral("abc"));
        QCOMPARE(bridge.screenProperties().value("email").toString(), QStringLiteral("a@b.ru"));
    }
};

QTEST_MAIN(TestNavigationBridge)
#include "tst_navigation_bridge.moc"
