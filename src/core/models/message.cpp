/*
 * Builds messages, conversations, thread pages and search hits from JSON, and derives from them
 * what a view shows, such as a one-line preview or an initial. The page, hit and conversation
 * readers all go through Message::fromJson, which in turn reads the sender, quote, forward origin,
 * attachments and reactions. The copyWith methods return an altered copy and leave the original as
 * it was. The attachment filters scan the list again at each call, so their results follow the
 * current attachments.
 */
#include "core/models/message.h"

#include <QHash>

#include <algorithm>

namespace pelm {

namespace {

// One row of the table that code() and byCode() both walk. A new SendBlock value needs a row here,
// or it has no code and cannot be recognised.
struct SendBlockCode {
    SendBlock::Value value;
    const char *code;
};

// In the order lookups search them.
constexpr SendBlockCode sendBlockCodes[] = {
    {SendBlock::blockedByMe, "blocked_by_me"},
    {SendBlock::blockedByThem, "blocked_by_them"},
    {SendBlock::messagesRestricted, "messages_restricted"},
    {SendBlock::muted, "muted"},
};

// Keeps the order of the source list, which previewText() relies on when it takes the first file
// or link.
template<class Predicate>
QList<Attachment> attachmentsWhere(const QList<Attachment> &attachments, Predicate &&predicate)
{
    QList<Attachment> out;
    std::copy_if(attachments.cbegin(), attachments.cend(), std::back_inserter(out), predicate);
    return out;
}

} // namespace

QString SendBlock::code() const
{
    for (const auto &entry : sendBlockCodes) {
        if (entry.value == m_value)
            return QString::fromLatin1(entry.code);
    }
    // Reached only by a value without a row in the table.
    return QString();
}

std::optional<SendBlock> SendBlock::byCode(const std::optional<QString> &code)
{
    if (!code)
        return std::nullopt;
    for (const auto &entry : sendBlockCodes) {
        // The comparison is case-sensitive: "muted" matches, "Muted" does not.
        if (*code == QLatin1String(entry.code))
            return SendBlock(entry.value);
    }
    return std::nullopt;
}

ReplyPreview ReplyPreview::fromJson(const Json &json)
{
    ReplyPreview r;
    r.id = field::lenientInt(json, "id", 0);
    r.senderName = field::text(json, "sender_name");
    r.body = field::text(json, "body");
    return r;
}

ForwardedFrom ForwardedFrom::fromJson(const Json &json)
{
    return {field::text(json, "name", QString())};
}

MessageReaction MessageReaction::fromJson(const Json &json)
{
    MessageReaction r;
    r.emoji = field::text(json, "emoji", QString());
    r.count = field::lenientInt(json, "count", 0);
    r.mine = field::flag(json, "mine");
    return r;
}

Message Message::fromJson(const Json &json)
{
    using namespace field;
    Message m;
    m.id = lenientInt(json, "id", 0);
    m.conversationId = lenientInt(json, "conversation_id", 0);
    m.senderId = lenientInt(json, "sender_id", 0);
    m.body = text(json, "body");
    m.sender = nested(json, "sender", &User::fromJson);
    // Without a fallback argument lenientInt gives an optional, so none stays distinct from an id
    // of 0.
    m.replyToId = lenientInt(json, "reply_to_id");
    // Read independently of replyToId. hasReply() looks at this record alone, so a message can
    // have a replyToId and still report no reply.
    m.replyTo = nested(json, "reply_to", &ReplyPreview::fromJson);
    m.forwardedFromId = lenientInt(json, "forwarded_from_id");
    m.forwardedFrom = nested(json, "forwarded_from", &ForwardedFrom::fromJson);
    m.sharedPostId = lenientInt(json, "shared_post_id");
    m.attachments = list(json, "attachments", &Attachment::fromJson);
    m.reactions = list(json, "reactions", &MessageReaction::fromJson);
    m.isMine = flag(json, "is_mine");
    m.isEdited = flag(json, "is_edited");
    m.editedAt = date(json, "edited_at");
    m.readAt = date(json, "read_at");
    m.isRead = flag(json, "is_read");
    // A "can" that is not an object grants nothing.
    const Json &can = at(json, "can");
    m.canEdit = flag(can, "edit");
    m.canDeleteForAll = flag(can, "delete_for_all");
    m.createdAt = date(json, "created_at");
    return m;
}

Message Message::copyWith(const QList<MessageReaction> &newReactions) const
{
    Message m = *this;
    m.reactions = newReactions;
    return m;
}

QList<Attachment> Message::images() const
{
    return attachmentsWhere(attachments, [](const Attachment &a) { return a.isImage(); });
}

QList<Attachment> Message::files() const
{
    // One predicate for both kinds keeps the list order and adds an attachment once even if both
    // tests hold.
    return attachmentsWhere(attachments, [](const Attachment &a) { return a.isDocument() || a.isVideo; });
}

QList<Attachment> Message::links() const
{
    return attachmentsWhere(attachments, [](const Attachment &a) { return a.isLink(); });
}

std::optional<Attachment> Message::voice() const
{
    for (const Attachment &a : attachments) {
        if (a.isAudio)
            return a;
    }
    return std::nullopt;
}

// Takes the first reaction marked as the user's own. The result has a value even if that emoji is
// an empty string, a difference myReactionOrEmpty() drops.
std::optional<QString> Message::myReaction() const
{
    for (const MessageReaction &r : reactions) {
        if (r.mine)
            return r.emoji;
    }
    return std::nullopt;
}

bool Message::hasText() const
{
    // A body of spaces or line breaks counts as no text, so previewText() goes on to the
    // attachments.
    return body && !body->trimmed().isEmpty();
}

// The first kind of content found decides, so the order of the checks is the priority. A blank
// body with one image and one document gives "Фото"; three images give "Фото (3)".
QString Message::previewText() const
{
    if (hasText())
        return body->trimmed();
    if (isVoice())
        return QStringLiteral("Голосовое сообщение");
    const QList<Attachment> imageList = images();
    if (imageList.size() == 1)
        return QStringLiteral("Фото");
    if (imageList.size() > 1)
        return QStringLiteral("Фото (%1)").arg(imageList.size());
    // The fallback word replaces an absent name; a name that is present but empty is returned as
    // it is.
    const QList<Attachment> fileList = files();
    if (!fileList.isEmpty())
        return fileList.first().name.value_or(QStringLiteral("Файл"));
    // Tests for presence, not for a non-zero id. A shared post comes before links, so a message
    // with both shows "Запись".
    if (sharedPostId)
        return QStringLiteral("Запись");
    const QList<Attachment> linkList = links();
    if (linkList.isEmpty())
        return QStringLiteral("Сообщение");
    const Attachment &link = linkList.first();
    if (link.title)
        return *link.title;
    if (link.url)
        return *link.url;
    return QStringLiteral("Ссылка");
}

Conversation Conversation::fromJson(const Json &json)
{
    using namespace field;
    Conversation c;
    c.id = lenientInt(json, "id", 0);
    c.isGroup = flag(json, "is_group");
    c.title = text(json, "title", QString());
    // "unread" counts only when "unread_count" gives none. With "unread_count" 0 and "unread" 5
    // the result is 0.
    c.unreadCount = lenientInt(json, "unread_count").value_or(lenientInt(json, "unread", 0));
    c.latestMessage = nested(json, "latest_message", &Message::fromJson);
    c.peer = nested(json, "peer", &User::fromJson);
    c.isMuted = flag(json, "is_muted");
    c.isArchived = flag(json, "is_archived");
    c.ownerId = lenientInt(json, "owner_id");
    c.participantsCount = lenientInt(json, "participants_count", 0);
    c.pinnedMessageId = lenientInt(json, "pinned_message_id");
    c.webUrl = text(json, "web_url");
    c.lastMessageAt = date(json, "last_message_at");
    c.updatedAt = date(json, "updated_at");
    // Present-but-null still says something: the user may not write.
    if (has(json, "can_message"))
        c.canMessage = flag(json, "can_message");
    c.sendBlock = SendBlock::byCode(text(json, "send_block"));
    // Keeps an empty list apart from no list: [] gives a value holding no users, anything but an
    // array leaves none.
    if (at(json, "participants").is_array())
        c.participants = list(json, "participants", &User::fromJson);
    c.pinnedMessage = nested(json, "pinned_message", &Message::fromJson);
    return c;
}

// An unset change means "keep", so this method cannot clear the latest message.
Conversation Conversation::copyWith(const Changes &changes) const
{
    Conversation c = *this;
    if (changes.isArchived)
        c.isArchived = *changes.isArchived;
    if (changes.isMuted)
        c.isMuted = *changes.isMuted;
    if (changes.latestMessage) {
        c.latestMessage = changes.latestMessage;
        // Taken without comparing it to the previous time. A message with no creation time leaves
        // lastMessageAt unchanged.
        if (changes.latestMessage->createdAt)
            c.lastMessageAt = changes.latestMessage->createdAt;
    }
    if (changes.unreadCount)
        c.unreadCount = *changes.unreadCount;
    return c;
}

QString Conversation::initial() const
{
    // Goes by the presence of a peer, not by isGroup, so a dialogue without a peer record falls
    // back to its title.
    if (peer)
        return peer->initial();
    // A whole grapheme, so a title that opens with an emoji keeps the whole emoji.
    return firstGraphemeUpper(title);
}

MessageThreadPage MessageThreadPage::fromJson(const Json &body)
{
    MessageThreadPage page;
    page.data = field::list(body, "data", &Message::fromJson);
    // Every message carries its sender's record; a page of one person's
    // messages keeps one copy of it.
    QHash<qint64, SharedRecord<User>> senders;
    // Iterates by non-const reference so that sharing changes the messages in the page itself.
    // With sender ids 7, 9, 7 the map ends with two records, and the third message is offered the
    // first one's.
    for (Message &message : page.data) {
        if (!message.sender)
            continue;
        // The key is the id inside the sender record, not the message's senderId.
        const auto known = senders.constFind(message.sender->id);
        if (known == senders.constEnd())
            senders.insert(message.sender->id, message.sender);
        else
            message.sender.shareEqual(*known);
    }
    const Json &meta = field::at(body, "meta");
    page.hasMore = field::flag(meta, "has_more");
    page.sendBlock = SendBlock::byCode(field::text(meta, "send_block"));
    return page;
}

MessageSearchHit MessageSearchHit::fromJson(const Json &json)
{
    MessageSearchHit hit;
    const Json &message = field::at(json, "message");
    // Anything but an object is replaced by an empty one, so a hit still carries a message, with
    // defaults such as id 0.
    hit.message = Message::fromJson(message.is_object() ? message : Json::object());
    hit.conversationId = field::lenientInt(json, "conversation_id", 0);
    hit.conversationTitle = field::text(json, "conversation_title", QString());
    return hit;
}

} // namespace pelm
