#pragma once

#include "core/settings/app_settings_storage.h"

#include "core/utils/job.h"
#include <QObject>

namespace pelm {

// The theme mode the application root applies. Starts as system and picks up
// the stored mode as soon as it has been read.
class ThemeModeNotifier : public QObject {
    Q_OBJECT
public:
    explicit ThemeModeNotifier(AppSettingsStorage &storage, QObject *parent = nullptr);

    ThemeMode state() const { return m_state; }
    // Applies the mode at once; completes when it has been stored.
    Job<void> set(ThemeMode mode);

signals:
    void stateChanged(pelm::ThemeMode mode);

private:
    Job<void> restore();
    void apply(ThemeMode mode);

    AppSettingsStorage &m_storage;
    ThemeMode m_state = ThemeMode::System;
};

} // namespace pelm
