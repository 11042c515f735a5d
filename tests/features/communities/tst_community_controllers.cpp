// The communities as the screens hold them: the paged community lists (a
// refresh while a page is on its way neither repeats nor skips a page), one
// community with its joins, leaves and requests, its mute shown at once and
// taken back alone, a reload that lands over what was only touched
// meanwhile, and which lists load again after each change; one
// discussion and one event with the lists they keep in step; and sign-out
// dropping all of it, answers that come later included.
#include "core/network/api_exception.h"
#include "core/providers/provider_container.h"
#include "core/providers/root_providers.h"
#include "core/storage/secure_store.h"
#include "core/storage/token_storage.h"
#include "core/utils/clock.h"
#include "features/communities/application/community_controller.h"
#include "features/communities/application/community_list_controller.h"
#include "features/communities/application/discussion_controller.h"
#include "features/communities/application/discussion_list_controller.h"
#include "features/communities/application/event_controller.h"
#include "features/communities/application/events_list_controller.h"
#include "posts/application/comment_count_bumps.h"
#include "posts/data/comments_source.h"
#include "support/fake_service.h"
#include "support/list_controller_checks.h"
#include "support/test_support.h"

#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace pelm;
using namespace pelm::testing;

namespace {

// Matches the slug communityJson() builds for id 4 ("c" plus the id), so the record with id 4 and
// the paths under /communities/c4 mean the same community. Change one and the other has to follow.
const QString kSlug = QStringLiteral("c4");

// An empty name is filled in from the id. Passing std::nullopt for members leaves the
// members_count key out altogether, which is how applyAndMemberCounts() gets a community without a
// count; the default is 12.
Json communityJson(qint64 id, const QString &status = QStringLiteral("none"), bool muted = false,
                   std::optional<qint64> members = 12, const QString &name = {})
{
    Json community{{"id", id},
                   {"name", (name.isEmpty() ? QStringLiteral("Сообщество %1").arg(id) : name).toStdString()},
                   {"slug", "c" + std::to_string(id)},
                   {"privacy", "open"},
                   {"membership", {{"status", status.toStdString()}, {"is_muted", muted}}}};
    if (members)
        community["members_count"] = *members;
    return community;
}

// The current and last page numbers are what steer the paging tests. The page size of 3 and the
// total of 7 are fixed and do not follow the data passed in.
Json pageJson(const Json &data, int current, int last)
{
    return Json{{"data", data}, {"meta", {{"current_page", current}, {"last_page", last}, {"per_page", 3}, {"total", 7}}}};
}

Json communitiesOf(const QList<qint64> &ids)
{
    // Starts as an explicit array because a default Json is null: a page with no ids must still
    // send "data": [].
    Json data = Json::array();
    for (qint64 id : ids)
        data.push_back(communityJson(id));
    return data;
}

Json discussionJson(qint64 id, qint64 replies = 3, bool closed = false, const QString &title = {})
{
    return Json{{"id", id},
                {"title", (title.isEmpty() ? QStringLiteral("Тема %1").arg(id) : title).toStdString()},
                {"replies_count", replies},
                {"is_closed", closed},
                {"last_reply_at", "2025-03-01T10:00:00Z"}};
}

// The my_response key is written only when there is an answer, so an event not yet answered reads
// back as having no response, not an empty one. Of the three counts just "going" can be set.
Json eventJson(qint64 id, const QString &myResponse = {}, qint64 going = 2, const QString &title = {})
{
    Json event{{"id", id},
               {"title", (title.isEmpty() ? QStringLiteral("Встреча %1").arg(id) : title).toStdString()},
               {"responses", {{"going", going}, {"maybe", 1}, {"not_going", 0}}}};
    if (!myResponse.isEmpty())
        event["my_response"] = myResponse.toStdString();
    return event;
}

Json dataOf(Json record)
{
    return Json{{"data", std::move(record)}};
}

// True once a list has loaded and nothing is under way. A first load that failed leaves the list
// not loaded, so tests of that case wait on the error instead. Waiting on this right after
// loadMore() works because the loading flag is raised before that call returns.
bool settled(PagedListModel *model)
{
    return model->loaded() && !model->loading() && !model->refreshing() && !model->loadingMore();
}

// Works on its own copy, so a response shared between handlers keeps its own delay. The tests use
// it to hold one answer back while something else overtakes it.
FakeResponse slow(FakeResponse response, int delayMs)
{
    response.delayMs = delayMs;
    return response;
}

struct Fixture {
    FakeService service;
    QTemporaryDir files;
    // Declared last so that it is destroyed first: the controllers it holds go away while the
    // service and the temporary files are still there.
    std::unique_ptr<ProviderContainer> container;

    // The service is made current before the container exists, and the token storage is replaced
    // before a test can acquire a provider. Controllers start loading as soon as they are
    // acquired, so a later override would come after their first request.
    Fixture()
    {
        noProxy();
        service.makeCurrent();
        container = std::make_unique<ProviderContainer>();
        auto tokens = std::make_unique<TokenStorage>(std::make_unique<MemorySecureStore>());
        tokens->holdInMemory(QStringLiteral("tk"));
        container->overrideWith(tokenStorageProvider, std::move(tokens));
    }
    // Runs before the members are destroyed, so requests still out are ended while both the
    // container and the service are alive. Several tests finish with slow answers registered.
    ~Fixture() { endRequests(*container); }

    // Two calls with the same filter and text give handles to one shared controller, as
    // queriesKeyTheirOwnList() checks. Acquiring a list that is not held yet also starts its first
    // load.
    Handle<CommunityListController> list(const QString &filter = QStringLiteral("all"), const QString &q = {})
    {
        return container->acquire(communityListProvider, CommunityQuery{filter, q});
    }
    Handle<CommunityController> community(const QString &slug = kSlug)
    {
        return container->acquire(communityProvider, slug);
    }
    Handle<DiscussionController> discussion(qint64 id) { return container->acquire(discussionProvider, {kSlug, id}); }
    Handle<EventController> event(qint64 id) { return container->acquire(eventProvider, {kSlug, id}); }

    // Every filter gets the same pages: page number → ids, `last` pages.
    void serveLists(const QMap<int, QList<qint64>> &pages, int last)
    {
        // The pages are captured by value because the handler is called long after this function
        // returned. A page number that is not in the map gives an empty page, and the filter and
        // search text are ignored.
        service.on("GET", "/communities", [pages, last](const LoggedRequest &request) {
            const int page = request.queryValue("page").toInt();
            return FakeResponse::ok(pageJson(communitiesOf(pages.value(page)), page, last));
        });
    }
    // The list requests of one filter so far.
    int listLoads(const QString &filter) const
    {
        // Counts requests, not reloads, so a second page would count too. The tests that use it
        // serve a single page, which makes the number equal to the times the list was loaded. The
        // comparison adds 1 or 0.
        int n = 0;
        for (const LoggedRequest &request : service.requestsTo("GET", "/communities"))
            n += request.queryValue("filter") == filter;
        return n;
    }
    // The qualified name is needed: inside the class, this method hides the helper of the same
    // name, and an unqualified call would find the method itself.
    QString pagesAsked() const { return pelm::testing::pagesAsked(service, QStringLiteral("/communities")); }
    // The community c4 as the service shows it.
    void serveCommunity(const Json &community = communityJson(4))
    {
        // Registering a method and path again replaces the answer for later requests. Tests rely
        // on this to load a community first and then change what a reload gets.
        service.on("GET", "/communities/c4", FakeResponse::ok(dataOf(community)));
    }
};

// The changes of one community that wait for the service, each with the
// request it sends.
struct ChangeCase {
    // Serves as the row name in the test output, and is also compared with "delete" to pick out
    // the one change that leaves the page as it was.
    const char *name;
    const char *method;
    const char *path;
    // Waits for the change to finish, so a failed request is thrown out of this call.
    // aFailedChangeLeavesEverythingAndRaises() depends on that. The fixture is passed for the
    // cases that need a file to upload.
    std::function<void(Fixture &, CommunityController &)> run;
};

// Built on the first call and kept for the whole run, so the references the tests take into it
// stay valid. Both tests over these cases refer to them by index, and a case added here is run by
// both.
const QList<ChangeCase> &changeCases()
{
    static const QList<ChangeCase> cases{
        {"save", "POST", "/communities/c4",
         [](Fixture &, CommunityController &c) { await(c.save({.description = QStringLiteral("Новое")})); }},
        {"delete", "DELETE", "/communities/c4", [](Fixture &, CommunityController &c) { await(c.deleteCommunity()); }},
        {"setCover", "POST", "/communities/c4/cover",
         [](Fixture &f, CommunityController &c) {
             // The upload needs a file on disk, so one is written into the fixture's temporary
             // directory. Its content is plain text; nothing in the test depends on it being a
             // real image.
             await(c.setCover(UploadFile::fromPath(writeFile(f.files, "cover.jpg", "jpeg"))));
         }},
        {"setAvatar", "POST", "/communities/c4/avatar",
         [](Fixture &f, CommunityController &c) {
             await(c.setAvatar(UploadFile::fromPath(writeFile(f.files, "avatar.jpg", "jpeg"))));
         }},
        {"removeCover", "DELETE", "/communities/c4/cover", [](Fixture &, CommunityController &c) { await(c.removeCover()); }},
        {"removeAvatar", "DELETE", "/communities/c4/avatar",
         [](Fixture &, CommunityController &c) { await(c.removeAvatar()); }},
        {"join", "POST", "/communities/c4/join", [](Fixture &, CommunityController &c) { await(c.join()); }},
        {"leave", "DELETE", "/communities/c4/join", [](Fixture &, CommunityController &c) { await(c.leave()); }},
    };
    return cases;
}

} // namespace

// Lets a FakeResponse be a column of test data. The macro specialises a Qt template, so it has to
// stand at global scope with the full type name, outside the unnamed namespace above.
Q_DECLARE_METATYPE(pelm::testing::FakeResponse)

class TestCommunityControllers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }
    // Qt Test runs this after each data row, also after one that failed. Without it the clock
    // fixed in repliesMoveTheCount() would stay in force for the tests that follow.
    void cleanup() { setClockForTesting({}); }

    // -- Community lists --

    void queriesKeyTheirOwnList_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("q");
        QTest::addColumn<bool>("same");
        QTest::newRow("all without search again") << "all" << "" << true;
        QTest::newRow("another search text") << "all" << "кот" << false;
        QTest::newRow("another filter") << "mine" << "" << false;
    }

    void queriesKeyTheirOwnList()
    {
        QFETCH(QString, filter);
        QFETCH(QString, q);
        QFETCH(bool, same);
        const CommunityQuery base{QStringLiteral("all"), QString()};
        const CommunityQuery other{filter, q};
        QCOMPARE(base == other, same);
        // Equal queries must hash alike, or a lookup by hash would miss the list already held. For
        // the other rows the hashes are expected to differ too, which is stricter than a hash key
        // needs.
        QCOMPARE(qHash(base) == qHash(other), same);

        Fixture f;
        f.serveLists({{1, {1}}}, 1);
        auto first = f.list(base.filter, base.q);
        auto second = f.list(filter, q);
        // Both handles are held at the same time, so the same query must lead to the very same
        // controller. The request count below then shows that sharing it costs one load, while two
        // different queries cost two.
        QCOMPARE(first.get() == second.get(), same);
        QTRY_VERIFY(settled(first->model()));
        QTRY_VERIFY(settled(second->model()));
        QCOMPARE(f.service.count("GET", "/communities"), same ? 1 : 2);
    }

    // Walks through three pages, 1,2,3 then 3,4,5 then 6, and checks the state between the steps.
    // The overlap stands for a list that shifted between two requests; the repeated 3 must not
    // give a second row.
    void aListPagesWithoutRepeats()
    {
        Fixture f;
        // The second page repeats the last community of the first.
        f.serveLists({{1, {1, 2, 3}}, {2, {3, 4, 5}}, {3, {6}}}, 3);
        auto list = f.list(QStringLiteral("mine"), QStringLiteral("кот"));

        // The starting state, and no next page while the first one loads.
        CommunityListState start = list->state();
        QVERIFY(start.isLoading);
        QVERIFY(!start.loaded);
        QVERIFY(start.items.isEmpty());
        // The values held before any answer. They differ from what pageJson() sends, and the
        // current page read further down comes from the answers.
        QCOMPARE(start.meta, (PageMeta{1, 1, 15, 0}));
        QVERIFY(!start.error);
        // Asked while the first page is still loading, so it must be ignored. If it were queued or
        // sent, the pages asked for below would read more than "1".
        list->loadMore();
        QTRY_VERIFY(settled(list->model()));
        QCOMPARE(f.pagesAsked(), QStringLiteral("1"));
        const LoggedRequest first = *f.service.last("GET", "/communities");
        QCOMPARE(first.queryValue("filter"), QStringLiteral("mine"));
        QCOMPARE(first.queryValue("q"), QStringLiteral("кот"));

        CommunityListState state = list->state();
        QCOMPARE(idsOf(state.items), QStringLiteral("1,2,3"));
        QVERIFY(state.loaded && !state.isLoading && state.hasMore() && !state.isEmpty());

        list->loadMore();
        QVERIFY(list->state().isLoadingMore);
        // Only one next page at a time.
        list->loadMore();
        QTRY_VERIFY(settled(list->model()));
        // Page 2 brought 3, 4 and 5. Community 3 is held already, so two rows are added and not
        // three, and the order of the first page stays.
        QCOMPARE(idsOf(list->items()), QStringLiteral("1,2,3,4,5"));
        QCOMPARE(list->state().meta.currentPage, 2);

        list->loadMore();
        QTRY_VERIFY(settled(list->model()));
        QCOMPARE(idsOf(list->items()), QStringLiteral("1,2,3,4,5,6"));
        QVERIFY(!list->state().hasMore());

        // On the last page nothing more is asked for.
        list->loadMore();
        // There is nothing to wait for when no request is expected, so this gives a stray one time
        // to reach the service before the log is read.
        QTest::qWait(30);
        QCOMPARE(f.pagesAsked(), QStringLiteral("1,2,3"));
    }

    // The screen tells the list how far it stands from the end as it
    // scrolls: the next page comes within 500 px of it.
    void aListPagesNearItsEnd_data()
    {
        // The rows stand on both sides of the limit. At exactly 500 px the next page is already
        // asked for; at 550 px it is not.
        QTest::addColumn<qreal>("distance");
        QTest::addColumn<QString>("pages");
        QTest::newRow("550 px away") << qreal(550) << "1";
        QTest::newRow("500 px away") << qreal(500) << "1,2";
        QTest::newRow("at the end") << qreal(0) << "1,2";
    }

    void aListPagesNearItsEnd()
    {
        QFETCH(qreal, distance);
        Fixture f;
        f.serveLists({{1, {1, 2, 3}}, {2, {4}}}, 2);
        auto list = f.list();
        QTRY_VERIFY(settled(list->model()));
        list->model()->scrolled(distance);
        // In the 550 px row nothing will happen that could be waited for, so a fixed wait is
        // needed before the pages are counted. In the other rows it lets page 2 start, and the
        // wait below lets it finish.
        QTest::qWait(30);
        QTRY_VERIFY(settled(list->model()));
        QTEST(f.pagesAsked(), "pages");
    }

    void aRefreshDuringPagingStartsOver_data()
    {
        QTest::addColumn<bool>("whilePageTwoIsOnItsWay");
        QTest::newRow("refresh while page 2 is on its way") << true;
        QTest::newRow("refresh after page 2 came") << false;
    }

    // A refresh must forget the pages that came before it, whether page 2 had arrived or was still
    // under way. Page 2 first answers with 99 and 4, later with 3, 4 and 5, so a row 99 after the
    // refresh would betray an answer from the old list.
    void aRefreshDuringPagingStartsOver()
    {
        QFETCH(bool, whilePageTwoIsOnItsWay);
        Fixture f;
        // The first answer for page 2 belongs to the list before the
        // refresh: community 99 must never show.
        int pageTwoAnswers = 0;
        f.service.on("GET", "/communities", [&pageTwoAnswers, whilePageTwoIsOnItsWay](const LoggedRequest &request) {
            const int page = request.queryValue("page").toInt();
            // The counter goes up only for page 2, because && skips its right side for the other
            // pages. So the first request for page 2 gets the outdated answer, and the later one
            // falls through to the current pages.
            if (page == 2 && pageTwoAnswers++ == 0)
                return slow(FakeResponse::ok(pageJson(communitiesOf({99, 4}), 2, 3)), whilePageTwoIsOnItsWay ? 300 : 0);
            const QList<qint64> ids = page == 1 ? QList<qint64>{1, 2, 3} : page == 2 ? QList<qint64>{3, 4, 5} : QList<qint64>{6};
            return FakeResponse::ok(pageJson(communitiesOf(ids), page, 3));
        });
        auto list = f.list();
        QTRY_VERIFY(settled(list->model()));

        list->loadMore();
        // While page 2 must still be out, the test waits for the service to have logged the
        // request, not for the list to settle: settling would mean the answer had arrived, which
        // is the other row.
        if (whilePageTwoIsOnItsWay)
            QTRY_COMPARE(f.pagesAsked(), QStringLiteral("1,2"));
        else
            QTRY_VERIFY(settled(list->model()));
        // In the second row the list holds 1,2,3,99,4 at this point. The refresh replaces all of
        // it with page 1, so the current page falls back from 2 to 1 as well.
        list->load();
        QTRY_VERIFY(settled(list->model()));
        // Long enough for the superseded page to have come back.
        QTest::qWait(whilePageTwoIsOnItsWay ? 400 : 0);
        QCOMPARE(idsOf(list->items()), QStringLiteral("1,2,3"));
        QCOMPARE(list->state().meta.currentPage, 1);

        list->loadMore();
        QTRY_VERIFY(settled(list->model()));
        list->loadMore();
        QTRY_VERIFY(settled(list->model()));
        QCOMPARE(idsOf(list->items()), QStringLiteral("1,2,3,4,5,6"));
        // Pages 1 and 2 from before the refresh, page 1 of the refresh itself, then 2 and 3. Page
        // 2 has to be asked for again; going straight on to 3 would lose communities 4 and 5.
        QCOMPARE(f.pagesAsked(), QStringLiteral("1,2,1,2,3"));
    }

    void aFailedLoadKeepsWhatWasShown_data()
    {
        QTest::addColumn<bool>("loadedBefore");
        QTest::addColumn<FakeResponse>("failure");
        QTest::addColumn<QString>("message");
        // The 503 carries a message of its own, and that text is expected on the screen. The
        // dropped connection below has no answer to take a text from, so there the expected
        // message is the client's.
        const FakeResponse down = FakeResponse::withStatus(503, Json{{"message", "Сервис недоступен."}});
        FakeResponse dropped;
        dropped.drop = true;
        QTest::newRow("first load, the service's word") << false << down << "Сервис недоступен.";
        QTest::newRow("first load, no connection") << false << dropped << "Нет соединения с сервером.";
        QTest::newRow("reload of a shown list") << true << down << "Сервис недоступен.";
    }

    void aFailedLoadKeepsWhatWasShown()
    {
        QFETCH(bool, loadedBefore);
        QFETCH(FakeResponse, failure);
        Fixture f;
        f.serveLists({{1, {1, 2}}}, 1);
        // Registered before the list is acquired, because acquiring it already sends the first
        // request.
        if (!loadedBefore)
            f.service.on("GET", "/communities", failure);
        auto list = f.list();
        if (loadedBefore) {
            QTRY_VERIFY(settled(list->model()));
            f.service.on("GET", "/communities", failure);
            list->load();
        }
        // Waits for the error and not for settled(), since a first load that fails leaves the list
        // not loaded and settled() would stay false.
        QTRY_VERIFY(list->state().error.has_value());
        const CommunityListState state = list->state();
        QVERIFY(!state.isLoading);
        QTEST(state.error->message, "message");
        QCOMPARE(state.loaded, loadedBefore);
        QCOMPARE(idsOf(state.items), loadedBefore ? QStringLiteral("1,2") : QString());
        // In the rows where the first load failed there are no items, yet the list must not count
        // as empty: nobody knows whether it is. The screen would otherwise tell the user that
        // there are no communities.
        QVERIFY(!state.isEmpty());

        // The retry clears the failure and shows the list.
        f.serveLists({{1, {3}}}, 1);
        list->load();
        // Checked without waiting: the old error goes as soon as the retry starts, not when its
        // answer arrives.
        QVERIFY(!list->state().error);
        QTRY_VERIFY(settled(list->model()));
        QCOMPARE(idsOf(list->items()), QStringLiteral("3"));
    }

    void aFailedNextPageIsAskedForAgain()
    {
        Fixture f;
        int pageTwoAnswers = 0;
        f.service.on("GET", "/communities", [&pageTwoAnswers](const LoggedRequest &request) {
            const int page = request.queryValue("page").toInt();
            if (page == 2 && pageTwoAnswers++ == 0)
                return FakeResponse::withStatus(500);
            return FakeResponse::ok(pageJson(communitiesOf(page == 1 ? QList<qint64>{1} : QList<qint64>{2}), page, 2));
        });
        auto list = f.list();
        QTRY_VERIFY(settled(list->model()));
        list->loadMore();
        // The list is idle before the request goes out and after it failed. Waiting for the
        // counter first makes sure the failed answer was really given before the loading flag is
        // checked.
        QTRY_COMPARE(pageTwoAnswers, 1);
        QTRY_VERIFY(!list->state().isLoadingMore);
        // Nothing the screen shows as the list's failure.
        QVERIFY(!list->state().error);
        QCOMPARE(idsOf(list->items()), QStringLiteral("1"));
        list->loadMore();
        QTRY_COMPARE(idsOf(list->items()), QStringLiteral("1,2"));
        // Page 2 is asked for twice: a failed page does not move the position forward, so the next
        // attempt asks for the same page and does not skip to the one after it.
        QCOMPARE(f.pagesAsked(), QStringLiteral("1,2,2"));
    }

    // -- Joining and leaving --

    void joinAndLeaveShowTheAnswer_data()
    {
        QTest::addColumn<bool>("fromPage");
        QTest::addColumn<bool>("joining");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("answerResult"); // "" sends none
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("joined");
        QTest::addColumn<bool>("requested");

        // "before" and "after" are membership statuses, while answerResult is the separate word a
        // join is answered with. An answer without that word must read as "joined", and "already"
        // counts as joined too. The last three values are not looked at for the leaving rows.
        struct Row {
            const char *name;
            bool joining;
            const char *before;
            const char *answerResult;
            const char *after;
            const char *result;
            bool joined;
            bool requested;
        };
        const Row rows[] = {
            {"open community joins", true, "none", "joined", "member", "joined", true, false},
            {"closed community takes a request", true, "none", "requested", "pending", "requested", false, true},
            {"already a member", true, "member", "already", "member", "already", true, false},
            {"no result reads as joined", true, "none", "", "member", "joined", true, false},
            {"accepting an invitation", true, "invited", "joined", "member", "joined", true, false},
            {"leaving", false, "member", "", "none", "", false, false},
            {"withdrawing a request", false, "pending", "", "none", "", false, false},
        };
        // Runs the seven rows twice, once from a list and once from the community's page, which
        // makes fourteen. The values must be streamed in the order in which the columns were added
        // above.
        for (bool fromPage : {false, true}) {
            for (const Row &row : rows) {
                QTest::addRow("%s, %s", fromPage ? "page" : "list", row.name)
                    << fromPage << row.joining << row.before << row.answerResult << row.after << row.result
                    << row.joined << row.requested;
            }
        }
    }

    void joinAndLeaveShowTheAnswer()
    {
        QFETCH(bool, fromPage);
        QFETCH(bool, joining);
        QFETCH(QString, before);
        QFETCH(QString, answerResult);
        QFETCH(QString, after);

        Fixture f;
        f.service.on("GET", "/communities", [before](const LoggedRequest &) {
            // Community 4 stands between two others, so that a row that was removed and added
            // again at either end would show up in the order 3,4,5.
            return FakeResponse::ok(
                pageJson(Json::array({communityJson(3), communityJson(4, before), communityJson(5)}), 1, 1));
        });
        f.serveCommunity(communityJson(4, before));
        // The answer counts 13 members where the record loaded before has 12. That tells a page
        // that took over the answer from one that only changed the membership status.
        Json answer = dataOf(communityJson(4, after, false, 13));
        // The result stands beside "data" at the top level of the answer, not inside the community
        // record.
        if (!answerResult.isEmpty())
            answer["result"] = answerResult.toStdString();
        f.service.on(joining ? "POST" : "DELETE", "/communities/c4/join", FakeResponse::ok(answer));

        auto all = f.list();
        auto mine = f.list(QStringLiteral("mine"));
        auto page = f.community();
        QTRY_VERIFY(settled(all->model()));
        QTRY_VERIFY(settled(mine->model()));
        QTRY_VERIFY(page->hasCommunity());
        // A copy, because the row it is taken from is replaced when the answer to the join or
        // leave arrives.
        const Community target = *all->find(4);

        std::optional<JoinResult> result;
        if (fromPage) {
            if (joining)
                result = await(page->join());
            else
                await(page->leave());
        } else {
            if (joining)
                result = await(all->join(target));
            else
                await(all->leave(target));
        }
        if (joining) {
            QVERIFY(result);
            QTEST(result->result, "result");
            QTEST(result->joined(), "joined");
            QTEST(result->requested(), "requested");
            QCOMPARE(result->community.membership.status, after);
        }

        if (fromPage) {
            // The page shows the answer, and every list loads again.
            QCOMPARE(page->state().status, AsyncStatus::data);
            QCOMPARE(page->current()->membership.status, after);
            QCOMPARE(page->current()->membersCount, std::optional<qint64>(13));
            // The first load and one reload. The reloads are requests of their own that may still
            // be on their way when the join or leave has returned, so the counts are waited for.
            QTRY_COMPARE(f.listLoads(QStringLiteral("all")), 2);
            QTRY_COMPARE(f.listLoads(QStringLiteral("mine")), 2);
        } else {
            // Only that row of that list changes, in place.
            QCOMPARE(idsOf(all->items()), QStringLiteral("3,4,5"));
            QCOMPARE(all->find(4)->membership.status, after);
            // A join made from one list is not passed on: the other list and the open page keep
            // the old status, and neither list is loaded again. The page's own join, in the branch
            // above, is the one that reloads the lists.
            QCOMPARE(mine->find(4)->membership.status, before);
            QCOMPARE(page->current()->membership.status, before);
            QTest::qWait(30);
            QCOMPARE(f.listLoads(QStringLiteral("all")), 1);
            QCOMPARE(f.listLoads(QStringLiteral("mine")), 1);
        }
    }

    void aFailedJoinOrLeaveFromAListChangesNothing_data()
    {
        QTest::addColumn<bool>("joining");
        QTest::newRow("join") << true;
        QTest::newRow("leave") << false;
    }

    void aFailedJoinOrLeaveFromAListChangesNothing()
    {
        QFETCH(bool, joining);
        Fixture f;
        f.serveLists({{1, {3, 4}}}, 1);
        f.service.on(joining ? "POST" : "DELETE", "/communities/c4/join",
                     FakeResponse::withStatus(403, Json{{"message", "Вход закрыт."}, {"code", "community_banned"}}));
        auto list = f.list();
        QTRY_VERIFY(settled(list->model()));
        const QList<Community> before = list->items();
        // Caught by hand because the message is checked as well as the exception. Reaching QFAIL
        // means the call returned normally and the caller was never told of the refusal.
        try {
            if (joining)
                await(list->join(before.at(1)));
            else
                await(list->leave(before.at(1)));
            QFAIL("the failure must reach the caller");
        } catch (const ApiException &e) {
            QCOMPARE(e.message, QStringLiteral("Вход закрыт."));
        }
        // Compares whole records, so a changed status or member count would be noticed as well as
        // a missing or moved row.
        QCOMPARE(list->items(), before);
        QCOMPARE(f.listLoads(QStringLiteral("all")), 1);
    }

    // -- One community --

    void aCommunityShowsItsLoadAndItsFailure_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        FakeResponse notJson;
        // A body that cannot be read as JSON. There is no error status or code to report for it,
        // so the row expects 0 and an empty code, with the page's own message in place of one from
        // the service.
        notJson.raw = "<html>";
        notJson.contentType = "text/html";
        QTest::newRow("private")
            << FakeResponse::withStatus(403, Json{{"message", "Сообщество закрыто."}, {"code", "community_private"},
                                                  {"data", communityJson(4)}})
            << 403 << "community_private" << "Сообщество закрыто.";
        QTest::newRow("gone") << FakeResponse::withStatus(404, Json{{"message", "Не найдено."}}) << 404 << ""
                              << "Не найдено.";
        QTest::newRow("broken answer") << notJson << 0 << "" << "Не удалось загрузить сообщество.";
    }

    void aCommunityShowsItsLoadAndItsFailure()
    {
        QFETCH(FakeResponse, answer);
        Fixture f;
        f.service.on("GET", "/communities/c4", answer);
        auto page = f.community();
        QVERIFY(page->loading());
        QVERIFY(!page->hasCommunity());
        QTRY_VERIFY(page->hasError());
        QTEST(page->errorStatus(), "status");
        QTEST(page->errorCode(), "code");
        QTEST(page->errorMessage(), "message");
        // No community to fall back on: reading it raises the failure.
        QVERIFY_THROWS_EXCEPTION(std::exception, page->current());
        // The refusal of a private community carries its record in the error body. The error keeps
        // that body, so the community can still be read from it although the page itself holds
        // none.
        if (page->errorStatus() == 403)
            QCOMPARE(Community::fromJson(*page->error()->data()).id, 4);

        // A reload that works shows the community.
        f.serveCommunity();
        await(page->reload());
        QCOMPARE(page->state().status, AsyncStatus::data);
        QCOMPARE(page->current()->id, 4);
        QVERIFY(!page->hasError());
    }

    // Covers two rules: a reload keeps what is shown until it has something better, and an answer
    // to a reload asked before a change must not overwrite the result of that change.
    void aReloadKeepsTheCommunityAndLosesToAChange()
    {
        Fixture f;
        f.serveCommunity(communityJson(4, "none", false, 12, "Старое"));
        auto page = f.community();
        QTRY_VERIFY(page->hasCommunity());

        // While it runs the community held stays; a failure keeps it too.
        f.service.on("GET", "/communities/c4", FakeResponse::withStatus(500));
        auto reloading = page->reload();
        QVERIFY(page->loading());
        QCOMPARE(page->current()->name, QStringLiteral("Старое"));
        // Does not throw although the service answers 500: a failed reload is reported through the
        // page's state. Joins, uploads and the other changes raise their failure to the caller
        // instead.
        await(reloading);
        QVERIFY(page->hasError());
        // Error and community are held together here, so reading the community works. After a
        // failed first load, with nothing held, the same call raises.
        QCOMPARE(page->current()->name, QStringLiteral("Старое"));

        // A reload asked before a join answers with an older copy: dropped.
        f.service.on("GET", "/communities/c4", slow(FakeResponse::ok(dataOf(communityJson(4, "none"))), 200));
        f.service.on("POST", "/communities/c4/join", FakeResponse::ok(dataOf(communityJson(4, "member"))));
        // The order matters. The reload is asked first and answers after 200 ms, and the join is
        // answered without delay, so the copy with status "none" arrives last. Waiting for it
        // afterwards proves that it was dropped and not merely late.
        auto stale = page->reload();
        await(page->join());
        await(stale);
        QCOMPARE(page->state().status, AsyncStatus::data);
        QCOMPARE(page->current()->membership.status, QStringLiteral("member"));
    }

    // A local touch while a reload runs (a member counted, a mute shown
    // before its answer, a reply counted) is no answer of the service: the
    // reload still lands, with the service's record, and the touch, which
    // its answer asked before could not know of, stays. A count the service
    // moved further meanwhile (others joined, others replied) is moved by
    // the touch all the same: the answer cannot count the touch.
    void aReloadLandsWithALocalTouch_data()
    {
        QTest::addColumn<QString>("touch");
        QTest::newRow("a member counted") << "members";
        QTest::newRow("a mute on its way") << "mute";
        QTest::newRow("a reply counted") << "replies";
        QTest::newRow("a member counted, the service counting more") << "members, more";
        QTest::newRow("a reply counted, the service counting more") << "replies, more";
    }

    void aReloadLandsWithALocalTouch()
    {
        QFETCH(QString, touch);
        // Splits the row's text into the touch and whether the service counts more: "members,
        // more" sets the flag and leaves "members", while plain "mute" stays as it is.
        const bool more = touch.endsWith(QLatin1String(", more"));
        touch = touch.section(QLatin1Char(','), 0, 0);
        Fixture f;
        f.serveCommunity(communityJson(4, "member", false, 12, "Старое"));
        f.service.on("GET", "/communities/c4/discussions/7", FakeResponse::ok(dataOf(discussionJson(7, 3, false, "Старая"))));
        f.service.on("POST", "/communities/c4/mute", FakeResponse::withStatus(204));
        auto page = f.community();
        auto discussion = f.discussion(7);
        QTRY_VERIFY(page->hasCommunity());
        QTRY_VERIFY(discussion->hasDiscussion());

        // Answers composed before the touch: the old counts, no mute.
        f.service.on("GET", "/communities/c4",
                     slow(FakeResponse::ok(dataOf(communityJson(4, "member", false, more ? 20 : 12, "Новое"))), 150));
        f.service.on("GET", "/communities/c4/discussions/7",
                     slow(FakeResponse::ok(dataOf(discussionJson(7, more ? 9 : 3, false, "Новая"))), 150));
        if (touch == "replies") {
            auto reloading = discussion->reload();
            // The mark from CountMoves::sent() is taken after the reload was asked, so the answer
            // cannot include this reply and it is added on top: 3 becomes 4, or 9 becomes 10 when
            // the service counts more.
            discussion->bumpReplies(CountMoves::sent(), 1);
            await(reloading);
            QCOMPARE(discussion->state().status, AsyncStatus::data);
            QCOMPARE(discussion->current()->title, QStringLiteral("Новая"));
            QCOMPARE(discussion->current()->repliesCount, more ? 10 : 4);
            return;
        }
        auto reloading = page->reload();
        if (touch == "members")
            page->bumpMembers(CountMoves::sent(), 1);
        else
            await(page->setMuted(true));
        // Still loading: the page shows its loading view until the answer.
        QVERIFY(page->loading());
        await(reloading);
        QCOMPARE(page->state().status, AsyncStatus::data);
        QCOMPARE(page->current()->name, QStringLiteral("Новое"));
        // A counted member is added to what the service sent: 12 gives 13, and 20 gives 21. A mute
        // leaves the number as sent. Adding to the old count of 12 would give 13 in the second
        // case and lose the others who joined.
        QCOMPARE(page->current()->membersCount,
                 std::optional<qint64>((more ? 20 : 12) + (touch == "members" ? 1 : 0)));
        QCOMPARE(page->current()->membership.isMuted, touch == "mute");
    }

    void changesOfACommunityShowTheAnswerAndReloadEveryList_data()
    {
        QTest::addColumn<int>("change");
        // The column holds an index, not the case itself, so ChangeCase with its function need not
        // be made known to Qt's type system.
        for (int i = 0; i < changeCases().size(); ++i)
            QTest::newRow(changeCases()[i].name) << i;
    }

    void changesOfACommunityShowTheAnswerAndReloadEveryList()
    {
        QFETCH(int, change);
        const ChangeCase &c = changeCases()[change];
        // Turned into a QByteArray so that the texts are compared; comparing two plain character
        // pointers would only compare addresses.
        const bool deleting = QByteArray(c.name) == "delete";
        Fixture f;
        f.serveCommunity(communityJson(4, "member", false, 12, "Старое"));
        f.serveLists({{1, {4}}}, 1);
        auto page = f.community();
        auto all = f.list();
        auto managed = f.list(QStringLiteral("managed"));
        QTRY_VERIFY(page->hasCommunity());
        QTRY_VERIFY(settled(all->model()));
        QTRY_VERIFY(settled(managed->model()));

        // The answer differs from the loaded record in its name alone, so the name shows whether
        // the page took over the answer. It is registered after the first loads, which must still
        // see the old name.
        f.service.on(c.method, c.path, FakeResponse::ok(dataOf(communityJson(4, "member", false, 12, "Новое"))));
        c.run(f, *page);
        QCOMPARE(f.service.count(c.method, c.path), 1);
        // A dissolved community keeps its page as it was: the page leaves.
        QCOMPARE(page->current()->name, deleting ? QStringLiteral("Старое") : QStringLiteral("Новое"));
        QTRY_COMPARE(f.listLoads(QStringLiteral("all")), 2);
        QTRY_COMPARE(f.listLoads(QStringLiteral("managed")), 2);
    }

    // Uses the same rows as the successful changes, so a case added to changeCases() is tested for
    // failure without further work.
    void aFailedChangeLeavesEverythingAndRaises_data() { changesOfACommunityShowTheAnswerAndReloadEveryList_data(); }

    void aFailedChangeLeavesEverythingAndRaises()
    {
        QFETCH(int, change);
        const ChangeCase &c = changeCases()[change];
        Fixture f;
        f.serveCommunity(communityJson(4, "member"));
        f.serveLists({{1, {4}}}, 1);
        auto page = f.community();
        auto all = f.list();
        QTRY_VERIFY(page->hasCommunity());
        QTRY_VERIFY(settled(all->model()));
        const Community before = *page->current();

        f.service.on(c.method, c.path, FakeResponse::withStatus(422, Json{{"message", "Проверьте поля."}}));
        QVERIFY_THROWS_EXCEPTION(ApiException, c.run(f, *page));
        // A refused change is raised to the caller and does not become the page's own failure: the
        // status stays "data" and the community remains on screen, equal to the copy taken before.
        QCOMPARE(page->state().status, AsyncStatus::data);
        QCOMPARE(*page->current(), before);
        QTest::qWait(30);
        QCOMPARE(f.listLoads(QStringLiteral("all")), 1);
    }

    // A mute differs from the other changes: the flag is set before the service has answered. So a
    // failure has to undo it, and the undo must touch the flag alone, because the rest of the
    // record may have moved on.
    void muteShowsAtOnceAndTakesBackOnlyItsFlag()
    {
        Fixture f;
        f.serveCommunity(communityJson(4, "member", false, 12));
        f.serveLists({{1, {4}}}, 1);
        auto page = f.community();
        auto all = f.list();
        QTRY_VERIFY(page->hasCommunity());
        QTRY_VERIFY(settled(all->model()));

        // The service is down: the flag shows for as long as the request
        // runs, then goes back; a member counted meanwhile stays.
        f.service.on("POST", "/communities/c4/mute", slow(FakeResponse::withStatus(503), 150));
        auto muting = page->setMuted(true);
        QVERIFY(page->current()->membership.isMuted);
        // Counted while the mute is still out. Putting back a saved copy of the whole record would
        // return the count to 12; the expected 13 shows that just the flag is reset.
        page->bumpMembers(CountMoves::sent(), 1);
        QVERIFY_THROWS_EXCEPTION(ApiException, await(muting));
        QVERIFY(!page->current()->membership.isMuted);
        QCOMPARE(page->current()->membersCount, std::optional<qint64>(13));

        // A later toggle that went through meanwhile is not undone.
        f.service.on("DELETE", "/communities/c4/mute", FakeResponse::withStatus(204));
        // The POST still fails after 150 ms, while the DELETE below succeeds without delay. So the
        // failure of the older toggle arrives after the newer one is done.
        muting = page->setMuted(true);
        await(page->setMuted(false));
        QVERIFY_THROWS_EXCEPTION(ApiException, await(muting));
        QVERIFY(!page->current()->membership.isMuted);

        // A mute that goes through stays; no list loads again for it.
        f.service.on("POST", "/communities/c4/mute", FakeResponse::withStatus(204));
        await(page->setMuted(true));
        QVERIFY(page->current()->membership.isMuted);
        QTest::qWait(30);
        QCOMPARE(f.listLoads(QStringLiteral("all")), 1);
        // Two mutes that failed and one that went through; the single DELETE is the toggle in
        // between.
        QCOMPARE(f.service.count("POST", "/communities/c4/mute"), 3);
        QCOMPARE(f.service.count("DELETE", "/communities/c4/mute"), 1);
    }

    void muteAfterAFailedFirstLoadSendsNothing()
    {
        Fixture f;
        f.service.on("GET", "/communities/c4", FakeResponse::withStatus(404, Json{{"message", "Не найдено."}}));
        auto page = f.community();
        QTRY_VERIFY(page->hasError());
        // With no community held there is no flag to show or take back, so the call raises without
        // sending a request. The page also keeps the error of its load, and does not turn into one
        // that seems to hold a community.
        QVERIFY_THROWS_EXCEPTION(ApiException, await(page->setMuted(true)));
        QCOMPARE(f.service.count("POST", "/communities/c4/mute"), 0);
        QVERIFY(page->hasError());
    }

    void applyAndMemberCounts()
    {
        Fixture f;
        f.serveCommunity(communityJson(4, "none", false, 3));
        f.serveLists({{1, {4}}}, 1);
        auto page = f.community();
        auto all = f.list();
        QTRY_VERIFY(page->hasCommunity());
        QTRY_VERIFY(settled(all->model()));

        // 3 minus 5 stops at 0 and does not go below. The overshoot is not remembered either:
        // adding 2 afterwards gives 2, where a hidden -2 would have given 0.
        page->bumpMembers(CountMoves::sent(), -5);
        QCOMPARE(page->current()->membersCount, std::optional<qint64>(0));
        page->bumpMembers(CountMoves::sent(), 2);
        QCOMPARE(page->current()->membersCount, std::optional<qint64>(2));
        QTest::qWait(30);
        QCOMPARE(f.listLoads(QStringLiteral("all")), 1);

        // Joined elsewhere (by link): shown here, every list loads again.
        page->apply(Community::fromJson(communityJson(4, "member", false, std::nullopt)), CountMoves::sent());
        QCOMPARE(page->current()->membership.status, QStringLiteral("member"));
        QTRY_COMPARE(f.listLoads(QStringLiteral("all")), 2);
        // Without a count there is nothing to move.
        page->bumpMembers(CountMoves::sent(), 1);
        QCOMPARE(page->current()->membersCount, std::nullopt);
    }

    // -- Discussions --

    void aDiscussionKeepsItsOpenListInStep()
    {
        Fixture f;
        f.service.on("GET", "/communities/c4/discussions",
                     FakeResponse::ok(pageJson(Json::array({discussionJson(6), discussionJson(7), discussionJson(8)}), 1, 1)));
        f.service.on("GET", "/communities/c4/discussions/7", FakeResponse::ok(dataOf(discussionJson(7))));
        f.service.on("POST", "/communities/c4/discussions/7/close",
                     FakeResponse::ok(dataOf(discussionJson(7, 3, true))));
        f.service.on("PATCH", "/communities/c4/discussions/7",
                     FakeResponse::ok(dataOf(discussionJson(7, 3, true, "Новая тема"))));
        f.service.on("DELETE", "/communities/c4/discussions/7", FakeResponse::withStatus(204));
        auto list = f.container->acquire(discussionsProvider, kSlug);
        auto discussion = f.discussion(7);
        QTRY_VERIFY(settled(list->model()));
        QTRY_VERIFY(discussion->hasDiscussion());

        await(discussion->setClosed(true));
        QVERIFY(discussion->current()->isClosed);
        // Discussion 7 sits in the middle, so this shows that its row was replaced where it stood
        // and the list was not put in a new order.
        QCOMPARE(idsOf(list->items()), QStringLiteral("6,7,8"));
        QVERIFY(list->find(7)->isClosed);

        await(discussion->edit(QStringLiteral("Новая тема"), QString()));
        // Both fields are sent even though the new body is empty: an empty string clears the text,
        // which leaving the key out would not say.
        QCOMPARE(f.service.last("PATCH", "/communities/c4/discussions/7")->json,
                 std::optional<Json>(Json{{"title", "Новая тема"}, {"body", ""}}));
        QCOMPARE(list->find(7)->title, QStringLiteral("Новая тема"));
        QCOMPARE(idsOf(list->items()), QStringLiteral("6,7,8"));

        await(discussion->deleteDiscussion());
        QCOMPARE(idsOf(list->items()), QStringLiteral("6,8"));
        // The row leaves the list, but the discussion's own controller keeps its last record, so a
        // page that is still open while it closes has something to show.
        QCOMPARE(discussion->current()->title, QStringLiteral("Новая тема"));
    }

    void aDiscussionWithoutAnOpenListSendsOnlyItsRequest()
    {
        Fixture f;
        f.service.on("GET", "/communities/c4/discussions/7", FakeResponse::ok(dataOf(discussionJson(7))));
        f.service.on("POST", "/communities/c4/discussions/7/pin", FakeResponse::ok(dataOf(discussionJson(7))));
        f.service.on("DELETE", "/communities/c4/discussions/7", FakeResponse::withStatus(204));
        auto discussion = f.discussion(7);
        QTRY_VERIFY(discussion->hasDiscussion());
        await(discussion->setPinned(true));
        await(discussion->deleteDiscussion());
        // Asks with exists() because acquiring the list would create it and start its load, the
        // very thing ruled out here. Pinning and deleting must update a list that is open but not
        // bring one to life.
        QVERIFY(!f.container->exists(discussionsProvider, kSlug));
        QCOMPARE(f.service.count("GET", "/communities/c4/discussions"), 0);
    }

    void aFailedDiscussionChangeLeavesBothAsTheyWere()
    {
        Fixture f;
        f.service.on("GET", "/communities/c4/discussions",
                     FakeResponse::ok(pageJson(Json::array({discussionJson(7)}), 1, 1)));
        f.service.on("GET", "/communities/c4/discussions/7", FakeResponse::ok(dataOf(discussionJson(7))));
        f.service.on("POST", "/communities/c4/discussions/7/close", FakeResponse::withStatus(403));
        f.service.on("DELETE", "/communities/c4/discussions/7", FakeResponse::withStatus(500));
        auto list = f.container->acquire(discussionsProvider, kSlug);
        auto discussion = f.discussion(7);
        QTRY_VERIFY(settled(list->model()));
        QTRY_VERIFY(discussion->hasDiscussion());
        // Neither change may be shown ahead of its answer. Both failures reach the caller, and the
        // checks below find the discussion open and its row still in the list.
        QVERIFY_THROWS_EXCEPTION(ApiException, await(discussion->setClosed(true)));
        QVERIFY_THROWS_EXCEPTION(ApiException, await(discussion->deleteDiscussion()));
        QVERIFY(!discussion->current()->isClosed);
        QCOMPARE(idsOf(list->items()), QStringLiteral("7"));
        QVERIFY(!list->find(7)->isClosed);
    }

    void repliesMoveTheCount_data()
    {
        QTest::addColumn<qint64>("delta");
        QTest::addColumn<qint64>("count");
        // Says whether the time of the last reply moves to the current time. Only an added reply
        // does that; a removal, or a change of 0, leaves the time as it was.
        QTest::addColumn<bool>("stamped");
        QTest::newRow("a reply added") << qint64(1) << qint64(4) << true;
        QTest::newRow("more removed than there were") << qint64(-5) << qint64(0) << false;
        QTest::newRow("nothing") << qint64(0) << qint64(3) << false;
    }

    void repliesMoveTheCount()
    {
        QFETCH(qint64, delta);
        const QDateTime now(QDate(2025, 6, 1), QTime(12, 30), Qt::UTC);
        // The fixed clock answers in local time while the expected stamp is in UTC, so the test
        // notices a stamp that was stored without converting it.
        setClockForTesting([now] { return now.toLocalTime(); });
        Fixture f;
        f.service.on("GET", "/communities/c4/discussions",
                     FakeResponse::ok(pageJson(Json::array({discussionJson(7)}), 1, 1)));
        f.service.on("GET", "/communities/c4/discussions/7", FakeResponse::ok(dataOf(discussionJson(7, 3))));
        auto list = f.container->acquire(discussionsProvider, kSlug);
        auto discussion = f.discussion(7);
        auto other = f.discussion(8);
        QTRY_VERIFY(settled(list->model()));
        QTRY_VERIFY(discussion->hasDiscussion());
        const QDateTime lastReply = *discussion->current()->lastReplyAt;

        // The thread reports through the bumps; another thread's report
        // does not count here.
        CommentCountBumps &bumps = f.container->read(commentCountBumpsProvider);
        // The first two reports each match on one part of the key, the slug or the id, but not on
        // both. Had either been counted, the count would be off by 5: 9 in place of 4 in the first
        // row.
        bumps.report(CommentsSource::discussion(kSlug, 8), CountMoves::sent(), 5);
        bumps.report(CommentsSource::discussion(QStringLiteral("c5"), 7), CountMoves::sent(), 5);
        bumps.report(CommentsSource::discussion(kSlug, 7), CountMoves::sent(), delta);

        const Discussion held = *discussion->current();
        QTEST(held.repliesCount, "count");
        QFETCH(bool, stamped);
        QCOMPARE(*held.lastReplyAt, stamped ? now : lastReply);
        // Comparing two QDateTime values compares moments, so a local time equal to the UTC one
        // would pass the check above. The time specification is therefore checked separately.
        QCOMPARE(held.lastReplyAt->timeSpec(), stamped ? Qt::UTC : lastReply.timeSpec());
        QTEST(list->find(7)->repliesCount, "count");
    }

    // A reply that lands while the first load runs counts on that load's
    // answer, unless its request went out before the load was asked.
    void aBumpWhileTheFirstLoadRunsCountsOnItsAnswer_data()
    {
        QTest::addColumn<bool>("sentFirst");
        QTest::addColumn<qint64>("count");
        QTest::newRow("sent before the load was asked: counted by it") << true << qint64(3);
        QTest::newRow("sent while the load is out: added to it") << false << qint64(4);
    }
    void aBumpWhileTheFirstLoadRunsCountsOnItsAnswer()
    {
        QFETCH(bool, sentFirst);
        Fixture f;
        f.service.on("GET", "/communities/c4/discussions/7", slow(FakeResponse::ok(dataOf(discussionJson(7, 3))), 100));
        // Taken before the discussion is acquired, because acquiring it is what asks for the load.
        // A reply with this mark was sent earlier, so the answer's count of 3 already includes it;
        // with a later mark it is added and gives 4.
        const quint64 sentBefore = CountMoves::sent();
        auto discussion = f.discussion(7);
        discussion->bumpReplies(sentFirst ? sentBefore : CountMoves::sent(), 1);
        // The bump is kept aside until the answer is there. It must not create a record holding
        // nothing but a count.
        QVERIFY(!discussion->hasDiscussion());
        QTRY_VERIFY(discussion->hasDiscussion());
        QTEST(discussion->current()->repliesCount, "count");
    }

    // -- Events --

    void respondingTwiceWithdraws_data()
    {
        QTest::addColumn<QString>("mine");
        QTest::addColumn<QString>("response");
        QTest::addColumn<QString>("method");
        QTest::newRow("the same answer withdraws") << "going" << "going" << "DELETE";
        QTest::newRow("another answer is sent") << "going" << "maybe" << "POST";
        QTest::newRow("a first answer") << "" << "not_going" << "POST";
    }

    void respondingTwiceWithdraws()
    {
        QFETCH(QString, mine);
        QFETCH(QString, response);
        QFETCH(QString, method);
        Fixture f;
        f.service.on("GET", "/communities/c4/events/5", FakeResponse::ok(dataOf(eventJson(5, mine))));
        // Withdrawing is answered with an event that has no my_response, so an empty text is
        // expected afterwards.
        const QString answered = method == QLatin1String("DELETE") ? QString() : response;
        // The answer counts 9 going, where the event was loaded with 2. A count worked out locally
        // would give 1, 2 or 3, so 9 shows that the service's record was taken over.
        f.service.on(method, "/communities/c4/events/5/respond", FakeResponse::ok(dataOf(eventJson(5, answered, 9))));
        auto event = f.event(5);
        QTRY_VERIFY(event->hasEvent());
        await(event->respond(response));
        QCOMPARE(f.service.requestsTo(method, "/communities/c4/events/5/respond").size(), 1);
        // The first load and the one response. A reload after responding, or a withdrawal sent as
        // two steps, would make it more.
        QCOMPARE(f.service.requests().size(), 2);
        if (method == QLatin1String("POST"))
            QCOMPARE(f.service.last("POST", "/communities/c4/events/5/respond")->json,
                     std::optional<Json>(Json{{"response", response.toStdString()}}));
        QCOMPARE(event->current()->myResponseOrEmpty(), answered);
        QCOMPARE(event->current()->responses.going, 9);
    }

    void respondingAfterAFailedFirstLoadSendsNothing()
    {
        Fixture f;
        f.service.on("GET", "/communities/c4/events/5", FakeResponse::withStatus(500));
        auto event = f.event(5);
        QTRY_VERIFY(event->hasError());
        QCOMPARE(event->errorStatus(), 500);
        // Whether to send or to withdraw depends on the answer the event already holds. With no
        // event loaded that cannot be decided, so the call raises and neither request goes out.
        QVERIFY_THROWS_EXCEPTION(ApiException, await(event->respond(QStringLiteral("going"))));
        QCOMPARE(f.service.count("POST", "/communities/c4/events/5/respond"), 0);
        QCOMPARE(f.service.count("DELETE", "/communities/c4/events/5/respond"), 0);
    }

    void anEventKeepsBothListsInStep()
    {
        Fixture f;
        // Event 5 stands in both lists (the service's own doing); 6 and 9
        // each in one.
        f.service.on("GET", "/communities/c4/events", [](const LoggedRequest &request) {
            const bool upcoming = request.queryValue("upcoming") == QLatin1String("1");
            // Event 5 is last in one list and first in the other, so the order checks after the
            // edit would notice a row that was moved to a fixed end of either list.
            Json data = upcoming ? Json::array({eventJson(6), eventJson(5)}) : Json::array({eventJson(5), eventJson(9)});
            return FakeResponse::ok(pageJson(data, 1, 1));
        });
        f.service.on("GET", "/communities/c4/events/5", FakeResponse::ok(dataOf(eventJson(5))));
        f.service.on("PATCH", "/communities/c4/events/5",
                     FakeResponse::ok(dataOf(eventJson(5, {}, 2, QStringLiteral("Перенесли")))));
        f.service.on("POST", "/communities/c4/events/5/respond", FakeResponse::withStatus(500));
        f.service.on("DELETE", "/communities/c4/events/5", FakeResponse::withStatus(204));
        auto upcoming = f.container->acquire(eventsProvider, EventsQuery{kSlug, true});
        auto past = f.container->acquire(eventsProvider, EventsQuery{kSlug, false});
        auto event = f.event(5);
        QTRY_VERIFY(settled(upcoming->model()));
        QTRY_VERIFY(settled(past->model()));
        QTRY_VERIFY(event->hasEvent());

        await(event->edit({.title = QStringLiteral("Перенесли")}));
        QCOMPARE(event->current()->title, QStringLiteral("Перенесли"));
        QCOMPARE(upcoming->find(5)->title, QStringLiteral("Перенесли"));
        QCOMPARE(past->find(5)->title, QStringLiteral("Перенесли"));
        QCOMPARE(idsOf(upcoming->events()), QStringLiteral("6,5"));
        QCOMPARE(idsOf(past->events()), QStringLiteral("5,9"));

        // A refused answer changes nothing before or after.
        QVERIFY_THROWS_EXCEPTION(ApiException, await(event->respond(QStringLiteral("going"))));
        // Responding shows nothing until the service has answered, unlike a mute, so there is
        // nothing to take back after the failure in either the event or the lists.
        QCOMPARE(event->current()->myResponse, std::nullopt);
        QCOMPARE(upcoming->find(5)->myResponse, std::nullopt);

        await(event->deleteEvent());
        QCOMPARE(idsOf(upcoming->events()), QStringLiteral("6"));
        QCOMPARE(idsOf(past->events()), QStringLiteral("9"));
        QCOMPARE(event->current()->title, QStringLiteral("Перенесли"));
    }

    // -- Sign-out --

    void signOutDropsEveryCommunityState()
    {
        Fixture f;
        f.serveLists({{1, {4}}}, 1);
        f.serveCommunity(communityJson(4, "none"));
        f.service.on("GET", "/communities/c4/discussions/7", FakeResponse::ok(dataOf(discussionJson(7))));
        f.service.on("GET", "/communities/c4/events/5", FakeResponse::ok(dataOf(eventJson(5))));
        f.service.on("GET", "/communities/c4/events", [](const LoggedRequest &) {
            return FakeResponse::ok(pageJson(Json::array({eventJson(5, QStringLiteral("maybe"))}), 1, 1));
        });
        // Answers of the ended session that come after it ended.
        f.service.on("POST", "/communities/c4/join", slow(FakeResponse::ok(dataOf(communityJson(4, "member"))), 200));
        f.service.on("POST", "/communities/c4/events/5/respond",
                     slow(FakeResponse::ok(dataOf(eventJson(5, QStringLiteral("going")))), 200));

        // The same key that f.list() uses by default. With another one the exists() check below
        // would be false from the start and prove nothing.
        CommunityQuery all{QStringLiteral("all"), QString()};
        {
            auto list = f.list();
            auto page = f.community();
            auto discussion = f.discussion(7);
            auto event = f.event(5);
            QTRY_VERIFY(settled(list->model()));
            QTRY_VERIFY(page->hasCommunity());
            QTRY_VERIFY(discussion->hasDiscussion());
            QTRY_VERIFY(event->hasEvent());
            // Makes sure the object is there before the sign-out, so that its absence afterwards
            // means it was dropped.
            QVERIFY(f.container->exists(communityListSyncProvider));

            // Both are started without waiting, and their answers take 200 ms, so they are still
            // out when the account's state is dropped.
            auto joining = page->join();
            auto responding = event->respond(QStringLiteral("going"));
            // The handles above are still held, so what disappears does so because of this call
            // and not because its last user let go.
            f.container->dropAccountState();
            QVERIFY(!f.container->exists(communityListProvider, all));
            QVERIFY(!f.container->exists(communityProvider, kSlug));
            QVERIFY(!f.container->exists(discussionProvider, {kSlug, 7}));
            QVERIFY(!f.container->exists(eventProvider, {kSlug, 5}));
            QVERIFY(!f.container->exists(communityListSyncProvider));

            // The next session's lists of the same names.
            auto next = f.list();
            auto nextUpcoming = f.container->acquire(eventsProvider, EventsQuery{kSlug, true});
            // The old handle keeps its controller alive, so the new one cannot happen to get the
            // same address and the comparison is reliable.
            QVERIFY(next.get() != list.get());
            QTRY_VERIFY(settled(next->model()));
            QTRY_VERIFY(settled(nextUpcoming->model()));
            // Done after the new lists have loaded. From here on, a list request in the log can
            // only come from an answer of the ended session.
            f.service.clearLog();

            // Ending the session does not turn the outstanding calls into failures: both waits
            // return normally. The join would usually reload every list and the response would
            // update the event in the open lists; neither may reach the new session's lists.
            await(joining);
            await(responding);
            QTest::qWait(30);
            QCOMPARE(f.service.count("GET", "/communities"), 0);
            // The late answer says "going". The new list loaded event 5 with "maybe", so that
            // value shows that the old response was not written into it.
            QCOMPARE(nextUpcoming->find(5)->myResponseOrEmpty(), QStringLiteral("maybe"));
        }
        // A page opened afresh loads afresh.
        f.service.clearLog();
        auto again = f.community();
        // The page starts out loading with nothing carried over from the session before, and the
        // log, cleared just above, then shows one request for it.
        QVERIFY(again->loading());
        QTRY_VERIFY(again->hasCommunity());
        QCOMPARE(f.service.count("GET", "/communities/c4"), 1);
    }
};

// Runs the tests with an event loop but without a GUI, which network requests and timers need and
// widgets do not. The moc file has to be included below because the class with Q_OBJECT is defined
// in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCommunityControllers)
#include "tst_community_controllers.moc"
