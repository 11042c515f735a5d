#include "features/messages/application/conversations_controller.h"

#include "core/providers/unread_counts.h"
#include "features/messages/application/thread_controller.h"
#include "features/messages/data/messages_repository.h"

#include <QPointer>

#include <algorithm>
#include <limits>

namespace pelm {

namespace {

// A conversation open beside the list (or under the screen the action came
// from) shows the flag a list's action set, so that its own menu offers the
// way back rather than the same action again. The rows are left alone: a
// later tap on them is newer than this answer.
void showInOpenThreads(ProviderContainer &container, qint64 conversationId, const Conversation::Changes &change)
{
    container.forEach(threadProvider, [&](const ThreadKey &, ThreadController &thread) {
        if (thread.conversationId() == conversationId)
            thread.takeChange(conversationId, change);
    });
}

} // namespace

ConversationsController::ConversationsController(bool archived, MessagesRepository &repository,
                                                 UnreadCounts &unread, ProviderContainer &container,
                                                 QObject *parent)
    : QObject(parent),
      m_archived(archived),
      m_repository(repository),
      m_unread(unread),
      m_container(container),
      m_items({
          .load = [this](const ListCursor &cursor) { return fetch(cursor.page); },
          .failureText = loadFailedText,
          .received = [this](const Paginated<Conversation> &page, const ListCursor &cursor) { received(page, cursor); },
      })
{
    connect(m_items.model(), &PagedListModel::stateChanged, this, &ConversationsController::replayEarlyChanges);
}

Job<Paginated<Conversation>> ConversationsController::fetch(int page)
{
    auto answer = co_await m_repository.conversations(m_archived, page);
    // A counter of another kind than a whole number is a broken answer: the
    // page fails rather than show a wrong badge.
    if (answer.raw) {
        const Json &meta = field::at(*answer.raw, "meta");
        if (meta.is_object()) {
            field::strictInt(meta, "archived_count");
            field::strictInt(meta, "total_unread");
        }
    }
    co_return answer;
}

void ConversationsController::received(const Paginated<Conversation> &page, const ListCursor &cursor)
{
    // The counters were checked when the page arrived.
    static const Json none;
    const Json &meta = page.raw ? field::at(*page.raw, "meta") : none;
    const bool object = meta.is_object();
    // An unread total asked for before a conversation was read, archived
    // or deleted here cannot know of it: the badge shown, which followed
    // the change, stays until the next answer.
    if (object && !m_items.model()->changedSince(cursor.askedAt)) {
        if (const auto total = field::strictInt(meta, "total_unread"))
            m_unread.takeMessages(int(*total), cursor.askedAt);
    }
    // The archive's count takes the moves of the archive made since.
    const qint64 archived = object ? field::strictInt(meta, "archived_count").value_or(0) : 0;
    setArchivedCount(m_archivedMoves.on(archived, cursor.askedAt));
}

void ConversationsController::setArchivedCount(qint64 count)
{
    const int next = int(std::clamp<qint64>(count, 0, std::numeric_limits<int>::max()));
    if (next == m_archivedCount)
        return;
    m_archivedCount = next;
    emit archivedCountChanged();
}

void ConversationsController::moveArchivedCount(quint64 sentAt, qint64 delta)
{
    setArchivedCount(m_archivedCount + m_archivedMoves.landed(sentAt, delta));
}

void ConversationsController::refresh()
{
    m_items.refresh();
}

void ConversationsController::loadMore()
{
    m_items.loadMore();
}

void ConversationsController::bumpWithMessage(const Message &message)
{
    if (!m_items.model()->loaded()) {
        m_early.append(EarlyChange{message, 0});
        return;
    }
    const auto held = m_items.find(message.conversationId);
    if (!held) {
        refresh();
        return;
    }
    m_items.prepend(held->copyWith({.latestMessage = message, .unreadCount = 0}));
}

void ConversationsController::markReadLocally(qint64 conversationId)
{
    if (!m_items.model()->loaded()) {
        m_early.append(EarlyChange{std::nullopt, conversationId});
        return;
    }
    const auto held = m_items.find(conversationId);
    if (!held)
        return;
    const qint64 unread = held->unreadCount;
    if (unread == 0)
        return;
    m_items.put(held->copyWith({.unreadCount = 0}));
    if (!m_archived)
        m_unread.setMessages(int(std::max<qint64>(0, m_unread.messages() - unread)));
}

// A message or a read mark that came while the list had not loaded yet: the
// first page, asked before (or not knowing of a read, which the service
// learns only later), would show the conversation's old preview and unread
// count until the next message.
void ConversationsController::replayEarlyChanges()
{
    if (m_early.isEmpty() || !m_items.model()->loaded())
        return;
    const QList<EarlyChange> early = std::exchange(m_early, {});
    for (const EarlyChange &change : early) {
        if (!change.message) {
            markReadLocally(change.readId);
            continue;
        }
        // A page asked after the message may bring it, read here; or a
        // newer one, which nobody here has seen: the page's count stands.
        const auto held = m_items.find(change.message->conversationId);
        if (held && held->latestMessage && held->latestMessage->id >= change.message->id) {
            if (held->latestMessage->id == change.message->id)
                markReadLocally(held->id);
            continue;
        }
        bumpWithMessage(*change.message);
    }
}

void ConversationsController::replace(const Conversation &conversation)
{
    const auto held = m_items.find(conversation.id);
    if (!held)
        return;
    // The record answers an action on the conversation (a rename, a pin, a
    // member added, a mute): the row takes what that changed, and keeps
    // what it learnt since the record was read: a newer latest message, and
    // the unread count that reading and new messages have moved here.
    Conversation next = conversation;
    const bool heldIsNewer = held->latestMessage
        && (!next.latestMessage || next.latestMessage->id <= held->latestMessage->id);
    if (heldIsNewer) {
        next.latestMessage = held->latestMessage;
        next.lastMessageAt = held->lastMessageAt;
    }
    next.unreadCount = held->unreadCount;
    m_items.put(next);
}

void ConversationsController::applyChange(qint64 conversationId, const Conversation::Changes &change)
{
    if (const auto held = m_items.find(conversationId))
        m_items.put(held->copyWith(change));
}

Job<void> ConversationsController::deleteConversation(qint64 conversationId, bool forAll)
{
    // Asked of either list (the conversation screen asks the main list
    // whichever holds it), the conversation leaves the one that holds it.
    QPointer<ConversationsController> holder = this;
    auto taken = m_items.take(conversationId);
    if (ConversationsController *other = taken ? nullptr : readList(m_container, !m_archived)) {
        if ((taken = other->m_items.take(conversationId)))
            holder = other;
    }
    const quint64 sentAt = CountMoves::sent();
    try {
        co_await m_repository.deleteConversation(conversationId, forAll);
    } catch (...) {
        if (taken && holder)
            holder->m_items.restore(*taken);
        throw;
    }
    if (!holder)
        co_return;
    // One fewer in the archive when it stood there.
    if (ConversationsController *main = holder->m_archived && taken ? mainConversations(m_container) : nullptr)
        main->moveArchivedCount(sentAt, -1);
    // Deleted for the user alone, it may still stand in the other list.
    if (!forAll)
        holder->refreshOther();
}

Job<void> ConversationsController::setArchived(qint64 conversationId, bool archived)
{
    // Asked of the list the conversation goes to (the conversation screen
    // asks the main list whichever list holds it), the move is the same:
    // the conversation leaves the list that holds it and the one it goes
    // to loads again.
    const QPointer<ConversationsController> from = archived != m_archived ? this : readList(m_container, !archived);
    const QPointer<ConversationsController> to = archived == m_archived ? this : readList(m_container, archived);
    const auto taken = from ? from->m_items.take(conversationId) : std::nullopt;
    const quint64 sentAt = CountMoves::sent();
    try {
        co_await m_repository.archive(conversationId, archived);
    } catch (...) {
        if (taken && from)
            from->m_items.restore(*taken);
        throw;
    }
    // "Архив · N" stands over the main list and moves with each
    // conversation put into the archive or taken out of it.
    if (ConversationsController *main = m_archived ? mainConversations(m_container) : this)
        main->moveArchivedCount(sentAt, archived ? 1 : -1);
    if (to)
        to->refresh();
    showInOpenThreads(m_container, conversationId, {.isArchived = archived});
}

Job<void> ConversationsController::setMuted(qint64 conversationId, bool muted)
{
    const auto held = m_items.find(conversationId);
    const bool before = held ? held->isMuted : !muted;
    if (held)
        m_items.put(held->copyWith({.isMuted = muted}));
    try {
        co_await m_repository.mute(conversationId, muted);
    } catch (...) {
        // Only the flag goes back: a message that came meanwhile stays.
        if (const auto now = m_items.find(conversationId); held && now)
            m_items.put(now->copyWith({.isMuted = before}));
        throw;
    }
    // The row's flag, which a later tap may already have turned back.
    const auto now = m_items.find(conversationId);
    showInOpenThreads(m_container, conversationId, {.isMuted = now ? now->isMuted : muted});
}

void ConversationsController::refreshOther()
{
    if (ConversationsController *other = readList(m_container, !m_archived))
        other->refresh();
}

const Family<ConversationsController, bool> conversationsProvider{
    "conversations",
    [](ProviderContainer &c, const bool &archived) {
        return std::make_unique<ConversationsController>(archived, c.read(messagesRepositoryProvider),
                                                         c.read(unreadCountsProvider), c);
    },
    false, Lifetime::Account};

ConversationsController *readList(ProviderContainer &container, bool archived)
{
    if (!container.exists(conversationsProvider, archived))
        return nullptr;
    return container.acquire(conversationsProvider, archived).get();
}

ConversationsController *mainConversations(ProviderContainer &container)
{
    return readList(container, false);
}

void tellListsOf(ProviderContainer &container, qint64 conversationId,
                 const std::function<void(ConversationsController &)> &tell)
{
    if (ConversationsController *main = mainConversations(container))
        tell(*main);
    if (ConversationsController *archive = readList(container, true); archive && archive->find(conversationId))
        tell(*archive);
}

ConversationSearch::ConversationSearch(MessagesRepository &repository, QObject *parent)
    : QObject(parent), m_repository(repository)
{
}

Job<void> ConversationSearch::setQuery(QString query)
{
    m_query = query;
    const auto ticket = m_latest.renew();
    if (query.trimmed().size() < minimumLength) {
        m_state = {AsyncStatus::data, QList<MessageSearchHit>{}, {}};
        emit stateChanged();
        co_return;
    }
    m_state = {AsyncStatus::loading, m_state.value, {}};
    emit stateChanged();
    try {
        auto hits = co_await m_repository.searchAll(query);
        if (!m_latest.isCurrent(ticket))
            co_return;
        m_state = {AsyncStatus::data, std::move(hits), {}};
    } catch (...) {
        if (!m_latest.isCurrent(ticket))
            co_return;
        m_state = {AsyncStatus::error, m_state.value, std::current_exception()};
    }
    emit stateChanged();
}

const Family<ConversationSearch, QString> conversationSearchProvider{
    "conversationSearch",
    [](ProviderContainer &c, const QString &query) {
        auto search = std::make_unique<ConversationSearch>(c.read(messagesRepositoryProvider));
        search->setQuery(query);
        return search;
    },
    true, Lifetime::Account};

} // namespace pelm
