/*
 * Gives a settings page its provider container, the account's auth controller and navigation, all
 * resolved through that one container.
 */
#include "features/settings/presentation/settings_page.h"

#include "core/navigation/navigator.h"
#include "features/auth/application/auth_controller.h"

namespace pelm {

SettingsPageModel::SettingsPageModel(QObject *parent)
    : QObject(parent)
{
}

void SettingsPageModel::setContainer(ProviderContainer *container)
{
    m_container = container;
}

ProviderContainer &SettingsPageModel::container()
{
    // Without a container set earlier, the first use settles on the shared instance and keeps it
    // until setContainer is called again.
    if (!m_container)
        m_container = &ProviderContainer::instance();
    return *m_container;
}

AuthController &SettingsPageModel::auth()
{
    return container().read(authControllerProvider);
}

void SettingsPageModel::goTo(const QString &path, const QString &mode)
{
    // Listeners hear of the move before the router acts.
    emit navigate(path, mode);
    auto &router = container().read(navigatorProvider);
    if (mode == QLatin1String("pop")) {
        // A page opened without one under it leaves for `path` instead.
        if (!router.pop() && !path.isEmpty())
            router.go(path);
    } else
        router.push(path);
}

} // namespace pelm
