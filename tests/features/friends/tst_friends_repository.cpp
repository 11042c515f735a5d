// The friends requests against the fake service: what each one sends, how
// the answers are read, the odd ones included, and which answers fail.
#include "core/network/api_exception.h"
#include "features/friends/data/friends_repository.h"
#include "support/fake_service.h"
#include "support/repository_fixture.h"
#include "support/test_support.h"

#include <QTest>

#include <functional>

using namespace pelm;
using namespace pelm::testing;

namespace {

// relationshipAnswers() compares against these values: the three flags it checks are true and the
// count is 4, so none of them can be mistaken for a default. Change both together.
const Json kRelationship{{"friendship", "friends"}, {"is_subscribed", true},      {"is_subscriber", true},
                         {"can_message", true},     {"mutual_friends_count", 4}, {"is_muted", false}};

// The id 7 matches the list the operations below address, and listAnswerIsRead() expects the id,
// the name and the member ids exactly as they stand here.
const Json kList{{"id", 7}, {"name", "Близкие"}, {"members_count", 2}, {"member_ids", {3, 5}}};

using Fixture = RepositoryFixture<FriendsRepository>;

// The eight relationship changes, by name, each on the user "anna".
using RelationshipCall = std::function<Job<std::optional<Relationship>>(FriendsRepository &)>;
// One row drives several tests. The method and path are registered on the fake service and also
// serve as the expected request, so they must agree with what the call really sends, or the call
// finds no answer.
struct RelationshipOperation {
    // Doubles as the row's tag in requests_data() and as the key under which requests() finds the
    // call, so it must be unique among the operations there.
    const char *name;
    const char *method;
    // The path as it goes over the wire. The user is written into it, so the call has to name the
    // same user.
    const char *path;
    RelationshipCall call;
};

// A relationship change added here is covered by requests(), which checks what it sends, and by
// relationshipAnswers(), which checks how its answer is read.
const QList<RelationshipOperation> &relationshipOperations()
{
    // Built on the first call and kept until the program ends, so the returned reference and the
    // loop variables taken from it stay valid.
    static const QList<RelationshipOperation> operations{
        {"send request", "POST", "/users/anna/friendship", [](FriendsRepository &r) { return r.sendRequest("anna"); }},
        {"accept", "POST", "/users/anna/friendship/accept", [](FriendsRepository &r) { return r.accept("anna"); }},
        {"decline", "POST", "/users/anna/friendship/decline", [](FriendsRepository &r) { return r.decline("anna"); }},
        {"remove friendship", "DELETE", "/users/anna/friendship",
         [](FriendsRepository &r) { return r.removeFriendship("anna"); }},
        {"subscribe", "POST", "/users/anna/subscription", [](FriendsRepository &r) { return r.subscribe("anna"); }},
        {"unsubscribe", "DELETE", "/users/anna/subscription",
         [](FriendsRepository &r) { return r.unsubscribe("anna"); }},
        {"block", "POST", "/users/anna/block", [](FriendsRepository &r) { return r.block("anna"); }},
        {"unblock", "DELETE", "/users/anna/block", [](FriendsRepository &r) { return r.unblock("anna"); }},
    };
    return operations;
}

// The five changes of a friend list, each on list 7.
using ListCall = std::function<Job<FriendList>(FriendsRepository &)>;
// Kept apart from the relationship rows because these calls yield a FriendList, not an optional:
// an answer without a readable list has to fail instead of giving nothing.
struct ListOperation {
    const char *name;
    const char *method;
    const char *path;
    ListCall call;
};

// Used where the five calls must treat an answer alike. What they send is checked row by row in
// requests_data(), since their bodies differ.
const QList<ListOperation> &listOperations()
{
    static const QList<ListOperation> operations{
        {"create", "POST", "/friend-lists", [](FriendsRepository &r) { return r.createList("Близкие"); }},
        {"rename", "PATCH", "/friend-lists/7", [](FriendsRepository &r) { return r.renameList(7, "Близкие"); }},
        {"add member", "POST", "/friend-lists/7/members/anna",
         [](FriendsRepository &r) { return r.addMember(7, "anna"); }},
        {"remove member", "DELETE", "/friend-lists/7/members/anna",
         [](FriendsRepository &r) { return r.removeMember(7, "anna"); }},
        {"sync members", "PUT", "/friend-lists/7/members",
         [](FriendsRepository &r) { return r.syncMembers(7, {3, 5}); }},
    };
    return operations;
}

} // namespace

// Qt Test runs each slot once per row of the slot with the same name and the suffix _data. The
// tests build their own Fixture, so neither the registered answers nor the request log carry over
// from one row to the next.
class TestFriendsRepository : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this slot once before the first test, so noProxy() has run before any fixture
    // is built.
    void initTestCase() { noProxy(); }

    // The operation column is a key into the table in requests(). Path and query are written still
    // percent-encoded, and an empty body means that no bytes at all may be sent.
    void requests_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("body");

        QTest::newRow("friends, nothing asked") << "people" << "GET" << "/users/anna/friends" << "" << "";
        // The search here is a space, a tab and a space. Trimmed, it is empty and must leave out q
        // altogether, just as offline leaves out online instead of sending online=0.
        QTest::newRow("subscribers, blank search, offline, no list: no query")
            << "people blank" << "GET" << "/users/anna/subscribers" << "" << "";
        // "  кот " loses its blanks and is sent as UTF-8: к is D0 BA, о is D0 BE, т is D1 82. The
        // query is compared as one string, so the order q, online, list_id counts too.
        QTest::newRow("subscriptions, search trimmed, online as 1, list id")
            << "people all" << "GET" << "/users/anna/subscriptions" << "q=%D0%BA%D0%BE%D1%82&online=1&list_id=9" << "";
        // With its slashes sent as %2F, "a/../b" stays one segment. Sent raw it would make
        // /users/a/../b/friends, which can be resolved to another user's path.
        QTest::newRow("people of a name with a slash: one segment")
            << "people odd" << "GET" << "/users/a%2F..%2Fb/friends" << "" << "";
        QTest::newRow("requests") << "requests" << "GET" << "/friends/requests" << "" << "";
        QTest::newRow("suggestions") << "suggestions" << "GET" << "/friends/suggestions" << "" << "";
        QTest::newRow("blocked") << "blocked" << "GET" << "/me/blocked" << "" << "";
        // The tag and the operation key are both op.name, which is how requests() finds the call
        // again.
        for (const RelationshipOperation &op : relationshipOperations())
            QTest::newRow(op.name) << op.name << op.method << op.path << "" << "";
        // A segment made of dots alone is encoded twice: a dot becomes %2E, and its percent sign
        // then becomes %25, giving %252E. A single %2E may be decoded back to a dot and the
        // segment resolved as "go up one level".
        QTest::newRow("send request to \"..\": one segment")
            << "send odd" << "POST" << "/users/%252E%252E/friendship" << "" << "";
        QTest::newRow("block \"a/b\": one segment") << "block odd" << "POST" << "/users/a%2Fb/block" << "" << "";
        QTest::newRow("lists") << "lists" << "GET" << "/friend-lists" << "" << "";
        // No user_ids member at all: leaving out the ids differs from passing an empty list, as
        // the next row shows.
        QTest::newRow("create without ids: the trimmed name alone")
            << "create" << "POST" << "/friend-lists" << "" << R"({"name":"Близкие"})";
        QTest::newRow("create with no ids: an empty list still goes")
            << "create empty" << "POST" << "/friend-lists" << "" << R"({"name":"Близкие","user_ids":[]})";
        // The ids go out as given, 5 before 3, neither sorted nor dropped.
        QTest::newRow("create with ids") << "create ids" << "POST" << "/friend-lists" << ""
                                         << R"({"name":"Близкие","user_ids":[5,3]})";
        QTest::newRow("rename, trimmed") << "rename" << "PATCH" << "/friend-lists/7" << "" << R"({"name":"Семья"})";
        QTest::newRow("delete") << "delete" << "DELETE" << "/friend-lists/7" << "" << "";
        // The member's name gets the same encoding as a user name in /users paths; this row covers
        // slashes and the next one a name of dots alone.
        QTest::newRow("add a member, name as one segment")
            << "add" << "POST" << "/friend-lists/7/members/a%2F..%2Fb" << "" << "";
        QTest::newRow("remove a member, name as one segment")
            << "remove" << "DELETE" << "/friend-lists/7/members/%252E%252E" << "" << "";
        QTest::newRow("sync members in the order given")
            << "sync" << "PUT" << "/friend-lists/7/members" << "" << R"({"user_ids":[9,3,5]})";
        // An empty list must still be sent as [], since this is the request that removes all
        // members.
        QTest::newRow("sync to nobody") << "sync none" << "PUT" << "/friend-lists/7/members" << ""
                                        << R"({"user_ids":[]})";
        QTest::newRow("onboarding") << "onboarding" << "GET" << "/me/onboarding" << "" << "";
        QTest::newRow("dismiss onboarding") << "dismiss" << "POST" << "/me/onboarding/dismiss" << "" << "";
        QTest::newRow("interests") << "interests" << "GET" << "/interests" << "" << "";
    }

    // Runs the single call the row names and then inspects the service's log. What the call
    // returns is of no interest here; the other tests check the reading of answers.
    void requests()
    {
        QFETCH(QString, operation);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QString, body);
        Fixture f;
        // One answer that every reader accepts.
        f.service.on(method, path, FakeResponse::ok(Json{{"data", kList}, {"relationship", kRelationship}}));
        FriendsRepository &repo = *f.repository;
        // The functions hold references to the fixture's repository, which outlives the table
        // because it is declared first. All are built for each row, but just the one named by the
        // row is run.
        QHash<QString, std::function<void()>> run{
            {"people", [&] { await(repo.people("anna", PeopleTab::friends)); }},
            {"people blank", [&] { await(repo.people("anna", PeopleTab::subscribers, " \t ", false)); }},
            {"people all", [&] { await(repo.people("anna", PeopleTab::subscriptions, "  кот ", true, 9)); }},
            {"people odd", [&] { await(repo.people("a/../b", PeopleTab::friends)); }},
            {"requests", [&] { await(repo.requests()); }},
            {"suggestions", [&] { await(repo.suggestions()); }},
            {"blocked", [&] { await(repo.blocked()); }},
            {"send odd", [&] { await(repo.sendRequest("..")); }},
            {"block odd", [&] { await(repo.block("a/b")); }},
            {"lists", [&] { await(repo.lists()); }},
            {"create", [&] { await(repo.createList("  Близкие \n")); }},
            {"create empty", [&] { await(repo.createList("Близкие", QList<qint64>{})); }},
            {"create ids", [&] { await(repo.createList("Близкие", QList<qint64>{5, 3})); }},
            {"rename", [&] { await(repo.renameList(7, " Семья  ")); }},
            {"delete", [&] { await(repo.deleteList(7)); }},
            {"add", [&] { await(repo.addMember(7, "a/../b")); }},
            {"remove", [&] { await(repo.removeMember(7, "..")); }},
            {"sync", [&] { await(repo.syncMembers(7, {9, 3, 5})); }},
            {"sync none", [&] { await(repo.syncMembers(7, {})); }},
            {"onboarding", [&] { await(repo.onboarding()); }},
            {"dismiss", [&] { await(repo.dismissOnboarding()); }},
            {"interests", [&] { await(repo.interests()); }},
        };
        // Each function takes its own copy of the call, so it does not depend on the loop
        // variable.
        for (const RelationshipOperation &op : relationshipOperations())
            run.insert(op.name, [&repo, call = op.call] { await(call(repo)); });
        // A missing key would make value() return an empty std::function, and calling that throws.
        // A misspelt operation fails here instead, with a clear message.
        QVERIFY(run.contains(operation));
        // A request that went astray is shown by where it went, not by its
        // 404.
        try {
            run.value(operation)();
        } catch (const ApiException &) {
        }
        // Exactly one request: a retry or an extra fetch fails here. The check also protects
        // first() below, since QCOMPARE leaves the test when it fails.
        QCOMPARE(f.service.requests().size(), 1);
        const LoggedRequest &sent = f.service.requests().first();
        QCOMPARE(sent.method, method);
        QCOMPARE(sent.path, path);
        QCOMPARE(queryOf(sent), query);
        // The JSON is compared as compact text, so the order of ids counts. Without JSON the left
        // side is a null QString, which equals the empty string of the body column.
        QCOMPARE(sent.json ? QString::fromStdString(sent.json->dump()) : QString(), body);
        // A request without a body must have no raw bytes either, not merely no parsed JSON.
        if (body.isEmpty())
            QVERIFY(sent.body.isEmpty());
    }

    // Every one of the eight changes reads its answer alike: the service's
    // relationship when there is one, none otherwise.
    void relationshipAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("friendship"); // empty: none
        QTest::newRow("a relationship") << QByteArray::fromStdString(Json{{"relationship", kRelationship}}.dump())
                                        << "friends";
        // The column holds "none" here, not an empty string: a relationship is present, and its
        // missing friendship is filled in with the word "none".
        QTest::newRow("a relationship without a friendship reads as \"none\"")
            << QByteArray(R"({"relationship":{"is_subscribed":true}})") << "none";
        QTest::newRow("empty answer") << QByteArray() << "";
        QTest::newRow("not JSON") << QByteArray("<html>") << "";
        // A friendship inside "data" does not count; the reader looks for "relationship" at the
        // top level.
        QTest::newRow("no member") << QByteArray(R"({"data":{"friendship":"friends"}})") << "";
        QTest::newRow("a null member") << QByteArray(R"({"relationship":null})") << "";
        QTest::newRow("a member that is text") << QByteArray(R"({"relationship":"friends"})") << "";
        // The list holds a well-formed relationship, yet the reader must not look inside a list.
        QTest::newRow("a list body") << QByteArray(R"([{"relationship":{"friendship":"friends"}}])") << "";
    }

    void relationshipAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, friendship);
        // The fixture is new for each operation, so every call is answered from its own service.
        for (const RelationshipOperation &op : relationshipOperations()) {
            Fixture f;
            f.service.on(op.method, op.path, rawAnswer(answer));
            const std::optional<Relationship> got = await(op.call(*f.repository));
            // The row's tag names just the answer, so the message adds which of the operations
            // failed.
            QVERIFY2(got.has_value() == !friendship.isEmpty(), op.name);
            if (!got)
                continue;
            QCOMPARE(got->friendship, friendship);
            // The full answer sets every flag and the count. The other row that yields a
            // relationship sends is_subscribed alone, so nothing more can be asked of it.
            if (friendship == QLatin1String("friends")) {
                QVERIFY(got->isSubscribed && got->isSubscriber && got->canMessage);
                QCOMPARE(got->mutualFriendsCount, 4);
            } else {
                QVERIFY(got->isSubscribed);
            }
        }
    }

    // The expected values come from the answer, not from the arguments: "create" passes no id and
    // "add member" passes a user name, yet all five must yield id 7 with members 3 and 5.
    void listAnswerIsRead()
    {
        for (const ListOperation &op : listOperations()) {
            Fixture f;
            f.service.on(op.method, op.path, FakeResponse::ok(Json{{"data", kList}}));
            const FriendList list = await(op.call(*f.repository));
            QCOMPARE(list.id, 7);
            QCOMPARE(list.name, QStringLiteral("Близкие"));
            QCOMPARE(list.memberIds, (QList<qint64>{3, 5}));
        }
    }

    // A changed list that cannot be read is a fault of its own, not the
    // service refusing: the screens show their own text for it.
    void malformedListAnswerFails_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("empty") << QByteArray();
        // The list's own fields at the top level, without the "data" around them, are not accepted
        // as a list.
        QTest::newRow("no data") << QByteArray(R"({"id":7,"name":"Близкие"})");
        QTest::newRow("data null") << QByteArray(R"({"data":null})");
        // A list holding one record is not unwrapped either: "data" has to be an object.
        QTest::newRow("data a list") << QByteArray(R"({"data":[{"id":7}]})");
        QTest::newRow("a list body") << QByteArray(R"([{"data":{"id":7}}])");
    }

    void malformedListAnswerFails()
    {
        QFETCH(QByteArray, answer);
        for (const ListOperation &op : listOperations()) {
            Fixture f;
            f.service.on(op.method, op.path, rawAnswer(answer));
            // Stays false both when the call returns normally and when it throws ApiException, so
            // either outcome fails the check below with the operation's name.
            bool formatError = false;
            try {
                await(op.call(*f.repository));
            } catch (const ApiException &) {
            } catch (const FormatError &) {
                formatError = true;
            }
            QVERIFY2(formatError, op.name);
            // An unreadable answer must not be asked for again: the change may already have been
            // made, and a second request could make it twice.
            QCOMPARE(f.service.requests().size(), 1);
        }
    }

    void wholeBodyAnswerWithoutBodyFails_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("<html>");
    }

    // These three readers need a JSON body and fail without one. The plain lists in listAnswers()
    // differ: there an empty answer reads as no records.
    void wholeBodyAnswerWithoutBodyFails()
    {
        QFETCH(QByteArray, answer);
        Fixture f;
        f.service.on("GET", "/users/anna/friends", rawAnswer(answer));
        f.service.on("GET", "/friends/requests", rawAnswer(answer));
        f.service.on("GET", "/me/onboarding", rawAnswer(answer));
        QVERIFY_THROWS_EXCEPTION(FormatError, await(f.repository->people("anna", PeopleTab::friends)));
        QVERIFY_THROWS_EXCEPTION(FormatError, await(f.repository->requests()));
        QVERIFY_THROWS_EXCEPTION(FormatError, await(f.repository->onboarding()));
    }

    void wholeBodyAnswersAreRead()
    {
        Fixture f;
        // The 5 between the two people is no record and is skipped, so two people are read and the
        // last is "Ия". The total of 12 is taken from meta, not counted from the rows.
        f.service.on("GET", "/users/anna/subscribers",
                     FakeResponse::ok(Json{{"data", {{{"id", 3}, {"name", "Пётр"}}, 5, {{"id", 4}, {"name", "Ия"}}}},
                                           {"meta", {{"tab", "subscribers"}, {"total", 12}, {"lists", Json::array({kList})}}}}));
        // One incoming request but incoming_count 5: the count must come from the service, not
        // from the length of the list.
        f.service.on("GET", "/friends/requests",
                     FakeResponse::ok(Json{{"incoming", {{{"id", 3}, {"name", "Пётр"}, {"mutual_friends_count", 2}}}},
                                           {"outgoing", Json::array()},
                                           {"incoming_count", 5}}));
        // The second step has no "done" and counts as not done. The answer holds no total of
        // finished steps, so doneCount is worked out while reading: one of the two.
        f.service.on("GET", "/me/onboarding",
                     FakeResponse::ok(Json{{"steps", {{{"key", "avatar"}, {"done", true}}, {{"key", "post"}}}},
                                           {"is_dismissed", false}}));

        const PeopleList people = await(f.repository->people("anna", PeopleTab::subscribers));
        QCOMPARE(people.data.size(), 2);
        QCOMPARE(people.data.last().name, QStringLiteral("Ия"));
        QCOMPARE(people.meta.tab, QStringLiteral("subscribers"));
        QCOMPARE(people.meta.total, 12);
        QCOMPARE(people.meta.lists.size(), 1);

        const FriendRequests requests = await(f.repository->requests());
        QCOMPARE(requests.incoming.size(), 1);
        QCOMPARE(requests.incoming.first().mutualFriendsCount, 2);
        QCOMPARE(requests.incomingCount, 5);

        const Onboarding onboarding = await(f.repository->onboarding());
        QCOMPARE(onboarding.steps.size(), 2);
        QCOMPARE(onboarding.doneCount, 1);
        // One step is still open and the block was not dismissed.
        QVERIFY(onboarding.shouldShow());
    }

    void listAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("count");
        // The stray 7 is dropped and the records around it are kept, so one bad entry does not
        // cost the whole list.
        QTest::newRow("two records and a stray number") << QByteArray(R"({"data":[{"id":1,"name":"А"},7,{"id":2,"name":"Б"}]})")
                                                        << 2;
        // A single record in place of a list is not treated as a list of one.
        QTest::newRow("data not a list") << QByteArray(R"({"data":{"id":1,"name":"А"}})") << 0;
        QTest::newRow("no data") << QByteArray(R"({"users":[{"id":1,"name":"А"}]})") << 0;
        QTest::newRow("empty answer") << QByteArray() << 0;
    }

    void listAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, count);
        Fixture f;
        // The four paths share one answer because the four readers must agree on the count for
        // each shape of body.
        for (const char *path : {"/friends/suggestions", "/me/blocked", "/friend-lists", "/interests"})
            f.service.on("GET", path, rawAnswer(answer));
        QCOMPARE(await(f.repository->suggestions()).size(), count);
        QCOMPARE(await(f.repository->blocked()).size(), count);
        QCOMPARE(await(f.repository->lists()).size(), count);
        QCOMPARE(await(f.repository->interests()).size(), count);
    }

    // Nothing is read from these answers, so no answer can fail them.
    void answerIgnored_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("ok");
        QTest::newRow("odd shape") << QByteArray(R"({"data":"gone"})");
    }

    void answerIgnored()
    {
        QFETCH(QByteArray, answer);
        Fixture f;
        f.service.on("DELETE", "/friend-lists/7", rawAnswer(answer));
        f.service.on("POST", "/me/onboarding/dismiss", rawAnswer(answer));
        // There is no result to compare: an exception from either await would fail the test.
        await(f.repository->deleteList(7));
        await(f.repository->dismissOnboarding());
        QCOMPARE(f.service.requests().size(), 2);
    }

    // The service's refusal reaches the caller as it came, with its code.
    void refusalPassesUnchanged()
    {
        Fixture f;
        const Json refusal{{"message", "Нельзя добавить себя."}, {"code", "self_friendship"}};
        f.service.on("POST", "/users/anna/friendship", FakeResponse::withStatus(422, refusal));
        f.service.on("POST", "/friend-lists", FakeResponse::withStatus(422, refusal));
        // One call of each kind. A refused relationship change must not turn into "no
        // relationship", nor a refused list change into a FormatError, though both do so for
        // unreadable answers.
        for (int i = 0; i < 2; ++i) {
            const auto error = i == 0 ? awaitFailure<ApiException>(f.repository->sendRequest("anna"))
                                      : awaitFailure<ApiException>(f.repository->createList("Близкие"));
            QVERIFY(error);
            // A missing status would show as 0 and fail the comparison, instead of an empty
            // optional being read.
            QCOMPARE(error->statusCode.value_or(0), 422);
            QCOMPARE(error->code.value_or(QString()), QStringLiteral("self_friendship"));
            QCOMPARE(error->message, QStringLiteral("Нельзя добавить себя."));
        }
    }

    // Keys match letter for letter: neither letter case nor blanks are forgiven, and an unknown
    // key gives no tab instead of a default one.
    void peopleTabByKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("tab"); // -1: none
        QTest::newRow("friends") << "friends" << int(PeopleTab::friends);
        QTest::newRow("subscribers") << "subscribers" << int(PeopleTab::subscribers);
        QTest::newRow("subscriptions") << "subscriptions" << int(PeopleTab::subscriptions);
        QTest::newRow("other letter case") << "Friends" << -1;
        QTest::newRow("all capitals") << "SUBSCRIBERS" << -1;
        QTest::newRow("blanks around") << " friends" << -1;
        QTest::newRow("empty") << "" << -1;
    }

    void peopleTabByKey()
    {
        QFETCH(QString, key);
        QFETCH(int, tab);
        // The pelm:: is needed: inside this class the plain name means the test slot itself, which
        // hides the function.
        const std::optional<PeopleTab> found = pelm::peopleTabByKey(key);
        QCOMPARE(found ? int(*found) : -1, tab);
    }

    // Fixes both the order of the tabs and the key of each one.
    void peopleTabsInScreenOrder()
    {
        QStringList keys;
        for (const PeopleTab tab : allPeopleTabs())
            keys << peopleTabKey(tab);
        QCOMPARE(keys, (QStringList{"friends", "subscribers", "subscriptions"}));
    }
};

// No window is needed, so the test runs on a plain QCoreApplication. The .moc is included below
// because the class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestFriendsRepository)
#include "tst_friends_repository.moc"
