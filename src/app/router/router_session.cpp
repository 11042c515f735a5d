#include "app/router/router_session.h"

#include "app/router/app_router.h"
#include "features/auth/application/auth_controller.h"
#include "core/push/push_service.h"
#include "core/utils/in_app_path.h"
#include "features/notifications/application/notification_navigation.h"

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

const Provider<AppRouter> routerProvider{"router", [](ProviderContainer &c) {
                                             auto router = std::make_unique<AppRouter>();
                                             bindRouterToSession(*router, c.read(authControllerProvider));
                                             QPointer<AppRouter> guard(router.get());
                                             // Mentions and hashtags in texts open their pages on top.
                                             setInAppPathHandler([guard](const QString &path) {
                                                 if (guard)
                                                     guard->push(path);
                                             });
                                             // A tapped push message opens its target over this router.
                                             c.read(pushServiceProvider).onOpenTarget =
                                                 [guard](const NotificationTarget &target) {
                                                     if (guard)
                                                         openTargetWithRouter(*guard, target);
                                                 };
                                             return router;
                                         }};

} // namespace pelm
