// The articles' data side: what each request sends, the lists' paging and
// the changes that reach them from the reader and the editor, and the
// article's own toggles with their undo.
#include "articles_fixture.h"
#include "support/reacting_service.h"

#include "posts/application/comment_count_bumps.h"
#include "posts/data/comments_source.h"

#include <QTemporaryDir>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

// Settled means loaded with neither kind of load running. A first load that fails leaves `loaded`
// false, so waiting on this after a failure would only time out; firstLoadFailures waits for the
// error instead. The state is taken once, so all three flags describe the same moment.
bool idle(const ArticleListController &list)
{
    const ArticleListState state = list.state();
    return state.loaded && !state.isLoading && !state.isLoadingMore;
}

// Pages of the general list with these ids, page 1 first.
void serveFeed(FakeService &service, const QList<QList<qint64>> &pages, int delayMs = 0)
{
    // The lambda holds its own copy of `pages`, since it answers long after serveFeed has
    // returned. Pages count from 1 and the list from 0: with {{3,2},{2,4,4},{5}}, page=2 answers
    // 2,4,4 as page 2 of 3. QList::value gives an empty list for an index out of range, so a page
    // past the end answers empty instead of crashing.
    service.on("GET", "/articles", [pages, delayMs](const LoggedRequest &request) {
        const int page = request.queryValue("page").toInt();
        FakeResponse answer = FakeResponse::ok(articlePage(pages.value(page - 1), page, int(pages.size())));
        // Keeps the request in flight long enough for a test to act while it is still running.
        answer.delayMs = delayMs;
        return answer;
    });
}

// Starts from the same articleJson the faked answers are built on, so an article made by hand
// differs from a served one only in what `extra` sets.
Article article(qint64 id, const Json &extra = Json::object())
{
    return Article::fromJson(articleJson(id, extra));
}

} // namespace

// Lets a whole answer be a column in firstLoadFailures_data. The macro has to stand outside every
// namespace, hence the full name.
Q_DECLARE_METATYPE(pelm::testing::FakeResponse)

class TestArticles : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once, before the first test, so it holds for each fixture made later.
    void initTestCase() { noProxy(); }

    // Each row names an operation and the exact request it must produce. The slug in the rows is
    // "a/../b": its slashes must go out as %2F, because left bare they would split the path and
    // ".." would climb to another address.
    void requests_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("body");

        // The body is compared as dumped text, so the order of the keys counts as well as their
        // values. An excerpt that was never set is still sent, as an empty string.
        const QString draft = R"({"title":"Т","excerpt":"","body":"## A","publish":true})";
        QTest::newRow("show") << "show" << "GET" << "/articles/a%2F..%2Fb" << "" << "";
        QTest::newRow("create") << "create" << "POST" << "/articles" << "" << draft;
        QTest::newRow("update") << "update" << "PATCH" << "/articles/a%2F..%2Fb" << "" << draft;
        QTest::newRow("remove cover") << "removeCover" << "DELETE" << "/articles/a%2F..%2Fb/cover" << "" << "";
        QTest::newRow("delete") << "remove" << "DELETE" << "/articles/a%2F..%2Fb" << "" << "";
        QTest::newRow("publish") << "publish" << "POST" << "/articles/a%2F..%2Fb/publish" << "" << "";
        QTest::newRow("feed") << "feed" << "GET" << "/articles" << "page=2" << "";
        // The space goes as %20 and the plus as %2B. A bare plus in a query is commonly read as a
        // space, which would turn the search "кот + 1" into another one.
        QTest::newRow("feed with a search") << "search" << "GET" << "/articles" << "page=1&q=%D0%BA%D0%BE%D1%82%20%2B%201"
                                            << "";
        // The name is "an na/..?x". Besides the slash, the question mark must be encoded, or the
        // rest of the path would become the query.
        QTest::newRow("a user's, name as one segment")
            << "user" << "GET" << "/users/an%20na%2F..%3Fx/articles" << "page=1" << "";
        QTest::newRow("mine") << "mine" << "GET" << "/me/articles" << "page=1" << "";
        // The drafts key is there only when drafts are asked for; the row above shows that it is
        // left out otherwise, not sent as 0.
        QTest::newRow("my drafts") << "drafts" << "GET" << "/me/articles" << "page=3&drafts=1" << "";
    }

    void requests()
    {
        QFETCH(QString, operation);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QString, body);
        ArticlesFixture f;
        // One answer serves all the rows, as what the operations return is ignored and only the
        // request is checked.
        f.service.on(method, path, FakeResponse::ok(Json{{"data", articleJson(1)}, {"meta", Json::object()}}));
        ArticlesRepository &repo = f.repo();
        const QString slug = QStringLiteral("a/../b");
        const ArticleDraft draft{QStringLiteral("Т"), QString(), QStringLiteral("## A"), true};
        // The names must match the rows of requests_data. There is no final else: a name missing
        // here sends nothing, and the row then fails on the count of requests below.
        if (operation == "show")
            await(repo.show(slug));
        else if (operation == "create")
            await(repo.create(draft));
        else if (operation == "update")
            await(repo.update(slug, draft));
        else if (operation == "removeCover")
            await(repo.removeCover(slug));
        else if (operation == "remove")
            await(repo.remove(slug));
        else if (operation == "publish")
            await(repo.publish(slug));
        else if (operation == "feed")
            await(repo.feed(2, QString()));
        else if (operation == "search")
            await(repo.feed(1, QStringLiteral("кот + 1")));
        else if (operation == "user")
            await(repo.userArticles(QStringLiteral("an na/..?x"), 1));
        else if (operation == "mine")
            await(repo.mine(false, 1));
        else if (operation == "drafts")
            await(repo.mine(true, 3));
        // Comes before first(), which must not be called on an empty list; a failed QCOMPARE
        // leaves the test here. It also catches an operation that sends more than one request.
        QCOMPARE(f.service.requests().size(), 1);
        const LoggedRequest &sent = f.service.requests().first();
        QCOMPARE(sent.method, method);
        QCOMPARE(sent.path, path);
        QCOMPARE(queryOf(sent), query);
        // A request without a JSON body counts as an empty string, which is what the rows with an
        // empty body column expect, publish among them.
        QCOMPARE(sent.json ? QString::fromStdString(sent.json->dump()) : QString(), body);
    }

    // The file name is not ASCII on purpose: it must come through the multipart header unchanged.
    // The temporary directory lives to the end of the test, so the file is there however late the
    // upload reads it.
    void coverGoesAsOneFilePart()
    {
        ArticlesFixture f;
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("обложка.png"), QByteArray("png-bytes"));
        f.service.on("POST", "/articles/s/cover", FakeResponse::ok(Json{{"data", articleJson(1)}}));
        const Article answer = await(f.repo().setCover(QStringLiteral("s"), UploadFile::fromPath(path)));
        QCOMPARE(answer.id, 1);
        const LoggedRequest sent = *f.service.last("POST", "/articles/s/cover");
        // Checked before parts[0] is touched, and it proves that no other form field travels with
        // the cover.
        QCOMPARE(sent.parts.size(), 1);
        QCOMPARE(sent.parts[0].name, QStringLiteral("cover"));
        QCOMPARE(sent.parts[0].fileName, QStringLiteral("обложка.png"));
        QCOMPARE(sent.parts[0].data, QByteArray("png-bytes"));
    }

    // Only the arg "drafts" turns "mine" into the drafts list; another word such as "all" gives
    // the same query as no arg. In the search row each of the five letters of "весна" takes two
    // bytes in UTF-8, hence ten escapes.
    void sourcesAskForTheirLists_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("arg");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::newRow("all") << "feed" << "" << "/articles" << "page=1";
        QTest::newRow("search") << "feed" << "весна" << "/articles" << "page=1&q=%D0%B2%D0%B5%D1%81%D0%BD%D0%B0";
        QTest::newRow("a user's") << "user" << "anna" << "/users/anna/articles" << "page=1";
        QTest::newRow("mine") << "mine" << "" << "/me/articles" << "page=1";
        QTest::newRow("my drafts") << "mine" << "drafts" << "/me/articles" << "page=1&drafts=1";
        QTest::newRow("mine, another arg") << "mine" << "all" << "/me/articles" << "page=1";
        QTest::newRow("bookmarks") << "bookmarks" << "" << "/bookmarks" << "type=article&page=1";
    }

    void sourcesAskForTheirLists()
    {
        QFETCH(QString, kind);
        QFETCH(QString, arg);
        QFETCH(QString, path);
        QFETCH(QString, query);
        ArticlesFixture f;
        f.service.on("GET", path, FakeResponse::ok(articlePage({2, 1})));
        const auto list = f.list(ArticleSource::fromName(kind, arg).value());
        // Page 1 goes out right after the list is made.
        QCOMPARE(f.service.requests().size(), 0);
        // Runs the event loop, which the check above did not, so only now can the put-off request
        // go out. The count that follows shows that page 1 is asked for once and page 2 is not
        // fetched ahead.
        QTRY_VERIFY(idle(*list));
        QCOMPARE(f.service.requests().size(), 1);
        QCOMPARE(f.service.requests()[0].path, path);
        QCOMPARE(queryOf(f.service.requests()[0]), query);
    }

    // Articles can shift between pages while someone reads, so a page may repeat one already held.
    // Page 1 gives 3,2; page 2 brings 2,4,4, where 2 is held and the second 4 repeats the first,
    // so only one 4 is added; page 3 adds 5.
    void pagingListsEachArticleOnce()
    {
        ArticlesFixture f;
        serveFeed(f.service, {{3, 2}, {2, 4, 4}, {5}});
        const auto list = f.list(ArticleSource::feed());
        QTRY_VERIFY(idle(*list));
        list->loadMore();
        QTRY_VERIFY(idle(*list));
        QCOMPARE(ArticlesFixture::ids(*list), QStringLiteral("3,2,4"));
        // Pages are counted by answers, not by articles added: page 2 brought one new article and
        // still counts, so the next request is for page 3.
        QCOMPARE(list->model()->pagesLoaded(), 2);
        list->loadMore();
        QTRY_VERIFY(idle(*list));
        QCOMPARE(ArticlesFixture::ids(*list), QStringLiteral("3,2,4,5"));
        QVERIFY(!list->state().hasMore());
        // On the last page nothing more is asked for.
        list->loadMore();
        // A request that must not happen gives no signal to wait for, so the test allows a wrong
        // one 50 ms to arrive. The count of 3 is one request for each page.
        QTest::qWait(50);
        QCOMPARE(f.service.count("GET", "/articles"), 3);
    }

    // Calls made during a load are dropped, not queued. Three loadMore calls here lead to one
    // further request: the first falls into page 1, the second fetches page 2, the third falls
    // into page 2. Had they been kept, page 3 would have been asked for and the list would not end
    // at 1,2.
    void loadMoreWaitsForTheLoadRunning()
    {
        ArticlesFixture f;
        serveFeed(f.service, {{1}, {2}, {3}}, 150);
        const auto list = f.list(ArticleSource::feed());
        // Waits only until the service has the request; its answer is 150 ms away, so the next
        // call surely falls inside the load.
        QTRY_COMPARE(f.service.count("GET", "/articles"), 1);
        list->loadMore(); // during page 1
        QTRY_VERIFY(idle(*list));
        list->loadMore();
        list->loadMore(); // during the next page
        QTRY_VERIFY(idle(*list));
        QCOMPARE(f.service.count("GET", "/articles"), 2);
        QCOMPARE(ArticlesFixture::ids(*list), QStringLiteral("1,2"));
    }

    // Page 1 holds a post and a photo and no article, so the list is loaded and yet empty. Whether
    // there is more must come from the page numbers in `meta`, 1 of 2, and not from how many
    // articles were kept, or article 4 on page 2 could never be reached.
    void bookmarksKeepPagingPastOtherKinds()
    {
        ArticlesFixture f;
        f.service.on("GET", "/bookmarks", [](const LoggedRequest &request) {
            const bool first = request.queryValue("page") == QLatin1String("1");
            // A bookmark names its kind by the key that wraps it, and the list keeps only entries
            // under "article".
            const Json data = first ? Json::array({{{"post", {{"id", 9}}}}, {{"photo", {{"id", 2}}}}})
                                    : Json::array({{{"article", articleJson(4)}}});
            return FakeResponse::ok(Json{{"data", data}, {"meta", {{"current_page", first ? 1 : 2}, {"last_page", 2}}}});
        });
        const auto list = f.list(ArticleSource::bookmarks());
        QTRY_VERIFY(idle(*list));
        QCOMPARE(ArticlesFixture::ids(*list), QString());
        QVERIFY(list->state().hasMore());
        list->loadMore();
        QTRY_VERIFY(idle(*list));
        QCOMPARE(ArticlesFixture::ids(*list), QStringLiteral("4"));
    }

    // Three sources of the text shown: the service's own message when it sends one, a general text
    // for a bare 500, and the list's own text when the answer arrived but could not be read. That
    // last one has status 0, as the HTTP request itself succeeded; its title is a number where
    // text is expected.
    void firstLoadFailures_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("closed profile") << FakeResponse::withStatus(403, Json{{"message", "Профиль закрыт."}}) << 403
                                        << "Профиль закрыт.";
        QTest::newRow("server down") << FakeResponse::withStatus(500) << 500
                                     << "Что-то пошло не так. Попробуйте ещё раз.";
        QTest::newRow("an article it cannot read")
            << FakeResponse::ok(Json{{"data", Json::array({{{"id", 1}, {"title", 5}}})}}) << 0
            << "Не удалось загрузить материалы.";
    }

    void firstLoadFailures()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(int, status);
        QFETCH(QString, message);
        ArticlesFixture f;
        f.service.on("GET", "/users/anna/articles", answer);
        const auto list = f.list(ArticleSource::user(QStringLiteral("anna")));
        QTRY_VERIFY(list->state().error);
        QCOMPARE(list->model()->errorStatus(), status);
        QCOMPARE(list->model()->errorText(), message);
        // Staying unloaded is what tells a failed first load from a list that loaded and is empty.
        QVERIFY(!list->state().loaded);
    }

    void changesInPlace()
    {
        ArticlesFixture f;
        serveFeed(f.service, {{3, 2, 1}});
        const auto list = f.list(ArticleSource::feed());
        QTRY_VERIFY(idle(*list));

        // put finds the article by id and replaces it where it stands, so article 2 keeps position
        // 1.
        list->put(article(2, {{"title", "Новое"}}));
        QCOMPARE(list->state().articles.at(1).title, QStringLiteral("Новое"));
        list->put(article(9)); // not held: not added
        QCOMPARE(ArticlesFixture::ids(*list), QStringLiteral("3,2,1"));
        list->prepend(article(1)); // held: moves up, never twice
        QCOMPARE(ArticlesFixture::ids(*list), QStringLiteral("1,3,2"));
        list->prepend(article(8));
        QCOMPARE(ArticlesFixture::ids(*list), QStringLiteral("8,1,3,2"));
        // The argument is an id, not a position: from 8,1,3,2 article 3 goes, where position 3
        // would have taken article 2.
        list->remove(3);
        QCOMPARE(ArticlesFixture::ids(*list), QStringLiteral("8,1,2"));
    }

    // The reader's article reaches the open lists that may show it, and no
    // others: a search list is never touched, and no list is made for it.
    void articleReachesOnlyOpenLists()
    {
        ArticlesFixture f;
        // Every list starts with the default title, and only the reader's own answer below carries
        // the new one, so the title tells which copy a list holds. The search list is served by
        // the "/articles" route too, as routes match on the path without the query.
        for (const char *path : {"/articles", "/me/articles", "/users/anna/articles"})
            f.service.on("GET", path, FakeResponse::ok(articlePage({5, 6})));
        f.service.on("GET", "/articles/a5", FakeResponse::ok(Json{{"data", articleJson(5, {{"title", "Свежий"}})}}));
        const auto all = f.list(ArticleSource::feed());
        const auto search = f.list(ArticleSource::feed(QStringLiteral("кот")));
        const auto authors = f.list(ArticleSource::user(QStringLiteral("anna")));
        // The lists must be settled before the reader opens. Otherwise a page landing late could
        // overwrite the reader's copy, or hide that it never came.
        QTRY_VERIFY(idle(*all) && idle(*search) && idle(*authors));

        const auto reader = f.article(QStringLiteral("a5"));
        QTRY_VERIFY(reader->article());
        QCOMPARE(all->state().articles.first().title, QStringLiteral("Свежий"));
        QCOMPARE(authors->state().articles.first().title, QStringLiteral("Свежий"));
        QCOMPARE(search->state().articles.first().title, QStringLiteral("Материал 5"));
        // Asks the container whether the list exists instead of going through f.list, which would
        // make the very list whose absence is being checked.
        QVERIFY(!f.container->exists(articleListProvider, ArticleSource::mine(false)));
        QVERIFY(!f.container->exists(articleListProvider, ArticleSource::bookmarks()));
    }

    // The two lists hold 5 and 6 in opposite order, so removing by position would leave the wrong
    // article in one of them.
    void deletingLeavesEveryOpenList()
    {
        ArticlesFixture f;
        f.service.on("GET", "/articles", FakeResponse::ok(articlePage({5, 6})));
        f.service.on("GET", "/me/articles", FakeResponse::ok(articlePage({6, 5})));
        f.service.on("GET", "/articles/a5", FakeResponse::ok(Json{{"data", articleJson(5)}}));
        f.service.on("DELETE", "/articles/a5", FakeResponse::withStatus(204));
        const auto all = f.list(ArticleSource::feed());
        const auto mine = f.list(ArticleSource::mine(false));
        const auto reader = f.article(QStringLiteral("a5"));
        QTRY_VERIFY(idle(*all) && idle(*mine) && reader->article());

        // There is no further wait: once the job is done, the open lists have already changed.
        await(reader->remove());
        QCOMPARE(ArticlesFixture::ids(*all), QStringLiteral("6"));
        QCOMPARE(ArticlesFixture::ids(*mine), QStringLiteral("6"));
    }

    void failedDeleteChangesNoList()
    {
        ArticlesFixture f;
        f.service.on("GET", "/articles", FakeResponse::ok(articlePage({5})));
        f.service.on("GET", "/articles/a5", FakeResponse::ok(Json{{"data", articleJson(5)}}));
        f.service.on("DELETE", "/articles/a5", FakeResponse::withStatus(500));
        const auto all = f.list(ArticleSource::feed());
        const auto reader = f.article(QStringLiteral("a5"));
        QTRY_VERIFY(idle(*all) && reader->article());
        // The refusal reaches the caller as an ApiException, and article 5 is still listed once it
        // has.
        QVERIFY(awaitFailure<ApiException>(reader->remove()));
        QCOMPARE(ArticlesFixture::ids(*all), QStringLiteral("5"));
    }

    void publishingReplacesTheArticleInOpenLists()
    {
        ArticlesFixture f;
        f.service.on("GET", "/me/articles", FakeResponse::ok(articlePage({5})));
        f.service.on("GET", "/articles/a5", FakeResponse::ok(Json{{"data", articleJson(5, {{"is_draft", true}})}}));
        f.service.on("POST", "/articles/a5/publish", FakeResponse::ok(Json{{"data", articleJson(5)}}));
        const auto mine = f.list(ArticleSource::mine(false));
        const auto reader = f.article(QStringLiteral("a5"));
        QTRY_VERIFY(idle(*mine) && reader->article());
        // Makes sure the reader starts from a draft; without this, its check after publishing
        // could pass on an article that had never been one.
        QVERIFY(reader->article()->isDraft);
        await(reader->publish());
        QVERIFY(!reader->article()->isDraft);
        QVERIFY(!mine->state().articles.first().isDraft);
    }

    // A reload asked before a publish, an edit or a toggle answers with the
    // older copy; neither the reader nor an open list takes it.
    void aReloadOlderThanAChangeIsDropped_data()
    {
        // In the last row the old reload fails instead of answering: an overtaken reload must not
        // leave an error on the article either.
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("failing");
        QTest::newRow("publish") << QStringLiteral("publish") << false;
        QTest::newRow("edit") << QStringLiteral("edit") << false;
        QTest::newRow("bookmark") << QStringLiteral("bookmark") << false;
        QTest::newRow("publish, then the reload fails") << QStringLiteral("publish") << true;
    }

    void aReloadOlderThanAChangeIsDropped()
    {
        QFETCH(QString, change);
        QFETCH(bool, failing);
        ArticlesFixture f;
        const Json before = articleJson(5, {{"is_draft", true}, {"title", "Черновик"}});
        f.service.on("GET", "/me/articles", FakeResponse::ok(articlePage({5})));
        f.service.on("GET", "/articles/a5", FakeResponse::ok(Json{{"data", before}}));
        f.service.on("POST", "/articles/a5/publish", FakeResponse::ok(Json{{"data", articleJson(5, {{"title", "Черновик"}})}}));
        f.service.on("POST", "/bookmarks", FakeResponse::withStatus(204));
        const auto mine = f.list(ArticleSource::mine(false));
        const auto reader = f.article(QStringLiteral("a5"));
        QTRY_VERIFY(idle(*mine) && reader->article());

        // Replaces the route once the first load is over, so only the reload is slow. It answers
        // with the copy from before the change, 300 ms later, well after the change has been made.
        FakeResponse slow = failing ? FakeResponse::withStatus(500) : FakeResponse::ok(Json{{"data", before}});
        slow.delayMs = 300;
        f.service.on("GET", "/articles/a5", slow);
        // Started but not awaited: the reload has to be under way before the change for its answer
        // to count as older.
        Job<void> reload = reader->reload();
        // Publishing and the bookmark go through the service, while the edit is handed straight to
        // the reader with the moment of the change, which lies after the start of the reload.
        if (change == QLatin1String("publish"))
            await(reader->publish());
        else if (change == QLatin1String("edit"))
            reader->set(Article::fromJson(articleJson(5, {{"is_draft", true}, {"title", "Правка"}})),
                        ChangeClock::now());
        else
            await(reader->toggleBookmark());
        // A copy taken after the change and before the slow answer lands. Awaiting the reload next
        // lets that answer arrive, so the comparisons below show it altered nothing.
        const Article changed = *reader->article();
        await(std::move(reload));

        QCOMPARE(*reader->article(), changed);
        QVERIFY(!reader->value().hasError());
        QCOMPARE(mine->state().articles.first(), changed);
    }

    void failedReloadKeepsTheArticle()
    {
        ArticlesFixture f;
        f.service.on("GET", "/articles/a5", FakeResponse::ok(Json{{"data", articleJson(5)}}));
        const auto reader = f.article(QStringLiteral("a5"));
        QTRY_VERIFY(reader->article());
        f.service.on("GET", "/articles/a5", FakeResponse::withStatus(500));
        // The await does not throw although the service answers 500. reload puts the failure into
        // value(), where the error and the article loaded earlier stand side by side.
        await(reader->reload());
        QVERIFY(reader->value().hasError());
        QCOMPARE(reader->value().errorMessage(), QStringLiteral("Что-то пошло не так. Попробуйте ещё раз."));
        QCOMPARE(reader->article()->id, 5);
    }

    // The article starts with one comment. One report up makes 2, reports for other sources leave
    // it at 2, and three down give 1, 0 and 0 again: the count stops at zero and never turns
    // negative.
    void commentsMoveTheCount()
    {
        ArticlesFixture f;
        f.service.on("GET", "/articles/a5", FakeResponse::ok(Json{{"data", articleJson(5)}}));
        const auto reader = f.article(QStringLiteral("a5"));
        QTRY_VERIFY(reader->article());
        auto &bumps = f.container->read(commentCountBumpsProvider);
        bumps.report(CommentsSource::article(QStringLiteral("a5")), CountMoves::sent(), 1);
        QCOMPARE(reader->article()->commentsCount, 2);
        bumps.report(CommentsSource::article(QStringLiteral("a6")), CountMoves::sent(), 1); // another article
        bumps.report(CommentsSource::photo(5), CountMoves::sent(), 1);                      // another kind, same number
        QCOMPARE(reader->article()->commentsCount, 2);
        bumps.report(CommentsSource::article(QStringLiteral("a5")), CountMoves::sent(), -1);
        bumps.report(CommentsSource::article(QStringLiteral("a5")), CountMoves::sent(), -1);
        bumps.report(CommentsSource::article(QStringLiteral("a5")), CountMoves::sent(), -1);
        QCOMPARE(reader->article()->commentsCount, 0);
    }

    // A toggle shows at once in the article and its open lists; a failure
    // puts back only what the toggle changed, and a comment counted while
    // the service thought stays.
    void togglesUndoOnlyTheirOwnField_data()
    {
        // `shown` is the state before any answer. Each row starts at likes=2 with 👍 in the
        // summary. A heart adds one like and its emoji; taking back one's own 👍 leaves likes=1,
        // and the emoji stays in the summary because another person's 👍 remains.
        QTest::addColumn<QString>("toggle");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("shown");
        QTest::newRow("bookmark") << "bookmark" << "/bookmarks" << "bookmarked=1 mine= likes=2 summary=👍";
        QTest::newRow("heart") << "heart" << "/articles/a5/reactions" << "bookmarked=0 mine=❤️ likes=3 summary=👍,❤️";
        QTest::newRow("own emoji back") << "own" << "/articles/a5/reactions" << "bookmarked=0 mine= likes=1 summary=👍";
    }

    void togglesUndoOnlyTheirOwnField()
    {
        QFETCH(QString, toggle);
        QFETCH(QString, route);
        QFETCH(QString, shown);
        ArticlesFixture f;
        // With 👍 already set as one's own, reacting with 👍 again means withdrawing it.
        const Json start = toggle == "own" ? articleJson(5, {{"my_reaction", "👍"}}) : articleJson(5);
        f.service.on("GET", "/articles/a5", FakeResponse::ok(Json{{"data", start}}));
        f.service.on("GET", "/articles", FakeResponse::ok(Json{{"data", Json::array({start})}}));
        FakeResponse failing = FakeResponse::withStatus(500);
        // Leaves time to look at the article and to count a comment before the refusal arrives.
        failing.delayMs = 100;
        f.service.on("POST", route, failing);
        const auto all = f.list(ArticleSource::feed());
        const auto reader = f.article(QStringLiteral("a5"));
        QTRY_VERIFY(idle(*all) && reader->article());
        // Renders only the fields a toggle may change. The comment count is left out because it is
        // meant to differ afterwards, and it is checked separately.
        const auto line = [](const Article &a) {
            return QStringLiteral("bookmarked=%1 mine=%2 likes=%3 summary=%4")
                .arg(a.isBookmarked)
                .arg(a.myReactionOrEmpty())
                .arg(a.likesCount)
                .arg(a.reactionSummary.join(QLatin1Char(',')));
        };
        const QString before = line(*reader->article());

        // The job is kept and not awaited, so the next two checks see the predicted state. An
        // empty reaction stands for the heart.
        Job<void> job = toggle == "bookmark" ? reader->toggleBookmark()
                        : toggle == "heart"  ? reader->react(std::nullopt)
                                             : reader->react(QStringLiteral("👍"));
        QCOMPARE(line(*reader->article()), shown);
        QCOMPARE(line(all->state().articles.first()), shown);
        // Lands between the toggle and its failure. If the undo put back a whole saved copy of the
        // article, this comment would be lost and the count would fall from 2 to 1.
        f.container->read(commentCountBumpsProvider)
            .report(CommentsSource::article(QStringLiteral("a5")), CountMoves::sent(), 1);

        QVERIFY(awaitFailure<ApiException>(std::move(job)));
        QCOMPARE(line(*reader->article()), before);
        QCOMPARE(line(all->state().articles.first()), before);
        QCOMPARE(reader->article()->commentsCount, 2);
    }

    // Taps on the reaction reach the service one after another, so the
    // article ends as the last tap asked however the answers would land; a
    // refused tap moves back only itself, over the likes a reload brought
    // meanwhile.
    void reactionTapsGoInTurn_data() { reactionTapRows(); }

    void reactionTapsGoInTurn()
    {
        QFETCH(QStringList, taps);
        QFETCH(int, failing);
        QFETCH(bool, refresh);
        QFETCH(QString, shown);
        QFETCH(QString, serviceHas);
        ArticlesFixture f;
        // Plays the service's side and keeps in `mine` the reaction it ended up with, so the test
        // can compare what the reader shows with what the service holds.
        ReactingService reactions{.failing = failing};
        f.service.on("GET", "/articles/a5", FakeResponse::ok(Json{{"data", articleJson(5)}}));
        f.service.on("POST", "/articles/a5/reactions", reactions.handler());
        const auto reader = f.article(QStringLiteral("a5"));
        QTRY_VERIFY(reader->article());

        std::vector<Job<void>> jobs;
        // All the taps are made before any job is awaited, so the later ones come while earlier
        // ones are still unanswered.
        for (const QString &emoji : taps)
            jobs.push_back(reader->react(tapped(emoji)));
        if (refresh) {
            // The article served from here on has other likes than the first one, and they arrive
            // amid the taps. A refused tap must be undone relative to these, not by restoring the
            // numbers seen when it was made.
            f.service.on("GET", "/articles/a5", FakeResponse::ok(Json{{"data", articleJson(5, othersLiked(7))}}));
            await(reader->reload());
        }
        // Takes the jobs over, so `jobs` is not to be used afterwards. Both comparisons need all
        // the taps settled and must stay below it.
        QVERIFY(settleTaps(std::move(jobs), failing));
        QCOMPARE(reactionShown(*reader->article()), shown);
        QCOMPARE(reactions.mine.value_or(QString()), serviceHas);
    }

    void reactionTakesTheServicesNumbers()
    {
        ArticlesFixture f;
        f.service.on("GET", "/articles/a5", FakeResponse::ok(Json{{"data", articleJson(5)}}));
        // The answer disagrees with the prediction on purpose: one more like on 2 would give 3,
        // while the service says 9 and puts 😂 first. The checks below thus show whose numbers win.
        f.service.on("POST", "/articles/a5/reactions",
                     FakeResponse::ok(Json{{"my_reaction", "😂"}, {"likes_count", 9}, {"summary", {"😂", "👍"}}}));
        const auto reader = f.article(QStringLiteral("a5"));
        QTRY_VERIFY(reader->article());
        await(reader->react(QStringLiteral("😂")));
        const Article a = *reader->article();
        QCOMPARE(a.myReactionOrEmpty(), QStringLiteral("😂"));
        QCOMPARE(a.likesCount, 9);
        QCOMPARE(a.reactionSummary, (QStringList{"😂", "👍"}));
        // The answer has no counts per emoji, so there is nothing to replace them with: 👍 and 😂
        // remain as two entries.
        QCOMPARE(a.reactions.size(), 2); // the predicted counts stay
        QCOMPARE(QString::fromStdString(f.service.last("POST", "/articles/a5/reactions")->json->dump()),
                 QStringLiteral(R"({"emoji":"😂"})"));
    }

    void bookmarkSendsTheArticlesId()
    {
        ArticlesFixture f;
        f.service.on("GET", "/articles/a5", FakeResponse::ok(Json{{"data", articleJson(5)}}));
        f.service.on("POST", "/bookmarks", FakeResponse::ok(Json::object()));
        f.service.on("DELETE", "/bookmarks", FakeResponse::ok(Json::object()));
        const auto reader = f.article(QStringLiteral("a5"));
        QTRY_VERIFY(reader->article());
        // The second toggle relies on the first being finished: only an article already marked as
        // bookmarked sends DELETE instead of POST.
        await(reader->toggleBookmark());
        await(reader->toggleBookmark());
        // The reader was opened by the slug "a5", but a bookmark names the article by its number,
        // together with its type.
        QCOMPARE(QString::fromStdString(f.service.last("POST", "/bookmarks")->json->dump()),
                 QStringLiteral(R"({"type":"article","id":5})"));
        QVERIFY(f.service.last("DELETE", "/bookmarks"));
        QVERIFY(!reader->article()->isBookmarked);
    }

    // After a save in the editor: which open list shows the article where.
    void savedArticleReachesTheLists_data()
    {
        // The lists start as 1,2 and the saved article is 9. A new one goes on top of "mine", and
        // of the drafts if it is a draft. A published one goes on top of the general list even
        // when it is not new. An article saved again is only replaced where it is held, so lists
        // without 9 stay as they were.
        QTest::addColumn<bool>("draft");
        QTest::addColumn<bool>("created");
        QTest::addColumn<QString>("mine");
        QTest::addColumn<QString>("drafts");
        QTest::addColumn<QString>("all");
        QTest::newRow("new draft") << true << true << "9,1,2" << "9,1,2" << "1,2";
        QTest::newRow("new, published") << false << true << "9,1,2" << "1,2" << "9,1,2";
        QTest::newRow("draft saved again") << true << false << "1,2" << "1,2" << "1,2";
        QTest::newRow("draft published") << false << false << "1,2" << "1,2" << "9,1,2";
    }

    void savedArticleReachesTheLists()
    {
        QFETCH(bool, draft);
        QFETCH(bool, created);
        QFETCH(QString, mine);
        QFETCH(QString, drafts);
        QFETCH(QString, all);
        ArticlesFixture f;
        // The drafts and the full list of one's own share a path, so both start with the same two
        // articles.
        for (const char *path : {"/articles", "/me/articles"})
            f.service.on("GET", path, FakeResponse::ok(articlePage({1, 2})));
        const auto mineList = f.list(ArticleSource::mine(false));
        const auto draftsList = f.list(ArticleSource::mine(true));
        const auto allList = f.list(ArticleSource::feed());
        QTRY_VERIFY(idle(*mineList) && idle(*draftsList) && idle(*allList));

        // Works on the open lists at once and sends nothing that must be awaited, so the results
        // can be read on the next line.
        syncSavedArticle(*f.container, article(9, {{"is_draft", draft}}), created);
        QCOMPARE(ArticlesFixture::ids(*mineList), mine);
        QCOMPARE(ArticlesFixture::ids(*draftsList), drafts);
        QCOMPARE(ArticlesFixture::ids(*allList), all);
    }

    void savedArticleLeavesThePublishedDraftsList()
    {
        ArticlesFixture f;
        // Here the drafts list does hold 9, unlike in the rows above, so publishing it must take
        // it out and not just update its title.
        f.service.on("GET", "/me/articles", FakeResponse::ok(articlePage({9, 2})));
        const auto drafts = f.list(ArticleSource::mine(true));
        QTRY_VERIFY(idle(*drafts));
        syncSavedArticle(*f.container, article(9, {{"title", "Вышел"}}), false);
        QCOMPARE(ArticlesFixture::ids(*drafts), QStringLiteral("2"));
        // Publishing would put the article on top of the general list, but that list is not open,
        // and a save must not create it.
        QVERIFY(!f.container->exists(articleListProvider, ArticleSource::feed()));
    }
};

// Runs on a QCoreApplication: the event loop that the requests and waits need is there, but no
// display is required.
QTEST_GUILESS_MAIN(TestArticles)
#include "tst_articles.moc"
