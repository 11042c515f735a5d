/*
 * Checks how JSON answers turn into account settings, privacy settings, API token and app release
 * records, and how version strings compare and option values map to labels. Most checks are
 * data-driven: a slot ending in _data fills a table, and the slot of the same name runs once per
 * row. The row text goes through parse and then a fromJson reader, and the result is compared
 * field by field. Two outcomes are kept apart throughout: some odd input falls back to a default,
 * while other input must throw FormatError. The base URL is set before the first test, because an
 * avatar path is expected to be joined to it.
 */
#include "core/config/env.h"
#include "core/models/account.h"
#include "core/models/profile_options.h"

#include <QTest>

using namespace pelm;

namespace {

// Goes through std::string, so the row text reaches the JSON parser as UTF-8 bytes and the
// Cyrillic names survive unchanged.
Json parse(const QByteArray &text)
{
    return Json::parse(text.toStdString());
}

// Lets one table drive four readers by name. The records are dropped because the caller only
// watches for an exception. A new reader needs a branch here, otherwise its rows end in QFAIL.
void readAs(const QString &reader, const Json &json)
{
    if (reader == QLatin1String("settings"))
        AccountSettings::fromJson(json);
    else if (reader == QLatin1String("privacy"))
        PrivacySettings::fromJson(json);
    else if (reader == QLatin1String("token"))
        ApiTokenInfo::fromJson(json);
    else if (reader == QLatin1String("releases"))
        AppReleases::fromJson(json);
    else
        QFAIL("unknown reader");
}

} // namespace

// Qt Test runs the private slots in declaration order, and initTestCase comes before them all. The
// class has no fields, so nothing carries over from one test to the next except the base URL.
class TestModelsAccount : public QObject {
    Q_OBJECT
private slots:
    // The override must be in place before settingsFullAnswer reads a relative avatar path, since
    // the full address it expects starts with this host.
    void initTestCase() { Env::overrideBaseUrl(QStringLiteral("https://pelm.test")); }

    // Reads an answer with every section filled in, with a few odd values mixed in to show which
    // are skipped and which are read as off.
    void settingsFullAnswer()
    {
        const Json json = parse(R"({
            "notifications": {"friends": true, "comments": 1, "mentions": false},
            "digest_enabled": true,
            "privacy": {"profile_visibility": "friends", "message_privacy": "no_one",
                        "friends_visibility": "only_me", "indexable": false},
            "blocked_users": [{"id": 3, "name": "Ира"}, 7],
            "muted_users": [{"id": 4, "name": "Олег"}],
            "muted_communities": [{"id": 9, "name": "Клуб", "slug": "club", "avatar_url": "/a/9.png"}],
            "hidden_posts_count": 12,
            "push_public_key": "BPk"
        })");
        const AccountSettings s = AccountSettings::fromJson(json);
        QCOMPARE(s.notifications.value(QStringLiteral("friends")), true);
        // Only a real true switches a category on; 1 reads as off.
        QCOMPARE(s.notifications.value(QStringLiteral("comments")), false);
        // Categories that are off are stored as false, not dropped. This matters because a
        // category missing from the map counts as on, so dropping "comments" would switch it back
        // on.
        QCOMPARE(s.notifications.size(), 3);
        QVERIFY(s.notificationOn(QStringLiteral("friends")));
        QVERIFY(!s.notificationOn(QStringLiteral("comments")));
        QVERIFY(!s.notificationOn(QStringLiteral("mentions")));
        QVERIFY(s.notificationOn(QStringLiteral("reactions"))); // absent: on
        QVERIFY(s.digestEnabled);
        QCOMPARE(s.privacy.profileVisibility, QStringLiteral("friends"));
        QCOMPARE(s.privacy.messagePrivacy, QStringLiteral("no_one"));
        QCOMPARE(s.privacy.friendsVisibility, QStringLiteral("only_me"));
        QCOMPARE(s.privacy.indexable, false);
        // The list holds two entries, but the bare 7 is not an object and is skipped without
        // failing the whole answer.
        QCOMPARE(s.blockedUsers.size(), 1);
        QCOMPARE(s.blockedUsers.first().name, QStringLiteral("Ира"));
        QCOMPARE(s.mutedUsers.first().id, 4);
        QCOMPARE(s.mutedCommunities.size(), 1);
        QCOMPARE(s.mutedCommunities.first().id, 9);
        QCOMPARE(s.mutedCommunities.first().name, QStringLiteral("Клуб"));
        QCOMPARE(s.mutedCommunities.first().slug, QStringLiteral("club"));
        // "/a/9.png" is sent as a path and comes out joined to the overridden base URL.
        QCOMPARE(s.mutedCommunities.first().avatarUrl, QStringLiteral("https://pelm.test/a/9.png"));
        QCOMPARE(s.hiddenPostsCount, 12);
        QCOMPARE(s.pushPublicKey, QStringLiteral("BPk"));
    }

    // Both rows must lead to the same record: an answer with no keys, and one where the keys hold
    // the wrong kind of value.
    void settingsDefaults_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("empty object") << QByteArray("{}");
        // A section of the wrong shape reads as if it were absent: a list for notifications, text
        // for privacy, an object or a number where a user list belongs. The null count gives 0,
        // and the 1 for the digest is not true, so it stays off.
        QTest::newRow("wrong shapes") << QByteArray(
            R"({"notifications": [1], "privacy": "x", "blocked_users": {}, "muted_users": 3,
                "muted_communities": "y", "hidden_posts_count": null, "digest_enabled": 1})");
    }
    void settingsDefaults()
    {
        QFETCH(QByteArray, json);
        const AccountSettings s = AccountSettings::fromJson(parse(json));
        QVERIFY(s.notifications.isEmpty());
        QVERIFY(!s.digestEnabled);
        QCOMPARE(s.privacy, PrivacySettings::defaults());
        // The literal values are checked as well as defaults(), so a change to defaults() itself
        // also shows up here.
        QCOMPARE(s.privacy.profileVisibility, QStringLiteral("everyone"));
        QCOMPARE(s.privacy.messagePrivacy, QStringLiteral("everyone"));
        QCOMPARE(s.privacy.friendsVisibility, QStringLiteral("everyone"));
        QVERIFY(s.privacy.indexable);
        QVERIFY(s.blockedUsers.isEmpty());
        QVERIFY(s.mutedUsers.isEmpty());
        QVERIFY(s.mutedCommunities.isEmpty());
        QCOMPARE(s.hiddenPostsCount, 0);
        // A missing key leaves no value at all, which callers can tell apart from a key that was
        // sent.
        QVERIFY(!s.pushPublicKey);
    }

    // The digest is off unless the answer holds the JSON literal true. The quoted row shows that
    // the text "true" is not enough.
    void trueOnlyDigest_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("1") << QByteArray("1") << false;
        QTest::newRow("text true") << QByteArray("\"true\"") << false;
        QTest::newRow("null") << QByteArray("null") << false;
    }
    void trueOnlyDigest()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, expected);
        // The value is spliced in as raw JSON, so its quotes decide its type: the third row
        // becomes {"digest_enabled": "true"}, which is text.
        QCOMPARE(AccountSettings::fromJson(parse("{\"digest_enabled\": " + value + "}")).digestEnabled, expected);
    }

    // This flag leans the other way from the digest: only the JSON literal false turns it off, so
    // 0, "false", null and a missing key all leave the profile indexable.
    void indexable_data()
    {
        QTest::addColumn<QByteArray>("privacy");
        QTest::addColumn<bool>("expected");
        QTest::newRow("false") << QByteArray(R"({"indexable": false})") << false;
        QTest::newRow("0") << QByteArray(R"({"indexable": 0})") << true;
        QTest::newRow("text false") << QByteArray(R"({"indexable": "false"})") << true;
        QTest::newRow("null") << QByteArray(R"({"indexable": null})") << true;
        QTest::newRow("absent") << QByteArray("{}") << true;
        QTest::newRow("true") << QByteArray(R"({"indexable": true})") << true;
    }
    void indexable()
    {
        QFETCH(QByteArray, privacy);
        QFETCH(bool, expected);
        QCOMPARE(AccountSettings::fromJson(parse("{\"privacy\": " + privacy + "}")).privacy.indexable, expected);
    }

    // Null counts as zero here, but a real number or text for the same key throws; strictKeysFail
    // holds those rows.
    void hiddenPostsCount_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("integer") << QByteArray("3") << qint64(3);
        QTest::newRow("null") << QByteArray("null") << qint64(0);
    }
    void hiddenPostsCount()
    {
        QFETCH(QByteArray, value);
        QFETCH(qint64, expected);
        QCOMPARE(AccountSettings::fromJson(parse("{\"hidden_posts_count\": " + value + "}")).hiddenPostsCount,
                 expected);
    }

    // Each row puts a value of the wrong type, or leaves out a needed key, inside a section whose
    // shape is right. Such input must throw instead of falling back to a default, unlike the
    // wrongly shaped sections in settingsDefaults.
    void strictKeysFail_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QByteArray>("json");
        // 3.0 is equal to 3, but the parser stores it as a floating-point number, and this key
        // accepts only integers. The ids written as 1.0 and 5.0 further down fail for the same
        // reason.
        QTest::newRow("hidden count real") << "settings" << QByteArray(R"({"hidden_posts_count": 3.0})");
        QTest::newRow("hidden count text") << "settings" << QByteArray(R"({"hidden_posts_count": "3"})");
        QTest::newRow("push key number") << "settings" << QByteArray(R"({"push_public_key": 1})");
        QTest::newRow("privacy text key number")
            << "settings" << QByteArray(R"({"privacy": {"message_privacy": 1}})");
        // One bad entry of object shape fails the whole settings answer, whereas an entry that is
        // not an object, like the 7 in settingsFullAnswer, is skipped.
        QTest::newRow("muted community without id")
            << "settings" << QByteArray(R"({"muted_communities": [{"name": "x"}]})");
        QTest::newRow("muted community id text")
            << "settings" << QByteArray(R"({"muted_communities": [{"id": "1"}]})");
        QTest::newRow("muted community id real")
            << "settings" << QByteArray(R"({"muted_communities": [{"id": 1.0}]})");
        QTest::newRow("muted community slug number")
            << "settings" << QByteArray(R"({"muted_communities": [{"id": 1, "slug": 2}]})");
        QTest::newRow("muted community avatar number")
            << "settings" << QByteArray(R"({"muted_communities": [{"id": 1, "avatar_url": 2}]})");
        QTest::newRow("blocked user without name") << "settings" << QByteArray(R"({"blocked_users": [{"id": 1}]})");
        QTest::newRow("muted user id text")
            << "settings" << QByteArray(R"({"muted_users": [{"id": "1", "name": "a"}]})");
        QTest::newRow("profile visibility bool") << "privacy" << QByteArray(R"({"profile_visibility": true})");
        QTest::newRow("friends visibility number") << "privacy" << QByteArray(R"({"friends_visibility": 1})");
        // The id is required, but the name is not: token_data expects "api" when the name is
        // missing or null. A name that is present with the wrong type still throws.
        QTest::newRow("token without id") << "token" << QByteArray(R"({"name": "x"})");
        QTest::newRow("token id real") << "token" << QByteArray(R"({"id": 5.0})");
        QTest::newRow("token name number") << "token" << QByteArray(R"({"id": 5, "name": 7})");
        QTest::newRow("release version number") << "releases" << QByteArray(R"({"windows": {"version": 140}})");
        QTest::newRow("release url number") << "releases" << QByteArray(R"({"android": {"url": 1}})");
    }
    void strictKeysFail()
    {
        QFETCH(QString, reader);
        QFETCH(QByteArray, json);
        // Only FormatError, or a type derived from it, passes. Any other exception, or none, fails
        // the row.
        QVERIFY_THROWS_EXCEPTION(FormatError, readAs(reader, parse(json)));
    }

    // Covers the path from defaults through copyWith to JSON and back.
    void privacyToJsonAndCopy()
    {
        // Fields not named in the braces keep their old value. Setting indexable to false also
        // shows that a given false is told apart from a field left out.
        const PrivacySettings p = PrivacySettings::defaults().copyWith(
            {.indexable = false, .messagePrivacy = QStringLiteral("friends")});
        QCOMPARE(p.messagePrivacy, QStringLiteral("friends"));
        QCOMPARE(p.profileVisibility, QStringLiteral("everyone"));
        QCOMPARE(p.friendsVisibility, QStringLiteral("everyone"));
        QVERIFY(!p.indexable);
        // The comparison is on the exact text, so the order of the keys is part of the expectation
        // and not just their values. Reordering the writes in toJson would fail here.
        QCOMPARE(QByteArray::fromStdString(p.toJson().dump()),
                 QByteArray(R"({"profile_visibility":"everyone","message_privacy":"friends",)"
                            R"("friends_visibility":"everyone","indexable":false})"));
        // Written back and read again, nothing changes.
        QCOMPARE(PrivacySettings::fromJson(p.toJson()), p);
    }

    // Changes two fields of a settings record and checks that the others, including the nested
    // privacy record, are carried over.
    void settingsCopy()
    {
        const AccountSettings s = AccountSettings::fromJson(parse(R"({"hidden_posts_count": 2, "privacy": {"profile_visibility": "friends"}})"));
        const AccountSettings c = s.copyWith({.digestEnabled = true, .notifications = QMap<QString, bool>{{QStringLiteral("friends"), false}}});
        QVERIFY(c.digestEnabled);
        QVERIFY(!c.notificationOn(QStringLiteral("friends")));
        QCOMPARE(c.hiddenPostsCount, 2);
        QCOMPARE(c.privacy.profileVisibility, QStringLiteral("friends"));
        // An empty set of changes must give back an equal record.
        QCOMPARE(s.copyWith({}), s);
    }

    // The fallback rows cover two rules: a missing or null name becomes "api", and is_current is
    // true only for the JSON literal true, not for "true" or 1.
    void token_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("current");
        QTest::addColumn<bool>("hasDates");
        QTest::newRow("full") << QByteArray(
            R"({"id": 5, "name": "desktop", "is_current": true, "last_used_at": "2025-03-05T14:07:00Z", "created_at": "2025-01-01"})")
                              << "desktop" << true << true;
        QTest::newRow("no name, current as text") << QByteArray(R"({"id": 5, "is_current": "true"})") << "api" << false
                                                  << false;
        QTest::newRow("null name, current as 1") << QByteArray(R"({"id": 5, "name": null, "is_current": 1})") << "api"
                                                 << false << false;
    }
    void token()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, name);
        QFETCH(bool, current);
        QFETCH(bool, hasDates);
        const ApiTokenInfo t = ApiTokenInfo::fromJson(parse(json));
        QCOMPARE(t.id, 5);
        QCOMPARE(t.name, name);
        QCOMPARE(t.isCurrent, current);
        QCOMPARE(t.lastUsedAt.has_value(), hasDates);
        QCOMPARE(t.createdAt.has_value(), hasDates);
        // The guard is needed because dereferencing an empty optional is undefined behaviour.
        // QDateTime compares moments in time, so the check holds whichever time zone the reader
        // stores.
        if (hasDates)
            QCOMPARE(*t.lastUsedAt, QDateTime(QDate(2025, 3, 5), QTime(14, 7), Qt::UTC));
    }

    // Only an object counts as a release: the plain text under "windows" and the null under "ios"
    // both read as no release. The extra "size" key does not disturb the reader.
    void releases()
    {
        const AppReleases r = AppReleases::fromJson(parse(
            R"({"android": {"version": "1.5.0", "url": "https:\/\/dl.example\/a.apk", "size": 10}, "windows": "1.5.0", "ios": null})"));
        QVERIFY(r.android);
        QCOMPARE(r.android->version, QStringLiteral("1.5.0"));
        QCOMPARE(r.android->url, QStringLiteral("https://dl.example/a.apk")); // left as sent
        QVERIFY(!r.windows);
        QVERIFY(!r.ios);
        // An empty object still gives a release, just one with neither version nor address, so
        // callers must check the fields as well as the release.
        const AppRelease empty = AppRelease::fromJson(parse("{}"));
        QVERIFY(!empty.version);
        QVERIFY(!empty.url);
    }

    // The expected number is the sign of the comparison: 1 when a is newer, -1 when it is older, 0
    // when they are equal.
    void compareVersions_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected");
        // One leading v is dropped and a missing part counts as 0, so 1, 4, 0 meets 1, 4, 0.
        QTest::newRow("leading v, missing part") << "v1.4.0" << "1.4" << 0;
        QTest::newRow("numeric not textual") << "1.10.0" << "1.9.9" << 1;
        // Each part is read up to its first non-digit: "0+1004" gives 0, which is below the 1 in
        // "1.4.1".
        QTest::newRow("build suffix reads leading digits") << "1.4.0+1004" << "1.4.1" << -1;
        QTest::newRow("dash suffix") << "1.10-beta" << "1.9" << 1;
        // "V2" does not start with a digit, so the part reads as 0 and the version falls below
        // 1.0. In the next row one v is dropped, and "v2" again reads as 0.
        QTest::newRow("capital V is not stripped") << "V2.0" << "1.0" << -1;
        QTest::newRow("only one v stripped") << "vv2" << "1" << -1;
        QTest::newRow("letters part is 0") << "1.x" << "1.0" << 0;
        // The empty part between the two dots counts as 0, so "1..2" reads as 1, 0, 2.
        QTest::newRow("empty parts") << "1..2" << "1.0.2" << 0;
        QTest::newRow("equal") << "1.4.0" << "1.4.0" << 0;
        QTest::newRow("older") << "1.4.0" << "1.5" << -1;
        QTest::newRow("empty texts") << "" << "" << 0;
        QTest::newRow("longer is newer") << "1.4.0.1" << "1.4" << 1;
        QTest::newRow("leading zeros") << "1.04" << "1.4" << 0;
        // The second parts differ only in their last digit. A conversion that capped at the 64-bit
        // limit would make them equal, so parts have to be compared without a fixed-width integer.
        QTest::newRow("beyond 64 bits") << "1.99999999999999999999999" << "1.99999999999999999999998" << 1;
    }
    void compareVersions()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        // The namespace prefix is required: inside this class the bare name finds the slot, which
        // takes no arguments.
        QCOMPARE(pelm::compareVersions(a, b), expected);
        // Swapping the arguments must flip the sign, so every row tests both directions.
        QCOMPARE(pelm::compareVersions(b, a), -expected);
    }

    // A value missing from its list comes back unchanged, as "other" and the capitalised "Male"
    // show. The "none" column stands for having no value, which a QString column cannot express by
    // itself.
    void labelFor_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("none");
        QTest::addColumn<QString>("expected");
        QTest::newRow("relationship married") << "relationship" << "married" << false << "В браке";
        QTest::newRow("gender unknown value") << "gender" << "other" << false << "other";
        QTest::newRow("none") << "gender" << "" << true << "";
        QTest::newRow("exact case only") << "gender" << "Male" << false << "Male";
        QTest::newRow("visibility only_me") << "visibility" << "only_me" << false << "Только я";
        QTest::newRow("message privacy no_one") << "messagePrivacy" << "no_one" << false << "Никто";
        QTest::newRow("community private") << "communityPrivacy" << "private" << false << "Частное";
        QTest::newRow("post policy staff") << "postPolicy" << "staff" << false << "Только руководство";
        QTest::newRow("category mentions") << "notificationCategories" << "mentions" << false << "Упоминания";
    }
    void labelFor()
    {
        QFETCH(QString, list);
        QFETCH(QString, value);
        QFETCH(bool, none);
        QFETCH(QString, expected);
        // Each name used in the table must be a key here: value() returns a null pointer for an
        // unknown name, and the call below dereferences it.
        const QMap<QString, const QList<ProfileOption> *> lists{
            {QStringLiteral("gender"), &ProfileOptions::gender()},
            {QStringLiteral("relationship"), &ProfileOptions::relationship()},
            {QStringLiteral("visibility"), &ProfileOptions::visibility()},
            {QStringLiteral("messagePrivacy"), &ProfileOptions::messagePrivacy()},
            {QStringLiteral("communityPrivacy"), &ProfileOptions::communityPrivacy()},
            {QStringLiteral("postPolicy"), &ProfileOptions::postPolicy()},
            {QStringLiteral("notificationCategories"), &ProfileOptions::notificationCategories()},
        };
        QCOMPARE(ProfileOptions::labelFor(*lists.value(list), none ? std::nullopt : std::optional(value)), expected);
    }

    // Compares whole lists, so the order of the options is fixed along with their values.
    void optionLists()
    {
        auto values = [](const QList<ProfileOption> &options) {
            QStringList out;
            for (const auto &o : options)
                out << o.value;
            return out;
        };
        QCOMPARE(values(ProfileOptions::relationship()),
                 QStringList({"single", "in_relationship", "engaged", "married", "complicated", "searching"}));
        QCOMPARE(values(ProfileOptions::visibility()), QStringList({"everyone", "friends", "only_me"}));
        QCOMPARE(values(ProfileOptions::messagePrivacy()), QStringList({"everyone", "friends", "no_one"}));
        QCOMPARE(values(ProfileOptions::notificationCategories()),
                 QStringList({"friends", "reactions", "comments", "mentions", "communities"}));
        // Only notification categories carry a description line.
        for (const auto &o : ProfileOptions::notificationCategories())
            QVERIFY(o.description && !o.description->isEmpty());
        // Index 3 is "mentions", which relies on the order checked just above.
        QCOMPARE(*ProfileOptions::notificationCategories().at(3).description,
                 QStringLiteral("Когда вас упоминают через @ник."));
        QVERIFY(!ProfileOptions::gender().first().description);
        // "everyone" has a different label in each of these two lists, so a label must be looked
        // up in the list its value belongs to.
        QCOMPARE(ProfileOptions::visibility().first().label, QStringLiteral("Все пользователи"));
        QCOMPARE(ProfileOptions::messagePrivacy().first().label, QStringLiteral("Все"));
    }
};

// Builds a main() without a GUI application. The moc file has to be included after it because the
// Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestModelsAccount)
#include "tst_models_account.moc"
