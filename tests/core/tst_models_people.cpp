/*
 * Checks how the people and notification models turn service JSON into values, which odd input
 * they tolerate, and which they reject with FormatError. Most tests feed a JSON text through
 * parse() into a model's fromJson and compare the resulting fields; the copyWith tests then change
 * one part and check that the rest survives. Table tests come in pairs: Qt Test runs X once for
 * each row that X_data adds, and QFETCH pulls the row's columns by name. The one piece of shared
 * state is the base URL override, set before the tests run because avatar paths are resolved
 * against it.
 */
#include "core/models/notification.h"
#include "core/models/people.h"

#include "core/config/env.h"

#include <QTest>

using namespace pelm;

namespace {

// The bytes go to the parser unchanged, so the UTF-8 Cyrillic and emoji in the test texts reach
// the models intact.
Json parse(const QByteArray &text)
{
    return Json::parse(text.toStdString());
}

// Picks a model by the name used in the strictKeysFail rows and drops the result, since that test
// cares only whether reading throws. A new reader name needs a branch here. The function has to
// stay void because QFAIL expands to a plain return, which leaves this helper and not the calling
// test.
void readAs(const QString &reader, const Json &json)
{
    if (reader == QLatin1String("notification"))
        AppNotification::fromJson(json);
    else if (reader == QLatin1String("friendList"))
        FriendList::fromJson(json);
    else if (reader == QLatin1String("requests"))
        FriendRequests::fromJson(json);
    else if (reader == QLatin1String("people"))
        PeopleList::fromJson(json);
    else if (reader == QLatin1String("onboarding"))
        Onboarding::fromJson(json);
    else if (reader == QLatin1String("interest"))
        Interest::fromJson(json);
    else
        QFAIL("unknown reader");
}

// Builds a request without JSON for the copyWith test. Only the user's id and name are set, so
// request(2) has the name "u2" and the other fields keep their defaults.
FriendRequest request(qint64 id)
{
    FriendRequest r;
    r.user.id = id;
    r.user.name = QStringLiteral("u%1").arg(id);
    return r;
}

} // namespace

// Qt Test finds the tests through the meta-object, so a test has to be a private slot; a plain
// member function would compile and never run.
class TestModelsPeople : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase once, before the first test. Without the override, the expected
    // avatar address in notificationFullAnswer would depend on the configured environment.
    void initTestCase() { Env::overrideBaseUrl(QStringLiteral("https://pelm.test")); }

    void notificationFullAnswer()
    {
        // The input mixes types on purpose: the actor's id is text and "read" is the number 1, and
        // both must still be read, as 3 and true.
        const AppNotification n = AppNotification::fromJson(parse(R"({
            "id": "b2c1", "type": "comment", "text": "Аня ответила вам", "url": "/posts/5",
            "actor": {"id": "3", "name": "Аня", "username": "anya", "avatar_url": "/u/3.png"},
            "target": {"type": "post", "id": 5, "key": "k", "url": "/posts/5", "community_slug": "club"},
            "read": 1, "read_at": "2025-03-05T14:07:00Z", "created_at": "2025-03-05T14:00:00Z"
        })"));
        QCOMPARE(n.id, QStringLiteral("b2c1"));
        QCOMPARE(n.type, QStringLiteral("comment"));
        QCOMPARE(n.text, QStringLiteral("Аня ответила вам"));
        QCOMPARE(n.url, QStringLiteral("/posts/5"));
        QCOMPARE(n.actor->id, 3);
        QCOMPARE(n.actor->name, QStringLiteral("Аня"));
        // Only the avatar path is made absolute: "/u/3.png" gains the base URL, while the
        // notification's and the target's "/posts/5" stay relative.
        QCOMPARE(n.actor->avatarUrl, QStringLiteral("https://pelm.test/u/3.png"));
        QCOMPARE(n.actor->initial(), QStringLiteral("А"));
        QCOMPARE(n.target.type, QStringLiteral("post"));
        QCOMPARE(n.target.id, 5);
        QCOMPARE(n.target.key, QStringLiteral("k"));
        QCOMPARE(n.target.url, QStringLiteral("/posts/5"));
        QCOMPARE(n.target.communitySlug, QStringLiteral("club"));
        QVERIFY(n.read);
        // The expected time is built in UTC to match the "Z" suffix, so the result doesn't depend
        // on the machine's time zone.
        QCOMPARE(*n.readAt, QDateTime(QDate(2025, 3, 5), QTime(14, 7), Qt::UTC));
        QVERIFY(n.createdAt);
    }

    void notificationDefaults()
    {
        const AppNotification n = AppNotification::fromJson(parse("{}"));
        QCOMPARE(n.id, QString());
        QVERIFY(!n.type && !n.text && !n.url && !n.actor);
        // With neither a target nor a url in the JSON, the fallback target equals a
        // default-constructed one, whose type is "url" and whose url is unset.
        QCOMPARE(n.target, NotificationTarget());
        QCOMPARE(n.target.type, QStringLiteral("url"));
        QVERIFY(!n.target.url);
        QVERIFY(!n.read);
        QVERIFY(!n.readAt && !n.createdAt);
    }

    void notificationId_data()
    {
        // The column type must match what a row streams in exactly. A bare string literal is
        // stored as a QString, which is why the JSON values are wrapped in QByteArray and the
        // expected ones are not.
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("integer") << QByteArray("42") << "42";
        QTest::newRow("text") << QByteArray("\"abc\"") << "abc";
        QTest::newRow("real") << QByteArray("1.5") << "1.5";
        QTest::newRow("bool") << QByteArray("true") << "true";
        // A null id gives an empty string, the same as a missing one, and not the text "null".
        QTest::newRow("null") << QByteArray("null") << "";
    }
    void notificationId()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, expected);
        // The row's value is spliced in raw, so text rows must bring their own JSON quotes.
        QCOMPARE(AppNotification::fromJson(parse("{\"id\": " + value + "}")).id, expected);
    }

    void fallbackTarget_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("url"); // empty: none
        QTest::newRow("no target, url") << QByteArray(R"({"url": "/feed"})") << "url" << "/feed";
        QTest::newRow("no target, no url") << QByteArray("{}") << "url" << "";
        // A target that isn't an object counts as absent: no error is raised, and the
        // notification's own url is used.
        QTest::newRow("target not an object") << QByteArray(R"({"target": "post", "url": "/x"})") << "url" << "/x";
        // Any object counts as a target, even one without a type. Its type defaults to "url", but
        // its url stays unset and "/x" is not borrowed from the notification.
        QTest::newRow("target without type") << QByteArray(R"({"target": {"id": 3}, "url": "/x"})") << "url" << "";
        QTest::newRow("target of its own") << QByteArray(R"({"target": {"type": "friend_requests"}, "url": "/x"})")
                                           << "friend_requests" << "";
    }
    void fallbackTarget()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, type);
        QFETCH(QString, url);
        const NotificationTarget t = AppNotification::fromJson(parse(json)).target;
        QCOMPARE(t.type, type);
        // An empty expected url means the optional must hold no value, so a target holding an
        // empty string would fail here.
        QCOMPARE(t.url.has_value(), !url.isEmpty());
        if (t.url)
            QCOMPARE(*t.url, url);
    }

    void markRead()
    {
        const AppNotification n = AppNotification::fromJson(parse(R"({"id": 1, "read": false, "text": "т"})"));
        // The copy changes the read flag and keeps the other content; the source object is const
        // and stays unread.
        const AppNotification r = n.copyWith(true);
        QVERIFY(r.read);
        QVERIFY(!r.readAt); // the read time is the service's
        QCOMPARE(r.text, n.text);
    }

    void actorInitial_data()
    {
        QTest::addColumn<QByteArray>("actor");
        QTest::addColumn<QString>("expected");
        // Leading blanks are skipped and the letter is upper-cased, so "  вика" gives "В".
        QTest::newRow("name after blanks") << QByteArray(R"({"name": "  вика"})") << "В";
        QTest::newRow("blank name") << QByteArray(R"({"name": "   "})") << "?";
        QTest::newRow("no name") << QByteArray("{}") << "?";
        // This emoji takes two UTF-16 units, so taking just the first QChar would give half a
        // character. The literal is not a raw string because the \x escapes have to be processed.
        QTest::newRow("emoji name") << QByteArray("{\"name\": \"\xF0\x9F\x98\x80 смайл\"}")
                                    << QString::fromUtf8("\xF0\x9F\x98\x80");
        // Three emoji held together by two zero-width joiners form one visible character of 8
        // UTF-16 units (3 × 2 + 2). The initial must keep the whole sequence, not just the first
        // code point.
        QTest::newRow("family emoji name")
            << QByteArray("{\"name\": \"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7\"}")
            << QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
    }
    void actorInitial()
    {
        QFETCH(QByteArray, actor);
        QFETCH(QString, expected);
        QCOMPARE(NotificationActor::fromJson(parse(actor)).initial(), expected);
    }

    // Each row puts a wrong type, or no value, where the reader allows no conversion. Errors
    // inside nested objects and list items must reach the caller too, instead of the item being
    // dropped.
    void strictKeysFail_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("notification type number") << "notification" << QByteArray(R"({"type": 1})");
        QTest::newRow("notification text number") << "notification" << QByteArray(R"({"text": 1})");
        QTest::newRow("notification url number") << "notification" << QByteArray(R"({"url": 1})");
        QTest::newRow("actor name number") << "notification" << QByteArray(R"({"actor": {"name": 1}})");
        QTest::newRow("actor username number") << "notification" << QByteArray(R"({"actor": {"username": 1}})");
        QTest::newRow("actor avatar number") << "notification" << QByteArray(R"({"actor": {"avatar_url": 1}})");
        QTest::newRow("target type number") << "notification" << QByteArray(R"({"target": {"type": 1}})");
        QTest::newRow("target key number") << "notification" << QByteArray(R"({"target": {"key": 1}})");
        QTest::newRow("target url number") << "notification" << QByteArray(R"({"target": {"url": 1}})");
        QTest::newRow("target slug number") << "notification" << QByteArray(R"({"target": {"community_slug": 1}})");
        QTest::newRow("friend list name number") << "friendList" << QByteArray(R"({"name": 1})");
        // A name is required for a user inside a request, whereas a friend list without one reads
        // as an empty name (see friendList).
        QTest::newRow("request without name") << "requests" << QByteArray(R"({"incoming": [{"id": 1}]})");
        // User ids are strict: 1.0 is refused although it is a whole number, and the next row
        // refuses "1" as text. The ids of friend lists, interests and notification actors do
        // accept text.
        QTest::newRow("request id real")
            << "requests" << QByteArray(R"({"outgoing": [{"id": 1.0, "name": "a"}]})");
        QTest::newRow("people user id text") << "people" << QByteArray(R"({"data": [{"id": "1", "name": "a"}]})");
        QTest::newRow("people meta tab number") << "people" << QByteArray(R"({"meta": {"tab": 1}})");
        QTest::newRow("people meta list name number")
            << "people" << QByteArray(R"({"meta": {"lists": [{"name": 2}]}})");
        QTest::newRow("step key number") << "onboarding" << QByteArray(R"({"steps": [{"key": 1}]})");
        QTest::newRow("step title number") << "onboarding" << QByteArray(R"({"steps": [{"title": 1}]})");
        QTest::newRow("step hint number") << "onboarding" << QByteArray(R"({"steps": [{"hint": 1}]})");
        QTest::newRow("step url number") << "onboarding" << QByteArray(R"({"steps": [{"url": 1}]})");
        QTest::newRow("interest name number") << "interest" << QByteArray(R"({"name": 1})");
        QTest::newRow("interest slug number") << "interest" << QByteArray(R"({"slug": 1})");
    }
    void strictKeysFail()
    {
        QFETCH(QString, reader);
        QFETCH(QByteArray, json);
        // Parsing happens inside the checked expression, but only FormatError passes; an exception
        // of another type fails the row.
        QVERIFY_THROWS_EXCEPTION(FormatError, readAs(reader, parse(json)));
    }

    void friendList()
    {
        // Member ids are read leniently, one by one: 1 stays, "2" becomes 2, 3.7 is cut to 3, and
        // null and "x" are dropped without an error, leaving {1, 2, 3}.
        const FriendList l = FriendList::fromJson(parse(
            R"({"id": "4", "name": "Семья", "members_count": 3, "member_ids": [1, "2", null, 3.7, "x"], "created_at": "2025-01-01"})"));
        QCOMPARE(l.id, 4);
        QCOMPARE(l.name, QStringLiteral("Семья"));
        QCOMPARE(l.membersCount, 3);
        QCOMPARE(l.memberIds, QList<qint64>({1, 2, 3}));
        QVERIFY(l.createdAt);
        // The count is passed separately from the ids here, unlike FriendRequests::copyWith, which
        // works it out from the list.
        const FriendList c = l.copyWith({9}, 1);
        QCOMPARE(c.memberIds, QList<qint64>({9}));
        QCOMPARE(c.membersCount, 1);
        QCOMPARE(c.name, l.name);
        QCOMPARE(c.createdAt, l.createdAt);

        const FriendList empty = FriendList::fromJson(parse("{}"));
        QCOMPARE(empty.id, 0);
        QCOMPARE(empty.name, QString());
        QCOMPARE(empty.membersCount, 0);
        QVERIFY(empty.memberIds.isEmpty());
    }

    void friendRequests_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("incoming");
        QTest::addColumn<int>("outgoing");
        // The count column is qint64 while the list sizes are int, so rows must write qint64(2); a
        // plain 2 would not match the column's type.
        QTest::addColumn<qint64>("incomingCount");
        // Without "incoming_count" the count is the length of the incoming list, here 2. The
        // outgoing_count of 9 must not leak into it.
        QTest::newRow("count from the list") << QByteArray(
            R"({"incoming": [{"id": 1, "name": "a"}, {"id": 2, "name": "b"}], "outgoing": [], "outgoing_count": 9})")
                                             << 2 << 0 << qint64(2);
        // A count from the service is kept even when it disagrees with the list, here 5 against
        // one item, so the list may hold fewer requests than the count says.
        QTest::newRow("service count wins") << QByteArray(R"({"incoming": [{"id": 1, "name": "a"}], "incoming_count": 5})")
                                            << 1 << 0 << qint64(5);
        QTest::newRow("count as text") << QByteArray(R"({"incoming_count": "3"})") << 0 << 0 << qint64(3);
        QTest::newRow("empty body") << QByteArray("{}") << 0 << 0 << qint64(0);
    }
    void friendRequests()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, incoming);
        QFETCH(int, outgoing);
        QFETCH(qint64, incomingCount);
        const FriendRequests r = FriendRequests::fromJson(parse(json));
        QCOMPARE(r.incoming.size(), incoming);
        QCOMPARE(r.outgoing.size(), outgoing);
        QCOMPARE(r.incomingCount, incomingCount);
        // Emptiness depends on the two lists, not the count: the "count as text" row has a count
        // of 3 and is still empty.
        QCOMPARE(r.isEmpty(), incoming == 0 && outgoing == 0);
    }

    void friendRequestReadsUserFromSameObject()
    {
        // The user's fields and the request's own fields sit side by side in one JSON object, and
        // both are read from it. The bare 3 in the list is not an object and is skipped, which
        // leaves one request.
        const FriendRequests r = FriendRequests::fromJson(parse(
            R"({"incoming": [{"id": 7, "name": "Гена", "mutual_friends_count": "4", "requested_at": "2025-03-05"}, 3]})"));
        QCOMPARE(r.incoming.size(), 1);
        const FriendRequest &q = r.incoming.first();
        QCOMPARE(q.user.id, 7);
        QCOMPARE(q.user.name, QStringLiteral("Гена"));
        QCOMPARE(q.mutualFriendsCount, 4);
        QVERIFY(q.requestedAt);
        QCOMPARE(FriendRequest::fromJson(parse(R"({"id": 1, "name": "a"})")).mutualFriendsCount, 0);
    }

    void friendRequestsCopy()
    {
        const FriendRequests r = FriendRequests::fromJson(parse(
            R"({"incoming": [{"id": 1, "name": "a"}, {"id": 2, "name": "b"}], "outgoing": [{"id": 3, "name": "c"}], "incoming_count": 5})"));
        // A list passed in replaces the old one, and the count follows it: the service's 5 gives
        // way to 1. The outgoing list is not given and stays.
        const FriendRequests one = r.copyWith(QList<FriendRequest>{request(2)});
        QCOMPARE(one.incoming.size(), 1);
        QCOMPARE(one.incomingCount, 1);
        QCOMPARE(one.outgoing.size(), 1);
        // std::nullopt means "keep this list", while an empty list means "clear it".
        const FriendRequests noOutgoing = r.copyWith(std::nullopt, QList<FriendRequest>{});
        QCOMPARE(noOutgoing.incoming.size(), 2);
        QCOMPARE(noOutgoing.incomingCount, 2); // always the list's length after a copy
        QVERIFY(noOutgoing.outgoing.isEmpty());
        // The empty lists are spelled out with their type because a bare {} could be taken as "no
        // value" and would keep the old lists.
        QVERIFY(r.copyWith(QList<FriendRequest>{}, QList<FriendRequest>{}).isEmpty());
    }

    void peopleList_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("friends");
        QTest::addColumn<int>("lists");
        QTest::newRow("no meta") << QByteArray(R"({"data": [{"id": 1, "name": "a"}]})") << "friends" << qint64(0)
                                 << qint64(0) << 0;
        // A meta of the wrong type falls back to the defaults instead of throwing, unlike a wrong
        // type inside a meta object, such as a numeric tab.
        QTest::newRow("meta not an object") << QByteArray(R"({"meta": "x"})") << "friends" << qint64(0) << qint64(0) << 0;
        // The total "12" is accepted as text, and the 5 among the lists is skipped, so one list
        // remains.
        QTest::newRow("full meta") << QByteArray(
            R"({"data": [], "meta": {"tab": "subscribers", "total": "12", "friends_count": 3, "subscribers_count": 12,
                "subscriptions_count": 1, "lists": [{"id": 1, "name": "Работа"}, 5]}})")
                                   << "subscribers" << qint64(12) << qint64(3) << 1;
    }
    void peopleList()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, tab);
        QFETCH(qint64, total);
        QFETCH(qint64, friends);
        QFETCH(int, lists);
        const PeopleList p = PeopleList::fromJson(parse(json));
        QCOMPARE(p.meta.tab, tab);
        QCOMPARE(p.meta.total, total);
        QCOMPARE(p.meta.friendsCount, friends);
        QCOMPARE(p.meta.lists.size(), lists);
        // Here the "friends" tab stands for rows that fell back to defaults, and the whole meta is
        // compared. A new row with that tab and its own counts would fail this check.
        if (tab == QLatin1String("friends"))
            QCOMPARE(p.meta, PeopleMeta::defaults());
    }

    void peopleListCopy()
    {
        const PeopleList p = PeopleList::fromJson(parse(
            R"({"data": [{"id": 1, "name": "a"}, {"id": 2, "name": "b"}], "meta": {"tab": "subscriptions", "total": 2, "friends_count": 7}})"));
        // The data and the meta are replaced independently, so the caller lowers the total itself,
        // here from 2 to 1. The tab and friends count carry over.
        const PeopleList fewer = p.copyWith(QList<User>{p.data.first()}, p.meta.copyWith(1));
        QCOMPARE(fewer.data.size(), 1);
        QCOMPARE(fewer.meta.total, 1);
        QCOMPARE(fewer.meta.tab, QStringLiteral("subscriptions"));
        QCOMPARE(fewer.meta.friendsCount, 7);
        // Keeping the data and leaving out the meta must give an equal object.
        QCOMPARE(p.copyWith(std::nullopt), p);
    }

    void onboarding_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("doneCount");
        QTest::addColumn<bool>("shown");
        // Without "done_count" the finished steps are counted: true counts, while a missing "done"
        // and 0 do not, giving 1 of 3.
        QTest::newRow("done counted from steps") << QByteArray(
            R"({"steps": [{"key": "avatar", "done": true}, {"key": "profile"}, {"key": "post", "done": 0}]})")
                                                 << qint64(1) << true;
        // The service's count wins unchecked: 4 is kept although there is only one step.
        QTest::newRow("service count wins") << QByteArray(R"({"steps": [{"key": "a"}], "done_count": 4})") << qint64(4)
                                            << true;
        QTest::newRow("no steps") << QByteArray(R"({"steps": []})") << qint64(0) << false;
        // Completion hides the block but doesn't raise the count, which stays 0 because the step
        // itself isn't marked done.
        QTest::newRow("complete") << QByteArray(R"({"steps": [{"key": "a"}], "is_complete": true})") << qint64(0)
                                  << false;
        // The flag arrives as the text "1" and must still be read as true.
        QTest::newRow("dismissed") << QByteArray(R"({"steps": [{"key": "a"}], "is_dismissed": "1"})") << qint64(0)
                                   << false;
    }
    void onboarding()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, doneCount);
        QFETCH(bool, shown);
        const Onboarding o = Onboarding::fromJson(parse(json));
        QCOMPARE(o.doneCount, doneCount);
        // The block shows only when there are steps and it is neither complete nor dismissed; the
        // last three rows each break one of these conditions.
        QCOMPARE(o.shouldShow(), shown);
        // Dismissing always hides it.
        QVERIFY(!o.copyWith(true).shouldShow());
        // Dismissing hides the block without dropping its steps.
        QCOMPARE(o.copyWith(true).steps, o.steps);
    }

    void onboardingStep()
    {
        // The text "true" also counts as done, next to the true and 0 used in the onboarding rows.
        const OnboardingStep s = OnboardingStep::fromJson(parse(
            R"({"key": "friends", "title": "Найдите друзей", "hint": "Подсказка", "done": "true", "url": "/x"})"));
        QCOMPARE(s.key, QStringLiteral("friends"));
        QCOMPARE(s.title, QStringLiteral("Найдите друзей"));
        QCOMPARE(s.hint, QStringLiteral("Подсказка"));
        QVERIFY(s.done);
        QCOMPARE(s.url, QStringLiteral("/x"));
        const OnboardingStep empty = OnboardingStep::fromJson(parse("{}"));
        QVERIFY(empty.key.isEmpty() && empty.title.isEmpty() && empty.hint.isEmpty() && !empty.done && !empty.url);
    }

    void interest()
    {
        const Interest i = Interest::fromJson(parse(R"({"id": "5", "name": "Музыка", "slug": "music"})"));
        QCOMPARE(i.id, 5);
        QCOMPARE(i.name, QStringLiteral("Музыка"));
        // A null slug is treated as missing and leaves a default Interest, while a number there is
        // an error (see strictKeysFail_data).
        QCOMPARE(Interest::fromJson(parse(R"({"slug": null})")), Interest());
    }
};

// Provides main() with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TestModelsPeople)
#include "tst_models_people.moc"
