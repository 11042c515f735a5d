#pragma once

#include "core/models/message.h"
#include "core/network/api_client.h"
#include "core/network/upload_file.h"

#include <QList>
#include <QString>

#include <optional>

namespace pelm {

// A message on its way to the service, as the one who sends it built it.
// Every message goes as one multipart form (toForm), whatever it carries.
struct OutgoingMessage {
    // As typed; the form trims it.
    QString body;
    // In the order the user sees them.
    QList<UploadFile> attachments;
    std::optional<UploadFile> voice;
    // Whole seconds; 1 when a voice message comes without its length.
    std::optional<qint64> voiceSeconds;
    std::optional<qint64> replyToId;
    QList<qint64> forwardIds;
    std::optional<qint64> sharedPostId;

    static OutgoingMessage text(const QString &body) { return {.body = body}; }
    static OutgoingMessage forward(qint64 messageId) { return {.forwardIds = {messageId}}; }
    static OutgoingMessage sharePost(qint64 postId) { return {.sharedPostId = postId}; }

    // Nothing to send: a reply target or a voice length alone is no message.
    bool isEmpty() const;

    // The text fields first (body, reply_to_id, forward_message_ids[],
    // shared_post_id, voice_seconds), then the files (attachments[], voice);
    // each file's type is looked up from its name. Built anew for every
    // request, so the files are read from disk as the body goes out.
    MultipartForm toForm() const;

    bool operator==(const OutgoingMessage &) const = default;
};

// What one send created, in the service's order.
struct SentMessages {
    QList<Message> messages;

    // "messages" when it holds any, else the one message under "data",
    // else nothing.
    static SentMessages fromJson(const Json &body);

    // The last message created; none when the service named none.
    std::optional<Message> last() const;

    bool operator==(const SentMessages &) const = default;
};

} // namespace pelm
