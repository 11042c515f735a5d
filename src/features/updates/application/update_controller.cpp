#include "features/updates/application/update_controller.h"

#include "core/models/account.h"
#include "core/providers/root_providers.h"
#include "core/storage/preferences.h"
#include "features/updates/data/updates_repository.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>

namespace pelm {

UpdateController::UpdateController(UpdatesRepository &repository, Preferences &preferences, Options options,
                                   QObject *parent)
    : QObject(parent), m_repository(repository), m_preferences(preferences), m_options(std::move(options))
{
    if (m_options.platform.isEmpty())
        m_options.platform = currentReleasePlatform();
    if (!m_options.ownVersion)
        m_options.ownVersion = &UpdateController::applicationVersion;
    if (!m_options.now)
        m_options.now = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

QString UpdateController::applicationVersion()
{
    return QCoreApplication::applicationVersion().section(QLatin1Char('+'), 0, 0);
}

Job<void> UpdateController::checkIfDue()
{
    try {
        // A value that is not a whole number (a damaged file) counts as never
        // checked, and so does a time ahead of the clock: either would
        // otherwise hold the check off indefinitely.
        const qint64 now = m_options.now();
        const qint64 last = m_preferences.getInt(checkedAtKey).value_or(0);
        if (last <= now && now - last < checkInterval)
            co_return;
        co_await check();
        m_preferences.setInt(checkedAtKey, now);
    } catch (...) {
        // Silent: the time stays unstored, so the next run tries again.
    }
}

Job<std::optional<AvailableUpdate>> UpdateController::check()
{
    const QString platform = m_options.platform;
    const auto release = co_await m_repository.releaseFor(platform);
    std::optional<AvailableUpdate> result;
    if (release && release->version && release->url && !release->version->isEmpty() && !release->url->isEmpty()
        && compareVersions(*release->version, m_options.ownVersion()) == 1)
        result = AvailableUpdate{*release->version, *release->url};
    setState(result);
    co_return result;
}

void UpdateController::dismiss()
{
    setState(std::nullopt);
}

void UpdateController::setState(std::optional<AvailableUpdate> next)
{
    if (next == m_state)
        return;
    m_state = std::move(next);
    emit changed();
}

const Provider<UpdateController> updateControllerProvider{
    "updateController", [](ProviderContainer &c) {
        auto controller =
            std::make_unique<UpdateController>(c.read(updatesRepositoryProvider), c.read(preferencesProvider));
        // The automatic check runs once, when the controller is first read.
        auto running = controller->checkIfDue();
        Q_UNUSED(running);
        return controller;
    }};

} // namespace pelm
