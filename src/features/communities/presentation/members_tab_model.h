#pragma once

#include "core/models/community.h"
#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"
#include "features/communities/application/members_controller.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QQuickItem;

namespace pelm {

class PagedListModel;

// The words after a member's name in a row of the list `tab`: when the
// request came ("requests"), when the ban was set and why ("banned"), the
// role unless it is a plain member's ("members").
QString memberRowExtra(const QString &tab, const CommunityMember &member, const QDateTime &now);

// Whether a member's row of the members list carries the menu that changes
// roles, removes and bans: for a viewer who manages roles, never on the
// owner's row, and only for a member who can be addressed (has a user name).
bool memberHasMenu(const Community &community, const CommunityMember &member);

// The member menu's entries, from the top: the roles the member does not
// have yet ("role:admin", "role:moderator", "role:member"), "remove" and
// "ban".
QVariantList memberMenuEntries(const CommunityMember &member);

// The member menu in a bottom sheet over `context`, with the member's name
// and role above the entries; `done` gets the chosen entry's key, or an
// invalid value when the sheet was dismissed. Dropped with `owner`.
QObject *showMemberMenu(QQuickItem *context, const CommunityMember &member, const QObject *owner,
                        std::function<void(const QVariant &key)> done);

// The members tab of a community page: the members (searched by name and
// filtered by role) and, for those who manage the community, the join
// requests and the banned users, with the moderation each row allows.
//
// The sub-tab, the applied search text and the role filter make the list's
// key; every change of them watches another list, and the one left is let
// go (it loads afresh when it comes back). The search text applies once
// typing pauses. Nothing is asked of the service before the tab is first
// shown (`active`).
class MembersTabModel : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // The page's pelm::Community.
    Q_PROPERTY(QVariant community READ communityValue WRITE setCommunity NOTIFY changed)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY changed)

    // The selector of "members", "requests" and "banned": only for those who
    // manage the community.
    Q_PROPERTY(bool showsSubTabs READ showsSubTabs NOTIFY changed)
    // {key, label, selected} per sub-tab.
    Q_PROPERTY(QVariantList subTabs READ subTabs NOTIFY changed)
    Q_PROPERTY(QString subTab READ subTab WRITE setSubTab NOTIFY changed)
    // The members sub-tab is shown: the search field and the role chips too.
    Q_PROPERTY(bool membersShown READ membersShown NOTIFY changed)
    // The search field as typed; `searchText` follows it, trimmed, once
    // typing pauses.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString searchText READ searchText NOTIFY changed)
    // {value, label, selected} per chip; the value "" is "Все".
    Q_PROPERTY(QVariantList roleChips READ roleChips NOTIFY changed)
    Q_PROPERTY(pelm::PagedListModel *list READ list NOTIFY changed)
    Q_PROPERTY(QString emptyIcon READ emptyIcon NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    // How long typing must pause before the search; tests shorten it.
    Q_PROPERTY(int debounceMs READ debounceMs WRITE setDebounceMs NOTIFY changed)

public:
    static constexpr int searchDelayMs = 400;
    static constexpr qreal pagingDistance = 500;
    static inline const QString acceptedText = QStringLiteral("Заявка принята");
    static inline const QString declinedText = QStringLiteral("Заявка отклонена");
    static inline const QString unbannedText = QStringLiteral("Бан снят");
    static inline const QString roleChangedText = QStringLiteral("Роль изменена");
    static inline const QString removedText = QStringLiteral("Участник исключён");
    static inline const QString bannedText = QStringLiteral("Участник забанен");

    explicit MembersTabModel(QObject *parent = nullptr);
    ~MembersTabModel() override;

    const Community &community() const { return m_community; }
    QVariant communityValue() const { return QVariant::fromValue(m_community); }
    void setCommunity(const QVariant &community);
    bool active() const { return m_active; }
    void setActive(bool active);

    bool showsSubTabs() const { return m_community.can.manage; }
    QVariantList subTabs() const;
    QString subTab() const { return m_tab; }
    void setSubTab(const QString &tab);
    bool membersShown() const { return m_tab == QLatin1String("members"); }
    QString text() const { return m_text; }
    void setText(const QString &text);
    QString searchText() const { return m_q; }
    std::optional<QString> role() const { return m_role; }
    QVariantList roleChips() const;
    PagedListModel *list() const;
    MembersController *controller() const { return m_list.get(); }
    QString emptyIcon() const;
    QString emptyTitle() const;
    int debounceMs() const { return m_debounce.interval(); }
    void setDebounceMs(int ms);

    // The key of the list the tab shows.
    MembersQuery query() const;

    // What a row shows and offers: {extra, actions, menu}; each action is
    // {key, label, primary}. The rights are those of `community` when it is
    // given (a view passes the tab's, so that its rows follow it), else the
    // tab's.
    Q_INVOKABLE QVariantMap rowOf(const QVariant &item, const QVariant &community = {}) const;
    // A chip: "" for all roles. Choosing the chip already chosen changes
    // nothing.
    Q_INVOKABLE void chooseRole(const QString &role);
    // A row's button ("accept", "decline", "unban"); `control` is the
    // button.
    Q_INVOKABLE void act(const QString &key, const QVariant &item, QQuickItem *control);
    // The member menu of a row of the members list.
    Q_INVOKABLE void openMenu(const QVariant &item, QQuickItem *control);
    // A member menu's answer, as the sheet gives it.
    void menuChosen(const QString &key, const CommunityMember &member, Handle<MembersController> list);

signals:
    void textChanged();

protected:
    void onStart() override;

private:
    // Watches the list of the current key and lets go of the one before.
    void follow();
    void applySearch();
    // Where the outcome of an action shows: the tab, while it is there.
    QPointer<QObject> outcomeContext();

    Community m_community;
    bool m_active = true;
    bool m_started = false;
    QString m_tab = QStringLiteral("members");
    QString m_text;
    QString m_q;
    std::optional<QString> m_role;
    QTimer m_debounce;
    Handle<MembersController> m_list;
};

} // namespace pelm
