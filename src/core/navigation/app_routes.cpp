/*
 * Builds in-app location strings from raw names, slugs, tokens and numeric ids, and translates the
 * people tabs to and from their path keys. Text goes through pathSegment, so a slash or question
 * mark in a name cannot add a segment or start a query; ids are written in decimal as they are.
 * Longer locations grow from shorter ones, so a change to communityPath, for instance, also moves
 * the event and discussion pages. The functions keep no state and can be called in any order.
 */
#include "core/navigation/app_routes.h"

#include "core/navigation/web_links.h"
#include "core/network/api_client.h"

#include <QUrl>
#include <QUrlQuery>

namespace pelm {

namespace {

// Both prefixes end in a slash, so the escaped segment is appended directly.
const QString kUsers = QStringLiteral("/users/");
const QString kCommunities = QStringLiteral("/communities/");

} // namespace

QString peopleTabKey(PeopleTab tab)
{
    switch (tab) {
    case PeopleTab::friends:
        return QStringLiteral("friends");
    case PeopleTab::subscribers:
        return QStringLiteral("subscribers");
    case PeopleTab::subscriptions:
        return QStringLiteral("subscriptions");
    }
    // Reached only by a value outside the three enumerators, for instance one cast from an int; it
    // then reads as friends.
    return QStringLiteral("friends");
}

// The inverse of peopleTabKey, found by comparing against its output, so the spellings live in one
// place. The match is exact and case-sensitive, and an unknown key gives none rather than the
// friends tab. A new tab has to be added to this list as well, or its key is not recognised.
std::optional<PeopleTab> peopleTabByKey(const QString &key)
{
    for (auto tab : {PeopleTab::friends, PeopleTab::subscribers, PeopleTab::subscriptions}) {
        if (peopleTabKey(tab) == key)
            return tab;
    }
    return std::nullopt;
}

QString AppRoutes::userPath(const QString &username) { return kUsers + pathSegment(username); }
QString AppRoutes::userPeoplePath(const QString &username, PeopleTab tab)
{
    return kUsers + pathSegment(username) + QLatin1Char('/') + peopleTabKey(tab);
}
QString AppRoutes::userArticlesPath(const QString &username)
{
    return kUsers + pathSegment(username) + QStringLiteral("/articles");
}
QString AppRoutes::userReelsPath(const QString &username)
{
    return kUsers + pathSegment(username) + QStringLiteral("/reels");
}
QString AppRoutes::userPhotosPath(const QString &username)
{
    return kUsers + pathSegment(username) + QStringLiteral("/photos");
}
QString AppRoutes::userAlbumsPath(const QString &username)
{
    return kUsers + pathSegment(username) + QStringLiteral("/albums");
}
QString AppRoutes::postPath(qint64 id) { return QStringLiteral("/posts/") + QString::number(id); }
QString AppRoutes::editPath(qint64 id) { return postPath(id) + QStringLiteral("/edit"); }
QString AppRoutes::tagPath(const QString &name)
{
    return QStringLiteral("/tags/") + pathSegment(name);
}
QString AppRoutes::articlePath(const QString &slug) { return QStringLiteral("/articles/") + pathSegment(slug); }
QString AppRoutes::articleEditPath(const QString &slug) { return articlePath(slug) + QStringLiteral("/edit"); }
QString AppRoutes::reelPath(qint64 id) { return QStringLiteral("/reels/") + QString::number(id); }
QString AppRoutes::albumPath(qint64 id) { return QStringLiteral("/albums/") + QString::number(id); }
QString AppRoutes::photoPath(qint64 id) { return QStringLiteral("/photos/") + QString::number(id); }
QString AppRoutes::friendListMembersPath(qint64 id)
{
    return QStringLiteral("/friends/lists/") + QString::number(id) + QStringLiteral("/members");
}
// A user named "c" gives "/messages/c", which is one segment shorter than a conversation such as
// "/messages/c/12", so the two forms stay distinct.
QString AppRoutes::messagesWith(const QString &username) { return QStringLiteral("/messages/") + pathSegment(username); }
QString AppRoutes::conversationPath(qint64 id) { return QStringLiteral("/messages/c/") + QString::number(id); }
QString AppRoutes::communityPath(const QString &slug) { return kCommunities + pathSegment(slug); }
// The tab travels as a query, so slug "chess" and tab 2 give "/communities/chess?tab=2". Further
// path segments must therefore be built on communityPath, not on this result. The number is not
// range-checked.
QString AppRoutes::communityTabPath(const QString &slug, int tab)
{
    return communityPath(slug) + QStringLiteral("?tab=") + QString::number(tab);
}
QString AppRoutes::communityEditPath(const QString &slug) { return communityPath(slug) + QStringLiteral("/edit"); }
QString AppRoutes::communityInvitePath(const QString &slug) { return communityPath(slug) + QStringLiteral("/invite"); }
QString AppRoutes::communitySuggestedPath(const QString &slug)
{
    return communityPath(slug) + QStringLiteral("/suggested");
}
QString AppRoutes::eventNewPath(const QString &slug) { return communityPath(slug) + QStringLiteral("/events/new"); }
QString AppRoutes::eventPath(const QString &slug, qint64 id)
{
    return communityPath(slug) + QStringLiteral("/events/") + QString::number(id);
}
QString AppRoutes::eventEditPath(const QString &slug, qint64 id) { return eventPath(slug, id) + QStringLiteral("/edit"); }
QString AppRoutes::discussionNewPath(const QString &slug)
{
    return communityPath(slug) + QStringLiteral("/discussions/new");
}
QString AppRoutes::discussionPath(const QString &slug, qint64 id)
{
    return communityPath(slug) + QStringLiteral("/discussions/") + QString::number(id);
}
QString AppRoutes::discussionEditPath(const QString &slug, qint64 id)
{
    return discussionPath(slug, id) + QStringLiteral("/edit");
}
QString AppRoutes::joinPath(const QString &token) { return QStringLiteral("/join/") + pathSegment(token); }

QString AppRoutes::resetPasswordPath(const QString &token, const std::optional<QString> &email)
{
    QString location = QStringLiteral("/reset-password/") + pathSegment(token);
    // A missing and an empty email both leave the query out. Form encoding turns a plus sign into
    // %2B, so it is not read back as a blank.
    if (email && !email->isEmpty())
        location += QStringLiteral("?email=") + formEncoded(*email);
    return location;
}

bool AppRoutes::isResetPassword(const QString &location)
{
    // The closing slash is part of the test, so "/reset-password" without a token does not match.
    return location.startsWith(QStringLiteral("/reset-password/"));
}

} // namespace pelm
