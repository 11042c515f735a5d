// Any notification target as the service might send it (a JSON object),
// through the mapping to an in-app location. A mapped location is one the
// route table knows, and no segment of it climbs the path.
#include "app/router/app_router.h"
#include "core/models/json_utils.h"
#include "core/models/notification.h"
#include "features/notifications/application/notification_navigation.h"
#include "fuzz_support.h"

using namespace pelm;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Json json = Json::parse(data, data + size, nullptr, false);
    if (json.is_discarded())
        return 0;
    NotificationTarget target;
    try {
        target = NotificationTarget::fromJson(json);
    } catch (const FormatError &) {
        return 0; // refused as the service's answer would be
    }
    const std::optional<QString> path = pathForTarget(target);
    if (!path)
        return 0;
    const QString location = path->section(QLatin1Char('?'), 0, 0);
    for (const QString &segment : location.split(QLatin1Char('/')))
        fuzz::expect(segment != QLatin1String(".") && segment != QLatin1String(".."), "no segment climbs");
    fuzz::expect(AppRouter::match(*path).has_value(), "a mapped target has a page");
    return 0;
}
