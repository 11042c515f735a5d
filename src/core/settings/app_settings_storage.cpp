/*
 * Keeps the theme mode in the preferences store as a word rather than the enum's number, so
 * reordering the enum leaves stored choices intact.
 */
#include "core/settings/app_settings_storage.h"

namespace pelm {

QString themeModeName(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::Light:
        return QStringLiteral("light");
    case ThemeMode::Dark:
        return QStringLiteral("dark");
    case ThemeMode::System:
        break;
    }
    return QStringLiteral("system");
}

ThemeMode themeModeFromName(const QString &name)
{
    if (name == QLatin1String("light"))
        return ThemeMode::Light;
    if (name == QLatin1String("dark"))
        return ThemeMode::Dark;
    return ThemeMode::System;
}

Job<ThemeMode> AppSettingsStorage::readThemeMode()
{
    // With no stored word, the fallback text matches neither name and gives System.
    co_return themeModeFromName(m_preferences.getString(themeModeKey).value_or(QString()));
}

Job<void> AppSettingsStorage::writeThemeMode(ThemeMode mode)
{
    m_preferences.setString(themeModeKey, themeModeName(mode));
    co_return;
}

} // namespace pelm
