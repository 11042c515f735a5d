// The settings menu, the page frame and placeholder, the theme page and the
// about page, driven as a user would against the fake service.
#include "features/settings/settings_fixture.h"

#include "app/router/app_router.h"
#include "support/recording_navigator.h"
#include "core/config/env.h"
#include "core/settings/theme_mode_notifier.h"
#include "core/utils/open_external.h"
#include "features/settings/presentation/about_page.h"
#include "features/settings/presentation/settings_hub.h"
#include "features/updates/application/update_controller.h"
#include "features/updates/data/updates_repository.h"


using namespace pelm;
using namespace pelm::testing;

// QtTest moves column values through QVariant, so a type used in addColumn and QFETCH must be
// known to the meta-type system. Both declarations have to stand outside the unnamed namespace and
// before the tests that use the types.
Q_DECLARE_METATYPE(pelm::testing::FakeResponse)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// An update controller that takes itself for 1.4.0 on Windows and does not
// check by itself.
void ownUpdateController(ProviderContainer &c)
{
    // Platform and version are fixed here so that the result of a check depends only on the faked
    // release: against 1.4.0, an answer of 1.5.0 is newer and 1.4.0 is the same.
    UpdateController::Options options;
    options.platform = QStringLiteral("windows");
    options.ownVersion = [] { return QStringLiteral("1.4.0"); };
    // The controller is built from the container's own repository and preferences, so its checks
    // reach the same fake service that the tests script and count.
    c.overrideWith(updateControllerProvider, std::make_unique<UpdateController>(c.read(updatesRepositoryProvider),
                                                                                c.read(preferencesProvider), options));
}

// Builds the answer to /app/releases with an entry for "windows" alone, the platform that
// ownUpdateController claims. A delay above zero holds the answer back, which gives a test time to
// look at the page while the check is still running.
FakeResponse windowsRelease(const char *version, int delayMs = 0)
{
    FakeResponse r = FakeResponse::ok(
        Json{{"windows", {{"version", version}, {"url", "https://example.ru/dl/pelm.exe"}}}});
    r.delayMs = delayMs;
    return r;
}

// Stands in for the system's link opener and notes each address as text. The launcher is shared by
// the whole process and captures this object by pointer, so a recorder must not be copied and must
// outlive the page that opens links. The tests declare it before the fixture, which makes it the
// last of the two to be destroyed.
struct LinkRecorder {
    QStringList opened;
    LinkRecorder()
    {
        setUrlLauncher([this](const QUrl &url) {
            opened << url.toString();
            // True tells the caller that the link was opened, so the page takes the path of a
            // successful launch.
            return true;
        });
    }
    // Takes the launcher away again, since it points into this object.
    ~LinkRecorder() { setUrlLauncher({}); }
};

} // namespace

// Each slot builds its own SettingsFixture, so sign-in state, scripted answers and recorded moves
// do not carry over between rows. A slot with a _data partner runs once per row. QCOMPARE is used
// where the result must be there at once, and QTRY_COMPARE where it may need the event loop to
// turn first.
class TestSettingsHub : public QObject {
    Q_OBJECT
private slots:
    void tilesPushTheirPages_data()
    {
        QTest::addColumn<QString>("route");
        // The route doubles as the row name, so a failing row says which tile is broken. A new
        // settings page with its own tile needs an entry here.
        for (const char *route : {"/settings/notifications", "/settings/privacy", "/settings/email",
                                  "/settings/password", "/settings/sessions", "/settings/blocked", "/settings/hidden",
                                  "/settings/theme", "/settings/about", "/settings/delete"})
            QTest::newRow(route) << QString::fromLatin1(route);
    }

    void tilesPushTheirPages()
    {
        QFETCH(QString, route);
        SettingsFixture f;
        QVERIFY(f.signIn());
        // The recorder is put in before the screen opens, and the click is then checked as text,
        // for example "push /settings/privacy".
        auto &moves = f.recordMoves();
        QVERIFY(f.open(QStringLiteral("SettingsScreen.qml")));
        // Tiles are found by object name, "settingsTile:" followed by the route. The name is kept
        // in a local because constData() points into it and is used more than once.
        const QByteArray tile = "settingsTile:" + route.toUtf8();
        QVERIFY(f.prop(tile.constData(), "chevron").toBool());
        f.click(tile.constData());
        QCOMPARE(moves.moves, QStringList{QStringLiteral("push ") + route});
        // A tile that leads to a page must not ask anything first. That includes account deletion,
        // which here only opens its page.
        QVERIFY(!f.dialog());
    }

    // The menu moves only to the settings pages, whatever it is handed.
    void menuOpensOnlySettingsPages_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QStringList>("moves");
        QTest::newRow("a settings page") << "/settings/privacy" << QStringList{"push /settings/privacy"};
        QTest::newRow("elsewhere") << "/feed" << QStringList{};
        // This address contains "/settings" but is not a path inside the application, so a check
        // that merely searched for that text would wrongly let it through.
        QTest::newRow("outside link") << "https://example.ru/settings" << QStringList{};
    }

    void menuOpensOnlySettingsPages()
    {
        QFETCH(QString, route);
        QFETCH(QStringList, moves);
        SettingsFixture f;
        auto &navigator = f.recordMoves();
        // The hub is driven directly, without a screen, so that it can be handed routes that the
        // tiles do not carry.
        SettingsHub hub;
        hub.start();
        hub.activate(route);
        QCOMPARE(navigator.moves, moves);
    }

    void menuShowsFiveGroupsInOrder()
    {
        SettingsFixture f;
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("SettingsScreen.qml")));
        // One inner list per group, from the top of the menu down. The index in the outer list is
        // also the number in the group's object name, so the first list belongs to settingsGroup0
        // and the last to settingsGroup4.
        const QList<QStringList> expected{
            {"Уведомления", "Приватность"},
            {"Почта", "Пароль", "Сессии"},
            {"Заблокированные", "Скрытые"},
            {"Тема", "О приложении"},
            {"Удалить аккаунт", "Выйти"},
        };
        for (int g = 0; g < expected.size(); ++g) {
            auto *group = qobject_cast<QQuickItem *>(f.find(qPrintable(QStringLiteral("settingsGroup%1").arg(g))));
            QVERIFY(group);
            const auto *column = group->property("tileColumn").value<QQuickItem *>();
            QStringList titles;
            // The children are read in the order they have in the column and hidden ones are
            // passed over, so a single comparison covers the order, the wording and the visibility
            // of the tiles.
            for (QQuickItem *tile : column->childItems()) {
                if (tile->isVisible())
                    titles << tile->property("title").toString();
            }
            QCOMPARE(titles, expected.at(g));
        }
        // Deletion is marked as dangerous and signing out is not. Signing out also has no chevron,
        // because it opens a question instead of a page.
        QVERIFY(f.prop("settingsTile:/settings/delete", "danger").toBool());
        QVERIFY(!f.prop("settingsTile:logout", "chevron").toBool());
        QVERIFY(!f.prop("settingsTile:logout", "danger").toBool());
    }

    void emailSubtitleFollowsTheUser_data()
    {
        QTest::addColumn<bool>("hasEmail");
        QTest::newRow("with e-mail") << true;
        QTest::newRow("without e-mail") << false;
    }

    void emailSubtitleFollowsTheUser()
    {
        QFETCH(bool, hasEmail);
        // std::nullopt makes a user without an address, for whom the subtitle must be empty.
        SettingsFixture f(settingsUser(hasEmail ? std::optional<const char *>("anna@example.ru") : std::nullopt));
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("SettingsScreen.qml")));
        QCOMPARE(f.prop("settingsTile:/settings/email", "subtitle").toString(),
                 hasEmail ? QStringLiteral("anna@example.ru") : QString());
        // A new user record reaches the open menu.
        User changed = f.auth().userOrEmpty();
        // Only the address is changed in a copy of the current record, and the whole record is
        // handed back. In the row without an e-mail the subtitle therefore goes from empty to
        // filled while the menu stays open.
        changed.email = QStringLiteral("new@example.ru");
        f.auth().updateUser(changed);
        QTRY_COMPARE(f.prop("settingsTile:/settings/email", "subtitle").toString(), QStringLiteral("new@example.ru"));
    }

    void themeChoiceReachesMenuAndStore_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("label");
        QTest::newRow("dark") << "dark" << "Тёмная";
        QTest::newRow("light") << "light" << "Светлая";
        QTest::newRow("system") << "system" << "Как в системе";
    }

    void themeChoiceReachesMenuAndStore()
    {
        QFETCH(QString, mode);
        QFETCH(QString, label);
        SettingsFixture f;
        QVERIFY(f.signIn());
        // The menu stays open under the theme page.
        QVERIFY(f.open(QStringLiteral("SettingsScreen.qml")));
        // The next open() puts the theme page in f.screen, so the menu is remembered here to find
        // its tile again at the end.
        QQuickItem *menu = f.screen;
        auto &notifier = f.container().read(themeModeProvider);
        QTRY_VERIFY(!f.container().read(preferencesProvider).getString(QStringLiteral("theme_mode")).has_value()
                    || notifier.state() == ThemeMode::System);
        // Start from a mode other than the one chosen.
        await(notifier.set(mode == QLatin1String("light") ? ThemeMode::Dark : ThemeMode::Light));
        QVERIFY(f.open(QStringLiteral("ThemeScreen.qml")));
        // Option names end in the same word that the store keeps, so "dark" serves for the object
        // name, the notifier's mode name and the saved value alike.
        const QByteArray option = "themeOption:" + mode.toUtf8();
        QVERIFY(!f.prop(option.constData(), "checked").toBool());
        f.click(option.constData());
        QTRY_VERIFY(f.prop(option.constData(), "checked").toBool());
        QCOMPARE(themeModeName(notifier.state()), mode);
        // The stored value is waited for separately, because saving may finish later than the
        // change of state on the page.
        QTRY_COMPARE(f.container().read(preferencesProvider).getString(QStringLiteral("theme_mode")).value_or(QString()),
                     mode);
        // The whole application follows at once.
        QObject *probe = f.harness->createFromText("import QtQuick\nimport Pelm\nItem { property string mode: Theme.mode }");
        QVERIFY(probe);
        QCOMPARE(probe->property("mode").toString(), mode);
        // The search starts from the remembered menu, which shows that a page opened before the
        // choice took over the new label without being opened again.
        auto *menuTile = findItem(menu, QStringLiteral("settingsTile:/settings/theme"));
        QVERIFY(menuTile);
        QCOMPARE(menuTile->property("subtitle").toString(), label);
        // Exactly one option is chosen.
        int checked = 0;
        // Each true counts as 1. After choosing "dark" the sum is 0 + 0 + 1, while an old option
        // that stayed checked would make it 2.
        for (const char *m : {"system", "light", "dark"})
            checked += f.prop(qPrintable(QStringLiteral("themeOption:") + QLatin1String(m)), "checked").toBool();
        QCOMPARE(checked, 1);
    }

    void themeChoiceIgnoresEmptyOrUnknown_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::newRow("empty") << "";
        QTest::newRow("unknown") << "sepia";
    }

    void themeChoiceIgnoresEmptyOrUnknown()
    {
        QFETCH(QString, choice);
        SettingsFixture f;
        QVERIFY(f.open(QStringLiteral("ThemeScreen.qml")));
        auto &notifier = f.container().read(themeModeProvider);
        // Dark is set first so that a fall back to the system or light mode would be seen as a
        // change.
        await(notifier.set(ThemeMode::Dark));
        // The method is called by name because no option on the page carries these values.
        // invokeMethod returns false when there is no such method, so renaming it fails the test
        // instead of passing silently.
        QVERIFY(QMetaObject::invokeMethod(f.find("themeChoice"), "choose", Q_ARG(QString, choice)));
        // Nothing is expected to happen, so there is no condition to wait for. The pause gives a
        // wrong change time to show.
        QTest::qWait(20);
        QCOMPARE(notifier.state(), ThemeMode::Dark);
        QVERIFY(f.prop("themeOption:dark", "checked").toBool());
    }

    void signOutAsksFirst_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("endsSession");
        // The button column holds the object names of the dialog's two buttons, and the second
        // column says whether pressing that button ends the session.
        QTest::newRow("confirmed") << "confirmAction" << true;
        QTest::newRow("dismissed") << "confirmCancel" << false;
    }

    void signOutAsksFirst()
    {
        QFETCH(QString, button);
        QFETCH(bool, endsSession);
        SettingsFixture f;
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("SettingsScreen.qml")));
        f.click("settingsTile:logout");
        QObject *dialog = f.dialog();
        QVERIFY(dialog);
        // The texts are part of the check: the user must be told that this device's token is
        // revoked before agreeing to it.
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Выйти из аккаунта?"));
        QCOMPARE(dialog->property("message").toString(), QStringLiteral("Токен этого устройства будет отозван."));
        QCOMPARE(dialog->property("action").toString(), QStringLiteral("Выйти"));
        QVERIFY(!dialog->property("danger").toBool());
        QVERIFY(f.answerDialog(qPrintable(button)));
        if (endsSession) {
            // Signing out runs on after the dialog is answered, so the local state and the request
            // are each waited for. Exactly one POST is expected.
            QTRY_COMPARE(f.auth().statusName(), QStringLiteral("unauthenticated"));
            QTRY_COMPARE(f.service.count(QStringLiteral("POST"), QStringLiteral("/logout")), 1);
        } else {
            // That no request is sent cannot be polled for, so the test waits a fixed time before
            // it looks at the state and the count.
            QTest::qWait(100);
            QCOMPARE(f.auth().statusName(), QStringLiteral("authenticated"));
            QCOMPARE(f.service.count(QStringLiteral("POST"), QStringLiteral("/logout")), 0);
        }
    }

    // ------------------------------------------------------------ frame

    void scaffoldWithBodyShowsOnlyTheBody()
    {
        SettingsFixture f;
        // The scaffold sits inside a plain Item because findChild searches the descendants of an
        // object and not the object itself. The outer Item also gives it a definite size of 800 by
        // 600.
        auto *page = qobject_cast<QQuickItem *>(f.harness->createFromText(R"(
import QtQuick
import Pelm
Item {
    width: 800; height: 600
    SettingsScaffold {
        objectName: "page"
        anchors.fill: parent
        title: "Заблокированные"
        body: Rectangle { objectName: "ownBody"; color: "red" }
        actions: [ HeaderAction { objectName: "pageAction"; icon: "plus" } ]
    }
}
)"));
        QVERIFY2(page, qPrintable(f.harness->lastErrors.join('\n')));
        auto *scaffold = page->findChild<QQuickItem *>(QStringLiteral("page"));
        auto *body = page->findChild<QQuickItem *>(QStringLiteral("ownBody"));
        QVERIFY(body && body->isVisible());
        // The scaffold's own scroller still exists when a body is given, but it must be hidden so
        // that the two do not lie on top of each other.
        QVERIFY(!page->findChild<QQuickItem *>(QStringLiteral("settingsScroller"))->isVisible());
        const QPointF origin = body->mapToItem(scaffold, QPointF(0, 0));
        // The frame's header takes the top 64 units. The body starts right below it, spans the
        // full width of 800 and gets the remaining 600 - 64 = 536 in height, with no padding
        // added.
        QCOMPARE(origin, QPointF(0, 64));
        QCOMPARE(body->width(), 800.0);
        QCOMPARE(body->height(), 600.0 - 64);
        QVERIFY(page->findChild<QQuickItem *>(QStringLiteral("pageAction"))->isVisible());
    }

    void scaffoldColumnIsNarrowAndPadded_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("columnWidth");
        // The column is at most 640 wide. In a window of 420 it takes the whole width less 16 on
        // each side, which is 388.
        QTest::newRow("wide window") << 1280 << 640;
        QTest::newRow("narrow window") << 420 << 420 - 32;
    }

    void scaffoldColumnIsNarrowAndPadded()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, columnWidth);
        SettingsFixture f;
        // The width is written into the QML text itself, so the page is laid out at that size from
        // the start.
        auto *page = qobject_cast<QQuickItem *>(f.harness->createFromText(QByteArray(R"(
import QtQuick
import Pelm
SettingsScaffold {
    width: )") + QByteArray::number(windowWidth) + R"(; height: 600
    title: "Тема"
    Rectangle { objectName: "child"; width: parent.width; height: 100 }
}
)"));
        QVERIFY2(page, qPrintable(f.harness->lastErrors.join('\n')));
        auto *child = page->findChild<QQuickItem *>(QStringLiteral("child"));
        QCOMPARE(child->width(), qreal(columnWidth));
        const QPointF origin = child->mapToItem(page, QPointF(0, 0));
        // Down from the top come the header of 64 and a padding of 16, so the child starts at 80.
        // Across, it is centred: (1280 - 640) / 2 = 320 in the wide window and (420 - 388) / 2 =
        // 16 in the narrow one.
        QCOMPARE(origin.y(), 64.0 + 16);
        QCOMPARE(origin.x(), (windowWidth - columnWidth) / 2.0);
        auto *scroller = page->findChild<QQuickItem *>(QStringLiteral("settingsScroller"));
        // The scrolled height is the top padding, the child and the bottom padding: 16 + 100 + 24
        // = 140. The header is not part of it.
        QCOMPARE(scroller->property("contentHeight").toReal(), 16.0 + 100 + 24);
    }

    void backButtonFollowsTheNavigator_data()
    {
        QTest::addColumn<bool>("canPop");
        QTest::newRow("can go back") << true;
        QTest::newRow("first page") << false;
    }

    void backButtonFollowsTheNavigator()
    {
        QFETCH(bool, canPop);
        SettingsFixture f;
        auto &navigator = recordNavigation(f.container());
        // A depth of 2 means there is a page below to return to, and 1 means this is the only one.
        // It is set before the scaffold is created, so the button is right from the first look.
        navigator.depth = canPop ? 2 : 1;
        auto *root = qobject_cast<QQuickItem *>(f.harness->createFromText(QByteArray(R"(
import QtQuick
import Pelm
Item {
    width: 800; height: 600
    SettingsScaffold { anchors.fill: parent; title: "Пароль" }
}
)")));
        QVERIFY2(root, qPrintable(f.harness->lastErrors.join('\n')));
        auto *back = findItem(root, QStringLiteral("headerBack"));
        QVERIFY(back);
        QCOMPARE(back->isVisible(), canPop);
        if (canPop) {
            // The button's signal is raised by name, and the recorder must then hold a single
            // "pop".
            QVERIFY(QMetaObject::invokeMethod(back, "clicked"));
            QCOMPARE(navigator.moves, QStringList{QStringLiteral("pop")});
        }
    }

    void pushedPageGoesBackThroughTheRouter()
    {
        SettingsFixture f;
        QVERIFY(f.signIn());
        // This test uses the real router and not the recorder, so what is checked is the location
        // it ends up at.
        auto &router = *appRouter(f.container());
        // The move to the feed after sign-in has to be over before anything is pushed, or it could
        // still replace the pushed page.
        QTRY_COMPARE(router.location(), QStringLiteral("/feed"));
        router.push(QStringLiteral("/settings"));
        // The test opens each screen by hand to match the router's location. The router and the
        // visible page are thus checked as two things that have to agree.
        QVERIFY(f.open(QStringLiteral("SettingsScreen.qml")));
        f.click("settingsTile:/settings/theme");
        QCOMPARE(router.location(), QStringLiteral("/settings/theme"));
        // Settings pages lie above the shell: the router is the only stack.
        QVERIFY(f.open(QStringLiteral("ThemeScreen.qml")));
        auto *back = findItem(f.screen, QStringLiteral("headerBack"));
        // The button shows because "/settings" lies below the theme page on the router's stack,
        // and a press must lead back there and not to the feed.
        QVERIFY(back && back->isVisible());
        QVERIFY(QMetaObject::invokeMethod(back, "clicked"));
        QCOMPARE(router.location(), QStringLiteral("/settings"));
    }

    void skeletonDrawsTheGivenRows_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("sessions") << 3;
        QTest::newRow("privacy") << 4;
        QTest::newRow("notifications") << 6;
    }

    void skeletonDrawsTheGivenRows()
    {
        QFETCH(int, rows);
        SettingsFixture f;
        // The number of rows is given as an initial property, so it is set while the item is being
        // created.
        auto *skeleton = qobject_cast<QQuickItem *>(
            f.harness->create(QmlHarness::moduleUrl(QStringLiteral("SettingsSkeleton.qml")), {{"rows", rows}}));
        QVERIFY(skeleton);
        skeleton->setSize(QSizeF(400, 600));
        QCOMPARE(skeleton->findChild<QObject *>(QStringLiteral("skeletonRows"))->property("count").toInt(), rows);
        // The height grows by 44 for each row on top of a fixed 32, so 3 rows give 164, 4 give 208
        // and 6 give 296. It must not follow the 600 set above.
        QCOMPARE(skeleton->implicitHeight(), 32.0 + rows * 44);
    }

    // ------------------------------------------------------------ about

    void versionTileReadsTheInstalledVersion_data()
    {
        // An optional separates a version that could not be read, which is std::nullopt, from one
        // that was read but is empty. Both rows expect the same "unknown" text. What follows the
        // plus sign is shown as the build number.
        QTest::addColumn<std::optional<QString>>("source");
        QTest::addColumn<QString>("shown");
        QTest::newRow("version and build") << std::optional<QString>("1.4.0+1") << "1.4.0 (сборка 1)";
        QTest::newRow("long build") << std::optional<QString>("2.10.3+417") << "2.10.3 (сборка 417)";
        QTest::newRow("no build number") << std::optional<QString>("1.4.0") << "1.4.0";
        QTest::newRow("empty") << std::optional<QString>("") << "неизвестна";
        QTest::newRow("unreadable") << std::optional<QString>() << "неизвестна";
    }

    void versionTileReadsTheInstalledVersion()
    {
        QFETCH(std::optional<QString>, source);
        QFETCH(QString, shown);
        // The source is a static setting shared by all about pages, so it has to be in place
        // before the page opens. The lambda keeps its own copy of the value.
        AboutPage::setVersionSource([source] { return source; });
        SettingsFixture f(settingsUser("anna@example.ru"), ownUpdateController);
        QVERIFY(f.open(QStringLiteral("AboutScreen.qml")));
        // Read once the page is up; until then the tile waits.
        QCOMPARE(f.prop("versionTile", "subtitle").toString(), QStringLiteral("…"));
        QTRY_COMPARE(f.prop("versionTile", "subtitle").toString(), shown);
        // This tile stays at v1.4.0 even in the row where the version source says 2.10.3, so it
        // does not take its text from that source.
        QCOMPARE(f.prop("buildTile", "subtitle").toString(), QStringLiteral("v1.4.0"));
        QCOMPARE(f.prop("serverTile", "subtitle").toString(), f.service.baseUrl());
        // Dropped at the end because the setting would otherwise outlive this fixture.
        AboutPage::setVersionSource({});
    }

    void updateCheckReportsItsOutcome_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("title");
        // The delay of 300 ms keeps the check running while the test looks at the spinner and taps
        // again. Only a newer version changes the tile's title; in the other rows the original
        // title comes back.
        QTest::newRow("newer") << windowsRelease("1.5.0", 300) << "Доступна версия 1.5.0" << "Доступна версия 1.5.0";
        QTest::newRow("same") << windowsRelease("1.4.0", 300) << "У вас последняя версия."
                              << "Проверить обновления";
        // The toast is expected to carry the service's own message and not a general text.
        FakeResponse failed = FakeResponse::withStatus(503, Json{{"message", "Сервис недоступен"}});
        failed.delayMs = 300;
        QTest::newRow("failure") << failed << "Сервис недоступен" << "Проверить обновления";
    }

    void updateCheckReportsItsOutcome()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, toast);
        QFETCH(QString, title);
        SettingsFixture f(settingsUser("anna@example.ru"), ownUpdateController);
        f.service.on(QStringLiteral("GET"), QStringLiteral("/app/releases"), answer);
        QVERIFY(f.open(QStringLiteral("AboutScreen.qml")));
        QCOMPARE(f.prop("updateTile", "title").toString(), QStringLiteral("Проверить обновления"));
        QCOMPARE(f.prop("updateTile", "subtitle").toString(), QString());
        // The spinner is looked for straight after the click, so the page must show it without
        // waiting for the answer.
        f.click("updateTile");
        QVERIFY(f.shown("updateSpinner"));
        QVERIFY(!f.shown("tileChevron") || !f.find("updateTile")->property("trailing").isNull());
        // Taps while checking do nothing.
        f.click("updateTile");
        f.click("updateTile");
        // The page's own flag marks the end of the check, and only then are the toast and the
        // final title settled.
        QTRY_VERIFY(!f.prop("aboutPage", "checking").toBool());
        // Three taps lead to one request, which shows that the two made during the check were
        // dropped.
        QCOMPARE(f.service.count(QStringLiteral("GET"), QStringLiteral("/app/releases")), 1);
        QCOMPARE(f.lastToast(), toast);
        QCOMPARE(f.prop("updateTile", "title").toString(), title);
        QVERIFY(!f.shown("updateSpinner"));
    }

    void knownUpdateDownloadsWithoutChecking()
    {
        LinkRecorder links;
        SettingsFixture f(settingsUser("anna@example.ru"), ownUpdateController);
        f.service.on(QStringLiteral("GET"), QStringLiteral("/app/releases"), windowsRelease("1.6.0"));
        // Found earlier, as by the check at start-up.
        await(f.container().read(updateControllerProvider).check());
        QVERIFY(f.open(QStringLiteral("AboutScreen.qml")));
        QCOMPARE(f.prop("updateTile", "title").toString(), QStringLiteral("Доступна версия 1.6.0"));
        QCOMPARE(f.prop("updateTile", "subtitle").toString(), QStringLiteral("Нажмите, чтобы скачать"));
        f.click("updateTile");
        // With a version already known the tap opens the release's own address at once. The one
        // request counted below is the early check, so the tap added none.
        QCOMPARE(links.opened, QStringList{"https://example.ru/dl/pelm.exe"});
        QCOMPARE(f.service.count(QStringLiteral("GET"), QStringLiteral("/app/releases")), 1);
        QVERIFY(!f.prop("aboutPage", "checking").toBool());
    }

    void linksOpenTheSite()
    {
        LinkRecorder links;
        SettingsFixture f(settingsUser("anna@example.ru"), ownUpdateController);
        // Comes after the fixture is built, since the fixture points the base address at its fake
        // service and would otherwise replace this one.
        Env::overrideBaseUrl(QStringLiteral("https://pelm.example.ru"));
        QVERIFY(f.open(QStringLiteral("AboutScreen.qml")));
        // The site tile shows only the host, while the server tile shows the address in full.
        QCOMPARE(f.prop("siteTile", "subtitle").toString(), QStringLiteral("pelm.example.ru"));
        QCOMPARE(f.prop("serverTile", "subtitle").toString(), QStringLiteral("https://pelm.example.ru"));
        f.click("siteTile");
        f.click("downloadTile");
        // The list is in the order of the clicks. The download link is the base address with
        // "/download" added.
        QCOMPARE(links.opened,
                 (QStringList{"https://pelm.example.ru", "https://pelm.example.ru/download"}));
    }
};

// Qt Quick items need a GUI application, which this macro sets up. The .moc file is included below
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestSettingsHub)
#include "tst_settings_hub.moc"
