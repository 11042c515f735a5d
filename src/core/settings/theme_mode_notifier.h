#pragma once

#include "theme/theme_mode_store.h"
#include "core/settings/app_settings_storage.h"
#include "core/utils/job.h"

#include <QObject>

namespace pelm {

// The theme mode the application root applies. Starts as system and picks up
// the stored mode as soon as it has been read. It is the store the theme
// reads and changes its mode through.
class ThemeModeNotifier : public ThemeModeStore {
    Q_OBJECT
public:
    explicit ThemeModeNotifier(AppSettingsStorage &storage, QObject *parent = nullptr);

    ThemeMode state() const { return m_state; }
    // Applies the mode at once; completes when it has been stored.
    Job<void> set(ThemeMode mode);

    QString modeName() const override { return themeModeName(m_state); }
    void storeModeName(const QString &mode) override { set(themeModeFromName(mode)); }

signals:
    void stateChanged(pelm::ThemeMode mode);

private:
    Job<void> restore();
    void apply(ThemeMode mode);

    AppSettingsStorage &m_storage;
    ThemeMode m_state = ThemeMode::System;
};

} // namespace pelm
