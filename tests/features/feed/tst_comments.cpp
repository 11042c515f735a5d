// Comment threads over the fake service: what each kind of thread asks for
// and where its counts go, paging, overlapping loads after a change of
// order, writing with its failures, and reactions that show at once and go
// back when refused.
#include "comments_fixture.h"
#include "support/reacting_service.h"

#include <QSignalSpy>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

// Two code points: the heart and the variation selector U+FE0F. Strings are compared exactly, so a
// heart without the selector would not match.
const QString heart = QStringLiteral("\u2764\uFE0F");
const QString fire = QStringLiteral("\U0001F525");

// Covers the first page and the next ones, read from a single copy of the state. A failed load is
// idle too, so this alone does not tell that comments have arrived.
bool idle(const CommentsController &thread)
{
    const CommentsState state = thread.state();
    return !state.isLoading && !state.isLoadingMore;
}

// The service wraps a comment in `data` for an edit as well as for a new one, so the edit test
// uses this too.
FakeResponse created(const Json &comment)
{
    return FakeResponse::ok(Json{{"data", comment}});
}

// The message has to come through word for word in the ApiException that the caller receives.
FakeResponse refused()
{
    return FakeResponse::withStatus(422, Json{{"message", "Комментарий слишком длинный."}});
}

// No reaction goes out as a JSON null, not as an empty string or a missing key.
FakeResponse reactionAnswer(const std::optional<QString> &mine, qint64 likes)
{
    return FakeResponse::ok(Json{{"my_reaction", mine ? Json(mine->toStdString()) : Json()},
                                 {"summary", Json::array()},
                                 {"likes_count", likes}});
}

// Looks among the replies as well as the roots. An unknown id gives a blank comment, so the
// mistake shows up as a failed comparison and not as a crash. The result is a copy, and later
// changes to the thread do not touch it.
Comment listed(const CommentsController &thread, qint64 id)
{
    return thread.find(id).value_or(Comment{});
}

// The thread's roots, each with its replies: "1[2,3] 4".
QString shape(const CommentsController &thread)
{
    QStringList roots;
    for (const Comment &root : thread.state().comments) {
        QString text = QString::number(root.id);
        if (!root.replies.isEmpty()) {
            QStringList replies;
            for (const Comment &reply : root.replies)
                replies << QString::number(reply.id);
            text += QLatin1Char('[') + replies.join(QLatin1Char(',')) + QLatin1Char(']');
        }
        roots << text;
    }
    return roots.join(QLatin1Char(' '));
}

} // namespace


class TestComments : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    // Each kind loads in its own order, writes to its own path and takes
    // its count change to the item that owns it.
    void eachKindTalksToItsThread_data()
    {
        QTest::addColumn<CommentsSource>("source");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("sort");
        QTest::newRow("post") << CommentsSource::post(42) << "/posts/42/comments" << "new";
        QTest::newRow("discussion") << CommentsSource::discussion("walks", 3)
                                    << "/communities/walks/discussions/3/replies" << "old";
        QTest::newRow("photo") << CommentsSource::photo(7) << "/photos/7/comments" << "new";
        QTest::newRow("reel") << CommentsSource::reel(8) << "/reels/8/comments" << "new";
        // The slug holds Cyrillic letters and a slash. The slash has to become %2F, or it would
        // split the slug into two path segments.
        QTest::newRow("article, slug encoded") << CommentsSource::article("весна/город")
                                               << "/articles/%D0%B2%D0%B5%D1%81%D0%BD%D0%B0%2F%D0%B3%D0%BE%D1%80%D0%BE%D0%B4/comments"
                                               << "old";
    }

    void eachKindTalksToItsThread()
    {
        QFETCH(CommentsSource, source);
        QFETCH(QString, path);
        QFETCH(QString, sort);
        CommentsFixture f;
        // Post 42 is cached in each row, also where the thread belongs to something else, so that
        // the test can see its count stay at 3 there.
        f.put(Post::fromJson(postJson(42, Json{{"comments_count", 3}})));
        f.service.on("GET", path, FakeResponse::ok(commentPage(Json::array({rootWithReplies(5, {6})}))));
        int nextId = 50;
        // Gives the two new comments the ids 50 and 51. The counter is captured by reference and
        // has to outlive the requests.
        f.service.on("POST", path, [&nextId](const LoggedRequest &) { return created(commentJson(nextId++)); });

        // Building the thread is enough to start its first load; nothing here calls load().
        auto thread = f.thread(source);
        QCOMPARE(thread->state().sort, sort);
        QTRY_VERIFY(thread->state().loaded);
        QCOMPARE(f.service.requests().size(), 1);
        QCOMPARE(f.service.requests()[0].path, path);
        QCOMPARE(queryOf(f.service.requests()[0]), QString("sort=" + sort + "&page=1"));
        QCOMPARE(shape(*thread), QStringLiteral("5[6]"));

        await(thread->add(QStringLiteral("Привет"), std::nullopt));
        await(thread->add(QStringLiteral("Ответ"), 5));
        const auto posts = f.service.requestsTo("POST", path);
        QCOMPARE(posts.size(), 2);
        // A root is sent without any "parent_id" key, not with a null one.
        QCOMPARE(QString::fromUtf8(posts[0].body), QStringLiteral("{\"body\":\"Привет\"}"));
        QCOMPARE(QString::fromUtf8(posts[1].body), QStringLiteral("{\"body\":\"Ответ\",\"parent_id\":5}"));

        // A post's comments are counted on the cached post itself: 3 and two added make 5, with no
        // bump kept beside it. The other kinds have no such record here, so their bump goes to 2
        // and the post stays at 3. Counting in both places would double the change.
        if (source.kind == CommentsSource::Kind::post) {
            QCOMPARE(f.cache->find(42)->commentsCount, 5);
            QCOMPARE(f.bumps->value(source), 0);
        } else {
            QCOMPARE(f.bumps->value(source), 2);
            QCOMPARE(f.cache->find(42)->commentsCount, 3);
        }
    }

    // Sources key the threads (a map and a hash): equal only when kind, id
    // and slug are.
    void sourcesNameTheirThreads()
    {
        // Neighbouring entries differ in one part: the kind at the same id, or the slug at the
        // same kind and id. A comparison that left out one of these would find two entries equal.
        const QList<CommentsSource> sources{CommentsSource::post(1), CommentsSource::photo(1), CommentsSource::reel(1),
                                            CommentsSource::discussion("walks", 1), CommentsSource::discussion("club", 1),
                                            CommentsSource::article("walks"), CommentsSource::article("club")};
        for (qsizetype i = 0; i < sources.size(); ++i) {
            for (qsizetype j = 0; j < sources.size(); ++j) {
                QCOMPARE(sources[i] == sources[j], i == j);
                // The ordering has to agree with ==, or a map would merge threads that a hash
                // keeps apart.
                QCOMPARE((sources[i] <=> sources[j]) == 0, i == j);
            }
            // Equal sources must hash alike, which a copy shows. Different sources may collide, so
            // that is not tested.
            QCOMPARE(qHash(sources[i]), qHash(CommentsSource(sources[i])));
        }
        QCOMPARE(CommentsSource::discussion("walks", 3).toString(), QStringLiteral("discussion:walks3"));
        QCOMPARE(CommentsSource::post(42).toString(), QStringLiteral("post:42"));
        QCOMPARE(CommentsSource::post(42).postId(), 42);
        // The same number under another kind is no post id, so a photo's comments cannot move the
        // count of post 42.
        QVERIFY(!CommentsSource::photo(42).postId());
        QCOMPARE(CommentsSource::discussion("walks", 3).discussionId(), 3);
    }

    // A post that is not cached keeps no count of its own here either.
    void anUncachedPostIsLeftAlone()
    {
        CommentsFixture f;
        // The report neither creates a cache entry for the post nor parks the change as a bump: a
        // post's count lives in the cache or nowhere.
        f.bumps->report(CommentsSource::post(9), CountMoves::sent(), 1);
        QVERIFY(!f.cache->contains(9));
        QCOMPARE(f.bumps->value(CommentsSource::post(9)), 0);
    }

    // A view names its thread by words; only the known kinds make one, each
    // with the key it takes.
    void threadsByName_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("made");
        QTest::newRow("post") << "post" << "post:4";
        QTest::newRow("discussion") << "discussion" << "discussion:walks4";
        QTest::newRow("article: the slug alone") << "article" << "article:walks";
        QTest::newRow("unknown") << "story" << "";
        QTest::newRow("empty") << "" << "";
    }

    void threadsByName()
    {
        QFETCH(QString, kind);
        QFETCH(QString, made);
        // Both keys are offered each time and the kind takes what it uses: a post drops the slug,
        // an article drops the 4, a discussion keeps both.
        const auto source = CommentsSource::fromName(kind, 4, QStringLiteral("walks"));
        // No source reads as an empty string, which is what the rows with unknown kinds expect.
        QCOMPARE(source ? source->toString() : QString(), made);
        if (source)
            QCOMPARE(source->kindName(), kind);
    }

    void anEmptyThreadLoadsEmpty()
    {
        CommentsFixture f;
        auto thread = f.loaded(CommentsSource::post(1), commentPage(Json::array()));
        const CommentsState state = thread->state();
        // An empty answer still counts as loaded; `loaded` and not the number of comments tells a
        // thread with no comments from one still on its way.
        QVERIFY(state.loaded && !state.error && state.comments.isEmpty());
        QCOMPARE(state.meta.total, 0);
    }

    void nextPagesSkipRootsAlreadyListed()
    {
        CommentsFixture f;
        const CommentsSource source = CommentsSource::post(1);
        auto thread = f.loaded(source, commentPageOf({3, 2}, 1, 3, 6));
        // New comments moved the pages: page 2 repeats a root.
        FakeResponse page2 = FakeResponse::ok(commentPageOf({2, 1}, 2, 3, 7));
        // Keeps the page out long enough for the second loadMore() to overlap the first.
        page2.delayMs = 100;
        f.service.on("GET", source.path(), page2);
        thread->loadMore();
        // The flag is set within the call, before any answer. That is what turns the second call
        // away.
        QVERIFY(thread->state().isLoadingMore);
        thread->loadMore(); // a second call while one runs asks nothing
        QTRY_VERIFY(idle(*thread));
        // loaded() has cleared the log, so the first page is not among these requests.
        QCOMPARE(f.service.requests().size(), 1);
        QCOMPARE(queryOf(f.service.requests()[0]), QStringLiteral("sort=new&page=2"));
        // Page 2 brings [2, 1] to a list of [3, 2]: 2 is there already and is skipped, 1 goes to
        // the end.
        QCOMPARE(idsOf(thread->state().comments), (QList<qint64>{3, 2, 1}));
        // The total comes from the latest page, 7 in place of the first page's 6.
        QCOMPARE(thread->state().meta.total, 7);

        // A failed page changes nothing and leaves no trace; the next call
        // asks for the same page again.
        f.service.on("GET", source.path(), FakeResponse::withStatus(500));
        thread->loadMore();
        QTRY_VERIFY(idle(*thread));
        QVERIFY(!thread->state().error);
        // The page number moves on success alone. Had the failure raised it to 3, the next call
        // would ask for page 4 and page 3 would never be read.
        QCOMPARE(thread->state().meta.currentPage, 2);
        f.service.on("GET", source.path(), FakeResponse::ok(commentPageOf({0}, 3, 3, 7)));
        thread->loadMore();
        QTRY_COMPARE(idsOf(thread->state().comments), (QList<qint64>{3, 2, 1, 0}));
        QCOMPARE(queryOf(f.service.requests().last()), QStringLiteral("sort=new&page=3"));

        // At the end nothing more is asked for.
        f.service.clearLog();
        thread->loadMore();
        // Time for a stray request to show up before the log is read.
        QTest::qWait(50);
        QCOMPARE(f.service.requests().size(), 0);
    }

    // The first page is slow; the user picks another order meanwhile. The
    // newest order's answer stands, and the old one is dropped on arrival.
    void theNewestOrderWins()
    {
        CommentsFixture f;
        const CommentsSource source = CommentsSource::photo(3);
        // The answers differ in their ids, total and number of pages, so a stale answer would show
        // in each part of the state.
        f.service.on("GET", source.path(), [](const LoggedRequest &request) {
            if (request.queryValue("sort") == QLatin1String("new")) {
                FakeResponse slow = FakeResponse::ok(commentPageOf({1, 2}, 1, 1, 2));
                slow.delayMs = 400;
                return slow;
            }
            return FakeResponse::ok(commentPageOf({9, 8, 7}, 1, 2, 30));
        });
        auto thread = f.thread(source);
        // The first request has to be at the service before the order changes; otherwise there
        // would be no old answer to drop.
        QTRY_COMPARE(f.service.requests().size(), 1);
        thread->setSort(QStringLiteral("top"));
        // The order changes at once, ahead of the comments that follow it.
        QCOMPARE(thread->state().sort, QStringLiteral("top"));
        QTRY_VERIFY(idle(*thread));
        QCOMPARE(idsOf(thread->state().comments), (QList<qint64>{9, 8, 7}));

        // Longer than the 400 ms delay of the first answer, so that it has arrived by now and had
        // its chance to overwrite the list.
        QTest::qWait(600);
        QCOMPARE(f.service.requests().size(), 2);
        const CommentsState state = thread->state();
        QCOMPARE(idsOf(state.comments), (QList<qint64>{9, 8, 7}));
        QCOMPARE(state.meta.total, 30);
        // Page 1 of 2 belongs to the new order. The dropped answer was page 1 of 1 and would have
        // ended the paging.
        QVERIFY(state.hasMore());
        QCOMPARE(state.sort, QStringLiteral("top"));

        // The same order again asks nothing.
        thread->setSort(QStringLiteral("top"));
        QTest::qWait(50);
        QCOMPARE(f.service.requests().size(), 2);
    }

    // A failed reload in another order keeps the comments shown, with its
    // failure in the state (the panel shows failures only before a first
    // page); a retry brings the new order.
    void aFailedReloadInAnotherOrderKeepsTheComments()
    {
        CommentsFixture f;
        const CommentsSource source = CommentsSource::post(1);
        auto thread = f.loaded(source, commentPageOf({3, 2, 1}));
        f.service.on("GET", source.path(), FakeResponse::withStatus(503, Json{{"message", "Сервис недоступен."}}));
        thread->setSort(QStringLiteral("old"));
        // Still listed right after the change of order, before any answer: a reload does not blank
        // the thread first.
        QCOMPARE(idsOf(thread->state().comments), (QList<qint64>{3, 2, 1}));
        QTRY_VERIFY(thread->state().error);
        CommentsState state = thread->state();
        QCOMPARE(state.error->message, QStringLiteral("Сервис недоступен."));
        QCOMPARE(idsOf(state.comments), (QList<qint64>{3, 2, 1}));
        QVERIFY(state.loaded);
        // The chosen order stays although the comments shown are in the earlier one, so the retry
        // asks for the order the user picked.
        QCOMPARE(state.sort, QStringLiteral("old"));

        f.service.on("GET", source.path(), FakeResponse::ok(commentPageOf({1, 2, 3})));
        thread->load();
        // Starting a load clears the earlier failure at once, not when the answer arrives.
        QVERIFY(!thread->state().error);
        QTRY_VERIFY(idle(*thread));
        QCOMPARE(idsOf(thread->state().comments), (QList<qint64>{1, 2, 3}));
        QCOMPARE(queryOf(f.service.requests().last()), QStringLiteral("sort=old&page=1"));
    }

    // Where a new comment lands, what happens to the total (it counts the
    // roots) and to the owner's count (every comment).
    void aNewCommentLands_data()
    {
        // Parent 0 stands for a new root. The thread starts as "1[2,3] 4" with a total of 2. A
        // root makes it 3 and goes in front in "new" order alone, to the end in the others. A
        // reply goes last under its root and leaves 2. A reply whose root is not listed shows
        // nowhere.
        QTest::addColumn<QString>("sort");
        QTest::addColumn<qint64>("parent");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<qint64>("total");
        QTest::newRow("root, newest first") << "new" << qint64(0) << "50 1[2,3] 4" << qint64(3);
        QTest::newRow("root, oldest first") << "old" << qint64(0) << "1[2,3] 4 50" << qint64(3);
        QTest::newRow("root, most liked first") << "top" << qint64(0) << "1[2,3] 4 50" << qint64(3);
        QTest::newRow("reply, whatever the order") << "new" << qint64(1) << "1[2,3,50] 4" << qint64(2);
        QTest::newRow("reply to a root not loaded") << "old" << qint64(9) << "1[2,3] 4" << qint64(2);
    }

    void aNewCommentLands()
    {
        QFETCH(QString, sort);
        QFETCH(qint64, parent);
        QFETCH(QString, shape);
        QFETCH(qint64, total);
        CommentsFixture f;
        const CommentsSource source = CommentsSource::reel(5);
        f.service.on("GET", source.path(),
                     FakeResponse::ok(commentPage(Json::array({rootWithReplies(1, {2, 3}), commentJson(4)}))));
        f.service.on("POST", source.path(), created(commentJson(50, parent ? Json{{"parent_id", parent}} : Json::object())));
        auto thread = f.thread(source);
        // Called while the first load may still be out. For "old" and "top" it is overtaken by a
        // load in the new order, so the wait below asks for a loaded thread with nothing running.
        thread->setSort(sort);
        QTRY_VERIFY(thread->state().loaded && idle(*thread));

        const Comment made = await(thread->add(QStringLiteral("Новый"), parent ? std::optional<qint64>(parent) : std::nullopt));
        QCOMPARE(made.id, 50);
        // The fetched `shape` hides the helper of the same name, so the call has to name the outer
        // scope.
        QCOMPARE(::shape(*thread), shape);
        QCOMPARE(thread->state().meta.total, total);
        // One more comment in each row, also for the reply that has no place in the list: the
        // owner's count does not depend on what is loaded.
        QCOMPARE(f.bumps->value(source), 1);
    }

    // A reload around a root's addition or deletion counts the change once,
    // as the rows show it: asked before the change's request goes out, it
    // is answered without the change, which the total keeps; asked while
    // the request is out or after its answer, it is answered by a service
    // that made it and counts it already; landing before or after the
    // change's answer alike.
    void aReloadAroundAChangeCountsItOnce_data()
    {
        QTest::addColumn<bool>("adds");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("loadLandsFirst");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<qint64>("total");
        // Gives five rows for each change: two moments of asking by two orders of landing, and one
        // reload asked after the answer, where the landing order has no meaning. From "3 2 1" with
        // a total of 3, adding 50 ends in 4 and deleting 1 ends in 2.
        for (const bool adds : {true, false}) {
            const char *change = adds ? "added" : "deleted";
            const QString shape = adds ? QStringLiteral("50 3 2 1") : QStringLiteral("3 2");
            const qint64 total = adds ? 4 : 2;
            for (const char *asked : {"before", "while out"}) {
                for (const bool first : {true, false})
                    QTest::addRow("%s; asked %s, lands %s", change, asked, first ? "first" : "last")
                        << adds << QString::fromLatin1(asked) << first << shape << total;
            }
            QTest::addRow("%s; asked after", change) << adds << QStringLiteral("after") << false << shape << total;
        }
    }
    void aReloadAroundAChangeCountsItOnce()
    {
        QFETCH(bool, adds);
        QFETCH(QString, asked);
        QFETCH(bool, loadLandsFirst);
        QFETCH(QString, shape);
        QFETCH(qint64, total);
        CommentsFixture f;
        const CommentsSource source = CommentsSource::post(1);
        // The log is cleared here, so the waits below can count requests from one.
        auto thread = f.loaded(source, commentPageOf({3, 2, 1}, 1, 1, 3));
        const QString changePath = adds ? source.path() : QStringLiteral("/comments/1");
        const char *changeMethod = adds ? "POST" : "DELETE";
        FakeResponse changed = adds ? created(commentJson(50)) : FakeResponse::withStatus(204);
        // The delays fix the order of landing whichever request goes out first: 600 ms against 0
        // when the reload lands first, 100 ms against 500 when it lands last.
        changed.delayMs = loadLandsFirst ? 600 : 100;
        f.service.on(changeMethod, changePath, changed);
        // The service's list as it is when the reload reaches it.
        const bool before = asked == QLatin1String("before");
        FakeResponse reloaded = FakeResponse::ok(before ? commentPageOf({3, 2, 1}, 1, 1, 3)
                                                 : adds ? commentPageOf({50, 3, 2, 1}, 1, 1, 4)
                                                        : commentPageOf({3, 2}, 1, 1, 2));
        reloaded.delayMs = loadLandsFirst ? 0 : 500;
        f.service.on("GET", source.path(), reloaded);
        // The two changes give jobs of different types, so both are returned and just one is set.
        // The request goes out when this is called, not when the job is awaited. The last root is
        // comment 1, the one whose path is served above.
        const auto change = [&] {
            std::optional<Job<Comment>> adding;
            std::optional<Job<void>> deleting;
            if (adds)
                adding.emplace(thread->add(QStringLiteral("Новый"), std::nullopt));
            else
                deleting.emplace(thread->remove(thread->state().comments.last()));
            return std::pair(std::move(adding), std::move(deleting));
        };
        if (before) {
            thread->load();
            // The reload must have reached the service before the change starts, or its answer
            // without the change would be wrong.
            QTRY_COMPARE(f.service.count("GET", source.path()), 1);
        }
        auto [adding, deleting] = change();
        QTRY_COMPARE(f.service.count(changeMethod, changePath), 1);
        if (asked == QLatin1String("while out"))
            thread->load();
        if (loadLandsFirst) {
            QTRY_VERIFY(idle(*thread));
            // The reload has landed and the change is still unanswered. Asked before, it brings
            // the plain 3. Asked while out, its total holds the change already: 4 when adding, 2
            // when deleting.
            QCOMPARE(thread->state().meta.total, before ? 3 : total);
        }
        if (adding)
            await(std::move(*adding));
        else
            await(std::move(*deleting));
        // The change's own answer must not count a second time: after a reload that brought 4, the
        // total stays 4 and does not become 5.
        QCOMPARE(thread->state().meta.total, total);
        if (asked == QLatin1String("after"))
            thread->load();
        // A reload asked before the change but landing last brings "3 2 1" and a total of 3. The
        // thread has to apply the change over it: 50 back in front and 4, or 1 taken out and 2.
        QTRY_VERIFY(idle(*thread));
        QCOMPARE(::shape(*thread), shape);
        QCOMPARE(thread->state().meta.total, total);
    }

    void anEditReplacesTheComment_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("shape");
        QTest::newRow("a reply") << qint64(3) << "1[2,3]";
        // The service's record whole, with the replies it carries.
        QTest::newRow("a root") << qint64(1) << "1[2]";
    }

    void anEditReplacesTheComment()
    {
        QFETCH(qint64, id);
        QFETCH(QString, shape);
        CommentsFixture f;
        auto thread = f.loaded(CommentsSource::post(1), commentPage(Json::array({rootWithReplies(1, {2, 3})})));
        // The answer for the root carries reply 2 alone, so "1[2,3]" has to become "1[2]": the
        // record is replaced whole and the old replies are not merged in. The reply's answer names
        // its parent and keeps its place.
        Json answer = id == 1 ? rootWithReplies(1, {2}) : commentJson(id, Json{{"parent_id", 1}});
        answer["body"] = "Исправлено";
        answer["edited"] = true;
        f.service.on("PATCH", QStringLiteral("/comments/%1").arg(id), created(answer));

        await(thread->update(id, QStringLiteral("Исправлено")));
        QCOMPARE(QString::fromUtf8(f.service.requests().last().body), QStringLiteral("{\"body\":\"Исправлено\"}"));
        QCOMPARE(::shape(*thread), shape);
        QCOMPARE(listed(*thread, id).body, QStringLiteral("Исправлено"));
        QVERIFY(listed(*thread, id).edited);
        // An edit adds and removes nothing, so no count moves.
        QCOMPARE(f.bumps->value(CommentsSource::post(1)), 0);
    }

    // A root takes its replies with it; the panel's total counts the roots.
    void deletingLowersTheCounts_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("postCount");
        // The post starts with 10 comments, the panel with 2 roots. Deleting root 1 takes 1 + 3
        // replies off the post, leaving 6, and one root off the total. Deleting reply 3 takes 1
        // off the post, leaving 9, and the total stays 2.
        QTest::newRow("a root with three replies") << qint64(1) << "5" << qint64(1) << qint64(6);
        QTest::newRow("a reply") << qint64(3) << "1[2,4] 5" << qint64(2) << qint64(9);
    }

    void deletingLowersTheCounts()
    {
        QFETCH(qint64, id);
        QFETCH(QString, shape);
        QFETCH(qint64, total);
        QFETCH(qint64, postCount);
        CommentsFixture f;
        f.put(Post::fromJson(postJson(1, Json{{"comments_count", 10}})));
        auto thread = f.loaded(CommentsSource::post(1),
                               commentPage(Json::array({rootWithReplies(1, {2, 3, 4}), commentJson(5)})));
        f.service.on("DELETE", QStringLiteral("/comments/%1").arg(id), FakeResponse::withStatus(204));

        // The whole comment is passed, not its id, and taken from the thread just before, so it
        // carries the replies that go with it.
        await(thread->remove(listed(*thread, id)));
        QCOMPARE(f.service.requests().last().method, QStringLiteral("DELETE"));
        QCOMPARE(::shape(*thread), shape);
        QCOMPARE(thread->state().meta.total, total);
        QCOMPARE(f.cache->find(1)->commentsCount, postCount);
    }

    void aCountNeverGoesBelowNothing()
    {
        CommentsFixture f;
        f.put(Post::fromJson(postJson(1, Json{{"comments_count", 1}})));
        // The counts are lower than what is listed: the post claims 1 comment and the page a total
        // of 0, while a root with two replies is there. Deleting it would give 1 - 3 = -2 and 0 -
        // 1 = -1; both must stop at 0.
        auto thread = f.loaded(CommentsSource::post(1), commentPage(Json::array({rootWithReplies(1, {2, 3})}), 1, 1, 0));
        f.service.on("DELETE", "/comments/1", FakeResponse::withStatus(204));
        await(thread->remove(listed(*thread, 1)));
        QCOMPARE(f.cache->find(1)->commentsCount, 0);
        QCOMPARE(thread->state().meta.total, 0);
    }

    // A refused write leaves the thread and every count as they were and
    // tells the caller.
    void aRefusedWriteChangesNothing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("new root") << "add";
        QTest::newRow("reply") << "reply";
        QTest::newRow("edit") << "update";
        QTest::newRow("delete") << "remove";
    }

    void aRefusedWriteChangesNothing()
    {
        QFETCH(QString, operation);
        CommentsFixture f;
        const CommentsSource source = CommentsSource::photo(2);
        auto thread = f.loaded(source, commentPage(Json::array({rootWithReplies(1, {2})})));
        // A copy of the whole state, compared below with what is left after the refusal.
        const CommentsState before = thread->state();
        f.service.on("POST", source.path(), refused());
        // The ":id" pattern answers for any comment, so the edit of reply 2 and the deletion of
        // root 1 are both refused.
        f.service.on("PATCH", "/comments/:id", refused());
        f.service.on("DELETE", "/comments/:id", refused());

        std::optional<ApiException> error;
        if (operation == QLatin1String("add"))
            error = awaitFailure<ApiException>(thread->add(QStringLiteral("Текст"), std::nullopt));
        else if (operation == QLatin1String("reply"))
            error = awaitFailure<ApiException>(thread->add(QStringLiteral("Текст"), 1));
        else if (operation == QLatin1String("update"))
            error = awaitFailure<ApiException>(thread->update(2, QStringLiteral("Текст")));
        else
            error = awaitFailure<ApiException>(thread->remove(listed(*thread, 1)));
        QVERIFY(error);
        QCOMPARE(error->message, QStringLiteral("Комментарий слишком длинный."));
        // One request in all: a refused write is neither sent again nor followed by a reload.
        QCOMPARE(f.service.requests().size(), 1);
        QCOMPARE(thread->state().comments, before.comments);
        QCOMPARE(thread->state().meta, before.meta);
        QCOMPARE(f.bumps->value(source), 0);
    }

    // A reaction shows before the service answers, then takes the service's
    // numbers.
    void aReactionShowsAtOnce_data()
    {
        // The first three columns are the comment as loaded, the next three the tap and the
        // request it must send, the last three what shows before the answer.
        QTest::addColumn<bool>("liked");
        QTest::addColumn<QString>("mine");
        QTest::addColumn<qint64>("likes");
        QTest::addColumn<QString>("emoji"); // empty: the quick reaction
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("shownLiked");
        QTest::addColumn<QString>("shownMine");
        QTest::addColumn<qint64>("shownLikes");
        // The quick reaction shows as a heart but is sent as an empty object: the emoji is not
        // named in the request.
        QTest::newRow("heart on") << false << "" << qint64(2) << "" << "POST" << "{}" << true << heart << qint64(3);
        QTest::newRow("heart off") << true << heart << qint64(2) << "" << "DELETE" << "" << false << "" << qint64(1);
        // Changing the emoji replaces the viewer's own like, so the number stays 2.
        QTest::newRow("another emoji") << true << heart << qint64(2) << fire << "POST"
                                       << "{\"emoji\":\"" + fire + "\"}" << true << fire << qint64(2);
        QTest::newRow("an emoji on nothing") << false << "" << qint64(0) << fire << "POST"
                                             << "{\"emoji\":\"" + fire + "\"}" << true << fire << qint64(1);
        // Choosing the emoji already set counts as taking it back: a DELETE with no body, and 4
        // likes become 3.
        QTest::newRow("the own emoji again takes it back")
            << true << fire << qint64(4) << fire << "DELETE" << "" << false << "" << qint64(3);
        // The service may send a like of one's own with a count of 0. Taking it back stays at 0
        // and does not show -1.
        QTest::newRow("nothing to take back at zero")
            << true << heart << qint64(0) << "" << "DELETE" << "" << false << "" << qint64(0);
    }

    void aReactionShowsAtOnce()
    {
        QFETCH(bool, liked);
        QFETCH(QString, mine);
        QFETCH(qint64, likes);
        QFETCH(QString, emoji);
        QFETCH(QString, method);
        QFETCH(QString, body);
        QFETCH(bool, shownLiked);
        QFETCH(QString, shownMine);
        QFETCH(qint64, shownLikes);
        CommentsFixture f;
        // The reaction goes on a reply, so the change has to find a comment nested under a root.
        Json reply = commentJson(2, Json{{"parent_id", 1}, {"liked", liked}, {"likes_count", likes}});
        if (!mine.isEmpty())
            reply["my_reaction"] = mine.toStdString();
        Json root = commentJson(1);
        root["replies"] = Json::array({reply});
        auto thread = f.loaded(CommentsSource::post(1), commentPage(Json::array({root})));
        // 40 is none of the numbers shown beforehand, so the last check passes just when the
        // service's count has replaced the guess.
        FakeResponse answer = reactionAnswer(shownMine.isEmpty() ? std::nullopt : std::optional<QString>(shownMine), 40);
        answer.delayMs = 200;
        f.service.on(method, "/comments/2/reactions", answer);

        const Comment before = listed(*thread, 2);
        auto job = emoji.isEmpty() ? thread->toggleLike(before) : thread->react(before, emoji);
        // Read right after the call, with no event loop in between: the change has to be made
        // before the call returns.
        Comment shown = listed(*thread, 2);
        QCOMPARE(shown.liked, shownLiked);
        QCOMPARE(shown.myReactionOrEmpty(), shownMine);
        QCOMPARE(shown.likesCount, shownLikes);
        // The counts per emoji are not guessed; until the answer they stay as loaded.
        QCOMPARE(shown.reactions, before.reactions);

        await(std::move(job));
        QCOMPARE(f.service.requests().size(), 1);
        QCOMPARE(f.service.requests()[0].method, method);
        QCOMPARE(QString::fromUtf8(f.service.requests()[0].body), body);
        shown = listed(*thread, 2);
        QCOMPARE(shown.liked, shownLiked);
        QCOMPARE(shown.myReactionOrEmpty(), shownMine);
        QCOMPARE(shown.likesCount, 40);
    }

    // Refused, the reaction goes back to what the tap saw; only the
    // reaction's fields move.
    void aRefusedReactionGoesBack()
    {
        CommentsFixture f;
        auto thread = f.loaded(CommentsSource::post(1),
                               commentPage(Json::array({commentJson(1, Json{{"likes_count", 5}, {"liked", true},
                                                                            {"my_reaction", "👍"}})})));
        f.service.on("POST", "/comments/1/reactions", FakeResponse::withStatus(429));
        // A copy from before the tap. The comparison at the end is on the whole comment: 👍 and 5
        // likes have to be back, and nothing else may have moved.
        const Comment before = listed(*thread, 1);
        auto job = thread->react(before, fire);
        QCOMPARE(listed(*thread, 1).myReactionOrEmpty(), fire);
        const auto error = awaitFailure<ApiException>(std::move(job));
        QVERIFY(error);
        QCOMPARE(error->statusCode, 429);
        QCOMPARE(listed(*thread, 1), before);
    }

    // Taps on a comment's reaction reach the service one after another, so
    // the comment ends as the last tap asked however the answers would land;
    // a refused tap moves back only itself, over the likes a reload brought
    // meanwhile.
    void reactionTapsGoInTurn_data() { reactionTapRows(); }

    void reactionTapsGoInTurn()
    {
        QFETCH(QStringList, taps);
        QFETCH(int, failing);
        QFETCH(bool, refresh);
        QFETCH(QString, shown);
        QFETCH(QString, serviceHas);
        CommentsFixture f;
        const CommentsSource source = CommentsSource::post(1);
        auto thread = f.loaded(source, commentPage(Json::array({commentJson(1, Json{{"likes_count", 2}})})));
        // One object answers both POST and DELETE, so it follows the reaction across the taps and
        // holds what the service ends up with. It has to stay alive until the last tap is
        // answered.
        ReactingService reactions{.failing = failing};
        f.service.on("POST", "/comments/1/reactions", reactions.handler());
        f.service.on("DELETE", "/comments/1/reactions", reactions.handler());

        std::vector<Job<void>> jobs;
        for (const QString &emoji : taps) {
            // Read again for each tap, so a tap works from what the one before it left on screen.
            // The jobs are collected and not awaited here, so the taps overlap.
            const Comment comment = listed(*thread, 1);
            jobs.push_back(emoji.isEmpty() ? thread->toggleLike(comment) : thread->react(comment, emoji));
        }
        if (refresh) {
            f.service.on("GET", source.path(),
                         FakeResponse::ok(commentPage(Json::array({commentJson(1, Json{{"likes_count", 7}})}))));
            thread->load();
            // The reloaded likes have to be in the thread before the taps are settled; a refusal
            // arriving later must leave the 7 in place.
            QTRY_COMPARE(listed(*thread, 1).likesCount, qint64(7));
        }
        QVERIFY(settleTaps(std::move(jobs), failing));
        QCOMPARE(reactionShown(listed(*thread, 1)), shown);
        // No reaction on the service reads as an empty string, as in the rows.
        QCOMPARE(reactions.mine.value_or(QString()), serviceHas);
    }

    // The requests on one comment, whichever thread holds it.
    void oneCommentsRequests()
    {
        // Goes to the repository directly and builds no thread: a comment's reactions are
        // addressed by its id alone. The second argument is the page, sent as "page=2".
        CommentsFixture f;
        f.service.on("GET", "/comments/5/reactions",
                     FakeResponse::ok(Json{{"data", {{{"emoji", "👍"}, {"user", {{"id", 3}, {"name", "Оля"}}}}}},
                                           {"meta", {{"current_page", 2}, {"last_page", 2}, {"total", 16}}}}));
        const auto page = await(f.comments->reactors(5, 2));
        QCOMPARE(queryOf(f.service.requests().last()), QStringLiteral("page=2"));
        QCOMPARE(page.data.size(), 1);
        QCOMPARE(page.data[0].user.name, QStringLiteral("Оля"));
        QCOMPARE(page.meta.total, 16);
    }
};

// Needs an event loop for the requests and timers but no window, so the test runs without a GUI
// application.
QTEST_GUILESS_MAIN(TestComments)
#include "tst_comments.moc"
