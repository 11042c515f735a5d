#pragma once

#include "core/models/community.h"
#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "features/communities/application/invitations.h"
#include "features/communities/data/communities_repository.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>

class QQuickItem;

namespace pelm {

class CommunityController;

// The invitation screen: friends to pick and invite, and, for those who run
// the community, its invite links. The picked friends stay picked across
// searches until they are invited.
class InvitePage : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString slug MEMBER m_slug NOTIFY changed)
    // The friends card's subtitle, by the community's privacy; empty until
    // the community is loaded.
    Q_PROPERTY(QString friendsSubtitle READ friendsSubtitle NOTIFY changed)
    // The search field's text as typed.
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    // How long typing rests before the search runs.
    Q_PROPERTY(int debounceMs READ debounceMs WRITE setDebounceMs NOTIFY changed)
    // Rows of pelm::InvitableUser for the search in effect.
    Q_PROPERTY(pelm::PagedListModel *friends READ friends NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle NOTIFY changed)
    // The picked friends' ids, in the order they were picked.
    Q_PROPERTY(QVariantList selection READ selection NOTIFY changed)
    Q_PROPERTY(QString sendLabel READ sendLabel NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    // The viewer runs the community: its links card is shown.
    Q_PROPERTY(bool showsLinks READ showsLinks NOTIFY changed)
    // The community is loaded and the viewer does not run it.
    Q_PROPERTY(bool showsLinksNote READ showsLinksNote NOTIFY changed)
    // PageState of the links: loading, failed, ready.
    Q_PROPERTY(int linksState READ linksState NOTIFY changed)
    Q_PROPERTY(QString linksError READ linksError NOTIFY changed)
    // Maps {id, title, subtitle, usable}, in the service's order.
    Q_PROPERTY(QVariantList links READ links NOTIFY changed)
    Q_PROPERTY(bool creating READ creating NOTIFY changed)

public:
    static constexpr int defaultDebounceMs = 400;
    static inline const QString copiedText = QStringLiteral("Ссылка скопирована");
    static inline const QString revokedText = QStringLiteral("Ссылка отозвана");

    explicit InvitePage(QObject *parent = nullptr);
    ~InvitePage() override;

    QString friendsSubtitle() const;
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    int debounceMs() const { return m_searchTimer.interval(); }
    void setDebounceMs(int ms);
    PagedListModel *friends() const;
    QString emptyTitle() const;
    QString emptySubtitle() const;
    QVariantList selection() const;
    const QList<qint64> &selectedIds() const { return m_selected; }
    QString sendLabel() const;
    bool sending() const { return m_sending; }
    bool showsLinks() const;
    bool showsLinksNote() const;
    int linksState() const;
    QString linksError() const;
    QVariantList links() const;
    bool creating() const { return m_creating; }
    // The search text in effect.
    const QString &query() const { return m_query; }

    // The friends card's subtitle for a community.
    static QString friendsSubtitleFor(const Community &community);
    // "…/join/" and the token's first 8 characters: never the whole address.
    static QString linkTitle(const QString &token);
    // "входов: 3 из 10 · до 5 марта 2026, 09:05 · не действует", as far as
    // each part applies.
    static QString describeLink(const InviteLink &link, const QDateTime &now);
    // What an invitation's answer tells the user.
    static QString inviteResultText(const InviteResult &result);

    // Picks the friend, or drops the pick; a friend already invited stays
    // as they are.
    Q_INVOKABLE void toggle(double id);
    Q_INVOKABLE void invite(QQuickItem *control);
    // The friends lists load again.
    Q_INVOKABLE void retryFriends();
    // Asks for a new link's term and limit, makes it and offers it at once.
    Q_INVOKABLE void createLink();
    Q_INVOKABLE void openLinkMenu(double id, QQuickItem *anchor);

    // What the link menu's entry `key` does with that link.
    void linkChosen(const QString &key, const InviteLink &link);
    // The new link's term and limit came back from the sheet.
    void linkAsked(int days, int uses);

signals:
    void searchTextChanged();

protected:
    void onStart() override;

private:
    void applySearch();
    void watchFriends();
    void watchLinks();
    std::optional<Community> community() const;
    std::optional<InviteLink> linkOf(qint64 id) const;
    void copy(const InviteLink &link);
    void share(const InviteLink &link);
    Job<void> runInvite(QPointer<QObject> control);
    Job<void> runCreate(int days, int uses);
    Job<void> runRevoke(InviteLink link);

    QString m_slug;
    QString m_searchText;
    QString m_query;
    QTimer m_searchTimer;
    QList<qint64> m_selected;
    bool m_sending = false;
    bool m_creating = false;
    bool m_started = false;
    Handle<CommunityController> m_community;
    Handle<InvitableFriends> m_friends;
    Handle<InviteLinks> m_links;
};

} // namespace pelm
