// The blocked-users, hidden and hidden-posts pages driven as a user would,
// against the fake service: what they show, what they send, and how they
// put things back when the service refuses.
#include "features/feed/feed_fixture.h"
#include "features/settings/settings_fixture.h"
#include "core/models/paged_list_model.h"
#include "features/communities/data/communities_repository.h"
#include "posts/data/posts_repository.h"

#include <QQuickItem>

using namespace pelm;
using namespace pelm::testing;

namespace {

// Checks three settings pages by loading them from QML, acting on their tiles and buttons, and
// comparing what is on screen with the requests the fake service has counted. Each test builds its
// own fixture, registers answers with service.on, opens the page signed in and waits for the first
// read to show. An answer registered later for the same path replaces the earlier one, so a test
// swaps it after the first read and before the action; what then appears can only come from a new
// read. Delayed answers hold a request open so that states in between can be seen.
Json blockedJson()
{
    return Json{{"data", {userJson(5, "Мария Иванова", "maria"), userJson(6, "Без ника", std::nullopt)}}};
}

// The count is a plain number with no posts behind it, so a test can claim 3 hidden posts without
// naming any. The fields sit at the top level, with no "data" wrapper as in the blocked list.
Json settingsWith(const Json &mutedUsers, const Json &mutedCommunities, int hiddenCount)
{
    return Json{{"muted_users", mutedUsers}, {"muted_communities", mutedCommunities}, {"hidden_posts_count", hiddenCount}};
}

// Pairs a complete entry with one that lacks its address in both lists: user 8 has a user name and
// 9 has none, community 77 has a slug and 78 has none. The space and the "&" in the name of 77
// matter to the link checked in hiddenSections.
Json shutOutJson()
{
    return settingsWith({userJson(8, "Дмитрий", "dima"), userJson(9, "Аноним", std::nullopt)},
                        Json::array({{{"id", 77}, {"name", "Прогулки & бег"}, {"slug", "walks"}},
                                     {{"id", 78}, {"name", "Без адреса"}}}), 3);
}

// The response is taken by value, so the delay goes onto a copy that is returned and can be handed
// straight to service.on.
FakeResponse slow(FakeResponse response, int delayMs)
{
    response.delayMs = delayMs;
    return response;
}

// Extends the settings fixture with lookups inside a single row and with button presses that need
// no pointer position.
struct ShutOutFixture : SettingsFixture {
    // A failed sign-in gives null just as a missing page would, so one QVERIFY around the call
    // covers both.
    QQuickItem *openSignedIn(const QString &file) { return signIn() ? open(file) : nullptr; }
    // Button names such as "unmuteButton" repeat from row to row, so the search starts at the
    // named row. A missing row gives null, which the callers' QVERIFY and press both report as a
    // failure.
    QObject *in(const QString &parent, const char *name) const
    {
        QObject *holder = findObject(screen, parent);
        return holder ? findObject(holder, QLatin1String(name)) : nullptr;
    }
    // Emits "clicked" directly, without a mouse event. By default a failing QVERIFY returns from
    // this helper only: the test is marked failed, but the caller goes on with its next line.
    void press(QObject *object) { QVERIFY(object && QMetaObject::invokeMethod(object, "clicked")); }
};

} // namespace

class TestSettingsShutOut : public QObject {
    Q_OBJECT

private slots:
    void blockedUsers()
    {
        ShutOutFixture f;
        // The 150 ms delay keeps the first read open, so the skeleton is still there for the check
        // that follows opening without a wait.
        f.service.on("GET", "/me/blocked", slow(FakeResponse::ok(blockedJson()), 150));
        auto &moves = f.recordMoves();
        QVERIFY(f.openSignedIn(QStringLiteral("BlockedScreen.qml")));
        QVERIFY(f.shown("pageSkeleton"));
        QTRY_VERIFY(f.shown("blockedGroup"));
        QVERIFY(f.shown("blockedNote"));
        QCOMPARE(f.prop("blocked:5", "subtitle").toString(), QStringLiteral("@maria"));
        QVERIFY(f.in("blocked:5", "unblockButton"));
        // Without a user name: no subtitle, no button, no way to open.
        QCOMPARE(f.prop("blocked:6", "subtitle").toString(), QString());
        // The property itself is read, not searched for by name: a null object means the row has
        // nothing at its end, whatever it might be called.
        QVERIFY(!f.prop("blocked:6", "trailing").value<QObject *>());
        QCOMPARE(f.prop("blocked:6", "interactive").toBool(), false);

        f.click("blocked:5");
        QCOMPARE(moves.moves, QStringList{QStringLiteral("push /users/maria")});
    }

    // "stays" tells whether Мария is in the list at the end, and so also whether a second read is
    // expected: a refusal leaves the GET count at 1, a success brings it to 2.
    void unblocking_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("stays");
        QTest::newRow("done") << 200 << "Мария Иванова разблокирован(а)" << false;
        QTest::newRow("refused") << 500 << "Не вышло" << true;
    }

    // The user leaves the list at once; a refusal puts them back, a success
    // reads the list again while the rest stays on screen.
    void unblocking()
    {
        QFETCH(int, status);
        QFETCH(QString, toast);
        QFETCH(bool, stays);
        ShutOutFixture f;
        f.service.on("GET", "/me/blocked", FakeResponse::ok(blockedJson()));
        // The row is away only between the press and the refusal, so without the 200 ms delay the
        // wait for its absence could miss that moment. The refusal's message is the very text
        // expected in the toast.
        f.service.on("DELETE", "/users/maria/block",
                     slow(FakeResponse::withStatus(status, status == 200 ? Json{{"relationship", {{"friendship", "none"}}}}
                                                                         : Json{{"message", "Не вышло"}}),
                          200));
        QVERIFY(f.openSignedIn(QStringLiteral("BlockedScreen.qml")));
        QTRY_VERIFY(f.shown("blockedGroup"));
        // Set only once the first list is on screen, or Мария would be missing from the start. The
        // 300 ms delay keeps the second read running while the list is checked to be still
        // visible.
        if (!stays)
            f.service.on("GET", "/me/blocked",
                         slow(FakeResponse::ok(Json{{"data", Json::array({userJson(6, "Без ника", std::nullopt)})}}), 300));

        f.press(f.in("blocked:5", "unblockButton"));
        QTRY_VERIFY(!findVisibleItem(f.screen, "blocked:5"));
        QTRY_COMPARE(f.service.count("DELETE", "/users/maria/block"), 1);
        QTRY_COMPARE(f.lastToast(), toast);
        QTRY_COMPARE(f.service.count("GET", "/me/blocked"), stays ? 1 : 2);
        QVERIFY(f.shown("blockedList"));
        // After a refusal this waits for the row to come back; after a success it confirms that
        // the row is still gone.
        QTRY_COMPARE(findVisibleItem(f.screen, "blocked:5") != nullptr, stays);
        QVERIFY(findVisibleItem(f.screen, "blocked:6"));
    }

    // One page goes from failure to empty by way of its retry button, which shows that a failed
    // first read does not leave the page stuck.
    void blockedEmptyAndFailed()
    {
        ShutOutFixture f;
        f.service.on("GET", "/me/blocked", FakeResponse::withStatus(503, Json{{"message", "Обслуживание"}}));
        QVERIFY(f.openSignedIn(QStringLiteral("BlockedScreen.qml")));
        QTRY_VERIFY(f.shown("pageError"));
        QCOMPARE(f.prop("pageError", "message").toString(), QStringLiteral("Обслуживание"));

        // The new answer has to be in place before the click, since the retry asks the same path
        // again.
        f.service.on("GET", "/me/blocked", FakeResponse::ok(Json{{"data", Json::array()}}));
        f.click("retryButton");
        QTRY_VERIFY(f.shown("blockedEmpty"));
        QCOMPARE(f.prop("blockedEmpty", "title").toString(), QStringLiteral("Вы никого не заблокировали"));
        QVERIFY(!f.shown("blockedList"));
    }

    void hiddenSections()
    {
        ShutOutFixture f;
        f.service.on("GET", "/me/settings", FakeResponse::ok(shutOutJson()));
        auto &moves = f.recordMoves();
        QVERIFY(f.openSignedIn(QStringLiteral("HiddenScreen.qml")));
        QTRY_VERIFY(f.shown("mutedPeople"));
        QVERIFY(f.shown("mutedCommunities"));
        QVERIFY(f.shown("hiddenPosts"));
        QVERIFY(!f.shown("hiddenEmpty"));
        // The title comes from hidden_posts_count alone, as the settings answer carries no posts.
        QCOMPARE(f.prop("hiddenPostsTile", "title").toString(), QStringLiteral("Скрыто поштучно: 3"));
        QCOMPARE(f.prop("mutedCommunity:77", "subtitle").toString(), QStringLiteral("/walks"));
        QVERIFY(f.in("mutedUser:8", "unmuteButton"));
        QVERIFY(!f.prop("mutedUser:9", "trailing").value<QObject *>());
        QCOMPARE(f.prop("mutedUser:9", "interactive").toBool(), false);
        // A community without a slug can be neither opened nor brought back.
        QVERIFY(f.in("mutedCommunity:77", "unmuteButton"));
        QVERIFY(!f.prop("mutedCommunity:78", "trailing").value<QObject *>());
        QCOMPARE(f.prop("mutedCommunity:78", "interactive").toBool(), false);
        QCOMPARE(f.prop("mutedCommunity:78", "subtitle").toString(), QString());

        // Three clicks in a row on the same page; the comparison below checks the order of the
        // moves as well as their targets.
        f.click("mutedUser:8");
        f.click("mutedCommunity:77");
        f.click("hiddenPostsTile");
        // The name travels percent-encoded in UTF-8: "П" becomes %D0%9F, a space %20 and "&" %26.
        // Left as it is, the "&" would end the name parameter after "Прогулки ".
        QCOMPARE(moves.moves, (QStringList{"push /users/dima", "push /communities/walks?id=77&name=%D0%9F%D1%80%D0%BE%D0%B3%D1%83%D0%BB%D0%BA%D0%B8%20%26%20%D0%B1%D0%B5%D0%B3",
                                           "push /settings/hidden/posts"}));
    }

    // Both lists are empty and the count is 0. The count matters too: with the same empty lists
    // and a count of 2, unhideAllFromHiddenPage expects the posts section.
    void nothingHidden()
    {
        ShutOutFixture f;
        f.service.on("GET", "/me/settings", FakeResponse::ok(settingsWith(Json::array(), Json::array(), 0)));
        QVERIFY(f.openSignedIn(QStringLiteral("HiddenScreen.qml")));
        QTRY_VERIFY(f.shown("hiddenEmpty"));
        QCOMPARE(f.prop("hiddenEmpty", "title").toString(), QStringLiteral("Вы ничего не скрывали из ленты"));
        QVERIFY(!f.shown("hiddenList"));
    }

    // A post hidden, a person or a community muted or let back elsewhere in
    // the session: the hidden page, read before, reads the settings anew.
    void whatIsShutOutElsewhereShows_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("post hidden from the feed") << "POST" << "/posts/5/hide";
        QTest::newRow("person muted") << "POST" << "/users/dima/mute";
        QTest::newRow("person let back") << "DELETE" << "/users/dima/mute";
        QTest::newRow("community muted from its page") << "POST" << "/communities/walks/mute";
    }
    void whatIsShutOutElsewhereShows()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        ShutOutFixture f;
        f.service.on("GET", "/me/settings", FakeResponse::ok(settingsWith(Json::array(), Json::array(), 0)));
        QVERIFY(f.openSignedIn(QStringLiteral("HiddenScreen.qml")));
        QTRY_VERIFY(f.shown("hiddenEmpty"));
        // The first read said nothing was hidden, so the muted people awaited below can come only
        // from a second read. The same answer serves every row, even the one that lets a person
        // back: what is tested is that the page asks again, not what the change did.
        f.service.on("GET", "/me/settings", FakeResponse::ok(shutOutJson()));
        f.service.on(method, path, FakeResponse::withStatus(204));
        // The repositories come from the fixture's container and are called directly, so the
        // change is made without touching the page.
        PostsRepository &posts = f.container().read(postsRepositoryProvider);
        CommunitiesRepository &communities = f.container().read(communitiesRepositoryProvider);
        // Muting and unmuting a person share one path, so the path picks the post and community
        // rows first and the method then tells the last two apart.
        if (path == "/posts/5/hide")
            await(posts.hide(5));
        else if (path.startsWith("/communities/"))
            await(communities.muteCommunity(QStringLiteral("walks")));
        else if (method == "POST")
            await(posts.muteUser(QStringLiteral("dima")));
        else
            await(posts.unmuteUser(QStringLiteral("dima")));
        QTRY_VERIFY(f.shown("mutedPeople"));
        QCOMPARE(f.prop("hiddenPostsTile", "title").toString(), QStringLiteral("Скрыто поштучно: 3"));
        // One read for opening and exactly one for the change; a page that asked twice after a
        // single change would fail here.
        QCOMPARE(f.service.count("GET", "/me/settings"), 2);
    }

    // The read that follows a change elsewhere was asked by nobody: the
    // page shows no skeleton while it runs, and keeps what it shows when
    // it fails.
    void aReadAfterAChangeElsewhereKeepsThePage()
    {
        ShutOutFixture f;
        f.service.on("GET", "/me/settings", FakeResponse::ok(shutOutJson()));
        QVERIFY(f.openSignedIn(QStringLiteral("HiddenScreen.qml")));
        QTRY_VERIFY(f.shown("mutedPeople"));
        // Fails late rather than at once, so there is a stretch of time in which a skeleton could
        // wrongly appear.
        f.service.on("GET", "/me/settings", slow(FakeResponse::withStatus(500, Json{{"message", "Сбой"}}), 200));
        f.service.on("POST", "/posts/5/hide", FakeResponse::withStatus(204));
        await(f.container().read(postsRepositoryProvider).hide(5));
        QTRY_COMPARE(f.service.count("GET", "/me/settings"), 2);
        // Six rounds of 60 ms make 360 ms, longer than the 200 ms delay, so the checks cover the
        // time while the read runs and the time after it has failed.
        for (int i = 0; i < 6; ++i) {
            QVERIFY(!f.shown("pageSkeleton"));
            QTest::qWait(60);
        }
        QVERIFY(f.shown("mutedPeople"));
        QCOMPARE(f.prop("hiddenPostsTile", "title").toString(), QStringLiteral("Скрыто поштучно: 3"));
    }

    // The status also chooses the branch in the test: 400 and above means that nothing is read
    // again.
    void unmuting_data()
    {
        QTest::addColumn<QString>("tile");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("toast");
        QTest::newRow("person") << "mutedUser:8" << "/users/dima/mute" << 204 << "Дмитрий снова в ленте";
        QTest::newRow("community") << "mutedCommunity:77" << "/communities/walks/mute" << 204
                                   << "Прогулки & бег снова в ленте";
        QTest::newRow("refused") << "mutedUser:8" << "/users/dima/mute" << 500 << "Не вышло";
    }

    // The request, then the settings read again (the page shows its
    // skeleton meanwhile), then the lists the service now reports.
    void unmuting()
    {
        QFETCH(QString, tile);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, toast);
        ShutOutFixture f;
        f.service.on("GET", "/me/settings", FakeResponse::ok(shutOutJson()));
        // The message goes out with the 204 rows too, but only the refused row expects it as its
        // toast.
        f.service.on("DELETE", path, FakeResponse::withStatus(status, Json{{"message", "Не вышло"}}));
        QVERIFY(f.openSignedIn(QStringLiteral("HiddenScreen.qml")));
        QTRY_VERIFY(f.shown("mutedPeople"));
        // Both successful rows get the same answer, with only user 9 left and no communities.
        // Letting the community back therefore also removes user 8, which shows that the page
        // follows the service's lists and does not merely drop the pressed tile.
        f.service.on("GET", "/me/settings",
                     slow(FakeResponse::ok(settingsWith(Json::array({userJson(9, "Аноним", std::nullopt)}), Json::array(), 3)), 300));

        f.press(f.in(tile, "unmuteButton"));
        QTRY_COMPARE(f.service.count("DELETE", path), 1);
        if (status >= 400) {
            QTRY_COMPARE(f.lastToast(), toast);
            QCOMPARE(f.service.count("GET", "/me/settings"), 1);
            QVERIFY(f.shown("mutedPeople"));
            return;
        }
        // The skeleton has to be seen before its absence means anything: the second wait alone
        // would pass at once, before the new read had begun.
        QTRY_VERIFY(f.shown("pageSkeleton"));
        QTRY_VERIFY(!f.shown("pageSkeleton"));
        QCOMPARE(f.service.count("GET", "/me/settings"), 2);
        QCOMPARE(f.lastToast(), toast);
        QVERIFY(!findVisibleItem(f.screen, "mutedUser:8"));
        QVERIFY(!f.shown("mutedCommunities"));
        QVERIFY(findVisibleItem(f.screen, "mutedUser:9"));
    }

    void unhideAllFromHiddenPage_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }

    void unhideAllFromHiddenPage()
    {
        QFETCH(bool, confirm);
        ShutOutFixture f;
        f.service.on("GET", "/me/settings", FakeResponse::ok(settingsWith(Json::array(), Json::array(), 2)));
        f.service.on("DELETE", "/me/hidden-posts", FakeResponse::withStatus(204));
        QVERIFY(f.openSignedIn(QStringLiteral("HiddenScreen.qml")));
        QTRY_VERIFY(f.shown("hiddenPosts"));
        // Replaced before the dialog opens, so the read that follows a confirmed DELETE finds 0.
        // In the cancelled row this answer is not expected to be used.
        f.service.on("GET", "/me/settings", FakeResponse::ok(settingsWith(Json::array(), Json::array(), 0)));

        f.click("unhideAllButton");
        QTRY_VERIFY(f.dialog());
        QCOMPARE(f.dialog()->property("title").toString(), QStringLiteral("Вернуть все скрытые записи?"));
        QCOMPARE(f.dialog()->property("action").toString(), QStringLiteral("Вернуть"));
        QVERIFY(f.answerDialog(confirm ? "confirmAction" : "confirmCancel"));
        if (!confirm) {
            // A request that must not happen cannot be waited for, so a fixed 100 ms gives a wrong
            // DELETE time to show up in the count.
            QTest::qWait(100);
            QCOMPARE(f.service.count("DELETE", "/me/hidden-posts"), 0);
            QVERIFY(f.shown("hiddenPosts"));
            return;
        }
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Все записи снова в ленте"));
        QCOMPARE(f.service.count("DELETE", "/me/hidden-posts"), 1);
        QTRY_VERIFY(f.shown("hiddenEmpty"));
        QCOMPARE(f.service.count("GET", "/me/settings"), 2);
    }

    // One post back at a time; after the last one the list is empty and
    // offers no "Вернуть все".
    void hiddenPostsReturnOneByOne()
    {
        ShutOutFixture f;
        f.service.on("GET", "/me/hidden-posts", FakeResponse::ok(pageJson({90, 91})));
        f.service.on("DELETE", "/posts/90/hide", FakeResponse::withStatus(204));
        // Post 91 is refused at first, so the same row later serves to show that a failed return
        // can be tried again.
        f.service.on("DELETE", "/posts/91/hide", FakeResponse::withStatus(500, Json{{"message", "Не вышло"}}));
        QVERIFY(f.openSignedIn(QStringLiteral("HiddenPostsScreen.qml")));
        QTRY_VERIFY(findVisibleItem(f.screen, "hiddenPost:91"));
        QVERIFY(findVisibleItem(f.screen, "postCard:90"));
        QVERIFY(f.shown("hiddenPostsNote"));
        QVERIFY(f.shown("unhideAllButton"));

        f.press(f.in("hiddenPost:91", "returnButton"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Не вышло"));
        QVERIFY(findVisibleItem(f.screen, "hiddenPost:91"));

        f.service.on("DELETE", "/posts/91/hide", FakeResponse::withStatus(204));
        // Both buttons are pressed with no wait in between, so the second return may start while
        // the first is still running. The empty state can come only when both rows have gone.
        for (const char *name : {"hiddenPost:90", "hiddenPost:91"})
            f.press(f.in(QString::fromLatin1(name), "returnButton"));
        QTRY_VERIFY(findVisibleItem(f.screen, "listEmpty"));
        QCOMPARE(f.lastToast(), QStringLiteral("Запись снова в ленте"));
        QVERIFY(!f.shown("unhideAllButton"));
        QVERIFY(!f.shown("hiddenPostsNote"));
        // Still the opening read alone: returned posts are taken out of the list in place, without
        // asking for the page again.
        QCOMPARE(f.service.count("GET", "/me/hidden-posts"), 1);
    }

    // A hidden post deleted from its card says so, also when a refresh has
    // taken its row away before the answer lands.
    void aHiddenPostDeletedSaysSo()
    {
        ShutOutFixture f;
        // The permission is merged into both posts, which is why the page is spelled out below
        // instead of being built from bare ids with pageJson.
        const Json mine{{"can", {{"delete", true}}}};
        f.service.on("GET", "/me/hidden-posts",
                     FakeResponse::ok(Json{{"data", {postJson(90, mine), postJson(91, mine)}},
                                           {"meta", {{"current_page", 1}, {"last_page", 1}}}}));
        // A full second leaves room for the refresh to finish first, which is the order this test
        // is about.
        f.service.on("DELETE", "/posts/90", slow(FakeResponse::withStatus(204), 1000));
        QVERIFY(f.openSignedIn(QStringLiteral("HiddenPostsScreen.qml")));
        QQuickItem *card = nullptr;
        // The assignment inside the wait keeps the pointer found by the last try; the extra
        // parentheses mark it as intended.
        QTRY_VERIFY((card = findVisibleItem(f.screen, QStringLiteral("postCard:90"))));
        QVERIFY(f.deletePostIn(card));
        QTRY_COMPARE(f.service.count("DELETE", "/posts/90"), 1);
        f.service.on("GET", "/me/hidden-posts", FakeResponse::ok(pageJson({91})));
        auto *pages = f.prop("hiddenPostsList", "pages").value<PagedListModel *>();
        QVERIFY(pages);
        // Called only after the DELETE has been counted, so the refresh overtakes a request
        // already under way.
        pages->refresh();
        QTRY_VERIFY(!findVisibleItem(f.screen, QStringLiteral("hiddenPost:90")));
        // The row is gone because of the refresh, while the deletion is still unanswered, so
        // nothing may have been announced yet.
        QVERIFY(f.lastToast().isEmpty());
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Запись удалена"));
        // Leaves time for any late effect of the answer, which must neither bring 90 back nor take
        // 91 away.
        QTest::qWait(100);
        QVERIFY(!findVisibleItem(f.screen, QStringLiteral("hiddenPost:90")));
        QVERIFY(findVisibleItem(f.screen, QStringLiteral("hiddenPost:91")));
    }

    // The hidden-posts page closed while a return runs: the settings page
    // under it still learns the new count, and the toast has nobody to go to.
    void closingHiddenPostsMidRequest_data()
    {
        // The service starts with 2 hidden posts, so returning one leaves 1 and returning all
        // leaves 0.
        QTest::addColumn<bool>("all");
        QTest::addColumn<int>("countAfter");
        QTest::newRow("one post") << false << 1;
        QTest::newRow("every post") << true << 0;
    }

    void closingHiddenPostsMidRequest()
    {
        QFETCH(bool, all);
        QFETCH(int, countAfter);
        ShutOutFixture f;
        f.service.on("GET", "/me/settings", FakeResponse::ok(settingsWith(Json::array(), Json::array(), 2)));
        f.service.on("GET", "/me/hidden-posts", FakeResponse::ok(pageJson({90, 91})));
        f.service.on("DELETE", "/posts/90/hide", slow(FakeResponse::withStatus(204), 200));
        f.service.on("DELETE", "/me/hidden-posts", slow(FakeResponse::withStatus(204), 200));
        QVERIFY(f.openSignedIn(QStringLiteral("HiddenScreen.qml")));
        QTRY_VERIFY(f.shown("hiddenPosts"));
        // Opening the second page moves f.screen to it, so the first is remembered here and put
        // back once the second has been deleted.
        QQuickItem *settingsScreen = f.screen;
        QPointer<QQuickItem> postsScreen = f.open(QStringLiteral("HiddenPostsScreen.qml"));
        QTRY_VERIFY(findVisibleItem(postsScreen, "hiddenPost:90"));
        // Changed only after both pages have loaded; the settings page has already shown the old
        // count of 2.
        f.service.on("GET", "/me/settings",
                     FakeResponse::ok(settingsWith(Json::array(), Json::array(), countAfter)));

        if (all) {
            f.click("unhideAllButton");
            QTRY_VERIFY(f.dialog());
            QVERIFY(f.answerDialog("confirmAction"));
        } else {
            f.press(f.in("hiddenPost:90", "returnButton"));
        }
        // The page may be deleted only once its request has reached the service; the 200 ms delay
        // then guarantees that the answer finds the page gone.
        QTRY_COMPARE(f.service.count("DELETE", all ? "/me/hidden-posts" : "/posts/90/hide"), 1);
        delete postsScreen;
        f.screen = settingsScreen;

        QTRY_COMPARE(f.service.count("GET", "/me/settings"), 2);
        // At 0 the whole section disappears, so there is no title left to compare.
        if (countAfter > 0)
            QTRY_COMPARE(f.prop("hiddenPostsTile", "title").toString(), QStringLiteral("Скрыто поштучно: 1"));
        else
            QTRY_VERIFY(!f.shown("hiddenPosts"));
        QTest::qWait(50);
        QCOMPARE(f.lastToast(), QString());
    }

    // Pulling the hidden posts shows the pull's progress until page 1 is
    // back.
    void pullingHiddenPostsShowsProgress()
    {
        ShutOutFixture f;
        f.service.on("GET", "/me/hidden-posts", FakeResponse::ok(pageJson({90})));
        QVERIFY(f.openSignedIn(QStringLiteral("HiddenPostsScreen.qml")));
        QTRY_VERIFY(findVisibleItem(f.screen, "hiddenPost:90"));
        // The pull control is driven through its own refresh method, with no drag gesture. Post 91
        // is only in the second answer, so its row proves that the new page 1 has landed.
        QObject *pull = f.find("listPull");
        QVERIFY(!pull->property("refreshing").toBool());
        f.service.on("GET", "/me/hidden-posts", slow(FakeResponse::ok(pageJson({90, 91})), 300));
        QVERIFY(QMetaObject::invokeMethod(pull, "refresh"));
        QTRY_VERIFY(pull->property("refreshing").toBool());
        QTRY_VERIFY(findVisibleItem(f.screen, "hiddenPost:91"));
        QTRY_VERIFY(!pull->property("refreshing").toBool());
    }

    // A failed refresh of the hidden posts is told once by a toast and
    // leaves the page as it was: the posts, or the empty state.
    void aFailedRefreshOfHiddenPostsKeepsThePage_data()
    {
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("with posts") << QList<qint64>{90, 91};
        QTest::newRow("empty") << QList<qint64>{};
    }

    void aFailedRefreshOfHiddenPostsKeepsThePage()
    {
        // The ids decide both the first page and the state expected after the failure; an empty
        // list checks that the empty state is not replaced by an error.
        QFETCH(QList<qint64>, ids);
        ShutOutFixture f;
        f.service.on("GET", "/me/hidden-posts", FakeResponse::ok(pageJson(ids)));
        QVERIFY(f.openSignedIn(QStringLiteral("HiddenPostsScreen.qml")));
        if (ids.isEmpty())
            QTRY_VERIFY(findVisibleItem(f.screen, "listEmpty"));
        else
            QTRY_VERIFY(findVisibleItem(f.screen, "hiddenPost:91"));
        // The first read has succeeded by now, so this failure hits a page that already has
        // something to show.
        f.service.on("GET", "/me/hidden-posts", FakeResponse::withStatus(503, Json{{"message", "Сервис недоступен."}}));
        QVERIFY(QMetaObject::invokeMethod(f.find("listPull"), "refresh"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Сервис недоступен."));
        QVERIFY(!findVisibleItem(f.screen, "listError"));
        if (ids.isEmpty()) {
            QVERIFY(findVisibleItem(f.screen, "listEmpty"));
        } else {
            QVERIFY(findVisibleItem(f.screen, "hiddenPost:90"));
            QVERIFY(findVisibleItem(f.screen, "hiddenPost:91"));
        }
    }

    // Unlike single returns, returning everything reads the list again: the GET count ends at 2,
    // and the empty state comes from the second, empty answer.
    void hiddenPostsUnhideAll()
    {
        ShutOutFixture f;
        f.service.on("GET", "/me/hidden-posts", FakeResponse::ok(pageJson({90})));
        f.service.on("DELETE", "/me/hidden-posts", FakeResponse::withStatus(204));
        QVERIFY(f.openSignedIn(QStringLiteral("HiddenPostsScreen.qml")));
        QTRY_VERIFY(findVisibleItem(f.screen, "hiddenPost:90"));
        f.service.on("GET", "/me/hidden-posts", FakeResponse::ok(pageJson({})));
        f.click("unhideAllButton");
        QTRY_VERIFY(f.dialog());
        QVERIFY(f.answerDialog("confirmAction"));
        QTRY_VERIFY(findVisibleItem(f.screen, "listEmpty"));
        QCOMPARE(f.service.count("DELETE", "/me/hidden-posts"), 1);
        QCOMPARE(f.service.count("GET", "/me/hidden-posts"), 2);
        QCOMPARE(f.lastToast(), QStringLiteral("Все записи снова в ленте"));
    }
};

// The test class is declared in a source file, so the code moc generates for it is included below,
// after the full declaration.
QTEST_MAIN(TestSettingsShutOut)
#include "tst_settings_shut_out.moc"
