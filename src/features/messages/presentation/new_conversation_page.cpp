/*
 * Backs a picker of the signed-in user's friends, either one handed straight back or several
 * ticked for a new group. reload() takes hold of the people list for the current user name and
 * search text, and mirror() copies its state into m_friends, whose load callback is offered().
 * Changes of the session's user name, the trimmed query or the people list all come back through
 * those two. Ticks live apart in m_selected, so they outlast a reload. create() sends the title
 * and the ticked ids to the repository, then leaves the page and opens the new conversation.
 */
#include "features/messages/presentation/new_conversation_page.h"

#include "core/navigation/app_routes.h"
#include "core/providers/root_providers.h"
#include "core/providers/session.h"
#include "core/widgets/feedback.h"
#include "features/friends/application/people_controller.h"
#include "features/messages/application/conversations_controller.h"
#include "features/messages/application/thread_controller.h"
#include "features/messages/data/messages_repository.h"
#include "features/messages/presentation/person_rows.h"
#include "core/widgets/text_limit.h"

namespace pelm {

NewConversationPage::NewConversationPage(QObject *parent)
    : ScreenModel(parent),
      m_friends({
          .load = [this](const ListCursor &) { return offered(); },
          .pagingDistance = 0,
          // Only once the people list has come.
          .loadsAtOnce = false,
      })
{
    PagedListModel *list = m_friends.model();
    list->addRole("personLine", [](qint64, const QVariant &value) { return personLine(value.value<User>()); });
    // Ticks are not part of the User record, so the role looks them up in m_selected, and toggle()
    // has to announce each change itself.
    m_selectedRole =
        list->addRole("ticked", [this](qint64 id, const QVariant &) { return m_selected.contains(id); });
    connect(list, &PagedListModel::stateChanged, this, &ScreenModel::changed);
}

NewConversationPage::~NewConversationPage() = default;

void NewConversationPage::onStart()
{
    m_started = true;
    Session &session = container().read(sessionProvider);
    // The user name comes with the signed-in user, which may be read again.
    connect(&session, &Session::changed, this, [this] {
        // A session change that leaves the name alone must not throw away the list on screen.
        if (username() != m_username)
            reload();
    });
    reload();
}

QString NewConversationPage::username() const
{
    return container().read(sessionProvider).userOrEmpty().usernameOrEmpty();
}

void NewConversationPage::reload()
{
    // Setters may run before onStart(). They only store their values then, and the reload() in
    // onStart() picks them up.
    if (!m_started)
        return;
    m_username = username();
    // A name of spaces alone counts as missing.
    m_noUsername = m_username.trimmed().isEmpty();
    // Should the old model outlive this handle, it would go on calling mirror(), and acquiring it
    // again would double the connections made below.
    if (m_people)
        disconnect(m_people->model(), nullptr, this, nullptr);
    m_people.reset();
    // Rows of the former user or search text go at once instead of waiting for the new list.
    m_friends.model()->clear();
    if (!m_noUsername) {
        m_people = container().acquire(
            peopleProvider, PeopleQuery{.username = m_username, .tab = PeopleTab::friends, .q = m_query.trimmed()});
        PagedListModel *people = m_people->model();
        connect(people, &PagedListModel::stateChanged, this, &NewConversationPage::mirror);
        connect(people, &QAbstractItemModel::modelReset, this, &NewConversationPage::mirror);
        connect(people, &QAbstractItemModel::rowsInserted, this, &NewConversationPage::mirror);
        connect(people, &QAbstractItemModel::rowsRemoved, this, &NewConversationPage::mirror);
        connect(people, &QAbstractItemModel::rowsMoved, this, &NewConversationPage::mirror);
        connect(people, &QAbstractItemModel::dataChanged, this, &NewConversationPage::mirror);
        // The acquired list may be loaded already, in which case no signal need come to bring its
        // rows over.
        mirror();
    }
    emit changed();
}

void NewConversationPage::mirror()
{
    // Rows are copied only from a loaded list, but changed() goes out regardless, because view()
    // and errorMessage() also read the people list's loading and error state.
    if (m_people && m_people->model()->loaded())
        m_friends.refresh();
    emit changed();
}

Job<FriendsAnswer> NewConversationPage::offered()
{
    QList<User> users = m_people ? m_people->users() : QList<User>();
    users.removeIf([this](const User &user) { return m_excluded.contains(user.id); });
    // The answer is the whole list as held now, so hasMore stays false. Further rows arrive when
    // the people list grows and mirror() runs again.
    co_return FriendsAnswer{users, false};
}

QVariantList NewConversationPage::excludedIds() const
{
    QVariantList ids;
    for (qint64 id : m_excluded)
        ids.append(id);
    return ids;
}

void NewConversationPage::setExcludedIds(const QVariantList &ids)
{
    QSet<qint64> excluded;
    // QML numbers are doubles, hence the conversion. Duplicates collapse in the set, and the same
    // ids in another order count as no change.
    for (const QVariant &id : ids)
        excluded.insert(qint64(id.toDouble()));
    if (excluded == m_excluded)
        return;
    m_excluded = excluded;
    mirror();
}

void NewConversationPage::setPickOne(bool pickOne)
{
    if (pickOne == m_pickOne)
        return;
    m_pickOne = pickOne;
    emit changed();
}

QString NewConversationPage::headerTitle() const
{
    return m_pickOne ? QStringLiteral("Добавить участника") : QStringLiteral("Новая беседа");
}

void NewConversationPage::setTitle(const QString &title)
{
    const QString kept = TextLimit::fitted(m_title, title, maxTitleLength);
    if (kept == m_title)
        return;
    m_title = kept;
    emit titleChanged();
}

void NewConversationPage::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    // Going from "ann" to "ann " stores the text and emits queryChanged(), but does not ask again.
    // m_query is set before reload(), which reads it.
    const bool asksAnew = query.trimmed() != m_query.trimmed();
    m_query = query;
    emit queryChanged();
    if (asksAnew)
        reload();
}

NewConversationPage::View NewConversationPage::view() const
{
    // Has to come first: without a user name reload() leaves m_people null, which would read as
    // Loading for good.
    if (m_noUsername)
        return Failed;
    if (!m_people)
        return Loading;
    const PagedListModel &people = *m_people->model();
    if (people.error())
        return Failed;
    // A list fetched again (after a relationship changed) stays on screen
    // meanwhile.
    if (!people.loaded() || people.loading() || !m_friends.model()->loaded())
        return Loading;
    // Empty also covers friends who are all excluded: three loaded and the same three excluded
    // leave a count of 0.
    return m_friends.count() > 0 ? Rows : Empty;
}

QString NewConversationPage::errorMessage() const
{
    if (m_noUsername)
        return noUsernameText;
    return m_people ? m_people->model()->errorText() : QString();
}

QString NewConversationPage::createLabel() const
{
    if (m_selected.isEmpty())
        return QStringLiteral("Создать беседу");
    return QStringLiteral("Создать беседу (%1)").arg(m_selected.size());
}

void NewConversationPage::toggle(double id)
{
    const auto key = qint64(id);
    // removeOne() returns false for an id that is not ticked, which is then appended. Toggling 5,
    // 8, 5 leaves only 8.
    if (!m_selected.removeOne(key))
        m_selected.append(key);
    m_friends.model()->itemChanged(key, {m_selectedRole});
    emit changed();
}

void NewConversationPage::pick(double id)
{
    // An id no longer among the rows emits nothing.
    if (const auto user = m_friends.find(qint64(id)))
        emit picked(QVariant::fromValue(*user));
}

void NewConversationPage::retry()
{
    // Reloading the held list keeps its connections, so mirror() sees the result. With no list
    // held, the start is made again from the user name.
    if (m_people)
        m_people->reload();
    else
        reload();
}

void NewConversationPage::create()
{
    // The Job is dropped here, so createGroup() has to show its failures itself.
    createGroup();
}

Job<void> NewConversationPage::createGroup()
{
    if (m_selected.isEmpty()) {
        showSnack(this, nobodySelectedText, ToastTone::info);
        co_return;
    }
    if (m_busy)
        co_return;
    // Set before the wait, so that a second call while the request runs ends at the check above.
    m_busy = true;
    emit changed();
    std::exception_ptr failure;
    Conversation created;
    try {
        created = co_await container().read(messagesRepositoryProvider).create(m_title, m_selected);
    } catch (...) {
        // Kept until after the catch block, so that success and failure clear m_busy in the same
        // place.
        failure = std::current_exception();
    }
    m_busy = false;
    emit changed();
    if (failure) {
        showError(this, failure);
        co_return;
    }
    openCreated(created.id);
}

// The new group leads the conversation list and opens as a conversation
// opens from there: in the right pane of a wide window, else as a page.
void NewConversationPage::openCreated(qint64 conversationId)
{
    container().acquire(conversationsProvider, false)->refresh();
    // This page is left before the conversation opens, so that a pushed conversation does not land
    // on top of the picker.
    navigator().back(QStringLiteral("/messages"));
    if (isWideWindow())
        container().read(selectedThreadProvider).select(ThreadKey::conversation(conversationId));
    else
        navigator().push(AppRoutes::conversationPath(conversationId));
}

} // namespace pelm
