/*
 * Activation and start both lead to showOnce(), so their order does not matter.
 */
#include "core/presentation/deferred_screen_model.h"

namespace pelm {

void DeferredScreenModel::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    emit activeChanged();
    showOnce();
}

void DeferredScreenModel::onStart()
{
    m_started = true;
    showOnce();
}

void DeferredScreenModel::showOnce()
{
    if (!m_started || !m_active || m_shown)
        return;
    // Set before the call, so onShown() may toggle `active` without running again.
    m_shown = true;
    onShown();
}

} // namespace pelm
