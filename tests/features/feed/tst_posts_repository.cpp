// What each posts and engagement request sends, as the fake service records
// it, and how the answers are read.
#include "feed_fixture.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace pelm;
using namespace pelm::testing;

namespace {

using Call = std::function<QCoro::Task<void>(FeedFixture &)>;

// Every answer any request of this kind may need: a post (or poll) under
// "data", a count and a reaction state.
Json anyAnswer()
{
    // One answer fits calls that read different things from it: show() takes the post under "data"
    // and feedNewCount() takes "count". A request added to the table below that needs another
    // field needs it here too.
    return Json{{"data", postJson(1)}, {"count", 4}, {"my_reaction", "👍"}, {"likes_count", 2}};
}

// Whether no part of the body names a content type.
bool untyped(const LoggedRequest &request)
{
    // Text fields are checked along with files, and one part with a type is enough to fail. A
    // request with no parts passes, so callers compare the list of parts as well.
    for (const MultipartPart &part : request.parts) {
        if (!part.contentType.isEmpty())
            return false;
    }
    return true;
}

} // namespace

// Qt Test keeps table cells as QVariant, so both types have to be known to the meta-type system
// before addColumn() and QFETCH can carry them. The macro must stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(pelm::PostDraft)

class TestPostsRepository : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this slot once, before the first test function, so the setting is in place
    // before any fixture sends a request.
    void initTestCase() { noProxy(); }

    // Qt Test pairs this slot with the test of the same name by the "_data" suffix and runs that
    // test once for each row. A row holds the call to make and the request it must produce.
    void requestsGoOutAsTheServiceExpects_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        // The JSON body, or empty for a request without one.
        QTest::addColumn<QByteArray>("body");

        // The calls return different types, so each lambda awaits its call and drops the result to
        // fit the one Call signature. The lambdas capture nothing, because a coroutine's captures
        // live in the closure and not in its frame; the fixture comes in as a parameter.
        auto row = [](const char *name, Call call, const char *method, const char *path, const char *query = "",
                      const char *body = "") {
            // Paths and queries are written percent-encoded and so are plain ASCII, which makes
            // fromLatin1() enough. The body stays a QByteArray because it holds raw UTF-8, such as
            // an emoji or Cyrillic text.
            QTest::newRow(name) << call << QString::fromLatin1(method) << QString::fromLatin1(path)
                                << QString::fromLatin1(query) << QByteArray(body);
        };
        row("show", [](FeedFixture &f) -> QCoro::Task<void> { co_await f.posts->show(5); }, "GET", "/posts/5");
        row("feed: scope before page", [](FeedFixture &f) -> QCoro::Task<void> { co_await f.posts->feed(2, "friends"); },
            "GET", "/feed", "scope=friends&page=2");
        // Names are encoded byte by byte from UTF-8: "а" is D0 B0 and "н" is D0 BD, so four
        // letters become eight escapes.
        row("user wall, Cyrillic name",
            [](FeedFixture &f) -> QCoro::Task<void> { co_await f.posts->userPosts(QStringLiteral("анна"), 1); }, "GET",
            "/users/%D0%B0%D0%BD%D0%BD%D0%B0/posts", "page=1");
        // The slash inside the name must become %2F so that the name stays one path segment. Left
        // bare, "/users/../me/posts" would resolve to "/me/posts", a different resource.
        row("user wall, name that climbs", [](FeedFixture &f) -> QCoro::Task<void> { co_await f.posts->userPosts("../me", 1); },
            "GET", "/users/..%2Fme/posts", "page=1");
        row("community wall", [](FeedFixture &f) -> QCoro::Task<void> { co_await f.posts->communityPosts("walks", 2); },
            "GET", "/communities/walks/posts", "page=2");
        row("suggested queue", [](FeedFixture &f) -> QCoro::Task<void> { co_await f.posts->suggested("a/b", 3); }, "GET",
            "/communities/a%2Fb/suggested", "page=3");
        row("tag, Cyrillic", [](FeedFixture &f) -> QCoro::Task<void> { co_await f.posts->tag(QStringLiteral("весна"), 1); },
            "GET", "/tags/%D0%B2%D0%B5%D1%81%D0%BD%D0%B0", "page=1");
        // A bare "#" would start the URL fragment and cut off the rest of the tag, so it goes as
        // %23. The space goes as %20, not as "+".
        row("tag with space and #", [](FeedFixture &f) -> QCoro::Task<void> { co_await f.posts->tag("a b#c", 1); }, "GET",
            "/tags/a%20b%23c", "page=1");
        row("hidden", [](FeedFixture &f) -> QCoro::Task<void> { co_await f.posts->hidden(1); }, "GET", "/me/hidden-posts",
            "page=1");
        row("scheduled", [](FeedFixture &f) -> QCoro::Task<void> { co_await f.posts->scheduled(2); }, "GET",
            "/posts/scheduled", "page=2");
        // The post repository shares the "/bookmarks" path with the engagement repository and
        // narrows it with type=post, in the singular. Search below uses the plural "posts".
        row("bookmarked posts", [](FeedFixture &f) -> QCoro::Task<void> { co_await f.posts->bookmarks(1); }, "GET",
            "/bookmarks", "type=post&page=1");
        row("delete", [](FeedFixture &f) -> QCoro::Task<void> { co_await f.posts->remove(5); }, "DELETE", "/posts/5");
        row("approve", [](FeedFixture &f) -> QCoro::Task<void> { co_await f.posts->approve(5); }, "POST", "/posts/5/approve");
        // Without an emoji the key is left out, not sent as null, yet a JSON object still goes
        // out. The expected "{}" is therefore different from an empty string, which means no body
        // at all.
        row("like", [](FeedFixture &f) -> QCoro::Task<void> { co_await f.posts->react(5, std::nullopt); }, "POST",
            "/posts/5/reactions", "", "{}");
        row("react with an emoji", [](FeedFixture &f) -> QCoro::Task<void> { co_await f.posts->react(5, QStringLiteral("😂")); },
            "POST", "/posts/5/reactions", "", "{\"emoji\":\"😂\"}");
        row("reactors", [](FeedFixture &f) -> QCoro::Task<void> { co_await f.posts->reactors(5, 2); }, "GET",
            "/posts/5/reactions", "page=2");
        row("bookmark", [](FeedFixture &f) -> QCoro::Task<void> { co_await f.posts->bookmark(5); }, "POST", "/posts/5/bookmark");
        row("unbookmark", [](FeedFixture &f) -> QCoro::Task<void> { co_await f.posts->unbookmark(5); }, "DELETE",
            "/posts/5/bookmark");
        row("repost", [](FeedFixture &f) -> QCoro::Task<void> { co_await f.posts->repost(5, QStringLiteral("Смотрите")); },
            "POST", "/posts/5/repost", "", "{\"comment\":\"Смотрите\"}");
        // A single choice goes as the number "option_id" and several as the array "option_ids".
        // The argument that is std::nullopt leaves no key behind.
        row("vote for one", [](FeedFixture &f) -> QCoro::Task<void> { co_await f.posts->vote(5, 3, std::nullopt); }, "POST",
            "/posts/5/poll/vote", "", "{\"option_id\":3}");
        row("vote for several",
            [](FeedFixture &f) -> QCoro::Task<void> {
                // The list is a local of the coroutine, so it stays alive in the frame until the
                // awaited vote is done.
                QList<qint64> both;
                both << 1 << 2;
                co_await f.posts->vote(5, std::nullopt, both);
            }, "POST",
            "/posts/5/poll/vote", "", "{\"option_ids\":[1,2]}");
        row("retract the vote", [](FeedFixture &f) -> QCoro::Task<void> { co_await f.posts->retractVote(5); }, "DELETE",
            "/posts/5/poll/vote");
        row("pin", [](FeedFixture &f) -> QCoro::Task<void> { co_await f.posts->pin(5); }, "POST", "/posts/5/pin");
        row("unpin", [](FeedFixture &f) -> QCoro::Task<void> { co_await f.posts->unpin(5); }, "DELETE", "/posts/5/pin");
        row("publish now", [](FeedFixture &f) -> QCoro::Task<void> { co_await f.posts->publishNow(5); }, "POST",
            "/posts/5/publish");
        row("hide", [](FeedFixture &f) -> QCoro::Task<void> { co_await f.posts->hide(5); }, "POST", "/posts/5/hide");
        row("unhide", [](FeedFixture &f) -> QCoro::Task<void> { co_await f.posts->unhide(5); }, "DELETE", "/posts/5/hide");
        row("unhide all", [](FeedFixture &f) -> QCoro::Task<void> { co_await f.posts->unhideAll(); }, "DELETE",
            "/me/hidden-posts");
        row("mute a user", [](FeedFixture &f) -> QCoro::Task<void> { co_await f.posts->muteUser(QStringLiteral("анна")); },
            "POST", "/users/%D0%B0%D0%BD%D0%BD%D0%B0/mute");
        row("unmute a user", [](FeedFixture &f) -> QCoro::Task<void> { co_await f.posts->unmuteUser("anna"); }, "DELETE",
            "/users/anna/mute");
        row("mute a community", [](FeedFixture &f) -> QCoro::Task<void> { co_await f.posts->muteCommunity("walks"); }, "POST",
            "/communities/walks/mute");
        row("unmute a community", [](FeedFixture &f) -> QCoro::Task<void> { co_await f.posts->unmuteCommunity("walks"); },
            "DELETE", "/communities/walks/mute");
        // An empty reason drops the "reason" key altogether. The arguments run id, reason, type,
        // while the body runs type, id, reason.
        row("report without a reason", [](FeedFixture &f) -> QCoro::Task<void> { co_await f.posts->report(5, "", "post"); },
            "POST", "/reports", "", "{\"type\":\"post\",\"id\":5}");
        row("report with a reason",
            [](FeedFixture &f) -> QCoro::Task<void> { co_await f.posts->report(5, QStringLiteral("Спам"), "comment"); }, "POST",
            "/reports", "", "{\"type\":\"comment\",\"id\":5,\"reason\":\"Спам\"}");
        // The ampersand in the search text must go as %26, or the server would read it as the
        // start of another parameter and search for "кот " alone.
        row("search: q, type, page",
            [](FeedFixture &f) -> QCoro::Task<void> { co_await f.posts->search(QStringLiteral("кот & пёс"), 2, "posts"); },
            "GET", "/search", "q=%D0%BA%D0%BE%D1%82%20%26%20%D0%BF%D1%91%D1%81&type=posts&page=2");
        // The call takes the scope first and the id second, the reverse of the order in the query.
        row("new-post count: since_id before scope",
            [](FeedFixture &f) -> QCoro::Task<void> { co_await f.posts->feedNewCount("all", 9); }, "GET", "/feed/new-count",
            "since_id=9&scope=all");

        row("bookmark an item", [](FeedFixture &f) -> QCoro::Task<void> { co_await f.engagement->bookmark("photo", 3); },
            "POST", "/bookmarks", "", "{\"type\":\"photo\",\"id\":3}");
        // The path is the same for every item, so only the body tells which bookmark to remove. A
        // post's own bookmark above is named by its path and needs no body.
        row("unbookmark an item: the body goes with the DELETE",
            [](FeedFixture &f) -> QCoro::Task<void> { co_await f.engagement->unbookmark("reel", 4); }, "DELETE", "/bookmarks",
            "", "{\"type\":\"reel\",\"id\":4}");
        row("bookmarks of a kind", [](FeedFixture &f) -> QCoro::Task<void> { co_await f.engagement->bookmarks("reel", 2); },
            "GET", "/bookmarks", "type=reel&page=2");
        row("react to a photo",
            [](FeedFixture &f) -> QCoro::Task<void> { co_await f.engagement->react(EngagementTarget::photo(3), std::nullopt); },
            "POST", "/photos/3/reactions", "", "{}");
        // An article is addressed by its slug where photos and reels use a number, so the slug is
        // escaped like a name: the slash in "мой/текст" becomes %2F.
        row("react to an article by its slug",
            [](FeedFixture &f) -> QCoro::Task<void> {
                co_await f.engagement->react(EngagementTarget::article(QStringLiteral("мой/текст")),
                                             QStringLiteral("👍"));
            },
            "POST", "/articles/%D0%BC%D0%BE%D0%B9%2F%D1%82%D0%B5%D0%BA%D1%81%D1%82/reactions", "",
            "{\"emoji\":\"👍\"}");
        row("reactors of a reel",
            [](FeedFixture &f) -> QCoro::Task<void> { co_await f.engagement->reactors(EngagementTarget::reel(4), 1); }, "GET",
            "/reels/4/reactions", "page=1");
        row("report an item", [](FeedFixture &f) -> QCoro::Task<void> { co_await f.engagement->report(3, "", "photo"); },
            "POST", "/reports", "", "{\"type\":\"photo\",\"id\":3}");
    }

    // Both the query and the body are compared as text, so a changed order of parameters or keys
    // fails a row even if the meaning is the same.
    void requestsGoOutAsTheServiceExpects()
    {
        QFETCH(Call, call);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QByteArray, body);
        FeedFixture f;
        f.service.on(method, path, FakeResponse::ok(anyAnswer()));
        // The task holds a reference to the fixture and runs code that belongs to the lambda in
        // "call", so both are locals that outlive the wait.
        await(call(f));

        // Exactly one request may go out: a repeat or an extra fetch fails the row. The check also
        // makes first() valid, since QCOMPARE leaves the function when it fails.
        QCOMPARE(f.service.requests().size(), 1);
        const LoggedRequest &request = f.service.requests().first();
        QCOMPARE(request.method, method);
        QCOMPARE(request.path, path);
        QCOMPARE(queryOf(request), query);
        // Each row must carry the bearer token, reads as well as writes.
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer tk"));
        // A row with no expected body requires that no bytes were sent at all, and the failure
        // message shows what was sent instead.
        if (body.isEmpty()) {
            QVERIFY2(request.body.isEmpty(), request.body.constData());
        } else {
            // The parsed body has to be present before it is dereferenced below.
            QVERIFY(request.json);
            QCOMPARE(QByteArray::fromStdString(request.json->dump()), body);
        }
    }

    // Each row gives a draft and the flat list of form parts it must turn into. Text parts read
    // "name=value" and file parts "name:filename=content"; repeated names such as
    // "poll[options][]" keep the order of the draft.
    void createSendsItsFormInOrder_data()
    {
        QTest::addColumn<PostDraft>("draft");
        QTest::addColumn<QStringList>("parts");

        PostDraft full;
        full.body = QStringLiteral("Привет");
        full.visibility = QStringLiteral("friends");
        full.scheduledAt = QStringLiteral("2026-05-01T09:00:00.000Z");
        full.communityId = 12;
        full.friendListId = 4;
        // The two flags are "multiple" and then "anonymous", and they travel as 1 and 0. This row
        // has them as true, false and the bare poll below as false, true, so swapping them would
        // show.
        full.poll = PollDraft{QStringLiteral("Куда?"), {QStringLiteral("В парк"), QStringLiteral("В кино")}, true, false,
                              QStringLiteral("ocean"), QStringLiteral("2026-05-08T00:00:00.000Z")};
        // The last three parts come from files that the draft does not name here; the test
        // attaches them itself when it sees a scheduled time.
        QTest::newRow("everything") << full
                                    << QStringList{"body=Привет", "visibility=friends",
                                                   "scheduled_at=2026-05-01T09:00:00.000Z", "community_id=12",
                                                   "friend_list_id=4", "poll[question]=Куда?",
                                                   "poll[options][]=В парк", "poll[options][]=В кино",
                                                   "poll[multiple]=1", "poll[anonymous]=0", "poll[background]=ocean",
                                                   "poll[closes_at]=2026-05-08T00:00:00.000Z",
                                                   "images[]:first.jpg=1", "images[]:второе.png=2", "video:clip.mp4=3"};

        // The friend list is set but the visibility is left at its default, so "friend_list_id"
        // must not appear among the parts.
        PostDraft everyone;
        everyone.body = QStringLiteral("Всем");
        everyone.friendListId = 4;
        everyone.poll = PollDraft{QStringLiteral("Да?"), {QStringLiteral("Да"), QStringLiteral("Нет")}, false, true,
                                  std::nullopt, std::nullopt};
        // The poll's background and closing time are std::nullopt, and their parts are left out
        // instead of being sent empty.
        QTest::newRow("a post for everyone keeps its friend list home; a bare poll")
            << everyone
            << QStringList{"body=Всем", "visibility=everyone", "poll[question]=Да?", "poll[options][]=Да",
                           "poll[options][]=Нет", "poll[multiple]=0", "poll[anonymous]=1"};

        QTest::newRow("an empty body is still sent") << PostDraft{} << QStringList{"body=", "visibility=everyone"};
    }

    void createSendsItsFormInOrder()
    {
        QFETCH(PostDraft, draft);
        QFETCH(QStringList, parts);
        FeedFixture f;
        // The answer has an id that appears nowhere in the draft, so getting 77 back shows that
        // the created post was read from the answer.
        f.service.on("POST", "/posts", FakeResponse::ok(Json{{"data", postJson(77)}}));
        QTemporaryDir dir;
        // The files stand in for what the full draft names.
        if (draft.scheduledAt) {
            // The temporary directory deletes its files when it goes out of scope, so it is
            // declared outside this block and lasts until the upload has finished. A new row that
            // sets scheduledAt gets these files too and must list them.
            draft.images = {UploadFile::fromPath(writeFile(dir, "first.jpg", "1")),
                            UploadFile::fromPath(writeFile(dir, "второе.png", "2"))};
            draft.video = UploadFile::fromPath(writeFile(dir, "clip.mp4", "3"));
        }
        const Post created = await(f.posts->create(draft));
        QCOMPARE(created.id, 77);
        const auto request = f.service.last("POST", "/posts");
        QVERIFY(request);
        // Lists are compared element by element, so the order of the parts counts as much as their
        // content.
        QCOMPARE(partsOf(*request), parts);
        QVERIFY2(untyped(*request), "a post's files carry no content type");
    }

    // An edit travels as a POST whose first part is "_method=PATCH". Ids of removed attachments
    // come before the new images, and empty lists add no parts.
    void updateGoesAsAPostThatSaysPatch_data()
    {
        QTest::addColumn<QStringList>("images");
        QTest::addColumn<QList<qint64>>("removed");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("text only") << QStringList{} << QList<qint64>{}
                                   << QStringList{"_method=PATCH", "body=  как есть  "};
        QTest::newRow("removals and new images")
            << QStringList{"new.jpg"} << QList<qint64>{31, 32}
            << QStringList{"_method=PATCH", "body=  как есть  ", "remove_attachment_ids[]=31",
                           "remove_attachment_ids[]=32", "images[]:new.jpg=new.jpg"};
    }

    void updateGoesAsAPostThatSaysPatch()
    {
        QFETCH(QStringList, images);
        QFETCH(QList<qint64>, removed);
        QFETCH(QStringList, parts);
        FeedFixture f;
        f.service.on("POST", "/posts/5", FakeResponse::ok(Json{{"data", postJson(5)}}));
        QTemporaryDir dir;
        QList<UploadFile> files;
        // Each file's content is its own name, which is why the expected part reads
        // "images[]:new.jpg=new.jpg".
        for (const QString &name : images)
            files << UploadFile::fromPath(writeFile(dir, name, name.toUtf8()));
        // The spaces around the text must arrive untouched: trimming them would make the "body"
        // part differ.
        await(f.posts->update(5, QStringLiteral("  как есть  "), files, removed));
        const auto request = f.service.last("POST", "/posts/5");
        QVERIFY(request);
        QCOMPARE(partsOf(*request), parts);
        QVERIFY2(untyped(*request), "a post's files carry no content type");
        // No true PATCH may be sent beside the POST.
        QCOMPARE(f.service.count("PATCH", "/posts/5"), 0);
    }

    // Three ways for an answer to lack a post: no bytes at all, valid JSON without "data", and
    // "data" holding a list where an object is needed.
    void answersWithoutAPostFailAsBroken_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no data") << QByteArray(R"({"id":5})");
        QTest::newRow("data is a list") << QByteArray(R"({"data":[{"id":5}]})");
    }

    void answersWithoutAPostFailAsBroken()
    {
        QFETCH(QByteArray, body);
        FeedFixture f;
        FakeResponse answer;
        // The bytes are set raw because an empty body is not a JSON value and could not be given
        // through a Json object.
        answer.raw = body;
        // The broken answer is registered for each path in turn, as every call below has its own;
        // show() is the one GET and is added after the loop.
        for (const char *path : {"/posts/5", "/posts/5/pin", "/posts/5/publish", "/posts/5/repost", "/posts/5/poll/vote"})
            f.service.on("POST", path, answer);
        f.service.on("GET", "/posts/5", answer);
        QVERIFY(awaitFailure<FormatError>(f.posts->show(5)));
        QVERIFY(awaitFailure<FormatError>(f.posts->pin(5)));
        QVERIFY(awaitFailure<FormatError>(f.posts->publishNow(5)));
        // The repost is made with an empty comment, as only the reading of the answer matters
        // here.
        QVERIFY(awaitFailure<FormatError>(f.posts->repost(5, {})));
        QVERIFY(awaitFailure<FormatError>(f.posts->vote(5, 1, std::nullopt)));
    }

    // Unlike the calls that must return a post, the count falls back to 0 when it is absent or
    // unreadable, and a number given as text still counts.
    void newPostCountReadsLeniently_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("count");
        QTest::newRow("a number") << QByteArray(R"({"count":5})") << 5;
        QTest::newRow("a number as text") << QByteArray(R"({"count":"7"})") << 7;
        QTest::newRow("not a number") << QByteArray(R"({"count":"много"})") << 0;
        QTest::newRow("absent") << QByteArray(R"({})") << 0;
        // 99999999999 does not fit a 32-bit int, so the result stops at the largest one,
        // 2147483647, and does not wrap round.
        QTest::newRow("beyond what a count holds") << QByteArray(R"({"count":99999999999})") << 2147483647;
        QTest::newRow("no body") << QByteArray() << 0;
    }

    void newPostCountReadsLeniently()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, count);
        FeedFixture f;
        FakeResponse answer;
        answer.raw = body;
        f.service.on("GET", "/feed/new-count", answer);
        QCOMPARE(await(f.posts->feedNewCount("all", 1)), count);
    }

    void pagesCarryTheirPostsAndMeta()
    {
        FeedFixture f;
        // Posts 3 and 2 on page 2 of 5: the posts keep the order of the answer, and since 2 is
        // below 5 there is more to load.
        f.service.on("GET", "/feed", FakeResponse::ok(pageJson({3, 2}, 2, 5)));
        const Paginated<Post> page = await(f.posts->feed(2, "all"));
        QCOMPARE(page.data.size(), 2);
        QCOMPARE(page.data[0].id, 3);
        QCOMPARE(page.meta.currentPage, 2);
        QVERIFY(page.hasMore());

        // One entry wraps a post and the other a photo, on a single page.
        f.service.on("GET", "/bookmarks",
                     FakeResponse::ok(Json{{"data", {{{"post", postJson(8)}}, {{"photo", {{"id", 2}}}}}},
                                           {"meta", {{"current_page", 1}, {"last_page", 1}}}}));
        const Paginated<Bookmark> bookmarks = await(f.posts->bookmarks(1));
        QCOMPARE(bookmarks.data.size(), 2);
        QCOMPARE(bookmarks.data[0].post->id, 8);
        // The photo entry is kept in the list with no post in it, so code that walks the bookmarks
        // has to check "post" before using it.
        QVERIFY(!bookmarks.data[1].post);
    }
};

// The guiless main creates a QCoreApplication, which gives the awaited calls an event loop without
// needing a display. The .moc include after it is required because the Q_OBJECT class is defined
// in a .cpp file.
QTEST_GUILESS_MAIN(TestPostsRepository)
#include "tst_posts_repository.moc"
