#pragma once

#include "core/storage/preferences.h"

#include <QCoroTask>
#include <QObject>

namespace pelm {

Q_NAMESPACE
enum class ThemeMode { System, Light, Dark };
Q_ENUM_NS(ThemeMode)

QString themeModeName(ThemeMode mode);
// "light" and "dark" are themselves; anything else reads as system.
ThemeMode themeModeFromName(const QString &name);

// The theme mode in the preferences store.
class AppSettingsStorage {
public:
    static inline const QString themeModeKey = QStringLiteral("theme_mode");

    explicit AppSettingsStorage(Preferences &preferences) : m_preferences(preferences) {}

    QCoro::Task<ThemeMode> readThemeMode();
    QCoro::Task<void> writeThemeMode(ThemeMode mode);

    Preferences &preferences() { return m_preferences; }

private:
    Preferences &m_preferences;
};

} // namespace pelm
