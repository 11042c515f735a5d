// The stand-alone fake service's communities, read through the client and
// the real record readers: every seed reads as the viewer's relation says,
// and joining, moderation, answers and edits show on the next read, also in
// the feed and the comment threads that the communities share.
#include "core/models/community.h"
#include "core/models/paginated.h"
#include "core/models/user.h"
#include "support/fake_communities.h"
#include "support/fake_messages.h"
#include "support/fake_people.h"
#include "support/fake_service.h"
#include "support/seeded_fake_fixture.h"
#include "support/test_support.h"

#include <QSet>
#include <QTest>


using namespace pelm;
using namespace pelm::testing;

namespace {

// Each test, and so each data row, makes its own instance and starts from fresh seeds. That is why
// rows may join, ban or delete without regard to one another.
struct SeededCommunities : SeededFakeFixture {
    SeededCommunities()
    {
        // The three installs share one token, so the inbox, the people and the communities answer
        // the same signed-in user. The tests below expect that user to be anna.
        installSeededInbox(service, QStringLiteral("tk"));
        installPeople(service, annaBehind(QStringLiteral("tk")));
        installCommunities(service, annaBehind(QStringLiteral("tk")));
    }

    // A single record lies under "data", so that part is cut out before reading.
    Community community(const QString &slug) { return Community::fromJson(get(QStringLiteral("/communities/") + slug)["data"]); }
    Paginated<Community> list(const QString &query)
    {
        // The paginated reader gets the whole answer, not just "data", because it also needs the
        // "meta" part for the totals.
        return Paginated<Community>::fromJson(get(QStringLiteral("/communities?") + query), &Community::fromJson);
    }
    Paginated<Discussion> discussions(const QString &slug, int page = 1)
    {
        return Paginated<Discussion>::fromJson(get(QStringLiteral("/communities/%1/discussions?page=%2").arg(slug).arg(page)),
                                               &Discussion::fromJson);
    }
    Discussion discussion(const QString &slug, qint64 id)
    {
        return Discussion::fromJson(get(QStringLiteral("/communities/%1/discussions/%2").arg(slug).arg(id))["data"]);
    }
    Paginated<CommunityEvent> events(const QString &slug, const QString &upcoming, int page = 1)
    {
        // The filter is passed as text, so that tests can send "1", "true" or "0" just as a client
        // might write them. The two strings are filled in by one arg() call and the page number by
        // a second.
        return Paginated<CommunityEvent>::fromJson(
            get(QStringLiteral("/communities/%1/events?upcoming=%2&page=%3").arg(slug, upcoming).arg(page)),
            &CommunityEvent::fromJson);
    }
    CommunityEvent event(const QString &slug, qint64 id)
    {
        return CommunityEvent::fromJson(get(QStringLiteral("/communities/%1/events/%2").arg(slug).arg(id))["data"]);
    }
    Paginated<CommunityMember> members(const QString &slug, const QString &tab, const QString &query = {})
    {
        // The tab is a part of the path: "members", "requests" and "banned" share one record type
        // and one reader.
        return Paginated<CommunityMember>::fromJson(get(QStringLiteral("/communities/%1/%2?%3").arg(slug, tab, query)),
                                                    &CommunityMember::fromJson);
    }
    QList<InvitableUser> invitable(const QString &slug, const QString &query = {})
    {
        // This answer is a plain list under "data" without pages, as are the invite links below.
        return parseList(get(QStringLiteral("/communities/%1/invitable?%2").arg(slug, query))["data"], &InvitableUser::fromJson);
    }
    QList<InviteLink> links(const QString &slug)
    {
        return parseList(get(QStringLiteral("/communities/%1/invite-links").arg(slug))["data"], &InviteLink::fromJson);
    }
    QStringList participants(const QString &slug, qint64 id, const QString &response)
    {
        // Reads page 1 only, so its size can be compared with a count just as long as the answers
        // fit on one page.
        QStringList out;
        const auto page = Paginated<User>::fromJson(
            get(QStringLiteral("/communities/%1/events/%2/participants?response=%3&page=1").arg(slug).arg(id).arg(response)),
            &User::fromJson);
        for (const User &user : page.data)
            out << user.usernameOrEmpty();
        return out;
    }
};

QStringList slugs(const QList<Community> &communities)
{
    QStringList out;
    for (const Community &c : communities)
        out << c.slug;
    return out;
}

// A user without a user name keeps a place as an empty string. The lists are compared by position,
// so skipping such a user would shift the names after it.
QStringList usernames(const QList<CommunityMember> &members)
{
    QStringList out;
    for (const CommunityMember &m : members)
        out << m.user.usernameOrEmpty();
    return out;
}

// The viewer's rights as one line, in the record's order.
QString rights(const CommunityCan &can)
{
    QStringList out;
    // The order of the words is fixed here, and expected strings must follow it: a plain member
    // gives "leave post invite", never "post leave invite". The right to change roles is written
    // as "roles".
    const QList<QPair<bool, const char *>> flags{{can.join, "join"},     {can.leave, "leave"},   {can.post, "post"},
                                                 {can.invite, "invite"}, {can.manage, "manage"}, {can.update, "update"},
                                                 {can.manageRoles, "roles"}, {can.delete_, "delete"}};
    for (const auto &[set, name] : flags) {
        if (set)
            out << QLatin1String(name);
    }
    return out.join(QLatin1Char(' '));
}

// Going, maybe and not going in this order, so "4/1/1" is four going, one maybe and one not going.
QString counts(const EventResponses &r)
{
    return QStringLiteral("%1/%2/%3").arg(r.going).arg(r.maybe).arg(r.notGoing);
}

// A missing "result" gives an empty string, so the comparison in the test fails with both texts
// shown instead of an exception.
QString resultOf(const Json &answer)
{
    return QString::fromStdString(answer.value("result", std::string()));
}

// Reads the first page of the communities' feed. An id that is not found is therefore missing from
// that page, which is enough for the small seeded feed.
QList<qint64> feedPostIds(SeededCommunities &f)
{
    QList<qint64> ids;
    const Json page = f.get(QStringLiteral("/feed?scope=communities&page=1"));
    for (const Json &post : page["data"])
        ids << post["id"].get<qint64>();
    return ids;
}

} // namespace

class TestFakeCommunities : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test function, so noProxy() has run before any
    // fixture sends a request.
    void initTestCase() { noProxy(); }

    // ---- lists and the viewer's relation

    void listsByFilterAndSearch_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("total");
        QTest::addColumn<QStringList>("includes");
        QTest::addColumn<QStringList>("excludes");
        // 21 communities at 15 a page leave 6 for the second. The private alumni-2012 is not among
        // them, as the viewer has no tie to it.
        QTest::newRow("all, first page") << "filter=all&page=1" << 15 << 21 << QStringList{"walks", "photowalks"}
                                         << QStringList{"alumni-2012"};
        QTest::newRow("all, second page") << "filter=all&page=2" << 6 << 21 << QStringList{} << QStringList{"walks"};
        // Membership is what counts here: a waiting request (bookclub), an invitation (neighbours)
        // and a ban (cooking-battles) do not make a community the viewer's.
        QTest::newRow("mine: member in any role")
            << "filter=mine&page=1" << 4 << 4 << QStringList{"walks", "photowalks", "deals", "birds"}
            << QStringList{"bookclub", "neighbours", "cooking-battles"};
        // The viewer is owner, admin and moderator in these three. In deals she is a plain member,
        // so it drops out although it is in "mine".
        QTest::newRow("managed: the staff roles") << "filter=managed&page=1" << 3 << 3
                                                  << QStringList{"walks", "photowalks", "birds"} << QStringList{"deals"};
        // The search text is in capitals and Cyrillic, so the comparison must fold case beyond
        // ASCII.
        QTest::newRow("by name, any case") << "filter=all&q=ПРОГУЛ&page=1" << 2 << 2
                                           << QStringList{"walks", "photowalks"} << QStringList{};
        QTest::newRow("by description") << "filter=all&q=закваске&page=1" << 1 << 1 << QStringList{"baking"}
                                        << QStringList{};
        // The search narrows the chosen filter instead of replacing it.
        QTest::newRow("search within mine") << "filter=mine&q=скидки&page=1" << 1 << 1 << QStringList{"deals"}
                                            << QStringList{};
        // An invitation makes a private community visible to the search. The next row is the
        // counterpart: without one the search finds nothing and does not hint that the community
        // exists.
        QTest::newRow("a private community that invited the viewer")
            << "filter=all&q=Покровк&page=1" << 1 << 1 << QStringList{"neighbours"} << QStringList{};
        QTest::newRow("a private community stays unfound") << "filter=all&q=Выпускники&page=1" << 0 << 0
                                                           << QStringList{} << QStringList{};
    }

    void listsByFilterAndSearch()
    {
        QFETCH(QString, query);
        QFETCH(int, count);
        QFETCH(int, total);
        QFETCH(QStringList, includes);
        QFETCH(QStringList, excludes);
        SeededCommunities f;
        const Paginated<Community> page = f.list(query);
        QCOMPARE(page.data.size(), count);
        QCOMPARE(page.meta.total, total);
        QCOMPARE(page.meta.perPage, 15);
        // Rounds the number of pages up: for 21 it is 35 / 15 = 2, for 4 it is 18 / 15 = 1. For an
        // empty result the division gives 0, and qMax lifts it to 1, since an empty list still has
        // one page.
        QCOMPARE(page.meta.lastPage, qMax(1, (total + 14) / 15));
        // The slug is given as the message because all turns of the loop share one line, and a
        // failure would not tell which community was missing.
        for (const QString &slug : includes)
            QVERIFY2(slugs(page.data).contains(slug), qPrintable(slug));
        for (const QString &slug : excludes)
            QVERIFY2(!slugs(page.data).contains(slug), qPrintable(slug));
        for (const Community &c : page.data) {
            // Records in a list must carry the viewer's state, the member count and the owner, not
            // just the names.
            QVERIFY(c.hasViewerState && c.membersCount && c.owner);
            if (query.contains(QLatin1String("filter=mine")))
                QVERIFY(c.isMember());
            if (query.contains(QLatin1String("filter=managed")))
                QVERIFY(c.can.manage);
        }
    }

    void bothPagesHoldEveryVisibleCommunityOnce()
    {
        SeededCommunities f;
        const QList<Community> all = f.list("filter=all&page=1").data + f.list("filter=all&page=2").data;
        // The set drops repeats, so 21 distinct ids out of 15 + 6 rows prove that no community is
        // on both pages and none is skipped between them.
        QSet<qint64> ids;
        QMap<QString, QString> statuses;
        for (const Community &c : all) {
            ids.insert(c.id);
            statuses.insert(c.slug, c.membership.status);
        }
        QCOMPARE(ids.size(), 21);
        // A community that has banned the viewer is still listed with that status, although its
        // page is refused with "community_banned".
        QCOMPARE(statuses.value("cooking-battles"), QStringLiteral("banned"));
        QCOMPARE(statuses.value("bookclub"), QStringLiteral("pending"));
        QCOMPARE(statuses.value("neighbours"), QStringLiteral("invited"));
        QCOMPARE(statuses.value("running"), QStringLiteral("none"));
        // The biggest first: the walks club of the feed, under its feed id.
        QCOMPARE(all.first().slug, QStringLiteral("walks"));
        // Discussions of this community refer to the same id 77 in their communityId.
        QCOMPARE(all.first().id, 77);
    }

    void viewerRelation_data()
    {
        QTest::addColumn<QString>("slug");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("can");
        QTest::addColumn<bool>("postsImmediately");
        QTest::addColumn<bool>("muted");
        // The owner has neither "join" nor "leave": she can dissolve the community but not walk
        // out of it.
        QTest::newRow("owner") << "photowalks" << "member" << "owner"
                               << "post invite manage update roles delete" << true << false;
        // An admin has all the staff rights except "delete", and unlike the owner may leave.
        QTest::newRow("admin, posts skip the queue") << "walks" << "member" << "admin"
                                                     << "leave post invite manage update roles" << true << false;
        // A moderator manages people and content but has neither "update" nor "roles", so the
        // settings and the staff stay out of reach.
        QTest::newRow("moderator") << "birds" << "member" << "moderator" << "leave post invite manage" << true << false;
        // The right to post remains on a staff-only wall, but postsImmediately is false: that flag
        // is what tells this member from the staff.
        QTest::newRow("member of a staff-only wall, muted") << "deals" << "member" << "member"
                                                            << "leave post invite" << false << true;
        // For a waiting request "leave" means taking it back, which is why someone who is not yet
        // a member has it. There is no role, and it reads as an empty string.
        QTest::newRow("join request waiting") << "bookclub" << "pending" << "" << "leave" << false << false;
        // Only the invitation opens "join" here; the private community without one is refused in
        // refusals().
        QTest::newRow("invited to a private one") << "neighbours" << "invited" << "" << "join" << false << false;
        QTest::newRow("nothing, open") << "running" << "none" << "" << "join" << false << false;
        // "join" covers asking as well: in a closed community it leads to a request, as
        // joiningAndLeaving() shows.
        QTest::newRow("nothing, closed") << "coders" << "none" << "" << "join" << false << false;
    }

    void viewerRelation()
    {
        QFETCH(QString, slug);
        QFETCH(QString, status);
        QFETCH(QString, role);
        QFETCH(QString, can);
        QFETCH(bool, postsImmediately);
        QFETCH(bool, muted);
        SeededCommunities f;
        const Community c = f.community(slug);
        QCOMPARE(c.slug, slug);
        QCOMPARE(c.membership.status, status);
        QCOMPARE(c.membership.roleOrEmpty(), role);
        QCOMPARE(rights(c.can), can);
        QCOMPARE(c.membership.postsImmediately, postsImmediately);
        QCOMPARE(c.membership.isMuted, muted);
        // The right to manage is sent in two places, with the membership and among the rights.
        // They must agree, or two parts of the client could show different things.
        QCOMPARE(c.membership.canManage, c.can.manage);
        // The web address is built from the slug, so it has to follow the slug of the record.
        QVERIFY(c.webUrl && c.webUrl->endsWith(QStringLiteral("/c/") + slug));
        QVERIFY(c.createdAt && c.postsCount && c.description);
        // The picture's address must be a full one, because the client fetches it as it stands.
        QVERIFY(c.avatarUrl && c.avatarUrl->startsWith(QLatin1String("http")));
    }

    void wallCountIsTheFeeds()
    {
        SeededCommunities f;
        QCOMPARE(f.community("walks").postsCount.value_or(-1), 1);
        // Zero is the expected value here, so the fallback is -1: a count that is missing
        // altogether must not pass for an empty wall.
        QCOMPARE(f.community("photowalks").postsCount.value_or(-1), 0);
        QCOMPARE(f.community("walks").name, QStringLiteral("Клуб любителей прогулок"));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("status");
        // An empty code stands for a refusal that sends none. The test reads a missing code as an
        // empty string, so both cases share one comparison.
        QTest::addColumn<QString>("code");
        QTest::newRow("banned: the page") << "GET" << "/communities/cooking-battles" << "" << 403 << "community_banned";
        QTest::newRow("banned: joining") << "POST" << "/communities/cooking-battles/join" << "" << 403
                                         << "community_banned";
        QTest::newRow("private: the page") << "GET" << "/communities/alumni-2012" << "" << 403 << "community_private";
        QTest::newRow("private: its discussions") << "GET" << "/communities/alumni-2012/discussions" << "" << 403
                                                  << "community_private";
        QTest::newRow("private: joining uninvited") << "POST" << "/communities/alumni-2012/join" << "" << 403
                                                    << "community_private";
        QTest::newRow("no such community") << "GET" << "/communities/nope" << "" << 404 << "";
        // An unknown filter is an error in the input, not a reason to fall back to the full list.
        QTest::newRow("unknown filter") << "GET" << "/communities?filter=popular" << "" << 422 << "";
        QTest::newRow("the owner cannot leave") << "DELETE" << "/communities/photowalks/join" << "" << 403 << "";
        QTest::newRow("an admin cannot dissolve") << "DELETE" << "/communities/walks" << "" << 403 << "";
        QTest::newRow("a member sees no requests") << "GET" << "/communities/deals/requests" << "" << 403 << "";
        QTest::newRow("a member runs no links") << "GET" << "/communities/deals/invite-links" << "" << 403 << "";
        // A request that is still waiting gives no right to write, although the viewer already has
        // a status in the community.
        QTest::newRow("a requester opens no discussion") << "POST" << "/communities/bookclub/discussions"
                                                         << R"({"title": "Всем привет"})" << 403 << "";
        // Without the spaces around it the title has just two letters. The spaces must not help it
        // reach the required length.
        QTest::newRow("a discussion title too short") << "POST" << "/communities/walks/discussions"
                                                      << R"({"title": " Ну "})" << 422 << "";
        QTest::newRow("a member edits no one else's discussion")
            << "PATCH" << "/communities/walks/discussions/3" << R"({"title": "Другое", "body": ""})" << 403 << "";
        // Discussion 1 is closed from the start. The viewer is an admin there, and even so gets no
        // reply through.
        QTest::newRow("a reply to a closed discussion") << "POST" << "/communities/walks/discussions/1/replies"
                                                        << R"({"body": "Можно вопрос?"})" << 403 << "";
        QTest::newRow("no such discussion") << "GET" << "/communities/walks/discussions/999" << "" << 404 << "";
        // Event 4 took place yesterday. The answer itself is a valid one, so the refusal comes
        // from the time alone.
        QTest::newRow("an answer to a past event") << "POST" << "/communities/walks/events/4/respond"
                                                   << R"({"response": "going"})" << 422 << "";
        QTest::newRow("an unknown answer") << "POST" << "/communities/walks/events/1/respond"
                                           << R"({"response": "yes"})" << 422 << "";
        // The body is complete on purpose: the 403 has to come from the missing right, not from a
        // faulty field.
        QTest::newRow("a member plans no events") << "POST" << "/communities/deals/events"
                                                  << R"({"title": "Распродажа", "starts_at": "2030-01-01T10:00:00+03:00"})"
                                                  << 403 << "";
        QTest::newRow("an event without a start") << "POST" << "/communities/walks/events"
                                                  << R"({"title": "Прогулка", "description": "", "location": ""})"
                                                  << 422 << "";
        // Only the end is sent, so it has to be checked against the start that is already stored.
        // A check of the sent fields alone would miss it.
        QTest::newRow("an event ending before it starts")
            << "PATCH" << "/communities/walks/events/1" << R"({"ends_at": "2000-01-01T00:00:00+00:00"})" << 422 << "";
        QTest::newRow("an admin cannot ban the owner") << "POST" << "/communities/walks/members/maria/ban" << "{}"
                                                       << 403 << "";
        QTest::newRow("a moderator assigns no roles") << "POST" << "/communities/birds/members/maria/role"
                                                      << R"({"role": "moderator"})" << 403 << "";
        // The viewer owns photowalks and may change roles, so this is not a matter of rights: the
        // value itself is refused, with 422 instead of 403.
        QTest::newRow("no one is the owner by a role change") << "POST" << "/communities/photowalks/members/sergey/role"
                                                              << R"({"role": "owner"})" << 422 << "";
        QTest::newRow("an unknown invite token") << "GET" << "/join/nope" << "" << 404 << "";
        QTest::newRow("joining by an unknown token") << "POST" << "/join/nope" << "" << 404 << "";
        // An expired link is still known and says so with its own code, while an unknown token in
        // the rows above is a plain 404.
        QTest::newRow("joining by an expired link") << "POST" << "/join/bookclub-spring" << "" << 403
                                                    << "invite_link_expired";
        // Zero uses is allowed and means no limit, as inviteLinks() shows, so it is the 400 days
        // that are refused.
        QTest::newRow("an endless link of 400 days") << "POST" << "/communities/photowalks/invite-links"
                                                     << R"({"days": 400, "uses": 0})" << 422 << "";
    }

    void refusals()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, body);
        QFETCH(int, status);
        QFETCH(QString, code);
        SeededCommunities f;
        // A row without a body sends a null Json instead of an empty object. refusal() gives back
        // the error, or nothing when the request went through, which the next check catches.
        const auto refused = f.refusal(method, path, body.isEmpty() ? Json() : Json::parse(body.toStdString()));
        QVERIFY(refused);
        QCOMPARE(refused->statusCode.value_or(0), status);
        QCOMPARE(refused->code.value_or(QString()), code);
        QVERIFY(!refused->message.isEmpty());
        // Input errors must also name the fields, since a form shows each message beside its
        // field. The other statuses need just the general message.
        if (status == 422)
            QVERIFY(refused->errors && !refused->errors->isEmpty());
        // The private community's page still shows what it is.
        if (code == QLatin1String("community_private")) {
            // The 403 carries the community's record along with the error, so a page can show the
            // name of what is closed to the viewer. "join" is off in it because she has no
            // invitation.
            const std::optional<Json> data = refused->data();
            QVERIFY(data);
            const Community c = Community::fromJson(*data);
            QCOMPARE(c.name, QStringLiteral("Выпускники 57-й школы"));
            QVERIFY(c.isPrivate() && !c.can.join);
        }
    }

    // ---- joining and leaving

    void joiningAndLeaving_data()
    {
        QTest::addColumn<QString>("slug");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("status");
        // The change in the member count caused by the join itself: a request does not raise it,
        // and neither does joining twice.
        QTest::addColumn<int>("membersDelta");
        QTest::newRow("open") << "running" << "joined" << "member" << 1;
        QTest::newRow("closed asks first") << "coders" << "requested" << "pending" << 0;
        QTest::newRow("a private one that invited") << "neighbours" << "joined" << "member" << 1;
        QTest::newRow("already a member") << "walks" << "already" << "member" << 0;
        QTest::newRow("a request already waiting") << "bookclub" << "requested" << "pending" << 0;
    }

    void joiningAndLeaving()
    {
        QFETCH(QString, slug);
        QFETCH(QString, result);
        QFETCH(QString, status);
        QFETCH(int, membersDelta);
        SeededCommunities f;
        // The count is read before the join, so the row holds for whatever number the seeds give.
        const qint64 before = *f.community(slug).membersCount;
        const QString path = QStringLiteral("/communities/%1/join").arg(slug);

        const Json joined = f.send("POST", path);
        QCOMPARE(QString::fromStdString(joined.value("result", std::string())), result);
        const Community answered = Community::fromJson(joined["data"]);
        QCOMPARE(answered.membership.status, status);
        QCOMPARE(*answered.membersCount, before + membersDelta);
        // The answer to the join must equal a fresh read in every compared field, so a client may
        // show it without loading the page again.
        QCOMPARE(f.community(slug), answered);
        QCOMPARE(slugs(f.list("filter=mine").data).contains(slug), status == QLatin1String("member"));
        // Members and requesters alike can step back, which the second half of the test relies on.
        QCOMPARE(answered.can.leave, true);

        // Leaving a community or withdrawing the request.
        const Community left = Community::fromJson(f.send("DELETE", path)["data"]);
        QCOMPARE(left.membership.status, QStringLiteral("none"));
        // A member who leaves takes one off the count, a withdrawn request takes nothing. For
        // "running" that is before + 1 - 1, for "walks" before + 0 - 1, for "coders" before + 0 -
        // 0.
        QCOMPARE(*left.membersCount, before + membersDelta - (status == QLatin1String("member") ? 1 : 0));
        QVERIFY(!slugs(f.list("filter=mine").data).contains(slug));
    }

    void joiningByLink()
    {
        SeededCommunities f;
        // The preview is read from the whole answer, because the state of the link stands next to
        // the community's "data".
        const InvitePreview preview = InvitePreview::fromJson(f.get("/join/alumni-welcome"));
        QVERIFY(preview.usable);
        QVERIFY(!preview.expiresAt);
        const Community previewed = Community::fromJson(preview.data);
        QCOMPARE(previewed.slug, QStringLiteral("alumni-2012"));
        QVERIFY(previewed.isPrivate());
        // Looking at the link changes nothing: the viewer has no status until the POST below.
        QCOMPARE(previewed.membership.status, QStringLiteral("none"));

        const Json joined = f.send("POST", "/join/alumni-welcome");
        QCOMPARE(resultOf(joined), QStringLiteral("joined"));
        QCOMPARE(Community::fromJson(joined["data"]).membership.status, QStringLiteral("member"));
        // Before the join this page is refused with "community_private", so the read itself
        // already shows that the membership counts.
        QCOMPARE(*f.community("alumni-2012").membersCount, *previewed.membersCount + 1);
        QVERIFY(slugs(f.list("filter=mine").data).contains("alumni-2012"));
        // A second use of the link is not an error but reports "already".
        QCOMPARE(resultOf(f.send("POST", "/join/alumni-welcome")), QStringLiteral("already"));

        const InvitePreview expired = InvitePreview::fromJson(f.get("/join/bookclub-spring"));
        QVERIFY(!expired.usable);
        // An expired link can still be opened: it says that it cannot be used and since when, and
        // shows the viewer's own state, here a waiting request.
        QVERIFY(expired.expiresAt && *expired.expiresAt < QDateTime::currentDateTimeUtc());
        QCOMPARE(Community::fromJson(expired.data).membership.status, QStringLiteral("pending"));
    }

    void mutingReachesTheFeed()
    {
        SeededCommunities f;
        // The post is looked for before muting too; otherwise its absence afterwards would prove
        // nothing.
        QVERIFY(feedPostIds(f).contains(118));
        f.send("POST", "/communities/walks/mute");
        QVERIFY(f.community("walks").membership.isMuted);
        QVERIFY(!feedPostIds(f).contains(118));
        f.send("DELETE", "/communities/walks/mute");
        QVERIFY(!f.community("walks").membership.isMuted);
        QVERIFY(feedPostIds(f).contains(118));
        // Muted from the start, as the feed's settings say.
        f.send("DELETE", "/communities/deals/mute");
        QVERIFY(!f.community("deals").membership.isMuted);
    }

    // ---- discussions

    void discussionsPinnedFirstOverTwoPages()
    {
        SeededCommunities f;
        const Paginated<Discussion> first = f.discussions("walks");
        // Page 2 holds the remaining 3 of the 18 discussions, and hasMore() must turn false there.
        const Paginated<Discussion> second = f.discussions("walks", 2);
        QCOMPARE(first.data.size(), 15);
        QCOMPARE(second.data.size(), 3);
        QCOMPARE(first.meta.total, 18);
        QVERIFY(first.hasMore() && !second.hasMore());
        QSet<qint64> ids;
        for (const Discussion &d : first.data + second.data) {
            ids.insert(d.id);
            QCOMPARE(d.communityId.value_or(0), 77);
            QVERIFY(d.author && d.createdAt && d.webUrl);
            QVERIFY(d.can.moderate); // the viewer is an admin
        }
        // 15 + 3 rows with 18 distinct ids: the order is stable between the two reads, and nothing
        // is repeated at the page border.
        QCOMPARE(ids.size(), 18);
        QCOMPARE(first.data.first().id, 1);
        // This one is both pinned and closed. The viewer may moderate it and still cannot reply,
        // because closing binds the staff too.
        QVERIFY(first.data.first().isPinned && first.data.first().isClosed && !first.data.first().can.reply);
        // The most recently answered follow.
        QCOMPARE(first.data.at(1).id, 2);
        // The thread of discussion 2 lists just two roots, as repliesFollowTheThread() checks, so
        // the count of 3 includes answers to replies.
        QCOMPARE(first.data.at(1).repliesCount, 3);
        QVERIFY(first.data.at(1).lastReplyAt);
        QCOMPARE(first.data.at(2).repliesCount, 1);
        // Only the viewer's own one is editable.
        for (const Discussion &d : first.data + second.data)
            QCOMPARE(d.can.edit, d.id == 5);
    }

    void discussionModeration_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("action");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("pinned");
        // In the seeds, discussion 2 is open and unpinned, and discussion 1 is closed and pinned.
        // Each row changes one of the two flags and expects the other to stay as it was.
        QTest::newRow("close") << "POST" << "close" << qint64(2) << true << false;
        QTest::newRow("reopen") << "DELETE" << "close" << qint64(1) << false << true;
        QTest::newRow("pin") << "POST" << "pin" << qint64(2) << false << true;
        QTest::newRow("unpin") << "DELETE" << "pin" << qint64(1) << true << false;
    }

    void discussionModeration()
    {
        QFETCH(QString, method);
        QFETCH(QString, action);
        QFETCH(qint64, id);
        QFETCH(bool, closed);
        QFETCH(bool, pinned);
        SeededCommunities f;
        const Discussion answered = Discussion::fromJson(
            f.send(method, QStringLiteral("/communities/walks/discussions/%1/%2").arg(id).arg(action))["data"]);
        QCOMPARE(answered.isClosed, closed);
        QCOMPARE(answered.isPinned, pinned);
        // Flag and time go together: reopening or unpinning must also clear the time, or the
        // record would contradict itself.
        QCOMPARE(bool(answered.closedAt), closed);
        QCOMPARE(bool(answered.pinnedAt), pinned);
        QCOMPARE(answered.can.reply, !closed);
        QCOMPARE(f.discussion("walks", id), answered);
        // Pinned ones lead the list.
        const QList<Discussion> listed = f.discussions("walks").data;
        // Holds in both directions. After pinning, 2 stands before 1, which is pinned as well, so
        // the newest pin leads; after unpinning, 1 no longer comes first.
        QCOMPARE(listed.first().id == id, pinned);
    }

    void repliesFollowTheThread()
    {
        SeededCommunities f;
        QCOMPARE(f.discussion("walks", 3).repliesCount, 0);
        const Json reply = f.send("POST", "/communities/walks/discussions/3/replies", Json{{"body", "Вот мой кадр у моста."}});
        const Discussion answered = f.discussion("walks", 3);
        QCOMPARE(answered.repliesCount, 1);
        // The reply gets the time of the request. A minute of slack is enough for a slow machine
        // and still far from the seeded times.
        QVERIFY(answered.lastReplyAt
                && answered.lastReplyAt->secsTo(QDateTime::currentDateTimeUtc()) < 60);
        QCOMPARE(f.discussions("walks").data.at(1).id, 3); // now the latest answered
        // A reply is an ordinary comment and is deleted by the comments' own path. The
        // discussion's count has to follow, so both must work on the same thread.
        f.send("DELETE", QStringLiteral("/comments/%1").arg(reply["data"]["id"].get<qint64>()));
        QCOMPARE(f.discussion("walks", 3).repliesCount, 0);
        // The thread lists its roots, each with its answers.
        QCOMPARE(f.get("/communities/walks/discussions/2/replies?page=1")["meta"]["total"].get<int>(), 2);
    }

    void discussionOpenedEditedDeleted()
    {
        SeededCommunities f;
        // The title has spaces around it and no body is sent, to see the one trimmed and the other
        // left unset.
        const Json created = f.send("POST", "/communities/photowalks/discussions", Json{{"title", "  Новая тема  "}});
        const Discussion d = Discussion::fromJson(created["data"]);
        QCOMPARE(d.title, QStringLiteral("Новая тема"));
        // No body is an empty optional, not an empty string; the same holds further down after an
        // edit that sends "".
        QVERIFY(!d.body);
        QCOMPARE(d.author->usernameOrEmpty(), QStringLiteral("anna"));
        QVERIFY(d.can.edit && d.can.delete_ && d.can.reply);
        QCOMPARE(d.repliesCount, 0);
        // After the pinned one.
        QCOMPARE(f.discussions("photowalks").data.at(1).id, d.id);

        const QString path = QStringLiteral("/communities/photowalks/discussions/%1").arg(d.id);
        const Discussion edited = Discussion::fromJson(
            f.send("PATCH", path, Json{{"title", "Тема про объективы"}, {"body", "Подробности внутри."}})["data"]);
        QCOMPARE(edited.title, QStringLiteral("Тема про объективы"));
        QCOMPARE(edited.bodyOrEmpty(), QStringLiteral("Подробности внутри."));
        // An empty text in an edit clears the body. The title is sent again with it and stays as
        // it is.
        QVERIFY(!Discussion::fromJson(f.send("PATCH", path, Json{{"title", "Тема про объективы"}, {"body", ""}})["data"]).body);

        f.send("DELETE", path);
        QCOMPARE(f.refusal("GET", path)->statusCode.value_or(0), 404);
        // The total returns to the three seeded discussions, so the deleted one is gone from the
        // list as well as from its own path.
        QCOMPARE(f.discussions("photowalks").meta.total, 3);
    }

    // ---- events

    void eventsSplitByTime_data()
    {
        QTest::addColumn<QString>("upcoming");
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("passed");
        QTest::newRow("upcoming") << "1" << 17 << false;
        // Both spellings of the flag must select the same events, hence the same 17.
        QTest::newRow("upcoming, spelled out") << "true" << 17 << false;
        QTest::newRow("past") << "0" << 3 << true;
    }

    void eventsSplitByTime()
    {
        QFETCH(QString, upcoming);
        QFETCH(int, total);
        QFETCH(bool, passed);
        SeededCommunities f;
        QList<CommunityEvent> all;
        const Paginated<CommunityEvent> first = f.events("walks", upcoming);
        all = first.data;
        // The 17 upcoming events need a second page, the 3 past ones do not. Two pages hold up to
        // 30, so no third read is needed.
        if (first.hasMore())
            all += f.events("walks", upcoming, 2).data;
        QCOMPARE(first.meta.total, total);
        QCOMPARE(all.size(), total);
        // Neighbours are compared in pairs. Upcoming events run from the nearest on and may share
        // a start; past ones run from the latest back and may not.
        for (qsizetype i = 0; i < all.size(); ++i) {
            const CommunityEvent &e = all.at(i);
            QCOMPARE(e.hasPassed, passed);
            QVERIFY(e.startsAt && e.author);
            // The right to answer ends with the event, even for an admin.
            QCOMPARE(e.can.respond, !passed);
            if (i > 0)
                QVERIFY(passed ? *all.at(i - 1).startsAt > *e.startsAt : *all.at(i - 1).startsAt <= *e.startsAt);
        }
    }

    void eventTimesFollowTheLocalCalendar()
    {
        SeededCommunities f;
        // The seeds are placed relative to the current day, so the expected dates are counted from
        // today as well and do not grow old.
        const QDate today = QDate::currentDate();
        const CommunityEvent tomorrow = f.event("walks", 1);
        // Moments are turned into local time first: 10:00 here can lie on another date in UTC.
        QCOMPARE(tomorrow.startsAt->toLocalTime().date(), today.addDays(1));
        QCOMPARE(tomorrow.startsAt->toLocalTime().time(), QTime(10, 0));
        QCOMPARE(tomorrow.myResponseOrEmpty(), QStringLiteral("going"));
        // This event runs past midnight: it starts in seven days and ends on the eighth.
        const CommunityEvent night = f.event("walks", 2);
        QCOMPARE(night.startsAt->toLocalTime().date(), today.addDays(7));
        QCOMPARE(night.endsAt->toLocalTime().date(), today.addDays(8));
        const CommunityEvent allDay = f.event("walks", 3);
        QCOMPARE(allDay.startsAt->toLocalTime(), QDateTime(today.addDays(3), QTime(0, 0)));
        // A whole day ends at its last second, not at the next midnight. That keeps both ends on
        // one date, which the text of the event depends on.
        QCOMPARE(allDay.endsAt->toLocalTime(), QDateTime(today.addDays(3), QTime(23, 59, 59)));
        const CommunityEvent yesterday = f.event("walks", 4);
        QCOMPARE(yesterday.startsAt->toLocalTime().date(), today.addDays(-1));
        QVERIFY(yesterday.hasPassed);
        QVERIFY(!f.event("walks", 5).endsAt);
    }

    void responses_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("response");
        QTest::addColumn<QString>("counts");
        QTest::addColumn<QString>("mine");
        // The seeds give 4/1/1 with the viewer among those going. Changing the answer moves her
        // from one count to the other: 3/2/1.
        QTest::newRow("going to maybe") << qint64(1) << "POST" << "maybe" << "3/2/1" << "maybe";
        // Repeating the answer must not count her twice, so 4/1/1 stays.
        QTest::newRow("the same again") << qint64(1) << "POST" << "going" << "4/1/1" << "going";
        // Taking the answer back lowers one count and raises none.
        QTest::newRow("take it back") << qint64(1) << "DELETE" << "" << "3/1/1" << "";
        // Event 3 has no answer from the viewer yet, so just one count rises.
        QTest::newRow("a first answer") << qint64(3) << "POST" << "not_going" << "1/1/1" << "not_going";
    }

    void responses()
    {
        QFETCH(qint64, id);
        QFETCH(QString, method);
        QFETCH(QString, response);
        QFETCH(QString, counts);
        QFETCH(QString, mine);
        SeededCommunities f;
        const QString path = QStringLiteral("/communities/walks/events/%1/respond").arg(id);
        // Only the POST carries a body; the DELETE needs none, since a viewer has at most one
        // answer to take back.
        const Json body = method == QLatin1String("POST") ? Json{{"response", response.toStdString()}} : Json();
        const CommunityEvent answered = CommunityEvent::fromJson(f.send(method, path, body)["data"]);
        // The leading :: is needed because the fetched column of the same name hides the function
        // here.
        QCOMPARE(::counts(answered.responses), counts);
        QCOMPARE(answered.myResponseOrEmpty(), mine);
        QCOMPARE(f.event("walks", id), answered);
        for (const QString &kind : {QStringLiteral("going"), QStringLiteral("maybe"), QStringLiteral("not_going")}) {
            const QStringList listed = f.participants("walks", id, kind);
            // anna must stand in the list of her answer and in no other. When the answer was taken
            // back, "mine" is empty and she may be in none of the three.
            QCOMPARE(listed.contains("anna"), kind == mine);
        }
        QCOMPARE(f.participants("walks", id, "going").size(), answered.responses.going);
    }

    void eventPlannedEditedDeleted()
    {
        SeededCommunities f;
        const QDateTime start = QDateTime::currentDateTimeUtc().addDays(2);
        // The start is sent with an offset of three hours instead of in UTC, to check that the
        // service keeps the moment and not just the digits of the clock.
        const QString offsetForm = start.toOffsetFromUtc(3 * 3600).toString(Qt::ISODate);
        QVERIFY(offsetForm.endsWith(QLatin1String("+03:00")));
        const Json created = f.send("POST", "/communities/photowalks/events",
                                    Json{{"title", "Съёмка в Зарядье"},
                                         {"description", "Берём штативы."},
                                         {"location", "Парк «Зарядье»"},
                                         {"starts_at", offsetForm.toStdString()}});
        const CommunityEvent e = CommunityEvent::fromJson(created["data"]);
        // Compared in whole seconds, because the ISO form that was sent has dropped the
        // milliseconds of "start".
        QCOMPARE(e.startsAt->toSecsSinceEpoch(), start.toSecsSinceEpoch());
        QVERIFY(!e.endsAt && !e.hasPassed && !e.myResponse);
        QVERIFY(e.can.edit && e.can.delete_ && e.can.respond);
        QCOMPARE(counts(e.responses), QStringLiteral("0/0/0"));

        const QString path = QStringLiteral("/communities/photowalks/events/%1").arg(e.id);
        const QString end = start.addSecs(7200).toString(Qt::ISODate);
        // A partial edit: the end is sent alone, two hours after the stored start, and is accepted
        // without the other fields.
        QVERIFY(CommunityEvent::fromJson(f.send("PATCH", path, Json{{"ends_at", end.toStdString()}})["data"]).endsAt);
        // An explicit null clears the end, whereas a field left out keeps its value: the
        // description is not sent here and is still there afterwards.
        const CommunityEvent cleared = CommunityEvent::fromJson(f.send("PATCH", path, Json{{"title", "Съёмка в Зарядье"},
                                                                                          {"ends_at", nullptr}})["data"]);
        QVERIFY(!cleared.endsAt);
        QCOMPARE(cleared.descriptionOrEmpty(), QStringLiteral("Берём штативы."));
        QVERIFY(f.events("photowalks", "1").data.contains(cleared));

        f.send("DELETE", path);
        QCOMPARE(f.refusal("GET", path)->statusCode.value_or(0), 404);
        // Only the one seeded event is left, so the deleted one no longer counts in the total
        // either.
        QCOMPARE(f.events("photowalks", "1").meta.total, 1);
    }

    // ---- members

    void memberLists_data()
    {
        QTest::addColumn<QString>("slug");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("total");
        QTest::addColumn<QStringList>("first");
        // The staff leads the list: maria, anna and the two moderators dima and kate stand before
        // the plain members.
        QTest::newRow("members, staff first") << "walks" << "members" << "page=1" << 20
                                              << QStringList{"maria", "anna", "dima", "kate"};
        QTest::newRow("members, second page") << "walks" << "members" << "page=2" << 20 << QStringList{};
        QTest::newRow("by role") << "walks" << "members" << "role=moderator&page=1" << 2
                                 << QStringList{"dima", "kate"};
        // "ЕКАТ" is in Cyrillic, so it matches the displayed name of the user kate; the next row
        // matches the Latin user name instead.
        QTest::newRow("by name, any case") << "walks" << "members" << "q=ЕКАТ&page=1" << 1 << QStringList{"kate"};
        QTest::newRow("by user name") << "walks" << "members" << "q=serg&page=1" << 1 << QStringList{"sergey"};
        // The last requester has no user name and is expected as an empty string.
        QTest::newRow("requests, newest first") << "photowalks" << "requests" << "page=1" << 4
                                                << QStringList{"petr", "yulia", "max", ""};
        QTest::newRow("banned, newest first") << "photowalks" << "banned" << "page=1" << 2
                                              << QStringList{"anton", "igor"};
    }

    void memberLists()
    {
        QFETCH(QString, slug);
        QFETCH(QString, tab);
        QFETCH(QString, query);
        QFETCH(int, total);
        QFETCH(QStringList, first);
        SeededCommunities f;
        const Paginated<CommunityMember> page = f.members(slug, tab, query);
        QCOMPARE(page.meta.total, total);
        // Only the beginning of the list is compared, as long as the row's own list. An empty
        // list, as for page 2, therefore checks no names, just the sizes.
        QCOMPARE(usernames(page.data).mid(0, first.size()), first);
        // The second page of 20 holds 20 - 15 = 5 rows; a first page holds the total or 15,
        // whichever is smaller.
        QCOMPARE(page.data.size(), query.contains(QLatin1String("page=2")) ? total - 15 : qMin(total, 15));
        for (const CommunityMember &m : page.data) {
            QVERIFY(m.joinedAt);
            // Roles belong to members. Requests and bans must come without one, not with an empty
            // or default role.
            QCOMPARE(bool(m.role), tab == QLatin1String("members"));
        }
        // The unfiltered list must agree with the count on the community's page; the filtered rows
        // have smaller totals and are left out.
        if (tab == QLatin1String("members") && total == 20)
            QCOMPARE(total, int(*f.community(slug).membersCount));
        if (tab == QLatin1String("banned")) {
            // The newer ban was given without a reason and has none in the record, the older one
            // has its text.
            QVERIFY(!page.data.at(0).reason);
            QCOMPARE(page.data.at(1).reasonOrEmpty(), QStringLiteral("Оскорбления в комментариях"));
        }
    }

    void moderation_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("who");
        // The form is "tab:role" for members and "banned:reason" for bans; an empty string means
        // that the user is in none of the three lists.
        QTest::addColumn<QString>("where"); // the list that holds `who` afterwards, with the role
        QTest::addColumn<int>("membersDelta");
        QTest::newRow("accept a request") << "POST" << "requests/petr/accept" << "" << "petr" << "members:member" << 1;
        QTest::newRow("decline a request") << "POST" << "requests/yulia/decline" << "" << "yulia" << "" << 0;
        QTest::newRow("ban a member") << "POST" << "members/roman/ban" << R"({"reason": "Спам"})" << "roman"
                                      << "banned:Спам" << -1;
        // max was only asking to join, so the ban takes him out of the requests and leaves the
        // member count alone. Without a reason nothing follows the colon.
        QTest::newRow("ban a requester, no reason") << "POST" << "members/max/ban" << "{}" << "max" << "banned:" << 0;
        // Lifting a ban does not bring the membership back: igor ends up in no list and would have
        // to join again.
        QTest::newRow("lift a ban") << "DELETE" << "members/igor/ban" << "" << "igor" << "" << 0;
        // Unlike a ban, removal leaves no trace in the lists, just one member less.
        QTest::newRow("remove a member") << "DELETE" << "members/maria" << "" << "maria" << "" << -1;
        QTest::newRow("promote") << "POST" << "members/sergey/role" << R"({"role": "admin"})" << "sergey"
                                 << "members:admin" << 0;
        QTest::newRow("demote") << "POST" << "members/alexey/role" << R"({"role": "member"})" << "alexey"
                                << "members:member" << 0;
    }

    void moderation()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, body);
        QFETCH(QString, who);
        QFETCH(QString, where);
        QFETCH(int, membersDelta);
        SeededCommunities f;
        // The count is taken before the action, so the row states just the difference.
        const qint64 before = *f.community("photowalks").membersCount;
        f.send(method, QStringLiteral("/communities/photowalks/") + path,
               body.isEmpty() ? Json() : Json::parse(body.toStdString()));
        QCOMPARE(*f.community("photowalks").membersCount, before + membersDelta);
        // Stays empty when the user is in no list. A later list overwrites an earlier one, so a
        // request that was left behind after its acceptance would replace "members:member" and
        // fail the test.
        QString found;
        for (const QString &tab : {QStringLiteral("members"), QStringLiteral("requests"), QStringLiteral("banned")}) {
            const Paginated<CommunityMember> listed = f.members("photowalks", tab, "page=1");
            for (const CommunityMember &m : listed.data) {
                if (m.user.usernameOrEmpty() == who)
                    found = tab + QLatin1Char(':') + (tab == QLatin1String("banned") ? m.reasonOrEmpty() : m.roleOrEmpty());
            }
        }
        QCOMPARE(found, where);
    }

    // ---- invitations and links

    void invitingFriends()
    {
        SeededCommunities f;
        // Puts a "+" after those who already have an invitation, so names, order and state fit in
        // one comparison.
        auto names = [](const QList<InvitableUser> &users) {
            QStringList out;
            for (const InvitableUser &u : users)
                out << u.user.usernameOrEmpty() + (u.invited ? QStringLiteral("+") : QString());
            return out;
        };
        // Friends who are not in already; natasha has an invitation.
        QCOMPARE(names(f.invitable("photowalks")), (QStringList{"", "kate", "natasha+"}));
        // The filter works on the displayed name and in any case: "КАТ" is found inside the name
        // of kate.
        QCOMPARE(names(f.invitable("photowalks", "q=КАТ")), QStringList{"kate"});

        // maria is in already and 999 is nobody's friend.
        const Json answer = f.send("POST", "/communities/photowalks/invite", Json{{"user_ids", {109, 101, 999}}});
        // The answer lists just those who were really invited, so a client can mark them without
        // guessing. The two ids that do not qualify are skipped and do not fail the whole request.
        QCOMPARE(parseInts(answer["invited_ids"]), QList<qint64>{109});
        QVERIFY(answer["message"].is_string());
        // An invited friend stays in the list and is marked there, instead of disappearing from
        // it.
        QCOMPARE(names(f.invitable("photowalks")), (QStringList{"", "kate+", "natasha+"}));
        // Json::array() spells out that a single number is still a list; in plain braces one
        // element can be taken for the value itself. This answer comes without a message.
        QVERIFY(!f.send("POST", "/communities/photowalks/invite", Json{{"user_ids", Json::array({112})}}).contains("message"));
    }

    void inviteLinks()
    {
        SeededCommunities f;
        const QList<InviteLink> seeded = f.links("photowalks");
        QCOMPARE(seeded.size(), 3);
        QList<bool> usable;
        for (const InviteLink &l : seeded) {
            usable << l.isUsable;
            // The address must end in the link's own token, since that is what the /join/ path is
            // opened with.
            QVERIFY(l.url.endsWith(QStringLiteral("/join/") + l.token));
        }
        // The second seeded link can no longer be used but is still listed, so the staff can see
        // and remove it.
        QCOMPARE(usable, (QList<bool>{true, false, true}));
        QCOMPARE(seeded.at(0).maxUses.value_or(-1), 10);
        QVERIFY(!seeded.at(2).maxUses && !seeded.at(2).expiresAt);

        // Zero days and zero uses both mean "no limit". The record then leaves the fields out
        // instead of holding a 0, which would read as used up.
        const InviteLink made = InviteLink::fromJson(
            f.send("POST", "/communities/photowalks/invite-links", Json{{"days", 0}, {"uses", 0}})["data"]);
        QVERIFY(made.isUsable && !made.expiresAt && !made.maxUses && made.uses == 0);
        // A new link comes first in the list.
        QCOMPARE(f.links("photowalks").first(), made);
        const InviteLink week = InviteLink::fromJson(
            f.send("POST", "/communities/photowalks/invite-links", Json{{"days", 7}, {"uses", 10}})["data"]);
        QCOMPARE(week.maxUses.value_or(-1), 10);
        // A moment passes between making the link and this check, so slightly less than 168 hours
        // are left. Rounding to whole hours takes up the difference.
        QCOMPARE(qRound(QDateTime::currentDateTimeUtc().secsTo(*week.expiresAt) / 3600.0), 7 * 24);

        // The owner following her own link is in already.
        QVERIFY(InvitePreview::fromJson(f.get(QStringLiteral("/join/") + made.token)).usable);
        QCOMPARE(resultOf(f.send("POST", QStringLiteral("/join/") + made.token)), QStringLiteral("already"));

        f.send("DELETE", QStringLiteral("/communities/photowalks/invite-links/%1").arg(made.id));
        // Three seeded links and two new ones, less the deleted one, make four.
        QCOMPARE(f.links("photowalks").size(), 4);
        // A deleted link is unknown from then on, with 404, unlike an expired one that still gives
        // a preview.
        QCOMPARE(f.refusal("GET", QStringLiteral("/join/") + made.token)->statusCode.value_or(0), 404);
    }

    // ---- the community form

    void creatingMakesTheViewerOwner()
    {
        SeededCommunities f;
        // The picture's bytes are kept to compare them later with what the service hands out.
        const QByteArray picture = seededPicture(QStringLiteral("tennis"));
        // The form is sent as multipart because it carries a file next to its text fields.
        const Json created = f.form("/communities",
                                    {{"name", "Клуб настольного тенниса"},
                                     {"description", "Играем по четвергам."},
                                     {"privacy", "closed"},
                                     {"post_policy", "staff"}},
                                    {MultipartFile{"avatar", picture, "tennis.png"}});
        const Community c = Community::fromJson(created["data"]);
        // No slug was sent: the service makes it from the name, in Latin letters with hyphens for
        // the spaces.
        QCOMPARE(c.slug, QStringLiteral("klub-nastolnogo-tennisa"));
        QVERIFY(c.isClosed() && c.staffOnlyPosts());
        QVERIFY(c.membership.isOwner());
        // The same rights as the owner of the seeded photowalks has in viewerRelation(), so a new
        // community is not a special case.
        QCOMPARE(rights(c.can), QStringLiteral("post invite manage update roles delete"));
        // The founder is a member from the start. The fallback -1 tells a missing count from a
        // wrong one.
        QCOMPARE(c.membersCount.value_or(-1), 1);
        QCOMPARE(c.owner->usernameOrEmpty(), QStringLiteral("anna"));
        // The avatar must come back byte for byte from the address in the record, which shows that
        // the upload was stored and not replaced by a default picture.
        QCOMPARE(f.fetched(*c.avatarUrl), picture);
        QVERIFY(!c.coverUrl);
        QVERIFY(slugs(f.list("filter=managed").data).contains(c.slug));
        QCOMPARE(f.community(c.slug), c);
    }

    void formRefusals_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("create: name too short") << "/communities" << "name" << "Ок";
        // With the spaces the name is six characters long, without them two, so the length must be
        // taken after trimming.
        QTest::newRow("edit: name too short") << "/communities/photowalks" << "name" << "  Ок  ";
        QTest::newRow("edit: a slug with capitals and spaces") << "/communities/photowalks" << "slug" << "Photo Walks";
        // The slug is well formed but belongs to another community. Slugs are part of the path and
        // have to be unique.
        QTest::newRow("edit: a slug taken") << "/communities/photowalks" << "slug" << "walks";
        QTest::newRow("edit: unknown privacy") << "/communities/photowalks" << "privacy" << "secret";
        QTest::newRow("edit: unknown post policy") << "/communities/photowalks" << "post_policy" << "nobody";
    }

    void formRefusals()
    {
        QFETCH(QString, path);
        QFETCH(QString, field);
        QFETCH(QString, value);
        SeededCommunities f;
        QList<QPair<QString, QString>> fields;
        // An edit is sent as a form with a "_method" field of PATCH, while creating posts to the
        // bare path. The path alone tells the two apart here.
        if (path != QLatin1String("/communities"))
            fields.append({QStringLiteral("_method"), QStringLiteral("PATCH")});
        fields.append({field, value});
        // form() is wrapped in a callable because refusal() has to run it and catch its error; the
        // result is empty if the form was accepted.
        const auto refused = f.refusal([&] { f.form(path, fields); });
        QVERIFY(refused);
        QCOMPARE(refused->statusCode.value_or(0), 422);
        // The error must be filed under the field that was sent, or the form could not show it in
        // the right place.
        QVERIFY(refused->errorFor(field));
        // Nothing of a refused form is kept.
        QCOMPARE(f.community("photowalks").name, QStringLiteral("Фотопрогулки по Москве"));
    }

    void settingsPicturesAndDissolving()
    {
        SeededCommunities f;
        // Just two fields are sent. The name must survive, so fields that are left out are not
        // treated as cleared.
        const Community moved = Community::fromJson(
            f.form("/communities/photowalks", {{"_method", "PATCH"}, {"slug", "photo-walks"}, {"description", "Новое."}})["data"]);
        QCOMPARE(moved.slug, QStringLiteral("photo-walks"));
        QCOMPARE(moved.descriptionOrEmpty(), QStringLiteral("Новое."));
        QCOMPARE(moved.name, QStringLiteral("Фотопрогулки по Москве"));
        // The old slug is not kept as an alias: from now on the community answers under the new
        // one, and later requests must use it.
        QCOMPARE(f.refusal("GET", "/communities/photowalks")->statusCode.value_or(0), 404);
        QCOMPARE(f.community("photo-walks"), moved);

        const QByteArray cover = seededPicture(QStringLiteral("cover"), "JPG");
        // The cover has a path of its own and needs no "_method" or text fields, just the file.
        const Community covered = Community::fromJson(
            f.form("/communities/photo-walks/cover", {}, {MultipartFile{"cover", cover, "cover.jpg"}})["data"]);
        // A new picture gets a new address. With the old one, a client that keeps pictures by
        // address would go on showing the former cover.
        QVERIFY(covered.coverUrl && *covered.coverUrl != *moved.coverUrl);
        QCOMPARE(f.fetched(*covered.coverUrl), cover);
        // Each picture can be removed by itself, and the record then has no address for it.
        QVERIFY(!Community::fromJson(f.send("DELETE", "/communities/photo-walks/cover")["data"]).coverUrl);
        QVERIFY(!Community::fromJson(f.send("DELETE", "/communities/photo-walks/avatar")["data"]).avatarUrl);

        // An admin edits, a member does not.
        QCOMPARE(Community::fromJson(f.form("/communities/walks", {{"_method", "PATCH"}, {"privacy", "closed"}})["data"]).privacyOrEmpty(),
                 QStringLiteral("closed"));
        // The viewer is a plain member of deals, so the form is refused for lack of rights, with
        // 403 and not the 422 of a bad field.
        const auto refused = f.refusal([&] { f.form("/communities/deals", {{"_method", "PATCH"}, {"name", "Скидки"}}); });
        QCOMPARE(refused->statusCode.value_or(0), 403);

        // Only an owner may do this; the same request to walks, where the viewer is an admin, is
        // refused in refusals().
        f.send("DELETE", "/communities/photo-walks");
        QCOMPARE(f.refusal("GET", "/communities/photo-walks")->statusCode.value_or(0), 404);
        // The former owner must not keep the dissolved community in her own list either.
        QVERIFY(!slugs(f.list("filter=mine").data).contains("photo-walks"));
    }
};

// No GUI application is started here either, and the .moc include below is again needed for a
// Q_OBJECT class defined in a source file.
QTEST_GUILESS_MAIN(TestFakeCommunities)
#include "tst_fake_communities.moc"
