#pragma once

#include "core/models/list_core.h"
#include "core/models/message.h"
#include "core/models/user.h"
#include "core/network/api_exception.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "core/utils/latest.h"
#include "core/utils/poll_scheduler.h"
#include "features/messages/data/outgoing_message.h"

#include <QHash>
#include <QHashFunctions>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <compare>
#include <optional>

namespace pelm {

class MessagesRepository;
class ProfileRepository;
class UnreadCounts;

// Names one conversation: by its id, or by the other person's user name
// (a conversation opened from a profile, which may not exist yet). With
// both, the id counts.
struct ThreadKey {
    std::optional<qint64> conversationId;
    std::optional<QString> username;

    static ThreadKey conversation(qint64 id) { return {id, std::nullopt}; }
    static ThreadKey user(const QString &username) { return {std::nullopt, username}; }

    bool operator==(const ThreadKey &) const = default;
    std::strong_ordering operator<=>(const ThreadKey &other) const
    {
        if (auto order = conversationId <=> other.conversationId; order != 0)
            return order;
        const QString mine = username.value_or(QString());
        const QString theirs = other.username.value_or(QString());
        if (username.has_value() != other.username.has_value())
            return username.has_value() <=> other.username.has_value();
        return mine.compare(theirs) <=> 0;
    }
};

// One open conversation: the conversation, its messages (newest first; a
// row's `item` is a pelm::Message, its `status` sending for a message on
// its way), polling for new ones every 5 seconds while it is open, paging
// back by the oldest message held, optimistic sends, and the screen's reply,
// edit and highlight modes. It keeps the main conversation list and the
// unread badge in step with what happens here.
class ThreadController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A conversation comes from threadProvider.")
    Q_PROPERTY(pelm::PagedListModel *model READ model CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool hasConversation READ hasConversation NOTIFY changed)
    Q_PROPERTY(pelm::Conversation conversation READ conversationOrEmpty NOTIFY changed)
    Q_PROPERTY(bool hasPeer READ hasPeer NOTIFY changed)
    Q_PROPERTY(pelm::User peer READ peerOrEmpty NOTIFY changed)
    Q_PROPERTY(QString sendBlockCode READ sendBlockCode NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(bool hasReplyTo READ hasReplyTo NOTIFY changed)
    Q_PROPERTY(pelm::Message replyTo READ replyToOrEmpty NOTIFY changed)
    Q_PROPERTY(bool hasEditing READ hasEditing NOTIFY changed)
    Q_PROPERTY(pelm::Message editing READ editingOrEmpty NOTIFY changed)
    Q_PROPERTY(qint64 highlightId READ highlightIdOrZero NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds pollInterval{5000};
    static constexpr int pageSize = 40;
    static constexpr int pollSize = 100;
    // How near the oldest message held the view pages back by scrolling.
    static constexpr qreal pagingDistance = 400;
    static inline const QString loadFailedText = QStringLiteral("Не удалось загрузить.");

    struct Services {
        MessagesRepository &messages;
        ProfileRepository &profiles;
        PollScheduler &scheduler;
        UnreadCounts &unread;
        ProviderContainer &container;
    };

    ThreadController(ThreadKey key, Services services, QObject *parent = nullptr);
    ~ThreadController() override;

    const ThreadKey &key() const { return m_key; }
    // From the key, or learnt when the conversation is found by name or made
    // by the first message.
    std::optional<qint64> conversationId() const { return m_conversationId; }
    PagedListModel *model() { return m_messages.model(); }
    QList<Message> messages() const { return m_messages.rows(); }
    std::optional<Message> message(qint64 id) const { return m_messages.find(id); }
    // The message of the row `row` (newest first); none outside the list.
    std::optional<Message> messageAt(int row) const { return m_messages.at(row); }

    // The conversation, or the person, is being fetched and nothing is
    // shown yet.
    bool loading() const;
    // Why the first load failed; empty otherwise.
    QString errorText() const;
    bool ready() const { return m_ready; }
    const std::optional<Conversation> &conversation() const { return m_conversation; }
    const std::optional<User> &peer() const { return m_peer; }
    const std::optional<SendBlock> &sendBlock() const { return m_sendBlock; }
    bool sending() const { return m_sends > 0; }
    const std::optional<Message> &replyTo() const { return m_replyTo; }
    const std::optional<Message> &editing() const { return m_editing; }
    const std::optional<qint64> &highlightId() const { return m_highlightId; }
    PollTopic *pollTopic() const { return m_poll; }

    // Everything again from the start (the retry of a failed opening).
    Q_INVOKABLE void retry();
    // The conversation and its newest page again, keeping the modes and the
    // older messages held.
    Q_INVOKABLE void reload();
    // One older page; failures stay out of sight.
    Q_INVOKABLE void loadMore();
    // What came after the newest message held. Skipped while a message is
    // sent; never fails (the scheduler's own runs learn of failures, and
    // wait longer after them).
    Job<void> poll();

    // Shows the message at once as sending, then as the service answers it;
    // a failure takes it away, gives the reply target back and passes on.
    Job<void> send(OutgoingMessage message);
    Job<void> edit(qint64 messageId, QString text);
    // The emoji becomes the user's reaction, or stops being it when it was.
    Job<void> react(qint64 messageId, QString emoji);
    Job<void> deleteMessage(qint64 messageId, bool forAll = false);
    Job<void> pin(qint64 messageId);
    Job<void> unpin();
    Job<void> clearHistory();
    // A conversation record another action returned (a pin, a member).
    void applyConversation(const Conversation &conversation);
    // A flag an action on the conversation `id` set: the thread's record and
    // each list's row take that flag alone.
    void applyChange(qint64 id, const Conversation::Changes &change);
    // The same on the thread's record alone, for an action a list made on
    // its own row.
    void takeChange(qint64 id, const Conversation::Changes &change);

    void setReplyTo(const std::optional<Message> &message);
    void setEditing(const std::optional<Message> &message);
    void highlight(std::optional<qint64> id);

    // The reactions after the user's own changes to `emoji` (none removes
    // it): one reaction per user, counts that reach 0 go.
    static QList<MessageReaction> predictReactions(const QList<MessageReaction> &reactions,
                                                   const std::optional<QString> &emoji);
    // Why the user cannot write to that person, from the relationship.
    static std::optional<SendBlock> blockFor(const User &person);

    bool hasConversation() const { return m_conversation.has_value(); }
    Conversation conversationOrEmpty() const { return m_conversation.value_or(Conversation()); }
    bool hasPeer() const { return m_peer.has_value(); }
    User peerOrEmpty() const { return m_peer.value_or(User()); }
    QString sendBlockCode() const { return m_sendBlock ? m_sendBlock->code() : QString(); }
    bool hasReplyTo() const { return m_replyTo.has_value(); }
    Message replyToOrEmpty() const { return m_replyTo.value_or(Message()); }
    bool hasEditing() const { return m_editing.has_value(); }
    Message editingOrEmpty() const { return m_editing.value_or(Message()); }
    qint64 highlightIdOrZero() const { return m_highlightId.value_or(0); }

signals:
    void changed();

private:
    struct Page {
        QList<Message> data;
        bool hasMore = false;
        std::optional<SendBlock> sendBlock;
        // With the first page only.
        std::optional<Conversation> conversation;
    };

    // A send on its way: what it should look like when a poll brings the
    // service's copy before the send's own answer.
    struct PendingSend {
        qint64 localId = 0;
        std::optional<QString> body;
        qsizetype files = 0;
        bool forwards = false;
        std::optional<qint64> sharedPostId;
        std::optional<qint64> replyToId;

        bool matches(const Message &message) const;
    };

    Job<void> open();
    Job<Page> load(ListCursor cursor);
    Job<Page> loadFirst(qint64 id);
    void received(const Page &page, const ListCursor &cursor);
    void takeNewer(const Page &page);
    void startPolling();
    // One poll, failing as the service failed.
    Job<void> catchUp();
    void placeSent(qint64 localId, const QList<Message> &sent);
    void keepAsSent(qint64 localId);
    Job<void> learnConversation(QString username);
    void fail(std::exception_ptr failure);
    // `message` with the copy of its sender's record the rows already hold,
    // when it is the same record; a changed record is the one kept from then on.
    Message withKnownSender(Message message);

    ThreadKey m_key;
    Services m_services;
    std::optional<qint64> m_conversationId;
    std::optional<Conversation> m_conversation;
    // When another action last handed the conversation record in.
    quint64 m_conversationChangedAt = 0;
    std::optional<User> m_peer;
    std::optional<SendBlock> m_sendBlock;
    std::optional<Message> m_replyTo;
    std::optional<Message> m_editing;
    std::optional<qint64> m_highlightId;
    // The opening (by name) failed before any page was asked for.
    std::optional<ApiException> m_openError;
    bool m_ready = false;
    int m_sends = 0;
    qint64 m_lastLocalId = 0;
    // First messages sent whose answer named none of them, shown as sent
    // until the conversation's first page lands.
    QList<qint64> m_keptSent;
    QList<PendingSend> m_pending;
    // Set while a poll's answer lands: a new message of someone else's.
    bool m_newFromOthers = false;
    QPointer<PollTopic> m_poll;
    Latest m_opening;
    // The senders' records the rows share, by user id.
    QHash<qint64, SharedRecord<User>> m_senders;
    ListCore<Message, Page> m_messages;
};

// Per account; a conversation lives while a screen shows it, and its polling
// with it.
extern const Family<ThreadController, ThreadKey> threadProvider;

// The conversation shown in the right pane of the wide messages screen. It
// outlives the screen, so the selection is there again when the user comes
// back to messages; it ends with the session, so it never names another
// account's conversation.
class SelectedThread : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::optional<ThreadKey> &key() const { return m_key; }
    void select(const std::optional<ThreadKey> &key);
    void clear() { select(std::nullopt); }

signals:
    void changed();

private:
    std::optional<ThreadKey> m_key;
};

extern const Provider<SelectedThread> selectedThreadProvider;

} // namespace pelm
