#pragma once

#include "core/settings/app_settings_storage.h"
#include "features/settings/presentation/settings_page.h"

#include <QCoroTask>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace pelm {

// The account settings menu: its tile groups, whose e-mail and theme
// subtitles follow the session's user and the theme mode, and sign-out.
class SettingsHub : public pelm::SettingsPageModel {
    Q_OBJECT
    QML_ELEMENT
    // A list of groups, each a list of entries: icon, title, subtitle, route
    // (empty for sign-out) and danger.
    Q_PROPERTY(QVariantList groups READ groups NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(QString themeLabel READ themeLabel NOTIFY changed)
public:
    explicit SettingsHub(QObject *parent = nullptr);

    QVariantList groups();
    // The signed-in user's address; empty without a user or an address.
    QString email();
    QString themeLabel();
    static QString themeLabel(ThemeMode mode);

    // Pushes a settings page, so that going back returns here.
    Q_INVOKABLE void open(const QString &route);
    // Ends the session; the screen asks first.
    Q_INVOKABLE void signOut();

private:
    void watch();
    QCoro::Task<void> runSignOut();
    bool m_watching = false;
};

// The theme page's radio group over the three modes.
class ThemeChoice : public pelm::SettingsPageModel {
    Q_OBJECT
    QML_ELEMENT
    // "system", "light" or "dark".
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    // Entries of mode, icon, title and subtitle, in the order shown.
    Q_PROPERTY(QVariantList options READ options CONSTANT)
public:
    explicit ThemeChoice(QObject *parent = nullptr);

    QString mode();
    static QVariantList options();

    // Applies the mode to the whole application at once and stores it; an
    // empty or unknown choice is ignored.
    Q_INVOKABLE void choose(const QString &mode);

private:
    void watch();
    QCoro::Task<void> apply(ThemeMode mode);
    bool m_watching = false;
};

} // namespace pelm
