#pragma once

#include "core/models/paged_list_model.h"
#include "core/models/people.h"
#include "core/models/user.h"
#include "core/navigation/app_routes.h"
#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "features/friends/application/people_controller.h"
#include "features/friends/application/relationship_actions.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace pelm {

class RequestsController;
class Session;
class SuggestionsController;

// The people around one user. The own page (no user name given) shows the
// signed-in user's friends, requests, subscribers, subscriptions and
// suggestions, with an action on every row; another user's page shows that
// user's friends, subscribers and subscriptions and offers no action.
//
// The segment, the applied search text, the online flag and the chosen
// friend list make the people query; every change of them is another
// query, hence another shared list. Nothing of them outlives the screen.
class FriendsPage : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // Whose people: a user name, or nothing (null or undefined) for the own
    // page. The own page's user name is the signed-in user's.
    Q_PROPERTY(QVariant username READ username WRITE setUsername NOTIFY changed)
    // The route's tab key ("friends", "subscribers", "subscriptions"): the
    // segment the screen opens with.
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY changed)

    Q_PROPERTY(bool isSelf READ isSelf NOTIFY changed)
    // The own page of a user without a user name: nothing to list until one
    // is chosen.
    Q_PROPERTY(bool needsUsername READ needsUsername NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // The pills in order, each {key, label, count (below 0: none), selected}.
    Q_PROPERTY(QVariantList segments READ segments NOTIFY changed)
    Q_PROPERTY(QString segment READ segment WRITE selectSegment NOTIFY changed)
    // Friends, subscribers or subscriptions: the search row shows.
    Q_PROPERTY(bool peopleSegment READ peopleSegment NOTIFY changed)
    // The search field as typed; `searchText` follows it once typing pauses.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString searchText READ searchText NOTIFY changed)
    Q_PROPERTY(bool online READ online WRITE setOnline NOTIFY changed)
    // The own friends, once their page has come: the friend-list chips.
    Q_PROPERTY(bool showsListFilter READ showsListFilter NOTIFY changed)
    // {all, id, label, selected} per chip: "Все" first, then each list.
    Q_PROPERTY(QVariantList listChips READ listChips NOTIFY changed)
    Q_PROPERTY(QString listsActionLabel READ listsActionLabel NOTIFY changed)
    // The rows of the segment shown: people (`item` a pelm::User), requests
    // (a pelm::FriendRequestRow, sectioned by `incoming`) or suggestions.
    Q_PROPERTY(pelm::PagedListModel *list READ list NOTIFY listChanged)
    // The list's first line ("21 человек"); empty while there are no rows.
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    // The heads of the requests' sections: "Входящие · 2", "Исходящие · 1".
    Q_PROPERTY(QString incomingTitle READ incomingTitle NOTIFY changed)
    Q_PROPERTY(QString outgoingTitle READ outgoingTitle NOTIFY changed)
    // The user hides the list: the service's words stand instead of it.
    Q_PROPERTY(bool listHidden READ listHidden NOTIFY changed)
    Q_PROPERTY(QString hiddenText READ hiddenText NOTIFY changed)
    Q_PROPERTY(int skeletonCount READ skeletonCount NOTIFY changed)
    Q_PROPERTY(QString emptyIcon READ emptyIcon NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle NOTIFY changed)
    // How long typing must pause before the search; tests shorten it.
    Q_PROPERTY(int debounceMs READ debounceMs WRITE setDebounceMs NOTIFY changed)

public:
    enum class Segment { friends, requests, subscribers, subscriptions, suggestions };

    static constexpr int searchDelayMs = 300;
    static inline const QString declinedText = QStringLiteral("Заявка отклонена");
    static inline const QString cancelledText = QStringLiteral("Заявка отменена");
    static inline const QString requestSentText = QStringLiteral("Заявка отправлена");

    explicit FriendsPage(QObject *parent = nullptr);
    ~FriendsPage() override;

    QVariant username() const;
    void setUsername(const QVariant &username);
    QString tab() const { return m_tab; }
    void setTab(const QString &tab);

    bool isSelf() const { return !m_username.has_value(); }
    // The user whose people are shown.
    QString shownUsername() const;
    bool needsUsername() const;
    QString title() const;
    QVariantList segments() const;
    Segment currentSegment() const { return m_segment; }
    QString segment() const { return segmentKey(m_segment); }
    void selectSegment(const QString &key);
    bool peopleSegment() const { return isPeople(m_segment); }
    QString text() const { return m_text; }
    void setText(const QString &text);
    QString searchText() const { return m_search; }
    bool online() const { return m_online; }
    void setOnline(bool online);
    std::optional<qint64> listId() const { return m_listId; }
    bool showsListFilter() const;
    QVariantList listChips() const;
    QString listsActionLabel() const;
    PagedListModel *list() const;
    QString totalText() const;
    QString incomingTitle() const;
    QString outgoingTitle() const;
    bool listHidden() const;
    QString hiddenText() const;
    int skeletonCount() const;
    QString emptyIcon() const;
    QString emptyTitle() const;
    QString emptySubtitle() const;
    int debounceMs() const { return m_debounce.interval(); }
    void setDebounceMs(int ms);

    // The people list of the segment shown (none outside the people
    // segments): its query, as the filters make it.
    std::optional<PeopleQuery> peopleQuery() const;
    PeopleController *people() const { return m_people.get(); }

    static QString segmentKey(Segment segment);
    static bool isPeople(Segment segment);

    // What a row of the list shows and offers: {user, mutualFriends (below
    // 0: the person's own count), extra, actions}. Each action is {key,
    // label, icon, tooltip, primary, iconOnly}.
    Q_INVOKABLE QVariantMap rowOf(const QVariant &item) const;
    // The keys of the actions a row offers, in order.
    QStringList actionKeys(const QVariant &item) const;
    // Carries out a row's action (a key of `rowOf`); `control` is the
    // button that asked.
    Q_INVOKABLE void act(const QString &key, const QVariant &item, QQuickItem *control);

    // The clear button: the field and the search empty at once.
    Q_INVOKABLE void clearSearch();
    Q_INVOKABLE void toggleOnline() { setOnline(!m_online); }
    // A friend-list chip; "Все" chooses none.
    Q_INVOKABLE void chooseList(double id);
    Q_INVOKABLE void chooseAllLists();
    Q_INVOKABLE void openLists();
    // The menu of a friend's row. Once the person was removed from the
    // friends or blocked through it, their row leaves.
    Q_INVOKABLE void openPersonMenu(const QVariant &user, QQuickItem *control);

signals:
    void textChanged();
    void listChanged();

protected:
    void onStart() override;

private:
    // Follows the segment and filters: takes the lists they name and lets go
    // of the rest.
    void follow();
    void followSession();
    void applySearch();
    bool metaLoaded(const PeopleController *people) const;
    // The list whose meta fills the pills: the one shown, else the
    // unfiltered friends of the user shown.
    const PeopleController *countsSource() const;
    PeopleQuery baseQuery() const;

    void peopleAction(RelationshipAction action, const User &user);
    Job<void> runPeopleAction(RelationshipAction action, User user, Handle<PeopleController> people);
    Job<Relationship> sendRelationship(RelationshipAction action, const QString &username);
    enum class RequestCall { accept, decline, cancel };
    Job<void> runRequest(RequestCall call, User user);
    Job<Relationship> sendRequestCall(RequestCall call, const QString &username);
    Job<void> runAddSuggestion(User user);

    std::optional<QString> m_username;
    QString m_tab;
    Segment m_segment = Segment::friends;
    QString m_text;
    QString m_search;
    bool m_online = false;
    std::optional<qint64> m_listId;
    QTimer m_debounce;
    Session &m_session;
    QString m_sessionUsername;
    bool m_started = false;

    Guarded<RequestsController> m_requests;
    Guarded<RelationshipActions> m_actions;
    Handle<PeopleController> m_people;
    Handle<PeopleController> m_base;
    Handle<SuggestionsController> m_suggestions;
    // The list the view was last told of.
    QPointer<PagedListModel> m_shownList;
    QList<QMetaObject::Connection> m_following;
};

} // namespace pelm
