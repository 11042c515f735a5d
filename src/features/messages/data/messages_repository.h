#pragma once

#include "core/models/message.h"
#include "core/models/paginated.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "features/messages/data/outgoing_message.h"

#include <QList>
#include <QString>

#include <optional>

namespace pelm {

class ApiClient;

// Every request of messaging: conversations, their messages, reactions,
// pins, members, the archive, muting, search and read marks. It keeps no
// state; a failed request passes on as the client raised it. Ids and user
// names go into paths as one encoded segment each.
class MessagesRepository {
public:
    explicit MessagesRepository(ApiClient &api) : m_api(api) {}

    // A page of the main list or of the archive; the raw answer is kept
    // for the counters of its "meta".
    Job<Paginated<Conversation>> conversations(bool archived, int page);
    // The unread messages of every conversation; 0 when the answer has no
    // readable count.
    Job<int> unreadCount();
    Job<Conversation> show(qint64 id);
    // None when the service says there is no conversation with that person
    // yet; every other failure passes on.
    Job<std::optional<Conversation>> conversationWith(QString username);
    // Newest first; `beforeId` pages back, `afterId` asks for what is new.
    Job<MessageThreadPage> thread(qint64 id, int limit, std::optional<qint64> beforeId = std::nullopt,
                                  std::optional<qint64> afterId = std::nullopt);
    // The unread total left afterwards (0 when the answer has none).
    Job<int> markRead(qint64 id);
    Job<Conversation> create(QString title, QList<qint64> userIds);
    Job<SentMessages> send(qint64 conversationId, OutgoingMessage message);
    Job<SentMessages> sendToUser(QString username, OutgoingMessage message);
    Job<Message> edit(qint64 messageId, QString body);
    Job<Message> react(qint64 messageId, QString emoji);
    Job<Message> unreact(qint64 messageId);
    Job<void> report(qint64 messageId, QString reason);
    Job<void> deleteMessage(qint64 messageId, bool forAll);
    Job<Conversation> pin(qint64 conversationId, qint64 messageId);
    Job<Conversation> unpin(qint64 conversationId);
    Job<Conversation> rename(qint64 conversationId, QString title);
    Job<void> clear(qint64 conversationId);
    Job<void> deleteConversation(qint64 conversationId, bool forAll);
    Job<void> archive(qint64 conversationId, bool archived);
    Job<void> mute(qint64 conversationId, bool muted);
    Job<QList<Message>> search(qint64 conversationId, QString q);
    Job<QList<MessageSearchHit>> searchAll(QString q);
    Job<Conversation> addMember(qint64 conversationId, qint64 userId);
    // None when the answer holds no conversation.
    Job<std::optional<Conversation>> removeMember(qint64 conversationId, QString username);

    const Lifeline &lifeline() const { return m_lifeline; }

private:
    ApiClient &m_api;
    Lifeline m_lifeline;
};

// For the whole run.
extern const Provider<MessagesRepository> messagesRepositoryProvider;

} // namespace pelm
