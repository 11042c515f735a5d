#pragma once

#include "core/presentation/screen_model.h"
#include "core/settings/app_settings_storage.h"
#include "core/utils/job.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace pelm {

class Session;
class ThemeModeNotifier;

// The account settings menu: its tile groups, whose e-mail and theme
// subtitles follow the session's user and the theme mode, and sign-out.
class SettingsHub : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // A list of groups, each a list of entries: icon, title, subtitle, route
    // (empty for sign-out) and danger.
    Q_PROPERTY(QVariantList groups READ groups NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(QString themeLabel READ themeLabel NOTIFY changed)
public:
    explicit SettingsHub(QObject *parent = nullptr);

    QVariantList groups() const;
    // The signed-in user's address; empty without a user or an address.
    QString email() const;
    QString themeLabel() const;
    static QString themeLabel(ThemeMode mode);

    // An entry was pressed: its settings page is pushed, so that going back
    // returns here; the entry without a route asks, then signs out.
    Q_INVOKABLE void activate(const QString &route);

protected:
    void onStart() override;

private:
    void askToSignOut();
    Job<void> signOut();

    Session &m_session;
    ThemeModeNotifier &m_theme;
};

// The theme page's radio group over the three modes.
class ThemeChoice : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // "system", "light" or "dark".
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    // Entries of mode, icon, title and subtitle, in the order shown.
    Q_PROPERTY(QVariantList options READ options CONSTANT)
public:
    explicit ThemeChoice(QObject *parent = nullptr);

    QString mode() const;
    static QVariantList options();

    // Applies the mode to the whole application at once and stores it; an
    // empty or unknown choice is ignored.
    Q_INVOKABLE void choose(const QString &mode);

protected:
    void onStart() override;

private:
    Job<void> apply(ThemeMode mode);

    ThemeModeNotifier &m_theme;
};

} // namespace pelm
