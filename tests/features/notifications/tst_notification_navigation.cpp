// Where a notification leads: the location for each kind of target, the
// move a tapped row makes, and the pages a tapped push message leaves behind.
#include "app/router/app_router.h"
#include "core/utils/open_external.h"
#include "core/widgets/snack_bar_controller.h"
#include "features/notifications/application/notification_navigation.h"
#include "support/recording_navigator.h"

#include <QTest>

using namespace pelm;

namespace {

// Builds a target from positional arguments: type, id, key, link, community slug. In the rows
// below, `{}` leaves a field absent, while "" as the third argument gives a key that is present
// but empty. An empty key must count like a missing one.
NotificationTarget target(const QString &type, std::optional<qint64> id = std::nullopt,
                          std::optional<QString> key = std::nullopt, std::optional<QString> url = std::nullopt,
                          std::optional<QString> slug = std::nullopt)
{
    NotificationTarget t;
    t.type = type;
    t.id = id;
    t.key = std::move(key);
    t.url = std::move(url);
    t.communitySlug = std::move(slug);
    return t;
}

// Links under this address and links of example.com are resolved alike by the path table below: it
// is the path of a link that picks the page, not its host.
const QString kSite = QStringLiteral("https://pelm.social");

} // namespace


// Each `_data` slot fills a table, and QTest runs the slot of the same name once for each row. The
// first two pairs cover the pure mapping and a tapped row with a recording navigator; the last two
// run push taps against a real AppRouter.
class TestNotificationNavigation : public QObject {
    Q_OBJECT
private slots:
    // QTest calls this after each row. The launchers set below capture a local list by reference,
    // so one left installed would write to a list that is gone.
    void cleanup() { setUrlLauncher({}); }

    void pathForEachTarget_data()
    {
        QTest::addColumn<NotificationTarget>("target");
        QTest::addColumn<QString>("path"); // empty: none
        QTest::newRow("user") << target("user", {}, "anna") << "/users/anna";
        // The empty key does not stop the search: the link is tried next, and its "/@boris"
        // becomes "/users/boris".
        QTest::newRow("user without key falls back to the link")
            << target("user", {}, "", kSite + "/@boris") << "/users/boris";
        QTest::newRow("user without key or link") << target("user", {}, "") << "";
        QTest::newRow("post") << target("post", 5) << "/posts/5";
        QTest::newRow("post without id") << target("post") << "";
        QTest::newRow("conversation") << target("conversation", 12) << "/messages/c/12";
        QTest::newRow("friend requests") << target("friend_requests") << "/friends";
        QTest::newRow("community") << target("community", {}, "club") << "/communities/club";
        QTest::newRow("article slug") << target("article", {}, "my-first-text") << "/articles/my-first-text";
        // The slug is percent-encoded as UTF-8, so the first letter becomes %D0%B2 while the
        // hyphens stay as they are.
        QTest::newRow("article Cyrillic slug, one segment")
            << target("article", {}, "весна-в-городе") << "/articles/%D0%B2%D0%B5%D1%81%D0%BD%D0%B0-%D0%B2-%D0%B3%D0%BE%D1%80%D0%BE%D0%B4%D0%B5";
        // A key made of digits is not taken for a slug. The slug comes from the link instead, and
        // without a link, as in the next row, there is no path at all rather than "/articles/42".
        QTest::newRow("article numeric key uses the link")
            << target("article", {}, "42", kSite + "/articles/intro") << "/articles/intro";
        QTest::newRow("article numeric key, no link") << target("article", {}, "42") << "";
        QTest::newRow("reel") << target("reel", 3) << "/reels/3";
        // An event or a discussion needs both its own id and the community's slug, here 7 and
        // "club". The row after this one has the id alone and gets no path.
        QTest::newRow("event") << target("event", 7, {}, {}, "club") << "/communities/club/events/7";
        QTest::newRow("event without community") << target("event", 7) << "";
        QTest::newRow("discussion") << target("discussion", 9, {}, {}, "club")
                                    << "/communities/club/discussions/9";
        // "Post" is not the known type "post", so its id 5 is ignored and the link decides, as for
        // an unknown type.
        QTest::newRow("type case matters") << target("Post", 5, {}, kSite + "/@anna") << "/users/anna";
        QTest::newRow("unknown type with link") << target("url", {}, {}, kSite + "/c/club") << "/communities/club";
        QTest::newRow("link of another host") << target("url", {}, {}, "https://example.com/@anna") << "/users/anna";
        // Keys come from the service: one that would climb or split the path
        // is no key at all, and never reaches the router as a path.
        QTest::newRow("climbing key") << target("user", {}, "../settings/delete") << "";
        // Taken literally, this slug would give "/communities/club/edit", a different page from
        // the community's own.
        QTest::newRow("splitting slug") << target("community", {}, "club/edit") << "";
        // Unlike a key with a slash, one with a space is accepted. It is encoded, the space as
        // %20, so it still fills exactly one segment.
        QTest::newRow("odd key stays one segment") << target("user", {}, "имя пользователя")
                                                   << "/users/%D0%B8%D0%BC%D1%8F%20%D0%BF%D0%BE%D0%BB%D1%8C%D0%B7%D0%BE%D0%B2%D0%B0%D1%82%D0%B5%D0%BB%D1%8F";
    }

    void pathForEachTarget()
    {
        QFETCH(NotificationTarget, target);
        QFETCH(QString, path);
        // A missing path is read as an empty string, which is how the table writes "none".
        QCOMPARE(pathForTarget(target).value_or(QString()), path);
    }

    // A tapped row: the friends branch in place, anything else on top so
    // that going back returns to the notifications; without a location the
    // link goes to the browser, and the snack bar tells when it can't.
    void tappedRowOpensItsTarget_data()
    {
        QTest::addColumn<NotificationTarget>("target");
        // What the fake launcher returns, that is whether the browser takes the link. It matters
        // just for the rows that reach the launcher.
        QTest::addColumn<bool>("launches");
        QTest::addColumn<QString>("move");     // empty: none
        QTest::addColumn<QString>("launched"); // empty: nothing
        QTest::addColumn<QString>("snack");    // empty: none
        QTest::newRow("friend requests: go") << target("friend_requests") << true << "go /friends" << "" << "";
        QTest::newRow("post: push") << target("post", 5) << true << "push /posts/5" << "" << "";
        QTest::newRow("site link: push its page")
            << target("url", {}, {}, kSite + "/@boris") << true << "push /users/boris" << "" << "";
        QTest::newRow("outside link: the browser")
            << target("url", {}, {}, "https://example.com/news") << true << "" << "https://example.com/news" << "";
        // The link is still expected under `launched`, because the attempt is made before the
        // refusal is known. The snack bar text then carries the whole link.
        QTest::newRow("outside link the browser refuses")
            << target("url", {}, {}, "https://example.com/news") << false << "" << "https://example.com/news"
            << "Не удалось открыть https://example.com/news";
        QTest::newRow("no location, no link: nothing") << target("user", {}, "") << true << "" << "" << "";
    }

    void tappedRowOpensItsTarget()
    {
        QFETCH(NotificationTarget, target);
        QFETCH(bool, launches);
        QFETCH(QString, move);
        QFETCH(QString, launched);
        QFETCH(QString, snack);
        // The snack bar is read from the shared container at the end. Without a new container, the
        // message of the refused row would still be there for the next row, which expects none.
        ProviderContainer::resetInstance();
        QStringList opened;
        setUrlLauncher([&opened, launches](const QUrl &u) {
            opened << u.toString();
            return launches;
        });
        QObject screen;
        testing::RecordingNavigator navigator;
        openNotificationTarget(&screen, navigator, target);
        // An empty list joins to "", the table's "none", and a second move would add "|" and more
        // text. So this checks the number of moves as well as their kind.
        QCOMPARE(navigator.moves.join(QLatin1Char('|')), move);
        QCOMPARE(opened.join(QLatin1Char('|')), launched);
        QCOMPARE(ProviderContainer::instance().read(snackBarProvider).message(), snack);
    }

    // A push tap leaves the target above the branch going back lands on.
    void pushTapOpensAboveItsBranch_data()
    {
        QTest::addColumn<NotificationTarget>("target");
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("branch");
        // Pages lying over the branch's own root. "/friends" is itself the root of branch 1, so it
        // has 0 pages above, while a post lies 1 page above branch 3.
        QTest::addColumn<int>("pagesAbove");
        QTest::newRow("conversation") << target("conversation", 12) << "/messages/c/12" << 2 << 1;
        QTest::newRow("post") << target("post", 5) << "/posts/5" << 3 << 1;
        QTest::newRow("friend requests") << target("friend_requests") << "/friends" << 1 << 0;
    }

    void pushTapOpensAboveItsBranch()
    {
        QFETCH(NotificationTarget, target);
        QFETCH(QString, location);
        QFETCH(int, branch);
        QFETCH(int, pagesAbove);
        AppRouter router;
        router.setAuthStatus(RouteAuthStatus::authenticated);
        // The tap starts from a page that is none of the expected locations, so the location
        // checked below can only come from the tap.
        router.go(QStringLiteral("/profile"));
        openTargetWithRouter(router, target);
        QCOMPARE(router.location(), location);
        QCOMPARE(router.currentBranch(), branch);
        QCOMPARE(router.pages().size(), pagesAbove);
        if (pagesAbove > 0) {
            // Going back removes the one page and stays in the same branch: for the conversation,
            // pages go from 1 to 0 and the branch is 2 before and after.
            QVERIFY(router.pop());
            QCOMPARE(router.pages().size(), 0);
            QCOMPARE(router.currentBranch(), branch);
        }
    }

    // Without a location the link goes to the browser; nothing else moves,
    // and a link that can't be opened is dropped without a word.
    void pushTapWithoutLocationUsesTheBrowser_data()
    {
        QTest::addColumn<QString>("url");
        // Whether the launcher is called at all, not whether it succeeds: it returns false in each
        // row.
        QTest::addColumn<bool>("launched");
        QTest::newRow("outside link") << "https://example.com/news" << true;
        QTest::newRow("not a web link") << "javascript:alert(1)" << false;
        QTest::newRow("no link") << "" << false;
    }

    void pushTapWithoutLocationUsesTheBrowser()
    {
        QFETCH(QString, url);
        QFETCH(bool, launched);
        QList<QUrl> opened;
        setUrlLauncher([&opened](const QUrl &u) {
            opened << u;
            return false; // a failing launch must not surface either
        });
        AppRouter router;
        router.setAuthStatus(RouteAuthStatus::authenticated);
        router.go(QStringLiteral("/profile"));
        openTargetWithRouter(router, target("url", {}, {}, url));
        QCOMPARE(opened.size(), launched ? 1 : 0);
        // The router stays where it was, also when the launcher was called and refused.
        QCOMPARE(router.location(), QStringLiteral("/profile"));
    }
};

QTEST_GUILESS_MAIN(TestNotificationNavigation)
#include "tst_notification_navigation.moc"
