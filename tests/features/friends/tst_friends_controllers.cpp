// The friends lists as the screens hold them: a people list shared by equal
// queries, the requests with their badge, suggestions, blocked users and the
// onboarding checklist; the optimistic changes with what they put back when
// the service refuses (their own change only, also when changes overlap);
// the relationship actions, what they predict and what they fetch again;
// and sign-out dropping every list.
#include "core/network/api_exception.h"
#include "core/providers/provider_container.h"
#include "core/providers/root_providers.h"
#include "core/providers/unread_counts.h"
#include "core/storage/secure_store.h"
#include "core/storage/token_storage.h"
#include "core/utils/poll_scheduler.h"
#include "features/friends/application/blocked_controller.h"
#include "features/friends/application/friends_sync.h"
#include "features/friends/application/onboarding_controller.h"
#include "features/friends/application/people_controller.h"
#include "features/friends/application/relationship_actions.h"
#include "features/friends/application/requests_controller.h"
#include "features/friends/application/suggestions_controller.h"
#include "support/fake_service.h"
#include "support/test_support.h"

#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

// Left out, the username is a null QString and the key is missing from the object, which gives a
// user nobody can be addressed by; an empty but non-null string would still be written as a key.
Json userJson(qint64 id, const QString &username = {})
{
    Json user{{"id", id}, {"name", "Человек " + std::to_string(id)}};
    if (!username.isNull())
        user["username"] = username.toStdString();
    return user;
}

// incomingCount is passed on its own and not counted from the list, so a test can let the service
// report more requests than it sends, such as three people with a count of 5. User n is named
// "un", so id 1 is reached under /users/u1/.
Json requestsJson(const QList<qint64> &incoming, const QList<qint64> &outgoing, qint64 incomingCount)
{
    Json in = Json::array();
    for (qint64 id : incoming)
        in.push_back(userJson(id, "u" + QString::number(id)));
    Json out = Json::array();
    for (qint64 id : outgoing)
        out.push_back(userJson(id, "u" + QString::number(id)));
    return Json{{"incoming", in}, {"outgoing", out}, {"incoming_count", incomingCount}};
}

// Carries only the friendship and the viewer's own subscription; a test that needs more of the
// relationship has to take it from the prediction instead.
Json relationshipJson(const char *friendship)
{
    return Json{{"relationship", {{"friendship", friendship}, {"is_subscribed", false}}}};
}

// The service is declared before the container, so it is destroyed after it, and whatever the
// container's controllers do while going away still finds the service there.
struct Fixture {
    FakeService service;
    std::unique_ptr<ProviderContainer> container;

    Fixture()
    {
        noProxy();
        // Done before the container exists, so no controller can send a request before the fake is
        // in place.
        service.makeCurrent();
        container = std::make_unique<ProviderContainer>();
        auto tokens = std::make_unique<TokenStorage>(std::make_unique<MemorySecureStore>());
        tokens->holdInMemory(QStringLiteral("tk"));
        // The override has to come before the first read of anything that might ask for the token
        // storage. The token lives in memory only, so a run leaves nothing in a real store.
        container->overrideWith(tokenStorageProvider, std::move(tokens));
        // A constant factor in place of a varying one keeps the poll times the same from run to
        // run.
        container->read(pollSchedulerProvider).setJitter([] { return 1.0; });
    }
    // Runs while both members are still alive: requests still out are ended before the container
    // is taken down.
    ~Fixture() { endRequests(*container); }

    UnreadCounts &unread() { return container->read(unreadCountsProvider); }
    RequestsController &requests() { return container->read(requestsProvider); }
    RelationshipActions &actions() { return container->read(relationshipActionsProvider); }
    // Returns a handle, where the other accessors return references, since there is one list for
    // each query. Tests keep the handle in a local for as long as they look at the list.
    Handle<PeopleController> people(const PeopleQuery &query) { return container->acquire(peopleProvider, query); }

    // Answers for any user name, since the route holds a placeholder. The ids and the total are
    // captured by value because the handler runs long after this call has returned. The total is
    // independent of the ids, so three people can come with a total of 10, as on the first page of
    // a longer list.
    void servePeople(const QList<qint64> &ids, qint64 total)
    {
        service.on("GET", "/users/:username/friends", [ids, total](const LoggedRequest &) {
            Json data = Json::array();
            for (qint64 id : ids)
                data.push_back(userJson(id, "u" + QString::number(id)));
            return FakeResponse::ok(Json{{"data", data}, {"meta", {{"tab", "friends"}, {"total", total}, {"friends_count", total}}}});
        });
    }
};

// Joining keeps the order, so a comparison also proves that a person put back landed in the old
// place: "1,3" becomes "1,2,3", not "1,3,2". An empty list gives an empty string.
QString idsOf(const QList<User> &users)
{
    QStringList out;
    for (const User &user : users)
        out << QString::number(user.id);
    return out.join(QLatin1Char(','));
}

QString idsOf(const QList<FriendRequest> &requests)
{
    QStringList out;
    for (const FriendRequest &request : requests)
        out << QString::number(request.user.id);
    return out.join(QLatin1Char(','));
}

// Asks for no load and no refresh under way as well, so a test waiting on this after a reload
// compares what the new page left and not what stood before it. A list whose first load fails is
// waited for through its error instead.
bool settled(PagedListModel *model)
{
    return model->loaded() && !model->loading() && !model->refreshing();
}

// The mutual count of 4 and the two true flags are chosen to differ from what a block leaves, 0
// and false, so the predictions test can tell a value that was kept from one that was reset.
Relationship relationship(const QString &friendship, bool subscribed = false, bool subscriber = false)
{
    Relationship r;
    r.friendship = friendship;
    r.isSubscribed = subscribed;
    r.isSubscriber = subscriber;
    r.hasBlockedMe = false;
    r.canMessage = true;
    r.mutualFriendsCount = 4;
    r.isMuted = true;
    return r;
}

} // namespace

// Lets the enum travel through the QVariant that test data columns are stored in. It specialises a
// Qt template, so it stands outside the anonymous namespace, and it must come before the first
// column of this type.
Q_DECLARE_METATYPE(pelm::RelationshipAction)

class TestFriendsControllers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    // Each row gives a starting relationship and an action, then the four fields expected
    // afterwards. The remaining fields need no columns: the test derives them from the action and
    // the starting state.
    void predictions_data()
    {
        QTest::addColumn<Relationship>("before");
        QTest::addColumn<RelationshipAction>("action");
        QTest::addColumn<QString>("friendship");
        QTest::addColumn<bool>("subscribed");
        QTest::addColumn<bool>("subscriber");
        QTest::addColumn<bool>("blockedByMe");

        using A = RelationshipAction;
        // Their request is already there, so sending one back settles it: the state goes straight
        // to "friends" and not to "outgoing".
        QTest::newRow("request after theirs makes friends") << relationship("incoming", false, true) << A::sendRequest << "friends" << false << false << false;
        QTest::newRow("request from none goes out, subscribed") << relationship("none", false, true) << A::sendRequest << "outgoing" << true << false << false;
        QTest::newRow("accept") << relationship("incoming", true, true) << A::accept << "friends" << false << false << false;
        // Only their side is dropped: the viewer's own subscription stays true while the other
        // person's goes from true to false. Removing a friend, in the next row, is the mirror
        // image.
        QTest::newRow("decline") << relationship("incoming", true, true) << A::decline << "none" << true << false << false;
        QTest::newRow("remove") << relationship("friends", true, true) << A::remove << "none" << false << true << false;
        QTest::newRow("subscribe to a friend still goes out") << relationship("friends") << A::subscribe << "outgoing" << true << false << false;
        // Unsubscribing also withdraws the request that was out: "outgoing" goes back to "none"
        // along with the flag.
        QTest::newRow("unsubscribe") << relationship("outgoing", true) << A::unsubscribe << "none" << false << false << false;
        QTest::newRow("block") << relationship("friends", true, true) << A::block << "none" << false << false << true;
        // The starting state is itself a prediction, that of blocking a friend, so this row
        // depends on the block row being right. Unblocking clears the flag and does not bring the
        // friendship back.
        QTest::newRow("unblock leaves none") << RelationshipActions::predict(relationship("friends"), A::block) << A::unblock << "none" << false << false << false;
    }

    void predictions()
    {
        QFETCH(Relationship, before);
        QFETCH(RelationshipAction, action);
        const Relationship after = RelationshipActions::predict(before, action);
        QTEST(after.friendship, "friendship");
        QTEST(after.isSubscribed, "subscribed");
        QTEST(after.isSubscriber, "subscriber");
        QTEST(after.isBlockedByMe, "blockedByMe");
        // The second condition is for the unblock row, which starts out blocked: its count and
        // flags are already 0 and false, so nothing of the original 4 and true may reappear.
        if (action == RelationshipAction::block || before.isBlockedByMe) {
            // Blocking keeps nothing of what was between the two.
            QCOMPARE(after.mutualFriendsCount, 0);
            QVERIFY(!after.isMuted);
            QVERIFY(!after.canMessage);
        } else {
            // What the viewer can't change stays.
            QCOMPARE(after.mutualFriendsCount, before.mutualFriendsCount);
            QCOMPARE(after.canMessage, before.canMessage);
            QCOMPARE(after.isMuted, before.isMuted);
        }
    }

    // The name is put into the sentence exactly as given, without inflection, and the request and
    // decline messages do not mention it at all.
    void messages_data()
    {
        QTest::addColumn<RelationshipAction>("action");
        QTest::addColumn<QString>("text");
        using A = RelationshipAction;
        QTest::newRow("sendRequest") << A::sendRequest << "Заявка отправлена";
        QTest::newRow("accept") << A::accept << "Мария теперь в друзьях";
        QTest::newRow("decline") << A::decline << "Заявка отклонена";
        QTest::newRow("remove") << A::remove << "Мария больше не в друзьях";
        QTest::newRow("subscribe") << A::subscribe << "Вы подписаны на Мария";
        QTest::newRow("unsubscribe") << A::unsubscribe << "Вы отписались от Мария";
        QTest::newRow("block") << A::block << "Мария заблокирован(а)";
        QTest::newRow("unblock") << A::unblock << "Мария разблокирован(а)";
    }

    void messages()
    {
        QFETCH(RelationshipAction, action);
        QTEST(RelationshipActions::message(action, QStringLiteral("Мария")), "text");
    }

    // Three answers to the same action: a refusal, a success with a relationship in the body, and
    // a success with no body. One people list and the requests are loaded beforehand, so there is
    // something that could fetch again.
    void runFetchesTheListsAgainOnlyAfterASuccess()
    {
        Fixture f;
        f.service.on("GET", "/friends/requests", FakeResponse::ok(requestsJson({1}, {}, 1)));
        f.servePeople({1, 2}, 2);
        f.service.on("POST", "/users/maria/subscription", FakeResponse::ok(relationshipJson("outgoing")));
        f.service.on("POST", "/users/oleg/subscription", FakeResponse::withStatus(500));
        // An answer without a relationship keeps what was expected.
        f.service.on("POST", "/users/ivan/subscription", FakeResponse::withStatus(204));
        QTRY_VERIFY(settled(f.requests().model()));
        auto people = f.people({QStringLiteral("anna")});
        QTRY_VERIFY(settled(people->model()));
        // Forgets the first loads, so every GET counted from here on is a refetch.
        f.service.clearLog();

        QVERIFY_THROWS_EXCEPTION(ApiException, await(f.actions().run(RelationshipAction::subscribe, "oleg")));
        // A refetch would be sent from the event loop, so a count of 0 taken straight after the
        // exception would prove nothing; the pause gives a wrong one time to show up.
        QTest::qWait(50);
        QCOMPARE(f.service.count("GET", "/friends/requests"), 0);
        QCOMPARE(f.service.count("GET", "/users/anna/friends"), 0);

        const Relationship answered = await(f.actions().run(RelationshipAction::subscribe, "maria"));
        QCOMPARE(answered.friendship, QStringLiteral("outgoing"));
        // Waited for and not compared at once, because the refetch may go out only after the
        // action has already returned its answer.
        QTRY_COMPARE(f.service.count("GET", "/friends/requests"), 1);
        QTRY_COMPARE(f.service.count("GET", "/users/anna/friends"), 1);

        // The third argument is the relationship the prediction starts from. With the empty 204,
        // run() hands back that prediction: "friends" becomes "outgoing" with a subscription, and
        // the mutual count of 4 comes through untouched.
        const Relationship kept =
            await(f.actions().run(RelationshipAction::subscribe, "ivan", relationship("friends")));
        QCOMPARE(kept.friendship, QStringLiteral("outgoing"));
        QVERIFY(kept.isSubscribed);
        QCOMPARE(kept.mutualFriendsCount, 4);
    }

    void equalQueriesShareOneListAndItsFilters()
    {
        Fixture f;
        f.servePeople({1, 2, 3}, 3);
        f.service.on("GET", "/users/anna/subscribers", FakeResponse::ok(Json{{"data", Json::array()}}));
        auto first = f.people({QStringLiteral("anna")});
        auto second = f.people({QStringLiteral("anna")});
        QCOMPARE(first.get(), second.get());
        // Search text, online flag and list id are part of the query, so this makes a list of its
        // own even for the same user. The spaces around the search text are there to be trimmed
        // before it is sent.
        auto filtered = f.people({QStringLiteral("anna"), PeopleTab::subscribers, QStringLiteral("  ма "), true, 5});
        QVERIFY(filtered.get() != first.get());
        QTRY_VERIFY(settled(first->model()));
        QTRY_VERIFY(settled(filtered->model()));
        // Two handles were taken for this query, yet the service was asked once.
        QCOMPARE(f.service.count("GET", "/users/anna/friends"), 1);
        QCOMPARE(idsOf(first->users()), QStringLiteral("1,2,3"));
        QCOMPARE(first->total(), 3);
        const LoggedRequest asked = *f.service.last("GET", "/users/anna/subscribers");
        QCOMPARE(asked.queryValue("q"), QStringLiteral("ма"));
        QCOMPARE(asked.queryValue("online"), QStringLiteral("1"));
        QCOMPARE(asked.queryValue("list_id"), QStringLiteral("5"));
    }

    void removingFromAPeopleListLowersTheTotalOnlyForAUserItHeld()
    {
        Fixture f;
        f.servePeople({1, 2, 3}, 10);
        auto people = f.people({QStringLiteral("anna")});
        // Before the list came there is nothing to take.
        QVERIFY(!people->remove(2));
        QTRY_VERIFY(settled(people->model()));
        QVERIFY(!people->remove(77));
        QCOMPARE(people->total(), 10);
        const auto taken = people->remove(2);
        // On failure QVERIFY leaves the test function, so the dereference further down is never
        // reached with nothing in it.
        QVERIFY(taken);
        QCOMPARE(idsOf(people->users()), QStringLiteral("1,3"));
        QCOMPARE(people->total(), 9);
        // The undo works from what remove() returned: user 2 goes back between 1 and 3, and the
        // total rises from 9 to 10.
        people->restore(*taken);
        QCOMPARE(idsOf(people->users()), QStringLiteral("1,2,3"));
        QCOMPARE(people->total(), 10);
    }

    // A page asked before a person was taken off still counts them: the
    // total goes without them, and a refusal that puts them back adds one
    // to the total that lacks them only.
    void aPageAskedBeforeARemovalCountsItOnce_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<qint64>("total");
        QTest::newRow("done") << false << qint64(9);
        QTest::newRow("refused") << true << qint64(10);
    }
    void aPageAskedBeforeARemovalCountsItOnce()
    {
        QFETCH(bool, refused);
        QFETCH(qint64, total);
        Fixture f;
        f.servePeople({1, 2, 3}, 10);
        auto people = f.people({QStringLiteral("anna")});
        QTRY_VERIFY(settled(people->model()));
        // The handler is looked up by a concrete path although it was registered with a
        // placeholder. It is copied first because the next statement replaces that very route; the
        // replacement gives the same answer 300 ms later.
        const Handler served = f.service.handlerFor("GET", "/users/anna/friends");
        f.service.on("GET", "/users/:username/friends", [served](const LoggedRequest &r) {
            FakeResponse answer = served(r);
            answer.delayMs = 300;
            return answer;
        });
        people->reload();
        // Makes sure the second request has reached the service before anyone is removed;
        // otherwise the page could be asked after the removal and the case would not arise.
        QTRY_COMPARE(f.service.count("GET", "/users/anna/friends"), 2);
        const auto taken = people->remove(2);
        QVERIFY(taken);
        QCOMPARE(people->total(), 9);
        // The late page still lists 1,2,3 with a total of 10. The list has to leave out user 2 and
        // count 9, neither showing 10 again nor subtracting twice and ending at 8.
        QTRY_VERIFY(settled(people->model()));
        QCOMPARE(idsOf(people->users()), QStringLiteral("1,3"));
        QCOMPARE(people->total(), 9);
        // The undo starts from 9 and must give 10; adding to the page's raw total would give 11.
        if (refused)
            people->restore(*taken);
        QCOMPARE(people->total(), total);
    }

    void requestsFeedTheBadgeAndTakeOnlyTheirOwnChangeBack()
    {
        Fixture f;
        f.service.on("GET", "/friends/requests", FakeResponse::ok(requestsJson({1, 2, 3}, {7}, 5)));
        FakeResponse refused = FakeResponse::withStatus(500);
        // Long enough for the decline, which is answered without delay, to finish while this
        // accept is still out.
        refused.delayMs = 150;
        f.service.on("POST", "/users/u1/friendship/accept", refused);
        f.service.on("POST", "/users/u2/friendship/decline", FakeResponse::ok(relationshipJson("none")));
        f.service.on("DELETE", "/users/u7/friendship", FakeResponse::ok(relationshipJson("none")));
        f.servePeople({1}, 1);
        RequestsController &requests = f.requests();
        QTRY_VERIFY(settled(requests.model()));
        QCOMPARE(requests.incomingCount(), 5);
        QCOMPARE(f.unread().requests(), 5);
        auto people = f.people({QStringLiteral("anna")});
        QTRY_VERIFY(settled(people->model()));
        f.service.clearLog();

        // Two changes overlap; the first fails after the second went through.
        auto accepting = requests.accept("u1");
        // Checked with no await in between, so the row must be gone by the time accept() returns
        // its pending result.
        QCOMPARE(idsOf(requests.incoming()), QStringLiteral("2,3"));
        // The first change moves the count from the service's figure to the rows held: three were
        // listed, one is gone, so 2 and not 5 - 1 = 4.
        QCOMPARE(requests.incomingCount(), 2);
        const Relationship declined = await(requests.decline("u2"));
        QCOMPARE(declined.friendship, QStringLiteral("none"));
        QCOMPARE(idsOf(requests.incoming()), QStringLiteral("3"));
        QCOMPARE(f.unread().requests(), 1);
        QVERIFY_THROWS_EXCEPTION(ApiException, await(accepting));
        // Only user 1 returns, and to the front. Putting back the whole list as it was before the
        // accept would also revive user 2, whose decline went through, and give 1,2,3.
        QCOMPARE(idsOf(requests.incoming()), QStringLiteral("1,3"));
        QCOMPARE(requests.incomingCount(), 2);
        QCOMPARE(f.unread().requests(), 2);

        // Withdrawing an outgoing request counts the incoming ones too.
        await(requests.cancel("u7"));
        QCOMPARE(idsOf(requests.outgoing()), QString());
        QCOMPARE(requests.incomingCount(), 2);

        // The requests keep their change; the other lists fetch again.
        QTRY_COMPARE(f.service.count("GET", "/users/anna/friends"), 2);
        QCOMPARE(f.service.count("GET", "/friends/requests"), 0);
    }

    // The list may lack someone whose request the service knows, so the action is sent all the
    // same. The empty 204 again leaves the predicted "friends" as the answer.
    void acceptingSomeoneTheListDoesNotHoldStillAsks()
    {
        Fixture f;
        f.service.on("GET", "/friends/requests", FakeResponse::ok(requestsJson({1}, {}, 4)));
        f.service.on("POST", "/users/stranger/friendship/accept", FakeResponse::withStatus(204));
        QTRY_VERIFY(settled(f.requests().model()));
        const Relationship answered = await(f.requests().accept("stranger"));
        QCOMPARE(answered.friendship, QStringLiteral("friends"));
        QCOMPARE(f.service.count("POST", "/users/stranger/friendship/accept"), 1);
        QCOMPARE(idsOf(f.requests().incoming()), QStringLiteral("1"));
        // Nobody was taken off, yet the count still goes from the reported 4 to the single row
        // held.
        QCOMPARE(f.requests().incomingCount(), 1);
    }

    void suggestionsAndBlockedPutBackOnlyWhomTheyTook()
    {
        Fixture f;
        // The third user has no user name, which the first step below relies on.
        Json three = Json::array({userJson(1, "u1"), userJson(2, "u2"), userJson(3)});
        f.service.on("GET", "/friends/suggestions", FakeResponse::ok(Json{{"data", three}}));
        f.service.on("GET", "/me/blocked", FakeResponse::ok(Json{{"data", three}}));
        FakeResponse refused = FakeResponse::withStatus(422, Json{{"message", "Нельзя."}});
        // Keeps both refusals out long enough to look at the lists while user 1 is missing from
        // them.
        refused.delayMs = 100;
        f.service.on("POST", "/users/u1/friendship", refused);
        f.service.on("POST", "/users/u2/friendship", FakeResponse::ok(relationshipJson("outgoing")));
        f.service.on("DELETE", "/users/u1/block", refused);
        f.service.on("DELETE", "/users/u2/block", FakeResponse::withStatus(204));

        auto suggestions = f.container->acquire(suggestionsProvider, std::monostate{});
        auto blocked = f.container->acquire(blockedProvider, std::monostate{});
        QTRY_VERIFY(settled(suggestions->model()));
        QTRY_VERIFY(settled(blocked->model()));
        f.service.clearLog();

        // Nobody to ask without a user name.
        await(suggestions->add(User::fromJson(userJson(3))));
        await(blocked->unblock(User::fromJson(userJson(3))));
        QCOMPARE(f.service.requests().size(), 0);
        QCOMPARE(idsOf(suggestions->users()), QStringLiteral("1,2,3"));

        auto adding = suggestions->add(User::fromJson(userJson(1, "u1")));
        auto unblocking = blocked->unblock(User::fromJson(userJson(1, "u1")));
        QCOMPARE(idsOf(suggestions->users()), QStringLiteral("2,3"));
        QCOMPARE(idsOf(blocked->users()), QStringLiteral("2,3"));
        QVERIFY_THROWS_EXCEPTION(ApiException, await(adding));
        QVERIFY_THROWS_EXCEPTION(ApiException, await(unblocking));
        QCOMPARE(idsOf(suggestions->users()), QStringLiteral("1,2,3"));
        QCOMPARE(idsOf(blocked->users()), QStringLiteral("1,2,3"));
        // A refusal puts the person back locally and does not make the list fetch again.
        QCOMPARE(f.service.count("GET", "/friends/suggestions"), 0);

        await(suggestions->add(User::fromJson(userJson(2, "u2"))));
        await(blocked->unblock(User::fromJson(userJson(2, "u2"))));
        // Each success fetches both lists again.
        QTRY_COMPARE(f.service.count("GET", "/friends/suggestions"), 2);
        QTRY_COMPARE(f.service.count("GET", "/me/blocked"), 2);
    }

    void onboardingDismissesAtOnceAndBackOnRefusal()
    {
        Fixture f;
        const Json checklist{{"steps", Json::array({{{"key", "avatar"}, {"title", "Фото"}, {"done", true}},
                                                    {{"key", "friends"}, {"title", "Друзья"}, {"done", false}}})},
                             {"done_count", 1}};
        FakeResponse slow = FakeResponse::ok(checklist);
        // Leaves the checklist on its way while the first dismissal is made.
        slow.delayMs = 300;
        f.service.on("GET", "/me/onboarding", slow);
        f.service.on("POST", "/me/onboarding/dismiss", FakeResponse::withStatus(500));
        OnboardingController &onboarding = f.container->read(onboardingProvider);
        // Before the checklist came the request still goes out.
        QVERIFY_THROWS_EXCEPTION(ApiException, await(onboarding.dismiss()));
        QCOMPARE(f.service.count("POST", "/me/onboarding/dismiss"), 1);
        QTRY_VERIFY(onboarding.state().hasValue());
        // The refused dismissal must leave no trace: the checklist that arrived is shown.
        QVERIFY(onboarding.state().value->shouldShow());

        f.service.on("POST", "/me/onboarding/dismiss", FakeResponse::withStatus(204));
        auto dismissing = onboarding.dismiss();
        // Checked before the answer is awaited: the card is hidden at once, and the 204 afterwards
        // only confirms it.
        QVERIFY(!onboarding.state().value->shouldShow());
        await(dismissing);
        QVERIFY(!onboarding.state().value->shouldShow());

        // A reload shows no loading step: the checklist stays meanwhile.
        auto reloading = onboarding.reload();
        QVERIFY(!onboarding.state().isLoading());
        await(reloading);
    }

    // A reload on its way when the card is hidden was asked for before the
    // service heard of it: its checklist still comes hidden, unless the
    // service refused to hide it.
    void aDismissalOutlivesAReloadOnItsWay_data()
    {
        QTest::addColumn<int>("status");
        // Delay of the dismissal's answer in milliseconds, to be read against the 250 ms of the
        // checklist: 0 lands before it, 500 after it.
        QTest::addColumn<int>("delay");
        QTest::addColumn<bool>("shown");
        QTest::newRow("hidden before the checklist lands") << 204 << 0 << false;
        QTest::newRow("hidden after the checklist lands") << 204 << 500 << false;
        QTest::newRow("refused after the checklist lands") << 500 << 500 << true;
    }

    void aDismissalOutlivesAReloadOnItsWay()
    {
        QFETCH(int, status);
        QFETCH(int, delay);
        QFETCH(bool, shown);
        Fixture f;
        const Json checklist{{"steps", Json::array({{{"key", "friends"}, {"title", "Друзья"}, {"done", false}}})},
                             {"is_dismissed", false}};
        f.service.on("GET", "/me/onboarding", FakeResponse::ok(checklist));
        OnboardingController &onboarding = f.container->read(onboardingProvider);
        QTRY_VERIFY(onboarding.state().hasValue());
        FakeResponse slow = FakeResponse::ok(checklist);
        slow.delayMs = 250;
        f.service.on("GET", "/me/onboarding", slow);
        FakeResponse answer = FakeResponse::withStatus(status);
        answer.delayMs = delay;
        f.service.on("POST", "/me/onboarding/dismiss", answer);
        // The order is the case itself: the reload has to be started first, so its checklist is
        // the older of the two.
        auto reloading = onboarding.reload();
        auto dismissing = onboarding.dismiss();
        QVERIFY(!onboarding.state().value->shouldShow());
        await(std::move(reloading));
        // The checklist has landed saying it is not dismissed, and in the rows with 500 ms the
        // dismissal is still unanswered. The card stays hidden in all of them, including the one
        // about to be refused.
        QVERIFY(!onboarding.state().value->shouldShow());
        // Only the refused row throws. The exception is swallowed because the comparison below
        // decides the row, by what is shown once both answers are in.
        try {
            await(std::move(dismissing));
        } catch (const ApiException &) {
        }
        QCOMPARE(onboarding.state().value->shouldShow(), shown);
    }

    // Differs from acting while the first load is still out: here the load has failed, so there is
    // no list to change. The actions fail with an ApiException of their own and nothing reaches
    // the service.
    void actionsOnAListThatNeverLoadedSendNothing()
    {
        Fixture f;
        f.service.on("GET", "/friends/requests", FakeResponse::withStatus(500));
        f.service.on("GET", "/friends/suggestions", FakeResponse::withStatus(500));
        f.service.on("GET", "/me/onboarding", FakeResponse::withStatus(500));
        RequestsController &requests = f.requests();
        auto suggestions = f.container->acquire(suggestionsProvider, std::monostate{});
        OnboardingController &onboarding = f.container->read(onboardingProvider);
        QTRY_VERIFY(requests.model()->error().has_value());
        QTRY_VERIFY(suggestions->model()->error().has_value());
        QTRY_VERIFY(onboarding.state().hasError());
        f.service.clearLog();

        QVERIFY_THROWS_EXCEPTION(ApiException, await(requests.accept("u1")));
        QVERIFY_THROWS_EXCEPTION(ApiException, await(suggestions->add(User::fromJson(userJson(1, "u1")))));
        QVERIFY_THROWS_EXCEPTION(ApiException, await(onboarding.dismiss()));
        // Counts requests of every kind, so neither an action nor a refetch after it may have gone
        // out.
        QCOMPARE(f.service.requests().size(), 0);
    }

    // A request answered while the badge's poll is out: the poll's answer,
    // asked before, still lists it and counts it; it stays answered, and
    // the badge counts it no more.
    void aRequestAnsweredDuringAPollStaysAnswered()
    {
        Fixture f;
        f.service.on("GET", "/friends/requests", FakeResponse::ok(requestsJson({1, 2}, {}, 2)));
        f.service.on("POST", "/users/u1/friendship/accept", FakeResponse::ok(relationshipJson("friends")));
        RequestsController &requests = f.requests();
        QTRY_VERIFY(settled(requests.model()));
        FakeResponse polled = FakeResponse::ok(requestsJson({1, 2}, {}, 2));
        polled.delayMs = 300;
        f.service.on("GET", "/friends/requests", polled);
        requests.refreshUnlessLoading();
        // The poll must be out before the accept, so that its answer is the outdated one.
        QTRY_COMPARE(f.service.count("GET", "/friends/requests"), 2);
        await(requests.accept("u1"));
        QCOMPARE(f.unread().requests(), 1);
        // Lets the outdated answer land. It lists 1,2 with a count of 2; the list must keep user 2
        // alone, and the badge must stay at the 1 it already showed.
        QTRY_VERIFY(!requests.model()->refreshing());
        QCOMPARE(idsOf(requests.incoming()), QStringLiteral("2"));
        QCOMPARE(requests.incomingCount(), 1);
        QCOMPARE(f.unread().requests(), 1);
    }

    // A failed refresh is not an empty answer: both the rows and the count from the last good load
    // stay.
    void aFailedPollKeepsTheBadge()
    {
        Fixture f;
        f.service.on("GET", "/friends/requests", FakeResponse::ok(requestsJson({1, 2}, {}, 2)));
        QTRY_VERIFY(settled(f.requests().model()));
        f.service.on("GET", "/friends/requests", FakeResponse::withStatus(503));
        f.requests().reload();
        QTRY_VERIFY(!f.requests().model()->refreshing());
        QCOMPARE(f.unread().requests(), 2);
        QCOMPARE(idsOf(f.requests().incoming()), QStringLiteral("1,2"));
    }

    void aTotalOfNoneStaysNoneThroughAnUndo()
    {
        Fixture f;
        // The service reports 0 while listing two people. Taking one off stops at 0 and does not
        // go to -1, and the undo may add back only what was really subtracted, or the total would
        // end at 1.
        f.servePeople({1, 2}, 0);
        auto people = f.people({QStringLiteral("anna")});
        QTRY_VERIFY(settled(people->model()));
        const auto taken = people->remove(1);
        QVERIFY(taken);
        QCOMPARE(people->total(), 0);
        people->restore(*taken);
        QCOMPARE(people->total(), 0);
        QCOMPARE(idsOf(people->users()), QStringLiteral("1,2"));
    }

    void signOutDropsEveryList()
    {
        Fixture f;
        f.service.on("GET", "/friends/requests", FakeResponse::ok(requestsJson({1, 2}, {}, 2)));
        f.service.on("GET", "/me/onboarding", FakeResponse::ok(Json{{"steps", Json::array()}}));
        f.service.on("GET", "/interests", FakeResponse::ok(Json{{"data", Json::array({{{"id", 1}, {"name", "Кино"}}})}}));
        f.servePeople({1}, 1);
        QTRY_VERIFY(settled(f.requests().model()));
        // Read only to bring the two controllers into being, so there is something for the
        // sign-out to drop.
        f.container->read(onboardingProvider);
        f.container->read(interestsProvider);
        // The handle is a temporary that ends with this statement. The QPointer watches the
        // controller without owning it and turns null once it is destroyed.
        QPointer<PeopleController> people = f.people({QStringLiteral("anna")}).get();
        QTRY_COMPARE(f.unread().requests(), 2);

        f.container->dropAccountState();
        QVERIFY(!f.container->exists(requestsProvider));
        QVERIFY(!f.container->exists(onboardingProvider));
        QVERIFY(!f.container->exists(interestsProvider));
        QVERIFY(!f.container->exists(friendsSyncProvider));
        QVERIFY(!f.container->exists(peopleProvider, PeopleQuery{QStringLiteral("anna")}));
        // Waited for, so a deletion left to the event loop counts as well.
        QTRY_VERIFY(people.isNull());
    }
};

// Runs with an event loop, which the waits and awaited answers need, but without a GUI
// application, so no display is required.
QTEST_GUILESS_MAIN(TestFriendsControllers)
#include "tst_friends_controllers.moc"
