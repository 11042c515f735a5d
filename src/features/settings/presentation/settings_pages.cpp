/*
 * Backs the notification, privacy and sessions pages, each of which follows one account controller
 * from onStart and turns what it holds into lists and maps for the page. The three differ in how a
 * change travels. A notification switch is sent at once and only its failure is reported. Privacy
 * edits gather in a local record until save sends them together, refreshes the user and goes back.
 * Ending a session first asks for confirmation. Until a controller is followed, and again once it
 * has gone, getters return empty or default values and the actions do nothing.
 */
#include "features/settings/presentation/settings_pages.h"

#include "core/models/profile_options.h"
#include "core/widgets/feedback.h"
#include "core/providers/session.h"

#include <QLocale>
#include <QVariantMap>

namespace pelm {

namespace {

QVariantList optionList(const QList<ProfileOption> &options)
{
    QVariantList list;
    for (const auto &option : options)
        list.push_back(QVariantMap{{QStringLiteral("value"), option.value}, {QStringLiteral("label"), option.label}});
    return list;
}

} // namespace

// ---------------------------------------------------------------- notifications

NotificationSettingsPage::NotificationSettingsPage(QObject *parent)
    : ScreenModel(parent)
{
}

void NotificationSettingsPage::onStart()
{
    m_settings.follow(*this, accountSettingsProvider, [this] { emit changed(); });
}

QVariantList NotificationSettingsPage::categories()
{
    QVariantList list;
    for (const auto &category : ProfileOptions::notificationCategories()) {
        list.push_back(QVariantMap{
            {QStringLiteral("key"), category.value},
            {QStringLiteral("label"), category.label},
            {QStringLiteral("description"), category.descriptionOrEmpty()},
        });
    }
    return list;
}

QVariantMap NotificationSettingsPage::switches() const
{
    const auto held = m_settings.value();
    QVariantMap map;
    // The map is built from the known categories, not from the stored settings, so each category
    // has a key even before data arrives. While nothing is held, each one reads true.
    for (const auto &category : ProfileOptions::notificationCategories())
        map.insert(category.value, held ? held->notificationOn(category.value) : true);
    return map;
}

bool NotificationSettingsPage::digestEnabled() const
{
    const auto held = m_settings.value();
    // Unlike the category switches, the digest reads as off while no settings are held.
    return held && held->digestEnabled;
}

void NotificationSettingsPage::setNotification(const QString &category, bool on)
{
    // The controller is looked up at each press because it may have gone since the page started;
    // the press then has no effect.
    if (auto *settings = m_settings.get())
        report(settings->setNotification(category, on));
}

void NotificationSettingsPage::setDigest(bool on)
{
    if (auto *settings = m_settings.get())
        report(settings->setDigest(on));
}

Job<void> NotificationSettingsPage::report(Job<void> change)
{
    try {
        // The job was passed by value, so it lives in this coroutine's own frame while it is
        // awaited, after the setter that started it has returned.
        co_await std::move(change);
    } catch (...) {
        showError(this, std::current_exception(), saveFailedText, kBriefToastMs);
    }
}

// ---------------------------------------------------------------- privacy

PrivacySettingsPage::PrivacySettingsPage(QObject *parent)
    : FormModel({QStringLiteral("privacy.profile_visibility"), QStringLiteral("privacy.friends_visibility"),
                 QStringLiteral("privacy.message_privacy")},
                saveFailedText, parent),
      m_session(container().read(sessionProvider))
{
}

void PrivacySettingsPage::onStart()
{
    m_settings.follow(*this, accountSettingsProvider, [this] {
        // The record is taken before changed goes out, so the fields reread on that signal already
        // show the stored values and not the defaults.
        takeEdited();
        emit changed();
    });
}

void PrivacySettingsPage::takeEdited()
{
    // Taken when the settings are first shown, not from data held while a
    // reload runs (the page shows its skeleton then); afterwards a change of
    // the held settings never overwrites the user's edits.
    if (m_edited || state() != PageState::ready)
        return;
    // With nothing held, m_edited stays unset and the next change of the settings tries again.
    if (const auto held = m_settings.value())
        m_edited = held->privacy;
}

void PrivacySettingsPage::edit(const PrivacySettings::Changes &changes)
{
    // The change is laid over the whole current record, so earlier edits to other fields are kept.
    // Setting friends' visibility after profile visibility leaves both changed.
    const PrivacySettings next = edited().copyWith(changes);
    // Setting a value that is already there emits nothing, so a control that writes back what it
    // has just read doesn't start another round of updates. The first edit is stored even if it
    // equals the defaults, since there is no record yet to compare with.
    if (m_edited && *m_edited == next)
        return;
    m_edited = next;
    emit changed();
}

void PrivacySettingsPage::setProfileVisibility(const QString &value)
{
    edit({.profileVisibility = value});
}

void PrivacySettingsPage::setFriendsVisibility(const QString &value)
{
    edit({.friendsVisibility = value});
}

void PrivacySettingsPage::setMessagePrivacy(const QString &value)
{
    edit({.messagePrivacy = value});
}

void PrivacySettingsPage::setIndexable(bool value)
{
    edit({.indexable = value});
}

QVariantList PrivacySettingsPage::visibilityOptions()
{
    return optionList(ProfileOptions::visibility());
}

QVariantList PrivacySettingsPage::messagePrivacyOptions()
{
    return optionList(ProfileOptions::messagePrivacy());
}

void PrivacySettingsPage::save()
{
    // Saving needs a record to send, no save already running and a controller to send it through.
    // All three are checked before begin, so a refused press leaves the form's state untouched.
    if (!m_edited || busy() || !m_settings.get())
        return;
    begin();
    // The record is copied into the job, so edits made while the request runs don't alter what is
    // being sent.
    runSave(*m_edited);
}

Job<void> PrivacySettingsPage::runSave(PrivacySettings privacy)
{
    // The flag keeps the steps after a save outside the first try block: an exception from them
    // must not reach fail, which would mark a stored change as failed. It also stays false if the
    // controller has gone by now.
    bool saved = false;
    try {
        if (auto *settings = m_settings.get()) {
            co_await settings->savePrivacy(privacy);
            saved = true;
        }
    } catch (...) {
        fail(std::current_exception());
    }
    if (saved) {
        // The settings are stored: the user's record only catches up with
        // them. Its failure is no failure of the save, and the next read of
        // the user brings the new fields anyway.
        try {
            co_await m_session.refreshUser();
        } catch (...) {
        }
        showSnack(this, savedText, ToastTone::success, kBriefToastMs);
        navigator().back(QStringLiteral("/settings"));
    }
    // Reached after success, after a failure and when there was no controller, so each begin in
    // save gets its finish.
    finish();
}

// ---------------------------------------------------------------- sessions

SessionsPage::SessionsPage(QObject *parent)
    : ScreenModel(parent)
{
}

void SessionsPage::onStart()
{
    m_sessions.follow(*this, sessionsProvider, [this] { emit changed(); });
}

QVariantList SessionsPage::sessions() const
{
    QVariantList list;
    const auto held = m_sessions.value();
    if (!held)
        return list;
    for (const auto &session : *held) {
        list.push_back(QVariantMap{
            {QStringLiteral("id"), session.id},
            {QStringLiteral("name"), session.name},
            {QStringLiteral("icon"), iconFor(session.name)},
            {QStringLiteral("when"), whenFor(session)},
            {QStringLiteral("isCurrent"), session.isCurrent},
        });
    }
    return list;
}

QString SessionsPage::iconFor(const QString &name)
{
    // Matching is on the lower-cased name, and the phone tests come first: "Web on Android" gives
    // "smartphone", "Web" gives "globe" and "Windows" falls through to "monitor".
    const QString lower = name.toLower();
    if (lower.contains(QLatin1String("android")) || lower.contains(QLatin1String("ios"))
        || lower.contains(QLatin1String("iphone")))
        return QStringLiteral("smartphone");
    if (lower.contains(QLatin1String("web")))
        return QStringLiteral("globe");
    return QStringLiteral("monitor");
}

QString SessionsPage::whenFor(const ApiTokenInfo &session)
{
    const QLocale russian(QLocale::Russian);
    auto format = [&](const QDateTime &time) {
        // Times are shown in the device's zone: 12:05 UTC reads 15:05 at UTC+3. The locale is
        // fixed to Russian, so month names match the labels whatever the system language.
        return russian.toString(time.toLocalTime(), QStringLiteral("d MMM yyyy, HH:mm"));
    };
    // The last use wins over the sign-in time when both are known; the sign-in time only stands in
    // for a session without a recorded use.
    if (session.lastUsedAt)
        return QStringLiteral("Активность: ") + format(*session.lastUsedAt);
    if (session.createdAt)
        return QStringLiteral("Вход: ") + format(*session.createdAt);
    return {};
}

void SessionsPage::revoke(qint64 id)
{
    const auto held = m_sessions.value();
    if (!held)
        return;
    QString name;
    // The list offers no lookup by id, so the name for the question is found by walking it.
    for (const auto &session : *held) {
        if (session.id == id)
            name = session.name;
    }
    const QVariantMap options{
        {QStringLiteral("title"), QStringLiteral("Завершить сессию?")},
        {QStringLiteral("message"), QStringLiteral("Устройство «") + name + QStringLiteral("» будет разлогинено.")},
        {QStringLiteral("action"), QStringLiteral("Завершить")},
        {QStringLiteral("danger"), false},
    };
    // Only the id is kept while the question is open. The controller is looked up again in
    // runRevoke, as the session may have ended before the answer comes.
    confirmThen(options, [this, id] { runRevoke(id); });
}

Job<void> SessionsPage::runRevoke(qint64 id)
{
    auto *sessions = m_sessions.get();
    if (!sessions)
        co_return;
    try {
        // The success message comes after the await, so it appears only once the revocation has
        // gone through without an exception.
        co_await sessions->revoke(id);
        showSnack(this, revokedText, ToastTone::success, kBriefToastMs);
    } catch (const ApiException &error) {
        showError(this, error, {}, kBriefToastMs);
    } catch (...) {
        // Not the service's refusal: nothing to tell here.
    }
}

} // namespace pelm
