// The discussions tab and the discussion page against the fake service: the
// cards' words and marks, the tab that loads when first shown, pages on,
// says when it is empty (inviting only those who may post) and tells a
// failed first load; the page's menu for each set of rights, pinning and
// closing in place, deleting with its question (the page closes and the
// open list loses the discussion), the reply input or the note, the wide
// and narrow layouts, the missing and failed discussion, and a reload that
// keeps a reply being typed.
#include "community_tabs_fixture.h"
#include "core/models/paged_list_model.h"
#include "core/widgets/dialogs.h"
#include "features/communities/application/discussion_list_controller.h"
#include "features/communities/presentation/discussion_page.h"
#include "features/communities/presentation/discussions_tab_model.h"
#include "posts/presentation/comments_panel_model.h"
#include "support/fake_answers.h"

#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

// Runs the discussion card's text functions on hand-built values, then opens the tab and the page
// over a fake service and drives them as a user would. Each screen test makes its own
// DiscussionFixture, replaces the service's answers where it needs others, and only then opens the
// screen, since opening starts the loading. Actions go through buttons, menu entries and dialogs;
// results are read from visible items, toasts, logged requests and recorded moves. Loading is
// asynchronous, so a test waits for a state before it looks at it. This fixed instant stands in
// for the clock in the text tests.
const QDateTime kNow = QDateTime::fromString(QStringLiteral("2025-03-05T12:00:00Z"), Qt::ISODate);

// Without an author the field stays an empty optional, which is a different case from an author
// with an empty name. The same holds for the last reply, passed on as it is.
Discussion discussionWith(bool author, qint64 replies, std::optional<QDateTime> lastReply)
{
    Discussion d;
    d.id = 7;
    d.title = QStringLiteral("Куда пойдём?");
    if (author) {
        User u;
        u.id = 101;
        u.name = QStringLiteral("Мария Иванова");
        u.username = QStringLiteral("maria");
        d.author = u;
    }
    d.repliesCount = replies;
    d.lastReplyAt = lastReply;
    return d;
}

// Replying is allowed in every discussion built here, so the menu rows also show that this right
// brings no entry of its own.
Discussion withRights(bool edit, bool moderate, bool remove, bool pinned = false, bool closed = false)
{
    Discussion d;
    d.id = 7;
    d.can.reply = true;
    d.can.edit = edit;
    d.can.moderate = moderate;
    d.can.delete_ = remove;
    d.isPinned = pinned;
    d.isClosed = closed;
    return d;
}

// A discussion as the service sends it; `extra` keys are added or replace.
Json topicJson(qint64 id, const Json &extra = Json::object())
{
    // The base is a complete, open and unpinned discussion that the viewer may answer but not
    // change. A test names just what it wants to differ.
    Json json{{"id", id},
              {"title", "Тема " + std::to_string(id)},
              {"body", "Текст темы"},
              {"author", {{"id", 101}, {"name", "Мария Иванова"}, {"username", "maria"}}},
              {"replies_count", 0},
              {"is_pinned", false},
              {"is_closed", false},
              {"created_at", "2025-03-01T10:00:00Z"},
              {"can", {{"reply", true}, {"edit", false}, {"delete", false}, {"moderate", false}}}};
    // A key is replaced as a whole, not merged. Passing can = {"reply": false} drops the edit,
    // delete and moderate keys of the base instead of leaving them false.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        json[it.key()] = it.value();
    return json;
}

// Wraps items the way the service pages a list. By default the page is both first and last, so the
// list has nothing more to load; the total counts the items given here.
Json pageOf(const Json &items, int current = 1, int last = 1)
{
    return Json{{"data", items},
                {"meta", {{"current_page", current}, {"last_page", last}, {"per_page", 15}, {"total", items.size()}}}};
}

// Writes each entry as "key=label", which ties the wording to the action: pin=Открепить shows the
// same key under its other label.
QStringList labelsOf(const QVariantList &entries)
{
    QStringList out;
    for (const QVariant &entry : entries)
        out << entry.toMap().value(QStringLiteral("key")).toString() + QLatin1Char('=')
                   + entry.toMap().value(QStringLiteral("label")).toString();
    return out;
}

// Adds to the shared fixture what the discussion tests ask for again and again. It takes over the
// base constructors; the tests that build it with false set the answers for the club they open
// themselves.
struct DiscussionFixture : CommunityTabsFixture {
    using CommunityTabsFixture::CommunityTabsFixture;

    bool openTab(const Community &c, QVariantMap properties = {})
    {
        // The base function needs its class name, because this one hides it. Signing in comes
        // first, and if it fails nothing is opened and the test stops at its QVERIFY.
        return signIn() && CommunityTabsFixture::openTab(QStringLiteral("DiscussionsTab.qml"), c, std::move(properties));
    }
    bool openPage(const QString &slug, qint64 id, int width = 1280)
    {
        // The window gets its width before the page exists, so the page is laid out wide or narrow
        // from the start and does not switch while it loads.
        harness->window().resize(width, 800);
        // The id goes in as a double, the type QML numbers have.
        return signIn()
            && open(QStringLiteral("DiscussionScreen.qml"), {{"slug", slug}, {"discussionId", double(id)}});
    }
    // Gives null while the page has not been created or when the object found is of another type,
    // so callers that may be early must check it, as shownPage() does.
    DiscussionPage *page() const { return qobject_cast<DiscussionPage *>(find("discussionPage")); }
    DiscussionsTabModel *tab() const { return qobject_cast<DiscussionsTabModel *>(find("discussionsTabModel")); }
    bool shownPage() const
    {
        // Waits up to five seconds for the loaded state. The null check comes first because the
        // page object may not be there yet on the first tries.
        return QTest::qWaitFor([this] { return page() && page()->body() == DiscussionPage::Shown; }, 5000);
    }
    int listRequests(const QString &slug) const
    {
        // Counts the requests for the list in the service's log. The tests use it to show that
        // nothing was loaded, or that a refresh really went out.
        return count("GET", QStringLiteral("/communities/") + slug + QStringLiteral("/discussions"));
    }
    // Opens the page's menu and chooses an entry.
    bool choose(const QString &key)
    {
        // The entry can be pressed only once the menu is open, and the && keeps that order. False
        // means that either the button or the entry could not be pressed.
        return press("discussionMenuButton") && pressIn("appMenu", QStringLiteral("menuItem_") + key);
    }
    QStringList menuLabels()
    {
        if (!press("discussionMenuButton"))
            return {};
        QObject *menu = openPopup("appMenu");
        const QStringList labels = menu ? labelsOf(menu->property("entries").toList()) : QStringList();
        // The menu is closed again and waited out, since the next choose() starts by pressing the
        // button and needs a closed menu.
        if (menu)
            QMetaObject::invokeMethod(menu, "close");
        (void)QTest::qWaitFor([this] { return !popup("appMenu"); });
        return labels;
    }
    CommentsPanelModel *panel() const
    {
        // The model is looked up by object name under the opened screen, and the result is null if
        // there is none yet.
        return qobject_cast<CommentsPanelModel *>(findObject(screen, QStringLiteral("commentsPanelModel")));
    }
};

} // namespace

// Needs a GUI application, as the later tests put real QML screens into a window. The first group
// calls the text functions alone and makes no fixture.
class TestDiscussionScreens : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    // ---- the words of a card and of the page, without a screen

    void cardMeta_data()
    {
        QTest::addColumn<Discussion>("discussion");
        QTest::addColumn<QString>("meta");
        // The age is counted from the instant passed in: 2 * 3600 seconds earlier reads as 2
        // hours, and 120 seconds in the next row as 2 minutes.
        QTest::newRow("author, replies, last reply")
            << discussionWith(true, 3, kNow.addSecs(-2 * 3600)) << "Мария Иванова · 3 ответа · 2 ч назад";
        QTest::newRow("one reply") << discussionWith(true, 1, kNow.addSecs(-120)) << "Мария Иванова · 1 ответ · 2 мин назад";
        // With no last reply the age is left out together with its separator, while the count
        // stays even at zero.
        QTest::newRow("no replies yet") << discussionWith(true, 0, std::nullopt) << "Мария Иванова · 0 ответов";
        // Without an author the line starts with the count.
        QTest::newRow("no author") << discussionWith(false, 11, std::nullopt) << "11 ответов";
    }
    void cardMeta()
    {
        QFETCH(Discussion, discussion);
        QFETCH(QString, meta);
        // The instant is an argument, so the expected ages hold whenever the test runs.
        QCOMPARE(discussionCardMeta(discussion, kNow), meta);
        const QVariantMap card = discussionCardOf(discussion, kNow);
        QCOMPARE(card.value("hasAuthor").toBool(), discussion.author.has_value());
        // The card must carry the very line the function gives, so the two cannot drift apart.
        QCOMPARE(card.value("meta").toString(), meta);
    }

    void cardBodyIsTrimmed()
    {
        Discussion d = discussionWith(true, 0, std::nullopt);
        // Line breaks count as blank space here, at both ends.
        d.body = QStringLiteral("  \n Текст \n ");
        QCOMPARE(discussionCardOf(d, kNow).value("body").toString(), QStringLiteral("Текст"));
        // A body of nothing but blanks becomes an empty string, so a card can treat it like no
        // body at all.
        d.body = QStringLiteral(" \n ");
        QCOMPARE(discussionCardOf(d, kNow).value("body").toString(), QString());
    }

    void menuEntries_data()
    {
        QTest::addColumn<Discussion>("discussion");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("only replying") << withRights(false, false, false) << QStringList();
        QTest::newRow("a moderator") << withRights(false, true, false)
                                     << QStringList{"pin=Закрепить", "close=Закрыть тему"};
        // The keys stay pin and close whichever way the switch goes; the label alone tells the
        // direction. pinAndCloseInPlace() chooses the same key twice for this reason.
        QTest::newRow("a moderator of a pinned, closed one")
            << withRights(false, true, false, true, true) << QStringList{"pin=Открепить", "close=Открыть снова"};
        QTest::newRow("the author") << withRights(true, false, true) << QStringList{"edit=Изменить", "delete=Удалить"};
        // With every right the order is fixed: edit, pin, close, delete, so the destructive entry
        // comes last.
        QTest::newRow("everything") << withRights(true, true, true)
                                    << QStringList{"edit=Изменить", "pin=Закрепить", "close=Закрыть тему", "delete=Удалить"};
    }
    void menuEntries()
    {
        QFETCH(Discussion, discussion);
        QFETCH(QStringList, entries);
        const QVariantList built = discussionMenuEntries(discussion);
        QCOMPARE(labelsOf(built), entries);
        // Reading entries.last() is fine at this point: the comparison above has already ended the
        // test if the lists differ, so a filled built list means filled entries.
        if (!built.isEmpty() && entries.last().startsWith(QLatin1String("delete")))
            QCOMPARE(built.last().toMap().value("tone").toInt(), int(MenuTone::danger));
    }

    void readOnlyNote_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("note");
        QTest::newRow("closed") << true << "Тема закрыта — новых ответов не принимает";
        QTest::newRow("open") << false << "Отвечать могут участники сообщества";
    }
    void readOnlyNote()
    {
        QFETCH(bool, closed);
        QFETCH(QString, note);
        // The reply right is granted in both rows and the note is still given. Whether to show it
        // is decided elsewhere; this function picks the words by the closed state.
        QCOMPARE(discussionReadOnlyNote(withRights(false, false, false, false, closed)), note);
    }

    // ---- the tab

    void tabListsAndOpens()
    {
        DiscussionFixture f;
        QVERIFY(f.signIn());
        QVERIFY(f.openTab(f.community(QStringLiteral("walks"))));
        QVERIFY(f.waitFor("discussion-1"));
        // The marks are searched inside this one card, as other cards in the list may have marks
        // of the same name.
        QQuickItem *rules = f.visible("discussion-1");
        QVERIFY(findVisibleItem(rules, QStringLiteral("discussionCardPinned")));
        QVERIFY(findVisibleItem(rules, QStringLiteral("discussionCardClosed")));
        QVERIFY(f.waitFor("discussion-4"));
        QQuickItem *thermos = f.visible("discussion-4");
        QVERIFY(!findVisibleItem(thermos, QStringLiteral("discussionCardPinned")));
        // This discussion's card has no body item at all, so a short card leaves no gap for one.
        QVERIFY(!findVisibleItem(thermos, QStringLiteral("discussionCardBody")));
        // Just the author at the start is compared, because the rest of the line holds a count and
        // may hold an age.
        QVERIFY(findVisibleItem(thermos, QStringLiteral("discussionCardMeta"))
                    ->property("text")
                    .toString()
                    .startsWith(QStringLiteral("Дмитрий Ковалёв · ")));
        // The card's signal is emitted directly, so the check is about where the card leads and
        // not about where the pointer lands.
        QVERIFY(QMetaObject::invokeMethod(f.visible("discussion-2"), "clicked"));
        QCOMPARE(f.moves.last(), QStringLiteral("push /communities/walks/discussions/2"));
    }

    void tabLoadsWhenFirstShownAndPagesOn()
    {
        DiscussionFixture f;
        QVERIFY(f.signIn());
        QVERIFY(f.openTab(f.community(QStringLiteral("walks")), {{"shown", false}}));
        // Gives a request made too early the time to show up; without the pause the zero below
        // would prove little.
        QTest::qWait(300);
        QCOMPARE(f.listRequests("walks"), 0);
        // Turning the tab visible is what starts the first load, and the count of 1 below shows
        // that it happens once.
        f.screen->setProperty("shown", true);
        QVERIFY(f.waitFor("discussion-1"));
        QCOMPARE(f.listRequests("walks"), 1);
        PagedListModel *list = f.tab()->list();
        // The first page is full with 15 discussions, and the second brings 3 more, which makes
        // the 18 below.
        QCOMPARE(list->count(), 15);
        QVERIFY(f.press("moreButton"));
        QTRY_COMPARE(list->count(), 18);
        QCOMPARE(f.service.last("GET", "/communities/walks/discussions")->queryValue("page"), QStringLiteral("2"));
        // After the last page there is nothing left to ask for, so the button goes away.
        QTRY_VERIFY(!f.visible("moreButton"));
    }

    void emptyTab_data()
    {
        QTest::addColumn<bool>("canPost");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("one who may post") << true << "Откройте первую — с вопроса или предложения.";
        QTest::newRow("one who may not") << false << "";
    }
    void emptyTab()
    {
        QFETCH(bool, canPost);
        QFETCH(QString, subtitle);
        DiscussionFixture f(false);
        // The empty answer is set before the tab opens, as opening sends the request.
        f.service.on("GET", "/communities/club/discussions", FakeResponse::ok(pageOf(Json::array())));
        const Community club = Community::fromJson(
            Json{{"id", 5}, {"name", "Клуб"}, {"slug", "club"}, {"can", {{"post", canPost}}}});
        QVERIFY(f.openTab(club));
        QVERIFY(f.waitFor("listEmpty"));
        QQuickItem *empty = f.visible("listEmpty");
        QCOMPARE(empty->property("title").toString(), QStringLiteral("Тем пока нет"));
        // The title is the same for both viewers. The invitation to start a topic is the part that
        // depends on the post right.
        QCOMPARE(empty->property("subtitle").toString(), subtitle);
        QCOMPARE(empty->property("icon").toString(), QStringLiteral("comment"));
    }

    // A failed first load offers a retry; a failed refresh keeps the list.
    void tabFailures()
    {
        DiscussionFixture f(false);
        // The handler holds this flag by reference, so flipping it changes the next answer without
        // registering another one.
        bool refuse = true;
        f.service.on("GET", "/communities/club/discussions", [&refuse](const LoggedRequest &) {
            return refuse ? answers::refusal(500, "Сервис недоступен.")
                          : FakeResponse::ok(pageOf(Json::array({topicJson(1), topicJson(2)})));
        });
        const Community club = Community::fromJson(Json{{"id", 5}, {"name", "Клуб"}, {"slug", "club"}});
        QVERIFY(f.openTab(club));
        QVERIFY(f.waitFor("listError"));
        QCOMPARE(f.visible("listError")->property("message").toString(), QStringLiteral("Сервис недоступен."));
        refuse = false;
        // The button is searched inside the error view, so the press goes to the retry that
        // belongs to it.
        QVERIFY(f.press(f.visible("listError"), "retryButton"));
        QVERIFY(f.waitFor("discussion-2"));
        refuse = true;
        // Starts a refresh straight through the controller while the list is already filled, which
        // is the case where a failure must not wipe it.
        f.tab()->controller()->load();
        // The three requests are the refused first load, the retry and this refresh.
        QTRY_COMPARE(f.listRequests("club"), 3);
        // The request is logged before its refusal has reached the list, so a short wait is
        // needed. Checking at once would pass even if the refusal cleared the cards.
        QTest::qWait(200);
        QVERIFY(f.visible("discussion-2"));
        QVERIFY(!f.visible("listError"));
    }

    // ---- the page

    void layoutFollowsTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        // 899 and 900 stand on the two sides of the switch, so moving the limit by a single pixel
        // breaks one of the rows.
        QTest::newRow("899: replies below") << 899 << false;
        QTest::newRow("900: replies beside") << 900 << true;
    }
    void layoutFollowsTheWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        DiscussionFixture f;
        QVERIFY(f.openPage(QStringLiteral("walks"), 2, width));
        QVERIFY(f.shownPage());
        QVERIFY(f.waitFor("commentsPanel"));
        QQuickItem *panel = f.visible("commentsPanel");
        // The separate pane for the discussion exists in the wide layout alone; a visible pane and
        // a wide row must go together.
        QCOMPARE(f.visible("discussionPane") != nullptr, wide);
        // Beside the discussion the replies keep a fixed width of 440, and below it they take the
        // window's full width.
        if (wide)
            QCOMPARE(panel->width(), 440.0);
        else
            QCOMPARE(panel->width(), double(width));
        // Narrow, the discussion heads the replies.
        QCOMPARE(findVisibleItem(panel, QStringLiteral("discussionHeadCard")) != nullptr, !wide);
        // Whichever layout is used, the discussion itself must be on screen: in its own pane or at
        // the head of the replies.
        QVERIFY(f.visible("discussionHeadCard"));
        QCOMPARE(f.visible("discussionTitle")->property("text").toString(), QStringLiteral("Куда пойдём в эту субботу?"));
    }

    void labelsAndAuthor()
    {
        DiscussionFixture f;
        QVERIFY(f.openPage(QStringLiteral("walks"), 1));
        QVERIFY(f.shownPage());
        QVERIFY(f.visible("labelPinned"));
        QVERIFY(f.visible("labelClosed"));
        // The line goes on after the author, so just its beginning is fixed.
        QVERIFY(f.visible("discussionAuthorLine")->property("text").toString().startsWith(QStringLiteral("Мария Иванова · ")));
        QVERIFY(QMetaObject::invokeMethod(f.visible("discussionAuthor"), "clicked"));
        QCOMPARE(f.moves.last(), QStringLiteral("push /users/maria"));
    }

    void replyInputOrNote_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("reply");
        QTest::addColumn<QString>("note");
        // The right decides, not the state: a closed one the viewer may
        // still answer shows the input.
        QTest::newRow("closed, may still reply") << true << true << "";
        QTest::newRow("closed") << true << false << "Тема закрыта — новых ответов не принимает";
        QTest::newRow("open, not a member") << false << false << "Отвечать могут участники сообщества";
        QTest::newRow("open, a member") << false << true << "";
    }
    void replyInputOrNote()
    {
        QFETCH(bool, closed);
        QFETCH(bool, reply);
        QFETCH(QString, note);
        DiscussionFixture f;
        // Takes the place of the seeded answer for this one discussion. The can object has reply
        // as its only key, and the missing rights read as not granted, which is why the menu
        // button is absent below.
        f.service.on("GET", "/communities/walks/discussions/2",
                     FakeResponse::ok(Json{{"data", topicJson(2, {{"is_closed", closed},
                                                                  {"can", {{"reply", reply}}}})}}));
        QVERIFY(f.openPage(QStringLiteral("walks"), 2));
        QVERIFY(f.shownPage());
        QTRY_VERIFY(f.visible("commentsPanel"));
        // The two checks together say that exactly one of the input and the note is visible, and
        // that the reply right decides which.
        QCOMPARE(f.visible("commentInput") != nullptr, reply);
        QCOMPARE(f.visible("readOnlyNote") != nullptr, !reply);
        if (!reply)
            QCOMPARE(f.panel()->readOnlyNote(), note);
        // Only replying allowed: no menu at all.
        QVERIFY(!f.visible("discussionMenuButton"));
    }

    // Pinning and closing change the labels, the menu and the note in place
    // once the service answers.
    void pinAndCloseInPlace()
    {
        DiscussionFixture f;
        QVERIFY(f.openPage(QStringLiteral("walks"), 2));
        QVERIFY(f.shownPage());
        QVERIFY(!f.visible("labelPinned"));
        QVERIFY(f.choose("pin"));
        // The toast comes after the service has answered, so waiting for it makes the request
        // count in the next line dependable.
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Тема закреплена"));
        QCOMPARE(f.count("POST", "/communities/walks/discussions/2/pin"), 1);
        QTRY_VERIFY(f.visible("labelPinned"));
        // The menu is built from the updated discussion: the same entry now offers the opposite.
        QVERIFY(f.menuLabels().contains(QStringLiteral("pin=Открепить")));
        QVERIFY(f.choose("close"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Тема закрыта"));
        QTRY_VERIFY(f.visible("labelClosed"));
        // Closing takes the reply right from this viewer as well, so the input gives way to the
        // note without the page being opened again.
        QTRY_COMPARE(f.panel()->readOnlyNote(), QStringLiteral("Тема закрыта — новых ответов не принимает"));
        QVERIFY(f.visible("readOnlyNote"));
        QVERIFY(f.choose("close"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Тема открыта снова"));
        // Opening again is a DELETE on the same address, not a second POST.
        QCOMPARE(f.count("DELETE", "/communities/walks/discussions/2/close"), 1);
        QTRY_VERIFY(!f.visible("labelClosed"));
        // Undoes the pin as well, which shows that the changes made in between did not lose the
        // pinned state.
        QVERIFY(f.choose("pin"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Тема откреплена"));
    }

    void aRefusedPinChangesNothing()
    {
        DiscussionFixture f;
        // Registered before the page opens and for the pin address alone, so the discussion still
        // loads from the seeded data.
        f.service.on("POST", "/communities/walks/discussions/2/pin", answers::refusal(403, "Закреплять могут модераторы."));
        QVERIFY(f.openPage(QStringLiteral("walks"), 2));
        QVERIFY(f.shownPage());
        QVERIFY(f.choose("pin"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Закреплять могут модераторы."));
        // The label must wait for a successful answer. Once the refusal's own message is in the
        // toast, any change made ahead of it would have to be gone.
        QVERIFY(!f.visible("labelPinned"));
    }

    void editOpensTheForm()
    {
        DiscussionFixture f;
        QVERIFY(f.openPage(QStringLiteral("walks"), 5));
        QVERIFY(f.shownPage());
        QVERIFY(f.choose("edit"));
        // The form is another page, so choosing the entry records a move and changes nothing on
        // this one.
        QCOMPARE(f.moves.last(), QStringLiteral("push /communities/walks/discussions/5/edit"));
    }

    void deleteAsksClosesAndLeavesTheList_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }
    void deleteAsksClosesAndLeavesTheList()
    {
        QFETCH(bool, confirmed);
        DiscussionFixture f;
        QVERIFY(f.signIn());
        // Stands for the tab left open beneath the page. The handle keeps the list alive for the
        // whole test, so the deletion has a list to act on.
        const Handle<DiscussionsController> list = f.container().acquire(discussionsProvider, QStringLiteral("walks"));
        // The discussion must be in the list first; otherwise its absence at the end would prove
        // nothing.
        QTRY_VERIFY(list->find(5));
        // Tells the recorder that a page lies beneath this one, so closing is expected as a pop.
        f.moves.depth = 2;
        QVERIFY(f.openPage(QStringLiteral("walks"), 5));
        QVERIFY(f.shownPage());
        QVERIFY(f.choose("delete"));
        QTRY_VERIFY(f.dialog());
        QCOMPARE(f.dialog()->property("title").toString(), QStringLiteral("Удалить тему «Моя первая прогулка с клубом»?"));
        QCOMPARE(f.dialog()->property("message").toString(), QStringLiteral("Ответы удалятся вместе с ней."));
        QCOMPARE(f.dialog()->property("action").toString(), QStringLiteral("Удалить"));
        QVERIFY(f.answerDialog(confirmed ? "confirmAction" : "confirmCancel"));
        if (!confirmed) {
            // A cancelled question sends nothing, and that can be seen only after giving a wrong
            // request time to appear.
            QTest::qWait(300);
            QCOMPARE(f.count("DELETE", "/communities/walks/discussions/5"), 0);
            QVERIFY(list->find(5));
            return;
        }
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Тема удалена"));
        QCOMPARE(f.moves.last(), QStringLiteral("pop"));
        // The discussion leaves the held list without the test asking for a reload.
        QVERIFY(!list->find(5));
    }

    void missingOrFailed_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("text");
        // A 404 has a view of its own, headed by a title. The other two failures share the error
        // view, where a retry makes sense.
        QTest::newRow("missing") << answers::refusal(404, "Тема не найдена.") << "discussionGone" << "Темы нет";
        QTest::newRow("refused") << answers::refusal(500, "Сервис недоступен.") << "discussionError"
                                 << "Сервис недоступен.";
        // The answer succeeds, but its data is a string and not a discussion. There is no message
        // from the service to show, so the page's own text appears.
        QTest::newRow("malformed") << FakeResponse::ok(Json{{"data", "?"}}) << "discussionError"
                                   << "Не удалось загрузить тему.";
    }
    void missingOrFailed()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, shown);
        QFETCH(QString, text);
        DiscussionFixture f;
        f.service.on("GET", "/communities/walks/discussions/2", answer);
        QVERIFY(f.openPage(QStringLiteral("walks"), 2));
        QVERIFY(f.waitFor(shown));
        QQuickItem *view = f.visible(shown);
        // The two views keep their words under different property names, so the name is chosen by
        // the view expected.
        QCOMPARE(view->property(shown == QLatin1String("discussionGone") ? "title" : "message").toString(), text);
        QVERIFY(!f.visible("discussionMenuButton"));
        QVERIFY(!f.visible("commentsPanel"));
        if (shown == QLatin1String("discussionError")) {
            // The address now answers properly, so the retry must bring the page to its loaded
            // state without opening it anew.
            f.service.on("GET", "/communities/walks/discussions/2", FakeResponse::ok(Json{{"data", topicJson(2)}}));
            QVERIFY(f.press(view, "retryButton"));
            QVERIFY(f.shownPage());
        }
    }

    // A reload shows the loading view; the replies' view is kept under it,
    // so a reply being typed is still there when the discussion is back.
    void aReloadKeepsTheReplyBeingTyped()
    {
        DiscussionFixture f;
        QVERIFY(f.openPage(QStringLiteral("walks"), 2, 480));
        QVERIFY(f.shownPage());
        // The replies' model may appear a little after the page reports its loaded state, and
        // calling setText() needs it to exist.
        QTRY_VERIFY(f.panel());
        f.panel()->setText(QStringLiteral("Я за Сокольники"));
        // The seeded handler is copied before on() replaces it, and the new one calls the copy.
        // The answer stays the same and just arrives 300 ms later, long enough for the loading
        // view to be seen.
        const Handler seeded = f.service.handlerFor("GET", "/communities/walks/discussions/2");
        f.service.on("GET", "/communities/walks/discussions/2", [seeded](const LoggedRequest &r) {
            FakeResponse response = seeded(r);
            response.delayMs = 300;
            return response;
        });
        f.page()->reload();
        QTRY_VERIFY(f.visible("discussionSkeleton"));
        // The panel must be hidden, not merely covered in part, while the loading view is up.
        QVERIFY(!f.visible("commentsPanel"));
        QVERIFY(f.shownPage());
        QTRY_VERIFY(f.visible("commentsPanel"));
        // The text is read from the model found now, after the reload, so a panel built anew would
        // show up as an empty reply.
        QCOMPARE(f.panel()->text(), QStringLiteral("Я за Сокольники"));
    }
};

// The QML windows need a GUI application, which this macro creates, unlike the guiless one used
// for tests of plain text.
QTEST_MAIN(TestDiscussionScreens)
#include "tst_discussion_screens.moc"
