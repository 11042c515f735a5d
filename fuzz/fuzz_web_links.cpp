// Any address or path from outside, through the mapping of the web site's
// links to in-app locations. A mapped location is one the route table knows,
// and no segment of it climbs the path.
#include "app/router/app_router.h"
#include "core/navigation/web_links.h"
#include "core/network/api_client.h"
#include "fuzz_support.h"

#include <QStringList>

using namespace pelm;

namespace {

void checkMapped(const std::optional<QString> &location)
{
    if (!location)
        return;
    const QString path = location->section(QLatin1Char('?'), 0, 0);
    for (const QString &segment : path.split(QLatin1Char('/'))) {
        fuzz::expect(segment != QLatin1String(".") && segment != QLatin1String(".."), "no segment climbs");
    }
    const auto route = AppRouter::match(*location);
    fuzz::expect(route.has_value(), "a mapped link has a page");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(fuzz::bytesOf(data, size));
    checkMapped(appPathForUrl(text));
    checkMapped(appPathForWebPath(text));
    if (const auto segment = safePathSegment(text); segment && text.isValidUtf16()) {
        fuzz::expect(!segment->contains(QLatin1Char('/')), "a safe segment stays one segment");
        // A slug or name in a link reaches its page as it was: escaped once
        // on the way in, unescaped once by the router.
        if (*segment != QLatin1String("new")) {
            const auto article = appPathForWebPath(QStringLiteral("/articles/") + pathSegment(*segment));
            const auto route = article ? AppRouter::match(*article) : std::nullopt;
            fuzz::expect(route && route->pages.last().params.value(QStringLiteral("slug")).toString() == *segment,
                         "the article slug survives");
        }
        const auto user = appPathForWebPath(QStringLiteral("/@") + pathSegment(*segment));
        const auto route = user ? AppRouter::match(*user) : std::nullopt;
        fuzz::expect(route && route->pages.last().params.value(QStringLiteral("username")).toString() == *segment,
                     "the user name survives");
    }
    (void)numberSegment(text);
    fuzz::expect(formDecoded(formEncoded(text)) == text || !text.isValidUtf16(), "form encoding round-trips");
    return 0;
}
