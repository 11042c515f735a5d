/*
 * Feeds the settings menu and the theme page from state owned elsewhere: the session's user and
 * the application's theme mode. The getters read that state afresh each time, and onStart ties its
 * signals to changed, so that a page knows when to read again. Input goes the other way: a pressed
 * entry's route is pushed or leads to the sign-out question, and a chosen theme name is checked,
 * then handed to the theme notifier. Signing out and storing the theme run as jobs whose callers
 * drop them, so each job deals with its own failures.
 */
#include "features/settings/presentation/settings_hub.h"

#include "core/providers/root_providers.h"
#include "core/settings/theme_mode_notifier.h"
#include "core/widgets/feedback.h"
#include "core/providers/session.h"
#include "core/storage/secure_store.h"

#include <QVariantMap>

namespace pelm {

namespace {

QVariantMap entry(const QString &icon, const QString &title, const QString &subtitle, const QString &route,
                  bool danger = false)
{
    return QVariantMap{{QStringLiteral("icon"), icon},       {QStringLiteral("title"), title},
                       {QStringLiteral("subtitle"), subtitle}, {QStringLiteral("route"), route},
                       {QStringLiteral("danger"), danger}};
}

} // namespace

// ---------------------------------------------------------------- menu

SettingsHub::SettingsHub(QObject *parent)
    : ScreenModel(parent), m_session(container().read(sessionProvider)),
      m_theme(container().read(themeModeProvider))
{
}

void SettingsHub::onStart()
{
    // Only the user record matters here: a running sign-in or an error in
    // the session leaves the menu alone.
    connect(&m_session, &Session::changed, this, [this, last = email()]() mutable {
        const QString now = email();
        if (now == last)
            return;
        last = now;
        emit changed();
    });
    // No comparison is needed here: the theme is the only thing behind this signal that the menu
    // shows.
    connect(&m_theme, &ThemeModeNotifier::stateChanged, this, &SettingsHub::changed);
}

QString SettingsHub::email() const
{
    // Both the user and the user's e-mail are optional; either one missing gives the same empty
    // string, which the menu then uses as a blank subtitle.
    const auto &user = m_session.user();
    return user ? user->email.value_or(QString()) : QString();
}

QString SettingsHub::themeLabel(ThemeMode mode)
{
    // System leaves the switch for the return below it, so that a value outside the three cases
    // also gets a label and no path ends without a return.
    switch (mode) {
    case ThemeMode::Light:
        return QStringLiteral("Светлая");
    case ThemeMode::Dark:
        return QStringLiteral("Тёмная");
    case ThemeMode::System:
        break;
    }
    return QStringLiteral("Как в системе");
}

QString SettingsHub::themeLabel() const
{
    return themeLabel(m_theme.state());
}

QVariantList SettingsHub::groups() const
{
    // The list is built anew on each read, which is how the e-mail and theme subtitles stay
    // current after changed. Only the last entry may have an empty route: activate takes an empty
    // route to mean sign-out.
    return {
        QVariantList{
            entry(QStringLiteral("bell"), QStringLiteral("Уведомления"),
                  QStringLiteral("Виды событий и письма о пропущенном"), QStringLiteral("/settings/notifications")),
            entry(QStringLiteral("shield"), QStringLiteral("Приватность"),
                  QStringLiteral("Кто видит профиль и друзей, кто может писать"), QStringLiteral("/settings/privacy")),
        },
        QVariantList{
            entry(QStringLiteral("at"), QStringLiteral("Почта"), email(), QStringLiteral("/settings/email")),
            entry(QStringLiteral("lock"), QStringLiteral("Пароль"), {}, QStringLiteral("/settings/password")),
            entry(QStringLiteral("monitor"), QStringLiteral("Сессии"), QStringLiteral("Устройства, где выполнен вход"),
                  QStringLiteral("/settings/sessions")),
        },
        QVariantList{
            entry(QStringLiteral("ban"), QStringLiteral("Заблокированные"), {}, QStringLiteral("/settings/blocked")),
            entry(QStringLiteral("eye-off"), QStringLiteral("Скрытые"),
                  QStringLiteral("Приглушённые люди и сообщества, скрытые записи"), QStringLiteral("/settings/hidden")),
        },
        QVariantList{
            entry(QStringLiteral("sun"), QStringLiteral("Тема"), themeLabel(), QStringLiteral("/settings/theme")),
            entry(QStringLiteral("info"), QStringLiteral("О приложении"), QStringLiteral("Версия, обновления, сайт"),
                  QStringLiteral("/settings/about")),
        },
        QVariantList{
            entry(QStringLiteral("trash"), QStringLiteral("Удалить аккаунт"), {}, QStringLiteral("/settings/delete"),
                  true),
            entry(QStringLiteral("logout"), QStringLiteral("Выйти"), {}, {}),
        },
    };
}

void SettingsHub::activate(const QString &route)
{
    // The empty route has to be tested by itself, as it would fail the prefix test.
    // "/settings/email" is pushed, while a route outside "/settings" is ignored.
    if (route.isEmpty())
        askToSignOut();
    else if (route.startsWith(QLatin1String("/settings")))
        navigator().push(route);
}

void SettingsHub::askToSignOut()
{
    const QVariantMap question{
        {QStringLiteral("title"), QStringLiteral("Выйти из аккаунта?")},
        {QStringLiteral("message"), QStringLiteral("Токен этого устройства будет отозван.")},
        {QStringLiteral("action"), QStringLiteral("Выйти")},
        {QStringLiteral("danger"), false},
    };
    // The job that signOut returns is dropped here, so an exception leaving it would have no one
    // to handle it; signOut therefore catches everything.
    confirmThen(question, [this] { signOut(); });
}

Job<void> SettingsHub::signOut()
{
    // The StorageError handler must stay ahead of the catch-all, or a failed store would be
    // reported here as well as by the session.
    try {
        co_await m_session.signOut();
    } catch (const StorageError &) {
        // The session has ended all the same; the session itself tells the
        // user that the device's store failed.
    } catch (...) {
        showError(this, std::current_exception());
    }
}

// ---------------------------------------------------------------- theme

ThemeChoice::ThemeChoice(QObject *parent)
    : ScreenModel(parent), m_theme(container().read(themeModeProvider))
{
}

void ThemeChoice::onStart()
{
    connect(&m_theme, &ThemeModeNotifier::stateChanged, this, &ThemeChoice::changed);
}

QString ThemeChoice::mode() const
{
    // The notifier is the only holder of the mode, so the radio group also follows a change made
    // somewhere other than this page.
    return themeModeName(m_theme.state());
}

QVariantList ThemeChoice::options()
{
    auto option = [](const char *mode, const char *icon, const QString &title, const QString &subtitle) {
        return QVariantMap{{QStringLiteral("mode"), QString::fromLatin1(mode)},
                           {QStringLiteral("icon"), QString::fromLatin1(icon)},
                           {QStringLiteral("title"), title},
                           {QStringLiteral("subtitle"), subtitle}};
    };
    // The first argument of each option is what the page hands back to choose, so it must be one
    // of the names known there; an option with another name could be pressed without effect.
    return {
        option("system", "monitor", QStringLiteral("Как в системе"), QStringLiteral("Следует настройке телефона.")),
        option("light", "sun", QStringLiteral("Светлая"), QStringLiteral("Белые карточки на светлом холсте.")),
        option("dark", "moon", QStringLiteral("Тёмная"), QStringLiteral("Тёмный холст, карточки на ступень светлее.")),
    };
}

void ThemeChoice::choose(const QString &mode)
{
    // The name is checked before it is converted, so themeModeFromName only ever sees these three.
    // "dark" goes on to apply; "" or "Dark" returns, as the comparison is case-sensitive.
    static const QStringList known{QStringLiteral("system"), QStringLiteral("light"), QStringLiteral("dark")};
    if (!known.contains(mode))
        return;
    apply(themeModeFromName(mode));
}

Job<void> ThemeChoice::apply(ThemeMode mode)
{
    try {
        co_await m_theme.set(mode);
    } catch (...) {
        // The new look is on already; only remembering it failed, and the
        // next start falls back to the stored mode.
    }
}

} // namespace pelm
