#include "features/settings/presentation/settings_pages.h"

#include "core/models/profile_options.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/feedback.h"
#include "features/auth/application/auth_controller.h"
#include "features/settings/application/account_settings_controller.h"
#include "features/settings/application/sessions_controller.h"

#include <QLocale>
#include <QQuickItem>
#include <QVariantMap>

namespace pelm {

namespace {

QString statusName(AsyncStatus status)
{
    switch (status) {
    case AsyncStatus::loading:
        return QStringLiteral("loading");
    case AsyncStatus::error:
        return QStringLiteral("error");
    case AsyncStatus::data:
        break;
    }
    return QStringLiteral("data");
}

QVariantList optionList(const QList<ProfileOption> &options)
{
    QVariantList list;
    for (const auto &option : options)
        list.push_back(QVariantMap{{QStringLiteral("value"), option.value}, {QStringLiteral("label"), option.label}});
    return list;
}

} // namespace

// ---------------------------------------------------------------- account settings pages

AccountSettingsPageBase::AccountSettingsPageBase(QObject *parent)
    : SettingsPageModel(parent)
{
}

AccountSettingsController *AccountSettingsPageBase::controller() const
{
    if (!m_acquired) {
        // Once only: after the session ends the page shows nothing rather
        // than loading another account's settings.
        m_acquired = true;
        auto *self = const_cast<AccountSettingsPageBase *>(this);
        m_controller = &self->container().read(accountSettingsProvider);
        connect(m_controller, &AccountSettingsController::stateChanged, self, [self] {
            self->onSettingsChanged();
            emit self->changed();
        });
        self->onSettingsChanged();
    }
    return m_controller.data();
}

std::optional<AccountSettings> AccountSettingsPageBase::settings() const
{
    auto *c = controller();
    return c ? c->state().value : std::nullopt;
}

QString AccountSettingsPageBase::status() const
{
    auto *c = controller();
    return c ? statusName(c->state().status) : QStringLiteral("loading");
}

QString AccountSettingsPageBase::errorMessage() const
{
    auto *c = controller();
    return c ? c->errorMessage() : QString();
}

void AccountSettingsPageBase::retry()
{
    if (auto *c = controller())
        c->reload();
}

// ---------------------------------------------------------------- notifications

NotificationSettingsPage::NotificationSettingsPage(QObject *parent)
    : AccountSettingsPageBase(parent)
{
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
    const auto held = settings();
    QVariantMap map;
    for (const auto &category : ProfileOptions::notificationCategories())
        map.insert(category.value, held ? held->notificationOn(category.value) : true);
    return map;
}

bool NotificationSettingsPage::digestEnabled() const
{
    const auto held = settings();
    return held && held->digestEnabled;
}

void NotificationSettingsPage::setNotification(const QString &category, bool on)
{
    if (auto *c = controller())
        run(c->setNotification(category, on));
}

void NotificationSettingsPage::setDigest(bool on)
{
    if (auto *c = controller())
        run(c->setDigest(on));
}

QCoro::Task<void> NotificationSettingsPage::run(Job<void> change)
{
    QPointer<NotificationSettingsPage> self(this);
    try {
        co_await change;
    } catch (...) {
        showError(self, std::current_exception(), saveFailedText, kBriefToastMs);
    }
}

// ---------------------------------------------------------------- privacy

PrivacySettingsPage::PrivacySettingsPage(QObject *parent)
    : AccountSettingsPageBase(parent)
{
}

void PrivacySettingsPage::onSettingsChanged()
{
    edited();
}

PrivacySettings PrivacySettingsPage::edited() const
{
    // Taken when the settings are first shown, not from data held while a
    // reload runs: the page shows its skeleton then.
    if (!m_edited && status() == QLatin1String("data")) {
        if (const auto held = settings())
            m_edited = held->privacy;
    }
    return m_edited.value_or(PrivacySettings::defaults());
}

void PrivacySettingsPage::edit(const PrivacySettings::Changes &changes)
{
    const PrivacySettings next = edited().copyWith(changes);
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

QString PrivacySettingsPage::fieldError(const QString &key) const
{
    return fieldMessage(m_error, key);
}

void PrivacySettingsPage::save()
{
    edited();
    if (!m_edited || m_saving)
        return;
    runSave(*m_edited);
}

QCoro::Task<void> PrivacySettingsPage::runSave(PrivacySettings privacy)
{
    QPointer<PrivacySettingsPage> self(this);
    m_saving = true;
    m_error.reset();
    emit changed();

    bool saved = false;
    try {
        if (auto *c = controller()) {
            co_await c->savePrivacy(privacy);
            saved = true;
        }
    } catch (const ApiException &error) {
        if (self)
            m_error = error;
    } catch (...) {
        if (self)
            m_error = ApiException(saveFailedText);
    }
    if (!self)
        co_return;

    if (saved) {
        // The settings are stored: the user's record only catches up with
        // them. Its failure is no failure of the save, and the next read of
        // the user brings the new fields anyway.
        try {
            co_await auth().refreshUser();
        } catch (...) {
        }
        if (!self)
            co_return;
        showSnack(self, savedText, ToastTone::success, kBriefToastMs);
        goTo(QStringLiteral("/settings"), QStringLiteral("pop"));
    }
    m_saving = false;
    emit changed();
}

// ---------------------------------------------------------------- sessions

SessionsPage::SessionsPage(QObject *parent)
    : SettingsPageModel(parent)
{
}

SessionsController *SessionsPage::controller() const
{
    if (!m_acquired) {
        m_acquired = true;
        auto *self = const_cast<SessionsPage *>(this);
        m_controller = &self->container().read(sessionsProvider);
        connect(m_controller, &SessionsController::stateChanged, self, &SessionsPage::changed);
    }
    return m_controller.data();
}

QString SessionsPage::status() const
{
    auto *c = controller();
    return c ? statusName(c->state().status) : QStringLiteral("loading");
}

QString SessionsPage::errorMessage() const
{
    auto *c = controller();
    return c ? c->errorMessage() : QString();
}

QVariantList SessionsPage::sessions() const
{
    QVariantList list;
    auto *c = controller();
    if (!c || !c->state().value)
        return list;
    for (const auto &session : *c->state().value) {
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
        return russian.toString(time.toLocalTime(), QStringLiteral("d MMM yyyy, HH:mm"));
    };
    if (session.lastUsedAt)
        return QStringLiteral("Активность: ") + format(*session.lastUsedAt);
    if (session.createdAt)
        return QStringLiteral("Вход: ") + format(*session.createdAt);
    return {};
}

void SessionsPage::reload()
{
    if (auto *c = controller())
        c->reload();
}

void SessionsPage::revoke(QQuickItem *context, qint64 id)
{
    auto *c = controller();
    if (!c || !c->state().value)
        return;
    QString name;
    for (const auto &session : *c->state().value) {
        if (session.id == id)
            name = session.name;
    }
    const QVariantMap options{
        {QStringLiteral("title"), QStringLiteral("Завершить сессию?")},
        {QStringLiteral("message"), QStringLiteral("Устройство «") + name + QStringLiteral("» будет разлогинено.")},
        {QStringLiteral("action"), QStringLiteral("Завершить")},
        {QStringLiteral("danger"), false},
    };
    QPointer<SessionsPage> self(this);
    Dialogs::confirmDialog(context, options, [self, id](const QVariant &result) {
        if (self && result.toBool())
            QCoro::connect(self->runRevoke(id), self.data(), [] {});
    });
}

QCoro::Task<void> SessionsPage::runRevoke(qint64 id)
{
    QPointer<SessionsPage> self(this);
    auto *c = controller();
    if (!c)
        co_return;
    try {
        co_await c->revoke(id);
        showSnack(self, revokedText, ToastTone::success, kBriefToastMs);
    } catch (const ApiException &error) {
        showError(self, error, {}, kBriefToastMs);
    } catch (...) {
        // Not the service's refusal: nothing to tell here.
    }
}

} // namespace pelm
