// The queue of suggested posts: which buttons each post's rights enable,
// approving (the post leaves the queue, goes to the top of the wall and the
// community page reloads, but only where those are open), rejecting with
// its question (the post leaves the queue, so the last one leaves the empty
// state, not a blank list), failures that keep the post and its buttons,
// the buttons of a post at work while the others stay usable, and the
// empty queue.
#include "community_tabs_fixture.h"
#include "core/models/paged_list_model.h"
#include "features/communities/application/community_controller.h"
#include "features/communities/presentation/suggested_posts_page.h"
#include "features/feed/feed_fixture.h"
#include "posts/application/post_actions.h"
#include "posts/application/post_cache.h"
#include "posts/application/post_list_controller.h"
#include "support/fake_answers.h"

#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

using Ids = QList<qint64>;

// Both rights default to true, so a test names just the right it takes away. The keys go in
// through postJson's `extra`, which keeps the author, the body "Запись <id>" and the zero counts
// of the base post. The owner's slug is the one openQueue() opens.
Json suggestedJson(qint64 id, bool approve = true, bool remove = true)
{
    return postJson(id, {{"is_suggested", true},
                         {"owner", {{"type", "community"}, {"id", 5}, {"name", "Клуб"}, {"slug", "club"}}},
                         {"can", {{"approve", approve}, {"delete", remove}}}});
}

// `items` has to be a JSON array: its size becomes the total, so two posts give 2 and an empty
// array gives 0. Page 1 of 1 tells the list that nothing more is to be fetched.
Json pageOf(const Json &items)
{
    return Json{{"data", items},
                {"meta", {{"current_page", 1}, {"last_page", 1}, {"per_page", 15}, {"total", items.size()}}}};
}

// Finds things by object name: a row is "suggested-<id>", and its buttons are looked up inside
// that row, since two rows carry buttons of the same name. Lookups are repeated on each call and
// no pointer is kept, so a row that has been removed reads as null.
struct QueueFixture : CommunityTabsFixture {
    QueueFixture() : CommunityTabsFixture(false) {}

    // Comes before openQueue() for the first load. A later call replaces the answer for the loads
    // after it, which is how a test changes the queue on the service under an open screen.
    void serveQueue(const Json &posts) { service.on("GET", "/communities/club/suggested", FakeResponse::ok(pageOf(posts))); }
    // Stops at a failed sign-in without opening the screen. approvalPublishes signs in by itself
    // first, so signIn() runs twice there and has to bear it.
    bool openQueue()
    {
        return signIn() && open(QStringLiteral("SuggestedPostsScreen.qml"), {{"slug", "club"}});
    }
    SuggestedPostsPage *page() const { return qobject_cast<SuggestedPostsPage *>(find("suggestedPostsPage")); }
    QQuickItem *item(qint64 id) const { return visible(QStringLiteral("suggested-%1").arg(id)); }
    QQuickItem *button(qint64 id, const char *name) const
    {
        return item(id) ? findVisibleItem(item(id), QLatin1String(name)) : nullptr;
    }
    // False stands for a disabled button as well as for a missing row or button. A test that
    // expects false needs another check to know that the button is there.
    bool enabled(qint64 id, const char *name) const
    {
        QQuickItem *b = button(id, name);
        return b && b->isEnabled();
    }
    // Invokes the signal by name instead of sending a mouse event, so a disabled button would fire
    // too. That is why the tests wait for enabled() before they press.
    bool pressButton(qint64 id, const char *name)
    {
        QQuickItem *b = button(id, name);
        return b && QMetaObject::invokeMethod(b, "clicked");
    }
    // Reads the ids from the list's state, not from the rows on screen. The page must exist
    // already; a page without a queue gives an empty list, the same as a queue with no posts.
    Ids queueIds() const { return page()->queue() ? page()->queue()->state().ids : Ids(); }
    // An empty string means that the empty state is not on screen, so waiting for a title also
    // waits for the item to appear.
    QString emptyTitle() const
    {
        QQuickItem *empty = visible(QStringLiteral("listEmpty"));
        return empty ? empty->property("title").toString() : QString();
    }
};

} // namespace

class TestSuggestedPostsScreen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    // The two mixed rows tell the rights apart: if each button followed the other one's right,
    // "both" and "neither" would still pass.
    void buttonsFollowTheRights_data()
    {
        QTest::addColumn<bool>("approve");
        QTest::addColumn<bool>("remove");
        QTest::newRow("both") << true << true;
        QTest::newRow("may approve, not delete") << true << false;
        QTest::newRow("may delete, not approve") << false << true;
        QTest::newRow("neither") << false << false;
    }
    void buttonsFollowTheRights()
    {
        QFETCH(bool, approve);
        QFETCH(bool, remove);
        QueueFixture f;
        f.serveQueue(Json::array({suggestedJson(5, approve, remove)}));
        QVERIFY(f.openQueue());
        // Waits for the button to exist, not to be enabled, because a post without the right still
        // shows it, greyed out. The comparisons after it do not wait.
        QTRY_VERIFY(f.button(5, "approveButton"));
        QCOMPARE(f.enabled(5, "approveButton"), approve);
        QCOMPARE(f.enabled(5, "rejectButton"), remove);
        QVERIFY(f.visible("postCard:5"));
    }

    // The approved post leaves the queue; the wall and the community page
    // follow only when they are open.
    void approvalPublishes_data()
    {
        QTest::addColumn<bool>("wallOpen");
        QTest::addColumn<bool>("pageOpen");
        QTest::addColumn<bool>("wallLoading");
        QTest::newRow("wall and page open") << true << true << false;
        QTest::newRow("nothing else open") << false << false << false;
        // The wall's first page, asked before, lands after the approval:
        // the post waits for it and shows whole.
        QTest::newRow("wall loading") << true << false << true;
    }
    void approvalPublishes()
    {
        QFETCH(bool, wallOpen);
        QFETCH(bool, pageOpen);
        QFETCH(bool, wallLoading);
        QueueFixture f;
        f.serveQueue(Json::array({suggestedJson(5), suggestedJson(6)}));
        // The body differs from the queue's "Запись 5" so that the cache check further down can
        // tell the published record from the suggested one.
        f.service.on("POST", "/posts/5/approve", FakeResponse::ok(Json{{"data", postJson(5, {{"body", "Опубликовано"}})}}));
        // The wall's own page holds post 9 alone, so a 5 in front of it can come from nowhere but
        // the approval.
        FakeResponse wallPage = FakeResponse::ok(pageOf(Json::array({postJson(9)})));
        // Long enough for the queue to open and the approval to be answered
        // first also in a build with sanitizers, which runs several times
        // slower.
        wallPage.delayMs = wallLoading ? 5000 : 0;
        f.service.on("GET", "/communities/club/posts", wallPage);
        f.service.on("GET", "/communities/club",
                     FakeResponse::ok(Json{{"data", {{"id", 5}, {"name", "Клуб"}, {"slug", "club"}}}}));
        QVERIFY(f.signIn());
        // Declared outside the branches so that an opened wall or page stays held until the test
        // ends. Left empty, they hold nothing, and the exists() check below expects no wall.
        Handle<PostListController> wall;
        Handle<CommunityController> community;
        if (wallOpen) {
            wall = f.container().acquire(postListProvider, PostSource::community(QStringLiteral("club")));
            // The loading row waits just for the request to reach the service. Waiting for
            // `loaded` would use up the delay, and the approval would no longer overlap it.
            if (wallLoading)
                QTRY_COMPARE(f.count("GET", "/communities/club/posts"), 1);
            else
                QTRY_VERIFY(wall->state().loaded);
        }
        if (pageOpen) {
            community = f.container().acquire(communityProvider, QStringLiteral("club"));
            QTRY_VERIFY(community->hasCommunity());
        }
        QVERIFY(f.openQueue());
        QTRY_VERIFY(f.enabled(5, "approveButton"));
        QVERIFY(f.pressButton(5, "approveButton"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Запись опубликована"));
        QCOMPARE(f.count("POST", "/posts/5/approve"), 1);
        // Checked without waiting: by the time the toast shows, 5 must have left the queue and 6
        // must still be in it.
        QCOMPARE(f.queueIds(), Ids{6});
        if (wallOpen) {
            // The wall shows the post as the service published it.
            if (wallLoading)
                QVERIFY(!wall->state().loaded);
            // The timeout has to exceed the 5000 ms delay of the wall's page, which the macro's
            // default of five seconds does not. The page brings [9], and the waiting post goes in
            // front: [5, 9].
            QTRY_COMPARE_WITH_TIMEOUT(wall->state().ids, (Ids{5, 9}), 15000);
            QCOMPARE(f.container().read(postCacheProvider).get(5)->body, QStringLiteral("Опубликовано"));
        }
        // An approval must not create a wall that nobody has opened: the provider exists exactly
        // when the test acquired it.
        QCOMPARE(f.container().exists(postListProvider, PostSource::community(QStringLiteral("club"))), wallOpen);
        // An open page asks once when acquired and once more after the approval, which makes 2.
        // With no page open the count stays 0, so the queue screen does not ask for the community
        // either.
        QTRY_COMPARE(f.count("GET", "/communities/club"), pageOpen ? 2 : 0);
        QVERIFY(f.enabled(6, "approveButton"));
    }

    // The last post handled, approved or rejected, leaves the empty state.
    void theLastOneLeavesTheEmptyState_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("toast");
        QTest::newRow("approved") << "approveButton" << "Запись опубликована";
        QTest::newRow("rejected") << "rejectButton" << "Запись отклонена";
    }
    void theLastOneLeavesTheEmptyState()
    {
        QFETCH(QString, button);
        QFETCH(QString, toast);
        QueueFixture f;
        f.serveQueue(Json::array({suggestedJson(5)}));
        // Both requests are answered in both rows, so the pressed button alone decides which one
        // goes out.
        f.service.on("POST", "/posts/5/approve", FakeResponse::ok(Json{{"data", postJson(5)}}));
        f.service.on("DELETE", "/posts/5", FakeResponse::withStatus(204));
        QVERIFY(f.openQueue());
        QTRY_VERIFY(f.enabled(5, qPrintable(button)));
        QVERIFY(f.pressButton(5, qPrintable(button)));
        // Rejecting deletes the post, so a question comes first; approving sends its request
        // straight away.
        if (button == QLatin1String("rejectButton")) {
            QTRY_VERIFY(f.dialog());
            QCOMPARE(f.dialog()->property("title").toString(), QStringLiteral("Отклонить запись?"));
            QCOMPARE(f.dialog()->property("message").toString(), QStringLiteral("Предложенная запись удалится."));
            QCOMPARE(f.dialog()->property("action").toString(), QStringLiteral("Отклонить"));
            QVERIFY(f.answerDialog("confirmAction"));
        }
        QTRY_COMPARE(f.lastToast(), toast);
        QTRY_COMPARE(f.emptyTitle(), QStringLiteral("Очередь пуста"));
        // The service still serves a queue with post 5, so the empty list comes from dropping the
        // row and not from a reload, which would bring the post back.
        QCOMPARE(f.queueIds(), Ids());
        QVERIFY(!f.item(5));
    }

    void cancellingTheRejectionSendsNothing()
    {
        QueueFixture f;
        f.serveQueue(Json::array({suggestedJson(5)}));
        QVERIFY(f.openQueue());
        QTRY_VERIFY(f.enabled(5, "rejectButton"));
        QVERIFY(f.pressButton(5, "rejectButton"));
        QTRY_VERIFY(f.dialog());
        QVERIFY(f.answerDialog("confirmCancel"));
        // A request that must not happen cannot be waited for, so a stray one gets 200 ms to show
        // up in the log before the count is read.
        QTest::qWait(200);
        QCOMPARE(f.count("DELETE", "/posts/5"), 0);
        QVERIFY(f.enabled(5, "rejectButton"));
        QVERIFY(f.enabled(5, "approveButton"));
    }

    // A refusal keeps the post in the queue with its buttons usable again.
    void aFailureKeepsThePost_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("toast");
        QTest::newRow("approval refused") << "approveButton" << answers::refusal(403, "Публиковать могут руководители.")
                                          << "Публиковать могут руководители.";
        // The request succeeds, but `data` is a string and not a post. No message from the service
        // exists to show, so the toast falls back to the generic text.
        QTest::newRow("approval answered with no post")
            << "approveButton" << FakeResponse::ok(Json{{"data", "?"}}) << kGenericErrorText;
        QTest::newRow("rejection refused") << "rejectButton" << answers::refusal(404, "Запись не найдена.")
                                           << "Запись не найдена.";
    }
    void aFailureKeepsThePost()
    {
        QFETCH(QString, button);
        QFETCH(FakeResponse, answer);
        QFETCH(QString, toast);
        QueueFixture f;
        f.serveQueue(Json::array({suggestedJson(5)}));
        f.service.on("POST", "/posts/5/approve", answer);
        f.service.on("DELETE", "/posts/5", answer);
        QVERIFY(f.openQueue());
        QTRY_VERIFY(f.enabled(5, qPrintable(button)));
        QVERIFY(f.pressButton(5, qPrintable(button)));
        if (button == QLatin1String("rejectButton")) {
            QTRY_VERIFY(f.dialog());
            QVERIFY(f.answerDialog("confirmAction"));
        }
        QTRY_COMPARE(f.lastToast(), toast);
        QCOMPARE(f.queueIds(), Ids{5});
        // The toast may come before the buttons are released, so the first check waits. The second
        // does not: both buttons must come back together.
        QTRY_VERIFY(f.enabled(5, "approveButton"));
        QVERIFY(f.enabled(5, "rejectButton"));
    }

    // While one post is at work its buttons wait; another post stays usable.
    void aPostAtWorkHoldsOnlyItsOwnButtons()
    {
        QueueFixture f;
        f.serveQueue(Json::array({suggestedJson(5), suggestedJson(6)}));
        FakeResponse slow = FakeResponse::ok(Json{{"data", postJson(5)}});
        // Holds the approval open long enough for the checks of the busy state; they all have to
        // run before the answer lands.
        slow.delayMs = 600;
        f.service.on("POST", "/posts/5/approve", slow);
        QVERIFY(f.openQueue());
        QTRY_VERIFY(f.enabled(6, "approveButton"));
        QVERIFY(f.pressButton(5, "approveButton"));
        QTRY_VERIFY(!f.enabled(5, "approveButton"));
        QVERIFY(!f.enabled(5, "rejectButton"));
        QVERIFY(f.enabled(6, "approveButton"));
        QVERIFY(f.enabled(6, "rejectButton"));
        // Confirms that the buttons are off because of the work in progress, as enabled() would be
        // false for a missing row too.
        QVERIFY(f.page()->isBusy(5));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Запись опубликована"));
        // The mark must be cleared even though the post has left the queue by now.
        QVERIFY(!f.page()->isBusy(5));
    }

    // A like made on a suggested post while its approval is out outlives
    // the approval's answer, whatever was liked after it.
    void aLikeMadeWhileTheApprovalIsOutStays()
    {
        QueueFixture f;
        f.serveQueue(Json::array({suggestedJson(5), suggestedJson(6)}));
        // The answer carries no reaction and zero likes, so storing it as it is would wipe out a
        // like made in the meantime.
        FakeResponse slow = FakeResponse::ok(Json{{"data", postJson(5, {{"body", "Опубликовано"}})}});
        slow.delayMs = 400;
        f.service.on("POST", "/posts/5/approve", slow);
        for (const char *path : {"/posts/5/reactions", "/posts/6/reactions"})
            f.service.on("POST", path, FakeResponse::ok(Json{{"my_reaction", "❤️"}, {"likes_count", 1}}));
        QVERIFY(f.openQueue());
        QTRY_VERIFY(f.enabled(5, "approveButton"));
        PostCache &cache = f.container().read(postCacheProvider);
        // The cache lets go of posts nobody holds. This entry keeps 5 there after its row leaves
        // the queue, so that find(5) still works at the end.
        const auto held = f.container().acquire(postProvider, qint64(5));
        PostActions &actions = f.container().read(postActionsProvider);
        QVERIFY(f.pressButton(5, "approveButton"));
        // The likes must start after the approval has reached the service and before its 400 ms
        // are over.
        QTRY_COMPARE(f.count("POST", "/posts/5/approve"), 1);
        await(actions.toggleLike(*cache.find(5)));
        // The second like goes to another post, so remembering just the latest like would lose the
        // one on 5.
        await(actions.toggleLike(*cache.find(6)));

        QTRY_COMPARE(f.lastToast(), QStringLiteral("Запись опубликована"));
        // The new body and the kept heart are checked together: the answer has to be merged into
        // the cached post, neither ignored nor stored whole.
        QCOMPARE(cache.find(5)->bodyOrEmpty(), QStringLiteral("Опубликовано"));
        QCOMPARE(cache.find(5)->myReaction, std::optional<QString>(QStringLiteral("❤️")));
    }

    // A suggested post deleted from its card leaves the queue and says so,
    // also when a reload has taken its row away before the answer lands.
    void aPostDeletedFromItsCardSaysSo()
    {
        QueueFixture f;
        f.serveQueue(Json::array({suggestedJson(31), suggestedJson(32)}));
        FakeResponse deleted = FakeResponse::withStatus(204);
        // Leaves a second for the reload to take the row away before the deletion is answered.
        deleted.delayMs = 1000;
        f.service.on("DELETE", "/posts/31", deleted);
        QVERIFY(f.openQueue());
        QTRY_VERIFY(f.item(31));
        QVERIFY(f.deletePostIn(f.item(31)));
        // The DELETE has to be out before the served queue changes; otherwise the row could go
        // before its deletion had begun.
        QTRY_COMPARE(f.service.count("DELETE", "/posts/31"), 1);
        f.serveQueue(Json::array({suggestedJson(32)}));
        f.page()->queue()->load();
        QTRY_VERIFY(!f.item(31));
        // The row has gone through the reload alone, so nothing may be announced yet. The toast
        // belongs to the deletion's answer.
        QVERIFY(f.lastToast().isEmpty());
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Запись удалена"));
        QCOMPARE(f.queueIds(), Ids{32});
    }

    void anEmptyQueue()
    {
        QueueFixture f;
        f.serveQueue(Json::array());
        QVERIFY(f.openQueue());
        QTRY_COMPARE(f.emptyTitle(), QStringLiteral("Очередь пуста"));
        QCOMPARE(f.visible("listEmpty")->property("subtitle").toString(),
                 QStringLiteral("Записи участников появятся здесь, если публиковать могут только руководители."));
        QCOMPARE(f.visible("listEmpty")->property("icon").toString(), QStringLiteral("inbox"));
    }
};

QTEST_MAIN(TestSuggestedPostsScreen)
#include "tst_suggested_posts_screen.moc"
