/*
 * Checks how a user record is read from the service's JSON and what is derived from it: the
 * handle, the initial, copies and the placeholder for a deleted account. Most tests parse a short
 * literal and compare fields one by one, sharing only the base URL set before they run. Together
 * they fix how strict each field is: some accept a number written as text or fall back to a
 * default, while others make the whole read throw. Tests with a _data twin run once for each row
 * that twin adds.
 */
#include "core/config/env.h"
#include "core/models/user.h"

#include <QTest>

using namespace pelm;

class TestModelsUser : public QObject {
    Q_OBJECT

    static Json parse(const char *text) { return Json::parse(text); }

private slots:
    // Qt Test calls this once before the tests. A relative "/a/1.jpg" is completed with this base,
    // so the avatar expected below depends on it.
    void initTestCase() { Env::overrideBaseUrl(QStringLiteral("https://pelm.test")); }

    void fullProfile()
    {
        // Odd types are mixed in on purpose: "14" as text, 15.0 as a real, null for a count, 1 for
        // a flag. Each must be read without throwing, and the unknown "extra" key must be ignored.
        const User u = User::fromJson(parse(R"({
            "id": 42, "name": "Анна Петрова", "username": "anna", "avatar_url": "/a/1.jpg",
            "cover_url": "https:\/\/cdn.test/c.jpg", "is_online": true, "last_seen_at": "2025-03-05T14:07:00Z",
            "friends_count": 10, "subscribers_count": 11, "subscriptions_count": 12, "posts_count": 13,
            "photos_count": "14", "reels_count": 15.0, "articles_count": null,
            "status": "Тут", "bio": "О себе", "city": "Пермь", "birthday": "1990-01-02",
            "interests": ["музыка", 7], "interest_ids": [1, "2", 3.0], "email": "a@b.ru",
            "is_email_verified": false, "indexable": true,
            "relationship": {"friendship": "friends", "is_subscribed": 1, "mutual_friends_count": "3"},
            "mutual_friends_count": 2, "list_ids": [1, "2", 3.0], "extra": {"ignored": true}
        })"));
        QCOMPARE(u.id, 42);
        QCOMPARE(u.name, QStringLiteral("Анна Петрова"));
        QCOMPARE(u.handle(), std::optional<QString>("@anna"));
        QCOMPARE(u.avatarUrl, std::optional<QString>("https://pelm.test/a/1.jpg"));
        // The raw string hands \/ to the JSON parser as it stands, which turns it into a plain
        // slash. An address that is already absolute gets no base in front.
        QCOMPARE(u.coverUrl, std::optional<QString>("https://cdn.test/c.jpg"));
        QVERIFY(u.isOnline);
        QVERIFY(u.lastSeenAt.has_value());
        QCOMPARE(u.friendsCount, std::optional<qint64>(10));
        QCOMPARE(u.postsCount, std::optional<qint64>(13));
        QCOMPARE(u.photosCount, std::optional<qint64>(14));
        QCOMPARE(u.reelsCount, std::optional<qint64>(15));
        QCOMPARE(u.articlesCount, std::nullopt);
        QCOMPARE(u.city, std::optional<QString>("Пермь"));
        QCOMPARE(u.interests, (QStringList{"музыка", "7"}));
        // The same array [1, "2", 3.0] is read in two ways: interest ids keep only the true
        // integer, giving {1}, while list ids convert all three, giving {1, 2, 3}.
        QCOMPARE(u.interestIds, (QList<qint64>{1}));
        QCOMPARE(u.listIds, std::optional<QList<qint64>>({1, 2, 3}));
        QCOMPARE(u.isEmailVerified, std::optional<bool>(false));
        QCOMPARE(u.indexable, std::optional<bool>(true));
        QVERIFY(u.relationship);
        QVERIFY(u.relationship->isFriend());
        QVERIFY(u.relationship->isSubscribed);
        // The count inside the relationship (3, from text) and the one on the user (2) are
        // separate fields; neither overwrites the other.
        QCOMPARE(u.relationship->mutualFriendsCount, 3);
        QCOMPARE(u.mutualFriendsCount, std::optional<qint64>(2));
    }

    void minimalUser()
    {
        const User u = User::fromJson(parse(R"({"id": 1, "name": "Ян"})"));
        QVERIFY(!u.isOnline);
        QVERIFY(u.interests.isEmpty());
        QVERIFY(u.interestIds.isEmpty());
        // A missing list_ids stays distinct from an empty list, whereas missing interests simply
        // read as empty.
        QCOMPARE(u.listIds, std::nullopt);
        QCOMPARE(u.relationship, std::nullopt);
        QCOMPARE(u.username, std::nullopt);
        QCOMPARE(u.handle(), std::nullopt);
        QCOMPARE(u.avatarUrl, std::nullopt);
        // "is_online" is true only for the JSON value true.
        QVERIFY(!User::fromJson(parse(R"({"id": 1, "name": "Ян", "is_online": 1})")).isOnline);
        // An empty username is still present, so the handle is a bare "@" and not an absent one.
        QCOMPARE(User::fromJson(parse(R"({"id": 1, "name": "Ян", "username": ""})")).handle(),
                 std::optional<QString>("@"));
        // A relationship that is not an object counts as absent. Once it is an object, a wrong
        // type inside it can throw, as the friendship row of failingReads shows.
        QCOMPARE(User::fromJson(parse(R"({"id": 1, "name": "Ян", "relationship": [1]})")).relationship, std::nullopt);
    }

    void failingReads_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("id as text") << QByteArray(R"({"id": "1", "name": "x"})");
        // Even a whole-valued real is refused for the id, though list_ids takes 3.0.
        QTest::newRow("id as real") << QByteArray(R"({"id": 1.0, "name": "x"})");
        QTest::newRow("name missing") << QByteArray(R"({"id": 1})");
        QTest::newRow("name as number") << QByteArray(R"({"id": 1, "name": 5})");
        // Counts differ in strictness: this one refuses text, while photos_count reads "14" as 14.
        QTest::newRow("friends_count as text") << QByteArray(R"({"id": 1, "name": "x", "friends_count": "12"})");
        QTest::newRow("posts_count as real") << QByteArray(R"({"id": 1, "name": "x", "posts_count": 1.5})");
        // The number 1 has three outcomes by field: it throws here, leaves is_online false, and
        // makes is_subscribed true.
        QTest::newRow("is_email_verified as 1") << QByteArray(R"({"id": 1, "name": "x", "is_email_verified": 1})");
        QTest::newRow("indexable as text") << QByteArray(R"({"id": 1, "name": "x", "indexable": "true"})");
        QTest::newRow("city as number") << QByteArray(R"({"id": 1, "name": "x", "city": 3})");
        QTest::newRow("avatar as object") << QByteArray(R"({"id": 1, "name": "x", "avatar_url": {}})");
        QTest::newRow("friendship as number")
            << QByteArray(R"({"id": 1, "name": "x", "relationship": {"friendship": 1}})");
    }

    void failingReads()
    {
        QFETCH(QByteArray, json);
        // Every row is well-formed JSON, so the error has to come from reading the fields. Another
        // exception type would fail the test.
        QVERIFY_THROWS_EXCEPTION(FormatError, User::fromJson(Json::parse(json.toStdString())));
    }

    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initial");
        QTest::newRow("cyrillic after spaces") << QStringLiteral("  анна") << QStringLiteral("А");
        QTest::newRow("spaces only") << QStringLiteral("   ") << QStringLiteral("?");
        // A flag is two code points, four UTF-16 units, so taking the first QChar or even the
        // first code point would cut it apart.
        QTest::newRow("flag") << QStringLiteral("🇷🇺 Россия") << QStringLiteral("🇷🇺");
        // Three emoji held together by two zero-width joiners, eight UTF-16 units in all, must
        // come back as one initial.
        QTest::newRow("family") << QStringLiteral("👨‍👩‍👧 Семья") << QStringLiteral("👨‍👩‍👧");
        // Upper-casing must keep the accent that follows the letter. The comparison is by code
        // units, so a precomposed É would not match.
        QTest::newRow("combining accent") << QStringLiteral("e\u0301lan") << QStringLiteral("E\u0301");
    }

    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, initial);
        User u;
        u.name = name;
        QCOMPARE(u.initial(), initial);
    }

    void placeholder()
    {
        const User &gone = User::deletedAccount();
        QCOMPARE(gone.id, 0);
        QCOMPARE(gone.name, QStringLiteral("Удалённый аккаунт"));
        QVERIFY(!gone.isOnline);
        QCOMPARE(gone.username, std::nullopt);
    }

    void relationships()
    {
        // An empty object is a valid relationship: no key is required, and each falls back to
        // none, false or 0.
        const Relationship empty = Relationship::fromJson(Json::object());
        QVERIFY(empty.isNone());
        QVERIFY(!empty.isSubscribed && !empty.isSubscriber && !empty.isBlockedByMe && !empty.hasBlockedMe
                && !empty.canMessage && !empty.isMuted);
        QCOMPARE(empty.mutualFriendsCount, 0);
        QVERIFY(Relationship::fromJson(parse(R"({"is_muted": "1"})")).isMuted);

        Relationship r = Relationship::fromJson(
            parse(R"({"friendship":"incoming","has_blocked_me":true,"can_message":true,"mutual_friends_count":4,"is_muted":true})"));
        QVERIFY(r.isIncoming());
        // Only the named member changes; the flags and the count checked next must carry over from
        // r.
        const Relationship friends = r.copyWith({.friendship = QStringLiteral("friends")});
        QVERIFY(friends.isFriend());
        QVERIFY(friends.hasBlockedMe && friends.canMessage && friends.isMuted);
        QCOMPARE(friends.mutualFriendsCount, 4);

        User u = User::fromJson(parse(R"({"id": 1, "name": "x", "friends_count": 3})"));
        const User copy = u.copyWith(friends, std::optional<qint64>(4));
        QCOMPARE(copy.relationship, std::optional<Relationship>(friends));
        QCOMPARE(copy.friendsCount, std::optional<qint64>(4));
        // Leaving out the second argument keeps the count. Getting 3 here also shows that the
        // earlier copy with 4 left u itself unchanged.
        QCOMPARE(u.copyWith(std::nullopt).friendsCount, std::optional<qint64>(3));
    }
};

QTEST_GUILESS_MAIN(TestModelsUser)
#include "tst_models_user.moc"
