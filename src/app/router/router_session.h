#pragma once

namespace pelm {

class AppRouter;
class Session;

// Feeds every new session status to the router, whose redirect then runs
// again for the current location.
void bindRouterToSession(AppRouter &router, Session &session);

} // namespace pelm
