/*
 * Turns an outgoing message into the fields and file parts of one request, and reads the created
 * messages back out of the answer.
 */
#include "features/messages/data/outgoing_message.h"

#include "core/models/json_utils.h"

namespace pelm {

bool OutgoingMessage::isEmpty() const
{
    // A body of spaces alone counts as empty, in step with toForm(), which would leave it out.
    return body.trimmed().isEmpty() && attachments.isEmpty() && !voice && forwardIds.isEmpty() && !sharedPostId;
}

MultipartForm OutgoingMessage::toForm() const
{
    MultipartForm form;
    const QString text = body.trimmed();
    if (!text.isEmpty())
        form.fields.append({QStringLiteral("body"), text});
    if (replyToId)
        form.fields.append({QStringLiteral("reply_to_id"), QString::number(*replyToId)});
    // One field per id under the same name, in list order: ids 4 and 9 give two fields, not one
    // joined value.
    for (const qint64 id : forwardIds)
        form.fields.append({QStringLiteral("forward_message_ids[]"), QString::number(id)});
    if (sharedPostId)
        form.fields.append({QStringLiteral("shared_post_id"), QString::number(*sharedPostId)});
    // A length set without a voice is not sent.
    if (voice)
        form.fields.append({QStringLiteral("voice_seconds"), QString::number(voiceSeconds.value_or(1))});
    for (const UploadFile &file : attachments)
        form.files.append(file.part(QStringLiteral("attachments[]")));
    if (voice)
        form.files.append(voice->part(QStringLiteral("voice")));
    return form;
}

SentMessages SentMessages::fromJson(const Json &body)
{
    SentMessages sent;
    sent.messages = parseList(field::at(body, "messages"), [](const Json &m) { return Message::fromJson(m); });
    if (sent.messages.isEmpty()) {
        // Read only when the list came out empty, and taken only when it is an object: a null or
        // an array here leaves the result empty.
        const Json &data = field::at(body, "data");
        if (data.is_object())
            sent.messages.append(Message::fromJson(data));
    }
    return sent;
}

std::optional<Message> SentMessages::last() const
{
    if (messages.isEmpty())
        return std::nullopt;
    return messages.last();
}

} // namespace pelm
