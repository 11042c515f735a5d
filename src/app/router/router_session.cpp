#include "app/router/router_session.h"

#include "app/router/app_router.h"
#include "features/auth/application/auth_controller.h"

#include <QPointer>

namespace pelm {

RouteAuthStatus routeAuthStatus(AuthStatus status)
{
    switch (status) {
    case AuthStatus::unknown:
        return RouteAuthStatus::unknown;
    case AuthStatus::unauthenticated:
        return RouteAuthStatus::unauthenticated;
    case AuthStatus::unverified:
        return RouteAuthStatus::unverified;
    case AuthStatus::authenticated:
        return RouteAuthStatus::authenticated;
    }
    return RouteAuthStatus::unknown;
}

void bindRouterToSession(AppRouter &router, AuthController &session)
{
    QPointer<AuthController> source(&session);
    auto follow = [&router, source] {
        if (source)
            router.setAuthStatus(routeAuthStatus(source->state().status));
    };
    QObject::connect(&session, &AuthController::stateChanged, &router, follow);
    follow();
}

} // namespace pelm
