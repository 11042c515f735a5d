#pragma once

// Request bodies and answer readers shared by the posts and engagement
// repositories.

#include "core/models/json_utils.h"
#include "core/models/paginated.h"
#include "core/models/reaction.h"
#include "core/network/answer_readers.h"

#include <QString>

#include <optional>

namespace pelm::feed {

// {"emoji": …} with the emoji, else an empty object (the service toggles).
Json reactionBody(const std::optional<QString> &emoji);
using pelm::reportBody;
using pelm::dataObject;
Paginated<Reactor> reactorPage(const Json &body);

} // namespace pelm::feed
