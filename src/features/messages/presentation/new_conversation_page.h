#pragma once

#include "core/models/list_core.h"
#include "core/models/user.h"
#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace pelm {

class PeopleController;

// The friends on offer, as the shared friend list holds them now.
struct FriendsAnswer {
    QList<User> data;
    bool hasMore = false;
};

// Picks friends: several, ticked, for a new group conversation, or one,
// handed back at once (`pickOne`). The list is the user's friends whose
// name matches the search text, without the excluded ids: the friends
// feature's people list of that search, so it follows that list when a
// relationship changes anywhere. Each change of the text asks anew, and the
// ticks stay whatever the text shows. Rows are pelm::User records, with the
// roles "personLine" (the text under the name) and "ticked".
class NewConversationPage : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // Ids (numbers) of people not offered.
    Q_PROPERTY(QVariantList excludedIds READ excludedIds WRITE setExcludedIds NOTIFY changed)
    Q_PROPERTY(bool pickOne READ pickOne WRITE setPickOne NOTIFY changed)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY changed)
    // The group's name as typed; at most titleMaxLength characters.
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    // The search field's text as typed.
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(pelm::PagedListModel *friends READ friends CONSTANT)
    Q_PROPERTY(View view READ view NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool canRetry READ canRetry NOTIFY changed)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY changed)
    Q_PROPERTY(QString createLabel READ createLabel NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(int titleMaxLength READ titleMaxLength CONSTANT)

public:
    static constexpr int maxTitleLength = 120;
    static inline const QString noUsernameText =
        QStringLiteral("У вашего профиля нет имени пользователя, поэтому список друзей недоступен.");
    static inline const QString nobodySelectedText = QStringLiteral("Выберите хотя бы одного участника.");

    // What the body shows. (QML reads an enumeration's capitalised names only.)
    enum View { Loading, Failed, Empty, Rows };
    Q_ENUM(View)

    explicit NewConversationPage(QObject *parent = nullptr);
    ~NewConversationPage() override;

    QVariantList excludedIds() const;
    void setExcludedIds(const QVariantList &ids);
    bool pickOne() const { return m_pickOne; }
    void setPickOne(bool pickOne);
    QString headerTitle() const;
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    PagedListModel *friends() { return m_friends.model(); }
    View view() const;
    QString errorMessage() const;
    bool canRetry() const { return !m_noUsername; }
    int selectedCount() const { return int(m_selected.size()); }
    QString createLabel() const;
    bool busy() const { return m_busy; }
    static int titleMaxLength() { return maxTitleLength; }
    // In the order they were ticked.
    const QList<qint64> &selectedIds() const { return m_selected; }
    QList<User> rows() const { return m_friends.rows(); }

    // Ticks the friend, or takes the tick away.
    Q_INVOKABLE void toggle(double id);
    // Single-pick: hands the friend back through `picked`.
    Q_INVOKABLE void pick(double id);
    // Makes the group of the ticked friends and opens it.
    Q_INVOKABLE void create();
    Q_INVOKABLE void retry();

signals:
    void titleChanged();
    void queryChanged();
    // The pelm::User picked in single-pick mode.
    void picked(const QVariant &user);

protected:
    void onStart() override;

private:
    QString username() const;
    // Follows the people list of the user's friends and the search text.
    void reload();
    // The rows shown again from the people list as it is now.
    void mirror();
    Job<FriendsAnswer> offered();
    Job<void> createGroup();
    void openCreated(qint64 conversationId);

    QSet<qint64> m_excluded;
    bool m_pickOne = false;
    QString m_title;
    QString m_query;
    QList<qint64> m_selected;
    bool m_busy = false;
    bool m_started = false;
    // The signed-in user has no user name: their friends cannot be asked for.
    bool m_noUsername = false;
    QString m_username;
    int m_selectedRole = 0;
    Handle<PeopleController> m_people;
    ListCore<User, FriendsAnswer> m_friends;
};

} // namespace pelm
