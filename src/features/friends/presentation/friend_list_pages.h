#pragma once

#include "core/models/paged_list_model.h"
#include "core/models/people.h"
#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "features/friends/application/friend_lists_controller.h"
#include "features/friends/application/people_controller.h"
#include "features/friends/presentation/held_rows.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QQuickItem;

namespace pelm {

// The member count of a list as its rows say it: "3 участника".
QString membersCountText(qint64 count);

// The name sheet of a list: a new one without `initial`, a renaming with it.
QVariantMap listNamePromptOptions(const std::optional<QString> &initial = std::nullopt);
// Asks for a list's name; `done` gets the trimmed name, or none when the sheet
// was dismissed. The sheet submits nothing blank. Dropped with `owner`.
QObject *promptListName(QQuickItem *context, const QObject *owner,
                        std::function<void(const std::optional<QString> &)> done,
                        const std::optional<QString> &initial = std::nullopt);

// The management page of the friend lists: creating, renaming and deleting
// them, and the way to each list's members.
class FriendListsPage : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(View view READ view NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    // {id, name, subtitle} per list, in the lists' order.
    Q_PROPERTY(pelm::PagedListModel *lists READ lists CONSTANT)

public:
    static inline const QString deletedText = QStringLiteral("Список удалён");

    // What the body shows. (QML reads an enumeration's capitalised names only.)
    enum View { Loading, Failed, Empty, Rows };
    Q_ENUM(View)

    explicit FriendListsPage(QObject *parent = nullptr);

    View view() const;
    QString errorMessage() const;
    PagedListModel *lists() { return m_rows.model(); }

    // The entries of a list's menu.
    static QVariantList menuEntries();
    // The question before a list is deleted.
    static QVariantMap deleteQuestion(const QString &name);

    Q_INVOKABLE void retry();
    // Asks for a name, makes the list and opens its members to pick them.
    Q_INVOKABLE void create();
    // The list's members.
    Q_INVOKABLE void open(double id);
    // The list's menu, under `button`.
    Q_INVOKABLE void openMenu(QQuickItem *button, double id);
    Q_INVOKABLE void rename(double id);
    Q_INVOKABLE void remove(double id);

protected:
    void onStart() override;

private:
    QList<QVariantMap> rows() const;
    void refresh();
    Job<void> runCreate(QString name);
    Job<void> runRename(qint64 id, QString name);
    Job<void> runDelete(qint64 id);

    QPointer<FriendListsController> m_lists;
    HeldRows m_rows;
};

// Picks the members of one list among the viewer's friends and saves them
// in one request; the choice starts from the list's members and lives as
// long as the page.
class FriendListMembersPage : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double listId READ listIdValue WRITE setListIdValue NOTIFY changed)
    Q_PROPERTY(View view READ view NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    // The search text, trimmed.
    Q_PROPERTY(QString filterText READ filterText WRITE setFilterText NOTIFY filterTextChanged)
    // "Выбрано: 2 из 9".
    Q_PROPERTY(QString counter READ counter NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    // {id, name, handle, avatarUrl, checked} per friend that matches the
    // search, in the friends' order.
    Q_PROPERTY(pelm::PagedListModel *friends READ friends CONSTANT)

public:
    static inline const QString savedText = QStringLiteral("Состав сохранён");
    static inline const QString friendsFailedText = QStringLiteral("Не удалось загрузить друзей.");

    // What the body shows. ListsFailed: the lists never came, so the list
    // cannot be found; its retry fetches them again.
    enum View { Loading, ListsFailed, NotFound, Failed, Empty, Rows };
    Q_ENUM(View)

    explicit FriendListMembersPage(QObject *parent = nullptr);

    qint64 listId() const { return m_listId; }
    void setListId(qint64 id);
    double listIdValue() const { return double(m_listId); }
    void setListIdValue(double id) { setListId(qint64(id)); }
    View view() const;
    QString title() const;
    QString errorMessage() const;
    QString filterText() const { return m_filterText; }
    void setFilterText(const QString &text);
    QString counter() const;
    bool canSave() const { return !m_saving && m_selected.has_value(); }
    PagedListModel *friends() { return m_rows.model(); }
    // The chosen ids, in the order they were chosen; none until the list
    // was first found.
    const std::optional<QList<qint64>> &selected() const { return m_selected; }

    Q_INVOKABLE void toggle(double id);
    Q_INVOKABLE void save();
    // The retry of whichever failed: the lists, else the friends.
    Q_INVOKABLE void retry();

signals:
    void filterTextChanged();

protected:
    void onStart() override;

private:
    std::optional<FriendList> list() const;
    QList<User> allFriends() const;
    QList<QVariantMap> rows() const;
    void followViewer();
    void listsChanged();
    void refresh();
    Job<void> runSave(qint64 listId, QList<qint64> ids);

    qint64 m_listId = 0;
    std::optional<QList<qint64>> m_selected;
    QString m_filterText;
    bool m_saving = false;
    bool m_started = false;
    QString m_username;
    QPointer<FriendListsController> m_lists;
    Handle<PeopleController> m_people;
    HeldRows m_rows;
};

} // namespace pelm
