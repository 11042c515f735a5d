/*
 * Checks how web addresses become in-app locations. Bare paths go through one function and whole
 * addresses through another, and both give no value when nothing in the app matches. A third group
 * of rows carries the result on into the router and looks at the parameter the opened page
 * receives. Together they pin down that a name is escaped exactly once on the way in and decoded
 * exactly once on the way out.
 */
#include "core/navigation/web_links.h"
#include "core/config/env.h"
#include "app/router/app_router.h"

#include <QTest>

using namespace pelm;

class TestWebLinks : public QObject {
    Q_OBJECT

private slots:
    // Set once for all tests, so that the "own host" rows really name the configured host.
    void initTestCase() { Env::overrideBaseUrl(QStringLiteral("https://pelm.example")); }

    // The columns hold a web path and the location expected for it. webPaths() turns a missing
    // result into an empty string, which is why an empty second column means the path is refused.
    void webPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected"); // empty: nothing

        QTest::newRow("user") << "/@anna" << "/users/anna";
        QTest::newRow("user trailing slash") << "/@anna/" << "/users/anna";
        // Empty segments are dropped before matching, so doubled and trailing slashes change
        // nothing.
        QTest::newRow("user doubled slashes") << "/@anna//photos/" << "/users/anna/photos";
        QTest::newRow("user albums") << "/@anna/albums" << "/users/anna/albums";
        QTest::newRow("user photos") << "/@anna/photos" << "/users/anna/photos";
        QTest::newRow("user reels") << "/@anna/reels" << "/users/anna/reels";
        QTest::newRow("user articles") << "/@anna/articles" << "/users/anna/articles";
        // A known name with an unknown section is refused as a whole. It does not fall back to the
        // user's page.
        QTest::newRow("user friends") << "/@anna/friends" << "";
        QTest::newRow("user too deep") << "/@anna/photos/1" << "";
        QTest::newRow("at alone") << "/@" << "";
        QTest::newRow("cyrillic user stays encoded") << "/@%D0%B0%D0%BD%D1%8F" << "/users/%D0%B0%D0%BD%D1%8F";
        QTest::newRow("post") << "/posts/42" << "/posts/42";
        // Post, album, reel, event and discussion ids have to be numbers. Article and community
        // slugs are free text.
        QTest::newRow("post bad id") << "/posts/abc" << "";
        QTest::newRow("post comments") << "/posts/42/comments" << "";
        // The query is carried over still escaped: %40 must not turn into "@" here.
        QTest::newRow("reset") << "/reset-password/t1?email=x%40y.z" << "/reset-password/t1?email=x%40y.z";
        QTest::newRow("reset without email") << "/reset-password/t1" << "/reset-password/t1";
        QTest::newRow("reset alone") << "/reset-password" << "";
        QTest::newRow("join") << "/join/tok" << "/join/tok";
        QTest::newRow("communities") << "/communities" << "/communities";
        QTest::newRow("communities slug") << "/communities/x" << "";
        QTest::newRow("album") << "/albums/3" << "/albums/3";
        QTest::newRow("album bad") << "/albums/x" << "";
        QTest::newRow("reels") << "/reels" << "/reels";
        QTest::newRow("reel") << "/reels/5" << "/reels/5";
        QTest::newRow("reel bad") << "/reels/x" << "";
        QTest::newRow("articles") << "/articles" << "/articles";
        QTest::newRow("article") << "/articles/intro" << "/articles/intro";
        // Fits the shape of an article slug, but "new" is kept out and opens nothing.
        QTest::newRow("article new") << "/articles/new" << "";
        QTest::newRow("community") << "/c/club" << "/communities/club";
        // Sections of a community become tab numbers on its page: members 1, events 2, discussions
        // 3, photos 4. Reordering the tabs means changing these rows too.
        QTest::newRow("community members") << "/c/club/members" << "/communities/club?tab=1";
        QTest::newRow("community events") << "/c/club/events" << "/communities/club?tab=2";
        QTest::newRow("community discussions") << "/c/club/discussions" << "/communities/club?tab=3";
        QTest::newRow("community photos") << "/c/club/photos" << "/communities/club?tab=4";
        QTest::newRow("community wall") << "/c/club/wall" << "";
        // With an id behind it, the section is no longer a tab but a page of its own.
        QTest::newRow("event") << "/c/club/events/7" << "/communities/club/events/7";
        QTest::newRow("event bad id") << "/c/club/events/abc" << "";
        QTest::newRow("discussion") << "/c/club/discussions/8" << "/communities/club/discussions/8";
        QTest::newRow("community other four") << "/c/club/wall/8" << "";
        QTest::newRow("community too deep") << "/c/club/events/7/x" << "";
        QTest::newRow("c alone") << "/c/" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("root") << "/" << "";
        QTest::newRow("unknown") << "/help" << "";
        // Hostile segments: refused, never turned into other in-app paths.
        QTest::newRow("encoded slash in name") << "/@a%2Fb" << "";
        // Decoded, the name is "../settings". Put into a path it would give /users/../settings,
        // which resolves to /settings, so a name with an encoded slash is refused.
        QTest::newRow("climbing name") << "/@..%2Fsettings" << "";
        QTest::newRow("dots as name") << "/@.." << "";
        // The segment is judged by its decoded form, so escaping the dots does not get them past
        // the rule for "..". The next row does the same with lower-case hex digits.
        QTest::newRow("encoded dots slug") << "/c/%2E%2E" << "";
        QTest::newRow("encoded dots article") << "/articles/%2e%2e" << "";
        // %3F stands for "?". Decoded into the location, it would end the slug early and choose a
        // tab through tab=9.
        QTest::newRow("query in slug") << "/c/club%3Ftab%3D9" << "";
        QTest::newRow("fragment in token") << "/join/a%23b" << "";
        QTest::newRow("slash in token") << "/join/a%2F..%2F..%2Fsettings" << "";
        QTest::newRow("slash in reset token") << "/reset-password/a%2Fb" << "";
        QTest::newRow("blank in name stays in segment") << "/@a%20b" << "/users/a%20b";
        // An ampersand has no special meaning inside a path segment, so it is accepted and stays
        // escaped.
        QTest::newRow("ampersand in slug") << "/c/a%26b" << "/communities/a%26b";
        // Escaping the text a second time would turn each "%" into "%25" and name a different
        // article.
        QTest::newRow("cyrillic article slug, escaped once") << "/articles/%D0%B2%D0%B5%D1%81%D0%BD%D0%B0"
                                                             << "/articles/%D0%B2%D0%B5%D1%81%D0%BD%D0%B0";
        QTest::newRow("cyrillic community slug, escaped once") << "/c/%D0%BA%D0%BB%D1%83%D0%B1/events/7"
                                                               << "/communities/%D0%BA%D0%BB%D1%83%D0%B1/events/7";
        // Unescaped input ends up in the same form as the escaped row above, so both spellings
        // open one page.
        QTest::newRow("raw cyrillic slug") << "/articles/весна" << "/articles/%D0%B2%D0%B5%D1%81%D0%BD%D0%B0";
    }

    // The page a link opens gets the slug or name the link named.
    void theNamedThingReachesItsPage_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("param");
        QTest::addColumn<QString>("value");
        QTest::newRow("article") << "https://pelm.example/articles/%D0%B2%D0%B5%D1%81%D0%BD%D0%B0" << "slug" << "весна";
        QTest::newRow("community") << "https://pelm.example/c/%D0%BA%D0%BB%D1%83%D0%B1" << "slug" << "клуб";
        QTest::newRow("user") << "https://pelm.example/@%D0%B0%D0%BD%D1%8F" << "username" << "аня";
        // Tells one decoding from two: a%2541 becomes "a%41" after the first, and a second would
        // make it "aA".
        QTest::newRow("percent in a name") << "https://pelm.example/@a%2541" << "username" << "a%41";
        QTest::newRow("join token") << "https://pelm.example/join/a%20b" << "token" << "a b";
    }

    void theNamedThingReachesItsPage()
    {
        QFETCH(QString, url);
        QFETCH(QString, param);
        QFETCH(QString, value);
        const auto location = appPathForUrl(url);
        QVERIFY(location);
        // The location goes straight into the router, so the two must agree on paths as well as on
        // escaping.
        const auto route = AppRouter::match(*location);
        QVERIFY2(route, qPrintable(*location));
        // The last page of the route is the one the link named, so the parameter is looked up
        // there.
        QCOMPARE(route->pages.last().params.value(param).toString(), value);
    }

    void webPaths()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(appPathForWebPath(path).value_or(QString()), expected);
    }

    void urls_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");

        QTest::newRow("own host") << "https://pelm.example/posts/42" << "/posts/42";
        QTest::newRow("own host http") << "http://pelm.example/@anna" << "/users/anna";
        QTest::newRow("www") << "https://www.pelm.example/c/club" << "/communities/club";
        QTest::newRow("host case") << "https://PELM.example/join/tok" << "/join/tok";
        QTest::newRow("fragment ignored") << "https://pelm.example/posts/42#c5" << "/posts/42";
        QTest::newRow("reset query kept") << "https://pelm.example/reset-password/t1?email=x%40y.z"
                                          << "/reset-password/t1?email=x%40y.z";
        QTest::newRow("path only") << "/posts/42" << "/posts/42";
        // The path alone decides; a foreign address can only open our own pages.
        QTest::newRow("other host") << "https://other.example/posts/42" << "/posts/42";
        QTest::newRow("other scheme") << "ftp://other.example/c/club/members" << "/communities/club?tab=1";
        QTest::newRow("other host, unknown path") << "https://other.example/news" << "";
        // The part after the scheme is "alert(1)", which matches no page, so nothing opens.
        QTest::newRow("javascript") << "javascript:alert(1)" << "";
        // Dots are refused only when they make up the whole name. Inside a longer one they are
        // ordinary characters.
        QTest::newRow("dots inside a name") << "https://pelm.example/@a..b" << "/users/a..b";
        QTest::newRow("dots as a name") << "https://pelm.example/@%2E%2E" << "";
        QTest::newRow("no path") << "https://pelm.example" << "";
        // The bracket of the IPv6 host is never closed, so the address cannot be parsed and gives
        // no path.
        QTest::newRow("garbage") << "http://[::1" << "";
    }

    void urls()
    {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        QCOMPARE(appPathForUrl(url).value_or(QString()), expected);
    }
};

QTEST_GUILESS_MAIN(TestWebLinks)
#include "tst_web_links.moc"
