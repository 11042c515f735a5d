#include "features/messages/application/thread_controller.h"

#include "core/models/change_clock.h"
#include "core/network/error_text.h"
#include "core/providers/unread_counts.h"
#include "core/utils/clock.h"
#include "core/utils/poll_scheduler.h"
#include "features/messages/application/conversations_controller.h"
#include "features/messages/data/messages_repository.h"
#include "features/profile/data/profile_repository.h"

#include <QMap>

namespace pelm {

ThreadController::ThreadController(ThreadKey key, Services services, QObject *parent)
    : QObject(parent),
      m_key(std::move(key)),
      m_services(services),
      m_messages({
          .load = [this](const ListCursor &cursor) { return load(cursor); },
          .failureText = loadFailedText,
          // A long conversation is mostly the same few people: its rows keep
          // one copy of each one's record.
          .value = [this](const Message &message) { return QVariant::fromValue(withKnownSender(message)); },
          .received = [this](const Page &page, const ListCursor &cursor) { received(page, cursor); },
          // A reload keeps the older pages held below the newest one.
          .mergesOnRefresh = true,
          .pagingDistance = pagingDistance,
          .loadsAtOnce = false,
          .newerPageSize = pollSize,
      })
{
    connect(m_messages.model(), &PagedListModel::stateChanged, this, &ThreadController::changed);
    open();
}

ThreadController::~ThreadController() = default;

bool ThreadController::loading() const
{
    return !m_ready && errorText().isEmpty();
}

QString ThreadController::errorText() const
{
    if (m_ready)
        return {};
    if (m_openError)
        return m_openError->message;
    return m_messages.model()->errorText();
}

void ThreadController::retry()
{
    m_openError.reset();
    m_ready = false;
    emit changed();
    open();
}

Job<void> ThreadController::open()
{
    const auto ticket = m_opening.renew();
    if (m_key.conversationId) {
        m_conversationId = m_key.conversationId;
        m_messages.refresh();
        co_return;
    }
    try {
        if (!m_key.username || m_key.username->isEmpty())
            throw ApiException(loadFailedText);
        const auto found = co_await m_services.messages.conversationWith(*m_key.username);
        if (!m_opening.isCurrent(ticket))
            co_return;
        if (found) {
            m_conversationId = found->id;
            m_conversation = found;
            m_messages.refresh();
            co_return;
        }
        // No conversation yet: the person alone, and no polling until the
        // first message makes one.
        const User person = co_await m_services.profiles.fetchUser(*m_key.username);
        if (!m_opening.isCurrent(ticket))
            co_return;
        m_peer = person;
        m_sendBlock = blockFor(person);
        // Known to be empty, not unknown: the first message shows the
        // moment it is sent, whatever becomes of the loads after it.
        m_messages.startEmpty();
        m_ready = true;
    } catch (...) {
        if (!m_opening.isCurrent(ticket) || isCancellation(std::current_exception()))
            co_return;
        fail(std::current_exception());
    }
    emit changed();
}

void ThreadController::fail(std::exception_ptr failure)
{
    ApiException error = ApiException::fromFailure(failure, loadFailedText);
    error.message = pelm::errorText(error.message, loadFailedText);
    m_openError = std::move(error);
}

Job<ThreadController::Page> ThreadController::load(ListCursor cursor)
{
    const qint64 id = m_conversationId.value_or(0);
    if (cursor.kind == ListCursor::Kind::first)
        co_return co_await loadFirst(id);
    const bool older = cursor.kind == ListCursor::Kind::older;
    auto thread = co_await m_services.messages.thread(id, older ? pageSize : pollSize, cursor.beforeId, cursor.afterId);
    co_return Page{std::move(thread.data), thread.hasMore, thread.sendBlock, std::nullopt};
}

// The conversation and its newest page are asked for at once.
Job<ThreadController::Page> ThreadController::loadFirst(qint64 id)
{
    auto conversation = m_services.messages.show(id);
    auto thread = m_services.messages.thread(id, pageSize);
    Conversation record = co_await conversation;
    MessageThreadPage page = co_await thread;
    co_return Page{std::move(page.data), page.hasMore, page.sendBlock, std::move(record)};
}

Message ThreadController::withKnownSender(Message message)
{
    if (message.sender) {
        SharedRecord<User> &known = m_senders[message.sender->id];
        message.sender.shareEqual(known);
        if (!message.sender.sharesWith(known))
            known = message.sender;
    }
    return message;
}

void ThreadController::received(const Page &page, const ListCursor &cursor)
{
    switch (cursor.kind) {
    case ListCursor::Kind::first: {
        // A record changed here since the load was asked (muted, renamed,
        // pinned, its members) is newer than the one it brings.
        if (!m_conversation || m_conversationChangedAt <= cursor.askedAt)
            m_conversation = page.conversation;
        if (!m_peer && m_conversation)
            m_peer = m_conversation->peer;
        m_sendBlock = page.sendBlock ? page.sendBlock
                                     : (m_conversation ? m_conversation->sendBlock : std::nullopt);
        m_highlightId.reset();
        m_ready = true;
        // The page holds the first messages kept as sent.
        for (const qint64 localId : std::exchange(m_keptSent, {}))
            m_messages.remove(localId);
        if (m_conversationId) {
            const qint64 id = *m_conversationId;
            tellListsOf(m_services.container, id, [id](ConversationsController &list) { list.markReadLocally(id); });
        }
        startPolling();
        emit changed();
        break;
    }
    case ListCursor::Kind::newer:
        takeNewer(page);
        break;
    case ListCursor::Kind::older:
        break;
    }
}

bool ThreadController::PendingSend::matches(const Message &message) const
{
    if (!message.isMine || localId == 0)
        return false;
    const QString text = message.body.value_or(QString()).trimmed();
    return text == body.value_or(QString()) && message.attachments.size() == files
        && message.forwardedFromId.has_value() == forwards && message.sharedPostId == sharedPostId
        && (message.replyTo ? std::optional<qint64>(message.replyTo->id) : std::nullopt) == replyToId;
}

void ThreadController::takeNewer(const Page &page)
{
    m_sendBlock = page.sendBlock;
    QList<Message> fresh;
    for (const Message &message : page.data) {
        if (m_messages.contains(message.id))
            continue;
        // The service's copy of a message still being sent replaces its
        // pending row (in the page's order), so it never shows twice.
        for (PendingSend &pending : m_pending) {
            if (pending.matches(message)) {
                m_messages.remove(pending.localId);
                pending.localId = 0;
                break;
            }
        }
        fresh.append(message);
    }
    if (!fresh.isEmpty()) {
        const Message &first = fresh.first();
        tellListsOf(m_services.container, first.conversationId,
                    [&first](ConversationsController &list) { list.bumpWithMessage(first); });
        for (const Message &message : fresh)
            m_newFromOthers = m_newFromOthers || !message.isMine;
    }
    emit changed();
}

void ThreadController::startPolling()
{
    if (m_poll)
        return;
    const QString name = QStringLiteral("thread:") + QString::number(m_conversationId.value_or(0));
    m_poll = m_services.scheduler.add(this, name, pollInterval, [this] { return catchUp(); },
                                      PollScheduler::Start::afterInterval);
}

void ThreadController::reload()
{
    if (m_conversationId)
        m_messages.refresh();
}

void ThreadController::loadMore()
{
    if (m_conversationId)
        m_messages.loadMore();
}

Job<void> ThreadController::poll()
{
    try {
        co_await catchUp();
    } catch (...) {
        // The list stays as it was; the next poll asks again.
    }
}

Job<void> ThreadController::catchUp()
{
    if (!m_ready || !m_conversationId || m_sends > 0)
        co_return;
    // A conversation that the first message made and whose first load
    // failed: each tick tries that load again until it lands.
    if (!m_conversation) {
        if (const PagedListModel *model = m_messages.model(); !model->loading() && !model->refreshing())
            m_messages.refresh();
        co_return;
    }
    m_newFromOthers = false;
    co_await m_messages.loadNewer();
    if (!m_newFromOthers)
        co_return;
    m_newFromOthers = false;
    try {
        UnreadCounts::Mark badge(m_services.unread, UnreadCounts::Kind::messages);
        badge.answered(co_await m_services.messages.markRead(*m_conversationId));
    } catch (...) {
        // The read mark goes again with the next message of someone else's.
    }
}

Job<void> ThreadController::send(OutgoingMessage message)
{
    if (!m_ready || message.isEmpty())
        co_return;
    const QString text = message.body.trimmed();
    Message pending;
    pending.id = --m_lastLocalId;
    pending.conversationId = m_conversationId.value_or(0);
    if (!text.isEmpty())
        pending.body = text;
    if (m_replyTo)
        pending.replyTo = ReplyPreview{m_replyTo->id, m_replyTo->senderOrEmpty().name, m_replyTo->previewText()};
    pending.isMine = true;
    pending.createdAt = currentTime().toUTC();
    pending.pending = true;

    const std::optional<Message> replyTarget = m_replyTo;
    if (!message.replyToId && replyTarget)
        message.replyToId = replyTarget->id;
    m_pending.append(PendingSend{pending.id, pending.body,
                                 message.attachments.size() + (message.voice ? 1 : 0), !message.forwardIds.isEmpty(),
                                 message.sharedPostId, message.replyToId});
    m_messages.insertLocal(pending);
    m_replyTo.reset();
    ++m_sends;
    emit changed();

    const qint64 localId = pending.id;
    const auto done = [this, localId] {
        --m_sends;
        m_pending.removeIf([localId](const PendingSend &p) { return p.localId == localId || p.localId == 0; });
    };
    const bool firstMessage = !m_conversationId;
    SentMessages sent;
    try {
        if (m_conversationId) {
            sent = co_await m_services.messages.send(*m_conversationId, message);
        } else {
            sent = co_await m_services.messages.sendToUser(m_key.username.value_or(QString()), message);
            if (const auto last = sent.last(); last && last->conversationId != 0)
                m_conversationId = last->conversationId;
        }
    } catch (...) {
        const auto failure = std::current_exception();
        if (isCancellation(failure))
            throw;
        done();
        m_messages.remove(localId);
        // The target comes back unless the user chose another meanwhile.
        if (!m_replyTo && replyTarget)
            m_replyTo = replyTarget;
        try {
            std::rethrow_exception(failure);
        } catch (const ApiException &error) {
            if (error.statusCode == 403) {
                if (const auto block = SendBlock::byCode(error.code))
                    m_sendBlock = block;
            }
        } catch (...) {
        }
        emit changed();
        std::rethrow_exception(failure);
    }

    // Sent: nothing from here on makes the send a failure.
    done();
    if (firstMessage && sent.messages.isEmpty())
        keepAsSent(localId);
    else
        placeSent(localId, sent.messages);
    m_sendBlock.reset();
    if (const auto last = sent.last()) {
        tellListsOf(m_services.container, last->conversationId,
                    [&last](ConversationsController &list) { list.bumpWithMessage(*last); });
    }
    emit changed();
    if (firstMessage) {
        if (!m_conversationId)
            co_await learnConversation(m_key.username.value_or(QString()));
        // The new conversation and its messages, and polling from now on
        // (which also loads them again should this load fail).
        if (m_conversationId)
            startPolling();
        reload();
    } else if (sent.messages.isEmpty() && m_poll) {
        // Sent, but the answer named nothing: the poll brings it.
        m_poll->runNow();
    }
}

// The sent messages go first, the last created on top, in place of the
// pending one; those a poll brought already stay where they are.
void ThreadController::placeSent(qint64 localId, const QList<Message> &sent)
{
    m_messages.remove(localId);
    for (const Message &message : sent) {
        if (!m_messages.contains(message.id))
            m_messages.prepend(message);
    }
}

// The first message went, and the answer named none of it: its row stays,
// as sent, until the conversation's first page brings the service's copy
// (when the conversation cannot be found, nothing else would show it).
void ThreadController::keepAsSent(qint64 localId)
{
    const auto row = m_messages.find(localId);
    if (!row)
        return;
    Message sent = *row;
    sent.pending = false;
    m_messages.put(sent);
    m_messages.setStatus(localId, RowStatus::none);
    m_keptSent.append(localId);
}

// The answer of a first message named no conversation. When this lookup
// fails too, the thread stays as it is: the message went, and opening the
// conversation again finds it.
Job<void> ThreadController::learnConversation(QString username)
{
    try {
        if (const auto found = co_await m_services.messages.conversationWith(username))
            m_conversationId = found->id;
    } catch (...) {
        if (isCancellation(std::current_exception()))
            throw;
    }
}

Job<void> ThreadController::edit(qint64 messageId, QString text)
{
    const Message edited = co_await m_services.messages.edit(messageId, text);
    m_messages.put(edited);
    m_editing.reset();
    emit changed();
}

QList<MessageReaction> ThreadController::predictReactions(const QList<MessageReaction> &reactions,
                                                          const std::optional<QString> &emoji)
{
    QList<QString> order;
    QMap<QString, qint64> counts;
    for (const MessageReaction &reaction : reactions) {
        if (!counts.contains(reaction.emoji))
            order.append(reaction.emoji);
        counts[reaction.emoji] += reaction.count - (reaction.mine ? 1 : 0);
    }
    if (emoji) {
        if (!counts.contains(*emoji))
            order.append(*emoji);
        counts[*emoji] += 1;
    }
    QList<MessageReaction> predicted;
    for (const QString &key : order) {
        if (counts.value(key) > 0)
            predicted.append(MessageReaction{key, counts.value(key), emoji && key == *emoji});
    }
    return predicted;
}

Job<void> ThreadController::react(qint64 messageId, QString emoji)
{
    const auto before = m_messages.find(messageId);
    if (!before)
        co_return;
    const bool removing = before->myReaction() == emoji;
    m_messages.put(before->copyWith(predictReactions(before->reactions, removing ? std::nullopt
                                                                                 : std::optional<QString>(emoji))));
    try {
        Message answered;
        if (removing)
            answered = co_await m_services.messages.unreact(messageId);
        else
            answered = co_await m_services.messages.react(messageId, emoji);
        m_messages.put(answered);
    } catch (...) {
        // Only the reactions go back: an edit that came meanwhile stays.
        if (const auto now = m_messages.find(messageId))
            m_messages.put(now->copyWith(before->reactions));
        throw;
    }
}

Job<void> ThreadController::deleteMessage(qint64 messageId, bool forAll)
{
    const auto taken = m_messages.take(messageId);
    try {
        co_await m_services.messages.deleteMessage(messageId, forAll);
    } catch (...) {
        // Only that message comes back, at its place; what a poll or a send
        // changed meanwhile stays.
        if (taken)
            m_messages.restore(*taken);
        throw;
    }
}

Job<void> ThreadController::pin(qint64 messageId)
{
    if (!m_conversationId)
        co_return;
    applyConversation(co_await m_services.messages.pin(*m_conversationId, messageId));
}

Job<void> ThreadController::unpin()
{
    if (!m_conversationId)
        co_return;
    applyConversation(co_await m_services.messages.unpin(*m_conversationId));
}

void ThreadController::applyConversation(const Conversation &conversation)
{
    m_conversationChangedAt = ChangeClock::tick();
    m_conversation = conversation;
    m_sendBlock = conversation.sendBlock;
    // Whichever list holds the conversation shows the change.
    for (const bool archived : {false, true}) {
        if (auto *list = readList(m_services.container, archived))
            list->replace(conversation);
    }
    emit changed();
}

void ThreadController::applyChange(qint64 id, const Conversation::Changes &change)
{
    for (const bool archived : {false, true}) {
        if (auto *list = readList(m_services.container, archived))
            list->applyChange(id, change);
    }
    takeChange(id, change);
}

void ThreadController::takeChange(qint64 id, const Conversation::Changes &change)
{
    if (!m_conversation || m_conversation->id != id)
        return;
    m_conversationChangedAt = ChangeClock::tick();
    m_conversation = m_conversation->copyWith(change);
    emit changed();
}

Job<void> ThreadController::clearHistory()
{
    if (!m_conversationId)
        co_return;
    co_await m_services.messages.clear(*m_conversationId);
    m_messages.wipe();
    m_replyTo.reset();
    m_editing.reset();
    emit changed();
    tellListsOf(m_services.container, *m_conversationId, [](ConversationsController &list) { list.refresh(); });
}

void ThreadController::setReplyTo(const std::optional<Message> &message)
{
    m_replyTo = message;
    if (message)
        m_editing.reset();
    emit changed();
}

void ThreadController::setEditing(const std::optional<Message> &message)
{
    m_editing = message;
    if (message)
        m_replyTo.reset();
    emit changed();
}

void ThreadController::highlight(std::optional<qint64> id)
{
    m_highlightId = id;
    emit changed();
}

std::optional<SendBlock> ThreadController::blockFor(const User &person)
{
    if (!person.relationship)
        return std::nullopt;
    const Relationship &relationship = *person.relationship;
    if (relationship.isBlockedByMe)
        return SendBlock::blockedByMe;
    if (relationship.hasBlockedMe)
        return SendBlock::blockedByThem;
    if (!relationship.canMessage)
        return SendBlock::messagesRestricted;
    return std::nullopt;
}

const Family<ThreadController, ThreadKey> threadProvider{
    "thread",
    [](ProviderContainer &c, const ThreadKey &key) {
        return std::make_unique<ThreadController>(
            key, ThreadController::Services{c.read(messagesRepositoryProvider), c.read(profileRepositoryProvider),
                                            c.read(pollSchedulerProvider), c.read(unreadCountsProvider), c});
    },
    true, Lifetime::Account};

void SelectedThread::select(const std::optional<ThreadKey> &key)
{
    if (key == m_key)
        return;
    m_key = key;
    emit changed();
}

const Provider<SelectedThread> selectedThreadProvider{
    "selectedThread", [](ProviderContainer &) { return std::make_unique<SelectedThread>(); }, Lifetime::Account};

} // namespace pelm
