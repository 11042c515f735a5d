// Any location, through the route matcher, the sign-in redirect and the page
// stacks. The first byte picks the session's status and the window's width;
// the rest is the location, pushed, popped and gone to.
#include "app/router/app_router.h"
#include "fuzz_support.h"

using namespace pelm;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t pick = data[0];
    const QString location = QString::fromUtf8(fuzz::bytesOf(data + 1, size - 1));

    if (const auto matched = AppRouter::match(location))
        fuzz::expect(!matched->pages.isEmpty(), "a match has a page");

    AppRouter router;
    const bool wide = pick & 0x10;
    router.setWideWindowTest([wide] { return wide; });
    router.setAuthStatus(RouteAuthStatus(pick % 4));
    const RouteResolution resolved = router.resolve(location);
    fuzz::expect(!resolved.pages.isEmpty(), "every location shows a page");
    router.go(location);
    router.push(location);
    router.goBranch(pick % (AppRouter::branchCount + 1));
    router.push(location);
    fuzz::expect(router.shellShown() || !router.pages().isEmpty(), "something is shown");
    while (router.pop()) {
    }
    for (int branch = 0; branch < AppRouter::branchCount; ++branch)
        (void)router.branchStack(branch);
    return 0;
}
