#pragma once

#include "core/models/user.h"
#include "core/network/api_exception.h"
#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "features/friends/application/relationship_actions.h"

#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace pelm {

class PostsRepository;
class Session;
class UserProfileController;

// One button of another user's page, under the name: {key, label, style,
// icon, enabled, tooltip}, in their order. Keys: "friends" (opens the
// removal menu), "cancel", "accept", "add", "subscribe", "message".
QVariantList relationshipButtons(const Relationship &relationship);
// The "Ещё" menu of another user's page for that relationship (none: the
// none relationship), as Dialogs::showAppMenu takes it.
QVariantList userProfileMenu(const std::optional<Relationship> &relationship);
// The own page's "Ещё" menu: "Написать" and "Настройки" lead it only on a
// window too narrow for them in the header.
QVariantList ownProfileMenu(bool wide);

// What both profile pages share: the blocks at the top and what their taps
// open.
class ProfileBlocksPage : public pelm::ScreenModel {
    Q_OBJECT
    QML_ANONYMOUS
    // profileBlocks' map of the shown user; empty while there is none.
    Q_PROPERTY(QVariant blocks READ blocksValue NOTIFY changed)

public:
    using ScreenModel::ScreenModel;

    QVariantMap blocks() const;
    QVariant blocksValue() const { return blocks(); }

    // A counter's people list ("friends", "subscribers", "subscriptions").
    Q_INVOKABLE void openCounter(const QString &key);
    // One of the media links (photos, clips, articles), by its place.
    Q_INVOKABLE void openMedia(int index);
    // The about card's row `index`: a link opens, anything else is copied.
    Q_INVOKABLE void tapAboutRow(int index);
    // A link is copied; other rows do nothing.
    Q_INVOKABLE void holdAboutRow(int index);
    Q_INVOKABLE void editProfile();

signals:
    void changed();

protected:
    // The user the blocks show; none while there is none.
    virtual std::optional<User> shownUser() const = 0;
    virtual bool ownPage() const = 0;
    // The user name the counters open people lists of; empty: they open none.
    virtual QString counterUsername() const = 0;

private:
    void copy(const QString &text);
};

// The signed-in user's own page: the session's user, redrawn with it.
class ProfilePage : public pelm::ProfileBlocksPage {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY changed)
    // The wall's user name; empty: no wall.
    Q_PROPERTY(QString username READ username NOTIFY changed)

public:
    explicit ProfilePage(QObject *parent = nullptr);

    bool hasUser() const;
    QString username() const;

    Q_INVOKABLE void compose();
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void openMenu(QQuickItem *anchor, bool wide);
    // Pulled down: the user is read again beside the wall.
    Q_INVOKABLE void refreshUser();

protected:
    void onStart() override;
    std::optional<User> shownUser() const override;
    bool ownPage() const override { return true; }
    QString counterUsername() const override { return username(); }

private:
    Job<void> runRefresh();

    Session &m_session;
};

// Another user's page by user name: the profile, the relationship buttons,
// the person menu, and the views for a profile the service refuses.
class UserProfilePage : public pelm::ProfileBlocksPage {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString username MEMBER m_username NOTIFY changed)
    Q_PROPERTY(Body body READ body NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool showsMenu READ showsMenu NOTIFY changed)
    Q_PROPERTY(bool isOwn READ isOwn NOTIFY changed)
    Q_PROPERTY(QVariantList buttons READ buttons NOTIFY changed)
    Q_PROPERTY(QString wallEmptySubtitle READ wallEmptySubtitle NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    // The refusal's view: {icon, title, subtitle, action (a label or ""),
    // hasUser, name, handle, avatarUrl, userId}.
    Q_PROPERTY(QVariant refusal READ refusalValue NOTIFY changed)

public:
    static inline const QString loadFailedText = QStringLiteral("Не удалось загрузить профиль.");

    // What the body shows. (QML reads an enumeration's capitalised names only.)
    enum Body { Loading, Failed, Refused, Profile };
    Q_ENUM(Body)

    explicit UserProfilePage(QObject *parent = nullptr);
    ~UserProfilePage() override;

    Body body() const;
    QString title() const;
    bool showsMenu() const;
    bool isOwn() const;
    QVariantList buttons() const;
    QString wallEmptySubtitle() const;
    QString errorMessage() const;
    QVariantMap refusal() const;
    QVariant refusalValue() const { return refusal(); }

    Q_INVOKABLE void retry();
    // Pulled down: the profile loads again beside the wall.
    Q_INVOKABLE void refresh() { retry(); }
    // A relationship button (see relationshipButtons) under `control`.
    Q_INVOKABLE void tapButton(const QString &key, QQuickItem *control);
    Q_INVOKABLE void openMenu(QQuickItem *anchor);
    // "Разблокировать" of the blocked view.
    Q_INVOKABLE void unblock(QQuickItem *control);
    // A menu entry's value, as the menu hands it over.
    void choose(const QString &value, QQuickItem *control);

protected:
    void onStart() override;
    std::optional<User> shownUser() const override;
    bool ownPage() const override { return isOwn(); }
    QString counterUsername() const override { return m_username; }

private:
    QString shownName() const;
    // The failure the profile's state holds, when the service answered it.
    std::optional<ApiException> serviceFailure() const;
    std::optional<User> refusedUser() const;
    void act(RelationshipAction action, const QString &name, QQuickItem *control);
    // Asks first; runs `action` only on a yes while the page is there.
    void confirmThenAct(RelationshipAction action, const QVariantMap &question, QQuickItem *control);
    Job<void> runAct(Handle<UserProfileController> profile, RelationshipAction action);
    Job<void> runMute(bool mute, QString name);
    void report();

    QString m_username;
    Handle<UserProfileController> m_profile;
    Guarded<PostsRepository> m_posts;
    Session &m_session;
};

} // namespace pelm
