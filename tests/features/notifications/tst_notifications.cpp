// The notification calls as the service sees them and how their answers are
// read; the two notification lists: paging without repeats, the badge, read
// marks shown at once and put back when refused, read marks that a page on
// its way must not undo, the other list loading again once it is shown,
// notifications sent without an id, and sign-out.
#include "core/network/api_exception.h"
#include "core/providers/provider_container.h"
#include "core/providers/root_providers.h"
#include "core/providers/unread_counts.h"
#include "features/notifications/application/notifications_controller.h"
#include "features/notifications/data/notifications_repository.h"
#include "support/fake_service.h"
#include "support/repository_fixture.h"
#include "support/test_support.h"

#include <QTest>

#include <memory>

using namespace pelm;
using namespace pelm::testing;

namespace {

// What the fake service holds; the handlers read it at each request, so a
// test may change it between requests.
struct Served {
    // Notification ids, page 1 first.
    QList<QStringList> pages;
    // Read on the service.
    QSet<QString> read;
    // Milliseconds before each page (by number) is answered.
    QHash<int, int> delays;
    // "unread_count" of every list answer; null leaves it out.
    Json unreadCount;
    // When not 0, every list answer fails with this status.
    int failWith = 0;
};

// One notification as the list answer carries it. An id that parses as a whole number is sent as a
// JSON number and any other as text, so "3" goes out as 3 and "n-2" as "n-2". Tests thereby feed
// both forms to the reader. An id such as "017" would lose its zero here and go out as 17.
Json notificationJson(const QString &id, bool read)
{
    bool numeric = false;
    const qint64 number = id.toLongLong(&numeric);
    Json json{{"type", "post"},
              {"text", "Уведомление " + id.toStdString()},
              {"read", read},
              {"target", {{"type", "post"}, {"id", 5}}}};
    json["id"] = numeric ? Json(number) : Json(id.toStdString());
    return json;
}

// The setting of a test: a fake service, a container whose requests go to it, and the state the
// list handler answers from. The container is declared after the service and so is destroyed
// before it.
struct Fixture {
    FakeService service;
    std::unique_ptr<ProviderContainer> container;
    // The handlers hold their own share of this. It is the last member and so the first one
    // released, while the service still has handlers that refer to it.
    std::shared_ptr<Served> served = std::make_shared<Served>();

    // The service is made current before the container exists, and the token storage is replaced
    // before anything is read from the container, so what the container builds later finds both in
    // place.
    Fixture()
    {
        noProxy();
        service.makeCurrent();
        container = std::make_unique<ProviderContainer>();
        container->overrideWith(tokenStorageProvider, signedInTokens());
        auto state = served;
        // The handler ignores the "unread" key: the unread list receives the same rows as the list
        // of all, read ones included. Tests that need different content change `pages` between the
        // loads.
        service.on("GET", "/notifications", [state](const LoggedRequest &r) {
            const int page = r.queryValue("page").toInt();
            // A failure waits as long as the page it replaces would have, so delays work the same
            // for both outcomes.
            if (state->failWith) {
                FakeResponse failure = FakeResponse::withStatus(state->failWith, Json{{"message", "Сбой списка."}});
                failure.delayMs = state->delays.value(page);
                return failure;
            }
            Json data = Json::array();
            // Pages are asked for from 1 but stored from 0. A page past the end gives an empty
            // list instead of an error.
            for (const QString &id : state->pages.value(page - 1))
                data.push_back(notificationJson(id, state->read.contains(id)));
            // The last page is at least 1, even with nothing served. With two pages it is 2, so a
            // list has more after page 1 and ends after page 2.
            Json body{{"data", data},
                      {"meta", {{"current_page", page}, {"last_page", qMax(1, int(state->pages.size()))}}}};
            if (!state->unreadCount.is_null())
                body["unread_count"] = state->unreadCount;
            FakeResponse answer = FakeResponse::ok(body);
            answer.delayMs = state->delays.value(page);
            return answer;
        });
    }
    // Runs before the members are destroyed, so requests still out are ended while both the
    // container and the service exist.
    ~Fixture() { endRequests(*container); }

    NotificationsRepository &repo() { return container->read(notificationsRepositoryProvider); }
    UnreadCounts &unread() { return container->read(unreadCountsProvider); }
    // The filter is the provider's key: true and false give two separate controllers, each with
    // its own rows. A second call with the same filter while the first is alive reaches the same
    // one.
    Handle<NotificationsController> list(bool unreadOnly = false)
    {
        return container->acquire(notificationsProvider, unreadOnly);
    }
    // How many list pages the service was asked for, of one filter.
    int pagesAsked(bool unreadOnly, int page = 0) const
    {
        int n = 0;
        for (const LoggedRequest &r : service.requestsTo("GET", "/notifications")) {
            // A request without the "unread" key counts as one for the list of all. Page 0 stands
            // for any page.
            if ((r.queryValue("unread") == "1") == unreadOnly && (page == 0 || r.queryValue("page").toInt() == page))
                ++n;
        }
        return n;
    }
    // The answer to a read mark of `id`: `status`, `body`, after `delayMs`.
    void answerMark(const QString &id, int status, std::optional<Json> body, int delayMs = 0)
    {
        FakeResponse answer = FakeResponse::withStatus(status, std::move(body));
        answer.delayMs = delayMs;
        auto state = served;
        // The id is recorded when the request is handled, not when its delayed answer arrives. A
        // page asked for in between therefore already shows it read. A refused mark records
        // nothing.
        service.on("POST", "/notifications/" + id + "/read", [state, id, answer](const LoggedRequest &) {
            if (answer.status < 300)
                state->read.insert(id);
            return answer;
        });
    }
};

// True when a first load has succeeded and nothing is on its way. Tests wait for this right after
// refresh() or loadMore(), which relies on those calls raising their flag before they return;
// otherwise the wait would end at once, on the old rows.
bool idle(NotificationsController &list)
{
    const PagedListModel *m = list.model();
    return m->loaded() && !m->loading() && !m->refreshing() && !m->loadingMore();
}

// "1,2r,3": ids in order, "r" after the read ones.
QString rows(const NotificationsController &list)
{
    // A row without an id adds an empty string, so two such rows around 7 read ",7,", and "r,7r,r"
    // once they are read.
    QStringList out;
    for (const AppNotification &n : list.items())
        out << n.id + (n.read ? QStringLiteral("r") : QString());
    return out.join(QLatin1Char(','));
}

// A fresh unread copy, not the list's row. What markRead() does to the list must therefore be
// found by id, not through the object passed in.
AppNotification unreadOne(const QString &id)
{
    return AppNotification::fromJson(notificationJson(id, false));
}

} // namespace

// Tests that talk to the service each build their own Fixture, so rows, badge and request log
// start anew and the tests don't depend on their order.
class TestNotifications : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    // ---- the repository

    void requests_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::newRow("page 3 of the unread") << "unread page 3" << "GET" << "/notifications" << "page=3&unread=1";
        QTest::newRow("page 1 of all: no unread key") << "all page 1" << "GET" << "/notifications" << "page=1";
        QTest::newRow("unread count") << "count" << "GET" << "/notifications/unread-count" << "";
        QTest::newRow("read mark") << "read" << "POST" << "/notifications/17/read" << "";
        // The id is "a/../b". Its slashes must be sent as %2F, or the path could be resolved to
        // "/notifications/b/read" and name another notification.
        QTest::newRow("read mark, text id as one segment")
            << "read odd" << "POST" << "/notifications/a%2F..%2Fb/read" << "";
        QTest::newRow("all read") << "all read" << "POST" << "/notifications/read" << "";
    }

    void requests()
    {
        QFETCH(QString, operation);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        Fixture f;
        // One answer serves each of the calls: `data` for the lists and `count` for the unread
        // count. What comes back is not checked here, only what was sent.
        f.service.on(method, path, FakeResponse::ok(Json{{"data", Json::array()}, {"count", 1}}));
        NotificationsRepository &repo = f.repo();
        const QHash<QString, std::function<void()>> run{
            {"unread page 3", [&] { await(repo.list(3, true)); }},
            {"all page 1", [&] { await(repo.list(1, false)); }},
            {"count", [&] { await(repo.unreadCount()); }},
            {"read", [&] { await(repo.markRead(QStringLiteral("17"))); }},
            {"read odd", [&] { await(repo.markRead(QStringLiteral("a/../b"))); }},
            {"all read", [&] { await(repo.markAllRead()); }},
        };
        // Looking up a missing key in the table would return an empty function, and calling that
        // throws. A mistyped operation is caught here instead.
        QVERIFY(run.contains(operation));
        run.value(operation)();
        QCOMPARE(f.service.requests().size(), 1);
        const LoggedRequest &sent = f.service.requests().first();
        QCOMPARE(sent.method, method);
        QCOMPARE(sent.path, path);
        QCOMPARE(queryOf(sent), query);
        // The id of a read mark travels in the path and the filter in the query, so no call has a
        // body, the POSTs included.
        QVERIFY(sent.body.isEmpty());
    }

    // Reading is lenient for counts and strict for lists: a count that is missing or unreadable
    // becomes 0, while a page without a body is a failure. An error status fails for each kind of
    // call.
    void answers_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body"); // empty: no body
        QTest::addColumn<QString>("result");  // "none", "fails" or the value
        QTest::newRow("count") << "count" << 200 << QByteArray(R"({"count":5})") << "5";
        QTest::newRow("count as text") << "count" << 200 << QByteArray(R"({"count":"7"})") << "7";
        QTest::newRow("count unreadable") << "count" << 200 << QByteArray(R"({"count":"много"})") << "0";
        QTest::newRow("count missing") << "count" << 200 << QByteArray(R"({})") << "0";
        QTest::newRow("count without a body") << "count" << 204 << QByteArray() << "0";
        QTest::newRow("count refused") << "count" << 500 << QByteArray(R"({"message":"Сбой."})") << "fails";
        QTest::newRow("read mark's count") << "read" << 200 << QByteArray(R"({"unread_count":3})") << "3";
        QTest::newRow("read mark's count as text") << "read" << 200 << QByteArray(R"({"unread_count":"4"})") << "4";
        // "none" differs from 0: it tells the caller that the service gave no count, so the badge
        // can be left as it is rather than cleared.
        QTest::newRow("read mark without a count") << "read" << 200 << QByteArray(R"({"ok":true})") << "none";
        QTest::newRow("read mark without a body") << "read" << 204 << QByteArray() << "none";
        QTest::newRow("read mark refused") << "read" << 404 << QByteArray(R"({"message":"Нет."})") << "fails";
        // The body is not looked at: even an array, which no other call here would accept as an
        // answer, counts as done.
        QTest::newRow("all read, answer unread") << "all" << 200 << QByteArray("[1,2]") << "done";
        QTest::newRow("all read refused") << "all" << 500 << QByteArray() << "fails";
        // Ids come out as text whether they were sent as a number or as a string. " more" follows
        // from page 1 of 2; the next row is page 2 of 2 and has none.
        QTest::newRow("page") << "list" << 200
                              << QByteArray(R"({"data":[{"id":1},{"id":"x"}],"meta":{"current_page":1,"last_page":2}})")
                              << "1,x more";
        QTest::newRow("last page") << "list" << 200
                                   << QByteArray(R"({"data":[{"id":3}],"meta":{"current_page":2,"last_page":2}})")
                                   << "3";
        QTest::newRow("page without a body") << "list" << 204 << QByteArray() << "fails";
    }

    void answers()
    {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, result);
        Fixture f;
        FakeResponse answer;
        answer.status = status;
        answer.raw = body;
        // Each path answers both methods alike, so this test says nothing about where a call goes;
        // requests() does that.
        for (const char *path : {"/notifications", "/notifications/unread-count", "/notifications/9/read",
                                 "/notifications/read"}) {
            f.service.on("GET", path, answer);
            f.service.on("POST", path, answer);
        }
        NotificationsRepository &repo = f.repo();
        QString got;
        // Any exception counts as "fails", whatever its type. The rows tell failing from
        // succeeding, not one failure from another.
        try {
            if (operation == "count") {
                got = QString::number(await(repo.unreadCount()));
            } else if (operation == "read") {
                const auto count = await(repo.markRead(QStringLiteral("9")));
                got = count ? QString::number(*count) : QStringLiteral("none");
            } else if (operation == "all") {
                await(repo.markAllRead());
                got = QStringLiteral("done");
            } else {
                const auto page = await(repo.list(1, false));
                QStringList ids;
                for (const AppNotification &n : page.data)
                    ids << n.id;
                got = ids.join(QLatin1Char(',')) + (page.hasMore() ? QStringLiteral(" more") : QString());
                QVERIFY(page.raw.has_value());
            }
        } catch (const std::exception &) {
            got = QStringLiteral("fails");
        }
        QCOMPARE(got, result);
    }

    // ---- the lists

    void rowKeys_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("same");
        QTest::newRow("a number keeps its number") << "17" << "17" << true;
        QTest::newRow("leading zero is another text") << "017" << "17" << false;
        QTest::newRow("text") << "a1" << "a2" << false;
        QTest::newRow("text that reads as a minus number") << "-17" << "17" << false;
    }

    // Rows are keyed by a number, while ids may be any text. The id 17 keeps its value, and the
    // other three get negative keys, so a text id can't collide with a positive numeric one. "017"
    // must not be read as 17, nor "-17" end up with the key of 17.
    void rowKeys()
    {
        QFETCH(QString, id);
        QFETCH(QString, other);
        QFETCH(bool, same);
        const qint64 key = NotificationsController::rowKey(id);
        QCOMPARE(NotificationsController::rowKey(id), key); // stable
        QCOMPARE(key == NotificationsController::rowKey(other), same);
        if (id == QStringLiteral("17"))
            QCOMPARE(key, 17);
        else
            QVERIFY(key < 0); // never one of the numeric ids
    }

    // New notifications push rows down a page: the next page repeats them,
    // and they are shown once, where they were.
    void pagesAddOnlyWhatIsNew()
    {
        // Page 2 repeats 3 and n-2 and adds 4. Only 4 is appended, and the repeated rows keep
        // their places from page 1, which gives 1,n-2,3,4.
        Fixture f;
        f.served->pages = {{"1", "n-2", "3"}, {"3", "n-2", "4"}};
        auto list = f.list();
        QTRY_VERIFY(idle(*list));
        QVERIFY(!list->model()->atEnd());
        list->loadMore();
        QTRY_VERIFY(idle(*list));
        QCOMPARE(rows(*list), QStringLiteral("1,n-2,3,4"));
        // Page 2 of 2: nothing further to ask for.
        QVERIFY(list->model()->atEnd());
        list->loadMore();
        // Gives a request that should not be sent time to arrive before it is counted. The
        // expected 2 are the loads of page 1 and page 2.
        QTest::qWait(50);
        QCOMPARE(f.pagesAsked(false), 2);
        // A refresh starts over from page 1.
        f.served->pages = {{"5", "1"}};
        list->refresh();
        QTRY_VERIFY(idle(*list));
        // The old rows are replaced, not merged: 1 remains because the new page has it, while n-2,
        // 3 and 4 are gone.
        QCOMPARE(rows(*list), QStringLiteral("5,1"));
    }

    // The list's count is taken only when it is a JSON integer. This is stricter than the unread
    // count and the read mark's answer, where a number sent as text is accepted. 9 is the badge
    // set beforehand, so 9 afterwards means it was left alone.
    void badgeFromTheListAnswer_data()
    {
        QTest::addColumn<QByteArray>("count"); // JSON; empty: left out
        QTest::addColumn<int>("badge");
        QTest::newRow("integer") << QByteArray("4") << 4;
        QTest::newRow("zero") << QByteArray("0") << 0;
        QTest::newRow("a number as text leaves it") << QByteArray(R"("4")") << 9;
        QTest::newRow("a fraction leaves it") << QByteArray("4.0") << 9;
        QTest::newRow("missing leaves it") << QByteArray() << 9;
    }

    void badgeFromTheListAnswer()
    {
        QFETCH(QByteArray, count);
        QFETCH(int, badge);
        Fixture f;
        f.served->pages = {{"1"}};
        if (!count.isEmpty())
            f.served->unreadCount = Json::parse(count.toStdString());
        // Set before the list is acquired, so the load's answer comes later and can replace it.
        f.unread().setNotifications(9);
        auto list = f.list();
        QTRY_VERIFY(idle(*list));
        QCOMPARE(f.unread().notifications(), badge);
    }

    void failedLoads()
    {
        Fixture f;
        f.served->pages = {{"1", "2"}};
        f.served->failWith = 500;
        auto list = f.list();
        // The first load's failure is what the screen shows.
        QTRY_COMPARE(list->model()->errorText(), QStringLiteral("Сбой списка."));
        QCOMPARE(list->model()->count(), 0);
        // Its retry.
        f.served->failWith = 0;
        // After a failed first load the same refresh() serves as the retry, starting from an empty
        // list.
        list->refresh();
        QTRY_VERIFY(idle(*list));
        QCOMPARE(rows(*list), QStringLiteral("1,2"));
        // A failed refresh keeps the list shown.
        f.served->failWith = 500;
        list->refresh();
        QTRY_VERIFY(!list->model()->refreshing());
        QCOMPARE(rows(*list), QStringLiteral("1,2"));
    }

    // Columns follow one tap through time: the badge before it, while the mark is on its way, and
    // after the answer. In the first row that is 5, then 4 from the tap itself, then 2 from the
    // service.
    void markRead_data()
    {
        QTest::addColumn<bool>("alreadyRead");
        QTest::addColumn<int>("badgeBefore");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer"); // empty: no body
        QTest::addColumn<int>("badgeDuring");
        QTest::addColumn<int>("badgeAfter");
        QTest::addColumn<QString>("rowsAfter");
        QTest::addColumn<bool>("otherReloads");
        QTest::newRow("the service's count") << false << 5 << 200 << QByteArray(R"({"unread_count":2})") << 4 << 2
                                             << "1,2r,3" << true;
        QTest::newRow("no count keeps the lowered badge")
            << false << 5 << 200 << QByteArray(R"({"ok":true})") << 4 << 4 << "1,2r,3" << true;
        QTest::newRow("no body keeps the lowered badge") << false << 5 << 204 << QByteArray() << 4 << 4 << "1,2r,3"
                                                         << true;
        // The lowering stops at 0, so a badge that lags behind the list does not turn negative.
        QTest::newRow("a badge at 0 stays 0") << false << 0 << 200 << QByteArray(R"({"unread_count":0})") << 0 << 0
                                              << "1,2r,3" << true;
        // The row goes back to unread but the badge is not raised again: it stays at 4. The other
        // list is still due to reload, although the mark was refused.
        QTest::newRow("refused: unread again, badge stays lowered")
            << false << 5 << 500 << QByteArray(R"({"message":"Сбой."})") << 4 << 4 << "1,2,3" << true;
        // The notification passed in decides, not the list's row. The row stays unread here,
        // because only the copy handed over says it was read.
        QTest::newRow("already read: nothing sent") << true << 5 << 200 << QByteArray(R"({"unread_count":0})") << 5
                                                    << 5 << "1,2,3" << false;
    }

    void markRead()
    {
        QFETCH(bool, alreadyRead);
        QFETCH(int, badgeBefore);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(int, badgeDuring);
        QFETCH(int, badgeAfter);
        QFETCH(QString, rowsAfter);
        QFETCH(bool, otherReloads);
        Fixture f;
        f.served->pages = {{"1", "2", "3"}};
        // The 200 ms delay leaves a span in which the row and the badge can be checked before the
        // answer arrives.
        f.answerMark("2", status, answer.isEmpty() ? std::nullopt : std::optional(Json::parse(answer.toStdString())),
                     200);
        auto list = f.list();
        auto unreadList = f.list(true);
        QTRY_VERIFY(idle(*list) && idle(*unreadList));
        f.unread().setNotifications(badgeBefore);

        // A copy of the row, so setting its flag below does not change the list.
        AppNotification tapped = *list->find(QStringLiteral("2"));
        tapped.read = alreadyRead;
        Job<void> job = list->markRead(tapped);
        // Checked with no event loop run since the call: the row and the badge must have changed
        // by the time markRead() returns.
        QCOMPARE(rows(*list), alreadyRead ? QStringLiteral("1,2,3") : QStringLiteral("1,2r,3"));
        QCOMPARE(f.unread().notifications(), badgeDuring);
        await(std::move(job)); // never fails
        QCOMPARE(rows(*list), rowsAfter);
        QCOMPARE(f.unread().notifications(), badgeAfter);
        QCOMPARE(f.service.count("POST", "/notifications/2/read"), alreadyRead ? 0 : 1);
        // The other list, shown nowhere, asks for nothing until it is shown.
        QTest::qWait(50);
        // The one request is the list's first load. The mark has made the list stale at most,
        // without asking for anything.
        QCOMPARE(f.pagesAsked(true, 1), 1);
        QCOMPARE(unreadList->stale(), otherReloads);
        // Holding the returned object is what counts as showing the list. A stale list then loads
        // page 1 again, for 2 requests in all; one that is not stale stays at 1.
        const auto shown = unreadList->watch();
        QTRY_VERIFY(idle(*unreadList));
        QCOMPARE(f.pagesAsked(true, 1), otherReloads ? 2 : 1);
        // The list in which the mark was made corrects its own row and does not load again.
        QCOMPARE(f.pagesAsked(false), 1);
    }

    // A refused mark puts back its own change only: another mark made
    // meanwhile stays.
    void aRefusedMarkUndoesOnlyItsOwn()
    {
        Fixture f;
        f.served->pages = {{"1", "2", "3"}};
        f.answerMark("1", 500, Json{{"message", "Сбой."}}, 300);
        f.answerMark("3", 200, Json{{"unread_count", 1}});
        auto list = f.list();
        QTRY_VERIFY(idle(*list));
        // Mark 1 is left running for its 300 ms while mark 3 is sent and confirmed. Restoring a
        // copy of the whole list from before mark 1 would lose the 3r that came in between.
        auto refused = list->markRead(unreadOne("1"));
        await(list->markRead(unreadOne("3")));
        QCOMPARE(rows(*list), QStringLiteral("1r,2,3r"));
        await(std::move(refused));
        QCOMPARE(rows(*list), QStringLiteral("1,2,3r"));
    }

    // The page of a refresh was composed before the service learnt of a read
    // mark: the mark still shows when the page lands, whether its answer came
    // before the page, after it, or not at all.
    // A page asked before the notifications were marked read carries the
    // count of before: the badge lowered by the marks stays.
    void aPageAskedBeforeAMarkLeavesTheBadge_data()
    {
        QTest::addColumn<bool>("all");
        QTest::addColumn<int>("badge");
        QTest::newRow("one marked read") << false << 2;
        QTest::newRow("all marked read") << true << 0;
    }
    // The badge starts at 3. A refresh goes out, then the mark lowers the badge to 2, or to 0 for
    // all. The page that lands afterwards still says 3 and must not raise it.
    void aPageAskedBeforeAMarkLeavesTheBadge()
    {
        QFETCH(bool, all);
        QFETCH(int, badge);
        Fixture f;
        f.served->pages = {{"1", "2", "3"}};
        f.served->unreadCount = 3;
        f.answerMark("2", 200, Json{{"unread_count", 2}});
        f.service.on("POST", "/notifications/read", FakeResponse::withStatus(204));
        auto list = f.list();
        QTRY_VERIFY(idle(*list));
        QCOMPARE(f.unread().notifications(), 3);
        f.served->delays = {{1, 300}};
        list->refresh();
        // Waits until the refresh has reached the service, so the mark is certain to come after
        // it.
        QTRY_COMPARE(f.pagesAsked(false), 2);
        if (all)
            await(list->markAllRead());
        else
            await(list->markRead(unreadOne("2")));
        QCOMPARE(f.unread().notifications(), badge);
        QTRY_VERIFY(idle(*list));
        // The same value as before the page landed: the first check proves the lowering, this one
        // that the late count was passed over.
        QCOMPARE(f.unread().notifications(), badge);
    }

    // The page takes 250 ms, so a mark answered after 0 ms is settled before it lands and one
    // answered after 500 ms is still open.
    void readMarksSurviveAPageOnItsWay_data()
    {
        QTest::addColumn<int>("markDelay");
        QTest::addColumn<int>("markStatus");
        QTest::addColumn<QString>("rowsAfter");
        QTest::newRow("confirmed before the page lands") << 0 << 200 << "1,2r,3";
        QTest::newRow("confirmed after the page lands") << 500 << 200 << "1,2r,3";
        QTest::newRow("refused after the page lands") << 500 << 500 << "1,2,3";
    }

    void readMarksSurviveAPageOnItsWay()
    {
        QFETCH(int, markDelay);
        QFETCH(int, markStatus);
        QFETCH(QString, rowsAfter);
        Fixture f;
        f.served->pages = {{"1", "2", "3"}};
        f.answerMark("2", markStatus, Json{{"unread_count", 1}}, markDelay);
        auto list = f.list();
        QTRY_VERIFY(idle(*list));
        // The page was composed with 2 unread, and arrives late.
        f.served->delays = {{1, 250}};
        list->refresh();
        QTRY_COMPARE(f.pagesAsked(false), 2);
        auto mark = list->markRead(unreadOne("2"));
        QTRY_VERIFY(idle(*list));
        // The page that has just landed says 2 is unread, since its rows were built before the
        // mark was sent. The mark is laid over it, also in the row where the refusal is yet to
        // come.
        QCOMPARE(rows(*list), QStringLiteral("1,2r,3"));
        await(std::move(mark));
        QCOMPARE(rows(*list), rowsAfter);

        // Once no page on its way could predate the mark, the service's word
        // decides again.
        f.served->delays.clear();
        // The service now calls 2 unread again. If the list held on to the mark for good, 2 would
        // still show as read after this refresh.
        f.served->read.clear();
        list->refresh();
        QTRY_COMPARE(f.pagesAsked(false), 3);
        QTRY_VERIFY(idle(*list));
        QCOMPARE(rows(*list), QStringLiteral("1,2,3"));
    }

    void markAllRead_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("rowsAfter");
        QTest::addColumn<bool>("otherReloads");
        QTest::newRow("done") << false << "1r,2r,3r" << true;
        // 2 was read before: it stays read.
        QTest::newRow("refused: what it changed goes back") << true << "1,2r,3" << false;
    }

    // Rows and badge change at once, as for a single mark, but a refusal is passed on to the
    // caller as an ApiException, where markRead() finishes without one.
    void markAllRead()
    {
        QFETCH(bool, fails);
        QFETCH(QString, rowsAfter);
        QFETCH(bool, otherReloads);
        Fixture f;
        f.served->pages = {{"1", "2", "3"}};
        f.served->read = {"2"};
        FakeResponse answer = fails ? FakeResponse::withStatus(500, Json{{"message", "Не вышло."}})
                                    : FakeResponse::withStatus(204);
        answer.delayMs = 100;
        f.service.on("POST", "/notifications/read", answer);
        auto list = f.list();
        auto unreadList = f.list(true);
        QTRY_VERIFY(idle(*list) && idle(*unreadList));
        f.unread().setNotifications(2);

        Job<void> job = list->markAllRead();
        QCOMPARE(rows(*list), QStringLiteral("1r,2r,3r"));
        QCOMPARE(f.unread().notifications(), 0);
        const auto failure = awaitFailure<ApiException>(std::move(job));
        QCOMPARE(failure.has_value(), fails);
        if (failure)
            QCOMPARE(failure->message, QStringLiteral("Не вышло."));
        QCOMPARE(rows(*list), rowsAfter);
        // 0 after a refusal too: the rows go back, but the badge is not restored to 2.
        QCOMPARE(f.unread().notifications(), 0);
        QTest::qWait(50);
        QCOMPARE(f.pagesAsked(true, 1), 1);
        const auto shown = unreadList->watch();
        QTRY_VERIFY(idle(*unreadList));
        // A refused mark of all leaves the other list as it was, so showing it sends nothing. A
        // refused mark of one, in markRead(), does cause a reload.
        QCOMPARE(f.pagesAsked(true, 1), otherReloads ? 2 : 1);
    }

    // Everything was marked read: a page asked before the service took
    // that in, landing while the mark is on its way or after it, brings its
    // rows read, and its count leaves the badge at 0. A refusal shows them
    // unread again.
    void aMarkOfAllCoversThePagesOnTheirWay_data()
    {
        // The two delays set the order of arrival: a mark of 400 ms with a page of 100 ms lets the
        // page land first, and 50 with 300 lets the mark finish first.
        QTest::addColumn<bool>("askedBefore");
        QTest::addColumn<int>("markDelay");
        QTest::addColumn<int>("pageDelay");
        QTest::addColumn<int>("markStatus");
        QTest::addColumn<QString>("rowsAfter");
        QTest::newRow("asked before, lands while the mark is out") << true << 400 << 100 << 204 << "1r,2r,3r,4r,5r";
        QTest::newRow("asked before, lands after the mark") << true << 50 << 300 << 204 << "1r,2r,3r,4r,5r";
        QTest::newRow("asked meanwhile, lands while the mark is out") << false << 400 << 100 << 204 << "1r,2r,3r,4r,5r";
        QTest::newRow("asked meanwhile, lands after the mark") << false << 50 << 300 << 204 << "1r,2r,3r,4r,5r";
        QTest::newRow("refused after the page landed") << false << 400 << 100 << 500 << "1,2,3,4,5";
    }
    // The handler of the mark does not touch what the service holds, so page 2 says 4 and 5 are
    // unread, with a count of 5, in each row of the table. Read rows and a badge of 0 can
    // therefore come only from the controller.
    void aMarkOfAllCoversThePagesOnTheirWay()
    {
        QFETCH(bool, askedBefore);
        QFETCH(int, markDelay);
        QFETCH(int, pageDelay);
        QFETCH(int, markStatus);
        QFETCH(QString, rowsAfter);
        Fixture f;
        f.served->pages = {{"1", "2", "3"}, {"4", "5"}};
        f.served->unreadCount = 5;
        FakeResponse answer = FakeResponse::withStatus(markStatus, Json{{"message", "Не вышло."}});
        answer.delayMs = markDelay;
        f.service.on("POST", "/notifications/read", answer);
        auto list = f.list();
        QTRY_VERIFY(idle(*list));
        QCOMPARE(f.unread().notifications(), 5);
        f.served->delays = {{2, pageDelay}};
        if (askedBefore)
            list->loadMore();
        Job<void> job = list->markAllRead();
        if (!askedBefore)
            list->loadMore();
        QCOMPARE(awaitFailure<ApiException>(std::move(job)).has_value(), markStatus >= 300);
        // The size shows that page 2 has landed: three rows from page 1 and two from page 2.
        QTRY_VERIFY(idle(*list) && list->items().size() == 5);
        // In the refused row, 4 and 5 arrived while the mark was open and were shown read, so the
        // refusal has to turn them back together with 1 to 3.
        QCOMPARE(rows(*list), rowsAfter);
        QCOMPARE(f.unread().notifications(), 0);
    }

    // A mark of one answered after all were marked read brings back no count
    // of before.
    void aMarkAnsweredAfterAMarkOfAllLeavesTheBadge()
    {
        Fixture f;
        f.served->pages = {{"1", "2", "3"}};
        f.served->unreadCount = 3;
        f.answerMark("1", 200, Json{{"unread_count", 2}}, 300);
        f.service.on("POST", "/notifications/read", FakeResponse::withStatus(204));
        auto list = f.list();
        QTRY_VERIFY(idle(*list));
        // The answer to this mark carries a count of 2 but takes 300 ms. The mark of all, answered
        // without delay, is done before it, so the count arrives late and the badge must stay at 0
        // instead of rising to 2.
        auto one = list->markRead(unreadOne("1"));
        await(list->markAllRead());
        QCOMPARE(f.unread().notifications(), 0);
        await(std::move(one));
        QCOMPARE(f.unread().notifications(), 0);
    }

    // While the first page is still loading, marking all does nothing: the job ends without a
    // failure, no request is sent and the badge keeps its 3. The 300 ms delay keeps the list in
    // that state during the call.
    void markAllReadWaitsForTheList()
    {
        Fixture f;
        f.served->pages = {{"1"}};
        f.served->delays = {{1, 300}};
        f.service.on("POST", "/notifications/read", FakeResponse::withStatus(204));
        auto list = f.list();
        f.unread().setNotifications(3);
        await(list->markAllRead());
        QCOMPARE(f.service.count("POST", "/notifications/read"), 0);
        QCOMPARE(f.unread().notifications(), 3);
    }

    // After a read mark in the list of all, the unread list that was opened
    // before starts over from page 1 when it is shown again; while it is
    // shown, at once.
    void theOtherListStartsOver_data()
    {
        QTest::addColumn<bool>("shownMeanwhile");
        QTest::newRow("shown again later") << false;
        QTest::newRow("shown meanwhile") << true;
    }

    // The unread list is first paged to its end, giving 1,2,3. The service then changes to a
    // single page with 2 and 3, so a fresh start can be told from the old rows.
    void theOtherListStartsOver()
    {
        QFETCH(bool, shownMeanwhile);
        Fixture f;
        f.served->pages = {{"1", "2"}, {"3"}};
        f.answerMark("1", 200, Json{{"unread_count", 2}});
        auto unreadList = f.list(true);
        std::shared_ptr<void> shown = unreadList->watch();
        QTRY_VERIFY(idle(*unreadList));
        unreadList->loadMore();
        QTRY_VERIFY(idle(*unreadList) && unreadList->model()->atEnd());
        // Letting go of the watch is what ends the showing. The handle still keeps the controller
        // and its rows.
        if (!shownMeanwhile)
            shown.reset();
        f.served->pages = {{"2", "3"}};
        auto list = f.list();
        QTRY_VERIFY(idle(*list));
        // The list of all was loaded after the change and has no row 1. The mark is sent all the
        // same and still makes the other list start over.
        await(list->markRead(unreadOne("1")));
        if (!shownMeanwhile) {
            QTest::qWait(50);
            QCOMPARE(f.pagesAsked(true, 1), 1);
            // Until it is shown again, the other list keeps its old rows, with 1 still in it and
            // unread.
            QCOMPARE(rows(*unreadList), QStringLiteral("1,2,3"));
            shown = unreadList->watch();
        }
        // In the shown case nothing but the mark itself can have caused this second request for
        // page 1.
        QTRY_COMPARE(f.pagesAsked(true, 1), 2);
        QTRY_VERIFY(idle(*unreadList));
        QCOMPARE(rows(*unreadList), QStringLiteral("2,3"));
        // The reload has settled what was owed, so showing the list once more would not ask again.
        QVERIFY(!unreadList->stale());
    }

    // Notifications the service sent without an id each keep a row of their
    // own, across a reload too; none of them can be named to the service, so
    // a tap marks nothing and sends nothing, while "read all" shows them
    // read (and unread again when it is refused).
    void notificationsWithoutAnId_data()
    {
        QTest::addColumn<bool>("allRefused");
        QTest::newRow("read all taken") << false;
        QTest::newRow("read all refused") << true;
    }

    void notificationsWithoutAnId()
    {
        QFETCH(bool, allRefused);
        Fixture f;
        // The two notifications built from this differ in their text alone, so neither the type
        // nor the time can tell their rows apart.
        const auto idless = [](const char *text) {
            return Json{{"type", "system"}, {"text", text}, {"read", false}, {"created_at", "2026-07-10T09:00:00Z"}};
        };
        const Json page{{"data", Json::array({idless("Профилактика в субботу"), notificationJson("7", false),
                                               idless("Новые правила сообщества")})},
                        {"meta", {{"current_page", 1}, {"last_page", 1}}}};
        f.service.on("GET", "/notifications", FakeResponse::ok(page));
        f.service.on("POST", "/notifications/read",
                     allRefused ? FakeResponse::withStatus(500, Json{{"message", "Сбой."}})
                                : FakeResponse::withStatus(204));
        auto list = f.list();
        QTRY_VERIFY(idle(*list));
        QCOMPARE(rows(*list), QStringLiteral(",7,"));
        QCOMPARE(list->items().first().textOrEmpty(), QStringLiteral("Профилактика в субботу"));
        // Two rows have an empty id, and looking one up by it must find neither, or an action
        // could land on the wrong row.
        QVERIFY(!list->find(QString()));

        f.unread().setNotifications(3);
        await(list->markRead(list->items().first()));
        QCOMPARE(rows(*list), QStringLiteral(",7,"));
        QCOMPARE(f.unread().notifications(), 3);
        // Requests other than the list's own loads. None may appear, not even one to a path with
        // an empty id in it.
        QCOMPARE(f.service.requests().size() - f.service.requestsTo("GET", "/notifications").size(), 0);

        list->refresh();
        QTRY_VERIFY(idle(*list));
        // The reload neither merges the two rows into one nor adds them a second time beside the
        // old ones.
        QCOMPARE(rows(*list), QStringLiteral(",7,"));

        const bool failed = awaitFailure<ApiException>(list->markAllRead()).has_value();
        QCOMPARE(failed, allRefused);
        // Marking all needs no ids, so it reaches these rows too, and a refusal has to find them
        // again to turn them back.
        QCOMPARE(rows(*list), allRefused ? QStringLiteral(",7,") : QStringLiteral("r,7r,r"));
    }

    void signingOutDropsBothLists()
    {
        Fixture f;
        f.served->pages = {{"1", "2"}};
        // A count of 7 that arrives 300 ms after the mark is sent. It is there to be seen in the
        // badge if the late answer were still applied.
        f.answerMark("1", 200, Json{{"unread_count", 7}}, 300);
        // The job outlives the block below, so both handles are released while the mark is still
        // on its way.
        std::optional<Job<void>> pending;
        {
            auto list = f.list();
            auto unreadList = f.list(true);
            QTRY_VERIFY(idle(*list) && idle(*unreadList));
            pending = list->markRead(unreadOne("1"));
        }
        // Nobody holds them, and they stay for the run…
        QVERIFY(f.container->exists(notificationsProvider, false));
        QVERIFY(f.container->exists(notificationsProvider, true));
        // …until the session ends; a read mark's late answer then writes no
        // badge of the next user.
        f.container->dropAccountState();
        f.unread().reset();
        QVERIFY(!f.container->exists(notificationsProvider, false));
        QVERIFY(!f.container->exists(notificationsProvider, true));
        // Longer than the 300 ms of the mark, so its answer is due before the badge is checked.
        QTest::qWait(400);
        QCOMPARE(f.unread().notifications(), 0);
        // The next reader loads afresh.
        const int before = f.pagesAsked(false);
        auto list = f.list();
        QTRY_VERIFY(idle(*list));
        // Exactly one request more: the dropped controller's rows are not reused, and the new one
        // asks for a single page.
        QCOMPARE(f.pagesAsked(false), before + 1);
    }
};

QTEST_GUILESS_MAIN(TestNotifications)
#include "tst_notifications.moc"
