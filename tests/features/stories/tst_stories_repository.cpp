// The story requests against the fake service: what each one sends, the
// multipart form of a publication (its parts in order, only those that are
// given, the files streamed from disk), how the groups, a story and the
// viewers are read, and which answers fail.
#include "core/network/api_exception.h"
#include "core/network/upload_file.h"
#include "features/stories/data/stories_repository.h"
#include "support/fake_service.h"
#include "support/repository_fixture.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace pelm;
using namespace pelm::testing;

namespace {

using Fixture = RepositoryFixture<StoriesRepository>;
using Call = RepositoryCall<StoriesRepository>;

// Stands in as the answer wherever a test needs one story. Its background, "ocean", differs from
// the backgrounds the drafts send, so reading "ocean" back shows that the value came from the
// answer and not from the draft.
const Json storyAnswer{{"data", {{"id", 9}, {"type", "text"}, {"text", "Привет"}, {"background", "ocean"}}}};

// Every call by name, on story 9.
const QHash<QString, Call> &calls()
{
    // Built on the first call and shared by all rows afterwards, which is why a reference can be
    // returned. ignoreResult lets methods with different results fit the one Call type; the story
    // id and the arguments are fixed here, so the expected paths and bodies in requests_data()
    // must agree with them.
    static const QHash<QString, Call> all{
        {"feed", [](StoriesRepository &r) { return ignoreResult(r.feed()); }},
        {"view", [](StoriesRepository &r) { return ignoreResult(r.markViewed(9)); }},
        {"reply", [](StoriesRepository &r) { return ignoreResult(r.reply(9, QStringLiteral("Красиво!"))); }},
        {"react", [](StoriesRepository &r) { return ignoreResult(r.react(9, QStringLiteral("🔥"))); }},
        {"viewers", [](StoriesRepository &r) { return ignoreResult(r.viewers(9, 1)); }},
        {"viewers 3", [](StoriesRepository &r) { return ignoreResult(r.viewers(9, 3)); }},
        {"vote", [](StoriesRepository &r) { return ignoreResult(r.vote(9, 2)); }},
        {"delete", [](StoriesRepository &r) { return ignoreResult(r.deleteStory(9)); }},
    };
    return all;
}

} // namespace

// Qt Test runs each private slot as a test and feeds it, row by row, from the slot of the same
// name ending in _data. Tests build their own Fixture, and so do the separate rows, so request
// counts start from nothing.
class TestStoriesRepository : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    void requests_data()
    {
        // The column names and types must match the QFETCH lines in requests(). An empty query or
        // body is an expectation too: that part must be absent from the request.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("body");

        QTest::newRow("groups: no page asked for") << "feed" << "GET" << "/stories" << "" << "";
        QTest::newRow("viewed: no body") << "view" << "POST" << "/stories/9/view" << "" << "";
        QTest::newRow("reply") << "reply" << "POST" << "/stories/9/reply" << "" << R"({"body":"Красиво!"})";
        QTest::newRow("reaction") << "react" << "POST" << "/stories/9/react" << "" << R"({"emoji":"🔥"})";
        QTest::newRow("viewers, the first page is 1") << "viewers" << "GET" << "/stories/9/viewers" << "page=1" << "";
        QTest::newRow("viewers, the page given") << "viewers 3" << "GET" << "/stories/9/viewers" << "page=3" << "";
        // The index goes out as a JSON number: option 2 becomes {"choice":2}, without quotes
        // around the 2.
        QTest::newRow("vote: the option's index as a number")
            << "vote" << "POST" << "/stories/9/poll/vote" << "" << R"({"choice":2})";
        QTest::newRow("delete") << "delete" << "DELETE" << "/stories/9" << "" << "";
    }

    void requests()
    {
        QFETCH(QString, operation);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QString, body);
        Fixture f;
        // One answer serves all operations, although its "data" is an object and not a list. The
        // feed row still succeeds, because the groups then read as an empty list, as the "no list
        // in the page" row below also shows.
        f.service.on(method, path, FakeResponse::ok(storyAnswer));
        // For an unknown name value() would return a default-constructed Call, so a mistyped row
        // has to stop here before it is invoked.
        QVERIFY(calls().contains(operation));
        await(calls().value(operation)(*f.repository));
        // Exactly one request: an extra or repeated one fails the row, and first() below needs a
        // non-empty list.
        QCOMPARE(f.service.requests().size(), 1);
        const LoggedRequest &sent = f.service.requests().first();
        QCOMPARE(sent.method, method);
        QCOMPARE(sent.path, path);
        QCOMPARE(queryOf(sent), query);
        // The comparison is on the serialized text, so the value types count as well as the keys.
        // A request without JSON turns into an empty string and matches the rows with no body.
        QCOMPARE(sent.json ? QString::fromStdString(sent.json->dump()) : QString(), body);
        // An absent JSON value alone would not rule out a body of some other kind, so the raw
        // bytes are checked too.
        if (body.isEmpty())
            QVERIFY(sent.body.isEmpty());
    }

    // Only what the draft holds is sent, in the order text, background,
    // picture, video; an empty text is not sent at all.
    void publishSendsWhatTheDraftHolds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("background");
        QTest::addColumn<bool>("image");
        QTest::addColumn<bool>("video");
        // The expected parts as partsLine() writes them, separated by spaces: a plain field as
        // name=value, a file as name<filename.
        QTest::addColumn<QString>("expected");

        QTest::newRow("a text story") << "Привет" << "sunset" << false << false << "text=Привет background=sunset";
        QTest::newRow("a picture alone") << "" << "" << true << false << "image<закат.jpg";
        QTest::newRow("a picture with a caption") << "Вечер" << "" << true << false << "text=Вечер image<закат.jpg";
        QTest::newRow("a video") << "" << "" << false << true << "video<прогулка.mp4";
        QTest::newRow("an empty text is left out") << "" << "night" << false << false << "background=night";
    }

    void publishSendsWhatTheDraftHolds()
    {
        QFETCH(QString, text);
        QFETCH(QString, background);
        QFETCH(bool, image);
        QFETCH(bool, video);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        // The two files differ in both length and content, so sending one in place of the other
        // cannot pass the comparisons below.
        const QByteArray picture(5000, 'i');
        const QByteArray movie(7000, 'v');
        StoryDraft draft;
        // The rows give "", which becomes an empty string but not a null one, so the text is set
        // even in the rows for a picture or a video alone. Leaving it out of the form is therefore
        // up to publish(); an empty background, by contrast, never reaches the draft.
        if (!text.isNull())
            draft.text = text;
        if (!background.isEmpty())
            draft.background = background;
        // The name on disk, a.bin, differs from the name given to the upload, so the expected
        // "image<закат.jpg" proves that the given name is the one sent.
        if (image)
            draft.image = UploadFile{writeFile(dir, "a.bin", picture), QStringLiteral("закат.jpg")};
        if (video)
            draft.video = UploadFile{writeFile(dir, "b.bin", movie), QStringLiteral("прогулка.mp4")};
        Fixture f;
        f.service.on("POST", "/stories", FakeResponse::withStatus(201, storyAnswer));
        // -1 means that no usable progress report has arrived yet.
        qint64 lastSent = -1;
        qint64 lastTotal = -1;
        const Story story = await(f.repository->publish(draft, [&](qint64 sent, qint64 total) {
            // Reports without a positive total are skipped, so the last pair kept describes real
            // progress and a closing report without amounts cannot overwrite it.
            if (total > 0) {
                lastSent = sent;
                lastTotal = total;
            }
        }));
        QCOMPARE(story.id, 9);
        QCOMPARE(story.background, std::optional<QString>(QStringLiteral("ocean")));
        const LoggedRequest sent = *f.service.last("POST", "/stories");
        QCOMPARE(partsLine(sent), expected);
        // This checks only the contents of the parts that are there; a missing or surplus part has
        // already failed the partsLine() comparison above.
        for (const MultipartPart &part : sent.parts) {
            if (part.name == QLatin1String("image"))
                QCOMPARE(part.data, picture);
            if (part.name == QLatin1String("video"))
                QCOMPARE(part.data, movie);
        }
        // Needed before the next comparison: with no report at all both values would still be -1
        // and would compare equal.
        QVERIFY(lastTotal > 0);
        QCOMPARE(lastSent, lastTotal);
    }

    // A file gone from disk fails the publication before anything is sent.
    void publishOfAVanishedFileSendsNothing()
    {
        Fixture f;
        StoryDraft draft;
        draft.image = UploadFile{QStringLiteral("/nonexistent/story.jpg"), QStringLiteral("story.jpg")};
        // The failure is an UploadReadError, not an ApiException, since no answer from the service
        // is involved.
        QVERIFY(awaitFailure<UploadReadError>(f.repository->publish(draft)));
        QVERIFY(f.service.requests().isEmpty());
    }

    // The groups are the answer's list in its order; the page numbers are
    // not read. An answer that is no page at all fails rather than empty
    // the tray.
    void groupsAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        // The expected author ids joined by commas. "-" stands for a failed read, while an empty
        // string means a successful read with no groups.
        QTest::addColumn<QString>("authors");
        // The stray 5 is dropped, but the object without a user is kept with author id 0, which
        // gives "3,0".
        QTest::newRow("two groups, a stray value among them")
            << QByteArray(R"({"data":[{"user":{"id":3,"name":"Б"},"stories":[{"id":1}]},5,{"stories":[]}],)"
                          R"("meta":{"current_page":1,"last_page":4}})")
            << "3,0";
        QTest::newRow("no list in the page") << QByteArray(R"({"data":{"id":3}})") << "";
        QTest::newRow("empty: fails") << QByteArray() << "-";
        QTest::newRow("not JSON: fails") << QByteArray("<html>") << "-";
        QTest::newRow("a list at the top: fails") << QByteArray(R"([{"user":{"id":3,"name":"Б"}}])") << "-";
    }

    void groupsAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, authors);
        Fixture f;
        f.service.on("GET", "/stories", rawAnswer(answer));
        if (authors == QLatin1String("-")) {
            QVERIFY(awaitFailure<FormatError>(f.repository->feed()));
            return;
        }
        QStringList ids;
        const QList<StoryGroup> groups = await(f.repository->feed());
        for (const StoryGroup &group : groups)
            ids << QString::number(group.user.id);
        QCOMPARE(ids.join(QLatin1Char(',')), authors);
        // A group without a user stands for a deleted account.
        if (groups.size() > 1)
            QCOMPARE(groups.at(1).user.name, QStringLiteral("Удалённый аккаунт"));
    }

    // A viewer without a readable user is a placeholder "?", a time that is
    // no text is none; the page numbers are the answer's.
    void viewersPage()
    {
        Fixture f;
        // Only the first entry is whole. The others have a user that is a string, null or missing,
        // and a time that is a number, text that is no date, or missing.
        f.service.on("GET", "/stories/9/viewers",
                     FakeResponse::ok(Json{{"data", Json::array({{{"user", {{"id", 4}, {"name", "Анна"}}}, {"viewed_at", "2024-05-01T10:00:00Z"}},
                                                                 {{"user", "Анна"}, {"viewed_at", 1714557600}},
                                                                 {{"user", nullptr}, {"viewed_at", "вчера"}},
                                                                 Json::object()})},
                                           {"meta", {{"current_page", 2}, {"last_page", 3}, {"per_page", 15}, {"total", 34}}}}));
        const Paginated<StoryViewer> page = await(f.repository->viewers(9, 2));
        // Unreadable viewers still take their place in the list; they are not dropped as the stray
        // value among the groups is.
        QCOMPARE(page.data.size(), 4);
        QCOMPARE(page.data.at(0).user.name, QStringLiteral("Анна"));
        QCOMPARE(page.data.at(0).viewedAt, QDateTime::fromString("2024-05-01T10:00:00Z", Qt::ISODate));
        for (int i = 1; i < 4; ++i) {
            QCOMPARE(page.data.at(i).user.id, 0);
            QCOMPARE(page.data.at(i).user.name, QStringLiteral("?"));
            QVERIFY(!page.data.at(i).viewedAt);
        }
        // The extra parentheses keep the preprocessor from splitting the braced list at its commas
        // into further macro arguments.
        QCOMPARE(page.meta, (PageMeta{2, 3, 15, 34}));
        // The answer says page 2 of 3, so one more page remains.
        QVERIFY(page.hasMore());
    }

    // A publication and a vote answer a story under "data"; without it the
    // answer is broken, not a success.
    void storyAnswersWithoutDataFail_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("<html>");
        QTest::newRow("the story at the top") << QByteArray(R"({"id":9,"type":"text"})");
        // A list under "data" holds no single story, so it fails even though its first element
        // looks like one.
        QTest::newRow("data a list") << QByteArray(R"({"data":[{"id":9}]})");
    }

    void storyAnswersWithoutDataFail()
    {
        QFETCH(QByteArray, answer);
        Fixture f;
        // Both routes give the same body with a success status, 201 here and 200 by default below,
        // so the failure must come from the body.
        f.service.on("POST", "/stories", rawAnswer(answer, 201));
        f.service.on("POST", "/stories/9/poll/vote", rawAnswer(answer));
        StoryDraft draft;
        draft.text = QStringLiteral("Привет");
        QVERIFY(awaitFailure<FormatError>(f.repository->publish(draft)));
        QVERIFY(awaitFailure<FormatError>(f.repository->vote(9, 0)));
    }

    // Nothing is read from these answers: any success will do.
    void answersIgnored()
    {
        Fixture f;
        // "ok" is not valid JSON, so these calls would fail if they tried to parse the answer; the
        // deletion gets an empty one.
        for (const char *path : {"/stories/9/view", "/stories/9/reply", "/stories/9/react"})
            f.service.on("POST", path, rawAnswer("ok", 200));
        f.service.on("DELETE", "/stories/9", rawAnswer("", 204));
        await(f.repository->markViewed(9));
        await(f.repository->reply(9, QStringLiteral("Да")));
        await(f.repository->react(9, QStringLiteral("😂")));
        await(f.repository->deleteStory(9));
        QCOMPARE(f.service.requests().size(), 4);
    }

    // A refusal passes through with the service's words.
    void refusalsPassThrough()
    {
        Fixture f;
        f.service.on("POST", "/stories/9/reply",
                     FakeResponse::withStatus(403, Json{{"message", "Автор закрыл ответы."}, {"code", "replies_closed"}}));
        const auto refused = awaitFailure<ApiException>(f.repository->reply(9, QStringLiteral("Привет")));
        // Must come before the dereferences below, because the result is empty when the expected
        // failure did not happen.
        QVERIFY(refused);
        QCOMPARE(refused->statusCode, 403);
        QCOMPARE(refused->message, QStringLiteral("Автор закрыл ответы."));
    }
};

// Supplies main() and the application object the tests run under. The .moc file must be included
// after the class, because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestStoriesRepository)
#include "tst_stories_repository.moc"
