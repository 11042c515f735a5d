// Where the application frame meets the features: the one place that builds
// the router over the session and hands it out as every feature's navigator.

#include "app/router/app_router.h"
#include "app/router/router_session.h"
#include "theme/theme.h"
#include "core/providers/root_providers.h"
#include "core/navigation/navigator.h"
#include "core/push/push_service.h"
#include "core/widgets/feedback.h"
#include "posts/application/post_sharing.h"
#include "features/auth/application/auth_controller.h"
#include "features/messages/presentation/recipient_picker.h"
#include "features/notifications/application/notification_navigation.h"

#include <QPointer>

namespace pelm {

namespace {

std::unique_ptr<Navigator> buildRouter(ProviderContainer &c)
{
    auto router = std::make_unique<AppRouter>();
    AuthController &session = c.read(authControllerProvider);
    bindRouterToSession(*router, c.read(sessionProvider));
    // Notices about the device outlive the screen that caused them.
    QObject::connect(&session, &AuthController::deviceNotice, router.get(),
                     [](const QString &text) { showToast(text, ToastTone::error); });
    // A tapped push message opens its target over this router.
    QPointer<AppRouter> guard(router.get());
    c.read(pushServiceProvider).onOpenTarget = [guard](const NotificationTarget &target) {
        if (guard)
            openTargetWithRouter(*guard, target);
    };
    return router;
}

// Installed when the library loads, before any container is read.
[[maybe_unused]] const bool installed = [] {
    setNavigatorFactory(buildRouter);
    // The theme keeps its mode in the stored setting.
    Theme::setApplicationStore([] { return &ProviderContainer::instance().read(themeModeProvider); });
    // The post menu sends a post into a conversation through messaging.
    installPostSharer(sharePostInMessage);
    return true;
}();

} // namespace

} // namespace pelm
