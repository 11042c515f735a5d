/*
 * Maps web addresses to in-app locations. An address is cut down to its path and query, the path
 * is split into decoded segments, and the first segment picks the kind of page. Names, slugs and
 * tokens must then pass safePathSegment and ids numberSegment, before the AppRoutes builders
 * escape them again. The two sides use different shapes: "/@ann" becomes "/users/ann" and
 * "/c/chess" becomes "/communities/chess". Whatever matches no rule ends as none.
 */
#include "core/navigation/web_links.h"

#include "core/navigation/app_routes.h"
#include "core/config/env.h"
#include "core/models/json_utils.h"
#include "core/network/api_client.h"

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace pelm {

std::optional<qint64> numberSegment(const QString &segment)
{
    // The text is wrapped as a JSON string, not parsed as JSON, so parseInt alone decides what
    // counts as a number.
    return parseInt(Json(segment.toStdString()));
}

// Expects text whose escapes are already resolved: "%2F" would pass here, while the slash it
// stands for is refused. Dots are refused only as the whole segment, so "a..b" is accepted.
std::optional<QString> safePathSegment(const QString &segment)
{
    if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..")
        || segment.contains(QLatin1Char('/')) || segment.contains(QLatin1Char('?'))
        || segment.contains(QLatin1Char('#')) || segment.contains(QLatin1Char('\\')))
        return std::nullopt;
    return segment;
}

namespace {

// The raw text of a segment has its escapes resolved here, after the split,
// so that an escaped slash stays inside its segment (and is then refused).
QStringList segmentsOf(const QUrl &reference)
{
    QStringList segments;
    // Empty parts are dropped, so "/posts//5/" gives the same two segments as "/posts/5".
    const auto raw = reference.path(QUrl::FullyEncoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const auto &part : raw)
        segments << QUrl::fromPercentEncoding(part.toUtf8());
    return segments;
}

// `name` is the first segment without its at sign, while `s` still holds all segments, the first
// one included. A second segment other than the four below leaves the link unmapped.
std::optional<QString> userPage(const QString &name, const QStringList &s)
{
    const auto user = safePathSegment(name);
    if (!user)
        return std::nullopt;
    if (s.size() == 1)
        return AppRoutes::userPath(*user);
    if (s.size() != 2)
        return std::nullopt;
    if (s[1] == QLatin1String("albums"))
        return AppRoutes::userAlbumsPath(*user);
    if (s[1] == QLatin1String("photos"))
        return AppRoutes::userPhotosPath(*user);
    if (s[1] == QLatin1String("reels"))
        return AppRoutes::userReelsPath(*user);
    if (s[1] == QLatin1String("articles"))
        return AppRoutes::userArticlesPath(*user);
    return std::nullopt;
}

// Needs at least two segments, since s[1] is read unchecked; the caller tests for that. Three
// segments lead to a tab of the community, four to a single event or discussion, so
// "/c/chess/events/12" becomes "/communities/chess/events/12".
std::optional<QString> communityPage(const QStringList &s)
{
    const auto slug = safePathSegment(s[1]);
    if (!slug)
        return std::nullopt;
    const int n = int(s.size());
    if (n == 2)
        return AppRoutes::communityPath(*slug);
    if (n == 3) {
        // These numbers must agree with the tab order of the community page: 1 members, 2 events,
        // 3 discussions, 4 photos.
        if (s[2] == QLatin1String("events"))
            return AppRoutes::communityTabPath(*slug, 2);
        if (s[2] == QLatin1String("discussions"))
            return AppRoutes::communityTabPath(*slug, 3);
        if (s[2] == QLatin1String("members"))
            return AppRoutes::communityTabPath(*slug, 1);
        if (s[2] == QLatin1String("photos"))
            return AppRoutes::communityTabPath(*slug, 4);
        return std::nullopt;
    }
    if (n == 4) {
        const auto id = numberSegment(s[3]);
        if (!id)
            return std::nullopt;
        if (s[2] == QLatin1String("events"))
            return AppRoutes::eventPath(*slug, *id);
        if (s[2] == QLatin1String("discussions"))
            return AppRoutes::discussionPath(*slug, *id);
    }
    return std::nullopt;
}

} // namespace

QString formDecoded(QString value)
{
    // Plus signs go first: "a%2Bb+c" becomes "a+b c". In the opposite order the decoded %2B would
    // turn into a blank too.
    value.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(value.toUtf8());
}

QString formEncoded(const QString &value)
{
    // Blanks are exempt from the escaping and then swapped for plus signs. A plus in the text is
    // %2B by that time, so "a+b c" becomes "a%2Bb+c" and formDecoded restores it.
    QByteArray bytes = value.toUtf8().toPercentEncoding(" ");
    bytes.replace(' ', '+');
    return QString::fromLatin1(bytes);
}

std::optional<QString> appPathForUrl(const QString &url)
{
    const QUrl reference(url.trimmed(), QUrl::TolerantMode);
    if (!reference.isValid())
        return std::nullopt;
    // Only the path and the query say where a link leads in the app; the
    // worst a foreign address can do is open one of our own pages.
    QString path = reference.path(QUrl::FullyEncoded);
    // Both parts stay encoded because the result is parsed again: a decoded %3F in the path would
    // start a query there.
    if (reference.hasQuery())
        path += QLatin1Char('?') + reference.query(QUrl::FullyEncoded);
    return appPathForWebPath(path);
}

std::optional<QString> appPathForWebPath(const QString &path)
{
    const QUrl reference(path, QUrl::TolerantMode);
    if (!reference.isValid())
        return std::nullopt;
    const QStringList s = segmentsOf(reference);
    const int n = int(s.size());
    if (n == 0)
        return std::nullopt;
    const QString &s1 = s[0];

    // A rule below that matches the first segment but not the count or the id falls through to the
    // final none.
    if (s1 == QLatin1String("reset-password") && n == 2) {
        if (!safePathSegment(s[1]))
            return std::nullopt;
        std::optional<QString> email;
        const QUrlQuery query(reference.query(QUrl::FullyEncoded));
        // The value is fetched still encoded, so that formDecoded can tell a plus meaning a blank
        // from an escaped one. An empty email is dropped later by the builder.
        if (query.hasQueryItem(QStringLiteral("email")))
            email = formDecoded(query.queryItemValue(QStringLiteral("email"), QUrl::FullyEncoded));
        // The builder escapes the token itself.
        return AppRoutes::resetPasswordPath(s[1], email);
    }
    // A lone "@" has no name and stays unmapped. The test sees decoded text, so "%40ann" works
    // like "@ann".
    if (s1.startsWith(QLatin1Char('@')) && s1.size() >= 2)
        return userPage(s1.mid(1), s);
    if (s1 == QLatin1String("posts") && n == 2) {
        if (const auto id = numberSegment(s[1]))
            return AppRoutes::postPath(*id);
    }
    if (s1 == QLatin1String("join") && n == 2) {
        const auto token = safePathSegment(s[1]);
        if (!token)
            return std::nullopt;
        return AppRoutes::joinPath(*token);
    }
    if (s1 == QLatin1String("communities") && n == 1)
        return QStringLiteral("/communities");
    if (s1 == QLatin1String("albums") && n == 2) {
        if (const auto id = numberSegment(s[1]))
            return AppRoutes::albumPath(*id);
    }
    if (s1 == QLatin1String("reels")) {
        if (n == 1)
            return QStringLiteral("/reels");
        if (n == 2) {
            if (const auto id = numberSegment(s[1]))
                return AppRoutes::reelPath(*id);
        }
    }
    if (s1 == QLatin1String("articles")) {
        if (n == 1)
            return QStringLiteral("/articles");
        // "new" is kept from being taken for an article's slug, and so has no mapping.
        if (n == 2 && s[1] != QLatin1String("new")) {
            const auto slug = safePathSegment(s[1]);
            if (!slug)
                return std::nullopt;
            return AppRoutes::articlePath(*slug);
        }
    }
    if (s1 == QLatin1String("c") && n >= 2)
        return communityPage(s);
    return std::nullopt;
}

} // namespace pelm
