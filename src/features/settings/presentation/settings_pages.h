#pragma once

#include "core/models/account.h"
#include "core/network/api_exception.h"
#include "core/utils/job.h"
#include "features/settings/presentation/settings_page.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace pelm {

class AccountSettingsController;
class SessionsController;

// A page over the account settings: follows the controller's state as
// "loading", "error" or "data".
class AccountSettingsPageBase : public pelm::SettingsPageModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
public:
    explicit AccountSettingsPageBase(QObject *parent = nullptr);

    QString status() const;
    QString errorMessage() const;

    // The retry of the error state.
    Q_INVOKABLE void retry();

protected:
    // The held settings; none while loading without them, after a failed
    // first load, or once the session has ended.
    std::optional<AccountSettings> settings() const;
    AccountSettingsController *controller() const;
    // Called whenever the held settings or their status change.
    virtual void onSettingsChanged() {}

private:
    mutable QPointer<AccountSettingsController> m_controller;
    mutable bool m_acquired = false;
};

// The notification switches: five categories and the e-mail digest, each
// saved as soon as it moves.
class NotificationSettingsPage : public pelm::AccountSettingsPageBase {
    Q_OBJECT
    QML_ELEMENT
    // {key, label, description} per category, in the order shown.
    Q_PROPERTY(QVariantList categories READ categories CONSTANT)
    // Category key to whether it is on; a category the settings leave out is on.
    Q_PROPERTY(QVariantMap switches READ switches NOTIFY changed)
    Q_PROPERTY(bool digestEnabled READ digestEnabled NOTIFY changed)
public:
    static inline const QString saveFailedText = QStringLiteral("Не удалось сохранить.");

    explicit NotificationSettingsPage(QObject *parent = nullptr);

    static QVariantList categories();
    QVariantMap switches() const;
    bool digestEnabled() const;

    Q_INVOKABLE void setNotification(const QString &category, bool on);
    Q_INVOKABLE void setDigest(bool on);

private:
    // Awaits a change; a failure is told in a snack bar (the switch has
    // moved back already).
    QCoro::Task<void> run(Job<void> change);
};

// Who sees what: edited on the page, saved with one button.
class PrivacySettingsPage : public pelm::AccountSettingsPageBase {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString profileVisibility READ profileVisibility WRITE setProfileVisibility NOTIFY changed)
    Q_PROPERTY(QString friendsVisibility READ friendsVisibility WRITE setFriendsVisibility NOTIFY changed)
    Q_PROPERTY(QString messagePrivacy READ messagePrivacy WRITE setMessagePrivacy NOTIFY changed)
    Q_PROPERTY(bool indexable READ indexable WRITE setIndexable NOTIFY changed)
    Q_PROPERTY(QVariantList visibilityOptions READ visibilityOptions CONSTANT)
    Q_PROPERTY(QVariantList messagePrivacyOptions READ messagePrivacyOptions CONSTANT)
    // Search engines can only see a profile that everyone may see.
    Q_PROPERTY(bool indexableEnabled READ indexableEnabled NOTIFY changed)
    Q_PROPERTY(QString indexableSubtitle READ indexableSubtitle NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool showBanner READ showBanner NOTIFY changed)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY changed)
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

    bool saving() const { return m_saving; }
    bool showBanner() const { return m_error.has_value() && !bannerText().isEmpty(); }
    QString bannerText() const
    {
        return bannerMessage(m_error, {QStringLiteral("privacy.profile_visibility"),
                                       QStringLiteral("privacy.friends_visibility"),
                                       QStringLiteral("privacy.message_privacy")});
    }
    QString profileVisibilityError() const { return fieldError(QStringLiteral("privacy.profile_visibility")); }
    QString friendsVisibilityError() const { return fieldError(QStringLiteral("privacy.friends_visibility")); }
    QString messagePrivacyError() const { return fieldError(QStringLiteral("privacy.message_privacy")); }

    Q_INVOKABLE void save();

protected:
    void onSettingsChanged() override;

private:
    // The record being edited: taken from the settings the first time they
    // are shown, then only the user changes it.
    PrivacySettings edited() const;
    void edit(const PrivacySettings::Changes &changes);
    QString fieldError(const QString &key) const;
    QCoro::Task<void> runSave(PrivacySettings privacy);

    mutable std::optional<PrivacySettings> m_edited;
    bool m_saving = false;
    std::optional<ApiException> m_error;
};

// The places where the account is signed in, and ending one of them.
class SessionsPage : public pelm::SettingsPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    // {id, name, icon, when, isCurrent} per session, in the service's order.
    Q_PROPERTY(QVariantList sessions READ sessions NOTIFY changed)
public:
    static inline const QString revokedText = QStringLiteral("Сессия завершена");

    explicit SessionsPage(QObject *parent = nullptr);

    QString status() const;
    QString errorMessage() const;
    QVariantList sessions() const;

    // The device icon for a session's name.
    static QString iconFor(const QString &name);
    // "Активность: …" or "Вход: …" in local time, or empty when the session
    // has neither time.
    static QString whenFor(const ApiTokenInfo &session);

    // Pull-to-refresh and the retry of the error state.
    Q_INVOKABLE void reload();
    // Asks over `context` first; ends the session only when confirmed.
    Q_INVOKABLE void revoke(QQuickItem *context, qint64 id);

private:
    SessionsController *controller() const;
    QCoro::Task<void> runRevoke(qint64 id);

    mutable QPointer<SessionsController> m_controller;
    mutable bool m_acquired = false;
};

} // namespace pelm
