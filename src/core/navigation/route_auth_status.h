#pragma once

namespace pelm {

// The session status as the route table sees it. Kept apart from the session
// controller so the router does not depend on it; a small binding feeds it.
enum class RouteAuthStatus { unknown, unauthenticated, unverified, authenticated };

} // namespace pelm
