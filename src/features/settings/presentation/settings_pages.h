#pragma once

#include "core/models/account.h"
#include "core/presentation/form_model.h"
#include "core/utils/job.h"
#include "features/settings/application/account_settings_controller.h"
#include "features/settings/application/sessions_controller.h"
#include "features/settings/presentation/settings_page.h"

#include <QCoroTask>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace pelm {

class Session;

// The notification switches: five categories and the e-mail digest, each
// saved as soon as it moves.
class NotificationSettingsPage : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int state READ state NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    // {key, label, description} per category, in the order shown.
    Q_PROPERTY(QVariantList categories READ categories CONSTANT)
    // Category key to whether it is on; a category the settings leave out is on.
    Q_PROPERTY(QVariantMap switches READ switches NOTIFY changed)
    Q_PROPERTY(bool digestEnabled READ digestEnabled NOTIFY changed)
public:
    static inline const QString saveFailedText = QStringLiteral("Не удалось сохранить.");

    explicit NotificationSettingsPage(QObject *parent = nullptr);

    PageState state() const { return m_settings.state(); }
    QString errorMessage() const { return m_settings.errorMessage(); }
    static QVariantList categories();
    QVariantMap switches() const;
    bool digestEnabled() const;

    // The retry of the error state.
    Q_INVOKABLE void retry() { m_settings.reload(); }
    Q_INVOKABLE void setNotification(const QString &category, bool on);
    Q_INVOKABLE void setDigest(bool on);

protected:
    void onStart() override;

private:
    // Awaits a change; a failure is told in a snack bar (the switch has
    // moved back already).
    Job<void> report(Job<void> change);

    FollowedController<AccountSettingsController> m_settings;
};

// Who sees what: edited on the page, saved with one button.
class PrivacySettingsPage : public pelm::FormModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int state READ state NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QString profileVisibility READ profileVisibility WRITE setProfileVisibility NOTIFY changed)
    Q_PROPERTY(QString friendsVisibility READ friendsVisibility WRITE setFriendsVisibility NOTIFY changed)
    Q_PROPERTY(QString messagePrivacy READ messagePrivacy WRITE setMessagePrivacy NOTIFY changed)
    Q_PROPERTY(bool indexable READ indexable WRITE setIndexable NOTIFY changed)
    Q_PROPERTY(QVariantList visibilityOptions READ visibilityOptions CONSTANT)
    Q_PROPERTY(QVariantList messagePrivacyOptions READ messagePrivacyOptions CONSTANT)
    // Search engines can only see a profile that everyone may see.
    Q_PROPERTY(bool indexableEnabled READ indexableEnabled NOTIFY changed)
    Q_PROPERTY(QString indexableSubtitle READ indexableSubtitle NOTIFY changed)
    Q_PROPERTY(QString profileVisibilityError READ profileVisibilityError NOTIFY changed)
    Q_PROPERTY(QString friendsVisibilityError READ friendsVisibilityError NOTIFY changed)
    Q_PROPERTY(QString messagePrivacyError READ messagePrivacyError NOTIFY changed)
public:
    static inline const QString savedText = QStringLiteral("Приватность сохранена");
    static inline const QString saveFailedText = QStringLiteral("Не удалось сохранить.");
    static inline const QString indexableOnText = QStringLiteral(
        "Страница попадёт в Яндекс и Google. Выключите — профиль останется открытым внутри «Пелм», но из поиска "
        "исчезнет.");
    static inline const QString indexableOffText =
        QStringLiteral("Профиль скрыт настройкой выше, поэтому в поиск он не попадает в любом случае.");

    explicit PrivacySettingsPage(QObject *parent = nullptr);

    PageState state() const { return m_settings.state(); }
    QString errorMessage() const { return m_settings.errorMessage(); }
    QString profileVisibility() const { return edited().profileVisibility; }
    void setProfileVisibility(const QString &value);
    QString friendsVisibility() const { return edited().friendsVisibility; }
    void setFriendsVisibility(const QString &value);
    QString messagePrivacy() const { return edited().messagePrivacy; }
    void setMessagePrivacy(const QString &value);
    bool indexable() const { return edited().indexable; }
    void setIndexable(bool value);

    static QVariantList visibilityOptions();
    static QVariantList messagePrivacyOptions();
    bool indexableEnabled() const { return profileVisibility() == QLatin1String("everyone"); }
    QString indexableSubtitle() const { return indexableEnabled() ? indexableOnText : indexableOffText; }

    QString profileVisibilityError() const { return fieldError({}, QStringLiteral("privacy.profile_visibility")); }
    QString friendsVisibilityError() const { return fieldError({}, QStringLiteral("privacy.friends_visibility")); }
    QString messagePrivacyError() const { return fieldError({}, QStringLiteral("privacy.message_privacy")); }

    Q_INVOKABLE void retry() { m_settings.reload(); }
    Q_INVOKABLE void save();

protected:
    void onStart() override;

private:
    // The record being edited: the defaults until the settings are first
    // shown, then only the user changes it.
    PrivacySettings edited() const { return m_edited.value_or(PrivacySettings::defaults()); }
    void takeEdited();
    void edit(const PrivacySettings::Changes &changes);
    Job<void> runSave(PrivacySettings privacy);

    Session &m_session;
    FollowedController<AccountSettingsController> m_settings;
    std::optional<PrivacySettings> m_edited;
};

// The places where the account is signed in, and ending one of them.
class SessionsPage : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int state READ state NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    // {id, name, icon, when, isCurrent} per session, in the service's order.
    Q_PROPERTY(QVariantList sessions READ sessions NOTIFY changed)
public:
    static inline const QString revokedText = QStringLiteral("Сессия завершена");

    explicit SessionsPage(QObject *parent = nullptr);

    PageState state() const { return m_sessions.state(); }
    QString errorMessage() const { return m_sessions.errorMessage(); }
    QVariantList sessions() const;

    // The device icon for a session's name.
    static QString iconFor(const QString &name);
    // "Активность: …" or "Вход: …" in local time, or empty when the session
    // has neither time.
    static QString whenFor(const ApiTokenInfo &session);

    // Pull-to-refresh and the retry of the error state.
    Q_INVOKABLE void reload() { m_sessions.reload(); }
    // Asks first; ends the session only when confirmed.
    Q_INVOKABLE void revoke(qint64 id);

protected:
    void onStart() override;

private:
    Job<void> runRevoke(qint64 id);

    FollowedController<SessionsController> m_sessions;
};

} // namespace pelm
