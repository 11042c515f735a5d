/*
 * Turns one conversation record into the finished texts and flags that a list row draws. The
 * two-argument `of` does the work, with the present moment passed in; the one-argument form
 * supplies the current local time, and the QML singleton unwraps a QVariant before calling that
 * form. Nothing is kept between calls, so a row is worked out afresh from the record each time.
 */
#include "features/messages/presentation/conversation_row.h"

#include "core/utils/text_format.h"
#include "features/messages/presentation/message_texts.h"

#include <QStringList>

namespace pelm {

std::optional<QDateTime> ConversationRow::timeOf(const Conversation &conversation)
{
    if (conversation.latestMessage && conversation.latestMessage->createdAt)
        return conversation.latestMessage->createdAt;
    return conversation.lastMessageAt;
}

std::optional<QString> ConversationRow::senderFirstName(const Conversation &conversation)
{
    const std::optional<Message> &latest = conversation.latestMessage;
    if (!conversation.isGroup || !latest || latest->isMine || !latest->sender)
        return std::nullopt;
    const User &sender = *latest->sender;
    if (sender.firstName && !sender.firstName->trimmed().isEmpty())
        return sender.firstName->trimmed();
    // SectionSkipEmpty makes a run of spaces count as one break, so "ab  cd" gives "ab". A name of
    // spaces only ends as nullopt, which leaves the row without a prefix.
    const QString first = sender.name.trimmed().section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    if (first.isEmpty())
        return std::nullopt;
    return first;
}

ConversationRow ConversationRow::of(const Conversation &conversation, const QDateTime &now)
{
    ConversationRow row;
    row.unread = conversation.unreadCount > 0;
    row.online = !conversation.isGroup && conversation.peer && conversation.peer->isOnline;
    row.avatarSeed = double(conversation.peer ? conversation.peer->id : conversation.id);
    row.avatarUrl = conversation.peer ? conversation.peer->avatarUrlOrEmpty() : QString();
    if (const auto time = timeOf(conversation))
        row.time = shortTime(*time, now);
    if (!conversation.latestMessage) {
        row.preview = QStringLiteral("Нет сообщений");
    } else {
        const Message &latest = *conversation.latestMessage;
        row.preview = latest.previewText();
        if (latest.isMine) {
            row.prefix = QStringLiteral("Вы: ");
            row.ownPrefix = true;
        } else if (const auto name = senderFirstName(conversation)) {
            row.prefix = *name + QStringLiteral(": ");
        }
    }

    // Missing parts are left out instead of joined empty, so no stray commas are read. An own
    // message with the preview "ok" under the title "A" at "12:30" gives "A, Вы: ok, 12:30".
    QStringList spoken{conversation.title, row.prefix + row.preview};
    if (!row.time.isEmpty())
        spoken << row.time;
    if (row.unread) {
        spoken << plural(conversation.unreadCount, QStringLiteral("непрочитанное"), QStringLiteral("непрочитанных"),
                         QStringLiteral("непрочитанных"));
    }
    if (conversation.isMuted)
        spoken << QStringLiteral("без звука");
    row.accessibleName = spoken.join(QStringLiteral(", "));
    return row;
}

ConversationRow ConversationRow::of(const Conversation &conversation)
{
    return of(conversation, QDateTime::currentDateTime());
}

ConversationRow ConversationRows::of(const QVariant &conversation)
{
    // A value that holds no conversation gives a default row: empty texts, flags off, seed 0.
    if (!conversation.canConvert<Conversation>())
        return {};
    return ConversationRow::of(conversation.value<Conversation>());
}

} // namespace pelm
