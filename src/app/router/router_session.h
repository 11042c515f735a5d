#pragma once

#include "core/navigation/route_auth_status.h"
#include "features/auth/application/auth_state.h"

namespace pelm {

class AppRouter;
class AuthController;

RouteAuthStatus routeAuthStatus(AuthStatus status);

// Feeds every new session state to the router, whose redirect then runs
// again for the current location.
void bindRouterToSession(AppRouter &router, AuthController &session);

} // namespace pelm
