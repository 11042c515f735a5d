// The comments panel driven as a user would, over a signed-in session and
// the fake service: the thread it shows, replying and editing with their
// failures, the read-only note, the empty and failed threads, the menu's
// delete and report, the order, and the comments sheet.
#include "comments_fixture.h"
#include "posts/presentation/comments_panel_model.h"
#include "posts/presentation/widgets/feed_sheets.h"
#include "support/screen_fixture.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

// The signed-in user of the panel tests. The same object is the author of comment 3 below, which
// makes that comment the viewer's own.
const Json viewer{{"id", 7}, {"name", "Анна Смирнова"}, {"username", "anna"}};

// Without a username the key is left out of the JSON altogether, not sent as null or empty.
// Comment 4's author is built that way, and the tests of profile links and of mentions depend on
// it.
Json person(qint64 id, const char *name, const char *username = nullptr)
{
    Json user{{"id", id}, {"name", name}};
    if (username)
        user["username"] = username;
    return user;
}

// Two roots: Борис's with replies of Ольга and of the viewer (which she may
// change), and one without a user name whose three replies fold.
Json threadJson()
{
    Json boris = commentJson(1, Json{{"author", person(101, "Борис Новиков", "boris")}, {"body", "Отличная запись!"}});
    // Comment 3 carries the "can" flags and comment 2 has none given, which is why their menus
    // differ: edit and delete for 3, report for 2. With two replies this root stays unfolded.
    boris["replies"] = Json::array(
        {commentJson(2, Json{{"parent_id", 1}, {"author", person(103, "Ольга Петрова", "olga")}}),
         commentJson(3, Json{{"parent_id", 1},
                             {"author", viewer},
                             {"body", "Спасибо!"},
                             {"can", {{"edit", true}, {"delete", true}}}})});
    // Three replies are enough to fold, so 5, 6 and 8 have no visible tile until "showReplies" is
    // pressed.
    Json nameless = rootWithReplies(4, {5, 6, 8}, Json{{"author", person(104, "Гость")}});
    // Page 1 of 1 with a total of 2. The panel's title takes that total, so it reads "2
    // комментария" although the thread also holds five replies.
    return commentPage(Json::array({boris, nameless}), 1, 1, 2);
}

// Signs in, opens the panel and finds its parts by object name. The tests then act through the
// items or through the model, and check the screen, the model and the requests that reached the
// fake service.
struct PanelFixture : ScreenFixture {
    // The address stubbed by openPanel() and counted by the tests. A test with another source must
    // set it before calling openPanel(), as the closed discussion does.
    QString path = QStringLiteral("/posts/42/comments");
    RecordingNavigator &moves = recordMoves();

    PanelFixture() : ScreenFixture(viewer) {}

    // The panel of post 42's thread, signed in, once its first page is in.
    bool openPanel(const QVariantMap &properties = {}, const Json &page = threadJson())
    {
        // The answer has to be in place before the panel opens, because opening it is what asks
        // for the first page.
        service.on("GET", path, FakeResponse::ok(page));
        return openWaiting(properties);
    }

    bool openWaiting(const QVariantMap &properties)
    {
        // Defaults first, the test's properties second: insert() overwrites equal keys, so passing
        // sourceKind "discussion" and sourceId 9 replaces post 42.
        QVariantMap all{{"sourceKind", "post"}, {"sourceId", 42}};
        all.insert(properties);
        // The order matters: the panel is opened over a session that is already signed in, and a
        // failed sign-in stops before any screen is made.
        if (!signIn() || !open(QStringLiteral("CommentsPanel.qml"), all))
            return false;
        // Waits for loading to end, whatever the outcome. True means the body left Loading, not
        // that comments arrived, so a test still has to check what is shown.
        return QTest::qWaitFor([this] { return model()->body() != CommentsPanelModel::Loading; });
    }

    CommentsPanelModel *model() const { return qobject_cast<CommentsPanelModel *>(find("commentsPanelModel")); }
    // Looks among visible items, so a folded or deleted comment gives null. Tests use that as
    // their check for "not on screen", as with tile(5) before its thread is unfolded.
    QQuickItem *tile(qint64 id) const { return findVisibleItem(screen, QStringLiteral("comment:%1").arg(id)); }
    // Passes a null parent through as null, so in(tile(id), name) can be chained and checked once.
    // Unlike tile(), it also finds hidden items, which is why callers ask isVisible() themselves.
    QQuickItem *in(QQuickItem *parent, const char *name) const
    {
        return parent ? findItem(parent, QLatin1String(name)) : nullptr;
    }
    bool shows(const QString &name) const { return findVisibleItem(screen, name) != nullptr; }
    QString text(const char *name) const { return prop(name, "text").toString(); }

    // Emits the item's clicked signal directly instead of sending a mouse event, so the item's
    // place on the screen plays no part. A failed QVERIFY here returns from press() alone; the
    // calling test runs on, already marked as failed.
    void press(QQuickItem *item) { QVERIFY(item && QMetaObject::invokeMethod(item, "clicked")); }

    // Opens the comment's menu and picks the entry.
    bool choose(qint64 comment, const char *entry)
    {
        // The menu is a popup that appears some time after the press, hence the wait. The result
        // is returned rather than verified here, so that the calling test can stop on it with
        // QVERIFY.
        press(in(tile(comment), "commentMenu"));
        QQuickItem *menu = waitForPopup("appMenu");
        if (!menu)
            return false;
        // Entries are named after their keys: "edit" is looked up as "menuItem_edit". A hidden
        // entry counts as a failure, so a test cannot pick what a user could not see.
        QQuickItem *item = findItem(menu, QLatin1String("menuItem_") + QLatin1String(entry));
        return item && item->isVisible() && QMetaObject::invokeMethod(item, "triggered");
    }
    QStringList menuKeys(qint64 comment) const
    {
        QStringList keys;
        // Asks the model directly, with no popup opened, and keeps the model's order. The comment
        // must be in the loaded thread, since the result of find() is dereferenced unchecked.
        for (const QVariant &entry : model()->menuEntries(*model()->controller()->find(comment)))
            keys << entry.toMap().value("key").toString();
        return keys;
    }
};

} // namespace

// Every test builds its own fixture with its own fake service, so stubs, request counts and
// sessions do not carry over from one test to the next.
class TestCommentsPanel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    void showsTheThread()
    {
        PanelFixture f;
        QVERIFY(f.openPanel());
        QCOMPARE(f.text("panelTitle"), QStringLiteral("2 комментария"));
        QVERIFY(f.shown("sortButton"));
        QCOMPARE(f.prop("sortButton", "label").toString(), QStringLiteral("Сначала новые"));
        QCOMPARE(f.in(f.tile(1), "commentAuthor")->property("text").toString(), QStringLiteral("Борис Новиков"));
        // Two replies show at once; three fold.
        QVERIFY(f.tile(2) && f.tile(3));
        QVERIFY(!f.tile(5));
        QQuickItem *thread = findVisibleItem(f.screen, "commentThread:4");
        QQuickItem *more = f.in(thread, "showReplies");
        QVERIFY(more && more->isVisible());
        QCOMPARE(more->property("label").toString(), QStringLiteral("Показать 3 ответа"));
        f.press(more);
        // Unfolding is awaited because the reply tiles need not exist in the same turn of the
        // event loop as the press.
        QTRY_VERIFY(f.tile(5) && f.tile(6) && f.tile(8));
        QVERIFY(f.in(thread, "hideReplies")->isVisible());
        f.press(f.in(thread, "hideReplies"));
        QTRY_VERIFY(!f.tile(5));

        // The menu: one's own comment may change; others' may be reported.
        QCOMPARE(f.menuKeys(3), (QStringList{"edit", "delete"}));
        QCOMPARE(f.menuKeys(2), QStringList{"report"});
        // The author's page, only for an author with a user name.
        f.model()->openAuthor(2);
        f.model()->openAuthor(4);
        // Comparing the whole list also proves the negative half: openAuthor(4) added no move, as
        // that author has no user name to build an address from.
        QCOMPARE(f.moves.moves, QStringList{"push /users/olga"});
    }

    void oneCommentHasNoOrder()
    {
        PanelFixture f;
        QVERIFY(f.openPanel({}, commentPageOf({1})));
        QCOMPARE(f.text("panelTitle"), QStringLiteral("1 комментарий"));
        // With a single comment there is nothing to sort, so the order button is hidden.
        QVERIFY(!f.shown("sortButton"));
    }

    // Near the end of the list, or by the button, the next page comes;
    // pulling the list down is the owner's refresh alone.
    void pagingAndPulling()
    {
        PanelFixture f;
        QVERIFY(f.openPanel({{"refreshable", true}}, commentPageOf({1, 2}, 1, 3, 40)));
        // Replaces the first page's fixed answer with one computed from the request. Page 2 brings
        // comments 20 and 21, page 3 brings 30 and 31, so a tile's id tells which page it came
        // from.
        f.service.on("GET", f.path, [](const LoggedRequest &request) {
            const int page = request.queryValue("page").toInt();
            return FakeResponse::ok(commentPageOf({page * 10, page * 10 + 1}, page, 3, 40));
        });
        QCOMPARE(f.prop("moreButton", "label").toString(), QStringLiteral("Показать ещё комментарии"));
        // The argument is the distance left to the end of the list. The two calls bracket the
        // threshold: 900 must ask for nothing, 399 must ask for page 2. The short wait gives a
        // wrong request time to show up in the count.
        f.model()->thread()->scrolled(900);
        QTest::qWait(50);
        QCOMPARE(f.service.count("GET", f.path), 1);
        f.model()->thread()->scrolled(399);
        QTRY_VERIFY(f.tile(21));
        QCOMPARE(f.service.last("GET", f.path)->queryValue("page"), QStringLiteral("2"));
        f.click("moreButton");
        QTRY_VERIFY(f.tile(31));
        // Page 3 is the last of 3, so the button goes once it is in.
        QTRY_VERIFY(!f.shown("moreButton"));

        // The signal is given by its string signature because the panel declares it in QML, where
        // there is no C++ member to point to.
        QSignalSpy refreshes(f.screen, SIGNAL(refresh()));
        QVERIFY(QMetaObject::invokeMethod(f.find("listPull"), "refresh"));
        QCOMPARE(refreshes.size(), 1);
        QTest::qWait(50);
        // Three requests are the three pages. Pulling added none: the panel just emits refresh()
        // and leaves the loading to whoever owns it.
        QCOMPARE(f.service.count("GET", f.path), 3);
    }

    // A reply goes to the root, and names the answered author once.
    void replying_data()
    {
        // "answered" lists the comments whose reply link is pressed, in that order; the other
        // columns are what must stand after the last press, and the parent id the sent reply must
        // carry.
        QTest::addColumn<QList<qint64>>("answered");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("parent");
        QTest::newRow("a root") << QList<qint64>{1} << "Ответ для Борис Новиков" << "@boris, " << qint64(1);
        QTest::newRow("a reply goes to its root") << QList<qint64>{2} << "Ответ для Ольга Петрова" << "@olga, "
                                                  << qint64(1);
        QTest::newRow("the same author twice, named once") << QList<qint64>{2, 2} << "Ответ для Ольга Петрова"
                                                           << "@olga, " << qint64(1);
        QTest::newRow("an author without a user name") << QList<qint64>{4} << "Ответ для Гость" << "" << qint64(4);
        // The newest name goes in front of the text already there: answering 2 gives "@olga, ",
        // then answering 1 gives "@boris, @olga, ". The mode label follows the last press.
        QTest::newRow("another author after the first")
            << QList<qint64>{2, 1} << "Ответ для Борис Новиков" << "@boris, @olga, " << qint64(1);
    }

    void replying()
    {
        QFETCH(QList<qint64>, answered);
        QFETCH(QString, label);
        QFETCH(QString, text);
        QFETCH(qint64, parent);
        PanelFixture f;
        QVERIFY(f.openPanel());
        f.service.on("POST", f.path, FakeResponse::ok(Json{{"data", commentJson(50, Json{{"parent_id", parent}})}}));
        for (qint64 id : answered)
            f.press(f.in(f.tile(id), "replyLink"));
        QCOMPARE(f.text("modeLabel"), label);
        QVERIFY(f.shown("modeLine"));
        QCOMPARE(f.text("commentField"), text);
        QVERIFY(f.find("commentField")->property("focus").toBool());

        // Typing replaces the field's whole content, so the mention has to be given again; the
        // body checked below holds it once.
        f.type("commentField", text + QStringLiteral("спасибо"));
        f.click("sendButton");
        QTRY_COMPARE(f.service.count("POST", f.path), 1);
        const Json sent = *f.service.last("POST", f.path)->json;
        // Answering comment 2 must send parent 1, the root, and not 2: threads are one level deep.
        QCOMPARE(sent.at("parent_id").get<qint64>(), parent);
        QCOMPARE(QString::fromStdString(sent.at("body").get<std::string>()), text + QStringLiteral("спасибо"));
        QTRY_COMPARE(f.text("commentField"), QString());
        QVERIFY(!f.shown("modeLine"));
        // The stubbed GET never lists comment 50, so finding it shows that it was taken from the
        // answer to the POST.
        QVERIFY(f.model()->controller()->find(50));
    }

    // A draft with no room left for the answered author's name keeps all of
    // itself: the name is not put before it at the cost of its end.
    void aReplyToAFullDraftKeepsTheDraftWhole()
    {
        PanelFixture f;
        QVERIFY(f.openPanel());
        // The draft is maxTextLength() - 3 characters long, while "@boris, " needs 8. The closing
        // "!" differs from the rest, so a text cut at its end would not compare equal.
        const QString draft = QString(CommentsPanelModel::maxTextLength() - 4, QChar(u'я')) + QStringLiteral("!");
        f.type("commentField", draft);
        QCOMPARE(f.model()->text(), draft);
        f.press(f.in(f.tile(1), "replyLink"));
        QCOMPARE(f.text("modeLabel"), QStringLiteral("Ответ для Борис Новиков"));
        QCOMPARE(f.text("commentField"), draft);
        QCOMPARE(f.model()->text(), draft);
    }

    void cancellingAReplyEmptiesTheText()
    {
        PanelFixture f;
        QVERIFY(f.openPanel());
        f.press(f.in(f.tile(1), "replyLink"));
        QVERIFY(f.shown("modeLine"));
        f.click("cancelMode");
        QVERIFY(!f.shown("modeLine"));
        QCOMPARE(f.text("commentField"), QString());
    }

    // A refused send shows the service's words and keeps what was typed, in
    // its mode, for another try; spaces alone send nothing.
    void aFailedSendKeepsTheText()
    {
        PanelFixture f;
        QVERIFY(f.openPanel());
        f.service.on("POST", f.path, FakeResponse::withStatus(422, Json{{"message", "Слишком много ссылок."}}));
        f.press(f.in(f.tile(2), "replyLink"));
        // Typing over the mention leaves three spaces. The reply mode is still on, so this also
        // covers a blank reply, not just a blank comment.
        f.type("commentField", QStringLiteral("   "));
        f.click("sendButton");
        QTest::qWait(50);
        QCOMPARE(f.service.count("POST", f.path), 0);

        f.type("commentField", QStringLiteral("@olga, смотрите https://example.org"));
        f.click("sendButton");
        // Checked without waiting: sending must be on as soon as the button is clicked, before the
        // refusal arrives.
        QVERIFY(f.model()->sending());
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Слишком много ссылок."));
        QTRY_VERIFY(!f.model()->sending());
        QCOMPARE(f.text("commentField"), QStringLiteral("@olga, смотрите https://example.org"));
        QCOMPARE(f.text("modeLabel"), QStringLiteral("Ответ для Ольга Петрова"));
        QCOMPARE(f.service.count("POST", f.path), 1);
        // Root 1 still has its two replies, 2 and 3, so the refused one was not left in the
        // thread.
        QCOMPARE(f.model()->controller()->state().comments.at(0).replies.size(), 2);
    }

    void editingThroughTheMenu()
    {
        PanelFixture f;
        QVERIFY(f.openPanel());
        Json edited = commentJson(3, Json{{"parent_id", 1}, {"author", viewer}, {"body", "Спасибо большое!"}, {"edited", true}});
        f.service.on("PATCH", "/comments/3", FakeResponse::ok(Json{{"data", edited}}));
        QVERIFY(f.choose(3, "edit"));
        QTRY_COMPARE(f.text("modeLabel"), QStringLiteral("Изменить комментарий"));
        QCOMPARE(f.text("commentField"), QStringLiteral("Спасибо!"));
        // The cursor stands after the last character: "Спасибо!" has 8.
        QCOMPARE(f.find("commentField")->property("cursorPosition").toInt(), 8);

        f.type("commentField", QStringLiteral("Спасибо большое!"));
        f.click("sendButton");
        QTRY_COMPARE(f.service.count("PATCH", "/comments/3"), 1);
        // The raw body is compared, so an extra field such as a parent id would fail the test.
        QCOMPARE(QString::fromUtf8(f.service.last("PATCH", "/comments/3")->body),
                 QStringLiteral("{\"body\":\"Спасибо большое!\"}"));
        QTRY_VERIFY(f.in(f.tile(3), "editedMark")->isVisible());
        QCOMPARE(f.in(f.tile(3), "commentBody")->property("text").toString(), QStringLiteral("Спасибо большое!"));
        QVERIFY(!f.shown("modeLine"));
    }

    // Where the user may not write: the note instead of the bar and no
    // "Ответить"; an own comment may still be changed, and the bar shows
    // while it is.
    void aClosedThreadShowsItsNote()
    {
        PanelFixture f;
        // Must come before openPanel(), which stubs whatever address is set at that moment.
        f.path = QStringLiteral("/communities/walks/discussions/9/replies");
        QVERIFY(f.openPanel({{"sourceKind", "discussion"},
                             {"sourceId", 9},
                             {"sourceSlug", "walks"},
                             {"canWrite", false},
                             {"readOnlyNote", "Тема закрыта — новых ответов не принимает"},
                             {"pluralForms", QStringList{"ответ", "ответа", "ответов"}}}));
        // The title takes its noun from the given forms for one, few and many; a total of 2 picks
        // the second, "ответа".
        QCOMPARE(f.text("panelTitle"), QStringLiteral("2 ответа"));
        QVERIFY(f.shown("readOnlyNote"));
        QVERIFY(!f.shown("commentInput"));
        QVERIFY(!f.in(f.tile(1), "replyLink")->isVisible());
        // Goes past the hidden link straight to the model, to show that the model itself refuses a
        // reply where writing is closed.
        f.model()->startReply(1);
        QVERIFY(!f.shown("commentInput"));

        QVERIFY(f.choose(3, "edit"));
        QTRY_VERIFY(f.shown("commentInput"));
        QVERIFY(!f.shown("readOnlyNote"));
        QCOMPARE(f.text("modeLabel"), QStringLiteral("Изменить комментарий"));
        f.click("cancelMode");
        QVERIFY(!f.shown("commentInput"));
        QVERIFY(f.shown("readOnlyNote"));
    }

    void emptyAndFailedThreads_data()
    {
        // "shown" is the object name of the item that must appear, and "text" the words it must
        // carry.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("canWrite");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty, writable") << "post" << true << 200 << "panelEmpty"
                                         << "Комментариев пока нет — напишите первый.";
        QTest::newRow("empty, read only") << "post" << false << 200 << "panelEmpty" << "Комментариев пока нет.";
        QTest::newRow("empty discussion, writable") << "discussion" << true << 200 << "panelEmpty"
                                                    << "Ответов пока нет — напишите первый.";
        QTest::newRow("empty discussion, read only") << "discussion" << false << 200 << "panelEmpty"
                                                     << "Ответов пока нет.";
        QTest::newRow("failed") << "post" << true << 503 << "panelError" << "Сервис временно недоступен.";
    }

    void emptyAndFailedThreads()
    {
        QFETCH(QString, kind);
        QFETCH(bool, canWrite);
        QFETCH(int, status);
        QFETCH(QString, shown);
        QFETCH(QString, text);
        PanelFixture f;
        const CommentsSource source = *CommentsSource::fromName(kind, 42, QStringLiteral("walks"));
        FakeResponse answer = status == 200 ? FakeResponse::ok(commentPage(Json::array()))
                                            : FakeResponse::withStatus(status, Json{{"message", "Сервис временно недоступен."}});
        // The delay keeps the panel in its loading state long enough to look at the placeholders.
        // For the same reason the panel is opened by hand here: openPanel() would wait that state
        // out.
        answer.delayMs = 200;
        f.service.on("GET", source.path(), answer);
        QVERIFY(f.signIn());
        QVERIFY(f.open("CommentsPanel.qml", {{"sourceKind", kind}, {"sourceId", 42}, {"sourceSlug", "walks"}, {"canWrite", canWrite}}));
        // Before the first page: placeholders under the kind's own title.
        QVERIFY(f.shows("panelSkeleton"));
        // Before the first page the total is unknown, so the title has no number; an empty answer
        // then turns it into "0 комментариев" or "0 ответов".
        QCOMPARE(f.text("panelTitle"), kind == QLatin1String("post") ? QStringLiteral("Комментарии") : QStringLiteral("Ответы"));
        QTRY_VERIFY(f.shows(shown));
        QVERIFY(!f.shows("panelSkeleton"));
        if (shown == QLatin1String("panelEmpty")) {
            QCOMPARE(f.text("panelEmpty"), text);
            QCOMPARE(f.text("panelTitle"), kind == QLatin1String("post") ? QStringLiteral("0 комментариев") : QStringLiteral("0 ответов"));
            return;
        }
        QCOMPARE(f.prop("panelError", "message").toString(), text);
        // The service recovers before the retry, so the button must send a new request and replace
        // the error with the thread.
        f.service.on("GET", source.path(), FakeResponse::ok(commentPageOf({1})));
        f.click("retryButton");
        QTRY_VERIFY(f.tile(1));
        QVERIFY(!f.shows("panelError"));
    }

    void deletingThroughTheMenu()
    {
        PanelFixture f;
        QVERIFY(f.openPanel({}, commentPage(Json::array({commentJson(1, Json{{"can", {{"edit", true}, {"delete", true}}},
                                                                            {"author", viewer}}),
                                                         commentJson(4)}),
                                            1, 1, 2)));
        f.service.on("DELETE", "/comments/1", FakeResponse::withStatus(204));
        QVERIFY(f.choose(1, "delete"));
        QObject *dialog = nullptr;
        QTRY_VERIFY((dialog = f.dialog()));
        QCOMPARE(dialog->property("message").toString(), QStringLiteral("Удалить комментарий?"));
        QVERIFY(f.answerDialog("confirmAction"));
        // The stubbed page still lists comment 1, so its tile goes because the panel drops it
        // after the 204, and the title falls from 2 to 1 the same way.
        QTRY_VERIFY(!f.tile(1));
        QCOMPARE(f.service.count("DELETE", "/comments/1"), 1);
        QCOMPARE(f.text("panelTitle"), QStringLiteral("1 комментарий"));
    }

    void aRefusedDeleteKeepsTheComment()
    {
        PanelFixture f;
        QVERIFY(f.openPanel());
        f.service.on("DELETE", "/comments/3", FakeResponse::withStatus(403, Json{{"message", "Нельзя удалить."}}));
        QVERIFY(f.choose(3, "delete"));
        QTRY_VERIFY(f.dialog());
        QVERIFY(f.answerDialog("confirmAction"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Нельзя удалить."));
        // Checked after the toast, when the refusal has been handled, so a tile removed too early
        // and not restored would be noticed.
        QVERIFY(f.tile(3));
    }

    void reportingThroughTheMenu()
    {
        PanelFixture f;
        QVERIFY(f.openPanel());
        f.service.on("POST", "/reports", FakeResponse::withStatus(201, Json::object()));
        QVERIFY(f.choose(2, "report"));
        QQuickItem *sheet = nullptr;
        QTRY_VERIFY((sheet = f.popup("reportSheet")));
        QCOMPARE(findItem(sheet, "sheetTitle")->property("text").toString(), QStringLiteral("Пожаловаться на комментарий"));
        QQuickItem *send = findItem(sheet, "sendReport");
        // A report needs a reason, so sending stays disabled until one is tapped.
        QVERIFY(!send->isEnabled());
        f.tap(findItem(sheet, "reason:Спам или реклама"));
        QTRY_VERIFY(send->isEnabled());
        f.press(send);
        QTRY_COMPARE(f.service.count("POST", "/reports"), 1);
        QCOMPARE(QString::fromUtf8(f.service.last("POST", "/reports")->body),
                 QStringLiteral("{\"type\":\"comment\",\"id\":2,\"reason\":\"Спам или реклама\"}"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Жалоба отправлена"));
    }

    void choosingAnotherOrder()
    {
        PanelFixture f;
        QVERIFY(f.openPanel());
        f.service.on("GET", f.path, FakeResponse::ok(commentPageOf({4, 1}, 1, 1, 2)));
        f.click("sortButton");
        QQuickItem *menu = nullptr;
        QTRY_VERIFY((menu = f.popup("appMenu")));
        // The check icon marks the order in force, which is newest first when the panel opens.
        QCOMPARE(findItem(menu, "menuItem_new")->property("icon").toString(), QStringLiteral("check"));
        QVERIFY(QMetaObject::invokeMethod(findItem(menu, "menuItem_top"), "triggered"));
        QTRY_COMPARE(f.prop("sortButton", "label").toString(), QStringLiteral("Популярные"));
        // The first load and the reload in the new order make two; choosing an order sends one
        // request.
        QTRY_COMPARE(f.service.count("GET", f.path), 2);
        QCOMPARE(f.service.last("GET", f.path)->queryValue("sort"), QStringLiteral("top"));
        QTRY_VERIFY(f.tile(4) && f.tile(1));
    }

    // The comments shown stay when another order fails to load: the panel
    // shows failures only before its first page. Choosing the order again
    // asks for it again.
    void anotherOrderThatFailsKeepsTheComments()
    {
        PanelFixture f;
        QVERIFY(f.openPanel());
        f.service.on("GET", f.path, FakeResponse::withStatus(503, Json{{"message", "Сервис недоступен."}}));
        // Takes the menu item's full object name, unlike the fixture's choose(), which takes a
        // comment and a key.
        const auto choose = [&f](const char *order) {
            f.click("sortButton");
            QQuickItem *menu = nullptr;
            QTRY_VERIFY((menu = f.popup("appMenu")));
            QVERIFY(QMetaObject::invokeMethod(findItem(menu, order), "triggered"));
        };
        choose("menuItem_top");
        // The failure is kept in the state but not drawn, as the comments already loaded remain
        // worth showing.
        QTRY_VERIFY(f.model()->controller()->state().error);
        QVERIFY(!f.shows("panelError"));
        QVERIFY(f.tile(1) && f.tile(4));
        f.service.on("GET", f.path, FakeResponse::ok(commentPageOf({4, 1}, 1, 1, 2)));
        // Counts are read just before a choice and compared with one more, so the checks do not
        // depend on how many requests came earlier.
        const int failed = f.service.count("GET", f.path);
        choose("menuItem_new");
        QTRY_COMPARE(f.service.count("GET", f.path), failed + 1);
        // The reload must be over before the next choice, so that the request counted next belongs
        // to "top" alone.
        QTRY_VERIFY(!f.model()->thread()->refreshing());
        const int asked = f.service.count("GET", f.path);
        choose("menuItem_top");
        QTRY_COMPARE(f.service.count("GET", f.path), asked + 1);
        QCOMPARE(f.service.last("GET", f.path)->queryValue("sort"), QStringLiteral("top"));
        QTRY_VERIFY(!f.model()->controller()->state().error && f.tile(4) && f.tile(1));
    }

    // A tap shows the heart at once; a refusal puts it back and says why, on
    // a root and on a reply (whose tile is drawn anew when its root changes).
    void aRefusedLikeGoesBack_data()
    {
        QTest::addColumn<qint64>("comment");
        QTest::newRow("root") << qint64(1);
        QTest::newRow("reply") << qint64(2);
    }

    void aRefusedLikeGoesBack()
    {
        QFETCH(qint64, comment);
        PanelFixture f;
        QVERIFY(f.openPanel());
        // The answer is held back for 150 ms so that the filled heart can be seen before the
        // refusal undoes it. It has no message, so the toast shows the app's own words for a 429.
        FakeResponse refusal = FakeResponse::withStatus(429);
        refusal.delayMs = 150;
        f.service.on("POST", QStringLiteral("/comments/%1/reactions").arg(comment), refusal);
        // Looks the heart up afresh on every call. A stored pointer could outlive its tile, which
        // may be replaced when the like changes the comment.
        const auto heart = [&f, comment] { return f.in(f.tile(comment), "reactionHeart"); };
        QVERIFY(!heart()->property("filled").toBool());
        f.tap(f.in(f.tile(comment), "reactionControl"));
        QTRY_VERIFY(heart()->property("filled").toBool());
        QVERIFY(f.in(f.tile(comment), "likesLink")->isVisible());
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Слишком много запросов. Попробуйте позже."));
        QVERIFY(!heart()->property("filled").toBool());
        QVERIFY(!f.in(f.tile(comment), "likesLink")->isVisible());
    }

    void theCommentsSheet()
    {
        ScreenFixture f(viewer);
        f.service.on("GET", "/photos/12/comments", FakeResponse::ok(commentPageOf({1})));
        QVERIFY(f.signIn());
        // The sheet is opened from C++ over a bare item, so the fixture's screen is set by hand
        // instead of through open().
        f.screen = qobject_cast<QQuickItem *>(f.harness->createFromText("import QtQuick\nItem { anchors.fill: parent }"));
        QVERIFY(f.screen);
        bool closed = false;
        QVERIFY(showCommentsSheet(f.screen, CommentsSource::photo(12), nullptr, [&closed](const QVariant &) { closed = true; }));
        // The sheet is searched for from the window's content item, because it is not a child of
        // the screen it was opened over.
        QObject *sheet = findObject(f.harness->window().contentItem(), "commentsSheet");
        QVERIFY(sheet);
        QTRY_VERIFY(findVisibleItem(f.harness->window().contentItem(), "comment:1"));
        QCOMPARE(findItem(f.harness->window().contentItem(), "commentsSheetTitle")->property("text").toString(),
                 QStringLiteral("Комментарии"));
        // Two titles stand together: the sheet's own is fixed, while the panel inside it shows the
        // count.
        QCOMPARE(findItem(f.harness->window().contentItem(), "panelTitle")->property("text").toString(),
                 QStringLiteral("1 комментарий"));
        QVERIFY(findVisibleItem(f.harness->window().contentItem(), "commentInput"));
        QVERIFY(QMetaObject::invokeMethod(findItem(f.harness->window().contentItem(), "closeSheet"), "clicked"));
        QTRY_VERIFY(closed);
    }
};

// The test class is declared in a .cpp file, so its generated meta-object code has to be included
// below for the Q_OBJECT macro to link.
QTEST_MAIN(TestCommentsPanel)
#include "tst_comments_panel.moc"
