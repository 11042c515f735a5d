/*
 * Resolves a notification target to an in-app path and opens it. Both openers ask pathForTarget(),
 * which tries the target's type and fields first and its web link second; only when neither gives
 * a path is the link handed to the outside. They differ in what they leave beneath the opened
 * page.
 */
#include "features/notifications/application/notification_navigation.h"

#include "core/navigation/navigator.h"
#include "core/navigation/app_routes.h"
#include "core/navigation/web_links.h"
#include "core/utils/open_external.h"

namespace pelm {

namespace {

// Folds an empty text into a missing one, so callers need a single test.
std::optional<QString> nonEmpty(const std::optional<QString> &text)
{
    if (text && !text->isEmpty())
        return text;
    return std::nullopt;
}

std::optional<QString> segment(const std::optional<QString> &text)
{
    if (const auto present = nonEmpty(text))
        return safePathSegment(*present);
    return std::nullopt;
}

// A known type that lacks a field it needs ends at the final nullopt, just as an unknown type
// does, which lets pathForTarget() go on to the link.
std::optional<QString> typedPath(const NotificationTarget &t)
{
    const QString &type = t.type;
    if (type == QLatin1String("user")) {
        if (const auto key = segment(t.key))
            return AppRoutes::userPath(*key);
    } else if (type == QLatin1String("post")) {
        if (t.id)
            return AppRoutes::postPath(*t.id);
    } else if (type == QLatin1String("conversation")) {
        if (t.id)
            return AppRoutes::conversationPath(*t.id);
    } else if (type == QLatin1String("friend_requests")) {
        return QStringLiteral("/friends");
    } else if (type == QLatin1String("community")) {
        if (const auto key = segment(t.key))
            return AppRoutes::communityPath(*key);
    } else if (type == QLatin1String("article")) {
        // A numeric key is an article's id, which has no page of its own.
        const auto key = nonEmpty(t.key);
        if (key && !numberSegment(*key))
            if (const auto slug = safePathSegment(*key))
                return AppRoutes::articlePath(*slug);
    } else if (type == QLatin1String("reel")) {
        if (t.id)
            return AppRoutes::reelPath(*t.id);
    } else if (type == QLatin1String("event") || type == QLatin1String("discussion")) {
        // Both paths need the community's slug as well as the id; either one alone gives no path.
        const auto slug = segment(t.communitySlug);
        if (slug && t.id)
            return type == QLatin1String("event") ? AppRoutes::eventPath(*slug, *t.id)
                                                  : AppRoutes::discussionPath(*slug, *t.id);
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> pathForTarget(const NotificationTarget &target)
{
    if (auto path = typedPath(target))
        return path;
    if (const auto url = nonEmpty(target.url))
        return appPathForUrl(*url);
    return std::nullopt;
}

void openNotificationTarget(const QObject *context, Navigator &navigator, const NotificationTarget &target)
{
    const auto path = pathForTarget(target);
    if (!path) {
        if (const auto url = nonEmpty(target.url))
            openExternal(context, *url);
        return;
    }
    // Compares the path and not the type, so a web link that maps to the friends page is treated
    // the same way.
    if (*path == QLatin1String("/friends"))
        navigator.go(*path);
    else
        navigator.push(*path);
}

void openTargetWithRouter(Navigator &router, const NotificationTarget &target)
{
    const auto path = pathForTarget(target);
    if (!path) {
        if (const auto url = nonEmpty(target.url))
            launchExternal(*url);
        return;
    }
    if (*path == QLatin1String("/friends")) {
        router.go(*path);
        return;
    }
    // go() has to come before push(), as it sets the branch that the page is stacked on. The
    // branch follows the type and not the path: a link to a conversation under another type opens
    // above /notifications.
    router.go(target.type == QLatin1String("conversation") ? QStringLiteral("/messages")
                                                           : QStringLiteral("/notifications"));
    router.push(*path);
}

} // namespace pelm
