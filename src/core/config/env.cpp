/*
 * Works out the service's base address and joins relative paths to it. An override set in the
 * process wins, then the environment variable if validateBaseUrl accepts it, then the compiled
 * default. The environment is read at most once, at the first apiBaseUrl call made without an
 * override, and the outcome is kept for the life of the process.
 */
#include "core/config/env.h"

#include <QHostAddress>
#include <QUrl>
#include <cstdio>

#ifndef PELM_API_BASE_URL_DEFAULT
#define PELM_API_BASE_URL_DEFAULT "https://pelm.social"
#endif

namespace pelm {

namespace {

// A static inside a function is built at first use, so it does not depend on the order in which
// globals are initialised.
QString &overridden()
{
    static QString value;
    return value;
}

QString resolveBaseUrl()
{
    // An unset variable and an empty one look the same here; both lead to the compiled default
    // without a message.
    const QByteArray fromEnvironment = qgetenv("PELM_API_BASE_URL");
    if (!fromEnvironment.isEmpty()) {
        QString error;
        if (auto url = Env::validateBaseUrl(QString::fromUtf8(fromEnvironment), &error))
            return *url;
        std::fprintf(stderr, "PELM_API_BASE_URL отклонён: %s; используется %s\n", qPrintable(error),
                     PELM_API_BASE_URL_DEFAULT);
    }
    QString compiled = QStringLiteral(PELM_API_BASE_URL_DEFAULT);
    while (compiled.endsWith(QLatin1Char('/')))
        compiled.chop(1);
    return compiled;
}

bool isLoopback(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // Only an IP literal parses. Another host name gives a null address and counts as remote, with
    // no DNS lookup.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

std::optional<QString> Env::validateBaseUrl(const QString &candidate, QString *error)
{
    const QUrl url(candidate.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty()) {
        if (error)
            *error = QStringLiteral("нужен адрес http:// или https:// с именем хоста");
        return std::nullopt;
    }
    // The token travels with every request: in clear text only to this machine.
    if (scheme == QLatin1String("http") && !isLoopback(url.host())) {
        if (error)
            *error = QStringLiteral("адрес http:// допустим только для этого компьютера (localhost, 127.0.0.1, ::1)");
        return std::nullopt;
    }
    if (url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty()) {
        if (error)
            *error = QStringLiteral("адрес не должен содержать запрос, фрагмент или учётные данные");
        return std::nullopt;
    }
    QString text = url.toString(QUrl::FullyEncoded);
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

QString Env::apiBaseUrl()
{
    if (!overridden().isEmpty())
        return overridden();
    static const QString value = resolveBaseUrl();
    return value;
}

void Env::overrideBaseUrl(const QString &url)
{
    overridden() = url;
}

QString Env::absolute(const QString &url)
{
    // Empty stays empty, so that a missing path does not turn into the bare base address.
    if (url.isEmpty())
        return url;
    if (url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://")))
        return url;
    if (url.startsWith(QLatin1Char('/')))
        return apiBaseUrl() + url;
    return apiBaseUrl() + QLatin1Char('/') + url;
}

std::optional<QString> Env::absolute(const std::optional<QString> &url)
{
    if (!url)
        return std::nullopt;
    return absolute(*url);
}

} // namespace pelm
