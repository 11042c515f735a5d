/*
 * Passes a path to the one installed handler; installing another replaces it, and an empty one
 * turns opening off again.
 */
#include "core/utils/in_app_path.h"

namespace pelm {

namespace {

InAppPathHandler &handler()
{
    static InAppPathHandler installed;
    return installed;
}

} // namespace

void setInAppPathHandler(InAppPathHandler next)
{
    handler() = std::move(next);
}

bool openInAppPath(const QString &path)
{
    const auto &installed = handler();
    if (!installed)
        return false;
    installed(path);
    return true;
}

} // namespace pelm
