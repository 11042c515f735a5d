#pragma once

#include "core/storage/preferences.h"

#include "core/utils/job.h"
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

    Job<ThemeMode> readThemeMode();
    Job<void> writeThemeMode(ThemeMode mode);

    Preferences &preferences() { return m_preferences; }

    // Its requests stop at their next step once it is gone.
    const Lifeline &lifeline() const { return m_lifeline; }

private:
    Preferences &m_preferences;
    Lifeline m_lifeline;
};

} // namespace pelm
