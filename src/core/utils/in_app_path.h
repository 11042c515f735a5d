#pragma once

#include <QString>

#include <functional>

namespace pelm {

// Opening an in-app path (a user's page, a tag) from places that hold no
// router, such as tapped mentions in a post text. The router installs the
// handler; until then a request is dropped.
using InAppPathHandler = std::function<void(const QString &path)>;

void setInAppPathHandler(InAppPathHandler handler);
// Returns false when no handler is installed.
bool openInAppPath(const QString &path);

} // namespace pelm
