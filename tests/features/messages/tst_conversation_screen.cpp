// The conversation screen: its texts and menus by role, date chips and
// sender runs, and the screen itself against the seeded fake service —
// opening by person, the menus, jumping to an older message, sending and a
// failed send keeping its text, forwarding, and leaving after a deletion.
#include "core/utils/clock.h"
#include "features/messages/application/conversations_controller.h"
#include "features/messages/application/thread_controller.h"
#include "features/messages/data/messages_repository.h"
#include "core/providers/unread_counts.h"
#include "features/messages/presentation/conversation_page.h"
#include "support/fake_feed.h"
#include "support/fake_messages.h"
#include "support/screen_fixture.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QTest>
#include <QTimeZone>

#include <limits>

using namespace pelm;
using namespace pelm::testing;

namespace {

const Json anna{{"id", 1}, {"name", "Анна Смирнова"}, {"username", "anna"}};

Message messageOf(qint64 id, qint64 sender, const QString &when, bool mine = false)
{
    Message m;
    m.id = id;
    m.senderId = sender;
    m.isMine = mine;
    m.body = QStringLiteral("текст");
    if (!when.isEmpty())
        m.createdAt = QDateTime::fromString(when, Qt::ISODate);
    return m;
}

QStringList keysOf(const QVariantList &entries)
{
    QStringList keys;
    for (const QVariant &entry : entries)
        keys << entry.toMap().value(QStringLiteral("key")).toString();
    return keys;
}

struct ConversationFixture : ScreenFixture {
    RecordingNavigator &moves = recordMoves();

    ConversationFixture() : ScreenFixture(anna)
    {
        installSeededInbox(service, QStringLiteral("token-1"));
    }

    ConversationPage *page() const { return qobject_cast<ConversationPage *>(find("conversationPage")); }
    ThreadController *thread() const { return page() ? page()->thread() : nullptr; }
    bool openConversation(const QVariantMap &properties)
    {
        if (!signIn() || !open(QStringLiteral("ConversationScreen.qml"), properties))
            return false;
        return QTest::qWaitFor([this] { return thread() && thread()->ready(); });
    }
    // The open menu sheet itself.
    QObject *appMenu() const
    {
        for (QObject *found : findAll(harness->window().contentItem(), QStringLiteral("appMenu"))) {
            if (found->property("opened").toBool())
                return found;
        }
        return nullptr;
    }
    QStringList menuKeys() const
    {
        QObject *menu = appMenu();
        return menu ? keysOf(menu->property("entries").toList()) : QStringList();
    }
    // Opens the conversation's menu and chooses `key`; false when it is
    // not there.
    bool chooseFromConversationMenu(const QString &key)
    {
        click("conversationMore");
        if (!QTest::qWaitFor([&] { return menuKeys().contains(key); }))
            return false;
        const QVariant choice = QVariantMap{{"key", key}};
        return QMetaObject::invokeMethod(appMenu(), "choose", Q_ARG(QVariant, choice));
    }
    Handle<ConversationsController> list(bool archived)
    {
        auto list = container().acquire(conversationsProvider, archived);
        return QTest::qWaitFor([&] { return list->model()->loaded() && !list->model()->refreshing(); }) ? list
                                                                                                       : nullptr;
    }
    // Forwards the message through its menu and the recipient sheet to the
    // conversation `to`; false when a step found nothing to press.
    bool forward(qint64 messageId, qint64 to)
    {
        page()->openMessageMenu(double(messageId), findItem(screen, QStringLiteral("messageList")));
        if (!QTest::qWaitFor([this] { return menuKeys().contains(QStringLiteral("forward")); }))
            return false;
        const QVariant choice = QVariantMap{{"key", "forward"}};
        if (!QMetaObject::invokeMethod(appMenu(), "choose", Q_ARG(QVariant, choice)))
            return false;
        QQuickItem *sheet = waitForPopup("recipientSheet");
        QQuickItem *row = nullptr;
        const QString name = QStringLiteral("recipient:") + QString::number(to);
        return sheet && QTest::qWaitFor([&] { return (row = findItem(sheet, name)) != nullptr; })
            && QMetaObject::invokeMethod(row, "clicked");
    }
};

} // namespace

class TestConversationScreen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }
    void cleanup() { setClockForTesting({}); }

    // ---- texts

    void dateChips_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("today") << "2026-12-15T08:00:00" << "Сегодня";
        QTest::newRow("this year") << "2026-03-08T12:00:00" << "8 марта";
        QTest::newRow("yesterday") << "2026-12-14T23:59:00" << "14 декабря";
        QTest::newRow("last year") << "2025-12-31T12:00:00" << "31 декабря 2025";
        QTest::newRow("no date") << "" << "";
    }
    void dateChips()
    {
        QFETCH(QString, date);
        QFETCH(QString, text);
        const QDateTime now(QDate(2026, 12, 15), QTime(18, 0));
        const QDateTime when = date.isEmpty() ? QDateTime() : QDateTime::fromString(date, Qt::ISODate);
        QCOMPARE(ConversationPage::dateChipText(when, now), text);
    }

    // Three messages of one sender on one day carry the name on the newest
    // only; the next day starts a new run with its own date chip.
    void senderRunsAndDays()
    {
        const QList<Message> rows{
            messageOf(5, 7, "2026-12-15T10:03:00"), // newest
            messageOf(4, 7, "2026-12-14T10:02:00"),
            messageOf(3, 7, "2026-12-14T10:01:00"),
            messageOf(2, 7, "2026-12-14T10:00:00"),
            messageOf(1, 1, "2026-12-13T09:00:00", true),
        };
        const QList<bool> sender{true, true, false, false, false};
        const QList<bool> day{true, false, false, true, true};
        const auto at = [&rows](int i) { return i >= 0 && i < rows.size() ? std::optional(rows.at(i)) : std::nullopt; };
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(ConversationPage::showsSender(rows.at(i), at(i - 1), true), sender.at(i));
            QCOMPARE(ConversationPage::opensDay(rows.at(i), at(i + 1)), day.at(i));
            QVERIFY(!ConversationPage::showsSender(rows.at(i), at(i - 1), false));
        }
        // A message without a date never opens a day and joins either side.
        const Message undated = messageOf(2, 7, QString());
        const Message dated = messageOf(1, 7, "2026-12-14T10:00:00");
        QVERIFY(!ConversationPage::opensDay(undated, dated));
        QVERIFY(!ConversationPage::showsSender(dated, undated, true));
    }

    // Each row reads its date chip and sender mark whenever the rows
    // change: the rows of a screen cost less than one copy of the thread.
    // (The rows carry no date, so that only the reading is timed.)
    void rowsReadTheirNeighboursAlone()
    {
        ConversationFixture f;
        QVERIFY(f.signIn());
        ConversationPage page;
        page.setConversationId(1);
        page.start();
        QTRY_VERIFY(page.thread() && page.thread()->ready());
        ThreadController *thread = page.thread();
        for (qint64 id = 1; id <= 20000; ++id) {
            const Message m = messageOf(-10 - id, 7, QString());
            thread->model()->append({m.id, QVariant::fromValue(m)});
        }
        QElapsedTimer clock;
        qint64 copy = std::numeric_limits<qint64>::max();
        for (int round = 0; round < 3; ++round) {
            clock.start();
            const QList<Message> all = thread->messages();
            QVERIFY(all.size() > 20000);
            copy = std::min(copy, clock.nsecsElapsed());
        }
        // The best of three, for both, so that a busy machine does not decide.
        qint64 rows = std::numeric_limits<qint64>::max();
        for (int round = 0; round < 3; ++round) {
            clock.start();
            for (int row = 10000; row < 10050; ++row) {
                QVERIFY(page.dateChipAt(row).isEmpty());
                QVERIFY(!page.showSenderAt(row));
            }
            rows = std::min(rows, clock.nsecsElapsed());
        }
        QVERIFY2(rows < copy, qPrintable(QStringLiteral("50 rows took %1 µs, one copy %2 µs").arg(rows / 1000).arg(copy / 1000)));
    }

    void presence_data()
    {
        QTest::addColumn<bool>("group");
        QTest::addColumn<int>("members");
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("seenMinutesAgo");
        QTest::addColumn<QString>("text");
        QTest::newRow("group of 21") << true << 21 << false << -1 << "21 участник";
        QTest::newRow("group of 3") << true << 3 << false << -1 << "3 участника";
        QTest::newRow("group of 11") << true << 11 << false << -1 << "11 участников";
        QTest::newRow("online") << false << 0 << true << 2 << "онлайн";
        QTest::newRow("seen") << false << 0 << false << 2 << "был(а) 2 мин назад";
        QTest::newRow("never said") << false << 0 << false << -1 << "";
    }
    void presence()
    {
        QFETCH(bool, group);
        QFETCH(int, members);
        QFETCH(bool, online);
        QFETCH(int, seenMinutesAgo);
        QFETCH(QString, text);
        const QDateTime now = QDateTime::currentDateTime();
        Conversation conversation;
        conversation.isGroup = group;
        conversation.participantsCount = members;
        User peer;
        peer.id = 5;
        peer.isOnline = online;
        if (seenMinutesAgo >= 0)
            peer.lastSeenAt = now.addSecs(-60 * seenMinutesAgo);
        QCOMPARE(ConversationPage::presenceText(conversation, group ? std::nullopt : std::optional<User>(peer), now),
                 text);
    }

    // ---- menus

    void conversationMenuByRole_data()
    {
        QTest::addColumn<bool>("group");
        QTest::addColumn<qint64>("owner");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("one-to-one") << false << qint64(0)
                                    << QStringList{"search", "mute", "archive", "clear", "delete"};
        QTest::newRow("group owner") << true << qint64(1)
                                     << QStringList{"search", "mute", "archive", "members", "rename", "clear",
                                                    "delete", "delete_all"};
        QTest::newRow("group member") << true << qint64(9)
                                      << QStringList{"search", "mute", "archive", "members", "clear", "delete"};
    }
    void conversationMenuByRole()
    {
        QFETCH(bool, group);
        QFETCH(qint64, owner);
        QFETCH(QStringList, keys);
        Conversation conversation;
        conversation.isGroup = group;
        conversation.participantsCount = 4;
        if (owner)
            conversation.ownerId = owner;
        const QVariantList entries = ConversationPage::conversationMenuEntries(conversation, qint64(1));
        QCOMPARE(keysOf(entries), keys);
        if (group)
            QCOMPARE(entries.at(3).toMap().value("label").toString(), QStringLiteral("Участники (4)"));
        // Signed out, nobody owns anything.
        QVERIFY(!keysOf(ConversationPage::conversationMenuEntries(conversation, std::nullopt)).contains("rename"));
    }

    void messageMenu_data()
    {
        QTest::addColumn<bool>("mine");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("canEdit");
        QTest::addColumn<bool>("pinned");
        QTest::addColumn<bool>("hasConversation");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("own, editable") << true << "привет" << true << false << true
                                       << QStringList{"reply", "copy", "forward", "pin", "edit", "delete"};
        QTest::newRow("others', no edit right")
            << false << "привет" << false << false << true
            << QStringList{"reply", "copy", "forward", "pin", "delete", "report"};
        QTest::newRow("empty body") << true << "  " << true << false << true
                                    << QStringList{"reply", "forward", "pin", "delete"};
        QTest::newRow("pinned") << false << "x" << false << true << true
                                << QStringList{"reply", "copy", "forward", "unpin", "delete", "report"};
        QTest::newRow("no conversation yet") << true << "x" << true << false << false
                                             << QStringList{"reply", "copy", "forward", "edit", "delete"};
    }
    void messageMenu()
    {
        QFETCH(bool, mine);
        QFETCH(QString, body);
        QFETCH(bool, canEdit);
        QFETCH(bool, pinned);
        QFETCH(bool, hasConversation);
        QFETCH(QStringList, keys);
        Message message = messageOf(10, mine ? 1 : 7, "2026-12-15T10:00:00", mine);
        message.body = body;
        message.canEdit = canEdit;
        QCOMPARE(keysOf(ConversationPage::messageMenuEntries(message, pinned, hasConversation, qint64(1))), keys);
        message.canDeleteForAll = true;
        QVERIFY(keysOf(ConversationPage::messageMenuEntries(message, pinned, hasConversation, qint64(1)))
                    .contains("delete_all"));
    }

    // The user's own reaction is the marked quick reaction.
    void quickReactionsMarkTheOwn()
    {
        Message message = messageOf(1, 7, "2026-12-15T10:00:00");
        message.reactions = {{QStringLiteral("🔥"), 2, true}, {QStringLiteral("👍"), 1, false}};
        const QVariantList reactions = ConversationPage::quickReactions(message);
        QCOMPARE(reactions.size(), 6);
        QCOMPARE(reactions.at(1).toMap().value("emoji").toString(), QStringLiteral("❤️"));
        for (const QVariant &r : reactions)
            QCOMPARE(r.toMap().value("mine").toBool(), r.toMap().value("emoji").toString() == QStringLiteral("🔥"));
    }

    // ---- the screen

    // A person without a conversation yet: "@name" until the person is
    // known, then the name, the invitation to write first, and no menu.
    void openedByPersonWithoutConversation()
    {
        ConversationFixture f;
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("ConversationScreen.qml"), {{"username", "petr"}}));
        QCOMPARE(f.page()->title(), QStringLiteral("@petr"));
        QTRY_VERIFY(f.thread() && f.thread()->ready());
        QVERIFY(f.page()->title() != QStringLiteral("@petr"));
        QVERIFY(!f.page()->title().isEmpty());
        QCOMPARE(f.page()->emptyTitle(), QStringLiteral("Напишите первым"));
        QCOMPARE(f.page()->emptySubtitle(),
                 QStringLiteral("Диалог с ") + f.page()->title() + QStringLiteral(" появится после первого сообщения."));
        QVERIFY(f.shown("conversationEmpty"));
        QVERIFY(!f.shown("conversationMore"));
        QVERIFY(!f.shown("pinnedBar"));
        QCOMPARE(f.page()->draftKey(), QStringLiteral("user:petr"));
    }

    // A row shows the day's chip above the first message of a day, with
    // the page's text, and no chip above the others.
    void rowsShowTheirDayChips()
    {
        ConversationFixture f;
        QVERIFY(f.openConversation({{"conversationId", 1}}));
        QQuickItem *list = findItem(f.screen, QStringLiteral("messageList"));
        QVERIFY(list);
        QTRY_VERIFY(list->property("count").toInt() > 0);
        QTest::qWait(50);
        int chips = 0;
        int rows = 0;
        for (QQuickItem *row : list->property("contentItem").value<QQuickItem *>()->childItems()) {
            if (!row->isVisible() || row->property("index").isNull())
                continue;
            ++rows;
            const QString text = f.page()->dateChipAt(row->property("index").toInt());
            QQuickItem *chip = findItem(row, QStringLiteral("dateChip"));
            QCOMPARE(chip != nullptr, !text.isEmpty());
            if (!chip)
                continue;
            ++chips;
            QVERIFY(chip->isVisible() && chip->height() > 0);
            QCOMPARE(chip->childItems().first()->property("text").toString(), text);
            // The chip stands above the bubble, not over it.
            QQuickItem *bubble = findItem(row, QStringLiteral("messageBubble"));
            QVERIFY(chip->mapToItem(row, QPointF(0, chip->height())).y() <= bubble->y());
        }
        QVERIFY(rows > 5);
        QVERIFY(chips > 0);
    }

    // A failed opening shows the error with its retry and no menu; the retry
    // opens the conversation from the start.
    void failedOpeningRetries()
    {
        ConversationFixture f;
        bool down = true;
        const Handler seeded = f.service.handlerFor("GET", "/conversations/1");
        f.service.on("GET", "/conversations/1", [&down, seeded](const LoggedRequest &r) {
            return down ? FakeResponse::withStatus(503, Json{{"message", "Сервис недоступен"}}) : seeded(r);
        });
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("ConversationScreen.qml"), {{"conversationId", 1}}));
        QTRY_VERIFY(f.shown("conversationError"));
        QCOMPARE(f.prop("conversationError", "message").toString(), QStringLiteral("Сервис недоступен"));
        QVERIFY(!f.shown("conversationMore"));
        QCOMPARE(f.page()->title(), QStringLiteral("Беседа"));
        down = false;
        f.page()->retry();
        QTRY_VERIFY(f.thread()->ready());
        QVERIFY(f.shown("conversationMore"));
        QVERIFY(!f.shown("conversationError"));
    }

    // The group's menu, the members' count and the pinned bar; anna owns
    // the seeded hike, so she sees all eight entries.
    void groupShowsPinnedBarAndMemberMenu()
    {
        ConversationFixture f;
        QVERIFY(f.openConversation({{"conversationId", 2}}));
        QTRY_VERIFY(f.shown("pinnedBar"));
        QVERIFY(!f.page()->pinnedPreview().isEmpty());
        QVERIFY(f.page()->presence().endsWith(QStringLiteral("участника"))
                || f.page()->presence().endsWith(QStringLiteral("участников"))
                || f.page()->presence().endsWith(QStringLiteral("участник")));
        f.click("conversationMore");
        QTRY_VERIFY(!f.menuKeys().isEmpty());
        QCOMPARE(f.menuKeys(), (QStringList{"search", "mute", "archive", "members", "rename", "clear", "delete",
                                             "delete_all"}));
    }

    // A quote or the pinned bar jumps to a message a few pages up: pages
    // load until its row is built, then it is marked for a moment. One far
    // beyond ten pages ends with the notice.
    void jumpsToOlderMessages()
    {
        ConversationFixture f;
        QVERIFY(f.openConversation({{"conversationId", 5}}));
        QTRY_VERIFY(f.thread()->messages().size() >= ThreadController::pageSize);
        const qint64 oldest = f.thread()->messages().last().id;

        const qint64 near = oldest - 60;
        f.page()->jumpTo(double(near));
        QTRY_COMPARE_WITH_TIMEOUT(f.thread()->highlightIdOrZero(), near, 10000);
        QVERIFY(f.thread()->message(near).has_value());
        QTRY_COMPARE_WITH_TIMEOUT(f.thread()->highlightIdOrZero(), qint64(0), 4000);

        const int held = f.thread()->messages().size();
        f.page()->jumpTo(double(oldest - 5000));
        QTRY_COMPARE_WITH_TIMEOUT(f.lastToast(), ConversationPage::notLoadedText, 20000);
        // Ten more pages at most.
        QVERIFY(f.thread()->messages().size() <= held + 10 * ThreadController::pageSize);
        QCOMPARE(f.thread()->highlightIdOrZero(), qint64(0));
    }

    // Forwarding into the open conversation itself: the copy shows at once
    // (a poll follows the send), and the toast names where it went.
    void forwardsIntoTheOpenConversation()
    {
        ConversationFixture f;
        QVERIFY(f.openConversation({{"conversationId", 1}}));
        const Message newest = f.thread()->messages().first();
        const int held = f.thread()->messages().size();
        QVERIFY(f.forward(newest.id, 1));
        QTRY_COMPARE(f.service.count("POST", "/conversations/1/messages"), 1);
        const QByteArray body = f.service.last("POST", "/conversations/1/messages")->body;
        QVERIFY(body.contains("forward_message_ids[]"));
        QVERIFY(body.contains(QByteArray::number(newest.id)));
        QTRY_COMPARE(f.thread()->messages().size(), held + 1);
        QVERIFY(f.thread()->messages().first().isForwarded());
        const QString title = f.thread()->conversation()->title;
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Переслано в «") + title + QStringLiteral("»"));
    }

    // The forward went: a poll that fails after it is no failure of the
    // forward, which the toast reports as done.
    void aForwardStandsWhenThePollAfterItFails()
    {
        ConversationFixture f;
        QVERIFY(f.openConversation({{"conversationId", 1}}));
        const Handler seeded = f.service.handlerFor("GET", "/conversations/1/messages");
        f.service.on("GET", "/conversations/1/messages", [seeded](const LoggedRequest &r) {
            if (r.query.hasQueryItem(QStringLiteral("after_id")))
                return FakeResponse::withStatus(500, Json{{"message", "Сбой."}});
            return seeded(r);
        });
        QVERIFY(f.forward(f.thread()->messages().first().id, 1));
        QTRY_COMPARE(f.service.count("POST", "/conversations/1/messages"), 1);
        const QString title = f.thread()->conversation()->title;
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Переслано в «") + title + QStringLiteral("»"));
    }

    // A deletion the service refuses puts the message back and says why,
    // although its bubble had gone meanwhile.
    void refusedMessageDeletionIsShown()
    {
        ConversationFixture f;
        f.service.on("DELETE", "/messages/:id",
                     FakeResponse::withStatus(500, Json{{"message", "Не получилось удалить"}}));
        QVERIFY(f.openConversation({{"conversationId", 1}}));
        const Message newest = f.thread()->messages().first();
        f.page()->openMessageMenu(double(newest.id), findItem(f.screen, QStringLiteral("messageList")));
        QTRY_VERIFY(f.menuKeys().contains("delete"));
        const QVariant choice = QVariantMap{{"key", "delete"}};
        QVERIFY(QMetaObject::invokeMethod(f.appMenu(), "choose", Q_ARG(QVariant, choice)));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Не получилось удалить"));
        QTRY_VERIFY(f.thread()->message(newest.id).has_value());
    }

    // Unblocking a person the user has never written to reads the person
    // afresh, so the notice goes and the composer comes.
    void unblockingWithoutConversationLiftsTheNotice()
    {
        ConversationFixture f;
        QVERIFY(f.signIn());
        // Blocked by anna until the service hears otherwise.
        bool blocked = true;
        const Handler seeded = f.service.handlerFor("GET", "/users/petr");
        f.service.on("GET", "/users/petr", [&blocked, seeded](const LoggedRequest &r) {
            FakeResponse answer = seeded(r);
            if (blocked && answer.json)
                (*answer.json)["data"]["relationship"]["is_blocked_by_me"] = true;
            return answer;
        });
        f.service.on("DELETE", "/users/petr/block", [&blocked](const LoggedRequest &) {
            blocked = false;
            return FakeResponse::ok(Json{{"relationship", {{"friendship", "none"}, {"is_blocked_by_me", false}}}});
        });
        QVERIFY(f.openConversation({{"username", "petr"}}));
        QCOMPARE(f.thread()->sendBlockCode(), QStringLiteral("blocked_by_me"));
        f.page()->unblock(f.screen);
        QTRY_COMPARE(f.service.count("DELETE", "/users/petr/block"), 1);
        QTRY_VERIFY(f.thread()->ready() && f.thread()->sendBlockCode().isEmpty());
    }

    // An action on the conversation (a mute from its menu, a rename, a pin)
    // changes in its list row only what it changed: the row keeps the
    // message that came last and shows nothing unread, where the record read
    // when the conversation opened, or the one the service answers with,
    // would bring back an older message and its count.
    void anActionKeepsTheRowsNewerMessage_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("muted from the menu") << "mute";
        QTest::newRow("renamed") << "rename";
        QTest::newRow("pinned") << "pin";
    }
    void anActionKeepsTheRowsNewerMessage()
    {
        QFETCH(QString, action);
        ConversationFixture f;
        QVERIFY(f.signIn());
        const auto list = f.list(false);
        QVERIFY(list);
        QVERIFY(f.openConversation({{"conversationId", 2}}));
        QCOMPARE(list->find(2)->unreadCount, 0);
        await(f.thread()->send(OutgoingMessage::text(QStringLiteral("Я возьму спальники"))));
        // Someone else writes; the poll brings it and reads it here.
        const qint64 arrived = 9000001;
        const Handler seeded = f.service.handlerFor("GET", "/conversations/2/messages");
        f.service.on("GET", "/conversations/2/messages", [seeded, arrived](const LoggedRequest &r) {
            FakeResponse answer = seeded(r);
            if (r.query.hasQueryItem(QStringLiteral("after_id")) && answer.json) {
                Json &data = (*answer.json)["data"];
                data.insert(data.begin(), Json{{"id", arrived},
                                               {"conversation_id", 2},
                                               {"sender_id", 103},
                                               {"sender", {{"id", 103}, {"name", "Ольга"}}},
                                               {"body", "А я котелок"},
                                               {"is_mine", false},
                                               {"created_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString()}});
            }
            return answer;
        });
        await(f.thread()->poll());
        QCOMPARE(list->find(2)->latestMessage->id, arrived);

        if (action == "mute") {
            QVERIFY(f.chooseFromConversationMenu("mute"));
            QTRY_VERIFY(list->find(2)->isMuted);
        } else if (action == "rename") {
            MessagesRepository &messages = f.container().read(messagesRepositoryProvider);
            f.thread()->applyConversation(await(messages.rename(2, QStringLiteral("Поход на Эльбрус"))));
            QCOMPARE(list->find(2)->title, QStringLiteral("Поход на Эльбрус"));
        } else {
            await(f.thread()->pin(f.thread()->messages().last().id));
            QVERIFY(list->find(2)->pinnedMessageId.has_value());
        }
        const Conversation row = *list->find(2);
        QCOMPARE(row.latestMessage->id, arrived);
        QCOMPARE(row.unreadCount, 0);
        QCOMPARE(row.lastMessageAt, row.latestMessage->createdAt);
    }

    // A mute from the screen sets that flag on the row as the list holds it:
    // a title the list read after the screen opened stays.
    void aMuteFromTheScreenLeavesTheRestOfTheRow()
    {
        ConversationFixture f;
        QVERIFY(f.signIn());
        const auto list = f.list(false);
        QVERIFY(list);
        QVERIFY(f.openConversation({{"conversationId", 2}}));
        // Renamed elsewhere; the list reads it, the open screen does not.
        MessagesRepository &messages = f.container().read(messagesRepositoryProvider);
        const QString title = QStringLiteral("Поход на Эльбрус");
        await(messages.rename(2, title));
        list->refresh();
        QTRY_COMPARE(list->find(2)->title, title);
        QVERIFY(f.thread()->conversation()->title != title);

        QVERIFY(f.chooseFromConversationMenu("mute"));
        QTRY_VERIFY(list->find(2)->isMuted);
        QCOMPARE(list->find(2)->title, title);
        QVERIFY(f.thread()->conversation()->isMuted);
    }

    // Archiving from the conversation's screen takes it out of the list that
    // holds it, whichever that is, and the list it goes to shows it.
    void archivingFromTheScreenMovesItBetweenTheLists_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("archived");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("archivedCount");
        QTest::newRow("into the archive") << qint64(1) << true << "Беседа в архиве" << 2;
        QTest::newRow("out of the archive") << qint64(4) << false << "Беседа возвращена" << 0;
    }
    void archivingFromTheScreenMovesItBetweenTheLists()
    {
        QFETCH(qint64, id);
        QFETCH(bool, archived);
        QFETCH(QString, toast);
        QFETCH(int, archivedCount);
        ConversationFixture f;
        QVERIFY(f.signIn());
        const auto main = f.list(false);
        const auto archive = f.list(true);
        QVERIFY(main && archive);
        QCOMPARE(main->find(id).has_value(), archived);
        QCOMPARE(archive->find(id).has_value(), !archived);
        QCOMPARE(main->archivedCount(), 1);

        QVERIFY(f.openConversation({{"conversationId", id}}));
        QVERIFY(f.chooseFromConversationMenu("archive"));
        QTRY_COMPARE(f.lastToast(), toast);
        QTRY_VERIFY(main->model()->loaded() && !main->model()->refreshing());
        QTRY_VERIFY(archive->model()->loaded() && !archive->model()->refreshing());
        QTRY_COMPARE(main->find(id).has_value(), !archived);
        QCOMPARE(archive->find(id).has_value(), archived);
        QCOMPARE(main->archivedCount(), archivedCount);
        QCOMPARE(f.thread()->conversation()->isArchived, archived);
    }

    // Deleting an archived conversation from its screen takes it out of the
    // archive, and "Архив · N" with it.
    void deletingAnArchivedOneFromItsScreen()
    {
        ConversationFixture f;
        QVERIFY(f.signIn());
        const auto main = f.list(false);
        const auto archive = f.list(true);
        QVERIFY(main && archive);
        QVERIFY(archive->find(4).has_value());
        QVERIFY(f.openConversation({{"conversationId", 4}}));
        QVERIFY(f.chooseFromConversationMenu("delete"));
        QTRY_VERIFY(f.dialog());
        QVERIFY(f.answerDialog("confirmAction"));
        QTRY_COMPARE(f.service.count("DELETE", "/conversations/4"), 1);
        QVERIFY(!archive->find(4).has_value());
        QTRY_COMPARE(main->archivedCount(), 0);
    }

    // The archive's row follows its open conversation as the main list's
    // does: reading clears its count (the badge, which leaves the archive
    // out, keeps its own), a message sent becomes its latest and takes it to
    // the top, and a cleared history reads the archive again.
    void anArchivedRowFollowsItsConversation()
    {
        ConversationFixture f;
        QVERIFY(f.signIn());
        const Handler seeded = f.service.handlerFor("GET", "/conversations");
        f.service.on("GET", "/conversations", [seeded](const LoggedRequest &r) {
            FakeResponse answer = seeded(r);
            if (answer.json) {
                for (Json &row : (*answer.json)["data"]) {
                    if (row["id"] == 4)
                        row["unread_count"] = 3;
                }
            }
            return answer;
        });
        const auto main = f.list(false);
        const auto archive = f.list(true);
        QVERIFY(main && archive);
        QCOMPARE(archive->find(4)->unreadCount, 3);
        const UnreadCounts &badge = f.container().read(unreadCountsProvider);
        const int unread = badge.messages();

        QVERIFY(f.openConversation({{"conversationId", 4}}));
        QTRY_COMPARE(archive->find(4)->unreadCount, 0);
        QCOMPARE(badge.messages(), unread);

        await(f.thread()->send(OutgoingMessage::text(QStringLiteral("Как тебе книга?"))));
        QCOMPARE(archive->find(4)->latestMessage->body, QStringLiteral("Как тебе книга?"));
        QCOMPARE(archive->items().first().id, 4);
        QTRY_VERIFY(!main->model()->refreshing());
        QVERIFY(!main->find(4));

        const int asked = f.service.count("GET", "/conversations");
        await(f.thread()->clearHistory());
        QTRY_VERIFY(f.service.count("GET", "/conversations") >= asked + 2);
        QTRY_VERIFY(!archive->model()->refreshing() && !archive->find(4)->latestMessage);
    }

    // A mute or an archive from a list's row shows in the conversation open
    // beside the list, whose own menu then offers the way back.
    void aRowsActionShowsInTheOpenConversation()
    {
        ConversationFixture f;
        QVERIFY(f.signIn());
        const auto main = f.list(false);
        QVERIFY(main && main->find(1));
        QVERIFY(f.openConversation({{"conversationId", 1}}));
        QVERIFY(!f.thread()->conversation()->isMuted);

        await(main->setMuted(1, true));
        QVERIFY(f.thread()->conversation()->isMuted);
        await(main->setArchived(1, true));
        QVERIFY(f.thread()->conversation()->isArchived);

        // The screen's menu unmutes and unarchives now, rather than asking
        // the same again.
        QVERIFY(f.chooseFromConversationMenu("mute"));
        QTRY_COMPARE(f.service.count("DELETE", "/conversations/1/mute"), 1);
        QCOMPARE(f.service.count("POST", "/conversations/1/mute"), 1);
        QVERIFY(f.chooseFromConversationMenu("archive"));
        QTRY_VERIFY(!f.thread()->conversation()->isArchived);
    }

    // A mute and an unmute from the row in quick turn, the mute's answer
    // landing last: the row and the open conversation end as the last tap
    // asked.
    void twoQuickMutesFromTheRowEndAsTheLastAsked()
    {
        ConversationFixture f;
        QVERIFY(f.signIn());
        const auto main = f.list(false);
        QVERIFY(main && main->find(1));
        QVERIFY(f.openConversation({{"conversationId", 1}}));
        const Handler seeded = f.service.handlerFor("POST", "/conversations/1/mute");
        f.service.on("POST", "/conversations/1/mute", [seeded](const LoggedRequest &r) {
            FakeResponse answer = seeded(r);
            answer.delayMs = 400;
            return answer;
        });

        auto muting = main->setMuted(1, true);
        QTRY_COMPARE(f.service.count("POST", "/conversations/1/mute"), 1);
        await(main->setMuted(1, false));
        await(std::move(muting));
        QVERIFY(!main->find(1)->isMuted);
        QVERIFY(!f.thread()->conversation()->isMuted);
    }

    // Deleting the conversation: the stand-alone screen goes back, the
    // embedded one empties the right pane.
    void leavesAfterDeletion_data()
    {
        QTest::addColumn<bool>("embedded");
        QTest::newRow("stand-alone") << false;
        QTest::newRow("embedded") << true;
    }
    void leavesAfterDeletion()
    {
        QFETCH(bool, embedded);
        ConversationFixture f;
        QVERIFY(f.openConversation({{"conversationId", 3}, {"embedded", embedded}}));
        SelectedThread &selected = f.container().read(selectedThreadProvider);
        selected.select(ThreadKey::conversation(3));
        f.click("conversationMore");
        QTRY_VERIFY(f.menuKeys().contains("delete"));
        const QVariant choice = QVariantMap{{"key", "delete"}};
        QVERIFY(QMetaObject::invokeMethod(f.appMenu(), "choose", Q_ARG(QVariant, choice)));
        QTRY_VERIFY(f.dialog());
        QVERIFY(f.answerDialog("confirmAction"));
        QTRY_VERIFY(f.service.count("DELETE", "/conversations/3") == 1);
        if (embedded) {
            QTRY_VERIFY(!selected.key().has_value());
            QVERIFY(f.moves.moves.isEmpty());
        } else {
            QTRY_COMPARE(f.moves.last(), QStringLiteral("go /messages"));
            QCOMPARE(selected.key(), std::optional<ThreadKey>(ThreadKey::conversation(3)));
        }
    }
};

QTEST_MAIN(TestConversationScreen)
#include "tst_conversation_screen.moc"
