/*
 * Checks how JSON documents for communities, memberships, events, discussions and invite links
 * become model values, and what the models' copy and state methods return. Three builders produce
 * complete documents; the full reads compare them field by field, while the strict key tests
 * damage one key and expect FormatError. Two sorts of key emerge: a text key of the wrong type
 * fails the whole read, whereas counts, flags and dates accept several encodings and fall back to
 * a default. Nested user ids belong to the strict sort. The tests share no mutable state, so none
 * depends on another having run.
 */
#include "core/config/env.h"
#include "core/models/community.h"
#include "core/models/paginated.h"

#include <QTest>

using namespace pelm;

namespace {

// The values mix encodings that readsFullCommunity expects to come out alike: members_count is the
// text "12" and posts_count the number 40, while flags appear as true, 1, "1" and "true".
// communityCopies and strictKeysFail start from this document too, so it must remain one that
// Community::fromJson accepts.
Json fullCommunity()
{
    return Json{
        {"id", 3},
        {"name", "Клуб любителей чая"},
        {"slug", "tea"},
        {"description", "Пьём чай"},
        {"avatar_url", "/storage/c/3.png"},
        {"cover_url", "https://cdn.example.org/c/3-cover.jpg"},
        {"privacy", "closed"},
        {"post_policy", "staff"},
        {"web_url", "https://pelm.social/c/tea"},
        {"created_at", "2024-01-02T03:04:05Z"},
        {"members_count", "12"},
        {"posts_count", 40},
        {"owner", {{"id", 7}, {"name", "Анна"}}},
        {"membership",
         {{"status", "member"},
          {"role", "owner"},
          {"can_post", true},
          {"posts_immediately", 1},
          {"can_manage", "true"},
          {"is_muted", false}}},
        {"can",
         {{"join", false},
          {"leave", true},
          {"post", true},
          {"invite", 1},
          {"manage", true},
          {"update", "1"},
          {"manage_roles", true},
          {"delete", true}}},
    };
}

// The three response counts use three encodings, the number 4, the text "2" and the real 1.0,
// which readsEvent expects as 4, 2 and 1. The blanks around the description matter as well, since
// they must survive the read.
Json fullEvent()
{
    return Json{
        {"id", 5},
        {"community_id", 3},
        {"title", "Чайная встреча"},
        {"description", " Приносите кружки "},
        {"location", "Парк"},
        {"starts_at", "2025-06-01T18:00:00+03:00"},
        {"ends_at", "2025-06-01T21:00:00+03:00"},
        {"has_passed", false},
        {"author", {{"id", 7}, {"name", "Анна"}}},
        {"responses", {{"going", 4}, {"maybe", "2"}, {"not_going", 1.0}}},
        {"my_response", "maybe"},
        {"can", {{"edit", true}, {"delete", false}, {"respond", true}}},
        {"web_url", "https://pelm.social/c/tea/events/5"},
        {"created_at", "2025-05-01"},
        {"updated_at", "2025-05-02"},
    };
}

// Here community_id is the text "3" and is_closed the text "1", and readsDiscussion expects a
// number and true from them. The unpatched document has to read without error, or the discussion
// rows of strictKeysFail would throw for a reason other than their patch.
Json fullDiscussion()
{
    return Json{
        {"id", 9},
        {"community_id", "3"},
        {"title", "Какой чай лучше?"},
        {"body", "Обсуждаем"},
        {"author", {{"id", 8}, {"name", "Борис"}}},
        {"replies_count", 14},
        {"last_reply_at", "2025-03-05T14:07:00Z"},
        {"is_pinned", true},
        {"pinned_at", "2025-03-01T00:00:00Z"},
        {"is_closed", "1"},
        {"closed_at", "2025-03-06T00:00:00Z"},
        {"web_url", "https://pelm.social/c/tea/d/9"},
        {"created_at", "2025-02-01T00:00:00Z"},
        {"updated_at", "2025-03-06T00:00:00Z"},
        {"can", {{"reply", true}, {"edit", true}, {"delete", true}, {"moderate", true}}},
    };
}

// Takes the document by value, so the caller's copy stays whole, and changes the one spot that the
// JSON pointer names. The value is itself JSON text: 1 puts in a number, while "7" with its quotes
// puts in a text. For the pointer /owner/id with the absent marker, the parent is the owner object
// and the erased key is id.
Json patched(Json json, const char *pointer, const char *value)
{
    const Json::json_pointer path(pointer);
    // The marker is not valid JSON, so it has to be caught before Json::parse, which would throw
    // on it. Wrapping the value in QByteArray compares the characters; two plain char pointers
    // would compare addresses.
    if (QByteArray(value) == "<absent>")
        json[path.parent_pointer()].erase(path.back());
    else
        json[path] = Json::parse(value);
    return json;
}

// Seconds are fixed at zero, so a time such as 03:04:05 has to be built with QDateTime directly,
// as readsFullCommunity does. Leaving out hour and minute gives midnight.
QDateTime utc(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
}

} // namespace

// Qt Test runs the private slots as test functions and takes the rows for a slot from the one with
// the same name plus _data. Renaming one of such a pair without the other breaks the link, and the
// QFETCH calls then find no data.
class TestModelsCommunities : public QObject {
    Q_OBJECT

private slots:
    void readsFullCommunity()
    {
        const Community c = Community::fromJson(fullCommunity());
        QCOMPARE(c.id, 3);
        QCOMPARE(c.name, QStringLiteral("Клуб любителей чая"));
        QCOMPARE(c.slug, QStringLiteral("tea"));
        QCOMPARE(c.description, QStringLiteral("Пьём чай"));
        // The avatar arrives as a path without a host, so the reader puts the API base in front;
        // the cover below is already a full address and comes back unchanged. Taking the expected
        // prefix from Env::apiBaseUrl() lets the test hold for whatever base is configured.
        QCOMPARE(c.avatarUrl, Env::apiBaseUrl() + QStringLiteral("/storage/c/3.png"));
        QCOMPARE(c.coverUrl, QStringLiteral("https://cdn.example.org/c/3-cover.jpg"));
        QCOMPARE(c.privacy, QStringLiteral("closed"));
        QCOMPARE(c.postPolicy, QStringLiteral("staff"));
        QCOMPARE(c.webUrl, QStringLiteral("https://pelm.social/c/tea"));
        QCOMPARE(c.createdAt, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC));
        QCOMPARE(c.membersCount, 12);
        QCOMPARE(c.postsCount, 40);
        QCOMPARE(c.owner->name, QStringLiteral("Анна"));
        QCOMPARE(c.membership.status, QStringLiteral("member"));
        QCOMPARE(c.membership.role, QStringLiteral("owner"));
        QVERIFY(c.membership.canPost && c.membership.postsImmediately && c.membership.canManage);
        QVERIFY(!c.membership.isMuted);
        // Status and role answer separate questions: status "member" makes isMember() true and
        // role "owner" makes isOwner() true, so both hold at once.
        QVERIFY(c.membership.isMember() && c.membership.isOwner());
        QVERIFY(!c.membership.isPending() && !c.membership.isInvited() && !c.membership.isBanned());
        const CommunityCan &can = c.can;
        QVERIFY(!can.join);
        // The trailing underscore in delete_ is there because delete is a C++ keyword; the JSON
        // key is plain "delete". Among these flags invite arrives as 1 and update as "1", and both
        // must count as true.
        QVERIFY(can.leave && can.post && can.invite && can.manage && can.update && can.manageRoles && can.delete_);
        QVERIFY(c.hasViewerState);
        QVERIFY(c.isMember());
        QVERIFY(c.isClosed() && !c.isOpen() && !c.isPrivate());
        QVERIFY(c.staffOnlyPosts());
    }

    // An empty object is valid input and must not throw. Name and slug fall back to an empty text,
    // while the other texts, the dates, the owner and the counts are left without a value, so
    // callers can tell "not sent" from "sent as 0".
    void readsCommunityDefaults()
    {
        const Community c = Community::fromJson(Json::object());
        QCOMPARE(c.id, 0);
        QCOMPARE(c.name, QString());
        QCOMPARE(c.slug, QString());
        QVERIFY(!c.description && !c.avatarUrl && !c.coverUrl && !c.privacy && !c.postPolicy && !c.webUrl);
        QVERIFY(!c.createdAt && !c.owner);
        QCOMPARE(c.membersCount, std::nullopt); // none, not 0
        QCOMPARE(c.postsCount, std::nullopt);
        // An absent membership reads as the value of none(), whose status is the text "none".
        // Callers can therefore read c.membership without first testing whether it was sent.
        QCOMPARE(c.membership, CommunityMembership::none());
        QCOMPARE(c.membership.status, QStringLiteral("none"));
        QCOMPARE(c.membership.role, std::nullopt);
        QCOMPARE(c.can, CommunityCan());
        QVERIFY(!c.hasViewerState);
        QVERIFY(c.isOpen()); // a missing privacy counts as open
        QVERIFY(!c.isMember() && !c.staffOnlyPosts());
    }

    // The flag turns on when either key holds an object, even an empty one. A null or an array
    // does not count, and neither of them makes the read fail.
    void hasViewerState_data()
    {
        // Row values must have exactly the column's type. A bare literal is streamed as a QString,
        // so columns of QByteArray need the explicit wrapping seen in the rows.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("expected");
        QTest::newRow("neither") << QByteArray("{}") << false;
        QTest::newRow("empty can") << QByteArray("{\"can\": {}}") << true;
        QTest::newRow("empty membership") << QByteArray("{\"membership\": {}}") << true;
        QTest::newRow("both") << QByteArray("{\"membership\": {}, \"can\": {}}") << true;
        QTest::newRow("null membership") << QByteArray("{\"membership\": null}") << false;
        QTest::newRow("can not an object") << QByteArray("{\"can\": [true]}") << false;
    }
    void hasViewerState()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, expected);
        const Community c = Community::fromJson(Json::parse(json.constData()));
        QCOMPARE(c.hasViewerState, expected);
        // In every row the permissions and the membership equal their defaults, so hasViewerState
        // is the one thing that separates "the viewer has no rights" from "the answer said nothing
        // about the viewer".
        QCOMPARE(c.can, CommunityCan());
        QCOMPARE(c.membership.status, QStringLiteral("none"));
    }

    // At most one of the three tests holds for a value. The row "missing" passes a JSON null,
    // which counts as open, but an unknown text such as "secret" makes all three false; code that
    // branches on them needs a case for that.
    void privacyTests_data()
    {
        QTest::addColumn<QByteArray>("privacy");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("closed");
        // The column is called isPrivate because private is a C++ keyword, and the column name
        // must match the variable that QFETCH declares.
        QTest::addColumn<bool>("isPrivate");
        QTest::newRow("missing") << QByteArray("null") << true << false << false;
        QTest::newRow("open") << QByteArray("\"open\"") << true << false << false;
        QTest::newRow("closed") << QByteArray("\"closed\"") << false << true << false;
        QTest::newRow("private") << QByteArray("\"private\"") << false << false << true;
        QTest::newRow("unknown") << QByteArray("\"secret\"") << false << false << false;
    }
    void privacyTests()
    {
        QFETCH(QByteArray, privacy);
        QFETCH(bool, open);
        QFETCH(bool, closed);
        QFETCH(bool, isPrivate);
        const Community c = Community::fromJson(Json{{"privacy", Json::parse(privacy.constData())}});
        QCOMPARE(c.isOpen(), open);
        QCOMPARE(c.isClosed(), closed);
        QCOMPARE(c.isPrivate(), isPrivate);
    }

    // The expected column lists the names of the tests that hold, parted by blanks. A role does
    // not make up for the status: "banned" with role "moderator" is only banned, and the unknown
    // status "left" with role "admin" satisfies none of the five.
    void membershipTests_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("expected"); // the tests that hold
        QTest::newRow("member") << "member" << "member" << "member";
        QTest::newRow("owner") << "member" << "owner" << "member owner";
        QTest::newRow("pending") << "pending" << "" << "pending";
        QTest::newRow("invited") << "invited" << "" << "invited";
        QTest::newRow("banned") << "banned" << "moderator" << "banned";
        QTest::newRow("unknown status") << "left" << "admin" << "";
    }
    void membershipTests()
    {
        QFETCH(QString, status);
        QFETCH(QString, role);
        QFETCH(QString, expected);
        Json json{{"status", status.toStdString()}};
        // An empty role in a row means that the key is left out, not that an empty text is sent.
        if (!role.isEmpty())
            json["role"] = role.toStdString();
        const CommunityMembership m = CommunityMembership::fromJson(json);
        // The names are gathered in the fixed order member, owner, pending, invited, banned, and
        // the joined text is compared as a whole. A row that expects two of them must list them in
        // this order, as "member owner" does; an unexpected extra one fails the row too.
        QStringList holds;
        if (m.isMember())
            holds << "member";
        if (m.isOwner())
            holds << "owner";
        if (m.isPending())
            holds << "pending";
        if (m.isInvited())
            holds << "invited";
        if (m.isBanned())
            holds << "banned";
        QCOMPARE(holds.join(QLatin1Char(' ')), expected);
    }

    // The argument of copyWith is filled with designated initializers, so a call names just the
    // fields it changes and the rest come from the source. Raising membersCount from 12 to 13 must
    // leave membership, permissions, name and hasViewerState as they were.
    void communityCopies()
    {
        const Community c = Community::fromJson(fullCommunity());
        const Community more = c.copyWith({.membersCount = 13});
        QCOMPARE(more.membersCount, 13);
        QCOMPARE(more.membership, c.membership);
        QCOMPARE(more.can, c.can);
        QCOMPARE(more.name, c.name);
        QVERIFY(more.hasViewerState);

        // Nested state is changed in two steps: the membership's own copyWith(true) yields a muted
        // membership, which then replaces the whole membership of the community. Starting from
        // c.membership is what keeps the role.
        const Community muted = c.copyWith({.membership = c.membership.copyWith(true)});
        QVERIFY(muted.membership.isMuted);
        QCOMPARE(muted.membership.role, c.membership.role);
        QCOMPARE(muted.membersCount, c.membersCount);
        // An empty set of changes must give back an equal value, which catches a field that
        // copyWith forgets to carry over, provided the fixture gives it a value other than its
        // default.
        QCOMPARE(c.copyWith({}), c);
    }

    // A community the client builds itself, as the form's preview does.
    void communityBuiltByClient()
    {
        // No reader runs here, so the defaults must come from constructing the type itself and
        // agree with what readsCommunityDefaults gets from an empty object.
        Community c;
        c.id = 1;
        c.name = QStringLiteral("Новое");
        QCOMPARE(c.membership, CommunityMembership::none());
        QCOMPARE(c.can, CommunityCan());
        QVERIFY(!c.hasViewerState);
    }

    // Each row breaks one strict key; `kind` names the reader.
    void strictKeysFail_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArray>("pointer");
        QTest::addColumn<QByteArray>("value");
        // These keys expect a text, so the JSON number 1 is enough to break them. Adding 1 to the
        // key skips the leading slash of the pointer, which gives row names such as "community
        // name".
        for (const char *key : {"/name", "/slug", "/description", "/avatar_url", "/cover_url", "/privacy",
                                "/post_policy", "/web_url"})
            QTest::addRow("community %s", key + 1) << QByteArray("community") << QByteArray(key) << QByteArray("1");
        QTest::newRow("community membership status") << QByteArray("community") << QByteArray("/membership/status")
                                                     << QByteArray("true");
        QTest::newRow("community membership role") << QByteArray("community") << QByteArray("/membership/role")
                                                   << QByteArray("[]");
        // The owner as a whole may be absent, but once the object is there it needs an id. The
        // next row shows that the id must be an integer in the JSON: 7.0 is refused although its
        // value is whole.
        QTest::newRow("community owner without id") << QByteArray("community") << QByteArray("/owner/id")
                                                    << QByteArray("<absent>");
        QTest::newRow("community owner id real") << QByteArray("community") << QByteArray("/owner/id")
                                                 << QByteArray("7.0");
        for (const char *key : {"/title", "/body", "/web_url"})
            QTest::addRow("discussion %s", key + 1) << QByteArray("discussion") << QByteArray(key) << QByteArray("1");
        QTest::newRow("discussion author name") << QByteArray("discussion") << QByteArray("/author/name")
                                                << QByteArray("1");
        for (const char *key : {"/title", "/description", "/location", "/my_response", "/web_url"})
            QTest::addRow("event %s", key + 1) << QByteArray("event") << QByteArray(key) << QByteArray("1");
        // A user id sent as the text "7" fails, unlike community_id, where the text "3" is read as
        // a number.
        QTest::newRow("event author id text") << QByteArray("event") << QByteArray("/author/id") << QByteArray("\"7\"");
    }
    void strictKeysFail()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, pointer);
        QFETCH(QByteArray, value);
        // Kinds other than "community" and "discussion" end up in the event reader, so a new kind
        // needs its own branch here; without it the row would test the wrong type.
        if (kind == "community")
            QVERIFY_THROWS_EXCEPTION(FormatError, Community::fromJson(patched(fullCommunity(), pointer.constData(), value.constData())));
        else if (kind == "discussion")
            QVERIFY_THROWS_EXCEPTION(FormatError, Discussion::fromJson(patched(fullDiscussion(), pointer.constData(), value.constData())));
        else
            QVERIFY_THROWS_EXCEPTION(FormatError, CommunityEvent::fromJson(patched(fullEvent(), pointer.constData(), value.constData())));
    }

    // Members and invitable users need both an id and a name, whereas an invite link may lack its
    // token and url but not carry them with another type. These documents are small enough to be
    // written out whole instead of patched.
    void smallRecordsStrictKeys_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("member role") << QByteArray("member") << QByteArray("{\"id\": 1, \"name\": \"a\", \"role\": 1}");
        QTest::newRow("member reason") << QByteArray("member")
                                       << QByteArray("{\"id\": 1, \"name\": \"a\", \"reason\": false}");
        QTest::newRow("member without id") << QByteArray("member") << QByteArray("{\"name\": \"a\"}");
        QTest::newRow("member without name") << QByteArray("member") << QByteArray("{\"id\": 1}");
        QTest::newRow("invitable without name") << QByteArray("invitable") << QByteArray("{\"id\": 1}");
        QTest::newRow("invitable name number") << QByteArray("invitable") << QByteArray("{\"id\": 1, \"name\": 2}");
        QTest::newRow("link token") << QByteArray("link") << QByteArray("{\"token\": 1}");
        QTest::newRow("link url") << QByteArray("link") << QByteArray("{\"url\": {}}");
    }
    void smallRecordsStrictKeys()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, json);
        const Json value = Json::parse(json.constData());
        if (kind == "member")
            QVERIFY_THROWS_EXCEPTION(FormatError, CommunityMember::fromJson(value));
        else if (kind == "invitable")
            QVERIFY_THROWS_EXCEPTION(FormatError, InvitableUser::fromJson(value));
        else
            QVERIFY_THROWS_EXCEPTION(FormatError, InviteLink::fromJson(value));
    }

    // The user's fields lie flat beside role, joined_at and reason in one object, and the reader
    // gathers them into m.user. The avatar path has no leading slash here, and the result must
    // still have exactly one between base and path.
    void readsMember()
    {
        const CommunityMember m = CommunityMember::fromJson(Json{{"id", 8},
                                                                 {"name", "Борис"},
                                                                 {"avatar_url", "u/8.jpg"},
                                                                 {"role", "moderator"},
                                                                 {"joined_at", "2025-01-01T10:00:00Z"},
                                                                 {"reason", "спам"}});
        QCOMPARE(m.user.id, 8);
        QCOMPARE(m.user.avatarUrl, Env::apiBaseUrl() + QStringLiteral("/u/8.jpg"));
        QCOMPARE(m.role, QStringLiteral("moderator"));
        QCOMPARE(m.joinedAt, utc(2025, 1, 1, 10));
        QCOMPARE(m.reason, QStringLiteral("спам"));
        // The single argument of copyWith is the new role; user, joining time and reason must be
        // carried over.
        const CommunityMember admin = m.copyWith(QStringLiteral("admin"));
        QCOMPARE(admin.role, QStringLiteral("admin"));
        QCOMPARE(admin.user, m.user);
        QCOMPARE(admin.joinedAt, m.joinedAt);
        QCOMPARE(admin.reason, m.reason);

        const CommunityMember bare = CommunityMember::fromJson(Json{{"id", 8}, {"name", "Борис"}});
        QVERIFY(!bare.role && !bare.joinedAt && !bare.reason);
    }

    // As with members, the user's fields lie beside the flag. The text "1" reads as true, and an
    // absent flag as false.
    void readsInvitable()
    {
        const InvitableUser u = InvitableUser::fromJson(Json{{"id", 2}, {"name", "Вера"}, {"invited", "1"}});
        QCOMPARE(u.user.name, QStringLiteral("Вера"));
        QVERIFY(u.invited);
        QVERIFY(!InvitableUser::fromJson(Json{{"id", 2}, {"name", "Вера"}}).invited);
    }

    void readsDiscussion()
    {
        const Discussion d = Discussion::fromJson(fullDiscussion());
        QCOMPARE(d.id, 9);
        QCOMPARE(d.communityId, 3);
        QCOMPARE(d.title, QStringLiteral("Какой чай лучше?"));
        QCOMPARE(d.body, QStringLiteral("Обсуждаем"));
        QCOMPARE(d.author->name, QStringLiteral("Борис"));
        QCOMPARE(d.repliesCount, 14);
        QCOMPARE(d.lastReplyAt, utc(2025, 3, 5, 14, 7));
        QVERIFY(d.isPinned);
        QCOMPARE(d.pinnedAt, utc(2025, 3, 1));
        QVERIFY(d.isClosed);
        QCOMPARE(d.closedAt, utc(2025, 3, 6));
        QCOMPARE(d.webUrl, QStringLiteral("https://pelm.social/c/tea/d/9"));
        QCOMPARE(d.createdAt, utc(2025, 2, 1));
        QCOMPARE(d.updatedAt, utc(2025, 3, 6));
        QVERIFY(d.can.reply && d.can.edit && d.can.delete_ && d.can.moderate);

        const Discussion bare = Discussion::fromJson(Json::object());
        QCOMPARE(bare.id, 0);
        QCOMPARE(bare.title, QString());
        // An absent reply count becomes 0 here, while a community's absent counts stay without a
        // value, so the two cannot be treated alike.
        QCOMPARE(bare.repliesCount, 0);
        QVERIFY(!bare.communityId && !bare.body && !bare.author && !bare.lastReplyAt && !bare.webUrl);
        QVERIFY(!bare.isPinned && !bare.isClosed);
        QCOMPARE(bare.can, DiscussionCan());
    }

    // Leaving out the second argument of copyWith means "keep the stored time", not "clear it".
    // The rows cover both calls with the same new count of 15.
    void discussionCopy_data()
    {
        QTest::addColumn<bool>("withTime");
        QTest::newRow("count only keeps the time") << false;
        QTest::newRow("count and time") << true;
    }
    void discussionCopy()
    {
        QFETCH(bool, withTime);
        const Discussion d = Discussion::fromJson(fullDiscussion());
        // This time differs from last_reply_at in the fixture, so a copy that ignored the
        // argument, or replaced the time without being asked, would fail the comparison.
        const QDateTime later = utc(2025, 4, 1);
        const Discussion copy = withTime ? d.copyWith(15, later) : d.copyWith(15);
        QCOMPARE(copy.repliesCount, 15);
        QCOMPARE(copy.lastReplyAt, withTime ? later : d.lastReplyAt);
        QCOMPARE(copy.title, d.title);
        QCOMPARE(copy.can, d.can);
    }

    void readsEvent()
    {
        const CommunityEvent e = CommunityEvent::fromJson(fullEvent());
        QCOMPARE(e.id, 5);
        QCOMPARE(e.title, QStringLiteral("Чайная встреча"));
        QCOMPARE(e.description, QStringLiteral(" Приносите кружки "));
        QVERIFY(e.hasDescription());
        QCOMPARE(e.location, QStringLiteral("Парк"));
        // The event starts at 18:00 with an offset of +03:00, which is 15:00 in UTC; the end at
        // 21:00 becomes 18:00. QDateTime compares moments, so the check depends on the offset
        // being applied and not on the zone that the value keeps.
        QCOMPARE(e.startsAt, utc(2025, 6, 1, 15));
        QCOMPARE(e.endsAt, utc(2025, 6, 1, 18));
        QVERIFY(!e.hasPassed);
        QCOMPARE(e.author->id, 7);
        // The order in the braces is going, maybe, not going. The parentheses are needed because
        // the preprocessor would otherwise split the macro argument at the commas inside the
        // braces.
        QCOMPARE(e.responses, (EventResponses{4, 2, 1}));
        QCOMPARE(e.myResponse, QStringLiteral("maybe"));
        QVERIFY(e.can.edit && !e.can.delete_ && e.can.respond);
    }

    // Keys that are absent and keys that are null must lead to the same event. The second row also
    // has the unreadable start "soon", which gives no time instead of an error, and a description
    // of blanks, for which hasDescription() is false.
    void eventDefaults_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("empty") << QByteArray("{}");
        QTest::newRow("nulls") << QByteArray("{\"responses\": null, \"my_response\": null, \"can\": null, "
                                             "\"starts_at\": \"soon\", \"description\": \"  \", \"web_url\": null}");
    }
    void eventDefaults()
    {
        QFETCH(QByteArray, json);
        const CommunityEvent e = CommunityEvent::fromJson(Json::parse(json.constData()));
        QCOMPARE(e.id, 0);
        QCOMPARE(e.title, QString());
        QCOMPARE(e.responses, (EventResponses{0, 0, 0}));
        QCOMPARE(e.myResponse, std::nullopt);
        QCOMPARE(e.can, EventCan());
        QVERIFY(!e.startsAt && !e.endsAt && !e.author && !e.location);
        QVERIFY(!e.hasPassed);
        QVERIFY(!e.hasDescription());
    }

    // In the maxUses column -1 stands for "no value", matching value_or(-1) in the test. The
    // numbers are wrapped in qint64 because a plain literal would be streamed as an int and not
    // fit the column type.
    void readsInviteLink_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("maxUses"); // -1: no limit
        QTest::addColumn<bool>("expires");
        QTest::addColumn<qint64>("uses");
        QTest::addColumn<bool>("usable");
        QTest::newRow("full") << QByteArray("{\"id\": 1, \"token\": \"abc\", \"url\": \"https://pelm.social/join/abc\", "
                                            "\"expires_at\": \"2025-07-01T00:00:00Z\", \"max_uses\": \"10\", "
                                            "\"uses\": 3, \"is_usable\": true, \"created_at\": \"2025-06-01\"}")
                              << qint64(10) << true << qint64(3) << true;
        QTest::newRow("no limit, no expiry") << QByteArray("{\"id\": 2}") << qint64(-1) << false << qint64(0) << false;
        // Values that cannot be used do not throw here: the limit "lots" and the expiry 5 read as
        // not set, and a null count as 0. A link is not usable unless the answer says so.
        QTest::newRow("bad values") << QByteArray("{\"max_uses\": \"lots\", \"expires_at\": 5, \"uses\": null}")
                                    << qint64(-1) << false << qint64(0) << false;
    }
    void readsInviteLink()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, maxUses);
        QFETCH(bool, expires);
        QFETCH(qint64, uses);
        QFETCH(bool, usable);
        const InviteLink l = InviteLink::fromJson(Json::parse(json.constData()));
        QCOMPARE(l.maxUses.value_or(-1), maxUses);
        QCOMPARE(l.expiresAt.has_value(), expires);
        QCOMPARE(l.uses, uses);
        QCOMPARE(l.isUsable, usable);
        // Only the row "full" has id 1, so this picks the row that carries a token and an address.
        // If the id were misread, the other branch would run and fail on the non-empty token.
        if (l.id == 1) {
            QCOMPARE(l.token, QStringLiteral("abc"));
            QCOMPARE(l.url, QStringLiteral("https://pelm.social/join/abc"));
        } else {
            QCOMPARE(l.token, QString());
            QCOMPARE(l.url, QString());
        }
    }

    // The preview keeps the community as raw JSON in p.data instead of a parsed model, so the
    // reader of a preview passes that object to Community::fromJson as a second step.
    void readsInvitePreview()
    {
        const InvitePreview p = InvitePreview::fromJson(
            Json{{"data", {{"id", 3}, {"name", "Клуб"}, {"slug", "tea"}}}, {"usable", "1"}, {"expires_at", "2025-07-01"}});
        QVERIFY(p.usable);
        QVERIFY(p.expiresAt);
        QCOMPARE(Community::fromJson(p.data).slug, QStringLiteral("tea"));
        QCOMPARE(p.data.begin().key(), std::string("id")); // copied as sent

        // Absent, text and null data all become an empty object. That keeps the second step valid:
        // Community::fromJson gets an object and returns its defaults.
        for (const Json &body : {Json::object(), Json{{"data", "x"}}, Json{{"data", nullptr}}}) {
            const InvitePreview empty = InvitePreview::fromJson(body);
            QVERIFY(empty.data.is_object() && empty.data.empty());
            QVERIFY(!empty.usable);
            QVERIFY(!empty.expiresAt);
            const Community c = Community::fromJson(empty.data);
            QCOMPARE(c.id, 0);
            QCOMPARE(c.name, QString());
            QCOMPARE(c.slug, QString());
        }
    }

    // Paginated takes the element reader as an argument, so the strictness of the record decides
    // about the page: an exception from one member leaves the caller without the valid members as
    // well.
    void pagesOfCommunityRecords()
    {
        // In a braced Json list, pairs that all begin with a text form an object, and anything
        // else an array. The value of "data" holds two objects, so it becomes an array of two
        // members.
        const Json members{{"data", {{{"id", 1}, {"name", "a"}, {"role", "owner"}}, {{"id", 2}, {"name", "b"}}}},
                           {"meta", {{"current_page", 1}, {"last_page", 2}, {"total", 2}}}};
        const auto page = Paginated<CommunityMember>::fromJson(members, &CommunityMember::fromJson);
        QCOMPARE(page.data.size(), 2);
        QCOMPARE(page.meta.total, 2);
        // A member without a name spoils the page.
        const Json broken{{"data", {{{"id", 1}, {"name", "a"}}, {{"id", 2}}}}};
        QVERIFY_THROWS_EXCEPTION(FormatError, Paginated<CommunityMember>::fromJson(broken, &CommunityMember::fromJson));
    }
};

// The guiless variant starts a QCoreApplication, which is enough because no window is opened. The
// moc include has to follow the class, since the class with Q_OBJECT is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(TestModelsCommunities)
#include "tst_models_communities.moc"
