#include "core/settings/theme_mode_notifier.h"

#include <QPointer>

namespace pelm {

ThemeModeNotifier::ThemeModeNotifier(AppSettingsStorage &storage, QObject *parent)
    : ThemeModeStore(parent), m_storage(storage)
{
    // Not awaited: the first frames use the system mode, and the stored one
    // follows once the store has answered.
    QMetaObject::invokeMethod(this, [this] { restore(); }, Qt::QueuedConnection);
}

Job<void> ThemeModeNotifier::restore()
{
    const ThemeMode stored = co_await m_storage.readThemeMode();
    if (stored != m_state)
        apply(stored);
}

Job<void> ThemeModeNotifier::set(ThemeMode mode)
{
    apply(mode);
    co_await m_storage.writeThemeMode(mode);
}

void ThemeModeNotifier::apply(ThemeMode mode)
{
    if (mode == m_state)
        return;
    m_state = mode;
    emit stateChanged(mode);
    emit modeNameChanged(themeModeName(mode));
}

} // namespace pelm
