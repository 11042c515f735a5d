/*
 * Hands links to the platform's browser or mail client, after a filter that only http, https and
 * mailto links pass. openExternal and launchExternal both parse with externalUrl before launch()
 * is reached; they differ in that only openExternal tells the user of a failure. webAddress is
 * applied by neither: a caller completes a typed address with it first.
 */
#include "core/utils/open_external.h"

#include "core/widgets/feedback.h"

#include <QDesktopServices>
#include <QRegularExpression>

namespace pelm {

namespace {

UrlLauncher &launcherOverride()
{
    static UrlLauncher launcher;
    return launcher;
}

bool launch(const QUrl &url)
{
    const auto &launcher = launcherOverride();
    return launcher ? launcher(url) : QDesktopServices::openUrl(url);
}

} // namespace

QString webAddress(const QString &url)
{
    const QString trimmed = url.trimmed();
    if (trimmed.isEmpty())
        return url;
    // Tested before the single slash, which would match "//example.ru" too and leave it without a
    // scheme.
    if (trimmed.startsWith(QLatin1String("//")))
        return QStringLiteral("https:") + trimmed;
    if (trimmed.startsWith(QLatin1Char('/')))
        return url;
    // A scheme, unless the colon begins a port ("example.ru:8080").
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]*:(?![0-9])"));
    if (scheme.match(trimmed).hasMatch())
        return url;
    return QStringLiteral("https://") + trimmed;
}

void setUrlLauncher(UrlLauncher launcher)
{
    launcherOverride() = std::move(launcher);
}

QUrl externalUrl(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QUrl url(trimmed, QUrl::StrictMode);
    // Text without a scheme, such as "example.ru/rules", parses as a relative URL and is refused
    // here.
    if (!url.isValid() || url.isRelative())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        if (url.host().isEmpty())
            return {};
        return url;
    }
    if (scheme == QLatin1String("mailto")) {
        // A mailto link has no host; its recipient is the path, so that is what must not be empty.
        if (url.path().isEmpty())
            return {};
        return url;
    }
    return {};
}

bool launchExternal(const QString &text)
{
    const QUrl url = externalUrl(text);
    return url.isValid() && launch(url);
}

bool openExternal(const QObject *context, const QString &text)
{
    // An empty link (a Markdown "[текст]()") has nothing to open or to name.
    if (text.trimmed().isEmpty())
        return false;
    const QUrl url = externalUrl(text);
    if (url.isValid() && launch(url))
        return true;
    showSnackBar(context, QStringLiteral("Не удалось открыть ") + text);
    return false;
}

} // namespace pelm
