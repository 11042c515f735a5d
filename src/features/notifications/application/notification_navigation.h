#pragma once

#include "core/models/notification.h"

#include <QString>

#include <optional>

class QObject;

namespace pelm {

class Navigator;

// The in-app location a notification points at, or none. Names and slugs
// from the service stay one path segment; one that would change the path's
// shape counts as missing, so the target's web link decides.
std::optional<QString> pathForTarget(const NotificationTarget &target);

// Opens a target from a screen (`context`, which the snack bar needs): the
// friends branch in place of the current location; any other location on
// top of the current page, so going back returns to the screen. A target
// without a location opens its web link in the browser, and the snack bar
// tells "Не удалось открыть …" when it can't; without a link nothing
// happens.
void openNotificationTarget(const QObject *context, Navigator &navigator, const NotificationTarget &target);

// Opens a target from outside any screen (a tapped push message): the
// friends branch directly; anything else above the messages branch (a
// conversation) or the notifications branch, so going back lands there. A
// target without a location opens its web link in the browser; a link that
// can't be opened is ignored without a word.
void openTargetWithRouter(Navigator &router, const NotificationTarget &target);

} // namespace pelm
