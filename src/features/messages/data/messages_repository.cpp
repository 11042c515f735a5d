/*
 * Turns each action on conversations and messages into one HTTP request and reads the JSON answer
 * into a model. The helpers at the top build the paths and unwrap the answers, so the methods
 * differ mainly in verb, path and body. The methods change no member and need no order among
 * themselves; keeping lists and badges current is left to the caller. Failures pass through to
 * whoever awaits the job, except that conversationWith() turns a missing conversation into an
 * empty result. The provider at the end ties the repository to its container's API client.
 */
#include "features/messages/data/messages_repository.h"

#include "core/models/json_utils.h"
#include "core/network/answer_readers.h"
#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/providers/root_providers.h"

namespace pelm {

namespace {

// The tail brings its own leading slash: id 12 with "/read" gives "/conversations/12/read", and
// without a tail the path is the conversation itself.
QString conversationPath(qint64 id, QLatin1String tail = QLatin1String())
{
    return QStringLiteral("/conversations/") + pathSegment(id) + tail;
}

QString messagePath(qint64 id, QLatin1String tail = QLatin1String())
{
    return QStringLiteral("/messages/") + pathSegment(id) + tail;
}

QString userPath(const QString &username, QLatin1String tail)
{
    return QStringLiteral("/users/") + pathSegment(username) + tail;
}

Conversation conversationOf(const ApiResponse &response)
{
    return Conversation::fromJson(dataObject(response.data));
}

Message messageOf(const ApiResponse &response)
{
    return Message::fromJson(dataObject(response.data));
}

// A send and a page of the thread are nothing without their answer.
const Json &requiredBody(const ApiResponse &response)
{
    // Throwing here keeps an empty or odd answer from passing for a page without messages or a
    // send that produced none.
    if (!response.data.is_object())
        throw FormatError("the answer has no body");
    return response.data;
}

// {"for_all": 1} for everyone; the service wants an empty object, not an
// absent body, otherwise.
Json forAllBody(bool forAll)
{
    return forAll ? Json{{"for_all", 1}} : Json::object();
}

// A value parseInt() cannot read counts as 0, so callers cannot tell it from a real zero.
int counterOf(const ApiResponse &response, const char *key)
{
    return int(parseInt(field::at(response.data, key)).value_or(0));
}

} // namespace

Job<Paginated<Conversation>> MessagesRepository::conversations(bool archived, int page)
{
    QueryParams query{{QStringLiteral("page"), page}};
    // The parameter is left out for the main list, not sent as 0.
    if (archived)
        query.append({QStringLiteral("archived"), 1});
    const auto response = co_await m_api.get(QStringLiteral("/conversations"), query);
    co_return Paginated<Conversation>::fromJson(response.data, &Conversation::fromJson);
}

Job<int> MessagesRepository::unreadCount()
{
    const auto response = co_await m_api.get(QStringLiteral("/conversations/unread-count"));
    co_return counterOf(response, "count");
}

Job<Conversation> MessagesRepository::show(qint64 id)
{
    co_return conversationOf(co_await m_api.get(conversationPath(id)));
}

// An empty result means the two have no conversation yet, which is an ordinary state for a chat
// opened from a profile. Other service errors are rethrown unchanged.
Job<std::optional<Conversation>> MessagesRepository::conversationWith(QString username)
{
    ApiResponse response;
    try {
        response = co_await m_api.get(userPath(username, QLatin1String("/conversation")));
    } catch (const ApiException &error) {
        if (error.isNoConversation())
            co_return std::nullopt;
        throw;
    }
    // Read outside the try block, so that only the request itself can lead to the empty result.
    co_return conversationOf(response);
}

// With beforeId it pages back, with afterId it catches up, and with neither it asks by limit
// alone. Nothing here keeps the two ids apart: if both are given, both are sent.
Job<MessageThreadPage> MessagesRepository::thread(qint64 id, int limit, std::optional<qint64> beforeId,
                                                  std::optional<qint64> afterId)
{
    QueryParams query;
    if (beforeId)
        query.append({QStringLiteral("before_id"), *beforeId});
    if (afterId)
        query.append({QStringLiteral("after_id"), *afterId});
    query.append({QStringLiteral("limit"), limit});
    const auto response = co_await m_api.get(conversationPath(id, QLatin1String("/messages")), query);
    co_return MessageThreadPage::fromJson(requiredBody(response));
}

// Gives back the unread total over the conversations as the answer states it, so a badge can be
// set without a second request to unreadCount().
Job<int> MessagesRepository::markRead(qint64 id)
{
    const auto response = co_await m_api.post(conversationPath(id, QLatin1String("/read")), Json::object());
    co_return counterOf(response, "total_unread");
}

Job<Conversation> MessagesRepository::create(QString title, QList<qint64> userIds)
{
    Json body = Json::object();
    // A title of blanks leaves the key out altogether, while "  Trip " is sent as "Trip".
    if (const QString trimmed = title.trimmed(); !trimmed.isEmpty())
        body["title"] = trimmed.toStdString();
    // Made an array from the start, so that an empty list of users goes out as [] and not as null.
    Json ids = Json::array();
    for (const qint64 id : userIds)
        ids.push_back(id);
    body["user_ids"] = ids;
    co_return conversationOf(co_await m_api.post(QStringLiteral("/conversations"), body));
}

Job<SentMessages> MessagesRepository::send(qint64 conversationId, OutgoingMessage message)
{
    const auto response = co_await m_api.post(conversationPath(conversationId, QLatin1String("/messages")),
                                              message.toForm());
    co_return SentMessages::fromJson(requiredBody(response));
}

// Needs no conversation id, so it serves a first message to someone. The answer has the same form
// as that of send().
Job<SentMessages> MessagesRepository::sendToUser(QString username, OutgoingMessage message)
{
    const auto response = co_await m_api.post(userPath(username, QLatin1String("/messages")), message.toForm());
    co_return SentMessages::fromJson(requiredBody(response));
}

Job<Message> MessagesRepository::edit(qint64 messageId, QString body)
{
    // Only the blanks around the text go; those inside it, line breaks included, are sent as
    // typed.
    const Json json{{"body", body.trimmed().toStdString()}};
    co_return messageOf(co_await m_api.patch(messagePath(messageId), json));
}

Job<Message> MessagesRepository::react(qint64 messageId, QString emoji)
{
    const Json json{{"emoji", emoji.toStdString()}};
    co_return messageOf(co_await m_api.post(messagePath(messageId, QLatin1String("/reactions")), json));
}

// Names the message alone, without an emoji, as a user has at most one reaction on it.
Job<Message> MessagesRepository::unreact(qint64 messageId)
{
    co_return messageOf(co_await m_api.del(messagePath(messageId, QLatin1String("/reactions"))));
}

// Reports go to a path of their own, not under the message, so the body carries the id together
// with the kind "message".
Job<void> MessagesRepository::report(qint64 messageId, QString reason)
{
    co_await m_api.post(QStringLiteral("/reports"), reportBody(messageId, reason, QStringLiteral("message")));
}

Job<void> MessagesRepository::deleteMessage(qint64 messageId, bool forAll)
{
    // The body goes along in both cases, as an empty object when the message is deleted for the
    // user alone.
    co_await m_api.del(messagePath(messageId), forAllBody(forAll));
}

// The path names the conversation and the body the message. The updated conversation comes back,
// so the caller can show the pin without fetching again.
Job<Conversation> MessagesRepository::pin(qint64 conversationId, qint64 messageId)
{
    const Json json{{"message_id", messageId}};
    co_return conversationOf(co_await m_api.post(conversationPath(conversationId, QLatin1String("/pin")), json));
}

Job<Conversation> MessagesRepository::unpin(qint64 conversationId)
{
    co_return conversationOf(co_await m_api.del(conversationPath(conversationId, QLatin1String("/pin"))));
}

Job<Conversation> MessagesRepository::rename(qint64 conversationId, QString title)
{
    // Unlike in create(), the title is always part of the body, since it is the one thing this
    // request changes.
    const Json json{{"title", title.trimmed().toStdString()}};
    co_return conversationOf(co_await m_api.patch(conversationPath(conversationId), json));
}

// The answer is not read: the job ends when the request has succeeded, and the caller empties what
// it holds itself.
Job<void> MessagesRepository::clear(qint64 conversationId)
{
    co_await m_api.post(conversationPath(conversationId, QLatin1String("/clear")));
}

Job<void> MessagesRepository::deleteConversation(qint64 conversationId, bool forAll)
{
    co_await m_api.del(conversationPath(conversationId), forAllBody(forAll));
}

// One path serves both directions: POST archives and DELETE brings the conversation back. The flag
// is the state wanted, not a toggle, so the caller must know which one it asks for.
Job<void> MessagesRepository::archive(qint64 conversationId, bool archived)
{
    const QString path = conversationPath(conversationId, QLatin1String("/archive"));
    if (archived)
        co_await m_api.post(path);
    else
        co_await m_api.del(path);
}

// Works as archive() does: POST mutes, DELETE lifts it.
Job<void> MessagesRepository::mute(qint64 conversationId, bool muted)
{
    const QString path = conversationPath(conversationId, QLatin1String("/mute"));
    if (muted)
        co_await m_api.post(path);
    else
        co_await m_api.del(path);
}

// Searches one conversation and returns its messages as a plain list; no page or limit is sent.
Job<QList<Message>> MessagesRepository::search(qint64 conversationId, QString q)
{
    const QueryParams query{{QStringLiteral("q"), q.trimmed()}};
    const auto response = co_await m_api.get(conversationPath(conversationId, QLatin1String("/messages/search")), query);
    co_return field::list(response.data, "data", [](const Json &m) { return Message::fromJson(m); });
}

// Searches across conversations, so it returns hits of a type of their own instead of bare
// messages.
Job<QList<MessageSearchHit>> MessagesRepository::searchAll(QString q)
{
    const QueryParams query{{QStringLiteral("q"), q.trimmed()}};
    const auto response = co_await m_api.get(QStringLiteral("/conversations/search"), query);
    co_return field::list(response.data, "data", &MessageSearchHit::fromJson);
}

Job<Conversation> MessagesRepository::addMember(qint64 conversationId, qint64 userId)
{
    const Json json{{"user_id", userId}};
    co_return conversationOf(co_await m_api.post(conversationPath(conversationId, QLatin1String("/members")), json));
}

// Takes the user name where addMember() takes the id, because the name is the last segment of the
// path.
Job<std::optional<Conversation>> MessagesRepository::removeMember(qint64 conversationId, QString username)
{
    const auto response = co_await m_api.del(conversationPath(conversationId, QLatin1String("/members/"))
                                             + pathSegment(username));
    const Json &data = field::at(response.data, "data");
    // A successful answer need not carry a conversation. The empty result then means the removal
    // went through but there is no record to show; a failed request throws instead.
    if (!data.is_object())
        co_return std::nullopt;
    co_return Conversation::fromJson(data);
}

// The client is read from the same container that asks for the repository, so both share one
// session's setup.
const Provider<MessagesRepository> messagesRepositoryProvider{
    "messagesRepository",
    [](ProviderContainer &c) { return std::make_unique<MessagesRepository>(c.read(apiClientProvider)); }};

} // namespace pelm
