// The communities requests against the fake service: what each one sends,
// how the answers are read and which answers fail; outside values that try
// to leave their path segment; tokens that never reach the service; event
// times in the viewer's zone.
#include "core/network/api_exception.h"
#include "features/communities/data/communities_repository.h"
#include "support/fake_service.h"
#include "support/repository_fixture.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <ctime>
#include <functional>
#include <stdexcept>

using namespace pelm;
using namespace pelm::testing;

namespace {

// Checks the community requests from both ends: what a repository call puts on the wire, and what
// is read from the answer or refused in it. A test makes a Fixture, registers answers on its fake
// service, awaits the call, then compares the logged requests, the returned record or the failure.
// Many tests take their cases from a table of rows, and kCommunity is the stock answer where the
// content hardly matters. The time zone of the process is the state that outlives a fixture: the
// event time tests change it through setZone(), and cleanup() puts it back after every row.
const Json kCommunity{{"id", 4}, {"name", "Клуб"}, {"slug", "club"}, {"members_count", 12}};

// Adds a temporary directory to the repository and fake service, because the upload calls take
// real files. The directory is removed together with the fixture, so an UploadFile made here has
// to be sent while the fixture is alive.
struct Fixture : RepositoryFixture<CommunitiesRepository> {
    QTemporaryDir files;

    UploadFile file(const QString &name, const QByteArray &bytes = "picture")
    {
        return UploadFile::fromPath(writeFile(files, name, bytes));
    }
};

// A multipart body in one line: "name=value" for a text field, "name@file"
// for a file, in the order they went.
QString formOf(const LoggedRequest &request)
{
    QStringList parts;
    for (const MultipartPart &part : request.parts) {
        // The file name alone decides which kind of part it is. A file's bytes are left out of the
        // line, while a text field with an empty value still shows, as "description=".
        if (part.fileName.isEmpty())
            parts << part.name + QLatin1Char('=') + QString::fromUtf8(part.data);
        else
            parts << part.name + QLatin1Char('@') + part.fileName;
    }
    return parts.join(QStringLiteral(", "));
}

// Moves the whole process to another zone, not just one test, so whatever is set here lasts until
// cleanup() undoes it. The string is in the POSIX form, whose sign runs against the usual one:
// "MSK-3" is three hours ahead of UTC.
void setZone(const QByteArray &zone)
{
    qputenv("TZ", zone);
    // The C library takes up a changed TZ when tzset() runs, so the call has to follow the
    // assignment.
    tzset();
}

// Builds a moment that does not depend on the zone of the process. Inputs and expected values made
// with it stay put whatever setZone() has done before.
QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// Calls that answer one record under "data", by name.
using RecordCall = std::function<void(CommunitiesRepository &)>;
// One entry ties a call to the request it makes. recordAnswers() registers its answer under method
// and path, so both must match what the call really sends, or the call meets no answer; the name
// tells which entry failed.
struct RecordOperation {
    const char *name;
    const char *method;
    const char *path;
    // Takes the repository as an argument instead of capturing one, so that a single list can
    // serve a new fixture for each operation.
    RecordCall call;
};

// The list is built on the first call and shared by all rows of recordAnswers(). The lambdas drop
// what they read, since the test asks just whether reading succeeds. A new call that answers with
// a record under "data" is covered there once it has an entry here.
const QList<RecordOperation> &recordOperations()
{
    static const QList<RecordOperation> operations{
        {"show", "GET", "/communities/club", [](CommunitiesRepository &r) { await(r.show("club")); }},
        {"create", "POST", "/communities",
         [](CommunitiesRepository &r) { await(r.create({.name = QStringLiteral("Клуб")})); }},
        {"update", "POST", "/communities/club",
         [](CommunitiesRepository &r) { await(r.update("club", {.name = QStringLiteral("Клуб")})); }},
        {"remove cover", "DELETE", "/communities/club/cover", [](CommunitiesRepository &r) { await(r.removeCover("club")); }},
        {"remove avatar", "DELETE", "/communities/club/avatar",
         [](CommunitiesRepository &r) { await(r.removeAvatar("club")); }},
        {"join", "POST", "/communities/club/join", [](CommunitiesRepository &r) { await(r.join("club")); }},
        {"leave", "DELETE", "/communities/club/join", [](CommunitiesRepository &r) { await(r.leave("club")); }},
        {"join by token", "POST", "/join/tok", [](CommunitiesRepository &r) { await(r.joinByToken("tok")); }},
        {"discussion", "GET", "/communities/club/discussions/7",
         [](CommunitiesRepository &r) { await(r.discussion("club", 7)); }},
        {"create discussion", "POST", "/communities/club/discussions",
         [](CommunitiesRepository &r) { await(r.createDiscussion("club", "Вопрос")); }},
        {"update discussion", "PATCH", "/communities/club/discussions/7",
         [](CommunitiesRepository &r) { await(r.updateDiscussion("club", 7, "Вопрос", "")); }},
        {"close discussion", "POST", "/communities/club/discussions/7/close",
         [](CommunitiesRepository &r) { await(r.closeDiscussion("club", 7, true)); }},
        {"unpin discussion", "DELETE", "/communities/club/discussions/7/pin",
         [](CommunitiesRepository &r) { await(r.pinDiscussion("club", 7, false)); }},
        {"event", "GET", "/communities/club/events/7", [](CommunitiesRepository &r) { await(r.event("club", 7)); }},
        {"create event", "POST", "/communities/club/events",
         [](CommunitiesRepository &r) { await(r.createEvent("club", {.title = QStringLiteral("Встреча")})); }},
        {"update event", "PATCH", "/communities/club/events/7",
         [](CommunitiesRepository &r) { await(r.updateEvent("club", 7, {.title = QStringLiteral("Встреча")})); }},
        {"respond", "POST", "/communities/club/events/7/respond",
         [](CommunitiesRepository &r) { await(r.respond("club", 7, "going")); }},
        {"retract response", "DELETE", "/communities/club/events/7/respond",
         [](CommunitiesRepository &r) { await(r.retractResponse("club", 7)); }},
        {"create invite link", "POST", "/communities/club/invite-links",
         [](CommunitiesRepository &r) { await(r.createInviteLink("club", 7, 10)); }},
    };
    return operations;
}

} // namespace

class TestCommunitiesRepository : public QObject {
    Q_OBJECT

    QByteArray m_zone;
    // Kept beside the value because qgetenv() gives an empty array both for an unset TZ and for an
    // empty one, and cleanup() has to tell the two apart.
    bool m_hadZone = false;

private slots:
    void initTestCase()
    {
        noProxy();
        // The zone is saved once, before a test has had the chance to change it.
        m_hadZone = qEnvironmentVariableIsSet("TZ");
        m_zone = qgetenv("TZ");
    }

    // Qt Test runs this after each test and each data row, failed ones included. A zone test may
    // therefore stop at its first failed comparison without leaving its zone to the next row.
    void cleanup()
    {
        if (m_hadZone)
            setZone(m_zone);
        else {
            // Writing back an empty value would not do: an empty TZ can be taken for UTC, while an
            // unset one leaves the choice to the system's own setting. tzset() is needed after the
            // removal just as after an assignment.
            qunsetenv("TZ");
            tzset();
        }
    }

    // The first column is a key into the table of calls in requests(); the others are what the
    // logged request must look like, with an empty text for no query or no body. Row names are
    // free descriptions and need not equal the key. A new case takes a row here and, unless it
    // reuses a key, an entry there.
    void requests_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("body"); // JSON, or the form's parts

        // The word "кот" as percent-encoded UTF-8, two bytes to a letter. The calls pass it with
        // blanks around it, such as " кот\t", so an expected query without %20 or %09 shows that
        // trimming comes before encoding.
        const QString kot = QStringLiteral("%D0%BA%D0%BE%D1%82");
        // The call names neither a page nor a search: page=1 is sent all the same, while q is left
        // out. Queries are compared as text, so the order of the keys counts too: filter, q, page.
        QTest::newRow("list, no search") << "list" << "GET" << "/communities" << "filter=all&page=1" << "";
        QTest::newRow("list, search trimmed, page 2")
            << "list search" << "GET" << "/communities" << "filter=mine&q=" + kot + "&page=2" << "";
        QTest::newRow("list, search of spaces only: no q")
            << "list blank" << "GET" << "/communities" << "filter=managed&page=1" << "";
        QTest::newRow("show") << "show" << "GET" << "/communities/club" << "" << "";
        // No slug appears because the draft does not set one. The description is set, though to an
        // empty text, and so it goes as an empty field.
        QTest::newRow("create: fields in order, then the avatar, no method")
            << "create" << "POST" << "/communities" << ""
            << "name=Клуб, description=, privacy=open, post_policy=everyone, avatar@лого.png";
        // An update travels as a POST form whose first part names the real method. After it come
        // just the fields that the draft sets, so here the name, slug and the rest are missing,
        // not empty.
        QTest::newRow("update with only a description: the override and the description")
            << "update description" << "POST" << "/communities/club" << "" << "_method=PATCH, description=Новое";
        QTest::newRow("update of every text field")
            << "update all" << "POST" << "/communities/club" << ""
            << "_method=PATCH, name=Клуб, slug=club-2, description=О нас, privacy=closed, post_policy=staff";
        QTest::newRow("delete") << "delete" << "DELETE" << "/communities/club" << "" << "";
        QTest::newRow("upload cover") << "cover" << "POST" << "/communities/club/cover" << "" << "cover@обложка.jpg";
        QTest::newRow("upload avatar") << "avatar" << "POST" << "/communities/club/avatar" << "" << "avatar@a.jpg";
        QTest::newRow("remove cover") << "remove cover" << "DELETE" << "/communities/club/cover" << "" << "";
        QTest::newRow("remove avatar") << "remove avatar" << "DELETE" << "/communities/club/avatar" << "" << "";
        QTest::newRow("join") << "join" << "POST" << "/communities/club/join" << "" << "";
        QTest::newRow("leave") << "leave" << "DELETE" << "/communities/club/join" << "" << "";
        // The token mixes capital and small letters, a digit, an underscore and a hyphen, and
        // reaches the path unchanged.
        QTest::newRow("join by token") << "join token" << "POST" << "/join/Ab_9-x" << "" << "";
        // Same path as joining by token: the method alone separates looking at a link from using
        // it, which is why the expected method is compared as well as the path.
        QTest::newRow("invite preview") << "preview" << "GET" << "/join/Ab_9-x" << "" << "";
        QTest::newRow("mute") << "mute" << "POST" << "/communities/club/mute" << "" << "";
        QTest::newRow("unmute") << "unmute" << "DELETE" << "/communities/club/mute" << "" << "";

        QTest::newRow("discussions") << "discussions" << "GET" << "/communities/club/discussions" << "page=1" << "";
        QTest::newRow("discussions, page 3")
            << "discussions 3" << "GET" << "/communities/club/discussions" << "page=3" << "";
        QTest::newRow("discussion") << "discussion" << "GET" << "/communities/club/discussions/7" << "" << "";
        // A body that was not given has no key at all. The update two rows below differs: an empty
        // body stays in the JSON, since leaving it out would make clearing the text look the same
        // as not touching it.
        QTest::newRow("create discussion without a body: the title alone")
            << "create discussion" << "POST" << "/communities/club/discussions" << "" << R"({"title":"Вопрос"})";
        QTest::newRow("create discussion with a body")
            << "create discussion body" << "POST" << "/communities/club/discussions" << ""
            << R"({"title":"Вопрос","body":"Текст"})";
        QTest::newRow("update discussion with an empty body: the body still goes")
            << "update discussion" << "PATCH" << "/communities/club/discussions/7" << ""
            << R"({"title":"Вопрос","body":""})";
        QTest::newRow("delete discussion") << "delete discussion" << "DELETE" << "/communities/club/discussions/7" << ""
                                           << "";
        // Closing and reopening are one repository call with a flag: true gives POST and false
        // gives DELETE on the same path. Pinning works the same way in the rows after these.
        QTest::newRow("close") << "close" << "POST" << "/communities/club/discussions/7/close" << "" << "";
        QTest::newRow("reopen") << "reopen" << "DELETE" << "/communities/club/discussions/7/close" << "" << "";
        QTest::newRow("pin") << "pin" << "POST" << "/communities/club/discussions/7/pin" << "" << "";
        QTest::newRow("unpin") << "unpin" << "DELETE" << "/communities/club/discussions/7/pin" << "" << "";

        QTest::newRow("upcoming events: 1, not true")
            << "events" << "GET" << "/communities/club/events" << "upcoming=1&page=1" << "";
        QTest::newRow("past events, page 2: 0, not false")
            << "past events" << "GET" << "/communities/club/events" << "upcoming=0&page=2" << "";
        QTest::newRow("event") << "event" << "GET" << "/communities/club/events/7" << "" << "";
        // The draft sets a title and a location. The description goes out empty although nobody
        // set it, but a time that is not held leaves no key behind.
        QTest::newRow("create event without times")
            << "create event" << "POST" << "/communities/club/events" << ""
            << R"({"title":"Встреча","description":"","location":"Парк"})";
        // The draft behind this row holds an end time and clearEnd together, and the null wins. It
        // has no start, so starts_at is absent rather than null.
        QTest::newRow("update event that loses its end")
            << "update event" << "PATCH" << "/communities/club/events/7" << ""
            << R"({"title":"Встреча","description":"Берём мяч","location":"","ends_at":null})";
        QTest::newRow("respond") << "respond" << "POST" << "/communities/club/events/7/respond" << ""
                                 << R"({"response":"not_going"})";
        QTest::newRow("retract response") << "retract" << "DELETE" << "/communities/club/events/7/respond" << "" << "";
        QTest::newRow("participants: always page 1")
            << "participants" << "GET" << "/communities/club/events/7/participants" << "response=maybe&page=1" << "";
        QTest::newRow("delete event") << "delete event" << "DELETE" << "/communities/club/events/7" << "" << "";

        QTest::newRow("invite") << "invite" << "POST" << "/communities/club/invite" << "" << R"({"user_ids":[3,5]})";
        // An empty selection is still sent, as an empty array inside the object, and the request
        // is not dropped.
        QTest::newRow("invite nobody") << "invite none" << "POST" << "/communities/club/invite" << ""
                                       << R"({"user_ids":[]})";
        QTest::newRow("invitable") << "invitable" << "GET" << "/communities/club/invitable" << "" << "";
        QTest::newRow("invitable, search trimmed")
            << "invitable search" << "GET" << "/communities/club/invitable" << "q=" + kot << "";
        QTest::newRow("invite links") << "links" << "GET" << "/communities/club/invite-links" << "" << "";
        // Zeros are written out as numbers, so a link without limits looks different from a
        // request that forgot its limits.
        QTest::newRow("new link without limits")
            << "new link" << "POST" << "/communities/club/invite-links" << "" << R"({"days":0,"uses":0})";
        QTest::newRow("new link for a week and ten entries")
            << "new link limited" << "POST" << "/communities/club/invite-links" << "" << R"({"days":7,"uses":10})";
        QTest::newRow("revoke link") << "revoke" << "DELETE" << "/communities/club/invite-links/4" << "" << "";

        QTest::newRow("members") << "members" << "GET" << "/communities/club/members" << "page=1" << "";
        // The call takes page, search and role in that order, but the query puts them as q, role,
        // page. Swapping arguments at the call would show up here.
        QTest::newRow("members, search trimmed and role")
            << "members filtered" << "GET" << "/communities/club/members" << "q=" + kot + "&role=admin&page=2" << "";
        // Trimming comes before the test for emptiness. Two spaces become nothing, and q is left
        // out instead of going as an empty search.
        QTest::newRow("members, search of spaces only: no q")
            << "members blank" << "GET" << "/communities/club/members" << "page=1" << "";
        QTest::newRow("requests") << "requests" << "GET" << "/communities/club/requests" << "page=1" << "";
        QTest::newRow("banned, page 2") << "banned" << "GET" << "/communities/club/banned" << "page=2" << "";
        QTest::newRow("set role") << "role" << "POST" << "/communities/club/members/anna/role" << ""
                                  << R"({"role":"moderator"})";
        // The call passes "  спам \n"; the blanks and the line break at the ends are gone from the
        // JSON.
        QTest::newRow("ban with a reason, trimmed")
            << "ban" << "POST" << "/communities/club/members/anna/ban" << "" << R"({"reason":"спам"})";
        // The reason's key disappears but the body does not: a request with "{}" is different from
        // one with no body, which the unban row expects.
        QTest::newRow("ban with a blank reason: an empty object")
            << "ban blank" << "POST" << "/communities/club/members/anna/ban" << "" << "{}";
        QTest::newRow("unban") << "unban" << "DELETE" << "/communities/club/members/anna/ban" << "" << "";
        QTest::newRow("remove member") << "remove member" << "DELETE" << "/communities/club/members/anna" << "" << "";
        QTest::newRow("accept request") << "accept" << "POST" << "/communities/club/requests/anna/accept" << "" << "";
        QTest::newRow("decline request") << "decline" << "POST" << "/communities/club/requests/anna/decline" << ""
                                         << "";

        // Outside values stay one segment: they can neither climb, nor add
        // segments, nor start a query.
        QTest::newRow("show \"..\"") << "show dots" << "GET" << "/communities/%252E%252E" << "" << "";
        // The dots are escaped twice. Escaped once, "%2E%2E" still counts as a step up for URL
        // parsers, so the percent sign itself becomes %25 and ".." ends up as "%252E%252E".
        QTest::newRow("delete \"..\"") << "delete dots" << "DELETE" << "/communities/%252E%252E" << "" << "";
        // One escape is enough for a slash or a question mark: "a/b" becomes "a%2Fb" and "x?y"
        // becomes "x%3Fy". Neither splits the path once escaped.
        QTest::newRow("show \"a/b\"") << "show slash" << "GET" << "/communities/a%2Fb" << "" << "";
        QTest::newRow("join \"x?y\"") << "join query" << "POST" << "/communities/x%3Fy/join" << "" << "";
        QTest::newRow("discussions of \"a/b\"")
            << "discussions slash" << "GET" << "/communities/a%2Fb/discussions" << "page=1" << "";
        QTest::newRow("update \"x?y\"") << "update query" << "POST" << "/communities/x%3Fy" << ""
                                        << "_method=PATCH, name=Клуб";
        QTest::newRow("set role of \"a/b\"")
            << "role slash" << "POST" << "/communities/club/members/a%2Fb/role" << "" << R"({"role":"admin"})";
        QTest::newRow("remove member \"..\"")
            << "remove dots" << "DELETE" << "/communities/club/members/%252E%252E" << "" << "";
        QTest::newRow("accept \"x?y\"") << "accept query" << "POST" << "/communities/club/requests/x%3Fy/accept" << ""
                                        << "";
        // Both values in the path are outside ones here, so the slug and the user name each have
        // to be escaped on their own.
        QTest::newRow("ban \"..\" of \"..\"")
            << "ban dots" << "POST" << "/communities/%252E%252E/members/%252E%252E/ban" << "" << "{}";
    }

    // Runs the one call that the row names against a service that answers at the expected address,
    // then holds the logged request against the row. The result of the call is thrown away; how
    // answers are read is the business of the later tests.
    void requests()
    {
        QFETCH(QString, operation);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QString, body);
        // The fixture must be declared before the table of calls, whose lambdas hold it and its
        // repository by reference.
        Fixture f;
        // One answer that every reader accepts.
        f.service.on(method, path, FakeResponse::ok(Json{{"data", kCommunity}}));
        CommunitiesRepository &repo = *f.repository;
        // Built anew for each row, because the lambdas refer to that row's fixture. Filling the
        // table sends nothing: a call, and any file it writes, happens when its entry is run.
        const QHash<QString, std::function<void()>> run{
            {"list", [&] { await(repo.list("all")); }},
            {"list search", [&] { await(repo.list("mine", " кот\t", 2)); }},
            {"list blank", [&] { await(repo.list("managed", "   ")); }},
            {"show", [&] { await(repo.show("club")); }},
            {"create",
             [&] {
                 // A QString() given by name counts as a set field, even though the string is
                 // null. That is why the form of this row contains "description=", whereas a field
                 // left out of the braces sends nothing.
                 await(repo.create({.name = QStringLiteral("Клуб"),
                                    .description = QString(),
                                    .privacy = QStringLiteral("open"),
                                    .postPolicy = QStringLiteral("everyone"),
                                    .avatar = f.file("лого.png")}));
             }},
            {"update description", [&] { await(repo.update("club", {.description = QStringLiteral("Новое")})); }},
            {"update all",
             [&] {
                 await(repo.update("club", {.name = QStringLiteral("Клуб"),
                                            .slug = QStringLiteral("club-2"),
                                            .description = QStringLiteral("О нас"),
                                            .privacy = QStringLiteral("closed"),
                                            .postPolicy = QStringLiteral("staff")}));
             }},
            {"delete", [&] { await(repo.deleteCommunity("club")); }},
            {"cover", [&] { await(repo.uploadCover("club", f.file("обложка.jpg"))); }},
            {"avatar", [&] { await(repo.uploadAvatar("club", f.file("a.jpg"))); }},
            {"remove cover", [&] { await(repo.removeCover("club")); }},
            {"remove avatar", [&] { await(repo.removeAvatar("club")); }},
            {"join", [&] { await(repo.join("club")); }},
            {"leave", [&] { await(repo.leave("club")); }},
            {"join token", [&] { await(repo.joinByToken("Ab_9-x")); }},
            {"preview", [&] { await(repo.inviteByToken("Ab_9-x")); }},
            {"mute", [&] { await(repo.muteCommunity("club")); }},
            {"unmute", [&] { await(repo.unmuteCommunity("club")); }},
            {"discussions", [&] { await(repo.discussions("club")); }},
            {"discussions 3", [&] { await(repo.discussions("club", 3)); }},
            {"discussion", [&] { await(repo.discussion("club", 7)); }},
            {"create discussion", [&] { await(repo.createDiscussion("club", "Вопрос")); }},
            {"create discussion body", [&] { await(repo.createDiscussion("club", "Вопрос", QStringLiteral("Текст"))); }},
            {"update discussion", [&] { await(repo.updateDiscussion("club", 7, "Вопрос", "")); }},
            {"delete discussion", [&] { await(repo.deleteDiscussion("club", 7)); }},
            {"close", [&] { await(repo.closeDiscussion("club", 7, true)); }},
            {"reopen", [&] { await(repo.closeDiscussion("club", 7, false)); }},
            {"pin", [&] { await(repo.pinDiscussion("club", 7, true)); }},
            {"unpin", [&] { await(repo.pinDiscussion("club", 7, false)); }},
            {"events", [&] { await(repo.events("club", true)); }},
            {"past events", [&] { await(repo.events("club", false, 2)); }},
            {"event", [&] { await(repo.event("club", 7)); }},
            {"create event",
             [&] { await(repo.createEvent("club", {.title = QStringLiteral("Встреча"), .location = QStringLiteral("Парк")})); }},
            {"update event",
             [&] {
                 // The end time is given on purpose beside clearEnd: if the draft preferred the
                 // time it holds, ends_at would carry a date and the row would fail.
                 await(repo.updateEvent("club", 7,
                                        {.title = QStringLiteral("Встреча"),
                                         .description = QStringLiteral("Берём мяч"),
                                         .endsAt = utc(2025, 3, 5, 9, 0, 0),
                                         .clearEnd = true}));
             }},
            {"respond", [&] { await(repo.respond("club", 7, "not_going")); }},
            {"retract", [&] { await(repo.retractResponse("club", 7)); }},
            {"participants", [&] { await(repo.participants("club", 7, "maybe")); }},
            {"delete event", [&] { await(repo.deleteEvent("club", 7)); }},
            {"invite", [&] { await(repo.invite("club", {3, 5})); }},
            {"invite none", [&] { await(repo.invite("club", {})); }},
            {"invitable", [&] { await(repo.invitable("club")); }},
            {"invitable search", [&] { await(repo.invitable("club", "  кот ")); }},
            {"links", [&] { await(repo.inviteLinks("club")); }},
            {"new link", [&] { await(repo.createInviteLink("club", 0, 0)); }},
            {"new link limited", [&] { await(repo.createInviteLink("club", 7, 10)); }},
            {"revoke", [&] { await(repo.revokeInviteLink("club", 4)); }},
            {"members", [&] { await(repo.members("club")); }},
            {"members filtered", [&] { await(repo.members("club", 2, " кот ", QStringLiteral("admin"))); }},
            {"members blank", [&] { await(repo.members("club", 1, "  ")); }},
            {"requests", [&] { await(repo.requests("club")); }},
            {"banned", [&] { await(repo.banned("club", 2)); }},
            {"role", [&] { await(repo.setRole("club", "anna", "moderator")); }},
            {"ban", [&] { await(repo.ban("club", "anna", "  спам \n")); }},
            {"ban blank", [&] { await(repo.ban("club", "anna", " \t ")); }},
            {"unban", [&] { await(repo.unban("club", "anna")); }},
            {"remove member", [&] { await(repo.removeMember("club", "anna")); }},
            {"accept", [&] { await(repo.acceptRequest("club", "anna")); }},
            {"decline", [&] { await(repo.declineRequest("club", "anna")); }},
            {"show dots", [&] { await(repo.show("..")); }},
            {"delete dots", [&] { await(repo.deleteCommunity("..")); }},
            {"show slash", [&] { await(repo.show("a/b")); }},
            {"join query", [&] { await(repo.join("x?y")); }},
            {"discussions slash", [&] { await(repo.discussions("a/b")); }},
            {"update query", [&] { await(repo.update("x?y", {.name = QStringLiteral("Клуб")})); }},
            {"role slash", [&] { await(repo.setRole("club", "a/b", "admin")); }},
            {"remove dots", [&] { await(repo.removeMember("club", "..")); }},
            {"accept query", [&] { await(repo.acceptRequest("club", "x?y")); }},
            {"ban dots", [&] { await(repo.ban("..", "..")); }},
        };
        // A key with no entry would yield an empty std::function, and calling that throws
        // std::bad_function_call. Checking first makes a mistyped key a plain failure.
        QVERIFY(run.contains(operation));
        // A request that went astray is shown by where it went, not by its
        // 404.
        try {
            // Just the service's refusal is swallowed. An exception of an unrelated type leaves
            // the test and fails the row, so the stock answer has to satisfy the reader of
            // whichever call is run.
            run.value(operation)();
        } catch (const ApiException &) {
        }
        // Catches a call that sends nothing or sends twice, and guards the first() below, which
        // needs a list that is not empty.
        QCOMPARE(f.service.requests().size(), 1);
        const LoggedRequest &sent = f.service.requests().first();
        QCOMPARE(sent.method, method);
        QCOMPARE(sent.path, path);
        QCOMPARE(queryOf(sent), query);
        // A form is compared by its parts, anything else by its JSON, and a request without JSON
        // as an empty text. JSON is compared as text, so key order matters: "title" before "body"
        // is not alphabetical, and a Json type that sorted its keys would fail.
        if (!sent.parts.isEmpty())
            QCOMPARE(formOf(sent), body);
        else
            QCOMPARE(sent.json ? QString::fromStdString(sent.json->dump()) : QString(), body);
        // The comparison above shows merely that neither parts nor JSON were logged. The raw bytes
        // must be empty as well, or a body of some other kind would slip through.
        if (body.isEmpty())
            QVERIFY(sent.body.isEmpty());
    }

    // The avatar goes with its own bytes and name; the override never turns
    // into a PATCH request.
    void formCarriesTheFile()
    {
        Fixture f;
        f.service.on("POST", "/communities", FakeResponse::ok(Json{{"data", kCommunity}}));
        f.service.on("POST", "/communities/club/cover", FakeResponse::ok(Json{{"data", kCommunity}}));
        // 70003 bytes in all: a long run of one byte and a different tail. A form that cut the
        // file short would lose the "end" and fail the comparison.
        const QByteArray picture = QByteArray(70000, '\x7f') + "end";
        await(f.repository->create({.name = QStringLiteral("Клуб"), .avatar = f.file("a.png", picture)}));
        await(f.repository->uploadCover("club", f.file("c.jpg", "cover-bytes")));
        QCOMPARE(f.service.requests().size(), 2);
        const LoggedRequest &created = f.service.requests().at(0);
        // Name and avatar, nothing more: the description, privacy and post policy were not set in
        // this draft and so have no part, not even an empty one.
        QCOMPARE(created.parts.size(), 2);
        QCOMPARE(created.parts.last().name, QStringLiteral("avatar"));
        QCOMPARE(created.parts.last().data, picture);
        QCOMPARE(created.field("_method"), QString());
        QCOMPARE(f.service.requests().at(1).parts.first().data, QByteArray("cover-bytes"));
    }

    // Tokens that the service could never have issued go nowhere and read
    // as a link that is not there.
    void malformedTokenIsRefused_data()
    {
        // The rows show where the rule lies, together with the tokens that do pass elsewhere:
        // Latin letters, digits, "_" and "-" go through, up to 128 characters.
        QTest::addColumn<QString>("token");
        QTest::newRow("\"..\"") << "..";
        QTest::newRow("\"a/b\"") << "a/b";
        QTest::newRow("\"x?y\"") << "x?y";
        QTest::newRow("empty") << "";
        QTest::newRow("a space") << "ab cd";
        // The percent sign is itself refused, so a token that arrives already escaped is not taken
        // for the slash it would decode to.
        QTest::newRow("percent escape") << "a%2Fb";
        QTest::newRow("Cyrillic") << "ссылка";
        QTest::newRow("a fragment") << "abc#top";
        // One character more than the token that longestTokenGoes() sends, so the two tests
        // together hold the limit from both sides.
        QTest::newRow("129 characters") << QString(129, QLatin1Char('a'));
    }

    void malformedTokenIsRefused()
    {
        QFETCH(QString, token);
        Fixture f;
        // Both routes would answer with success. If the repository let a token through to them,
        // the call would return a value, so the expected failure has to be made on this side.
        f.service.on("POST", "/join/:token", FakeResponse::ok(Json{{"data", kCommunity}}));
        f.service.on("GET", "/join/:token", FakeResponse::ok(Json{{"data", kCommunity}, {"usable", true}}));
        // The first round joins and the second asks for the preview. Both have to refuse the token
        // in the same way, with the same status and text.
        for (int i = 0; i < 2; ++i) {
            const auto error = i == 0 ? awaitFailure<ApiException>(f.repository->joinByToken(token))
                                      : awaitFailure<ApiException>(f.repository->inviteByToken(token));
            QVERIFY(error);
            // The status is set by the repository, since no service answered. Callers can treat
            // such a link like one the service reports as missing.
            QCOMPARE(error->statusCode, std::optional<int>(404));
            QCOMPARE(error->message, QStringLiteral("Ссылка не найдена"));
        }
        QCOMPARE(f.service.requests().size(), 0);
    }

    void longestTokenGoes()
    {
        Fixture f;
        // 64 letters and 64 hyphens make 128 characters. The path is compared with the token as it
        // stands, so a hyphen must not be escaped either.
        const QString token = QString(64, QLatin1Char('Z')) + QString(64, QLatin1Char('-'));
        f.service.on("GET", "/join/:token", FakeResponse::ok(Json{{"data", kCommunity}, {"usable", true}}));
        const InvitePreview preview = await(f.repository->inviteByToken(token));
        QVERIFY(preview.usable);
        QCOMPARE(f.service.requests().first().path, QStringLiteral("/join/") + token);
    }

    // An empty slug or user name would address the collection ("DELETE
    // /communities/"), so nothing goes out and the caller gets its own
    // failure, not the service's.
    void emptyPathValueIsRefused()
    {
        Fixture f;
        // The first three calls leave the slug empty, the last three give a good slug and an empty
        // user name. A check on the slug alone would let the latter through.
        const QList<std::function<void()>> calls{
            [&] { await(f.repository->deleteCommunity("")); },
            [&] { await(f.repository->show("")); },
            [&] { await(f.repository->discussions("")); },
            [&] { await(f.repository->removeMember("club", "")); },
            [&] { await(f.repository->ban("club", "", "спам")); },
            [&] { await(f.repository->acceptRequest("club", "")); },
        };
        // The type is part of the test: std::invalid_argument marks a caller's mistake, and a
        // failure of another type does not count.
        for (const auto &call : calls)
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, call());
        // Counted after the whole series, so a single request from one of the six calls is enough
        // to fail.
        QCOMPARE(f.service.requests().size(), 0);
    }

    // The flags follow from the word in the answer: "joined" and "already" mean joined,
    // "requested" means requested, and an unknown word means neither. A word that is missing, null
    // or not a text is read as "joined".
    void joinAnswers_data()
    {
        QTest::addColumn<QByteArray>("extra"); // keys beside "data"
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("message"); // "-": none
        QTest::addColumn<bool>("joined");
        QTest::addColumn<bool>("requested");
        QTest::newRow("no result: joined") << QByteArray() << "joined" << "-" << true << false;
        QTest::newRow("a null result: joined") << QByteArray(R"("result":null)") << "joined" << "-" << true << false;
        QTest::newRow("already counts as joined") << QByteArray(R"("result":"already")") << "already" << "-" << true
                                                  << false;
        QTest::newRow("requested, with the service's text")
            << QByteArray(R"("result":"requested","message":"Заявка отправлена")") << "requested"
            << "Заявка отправлена" << false << true;
        QTest::newRow("an unknown result is neither") << QByteArray(R"("result":"waitlisted")") << "waitlisted" << "-"
                                                      << false << false;
        // The service let the viewer in: words beside the community that are
        // no text are as good as none, never a failure.
        QTest::newRow("a result that is a number: joined") << QByteArray(R"("result":1)") << "joined" << "-" << true
                                                           << false;
        QTest::newRow("a message that is an object: none")
            << QByteArray(R"("result":"requested","message":{"ru":"Да"})") << "requested" << "-" << false << true;
    }

    void joinAnswers()
    {
        QFETCH(QByteArray, extra);
        QFETCH(QString, result);
        QFETCH(QString, message);
        QFETCH(bool, joined);
        QFETCH(bool, requested);
        Fixture f;
        // The comma is added just when there are extra keys, so the body stays valid JSON: with no
        // extras it is {"data":…}, with "result":null it is {"result":null,"data":…}. Raw text
        // allows wrong types and nulls to be put in as they are.
        const QByteArray body = "{" + extra + (extra.isEmpty() ? "" : ",") + R"("data":{"id":4,"name":"Клуб"}})";
        f.service.on("POST", "/communities/club/join", rawAnswer(body));
        f.service.on("POST", "/join/tok", rawAnswer(body));
        const JoinResult bySlug = await(f.repository->join("club"));
        const JoinResult byToken = await(f.repository->joinByToken("tok"));
        // Joining by slug and by token must read the same body alike in result, flags and
        // community. The message is left to the checks after the loop, because there the two
        // differ.
        for (const JoinResult &got : {bySlug, byToken}) {
            QCOMPARE(got.result, result);
            QCOMPARE(got.joined(), joined);
            QCOMPARE(got.requested(), requested);
            QCOMPARE(got.community.name, QStringLiteral("Клуб"));
        }
        QCOMPARE(bySlug.message.value_or("-"), message);
        // The token's join never carries a message.
        QVERIFY(!byToken.message);
    }

    // Odd words beside the community are forgiven in joinAnswers(), but the community itself is
    // not optional. Even an answer that says "joined" fails when the record is missing or is a
    // list.
    void joinAnswerFails_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("no community") << QByteArray(R"({"result":"joined"})");
        QTest::newRow("a community that is a list") << QByteArray(R"({"data":[{"id":4}]})");
        QTest::newRow("empty") << QByteArray();
    }

    void joinAnswerFails()
    {
        QFETCH(QByteArray, answer);
        Fixture f;
        f.service.on("POST", "/communities/club/join", rawAnswer(answer));
        f.service.on("POST", "/join/tok", rawAnswer(answer));
        QVERIFY_THROWS_EXCEPTION(FormatError, await(f.repository->join("club")));
        QVERIFY_THROWS_EXCEPTION(FormatError, await(f.repository->joinByToken("tok")));
    }

    // Where a record is expected, an answer without it is a fault of its
    // own, not an empty record.
    void recordAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("read");
        // Carries both a name and a title, so that the same text suits communities, discussions
        // and events alike.
        QTest::newRow("the record") << QByteArray(R"({"data":{"id":4,"name":"Клуб","title":"Т"}})") << true;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("not JSON") << QByteArray("<html>") << false;
        // The fields of a record at the top level do not count: without the "data" wrapper the
        // answer is refused, however complete it looks.
        QTest::newRow("no data") << QByteArray(R"({"id":4,"name":"Клуб"})") << false;
        QTest::newRow("data null") << QByteArray(R"({"data":null})") << false;
        QTest::newRow("data a list") << QByteArray(R"({"data":[{"id":4}]})") << false;
        // The wrapped record sits inside an array, and the reader does not look into the array for
        // it.
        QTest::newRow("a list body") << QByteArray(R"([{"data":{"id":4}}])") << false;
    }

    void recordAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, read);
        // A new fixture for each operation keeps the request count at one and stops an earlier
        // answer from serving a later call.
        for (const RecordOperation &op : recordOperations()) {
            Fixture f;
            f.service.on(op.method, op.path, rawAnswer(answer));
            bool formatError = false;
            try {
                op.call(*f.repository);
            } catch (const FormatError &) {
                formatError = true;
            }
            // Exactly one of the two must hold: the record was read, or a FormatError came. With
            // read true an error fails the check; with read false its absence does. The name is
            // printed because one row runs the whole list.
            QVERIFY2(formatError != read, op.name);
            // The request has gone out in the failing cases too, and an unreadable answer does not
            // cause a second try.
            QCOMPARE(f.service.requests().size(), 1);
        }
    }

    void recordsAreRead()
    {
        Fixture f;
        f.service.on("GET", "/communities/club",
                     FakeResponse::ok(Json{{"data", {{"id", 4}, {"name", "Клуб"}, {"slug", "club"}, {"privacy", "private"},
                                                     {"membership", {{"status", "member"}}}}}}));
        f.service.on("GET", "/communities/club/discussions/7",
                     FakeResponse::ok(Json{{"data", {{"id", 7}, {"title", "Вопрос"}, {"replies_count", 3}}}}));
        f.service.on("PATCH", "/communities/club/events/7",
                     FakeResponse::ok(Json{{"data", {{"id", 7}, {"title", "Встреча"}, {"my_response", "maybe"}}}}));
        f.service.on("POST", "/communities/club/invite-links",
                     FakeResponse::ok(Json{{"data", {{"id", 2}, {"token", "Ab_9"}, {"uses", 3}, {"is_usable", true}}}}));
        // For a preview, "usable" and "expires_at" stand beside "data", not inside it, so the
        // reader needs the whole body and not just the record.
        f.service.on("GET", "/join/tok",
                     FakeResponse::ok(Json{{"data", {{"name", "Клуб"}}}, {"usable", true},
                                           {"expires_at", "2025-03-05T09:07:03+03:00"}}));

        const Community community = await(f.repository->show("club"));
        QCOMPARE(community.slug, QStringLiteral("club"));
        QVERIFY(community.isPrivate());
        QVERIFY(community.isMember());
        const Discussion discussion = await(f.repository->discussion("club", 7));
        QCOMPARE(discussion.title, QStringLiteral("Вопрос"));
        QCOMPARE(discussion.repliesCount, 3);
        // The event comes from the service's answer, not from the draft: my_response is nowhere in
        // what was sent.
        const CommunityEvent event = await(f.repository->updateEvent("club", 7, {.title = QStringLiteral("Встреча")}));
        QCOMPARE(event.myResponse, std::optional<QString>(QStringLiteral("maybe")));
        const InviteLink link = await(f.repository->createInviteLink("club", 7, 10));
        QCOMPARE(link.token, QStringLiteral("Ab_9"));
        QCOMPARE(link.uses, 3);
        const InvitePreview preview = await(f.repository->inviteByToken("tok"));
        QVERIFY(preview.usable);
        // The preview keeps the community as JSON, so it takes one more step to read it. A name is
        // enough for that; the answer has no id or slug.
        QCOMPARE(Community::fromJson(preview.data).name, QStringLiteral("Клуб"));
        // 09:07:03 at +03:00 is 06:07:03 in UTC. QDateTime compares moments, so the zone in which
        // the parsed value is held does not matter.
        QCOMPARE(preview.expiresAt, std::optional<QDateTime>(utc(2025, 3, 5, 6, 7, 3)));
    }

    // The preview is read from the whole body: a body that is no object is
    // not a preview of a nameless community.
    void previewWithoutBodyFails_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("<html>");
        // The object in the list would make a usable preview by itself, yet it is not taken out of
        // the list.
        QTest::newRow("a list") << QByteArray(R"([{"usable":true}])");
    }

    void previewWithoutBodyFails()
    {
        QFETCH(QByteArray, answer);
        Fixture f;
        f.service.on("GET", "/join/tok", rawAnswer(answer));
        QVERIFY_THROWS_EXCEPTION(FormatError, await(f.repository->inviteByToken("tok")));
    }

    void pagesAreRead()
    {
        Fixture f;
        // Page 2 of 5, with 15 records to a page and 61 in all: four full pages and one record on
        // the fifth. As 2 is less than 5, hasMore() is true.
        const Json meta{{"current_page", 2}, {"last_page", 5}, {"per_page", 15}, {"total", 61}};
        // The bare 7 between the two records is skipped, which leaves two communities out of three
        // entries. The meta is taken as the service gives it and not recounted.
        f.service.on("GET", "/communities",
                     FakeResponse::ok(Json{{"data", {{{"id", 1}, {"name", "А"}}, 7, {{"id", 2}, {"name", "Б"}}}}, {"meta", meta}}));
        f.service.on("GET", "/communities/club/events",
                     FakeResponse::ok(Json{{"data", {{{"id", 3}, {"title", "Встреча"}, {"has_passed", true}}}}}));
        f.service.on("GET", "/communities/club/events/7/participants",
                     FakeResponse::ok(Json{{"data", {{{"id", 9}, {"name", "Ия"}}}}, {"meta", meta}}));
        f.service.on("GET", "/communities/club/banned",
                     FakeResponse::ok(Json{{"data", {{{"id", 9}, {"name", "Ия"}, {"username", "iya"}, {"reason", "спам"}}}}}));

        const Paginated<Community> communities = await(f.repository->list("all", {}, 2));
        QCOMPARE(communities.data.size(), 2);
        QCOMPARE(communities.data.last().name, QStringLiteral("Б"));
        // The extra parentheses keep the macro from splitting the braces at their commas.
        QCOMPARE(communities.meta, (PageMeta{2, 5, 15, 61}));
        QVERIFY(communities.hasMore());
        // Without a meta a page is the only one.
        const Paginated<CommunityEvent> events = await(f.repository->events("club", false));
        QCOMPARE(events.data.size(), 1);
        QVERIFY(events.data.first().hasPassed);
        QVERIFY(!events.hasMore());
        // However many there are, only the first page is asked for.
        const Paginated<User> people = await(f.repository->participants("club", 7, "going"));
        QCOMPARE(people.data.first().name, QStringLiteral("Ия"));
        QCOMPARE(f.service.last("GET", "/communities/club/events/7/participants")->queryValue("page"), QStringLiteral("1"));
        const Paginated<CommunityMember> banned = await(f.repository->banned("club"));
        // The answer is flat, with the reason next to the person's own fields, but the member is
        // read as two levels: the username goes into user and the reason stays on the member.
        QCOMPARE(banned.data.first().user.username, std::optional<QString>(QStringLiteral("iya")));
        QCOMPARE(banned.data.first().reason, std::optional<QString>(QStringLiteral("спам")));
    }

    void lenientLists_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("count");
        // One text serves four readers: "token" is there for invite links and "invited" for people
        // who can be invited. The number between the records is dropped and the other two stay.
        QTest::newRow("two records and a stray number")
            << QByteArray(R"({"data":[{"id":1,"name":"А","token":"a"},7,{"id":2,"name":"Б","invited":true}]})") << 2;
        QTest::newRow("data not a list") << QByteArray(R"({"data":{"id":1,"name":"А"}})") << 0;
        QTest::newRow("no data") << QByteArray(R"({"users":[{"id":1,"name":"А"}]})") << 0;
        QTest::newRow("empty answer") << QByteArray() << 0;
    }

    // Lists are more forgiving than single records: the empty answer that makes recordAnswers()
    // expect a FormatError gives an empty list here, for plain lists and for pages alike.
    void lenientLists()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, count);
        Fixture f;
        for (const char *path : {"/communities/club/invitable", "/communities/club/invite-links", "/communities",
                                 "/communities/club/members"})
            f.service.on("GET", path, rawAnswer(answer));
        QCOMPARE(await(f.repository->invitable("club")).size(), count);
        QCOMPARE(await(f.repository->inviteLinks("club")).size(), count);
        QCOMPARE(await(f.repository->list("all")).data.size(), count);
        QCOMPARE(await(f.repository->members("club")).data.size(), count);
    }

    void inviteAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<QString>("message"); // "-": none
        // 3 is taken as it is and "5" is converted, while "пять" is no number and is dropped
        // without failing the rest. The result is {3, 5}, in the order of the answer.
        QTest::newRow("a number, a word and a number as text")
            << QByteArray(R"({"invited_ids":[3,"пять","5"],"message":"Приглашено: 2"})") << QList<qint64>{3, 5}
            << "Приглашено: 2";
        QTest::newRow("ids not a list") << QByteArray(R"({"invited_ids":3})") << QList<qint64>{} << "-";
        QTest::newRow("no ids, a null message") << QByteArray(R"({"message":null})") << QList<qint64>{} << "-";
        QTest::newRow("empty answer") << QByteArray() << QList<qint64>{} << "-";
        // The friends were invited all the same: no words, no failure.
        QTest::newRow("a message that is no text") << QByteArray(R"({"invited_ids":[3],"message":["Готово"]})")
                                                   << QList<qint64>{3} << "-";
    }

    void inviteAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QList<qint64>, ids);
        QFETCH(QString, message);
        Fixture f;
        f.service.on("POST", "/communities/club/invite", rawAnswer(answer));
        // Three people are asked for, but the result lists those named in the answer. Person 4 is
        // in none of the rows, which shows that the request's own ids are not handed back.
        const InviteResult got = await(f.repository->invite("club", {3, 4, 5}));
        QCOMPARE(got.invitedIds, ids);
        QCOMPARE(got.message.value_or("-"), message);
    }

    // Nothing is read from these answers, so no answer can fail them.
    void answerIgnored_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("ok");
        QTest::newRow("odd shape") << QByteArray(R"({"data":"gone","message":5})");
    }

    void answerIgnored()
    {
        QFETCH(QByteArray, answer);
        Fixture f;
        // These pairs must match the seven calls below one for one, ids included, such as link 2.
        // An await that throws fails the test, so simply reaching the count means that the answers
        // were accepted.
        for (const auto &[method, path] : QList<QPair<const char *, const char *>>{
                 {"DELETE", "/communities/club"},
                 {"POST", "/communities/club/mute"},
                 {"DELETE", "/communities/club/discussions/7"},
                 {"DELETE", "/communities/club/events/7"},
                 {"DELETE", "/communities/club/invite-links/2"},
                 {"POST", "/communities/club/members/anna/role"},
                 {"POST", "/communities/club/requests/anna/decline"}})
            f.service.on(method, path, rawAnswer(answer));
        await(f.repository->deleteCommunity("club"));
        await(f.repository->muteCommunity("club"));
        await(f.repository->deleteDiscussion("club", 7));
        await(f.repository->deleteEvent("club", 7));
        await(f.repository->revokeInviteLink("club", 2));
        await(f.repository->setRole("club", "anna", "admin"));
        await(f.repository->declineRequest("club", "anna"));
        QCOMPARE(f.service.requests().size(), 7);
    }

    // The service's refusal reaches the caller as it came: the community
    // page tells a private community by its code and shows the community
    // the error carries.
    void refusalPassesUnchanged()
    {
        // The refusal carries a text, a code and the community at once. The test follows all three
        // through the exception, then makes sure that the call was not repeated.
        Fixture f;
        const Json refusal{{"message", "Сообщество закрытое."}, {"code", "community_private"}, {"data", kCommunity}};
        f.service.on("GET", "/communities/club", FakeResponse::withStatus(403, refusal));
        const auto error = awaitFailure<ApiException>(f.repository->show("club"));
        QVERIFY(error);
        QVERIFY(error->isCommunityPrivate());
        QCOMPARE(error->message, QStringLiteral("Сообщество закрытое."));
        // Checked before it is dereferenced on the next line, as an error need not carry a record.
        QVERIFY(error->data());
        QCOMPARE(Community::fromJson(*error->data()).slug, QStringLiteral("club"));
        QCOMPARE(f.service.requests().size(), 1);
    }

    void isoWithOffset_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("expected");
        // In a POSIX zone the number is what must be added to local time to get UTC, so "MSK-3"
        // gives +03:00: 06:07:03 UTC becomes 09:07:03.
        QTest::newRow("three hours ahead") << QByteArray("MSK-3") << utc(2025, 3, 5, 6, 7, 3)
                                           << "2025-03-05T09:07:03+03:00";
        // The half hour has to appear in both the time and the offset: 12:37:03 less 3:30 is
        // 09:07:03, written with -03:30.
        QTest::newRow("three and a half hours behind")
            << QByteArray("NST3:30") << utc(2025, 3, 5, 12, 37, 3) << "2025-03-05T09:07:03-03:30";
        QTest::newRow("offset zero: the local hour with +00:00")
            << QByteArray("GMT0") << utc(2025, 3, 5, 9, 7, 3) << "2025-03-05T09:07:03+00:00";
        // 01:00 on 1 January less 3:30 is 21:30 on 31 December, so the date must be taken after
        // the shift, year included.
        QTest::newRow("behind, back into the previous year")
            << QByteArray("NST3:30") << utc(2025, 1, 1, 1, 0, 0) << "2024-12-31T21:30:00-03:30";
        // The rule means one hour ahead of UTC, and two from the last Sunday of March to the last
        // Sunday of October. In July 10:00 UTC becomes 12:00 with +02:00; the January row gets
        // 11:00 with +01:00. The offset belongs to the moment, not to the day the test runs.
        QTest::newRow("summer time counts") << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3") << utc(2025, 7, 1, 10, 0, 0)
                                            << "2025-07-01T12:00:00+02:00";
        QTest::newRow("winter time in the same zone") << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3")
                                                      << utc(2025, 1, 15, 10, 0, 0) << "2025-01-15T11:00:00+01:00";
        // 11:07:03 at five hours ahead is 06:07:03 UTC, and so 09:07:03 at three hours ahead. The
        // moment is kept and its own offset is not.
        QTest::newRow("a moment given in another zone is written in the local one")
            << QByteArray("MSK-3") << QDateTime(QDate(2025, 3, 5), QTime(11, 7, 3), QTimeZone(5 * 3600))
            << "2025-03-05T09:07:03+03:00";
        // The 999 milliseconds are cut off, not rounded: the text ends in :03 and not in :04.
        QTest::newRow("no fraction of a second") << QByteArray("GMT0") << utc(2025, 3, 5, 9, 7, 3, 999)
                                                 << "2025-03-05T09:07:03+00:00";
    }

    void isoWithOffset()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, moment);
        QFETCH(QString, expected);
        setZone(zone);
        // The namespace is needed because inside the class the bare name means this test slot,
        // which takes no argument.
        QCOMPARE(pelm::isoWithOffset(moment), expected);
    }

    void eventJson_data()
    {
        QTest::addColumn<bool>("start");
        QTest::addColumn<bool>("end");
        QTest::addColumn<bool>("clearEnd");
        QTest::addColumn<QString>("expected");
        // The three texts open every expected object, so the rows differ in the times alone. The
        // comparison is by text and therefore also fixes the order: texts, start, end.
        const QString texts = QStringLiteral(R"("title":"Встреча","description":"Берём мяч","location":"Парк")");
        QTest::newRow("a new event without an end: no ends_at")
            << true << false << false << "{" + texts + R"(,"starts_at":"2025-03-05T09:07:03+03:00"})";
        QTest::newRow("start and end") << true << true << false
                                       << "{" + texts
                                              + R"(,"starts_at":"2025-03-05T09:07:03+03:00","ends_at":"2025-03-05T11:00:00+03:00"})";
        // No end and an end to be removed are different messages: the first row has no ends_at
        // key, this one sends null so that the removal is visible in the request.
        QTest::newRow("an edit that drops the end: ends_at null")
            << true << false << true << "{" + texts + R"(,"starts_at":"2025-03-05T09:07:03+03:00","ends_at":null})";
        QTest::newRow("dropping the end wins over an end still held")
            << true << true << true << "{" + texts + R"(,"starts_at":"2025-03-05T09:07:03+03:00","ends_at":null})";
        QTest::newRow("no times at all") << false << false << false << "{" + texts + "}";
    }

    void eventJson()
    {
        QFETCH(bool, start);
        QFETCH(bool, end);
        QFETCH(bool, clearEnd);
        QFETCH(QString, expected);
        // Has to come before toJson(), which writes the times in the zone of the process. In this
        // one 06:07:03 UTC reads 09:07:03 and 08:00:00 reads 11:00:00.
        setZone("MSK-3");
        EventDraft draft{.title = QStringLiteral("Встреча"),
                         .description = QStringLiteral("Берём мяч"),
                         .location = QStringLiteral("Парк"),
                         .clearEnd = clearEnd};
        // The times are assigned separately so that a row can leave them unset, which is not the
        // same as holding an invalid date.
        if (start)
            draft.startsAt = utc(2025, 3, 5, 6, 7, 3);
        if (end)
            draft.endsAt = utc(2025, 3, 5, 8, 0, 0);
        QCOMPARE(QString::fromStdString(draft.toJson().dump()), expected);
    }

    void draftIsEmptyOnlyWithNothingToSend()
    {
        // A draft counts as empty when no field is set, not when its texts are blank; the null
        // description in the second check is still a set field.
        QVERIFY(CommunityDraft{}.isEmpty());
        // Clearing a description is a change to send.
        QVERIFY(!CommunityDraft{.description = QString()}.isEmpty());
    }
};

// No window is opened in these tests, so an application object without a GUI is enough to give the
// awaited calls their event loop.
QTEST_GUILESS_MAIN(TestCommunitiesRepository)
#include "tst_communities_repository.moc"
