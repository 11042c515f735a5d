// The root view's page stacks: which pages a stack view keeps, pops and
// pushes as the router moves, and where each route's screen comes from.
#include "app/page_stacks.h"
#include "app/router/app_router.h"
#include "support/qml_harness.h"

#include <QFile>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

// What a stack view was told, as "pop N" and "push Screen" lines, with "~"
// after an animated one.
struct StackLog {
    QStringList lines;
    explicit StackLog(PageStackModel *model)
    {
        QObject::connect(model, &PageStackModel::popTo, [this](int depth, bool slide) {
            lines << QStringLiteral("pop %1%2").arg(depth).arg(slide ? "~" : "");
        });
        QObject::connect(model, &PageStackModel::pushPage, [this](const QUrl &url, const QVariantMap &, bool slide) {
            lines << QStringLiteral("push %1%2").arg(url.fileName().section('.', 0, 0), slide ? "~" : "");
        });
    }
    QStringList take() { return std::exchange(lines, {}); }
};

} // namespace

class TestPageStacks : public QObject {
    Q_OBJECT
private slots:
    // A stack handed to QML stays the application's: QML's garbage
    // collector never takes it, however often QML asked for it.
    void stacksStayTheApplications()
    {
        QmlHarness harness;
        auto *scene = harness.createFromText(
            "import QtQuick\nimport Pelm\nItem { property var stacks: [PageStacks.root, PageStacks.branch(0), "
            "PageStacks.branch(3)] }");
        QVERIFY(scene);
        const QVariantList stacks = scene->property("stacks").toList();
        QCOMPARE(stacks.size(), 3);
        QList<QPointer<QObject>> held;
        for (const QVariant &stack : stacks) {
            QVERIFY(stack.value<QObject *>());
            QCOMPARE(QQmlEngine::objectOwnership(stack.value<QObject *>()), QQmlEngine::CppOwnership);
            held << stack.value<QObject *>();
        }
        delete scene;
        harness.engine().collectGarbage();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const auto &stack : held)
            QVERIFY(stack);
    }

    void screenFiles_data()
    {
        QTest::addColumn<QString>("routeName");
        QTest::addColumn<QString>("file");
        QTest::newRow("built screen") << "LoginScreen" << "LoginScreen.qml";
        QTest::newRow("error page") << "ErrorPage" << "ErrorPage.qml";
        QTest::newRow("name of no screen") << "FeedScreenThatDoesNotExist" << "RoutePlaceholder.qml";
        QTest::newRow("empty") << "" << "RoutePlaceholder.qml";
        QTest::newRow("path-like name") << "../LoginScreen" << "RoutePlaceholder.qml";
    }

    void screenFiles()
    {
        QFETCH(QString, routeName);
        QFETCH(QString, file);
        QCOMPARE(PageStackModel::screenUrlFor(routeName).fileName(), file);
    }

    // Every route's screen is a file of one of the modules.
    void everyRouteHasItsScreen()
    {
        const QStringList screens = AppRouter::screenNames();
        QCOMPARE(screens.size(), 56);
        for (const QString &screen : screens) {
            QVERIFY2(PageStackModel::screenUrlFor(screen).fileName() == screen + ".qml",
                     qPrintable(screen + " has no file"));
        }
    }

    // What a route hands its screen must land on a property the screen
    // declares: a name the screen lacks is dropped by the stack view with a
    // warning only, and the screen then opens on nothing.
    void routeArgumentsAreScreenProperties_data()
    {
        QTest::addColumn<QString>("location");
        for (const char *location :
             {"/posts/7", "/posts/7/edit", "/compose?community=3&name=x", "/tags/x", "/bookmarks", "/search",
              "/scheduled", "/articles", "/articles/new", "/articles/mine", "/articles/s", "/articles/s/edit",
              "/users/u/articles", "/reset-password/t?email=e", "/settings/blocked", "/settings/hidden/posts",
              "/photos/7", "/albums/3", "/users/u/albums", "/users/u/photos", "/notifications", "/friends", "/users/u/friends",
              "/friends/lists", "/friends/lists/9/members", "/profile/edit",
              "/profile", "/users/u", "/communities", "/communities/new", "/communities/c", "/communities/c?tab=2",
              "/communities/c/edit", "/communities/c/invite", "/communities/c/suggested", "/communities/c/events/new",
              "/communities/c/events/5", "/communities/c/events/5/edit", "/communities/c/discussions/new",
              "/communities/c/discussions/3", "/communities/c/discussions/3/edit", "/join/abc", "/stories/new",
              "/reels", "/reels/new", "/reels/4", "/users/u/reels"})
            QTest::newRow(location) << QString::fromLatin1(location);
    }

    void routeArgumentsAreScreenProperties()
    {
        QFETCH(QString, location);
        const auto resolution = AppRouter::match(location);
        QVERIFY(resolution && !resolution->error);
        for (const RoutePage &page : resolution->pages) {
            const QUrl url = PageStackModel::screenUrlFor(page.routeName);
            QVERIFY2(url.fileName() == page.routeName + ".qml", qPrintable(page.routeName + " has no file"));
            QFile file(QLatin1Char(':') + url.path());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString source = QString::fromUtf8(file.readAll());
            for (const QString &name : page.params.keys()) {
                const QRegularExpression declared(QStringLiteral("\\bproperty\\s+[\\w.<>]+\\s+%1\\b").arg(name));
                QVERIFY2(source.contains(declared), qPrintable(page.routeName + " declares no property " + name));
            }
        }
    }

    // Pages above the shell slide on and off one at a time; a go replaces
    // the stack at once.
    void rootStackFollowsPushPopAndGo()
    {
        AppRouter router;
        router.setAuthStatus(RouteAuthStatus::authenticated);
        PageStacks stacks(&router);
        StackLog root(stacks.root());

        router.push(QStringLiteral("/settings"));
        router.push(QStringLiteral("/settings/theme"));
        QCOMPARE(root.take(), (QStringList{"push SettingsScreen~", "push ThemeScreen~"}));
        QVERIFY(router.pop());
        QCOMPARE(root.take(), QStringList{"pop 1~"});

        router.go(QStringLiteral("/settings/privacy"));
        QCOMPARE(root.take(), QStringList{"push PrivacyScreen"});
        // Going to a stack that shares its bottom keeps the shared page.
        router.go(QStringLiteral("/settings"));
        QCOMPARE(root.take(), QStringList{"pop 1"});
        router.go(QStringLiteral("/settings/privacy"));
        root.take();
        router.go(QStringLiteral("/feed"));
        QCOMPARE(root.take(), QStringList{"pop 0"});
        QCOMPARE(stacks.root()->depth(), 0);
    }

    // A section keeps its first page: coming back, selecting it again, or
    // going to its own location never builds it anew.
    void sectionsKeepTheirFirstPage()
    {
        AppRouter router;
        router.setAuthStatus(RouteAuthStatus::authenticated);
        PageStacks stacks(&router);
        StackLog feed(stacks.branch(0));
        StackLog messages(stacks.branch(2));
        const quint64 feedKey = router.branchStack(0).first().key;

        router.goBranch(2);
        QCOMPARE(messages.take(), QStringList{"push MessagesScreen"});
        router.goBranch(0);
        router.goBranch(0);
        router.go(QStringLiteral("/feed"));
        router.push(QStringLiteral("/settings"));
        router.push(QStringLiteral("/feed"));
        QCOMPARE(feed.take(), QStringList{});
        QCOMPARE(router.branchStack(0).first().key, feedKey);
        QCOMPARE(messages.take(), QStringList{});

        // A section on another first location starts over.
        router.go(QStringLiteral("/messages?c=4"));
        QCOMPARE(messages.take(), (QStringList{"pop 0", "push MessagesScreen"}));
    }

    // The next account never sees the pages of this one.
    void sessionEndEmptiesEverySection()
    {
        AppRouter router;
        router.setAuthStatus(RouteAuthStatus::authenticated);
        router.goBranch(2);
        router.goBranch(4);
        PageStacks stacks(&router);
        for (int i : {0, 2, 4})
            QCOMPARE(stacks.branch(i)->depth(), 1);

        router.setAuthStatus(RouteAuthStatus::unauthenticated);
        for (int i = 0; i < AppRouter::branchCount; ++i)
            QCOMPARE(stacks.branch(i)->depth(), 0);
        QVERIFY(!stacks.shellShown());
        QCOMPARE(router.location(), QStringLiteral("/login"));

        router.setAuthStatus(RouteAuthStatus::authenticated);
        QCOMPARE(stacks.currentBranch(), 0);
        QCOMPARE(stacks.branch(0)->depth(), 1);
        QCOMPARE(stacks.branch(2)->depth(), 0);
    }

    // A stack view made after its pages were put there asks for them all.
    void lateViewReplaysItsPages()
    {
        AppRouter router;
        router.setAuthStatus(RouteAuthStatus::authenticated);
        router.push(QStringLiteral("/settings"));
        router.push(QStringLiteral("/settings/about"));
        PageStacks stacks(&router);
        StackLog root(stacks.root());
        stacks.root()->replay();
        QCOMPARE(root.take(), (QStringList{"push SettingsScreen", "push AboutScreen"}));
    }

    // Escape stays with a text field; Alt+Left and the mouse's back button
    // go back from anywhere.
    void backKeyLeavesTextFieldsAlone()
    {
        QmlHarness harness;
        auto *field = qobject_cast<QQuickItem *>(
            harness.createFromText("import QtQuick\nTextInput { width: 100; height: 20 }"));
        QVERIFY(field);
        AppRouter router;
        router.setAuthStatus(RouteAuthStatus::authenticated);
        PageStacks stacks(&router);
        router.push(QStringLiteral("/settings"));
        router.push(QStringLiteral("/settings/theme"));
        QVERIFY(!stacks.back(field, true));
        QCOMPARE(router.pages().size(), 2);
        QVERIFY(stacks.back(field, false));
        QVERIFY(stacks.back(nullptr, true));
        QVERIFY(!stacks.shellCovered());
        QVERIFY(!stacks.back(nullptr, true));
    }
};

QTEST_MAIN(TestPageStacks)
#include "tst_page_stacks.moc"
