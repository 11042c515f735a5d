#pragma once

#include "core/models/paged_list_model.h"
#include "core/models/user.h"
#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "features/friends/application/friend_lists_controller.h"
#include "features/friends/application/relationship_actions.h"
#include "features/friends/presentation/held_rows.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QQuickItem;

namespace pelm {

// What the person menu offers a friend, in its order.
enum class PersonMenuAction { message, lists, unfriend, block };

// The menu's entries: all four, whatever the person.
QVariantList personMenuEntries();
// The person above the entries: {name, handle, seed, avatarUrl}.
QVariantMap personMenuHeader(const User &user);
// The action of a menu entry's key; none for a dismissed menu.
std::optional<PersonMenuAction> personMenuActionOf(const QVariant &key);
// The question asked before an entry that ends the friendship (unfriend,
// block), as Dialogs::confirmDialog takes it; empty for the others.
QVariantMap personMenuQuestion(PersonMenuAction action, const QString &name);
// The relationship change an entry that ends the friendship makes.
std::optional<RelationshipAction> relationshipActionOf(PersonMenuAction action);

// The person menu in a bottom sheet over the view `context`; `done` gets the
// chosen entry, or none when the sheet was dismissed. Dropped with `owner`.
using PersonMenuChoice = std::function<void(std::optional<PersonMenuAction>)>;
QObject *showPersonMenu(QQuickItem *context, const User &user, const QObject *owner, PersonMenuChoice done);

// Carries out a chosen entry for `user`: "Написать" opens the conversation
// with them, "В списки" their lists sheet; removing from friends and
// blocking ask first, then go to the service, and say how it went in a
// toast. `done(true, sentAt)` only when the person is no longer a friend
// (removed or blocked): the caller then takes them off its list, with the
// moment the change went out (CountMoves::sent) for the totals. Nothing
// happens for a user without a user name (`done(false, …)`); neither the
// action nor `done` runs on once `owner` or `context` has gone.
void runPersonMenu(QQuickItem *context, ProviderContainer &providers, const User &user, PersonMenuAction action,
                   QObject *owner, std::function<void(bool removed, quint64 sentAt)> done = {});

// The sheet of the person's friend lists, where they are put into lists or
// taken out, and new lists made for them; `closed` runs as it closes.
QObject *showListsSheet(QQuickItem *context, const User &user, const QObject *owner,
                        std::function<void()> closed = {});

// The model of the lists sheet: the viewer's lists, each ticked when it
// holds the person. A tick goes to the service at once; its row waits,
// disabled, until the answer, while the other rows stay usable.
class ListsSheetModel : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // The pelm::User whose lists these are.
    Q_PROPERTY(QVariant user READ userValue WRITE setUserValue NOTIFY changed)
    Q_PROPERTY(QString personName READ personName NOTIFY changed)
    Q_PROPERTY(View view READ view NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    // {id, name, subtitle, checked, busy} per list, in the lists' order.
    Q_PROPERTY(pelm::PagedListModel *lists READ lists CONSTANT)

public:
    static inline const QString managePath = QStringLiteral("/friends/lists");

    // What the body shows. (QML reads an enumeration's capitalised names only.)
    enum View { Loading, Failed, Empty, Rows };
    Q_ENUM(View)

    explicit ListsSheetModel(QObject *parent = nullptr);

    const User &user() const { return m_user; }
    void setUser(const User &user);
    QVariant userValue() const { return QVariant::fromValue(m_user); }
    void setUserValue(const QVariant &user) { setUser(user.value<User>()); }
    QString personName() const { return m_user.name; }
    View view() const;
    QString errorMessage() const;
    PagedListModel *lists() { return m_rows.model(); }
    bool isBusy(qint64 listId) const { return m_busy.contains(listId); }

    // The person goes into the list (`add`) or out of it.
    Q_INVOKABLE void toggle(double listId, bool add);
    // Asks for a name and makes a list holding the person.
    Q_INVOKABLE void create();
    // The management page of the lists.
    Q_INVOKABLE void manage();
    Q_INVOKABLE void retry();

protected:
    void onStart() override;

private:
    QList<QVariantMap> rows() const;
    void refresh();
    Job<void> runToggle(qint64 listId, bool add);
    Job<void> runCreate(QString name);

    User m_user;
    QSet<qint64> m_busy;
    QPointer<FriendListsController> m_lists;
    HeldRows m_rows;
};

} // namespace pelm
