// One open conversation: opening by id and by person, polling merged on
// top, paging back beside a poll, optimistic sends (two at once, a poll
// that is quicker than the send's answer, refusals with their send
// blocks), reactions and deletions with what they put back.
#include "messages_fixture.h"

#include "core/network/api_exception.h"

#include <memory>

using namespace pelm;
using namespace pelm::testing;

namespace {

// Conversation 1 with the messages 1..n (n newest) as the service holds
// them: pages by before_id and after_id, newest first, and takes sends.
struct ScriptedThread {
    QList<Json> messages; // newest first
    qint64 nextId = 1000;
    std::optional<std::string> sendBlock;
    int sendDelayMs = 0;
    FakeResponse sendRefusal;
    bool refuseSends = false;
    bool answerWithoutMessages = false;
    int pageDelayMs = 0;
    bool failOlderPages = false;
    bool failPolls = false;
    // Of more new messages than a poll takes, the oldest rather than the
    // newest.
    bool pollsGiveTheOldest = false;

    // Every message has `extra` fields too.
    explicit ScriptedThread(int n, const Json &extra = Json::object())
    {
        for (qint64 id = n; id >= 1; --id) {
            Json fields = extra;
            fields["is_mine"] = id % 2 == 0;
            messages.append(messageJson(id, fields));
        }
    }

    void add(qint64 id, bool mine, const std::string &body = "новое")
    {
        messages.prepend(messageJson(id, {{"is_mine", mine}, {"body", body}}));
    }

    void install(FakeService &service, std::shared_ptr<ScriptedThread> self)
    {
        service.on("GET", "/conversations/1", [self](const LoggedRequest &) {
            return FakeResponse::ok(Json{{"data", conversationJson(1, {{"unread_count", 2}})}});
        });
        service.on("GET", "/conversations/1/messages", [self](const LoggedRequest &r) {
            const int limit = r.queryValue("limit").toInt();
            const bool before = r.query.hasQueryItem("before_id");
            const bool after = r.query.hasQueryItem("after_id");
            const qint64 cursor = (before ? r.queryValue("before_id") : r.queryValue("after_id")).toLongLong();
            if ((before && self->failOlderPages) || (after && self->failPolls))
                return FakeResponse::withStatus(500, Json{{"message", "Сбой."}});
            QList<Json> chosen;
            for (const Json &m : self->messages) {
                const qint64 id = m["id"].get<qint64>();
                if ((before && id >= cursor) || (after && id <= cursor))
                    continue;
                chosen.append(m);
            }
            const bool more = chosen.size() > limit;
            const qsizetype from = after && self->pollsGiveTheOldest ? std::max<qsizetype>(0, chosen.size() - limit) : 0;
            Json data = Json::array();
            for (const Json &m : chosen.mid(from, limit))
                data.push_back(m);
            Json meta{{"has_more", !after && more}};
            meta["send_block"] = self->sendBlock ? Json(*self->sendBlock) : Json();
            FakeResponse answer = FakeResponse::ok(Json{{"data", data}, {"meta", meta}});
            answer.delayMs = self->pageDelayMs;
            return answer;
        });
        service.on("POST", "/conversations/1/messages", [self](const LoggedRequest &r) {
            if (self->refuseSends) {
                FakeResponse refusal = self->sendRefusal;
                refusal.delayMs = self->sendDelayMs;
                return refusal;
            }
            const qint64 id = self->nextId++;
            Json created = messageJson(id, {{"is_mine", true}, {"body", r.field("body").toStdString()}});
            self->messages.prepend(created);
            FakeResponse answer = FakeResponse::withStatus(
                201, self->answerWithoutMessages ? Json{{"ok", true}} : Json{{"messages", Json::array({created})}});
            // The second of two quick sends ("два") is answered well after the first.
            answer.delayMs = self->sendDelayMs * (r.field("body") == QStringLiteral("два") ? 5 : 1);
            return answer;
        });
        service.on("POST", "/conversations/1/read", FakeResponse::ok(Json{{"total_unread", 4}}));
    }
};

struct ThreadFixture : MessagesFixture {
    std::shared_ptr<ScriptedThread> script;
    Handle<ThreadController> thread;

    explicit ThreadFixture(int n = 50, const Json &extra = Json::object())
        : script(std::make_shared<ScriptedThread>(n, extra))
    {
        script->install(service, script);
        thread = MessagesFixture::thread(ThreadKey::conversation(1));
        QTRY_VERIFY(thread->ready());
    }

    QString ids() const { return MessagesFixture::ids(thread->model()->ids()); }
    QString top(int n) const { return MessagesFixture::ids(thread->model()->ids().mid(0, n)); }
};

} // namespace

class TestThread : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    void opensByIdWithItsNewestPage()
    {
        MessagesFixture f;
        serveLists(f);
        auto list = f.list();
        QTRY_VERIFY(list->model()->loaded());
        f.unread().setMessages(3);
        ThreadFixture t;
        // (a fixture of its own: the list above is in another container)
        QCOMPARE(t.thread->model()->count(), 40);
        QCOMPARE(t.top(2), QStringLiteral("50,49"));
        QVERIFY(!t.thread->model()->atEnd());
        QCOMPARE(t.thread->conversation()->id, 1);
        QCOMPARE(t.thread->peer()->username, std::optional<QString>(QStringLiteral("u1")));
        QCOMPARE(queryOf(*t.service.last("GET", "/conversations/1/messages")), QStringLiteral("limit=40"));
        QVERIFY(t.thread->pollTopic());
        QCOMPARE(t.thread->pollTopic()->interval(), std::chrono::milliseconds(5000));
        // Opening sends no read mark; the main list is marked read locally.
        QCOMPARE(t.service.count("POST", "/conversations/1/read"), 0);
    }

    void openingMarksTheMainListRead()
    {
        auto script = std::make_shared<ScriptedThread>(3);
        MessagesFixture f;
        script->install(f.service, script);
        serveLists(f);
        auto list = f.list();
        QTRY_VERIFY(list->model()->loaded());
        f.unread().setMessages(2);
        auto thread = f.thread(ThreadKey::conversation(1));
        QTRY_VERIFY(thread->ready());
        QCOMPARE(list->find(1)->unreadCount, 0);
        QCOMPARE(f.unread().messages(), 0);
    }

    void opensByPerson_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("with a conversation") << "maria" << "conversation 1";
        QTest::newRow("none yet") << "petr" << "person petr, no block";
        QTest::newRow("has blocked the user, in a conversation") << "igor" << "conversation 6";
        QTest::newRow("restricts messages") << "sveta" << "person sveta, messages_restricted";
        QTest::newRow("no name at all") << "" << "error";
    }

    void opensByPerson()
    {
        QFETCH(QString, username);
        QFETCH(QString, outcome);
        MessagesFixture f(true);
        auto thread = f.thread(username.isEmpty() ? ThreadKey{} : ThreadKey::user(username));
        QTRY_VERIFY(thread->ready() || !thread->errorText().isEmpty());
        QString got;
        if (!thread->ready())
            got = QStringLiteral("error");
        else if (thread->conversation())
            got = QStringLiteral("conversation ") + QString::number(*thread->conversationId());
        else
            got = QStringLiteral("person ") + thread->peer()->username.value_or(QString()) + QStringLiteral(", ")
                + (thread->sendBlock() ? thread->sendBlock()->code() : QStringLiteral("no block"));
        QCOMPARE(got, outcome);
        // Polling only where there is a conversation.
        QCOMPARE(bool(thread->pollTopic()), got.startsWith(QStringLiteral("conversation")));
    }

    void blockFromTheRelationship_data()
    {
        QTest::addColumn<QByteArray>("relationship");
        QTest::addColumn<QString>("block");
        QTest::newRow("none at all") << QByteArray() << "";
        QTest::newRow("may write") << QByteArray(R"({"can_message":true})") << "";
        QTest::newRow("blocked both ways: mine counts") << QByteArray(R"({"is_blocked_by_me":true,"has_blocked_me":true})")
                                                       << "blocked_by_me";
        QTest::newRow("blocked by them") << QByteArray(R"({"has_blocked_me":true})") << "blocked_by_them";
        QTest::newRow("not allowed") << QByteArray(R"({"can_message":false})") << "messages_restricted";
    }

    void blockFromTheRelationship()
    {
        QFETCH(QByteArray, relationship);
        QFETCH(QString, block);
        Json user{{"id", 9}, {"name", "Игорь"}, {"username", "igor"}};
        if (!relationship.isEmpty())
            user["relationship"] = Json::parse(relationship.toStdString());
        const auto got = ThreadController::blockFor(User::fromJson(user));
        QCOMPARE(got ? got->code() : QString(), block);
    }

    void theFirstMessageToAPersonMakesTheConversation()
    {
        MessagesFixture f(true);
        auto thread = f.thread(ThreadKey::user(QStringLiteral("petr")));
        QTRY_VERIFY(thread->ready());
        QVERIFY(!thread->conversationId());
        await(thread->send(OutgoingMessage::text(QStringLiteral("Привет, Пётр"))));
        QVERIFY(f.service.count("POST", "/users/petr/messages") == 1);
        QVERIFY(thread->conversationId());
        QTRY_VERIFY(thread->conversation().has_value());
        QVERIFY(thread->pollTopic());
        QCOMPARE(thread->messages().size(), 1);
        QCOMPARE(thread->messages().first().bodyOrEmpty(), QStringLiteral("Привет, Пётр"));
        QVERIFY(!thread->messages().first().pending);
    }

    // The first message to a person is a row the moment the service takes
    // it, and stays one whatever the load of the conversation it made does:
    // lands, takes its time, or fails (then polling tries it again).
    void theFirstMessageShowsAtOnce_data()
    {
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("fails");
        QTest::newRow("the thread's load lands") << 0 << false;
        QTest::newRow("the thread's load is slow") << 600 << false;
        QTest::newRow("the thread's load fails") << 0 << true;
    }
    void theFirstMessageShowsAtOnce()
    {
        QFETCH(int, delayMs);
        QFETCH(bool, fails);
        MessagesFixture f(true);
        auto thread = f.thread(ThreadKey::user(QStringLiteral("petr")));
        QTRY_VERIFY(thread->ready());
        QVERIFY(thread->model()->empty());
        const Handler seeded = f.service.handlerFor("GET", "/conversations/20/messages");
        f.service.on("GET", "/conversations/:id/messages", [seeded, delayMs, fails](const LoggedRequest &r) {
            FakeResponse answer = fails ? FakeResponse::withStatus(500, Json{{"message", "Сбой."}}) : seeded(r);
            answer.delayMs = delayMs;
            return answer;
        });
        const auto bodies = [&thread] {
            QStringList out;
            for (const Message &message : thread->messages())
                out << message.bodyOrEmpty() + (message.pending ? QStringLiteral(" (в пути)") : QString());
            return out.join(QLatin1Char('|'));
        };
        await(thread->send(OutgoingMessage::text(QStringLiteral("Привет, Пётр"))));
        QCOMPARE(bodies(), QStringLiteral("Привет, Пётр"));
        QVERIFY(!thread->model()->empty());
        QTRY_VERIFY(!thread->model()->refreshing() && !thread->model()->loading());
        QCOMPARE(bodies(), QStringLiteral("Привет, Пётр"));
        QCOMPARE(thread->model()->errorText().isEmpty(), !fails);
        QCOMPARE(thread->conversation().has_value(), !fails);
        QVERIFY(thread->errorText().isEmpty());
    }

    // The conversation the first message made fails to load: polling tries
    // that load again rather than stop for good.
    void aFailedFirstLoadAfterTheFirstMessageIsTriedAgain()
    {
        MessagesFixture f(true);
        auto thread = f.thread(ThreadKey::user(QStringLiteral("petr")));
        QTRY_VERIFY(thread->ready());
        const Handler seeded = f.service.handlerFor("GET", "/conversations/20");
        auto failing = std::make_shared<bool>(true);
        f.service.on("GET", "/conversations/:id", [seeded, failing](const LoggedRequest &r) {
            if (*failing)
                return FakeResponse::withStatus(500, Json{{"message", "Сбой."}});
            return seeded(r);
        });
        await(thread->send(OutgoingMessage::text(QStringLiteral("Привет"))));
        QTRY_VERIFY(!thread->model()->errorText().isEmpty());
        QVERIFY(!thread->conversation());
        QVERIFY(thread->pollTopic());
        *failing = false;
        await(thread->poll());
        QTRY_VERIFY(thread->conversation().has_value());
        QCOMPARE(thread->messages().size(), 1);
    }

    // The message went; what follows it failing never makes it a failure
    // (the composer would put the sent text back), nor takes it away: with
    // an answer that names no message and no conversation to be found, the
    // row stays, as sent, until the conversation's first page brings it.
    void aFirstMessageSentStaysSentWhateverFollows()
    {
        MessagesFixture f(true);
        auto thread = f.thread(ThreadKey::user(QStringLiteral("petr")));
        QTRY_VERIFY(thread->ready());
        const Handler send = f.service.handlerFor("POST", "/users/petr/messages");
        const Handler lookup = f.service.handlerFor("GET", "/users/petr/conversation");
        f.service.on("POST", "/users/petr/messages", [send](const LoggedRequest &r) {
            FakeResponse answer = send(r);
            answer.json = Json{{"ok", true}};
            return answer;
        });
        f.service.on("GET", "/users/petr/conversation", FakeResponse::withStatus(500, Json{{"message", "Сбой."}}));
        await(thread->send(OutgoingMessage::text(QStringLiteral("Привет"))));
        QVERIFY(!thread->sending());
        QCOMPARE(thread->model()->count(), 1);
        const Message kept = thread->messages().first();
        QCOMPARE(kept.bodyOrEmpty(), QStringLiteral("Привет"));
        QVERIFY(!kept.pending);
        QCOMPARE(thread->model()->status(kept.id), RowStatus::none);

        // The next message finds the conversation; its first page holds
        // both, each once.
        f.service.on("POST", "/users/petr/messages", send);
        f.service.on("GET", "/users/petr/conversation", lookup);
        await(thread->send(OutgoingMessage::text(QStringLiteral("Ты здесь?"))));
        QTRY_VERIFY(thread->conversation().has_value() && !thread->model()->refreshing());
        QStringList bodies;
        for (const Message &message : thread->messages())
            bodies << message.bodyOrEmpty();
        QCOMPARE(bodies, (QStringList{QStringLiteral("Ты здесь?"), QStringLiteral("Привет")}));
        QVERIFY(thread->messages().last().id > 0);
    }

    // A reload asked before the conversation was muted, renamed, pinned or
    // had its members changed brings the record of before: the changed one
    // stays.
    void aReloadKeepsTheConversationChangedMeanwhile()
    {
        ThreadFixture t(3);
        t.script->pageDelayMs = 300;
        t.thread->reload();
        QTRY_COMPARE(t.service.count("GET", "/conversations/1/messages"), 2);
        t.thread->applyConversation(t.thread->conversation()->copyWith({.isMuted = true}));
        QTRY_VERIFY(!t.thread->model()->refreshing());
        QVERIFY(t.thread->conversation()->isMuted);

        // One asked after it is the service's word again.
        t.script->pageDelayMs = 0;
        t.thread->reload();
        QTRY_COMPARE(t.service.count("GET", "/conversations/1/messages"), 3);
        QTRY_VERIFY(!t.thread->model()->refreshing());
        QVERIFY(!t.thread->conversation()->isMuted);
    }

    void theSelectionEndsWithTheSession()
    {
        MessagesFixture f;
        SelectedThread &selected = f.container->read(selectedThreadProvider);
        selected.select(ThreadKey::conversation(4));
        QCOMPARE(f.container->read(selectedThreadProvider).key(), std::optional(ThreadKey::conversation(4)));
        f.container->dropAccountState();
        QVERIFY(!f.container->read(selectedThreadProvider).key());
    }

    void pollsMergeOnTop()
    {
        ThreadFixture t;
        t.script->add(51, false);
        t.script->add(52, true);
        await(t.thread->poll());
        QCOMPARE(t.top(3), QStringLiteral("52,51,50"));
        QCOMPARE(queryOf(*t.service.last("GET", "/conversations/1/messages")), QStringLiteral("after_id=50&limit=100"));
        // Someone else's message: a read mark, and the badge takes its total.
        QCOMPARE(t.service.count("POST", "/conversations/1/read"), 1);
        QCOMPARE(t.unread().messages(), 4);
        // Only the user's own (another device): no read mark.
        t.script->add(53, true);
        await(t.thread->poll());
        QCOMPARE(t.top(1), QStringLiteral("53"));
        QCOMPARE(t.service.count("POST", "/conversations/1/read"), 1);
        // Nothing new: only the send block follows the service.
        t.script->sendBlock = "blocked_by_me";
        await(t.thread->poll());
        QCOMPARE(t.thread->model()->count(), 43);
        QCOMPARE(t.thread->sendBlockCode(), QStringLiteral("blocked_by_me"));
    }

    // Someone writes while the user's message is on its way (polls wait for
    // the send): the next poll still brings it, below the sent one, once.
    void aMessageWrittenDuringASendComesWithTheNextPoll()
    {
        ThreadFixture t(3);
        t.script->sendDelayMs = 200;
        auto sending = t.thread->send(OutgoingMessage::text(QStringLiteral("моё")));
        t.script->add(500, false);
        await(std::move(sending));
        QCOMPARE(t.ids(), QStringLiteral("1000,3,2,1"));
        await(t.thread->poll());
        QCOMPARE(t.ids(), QStringLiteral("1000,500,3,2,1"));
        QCOMPARE(t.service.count("POST", "/conversations/1/read"), 1);
        await(t.thread->poll());
        QCOMPARE(t.ids(), QStringLiteral("1000,500,3,2,1"));
        QCOMPARE(queryOf(*t.service.last("GET", "/conversations/1/messages")), QStringLiteral("after_id=1000&limit=100"));
    }

    // After a pause 150 messages wait, more than one poll takes: whichever
    // end of them the service gives, the rest follow at once, and the list
    // holds every one with no hole. A follow-up that fails lands nothing;
    // the next poll starts from the same place.
    void aFullPollIsFollowedUntilTheGapCloses_data()
    {
        QTest::addColumn<bool>("oldestEnd");
        QTest::addColumn<bool>("gapFailsOnce");
        QTest::newRow("the newest of them first") << false << false;
        QTest::newRow("the oldest of them first") << true << false;
        QTest::newRow("the newest first, the gap failing once") << false << true;
    }

    void aFullPollIsFollowedUntilTheGapCloses()
    {
        QFETCH(bool, oldestEnd);
        QFETCH(bool, gapFailsOnce);
        ThreadFixture t;
        t.script->pollsGiveTheOldest = oldestEnd;
        for (qint64 id = 51; id <= 200; ++id)
            t.script->add(id, false);
        if (gapFailsOnce) {
            t.script->failOlderPages = true;
            await(t.thread->poll());
            QCOMPARE(t.thread->model()->count(), 40);
            t.script->failOlderPages = false;
        }
        await(t.thread->poll());
        QList<qint64> expected;
        for (qint64 id = 200; id >= 11; --id)
            expected.append(id);
        QCOMPARE(t.thread->model()->ids(), expected);
        QCOMPARE(t.service.count("POST", "/conversations/1/read"), 1);
        await(t.thread->poll());
        QCOMPARE(queryOf(*t.service.last("GET", "/conversations/1/messages")), QStringLiteral("after_id=200&limit=100"));
        QCOMPARE(t.thread->model()->count(), 190);
    }

    // A reload asked for before a send was answered lands after it: the
    // sent message stays shown rather than wait for the next poll.
    void aReloadRacingASendKeepsTheSentMessage()
    {
        ThreadFixture t(3);
        t.script->pageDelayMs = 300;
        t.thread->reload();
        QTRY_COMPARE(t.service.count("GET", "/conversations/1/messages"), 2);
        t.script->pageDelayMs = 0;
        await(t.thread->send(OutgoingMessage::text(QStringLiteral("моё"))));
        QCOMPARE(t.ids(), QStringLiteral("1000,3,2,1"));
        QVERIFY(t.thread->model()->refreshing());
        QTRY_VERIFY(!t.thread->model()->refreshing());
        QCOMPARE(t.ids(), QStringLiteral("1000,3,2,1"));
    }

    // Scrolling back pages within 400 px of the oldest message held.
    void olderMessagesLoadNearTheOldest_data()
    {
        QTest::addColumn<qreal>("distance");
        QTest::addColumn<bool>("loads");
        QTest::newRow("400 px from the oldest") << qreal(400) << true;
        QTest::newRow("401 px from the oldest") << qreal(401) << false;
    }

    void olderMessagesLoadNearTheOldest()
    {
        QFETCH(qreal, distance);
        QFETCH(bool, loads);
        ThreadFixture t;
        t.thread->model()->scrolled(distance);
        QCOMPARE(t.thread->model()->loadingMore(), loads);
    }

    // The rows of a conversation share one copy of each sender's record,
    // across its pages and polls; a record that changed is the one the
    // newer rows share from then on.
    void rowsShareTheirSenders()
    {
        const Json maria{{"id", 101}, {"name", "Мария"}, {"username", "maria"}};
        ThreadFixture t(50, {{"sender", maria}});
        t.thread->loadMore();
        QTRY_COMPARE(t.thread->model()->count(), 50);
        const auto senderAt = [&](int row) { return t.thread->model()->valueAt(row).value<Message>().sender; };
        QVERIFY(senderAt(49).sharesWith(senderAt(0)));
        Json renamed = maria;
        renamed["name"] = "Мария Иванова";
        t.script->messages.prepend(messageJson(51, {{"sender", renamed}}));
        await(t.thread->poll());
        QTRY_COMPARE(t.thread->model()->count(), 51);
        QCOMPARE(senderAt(0)->name, QStringLiteral("Мария Иванова"));
        QVERIFY(!senderAt(0).sharesWith(senderAt(1)));
        t.script->messages.prepend(messageJson(52, {{"sender", renamed}}));
        await(t.thread->poll());
        QTRY_COMPARE(t.thread->model()->count(), 52);
        QVERIFY(senderAt(0).sharesWith(senderAt(1)));
        QCOMPARE(senderAt(2)->name, QStringLiteral("Мария"));
    }

    void pagingBackDuringAPoll()
    {
        ThreadFixture t;
        t.script->pageDelayMs = 200;
        t.thread->loadMore();
        t.script->add(51, false);
        await(t.thread->poll());
        QTRY_VERIFY(!t.thread->model()->loadingMore());
        QCOMPARE(t.thread->model()->count(), 51);
        QCOMPARE(t.top(2), QStringLiteral("51,50"));
        QCOMPARE(t.thread->model()->ids().last(), 1);
        QVERIFY(t.thread->model()->atEnd());
        const auto older = t.service.requestsTo("GET", "/conversations/1/messages");
        QVERIFY(std::any_of(older.begin(), older.end(),
                            [](const LoggedRequest &r) { return queryOf(r) == "before_id=11&limit=40"; }));
    }

    // A failed poll leaves the list as it was and raises nothing for whoever
    // asked (a forward into this conversation); the scheduler's own runs
    // still learn of it and wait longer.
    void aFailedPollRaisesNothing()
    {
        ThreadFixture t(3);
        t.script->failPolls = true;
        t.script->add(4, false);
        QVERIFY(!awaitFailure<ApiException>(t.thread->poll()));
        QCOMPARE(t.ids(), QStringLiteral("3,2,1"));
        // Signed in, the topic runs at once.
        t.container->read(pollSchedulerProvider).setSignedIn(true);
        QTRY_COMPARE(t.thread->pollTopic()->failures(), 1);
        t.script->failPolls = false;
        await(t.thread->poll());
        QCOMPARE(t.ids(), QStringLiteral("4,3,2,1"));
    }

    // An older page that failed is asked for again by the next scroll
    // towards the oldest message, without scrolling away first.
    void aFailedOlderPageIsTriedOnTheNextScroll()
    {
        ThreadFixture t;
        t.script->failOlderPages = true;
        t.thread->model()->scrolled(100);
        QVERIFY(t.thread->model()->loadingMore());
        QTRY_VERIFY(!t.thread->model()->loadingMore());
        t.script->failOlderPages = false;
        // The view settling back is no scroll towards the end.
        t.thread->model()->scrolled(120);
        QVERIFY(!t.thread->model()->loadingMore());
        t.thread->model()->scrolled(60);
        QTRY_COMPARE(t.thread->model()->count(), 50);
        QVERIFY(t.thread->model()->atEnd());
    }

    void twoQuickSends()
    {
        ThreadFixture t(3);
        t.script->sendDelayMs = 150;
        auto first = t.thread->send(OutgoingMessage::text(QStringLiteral("раз")));
        auto second = t.thread->send(OutgoingMessage::text(QStringLiteral("два")));
        const QList<Message> shown = t.thread->messages();
        QVERIFY(shown.at(0).pending && shown.at(1).pending);
        QVERIFY(shown.at(0).id != shown.at(1).id);
        QCOMPARE(t.thread->model()->status(shown.at(0).id), RowStatus::sending);
        // A poll tick while a message is sent is skipped.
        await(t.thread->poll());
        QCOMPARE(t.service.count("GET", "/conversations/1/messages"), 1);
        await(std::move(first));
        // The other send is still on its way; the sent one goes on top.
        QVERIFY(t.thread->sending());
        QCOMPARE(t.thread->messages().at(0).id, 1000);
        QVERIFY(t.thread->messages().at(1).pending);
        QCOMPARE(t.thread->model()->status(t.thread->messages().at(1).id), RowStatus::sending);
        await(std::move(second));
        QVERIFY(!t.thread->sending());
        QCOMPARE(t.ids(), QStringLiteral("1001,1000,3,2,1"));
        QCOMPARE(t.thread->message(1001)->bodyOrEmpty(), QStringLiteral("два"));
    }

    void aPollQuickerThanTheSendShowsTheMessageOnce()
    {
        ThreadFixture t(3);
        t.script->sendDelayMs = 400;
        t.script->pageDelayMs = 150;
        // The poll goes out first; the service has the message by the time
        // it answers, the send answers later.
        auto poll = t.thread->poll();
        t.script->pageDelayMs = 0;
        t.script->add(1000, true, "привет");
        t.script->nextId = 1000;
        t.script->messages.removeFirst();
        auto send = t.thread->send(OutgoingMessage::text(QStringLiteral("привет")));
        t.script->add(1000, true, "привет");
        await(std::move(poll));
        QCOMPARE(t.ids(), QStringLiteral("1000,3,2,1"));
        await(std::move(send));
        QCOMPARE(t.ids(), QStringLiteral("1000,3,2,1"));
        QVERIFY(!t.thread->sending());
    }

    void refusedSends_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QString>("block");
        QTest::newRow("blocked by them") << 403 << QByteArray("blocked_by_them") << "blocked_by_them";
        QTest::newRow("restricted") << 403 << QByteArray("messages_restricted") << "messages_restricted";
        QTest::newRow("403 of another kind keeps no block") << 403 << QByteArray("spam") << "";
        QTest::newRow("a server failure") << 500 << QByteArray() << "";
    }

    void refusedSends()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, code);
        QFETCH(QString, block);
        ThreadFixture t(3);
        t.script->refuseSends = true;
        t.script->sendRefusal =
            FakeResponse::withStatus(status, Json{{"message", "Нельзя."}, {"code", code.toStdString()}});
        const Message target = *t.thread->message(2);
        t.thread->setReplyTo(target);
        const auto failure = awaitFailure<ApiException>(t.thread->send(OutgoingMessage::text("текст")));
        QVERIFY(failure);
        QCOMPARE(failure->statusCode, status);
        QCOMPARE(t.ids(), QStringLiteral("3,2,1"));
        QCOMPARE(t.thread->replyTo()->id, 2);
        QCOMPARE(t.thread->sendBlockCode(), block);
        QVERIFY(!t.thread->sending());
        // The reply went with the message.
        QCOMPARE(t.service.last("POST", "/conversations/1/messages")->field("reply_to_id"), QStringLiteral("2"));
    }

    void aSendAnsweredWithoutItsMessageIsASuccess()
    {
        ThreadFixture t(3);
        t.script->answerWithoutMessages = true;
        await(t.thread->send(OutgoingMessage::text(QStringLiteral("текст"))));
        QVERIFY(!t.thread->sending());
        // The pending row goes; the next poll brings the message.
        QCOMPARE(t.ids(), QStringLiteral("3,2,1"));
        await(t.thread->poll());
        QCOMPARE(t.ids(), QStringLiteral("1000,3,2,1"));
    }

    void aRefusedDeletePutsBackOnlyThatMessage()
    {
        ThreadFixture t(3);
        FakeResponse refusal = FakeResponse::withStatus(403, Json{{"message", "Нельзя удалить."}});
        refusal.delayMs = 150;
        t.service.on("DELETE", "/messages/2", refusal);
        auto removal = t.thread->deleteMessage(2);
        QCOMPARE(t.ids(), QStringLiteral("3,1"));
        // Meanwhile a new message comes.
        t.script->add(4, false);
        await(t.thread->poll());
        QVERIFY(awaitFailure<ApiException>(std::move(removal)));
        QCOMPARE(t.ids(), QStringLiteral("4,3,2,1"));
    }

    void predictedReactions_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("emoji");
        QTest::addColumn<QString>("after");
        // "emoji count [*mine]"
        QTest::newRow("the same emoji again takes it back") << "👍 2*,❤ 1" << "" << "👍 1,❤ 1";
        QTest::newRow("another emoji moves it") << "👍 1*,❤ 1" << "❤" << "❤ 2*";
        QTest::newRow("a new emoji goes last") << "👍 1" << "🔥" << "👍 1,🔥 1*";
    }

    void predictedReactions()
    {
        QFETCH(QString, before);
        QFETCH(QString, emoji);
        QFETCH(QString, after);
        const auto parse = [](const QString &text) {
            QList<MessageReaction> out;
            for (const QString &item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                QStringList parts = item.split(QLatin1Char(' '));
                out.append({parts[0], parts[1].remove(QLatin1Char('*')).toLongLong(), item.endsWith(QLatin1Char('*'))});
            }
            return out;
        };
        const QList<MessageReaction> got = ThreadController::predictReactions(
            parse(before), emoji.isEmpty() ? std::nullopt : std::optional<QString>(emoji));
        QCOMPARE(got, parse(after));
    }

    void reactionsAreOptimistic()
    {
        ThreadFixture t(3);
        Json answered = messageJson(3, {{"reactions", Json::array({{{"emoji", "👍"}, {"count", 1}, {"mine", true}}})}});
        t.service.on("POST", "/messages/3/reactions", FakeResponse::ok(Json{{"data", answered}}));
        FakeResponse refusal = FakeResponse::withStatus(500, Json{{"message", "Сбой."}});
        t.service.on("DELETE", "/messages/3/reactions", refusal);
        auto reacting = t.thread->react(3, QStringLiteral("👍"));
        QCOMPARE(t.thread->message(3)->myReactionOrEmpty(), QStringLiteral("👍"));
        await(std::move(reacting));
        QCOMPARE(t.thread->message(3)->reactions.size(), 1);
        // Taking it back fails: the reaction shows again.
        QVERIFY(awaitFailure<ApiException>(t.thread->react(3, QStringLiteral("👍"))));
        QCOMPARE(t.thread->message(3)->myReactionOrEmpty(), QStringLiteral("👍"));
    }

    void clearingEmptiesTheThread()
    {
        ThreadFixture t(3);
        t.service.on("POST", "/conversations/1/clear", FakeResponse::withStatus(204));
        t.thread->setReplyTo(t.thread->message(2));
        await(t.thread->clearHistory());
        QCOMPARE(t.thread->model()->count(), 0);
        QVERIFY(t.thread->model()->atEnd());
        QVERIFY(!t.thread->replyTo());
    }

    void closingStopsPolling()
    {
        ThreadFixture t(3);
        QPointer<PollTopic> topic = t.thread->pollTopic();
        QVERIFY(topic);
        t.thread.reset();
        QTRY_VERIFY(!topic);
        QVERIFY(!t.container->exists(threadProvider, ThreadKey::conversation(1)));
    }

private:
    static void serveLists(MessagesFixture &f)
    {
        f.service.on("GET", "/conversations",
                     FakeResponse::ok(Json{{"data", Json::array({conversationJson(1, {{"unread_count", 3}})})},
                                           {"meta", {{"current_page", 1}, {"last_page", 1}}}}));
    }
};

QTEST_GUILESS_MAIN(TestThread)
#include "tst_thread.moc"
