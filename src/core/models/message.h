#pragma once

#include "core/models/attachment.h"
#include "core/models/json_utils.h"
#include "core/models/reaction.h"
#include "core/models/shared_record.h"
#include "core/models/user.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <optional>

namespace pelm {

// Why the user may not write into a conversation. The service sends the code
// in a conversation's "send_block" and in the error of a refused send.
class SendBlock {
public:
    enum Value {
        blockedByMe,        // the user has blocked the peer
        blockedByThem,      // the peer has blocked the user
        messagesRestricted, // the peer's message privacy does not admit the user
        muted,              // the administration has stopped the user from sending for a while
    };

    constexpr SendBlock(Value value) : m_value(value) {}

    constexpr Value value() const { return m_value; }
    QString code() const;

    // The value whose code equals `code` exactly; none for none or an unknown code.
    static std::optional<SendBlock> byCode(const std::optional<QString> &code);

    bool operator==(const SendBlock &) const = default;

private:
    Value m_value;
};

// The quoted message inside a reply.
struct ReplyPreview {
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(QString senderName READ senderNameOrEmpty CONSTANT)
    Q_PROPERTY(QString body READ bodyOrEmpty CONSTANT)
public:
    qint64 id = 0;
    std::optional<QString> senderName;
    std::optional<QString> body;

    static ReplyPreview fromJson(const Json &json);

    QString senderNameOrEmpty() const { return senderName.value_or(QString()); }
    QString bodyOrEmpty() const { return body.value_or(QString()); }

    bool operator==(const ReplyPreview &) const = default;
};

// The origin of a forwarded message.
struct ForwardedFrom {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name CONSTANT)
public:
    QString name;

    static ForwardedFrom fromJson(const Json &json);

    bool operator==(const ForwardedFrom &) const = default;
};

// One emoji on a message.
struct MessageReaction {
    Q_GADGET
    Q_PROPERTY(QString emoji MEMBER emoji CONSTANT)
    Q_PROPERTY(qint64 count MEMBER count CONSTANT)
    Q_PROPERTY(bool mine MEMBER mine CONSTANT)
public:
    QString emoji;
    qint64 count = 0;
    // The user's own reaction.
    bool mine = false;

    static MessageReaction fromJson(const Json &json);

    bool operator==(const MessageReaction &) const = default;
};

struct Message {
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(qint64 conversationId MEMBER conversationId CONSTANT)
    Q_PROPERTY(qint64 senderId MEMBER senderId CONSTANT)
    Q_PROPERTY(QString body READ bodyOrEmpty CONSTANT)
    Q_PROPERTY(bool hasSender READ hasSender CONSTANT)
    Q_PROPERTY(pelm::User sender READ senderOrEmpty CONSTANT)
    Q_PROPERTY(bool hasReply READ hasReply CONSTANT)
    Q_PROPERTY(pelm::ReplyPreview replyTo READ replyToOrEmpty CONSTANT)
    Q_PROPERTY(bool isForwarded READ isForwarded CONSTANT)
    Q_PROPERTY(QString forwardedFromName READ forwardedFromName CONSTANT)
    Q_PROPERTY(qint64 sharedPostId READ sharedPostIdOrZero CONSTANT)
    Q_PROPERTY(QVariantList attachments READ attachmentList CONSTANT)
    Q_PROPERTY(QVariantList images READ imageList CONSTANT)
    Q_PROPERTY(QVariantList files READ fileList CONSTANT)
    Q_PROPERTY(QVariantList links READ linkList CONSTANT)
    Q_PROPERTY(bool isVoice READ isVoice CONSTANT)
    Q_PROPERTY(pelm::Attachment voice READ voiceOrEmpty CONSTANT)
    Q_PROPERTY(QVariantList reactions READ reactionList CONSTANT)
    Q_PROPERTY(QString myReaction READ myReactionOrEmpty CONSTANT)
    Q_PROPERTY(bool isMine MEMBER isMine CONSTANT)
    Q_PROPERTY(bool isEdited MEMBER isEdited CONSTANT)
    Q_PROPERTY(bool isRead MEMBER isRead CONSTANT)
    Q_PROPERTY(bool canEdit MEMBER canEdit CONSTANT)
    Q_PROPERTY(bool canDeleteForAll MEMBER canDeleteForAll CONSTANT)
    Q_PROPERTY(QDateTime createdAt READ createdAtOrNull CONSTANT)
    Q_PROPERTY(bool pending MEMBER pending CONSTANT)
    Q_PROPERTY(QString previewText READ previewText CONSTANT)
    Q_PROPERTY(bool hasText READ hasText CONSTANT)
public:
    qint64 id = 0;
    qint64 conversationId = 0;
    qint64 senderId = 0;
    std::optional<QString> body;
    // Shared with the other messages of its page that the same person sent.
    SharedRecord<User> sender;
    std::optional<qint64> replyToId;
    // Held apart, as few messages answer or pass on another: the rest carry
    // no room for them.
    SharedRecord<ReplyPreview> replyTo;
    std::optional<qint64> forwardedFromId;
    SharedRecord<ForwardedFrom> forwardedFrom;
    // A post shared into the conversation.
    std::optional<qint64> sharedPostId;
    QList<Attachment> attachments;
    QList<MessageReaction> reactions;
    bool isMine = false;
    bool isEdited = false;
    std::optional<QDateTime> editedAt;
    std::optional<QDateTime> readAt;
    bool isRead = false;
    bool canEdit = false;
    bool canDeleteForAll = false;
    std::optional<QDateTime> createdAt;
    // Shown before the service confirmed it; never set by the reader.
    bool pending = false;

    static Message fromJson(const Json &json);

    // The same message with another reaction list; `pending` included, the rest stays.
    Message copyWith(const QList<MessageReaction> &newReactions) const;

    QList<Attachment> images() const;
    // Documents and videos.
    QList<Attachment> files() const;
    QList<Attachment> links() const;
    // The first audio attachment, whatever its type.
    std::optional<Attachment> voice() const;
    bool isVoice() const { return voice().has_value(); }
    std::optional<QString> myReaction() const;
    // The one line shown in the conversation list, the pinned bar, search and replies.
    QString previewText() const;
    bool hasText() const;

    QString bodyOrEmpty() const { return body.value_or(QString()); }
    bool hasSender() const { return sender.has_value(); }
    User senderOrEmpty() const { return sender.value_or(User()); }
    bool hasReply() const { return replyTo.has_value(); }
    ReplyPreview replyToOrEmpty() const { return replyTo.value_or(ReplyPreview()); }
    bool isForwarded() const { return forwardedFrom.has_value(); }
    QString forwardedFromName() const { return forwardedFrom ? forwardedFrom->name : QString(); }
    qint64 sharedPostIdOrZero() const { return sharedPostId.value_or(0); }
    QVariantList attachmentList() const { return toVariantList(attachments); }
    QVariantList imageList() const { return toVariantList(images()); }
    QVariantList fileList() const { return toVariantList(files()); }
    QVariantList linkList() const { return toVariantList(links()); }
    Attachment voiceOrEmpty() const { return voice().value_or(Attachment()); }
    QVariantList reactionList() const { return toVariantList(reactions); }
    QString myReactionOrEmpty() const { return myReaction().value_or(QString()); }
    QDateTime createdAtOrNull() const { return createdAt.value_or(QDateTime()); }

    bool operator==(const Message &) const = default;
};

// A dialogue with one peer, or a group.
struct Conversation {
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(bool isGroup MEMBER isGroup CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(qint64 unreadCount MEMBER unreadCount CONSTANT)
    Q_PROPERTY(bool hasLatestMessage READ hasLatestMessage CONSTANT)
    Q_PROPERTY(pelm::Message latestMessage READ latestMessageOrEmpty CONSTANT)
    Q_PROPERTY(bool hasPeer READ hasPeer CONSTANT)
    Q_PROPERTY(pelm::User peer READ peerOrEmpty CONSTANT)
    Q_PROPERTY(bool isMuted MEMBER isMuted CONSTANT)
    Q_PROPERTY(bool isArchived MEMBER isArchived CONSTANT)
    Q_PROPERTY(qint64 participantsCount MEMBER participantsCount CONSTANT)
    // pelm::User records; empty when the service sent no list.
    Q_PROPERTY(QVariantList participants READ participantList CONSTANT)
    Q_PROPERTY(qint64 pinnedMessageId READ pinnedMessageIdOrZero CONSTANT)
    Q_PROPERTY(QDateTime lastMessageAt READ lastMessageAtOrNull CONSTANT)
    Q_PROPERTY(QString initial READ initial CONSTANT)
public:
    qint64 id = 0;
    bool isGroup = false;
    QString title;
    qint64 unreadCount = 0;
    std::optional<Message> latestMessage;
    // Groups have no peer.
    std::optional<User> peer;
    bool isMuted = false;
    bool isArchived = false;
    std::optional<qint64> ownerId;
    qint64 participantsCount = 0;
    std::optional<qint64> pinnedMessageId;
    std::optional<QString> webUrl;
    std::optional<QDateTime> lastMessageAt;
    std::optional<QDateTime> updatedAt;
    // None when the service did not say.
    std::optional<bool> canMessage;
    std::optional<SendBlock> sendBlock;
    // None unless the service sent a list.
    std::optional<QList<User>> participants;
    std::optional<Message> pinnedMessage;

    static Conversation fromJson(const Json &json);

    struct Changes {
        std::optional<bool> isArchived;
        std::optional<bool> isMuted;
        std::optional<Message> latestMessage;
        std::optional<qint64> unreadCount;
    };
    // A given latest message with a creation time also moves lastMessageAt.
    Conversation copyWith(const Changes &changes) const;

    // The peer's initial; for a group the first user-perceived character of the title.
    QString initial() const;

    bool hasLatestMessage() const { return latestMessage.has_value(); }
    Message latestMessageOrEmpty() const { return latestMessage.value_or(Message()); }
    bool hasPeer() const { return peer.has_value(); }
    User peerOrEmpty() const { return peer.value_or(User()); }
    qint64 pinnedMessageIdOrZero() const { return pinnedMessageId.value_or(0); }
    QDateTime lastMessageAtOrNull() const { return lastMessageAt.value_or(QDateTime()); }
    QVariantList participantList() const { return participants ? toVariantList(*participants) : QVariantList(); }

    bool operator==(const Conversation &) const = default;
};

// One page of a conversation's thread, newest first.
struct MessageThreadPage {
    QList<Message> data;
    bool hasMore = false;
    std::optional<SendBlock> sendBlock;

    // Reads the whole response body.
    static MessageThreadPage fromJson(const Json &body);

    bool operator==(const MessageThreadPage &) const = default;
};

// One hit of the message search.
struct MessageSearchHit {
    Message message;
    qint64 conversationId = 0;
    QString conversationTitle;

    static MessageSearchHit fromJson(const Json &json);

    bool operator==(const MessageSearchHit &) const = default;
};

} // namespace pelm

Q_DECLARE_METATYPE(pelm::ReplyPreview)
Q_DECLARE_METATYPE(pelm::ForwardedFrom)
Q_DECLARE_METATYPE(pelm::MessageReaction)
Q_DECLARE_METATYPE(pelm::Message)
Q_DECLARE_METATYPE(pelm::Conversation)
