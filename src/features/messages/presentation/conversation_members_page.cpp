/*
 * Backs the list of a conversation's participants, from which people are added, removed or opened
 * and the user can leave. The title, the rows and the owner check are worked out on each call from
 * the conversation held by a thread controller, so this page keeps no copy of the list. Adding and
 * removing go through the repository, and the conversation that comes back is handed to that
 * controller, whose change signal is passed on as this page's own. The controller is acquired only
 * once the page has started and has a positive id, whichever comes first.
 */
#include "features/messages/presentation/conversation_members_page.h"

#include "core/navigation/app_routes.h"
#include "core/providers/session.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/feedback.h"
#include "features/messages/application/conversations_controller.h"
#include "features/messages/application/thread_controller.h"
#include "features/messages/data/messages_repository.h"
#include "features/messages/presentation/person_rows.h"

namespace pelm {

ConversationMembersPage::ConversationMembersPage(QObject *parent) : ScreenModel(parent) {}

ConversationMembersPage::~ConversationMembersPage() = default;

void ConversationMembersPage::onStart()
{
    // Set before follow(), which does nothing without it. An id that came before the start was
    // only stored, and the call below picks it up.
    m_started = true;
    connect(&container().read(sessionProvider), &Session::changed, this, &ScreenModel::changed);
    follow();
}

void ConversationMembersPage::setConversationId(double id)
{
    // The fraction is cut off, so 7.0 and 7.9 both give 7, and the second of them counts as no
    // change.
    const auto key = qint64(id);
    if (key == m_conversationId)
        return;
    m_conversationId = key;
    follow();
    // follow() gives no signal before the start or for an id of 0 or less, so the new id is
    // announced here as well.
    emit changed();
}

void ConversationMembersPage::follow()
{
    if (!m_started)
        return;
    // Letting go of the handle need not end the controller, which others may hold. Still
    // connected, it would go on reporting changes of a conversation this page has left.
    if (m_thread)
        disconnect(m_thread.get(), nullptr, this, nullptr);
    m_thread.reset();
    if (m_conversationId <= 0)
        return;
    m_thread = container().acquire(threadProvider, ThreadKey::conversation(m_conversationId));
    connect(m_thread.get(), &ThreadController::changed, this, &ScreenModel::changed);
    emit changed();
}

std::optional<Conversation> ConversationMembersPage::conversation() const
{
    return m_thread ? m_thread->conversation() : std::nullopt;
}

std::optional<User> ConversationMembersPage::me() const
{
    return container().read(sessionProvider).user();
}

bool ConversationMembersPage::isOwner() const
{
    // False while the conversation or the user is unknown, and for a conversation that is not a
    // group, whatever its ownerId.
    const auto shown = conversation();
    const auto user = me();
    return shown && shown->isGroup && user && shown->ownerId == user->id;
}

QString ConversationMembersPage::headerTitle() const
{
    const auto shown = conversation();
    if (!shown)
        return QStringLiteral("Участники");
    // A conversation that came without its participants is counted as 0 here, while rows() gives
    // an empty list for it.
    return QStringLiteral("Участники (%1)").arg(shown->participants.value_or(QList<User>()).size());
}

QVariantList ConversationMembersPage::rows() const
{
    const auto shown = conversation();
    if (!shown || !shown->participants)
        return {};
    const bool owner = isOwner();
    const auto user = me();
    QVariantList out;
    for (const User &person : *shown->participants) {
        const bool isSelf = user && person.id == user->id;
        QVariantMap row = personRow(person, shown->ownerId == person.id ? ownerText : QString());
        // The removal request names the person by user name, so a row without one cannot offer it.
        // The owner's own row does not offer it either; going out oneself is leave().
        row.insert(QStringLiteral("removable"), owner && !isSelf && person.hasUsername());
        row.insert(QStringLiteral("removeName"), QStringLiteral("Убрать из беседы: ") + person.name);
        row.insert(QStringLiteral("opens"), person.hasUsername());
        out.append(row);
    }
    return out;
}

std::optional<User> ConversationMembersPage::participant(qint64 userId) const
{
    const auto shown = conversation();
    if (!shown || !shown->participants)
        return std::nullopt;
    for (const User &person : *shown->participants) {
        if (person.id == userId)
            return person;
    }
    return std::nullopt;
}

void ConversationMembersPage::add()
{
    const auto shown = conversation();
    if (!shown)
        return;
    QVariantList present;
    // The ids already in the conversation go to the picker as the ones to exclude.
    for (const User &person : shown->participants.value_or(QList<User>()))
        present.append(person.id);
    Dialogs::open(view(), QStringLiteral("FriendPickerSheet.qml"), {{QStringLiteral("excludedIds"), present}}, this,
                  [this](const QVariant &result) {
                      // The answer comes as an untyped value: only one that holds a User adds
                      // somebody, anything else ends here.
                      if (result.metaType() == QMetaType::fromType<User>())
                          addMember(result.value<User>());
                  });
}

Job<void> ConversationMembersPage::addMember(User user)
{
    // A handle of its own for the whole wait: follow() may reset or replace m_thread meanwhile,
    // and the answer must reach the thread it was asked for.
    const Handle<ThreadController> thread = m_thread;
    if (!thread || !thread->conversation())
        co_return;
    const qint64 id = thread->conversation()->id;
    std::exception_ptr failure;
    Conversation changed;
    try {
        changed = co_await container().read(messagesRepositoryProvider).addMember(id, user.id);
    } catch (...) {
        failure = std::current_exception();
    }
    // On failure the thread keeps the conversation it had, since nothing is applied before the
    // service has agreed.
    if (failure) {
        showError(this, failure);
        co_return;
    }
    thread->applyConversation(changed);
}

void ConversationMembersPage::remove(double userId)
{
    // Looked up again among the present participants, so an id that is no longer there does
    // nothing.
    if (const auto person = participant(qint64(userId)); person && person->hasUsername())
        removeMember(person->usernameOrEmpty());
}

Job<void> ConversationMembersPage::removeMember(QString username)
{
    const Handle<ThreadController> thread = m_thread;
    if (!thread || !thread->conversation())
        co_return;
    const qint64 id = thread->conversation()->id;
    std::exception_ptr failure;
    std::optional<Conversation> changed;
    try {
        changed = co_await container().read(messagesRepositoryProvider).removeMember(id, username);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        showError(this, failure);
        co_return;
    }
    // An answer without a conversation is still a success; the thread is then left as it is.
    if (changed)
        thread->applyConversation(*changed);
}

void ConversationMembersPage::leave()
{
    const auto user = me();
    if (!hasConversation() || !user || !user->hasUsername())
        return;
    confirmThen({{QStringLiteral("action"), QStringLiteral("Выйти")},
                 {QStringLiteral("message"), QStringLiteral("Вернуться можно будет только по приглашению участника.")},
                 {QStringLiteral("title"), QStringLiteral("Выйти из беседы?")}},
                [this] { leaveNow(); });
}

Job<void> ConversationMembersPage::leaveNow()
{
    const auto user = me();
    // Read anew instead of taken over from leave(): the session or the conversation may have
    // changed while the question stood open.
    const auto shown = conversation();
    if (!shown || !user || !user->hasUsername())
        co_return;
    // Kept from before the wait, so that the list and the selection below are matched with the
    // conversation that was left, even if the page has since been given another.
    const qint64 id = shown->id;
    std::exception_ptr failure;
    try {
        // Leaving is the removal of oneself. The returned conversation is not used, as the page
        // closes.
        co_await container().read(messagesRepositoryProvider).removeMember(id, user->usernameOrEmpty());
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        showError(this, failure);
        co_return;
    }
    // The group is no longer the user's: the list drops it, and the wide
    // window's right pane does not show it again.
    tellListsOf(container(), id, [](ConversationsController &list) { list.refresh(); });
    SelectedThread &selected = container().read(selectedThreadProvider);
    // Another conversation selected in the meantime stays selected.
    if (selected.key() && selected.key()->conversationId == id)
        selected.clear();
    emit closeRequested();
    navigator().go(QStringLiteral("/messages"));
}

void ConversationMembersPage::open(double userId)
{
    // Somebody who is not among the participants, or has no user name to build the path from,
    // opens nothing, and the list stays.
    const auto person = participant(qint64(userId));
    if (!person || !person->hasUsername())
        return;
    // The profile opens as a page, which the list would cover.
    emit closeRequested();
    navigator().push(AppRoutes::userPath(person->usernameOrEmpty()));
}

} // namespace pelm
