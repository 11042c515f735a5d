/*
 * Checks the router without any window: which page and arguments a location leads to, where the
 * session status sends it, and how the page stacks change afterwards. Expectations come in tables,
 * so a new route or redirect is usually one more row in a _data slot. Locations are first matched
 * by the static AppRouter::match, which needs no session, and then opened on a live router, where
 * redirects come before the page is chosen. On a live router the order matters: the window width
 * test and the status are set first, then go, push or goBranch is called and the resulting
 * location and stacks are read. Each test makes its own router, so no stack or status passes from
 * one to the next.
 */
#include "app/router/app_router.h"
#include "core/navigation/app_routes.h"

#include <QSignalSpy>
#include <QTest>

using namespace pelm;

// Lets the status be a column type of the redirects table, which stores its cells through the
// meta-type system. The macro specialises a Qt template, so it stands at global scope with the
// full name, ahead of the first addColumn and QFETCH that use it.
Q_DECLARE_METATYPE(pelm::RouteAuthStatus)

namespace {

// A router whose sign-in rules are replaced by a chain of test redirects,
// for the redirect cap.
class ChainRouter : public AppRouter {
public:
    // From a location to the one it redirects to. It is filled before go is called, since the
    // redirects are looked up during that call.
    QMap<QString, QString> chain;
    // Stands in for the session rules altogether, which is why the tests using it never set a
    // status: no splash or sign-in page gets in the way of the chain.
    std::optional<QString> globalRedirect(const QString &location) const override
    {
        // The whole location is the key, so the same path with a query would be another entry and
        // would not be redirected.
        if (chain.contains(location))
            return chain.value(location);
        // No value means the location stands as it is. A chain ends here, as /feed does in the cap
        // test.
        return std::nullopt;
    }
};

// Makes an expected parameter map from a braced list of pairs. The map sorts by key, so the order
// of the pairs in a row does not matter, and a key given twice would keep its later value.
QVariantMap v(std::initializer_list<std::pair<QString, QVariant>> items)
{
    QVariantMap map;
    for (const auto &[k, value] : items)
        map.insert(k, value);
    return map;
}

// Compares maps by their text forms, so qint64 0 equals int 0.
QString show(const QVariantMap &map)
{
    // The map is walked in key order, so two maps with the same entries give the same text however
    // they were filled. An example: slug x and tab 3 become "slug=x;tab=3".
    QStringList parts;
    for (auto it = map.begin(); it != map.end(); ++it) {
        // A variant holding a list has no text of its own, so it is written as "[]" whatever it
        // contains. That tells the empty excludedIds list of a new conversation from an empty
        // string.
        QString value = it.value().typeId() == QMetaType::QVariantList ? QStringLiteral("[]") : it.value().toString();
        if (it.value().typeId() == QMetaType::Bool)
            value = it.value().toBool() ? QStringLiteral("true") : QStringLiteral("false");
        // The key is written even when its value is empty. An argument that is present but blank
        // therefore differs from one that is absent: "email=" is not the same as nothing.
        parts << it.key() + QLatin1Char('=') + value;
    }
    return parts.join(QLatin1Char(';'));
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name without the ending, which then runs once for each row.
class TestRouter : public QObject {
    Q_OBJECT

private slots:
    // A row holds a location, the screen of the last page it gives, that page's complete arguments
    // and the index of its shell section. The index is -1 for pages that do not belong to a
    // section.
    void patterns_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<int>("branch");

        // Expects no arguments at all. Its text form is empty, so a page that brings even one
        // argument fails the row.
        const QVariantMap none;
        QTest::newRow("splash") << "/splash" << "SplashScreen" << none << -1;
        QTest::newRow("login") << "/login" << "LoginScreen" << none << -1;
        QTest::newRow("register") << "/register" << "RegisterScreen" << none << -1;
        QTest::newRow("forgot") << "/forgot-password" << "ForgotPasswordScreen" << none << -1;
        QTest::newRow("reset with escaped at") << "/reset-password/abc?email=a%40b.c" << "ResetPasswordScreen"
                                               << v({{"token", "abc"}, {"email", "a@b.c"}}) << -1;
        // In a query a plus sign stands for a blank, as in submitted forms, and %40 for the at
        // sign: a+b%40c is read as "a b@c".
        QTest::newRow("reset form blank") << "/reset-password/abc?email=a+b%40c" << "ResetPasswordScreen"
                                          << v({{"token", "abc"}, {"email", "a b@c"}}) << -1;
        // Without the query the email key is missing from the arguments rather than present and
        // empty.
        QTest::newRow("reset without email") << "/reset-password/abc" << "ResetPasswordScreen"
                                             << v({{"token", "abc"}}) << -1;
        QTest::newRow("verify") << "/verify-email" << "VerifyEmailScreen" << none << -1;
        QTest::newRow("profile edit") << "/profile/edit" << "ProfileEditScreen" << none << -1;
        QTest::newRow("post") << "/posts/5" << "PostScreen" << v({{"postId", 5}}) << -1;
        // An id that is not a number still matches the route and reaches the page as 0. The
        // location does not fall through to the error page.
        QTest::newRow("post bad id") << "/posts/abc" << "PostScreen" << v({{"postId", 0}}) << -1;
        QTest::newRow("post edit") << "/posts/7/edit" << "ComposerScreen" << v({{"editId", 7}}) << -1;
        // Here a bad id is left out instead of becoming 0, so the composer gets the same empty
        // arguments as for a plain /compose.
        QTest::newRow("post edit bad id") << "/posts/abc/edit" << "ComposerScreen" << none << -1;
        QTest::newRow("compose") << "/compose?community=3&name=Клуб" << "ComposerScreen"
                                 << v({{"community", 3}, {"name", "Клуб"}}) << -1;
        // The same rule as for a bad edit id: a community that is not a number is dropped, not
        // passed on as 0.
        QTest::newRow("compose bad community") << "/compose?community=x" << "ComposerScreen" << none << -1;
        QTest::newRow("scheduled") << "/scheduled" << "ScheduledScreen" << none << -1;
        QTest::newRow("bookmarks") << "/bookmarks" << "BookmarksScreen" << v({{"tab", 0}}) << -1;
        QTest::newRow("search") << "/search" << "SearchScreen" << none << -1;
        // Percent escapes in a segment are decoded as UTF-8: the six bytes here make three
        // Cyrillic letters.
        QTest::newRow("tag decoded") << "/tags/%D0%BA%D0%BE%D1%82" << "TagScreen" << v({{"name", "кот"}}) << -1;
        QTest::newRow("user") << "/users/anna" << "UserProfileScreen" << v({{"username", "anna"}}) << -1;
        // The path is divided into segments before they are decoded. Decoding first would turn
        // a%2Fb into two segments, and the name "a/b" could never be reached.
        QTest::newRow("user escaped slash stays") << "/users/a%2Fb" << "UserProfileScreen"
                                                  << v({{"username", "a/b"}}) << -1;
        // The three people lists of a user share one screen; the last segment of the path becomes
        // its tab argument.
        QTest::newRow("user friends") << "/users/anna/friends" << "FriendsScreen"
                                      << v({{"username", "anna"}, {"tab", "friends"}}) << -1;
        QTest::newRow("user subscribers") << "/users/anna/subscribers" << "FriendsScreen"
                                          << v({{"username", "anna"}, {"tab", "subscribers"}}) << -1;
        QTest::newRow("user subscriptions") << "/users/anna/subscriptions" << "FriendsScreen"
                                            << v({{"username", "anna"}, {"tab", "subscriptions"}}) << -1;
        QTest::newRow("articles") << "/articles" << "ArticlesScreen" << v({{"mine", false}}) << -1;
        // The fixed word has to win over the slug pattern, which would match "new" just as well
        // and open an article of that name. The same goes for "mine" in the next row.
        QTest::newRow("article new before slug") << "/articles/new" << "ArticleEditorScreen" << none << -1;
        QTest::newRow("articles mine") << "/articles/mine" << "ArticlesScreen" << v({{"mine", true}}) << -1;
        QTest::newRow("article") << "/articles/intro" << "ArticleScreen" << v({{"slug", "intro"}}) << -1;
        QTest::newRow("article edit") << "/articles/intro/edit" << "ArticleEditorScreen" << v({{"slug", "intro"}})
                                      << -1;
        QTest::newRow("user articles") << "/users/anna/articles" << "ArticlesScreen"
                                       << v({{"username", "anna"}, {"mine", false}}) << -1;
        // The feed's reels without a starting one: the key is present but empty, and the index is
        // 0.
        QTest::newRow("reels") << "/reels" << "ReelsScreen"
                               << v({{"sourceKind", "feed"}, {"sourceKey", ""}, {"index", 0}}) << -1;
        QTest::newRow("reel new") << "/reels/new" << "ReelUploadScreen" << none << -1;
        // The id is read as a number and written back as text, so 007 arrives as "7" and one reel
        // has one key however its link spells it.
        QTest::newRow("reel id in decimal") << "/reels/007" << "ReelsScreen"
                                            << v({{"sourceKind", "feed"}, {"sourceKey", "7"}, {"index", 0}}) << -1;
        // An id that cannot be read gives the same arguments as /reels without any id.
        QTest::newRow("reel bad id") << "/reels/x" << "ReelsScreen"
                                     << v({{"sourceKind", "feed"}, {"sourceKey", ""}, {"index", 0}}) << -1;
        // Only the name comes from the location; the kind, the titles and the ownPage flag are
        // supplied by the route itself.
        QTest::newRow("user reels") << "/users/anna/reels" << "ReelGridScreen"
                                    << v({{"sourceKind", "user"},
                                          {"sourceKey", "anna"},
                                          {"title", "Клипы"},
                                          {"ownPage", true},
                                          {"emptyTitle", "Клипов пока нет"}})
                                    << -1;
        QTest::newRow("story new") << "/stories/new" << "StoryCreateScreen" << none << -1;
        QTest::newRow("albums") << "/users/anna/albums" << "AlbumsScreen" << v({{"username", "anna"}}) << -1;
        QTest::newRow("photos") << "/users/anna/photos" << "UserPhotosScreen" << v({{"username", "anna"}}) << -1;
        QTest::newRow("album") << "/albums/3" << "AlbumScreen" << v({{"albumId", 3}}) << -1;
        QTest::newRow("album bad id") << "/albums/z" << "AlbumScreen" << v({{"albumId", 0}}) << -1;
        QTest::newRow("photo") << "/photos/4" << "PhotoScreen" << v({{"photoId", 4}}) << -1;
        QTest::newRow("photo bad id") << "/photos/-" << "PhotoScreen" << v({{"photoId", 0}}) << -1;
        QTest::newRow("friend lists") << "/friends/lists" << "FriendListsScreen" << none << -1;
        QTest::newRow("list members") << "/friends/lists/9/members" << "FriendListMembersScreen" << v({{"listId", 9}})
                                      << -1;
        QTest::newRow("list members bad id") << "/friends/lists/q/members" << "FriendListMembersScreen"
                                             << v({{"listId", 0}}) << -1;
        // "new" is taken as a fixed word before the pattern that reads the segment after /messages
        // as a user's name.
        QTest::newRow("new conversation") << "/messages/new" << "NewConversationScreen"
                                          << v({{"excludedIds", QVariantList{}}, {"addMember", false}}) << -1;
        // The extra "c" segment keeps ids apart from names, so a user whose name is all digits can
        // still be reached at /messages/ and the name.
        QTest::newRow("conversation") << "/messages/c/12" << "ConversationScreen"
                                      << v({{"conversationId", 12}, {"embedded", false}}) << -1;
        QTest::newRow("conversation bad id") << "/messages/c/x" << "ConversationScreen"
                                             << v({{"conversationId", 0}, {"embedded", false}}) << -1;
        QTest::newRow("conversation by name") << "/messages/anna" << "ConversationScreen"
                                              << v({{"username", "anna"}, {"embedded", false}}) << -1;
        // The filter is never absent: without a query it is "all".
        QTest::newRow("communities") << "/communities" << "CommunitiesScreen" << v({{"filter", "all"}}) << -1;
        QTest::newRow("communities filter") << "/communities?filter=mine" << "CommunitiesScreen"
                                            << v({{"filter", "mine"}}) << -1;
        QTest::newRow("community new") << "/communities/new" << "CommunityFormScreen" << none << -1;
        QTest::newRow("community tab") << "/communities/x?tab=3" << "CommunityScreen"
                                       << v({{"slug", "x"}, {"tab", 3}}) << -1;
        QTest::newRow("community no tab") << "/communities/x" << "CommunityScreen" << v({{"slug", "x"}, {"tab", 0}})
                                          << -1;
        // A tab that is not a number counts as the first one, the same as a location without the
        // key.
        QTest::newRow("community bad tab") << "/communities/x?tab=y" << "CommunityScreen"
                                           << v({{"slug", "x"}, {"tab", 0}}) << -1;
        QTest::newRow("community edit") << "/communities/x/edit" << "CommunityFormScreen" << v({{"slug", "x"}})
                                        << -1;
        QTest::newRow("invite") << "/communities/x/invite" << "InviteScreen" << v({{"slug", "x"}}) << -1;
        QTest::newRow("suggested") << "/communities/x/suggested" << "SuggestedPostsScreen" << v({{"slug", "x"}})
                                   << -1;
        QTest::newRow("event new") << "/communities/x/events/new" << "EventFormScreen" << v({{"slug", "x"}}) << -1;
        QTest::newRow("event") << "/communities/x/events/5" << "EventScreen" << v({{"slug", "x"}, {"eventId", 5}})
                               << -1;
        QTest::newRow("event bad id") << "/communities/x/events/q" << "EventScreen"
                                      << v({{"slug", "x"}, {"eventId", 0}}) << -1;
        QTest::newRow("event edit") << "/communities/x/events/5/edit" << "EventFormScreen"
                                    << v({{"slug", "x"}, {"eventId", 5}}) << -1;
        // With the bad id dropped the form receives only the slug, exactly the arguments of the
        // "event new" row.
        QTest::newRow("event edit bad id") << "/communities/x/events/q/edit" << "EventFormScreen"
                                           << v({{"slug", "x"}}) << -1;
        QTest::newRow("discussion new") << "/communities/x/discussions/new" << "DiscussionFormScreen"
                                        << v({{"slug", "x"}}) << -1;
        QTest::newRow("discussion") << "/communities/x/discussions/6" << "DiscussionScreen"
                                    << v({{"slug", "x"}, {"discussionId", 6}}) << -1;
        QTest::newRow("discussion bad id") << "/communities/x/discussions/q" << "DiscussionScreen"
                                           << v({{"slug", "x"}, {"discussionId", 0}}) << -1;
        QTest::newRow("discussion edit") << "/communities/x/discussions/6/edit" << "DiscussionFormScreen"
                                         << v({{"slug", "x"}, {"discussionId", 6}}) << -1;
        // As with events, the form is left with the slug alone, while the discussion's own page
        // gets 0 for a bad id.
        QTest::newRow("discussion edit bad id") << "/communities/x/discussions/q/edit" << "DiscussionFormScreen"
                                                << v({{"slug", "x"}}) << -1;
        QTest::newRow("join") << "/join/tok" << "JoinByLinkScreen" << v({{"token", "tok"}}) << -1;
        QTest::newRow("settings") << "/settings" << "SettingsScreen" << none << -1;
        // The settings pages differ only in their last part and take no arguments, so the rows are
        // made from pairs of child path and screen. A child may have two segments, as hidden/posts
        // does.
        for (const auto &[child, screen] :
             QList<QPair<QString, QString>>{{"notifications", "NotificationsSettingsScreen"},
                                            {"privacy", "PrivacyScreen"},
                                            {"email", "EmailScreen"},
                                            {"password", "PasswordScreen"},
                                            {"sessions", "SessionsScreen"},
                                            {"blocked", "BlockedScreen"},
                                            {"hidden", "HiddenScreen"},
                                            {"hidden/posts", "HiddenPostsScreen"},
                                            {"theme", "ThemeScreen"},
                                            {"about", "AboutScreen"},
                                            {"delete", "DeleteAccountScreen"}}) {
            // The tag is a temporary string that ends with this statement; newRow makes its own
            // copy of it.
            QTest::newRow(qPrintable("settings " + child)) << "/settings/" + child << screen << none << -1;
        }
        // From here on the rows are the five sections of the shell, and the last column is the
        // section's index from 0 to 4.
        QTest::newRow("feed") << "/feed" << "FeedScreen" << none << 0;
        QTest::newRow("friends") << "/friends" << "FriendsScreen" << none << 1;
        QTest::newRow("messages") << "/messages" << "MessagesScreen" << none << 2;
        // The value of c is not a number and is passed over, so the name in u is used. In the next
        // row c is a valid id, and u is ignored.
        QTest::newRow("messages c wins") << "/messages?c=x&u=anna" << "MessagesScreen" << v({{"username", "anna"}})
                                         << 2;
        QTest::newRow("messages c") << "/messages?c=4&u=anna" << "MessagesScreen" << v({{"conversationId", 4}})
                                    << 2;
        // A key with nothing after it is treated as if it were not there, so the list opens with
        // no conversation chosen.
        QTest::newRow("messages empty u") << "/messages?u=" << "MessagesScreen" << none << 2;
        // When a key is repeated its last value counts: 2 here, not 1.
        QTest::newRow("messages key twice") << "/messages?c=1&c=2" << "MessagesScreen" << v({{"conversationId", 2}})
                                            << 2;
        QTest::newRow("notifications") << "/notifications" << "NotificationsScreen" << none << 3;
        QTest::newRow("profile") << "/profile" << "ProfileScreen" << none << 4;
    }

    // Tests each row twice: once through the match alone, then through go on a signed-in router,
    // where redirects could still lead elsewhere.
    void patterns()
    {
        QFETCH(QString, location);
        QFETCH(QString, screen);
        QFETCH(QVariantMap, params);
        QFETCH(int, branch);

        const auto matched = AppRouter::match(location);
        // A failed QVERIFY returns from the test, so the result is dereferenced below only when
        // there is one.
        QVERIFY(matched);
        // A nested location gives a page for each level, and the last of them is the one the user
        // sees.
        QCOMPARE(matched->pages.last().routeName, screen);
        QCOMPARE(show(matched->pages.last().params), show(params));
        // The match reports the section itself, and -1 where there is none, so the check needs no
        // router.
        QCOMPARE(matched->branch, branch);

        // Signed in, going there shows the same page.
        AppRouter router;
        // A wide window would send /messages/c/12 and /messages/anna to the messages list, and
        // their rows expect the conversation screen.
        router.setWideWindowTest([] { return false; });
        // Has to come before go: with the status still unknown, nearly all of these locations
        // would end on the splash.
        router.setAuthStatus(RouteAuthStatus::authenticated);
        router.go(location);
        // Signed in, these five pages give way to the feed, so their rows cannot expect their own
        // screen here. The password reset page is not among them because it opens in any status.
        const bool accountPage = screen == "SplashScreen" || screen == "LoginScreen" || screen == "RegisterScreen"
            || screen == "ForgotPasswordScreen" || screen == "VerifyEmailScreen";
        if (accountPage) {
            QCOMPARE(router.location(), QStringLiteral("/feed"));
        } else if (branch >= 0) {
            // A section's page lies in the stack of its branch and not among the pages above the
            // shell, so it is looked for there.
            QVERIFY(router.shellShown());
            QCOMPARE(router.currentBranch(), branch);
            QCOMPARE(router.branchStack(branch).last().routeName, screen);
        } else {
            QCOMPARE(router.pages().last().routeName, screen);
            // The location is kept as it was asked for, escapes and all: a+b%40c is not rewritten
            // even though the page's argument reads "a b@c".
            QCOMPARE(router.location(), location);
        }
    }

    // One go to a deep location lays a page for each level under it, so that back climbs through
    // the settings instead of leaving them.
    void nestedSettingsStack()
    {
        AppRouter router;
        router.setAuthStatus(RouteAuthStatus::authenticated);
        router.go("/settings/hidden/posts");
        const auto pages = router.pages();
        QCOMPARE(pages.size(), 3);
        QCOMPARE(pages[0].routeName, QStringLiteral("SettingsScreen"));
        QCOMPARE(pages[1].routeName, QStringLiteral("HiddenScreen"));
        QCOMPARE(pages[2].routeName, QStringLiteral("HiddenPostsScreen"));
        // Pop reports whether a page was taken off, and the location follows the page that is now
        // on top.
        QVERIFY(router.pop());
        QCOMPARE(router.location(), QStringLiteral("/settings/hidden"));
    }

    void unmatchedLocationsShowTheErrorPage_data()
    {
        QTest::addColumn<QString>("location");
        QTest::newRow("unknown") << "/nowhere";
        // Paths are compared with regard to case, so /Feed is not the feed.
        QTest::newRow("case sensitive") << "/Feed";
        // A pattern has to use up the whole path; a known beginning such as /posts/1/edit is not
        // enough.
        QTest::newRow("too deep") << "/posts/1/edit/more";
        // An empty segment is not accepted as a user's name, and it is not skipped either, which
        // would have made this /users/friends.
        QTest::newRow("empty segment") << "/users//friends";
        // Without the leading slash even a known word does not match.
        QTest::newRow("relative") << "feed";
    }

    // A location with no route gives an ordinary page whose texts and button target travel in its
    // arguments. The status is set first because a signed-out router would answer with the sign-in
    // page instead.
    void unmatchedLocationsShowTheErrorPage()
    {
        QFETCH(QString, location);
        AppRouter router;
        router.setAuthStatus(RouteAuthStatus::authenticated);
        router.go(location);
        // A copy, because the go further down replaces the pages it was taken from while its
        // target is still being read.
        const auto top = router.pages().last();
        QCOMPARE(top.routeName, QStringLiteral("ErrorPage"));
        QCOMPARE(top.params.value("title").toString(), QStringLiteral("Страница не найдена"));
        QCOMPARE(top.params.value("button").toString(), QStringLiteral("На главную"));
        QCOMPARE(top.params.value("target").toString(), QStringLiteral("/feed"));
        // The message names the location as it was asked for, so the user can see what was not
        // found.
        QVERIFY(top.params.value("message").toString().contains(location));

        // Its button leads to a page that exists.
        router.go(top.params.value("target").toString());
        QVERIFY(router.shellShown());
        QCOMPARE(router.currentBranch(), 0);
    }

    // A row gives the session status, the location asked for and the location that stands after
    // the last redirect, however many there were.
    void redirects_data()
    {
        QTest::addColumn<RouteAuthStatus>("status");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("expected");

        using S = RouteAuthStatus;
        // Unknown: always the splash.
        QTest::newRow("unknown splash") << S::unknown << "/splash" << "/splash";
        QTest::newRow("unknown feed") << S::unknown << "/feed" << "/splash";
        // Even the sign-in page has to wait: until the status is known, nobody can say whether it
        // is needed.
        QTest::newRow("unknown login") << S::unknown << "/login" << "/splash";
        QTest::newRow("unknown post") << S::unknown << "/posts/5" << "/splash";
        // Unverified: only the verification page.
        QTest::newRow("unverified verify") << S::unverified << "/verify-email" << "/verify-email";
        QTest::newRow("unverified feed") << S::unverified << "/feed" << "/verify-email";
        QTest::newRow("unverified login") << S::unverified << "/login" << "/verify-email";
        QTest::newRow("unverified splash") << S::unverified << "/splash" << "/verify-email";
        // The e-mail settings are closed as well, although the account is signed in; verification
        // comes first.
        QTest::newRow("unverified settings") << S::unverified << "/settings/email" << "/verify-email";
        // Signed in: the account pages lead to the feed.
        QTest::newRow("signed in login") << S::authenticated << "/login" << "/feed";
        QTest::newRow("signed in register") << S::authenticated << "/register" << "/feed";
        QTest::newRow("signed in forgot") << S::authenticated << "/forgot-password" << "/feed";
        QTest::newRow("signed in splash") << S::authenticated << "/splash" << "/feed";
        QTest::newRow("signed in verify") << S::authenticated << "/verify-email" << "/feed";
        QTest::newRow("signed in post") << S::authenticated << "/posts/5" << "/posts/5";
        QTest::newRow("signed in hidden posts") << S::authenticated << "/settings/hidden/posts"
                                                << "/settings/hidden/posts";
        // Signed out: only the three account pages.
        QTest::newRow("signed out login") << S::unauthenticated << "/login" << "/login";
        QTest::newRow("signed out register") << S::unauthenticated << "/register" << "/register";
        QTest::newRow("signed out forgot") << S::unauthenticated << "/forgot-password" << "/forgot-password";
        QTest::newRow("signed out splash") << S::unauthenticated << "/splash" << "/login";
        QTest::newRow("signed out verify") << S::unauthenticated << "/verify-email" << "/login";
        QTest::newRow("signed out post") << S::unauthenticated << "/posts/5" << "/login";
        // The redirect is decided before the location is matched, so a signed-out user gets the
        // sign-in page and not the error page.
        QTest::newRow("signed out unknown page") << S::unauthenticated << "/nowhere" << "/login";
        // Web paths are mapped first; the session rules then apply to the result.
        QTest::newRow("web user signed in") << S::authenticated << "/@anna" << "/users/anna";
        // Two redirects in a row: /@anna becomes /users/anna, which the session rules then turn
        // into /login.
        QTest::newRow("web user signed out") << S::unauthenticated << "/@anna" << "/login";
        // With no name after the sign there is no user to show, so the path leads to the feed and
        // not to an empty profile.
        QTest::newRow("web @ alone") << S::authenticated << "/@" << "/feed";
        QTest::newRow("web @ alone signed out") << S::unauthenticated << "/@" << "/login";
        QTest::newRow("web c alone") << S::authenticated << "/c/" << "/feed";
        // The tab, a word in the web path, becomes a number in the query: members is tab 1.
        QTest::newRow("web community tab") << S::authenticated << "/c/club/members" << "/communities/club?tab=1";
        // The name decodes to "../../settings". It must not become a path that climbs out of
        // /users, so the whole location is given up for the feed.
        QTest::newRow("web hostile") << S::authenticated << "/@..%2F..%2Fsettings" << "/feed";
        // Password reset links work in every status.
        for (auto [name, status] : QList<QPair<const char *, S>>{{"unknown", S::unknown},
                                                                 {"unverified", S::unverified},
                                                                 {"signed in", S::authenticated},
                                                                 {"signed out", S::unauthenticated}}) {
            // The location has to come through unchanged, query and escapes included, because the
            // token and the address in it are what the page works with.
            QTest::newRow(qPrintable(QStringLiteral("reset ") + name))
                << status << "/reset-password/abc?email=a%40b.c" << "/reset-password/abc?email=a%40b.c";
        }
    }

    // Only the final location is compared; which page a location shows is the business of the
    // patterns test.
    void redirects()
    {
        QFETCH(RouteAuthStatus, status);
        QFETCH(QString, location);
        QFETCH(QString, expected);
        AppRouter router;
        router.setWideWindowTest([] { return false; });
        router.setAuthStatus(status);
        router.go(location);
        QCOMPARE(router.location(), expected);
    }

    // The redirects table shows that the location survives when signed out; this shows that the
    // page made from it also gets the decoded token and address.
    void resetPageKeepsItsArgumentsSignedOut()
    {
        AppRouter router;
        router.setAuthStatus(RouteAuthStatus::unauthenticated);
        router.go("/reset-password/abc?email=a%40b.c");
        const auto page = router.pages().last();
        QCOMPARE(page.routeName, QStringLiteral("ResetPasswordScreen"));
        QCOMPARE(page.params.value("token").toString(), QStringLiteral("abc"));
        QCOMPARE(page.params.value("email").toString(), QStringLiteral("a@b.c"));
    }

    void sessionChangesRunTheRedirectAgain()
    {
        AppRouter router;
        // A new router stands on the splash before any status has been set, and setting unknown
        // changes nothing.
        QCOMPARE(router.location(), QStringLiteral("/splash"));
        router.setAuthStatus(RouteAuthStatus::unknown);
        QCOMPARE(router.location(), QStringLiteral("/splash"));

        router.setAuthStatus(RouteAuthStatus::unauthenticated);
        QCOMPARE(router.location(), QStringLiteral("/login"));

        // Signing in on the sign-in page lands on the feed.
        router.setAuthStatus(RouteAuthStatus::authenticated);
        QCOMPARE(router.location(), QStringLiteral("/feed"));
        QVERIFY(router.shellShown());

        // A page other than the feed is needed here: on the feed, a status that wrongly restarted
        // the navigation would go unnoticed.
        router.push("/posts/3");
        // A new state that changes nothing keeps the page.
        router.setAuthStatus(RouteAuthStatus::authenticated);
        QCOMPARE(router.location(), QStringLiteral("/posts/3"));

        // Changing the e-mail address: the verification page.
        router.setAuthStatus(RouteAuthStatus::unverified);
        QCOMPARE(router.location(), QStringLiteral("/verify-email"));
        // The shell goes too, not only the page above it, so no section can be reached while the
        // address is unverified.
        QVERIFY(!router.shellShown());

        router.setAuthStatus(RouteAuthStatus::authenticated);
        // The user lands on the feed; /posts/3, open before the address changed, is not brought
        // back.
        QCOMPARE(router.location(), QStringLiteral("/feed"));

        // Signing out anywhere lands on the sign-in page, with no way back.
        router.push("/settings");
        router.setAuthStatus(RouteAuthStatus::unauthenticated);
        QCOMPARE(router.location(), QStringLiteral("/login"));
        // The settings page and the shell under it are both gone, so back cannot lead into the
        // account that was signed out.
        QVERIFY(!router.canPop());
    }

    // Pins the limit from both sides: a chain of five redirects is still followed to its end,
    // while a sixth gives the error page.
    void redirectCap_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("fails");
        QTest::newRow("four") << 4 << false;
        QTest::newRow("five") << 5 << false;
        QTest::newRow("six") << 6 << true;
    }

    void redirectCap()
    {
        QFETCH(int, length);
        QFETCH(bool, fails);
        ChainRouter router;
        // /r0 -> /r1 -> ... -> /feed: `length` redirects in a row.
        for (int i = 0; i < length - 1; ++i)
            router.chain.insert(QStringLiteral("/r%1").arg(i), QStringLiteral("/r%1").arg(i + 1));
        // The last link leaves the chain. With a length of 4 the loop has added r0 to r1, r1 to r2
        // and r2 to r3, and r3 to /feed makes the fourth redirect.
        router.chain.insert(QStringLiteral("/r%1").arg(length - 1), QStringLiteral("/feed"));
        router.go("/r0");
        if (fails) {
            // The result is the same page an unknown location gets, with the same title, not the
            // place where the chain was cut off.
            QCOMPARE(router.pages().last().routeName, QStringLiteral("ErrorPage"));
            QCOMPARE(router.pages().last().params.value("title").toString(), QStringLiteral("Страница не найдена"));
        } else {
            QCOMPARE(router.location(), QStringLiteral("/feed"));
        }
    }

    // Two locations that lead to each other never come to rest, so the router has to give up on
    // its own; otherwise go would not return.
    void redirectLoopEndsOnTheErrorPage()
    {
        ChainRouter router;
        router.chain = {{"/a", "/b"}, {"/b", "/a"}};
        router.go("/a");
        QCOMPARE(router.pages().last().routeName, QStringLiteral("ErrorPage"));
    }

    // A wide window shows a conversation beside the list, so its own route turns into the list's
    // location with the choice in the query. A narrow one keeps the route and opens the
    // conversation as a page.
    void directMessageRoutesFollowTheWindowWidth_data()
    {
        QTest::addColumn<bool>("wide");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QVariantMap>("params");

        // The path segment becomes the query key c for an id; for a name, in the next row, it
        // becomes u.
        QTest::newRow("wide id") << true << "/messages/c/12" << "/messages?c=12" << "MessagesScreen"
                                 << v({{"conversationId", 12}});
        QTest::newRow("wide name") << true << "/messages/anna" << "/messages?u=anna" << "MessagesScreen"
                                   << v({{"username", "anna"}});
        QTest::newRow("narrow id") << false << "/messages/c/12" << "/messages/c/12" << "ConversationScreen"
                                   << v({{"conversationId", 12}, {"embedded", false}});
        QTest::newRow("narrow name") << false << "/messages/anna" << "/messages/anna" << "ConversationScreen"
                                     << v({{"username", "anna"}, {"embedded", false}});
        // A name cannot smuggle its own query keys into the list's location.
        QTest::newRow("wide name with query text") << true << "/messages/a&c=5" << "/messages?u=a%26c%3D5"
                                                   << "MessagesScreen" << v({{"username", "a&c=5"}});
        // The name is decoded from the path and escaped again for the query, so the same text
        // appears on both sides while the argument holds plain letters.
        QTest::newRow("wide cyrillic name") << true << "/messages/%D0%B0%D0%BD%D1%8F"
                                            << "/messages?u=%D0%B0%D0%BD%D1%8F" << "MessagesScreen"
                                            << v({{"username", "аня"}});
    }

    void directMessageRoutesFollowTheWindowWidth()
    {
        QFETCH(bool, wide);
        QFETCH(QString, location);
        QFETCH(QString, expected);
        QFETCH(QString, screen);
        QFETCH(QVariantMap, params);
        AppRouter router;
        // The width is asked for through a function, so the test needs no window. It is set before
        // go, which uses it to choose the redirect.
        router.setWideWindowTest([wide] { return wide; });
        router.setAuthStatus(RouteAuthStatus::authenticated);
        router.go(location);
        QCOMPARE(router.location(), expected);
        // The wide rows end in section 2 with nothing above the shell, the narrow ones on a page
        // of their own. The check for empty pages also keeps last from being called on an empty
        // list.
        const auto top = router.shellShown() && router.pages().isEmpty() ? router.branchStack(2).last()
                                                                          : router.pages().last();
        QCOMPARE(top.routeName, screen);
        QCOMPARE(show(top.params), show(params));
    }

    void branchesKeepTheirStacks()
    {
        AppRouter router;
        router.setAuthStatus(RouteAuthStatus::authenticated);
        QCOMPARE(router.currentBranch(), 0);
        // Branches are built on their first visit.
        QVERIFY(router.branchStack(2).isEmpty());

        // Going to a section's location selects the section and builds its stack with the
        // arguments from the query.
        router.go("/messages?c=4");
        QCOMPARE(router.currentBranch(), 2);
        router.goBranch(0);
        QCOMPARE(router.location(), QStringLiteral("/feed"));
        // Coming back shows the branch as it was left.
        router.goBranch(2);
        QCOMPARE(router.location(), QStringLiteral("/messages?c=4"));
        // Selecting the branch already shown returns it to its first page.
        router.goBranch(2);
        QCOMPARE(router.location(), QStringLiteral("/messages"));

        // The stack was reset and not just relabelled: its one page carries the plain location, so
        // the chosen conversation 4 is gone from it.
        const auto messages = router.branchStack(2);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].routeName, QStringLiteral("MessagesScreen"));
        QCOMPARE(messages[0].location, QStringLiteral("/messages"));
    }

    // Push adds a page and keeps the shell under it, while go starts over with the location alone.
    void pushLaysPagesAboveTheShell()
    {
        AppRouter router;
        router.setAuthStatus(RouteAuthStatus::authenticated);
        // Made after the status is set, so the change to the feed is not counted and the two
        // pushes account for both signals.
        QSignalSpy changes(&router, &AppRouter::changed);
        router.push("/posts/1");
        router.push(AppRoutes::userPath("anna"));
        QVERIFY(router.shellShown());
        QCOMPARE(router.pages().size(), 2);
        QCOMPARE(router.location(), QStringLiteral("/users/anna"));
        QVERIFY(router.canPop());
        QCOMPARE(changes.count(), 2);

        QVERIFY(router.pop());
        QCOMPARE(router.location(), QStringLiteral("/posts/1"));
        // Selecting a branch uncovers the shell.
        router.goBranch(3);
        QVERIFY(router.pages().isEmpty());
        QCOMPARE(router.location(), QStringLiteral("/notifications"));
        // With no pages above the shell there is nothing to take off: pop returns false, and the
        // section stays.
        QVERIFY(!router.pop());

        // go replaces everything, shell included.
        router.go("/posts/2");
        QVERIFY(!router.shellShown());
        QCOMPARE(router.pages().size(), 1);
        // The single page has nothing under it, so back is not offered.
        QVERIFY(!router.canPop());
    }

    // An answer that closes its page closes that page only while it is on
    // top: a page opened over it meanwhile stays, and so does it; a page
    // with nothing under it leaves for the fallback.
    void leaveTakesOnlyThePageOnTop()
    {
        AppRouter router;
        router.setAuthStatus(RouteAuthStatus::authenticated);
        // A section's page has a key too, even with no pages above the shell. Zero is kept for no
        // page at all, as the call to leave with 0 below relies on.
        const quint64 feed = router.topPageKey();
        QVERIFY(feed != 0);
        router.push("/posts/1");
        const quint64 post = router.topPageKey();
        QVERIFY(post != feed);
        router.push(AppRoutes::userPath("anna"));
        // The post's page is covered by the user's, so the call is refused and neither of them
        // closes.
        QVERIFY(!router.leave(post));
        QCOMPARE(router.location(), QStringLiteral("/users/anna"));
        QVERIFY(router.pop());
        // Being covered did not change the key, so an answer that arrives late can still name the
        // page it belongs to.
        QCOMPARE(router.topPageKey(), post);
        QVERIFY(router.leave(post));
        // No fallback is given or needed here: the feed lies underneath and is shown again, with
        // the key it had from the start.
        QCOMPARE(router.location(), QStringLiteral("/feed"));
        QCOMPARE(router.topPageKey(), feed);
        QVERIFY(!router.leave(0));

        router.go("/posts/2");
        // After go the page stands alone, so leaving it cannot uncover anything and the fallback
        // location is opened instead.
        QVERIFY(router.leave(router.topPageKey(), QStringLiteral("/articles")));
        QCOMPARE(router.location(), QStringLiteral("/articles"));
    }

    // Fixes the exact text of the built paths, escapes included. Whether the router reads them
    // back is left to the round trip test.
    void builders_data()
    {
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("expected");
        QTest::newRow("user") << AppRoutes::userPath("anna") << "/users/anna";
        // The tab is passed as an enum value and written as the last segment of the path.
        QTest::newRow("people") << AppRoutes::userPeoplePath("anna", PeopleTab::subscribers)
                                << "/users/anna/subscribers";
        QTest::newRow("articles") << AppRoutes::userArticlesPath("anna") << "/users/anna/articles";
        QTest::newRow("reels") << AppRoutes::userReelsPath("anna") << "/users/anna/reels";
        QTest::newRow("photos") << AppRoutes::userPhotosPath("anna") << "/users/anna/photos";
        QTest::newRow("albums") << AppRoutes::userAlbumsPath("anna") << "/users/anna/albums";
        QTest::newRow("post") << AppRoutes::postPath(5) << "/posts/5";
        QTest::newRow("edit") << AppRoutes::editPath(5) << "/posts/5/edit";
        // Letters outside ASCII are written as their UTF-8 bytes, two for each of the three
        // letters here.
        QTest::newRow("tag cyrillic") << AppRoutes::tagPath("кот") << "/tags/%D0%BA%D0%BE%D1%82";
        // A segment of two bare dots would mean the parent folder to anything that normalises the
        // path, so here the dots are escaped as well.
        QTest::newRow("tag dots") << AppRoutes::tagPath("..") << "/tags/%2E%2E";
        QTest::newRow("article") << AppRoutes::articlePath("intro") << "/articles/intro";
        QTest::newRow("article edit") << AppRoutes::articleEditPath("intro") << "/articles/intro/edit";
        // Slashes and the question mark are escaped so that the slug stays one segment and opens
        // no query. Dots within a longer segment do no harm and remain.
        QTest::newRow("article slug as one segment") << AppRoutes::articleEditPath("a/../b?x") << "/articles/a%2F..%2Fb%3Fx/edit";
        // In a path a space is written as %20; in a query, as in the "reset email" row, it is
        // written as a plus.
        QTest::newRow("user articles, name as one segment") << AppRoutes::userArticlesPath("a b/c")
                                                            << "/users/a%20b%2Fc/articles";
        QTest::newRow("reel") << AppRoutes::reelPath(7) << "/reels/7";
        QTest::newRow("album") << AppRoutes::albumPath(3) << "/albums/3";
        QTest::newRow("photo") << AppRoutes::photoPath(4) << "/photos/4";
        QTest::newRow("list members") << AppRoutes::friendListMembersPath(9) << "/friends/lists/9/members";
        QTest::newRow("messages with") << AppRoutes::messagesWith("anna") << "/messages/anna";
        QTest::newRow("conversation") << AppRoutes::conversationPath(12) << "/messages/c/12";
        QTest::newRow("community") << AppRoutes::communityPath("x") << "/communities/x";
        QTest::newRow("community tab") << AppRoutes::communityTabPath("x", 2) << "/communities/x?tab=2";
        QTest::newRow("community edit") << AppRoutes::communityEditPath("x") << "/communities/x/edit";
        QTest::newRow("invite") << AppRoutes::communityInvitePath("x") << "/communities/x/invite";
        QTest::newRow("suggested") << AppRoutes::communitySuggestedPath("x") << "/communities/x/suggested";
        QTest::newRow("event new") << AppRoutes::eventNewPath("x") << "/communities/x/events/new";
        QTest::newRow("event") << AppRoutes::eventPath("x", 5) << "/communities/x/events/5";
        QTest::newRow("event edit") << AppRoutes::eventEditPath("x", 5) << "/communities/x/events/5/edit";
        QTest::newRow("discussion new") << AppRoutes::discussionNewPath("x") << "/communities/x/discussions/new";
        QTest::newRow("discussion") << AppRoutes::discussionPath("x", 6) << "/communities/x/discussions/6";
        QTest::newRow("discussion edit") << AppRoutes::discussionEditPath("x", 6)
                                         << "/communities/x/discussions/6/edit";
        QTest::newRow("join") << AppRoutes::joinPath("tok") << "/join/tok";
        // An empty address and one left out give the same path, without a bare "?email=" at the
        // end.
        QTest::newRow("reset no email") << AppRoutes::resetPasswordPath("abc", QString()) << "/reset-password/abc";
        QTest::newRow("reset absent email") << AppRoutes::resetPasswordPath("abc") << "/reset-password/abc";
        QTest::newRow("reset email") << AppRoutes::resetPasswordPath("abc", QStringLiteral("a b@c.d"))
                                     << "/reset-password/abc?email=a+b%40c.d";
        QTest::newRow("reset token escaped") << AppRoutes::resetPasswordPath("a/b") << "/reset-password/a%2Fb";
    }

    void builders()
    {
        QFETCH(QString, built);
        QFETCH(QString, expected);
        QCOMPARE(built, expected);
    }

    // Each builder's location opens its screen with the arguments it was
    // built from.
    void builtPathsRoundTrip_data()
    {
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QVariantMap>("params");
        // Every text goes in raw and comes back as it was: path syntax, escapes,
        // spaces and Cyrillic included.
        const QString odd = QStringLiteral("ан на/..?#%41");
        // Contains nothing that is path syntax, only Cyrillic letters, a hyphen and digits. Rows
        // with a slug between fixed segments use it.
        const QString slug = QStringLiteral("весна-2026");
        QTest::newRow("user") << AppRoutes::userPath(odd) << "UserProfileScreen" << QVariantMap{{"username", odd}};
        QTest::newRow("people") << AppRoutes::userPeoplePath(odd, PeopleTab::subscriptions) << "FriendsScreen"
                                << QVariantMap{{"username", odd}, {"tab", "subscriptions"}};
        QTest::newRow("articles") << AppRoutes::userArticlesPath(odd) << "ArticlesScreen"
                                  << QVariantMap{{"username", odd}, {"mine", false}};
        // Only the arguments that depend on the builder are listed; the titles the route adds are
        // not compared here.
        QTest::newRow("reels") << AppRoutes::userReelsPath(odd) << "ReelGridScreen"
                               << QVariantMap{{"sourceKind", "user"}, {"sourceKey", odd}};
        QTest::newRow("photos") << AppRoutes::userPhotosPath(odd) << "UserPhotosScreen"
                                << QVariantMap{{"username", odd}};
        QTest::newRow("albums") << AppRoutes::userAlbumsPath(odd) << "AlbumsScreen" << QVariantMap{{"username", odd}};
        QTest::newRow("post") << AppRoutes::postPath(5) << "PostScreen" << QVariantMap{{"postId", 5}};
        QTest::newRow("edit") << AppRoutes::editPath(5) << "ComposerScreen" << QVariantMap{{"editId", 5}};
        QTest::newRow("tag") << AppRoutes::tagPath(odd) << "TagScreen" << QVariantMap{{"name", odd}};
        QTest::newRow("article") << AppRoutes::articlePath(odd) << "ArticleScreen" << QVariantMap{{"slug", odd}};
        QTest::newRow("article edit") << AppRoutes::articleEditPath(slug) << "ArticleEditorScreen"
                                      << QVariantMap{{"slug", slug}};
        // The number goes in as an integer and comes back as text, the form in which the screen
        // takes its key.
        QTest::newRow("reel") << AppRoutes::reelPath(7) << "ReelsScreen" << QVariantMap{{"sourceKey", "7"}};
        QTest::newRow("album") << AppRoutes::albumPath(3) << "AlbumScreen" << QVariantMap{{"albumId", 3}};
        QTest::newRow("photo") << AppRoutes::photoPath(4) << "PhotoScreen" << QVariantMap{{"photoId", 4}};
        QTest::newRow("list members") << AppRoutes::friendListMembersPath(9) << "FriendListMembersScreen"
                                      << QVariantMap{{"listId", 9}};
        // The conversation screen is expected whatever the window's width, because match applies
        // no redirects.
        QTest::newRow("messages with") << AppRoutes::messagesWith(odd) << "ConversationScreen"
                                       << QVariantMap{{"username", odd}};
        QTest::newRow("conversation") << AppRoutes::conversationPath(12) << "ConversationScreen"
                                      << QVariantMap{{"conversationId", 12}};
        QTest::newRow("community") << AppRoutes::communityPath(slug) << "CommunityScreen"
                                   << QVariantMap{{"slug", slug}, {"tab", 0}};
        QTest::newRow("community tab") << AppRoutes::communityTabPath(slug, 2) << "CommunityScreen"
                                       << QVariantMap{{"slug", slug}, {"tab", 2}};
        QTest::newRow("community edit") << AppRoutes::communityEditPath(slug) << "CommunityFormScreen"
                                        << QVariantMap{{"slug", slug}};
        QTest::newRow("invite") << AppRoutes::communityInvitePath(slug) << "InviteScreen" << QVariantMap{{"slug", slug}};
        QTest::newRow("suggested") << AppRoutes::communitySuggestedPath(slug) << "SuggestedPostsScreen"
                                   << QVariantMap{{"slug", slug}};
        QTest::newRow("event new") << AppRoutes::eventNewPath(slug) << "EventFormScreen" << QVariantMap{{"slug", slug}};
        QTest::newRow("event") << AppRoutes::eventPath(slug, 5) << "EventScreen"
                               << QVariantMap{{"slug", slug}, {"eventId", 5}};
        QTest::newRow("event edit") << AppRoutes::eventEditPath(slug, 5) << "EventFormScreen"
                                    << QVariantMap{{"slug", slug}, {"eventId", 5}};
        QTest::newRow("discussion new") << AppRoutes::discussionNewPath(slug) << "DiscussionFormScreen"
                                        << QVariantMap{{"slug", slug}};
        QTest::newRow("discussion") << AppRoutes::discussionPath(slug, 6) << "DiscussionScreen"
                                    << QVariantMap{{"slug", slug}, {"discussionId", 6}};
        QTest::newRow("discussion edit") << AppRoutes::discussionEditPath(slug, 6) << "DiscussionFormScreen"
                                         << QVariantMap{{"slug", slug}, {"discussionId", 6}};
        QTest::newRow("join") << AppRoutes::joinPath(odd) << "JoinByLinkScreen" << QVariantMap{{"token", odd}};
        // The plus in the address has to be escaped when built, or it would come back as a blank.
        // The token's slash must likewise not split the path.
        QTest::newRow("reset") << AppRoutes::resetPasswordPath("a/b", QStringLiteral("x+y z@q.r"))
                               << "ResetPasswordScreen" << QVariantMap{{"token", "a/b"}, {"email", "x+y z@q.r"}};
        QTest::newRow("reset without e-mail") << AppRoutes::resetPasswordPath("abc") << "ResetPasswordScreen"
                                              << QVariantMap{{"token", "abc"}};
    }

    // Uses match directly, so neither the session nor the window can change the result, and a
    // failure lies with the builder or the pattern.
    void builtPathsRoundTrip()
    {
        QFETCH(QString, built);
        QFETCH(QString, screen);
        QFETCH(QVariantMap, params);
        const auto matched = AppRouter::match(built);
        // Prints the built location on failure, since the row's name alone does not show what was
        // escaped wrongly.
        QVERIFY2(matched, qPrintable(built));
        const RoutePage &page = matched->pages.last();
        QCOMPARE(page.routeName, screen);
        // Checks that the listed arguments are there with the right text; a page may have more.
        // Both sides are compared as text, so the integer type of an id does not matter.
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            QCOMPARE(page.params.value(it.key()).toString(), it.value().toString());
        // The one extra argument that is ruled out: a reset path without an address must not
        // produce an email key, not even an empty one.
        if (!params.contains("email"))
            QVERIFY(!page.params.contains("email"));
        // These two do not depend on the row. The path counts as a reset link only with a segment
        // for the token after it.
        QVERIFY(AppRoutes::isResetPassword("/reset-password/x"));
        QVERIFY(!AppRoutes::isResetPassword("/reset-password"));
    }

};

// Runs with a core application only: nothing here needs a screen, as the window's width is
// answered by a function.
QTEST_GUILESS_MAIN(TestRouter)
#include "tst_router.moc"
