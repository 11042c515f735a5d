#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QObject;

namespace pelm {

// Hands a link to the application registered for it (the browser, the mail
// client). Returns whether the platform reported success.
using UrlLauncher = std::function<bool(const QUrl &url)>;

// The launcher openExternal uses; the default asks QDesktopServices. An
// empty function restores the default (tests install a recording one).
void setUrlLauncher(UrlLauncher launcher);

// The link as an address that may be opened outside the application: only
// absolute http and https links with a host and mailto links qualify.
// Anything else (javascript:, file:, custom schemes, text that is no link)
// gives an invalid QUrl.
QUrl externalUrl(const QString &text);

// A web address as people type it, ready for the browser: a site named
// without a scheme ("example.ru/rules", "//example.ru") is taken as https.
// Anything with a scheme stays as it is, for openExternal to allow or
// refuse; a path of the service's own site ("/photos/3") stays too.
QString webAddress(const QString &url);

// Opens a link outside the application. When it cannot be parsed, is of a
// scheme that is not allowed, or the platform fails to open it, the screen's
// snack bar tells "Не удалось открыть " followed by the text, provided the
// asking screen (`context`) is still there; an empty link is let be. Returns
// whether the link was opened.
bool openExternal(const QObject *context, const QString &text);

// The same, for callers with nobody to tell (a tapped push message): a link
// that can't be opened is dropped silently.
bool launchExternal(const QString &text);

} // namespace pelm
