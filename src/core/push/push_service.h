#pragma once

#include "core/models/notification.h"
#include "core/providers/provider_container.h"

#include <QString>
#include <functional>
#include <optional>

namespace pelm {

class ProviderContainer;

// Holds what the root view wants done with push messages. This platform
// delivers none, so nothing calls these; they stay wired for one that does.
class PushService {
public:
    explicit PushService(ProviderContainer &container) : m_container(container) {}

    std::function<void(const NotificationTarget &)> onOpenTarget;
    std::function<void(const std::optional<QString> &title, const std::optional<QString> &body)> onForegroundMessage;

    ProviderContainer &container() { return m_container; }

private:
    ProviderContainer &m_container;
};

// "title: body", or whichever of the two is present and not empty; empty
// when neither is.
QString foregroundMessageText(const std::optional<QString> &title, const std::optional<QString> &body);

// Shows a message that arrived while the application is in front: an info
// toast of 10 s, at most 3 standing whatever the window width.
void showForegroundMessage(const std::optional<QString> &title, const std::optional<QString> &body);

extern const Provider<PushService> pushServiceProvider;

} // namespace pelm
