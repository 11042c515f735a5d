/*
 * Backs the view of one message thread, found by a conversation id or a user name. The key must be
 * set before onStart, which acquires the shared ThreadController for it; the getters then read
 * from that controller, and its signals are passed on so that the view asks again. Menus are built
 * as lists of text codes, and the chosen code comes back to messageChosen or conversationChosen,
 * which start the matching job through the thread, the repository or the conversation list.
 * Dialogs and jobs finish later, so their callbacks keep copies or handles and check the thread
 * again before using it.
 */
#include "features/messages/presentation/conversation_page.h"

#include "core/navigation/app_routes.h"
#include "core/providers/root_providers.h"
#include "core/providers/session.h"
#include "core/utils/clock.h"
#include "core/utils/text_format.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/feedback.h"
#include "features/friends/application/relationship_actions.h"
#include "features/messages/application/conversations_controller.h"
#include "features/messages/data/messages_repository.h"
#include "features/messages/presentation/recipient_picker.h"
#include "posts/presentation/widgets/feed_sheets.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QTimer>

#include <coroutine>

namespace pelm {

namespace {

// Resumes the awaiting job after a pause; the job itself stops there when
// its owner has gone meanwhile.
struct Pause {
    std::chrono::milliseconds time;
    // Even a zero pause suspends, so the waiting job gives the event loop a turn before it goes
    // on.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) const
    {
        // The timer has no context object, so it resumes the job whether or not the page still
        // exists; it needs a running event loop in this thread.
        QTimer::singleShot(time, [waiting] { waiting.resume(); });
    }
    void await_resume() const noexcept {}
};

// The menu shows these in this order. quickReactions compares them as whole strings, so an emoji
// must be spelt here with the same code points as in the reaction the service returns, or it is
// not marked as the user's own.
const QStringList kQuickReactions = {QStringLiteral("👍"), QStringLiteral("❤️"), QStringLiteral("😂"),
                                     QStringLiteral("😮"), QStringLiteral("😢"), QStringLiteral("🔥")};

QString mutedToggleLabel(bool muted)
{
    return muted ? QStringLiteral("Включить уведомления") : QStringLiteral("Заглушить");
}

// The name and the handle are taken by value: the job outlives the call that starts it, and the
// handle holds the thread until the answer comes.
Job<void> unblockThen(QObject *, RelationshipActions &actions, QString username, Handle<ThreadController> thread)
{
    // An exception here leaves the job at once, so the thread is read again only after the unblock
    // went through.
    co_await actions.run(RelationshipAction::unblock, username);
    // Without a conversation there is nothing to reload: the person and
    // what stops writing to them are read afresh.
    if (thread->conversationId())
        thread->reload();
    else
        thread->retry();
}

// Here muted is the state to reach, not the present one; the caller passes the negated flag.
Job<void> toggleMute(QObject *, MessagesRepository &messages, qint64 id, bool muted, Handle<ThreadController> thread)
{
    co_await messages.mute(id, muted);
    // The flag changes locally only after the service has accepted it, so a failure needs no
    // rollback.
    thread->applyChange(id, {.isMuted = muted});
}

// The list that holds the conversation lets it go, the one it goes to loads
// again, and the open thread (held here while the move is out) takes the flag.
Job<void> toggleArchived(QObject *, ConversationsController &list, qint64 id, bool archived,
                         Handle<ThreadController> /*held*/)
{
    co_await list.setArchived(id, archived);
}

Job<void> renameThen(QObject *, MessagesRepository &messages, qint64 id, QString title, Handle<ThreadController> thread)
{
    // The thread takes the record the service returns rather than the typed title, since the two
    // may differ, for instance when the title was sent empty.
    const Conversation renamed = co_await messages.rename(id, title);
    thread->applyConversation(renamed);
}

} // namespace

ConversationPage::ConversationPage(QObject *parent) : ScreenModel(parent) {}

ConversationPage::~ConversationPage() = default;

// QML numbers are doubles, which hold whole ids exactly up to 2^53. Zero, negative numbers and NaN
// fail the test and mean that there is no id. Setting it only stores the key and signals; onStart
// is what acquires the thread.
void ConversationPage::setConversationId(double id)
{
    const std::optional<qint64> value = id > 0 ? std::optional<qint64>(qint64(id)) : std::nullopt;
    if (value == m_key.conversationId)
        return;
    m_key.conversationId = value;
    emit keyChanged();
}

void ConversationPage::setUsername(const QString &username)
{
    // An empty name counts as none, so that onStart does not look for a thread under an empty user
    // name.
    const std::optional<QString> value = username.isEmpty() ? std::nullopt : std::optional<QString>(username);
    if (value == m_key.username)
        return;
    m_key.username = value;
    emit keyChanged();
}

void ConversationPage::setEmbedded(bool embedded)
{
    if (embedded == m_embedded)
        return;
    // Nothing is loaded again for this flag: it decides in leave() whether the selection is
    // cleared or the navigator goes back.
    m_embedded = embedded;
    emit keyChanged();
}

void ConversationPage::setList(QQuickItem *list)
{
    if (list == m_list)
        return;
    // jump() calls centreOn on this item by name, so whatever list the view sets here has to offer
    // that method with one argument.
    m_list = list;
    emit listChanged();
}

void ConversationPage::onStart()
{
    // A key of both kinds names the conversation by its id.
    if (m_key.conversationId)
        m_key.username.reset();
    // With no key the handle stays null. The getters allow for that: state() gives failed and
    // errorText() says the conversation was not found.
    if (!m_key.conversationId && !m_key.username)
        return;
    m_thread = container().acquire(threadProvider, m_key);
    m_thread->model()->setPagingDistance(pagingDistance);
    connect(m_thread.get(), &ThreadController::changed, this, &ConversationPage::follow);
    PagedListModel *rows = m_thread->model();
    // Row delegates call dateChipAt and showSenderAt, whose answers depend on the neighbouring
    // rows. One inserted or removed message can therefore change the row beside it, and a new
    // revision number tells all rows to ask again.
    auto bump = [this] {
        ++m_revision;
        emit rowsChanged();
    };
    connect(rows, &QAbstractItemModel::rowsInserted, this, bump);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, bump);
    connect(rows, &QAbstractItemModel::rowsMoved, this, bump);
    connect(rows, &QAbstractItemModel::modelReset, this, bump);
    // Changed data counts too: a new date or sender in one row can alter the date chip or the name
    // on the next.
    connect(rows, &QAbstractItemModel::dataChanged, this, bump);
    // Sent after the connections are made, so a change set off by the view's reaction is not lost.
    // The follow() call after it publishes what the thread already held, for which no signal will
    // come.
    emit threadChanged();
    follow();
}

void ConversationPage::follow()
{
    emit changed();
}

std::optional<qint64> ConversationPage::viewerId() const
{
    return container().read(sessionProvider).viewerId();
}

// The error is tested before readiness, so a thread that has loaded but carries an error text
// still shows as failed.
int ConversationPage::state() const
{
    if (!m_thread)
        return PageState::failed;
    if (!m_thread->errorText().isEmpty())
        return PageState::failed;
    return m_thread->ready() ? PageState::ready : PageState::loading;
}

QString ConversationPage::errorText() const
{
    if (!m_thread)
        return QStringLiteral("Беседа не найдена.");
    return m_thread->errorText();
}

QString ConversationPage::title() const
{
    // Until the thread is ready, a page opened by user name can already show "@name"; one opened
    // by id has only the general word to show.
    if (!m_thread || !m_thread->ready()) {
        if (m_key.username && !m_key.conversationId)
            return QStringLiteral("@") + *m_key.username;
        return QStringLiteral("Беседа");
    }
    // The conversation's own title goes before the peer's name; the peer serves when no
    // conversation exists yet.
    if (const auto &conversation = m_thread->conversation())
        return conversation->title;
    if (const auto &peer = m_thread->peer())
        return peer->name;
    return {};
}

// A group shows its participant count even if a peer is given. For one person, being online goes
// before the last visit, and the text stays empty when neither is known. The current time is an
// argument, so the same input gives the same text.
QString ConversationPage::presenceText(const std::optional<Conversation> &conversation, const std::optional<User> &peer,
                                       const QDateTime &now)
{
    if (conversation && conversation->isGroup)
        return plural(conversation->participantsCount, QStringLiteral("участник"), QStringLiteral("участника"),
                     QStringLiteral("участников"));
    if (!peer)
        return {};
    if (peer->isOnline)
        return QStringLiteral("онлайн");
    if (peer->lastSeenAt)
        return QStringLiteral("был(а) ") + humanTime(*peer->lastSeenAt, now);
    return {};
}

QString ConversationPage::presence() const
{
    if (!m_thread || !m_thread->ready())
        return {};
    return presenceText(m_thread->conversation(), m_thread->peer(), currentTime());
}

bool ConversationPage::online() const
{
    if (!m_thread || !m_thread->ready())
        return false;
    const auto &conversation = m_thread->conversation();
    // A group is never online as a whole, in line with presenceText, which shows a count for it.
    return !(conversation && conversation->isGroup) && m_thread->peer() && m_thread->peer()->isOnline;
}

QString ConversationPage::avatarUrl() const
{
    return m_thread && m_thread->peer() ? m_thread->peer()->avatarUrlOrEmpty() : QString();
}

// The peer's id goes first, so a person keeps the same seed before and after a conversation
// exists. Otherwise the seed comes from the conversation id: id 5 gives 5 * 7 + 3 = 38. With
// neither known it is 3, what the formula would give for id 0.
double ConversationPage::avatarSeed() const
{
    if (m_thread && m_thread->peer())
        return double(m_thread->peer()->id);
    if (m_thread && m_thread->conversation())
        return double(m_thread->conversation()->id * 7 + 3);
    return 3;
}

// openHeader relies on this check: true guarantees a ready thread and a peer with a user name, so
// it can use the peer without testing again.
bool ConversationPage::headerOpensProfile() const
{
    if (!m_thread || !m_thread->ready())
        return false;
    const auto &conversation = m_thread->conversation();
    if (conversation && conversation->isGroup)
        return false;
    return m_thread->peer() && m_thread->peer()->hasUsername();
}

// Zero stands for no pinned message, and jumpTo ignores zero, so the result can be passed there
// unchecked.
qint64 ConversationPage::pinnedId() const
{
    if (!m_thread || !m_thread->conversation() || !m_thread->conversation()->pinnedMessage)
        return 0;
    return m_thread->conversation()->pinnedMessage->id;
}

bool ConversationPage::hasPinned() const
{
    return m_thread && m_thread->conversation() && m_thread->conversation()->pinnedMessage.has_value();
}

QString ConversationPage::pinnedPreview() const
{
    return hasPinned() ? m_thread->conversation()->pinnedMessage->previewText() : QString();
}

QString ConversationPage::emptyTitle() const
{
    // An existing conversation without messages and a person never written to are both empty, but
    // call for different words; having a conversation record tells them apart.
    return m_thread && m_thread->conversation() ? QStringLiteral("Сообщений пока нет") : QStringLiteral("Напишите первым");
}

QString ConversationPage::emptySubtitle() const
{
    if (m_thread && m_thread->conversation())
        return {};
    const QString name = m_thread && m_thread->peer() ? m_thread->peer()->name : QStringLiteral("человеком");
    return QStringLiteral("Диалог с ") + name + QStringLiteral(" появится после первого сообщения.");
}

// The prefixes keep the two kinds of key apart: id 42 gives "conv:42" and a user named 42 gives
// "user:42". The id wins when both are set, as in onStart.
QString ConversationPage::draftKey() const
{
    if (m_key.conversationId)
        return QStringLiteral("conv:") + QString::number(*m_key.conversationId);
    return QStringLiteral("user:") + m_key.username.value_or(QString());
}

bool ConversationPage::sameDay(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b)
{
    // An unknown date counts as the same day, so a message without one neither starts a new day
    // nor breaks a sender's run.
    if (!a || !b || !a->isValid() || !b->isValid())
        return true;
    // Days are compared in local time. At UTC+1, messages sent at 22:30 and 23:30 UTC fall on
    // different days, as they read 23:30 and 00:30 there.
    return a->toLocalTime().date() == b->toLocalTime().date();
}

QString ConversationPage::dateChipText(const QDateTime &date, const QDateTime &now)
{
    if (!date.isValid())
        return {};
    const QDate day = date.toLocalTime().date();
    const QDate today = now.toLocalTime().date();
    if (day == today)
        return QStringLiteral("Сегодня");
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    // The year is left out only when it is the current one, so on 1 January the chip for the day
    // before already carries a year.
    return russian.toString(day, day.year() == today.year() ? QStringLiteral("d MMMM") : QStringLiteral("d MMMM yyyy"));
}

bool ConversationPage::opensDay(const Message &message, const std::optional<Message> &older)
{
    if (!message.createdAt || !message.createdAt->isValid())
        return false;
    // The oldest loaded message has no older neighbour and so gets a chip. When more history loads
    // above it, the rows are asked again and the chip goes away if the day continues.
    return !older || !sameDay(message.createdAt, older->createdAt);
}

// The name stands on the newest message of a run. With senders A, A, B from newest to oldest, row
// 0 shows A as nothing is newer, row 1 shows nothing, and row 2 shows B because the newer message
// is from A. A change of day also ends a run.
bool ConversationPage::showsSender(const Message &message, const std::optional<Message> &newer, bool group)
{
    if (!group || message.isMine)
        return false;
    return !newer || newer->senderId != message.senderId || !sameDay(newer->createdAt, message.createdAt);
}

// Every row asks again whenever the rows change: it reads its neighbours
// alone, never the whole thread.
QString ConversationPage::dateChipAt(int index) const
{
    // Rows run from newest to oldest, so index + 1 is the older neighbour and index - 1, used in
    // showSenderAt, the newer one. Both rely on messageAt giving nothing past either end.
    const auto message = m_thread ? m_thread->messageAt(index) : std::nullopt;
    if (!message || !opensDay(*message, m_thread->messageAt(index + 1)))
        return {};
    // Reading the date without a test is sound here: opensDay has already turned down messages
    // whose date is missing or invalid.
    return dateChipText(*message->createdAt, currentTime());
}

bool ConversationPage::showSenderAt(int index) const
{
    if (!m_thread || !m_thread->conversation())
        return false;
    const auto message = m_thread->messageAt(index);
    return message && showsSender(*message, m_thread->messageAt(index - 1), m_thread->conversation()->isGroup);
}

QVariantList ConversationPage::quickReactions(const Message &message)
{
    const QString mine = message.myReactionOrEmpty();
    QVariantList out;
    for (const QString &emoji : kQuickReactions)
        out.append(QVariantMap{{QStringLiteral("emoji"), emoji}, {QStringLiteral("mine"), emoji == mine}});
    return out;
}

// The last text of each entry is the code that messageChosen compares, so a code changed here must
// be changed there too.
QVariantList ConversationPage::messageMenuEntries(const Message &message, bool pinned, bool hasConversation,
                                                  std::optional<qint64> viewerId)
{
    // Text of spaces alone counts as no body, so such a message offers neither copying nor
    // editing.
    const bool hasBody = !message.bodyOrEmpty().trimmed().isEmpty();
    QVariantList out;
    out.append(menuEntry(QStringLiteral("Ответить"), "reply", "reply"));
    if (hasBody)
        out.append(menuEntry(QStringLiteral("Копировать текст"), "copy", "copy"));
    out.append(menuEntry(QStringLiteral("Переслать"), "forward", "forward"));
    if (hasConversation)
        out.append(pinned ? menuEntry(QStringLiteral("Открепить"), "pin", "unpin")
                          : menuEntry(QStringLiteral("Закрепить"), "pin", "pin"));
    if (message.canEdit && hasBody)
        out.append(menuEntry(QStringLiteral("Изменить"), "edit", "edit"));
    out.append(menuEntry(QStringLiteral("Удалить у себя"), "trash", "delete", MenuTone::danger));
    if (message.canDeleteForAll)
        out.append(menuEntry(QStringLiteral("Удалить у всех"), "trash", "delete_all", MenuTone::danger));
    // When the viewer is not known, the entry is still offered, as long as the message is not
    // marked as the user's own.
    if (!message.isMine && (!viewerId || message.senderId != *viewerId))
        out.append(menuEntry(QStringLiteral("Пожаловаться"), "flag", "report"));
    return out;
}

QVariantList ConversationPage::conversationMenuEntries(const Conversation &conversation, std::optional<qint64> viewerId)
{
    // Both ids must be known and equal. A missing one means not the owner, which hides renaming
    // and deleting for everyone.
    const bool owner = viewerId && conversation.ownerId && *conversation.ownerId == *viewerId;
    QVariantList out;
    out.append(menuEntry(QStringLiteral("Поиск в беседе"), "search", "search"));
    // Muting and archiving use one code for both directions; only the label and icon depend on the
    // flag. conversationChosen works out the direction by negating the flag when the choice
    // arrives.
    out.append(menuEntry(mutedToggleLabel(conversation.isMuted), conversation.isMuted ? "bell" : "bell-off", "mute"));
    out.append(conversation.isArchived ? menuEntry(QStringLiteral("Вернуть из архива"), "unarchive", "archive")
                                       : menuEntry(QStringLiteral("В архив"), "archive", "archive"));
    if (conversation.isGroup)
        out.append(menuEntry(QStringLiteral("Участники (") + QString::number(conversation.participantsCount)
                                 + QLatin1Char(')'),
                             "friends", "members"));
    if (conversation.isGroup && owner)
        out.append(menuEntry(QStringLiteral("Переименовать"), "edit", "rename"));
    out.append(menuEntry(QStringLiteral("Очистить историю"), "trash", "clear"));
    out.append(menuEntry(QStringLiteral("Удалить у себя"), "trash", "delete", MenuTone::danger));
    if (conversation.isGroup && owner)
        out.append(menuEntry(QStringLiteral("Удалить группу для всех"), "trash", "delete_all", MenuTone::danger));
    return out;
}

void ConversationPage::retry()
{
    if (m_thread)
        m_thread->retry();
}

void ConversationPage::openHeader()
{
    if (headerOpensProfile())
        navigator().push(AppRoutes::userPath(m_thread->peer()->usernameOrEmpty()));
}

void ConversationPage::reply(double messageId)
{
    if (!m_thread)
        return;
    // A message still pending is passed over here, as it is in openMessageMenu.
    if (const auto message = m_thread->message(qint64(messageId)); message && !message->pending)
        m_thread->setReplyTo(message);
}

void ConversationPage::react(double messageId, const QString &emoji, QQuickItem *context)
{
    if (m_thread)
        runUserAction(this, m_thread->react(qint64(messageId), emoji), context);
}

void ConversationPage::unpin(QQuickItem *context)
{
    if (m_thread)
        runUserAction(this, m_thread->unpin(), context);
}

void ConversationPage::unblock(QQuickItem *context)
{
    if (!m_thread || !m_thread->peer() || !m_thread->peer()->hasUsername())
        return;
    // Copied out before the job starts, because the peer belongs to the thread and may be replaced
    // when that loads again.
    const QString username = m_thread->peer()->usernameOrEmpty();
    runUserAction(this, unblockThen(this, container().read(relationshipActionsProvider), username, m_thread), context);
}

void ConversationPage::openMessageMenu(double messageId, QQuickItem *context)
{
    if (!m_thread)
        return;
    const auto message = m_thread->message(qint64(messageId));
    if (!message || message->pending)
        return;
    const bool pinned = m_thread->conversation() && m_thread->conversation()->pinnedMessageId == message->id;
    const QVariantMap properties{
        {QStringLiteral("entries"), messageMenuEntries(*message, pinned, m_thread->hasConversation(), viewerId())},
        {QStringLiteral("reactions"), quickReactions(*message)},
    };
    // The menu stays open while the thread goes on changing, so the callback keeps its own copy of
    // the message instead of looking it up again. An invalid code means that nothing was chosen.
    Dialogs::open(context, QStringLiteral("AppMenu.qml"), properties, this, [this, message = *message](const QVariant &code) {
        if (code.isValid())
            messageChosen(message, code.toString());
    });
}

// The outcome shows over the screen, not the bubble: a deletion takes the
// bubble away before the service answers.
void ConversationPage::messageChosen(const Message &message, const QString &code)
{
    if (!m_thread)
        return;
    const qint64 messageId = message.id;
    // A QPointer turns null if the view is destroyed while a question or report sheet is open, so
    // the later callbacks do not hold a dangling item.
    const QPointer<QQuickItem> context = view();
    if (code.startsWith(QLatin1String("react:"))) {
        // "react:" is six characters long, so "react:🔥" leaves "🔥".
        runUserAction(this, m_thread->react(messageId, code.mid(6)), context.data());
    } else if (code == QLatin1String("reply")) {
        m_thread->setReplyTo(message);
    } else if (code == QLatin1String("copy")) {
        QGuiApplication::clipboard()->setText(message.bodyOrEmpty());
        showSnack(context.data(), QStringLiteral("Скопировано"));
    } else if (code == QLatin1String("forward")) {
        forward(message, context);
    } else if (code == QLatin1String("pin")) {
        runUserAction(this, m_thread->pin(messageId), context.data());
    } else if (code == QLatin1String("unpin")) {
        runUserAction(this, m_thread->unpin(), context.data());
    } else if (code == QLatin1String("edit")) {
        m_thread->setEditing(message);
    } else if (code == QLatin1String("delete")) {
        runUserAction(this, m_thread->deleteMessage(messageId), context.data());
    } else if (code == QLatin1String("delete_all")) {
        confirmThen({{QStringLiteral("title"), QStringLiteral("Удалить у всех?")},
                     {QStringLiteral("message"), QStringLiteral("Сообщение исчезнет у всех участников.")},
                     {QStringLiteral("action"), QStringLiteral("Удалить")}},
                    [this, messageId, context] {
                        // The thread is tested again because this runs only once the user has
                        // confirmed, long after the test at the top.
                        if (m_thread)
                            runUserAction(this, m_thread->deleteMessage(messageId, true), context.data());
                    });
    } else if (code == QLatin1String("report")) {
        showReportSheet(context.data(), QStringLiteral("сообщение"), this, [this, messageId, context](const QVariant &reason) {
            if (reason.isValid())
                runUserAction(this, container().read(messagesRepositoryProvider).report(messageId, reason.toString()),
                              context.data(), QStringLiteral("Жалоба отправлена."));
        });
    }
}

void ConversationPage::openConversationMenu(QQuickItem *context)
{
    if (!m_thread || !m_thread->conversation())
        return;
    Dialogs::showAppMenu(context, conversationMenuEntries(*m_thread->conversation(), viewerId()), this,
                         [this, context = QPointer<QQuickItem>(context)](const QVariant &code) {
                             if (code.isValid())
                                 conversationChosen(code.toString(), context);
                         });
}

void ConversationPage::conversationChosen(const QString &code, QPointer<QQuickItem> context)
{
    if (!m_thread || !m_thread->conversation())
        return;
    // A copy, since the thread may replace its record while a dialog is open. What follows acts on
    // the conversation as it was when the choice was made.
    const Conversation conversation = *m_thread->conversation();
    const Handle<ThreadController> thread = m_thread;
    MessagesRepository &messages = container().read(messagesRepositoryProvider);
    ConversationsController &list = *container().acquire(conversationsProvider, false);
    if (code == QLatin1String("search")) {
        Dialogs::open(context.data(), QStringLiteral("ConversationSearchScreen.qml"),
                      {{QStringLiteral("conversationId"), double(conversation.id)}}, this, [this](const QVariant &id) {
                          // A result is used only if it is a positive id; closing the search
                          // without choosing leaves the thread where it was.
                          if (id.isValid() && id.toDouble() > 0)
                              jumpTo(id.toDouble());
                      });
    } else if (code == QLatin1String("mute")) {
        runUserAction(this, toggleMute(this, messages, conversation.id, !conversation.isMuted, thread), context.data());
    } else if (code == QLatin1String("archive")) {
        runUserAction(this, toggleArchived(this, list, conversation.id, !conversation.isArchived, thread), context.data(),
                      conversation.isArchived ? QStringLiteral("Беседа возвращена") : QStringLiteral("Беседа в архиве"));
    } else if (code == QLatin1String("members")) {
        Dialogs::open(context.data(), QStringLiteral("ConversationMembersScreen.qml"),
                      {{QStringLiteral("conversationId"), double(conversation.id)}}, this, [](const QVariant &) {});
    } else if (code == QLatin1String("rename")) {
        rename(conversation, context);
    } else if (code == QLatin1String("clear")) {
        confirmThen({{QStringLiteral("title"), QStringLiteral("Очистить историю?")},
                     {QStringLiteral("message"), QStringLiteral("Сообщения исчезнут только у вас; беседа останется в списке.")},
                     {QStringLiteral("action"), QStringLiteral("Очистить")}},
                    [this, thread, context] {
                        // Uses the handle taken when the menu entry was chosen, so the history
                        // that is cleared belongs to the thread the question was about.
                        runUserAction(this, thread->clearHistory(), context.data(), QStringLiteral("История очищена"));
                    });
    } else if (code == QLatin1String("delete") || code == QLatin1String("delete_all")) {
        // Both deletions share one path; this flag picks the wording of the question and is passed
        // on to the request.
        const bool forAll = code == QLatin1String("delete_all");
        confirmThen({{QStringLiteral("title"), forAll ? QStringLiteral("Удалить группу?") : QStringLiteral("Удалить беседу у себя?")},
                     {QStringLiteral("message"), forAll ? QStringLiteral("Беседа исчезнет у всех участников.")
                                                        : QStringLiteral("Переписка исчезнет только у вас.")},
                     {QStringLiteral("action"), QStringLiteral("Удалить")}},
                    [this, id = conversation.id, forAll, context] {
                        ConversationsController &list = *container().acquire(conversationsProvider, false);
                        runUserAction(this, list.deleteConversation(id, forAll), context.data(), {},
                                      [this] { leave(); });
                    });
    }
}

void ConversationPage::rename(const Conversation &conversation, QPointer<QQuickItem> context)
{
    const QVariantMap options{{QStringLiteral("title"), QStringLiteral("Название беседы")},
                              {QStringLiteral("maxLength"), 120},
                              {QStringLiteral("hint"), QStringLiteral("Пусто — имена участников")},
                              {QStringLiteral("initial"), conversation.title},
                              {QStringLiteral("allowEmpty"), true}};
    Dialogs::promptSheet(context.data(), options, this, [this, id = conversation.id, context](const QVariant &text) {
        // An empty title is a valid answer and goes to the service, as the hint promises; only an
        // invalid value means the sheet was closed without an answer.
        if (!text.isValid() || !m_thread)
            return;
        runUserAction(this, renameThen(this, container().read(messagesRepositoryProvider), id, text.toString(), m_thread),
                      context.data());
    });
}

// An embedded page has no route of its own to go back from, so it empties the shared selection
// instead.
void ConversationPage::leave()
{
    if (m_embedded)
        container().read(selectedThreadProvider).clear();
    else
        navigator().back(QStringLiteral("/messages"));
}

void ConversationPage::forward(const Message &message, QPointer<QQuickItem> context)
{
    showRecipientPicker(context.data(), QStringLiteral("Переслать в…"), this,
                        [this, message, context](const QVariant &recipient) {
                            if (recipient.isValid())
                                forwardTo(recipient, message, context);
                        });
}

// The parameters are taken by value because the job goes on after the picker's callback has
// returned, when references to its arguments would be gone.
Job<void> ConversationPage::forwardTo(QVariant recipient, Message message, QPointer<QQuickItem> context)
{
    const MessageRecipient to = recipient.value<MessageRecipient>();
    const OutgoingMessage outgoing = OutgoingMessage::forward(message.id);
    MessagesRepository &messages = container().read(messagesRepositoryProvider);
    const Handle<ThreadController> thread = m_thread;
    try {
        QString name;
        if (to.conversation) {
            name = to.conversation->title;
            co_await messages.send(to.conversation->id, outgoing);
            // Forwarding into the very conversation that is open polls it, so that the new message
            // appears at once; for other targets the open thread is left alone.
            if (thread && thread->conversationId() == to.conversation->id)
                co_await thread->poll();
        } else if (to.user) {
            name = to.user->name;
            // A person without a user name has no address to write to.
            if (!to.user->hasUsername()) {
                // Leaves before the list refresh and the confirmation below, so nothing claims
                // that the message was sent.
                showError(context.data(), ApiException(MessageRecipient::noUsernameText));
                co_return;
            }
            co_await messages.sendToUser(to.user->usernameOrEmpty(), outgoing);
        } else {
            co_return;
        }
        container().acquire(conversationsProvider, false)->refresh();
        showSnack(context.data(), QStringLiteral("Переслано в «") + name + QStringLiteral("»"));
    } catch (...) {
        // A cancelled job ends silently; every other failure is shown over the page.
        if (!isCancellation(std::current_exception()))
            showError(context.data(), std::current_exception());
    }
}

// Gives -1 both for a message that is not loaded and for a page without a thread; jump() tests the
// sign.
int ConversationPage::rowIndex(qint64 id) const
{
    return m_thread ? m_thread->model()->rowOf(id).value_or(-1) : -1;
}

void ConversationPage::jumpTo(double messageId)
{
    if (messageId > 0)
        jump(qint64(messageId));
}

Job<void> ConversationPage::jump(qint64 id)
{
    // Each jump takes a new number, and an older one stops once its number is no longer the
    // latest. If a second jump raises m_jump from 1 to 2, the first, holding 1, ends without
    // scrolling or showing a message.
    const int ticket = ++m_jump;
    // The number of rounds is limited, so a message far back or deleted cannot make the page load
    // the whole history. Each round asks for one more page, unless the row is already there or the
    // history has ended.
    for (int round = 0; round < jumpRounds; ++round) {
        if (rowIndex(id) >= 0)
            break;
        if (!m_thread || m_thread->model()->atEnd())
            break;
        m_thread->loadMore();
        // Looks again every 20 ms until the page has arrived. The thread is tested each time
        // because it may change during a pause.
        while (m_thread && m_thread->model()->loadingMore())
            co_await Pause{std::chrono::milliseconds(20)};
        co_await Pause{jumpPause};
    }
    // Tested before the notice below, so that an overtaken jump does not report a message as not
    // loaded.
    if (ticket != m_jump)
        co_return;
    if (rowIndex(id) < 0 || !m_list) {
        showSnack(this, notLoadedText);
        co_return;
    }
    // The row is looked up again here, since loading may have moved it. The argument goes as a
    // QVariant because that is how untyped QML function parameters are seen from C++.
    QMetaObject::invokeMethod(m_list, "centreOn", Q_ARG(QVariant, rowIndex(id)));
    // The highlight waits for the scrolling to end, so it does not run out while the row is still
    // moving into view.
    co_await Pause{glideTime};
    if (!m_thread || ticket != m_jump)
        co_return;
    m_thread->highlight(id);
    co_await Pause{highlightTime};
    // Clears only its own highlight: if a later jump has marked message 9 meanwhile, the job for
    // message 7 leaves that mark alone.
    if (m_thread && m_thread->highlightId() == id)
        m_thread->highlight(std::nullopt);
}

} // namespace pelm
