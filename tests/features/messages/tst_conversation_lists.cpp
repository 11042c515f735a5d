// The two conversation lists: paging that merges into the list as it is,
// the moves an open conversation makes (bump, read marks), the optimistic
// archive, mute and delete with what they put back, the badge, sign-out,
// and the search over every message.
#include "messages_fixture.h"

#include "core/network/api_exception.h"

using namespace pelm;
using namespace pelm::testing;

namespace {

// Pages of conversations by id, page 1 first; `delays` per page number.
void serveLists(FakeService &service, QList<QList<qint64>> main, QList<QList<qint64>> archive = {},
                QHash<int, int> delays = {}, Json meta = Json::object())
{
    // The handler copies its arguments, so it may outlive this call. Calling serveLists() again on
    // the same service replaces the answers, which lets a test load fast first and slowly
    // afterwards.
    service.on("GET", "/conversations", [=](const LoggedRequest &r) {
        const bool archived = r.queryValue("archived") == "1";
        const auto &pages = archived ? archive : main;
        const int page = r.queryValue("page").toInt();
        Json data = Json::array();
        // Page numbers start at 1 and the list index at 0; value() gives an empty page for a
        // number out of range. Conversation 2 has three unread wherever it appears, the others
        // none.
        for (qint64 id : pages.value(page - 1))
            data.push_back(conversationJson(id, {{"unread_count", id == 2 ? 3 : 0}, {"is_archived", archived}}));
        // An archive without pages still reports one last page: qMax(1, 0) is 1.
        Json m{{"current_page", page}, {"last_page", qMax(1, int(pages.size()))}, {"per_page", 15}};
        // Laid over the defaults, so a test can add counters such as total_unread or replace the
        // paging fields.
        for (auto it = meta.begin(); it != meta.end(); ++it)
            m[it.key()] = it.value();
        FakeResponse answer = FakeResponse::ok(Json{{"data", data}, {"meta", m}});
        // The delay goes by page number alone and holds for both lists: {{2, 300}} keeps back page
        // 2 of either by 300 ms.
        answer.delayMs = delays.value(page);
        return answer;
    });
}

QString ids(const ConversationsController &list)
{
    QList<qint64> out;
    for (const Conversation &c : list.items())
        out << c.id;
    return MessagesFixture::ids(out);
}

// loaded() by itself is not enough to wait on, since it does not tell whether a refresh or a next
// page is still on its way.
bool idle(ConversationsController &list)
{
    const PagedListModel *m = list.model();
    return m->loaded() && !m->loading() && !m->refreshing() && !m->loadingMore();
}

Message messageIn(qint64 conversationId, qint64 id)
{
    return Message::fromJson(messageJson(id, {{"conversation_id", conversationId}}));
}

} // namespace

// Each test builds its own fixture, so no list, badge or request count carries over. Delayed
// answers open a window in which a test changes the list, and the checks after it show what the
// late answer did.
class TestConversationLists : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    void pagesMergeIntoTheListAsItIs()
    {
        MessagesFixture f;
        // Conversation 3 is on both pages, as happens when rows shift between two requests. Page 2
        // is held for 300 ms to leave room for the changes below.
        serveLists(f.service, {{1, 2, 3}, {3, 4, 5}}, {}, {{2, 300}});
        f.service.on("POST", "/conversations/1/mute", FakeResponse::withStatus(204));
        auto list = f.list();
        QTRY_VERIFY(idle(*list));
        list->loadMore();
        // Meanwhile a message moves conversation 3 up and one is muted.
        list->bumpWithMessage(messageIn(3, 900));
        await(list->setMuted(1, true));
        QTRY_VERIFY(idle(*list));
        // The bump gives 3,1,2. Page 2 then brings 3,4,5, of which 3 is already held and keeps its
        // place, so only 4 and 5 are appended.
        QCOMPARE(ids(*list), QStringLiteral("3,1,2,4,5"));
        // Page 2's record of conversation 3 has no latest message and must not wipe the one from
        // the bump.
        QCOMPARE(list->find(3)->latestMessage->id, 900);
        QVERIFY(list->find(1)->isMuted);
        QVERIFY(list->model()->atEnd());
    }

    void aPageAskedBeforeARefreshNeverLands()
    {
        MessagesFixture f;
        serveLists(f.service, {{1, 2}, {3, 4}}, {}, {{2, 400}});
        auto list = f.list();
        QTRY_VERIFY(idle(*list));
        list->loadMore();
        // The refresh starts while page 2 is still on its way, which makes that page out of date.
        list->refresh();
        QTRY_VERIFY(idle(*list));
        // Outlasts page 2's delay of 400 ms, so a page wrongly let in would be in the list by now.
        QTest::qWait(500);
        QCOMPARE(ids(*list), QStringLiteral("1,2"));
        // Page 1, page 2 and page 1 again: the count proves that page 2 was really asked for and
        // then dropped.
        QCOMPARE(f.service.count("GET", "/conversations"), 3);
    }

    void bumpAndReadMarks()
    {
        MessagesFixture f;
        serveLists(f.service, {{1, 2, 3}});
        auto list = f.list();
        QTRY_VERIFY(idle(*list));
        f.unread().setMessages(2);
        // Three unread while the badge shows two: the badge stops at 0.
        list->markReadLocally(2);
        QCOMPARE(list->find(2)->unreadCount, 0);
        QCOMPARE(f.unread().messages(), 0);
        f.unread().setMessages(5);
        // Conversation 77 is not in the list, so its unread count is unknown and the badge must
        // stay at 5.
        list->markReadLocally(77);
        QCOMPARE(f.unread().messages(), 5);

        list->bumpWithMessage(messageIn(3, 500));
        QCOMPARE(ids(*list), QStringLiteral("3,1,2"));
        QCOMPARE(list->find(3)->latestMessage->id, 500);
        // A record without a latest message keeps the preview line.
        list->replace(Conversation::fromJson(conversationJson(3, {{"title", "Новое имя"}})));
        QCOMPARE(list->find(3)->title, QStringLiteral("Новое имя"));
        QCOMPARE(list->find(3)->latestMessage->id, 500);

        // One the list does not hold makes it load again.
        const int before = f.service.count("GET", "/conversations");
        list->bumpWithMessage(messageIn(42, 501));
        QTRY_COMPARE(f.service.count("GET", "/conversations"), before + 1);
    }

    // A message or a read mark that comes while the list's first page is on
    // its way (a conversation opened meanwhile) is made on it when it
    // lands: the page, asked before, would show the old preview and unread
    // count until the next message.
    void theFirstPageLandsWithWhatCameMeanwhile()
    {
        MessagesFixture f;
        serveLists(f.service, {{1, 2, 3}}, {}, {{1, 300}}, Json{{"total_unread", 3}});
        auto list = f.list();
        // Waits until the request has reached the service but not its answer, so the two changes
        // below are made on a list that has no rows yet.
        QTRY_COMPARE(f.service.count("GET", "/conversations"), 1);
        list->markReadLocally(2);
        list->bumpWithMessage(messageIn(3, 900));
        QTRY_VERIFY(idle(*list));
        // The page lands as 1,2,3, and the remembered bump then moves 3 to the top.
        QCOMPARE(ids(*list), QStringLiteral("3,1,2"));
        QCOMPARE(list->find(2)->unreadCount, 0);
        QCOMPARE(list->find(3)->latestMessage->id, 900);
        // The bump brings the preview and the place, but does not raise the unread count.
        QCOMPARE(list->find(3)->unreadCount, 0);
        // The page's total counted the three read meanwhile.
        QCOMPARE(f.unread().messages(), 0);

        // A message of a conversation the page does not hold loads it again.
        MessagesFixture g;
        serveLists(g.service, {{1, 2}}, {}, {{1, 300}});
        auto other = g.list();
        // The message must come after the page was asked for; it then names a conversation that
        // page lacks, and a second request follows.
        QTRY_COMPARE(g.service.count("GET", "/conversations"), 1);
        other->bumpWithMessage(messageIn(7, 901));
        QTRY_COMPARE(g.service.count("GET", "/conversations"), 2);
        QTRY_VERIFY(idle(*other));

        // A page bringing a message newer than the one seen here keeps the
        // count it gives: nobody here has read that one.
        MessagesFixture h;
        // Message 950 has the higher id but the earlier date, May against the December of
        // messageJson(). The test expects it to win over 900 all the same, so dates must not
        // decide which is newer.
        const Json newer{{"id", 950}, {"conversation_id", 2}, {"sender_id", 102}, {"body", "Ещё одно"},
                         {"is_mine", false}, {"created_at", "2026-05-01T10:00:00Z"}};
        FakeResponse page = FakeResponse::ok(Json{
            {"data", Json::array({conversationJson(2, {{"unread_count", 2}, {"latest_message", newer}})})},
            {"meta", {{"current_page", 1}, {"last_page", 1}, {"per_page", 15}, {"total_unread", 2}}}});
        page.delayMs = 300;
        h.service.on("GET", "/conversations", page);
        auto third = h.list();
        QTRY_COMPARE(h.service.count("GET", "/conversations"), 1);
        // Seen here while the page is on its way; its id, 900, is below the 950 the page brings.
        third->bumpWithMessage(messageIn(2, 900));
        QTRY_VERIFY(idle(*third));
        QCOMPARE(third->find(2)->latestMessage->id, 950);
        QCOMPARE(third->find(2)->unreadCount, 2);
        QCOMPARE(h.unread().messages(), 2);
    }

    // `during` is the order right after the call, before the service answers, and `after` the
    // order once the job has ended. `otherReloads` tells whether a further list request is
    // expected, as when an archived conversation has to appear in the archive.
    void optimisticActions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("during");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("otherReloads");
        QTest::newRow("archive") << "archive" << false << "1,3" << "1,3" << true;
        QTest::newRow("archive refused: back at its place") << "archive" << true << "1,3" << "1,2,3" << false;
        QTest::newRow("delete for me") << "delete" << false << "1,3" << "1,3" << true;
        QTest::newRow("delete for all: the other list is left alone") << "delete all" << false << "1,3" << "1,3"
                                                                       << false;
        QTest::newRow("delete refused") << "delete" << true << "1,3" << "1,2,3" << false;
        QTest::newRow("mute refused: the flag alone goes back") << "mute" << true << "1,2,3" << "1,2,3" << false;
    }

    void optimisticActions()
    {
        QFETCH(QString, action);
        QFETCH(bool, fails);
        QFETCH(QString, during);
        QFETCH(QString, after);
        QFETCH(bool, otherReloads);
        MessagesFixture f;
        serveLists(f.service, {{1, 2, 3}}, {{7}});
        FakeResponse answer = fails ? FakeResponse::withStatus(500, Json{{"message", "Сбой."}})
                                    : FakeResponse::withStatus(204);
        // Keeps the answer back long enough to check the list in its optimistic state and to let a
        // message arrive before a refusal.
        answer.delayMs = 200;
        for (const char *method : {"POST", "DELETE"}) {
            f.service.on(method, "/conversations/2/archive", answer);
            f.service.on(method, "/conversations/2/mute", answer);
        }
        f.service.on("DELETE", "/conversations/2", answer);
        auto list = f.list();
        auto archive = f.list(true);
        QTRY_VERIFY(idle(*list) && idle(*archive));
        // Taken once both lists have loaded, so that any request beyond it comes from the action.
        const int archiveLoads = f.service.requestsTo("GET", "/conversations").size();

        // The job is started but not awaited: the list must have changed by the time the call
        // returns. Only "delete all" passes true for deleting on both sides.
        Job<void> job = action == "archive" ? list->setArchived(2, true)
            : action == "mute"              ? list->setMuted(2, true)
                                            : list->deleteConversation(2, action == "delete all");
        QCOMPARE(ids(*list), during);
        if (action == "mute")
            QVERIFY(list->find(2)->isMuted);
        // A message that arrives meanwhile stays, whatever is put back.
        list->bumpWithMessage(messageIn(1, 600));
        bool failed = false;
        try {
            // A refused action throws from the await, after the optimistic change has been undone.
            await(std::move(job));
        } catch (const ApiException &) {
            failed = true;
        }
        QCOMPARE(failed, fails);
        QCOMPARE(ids(*list), after);
        QCOMPARE(list->find(1)->latestMessage->id, 600);
        // The only mute row is the refused one, so the flag is expected to be off again.
        if (action == "mute")
            QVERIFY(!list->find(2)->isMuted);
        // The other list's reload may be sent only after the job has ended, so it gets a moment to
        // reach the service.
        QTest::qWait(50);
        QCOMPARE(f.service.requestsTo("GET", "/conversations").size() > archiveLoads, otherReloads);
    }

    // A conversation archived, deleted, muted or read while the list loads
    // again: the answer, asked before, cannot know of it, and undoes none
    // of it (the row stays out, the mark stays, the badge's count stays).
    void aRefreshAskedBeforeAChangeKeepsIt_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("after");
        QTest::newRow("archived") << "archive" << "1,3";
        QTest::newRow("deleted") << "delete" << "1,3";
        QTest::newRow("muted") << "mute" << "1,2,3";
        QTest::newRow("read") << "read" << "1,2,3";
    }
    void aRefreshAskedBeforeAChangeKeepsIt()
    {
        QFETCH(QString, action);
        QFETCH(QString, after);
        MessagesFixture f;
        // The first load is answered at once, with three unread in conversation 2 and a total of
        // 3, so the badge starts at 3.
        serveLists(f.service, {{1, 2, 3}}, {}, {}, Json{{"total_unread", 3}});
        for (const char *method : {"POST", "DELETE"}) {
            f.service.on(method, "/conversations/2/archive", FakeResponse::withStatus(204));
            f.service.on(method, "/conversations/2/mute", FakeResponse::withStatus(204));
        }
        f.service.on("DELETE", "/conversations/2", FakeResponse::withStatus(204));
        auto list = f.list();
        QTRY_VERIFY(idle(*list));
        QCOMPARE(f.unread().messages(), 3);
        // The same content again, now 300 ms late: the refresh will bring conversation 2 back with
        // its old flags and counts.
        serveLists(f.service, {{1, 2, 3}}, {}, {{1, 300}}, Json{{"total_unread", 3}});
        list->refresh();
        // The second request must have arrived before the change is made; otherwise the answer
        // would not be one asked before it.
        QTRY_COMPARE(f.service.count("GET", "/conversations"), 2);
        if (action == "archive")
            await(list->setArchived(2, true));
        else if (action == "delete")
            await(list->deleteConversation(2, true));
        else if (action == "mute")
            await(list->setMuted(2, true));
        else
            list->markReadLocally(2);
        // The late page has landed by now, so the checks below see what the list made of it.
        QTRY_VERIFY(idle(*list));
        QCOMPARE(ids(*list), after);
        if (action == "mute")
            QVERIFY(list->find(2)->isMuted);
        if (action == "read") {
            QCOMPARE(list->find(2)->unreadCount, 0);
            // The page still says total_unread 3, and taking it as it stands would bring the badge
            // back from 0 to 3.
            QCOMPARE(f.unread().messages(), 0);
        }
    }

    // "Архив · N" moves as a conversation goes into the archive or comes
    // out of it, and a main page asked before that keeps the move.
    void theArchiveCountMovesWithTheArchive_data()
    {
        QTest::addColumn<bool>("unarchive");
        QTest::addColumn<bool>("pageOnItsWay");
        QTest::addColumn<int>("count");
        QTest::newRow("archived") << false << false << 2;
        QTest::newRow("archived while a page is on its way") << false << true << 2;
        QTest::newRow("taken out") << true << false << 0;
        QTest::newRow("taken out while a page is on its way") << true << true << 0;
    }
    void theArchiveCountMovesWithTheArchive()
    {
        QFETCH(bool, unarchive);
        QFETCH(bool, pageOnItsWay);
        QFETCH(int, count);
        MessagesFixture f;
        // Shared by the handlers and the test, so the service's count moves with the requests and
        // the delay can be changed between them.
        auto archived = std::make_shared<int>(1);
        auto delay = std::make_shared<int>(0);
        f.service.on("GET", "/conversations", [archived, delay](const LoggedRequest &r) {
            const bool inArchive = r.queryValue("archived") == "1";
            Json data = Json::array();
            for (qint64 id : inArchive ? QList<qint64>{7} : QList<qint64>{1, 2, 3})
                data.push_back(conversationJson(id, {{"is_archived", inArchive}}));
            // The count is read when the request arrives, before the delay. A main page held back
            // therefore carries the count from before the move.
            FakeResponse answer = FakeResponse::ok(
                Json{{"data", data}, {"meta", {{"current_page", 1}, {"last_page", 1}, {"archived_count", *archived}}}});
            answer.delayMs = inArchive ? 0 : *delay;
            return answer;
        });
        f.service.on("POST", "/conversations/2/archive", [archived](const LoggedRequest &) {
            ++*archived;
            return FakeResponse::withStatus(204);
        });
        f.service.on("DELETE", "/conversations/7/archive", [archived](const LoggedRequest &) {
            --*archived;
            return FakeResponse::withStatus(204);
        });
        auto list = f.list();
        auto archive = f.list(true);
        QTRY_VERIFY(idle(*list) && idle(*archive));
        QCOMPARE(list->archivedCount(), 1);
        if (pageOnItsWay) {
            *delay = 300;
            list->refresh();
            // The third request is the refresh, after one load for each list. Only then is the
            // delay taken off, so that later loads answer at once while this one stays late.
            QTRY_COMPARE(f.service.requestsTo("GET", "/conversations").size(), 3);
            *delay = 0;
        }
        // Conversation 7 is taken out through the archive's controller, yet the count checked is
        // the main list's: 1 - 1 is 0, and archiving 2 gives 1 + 1, which is 2.
        if (unarchive)
            await(archive->setArchived(7, false));
        else
            await(list->setArchived(2, true));
        QCOMPARE(list->archivedCount(), count);
        // Outlasts the 300 ms of the held page, which still says 1. The second check shows that
        // the page did not undo the move.
        QTest::qWait(400);
        QTRY_VERIFY(idle(*list));
        QCOMPARE(list->archivedCount(), count);
    }

    // The counters are given as raw JSON so that a row can also send one of the wrong type.
    void countersOfThePage_data()
    {
        QTest::addColumn<QByteArray>("meta");
        QTest::addColumn<int>("badge");
        QTest::addColumn<int>("archived");
        QTest::addColumn<bool>("fails");
        QTest::newRow("both") << QByteArray(R"({"total_unread":4,"archived_count":2})") << 4 << 2 << false;
        QTest::newRow("no total leaves the badge") << QByteArray(R"({"archived_count":1})") << 9 << 1 << false;
        // The page fails as a whole: the badge keeps the 9 it had and the archive count stays at
        // 0.
        QTest::newRow("a total of text breaks the page") << QByteArray(R"({"total_unread":"4"})") << 9 << 0 << true;
    }

    void countersOfThePage()
    {
        QFETCH(QByteArray, meta);
        QFETCH(int, badge);
        QFETCH(int, archived);
        QFETCH(bool, fails);
        MessagesFixture f;
        serveLists(f.service, {{1}}, {}, {}, Json::parse(meta.toStdString()));
        // Set before the load to a number no row sends, so a badge left alone can be told from one
        // that was written.
        f.unread().setMessages(9);
        auto list = f.list();
        // Waits for either outcome, because a failed first load ends in an error text and not in a
        // loaded list.
        QTRY_VERIFY(list->model()->loaded() || !list->model()->errorText().isEmpty());
        QCOMPARE(list->model()->errorText().isEmpty(), !fails);
        QCOMPARE(f.unread().messages(), badge);
        QCOMPARE(list->archivedCount(), archived);
    }

    void signingOutDropsBothLists()
    {
        MessagesFixture f;
        serveLists(f.service, {{1}}, {{7}});
        {
            auto list = f.list();
            auto archive = f.list(true);
            QTRY_VERIFY(idle(*list) && idle(*archive));
        }
        // Nobody holds them, and they stay for the run…
        QVERIFY(f.container->exists(conversationsProvider, false));
        QVERIFY(f.container->exists(conversationsProvider, true));
        QVERIFY(mainConversations(*f.container));
        // …until the session ends.
        f.container->dropAccountState();
        QVERIFY(!f.container->exists(conversationsProvider, false));
        QVERIFY(!f.container->exists(conversationsProvider, true));
        // With the session's state dropped this gives null and does not build a new list.
        QVERIFY(!mainConversations(*f.container));
    }

    void searchNeedsTwoCharacters_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("requests");
        // The length counts after trimming: "  к  " is one character and sends nothing, " ко " is
        // two and sends one request.
        QTest::newRow("one character") << "к" << 0;
        QTest::newRow("blanks around one") << "  к  " << 0;
        QTest::newRow("two") << " ко " << 1;
    }

    void searchNeedsTwoCharacters()
    {
        QFETCH(QString, query);
        QFETCH(int, requests);
        MessagesFixture f;
        f.service.on("GET", "/conversations/search",
                     FakeResponse::ok(Json{{"data", Json::array({{{"message", messageJson(5)},
                                                                  {"conversation_id", 1},
                                                                  {"conversation_title", "Мария"}}})}}));
        ConversationSearch search(f.repo());
        await(search.setQuery(query));
        QCOMPARE(f.service.count("GET", "/conversations/search"), requests);
        // The service answers with one hit, so the number of requests is also the number of
        // results. A query that is too short must still end with a value, an empty list.
        QCOMPARE(search.state().value->size(), requests);
        if (requests)
            QCOMPARE(f.service.requests().last().queryValue("q"), query.trimmed());
    }

    // Each text is a member of its own, asked for once while watched.
    void aSearchPerQuery()
    {
        MessagesFixture f;
        f.service.on("GET", "/conversations/search", [](const LoggedRequest &r) {
            const qint64 id = r.queryValue("q") == "кот" ? 1 : 2;
            return FakeResponse::ok(Json{{"data", Json::array({{{"message", messageJson(id)}, {"conversation_id", 1}}})}});
        });
        auto cat = f.container->acquire(conversationSearchProvider, QStringLiteral("кот"));
        auto dog = f.container->acquire(conversationSearchProvider, QStringLiteral("пёс"));
        QTRY_VERIFY(!cat->state().isLoading() && !dog->state().isLoading());
        QCOMPARE(cat->state().value->first().message.id, 1);
        QCOMPARE(dog->state().value->first().message.id, 2);
        // Asking for the same text while it is watched gives the same object, so the count below
        // stays at two requests and not three.
        QCOMPARE(f.container->acquire(conversationSearchProvider, QStringLiteral("кот")).get(), cat.get());
        QCOMPARE(f.service.count("GET", "/conversations/search"), 2);
    }

    void theLaterQueryWins()
    {
        MessagesFixture f;
        f.service.on("GET", "/conversations/search", [](const LoggedRequest &r) {
            // The first query is answered after 300 ms and the second at once, so the answers
            // arrive in the opposite order.
            const bool slow = r.queryValue("q") == "медленно";
            FakeResponse answer = FakeResponse::ok(
                Json{{"data", Json::array({{{"message", messageJson(slow ? 1 : 2)}, {"conversation_id", 1}}})}});
            answer.delayMs = slow ? 300 : 0;
            return answer;
        });
        ConversationSearch search(f.repo());
        auto slow = search.setQuery(QStringLiteral("медленно"));
        await(search.setQuery(QStringLiteral("быстро")));
        // The slow job is awaited as well, so its late answer has had its chance to overwrite the
        // result before the check.
        await(std::move(slow));
        QCOMPARE(search.state().value->first().message.id, 2);
    }
};

// These tests draw nothing; the core application's event loop is enough for timers and requests.
QTEST_GUILESS_MAIN(TestConversationLists)
#include "tst_conversation_lists.moc"
