// The stand-alone fake service's people, profiles and notifications, read
// through the client and the real record readers: every seed reads, and what
// a request changes shows on the next read, also in the feed and the inbox
// that share the people.
#include "core/models/notification.h"
#include "core/models/paginated.h"
#include "core/models/people.h"
#include "core/models/user.h"
#include "support/fake_messages.h"
#include "support/fake_people.h"
#include "support/fake_service.h"
#include "support/seeded_fake_fixture.h"
#include "support/test_support.h"

#include <QDate>
#include <QSet>
#include <QTest>

#include <memory>

using namespace pelm;
using namespace pelm::testing;

namespace {

// Puts people on top of the inbox in one fake service, both under the token "tk", so that a change
// made through one can be read through the other. The helpers read the service afresh on each call
// and keep nothing, so calling one before and after a request shows what that request changed.
struct SeededPeople : SeededFakeFixture {
    SeededPeople()
    {
        installSeededInbox(service, QStringLiteral("tk"));
        installPeople(service, annaBehind(QStringLiteral("tk")));
    }

    using SeededFakeFixture::get;
    // `path` asked with the query "a=1&b=2".
    Json get(const QString &path, const QString &query) { return get(query.isEmpty() ? path : path + QLatin1Char('?') + query); }

    // `tab` is the last part of the path: friends, subscribers or subscriptions. `query` is passed
    // on as it stands, so "list_id=5" asks for /users/…?list_id=5 under that tab.
    PeopleList people(const QString &username, const QString &tab, const QString &query = {})
    {
        return PeopleList::fromJson(get(QStringLiteral("/users/%1/%2").arg(username, tab), query));
    }
    // The own tab that lists `username`, empty when none does.
    QString ownTabOf(const QString &username)
    {
        // The tabs are tried in this order and the first match wins. An empty result means that
        // the viewer has no tie that a tab would show, as after a block.
        for (const QString &tab : {QStringLiteral("friends"), QStringLiteral("subscribers"), QStringLiteral("subscriptions")}) {
            for (const User &user : people(QStringLiteral("anna"), tab).data) {
                if (user.username == username)
                    return tab;
            }
        }
        return {};
    }
    FriendRequests requests() { return FriendRequests::fromJson(get(QStringLiteral("/friends/requests"))); }
    // Who asked and whom the viewer asked, as "in: 1,2; out: 3": the
    // requests without the presence they carry, which follows the clock.
    QString requestsBetween()
    {
        const FriendRequests now = requests();
        const auto ids = [](const QList<FriendRequest> &side) {
            QStringList out;
            for (const FriendRequest &request : side)
                out << QString::number(request.user.id);
            return out.join(QStringLiteral(","));
        };
        // The two-argument arg() fills %1 and %2 in one pass, and the next call fills %3 with the
        // incoming count. With the seeds the text ends in "; 3". A refused request is checked by
        // comparing this text before and after.
        return QStringLiteral("in: %1; out: %2; %3").arg(ids(now.incoming), ids(now.outgoing)).arg(now.incomingCount);
    }
    QStringList blocked()
    {
        QStringList out;
        for (const User &user : parseList(get(QStringLiteral("/me/blocked"))["data"], &User::fromJson))
            out << user.usernameOrEmpty();
        return out;
    }
    Paginated<AppNotification> notifications(int page, bool unread = false)
    {
        // Gives "page=2" or "page=1&unread=1". The unread filter is left out altogether when it is
        // not wanted.
        const QString query = QStringLiteral("page=%1").arg(page) + (unread ? QStringLiteral("&unread=1") : QString());
        return Paginated<AppNotification>::fromJson(get(QStringLiteral("/notifications"), query), &AppNotification::fromJson);
    }
    // -1 stands for a missing count. No real count equals it, so a reply without the key fails the
    // comparison instead of passing as zero.
    qint64 unreadCount() { return get(QStringLiteral("/notifications/unread-count")).value("count", qint64(-1)); }
    User me() { return User::fromJson(get(QStringLiteral("/me"))["data"]); }
    Onboarding onboarding() { return Onboarding::fromJson(get(QStringLiteral("/me/onboarding"))); }
};

// Someone without a user name becomes "", so the length and order of the list stay true to the
// answer.
QStringList usernames(const QList<User> &users)
{
    QStringList out;
    for (const User &user : users)
        out << user.usernameOrEmpty();
    return out;
}

QStringList usernames(const QList<FriendRequest> &requests)
{
    QStringList out;
    for (const FriendRequest &request : requests)
        out << request.user.usernameOrEmpty();
    return out;
}

// Friends, subscribers and subscriptions in that order, so "6/6/3" is the viewer's own.
QString counts(const PeopleMeta &meta)
{
    return QStringLiteral("%1/%2/%3").arg(meta.friendsCount).arg(meta.subscribersCount).arg(meta.subscriptionsCount);
}

} // namespace

class TestFakePeople : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    // A filter shortens the list but not the counts: with "online=1" two friends are listed and
    // the counts stay 6/6/3. Friend lists come with the viewer's own tabs alone, hence 2 for anna
    // and 0 for the others.
    void peopleListsAndTheirFilters_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("counts");
        QTest::addColumn<int>("lists");
        // Names in alphabetical order; "" is the friend without a user name.
        QTest::newRow("own friends") << "anna" << "friends" << ""
                                     << QStringList{"alexey", "", "kate", "maria", "natasha", "olga"} << "6/6/3" << 2;
        QTest::newRow("own friends online") << "anna" << "friends" << "online=1" << QStringList{"kate", "maria"}
                                            << "6/6/3" << 2;
        // "МАР" has to find Мария, so letter case must be folded for Cyrillic and not just for
        // ASCII.
        QTest::newRow("by name, any case") << "anna" << "friends" << "q=МАР" << QStringList{"maria"} << "6/6/3" << 2;
        QTest::newRow("by user name") << "anna" << "friends" << "q=KAT" << QStringList{"kate"} << "6/6/3" << 2;
        QTest::newRow("one friend list") << "anna" << "friends" << "list_id=5" << QStringList{"alexey", "natasha"}
                                         << "6/6/3" << 2;
        // An unknown list gives an empty page, not a refusal.
        QTest::newRow("a list of no one") << "anna" << "friends" << "list_id=99" << QStringList{} << "6/6/3" << 2;
        QTest::newRow("own subscribers, requests and the deleted one too")
            << "anna" << "subscribers" << ""
            << QStringList{"anton", "petr", "roman", "sveta", "deleted-119", "yulia"} << "6/6/3" << 2;
        QTest::newRow("own subscriptions, the sent request too")
            << "anna" << "subscriptions" << "" << QStringList{"vika", "dima", "sergey"} << "6/6/3" << 2;
        QTest::newRow("someone's friends, the viewer first")
            << "maria" << "friends" << ""
            << QStringList{"anna", "alexey", "dima", "kate", "igor", "olga", "pavel", "petr"} << "8/0/0" << 0;
        // The viewer's own subscription seen from the other side: vika has one subscriber, and it
        // is anna.
        QTest::newRow("someone the viewer follows") << "vika" << "subscribers" << "" << QStringList{"anna"} << "1/1/0"
                                                    << 0;
        QTest::newRow("someone who follows the viewer") << "petr" << "subscriptions" << "" << QStringList{"anna"}
                                                        << "2/0/1" << 0;
    }

    void peopleListsAndTheirFilters()
    {
        QFETCH(QString, username);
        QFETCH(QString, tab);
        QFETCH(QString, query);
        QFETCH(QStringList, listed);
        QFETCH(QString, counts);
        QFETCH(int, lists);
        SeededPeople f;
        const PeopleList page = f.people(username, tab, query);
        QCOMPARE(usernames(page.data), listed);
        QCOMPARE(page.meta.tab, tab);
        // The total equals the number of people listed, so it counts what the filter left, and
        // these lists fit in one page.
        QCOMPARE(page.meta.total, listed.size());
        // The fetched variable `counts` hides the function of that name, so the call needs the
        // leading :: to reach it.
        QCOMPARE(::counts(page.meta), counts);
        QCOMPARE(page.meta.lists.size(), lists);
        // Id 1 is the viewer, who appears in other people's lists and has no relationship to
        // herself.
        for (const User &user : page.data) {
            if (user.id == 1)
                continue;
            QVERIFY2(user.relationship, qPrintable(user.name));
            // The count is given twice, on the person and within the relationship, and both must
            // agree. -1 makes a missing one fail.
            QCOMPARE(user.mutualFriendsCount.value_or(-1), user.relationship->mutualFriendsCount);
            // Presence is expected of everyone but two: the deleted account and igor, who has
            // blocked the viewer.
            QVERIFY(user.isOnline || user.lastSeenAt || user.usernameOrEmpty() == QLatin1String("deleted-119")
                    || user.usernameOrEmpty() == QLatin1String("igor"));
        }
    }

    void ownFriendsCarryTheirLists()
    {
        SeededPeople f;
        const PeopleList friends = f.people("anna", "friends");
        QCOMPARE(friends.meta.lists.size(), 2);
        QCOMPARE(friends.meta.lists.at(0).name, QStringLiteral("Близкие"));
        for (const User &user : friends.data) {
            // The field has to be present for every friend, also for one who is in no list.
            QVERIFY(user.listIds);
            // Membership is stored on both sides, and they must match in both directions. A friend
            // carries list 4 exactly when list 4 names that friend.
            QCOMPARE(user.listIds->contains(4), friends.meta.lists.at(0).memberIds.contains(user.id));
        }
    }

    // The three 403 rows differ in their code and still give the person's name. The two 404 rows
    // give neither, so a deleted account looks the same as one that never existed.
    void profilesAndRefusals_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("a friend") << "maria" << 200 << "" << "Мария Иванова";
        QTest::newRow("the viewer herself") << "anna" << 200 << "" << "Анна Смирнова";
        QTest::newRow("blocked by the viewer") << "neighbour" << 403 << "blocked_by_me" << "Назойливый Сосед";
        QTest::newRow("has blocked the viewer") << "igor" << 403 << "blocked_by_them" << "Игорь Блоков";
        QTest::newRow("closed to all but friends") << "irina" << 403 << "profile_hidden" << "Ирина Зайцева";
        QTest::newRow("deleted") << "deleted-119" << 404 << "" << "";
        QTest::newRow("no one") << "nobody" << 404 << "" << "";
    }

    void profilesAndRefusals()
    {
        QFETCH(QString, username);
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, name);
        SeededPeople f;
        const QString path = QStringLiteral("/users/") + username;
        if (status == 200) {
            const User user = User::fromJson(f.get(path)["data"]);
            QCOMPARE(user.name, name);
            // These are optional fields, so this checks that the counts were sent, whatever their
            // values. A count of zero passes.
            QVERIFY(user.friendsCount && user.subscribersCount && user.subscriptionsCount && user.postsCount);
            QVERIFY(!user.interests.isEmpty());
            // The viewer's own profile is the one without a relationship.
            QCOMPARE(bool(user.relationship), username != QLatin1String("anna"));
            return;
        }
        // The friends tab has to refuse exactly as the profile does, or it would give away what
        // the profile hides.
        for (const QString &asked : {path, path + QStringLiteral("/friends")}) {
            const auto refused = f.refusal("GET", asked);
            QVERIFY(refused);
            QCOMPARE(refused->statusCode.value_or(0), status);
            QCOMPARE(refused->code.value_or(QString()), code);
            QVERIFY(!refused->message.isEmpty());
            const std::optional<Json> partial = refused->data();
            // A refusal with partial data yields the name it carries. One without data yields an
            // empty string, which is what the 404 rows expect.
            QCOMPARE(partial ? User::fromJson(*partial).name : QString(), name);
        }
    }

    void writingFollowsWhatTheProfileSays_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<bool>("canMessage");
        QTest::newRow("a friend") << "maria" << true;
        // Someone whose request is still unanswered can be written to, so friendship is not the
        // condition. sveta's case below comes from her own setting.
        QTest::newRow("a request to the viewer") << "petr" << true;
        QTest::newRow("writes to friends only") << "sveta" << false;
    }

    // The conversation screen opened by user name reads these.
    void writingFollowsWhatTheProfileSays()
    {
        QFETCH(QString, username);
        QFETCH(bool, canMessage);
        SeededPeople f;
        const User user = User::fromJson(f.get(QStringLiteral("/users/") + username)["data"]);
        QCOMPARE(user.relationship->canMessage, canMessage);
        // Rules out a block as the reason, so that a false canMessage for sveta stems from her
        // restriction to friends.
        QVERIFY(!user.relationship->hasBlockedMe && !user.relationship->isBlockedByMe);
    }

    void requestsAndSuggestions()
    {
        SeededPeople f;
        const FriendRequests requests = f.requests();
        QCOMPARE(usernames(requests.incoming), (QStringList{"petr", "roman", "yulia"}));
        QCOMPARE(usernames(requests.outgoing), QStringList{"sergey"});
        QCOMPARE(requests.incomingCount, 3);
        for (const FriendRequest &request : requests.incoming + requests.outgoing)
            QVERIFY(request.requestedAt);
        // The first incoming request is petr's, which has 2 mutual friends in the seeds.
        QCOMPARE(requests.incoming.first().mutualFriendsCount, 2);

        const QList<User> suggested = parseList(f.get("/friends/suggestions")["data"], &User::fromJson);
        QCOMPARE(usernames(suggested).first(), QStringLiteral("pavel"));
        QVERIFY(usernames(suggested).contains("max"));
        for (const User &user : suggested) {
            // Suggestions leave out people the viewer already has some tie with and those who have
            // blocked her.
            QVERIFY2(user.relationship->isNone() && !user.relationship->hasBlockedMe, qPrintable(user.name));
            // A block from the viewer's side is checked by name: neighbour is the person she has
            // blocked.
            QVERIFY(user.usernameOrEmpty() != QLatin1String("neighbour"));
        }
    }

    // Each row starts from the seeds: three incoming requests (petr, roman, yulia) and one
    // outgoing (sergey), so "in 3, out 1" means that the requests are untouched. `path` follows
    // /users/, `friendship` is what the answer says, and `tab` is the own tab the person ends up
    // in, empty for none.
    void relationshipChanges_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("friendship");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("requests");
        QTest::addColumn<bool>("blocked");
        QTest::newRow("accept a request") << "POST" << "petr/friendship/accept" << "friends" << "friends" << "in 2, out 1"
                                          << false;
        // Declining removes roman from the subscribers too, not just from the requests.
        QTest::newRow("decline a request") << "POST" << "roman/friendship/decline" << "none" << "" << "in 2, out 1"
                                           << false;
        // maria still follows the viewer, so the friendship reads "incoming", yet the requests
        // stay at three. Being a subscriber and having a request pending are kept apart.
        QTest::newRow("a removed friend stays a subscriber")
            << "DELETE" << "maria/friendship" << "incoming" << "subscribers" << "in 3, out 1" << false;
        QTest::newRow("withdraw a request") << "DELETE" << "sergey/friendship" << "none" << "" << "in 3, out 0" << false;
        QTest::newRow("send a request") << "POST" << "pavel/friendship" << "outgoing" << "subscriptions" << "in 3, out 2"
                                        << false;
        // Two requests that meet make a friendship, so yulia leaves the incoming side and nothing
        // is added to the outgoing one.
        QTest::newRow("ask someone who asked") << "POST" << "yulia/friendship" << "friends" << "friends"
                                               << "in 2, out 1" << false;
        // anton follows without a pending request. Following him back makes them friends and
        // leaves all three requests in place.
        QTest::newRow("follow a follower") << "POST" << "anton/subscription" << "friends" << "friends" << "in 3, out 1"
                                           << false;
        QTest::newRow("unfollow") << "DELETE" << "dima/subscription" << "none" << "" << "in 3, out 1" << false;
        QTest::newRow("block a friend") << "POST" << "kate/block" << "none" << "" << "in 3, out 1" << true;
        // Blocking settles a pending request as well: roman's is gone and the incoming count falls
        // from 3 to 2.
        QTest::newRow("block a request") << "POST" << "roman/block" << "none" << "" << "in 2, out 1" << true;
        QTest::newRow("unblock") << "DELETE" << "neighbour/block" << "none" << "" << "in 3, out 1" << false;
    }

    void relationshipChanges()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, friendship);
        QFETCH(QString, tab);
        QFETCH(QString, requests);
        QFETCH(bool, blocked);
        SeededPeople f;
        // "petr/friendship/accept" gives "petr", the person whose state is read back below.
        const QString username = path.section(QLatin1Char('/'), 0, 0);
        const Json answer = f.send(method, QStringLiteral("/users/") + path);
        QVERIFY(answer.contains("relationship"));
        const Relationship relationship = Relationship::fromJson(answer["relationship"]);
        QCOMPARE(relationship.friendship, friendship);
        QCOMPARE(relationship.isBlockedByMe, blocked);

        // From here on the state is read again through other routes, so an answer that merely
        // claimed the change would not pass.
        QCOMPARE(f.ownTabOf(username), tab);
        const FriendRequests after = f.requests();
        QCOMPARE(QStringLiteral("in %1, out %2").arg(after.incomingCount).arg(after.outgoing.size()), requests);
        QCOMPARE(f.blocked().contains(username), blocked);
        if (blocked) {
            const auto refused = f.refusal("GET", QStringLiteral("/users/") + username);
            QCOMPARE(refused->code.value_or(QString()), QStringLiteral("blocked_by_me"));
            // Out of the friend lists as well.
            const qint64 id = User::fromJson(*refused->data()).id;
            // A blocked person's profile is refused, so the id comes from the partial data of that
            // refusal. It must be gone from the members of the lists that remain.
            for (const FriendList &list : f.people("anna", "friends").meta.lists)
                QVERIFY(!list.memberIds.contains(id));
        } else {
            const User user = User::fromJson(f.get(QStringLiteral("/users/") + username)["data"]);
            // The profile read afterwards has to hold the same relationship, field by field, as
            // the answer to the change.
            QCOMPARE(*user.relationship, relationship);
        }
    }

    // A block in either direction gives 403 with a code that says whose it is. An action that
    // makes no sense gives 422, and a missing or deleted person 404, both without a code.
    void relationshipRefusals_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::newRow("who blocked the viewer") << "POST" << "igor/friendship" << 403 << "blocked_by_them";
        QTest::newRow("whom the viewer blocked") << "POST" << "neighbour/subscription" << 403 << "blocked_by_me";
        QTest::newRow("accept what was never asked") << "POST" << "vika/friendship/accept" << 422 << "";
        QTest::newRow("the viewer herself") << "POST" << "anna/friendship" << 422 << "";
        QTest::newRow("deleted") << "POST" << "deleted-119/friendship" << 404 << "";
        QTest::newRow("no one") << "POST" << "nobody/block" << 404 << "";
    }

    void relationshipRefusals()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, code);
        SeededPeople f;
        // Taken before the refused request, so the comparison afterwards shows that the requests
        // on both sides and their count stayed as they were.
        const QString before = f.requestsBetween();
        const auto refused = f.refusal(method, QStringLiteral("/users/") + path);
        QVERIFY(refused);
        QCOMPARE(refused->statusCode.value_or(0), status);
        QCOMPARE(refused->code.value_or(QString()), code);
        QCOMPARE(f.requestsBetween(), before);
        // Matters most for the row that accepts a request vika never made: she must stay someone
        // the viewer follows and not become a friend.
        QCOMPARE(f.ownTabOf("vika"), QStringLiteral("subscriptions"));
    }

    // Blocking and muting here reach the inbox and the feed too.
    void shuttingOutReachesTheInboxAndTheFeed()
    {
        SeededPeople f;
        // Conversation 1 is the one with maria, so a block made on her profile has to show there
        // as the reason why writing is closed.
        f.send("POST", "/users/maria/block");
        QCOMPARE(QString::fromStdString(f.get("/conversations/1")["data"].value("send_block", std::string())),
                 QStringLiteral("blocked_by_me"));
        f.send("DELETE", "/users/maria/block");
        // Lifting the block clears the reason again, so it follows the present relationship and is
        // not a mark left in the conversation.
        QVERIFY(f.get("/conversations/1")["data"]["send_block"].is_null());

        auto authors = [&f] {
            QStringList out;
            // The feed is held in a named variable for the length of the loop. Looping over a part
            // of the temporary answer would leave the loop with a destroyed object.
            const Json feed = f.get("/feed", "scope=all");
            for (const Json &post : feed["data"])
                out << QString::fromStdString(post["author"].value("username", std::string()));
            return out;
        };
        // dima has to be in the feed first, or his absence after the mute would prove nothing.
        QVERIFY(authors().contains("dima"));
        f.send("POST", "/users/dima/mute");
        QVERIFY(User::fromJson(f.get("/users/dima")["data"]).relationship->isMuted);
        QVERIFY(!authors().contains("dima"));
        f.send("DELETE", "/users/dima/mute");
        QVERIFY(!User::fromJson(f.get("/users/dima")["data"]).relationship->isMuted);
        QVERIFY(authors().contains("dima"));
    }

    void friendLists()
    {
        SeededPeople f;
        // The name is trimmed. Of {101, 999, 101, 110} the repeated 101 and the unknown 999 are
        // dropped without an error, which leaves {101, 110} and a count of 2.
        const FriendList created = FriendList::fromJson(
            f.send("POST", "/friend-lists", Json{{"name", "  Походы "}, {"user_ids", {101, 999, 101, 110}}})["data"]);
        QCOMPARE(created.name, QStringLiteral("Походы"));
        QCOMPARE(created.memberIds, (QList<qint64>{101, 110}));
        QCOMPARE(created.membersCount, 2);
        const QString at = QStringLiteral("/friend-lists/%1").arg(created.id);

        // olga is 103 and goes to the end, so the members keep the order in which they were added.
        QCOMPARE(FriendList::fromJson(f.send("POST", at + "/members/olga")["data"]).memberIds,
                 (QList<qint64>{101, 110, 103}));
        // vika is followed by the viewer but is no friend. Adding her by name is refused with a
        // message, unlike the unknown id above, which is passed over silently.
        QCOMPARE(f.refusal("POST", at + "/members/vika")->errorFor("username").value_or(QString()),
                 QStringLiteral("В список можно добавить только друзей."));
        // maria is 101, so {101, 110, 103} becomes {110, 103} and the rest keep their order.
        QCOMPARE(FriendList::fromJson(f.send("DELETE", at + "/members/maria")["data"]).memberIds,
                 (QList<qint64>{110, 103}));
        // Replaces the whole membership: 110 goes because it is not named, and the second 111 is
        // dropped, which leaves {111, 103}.
        QCOMPARE(FriendList::fromJson(f.send("PUT", at + "/members", Json{{"user_ids", {111, 103, 111}}})["data"]).memberIds,
                 (QList<qint64>{111, 103}));
        // A name of spaces is empty once trimmed and is refused, so the list keeps its old name
        // until the next request.
        QVERIFY(f.refusal("PATCH", at, Json{{"name", "   "}})->errorFor("name"));
        QCOMPARE(FriendList::fromJson(f.send("PATCH", at, Json{{"name", "Горы"}})["data"]).name, QStringLiteral("Горы"));

        const PeopleList members = f.people("anna", "friends", QStringLiteral("list_id=%1").arg(created.id));
        // The friends tab sorts by name, so natasha comes before olga whatever order the list
        // itself keeps.
        QCOMPARE(usernames(members.data), (QStringList{"natasha", "olga"}));
        QCOMPARE(members.meta.lists.last().name, QStringLiteral("Горы"));
        QVERIFY(members.data.first().listIds->contains(created.id));

        f.send("DELETE", at);
        const QList<FriendList> left = parseList(f.get("/friend-lists")["data"], &FriendList::fromJson);
        QCOMPARE(left.size(), 2);
        // Deleting the list a second time finds nothing, so an id does not stay valid after its
        // list is gone.
        QCOMPARE(f.refusal("DELETE", at)->statusCode.value_or(0), 404);
    }

    void notificationsPageAndLeadEverywhere()
    {
        SeededPeople f;
        const auto first = f.notifications(1);
        const auto second = f.notifications(2);
        // A full page holds 15, and the seeds reach into a second page without filling a third.
        // The total has to be the sum of both.
        QCOMPARE(first.data.size(), 15);
        QVERIFY(first.hasMore());
        QVERIFY(!second.data.isEmpty());
        QVERIFY(!second.hasMore());
        QCOMPARE(first.meta.total, first.data.size() + second.data.size());

        QSet<QString> ids;
        QSet<QString> targets;
        QSet<QString> days;
        QDateTime previous;
        for (const AppNotification &n : first.data + second.data) {
            ids.insert(n.id);
            targets.insert(n.target.type);
            QVERIFY2(!n.textOrEmpty().isEmpty() && n.createdAt, qPrintable(n.id));
            QVERIFY2(!n.target.urlOrEmpty().isEmpty(), qPrintable(n.id));
            // Equal times are allowed; just an older notification ahead of a newer one fails.
            // `previous` runs on across the page boundary, so the order is checked there too.
            QVERIFY2(previous.isNull() || *n.createdAt <= previous, "newest first");
            previous = *n.createdAt;
            // Days back from today in local time, so "0" is today and "1" yesterday. The seeds
            // have to cover both for the list to show two day headings.
            days.insert(QString::number(n.createdAt->toLocalTime().date().daysTo(QDate::currentDate())));
        }
        // Fewer ids than rows would mean a repeated id, for example one notification on both
        // pages.
        QCOMPARE(ids.size(), first.data.size() + second.data.size());
        // The seeds hold at least one notification for each kind of target named here, and none of
        // another kind.
        QCOMPARE(targets, (QSet<QString>{"user", "post", "conversation", "friend_requests", "community", "article",
                                         "reel", "event", "discussion", "url"}));
        QCOMPARE(days, (QSet<QString>{"0", "1"}));
        QCOMPARE(first.data.first().target.type, QStringLiteral("friend_requests"));

        const auto unread = f.notifications(1, true);
        const qint64 count = f.unreadCount();
        QVERIFY(count > 0);
        // The filtered list's total, its unread_count and the separate count route must all give
        // one number.
        QCOMPARE(unread.meta.total, count);
        QCOMPARE(unread.raw->value("unread_count", qint64(-1)), count);
        for (const AppNotification &n : unread.data)
            QVERIFY(!n.read);
    }

    void readMarks()
    {
        SeededPeople f;
        const qint64 before = f.unreadCount();
        // The second unread one, so that marking it shows the right notification is found by id
        // and not merely the first in the list.
        const AppNotification target = f.notifications(1, true).data.at(1);
        const QString path = QStringLiteral("/notifications/%1/read").arg(target.id);
        QCOMPARE(f.send("POST", path).value("unread_count", qint64(-1)), before - 1);
        // Marking the same notification again must not lower the count a second time: both answers
        // give one less than at the start.
        QCOMPARE(f.send("POST", path).value("unread_count", qint64(-1)), before - 1);
        QCOMPARE(f.unreadCount(), before - 1);
        bool shownRead = false;
        for (const AppNotification &n : f.notifications(1).data)
            shownRead = shownRead || (n.id == target.id && n.read && n.readAt);
        QVERIFY(shownRead);
        for (const AppNotification &n : f.notifications(1, true).data)
            QVERIFY(n.id != target.id);
        QCOMPARE(f.refusal("POST", "/notifications/no-such/read")->statusCode.value_or(0), 404);

        // Without an id the request marks everything, so the count falls to zero and the unread
        // list is empty.
        f.send("POST", "/notifications/read");
        QCOMPARE(f.unreadCount(), 0);
        QVERIFY(f.notifications(1, true).data.isEmpty());
    }

    void profileEdits()
    {
        SeededPeople f;
        // One request mixes the cases: a value to trim, a plain one, a null that clears the
        // gender, a date and a list of ids. Keys it does not name keep their values.
        const User edited = User::fromJson(f.send("PATCH", "/me/profile",
                                                  Json{{"first_name", " Аня "},
                                                       {"bio", "Новое о себе"},
                                                       {"gender", nullptr},
                                                       {"birthday", "1990-02-03"},
                                                       {"interest_ids", {3, 7}}})["data"]);
        // The first name is trimmed to "Аня" and joined with the last name already stored, so the
        // full name is derived and not sent.
        QCOMPARE(edited.name, QStringLiteral("Аня Смирнова"));
        QCOMPARE(edited.bio.value_or(QString()), QStringLiteral("Новое о себе"));
        QVERIFY(!edited.gender);
        QCOMPARE(edited.birthday->date(), QDate(1990, 2, 3));
        // Names and ids are returned in the same order: 3 goes with "Музыка" and 7 with
        // "Кулинария".
        QCOMPARE(edited.interests, (QStringList{"Музыка", "Кулинария"}));
        QCOMPARE(edited.interestIds, (QList<qint64>{3, 7}));
        // Untouched keys stay.
        QCOMPARE(edited.city.value_or(QString()), QStringLiteral("Москва"));

        // The change has to reach the viewer's own record and the public profile alike, not just
        // the answer to the edit.
        const User me = f.me();
        QCOMPARE(me.name, edited.name);
        QCOMPARE(me.bio, edited.bio);
        QCOMPARE(User::fromJson(f.get("/users/anna")["data"]).name, edited.name);
    }

    // Each body pairs one bad field with a valid "bio". The bio is there to show that a change is
    // taken as a whole or not at all.
    void profileRefusals_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("field");
        QTest::newRow("an empty first name") << QByteArray(R"({"first_name":"  ","bio":"x"})") << "first_name";
        // Without its spaces the user name has two letters, so the length is measured after
        // trimming.
        QTest::newRow("a short user name") << QByteArray(R"({"username":" ab ","bio":"x"})") << "username";
        QTest::newRow("a taken user name") << QByteArray(R"({"username":"maria","bio":"x"})") << "username";
        QTest::newRow("an unknown gender") << QByteArray(R"({"gender":"other","bio":"x"})") << "gender";
        QTest::newRow("a birthday to come") << QByteArray(R"({"birthday":"2999-01-01","bio":"x"})") << "birthday";
        // Interest 1 exists and 99 does not. One unknown id refuses the list, whereas friend lists
        // pass over unknown ids.
        QTest::newRow("an unknown interest") << QByteArray(R"({"interest_ids":[1,99],"bio":"x"})") << "interest_ids";
        QTest::newRow("a site without a scheme") << QByteArray(R"({"website":"anna.ru","bio":"x"})") << "website";
    }

    void profileRefusals()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, field);
        SeededPeople f;
        // The whole record is kept for the comparison at the end, which would catch a change in a
        // field that the request did not name.
        const User before = f.me();
        const auto refused = f.refusal("PATCH", "/me/profile", Json::parse(body.constData()));
        QVERIFY(refused);
        QCOMPARE(refused->statusCode.value_or(0), 422);
        QVERIFY(refused->errorFor(field));
        // Nothing of a refused change is kept, the valid "bio" neither.
        QCOMPARE(f.me(), before);
    }

    void pictures()
    {
        SeededPeople f;
        QVERIFY(!f.me().avatarUrl);
        // The first onboarding step is the avatar. It starts undone, follows the upload below and
        // goes back when the picture is deleted.
        QVERIFY(!f.onboarding().steps.first().done);
        const QByteArray picture = seededPicture(QStringLiteral("me"));
        MultipartForm form;
        form.files.append(MultipartFile{QStringLiteral("avatar"), picture, QStringLiteral("me.png")});
        const User withAvatar = User::fromJson(await(f.client->post("/me/avatar", form)).data["data"]);
        QVERIFY(withAvatar.avatarUrl);
        QCOMPARE(f.me().avatarUrl, withAvatar.avatarUrl);
        // Only the path of the address is needed, because the service registers its handlers by
        // path.
        const QString stored = QUrl(*withAvatar.avatarUrl).path();
        // Calls the registered handler directly, without the client, to compare the stored bytes
        // with those sent.
        QCOMPARE(f.service.handlerFor("GET", stored)(LoggedRequest{.method = "GET", .path = stored}).raw, picture);
        QCOMPARE(f.onboarding().steps.first().key, QStringLiteral("avatar"));
        QVERIFY(f.onboarding().steps.first().done);

        MultipartForm cover;
        // The cover is sent without a file name and is accepted all the same.
        cover.files.append(MultipartFile{QStringLiteral("cover"), picture, QString()});
        QVERIFY(User::fromJson(await(f.client->post("/me/cover", cover)).data["data"]).coverUrl);
        MultipartForm wrong;
        // The file is good but sits under "cover", so the avatar route reports its own field,
        // "avatar", as missing.
        wrong.files.append(MultipartFile{QStringLiteral("cover"), picture, QStringLiteral("c.png")});
        QVERIFY(awaitFailure<ApiException>(f.client->post("/me/avatar", wrong))->errorFor("avatar"));

        QVERIFY(!User::fromJson(f.send("DELETE", "/me/avatar")["data"]).avatarUrl);
        QVERIFY(!f.me().avatarUrl);
        // Deleting the avatar leaves the cover in place, so the two pictures are stored apart.
        QVERIFY(f.me().coverUrl);
        QVERIFY(!f.onboarding().steps.first().done);
        QVERIFY(!User::fromJson(f.send("DELETE", "/me/cover")["data"]).coverUrl);
    }

    void onboardingAndInterests()
    {
        SeededPeople f;
        const Onboarding checklist = f.onboarding();
        QVERIFY(checklist.steps.size() >= 5);
        QVERIFY(checklist.shouldShow());
        // The seeds leave the checklist partly done, the state in which it is worth showing.
        QVERIFY(checklist.doneCount > 0 && checklist.doneCount < checklist.steps.size());
        // At least one step has to lead to an address of its own, so that a client can be tried
        // with such a step too.
        bool outside = false;
        for (const OnboardingStep &step : checklist.steps) {
            QVERIFY(!step.title.isEmpty() && !step.hint.isEmpty());
            outside = outside || step.url;
        }
        QVERIFY(outside);
        f.send("POST", "/me/onboarding/dismiss");
        QVERIFY(f.onboarding().isDismissed);
        // Dismissing is enough to hide the checklist, even with steps still open.
        QVERIFY(!f.onboarding().shouldShow());

        const QList<Interest> interests = parseList(f.get("/interests")["data"], &Interest::fromJson);
        QCOMPARE(interests.size(), 12);
        QSet<qint64> ids;
        for (const Interest &interest : interests) {
            QVERIFY(!interest.name.isEmpty());
            ids.insert(interest.id);
        }
        // Twelve distinct ids for twelve interests, so an id sent in a profile edit names exactly
        // one of them.
        QCOMPARE(ids.size(), 12);
    }

    void aRequestWithoutTheViewerIsRefused()
    {
        SeededPeople f;
        // The people were installed for the token "tk". With another one the service knows no
        // viewer and has to answer 401, not an empty list.
        f.tokens->holdInMemory(QStringLiteral("someone-else"));
        QCOMPARE(f.refusal("GET", "/friends/requests")->statusCode.value_or(0), 401);
    }
};

// These tests need an event loop but no window, so a core application is enough.
QTEST_GUILESS_MAIN(TestFakePeople)
#include "tst_fake_people.moc"
