// The stand-alone fake service's comment threads, driven by the real
// threads: every request they send gets an answer they can read, and what
// they change shows on the next read, the post's count included.
#include "comments_fixture.h"
#include "support/fake_feed.h"

#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

// Opens comment threads over a service that the fake feed has filled, with a fixed viewer of id 1
// whom the service takes as the sender of each request. The tests write through one thread and
// then open a second one over the same source, so what the second shows has come from the service
// and not from the first one's state. Refused requests are read as ApiException with their status
// code or field error.
struct SeededThreads : CommentsFixture {
    SeededThreads()
    {
        installFeed(service, [](const LoggedRequest &) { return FeedViewer{1, QStringLiteral("Анна Смирнова"), "anna"}; });
    }

    // Returns once the first page is in and no load is running, so callers can read the state at
    // once. A thread that timed out or failed is returned too, with a warning, so getting one back
    // does not prove that it loaded.
    std::unique_ptr<CommentsController> open(const CommentsSource &source)
    {
        auto made = thread(source);
        if (!QTest::qWaitFor([&] { return made->state().loaded && !made->state().isLoading; }) || made->state().error)
            qWarning("the thread did not load");
        return made;
    }

    // Asks for the post anew, so the number is the service's own. It covers roots and replies
    // alike: one root with three replies makes 4.
    qint64 postCount(qint64 id) { return await(posts->show(id)).commentsCount; }
};

} // namespace

class TestFakeComments : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    void seededThreadsMatchTheirPosts()
    {
        SeededThreads f;
        auto spring = f.open(CommentsSource::post(120));
        QCOMPARE(spring->state().comments.size(), 1);
        const Comment garden = spring->state().comments.first();
        QCOMPARE(garden.replies.size(), 3);
        // The second reply is the viewer's own, which is what allows editing it.
        QVERIFY(garden.replies.at(1).can.edit);
        QCOMPARE(garden.replies.at(1).author.name, QStringLiteral("Анна Смирнова"));
        QCOMPARE(f.postCount(120), 4);

        auto club = f.open(CommentsSource::post(118));
        const Comment route = club->state().comments.first();
        QVERIFY(route.body.size() > 300);
        QVERIFY(route.body.contains(QStringLiteral("https://example.org/")));
        QCOMPARE(route.replies.size(), 1);
        QCOMPARE(f.postCount(118), 2);
    }

    void writingChangesWhatTheServiceHolds()
    {
        SeededThreads f;
        auto spring = f.open(CommentsSource::post(120));
        const qint64 gardenId = spring->state().comments.first().id;
        const Comment root = await(spring->add(QStringLiteral("Новый комментарий"), std::nullopt));
        const Comment reply = await(spring->add(QStringLiteral("И ответ"), gardenId));
        // The 4 seeded comments plus the new root and the new reply.
        QCOMPARE(f.postCount(120), 6);

        await(spring->update(reply.id, QStringLiteral("Исправленный ответ")));
        await(spring->toggleLike(*spring->find(gardenId)));
        QCOMPARE(await(f.comments->reactors(gardenId, 1)).data.first().user.id, 1);
        // Takes the place of the like given just before, since a viewer has one reaction on a
        // comment; the second thread reads back this one.
        await(spring->react(*spring->find(gardenId), QStringLiteral("\U0001F525")));

        auto again = f.open(CommentsSource::post(120));
        QCOMPARE(again->state().comments.first().body, QStringLiteral("Новый комментарий"));
        const Comment garden = *again->find(gardenId);
        QCOMPARE(garden.myReactionOrEmpty(), QStringLiteral("\U0001F525"));
        QCOMPARE(garden.replies.last().body, QStringLiteral("Исправленный ответ"));
        QVERIFY(garden.replies.last().edited);

        // Old first, the seeded root leads.
        again->setSort(QStringLiteral("old"));
        // Sorting loads the thread again, so the check waits for the load to end and for comments
        // to be there before it takes the first one.
        QTRY_VERIFY(!again->state().isLoading && !again->state().comments.isEmpty());
        QCOMPARE(again->state().comments.first().id, gardenId);

        // The reply and the root written above go again, which brings the count from 6 back to the
        // seeded 4.
        await(again->remove(*again->find(reply.id)));
        await(again->remove(*again->find(root.id)));
        QCOMPARE(f.postCount(120), 4);
        // The seeded root belongs to someone else, so the service refuses with 403. The root
        // removed above no longer exists, so updating it gives 404 instead.
        const auto notYours = awaitFailure<ApiException>(again->remove(garden));
        QCOMPARE(notYours->statusCode, 403);
        QCOMPARE(awaitFailure<ApiException>(again->update(root.id, "x"))->statusCode, 404);
    }

    void everyKindOfThreadAnswers_data()
    {
        QTest::addColumn<CommentsSource>("source");
        QTest::newRow("discussion") << CommentsSource::discussion("walks", 3);
        QTest::newRow("photo") << CommentsSource::photo(7);
        QTest::newRow("reel") << CommentsSource::reel(8);
        QTest::newRow("article") << CommentsSource::article("kak-gulyat");
    }

    // These sources start without comments, so one added comment has to give exactly one in a
    // second thread, in the list as well as in the total.
    void everyKindOfThreadAnswers()
    {
        QFETCH(CommentsSource, source);
        SeededThreads f;
        auto thread = f.open(source);
        QVERIFY(thread->state().comments.isEmpty());
        await(thread->add(QStringLiteral("Первый!"), std::nullopt));
        auto again = f.open(source);
        QCOMPARE(again->state().comments.size(), 1);
        QCOMPARE(again->state().meta.total, 1);
        // Two spaces count as no text: the service refuses them and files the error under body.
        const auto blank = awaitFailure<ApiException>(again->add(QStringLiteral("  "), std::nullopt));
        QVERIFY(blank && blank->errorFor("body"));
    }
};

QTEST_GUILESS_MAIN(TestFakeComments)
#include "tst_fake_comments.moc"
