#pragma once

#include "core/providers/session.h"

namespace pelm {

// The session status as the route table sees it.
using RouteAuthStatus = SessionStatus;

} // namespace pelm
