// The messages section: the short time of a row, what a conversation row
// reads, and the screen against the fake service — the search, the archive
// chip, opening by the window's width, the route's selection, the
// conversation menu and the keyboard — then the recipient sheet and sending
// a post into a conversation or to a friend.
#include "features/feed/feed_fixture.h"
#include "messages_fixture.h"

#include "core/models/post.h"
#include "core/providers/session.h"
#include "features/messages/presentation/conversation_row.h"
#include "features/messages/presentation/message_texts.h"
#include "features/messages/presentation/messages_page.h"
#include "features/messages/presentation/recipient_picker.h"
#include "posts/application/post_cache.h"
#include "support/screen_fixture.h"

#include <QQuickItem>
#include <QTest>

#include <ctime>

// Columns of Json go through QTest::addColumn and QFETCH, which store values by metatype. The
// declaration has to stand at global scope, ahead of the tables in rowTexts_data and
// menuEntries_data that use the type.
Q_DECLARE_METATYPE(pelm::Json)

using namespace pelm;
using namespace pelm::testing;

namespace {

// The signed-in user of both fixtures below. Her id 1 has to agree with the owner_id in groupJson
// and with the viewer id given to menuEntries, or "own group" would no longer be her own.
const Json anna{{"id", 1}, {"name", "Анна Смирнова"}, {"username", "anna"}};

// The default sender has a two-word name and no username. The group prefix "Мария: " is expected
// from the first word of that name.
const Json maria{{"id", 102}, {"name", "Мария Иванова"}};

// A group conversation of anna's whose latest message comes from `sender`.
Json groupJson(qint64 id, const Json &sender = maria, const Json &extra = Json::object())
{
    // The conversation id is repeated inside the latest message so that both agree. A sender
    // without an id gives sender_id 0.
    Json group{{"id", id},
               {"is_group", true},
               {"title", "Поход в горы"},
               {"unread_count", 0},
               {"participants_count", 5},
               {"owner_id", 1},
               {"latest_message", messageJson(70, {{"conversation_id", id}, {"body", "Кто берёт палатку?"},
                                                   {"sender_id", sender.value("id", 0)}, {"sender", sender}})}};
    // Overrides replace whole top-level keys and are not merged into nested objects. Passing
    // {"owner_id", 7} changes just the owner, while passing "latest_message" discards the palatka
    // message built above together with its sender.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        group[it.key()] = it.value();
    return group;
}

// Wraps the conversations in the list envelope: page 1 of 1, with the archived count in the meta
// block beside the data. The count is independent of how many conversations are passed, which
// archiveChip relies on.
Json page(const Json &conversations, int archivedCount = 0)
{
    return Json{{"data", conversations},
                {"meta", {{"current_page", 1}, {"last_page", 1}, {"per_page", 15}, {"archived_count", archivedCount}}}};
}

// A signed-in messages screen over canned lists, the search answering every
// query with one hit from conversation 5.
struct ScreenCase : ScreenFixture {
    // Initialised right after the base fixture and before the constructor body, so moves are
    // recorded before a test can open the screen.
    RecordingNavigator &moves = recordMoves();

    explicit ScreenCase(const Json &main = Json::array({conversationJson(5), conversationJson(6)}),
                        const Json &archive = Json::array(), int archivedCount = 0)
        : ScreenFixture(anna)
    {
        // The handler runs long after the constructor has returned, when default arguments such as
        // the two-conversation list are gone, so it captures copies. The archive reply reports an
        // archived count of 0, which lets archiveChip notice if the label were taken from that
        // reply.
        service.on("GET", "/conversations", [=](const LoggedRequest &r) {
            const bool archived = r.queryValue("archived") == "1";
            return FakeResponse::ok(page(archived ? archive : main, archived ? 0 : archivedCount));
        });
        // The hit's body echoes the query as the service received it, so a test can tell from the
        // result whether the text was trimmed on the way.
        service.on("GET", "/conversations/search", [](const LoggedRequest &r) {
            const Json hit{{"message", messageJson(40, {{"conversation_id", 5}, {"body", r.queryValue("q").toStdString()}})},
                           {"conversation_id", 5},
                           {"conversation_title", "Беседа 5"}};
            return FakeResponse::ok(Json{{"data", Json::array({hit})}});
        });
    }

    // Looked up by object name on each call. It is null until the screen is open, so call
    // openScreen first.
    MessagesPage *model() const { return qobject_cast<MessagesPage *>(find("messagesPage")); }
    // The selection lives in the provider container and not in the page, so the route, a tap and
    // the menu can be checked through this one object.
    SelectedThread &selection() { return container().read(selectedThreadProvider); }
    QQuickItem *item(const QString &name) const { return findVisibleItem(screen, name); }

    // Returns true once at least one conversation is loaded. A case built with an empty main list
    // would therefore time out here and report failure.
    bool openScreen(const QVariantMap &properties = {})
    {
        if (!signIn() || !open(QStringLiteral("MessagesScreen.qml"), properties))
            return false;
        // Shortens the search pause. The waits in searchNeedsTwoCharacters are measured against
        // these 30 ms: its 120 ms wait must stay clearly longer.
        model()->setDebounceMs(30);
        return QTest::qWaitFor([this] { return model()->conversations() && model()->conversations()->count() > 0; });
    }
    // The sheet of the conversation menu of row `id`, opened as a long press
    // would.
    QQuickItem *openMenuOf(qint64 id)
    {
        QQuickItem *tile = item(QStringLiteral("conversation:%1").arg(id));
        // Emits the tile's signal by name, so no pointer has to be held down. A row that is not
        // visible, or a signal that has been renamed, gives null instead of a sheet.
        if (!tile || !QMetaObject::invokeMethod(tile, "menuRequested"))
            return nullptr;
        return waitForPopup("conversationMenu");
    }
    bool chooseInMenu(qint64 id, const QString &key)
    {
        // Opens the sheet and triggers the entry whose object name is "menuItem_" plus the key.
        // The result is false if the row, the sheet or the entry is not found, so callers wrap it
        // in QVERIFY.
        QQuickItem *menu = openMenuOf(id);
        QQuickItem *entry = menu ? findItem(menu, QStringLiteral("menuItem_") + key) : nullptr;
        return entry && QMetaObject::invokeMethod(entry, "triggered");
    }
    int searches() const { return service.count("GET", "/conversations/search"); }
    // Row `id` once the list has laid it out inside the window.
    QQuickItem *laidOutRow(qint64 id) const
    {
        QQuickItem *row = nullptr;
        (void)QTest::qWaitFor([&] {
            // The row is looked up again at each poll because the list may not have created it
            // yet. Its bottom edge is then compared with the window's height, since a tap needs a
            // point inside the window.
            row = item(QStringLiteral("conversation:%1").arg(id));
            return row && row->mapToScene(QPointF(0, row->height())).y() <= harness->window().height();
        });
        // The outcome of the wait is dropped: after a timeout this is the last row found, which
        // may be null or still reach below the window.
        return row;
    }
};

// The recipient sheet over a plain item, with what it finished with.
struct PickerCase : ScreenFixture {
    // Handed to showRecipientPicker as its owner. As a member it lives through the whole test and
    // is destroyed before the base fixture.
    QObject owner;
    QQuickItem *context = nullptr;
    // Kept apart from the result because dismissing the sheet also calls back, with an invalid
    // value. The result alone could not tell "dismissed" from "not answered yet".
    bool finished = false;
    QVariant result;

    explicit PickerCase(const Json &main) : ScreenFixture(anna)
    {
        service.on("GET", "/conversations", FakeResponse::ok(page(main)));
    }
    // Signs in, creates the plain item and shows the sheet over it, returning the popup or null.
    // Routes must be set before this call if a test needs other answers.
    QQuickItem *openSheet()
    {
        if (!signIn())
            return nullptr;
        context = qobject_cast<QQuickItem *>(harness->createFromText("import QtQuick\nItem { width: 10; height: 10 }"));
        // The callback stores into this object, so the case must stay where it is and alive until
        // the sheet has finished.
        showRecipientPicker(context, QStringLiteral("Переслать в…"), &owner, [this](const QVariant &value) {
            finished = true;
            result = value;
        });
        return waitForPopup("recipientSheet");
    }
    // An invalid result converts to a default recipient, so check `finished` before reading
    // anything into an empty one.
    MessageRecipient recipient() const { return result.value<MessageRecipient>(); }
    // The friend picker over the sheet answers with `user`, or goes back.
    bool friendPicked(const QVariant &user)
    {
        // The sheet must already be open. The helper clicks its friend row, waits for the picker
        // and emits the picker's `finished` signal with the given value. An invalid QVariant plays
        // the part of going back.
        QQuickItem *sheet = popup("recipientSheet");
        QQuickItem *row = sheet ? findItem(sheet, QStringLiteral("recipientFriend")) : nullptr;
        if (!row || !QMetaObject::invokeMethod(row, "clicked"))
            return false;
        QObject *picker = nullptr;
        // The predicate stores the picker as it polls, so the pointer used below is the one that
        // was found open.
        if (!QTest::qWaitFor([&] { return (picker = openedPicker()) != nullptr; }))
            return false;
        return QMetaObject::invokeMethod(picker, "finished", Q_ARG(QVariant, user));
    }
    QObject *openedPicker() const
    {
        // Matching by name is not enough: recipientFriend opens the picker twice, and a closed one
        // may still be in the item tree. The `opened` property picks out the current one.
        for (QObject *found : findAll(harness->window().contentItem(), QStringLiteral("friendPickerSheet"))) {
            if (found->property("opened").toBool())
                return found;
        }
        return nullptr;
    }
};

// The same id and name as maria, with the username chosen by the test.
User person(const QString &username)
{
    Json user{{"id", 102}, {"name", "Мария Иванова"}};
    // An empty name leaves the key out altogether, so the user is parsed as one who has no
    // username and not as one whose username is an empty string.
    if (!username.isEmpty())
        user["username"] = username.toStdString();
    return User::fromJson(user);
}

} // namespace

// Slots ending in _data fill the table for the slot of the same name, which then runs once per
// row. Tests that need a screen or a sheet build their own fixture on the stack, so canned
// replies, recorded moves and the selection start fresh for each row. The remaining ones call the
// static text helpers directly and need no window.
class TestMessagesScreen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        noProxy();
        // Five hours east of UTC all year: a day in UTC is not the local one.
        qputenv("TZ", "Asia/Yekaterinburg");
        // Makes the C library take over the TZ value just set. It must follow qputenv and come
        // before the first local time is computed, or the expected hours below would depend on the
        // machine.
        tzset();
    }

    // ---- the short time

    void shortTime_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("text");
        // shortTime() builds this same moment again for its comparison. The two must be changed
        // together, or "5 minutes ago" and the other rows lose their meaning.
        const QDateTime now(QDate(2026, 12, 15), QTime(18, 0));
        QTest::newRow("5 minutes ago") << now.addSecs(-300) << "17:55";
        // Only 18 hours and 1 minute before `now`, yet already yesterday: the calendar day
        // decides, not the time elapsed.
        QTest::newRow("23:59 yesterday") << QDateTime(QDate(2026, 12, 14), QTime(23, 59)) << "вчера";
        // The oldest day that still belongs to the current year, so the year is left out. The next
        // row falls in the year before and gets the full numeric date.
        QTest::newRow("1 January this year") << QDateTime(QDate(2026, 1, 1), QTime(9, 5)) << "1 янв.";
        QTest::newRow("last year") << QDateTime(QDate(2025, 2, 5), QTime(9, 5)) << "05.02.2025";
        // 21:30 UTC on the 14th is 02:30 on the 15th here.
        QTest::newRow("UTC, today here") << QDateTime(QDate(2026, 12, 14), QTime(21, 30), Qt::UTC) << "02:30";
        // 12:00 UTC is 17:00 here, still on the 14th. Together with the row above it shows that
        // two times on one UTC day can fall on different local days.
        QTest::newRow("UTC, yesterday here") << QDateTime(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC) << "вчера";
        // An invalid time gives an empty text, not a placeholder.
        QTest::newRow("none") << QDateTime() << "";
    }
    void shortTime()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, text);
        // The qualification is needed: inside the class the plain name means this test slot, which
        // hides the function under test.
        QCOMPARE(pelm::shortTime(time, QDateTime(QDate(2026, 12, 15), QTime(18, 0))), text);
    }

    // ---- what a row reads

    void rowTexts_data()
    {
        QTest::addColumn<Json>("conversation");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("ownPrefix");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<QString>("time");
        QTest::newRow("group: first word of a two-word name")
            << groupJson(2, maria) << "Мария: " << false << "Кто берёт палатку?" << "15:00";
        QTest::newRow("group: the first name wins")
            << groupJson(2, Json{{"id", 102}, {"name", "Мария Иванова"}, {"first_name", "Маша"}}) << "Маша: " << false
            << "Кто берёт палатку?" << "15:00";
        // A name made of one blank counts as no name. The whole prefix goes, including the colon,
        // so the row does not begin with ": ".
        QTest::newRow("group: a sender without a name") << groupJson(2, Json{{"id", 102}, {"name", " "}}) << "" << false
                                                        << "Кто берёт палатку?" << "15:00";
        QTest::newRow("own message") << conversationJson(3, {{"latest_message", messageJson(9, {{"is_mine", true}, {"body", "До встречи"}})}})
                                     << "Вы: " << true << "До встречи" << "15:00";
        // is_mine wins over the sender: the message names maria, but the prefix is still "Вы: "
        // and marked as the user's own.
        QTest::newRow("own message in a group")
            << groupJson(2, maria, {{"latest_message", messageJson(9, {{"is_mine", true}, {"body", "Я"}, {"sender", maria}})}})
            << "Вы: " << true << "Я" << "15:00";
        QTest::newRow("private: no name")
            << conversationJson(3, {{"latest_message", messageJson(9, {{"body", "Привет"}, {"sender", maria}})}}) << ""
            << false << "Привет" << "15:00";
        // 12:00 UTC on 30 November is 17:00 here, and the row is built as of 1 December 20:00,
        // hence "вчера". The activity time stands in when there is no latest message.
        QTest::newRow("no messages, the last activity's time")
            << conversationJson(3, {{"last_message_at", "2026-11-30T12:00:00Z"}}) << "" << false << "Нет сообщений"
            << "вчера";
        QTest::newRow("nothing at all") << conversationJson(3) << "" << false << "Нет сообщений" << "";
    }
    void rowTexts()
    {
        QFETCH(Json, conversation);
        QFETCH(QString, prefix);
        QFETCH(bool, ownPrefix);
        QFETCH(QString, preview);
        QFETCH(QString, time);
        // The messages were sent at 10:00 UTC, 15:00 here.
        const ConversationRow row = ConversationRow::of(Conversation::fromJson(conversation),
                                                        QDateTime(QDate(2026, 12, 1), QTime(20, 0)));
        QCOMPARE(row.prefix, prefix);
        QCOMPARE(row.ownPrefix, ownPrefix);
        QCOMPARE(row.preview, preview);
        QCOMPARE(row.time, time);
    }

    // The tile on screen: the capped badge, bold title and accent time of an
    // unread conversation, the muted bell and badge, plain weights without
    // unread messages.
    void tileLooks_data()
    {
        QTest::addColumn<int>("unread");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<QString>("badge");
        QTest::newRow("150 unread") << 150 << false << "99+";
        // Muting changes the badge and shows the bell but keeps the count. With 4 unread the title
        // is still expected in bold, because the weight depends on the unread count alone.
        QTest::newRow("muted") << 4 << true << "4";
        QTest::newRow("all read") << 0 << false << "";
    }
    void tileLooks()
    {
        QFETCH(int, unread);
        QFETCH(bool, muted);
        QFETCH(QString, badge);
        // No user is given and no sign-in takes place: the tile is created on its own and gets
        // everything from the conversation property.
        ScreenFixture f(std::nullopt);
        const Conversation conversation = Conversation::fromJson(conversationJson(
            3, {{"unread_count", unread}, {"is_muted", muted}, {"latest_message", messageJson(9)}}));
        QQuickItem *tile = qobject_cast<QQuickItem *>(f.harness->create(
            QmlHarness::moduleUrl(QStringLiteral("ConversationTile.qml")),
            {{"conversation", QVariant::fromValue(conversation)}, {"width", 360}}));
        QVERIFY(tile);
        QCOMPARE(findObject(tile, QStringLiteral("tileBadge"))->property("label").toString(), badge);
        QCOMPARE(findObject(tile, QStringLiteral("tileBadge"))->property("muted").toBool(), muted);
        QCOMPARE(findObject(tile, QStringLiteral("tileMutedIcon"))->property("visible").toBool(), muted);
        const QFont title = findObject(tile, QStringLiteral("tileTitle"))->property("font").value<QFont>();
        QCOMPARE(title.weight(), unread > 0 ? QFont::Bold : QFont::Medium);
        QCOMPARE(findObject(tile, QStringLiteral("tilePreview"))->property("text").toString(), QStringLiteral("Сообщение 9"));
    }

    // ---- the screen

    // One character keeps the list, two (after the pause) show the search,
    // blanks around them do not count, and clearing brings the list back.
    void searchNeedsTwoCharacters()
    {
        ScreenCase f;
        QVERIFY(f.openScreen());
        f.type("messagesSearchField", QStringLiteral(" а "));
        // Four times the shortened pause. A search wrongly started for " а " would have become
        // visible by then, and the absence checks below would catch it.
        QTest::qWait(120);
        QVERIFY(!f.model()->searching());
        QVERIFY(f.item(QStringLiteral("conversationList")));
        QVERIFY(f.item(QStringLiteral("messagesChips")));
        QCOMPARE(f.searches(), 0);

        f.type("messagesSearchField", QStringLiteral(" ав "));
        // Checked straight after typing, before the 30 ms pause has run out: the list must not
        // give way at the keystroke itself.
        QVERIFY(!f.model()->searching());
        QTRY_VERIFY(f.model()->searching());
        QCOMPARE(f.model()->query(), QStringLiteral("ав"));
        QTRY_COMPARE(f.model()->searchView(), MessagesPage::SearchResults);
        QVERIFY(f.item(QStringLiteral("messageHit:0")));
        QVERIFY(!f.item(QStringLiteral("messagesChips")));
        // The blanks are gone from the request too, not just from the model's query.
        QCOMPARE(f.service.requestsTo("GET", "/conversations/search").first().queryValue("q"), QStringLiteral("ав"));
        const QVariantMap hit = f.model()->searchHits().first().toMap();
        QCOMPARE(hit.value("title").toString(), QStringLiteral("Беседа 5"));
        QCOMPARE(hit.value("subtitle").toString(), QStringLiteral(": ав"));

        f.click("messagesSearchClear");
        QCOMPARE(f.prop("messagesSearchField", "text").toString(), QString());
        // Clearing goes through the same pause as typing: the field is empty at once, but the
        // search view stays until the pause is over.
        QVERIFY(f.model()->searching());
        QTRY_VERIFY(!f.model()->searching());
        QVERIFY(f.item(QStringLiteral("conversation:5")));
    }

    void searchFailureOffersRetry()
    {
        ScreenCase f;
        // Replaces the route set up by ScreenCase. This has to happen before the text is typed, so
        // that the first search meets the 503.
        f.service.on("GET", "/conversations/search",
                     FakeResponse::withStatus(503, Json{{"message", "Поиск временно недоступен."}}));
        QVERIFY(f.openScreen());
        f.type("messagesSearchField", QStringLiteral("поход"));
        QTRY_COMPARE(f.model()->searchView(), MessagesPage::SearchFailed);
        QCOMPARE(f.prop("messageSearchError", "message").toString(), QStringLiteral("Поиск временно недоступен."));
        // Changing the reply sends nothing by itself. The retry repeats the search with the text
        // already typed and gets an empty list, which must read as "nothing found" and no longer
        // as a failure.
        f.service.on("GET", "/conversations/search", FakeResponse::ok(Json{{"data", Json::array()}}));
        f.model()->retrySearch();
        QTRY_COMPARE(f.model()->searchView(), MessagesPage::SearchEmpty);
        // One failed search and one retry, so neither the typing nor the retry sent a duplicate.
        QCOMPARE(f.searches(), 2);
        QVERIFY(f.item(QStringLiteral("messageSearchEmpty")));
    }

    // The archive chip counts the main list's archived conversations, also
    // while the archive is shown.
    void archiveChip_data()
    {
        QTest::addColumn<int>("archivedCount");
        QTest::addColumn<QString>("label");
        QTest::newRow("none") << 0 << "Архив";
        QTest::newRow("three") << 3 << "Архив · 3";
    }
    void archiveChip()
    {
        QFETCH(int, archivedCount);
        QFETCH(QString, label);
        // The archive holds one conversation while the count is 0 or 3. The label "Архив · 3" can
        // therefore come from the meta block but not from the length of the archive.
        ScreenCase f(Json::array({conversationJson(5)}), Json::array({conversationJson(8, {{"is_archived", true}})}),
                     archivedCount);
        QVERIFY(f.openScreen());
        QCOMPARE(f.prop("messagesChipArchive", "label").toString(), label);
        f.click("messagesChipArchive");
        QTRY_VERIFY(f.item(QStringLiteral("conversation:8")));
        QVERIFY(f.prop("messagesChipArchive", "selected").toBool());
        QVERIFY(!f.item(QStringLiteral("conversation:5")));
        // The archive reply carried a count of 0, so an unchanged label shows that the main list's
        // number was kept.
        QCOMPARE(f.prop("messagesChipArchive", "label").toString(), label);
        f.click("messagesChipAll");
        QTRY_VERIFY(f.item(QStringLiteral("conversation:5")));
    }

    void emptyArchiveSaysSo()
    {
        ScreenCase f;
        QVERIFY(f.openScreen());
        f.click("messagesChipArchive");
        QTRY_VERIFY(f.item(QStringLiteral("listEmpty")));
        QCOMPARE(findObject(f.screen, QStringLiteral("listEmpty"))->property("title").toString(), QStringLiteral("Архив пуст"));
    }

    // The window's width decides: below 900 the conversation gets a page of
    // its own, from 900 it shows beside the list.
    void openingByWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("moves");
        QTest::addColumn<qint64>("selected");
        // The two widths sit on either side of the limit. In the table 0 means that nothing is
        // selected, and an empty list that no page was pushed: each width does one or the other,
        // not both.
        QTest::newRow("899") << 899 << QStringList{"push /messages/c/5"} << qint64(0);
        QTest::newRow("900") << 900 << QStringList{} << qint64(5);
    }
    void openingByWidth()
    {
        QFETCH(int, width);
        QFETCH(QStringList, moves);
        QFETCH(qint64, selected);
        ScreenCase f;
        // Resized before opening, so the screen has the tested width from its first layout and
        // does not cross the limit later.
        f.harness->window().resize(width, 800);
        QVERIFY(f.openScreen());
        f.tap(f.laidOutRow(5));
        QTRY_COMPARE(f.moves.moves, moves);
        // Both the key and its conversation id are optional. A missing key and a key for a user
        // each count as 0 here.
        QCOMPARE(f.selection().key() ? f.selection().key()->conversationId.value_or(0) : 0, selected);
        QCOMPARE(bool(f.item(QStringLiteral("messagesRightPane"))), width >= 900);
        if (selected) {
            QTRY_VERIFY(f.prop("conversation:5", "selected").toBool());
            QVERIFY(!f.item(QStringLiteral("messagesNoSelection")));
        }
    }

    // The route's conversation becomes the selection once the screen is up;
    // another one later replaces it, an empty one leaves it.
    void routeSelects()
    {
        ScreenCase f;
        QVERIFY(f.openScreen({{"conversationId", 12}}));
        // The first selection is waited for because it follows the opening. The later property
        // changes are compared without waiting, so they must take effect synchronously.
        QTRY_COMPARE(f.selection().key(), std::optional(ThreadKey::conversation(12)));
        f.screen->setProperty("conversationId", 14);
        QCOMPARE(f.selection().key(), std::optional(ThreadKey::conversation(14)));
        f.screen->setProperty("conversationId", 0);
        QCOMPARE(f.selection().key(), std::optional(ThreadKey::conversation(14)));
        // The conversation id is 0 by now, so the username alone makes the key, and it replaces
        // conversation 14.
        f.screen->setProperty("username", QStringLiteral("maria"));
        QCOMPARE(f.selection().key(), std::optional(ThreadKey::user(QStringLiteral("maria"))));
        QCOMPARE(f.model()->selectedUsername(), QStringLiteral("maria"));
    }

    void menuEntries_data()
    {
        QTest::addColumn<Json>("conversation");
        QTest::addColumn<bool>("archived");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("own group") << groupJson(2) << false
                                   << QStringList{"Заглушить", "В архив", "Удалить у себя", "Удалить группу для всех"};
        // Only the owner differs from the row above, and with it the entry that deletes the group
        // for everyone disappears.
        QTest::newRow("someone's group") << groupJson(2, maria, {{"owner_id", 7}}) << false
                                         << QStringList{"Заглушить", "В архив", "Удалить у себя"};
        // The owner id equals the viewer's, so ownership alone must not offer deletion for
        // everyone: the conversation has to be a group as well.
        QTest::newRow("private, even with an owner") << conversationJson(3, {{"owner_id", 1}}) << false
                                                     << QStringList{"Заглушить", "В архив", "Удалить у себя"};
        QTest::newRow("muted, from the archive") << conversationJson(3, {{"is_muted", true}}) << true
                                                 << QStringList{"Включить уведомления", "Вернуть из архива", "Удалить у себя"};
    }
    void menuEntries()
    {
        QFETCH(Json, conversation);
        QFETCH(bool, archived);
        QFETCH(QStringList, labels);
        QStringList shown;
        // The last argument is the viewer's id, anna's 1, which is compared with owner 1 in the
        // first row and 7 in the second.
        for (const QVariant &entry : MessagesPage::menuEntries(Conversation::fromJson(conversation), archived, 1))
            shown << entry.toMap().value("label").toString();
        QCOMPARE(shown, labels);
        QCOMPARE(MessagesPage::menuHeader(Conversation::fromJson(groupJson(2))).value("subtitle").toString(),
                 QStringLiteral("5 участников"));
    }

    // Each entry through the sheet against the service, and a refusal shown
    // with the service's words.
    void menuActions_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("stays");
        QTest::newRow("mute") << "mute" << "POST" << "/conversations/5/mute" << 204 << "" << true;
        QTest::newRow("archive") << "archive" << "POST" << "/conversations/5/archive" << 204 << "Беседа в архиве" << false;
        // A refusal must leave the conversation in the list and show the message from the reply's
        // body, not the success text of the row above.
        QTest::newRow("archive refused") << "archive" << "POST" << "/conversations/5/archive" << 500
                                         << "Сервис перегружен." << true;
        QTest::newRow("delete") << "delete" << "DELETE" << "/conversations/5" << 204 << "" << false;
    }
    void menuActions()
    {
        QFETCH(QString, key);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, toast);
        QFETCH(bool, stays);
        ScreenCase f;
        // A 204 has no body, so the message is attached to the refusal alone. The route must be in
        // place before the entry is triggered.
        f.service.on(method, path,
                     status == 204 ? FakeResponse::withStatus(204)
                                   : FakeResponse::withStatus(status, Json{{"message", "Сервис перегружен."}}));
        QVERIFY(f.openScreen());
        QVERIFY(f.chooseInMenu(5, key));
        // Deleting asks first, and the request goes out after the confirmation. Without this step
        // the count below would stay at 0.
        if (key == "delete") {
            QTRY_VERIFY(f.dialog());
            QVERIFY(f.answerDialog("confirmAction"));
        }
        QTRY_COMPARE(f.service.count(method, path), 1);
        // An empty text in the table means that the toast is not checked, not that none appears.
        if (!toast.isEmpty())
            QTRY_COMPARE(f.lastToast(), toast);
        QTRY_COMPARE(f.model()->conversations()->contains(5), stays);
        if (key == "mute")
            QVERIFY(f.prop("conversation:5", "muted").toBool());
    }

    // Declining to delete the conversation shown beside the list still
    // empties the right pane; the conversation stays.
    void decliningDeleteStillClearsSelection()
    {
        ScreenCase f;
        // The route selects the conversation whose menu is used afterwards. The test needs them to
        // be the same, since it is about the pane showing the conversation to be deleted.
        QVERIFY(f.openScreen({{"conversationId", 5}}));
        QTRY_VERIFY(f.model()->hasSelection());
        QVERIFY(f.chooseInMenu(5, "delete"));
        QTRY_VERIFY(f.dialog());
        QVERIFY(f.answerDialog("confirmCancel"));
        QTRY_VERIFY(!f.selection().key());
        QVERIFY(f.item(QStringLiteral("messagesNoSelection")));
        QVERIFY(f.model()->conversations()->contains(5));
        QCOMPARE(f.service.count("DELETE", "/conversations/5"), 0);
    }

    // Tab reaches the field, the chips and the rows; Enter opens a row; the
    // Menu key and Shift+F10 open its menu.
    void keyboard()
    {
        ScreenCase f;
        // Below 900 wide, so Enter on a row pushes a page that the recorder can see, instead of
        // changing the selection.
        f.harness->window().resize(600, 800);
        QVERIFY(f.openScreen());
        QTRY_VERIFY(f.item(QStringLiteral("conversation:5")));
        // The named item is a wrapper. Its `field` property holds the inner input, which is what
        // has to take the focus for Tab to start from there.
        auto *field = findObject(f.screen, QStringLiteral("messagesSearchField"))->property("field").value<QQuickItem *>();
        field->forceActiveFocus();
        QStringList reached;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(&f.harness->window(), Qt::Key_Tab);
            QQuickItem *focused = f.harness->window().activeFocusItem();
            // Focus can land on an unnamed item inside a control, so climb to the nearest ancestor
            // with a name. If there is none, an empty string is recorded, and it appears in the
            // failure message.
            while (focused && focused->objectName().isEmpty())
                focused = focused->parentItem();
            reached << (focused ? focused->objectName() : QString());
        }
        QVERIFY2(reached.contains("messagesChipAll") && reached.contains("messagesChipArchive")
                     && reached.contains("conversation:5"),
                 qPrintable(reached.join(',')));
        QQuickItem *tile = f.item(QStringLiteral("conversation:5"));
        tile->forceActiveFocus();
        QTest::keyClick(&f.harness->window(), Qt::Key_Return);
        QCOMPARE(f.moves.last(), QStringLiteral("push /messages/c/5"));
        QTest::keyClick(&f.harness->window(), Qt::Key_Menu);
        QVERIFY(f.waitForPopup("conversationMenu"));
        QTest::keyClick(&f.harness->window(), Qt::Key_Escape);
        QTRY_VERIFY(!f.popup("conversationMenu"));
        // The tile gets the focus again after the menu has closed, so that Shift+F10 is sent to
        // the row whatever the popup left focused.
        tile->forceActiveFocus();
        QTest::keyClick(&f.harness->window(), Qt::Key_F10, Qt::ShiftModifier);
        QVERIFY(f.waitForPopup("conversationMenu"));
    }

    void newConversationPushesItsPage()
    {
        ScreenCase f;
        QVERIFY(f.openScreen());
        f.click("newConversationAction");
        QCOMPARE(f.moves.last(), QStringLiteral("push /messages/new"));
    }

    // ---- the recipient sheet

    void recipientSheetWithoutConversations()
    {
        // With no conversations the sheet shows its empty text but still offers the friend row, so
        // there remains a way to choose someone.
        PickerCase f(Json::array());
        QQuickItem *sheet = f.openSheet();
        QVERIFY(sheet);
        QTRY_VERIFY(findVisibleItem(sheet, QStringLiteral("recipientEmpty")));
        QCOMPARE(findObject(sheet, QStringLiteral("recipientEmpty"))->property("text").toString(),
                 QStringLiteral("Бесед пока нет"));
        QVERIFY(findVisibleItem(sheet, QStringLiteral("recipientFriend")));
        QCOMPARE(findObject(sheet, QStringLiteral("recipientTitle"))->property("text").toString(),
                 QStringLiteral("Переслать в…"));
    }

    void recipientRows()
    {
        PickerCase f(Json::array({groupJson(2), conversationJson(5),
                                  conversationJson(6, {{"peer", {{"id", 106}, {"name", "Без ника"}}}})}));
        QQuickItem *sheet = f.openSheet();
        QVERIFY(sheet);
        QTRY_VERIFY(findVisibleItem(sheet, QStringLiteral("recipient:5")));
        QCOMPARE(RecipientList::rowOf(Conversation::fromJson(groupJson(2))).value("subtitle").toString(),
                 QStringLiteral("группа"));
        QCOMPARE(RecipientList::rowOf(Conversation::fromJson(groupJson(2))).value("seed").toDouble(), 17.0);
        QCOMPARE(RecipientList::rowOf(Conversation::fromJson(conversationJson(5))).value("subtitle").toString(),
                 QStringLiteral("@u5"));
        QCOMPARE(RecipientList::rowOf(Conversation::fromJson(conversationJson(5))).value("seed").toDouble(), 105.0);
        // The peer of conversation 6 has no username, yet the row is listed: an existing
        // conversation is addressed by its id.
        QVERIFY(findObject(sheet, QStringLiteral("recipient:6")));
        QVERIFY(QMetaObject::invokeMethod(findItem(sheet, QStringLiteral("recipient:5")), "clicked"));
        QTRY_VERIFY(f.finished);
        QVERIFY(f.recipient().conversation);
        QCOMPARE(f.recipient().conversation->id, 5);
        // A recipient carries either the conversation or the user. The friend case below checks
        // the opposite pair.
        QVERIFY(!f.recipient().user);
    }

    // Going back from the friend list leaves the sheet open; a friend picked
    // closes it with that person; dismissing gives nothing.
    void recipientFriend()
    {
        {
            PickerCase f(Json::array({conversationJson(5)}));
            QVERIFY(f.openSheet());
            QVERIFY(f.friendPicked(QVariant()));
            // Gives a callback sent by mistake time to arrive before its absence is checked.
            QTest::qWait(50);
            QVERIFY(!f.finished);
            QVERIFY(f.popup("recipientSheet"));
            QVERIFY(f.friendPicked(QVariant::fromValue(person(QStringLiteral("maria")))));
            QTRY_VERIFY(f.finished);
            QVERIFY(!f.recipient().conversation);
            QCOMPARE(f.recipient().user->usernameOrEmpty(), QStringLiteral("maria"));
            QTRY_VERIFY(!f.popup("recipientSheet"));
        }
        // One fixture at a time: each sets up the application's container.
        PickerCase dismissed(Json::array({conversationJson(5)}));
        QVERIFY(dismissed.openSheet());
        QTest::keyClick(&dismissed.harness->window(), Qt::Key_Escape);
        QTRY_VERIFY(dismissed.finished);
        // Dismissing does call back, but with an invalid value. A caller has to test for that
        // before converting it to a recipient.
        QVERIFY(!dismissed.result.isValid());
    }

    // ---- sharing a post

    // "Поделиться в сообщении" of a post card sends the post alone to the
    // conversation or the person picked, loads the list again and says where
    // it went; a person without a user name is refused without a request.
    void sharePost_data()
    {
        // `pick` has two forms: with "recipient:" in front it is the object name of a row,
        // otherwise it is the username of the friend to answer with, possibly empty. An empty
        // `path` means that no request is expected.
        QTest::addColumn<QString>("pick");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("toast");
        QTest::newRow("a conversation") << "recipient:5" << "/conversations/5/messages" << "Отправлено: «Беседа 5»";
        QTest::newRow("a friend") << "maria" << "/users/maria/messages" << "Отправлено: «Мария Иванова»";
        QTest::newRow("a friend without a user name")
            << "" << "" << "Не удалось отправить: у этого человека нет имени пользователя, написать ему нельзя.";
    }
    void sharePost()
    {
        QFETCH(QString, pick);
        QFETCH(QString, path);
        QFETCH(QString, toast);
        PickerCase f(Json::array({conversationJson(5)}));
        const Json sent{{"data", messageJson(900, {{"conversation_id", 5}, {"shared_post_id", 120}, {"is_mine", true}})}};
        f.service.on("POST", "/conversations/5/messages", FakeResponse::ok(sent));
        f.service.on("POST", "/users/maria/messages", FakeResponse::ok(sent));
        QVERIFY(f.signIn());
        // The card is given just a post id, so the post must be in the cache before the card is
        // opened. It is stored after signing in.
        f.container().read(postCacheProvider).put(Post::fromJson(postJson(120, Json{{"author", userJson(101, "Борис", "boris")}})));
        QVERIFY(f.open(QStringLiteral("PostCard.qml"), {{"postId", 120}, {"inFeed", false}}));
        QQuickItem *button = findVisibleItem(f.screen, QStringLiteral("postMenuButton"));
        // Polls until the button is visible and stores it in the same expression, so the click
        // below uses the item found last. The inner parentheses mark the assignment as intended.
        QTRY_VERIFY((button = findVisibleItem(f.screen, QStringLiteral("postMenuButton"))));
        QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
        QQuickItem *menu = f.waitForPopup("appMenu");
        QVERIFY(menu);
        QVERIFY(QMetaObject::invokeMethod(findItem(menu, QStringLiteral("menuItem_share")), "triggered"));
        QQuickItem *sheet = f.waitForPopup("recipientSheet");
        QVERIFY(sheet);
        QCOMPARE(findObject(sheet, QStringLiteral("recipientTitle"))->property("text").toString(),
                 QStringLiteral("Поделиться записью"));
        QTRY_VERIFY(findVisibleItem(sheet, QStringLiteral("recipient:5")));
        // Taken after the row has appeared, so the sheet's own loading is already counted and the
        // increase checked at the end belongs to the sending.
        const int listLoads = f.service.count("GET", "/conversations");
        if (pick.startsWith("recipient:"))
            QVERIFY(QMetaObject::invokeMethod(findItem(sheet, pick), "clicked"));
        else
            QVERIFY(f.friendPicked(QVariant::fromValue(person(pick))));
        QTRY_COMPARE(f.lastToast(), toast);
        if (path.isEmpty()) {
            QTest::qWait(50);
            // The third path, with nothing between the slashes, is what an address built from an
            // empty username would look like. It is counted too, so such a request would not go
            // unnoticed.
            QCOMPARE(f.service.count("POST", "/conversations/5/messages") + f.service.count("POST", "/users/maria/messages")
                         + f.service.count("POST", "/users//messages"),
                     0);
            return;
        }
        const QList<LoggedRequest> requests = f.service.requestsTo("POST", path);
        QCOMPARE(requests.size(), 1);
        // The shared post's id is the only part of the message: no body text goes with it.
        QCOMPARE(partsOf(requests.first()), QStringList{"shared_post_id=120"});
        // Waited for, since the reload comes after the reply. Exactly one more load is expected,
        // whether the post went to a conversation or to a friend.
        QTRY_COMPARE(f.service.count("GET", "/conversations"), listLoads + 1);
    }
};

// Provides main() with an application object and runs the slots. The include after it brings in
// the moc output, which a Q_OBJECT class defined in a .cpp file needs.
QTEST_MAIN(TestMessagesScreen)
#include "tst_messages_screen.moc"
