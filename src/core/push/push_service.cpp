#include "core/push/push_service.h"

#include "core/widgets/toast_controller.h"

namespace pelm {

QString foregroundMessageText(const std::optional<QString> &title, const std::optional<QString> &body)
{
    QStringList parts;
    if (title && !title->isEmpty())
        parts << *title;
    if (body && !body->isEmpty())
        parts << *body;
    return parts.join(QStringLiteral(": "));
}

void showForegroundMessage(const std::optional<QString> &title, const std::optional<QString> &body)
{
    const QString text = foregroundMessageText(title, body);
    if (text.isEmpty())
        return;
    AppToast toast = AppToast::create(text, ToastTone::info);
    toast.durationMs = 10000;
    ProviderContainer::instance().read(toastControllerProvider).show(toast, 3);
}

const Provider<PushService> pushServiceProvider{"pushService", [](ProviderContainer &c) {
                                                    auto service = std::make_unique<PushService>(c);
                                                    service->onForegroundMessage = &showForegroundMessage;
                                                    return service;
                                                }};

} // namespace pelm
