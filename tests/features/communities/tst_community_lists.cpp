// The paged lists of a community (discussions, members, join requests, bans,
// upcoming and past events): paging with repeats dropped, a refresh that a
// page asked for before it can never spoil, failures that keep what was
// shown; the moderation actions, which change the list only once the service
// agreed (also when two overlap, or a page comes meanwhile), with the
// community's member count following only what the service took; the local
// changes the discussion and event pages make; and sign-out dropping every
// list.
#include "core/network/api_exception.h"
#include "core/providers/provider_container.h"
#include "core/providers/root_providers.h"
#include "core/storage/secure_store.h"
#include "core/storage/token_storage.h"
#include "features/communities/application/community_controller.h"
#include "features/communities/application/discussion_list_controller.h"
#include "features/communities/application/events_list_controller.h"
#include "features/communities/application/members_controller.h"
#include "support/fake_service.h"
#include "support/test_support.h"

#include <QPointer>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace pelm;
using namespace pelm::testing;

namespace {

// The routes in pathOf, the moderation rows and several tests spell "club" out in full, so
// changing this value alone would leave the controllers asking for paths the service does not
// serve.
const QString slug = QStringLiteral("club");

// The three member kinds share MembersController and the two event kinds share EventsController,
// so a kind picks both a route and a query. The moderation rows also carry a kind as an int, with
// -1 for none, so an enumerator must not be given that value.
enum class Kind { discussions, members, requests, banned, upcoming, past };

// Both event kinds answer with the same path, because only the "upcoming" query value tells them
// apart. A request count taken by this path therefore cannot say which of the two lists asked.
QString pathOf(Kind kind)
{
    switch (kind) {
    case Kind::discussions:
        return QStringLiteral("/communities/club/discussions");
    case Kind::members:
        return QStringLiteral("/communities/club/members");
    case Kind::requests:
        return QStringLiteral("/communities/club/requests");
    case Kind::banned:
        return QStringLiteral("/communities/club/banned");
    case Kind::upcoming:
    case Kind::past:
        return QStringLiteral("/communities/club/events");
    }
    // The switch has no default, so a compiler can warn when a new kind lacks a case. This return
    // only serves a value outside the enumerators.
    return {};
}

// The user name is built from the id, and the moderation routes rest on that: member 2 becomes
// "u2" and is acted on under /members/u2. With named set to false the key is left out altogether,
// not sent empty.
Json memberJson(qint64 id, const QString &role = QStringLiteral("member"), bool named = true)
{
    Json member{{"id", id}, {"name", "Участник " + std::to_string(id)}, {"role", role.toStdString()}};
    if (named)
        member["username"] = "u" + std::to_string(id);
    return member;
}

// The three member kinds give the same record, so a test can use the same ids for members,
// requests and bans. The id alone tells rows apart in the checks, and the titles just follow it.
Json itemJson(Kind kind, qint64 id)
{
    switch (kind) {
    case Kind::discussions:
        return Json{{"id", id}, {"title", "Тема " + std::to_string(id)}, {"replies_count", 2}};
    case Kind::members:
    case Kind::requests:
    case Kind::banned:
        return memberJson(id);
    case Kind::upcoming:
    case Kind::past:
        return Json{{"id", id}, {"title", "Встреча " + std::to_string(id)}};
    }
    return {};
}

// What one list route answers, page by page; a test changes it as it goes.
struct Pages {
    // Keyed by page number from 1. A page with no entry is answered with an empty data array, not
    // with a failure.
    QMap<int, QList<qint64>> ids;
    int last = 1;
    // Sent as it stands and not worked out from the ids, so a list can show three rows and claim
    // ten. That lets a test tell a total moved by one from a total recounted from the rows.
    qint64 total = 0;
    // Milliseconds by page number; a page without an entry is answered with a delay of 0. Answers
    // from the failing map do not use it and carry a delay of their own.
    QMap<int, int> delayMs;
    // Pages answered with a failure.
    QMap<int, FakeResponse> failing;
    // When false, the answer has no "meta" at all, so the values of last and total do not reach
    // the client.
    bool withMeta = true;
};

// A service and a signed-in container for one test. The service is declared first and so destroyed
// last, which keeps it there while the container and its controllers go.
struct Fixture {
    FakeService service;
    std::unique_ptr<ProviderContainer> container;

    Fixture()
    {
        noProxy();
        // Made current before the container exists, so that whatever a test acquires later already
        // finds this service in place.
        service.makeCurrent();
        container = std::make_unique<ProviderContainer>();
        auto tokens = std::make_unique<TokenStorage>(std::make_unique<MemorySecureStore>());
        tokens->holdInMemory(QStringLiteral("tk"));
        // The override goes in before a test can acquire a provider from this container, so the
        // lists start with the in-memory token "tk" and not with a stored one.
        container->overrideWith(tokenStorageProvider, std::move(tokens));
    }
    // Runs before the members are destroyed, so requests still out at the end of a test are ended
    // while the container and the service both exist.
    ~Fixture() { endRequests(*container); }

    // The route handler and the caller share one Pages, so a change made through the returned
    // pointer shows in the next answer without registering the route again. The handler holds its
    // own reference, so a caller may ignore the result.
    std::shared_ptr<Pages> serve(Kind kind, Pages pages)
    {
        auto shared = std::make_shared<Pages>(std::move(pages));
        service.on("GET", pathOf(kind), [kind, shared](const LoggedRequest &request) {
            // A missing or unreadable page number becomes 0, which has no ids unless a test adds
            // them, so such a request would get an empty list.
            const int page = request.queryValue(QStringLiteral("page")).toInt();
            // Looked up before any rows are built: a failing page hides the ids set for the same
            // number until its entry is cleared.
            if (shared->failing.contains(page))
                return shared->failing.value(page);
            Json data = Json::array();
            for (qint64 id : shared->ids.value(page))
                data.push_back(itemJson(kind, id));
            Json body{{"data", data}};
            // The value of per_page is fixed and has no bearing on how many rows are sent; where
            // the list ends is told by last_page.
            if (shared->withMeta)
                body["meta"] = {{"current_page", page}, {"last_page", shared->last}, {"per_page", 15},
                                {"total", shared->total}};
            FakeResponse answer = FakeResponse::ok(body);
            // The delay is read as the answer is made. Changing the map later affects further
            // requests, not an answer already on its way.
            answer.delayMs = shared->delayMs.value(page);
            return answer;
        });
        return shared;
    }

    // An empty count leaves members_count out of the record, which is how a test gets an unknown
    // count rather than a zero. With a status other than 200 the community is not sent at all.
    void serveCommunity(std::optional<qint64> membersCount, int status = 200)
    {
        Json community{{"id", 1}, {"name", "Клуб"}, {"slug", "club"}};
        if (membersCount)
            community["members_count"] = *membersCount;
        service.on("GET", "/communities/club",
                   status == 200 ? FakeResponse::ok(Json{{"data", community}}) : FakeResponse::withStatus(status));
    }

    Handle<CommunityController> openCommunity()
    {
        auto community = container->acquire(communityProvider, slug);
        // On a timeout QTRY_VERIFY does a plain return, which would not compile in a function that
        // returns a value, so it sits in a void lambda. The failure is recorded, but the caller
        // carries on. Waiting for the end of loading also lets a failed community through, as the
        // 404 row needs.
        [&] { QTRY_VERIFY(!community->loading()); }();
        return community;
    }

    Handle<MembersController> members(const MembersQuery &query) { return container->acquire(membersProvider, query); }

    // One open list of any kind, as its tab holds it.
    struct Opened {
        // Owns the controller. The model pointer and the functions below refer to it without
        // owning it, so they are valid only as long as something holds the controller, here
        // normally this struct.
        std::shared_ptr<QObject> holder;
        PagedListModel *model = nullptr;
        std::function<QList<qint64>()> ids;
        std::function<void()> load;
        std::function<void()> loadMore;
    };

    // Gives the three controller classes one shape, so that a test body can run unchanged over all
    // kinds. Acquiring the list is enough to start its first page; the tests wait for that page
    // without calling load themselves.
    Opened open(Kind kind)
    {
        switch (kind) {
        case Kind::discussions: {
            auto list = container->acquire(discussionsProvider, slug);
            // The functions capture this raw pointer and not the handle, so that holder alone
            // decides how long the controller lives.
            auto *raw = list.get();
            return {list, raw->model(), [raw] { return raw->model()->ids(); }, [raw] { raw->load(); },
                    [raw] { raw->loadMore(); }};
        }
        case Kind::members:
        case Kind::requests:
        case Kind::banned: {
            // The three queries differ in their section of the community, and with it in the
            // route. They are made by the same factories the tests use, so opening a kind here and
            // acquiring its query directly reach one shared list.
            const MembersQuery query = kind == Kind::members    ? MembersQuery::members(slug)
                                       : kind == Kind::requests ? MembersQuery::requests(slug)
                                                                : MembersQuery::banned(slug);
            auto list = members(query);
            auto *raw = list.get();
            return {list, raw->model(), [raw] { return raw->model()->ids(); }, [raw] { raw->load(); },
                    [raw] { raw->loadMore(); }};
        }
        case Kind::upcoming:
        case Kind::past: {
            // The flag in the query is what parts the two event lists: true for upcoming, false
            // for past. They are separate controllers even though their route is the same.
            auto list = container->acquire(eventsProvider, EventsQuery{slug, kind == Kind::upcoming});
            auto *raw = list.get();
            return {list, raw->model(), [raw] { return raw->model()->ids(); }, [raw] { raw->load(); },
                    [raw] { raw->loadMore(); }};
        }
        }
        return {};
    }
};

// Keeps the order of the rows, so comparing the text checks place as well as presence: 1, 2, 3
// gives "1,2,3", and a failed check prints both lists readably.
QString idsText(const QList<qint64> &ids)
{
    QStringList out;
    for (qint64 id : ids)
        out << QString::number(id);
    return out.join(QLatin1Char(','));
}

// Needs a first page that was loaded and no work under way. After a failed first page it stays
// false, so a test must wait for the error text there; after a failed refresh it becomes true
// again, since the earlier rows still count as loaded.
bool settled(const PagedListModel *model)
{
    return model->loaded() && !model->loading() && !model->refreshing() && !model->loadingMore();
}

// The text a list shows when its answer arrives but cannot be read. It belongs to the controller
// class, so the three member kinds share one text and the two event kinds another.
QString fallbackOf(Kind kind)
{
    switch (kind) {
    case Kind::discussions:
        return DiscussionsController::loadFailedText;
    case Kind::members:
    case Kind::requests:
    case Kind::banned:
        return MembersController::loadFailedText;
    case Kind::upcoming:
    case Kind::past:
        return EventsController::loadFailedText;
    }
    return {};
}

// Shared by the tests that must hold for all six lists. A new kind has to be added here as well as
// in the switches above, or those tests would pass without running it.
void addKinds()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("discussions") << Kind::discussions;
    QTest::newRow("members") << Kind::members;
    QTest::newRow("requests") << Kind::requests;
    QTest::newRow("banned") << Kind::banned;
    QTest::newRow("upcoming events") << Kind::upcoming;
    QTest::newRow("past events") << Kind::past;
}

// "-" when the list does not hold the member.
QString roleOf(const MembersController &list, qint64 userId)
{
    const auto member = list.find(userId);
    return member ? member->roleOrEmpty() : QStringLiteral("-");
}

} // namespace

// Stands outside the unnamed namespace because the macro specialises a Qt template, which has to
// be done at global scope.
Q_DECLARE_METATYPE(Kind)

class TestCommunityLists : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    void pagesAddOnlyWhatIsNotListed_data() { addKinds(); }

    void pagesAddOnlyWhatIsNotListed()
    {
        QFETCH(Kind, kind);
        Fixture f;
        // Page 2 repeats id 3 and page 3 holds nothing but the repeat 4. After page 2 the list
        // already has 4 rows for a total of 4 and still must not be at its end, so the end is
        // taken from last_page and not from the number of rows.
        f.serve(kind, {.ids = {{1, {1, 2, 3}}, {2, {3, 4}}, {3, {4}}}, .last = 3, .total = 4});
        auto list = f.open(kind);
        QTRY_VERIFY(settled(list.model));
        QCOMPARE(idsText(list.ids()), QStringLiteral("1,2,3"));
        const LoggedRequest first = *f.service.last("GET", pathOf(kind));
        QCOMPARE(first.queryValue("page"), QStringLiteral("1"));
        // No search and no role on an unfiltered list; events say which
        // ones as a number.
        QVERIFY(!first.query.hasQueryItem("q"));
        QVERIFY(!first.query.hasQueryItem("role"));
        if (kind == Kind::upcoming || kind == Kind::past)
            QCOMPARE(first.queryValue("upcoming"), kind == Kind::upcoming ? QStringLiteral("1") : QStringLiteral("0"));
        else
            QVERIFY(!first.query.hasQueryItem("upcoming"));

        list.loadMore();
        // The count is awaited before settled(), which could otherwise be satisfied by the state
        // left from the page before.
        QTRY_COMPARE(f.service.count("GET", pathOf(kind)), 2);
        QTRY_VERIFY(settled(list.model));
        QCOMPARE(f.service.last("GET", pathOf(kind))->queryValue("page"), QStringLiteral("2"));
        QCOMPARE(idsText(list.ids()), QStringLiteral("1,2,3,4"));
        QVERIFY(!list.model->atEnd());

        // A page of repeats adds nothing, but the list moves on to its end.
        list.loadMore();
        QTRY_COMPARE(f.service.count("GET", pathOf(kind)), 3);
        QTRY_VERIFY(settled(list.model));
        QCOMPARE(idsText(list.ids()), QStringLiteral("1,2,3,4"));
        QVERIFY(list.model->atEnd());
        // Past the last page this must send nothing. There is no event to wait for when a request
        // is not made, hence the short fixed wait and then the unchanged count of 3.
        list.loadMore();
        QTest::qWait(50);
        QCOMPARE(f.service.count("GET", pathOf(kind)), 3);
    }

    void refreshDuringLoadMoreNeverAppendsTheOldPage_data() { addKinds(); }

    void refreshDuringLoadMoreNeverAppendsTheOldPage()
    {
        QFETCH(Kind, kind);
        Fixture f;
        // Page 2 takes 300 ms, long enough for a whole refresh of page 1 to finish while it is
        // still out.
        auto pages = f.serve(kind, {.ids = {{1, {1, 2}}, {2, {3}}}, .last = 2, .delayMs = {{2, 300}}});
        auto list = f.open(kind);
        QTRY_VERIFY(settled(list.model));
        list.loadMore();
        QTRY_COMPARE(f.service.count("GET", pathOf(kind)), 2);
        // Makes sure the old page is really pending; if it had already landed, the refresh below
        // would not be tested against it.
        QVERIFY(list.model->loadingMore());

        pages->ids[1] = {5, 6};
        list.load();
        QTRY_COMPARE(idsText(list.ids()), QStringLiteral("5,6"));
        // The page asked for before the refresh comes and goes.
        QTest::qWait(400);
        // The 400 ms wait outlasts the 300 ms delay, so by now the old page with id 3 has been
        // answered and must have been thrown away.
        QCOMPARE(idsText(list.ids()), QStringLiteral("5,6"));
        // Dropping the old page must not leave the list marked as loading more, or the next
        // loadMore could be held back.
        QVERIFY(settled(list.model));

        // The next page now follows the new first one.
        pages->delayMs.clear();
        // Asks for page 2 again, since the refresh put the paging back to page 1. Its id 3 now
        // lands behind 5 and 6.
        list.loadMore();
        QTRY_COMPARE(idsText(list.ids()), QStringLiteral("5,6,3"));
    }

    void failuresKeepWhatWasShown_data() { addKinds(); }

    void failuresKeepWhatWasShown()
    {
        QFETCH(Kind, kind);
        Fixture f;
        // A person whose id is no number: a record nobody can read.
        const Json broken{{"id", "seven"}, {"name", "Анна"}, {"title", "Тема"}, {"author", {{"id", "seven"}}}};
        // The status is a success, so the failure comes from reading the record and not from the
        // request. The record has the fields of all the kinds, which lets one answer serve each of
        // them.
        const FakeResponse unreadable = FakeResponse::ok(Json{{"data", Json::array({broken})}});
        auto pages = f.serve(kind, {.ids = {{1, {1, 2}}, {2, {3}}}, .last = 2, .failing = {{1, unreadable}}});
        auto list = f.open(kind);
        // A first page that cannot be read is told in the list's own words.
        QTRY_COMPARE(list.model->errorText(), fallbackOf(kind));
        QVERIFY(!list.model->loaded());

        pages->failing.clear();
        // A failed first page must not block the list: a plain load tries again, fills it and
        // clears the error.
        list.load();
        QTRY_VERIFY(settled(list.model));
        QCOMPARE(idsText(list.ids()), QStringLiteral("1,2"));
        QVERIFY(list.model->errorText().isEmpty());

        // A failed refresh and a failed next page leave the list as it was.
        pages->failing = {{1, FakeResponse::withStatus(500)}, {2, FakeResponse::withStatus(500)}};
        list.load();
        // Waits for the error first, because the list was already settled before the refresh and
        // settled() alone might pass too early.
        QTRY_VERIFY(!list.model->errorText().isEmpty());
        QTRY_VERIFY(settled(list.model));
        QCOMPARE(idsText(list.ids()), QStringLiteral("1,2"));
        list.loadMore();
        // Four requests in all: the unreadable first page, the good one, the failed refresh and
        // the failed next page.
        QTRY_COMPARE(f.service.count("GET", pathOf(kind)), 4);
        QTRY_VERIFY(settled(list.model));
        QCOMPARE(idsText(list.ids()), QStringLiteral("1,2"));
        // A failed page must not count as the last one, or the user could not ask for it again.
        QVERIFY(!list.model->atEnd());
    }

    void aPageWithoutMetaIsTheOnlyOne()
    {
        Fixture f;
        // The 5 given as the last page is not sent, because withMeta is false. The list has to end
        // after one page on the missing meta alone.
        f.serve(Kind::discussions, {.ids = {{1, {1, 2}}}, .last = 5, .withMeta = false});
        auto list = f.open(Kind::discussions);
        QTRY_VERIFY(settled(list.model));
        QVERIFY(list.model->atEnd());
        list.loadMore();
        QTest::qWait(50);
        QCOMPARE(f.service.count("GET", pathOf(Kind::discussions)), 1);
    }

    void equalQueriesShareOneList()
    {
        Fixture f;
        f.serve(Kind::members, {.ids = {{1, {1}}}, .total = 1});
        auto plain = f.members(MembersQuery::members(slug));
        // A query written out field by field must find the list made through the factory: lists
        // are shared by the value of their query, not by which object asked.
        QCOMPARE(f.members(MembersQuery{slug, QStringLiteral("members"), {}, {}}).get(), plain.get());
        QVERIFY(f.members(MembersQuery::members(slug, {}, QStringLiteral("admin"))).get() != plain.get());
        // Equal queries must hash alike, or a hashed lookup could miss an open list and make a
        // second one.
        QCOMPARE(qHash(MembersQuery::members(slug)), qHash(MembersQuery{slug, QStringLiteral("members"), {}, {}}));
        QVERIFY(!(MembersQuery::members(slug, QStringLiteral("a")) == MembersQuery::members(slug)));
        QVERIFY(!(EventsQuery{slug, true} == EventsQuery{slug, false}));
        // Both temporary handles live until the comparison ends, so equal addresses mean one
        // shared list and not a freed address used twice.
        QCOMPARE(f.container->acquire(eventsProvider, EventsQuery{slug, true}).get(),
                 f.container->acquire(eventsProvider, EventsQuery{slug, true}).get());

        // A search of spaces alone asks for no search; a role goes as given.
        auto spaces = f.members(MembersQuery::members(slug, QStringLiteral("   "), QStringLiteral("moderator")));
        QTRY_VERIFY(settled(spaces->model()));
        const LoggedRequest asked = *f.service.last("GET", pathOf(Kind::members));
        QVERIFY(!asked.query.hasQueryItem("q"));
        QCOMPARE(asked.queryValue("role"), QStringLiteral("moderator"));
        auto search = f.members(MembersQuery::members(slug, QStringLiteral(" Анна ")));
        QTRY_VERIFY(settled(search->model()));
        // The spaces around the search are cut before it is sent: " Анна " goes out as "Анна".
        QCOMPARE(f.service.last("GET", pathOf(Kind::members))->queryValue("q"), QStringLiteral("Анна"));
    }

    void moderation_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("ids");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("membersCount");
        // The other list the change reaches (it loads again), if any.
        QTest::addColumn<int>("otherKind");

        // The paths use u2 because the test acts on member 2, whose user name memberJson builds
        // from the id.
        const QString members = QStringLiteral("/communities/club/members/u2");
        const QString requests = QStringLiteral("/communities/club/requests/u2");
        // What one action expects once the service agrees: ids and total belong to the list acted
        // on, count to the community. They move apart: accepting takes a request off its list, 10
        // to 9, and adds a member, 40 to 41, while declining or unbanning leaves the 40 alone.
        struct Row {
            const char *action;
            Kind kind;
            const char *method;
            QString path;
            QString ids;
            qint64 total;
            qint64 count;
            int other;
        };
        const QList<Row> rows{
            {"setRole", Kind::members, "POST", members + "/role", "1,2,3", 10, 40, -1},
            {"ban", Kind::members, "POST", members + "/ban", "1,3", 9, 39, int(Kind::banned)},
            {"remove", Kind::members, "DELETE", members, "1,3", 9, 39, -1},
            {"unban", Kind::banned, "DELETE", members + "/ban", "1,3", 9, 40, -1},
            {"accept", Kind::requests, "POST", requests + "/accept", "1,3", 9, 41, int(Kind::members)},
            {"decline", Kind::requests, "POST", requests + "/decline", "1,3", 9, 40, -1},
        };
        // Each action gives two rows, one agreed and one refused, so an action added above is
        // tested both ways. The refused row expects the starting values: ids 1,2,3, total 10 and
        // count 40.
        for (const Row &row : rows) {
            QTest::addRow("%s", row.action) << row.action << row.kind << row.method << row.path << false << row.ids
                                            << row.total << row.count << row.other;
            // A refusal changes nothing; nothing else follows.
            QTest::addRow("%s refused", row.action) << row.action << row.kind << row.method << row.path << true
                                                    << "1,2,3" << qint64(10) << qint64(40) << row.other;
        }
    }

    void moderation()
    {
        QFETCH(QString, action);
        QFETCH(Kind, kind);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(bool, refused);
        QFETCH(int, otherKind);
        Fixture f;
        f.serveCommunity(40);
        // Three rows under a total of 10, so the expected 9 can only come from taking one off; a
        // recount of the rows would give 2.
        f.serve(kind, {.ids = {{1, {1, 2, 3}}}, .total = 10});
        FakeResponse answer = refused ? FakeResponse::withStatus(500) : FakeResponse::withStatus(204);
        // The delay holds the answer back while the checks below look at the list in its waiting
        // state.
        answer.delayMs = 100;
        f.service.on(method, path, answer);
        // The community has to be open before the action, since the count is moved only on a page
        // that is already open. The handle is kept so that it stays open to the end.
        auto community = f.openCommunity();
        auto opened = f.open(kind);
        QTRY_VERIFY(settled(opened.model));
        // Sound only while the rows use members, requests and banned. A row with a discussion or
        // event kind would make this cast undefined.
        auto *list = static_cast<MembersController *>(opened.holder.get());
        std::optional<Fixture::Opened> other;
        if (otherKind >= 0) {
            f.serve(Kind(otherKind), {.ids = {{1, {8}}}, .total = 1});
            // Opened and loaded beforehand, because only an open list can be seen to load again.
            other = f.open(Kind(otherKind));
            QTRY_VERIFY(settled(other->model));
        }
        // From here on the counts cover the action alone, so the first loads do not blur the
        // checks for 1 and 0 requests below.
        f.service.clearLog();

        // A copy, so the action and the checks do not depend on a row that may leave the list.
        const CommunityMember member = *list->find(2);
        Job<void> running = action == "setRole" ? list->setRole(member, QStringLiteral("admin"))
                            : action == "ban"   ? list->ban(member, QStringLiteral("спам"))
                            : action == "unban" ? list->unban(member)
                            : action == "remove" ? list->remove(member)
                            : action == "accept" ? list->accept(member)
                                                 : list->decline(member);
        // Nothing changes before the service answers.
        QCOMPARE(idsText(opened.ids()), QStringLiteral("1,2,3"));
        QCOMPARE(list->total(), qint64(10));
        QCOMPARE(roleOf(*list, 2), QStringLiteral("member"));

        if (refused)
            QVERIFY_THROWS_EXCEPTION(ApiException, await(std::move(running)));
        else
            await(std::move(running));
        QCOMPARE(f.service.count(method, path), 1);
        QTEST(idsText(opened.ids()), "ids");
        QTEST(list->total(), "total");
        if (action == "setRole")
            QCOMPARE(roleOf(*list, 2), refused ? QStringLiteral("member") : QStringLiteral("admin"));
        QTEST(community->current()->membersCount.value_or(-1), "membersCount");
        if (other) {
            QTest::qWait(50);
            // An agreed ban reloads the open banned list and an agreed acceptance the open member
            // list, once each. After a refusal there must be no reload.
            QCOMPARE(f.service.count("GET", pathOf(Kind(otherKind))), refused ? 0 : 1);
        }
        // The list itself is not fetched again.
        QCOMPARE(f.service.count("GET", pathOf(kind)), 0);
    }

    void overlappingActionsEachTakeTheirOwnAnswer()
    {
        Fixture f;
        f.serveCommunity(40);
        f.serve(Kind::members, {.ids = {{1, {1, 2, 3}}}, .total = 10});
        FakeResponse refused = FakeResponse::withStatus(500);
        // The ban is started first but answered last, so the two answers arrive in the opposite
        // order to the calls.
        refused.delayMs = 200;
        f.service.on("POST", "/communities/club/members/u1/ban", refused);
        f.service.on("DELETE", "/communities/club/members/u2", FakeResponse::withStatus(204));
        auto community = f.openCommunity();
        auto list = f.members(MembersQuery::members(slug));
        QTRY_VERIFY(settled(list->model()));

        auto banning = list->ban(*list->find(1));
        // Started while the ban is still out: one action must not wait for the other or undo its
        // result.
        auto removing = list->remove(*list->find(2));
        QCOMPARE(idsText(list->model()->ids()), QStringLiteral("1,2,3"));
        await(std::move(removing));
        QCOMPARE(idsText(list->model()->ids()), QStringLiteral("1,3"));
        QCOMPARE(list->total(), qint64(9));
        QCOMPARE(community->current()->membersCount.value_or(-1), qint64(39));
        // The refused ban leaves its member where they stand.
        QVERIFY_THROWS_EXCEPTION(ApiException, await(std::move(banning)));
        QCOMPARE(idsText(list->model()->ids()), QStringLiteral("1,3"));
        QCOMPARE(list->total(), qint64(9));
        QCOMPARE(community->current()->membersCount.value_or(-1), qint64(39));
    }

    void overlappingRolesShowOnlyWhatTheServiceTook()
    {
        Fixture f;
        f.serve(Kind::members, {.ids = {{1, {1, 2}}}, .total = 2});
        f.service.on("POST", "/communities/club/members/u2/role", [](const LoggedRequest &request) {
            // The answer depends on the role asked for: "admin" is refused after 200 ms and any
            // other role is accepted without a delay.
            if (request.json && request.json->value("role", "") == "admin") {
                FakeResponse refused = FakeResponse::withStatus(500);
                refused.delayMs = 200;
                return refused;
            }
            return FakeResponse::withStatus(204);
        });
        auto list = f.members(MembersQuery::members(slug));
        QTRY_VERIFY(settled(list->model()));

        auto toAdmin = list->setRole(*list->find(2), QStringLiteral("admin"));
        QCOMPARE(roleOf(*list, 2), QStringLiteral("member"));
        // Asked second and answered first. The refusal of "admin" that follows must leave
        // "moderator" in place and not put back the "member" seen when that call began.
        await(list->setRole(*list->find(2), QStringLiteral("moderator")));
        QCOMPARE(roleOf(*list, 2), QStringLiteral("moderator"));
        QVERIFY_THROWS_EXCEPTION(ApiException, await(std::move(toAdmin)));
        QCOMPARE(roleOf(*list, 2), QStringLiteral("moderator"));
    }

    void aPageThatCameMeanwhileKeepsTheAnswer_data()
    {
        QTest::addColumn<bool>("nextPage");
        QTest::addColumn<QList<qint64>>("pageIds");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("ids");
        QTest::addColumn<qint64>("total");
        // A first page served before the service took the removal still
        // lists the member: they go all the same, and one off its count.
        QTest::newRow("first page with the member") << false << QList<qint64>{1, 2, 3} << false << "2,3" << qint64(11);
        // One served after it counts them no more: nothing more comes off.
        QTest::newRow("first page without the member") << false << QList<qint64>{2, 3} << false << "2,3" << qint64(12);
        // Asked while the removal was out, its count is the service's after
        // it: the removal is in it already.
        QTest::newRow("next page") << true << QList<qint64>{4} << false << "2,3,4" << qint64(12);
        // Refused: the list is the page's.
        QTest::newRow("refused, first page") << false << QList<qint64>{1, 2, 3} << true << "1,2,3" << qint64(12);
    }

    // Starts a removal, lets a page land before its answer, then checks that the answer is worked
    // into the list as the page left it, not into the list as it was at the start.
    void aPageThatCameMeanwhileKeepsTheAnswer()
    {
        QFETCH(bool, nextPage);
        QFETCH(QList<qint64>, pageIds);
        QFETCH(bool, refused);
        Fixture f;
        // The last page is 2, so that the row with nextPage has a page to ask for.
        auto pages = f.serve(Kind::members, {.ids = {{1, {1, 2, 3}}}, .last = 2, .total = 10});
        FakeResponse answer = FakeResponse::withStatus(refused ? 500 : 204);
        // The page is served without a delay and is expected to land within these 200 ms; the
        // cases rest on that order.
        answer.delayMs = 200;
        f.service.on("DELETE", "/communities/club/members/u1", answer);
        auto list = f.members(MembersQuery::members(slug));
        QTRY_VERIFY(settled(list->model()));

        auto removing = list->remove(*list->find(1));
        pages->ids[nextPage ? 2 : 1] = pageIds;
        // Differs from the first total of 10, so seeing 12 proves that the new page has landed.
        // With the member still on a new first page the removal then gives 11; in the other rows
        // it stays 12.
        pages->total = 12;
        if (nextPage)
            list->loadMore();
        else
            list->load();
        QTRY_COMPARE(list->total(), qint64(12));
        QTRY_VERIFY(settled(list->model()));
        if (refused)
            QVERIFY_THROWS_EXCEPTION(ApiException, await(std::move(removing)));
        else
            await(std::move(removing));
        QTEST(idsText(list->model()->ids()), "ids");
        QTEST(list->total(), "total");
    }

    // A first page asked while a removal is out, landing after the
    // removal's answer, counts the removal already: it comes off once.
    void aLoadLandingAfterARemovalCountsItOnce()
    {
        Fixture f;
        auto pages = f.serve(Kind::members, {.ids = {{1, {1, 2, 3}}}, .total = 3});
        FakeResponse answer = FakeResponse::withStatus(204);
        // The removal is answered after 100 ms and the page after 500 ms, so the answer comes
        // while the load is still out.
        answer.delayMs = 100;
        f.service.on("DELETE", "/communities/club/members/u1", answer);
        auto list = f.members(MembersQuery::members(slug));
        QTRY_VERIFY(settled(list->model()));

        auto removing = list->remove(*list->find(1));
        // The service must have the removal before the page is changed and asked for; otherwise
        // the page could not be taken to count it.
        QTRY_COMPARE(f.service.count("DELETE", "/communities/club/members/u1"), 1);
        *pages = Pages{.ids = {{1, {2, 3}}}, .total = 2, .delayMs = {{1, 500}}};
        list->load();
        await(std::move(removing));
        // The answer takes one off the 3 shown so far. The page that lands later brings its own 2,
        // and the last check makes sure this does not become 1.
        QCOMPARE(list->total(), qint64(2));
        QTRY_VERIFY(settled(list->model()));
        QCOMPARE(idsText(list->model()->ids()), QStringLiteral("2,3"));
        QCOMPARE(list->total(), qint64(2));
    }

    void theMemberCountFollowsOnlyWhatThereIs_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("before"); // -1: unknown
        QTest::addColumn<bool>("accept");
        QTest::addColumn<qint64>("after");
        QTest::newRow("unknown stays unknown") << 200 << qint64(-1) << false << qint64(-1);
        QTest::newRow("never below zero") << 200 << qint64(0) << false << qint64(0);
        QTest::newRow("an accepted request adds one") << 200 << qint64(5) << true << qint64(6);
        // A page that failed to load its community has no count to move;
        // the change the service took is not reported as failed.
        QTest::newRow("community failed to load") << 404 << qint64(5) << false << qint64(-1);
    }

    // Runs one accepted change against a community whose count may be known, missing or not
    // loaded, and checks that the change itself goes through in each case.
    void theMemberCountFollowsOnlyWhatThereIs()
    {
        QFETCH(int, status);
        QFETCH(qint64, before);
        QFETCH(bool, accept);
        Fixture f;
        // A negative value stands for a record without members_count, so the -1 in the rows is not
        // sent to the client.
        f.serveCommunity(before < 0 ? std::nullopt : std::optional<qint64>(before), status);
        // The total is 0 although two rows are served, so taking one off has to stop at zero for
        // the list as well as for the community.
        f.serve(accept ? Kind::requests : Kind::members, {.ids = {{1, {1, 2}}}, .total = 0});
        f.service.on("POST", "/communities/club/requests/u1/accept", FakeResponse::withStatus(204));
        f.service.on("DELETE", "/communities/club/members/u1", FakeResponse::withStatus(204));
        auto community = f.openCommunity();
        auto list = f.members(accept ? MembersQuery::requests(slug) : MembersQuery::members(slug));
        QTRY_VERIFY(settled(list->model()));

        await(accept ? list->accept(*list->find(1)) : list->remove(*list->find(1)));
        QCOMPARE(idsText(list->model()->ids()), QStringLiteral("2"));
        // A total of 0 stays 0.
        QCOMPARE(list->total(), qint64(0));
        // The state holds no value after the 404, so it is tested before being read. Here -1 means
        // either no community or a community without a count.
        QTEST(community->state().value ? community->state().value->membersCount.value_or(-1) : qint64(-1), "after");
        QCOMPARE(community->hasError(), status != 200);
    }

    // A reload asked before a member is removed lands with a total that
    // still counts them: the total goes without them, as the rows do.
    void aReloadAskedBeforeARemovalKeepsItCounted()
    {
        Fixture f;
        auto pages = f.serve(Kind::members, {.ids = {{1, {1, 2}}}, .total = 2});
        f.service.on("DELETE", "/communities/club/members/u1", FakeResponse::withStatus(204));
        auto list = f.members(MembersQuery::members(slug));
        QTRY_VERIFY(settled(list->model()));
        // Set after the first page has landed, so that only the reload is slow.
        pages->delayMs = {{1, 300}};
        list->load();
        // Two requests mean the service has already made the reload's answer, with both members
        // and a total of 2, before the removal is sent.
        QTRY_COMPARE(f.service.count("GET", pathOf(Kind::members)), 2);
        await(list->remove(*list->find(1)));
        QCOMPARE(list->total(), qint64(1));
        QTRY_VERIFY(settled(list->model()));
        QCOMPARE(idsText(list->model()->ids()), QStringLiteral("2"));
        // The late answer says 2, yet one must come off it. Whether to subtract depends on which
        // was asked first: here the reload came before the removal, so its total cannot include
        // it.
        QCOMPARE(list->total(), qint64(1));
    }

    void aClosedCommunityPageIsNotOpenedForItsCount()
    {
        Fixture f;
        f.serve(Kind::members, {.ids = {{1, {1, 2}}}, .total = 2});
        f.service.on("DELETE", "/communities/club/members/u1", FakeResponse::withStatus(204));
        auto list = f.members(MembersQuery::members(slug));
        QTRY_VERIFY(settled(list->model()));
        await(list->remove(*list->find(1)));
        // Taking a member off must not create the community controller just to lower its count;
        // that would fetch a page nobody has open.
        QVERIFY(!f.container->exists(communityProvider, slug));
        QCOMPARE(f.service.count("GET", "/communities/club"), 0);
    }

    void aModerationAnsweredAfterSignOutTouchesNothingOfTheNextSession()
    {
        Fixture f;
        f.serveCommunity(10);
        f.serve(Kind::requests, {.ids = {{1, {1, 2}}}, .total = 2});
        FakeResponse slow = FakeResponse::withStatus(204);
        slow.delayMs = 200;
        f.service.on("POST", "/communities/club/requests/u1/accept", slow);
        auto list = f.members(MembersQuery::requests(slug));
        QTRY_VERIFY(settled(list->model()));
        auto accepting = list->accept(*list->find(1));
        // Drops the account's state while the acceptance is still out. The test keeps its own
        // handle, so the old list outlives the session and can still receive the answer.
        f.container->dropAccountState();
        // The next account opens the same community page.
        auto next = f.openCommunity();
        await(accepting);
        // The count stays at 10. An 11 would mean that the answer from the old session had looked
        // up the community by its slug and reached the new account's page.
        QCOMPARE(next->state().value->membersCount.value_or(-1), qint64(10));
    }

    void aMemberWithoutUserNameChangesNothing()
    {
        Fixture f;
        f.service.on("GET", "/communities/club/members",
                     FakeResponse::ok(Json{{"data", Json::array({memberJson(1, "member", false)})},
                                           {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", 1}}}}));
        auto list = f.members(MembersQuery::members(slug));
        QTRY_VERIFY(settled(list->model()));
        f.service.clearLog();
        const CommunityMember nameless = *list->find(1);
        // The error is std::invalid_argument and not ApiException: without a user name no path can
        // be formed, so the call fails before a request is made, as the empty log below confirms.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, await(list->remove(nameless)));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, await(list->setRole(nameless, QStringLiteral("admin"))));
        QCOMPARE(f.service.requests().size(), 0);
        QCOMPARE(idsText(list->model()->ids()), QStringLiteral("1"));
        QCOMPARE(roleOf(*list, 1), QStringLiteral("member"));
        QCOMPARE(list->total(), qint64(1));
    }

    void discussionsChangeInPlace()
    {
        Fixture f;
        auto pages = f.serve(Kind::discussions, {.ids = {{1, {1, 2, 3}}}, .total = 3});
        auto list = f.container->acquire(discussionsProvider, slug);
        QTRY_VERIFY(settled(list->model()));

        // A new version keeps its place; one the list does not hold is not added.
        Discussion closed = *list->find(2);
        closed.isClosed = true;
        closed.title = QStringLiteral("Закрытая");
        list->replace(closed);
        Discussion stranger = closed;
        // Same content under an id the list does not hold, which shows that replace goes by id
        // alone and ignores a stranger.
        stranger.id = 9;
        list->replace(stranger);
        QCOMPARE(idsText(list->model()->ids()), QStringLiteral("1,2,3"));
        QVERIFY(list->find(2)->isClosed);

        // A new discussion goes first; one already listed stays where it is.
        list->prepend(stranger);
        list->prepend(*list->find(3));
        QCOMPARE(idsText(list->model()->ids()), QStringLiteral("9,1,2,3"));

        // A deleted discussion leaves; one the list does not hold changes nothing.
        QVERIFY(list->remove(1));
        QCOMPARE(idsText(list->model()->ids()), QStringLiteral("9,2,3"));
        QVERIFY(!list->remove(77));
        // A reload brings the service's list.
        pages->ids[1] = {1, 2};
        // Local changes last only until the next load: the added 9 goes and the removed 1 comes
        // back, because the service's first page says so.
        list->load();
        QTRY_COMPARE(idsText(list->model()->ids()), QStringLiteral("1,2"));

        // Gives nothing when no list is open for that community; for an open one it returns the
        // very same controller, so a change made through it shows where the list is held.
        QVERIFY(!openDiscussions(*f.container, QStringLiteral("other")));
        QCOMPARE(openDiscussions(*f.container, slug).get(), list.get());
    }

    void eventsChangeInBothOpenListsOnly()
    {
        Fixture f;
        // A second page and a total of 20 are promised, so the test can see that local changes
        // leave the paging alone.
        f.serve(Kind::upcoming, {.ids = {{1, {1, 2, 3}}}, .last = 2, .total = 20});
        auto upcoming = f.container->acquire(eventsProvider, EventsQuery{slug, true});
        QTRY_VERIFY(settled(upcoming->model()));

        CommunityEvent answered = *upcoming->find(2);
        answered.myResponse = QStringLiteral("going");
        answered.responses.going = 1;
        // Called with only the upcoming list open. It must update that one by the event's id and
        // pass over the closed past list without making it.
        replaceInEventLists(*f.container, slug, answered);
        QCOMPARE(idsText(upcoming->model()->ids()), QStringLiteral("1,2,3"));
        QCOMPARE(upcoming->find(2)->myResponseOrEmpty(), QStringLiteral("going"));
        // The past list was not open and is not made for it.
        QVERIFY(!f.container->exists(eventsProvider, EventsQuery{slug, false}));

        removeFromEventLists(*f.container, slug, 1);
        QCOMPARE(idsText(upcoming->model()->ids()), QStringLiteral("2,3"));
        // The paging stays where it was.
        QVERIFY(!upcoming->model()->atEnd());
        // Still the one request of the first load: both changes were made in the rows already
        // held.
        QCOMPARE(f.service.count("GET", pathOf(Kind::upcoming)), 1);
    }

    void signOutDropsEveryList()
    {
        Fixture f;
        f.serve(Kind::discussions, {.ids = {{1, {1}}}});
        f.serve(Kind::members, {.ids = {{1, {1}}}});
        f.serve(Kind::upcoming, {.ids = {{1, {1}}}});
        // Held as the tabs hold them.
        auto heldDiscussions = f.container->acquire(discussionsProvider, slug);
        auto heldMembers = f.members(MembersQuery::members(slug));
        auto heldEvents = f.container->acquire(eventsProvider, EventsQuery{slug, true});
        // A QPointer turns null when its object is destroyed, without keeping it alive. These
        // watch for the controllers' end once the handles are let go.
        QPointer<DiscussionsController> discussions = heldDiscussions.get();
        QPointer<MembersController> members = heldMembers.get();
        QPointer<EventsController> events = heldEvents.get();
        QTRY_VERIFY(settled(heldDiscussions->model()));
        QTRY_VERIFY(settled(heldMembers->model()));
        QTRY_VERIFY(settled(heldEvents->model()));

        // Removes the lists from the container even though they are still held, so exists() is
        // false while the old controllers live on in the test's handles.
        f.container->dropAccountState();
        QVERIFY(!f.container->exists(discussionsProvider, slug));
        QVERIFY(!f.container->exists(membersProvider, MembersQuery::members(slug)));
        QVERIFY(!f.container->exists(eventsProvider, EventsQuery{slug, true}));
        // Whoever signs in next gets lists of their own.
        QVERIFY(f.members(MembersQuery::members(slug)).get() != heldMembers.get());
        // The old handle is released only after the comparison above. Had it gone earlier, a new
        // list could have taken the same address and looked like the old one.
        heldDiscussions.reset();
        heldMembers.reset();
        heldEvents.reset();
        // Waited for rather than checked at once, since a controller may be destroyed a turn of
        // the event loop after its last handle.
        QTRY_VERIFY(discussions.isNull());
        QTRY_VERIFY(members.isNull());
        QTRY_VERIFY(events.isNull());
    }
};

// Runs with a QCoreApplication: the lists need an event loop for requests and delays but no
// window, so no display is required.
QTEST_GUILESS_MAIN(TestCommunityLists)
#include "tst_community_lists.moc"
