/*
 * Maps location strings to stacks of pages and keeps the navigation state of the app. go and push
 * send a location through resolve, which applies the redirects for the sign-in status, matches the
 * result against the route table and may redirect again on a wide window; show then applies the
 * outcome. The state is m_root, whose entries are pages or the shell marker, plus one page stack
 * per section and the selected section. Changes to it end in the changed signal, and m_lastMove is
 * set before that so listeners can tell what kind of move it was.
 */
#include "app/router/app_router.h"

#include "core/navigation/app_routes.h"
#include "core/navigation/web_links.h"
#include "core/models/json_utils.h"
#include "core/providers/root_providers.h"

#include <QStringList>
#include <QUrl>

namespace pelm {

namespace {

// What a route's argument builder sees: path parameters (escapes resolved)
// and query values (form-decoded).
struct RouteArgs {
    // A parameter is stored under its pattern name without the colon; text gives an empty string
    // for a name the pattern does not have.
    QMap<QString, QString> path;
    QList<QPair<QString, QString>> query;

    QString text(const QString &name) const { return path.value(name); }
    // A key given twice counts with its last value.
    std::optional<QString> queryValue(const QString &key) const
    {
        // Searched from the back so that the last value wins: for "tab=1&tab=2" the result is "2".
        for (auto it = query.crbegin(); it != query.crend(); ++it) {
            if (it->first == key)
                return it->second;
        }
        return std::nullopt;
    }
};

using ArgsBuilder = std::function<QVariantMap(const RouteArgs &)>;

// One row of the route table. The builder in args turns the matched parameters into the properties
// of the screen. A branch of 0 or more makes the route the first page of that section; -1 makes it
// a page of the root stack.
struct RouteDef {
    QString pattern;
    QString screen;
    ArgsBuilder args;
    int branch = -1;
    QStringList parents; // patterns of enclosing routes, outermost first
};


// Text that numberSegment does not accept becomes 0, so a screen built through this receives a
// number even for a malformed id. Use numberSegment with putOptional where the screen must tell a
// missing id from a real one.
qint64 number(const QString &text)
{
    return numberSegment(text).value_or(0);
}

// An absent value leaves its key out of the map instead of storing a null under it.
void putOptional(QVariantMap &map, const QString &key, const std::optional<qint64> &value)
{
    if (value)
        map.insert(key, *value);
}

void putOptional(QVariantMap &map, const QString &key, const std::optional<QString> &value)
{
    if (value)
        map.insert(key, *value);
}

ArgsBuilder none()
{
    return [](const RouteArgs &) { return QVariantMap{}; };
}

ArgsBuilder constant(QVariantMap map)
{
    return [map](const RouteArgs &) { return map; };
}

ArgsBuilder textParam(const QString &name, const QString &as)
{
    return [name, as](const RouteArgs &a) { return QVariantMap{{as, a.text(name)}}; };
}

ArgsBuilder numberParam(const QString &name, const QString &as)
{
    return [name, as](const RouteArgs &a) { return QVariantMap{{as, number(a.text(name))}}; };
}

// Builds arguments for pages inside a community. An empty idName gives the slug alone, as for a
// new event. With optional false a malformed id arrives as 0; with optional true its key is left
// out, which the edit routes use.
ArgsBuilder slugAnd(const QString &idName, bool optional)
{
    return [idName, optional](const RouteArgs &a) {
        QVariantMap map{{QStringLiteral("slug"), a.text(QStringLiteral("slug"))}};
        if (idName.isEmpty())
            return map;
        if (optional)
            putOptional(map, idName, numberSegment(a.text(QStringLiteral("id"))));
        else
            map.insert(idName, number(a.text(QStringLiteral("id"))));
        return map;
    };
}

// Three routes share FriendsScreen, and the tab captured here tells them apart.
ArgsBuilder peopleTab(PeopleTab tab)
{
    return [tab](const RouteArgs &a) {
        return QVariantMap{{QStringLiteral("username"), a.text(QStringLiteral("username"))},
                           {QStringLiteral("tab"), peopleTabKey(tab)}};
    };
}

// The order of rows matters, because match takes the first pattern that fits. A fixed word has to
// stand above a parameter in the same position: with "/articles/:slug" above "/articles/new", the
// editor would open as an article with the slug "new". The table is built once, on first use, and
// stays in place, so pointers to its rows remain valid.
const QList<RouteDef> &routeTable()
{
    static const QList<RouteDef> table = [] {
        const QString settings = QStringLiteral("/settings");
        const QString hidden = QStringLiteral("/settings/hidden");
        QList<RouteDef> t{
            {"/splash", "SplashScreen", none()},
            {"/login", "LoginScreen", none()},
            {"/register", "RegisterScreen", none()},
            {"/forgot-password", "ForgotPasswordScreen", none()},
            {"/reset-password/:token", "ResetPasswordScreen",
             [](const RouteArgs &a) {
                 QVariantMap map{{QStringLiteral("token"), a.text(QStringLiteral("token"))}};
                 // The token comes from the path, the email from the query; without an email in
                 // the query the key is not set.
                 putOptional(map, QStringLiteral("email"), a.queryValue(QStringLiteral("email")));
                 return map;
             }},
            {"/verify-email", "VerifyEmailScreen", none()},
            {"/profile/edit", "ProfileEditScreen", none()},
            // "id" cannot name a QML property.
            {"/posts/:id", "PostScreen", numberParam("id", "postId")},
            {"/posts/:id/edit", "ComposerScreen",
             [](const RouteArgs &a) {
                 QVariantMap map;
                 putOptional(map, QStringLiteral("editId"), numberSegment(a.text(QStringLiteral("id"))));
                 return map;
             }},
            {"/compose", "ComposerScreen",
             [](const RouteArgs &a) {
                 QVariantMap map;
                 // The community must pass numberSegment, while name is passed on as text. Either
                 // can be missing, and then the screen gets no such key.
                 if (const auto community = a.queryValue(QStringLiteral("community")))
                     putOptional(map, QStringLiteral("community"), numberSegment(*community));
                 putOptional(map, QStringLiteral("name"), a.queryValue(QStringLiteral("name")));
                 return map;
             }},
            {"/scheduled", "ScheduledScreen", none()},
            {"/bookmarks", "BookmarksScreen", constant({{QStringLiteral("tab"), 0}})},
            {"/search", "SearchScreen", none()},
            {"/tags/:name", "TagScreen", textParam("name", "name")},
            {"/users/:username", "UserProfileScreen", textParam("username", "username")},
            {"/users/:username/friends", "FriendsScreen", peopleTab(PeopleTab::friends)},
            {"/users/:username/subscribers", "FriendsScreen", peopleTab(PeopleTab::subscribers)},
            {"/users/:username/subscriptions", "FriendsScreen", peopleTab(PeopleTab::subscriptions)},
            {"/articles", "ArticlesScreen", constant({{QStringLiteral("mine"), false}})},
            {"/articles/new", "ArticleEditorScreen", none()},
            {"/articles/mine", "ArticlesScreen", constant({{QStringLiteral("mine"), true}})},
            {"/articles/:slug", "ArticleScreen", textParam("slug", "slug")},
            {"/articles/:slug/edit", "ArticleEditorScreen", textParam("slug", "slug")},
            {"/users/:username/articles", "ArticlesScreen",
             [](const RouteArgs &a) {
                 return QVariantMap{{QStringLiteral("username"), a.text(QStringLiteral("username"))},
                                    {QStringLiteral("mine"), false}};
             }},
            {"/reels", "ReelsScreen",
             constant({{QStringLiteral("sourceKind"), QStringLiteral("feed")},
                       {QStringLiteral("sourceKey"), QString()},
                       {QStringLiteral("index"), 0}})},
            {"/reels/new", "ReelUploadScreen", none()},
            {"/reels/:id", "ReelsScreen",
             [](const RouteArgs &a) {
                 // The id travels as text in sourceKey: "/reels/12" gives "12". An id that
                 // numberSegment rejects gives an empty key, the same properties as plain
                 // "/reels".
                 const auto id = numberSegment(a.text(QStringLiteral("id")));
                 return QVariantMap{{QStringLiteral("sourceKind"), QStringLiteral("feed")},
                                    {QStringLiteral("sourceKey"), id ? QString::number(*id) : QString()},
                                    {QStringLiteral("index"), 0}};
             }},
            {"/users/:username/reels", "ReelGridScreen",
             [](const RouteArgs &a) {
                 return QVariantMap{{QStringLiteral("sourceKind"), QStringLiteral("user")},
                                    {QStringLiteral("sourceKey"), a.text(QStringLiteral("username"))},
                                    {QStringLiteral("title"), QStringLiteral("Клипы")},
                                    {QStringLiteral("ownPage"), true},
                                    {QStringLiteral("emptyTitle"), QStringLiteral("Клипов пока нет")}};
             }},
            {"/stories/new", "StoryCreateScreen", none()},
            {"/users/:username/albums", "AlbumsScreen", textParam("username", "username")},
            {"/users/:username/photos", "UserPhotosScreen", textParam("username", "username")},
            {"/albums/:id", "AlbumScreen", numberParam("id", "albumId")},
            {"/photos/:id", "PhotoScreen", numberParam("id", "photoId")},
            {"/friends/lists", "FriendListsScreen", none()},
            {"/friends/lists/:id/members", "FriendListMembersScreen", numberParam("id", "listId")},
            {"/messages/new", "NewConversationScreen",
             constant({{QStringLiteral("excludedIds"), QVariantList{}}, {QStringLiteral("addMember"), false}})},
            {"/messages/c/:id", "ConversationScreen",
             [](const RouteArgs &a) {
                 return QVariantMap{{QStringLiteral("conversationId"), number(a.text(QStringLiteral("id")))},
                                    {QStringLiteral("embedded"), false}};
             }},
            {"/messages/:username", "ConversationScreen",
             [](const RouteArgs &a) {
                 return QVariantMap{{QStringLiteral("username"), a.text(QStringLiteral("username"))},
                                    {QStringLiteral("embedded"), false}};
             }},
            {"/communities", "CommunitiesScreen",
             [](const RouteArgs &a) {
                 return QVariantMap{{QStringLiteral("filter"),
                                     a.queryValue(QStringLiteral("filter")).value_or(QStringLiteral("all"))}};
             }},
            {"/communities/new", "CommunityFormScreen", none()},
            {"/communities/:slug", "CommunityScreen",
             [](const RouteArgs &a) {
                 // The tab is read from the query, so "/communities/chess?tab=2" opens tab 2. A
                 // missing tab goes through number as empty text.
                 return QVariantMap{{QStringLiteral("slug"), a.text(QStringLiteral("slug"))},
                                    {QStringLiteral("tab"), number(a.queryValue(QStringLiteral("tab")).value_or(QString()))}};
             }},
            {"/communities/:slug/edit", "CommunityFormScreen", textParam("slug", "slug")},
            {"/communities/:slug/invite", "InviteScreen", textParam("slug", "slug")},
            {"/communities/:slug/suggested", "SuggestedPostsScreen", textParam("slug", "slug")},
            {"/communities/:slug/events/new", "EventFormScreen", slugAnd(QString(), false)},
            {"/communities/:slug/events/:id", "EventScreen", slugAnd("eventId", false)},
            {"/communities/:slug/events/:id/edit", "EventFormScreen", slugAnd("eventId", true)},
            {"/communities/:slug/discussions/new", "DiscussionFormScreen", slugAnd(QString(), false)},
            {"/communities/:slug/discussions/:id", "DiscussionScreen", slugAnd("discussionId", false)},
            {"/communities/:slug/discussions/:id/edit", "DiscussionFormScreen", slugAnd("discussionId", true)},
            {"/join/:token", "JoinByLinkScreen", textParam("token", "token")},
            {settings, "SettingsScreen", none()},
            {"/settings/notifications", "NotificationsSettingsScreen", none(), -1, {settings}},
            {"/settings/privacy", "PrivacyScreen", none(), -1, {settings}},
            {"/settings/email", "EmailScreen", none(), -1, {settings}},
            {"/settings/password", "PasswordScreen", none(), -1, {settings}},
            {"/settings/sessions", "SessionsScreen", none(), -1, {settings}},
            {"/settings/blocked", "BlockedScreen", none(), -1, {settings}},
            {hidden, "HiddenScreen", none(), -1, {settings}},
            {"/settings/hidden/posts", "HiddenPostsScreen", none(), -1, {settings, hidden}},
            {"/settings/theme", "ThemeScreen", none(), -1, {settings}},
            {"/settings/about", "AboutScreen", none(), -1, {settings}},
            {"/settings/delete", "DeleteAccountScreen", none(), -1, {settings}},
            {"/feed", "FeedScreen", none(), 0},
            {"/friends", "FriendsScreen", none(), 1},
            {"/messages", "MessagesScreen",
             [](const RouteArgs &a) {
                 QVariantMap map;
                 const auto c = a.queryValue(QStringLiteral("c"));
                 const auto u = a.queryValue(QStringLiteral("u"));
                 // A usable c wins over u: "c=7&u=ann" sets conversationId to 7 alone. When c is
                 // missing or is not a number, u is tried, and with neither the map stays empty
                 // and the list opens without a chosen conversation.
                 if (const auto id = c ? numberSegment(*c) : std::nullopt)
                     map.insert(QStringLiteral("conversationId"), *id);
                 else if (u && !u->isEmpty())
                     map.insert(QStringLiteral("username"), *u);
                 return map;
             },
             2},
            {"/notifications", "NotificationsScreen", none(), 3},
            {"/profile", "ProfileScreen", none(), 4},
        };
        return t;
    }();
    return table;
}

// Compares the pattern text itself and does no matching, so the caller passes the pattern exactly
// as the table spells it. The result points into the static table and is null for an unknown
// pattern.
const RouteDef *routeByPattern(const QString &pattern)
{
    for (const auto &route : routeTable()) {
        if (route.pattern == pattern)
            return &route;
    }
    return nullptr;
}

struct SplitLocation {
    QString path;
    QString query; // raw, without "?"
};

// The fragment is cut off before the question mark is looked for, so a "?" inside a fragment does
// not start a query: "/tags/x#a?b=1" gives the path "/tags/x" and an empty query.
SplitLocation split(const QString &location)
{
    QString rest = location;
    const auto hash = rest.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        rest.truncate(hash);
    const auto mark = rest.indexOf(QLatin1Char('?'));
    if (mark < 0)
        return {rest, QString()};
    return {rest.left(mark), rest.mid(mark + 1)};
}

// Splits first and decodes each piece afterwards, so an escaped "&" or "=" stays part of its
// value. The first "=" ends the key: "u=a=b" gives u the value "a=b". A piece without "=" counts
// as a key with an empty value, and empty pieces are skipped.
QList<QPair<QString, QString>> queryItems(const QString &query)
{
    QList<QPair<QString, QString>> items;
    for (const auto &part : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const auto eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            items.append({formDecoded(part), QString()});
        else
            items.append({formDecoded(part.left(eq)), formDecoded(part.mid(eq + 1))});
    }
    return items;
}

// Raw segments of a path; none when it is not an absolute path or has an
// empty segment inside. One trailing slash is allowed.
std::optional<QStringList> segmentsOf(QString path)
{
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    QStringList segments = path.mid(1).split(QLatin1Char('/'));
    // "/" alone leaves one empty segment after the split. It is a valid path with no segments, so
    // it returns before the check below would reject it.
    if (segments.size() == 1 && segments[0].isEmpty())
        return QStringList{};
    for (const auto &s : segments) {
        if (s.isEmpty())
            return std::nullopt;
    }
    return segments;
}

// Fits only when both sides have the same number of segments. Fixed parts are compared with the
// raw segment, and parameters are decoded after the path was split, so "/users/a%2Fb" fits
// "/users/:username" with the username "a/b" and does not turn into a longer path.
std::optional<QMap<QString, QString>> matchPattern(const QString &pattern, const QStringList &segments)
{
    const QStringList parts = pattern.mid(1).split(QLatin1Char('/'));
    if (parts.size() != segments.size())
        return std::nullopt;
    QMap<QString, QString> params;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i].startsWith(QLatin1Char(':')))
            params.insert(parts[i].mid(1), QUrl::fromPercentEncoding(segments[i].toUtf8()));
        else if (parts[i] != segments[i])
            return std::nullopt;
    }
    return params;
}

// Gives a resolution like any other, with one page, so show needs no special case for errors. The
// location stays the failed address, which lets refresh try it again later.
RouteResolution errorPage(const QString &location, const QString &message)
{
    RouteResolution r;
    r.location = location;
    r.error = true;
    r.pages.append(RoutePage{QStringLiteral("ErrorPage"), QString(), location,
                             {{QStringLiteral("title"), QStringLiteral("Страница не найдена")},
                              {QStringLiteral("message"), message},
                              {QStringLiteral("button"), QStringLiteral("На главную")},
                              {QStringLiteral("target"), QStringLiteral("/feed")}}});
    return r;
}

// Compares the whole path, so the caller has to remove the query and the fragment first.
bool isOneOf(const QString &path, std::initializer_list<const char *> list)
{
    for (const char *item : list) {
        if (path == QLatin1String(item))
            return true;
    }
    return false;
}

} // namespace

const QString AppRouter::initialLocation = QStringLiteral("/splash");

// The location goes out under the name "path", and the page key is not part of the map.
QVariantMap RoutePage::toVariant() const
{
    return {{QStringLiteral("routeName"), routeName},
            {QStringLiteral("pattern"), pattern},
            {QStringLiteral("path"), location},
            {QStringLiteral("params"), params}};
}

// m_isWide is set before the body runs because resolve consults it. The changed signal of this
// first show has no listeners yet, so whoever connects later must read the current state once on
// its own.
AppRouter::AppRouter(QObject *parent) : Navigator(parent), m_isWide([] { return isWideWindow(); })
{
    show(resolve(initialLocation), false);
}

// The order must agree with the branch numbers in the route table. goBranch turns an index into a
// path here, and show takes the index back from the matched route; if the two differed, another
// section would open.
QString AppRouter::branchPath(int index)
{
    static const char *paths[branchCount] = {"/feed", "/friends", "/messages", "/notifications", "/profile"};
    if (index < 0 || index >= branchCount)
        return QString();
    return QString::fromLatin1(paths[index]);
}

// Several routes can share a screen, as the three ArticlesScreen routes do, so repeated names are
// dropped. The order is that of the table.
QStringList AppRouter::screenNames()
{
    QStringList names;
    for (const auto &route : routeTable()) {
        if (!names.contains(route.screen))
            names << route.screen;
    }
    return names;
}

// Does no redirects and looks at no state, so the same location gives the same pages. An empty
// result means that the path is malformed or that no pattern fits; resolve turns that into the
// error page.
std::optional<RouteResolution> AppRouter::match(const QString &location)
{
    const auto [path, query] = split(location);
    const auto segments = segmentsOf(path);
    if (!segments)
        return std::nullopt;
    for (const auto &route : routeTable()) {
        const auto params = matchPattern(route.pattern, *segments);
        if (!params)
            continue;
        RouteArgs args{*params, queryItems(query)};
        RouteResolution r;
        r.location = location;
        r.branch = route.branch;
        // Enclosing pages go below the matched one, outermost first: "/settings/hidden/posts"
        // gives "/settings", "/settings/hidden" and then itself. A parent's pattern also serves as
        // its location, so parents must be patterns without parameters, and each must be in the
        // table because outer is used directly.
        for (const auto &parent : route.parents) {
            const auto *outer = routeByPattern(parent);
            r.pages.append(RoutePage{outer->screen, outer->pattern, outer->pattern, outer->args(args)});
        }
        r.pages.append(RoutePage{route.screen, route.pattern, location, route.args(args)});
        return r;
    }
    return std::nullopt;
}

// Says where a location must lead instead, or nothing when it may stay. The checks run in order:
// web-style paths are translated whatever the status, a password reset is let through for each
// status, and only then does the status decide. The target of a redirect has to be accepted by the
// same status, or resolve would run into its limit.
std::optional<QString> AppRouter::globalRedirect(const QString &location) const
{
    const QString path = split(location).path;
    // The whole location is handed over, query included. A web path with no counterpart in the app
    // leads to the feed.
    if (path.startsWith(QLatin1String("/@")) || path.startsWith(QLatin1String("/c/")))
        return appPathForWebPath(location).value_or(QStringLiteral("/feed"));
    if (AppRoutes::isResetPassword(path))
        return std::nullopt;
    switch (m_status) {
    case RouteAuthStatus::unknown:
        return path == QLatin1String("/splash") ? std::nullopt : std::optional<QString>(QStringLiteral("/splash"));
    case RouteAuthStatus::unverified:
        return path == QLatin1String("/verify-email") ? std::nullopt
                                                      : std::optional<QString>(QStringLiteral("/verify-email"));
    case RouteAuthStatus::authenticated:
        if (isOneOf(path, {"/login", "/register", "/forgot-password", "/splash", "/verify-email"}))
            return QStringLiteral("/feed");
        return std::nullopt;
    // Everything apart from the sign-in pages leads to the login page here, "/splash" included, so
    // the app leaves the splash page once the status is known to be signed out.
    case RouteAuthStatus::unauthenticated:
        if (isOneOf(path, {"/login", "/register", "/forgot-password"}))
            return std::nullopt;
        return QStringLiteral("/login");
    }
    return std::nullopt;
}

// Repeats redirecting and matching until a location stays put. A signed-out "/feed" becomes
// "/login" in the first round and is matched in the second. The returned location is the final
// one, which can differ from the one asked for.
RouteResolution AppRouter::resolve(const QString &location) const
{
    QString current = location;
    int redirects = 0;
    // Counts the redirect before testing, so exactly redirectLimit of them are followed and the
    // next one gives the error page. By then current holds the refused target, while the message
    // quotes the address first asked for.
    auto redirectTo = [&](const QString &next) {
        ++redirects;
        current = next;
        return redirects <= redirectLimit;
    };
    const QString tooMany = QStringLiteral("Слишком много перенаправлений: ");
    for (;;) {
        // A redirect to the address already reached counts as none; otherwise it would use up the
        // limit without getting anywhere.
        if (const auto next = globalRedirect(current); next && *next != current) {
            if (!redirectTo(*next))
                return errorPage(current, tooMany + location);
            continue;
        }
        auto matched = match(current);
        if (!matched)
            return errorPage(current, QStringLiteral("Нет страницы по адресу: ") + current);
        // On a wide window the direct-message pages open inside the two-pane
        // list. The key is re-encoded as a query value so that nothing in the
        // path can add query keys of its own.
        const auto &top = matched->pages.last();
        // An empty m_isWide counts as a narrow window. "/messages/c/7" becomes "/messages?c=7" and
        // "/messages/ann" becomes "/messages?u=ann". The new address matches MessagesScreen, so
        // this step does not apply again in the next round.
        if (top.routeName == QLatin1String("ConversationScreen") && m_isWide && m_isWide()) {
            const auto segments = segmentsOf(split(current).path).value_or(QStringList{});
            // Uses value instead of last because the fallback list above is empty, and value
            // accepts an index of -1.
            const QString raw = QUrl::fromPercentEncoding(segments.value(segments.size() - 1).toUtf8());
            const bool byId = top.pattern == QLatin1String("/messages/c/:id");
            const QString next = QStringLiteral("/messages?") + (byId ? QStringLiteral("c=") : QStringLiteral("u="))
                + formEncoded(raw);
            if (!redirectTo(next))
                return errorPage(current, tooMany + location);
            continue;
        }
        return *matched;
    }
}

// The status is stored first, since refresh ends up in globalRedirect, which reads it. The section
// stacks are emptied before refresh, so location falls back to the path of section 0 if the shell
// is on top.
void AppRouter::setAuthStatus(RouteAuthStatus status)
{
    m_status = status;
    // The next account must never see the pages of this one.
    if (status == RouteAuthStatus::unauthenticated || status == RouteAuthStatus::unknown) {
        for (auto &stack : m_branches)
            stack.clear();
        m_currentBranch = 0;
    }
    refresh();
}

// Resolves the present address again and acts only when it now leads elsewhere, so an unchanged
// page is not rebuilt. Errors need a test of their own: the error page for an unknown address
// keeps that address, and the comparison alone would miss it.
void AppRouter::refresh()
{
    const QString current = location();
    const auto resolved = resolve(current);
    if (resolved.location != current || resolved.error)
        show(resolved, false);
}

void AppRouter::go(const QString &location)
{
    show(resolve(location), false);
}

void AppRouter::push(const QString &location)
{
    show(resolve(location), true);
}

// Applies a resolution to the stacks. A section's location leaves only the shell in m_root, for a
// push as well as for a go. For other pages, a push puts one page on top, while a go replaces the
// whole root stack, the shell included; the section stacks are kept.
void AppRouter::show(const RouteResolution &r, bool asPush)
{
    m_lastMove = asPush ? Move::push : Move::go;
    if (r.branch >= 0) {
        // A branch location: the shell at the bottom, that branch selected.
        if (!asPush || !shellShown()) {
            m_root.clear();
            m_root.append(RootEntry{true, {}});
        } else {
            while (!m_root.isEmpty() && !m_root.last().shell)
                m_root.removeLast();
        }
        selectBranch(r.branch, r.pages.last());
        emit changed();
        return;
    }
    if (asPush) {
        // Only the last page is pushed; its enclosing pages are left out. Pushing
        // "/settings/theme" over the feed adds one page, so going back returns to the feed and not
        // to "/settings".
        m_root.append(RootEntry{false, fresh(r.pages.last())});
    } else {
        // Pages that the new stack shares from the bottom with the old one
        // stay what they are (settings under a settings page, say).
        const QList<RoutePage> old = pages();
        QList<RootEntry> next;
        bool shared = true;
        for (qsizetype i = 0; i < r.pages.size(); ++i) {
            // Once one page differs, shared stays false for the rest. Going from
            // "/settings/privacy" to "/settings/theme" keeps the old "/settings" entry with its
            // key, which PageStackModel::sync needs to keep its view, and makes only the top page
            // new.
            shared = shared && i < old.size() && old[i].location == r.pages[i].location;
            next.append(RootEntry{false, shared ? old[i] : fresh(r.pages[i])});
        }
        m_root = next;
    }
    emit changed();
}

// The comparison covers the whole location with its query, so "/messages?c=7" and "/messages" are
// different first pages and the stack is replaced. Pages above a matching first page are dropped.
void AppRouter::selectBranch(int index, const RoutePage &page)
{
    m_currentBranch = index;
    auto &stack = m_branches[index];
    // The section's first page stays what it was (its list, its scroll
    // position) when the location asks for that same page.
    if (!stack.isEmpty() && stack.first().location == page.location)
        stack.resize(1);
    else
        stack = {fresh(page)};
}

// Takes pages off the root stack first and then off the selected section. The last root entry, be
// it the shell or a lone page, and a section's first page are never removed. False means that
// nothing moved and changed was not emitted.
bool AppRouter::pop()
{
    m_lastMove = Move::pop;
    if (m_root.size() > 1) {
        m_root.removeLast();
        emit changed();
        return true;
    }
    if (shellShown() && m_branches[m_currentBranch].size() > 1) {
        m_branches[m_currentBranch].removeLast();
        emit changed();
        return true;
    }
    return false;
}

void AppRouter::goBranch(int index)
{
    // The sections are there for a signed-in session only.
    if (index < 0 || index >= branchCount || m_status != RouteAuthStatus::authenticated)
        return;
    // Choosing the open section again, with nothing above the shell, goes to its first page. If a
    // page covers the shell, the same choice only uncovers the section: with "/posts/5" over the
    // feed, the post is removed and the feed stack stays as it was.
    const bool same = shellShown() && index == m_currentBranch && pages().isEmpty();
    if (same || m_branches[index].isEmpty()) {
        go(branchPath(index));
        return;
    }
    // Another stack without a shell may be on screen, such as settings opened by go. It gives way
    // to the shell, and the chosen section comes back with the pages it had.
    if (!shellShown()) {
        m_root.clear();
        m_root.append(RootEntry{true, {}});
    }
    while (!m_root.isEmpty() && !m_root.last().shell)
        m_root.removeLast();
    m_currentBranch = index;
    // A move of its own kind, so PageStacks::follow does not animate the change as a push or a
    // pop.
    m_lastMove = Move::branch;
    emit changed();
}

// Looks at the top of the root stack, and under the shell at the top of the selected section. An
// emptied section answers with its own path, which gives refresh an address to resolve after
// setAuthStatus has cleared the stacks.
QString AppRouter::location() const
{
    if (m_root.isEmpty())
        return QString();
    if (!m_root.last().shell)
        return m_root.last().page.location;
    const auto &stack = m_branches[m_currentBranch];
    return stack.isEmpty() ? branchPath(m_currentBranch) : stack.last().location;
}

// Follows the same path as location, but 0 stands for no page, both for an empty root stack and
// for an empty section.
quint64 AppRouter::topPageKey() const
{
    if (m_root.isEmpty())
        return 0;
    if (!m_root.last().shell)
        return m_root.last().page.key;
    const auto &stack = m_branches[m_currentBranch];
    return stack.isEmpty() ? 0 : stack.last().key;
}

// The shell is looked for only at the bottom, where show and goBranch put it. Pages above do not
// change the answer.
bool AppRouter::shellShown() const
{
    return !m_root.isEmpty() && m_root.first().shell;
}

// Repeats the two conditions of pop without changing anything; change both together, or a back
// button could disagree with what pop does.
bool AppRouter::canPop() const
{
    return m_root.size() > 1 || (shellShown() && m_branches[m_currentBranch].size() > 1);
}

// Lists the root pages from the bottom up and leaves the shell marker out. With the shell shown
// these are the pages that cover it; otherwise they are the whole stack.
QList<RoutePage> AppRouter::pages() const
{
    QList<RoutePage> out;
    for (const auto &entry : m_root) {
        if (!entry.shell)
            out.append(entry.page);
    }
    return out;
}

// Returns a copy, so a caller can keep it while the router moves on. An index out of range gives
// an empty list.
QList<RoutePage> AppRouter::branchStack(int index) const
{
    if (index < 0 || index >= branchCount)
        return {};
    return m_branches[index];
}

// The provider hands out a Navigator, so the result is null when it is not an AppRouter.
// PageStacks checks for that before it uses the router.
AppRouter *appRouter(ProviderContainer &container)
{
    return qobject_cast<AppRouter *>(&container.read(navigatorProvider));
}

} // namespace pelm
