// Every control a person can press, toggle or type into is announced to
// assistive technology with a role and a name, and Tab reaches it. The walk
// covers every screen of the module, shown with data, the home shell in both
// layouts, the kit's popups and the sheets over a post, an article and a
// search. What people wrote is read out: the tree a screen reader walks holds
// it as static text with its plain words. Then the keyboard: Tab follows the
// sign-in form as it stands on screen and shows the ring wherever it goes on
// a post, Enter in a form's last field submits it, and Escape closes the top
// popup and nothing under it.
#include "app/router/app_router.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/feedback.h"
#include "features/messages/presentation/recipient_picker.h"
#include "posts/presentation/widgets/attachment_layout.h"
#include "posts/presentation/widgets/feed_sheets.h"
#include "support/fake_articles.h"
#include "support/fake_communities.h"
#include "support/fake_feed.h"
#include "support/fake_messages.h"
#include "support/fake_people.h"
#include "support/fake_photos.h"
#include "support/fake_reels.h"
#include "support/fake_stories.h"
#include "support/screen_fixture.h"

#include <QAccessible>
#include <QPointer>
#include <QQuickItem>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace pelm;
using namespace pelm::testing;

namespace {

// The viewer of the seeded posts and threads (account 1): one reply of the
// thread is hers.
Json anna()
{
    return Json{{"id", 1},
                {"name", "Анна Смирнова"},
                {"username", "anna"},
                {"email", "anna@example.ru"},
                {"is_email_verified", true}};
}

// Whether a person can press, toggle or type into the item.
bool isInteractive(QQuickItem *item)
{
    if (!item->isVisible() || !item->isEnabled() || item->width() <= 0 || item->height() <= 0)
        return false;
    // Whatever Tab stops at is something to operate.
    if (item->activeFocusOnTab())
        return true;
    if (item->inherits("QQuickAbstractButton") || item->inherits("QQuickTextInput")
        || item->inherits("QQuickComboBox"))
        return true;
    if (item->inherits("QQuickTextEdit"))
        return !item->property("readOnly").toBool();
    // Pressed with the primary button (a handler of the mouse's back button
    // alone is a way back, not a control). A mouse area's own `enabled` says
    // whether it takes the pointer; the item's stays true.
    const auto primary = [](QObject *o) { return o->property("acceptedButtons").toInt() & Qt::LeftButton; };
    if (item->inherits("QQuickMouseArea"))
        return item->property("enabled").toBool() && primary(item);
    // A tap handler makes the item it sits on pressable.
    for (QObject *child : item->children()) {
        if (child->inherits("QQuickTapHandler") && child->property("enabled").toBool() && primary(child))
            return true;
    }
    return false;
}

// Roles of things a person operates; text, groups and panes announce nothing
// that can be done.
bool isOperable(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::Link:
    case QAccessible::PageTab:
    case QAccessible::MenuItem:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
        return true;
    default:
        return false;
    }
}

// The item that announces the control: the control itself or the nearest
// item above it with an operable role (a field's inner input belongs to its
// field, a mouse area to the tile it covers). The climb stops at a Qt Quick
// control, which speaks for its own parts only.
QQuickItem *announcer(QQuickItem *item)
{
    for (QQuickItem *candidate = item; candidate && candidate != item->window()->contentItem();
         candidate = candidate->parentItem()) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(candidate);
        if (face && isOperable(face->role()))
            return candidate;
        if (candidate != item && candidate->inherits("QQuickControl"))
            break;
    }
    return nullptr;
}

QString describe(QQuickItem *item)
{
    QStringList path;
    for (QQuickItem *i = item; i; i = i->parentItem()) {
        if (!i->objectName().isEmpty()) {
            path.prepend(i->objectName());
            break;
        }
        path.prepend(QString::fromLatin1(i->metaObject()->className()).section(QLatin1Char('_'), 0, 0));
    }
    return path.join(QLatin1Char('/'));
}

struct Findings {
    QStringList unnamed;
    QStringList unreachable;

    QString report() const
    {
        return QStringLiteral("unnamed:\n  ") + unnamed.join(QStringLiteral("\n  "))
               + QStringLiteral("\nnot reached by Tab:\n  ") + unreachable.join(QStringLiteral("\n  "));
    }
};

void walk(QQuickItem *item, Findings &out)
{
    if (!item || !item->isVisible())
        return;
    if (isInteractive(item)) {
        QQuickItem *speaker = announcer(item);
        QAccessibleInterface *face = speaker ? QAccessible::queryAccessibleInterface(speaker) : nullptr;
        if (!face || face->text(QAccessible::Name).trimmed().isEmpty()) {
            out.unnamed << describe(item);
        } else {
            bool reached = false;
            for (QQuickItem *i = item; i && !reached; i = i == speaker ? nullptr : i->parentItem())
                reached = i->activeFocusOnTab();
            if (!reached)
                out.unreachable << describe(item);
        }
    }
    for (QQuickItem *child : item->childItems())
        walk(child, out);
}

// Everything the window shows: the screen and any popup over it.
Findings walkWindow(QQuickWindow &window)
{
    Findings found;
    walk(window.contentItem(), found);
    found.unnamed.removeDuplicates();
    found.unreachable.removeDuplicates();
    return found;
}

// The seeded post the post screen and the sheets over a post show: it has
// reactions and a thread of a root with three replies.
constexpr qint64 seededPost = 120;

void serveScreensData(FakeService &service)
{
    // The seeded posts, threads and search first; the routes below answer
    // in their place where they say otherwise.
    installFeed(service, [](const LoggedRequest &) { return FeedViewer{1, QStringLiteral("Анна Смирнова"), "anna"}; });
    installMessages(service, [](const LoggedRequest &) { return FeedViewer{1, QStringLiteral("Анна Смирнова"), "anna"}; });
    const Json maria{{"id", 5}, {"name", "Мария Иванова"}, {"username", "maria"}};
    service.on("GET", "/me/settings",
               FakeResponse::ok(Json{{"notifications", {{"friends", true}}},
                                     {"digest_enabled", true},
                                     {"privacy", {{"profile_visibility", "everyone"}, {"indexable", true}}},
                                     {"muted_users", Json::array({maria})},
                                     {"muted_communities", Json::array({{{"id", 77}, {"name", "Прогулки"}, {"slug", "walks"}}})},
                                     {"hidden_posts_count", 1}}));
    service.on("GET", "/me/blocked", FakeResponse::ok(Json{{"data", Json::array({maria})}}));
    service.on("GET", "/me/hidden-posts",
               FakeResponse::ok(Json{{"data", Json::array({{{"id", 90}, {"body", "Скрытая"}, {"author", maria}}})},
                                     {"meta", {{"current_page", 1}, {"last_page", 1}, {"per_page", 15}, {"total", 1}}}}));
    service.on("GET", "/me/tokens",
               FakeResponse::ok(Json{{"data",
                                      {{{"id", 1}, {"name", "linux (Пелм)"}, {"is_current", true}},
                                       {{"id", 2}, {"name", "web"}}}}}));
    // Articles, so that the lists show their cards.
    const Json article{{"id", 3},
                       {"title", "Весенние прогулки"},
                       {"slug", "spring-walks"},
                       {"excerpt", "Пять маршрутов"},
                       {"author", {{"id", 101}, {"name", "Мария Иванова"}, {"username", "maria"}}},
                       {"is_draft", false}};
    for (const char *path : {"/articles", "/me/articles"})
        service.on("GET", path, FakeResponse::ok(Json{{"data", Json::array({article})}, {"meta", {{"last_page", 2}}}}));
    // The reader opened without a slug asks for "/articles/": it gets an
    // article with an outline and a link, so that every control of the
    // reader is walked.
    Json full = article;
    full["body"] = "Вступление со [ссылкой](https://example.com).\n\n## Глава\n\nТекст.\n";
    full["outline"] = Json::array({{{"level", 2}, {"text", "Глава"}}});
    full["url"] = "https://pelm.example/a/spring-walks";
    full["likes_count"] = 2;
    service.on("GET", "/articles/", FakeResponse::ok(Json{{"data", full}}));
    // The feed with posts, its chips and the composer card; no scheduled
    // posts, so that list shows its empty state with its button.
    const Json post{{"id", 5}, {"body", "Запись"}, {"author", {{"id", 2}, {"name", "Ольга"}, {"username", "olga"}}}};
    const Json meta{{"current_page", 1}, {"last_page", 2}};
    service.on("GET", "/feed", FakeResponse::ok(Json{{"data", Json::array({post})}, {"meta", meta}}));
    service.on("GET", "/posts/scheduled", FakeResponse::ok(Json{{"data", Json::array()}, {"meta", meta}}));
    service.on("GET", "/bookmarks", FakeResponse::ok(Json{{"data", Json::array({{{"post", post}}})}, {"meta", meta}}));
    // An update on offer shows the banner and its buttons over the sections.
    service.on("GET", "/app/releases",
               FakeResponse::ok(Json{{"linux", {{"version", "99.0.0"}, {"url", "https://dl.example/p"}}}}));
}

// Opens one of the layers that stand over a screen; null when it did not open.
QObject *openLayer(const QString &layer, QQuickItem *screen)
{
    const Dialogs::Callback ignore = [](const QVariant &) {};
    if (layer == QLatin1String("confirm"))
        return Dialogs::confirmDialog(screen, {{"action", "Выйти"}, {"message", "Выйти из аккаунта?"}}, nullptr, ignore);
    if (layer == QLatin1String("prompt"))
        return Dialogs::promptSheet(screen, {{"title", "Название"}, {"maxLength", 40}}, nullptr, ignore);
    if (layer == QLatin1String("lines"))
        return Dialogs::promptSheet(screen, {{"hint", "О себе"}, {"maxLength", 400}, {"maxLines", 4}}, nullptr, ignore);
    if (layer == QLatin1String("menu")) {
        const QVariantList entries{QVariantMap{{"label", "Изменить"}, {"icon", "edit"}, {"key", "edit"}},
                                   QVariantMap{{"divider", true}},
                                   QVariantMap{{"label", "Удалить"}, {"icon", "trash"}, {"key", "delete"},
                                               {"tone", int(MenuTone::danger)}}};
        return Dialogs::showAppMenu(screen, entries, nullptr, ignore);
    }
    if (layer == QLatin1String("photos"))
        return openPhotoViewer(screen, {"http://127.0.0.1:9/1.png", "http://127.0.0.1:9/2.png"}, 1);
    if (layer == QLatin1String("video"))
        return openVideoScreen(screen, "http://127.0.0.1:9/clip.mp4", "clip.mp4");
    // The composer's poll editor, and its date and friend-list sheets.
    if (layer == QLatin1String("poll")) {
        QMetaObject::invokeMethod(findObject(screen, QStringLiteral("composerPage"))->property("poll").value<QObject *>(), "toggle");
        return findObject(screen, QStringLiteral("pollEditor"));
    }
    if (layer == QLatin1String("date"))
        return Dialogs::open(screen, QStringLiteral("DateTimeSheet.qml"),
                             {{"title", "Отложить публикацию"}, {"firstDay", "2026-05-01"}, {"lastDay", "2027-05-01"}},
                             nullptr, ignore);
    if (layer == QLatin1String("lists")) {
        const QVariantList rows{QVariantMap{{"id", -1}, {"label", "Все друзья"}, {"checked", true}},
                                QVariantMap{{"id", 4}, {"label", "Близкие"}, {"detail", "3 чел."}}};
        return Dialogs::open(screen, QStringLiteral("FriendListSheet.qml"), {{"rows", rows}}, nullptr, ignore);
    }
    // Messaging's sheets and full-window layers.
    if (layer == QLatin1String("members"))
        return Dialogs::open(screen, QStringLiteral("ConversationMembersScreen.qml"), {{"conversationId", 2}}, nullptr, ignore);
    if (layer == QLatin1String("conversation search"))
        return Dialogs::open(screen, QStringLiteral("ConversationSearchScreen.qml"), {{"conversationId", 1}}, nullptr, ignore);
    if (layer == QLatin1String("friend picker"))
        return Dialogs::open(screen, QStringLiteral("FriendPickerSheet.qml"), {{"excludedIds", QVariantList{}}}, nullptr,
                             ignore);
    if (layer == QLatin1String("recipients"))
        return showRecipientPicker(screen, QStringLiteral("Переслать в…"), nullptr, ignore);
    if (layer == QLatin1String("message menu")) {
        const QVariantList reactions{QVariantMap{{"emoji", "👍"}, {"mine", true}}, QVariantMap{{"emoji", "🔥"}, {"mine", false}}};
        const QVariantList entries{QVariantMap{{"label", "Ответить"}, {"icon", "reply"}, {"key", "reply"}},
                                   QVariantMap{{"label", "Файл"}, {"icon", "paperclip"}, {"key", "file"},
                                               {"subtitle", "До 10 МБ, до 10 штук"}}};
        return Dialogs::open(screen, QStringLiteral("AppMenu.qml"), {{"entries", entries}, {"reactions", reactions}}, nullptr,
                             ignore);
    }
    if (layer == QLatin1String("more")) {
        QMetaObject::invokeMethod(screen, "showMore");
        return findObject(screen, QStringLiteral("moreSheet"));
    }
    // The post card's long press and its count open the reaction picker
    // and who reacted, once the post has come.
    if (layer == QLatin1String("reactions") || layer == QLatin1String("reactors")) {
        QQuickItem *like = nullptr;
        if (!QTest::qWaitFor([&] { return (like = findVisibleItem(screen, QStringLiteral("likeAction"))) != nullptr; }))
            return nullptr;
        const bool picker = layer == QLatin1String("reactions");
        QMetaObject::invokeMethod(like, picker ? "longPressed" : "labelTapped");
        return findObject(screen->window()->contentItem(), picker ? QStringLiteral("reactionPicker") : QStringLiteral("reactorsSheet"));
    }
    // "Другое" picked and words typed: the field shows and the button is
    // enabled.
    if (layer == QLatin1String("report")) {
        QObject *sheet = showReportSheet(screen, QStringLiteral("запись"), nullptr, ignore);
        if (auto *form = sheet ? sheet->findChild<ReportForm *>() : nullptr)
            form->setReason(ReportForm::otherReason);
        if (QObject *words = sheet ? findObject(sheet, QStringLiteral("reportOther")) : nullptr)
            words->setProperty("text", QStringLiteral("Выдаёт себя за другого"));
        return sheet;
    }
    // The sheet holds any thread; the post's has rows.
    if (layer == QLatin1String("comments"))
        return showCommentsSheet(screen, CommentsSource::post(seededPost));
    if (layer == QLatin1String("outline")) {
        QObject *sheet = findObject(screen, QStringLiteral("outlineSheet"));
        QMetaObject::invokeMethod(sheet, "open");
        return sheet;
    }
    // Words that find people, a community and posts.
    if (layer == QLatin1String("results")) {
        QObject *page = findObject(screen, QStringLiteral("searchPage"));
        page->setProperty("text", QStringLiteral("ск"));
        QMetaObject::invokeMethod(page, "submit");
        return findObject(screen, QStringLiteral("searchResults"));
    }
    return nullptr;
}

// The names of the static texts (and alerts, read as they come) a screen
// reader finds on the window: the
// accessibility tree walked from the window down through the children each
// node reports, as the platform's bridge walks it (an item that exposes
// nothing is not a node, and its children stand in its place), leaving out
// what is hidden.
QStringList staticTexts(QQuickWindow &window)
{
    QStringList names;
    const std::function<void(QAccessibleInterface *)> down = [&](QAccessibleInterface *face) {
        if (!face)
            return;
        const QAccessible::Role role = face->role();
        if ((role == QAccessible::StaticText || role == QAccessible::AlertMessage) && !face->state().invisible)
            names << face->text(QAccessible::Name);
        for (int i = 0; i < face->childCount(); ++i)
            down(face->child(i));
    };
    down(QAccessible::queryAccessibleInterface(&window));
    return names;
}

// Whether a static text reads `text`: as its whole name, or as one of the
// lines of a longer one (a part of an article reads its heading, paragraphs
// and list items on lines of their own).
bool readsOut(const QStringList &names, const QString &text)
{
    return std::any_of(names.begin(), names.end(), [&text](const QString &name) {
        return name == text || name.split(QLatin1Char('\n')).contains(text);
    });
}

// A post and a comment of the viewer's friend with a link, a mention, a
// hashtag, a line break, doubled blanks and characters that mean something
// in markup: each reads as the characters it is made of.
constexpr qint64 plantedPost = 7;
const QString plantedPostBody = QStringLiteral(
    "Смотрите <b>тут</b> &amp; https://example.com/a?b=1&c=2 — спасибо @olga!\n#весна  и «кавычки»");
const QString plantedCommentBody = QStringLiteral("@anna, согласна <3 — вот ещё: https://example.org/x?y=1 #прогулка");

// A community that refuses the viewer, in the service's own words.
const QString refusingCommunity = QStringLiteral("closed-club");
const QString refusalText = QStringLiteral("Вы заблокированы в этом сообществе: <спам>");

// The whole seeded fake service for the viewer, the planted post and the refusing community.
void serveWrittenTexts(FakeService &service)
{
    const ViewerOf viewerOf = [](const LoggedRequest &) { return FeedViewer{1, QStringLiteral("Анна Смирнова"), "anna"}; };
    installFeed(service, viewerOf);
    installArticles(service, viewerOf);
    installMessages(service, viewerOf);
    installPeople(service, viewerOf);
    installCommunities(service, viewerOf);
    installPhotos(service, viewerOf);
    installStories(service, viewerOf);
    installReels(service, viewerOf);
    const Json olga{{"id", 2}, {"name", "Ольга"}, {"username", "olga"}};
    service.on("GET", QStringLiteral("/posts/%1").arg(plantedPost),
               FakeResponse::ok(Json{{"data", {{"id", plantedPost}, {"body", plantedPostBody.toStdString()}, {"author", olga}}}}));
    service.on("GET", QStringLiteral("/communities/%1").arg(refusingCommunity),
               FakeResponse::withStatus(403, Json{{"message", refusalText.toStdString()}, {"code", "community_banned"}}));
    const Json comment{{"id", 70}, {"body", plantedCommentBody.toStdString()}, {"author", olga}};
    service.on("GET", QStringLiteral("/posts/%1/comments").arg(plantedPost),
               FakeResponse::ok(Json{{"data", Json::array({comment})},
                                     {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", 1}}}}));
}

// The object name that says where the keyboard focus is: the nearest named
// item at or above the focused one.
QString focusName(QQuickWindow &window)
{
    for (QQuickItem *i = window.activeFocusItem(); i; i = i->parentItem()) {
        if (!i->objectName().isEmpty())
            return i->objectName();
    }
    return {};
}

// Types plain ASCII text key by key into whatever has the focus.
void typeKeys(QQuickWindow &window, const char *text)
{
    for (const char *c = text; *c; ++c)
        QTest::keyClick(&window, *c);
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QAccessible::setActive(true); }

    // The walk itself catches what it is meant to catch.
    void walkFindsSilentControls_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<int>("unnamed");
        QTest::addColumn<int>("unreachable");
        QTest::newRow("bare mouse area")
            << QByteArray("Item { anchors.fill: parent; MouseArea { anchors.fill: parent } }") << 1 << 0;
        QTest::newRow("tap handler") << QByteArray("Rectangle { anchors.fill: parent; TapHandler {} }") << 1 << 0;
        QTest::newRow("back button handler")
            << QByteArray("Item { anchors.fill: parent; TapHandler { acceptedButtons: Qt.BackButton } }") << 0 << 0;
        QTest::newRow("button without a label") << QByteArray("Button { anchors.fill: parent }") << 1 << 0;
        QTest::newRow("field without a label") << QByteArray("TextField { anchors.fill: parent }") << 1 << 0;
        QTest::newRow("focusable and silent") << QByteArray("Item { anchors.fill: parent; activeFocusOnTab: true }")
                                              << 1 << 0;
        QTest::newRow("text does not name a tile")
            << QByteArray("Item { anchors.fill: parent; Accessible.role: Accessible.StaticText; "
                          "Accessible.name: \"Заголовок\"; MouseArea { anchors.fill: parent } }")
            << 1 << 0;
        QTest::newRow("named, not on the Tab chain")
            << QByteArray("Item { anchors.fill: parent; Accessible.role: Accessible.Button; "
                          "Accessible.name: \"Открыть\"; MouseArea { anchors.fill: parent } }")
            << 0 << 1;
        QTest::newRow("kit tile") << QByteArray("KitPressable { anchors.fill: parent; label: \"Открыть\" }") << 0 << 0;
        QTest::newRow("kit tile that only shows")
            << QByteArray("KitPressable { anchors.fill: parent; interactive: false; label: \"Версия\" }") << 0 << 0;
        QTest::newRow("kit field")
            << QByteArray("AppInput { width: 200; label: \"Имя\" }") << 0 << 0;
        QTest::newRow("kit password field")
            << QByteArray("AppPasswordField { width: 200; label: \"Пароль\" }") << 0 << 0;
        QTest::newRow("a field whose label stands beside it")
            << QByteArray("Column { anchors.fill: parent; Text { text: \"Пароль\" } "
                          "TextInput { width: 100; height: 20; activeFocusOnTab: true; Accessible.role: Accessible.EditableText } }")
            << 1 << 0;
        QTest::newRow("kit icon button")
            << QByteArray("AppIconButton { icon: \"x\"; tooltip: \"Закрыть\" }") << 0 << 0;
    }

    void walkFindsSilentControls()
    {
        QFETCH(QByteArray, qml);
        QFETCH(int, unnamed);
        QFETCH(int, unreachable);
        QmlHarness harness;
        harness.window().show();
        QVERIFY(harness.createFromText("import QtQuick\nimport QtQuick.Controls.Basic\nimport Pelm\n"
                                       "Item { width: 300; height: 100\n"
                                       + qml + "\n}"));
        const Findings found = walkWindow(harness.window());
        QVERIFY2(found.unnamed.size() == unnamed && found.unreachable.size() == unreachable, qPrintable(found.report()));
    }

    // A screen reader's press (or toggle) acts once, as a click does, on
    // every kind of control the kit has.
    void accessiblePressActsOnce_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<QString>("action");
        QTest::newRow("kit button") << QByteArray("KitButton { objectName: \"control\"; text: \"Войти\"; onClicked: root.presses++ }")
                                    << QAccessibleActionInterface::pressAction();
        QTest::newRow("icon button")
            << QByteArray("AppIconButton { objectName: \"control\"; icon: \"x\"; tooltip: \"Закрыть\"; onClicked: root.presses++ }")
            << QAccessibleActionInterface::pressAction();
        QTest::newRow("header action")
            << QByteArray("HeaderAction { objectName: \"control\"; icon: \"moon\"; tooltip: \"Тёмная тема\"; onClicked: root.presses++ }")
            << QAccessibleActionInterface::pressAction();
        QTest::newRow("tile") << QByteArray("KitPressable { objectName: \"control\"; width: 50; height: 50; label: \"Открыть\"; onClicked: root.presses++ }")
                              << QAccessibleActionInterface::pressAction();
        QTest::newRow("check tile, toggled")
            << QByteArray("KitPressable { objectName: \"control\"; width: 50; height: 50; checkable: true; label: \"Запомнить\"; onClicked: root.presses++ }")
            << QAccessibleActionInterface::toggleAction();
    }

    void accessiblePressActsOnce()
    {
        QFETCH(QByteArray, qml);
        QFETCH(QString, action);
        QmlHarness harness;
        harness.window().show();
        QObject *root = harness.createFromText("import QtQuick\nimport QtQuick.Controls.Basic\nimport Pelm\nimport Pelm.Core\n"
                                               "Item { id: root; property int presses: 0; width: 300; height: 100\n"
                                               + qml + "\n}");
        QVERIFY(root);
        QQuickItem *control = findItem(qobject_cast<QQuickItem *>(root), QStringLiteral("control"));
        QVERIFY(control);
        // The item that speaks for the control: itself, or the button inside it.
        QAccessibleInterface *face = nullptr;
        QList<QQuickItem *> items{control};
        while (!items.isEmpty() && !face) {
            QQuickItem *item = items.takeFirst();
            items << item->childItems();
            QAccessibleInterface *candidate = QAccessible::queryAccessibleInterface(item);
            if (candidate && candidate->actionInterface()
                && candidate->actionInterface()->actionNames().contains(action))
                face = candidate;
        }
        QVERIFY2(face, "the control offers no such action");
        face->actionInterface()->doAction(action);
        QTest::qWait(20);
        QCOMPARE(root->property("presses").toInt(), 1);
    }

    void everyControlIsNamedAndReached_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("layer");
        // An item that shows once the rows have come: the walk waits for it.
        QTest::addColumn<QString>("rows");
        for (const QUrl &url : QmlHarness::moduleFiles()) {
            const QString file = url.fileName();
            if (!file.endsWith(QLatin1String("Screen.qml")) && file != QLatin1String("HomeShell.qml")
                && file != QLatin1String("ErrorPage.qml") && file != QLatin1String("Main.qml"))
                continue;
            // Full-window layers over a conversation, opened below as such.
            if (file == QLatin1String("ConversationMembersScreen.qml") || file == QLatin1String("ConversationSearchScreen.qml"))
                continue;
            const QString rows = file == QLatin1String("PostScreen.qml") ? QStringLiteral("showReplies") : QString();
            for (const int width : {1280, 420})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(file).arg(width))) << file << width << QString() << rows;
        }
        QTest::newRow("more sheet") << "HomeShell.qml" << 420 << "more" << "";
        for (const char *layer : {"confirm", "prompt", "lines", "menu", "photos", "video"})
            QTest::newRow(layer) << "SettingsScreen.qml" << 420 << layer << "";
        for (const char *layer : {"poll", "date", "lists"})
            QTest::newRow(layer) << "ComposerScreen.qml" << 420 << layer << "";
        for (const char *layer : {"members", "conversation search", "friend picker", "recipients", "message menu"})
            QTest::newRow(layer) << "SettingsScreen.qml" << 420 << layer << "";
        for (const int width : {1280, 420})
            QTest::newRow(qPrintable(QStringLiteral("conversation %1").arg(width)))
                << "ConversationScreen.qml" << width << "" << "messageList";
        QTest::newRow("messages with a selection") << "MessagesScreen.qml" << 1280 << "" << "conversationScreen";
        QTest::newRow("report") << "PostScreen.qml" << 420 << "report" << "";
        QTest::newRow("reaction picker") << "PostScreen.qml" << 420 << "reactions" << "";
        QTest::newRow("who reacted") << "PostScreen.qml" << 420 << "reactors" << "reactor:1";
        // Over a screen without a thread, so that the rows are the sheet's.
        QTest::newRow("comments sheet") << "SettingsScreen.qml" << 420 << "comments" << "comment:5000";
        QTest::newRow("outline") << "ArticleScreen.qml" << 420 << "outline" << "outlineEntry:0";
        for (const int width : {1280, 420})
            QTest::newRow(qPrintable(QStringLiteral("search results %1").arg(width)))
                << "SearchScreen.qml" << width << "results" << "searchUser:105";
    }

    void everyControlIsNamedAndReached()
    {
        QFETCH(QString, file);
        QFETCH(int, width);
        QFETCH(QString, layer);
        QFETCH(QString, rows);
        ScreenFixture f(anna());
        serveScreensData(f.service);
        if (file != QLatin1String("Main.qml"))
            f.recordMoves();
        QVERIFY(f.signIn());
        f.harness->window().resize(width, 800);
        const QVariantMap errorPage{{"title", "Page Not Found"}, {"message", "page not found"}, {"button", "Home"}};
        const QVariantMap properties = file == QLatin1String("ErrorPage.qml") ? errorPage
                                       : file == QLatin1String("PostScreen.qml") ? QVariantMap{{"postId", seededPost}}
                                       // A conversation with every kind of message.
                                       : file == QLatin1String("ConversationScreen.qml")
                                               || (file == QLatin1String("MessagesScreen.qml") && !rows.isEmpty())
                                           ? QVariantMap{{"conversationId", 1}}
                                           : QVariantMap{};
        QVERIFY(f.open(file, properties));
        if (!layer.isEmpty()) {
            QObject *popup = openLayer(layer, f.screen);
            QVERIFY(popup);
            // A popup once its opening ends; a part of the screen at once.
            const bool isPopup = popup->metaObject()->indexOfProperty("opened") >= 0;
            QTRY_VERIFY(popup->property(isPopup ? "opened" : "visible").toBool());
        }
        if (!rows.isEmpty())
            QTRY_VERIFY(findVisibleItem(f.harness->window().contentItem(), rows));
        QTest::qWait(300);
        const Findings found = walkWindow(f.harness->window());
        QVERIFY2(found.unnamed.isEmpty() && found.unreachable.isEmpty(), qPrintable(found.report()));
    }

    // Every text a person wrote is read out as static text named with its
    // plain words: links, mentions and hashtags read as the words they are,
    // never the markup that draws them. "reply" starts an answer to the
    // first message, whose words the bar above the field then shows.
    void writtenTextIsReadOut_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("texts");
        const QString walks = QStringLiteral("walks");
        QTest::newRow("post and comment") << "PostScreen.qml" << QVariantMap{{"postId", plantedPost}} << ""
                                          << QStringList{plantedPostBody, plantedCommentBody};
        QTest::newRow("repost") << "PostScreen.qml" << QVariantMap{{"postId", 116}} << ""
                                << QStringList{"Присоединяйтесь 👇",
                                               "Весна пришла! Первые подснежники в парке 🌱 #весна #прогулка\n"
                                               "Спасибо @dima за компанию."};
        QTest::newRow("poll") << "PostScreen.qml" << QVariantMap{{"postId", 117}} << ""
                              << QStringList{"Помогите выбрать маршрут!", "Куда пойдём в выходные?"};
        // The link of the second paragraph is a reference defined at the
        // body's end.
        QTest::newRow("article") << "ArticleScreen.qml" << QVariantMap{{"slug", "spring-walks"}} << ""
                                 << QStringList{"Пять маршрутов, которые стоит пройти, пока не распустилась листва.",
                                                "Город весной меняется быстрее, чем кажется. Вот маршруты, которые я "
                                                "прошла за последний месяц.",
                                                "Карта парка есть на сайте города. Маршрут по шагам:",
                                                "Лучшее место — старая пристань. Там тихо даже в выходные.",
                                                "Сохранила маршрут по набережной, спасибо!"};
        QTest::newRow("article list") << "ArticlesScreen.qml" << QVariantMap{} << ""
                                      << QStringList{"Пять маршрутов, которые стоит пройти, пока не распустилась листва."};
        QTest::newRow("profile") << "UserProfileScreen.qml" << QVariantMap{{"username", "maria"}} << ""
                                 << QStringList{"Мария Иванова", "@maria", "Люблю длинные прогулки",
                                                "Хожу пешком, фотографирую город и пишу о маршрутах."};
        QTest::newRow("favourites") << "ProfileScreen.qml" << QVariantMap{} << "" << QStringList{"«Мастер и Маргарита»"};
        const QString walksAbout = QStringLiteral(
            "Гуляем по городу каждую субботу: парки, набережные, старые улицы. Маршрут объявляем в событиях.\n\n"
            "Правила: не мусорим, ждём отстающих, собак — на поводке. Записи на стене проходят проверку.");
        QTest::newRow("communities") << "CommunitiesScreen.qml" << QVariantMap{} << "" << QStringList{walksAbout};
        QTest::newRow("community") << "CommunityScreen.qml" << QVariantMap{{"slug", walks}} << ""
                                   << QStringList{"Клуб любителей прогулок", walksAbout};
        QTest::newRow("private community") << "CommunityScreen.qml" << QVariantMap{{"slug", "neighbours"}} << ""
                                           << QStringList{"Соседи с Покровки"};
        QTest::newRow("events") << "CommunityScreen.qml" << QVariantMap{{"slug", walks}, {"tab", 2}} << ""
                                << QStringList{"Метро «Октябрьская», выход к парку"};
        QTest::newRow("event") << "EventScreen.qml" << QVariantMap{{"slug", walks}, {"eventId", 1}} << ""
                               << QStringList{"Метро «Октябрьская», выход к парку",
                                              "Неспешно, около шести километров. Возьмите воду и удобную обувь."};
        QTest::newRow("discussions") << "CommunityScreen.qml" << QVariantMap{{"slug", walks}, {"tab", 3}} << ""
                                     << QStringList{"Предлагайте маршруты, в пятницу выберем."};
        QTest::newRow("discussion") << "DiscussionScreen.qml" << QVariantMap{{"slug", walks}, {"discussionId", 2}} << ""
                                    << QStringList{"Предлагайте маршруты, в пятницу выберем.",
                                                   "Предлагаю Воробьёвы горы — там сейчас красиво."};
        QTest::newRow("invitation") << "JoinByLinkScreen.qml" << QVariantMap{{"token", "alumni-welcome"}} << ""
                                    << QStringList{"Одноклассники и учителя. Вход только по ссылке-приглашению."};
        QTest::newRow("reel") << "ReelsScreen.qml" << QVariantMap{} << ""
                              << QStringList{"Утро на Патриарших: туман, кофе и ни души"};
        const QVariantList options{QVariantMap{{"id", 1}, {"text", "Кофе"}}, QVariantMap{{"id", 2}, {"text", "Чай"}}};
        QTest::newRow("story poll") << "StoryOverlayPoll.qml"
                                    << QVariantMap{{"card", QVariantMap{{"question", "Кофе или чай?"}, {"options", options}}}}
                                    << "" << QStringList{"Кофе или чай?"};
        QTest::newRow("answer being written") << "ConversationScreen.qml" << QVariantMap{{"conversationId", 1}}
                                              << "reply" << QStringList{};
        QTest::newRow("refused community") << "CommunityScreen.qml" << QVariantMap{{"slug", refusingCommunity}} << ""
                                           << QStringList{"Вход закрыт", refusalText};
        QTest::newRow("header") << "TagScreen.qml" << QVariantMap{{"name", "весна"}} << "" << QStringList{"#весна"};
        QTest::newRow("author of an article") << "ArticlesScreen.qml" << QVariantMap{} << ""
                                              << QStringList{"Мария Иванова"};
        QTest::newRow("question") << "SettingsScreen.qml" << QVariantMap{} << "confirm"
                                  << QStringList{"Удалить альбом «Отпуск»?", "Все 120 фото будут удалены."};
        QTest::newRow("toast") << "SettingsScreen.qml" << QVariantMap{} << "toast"
                               << QStringList{"Мария Иванова теперь в друзьях"};
    }

    void writtenTextIsReadOut()
    {
        QFETCH(QString, file);
        QFETCH(QVariantMap, properties);
        QFETCH(QString, action);
        QFETCH(QStringList, texts);
        ScreenFixture f(anna());
        serveWrittenTexts(f.service);
        f.recordMoves();
        QVERIFY(f.signIn());
        QVERIFY(f.open(file, properties));
        if (action == QLatin1String("reply")) {
            QQuickItem *bubble = nullptr;
            QTRY_VERIFY((bubble = findVisibleItem(f.screen, QStringLiteral("messageBubble"))) != nullptr);
            QVERIFY(QMetaObject::invokeMethod(bubble, "replyRequested"));
            QTRY_VERIFY(f.shown("composerBar"));
            texts << f.prop("composerBarText", "text").toString() << f.prop("composerBarTitle", "text").toString();
            QVERIFY(!texts.at(0).isEmpty() && !texts.at(1).isEmpty());
        }
        if (action == QLatin1String("confirm")) {
            QVERIFY(Dialogs::confirmDialog(f.screen, {{"title", texts.at(0)}, {"message", texts.at(1)}}, nullptr,
                                           [](const QVariant &) {}));
        }
        if (action == QLatin1String("toast")) {
            QVERIFY(f.harness->createFromText("import QtQuick\nimport Pelm\nItem { anchors.fill: parent; ToastLayer {} }"));
            showToast(texts.at(0));
        }
        QQuickWindow &window = f.harness->window();
        for (const QString &text : std::as_const(texts))
            QTRY_VERIFY2(readsOut(staticTexts(window), text),
                         qPrintable(text + QStringLiteral("\nnot among:\n  ") + staticTexts(window).join(QStringLiteral("\n  "))));
    }

    // A password field is named by its label where a screen reader asks for
    // it, the field's own accessible interface, and stays a password there:
    // as it first shows, and after its text was shown and hidden again.
    void passwordFieldsAreNamed_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("shownAndHidden");
        QTest::newRow("sign-in") << "LoginScreen.qml" << "passwordField" << "Пароль" << false;
        QTest::newRow("sign-in, shown and hidden") << "LoginScreen.qml" << "passwordField" << "Пароль" << true;
        QTest::newRow("registration") << "RegisterScreen.qml" << "passwordField" << "Пароль" << false;
        QTest::newRow("registration, repeated") << "RegisterScreen.qml" << "confirmationField" << "Повторите пароль"
                                                << false;
    }

    void passwordFieldsAreNamed()
    {
        QFETCH(QString, file);
        QFETCH(QString, field);
        QFETCH(QString, label);
        QFETCH(bool, shownAndHidden);
        // As a screen reader finds it: accessibility comes up over a screen
        // already shown.
        QAccessible::setActive(false);
        ScreenFixture f(std::nullopt);
        f.recordMoves();
        const bool opened = f.open(file);
        QAccessible::setActive(true);
        QVERIFY(opened);
        QQuickItem *box = findItem(f.screen, field);
        QVERIFY(box);
        if (shownAndHidden) {
            box->setProperty("obscured", false);
            box->setProperty("obscured", true);
        }
        auto *input = box->property("field").value<QQuickItem *>();
        QVERIFY(input);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(input);
        QVERIFY(face);
        QCOMPARE(face->text(QAccessible::Name), label);
        QVERIFY(face->state().passwordEdit);
    }

    // Tab and Shift+Tab walk the sign-in form as it stands on screen, from
    // the e-mail field that has the focus first, round to the header's theme
    // switch and back.
    void signInTabOrder_data()
    {
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QStringList>("order");
        const QStringList order{"forgotLink",   "passwordField", "passwordEye", "rememberRow",
                                "submitButton", "registerLink",  "themeToggle", "emailField"};
        QStringList backward{"themeToggle", "registerLink", "submitButton", "rememberRow",
                             "passwordEye", "passwordField", "forgotLink",  "emailField"};
        QTest::newRow("Tab") << true << order;
        QTest::newRow("Shift+Tab") << false << backward;
    }

    void signInTabOrder()
    {
        QFETCH(bool, forward);
        QFETCH(QStringList, order);
        ScreenFixture f(std::nullopt);
        f.recordMoves();
        QVERIFY(f.open(QStringLiteral("LoginScreen.qml")));
        QTRY_COMPARE(focusName(f.harness->window()), QStringLiteral("emailField"));
        QStringList seen;
        for (int i = 0; i < order.size(); ++i) {
            QTest::keyClick(&f.harness->window(), forward ? Qt::Key_Tab : Qt::Key_Backtab);
            seen << focusName(f.harness->window());
        }
        QCOMPARE(seen, order);
    }

    // The focus ring shows on the control Tab reached, and only there.
    void tabShowsTheFocusRing()
    {
        ScreenFixture f(std::nullopt);
        f.recordMoves();
        QVERIFY(f.open(QStringLiteral("LoginScreen.qml")));
        QTRY_COMPARE(focusName(f.harness->window()), QStringLiteral("emailField"));
        const auto ringOf = [&](const char *name) { return findItem(f.find(name), QStringLiteral("focusRing")); };
        QVERIFY(ringOf("forgotLink") && ringOf("submitButton"));
        QVERIFY(!ringOf("forgotLink")->isVisible());
        QTest::keyClick(&f.harness->window(), Qt::Key_Tab);
        QVERIFY(ringOf("forgotLink")->isVisible());
        QVERIFY(!ringOf("submitButton")->isVisible());
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(&f.harness->window(), Qt::Key_Tab);
        QCOMPARE(focusName(f.harness->window()), QStringLiteral("submitButton"));
        QVERIFY(ringOf("submitButton")->isVisible());
        QVERIFY(!ringOf("forgotLink")->isVisible());
    }

    // On the post screen, in both layouts, every control Tab reaches wears
    // the ring, and no other does; Tab goes round the whole screen, out of
    // the comment field too, which takes no tab characters. The field marks
    // the focus in its own frame.
    void tabShowsTheRingOnThePost_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("comments beside the post") << 1280;
        QTest::newRow("comments under the post") << 420;
    }

    void tabShowsTheRingOnThePost()
    {
        QFETCH(int, width);
        ScreenFixture f(anna());
        serveScreensData(f.service);
        f.recordMoves();
        QVERIFY(f.signIn());
        QQuickWindow &window = f.harness->window();
        window.resize(width, 800);
        QVERIFY(f.open(QStringLiteral("PostScreen.qml"), {{"postId", seededPost}}));
        QTRY_VERIFY(findVisibleItem(f.screen, QStringLiteral("showReplies")));
        QQuickItem *first = nullptr;
        QStringList reached;
        for (int i = 0; i < 50; ++i) {
            QTest::keyClick(&window, Qt::Key_Tab);
            QQuickItem *focused = window.activeFocusItem();
            QVERIFY(focused);
            if (!first)
                first = focused;
            else if (focused == first)
                break;
            reached << describe(focused);
            QList<QQuickItem *> rings;
            for (QObject *ring : findAll(window.contentItem(), QStringLiteral("focusRing"))) {
                if (qobject_cast<QQuickItem *>(ring)->isVisible())
                    rings << qobject_cast<QQuickItem *>(ring);
            }
            const bool field = focused->inherits("QQuickTextEdit");
            QVERIFY2(field ? rings.isEmpty() : rings.size() == 1 && focused->isAncestorOf(rings.first()),
                     qPrintable(reached.join(QLatin1String(" > "))));
        }
        QCOMPARE(window.activeFocusItem(), first);
        QVERIFY(reached.contains(QLatin1String("postAvatar")) && reached.contains(QLatin1String("commentAvatar"))
                && reached.contains(QLatin1String("commentField")));
        QCOMPARE(f.prop("commentField", "text").toString(), QString());
    }

    // Space and Enter press what Tab reached: a link, a check box, a button.
    void keysPressTheFocusedControl_data()
    {
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("move");
        QTest::newRow("link with Enter") << 1 << int(Qt::Key_Return) << "push /forgot-password";
        QTest::newRow("link with Space") << 6 << int(Qt::Key_Space) << "push /register";
        QTest::newRow("remember with Space") << 4 << int(Qt::Key_Space) << "";
        QTest::newRow("remember with Enter") << 4 << int(Qt::Key_Enter) << "";
    }

    void keysPressTheFocusedControl()
    {
        QFETCH(int, tabs);
        QFETCH(int, key);
        QFETCH(QString, move);
        ScreenFixture f(std::nullopt);
        auto &navigator = f.recordMoves();
        QVERIFY(f.open(QStringLiteral("LoginScreen.qml")));
        QTRY_COMPARE(focusName(f.harness->window()), QStringLiteral("emailField"));
        for (int i = 0; i < tabs; ++i)
            QTest::keyClick(&f.harness->window(), Qt::Key_Tab);
        QObject *remember = f.find("rememberRow");
        const bool remembered = remember->property("checked").toBool();
        QTest::keyClick(&f.harness->window(), Qt::Key(key));
        QCOMPARE(navigator.moves, move.isEmpty() ? QStringList{} : QStringList{move});
        // The check box flips only when it was the one pressed.
        QCOMPARE(remember->property("checked").toBool(), move.isEmpty() ? !remembered : remembered);
        QCOMPARE(QAccessible::queryAccessibleInterface(qobject_cast<QQuickItem *>(remember))->state().checked,
                 remember->property("checked").toBool());
    }

    // Enter in the sign-in's e-mail goes on to the password; Enter there
    // signs in with what was typed.
    void enterSignsIn()
    {
        ScreenFixture f(std::nullopt);
        f.recordMoves();
        f.service.on("POST", "/login", FakeResponse::withStatus(422, Json{{"message", "Неверные данные"}}));
        QVERIFY(f.open(QStringLiteral("LoginScreen.qml")));
        QTRY_COMPARE(focusName(f.harness->window()), QStringLiteral("emailField"));
        typeKeys(f.harness->window(), "anna@example.ru");
        QTest::keyClick(&f.harness->window(), Qt::Key_Return);
        QCOMPARE(focusName(f.harness->window()), QStringLiteral("passwordField"));
        typeKeys(f.harness->window(), "secret123");
        QTest::keyClick(&f.harness->window(), Qt::Key_Enter);
        QTRY_VERIFY(f.service.last("POST", "/login").has_value());
        const auto sent = f.service.last("POST", "/login");
        QCOMPARE((*sent->json)["email"].get<std::string>(), std::string("anna@example.ru"));
        QCOMPARE((*sent->json)["password"].get<std::string>(), std::string("secret123"));
    }

    // Enter in the last field of each form submits it: left empty, the form
    // checks its fields and tells what is missing.
    void enterSubmitsEachForm_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("tick");
        QTest::addColumn<QString>("checked");
        QTest::newRow("sign-in") << "LoginScreen.qml" << "passwordField" << "" << "emailField";
        QTest::newRow("registration") << "RegisterScreen.qml" << "confirmationField" << "" << "firstNameField";
        QTest::newRow("recovery") << "ForgotPasswordScreen.qml" << "emailField" << "" << "emailField";
        QTest::newRow("new password") << "ResetPasswordScreen.qml" << "confirmationField" << "" << "passwordField";
        QTest::newRow("e-mail change") << "EmailScreen.qml" << "passwordField" << "" << "passwordField";
        QTest::newRow("password change") << "PasswordScreen.qml" << "repeatPasswordField" << ""
                                         << "currentPasswordField";
        QTest::newRow("account deletion") << "DeleteAccountScreen.qml" << "passwordField" << "consentTile"
                                          << "passwordField";
    }

    void enterSubmitsEachForm()
    {
        QFETCH(QString, file);
        QFETCH(QString, last);
        QFETCH(QString, tick);
        QFETCH(QString, checked);
        ScreenFixture f(anna());
        serveScreensData(f.service);
        f.recordMoves();
        QVERIFY(f.signIn());
        QVERIFY(f.open(file, {{"token", "t"}}));
        QTest::qWait(100);
        if (!tick.isEmpty()) {
            QQuickItem *box = findItem(f.screen, tick);
            QVERIFY(box);
            QTest::mouseClick(&f.harness->window(), Qt::LeftButton, {},
                              box->mapToScene(QPointF(box->width() / 2, box->height() / 2)).toPoint());
            QVERIFY(box->property("checked").toBool());
        }
        QVERIFY(f.error(qPrintable(checked)).isEmpty());
        auto *field = f.prop(qPrintable(last), "field").value<QQuickItem *>();
        QVERIFY(field);
        field->forceActiveFocus();
        QTest::keyClick(&f.harness->window(), Qt::Key_Return);
        QVERIFY2(!f.error(qPrintable(checked)).isEmpty(), qPrintable(checked));
    }

    // Escape closes the popup on top and leaves the page under it; the next
    // Escape reaches the page again and goes back.
    void escapeClosesTheTopLayer_data()
    {
        QTest::addColumn<QString>("layer");
        QTest::newRow("confirmation dialog") << "confirm";
        QTest::newRow("text sheet") << "prompt";
        QTest::newRow("lines sheet") << "lines";
        QTest::newRow("menu") << "menu";
    }

    void escapeClosesTheTopLayer()
    {
        QFETCH(QString, layer);
        ScreenFixture f(anna());
        serveScreensData(f.service);
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("Main.qml")));
        AppRouter &router = *appRouter(f.container());
        QTRY_COMPARE(router.location(), QStringLiteral("/feed"));
        router.push(QStringLiteral("/settings"));
        QQuickItem *page = nullptr;
        QTRY_VERIFY((page = findVisibleItem(f.screen, QStringLiteral("settingsScreen"))));
        QTRY_COMPARE(findItem(f.screen, QStringLiteral("rootStack"))->property("busy").toBool(), false);
        // The kit's popups go once they have closed.
        QPointer<QObject> popup = openLayer(layer, page);
        QVERIFY(popup);
        QTRY_VERIFY(popup->property("opened").toBool());
        QTest::keyClick(&f.harness->window(), Qt::Key_Escape);
        QTRY_VERIFY(!popup || !popup->property("visible").toBool());
        QCOMPARE(router.location(), QStringLiteral("/settings"));
        QTest::keyClick(&f.harness->window(), Qt::Key_Escape);
        QTRY_COMPARE(router.location(), QStringLiteral("/feed"));
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
