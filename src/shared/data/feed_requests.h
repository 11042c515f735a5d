#pragma once

// Request bodies and answer readers shared by the posts and engagement
// repositories.

#include "core/models/json_utils.h"
#include "core/models/paginated.h"
#include "core/models/reaction.h"

#include <QString>

#include <optional>

namespace pelm::feed {

// {"emoji": …} with the emoji, else an empty object (the service toggles).
Json reactionBody(const std::optional<QString> &emoji);
// A report of one item: "type", "id" and the reason only when there is one.
Json reportBody(qint64 id, const QString &reason, const QString &type);
// The object under "data" of an answer; a FormatError when there is none.
const Json &dataObject(const Json &body);
Paginated<Reactor> reactorPage(const Json &body);

} // namespace pelm::feed
