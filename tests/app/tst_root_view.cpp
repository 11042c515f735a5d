// The application frame as a user meets it: the sections' pages are kept
// while other pages cover them or another section is shown, back keys go
// back, nothing of one account is left for the next, and on a narrow window
// the sections' lists end clear of the floating bottom bar.
#include "app/router/app_router.h"
#include "core/utils/open_external.h"
#include "core/widgets/dialogs.h"
#include "support/fake_communities.h"
#include "support/fake_messages.h"
#include "support/fake_people.h"
#include "support/fake_photos.h"
#include "support/screen_fixture.h"

#include <QQuickItem>
#include <QScopeGuard>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

Json anna()
{
    return Json{{"id", 7}, {"name", "Анна Смирнова"}, {"username", "anna"}, {"is_email_verified", true}};
}

// The page on top of a stack view, or null.
QQuickItem *topOf(QQuickItem *stack)
{
    return stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
}

// Where the lowest of the list's shown rows ends, in the window.
qreal lastRowBottom(QQuickItem *list)
{
    auto *content = list->property("contentItem").value<QQuickItem *>();
    qreal bottom = -1;
    for (QQuickItem *row : content->childItems()) {
        if (row->isVisible() && row->height() > 0)
            bottom = qMax(bottom, row->mapToScene(QPointF(0, row->height())).y());
    }
    return bottom;
}

// Scrolls the list as far down as it goes, as a user would: to the end of
// its content and its bottom margin, again while the rows measured on the
// way and the pages this loads make the content longer.
void scrollToEnd(QQuickItem *list)
{
    const auto content = [list] {
        return QPair(list->property("count").toInt(), list->property("contentHeight").toReal());
    };
    // The user's first move lets go of the list's top.
    list->setProperty("keepsTop", false);
    for (int round = 0; round < 15; ++round) {
        const auto before = content();
        const qreal end = before.second + list->property("originY").toReal()
                          + list->property("bottomMargin").toReal() - list->height();
        list->setProperty("contentY", qMax(end, list->property("originY").toReal() - list->property("topMargin").toReal()));
        QTest::qWait(200);
        if (content() == before)
            return;
    }
}

} // namespace

class TestRootView : public QObject {
    Q_OBJECT
private slots:
    void sectionPagesOutliveCoveringPagesAndOtherSections()
    {
        ScreenFixture f(anna());
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("Main.qml")));
        AppRouter &router = *appRouter(f.container());
        QQuickItem *feedStack = findItem(f.screen, QStringLiteral("branchStack0"));
        QQuickItem *rootStack = findItem(f.screen, QStringLiteral("rootStack"));
        QVERIFY(feedStack && rootStack);
        QTRY_VERIFY(topOf(feedStack));
        QPointer<QQuickItem> feed = topOf(feedStack);
        QVERIFY(findVisibleItem(f.screen, QStringLiteral("homeShell")));

        router.push(QStringLiteral("/settings"));
        QTRY_COMPARE(rootStack->property("depth").toInt(), 1);
        QTRY_VERIFY(!findVisibleItem(f.screen, QStringLiteral("homeShell")));
        QVERIFY(router.pop());
        QTRY_VERIFY(findVisibleItem(f.screen, QStringLiteral("homeShell")));
        QTRY_COMPARE(rootStack->property("depth").toInt(), 0);
        QCOMPARE(topOf(feedStack), feed.data());
        // The page that went is gone from the screen too, not left over the shell.
        QTRY_VERIFY(!findVisibleItem(rootStack, QStringLiteral("settingsScreen")));
        QTRY_VERIFY(!findVisibleItem(rootStack, QStringLiteral("rootStackBackground")));

        router.goBranch(2);
        QTRY_VERIFY(!feedStack->isVisible());
        QVERIFY(findVisibleItem(f.screen, QStringLiteral("nav-Сообщения"))->property("selected").toBool());
        QVERIFY(!findVisibleItem(f.screen, QStringLiteral("nav-Новости"))->property("selected").toBool());
        QVERIFY(topOf(findItem(f.screen, QStringLiteral("branchStack2"))));
        router.goBranch(0);
        QTRY_VERIFY(feedStack->isVisible());
        QCOMPARE(topOf(feedStack), feed.data());
        // Selecting the shown section again keeps its first page too.
        router.goBranch(0);
        QCOMPARE(topOf(feedStack), feed.data());
    }

    // The root stack lies over the whole frame even with no page on it; on a
    // desktop its controls take the pointer's hover, so an empty one left the
    // shell's sidebar and pages without any hover effect or tooltip.
    void pointerHoversTheShellOnceNoPageCoversIt()
    {
        // The offscreen platform says it has no hover; a desktop's does.
        qputenv("QT_QUICK_CONTROLS_HOVER_ENABLED", "1");
        const auto restore = qScopeGuard([] { qunsetenv("QT_QUICK_CONTROLS_HOVER_ENABLED"); });
        ScreenFixture f(anna());
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("Main.qml")));
        AppRouter &router = *appRouter(f.container());
        QQuickItem *rootStack = findItem(f.screen, QStringLiteral("rootStack"));
        QVERIFY(rootStack && rootStack->acceptHoverEvents());
        QQuickWindow &window = f.harness->window();
        const auto hoverOver = [&](const QString &name, QPoint beside) {
            QQuickItem *tile = findVisibleItem(f.screen, name);
            QVERIFY(tile);
            QTest::mouseMove(&window, beside);
            QTest::mouseMove(&window, tile->mapToScene(QPointF(tile->width() / 2, tile->height() / 2)).toPoint());
        };
        const auto railShown = [&] {
            return findItem(f.screen, QStringLiteral("railHover"))->property("shown").toBool();
        };
        QTRY_VERIFY(findVisibleItem(f.screen, QStringLiteral("nav-Друзья")));

        hoverOver(QStringLiteral("nav-Друзья"), QPoint(600, 400));
        QTRY_VERIFY(railShown());

        // After a page covered the shell and went, the stack is empty again.
        router.push(QStringLiteral("/settings"));
        QTRY_COMPARE(rootStack->property("busy").toBool(), false);
        QTest::mouseMove(&window, QPoint(600, 400));
        QVERIFY(router.pop());
        QTRY_VERIFY(findVisibleItem(f.screen, QStringLiteral("homeShell")));
        QTRY_COMPARE(rootStack->property("busy").toBool(), false);
        hoverOver(QStringLiteral("nav-Сообщения"), QPoint(600, 400));
        QTRY_VERIFY(railShown());
    }

    void sessionEndLeavesNoPageBehind()
    {
        ScreenFixture f(anna());
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("Main.qml")));
        AppRouter &router = *appRouter(f.container());
        router.goBranch(4);
        router.goBranch(2);
        QTRY_VERIFY(topOf(findItem(f.screen, QStringLiteral("branchStack4"))));

        await(f.auth().logout());
        QTRY_COMPARE(router.location(), QStringLiteral("/login"));
        for (int i = 0; i < AppRouter::branchCount; ++i)
            QTRY_COMPARE(findItem(f.screen, QStringLiteral("branchStack%1").arg(i))->property("depth").toInt(), 0);
        QTRY_VERIFY(findVisibleItem(f.screen, QStringLiteral("loginScreen")));
    }

    void backKeys()
    {
        ScreenFixture f(anna());
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("Main.qml")));
        AppRouter &router = *appRouter(f.container());
        QTRY_COMPARE(router.location(), QStringLiteral("/feed"));
        router.push(QStringLiteral("/settings"));
        router.push(QStringLiteral("/settings/email"));
        QQuickItem *rootStack = findItem(f.screen, QStringLiteral("rootStack"));
        QTRY_COMPARE(rootStack->property("busy").toBool(), false);

        // Escape in a text field stays there.
        QQuickItem *field = nullptr;
        QTRY_VERIFY((field = findVisibleItem(topOf(rootStack), QStringLiteral("emailField"))));
        field->property("field").value<QQuickItem *>()->forceActiveFocus();
        QTest::keyClick(&f.harness->window(), Qt::Key_Escape);
        QCOMPARE(router.location(), QStringLiteral("/settings/email"));

        QTest::keyClick(&f.harness->window(), Qt::Key_Left, Qt::AltModifier);
        QTRY_COMPARE(router.location(), QStringLiteral("/settings"));
        QTRY_COMPARE(rootStack->property("busy").toBool(), false);
        QTest::keyClick(&f.harness->window(), Qt::Key_Escape);
        QTRY_COMPARE(router.location(), QStringLiteral("/feed"));

        // The mouse's back button, with a page to go back from.
        router.push(QStringLiteral("/settings"));
        QTRY_COMPARE(rootStack->property("busy").toBool(), false);
        QTest::mouseClick(&f.harness->window(), Qt::BackButton, {}, QPoint(600, 400));
        QTRY_COMPARE(router.location(), QStringLiteral("/feed"));
        // With none, it stays.
        QTRY_COMPARE(rootStack->property("busy").toBool(), false);
        QTest::mouseClick(&f.harness->window(), Qt::BackButton, {}, QPoint(600, 400));
        QCOMPARE(router.location(), QStringLiteral("/feed"));
    }

    // A page that focuses its field as it opens gets the keys at once, also
    // when it covers the shell.
    void aPushedPageTakesTheKeys_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("field");
        QTest::newRow("search") << "/search" << "searchField";
        QTest::newRow("new post") << "/compose" << "bodyField";
    }

    void aPushedPageTakesTheKeys()
    {
        QFETCH(QString, location);
        QFETCH(QString, field);
        ScreenFixture f(anna());
        f.service.on("GET", "/search", FakeResponse::ok(Json{{"data", Json::object()}}));
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("Main.qml")));
        AppRouter &router = *appRouter(f.container());
        QTRY_COMPARE(router.location(), QStringLiteral("/feed"));
        router.push(location);
        QQuickItem *rootStack = findItem(f.screen, QStringLiteral("rootStack"));
        QTRY_COMPARE(rootStack->property("busy").toBool(), false);
        QQuickItem *input = nullptr;
        QTRY_VERIFY((input = findVisibleItem(topOf(rootStack), field)));
        QTest::keyClick(&f.harness->window(), Qt::Key_A);
        QTest::keyClick(&f.harness->window(), Qt::Key_B);
        QCOMPARE(input->property("text").toString(), QStringLiteral("ab"));
    }

    // The article search opens with its field taking the keys.
    void articleSearchTakesTheKeys()
    {
        ScreenFixture f(anna());
        f.service.on("GET", "/articles", FakeResponse::ok(Json{{"data", Json::array()}}));
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("Main.qml")));
        AppRouter &router = *appRouter(f.container());
        QTRY_COMPARE(router.location(), QStringLiteral("/feed"));
        router.push(QStringLiteral("/articles"));
        QQuickItem *rootStack = findItem(f.screen, QStringLiteral("rootStack"));
        QTRY_COMPARE(rootStack->property("busy").toBool(), false);
        QObject *page = nullptr;
        QTRY_VERIFY((page = findObject(topOf(rootStack), QStringLiteral("articlesPage"))));
        QVERIFY(QMetaObject::invokeMethod(page, "toggleSearch"));
        QQuickItem *input = nullptr;
        QTRY_VERIFY((input = findVisibleItem(topOf(rootStack), QStringLiteral("searchField"))));
        QTRY_VERIFY(input->property("field").value<QQuickItem *>()->hasActiveFocus());
        QTest::keyClick(&f.harness->window(), Qt::Key_A);
        QCOMPARE(input->property("text").toString(), QStringLiteral("a"));
    }

    // The sign-in screens build nothing of the shell; its first showing
    // makes it.
    void shellIsMadeOnItsFirstShowing()
    {
        ScreenFixture f(std::nullopt);
        f.service.on(QStringLiteral("POST"), QStringLiteral("/login"),
                     FakeResponse::ok(Json{{"token", "token-1"}, {"user", {{"id", 7}, {"name", "Анна"}}}}));
        QVERIFY(f.open(QStringLiteral("Main.qml")));
        AppRouter &router = *appRouter(f.container());
        QTRY_COMPARE(router.location(), QStringLiteral("/login"));
        QTest::qWait(100);
        QVERIFY(!findItem(f.screen, QStringLiteral("sectionArea")));
        QVERIFY(!findItem(f.screen, QStringLiteral("branchStack0")));

        f.service.on(QStringLiteral("GET"), QStringLiteral("/me"), FakeResponse::ok(Json{{"data", {{"id", 7}, {"name", "Анна"}}}}));
        f.auth().login(QStringLiteral("anna@example.ru"), QStringLiteral("password1"), true);
        QTRY_COMPARE(router.location(), QStringLiteral("/feed"));
        QTRY_VERIFY(findVisibleItem(f.screen, QStringLiteral("branchStack0")));
    }

    // Signed out, the sign-in screens take the keys in their first field as
    // they open: typing at once goes there.
    void signInScreensTakeTheKeys_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("field");
        QTest::newRow("sign in, at start") << "" << "emailField";
        QTest::newRow("registration") << "/register" << "firstNameField";
        QTest::newRow("forgotten password") << "/forgot-password" << "emailField";
    }

    void signInScreensTakeTheKeys()
    {
        QFETCH(QString, location);
        QFETCH(QString, field);
        ScreenFixture f(std::nullopt);
        QVERIFY(f.open(QStringLiteral("Main.qml")));
        AppRouter &router = *appRouter(f.container());
        QTRY_COMPARE(router.location(), QStringLiteral("/login"));
        if (!location.isEmpty())
            router.push(location);
        QQuickItem *rootStack = findItem(f.screen, QStringLiteral("rootStack"));
        QTRY_COMPARE(rootStack->property("busy").toBool(), false);
        QQuickItem *input = nullptr;
        QTRY_VERIFY((input = findVisibleItem(topOf(rootStack), field)));
        QTRY_VERIFY(input->property("field").value<QQuickItem *>()->hasActiveFocus());
        QTest::keyClick(&f.harness->window(), Qt::Key_A);
        QTest::keyClick(&f.harness->window(), Qt::Key_B);
        QCOMPARE(input->property("text").toString(), QStringLiteral("ab"));
    }

    // What the device could not keep is told whatever screen is shown: a
    // session the store refused, and a sign-out that could not clear it.
    void deviceNoticesReachTheUser()
    {
        MemorySecureStore *store = nullptr;
        ScreenFixture f(std::nullopt, [&store](ProviderContainer &c) {
            auto memory = std::make_unique<MemorySecureStore>();
            store = memory.get();
            c.overrideWith(tokenStorageProvider, std::make_unique<TokenStorage>(std::move(memory)));
        });
        f.service.on("POST", "/login", FakeResponse::ok(Json{{"user", anna()}, {"token", "t-1"}}));
        QVERIFY(f.open(QStringLiteral("Main.qml")));
        QTRY_COMPARE(f.auth().statusName(), QStringLiteral("unauthenticated"));
        store->failing = true;
        await(f.auth().login(QStringLiteral("anna@example.ru"), QStringLiteral("password1")));
        QCOMPARE(f.auth().statusName(), QStringLiteral("authenticated"));
        QTRY_COMPARE(f.lastToast(), AuthController::storeUnavailableText);

        QVERIFY(awaitFailure<StorageError>(f.auth().logout()));
        QCOMPARE(f.auth().statusName(), QStringLiteral("unauthenticated"));
        QTRY_COMPARE(f.lastToast(), AuthController::signOutStoreFailedText);
    }

    // A question asked by a page goes as the page leaves, before its exit
    // slide has ended; the page under it never hears an answer.
    void dialogLeavesWithItsPage()
    {
        ScreenFixture f(anna());
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("Main.qml")));
        AppRouter &router = *appRouter(f.container());
        QQuickItem *rootStack = findItem(f.screen, QStringLiteral("rootStack"));
        router.push(QStringLiteral("/settings"));
        QTRY_COMPARE(rootStack->property("busy").toBool(), false);
        QPointer<QQuickItem> page = topOf(rootStack);
        QVERIFY(page);
        int answers = 0;
        QPointer<QObject> dialog = Dialogs::confirmDialog(
            page->childItems().value(0, page.data()), QVariantMap{{"action", "Выйти"}, {"message", "Выйти?"}}, nullptr,
            [&answers](const QVariant &) { ++answers; });
        QVERIFY(dialog);
        QTRY_VERIFY(f.dialog());

        QVERIFY(router.pop());
        QVERIFY(page); // still sliding out
        QTRY_VERIFY(!f.dialog());
        QTRY_VERIFY(dialog.isNull());
        QTRY_VERIFY(page.isNull());
        QCOMPARE(answers, 0);
    }

    // A link that nothing opens is told in the snack bar at the bottom of
    // the page shown, not in a toast.
    void failedLinkShowsTheSnackBar()
    {
        ScreenFixture f(anna());
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("Main.qml")));
        QTRY_VERIFY(findVisibleItem(f.screen, QStringLiteral("homeShell")));
        setUrlLauncher([](const QUrl &) { return false; });
        QVERIFY(!openExternal(f.screen, QStringLiteral("https://example.ru/a")));
        setUrlLauncher({});
        QQuickItem *bar = nullptr;
        QTRY_VERIFY((bar = findVisibleItem(f.screen, QStringLiteral("snackBar"))));
        QCOMPARE(findItem(bar, QStringLiteral("snackBarText"))->property("text").toString(),
                 QStringLiteral("Не удалось открыть https://example.ru/a"));
        QVERIFY(f.lastToast().isEmpty());
        // Over the section's pages, beside the sidebar.
        QVERIFY(bar->mapToScene(QPointF(0, 0)).x() >= 224);
    }

    // A delete closes the page it was asked on, and only that page: one the
    // user opened over it meanwhile stays, and back on the post's page it
    // says the post is gone. Every pushed screen knows the page it stands on.
    void aDeleteClosesOnlyItsOwnPage_data()
    {
        QTest::addColumn<bool>("covered");
        QTest::newRow("nothing over it") << false;
        QTest::newRow("a page opened over it meanwhile") << true;
    }

    void aDeleteClosesOnlyItsOwnPage()
    {
        QFETCH(bool, covered);
        ScreenFixture f(anna());
        const Json post{{"id", 42}, {"body", "Запись"}, {"author", anna()}, {"can", {{"delete", true}}}};
        f.service.on(QStringLiteral("GET"), QStringLiteral("/posts/42"), FakeResponse::ok(Json{{"data", post}}));
        f.service.on(QStringLiteral("GET"), QStringLiteral("/posts/42/comments"),
                     FakeResponse::ok(Json{{"data", Json::array()}}));
        FakeResponse deleted = FakeResponse::withStatus(204);
        deleted.delayMs = 200;
        f.service.on(QStringLiteral("DELETE"), QStringLiteral("/posts/42"), deleted);
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("Main.qml")));
        AppRouter &router = *appRouter(f.container());
        QTRY_COMPARE(router.location(), QStringLiteral("/feed"));
        QQuickItem *rootStack = findItem(f.screen, QStringLiteral("rootStack"));
        router.push(QStringLiteral("/posts/42"));
        QQuickItem *menuButton = nullptr;
        QTRY_VERIFY((menuButton = findVisibleItem(rootStack, QStringLiteral("postMenuButton"))));
        QPointer<QQuickItem> postScreen = topOf(rootStack);
        QCOMPARE(pageKeyOf(postScreen), router.topPageKey());

        QVERIFY(QMetaObject::invokeMethod(menuButton, "clicked"));
        QQuickItem *menu = f.waitForPopup("appMenu");
        QQuickItem *entry = menu ? findItem(menu, QStringLiteral("menuItem_delete")) : nullptr;
        QVERIFY(entry && QMetaObject::invokeMethod(entry, "triggered"));
        QTRY_VERIFY(f.dialog());
        QVERIFY(f.answerDialog("confirmAction"));
        QTRY_COMPARE(f.service.count(QStringLiteral("DELETE"), QStringLiteral("/posts/42")), 1);
        if (covered) {
            router.push(QStringLiteral("/settings"));
            QTRY_VERIFY(pageKeyOf(topOf(rootStack)) == router.topPageKey());
        }
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Запись удалена"));
        if (!covered) {
            QTRY_COMPARE(router.location(), QStringLiteral("/feed"));
            return;
        }
        QTest::qWait(50);
        QCOMPARE(router.location(), QStringLiteral("/settings"));
        QVERIFY(router.pop());
        QTRY_VERIFY(postScreen && findVisibleItem(postScreen, QStringLiteral("postGone")));
    }

    // Below 900 px the bar floats over the bottom of the section shown:
    // each section's list, scrolled to its end, shows its last row wholly
    // above the bar.
    void lastRowsEndAboveTheBottomBar_data()
    {
        QTest::addColumn<int>("branch");
        QTest::addColumn<QString>("list");
        QTest::newRow("feed") << 0 << "postList";
        QTest::newRow("friends") << 1 << "friendsList";
        QTest::newRow("messages") << 2 << "conversationList";
        QTest::newRow("notifications") << 3 << "notificationList";
        QTest::newRow("profile") << 4 << "postList";
    }
    void lastRowsEndAboveTheBottomBar()
    {
        QFETCH(int, branch);
        QFETCH(QString, list);
        // The seeded account with her feed, inbox, people and notifications.
        ScreenFixture f(Json{{"id", 1}, {"name", "Анна Смирнова"}, {"username", "anna"}, {"is_email_verified", true}});
        const ViewerOf viewer = annaBehind(QStringLiteral("token-1"));
        installSeededInbox(f.service, QStringLiteral("token-1"));
        installPeople(f.service, viewer);
        installCommunities(f.service, viewer);
        installPhotos(f.service, viewer);
        f.harness->window().resize(720, 600);
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("Main.qml")));
        appRouter(f.container())->goBranch(branch);

        QQuickItem *page = nullptr;
        QTRY_VERIFY((page = topOf(findItem(f.screen, QStringLiteral("branchStack%1").arg(branch)))));
        QQuickItem *view = nullptr;
        QTRY_VERIFY((view = findVisibleItem(page, list)));
        QTRY_VERIFY(view->property("count").toInt() > 0);
        scrollToEnd(view);
        // Long enough to run under the bar unless it keeps clear of it.
        QVERIFY(view->property("contentHeight").toReal() > view->height());

        QQuickItem *bar = findVisibleItem(f.screen, QStringLiteral("homeBottomBar"));
        QVERIFY(bar);
        const qreal barTop = bar->mapToScene(QPointF(0, 0)).y();
        QVERIFY2(lastRowBottom(view) <= barTop,
                 qPrintable(QStringLiteral("last row ends at %1, the bar starts at %2").arg(lastRowBottom(view)).arg(barTop)));
    }

    void unknownLocationShowsTheErrorPage()
    {
        ScreenFixture f(anna());
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("Main.qml")));
        AppRouter &router = *appRouter(f.container());
        router.go(QStringLiteral("/nowhere/at/all"));
        QQuickItem *page = nullptr;
        QTRY_VERIFY((page = findVisibleItem(f.screen, QStringLiteral("errorPage"))));
        QCOMPARE(page->property("title").toString(), QStringLiteral("Страница не найдена"));
        QVERIFY(findItem(page, QStringLiteral("errorPageMessage"))
                    ->property("text").toString().endsWith(QStringLiteral("/nowhere/at/all")));
        QVERIFY(QMetaObject::invokeMethod(findItem(page, QStringLiteral("errorPageHome")), "clicked"));
        QTRY_COMPARE(router.location(), QStringLiteral("/feed"));
        QTRY_VERIFY(findVisibleItem(f.screen, QStringLiteral("homeShell")));
    }
};

QTEST_MAIN(TestRootView)
#include "tst_root_view.moc"
