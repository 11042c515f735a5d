/*
 * Plays a private messaging service in memory: conversations, messages, reactions, search, sending
 * and attachment files, answered as JSON for the signed-in viewer. Each viewer gets an inbox of
 * their own, seeded on their first request and changed by later ones. A request passes sign-in,
 * the inbox lookup and a possible new arrival before its handler runs with a Scope and answers
 * through the JSON builders. Lookups, read marks and paging lean on message ids that ascend within
 * a conversation, so new messages are numbered from one shared counter and appended at the end.
 */
#include "support/fake_messages.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>

namespace pelm::testing {

namespace {

// Conversations a page of the list. The seed puts 18 outside the archive, which makes two pages.
constexpr int kPerPage = 15;
// Used when a thread request names no limit, or one that is not above 0.
constexpr int kDefaultLimit = 40;
constexpr int kMaxLimit = 100;
// Caps the search in one conversation as well as the merged search over all of them.
constexpr int kMaxFound = 50;
constexpr qint64 kArrivalSeconds = 20;
// Who writes to the viewer while the client polls.
constexpr qint64 kMaria = 101;
// A post of the feed's seed, shared into the conversation with maria.
constexpr qint64 kSharedPostId = 120;

// Includes the variation selector U+FE0F. Reactions are grouped by comparing strings, so a bare
// U+2764 would be counted as another emoji.
const QString kHeart = QStringLiteral("\u2764\uFE0F");
const QString kThumbsUp = QStringLiteral("👍");

std::string str(const QString &text)
{
    return text.toStdString();
}

qint64 nowSecs()
{
    return QDateTime::currentSecsSinceEpoch();
}

// UTC in ISO form, with a Z at the end: 0 gives 1970-01-01T00:00:00Z.
QString when(qint64 secs)
{
    return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC).toString(Qt::ISODate);
}

// Addresses in answers are built on the host the client asked for; without a Host header the
// loopback address stands in.
QString origin(const LoggedRequest &r)
{
    const QByteArray host = r.header("host");
    return QStringLiteral("http://") + QString::fromLatin1(host.isEmpty() ? QByteArray("127.0.0.1") : host);
}

// The path starts with a slash, so section 0 is empty and the index is shifted by one: in
// /conversations/7/messages, index 1 gives 7. A segment that is not there comes back empty, which
// toLongLong() turns into 0, an id no record has.
QString segment(const LoggedRequest &r, int index)
{
    return QUrl::fromPercentEncoding(r.path.section(QLatin1Char('/'), index + 1, index + 1).toUtf8());
}

// Anything but a JSON object becomes an empty object, so callers can use contains() and at()
// without checking the type first.
Json bodyOf(const LoggedRequest &r)
{
    return r.json && r.json->is_object() ? *r.json : Json::object();
}

// A missing key and a value of another type both give an empty string, so handlers treat them
// alike.
QString textOf(const Json &body, const char *key)
{
    return body.contains(key) && body.at(key).is_string() ? QString::fromStdString(body.at(key).get<std::string>())
                                                          : QString();
}

// Accepts a whole number or a string holding one. Everything else, a fraction included, gives 0,
// which no lookup finds.
qint64 numberOf(const Json &body, const char *key)
{
    if (!body.contains(key))
        return 0;
    const Json &value = body.at(key);
    if (value.is_number_integer())
        return value.get<qint64>();
    return value.is_string() ? QString::fromStdString(value.get<std::string>()).toLongLong() : 0;
}

// "for_all" as the client sends it: 1, or true from older clients.
bool forEveryone(const LoggedRequest &r)
{
    const Json body = bodyOf(r);
    // A JSON number and a JSON boolean do not compare equal, so both forms need their own test; a
    // string holding 1 does not count.
    return body.contains("for_all") && (body.at("for_all") == 1 || body.at("for_all") == true);
}

// Values of a repeated form field in the order sent. Parts with a file name are uploads and are
// left out.
QStringList fieldsNamed(const LoggedRequest &r, const QString &name)
{
    QStringList out;
    for (const MultipartPart &part : r.parts) {
        if (part.name == name && part.fileName.isEmpty())
            out << QString::fromUtf8(part.data);
    }
    return out;
}

// The code key is left out altogether when none is given, rather than sent as null.
FakeResponse refusal(int status, const char *message, const char *code = nullptr)
{
    Json body{{"message", message}};
    if (code)
        body["code"] = code;
    return FakeResponse::withStatus(status, body);
}

// The answer to a failed validation: the message stands at the top and again under the field it
// belongs to.
FakeResponse invalid(const char *field, const char *message)
{
    return FakeResponse::withStatus(422, Json{{"message", message}, {"errors", {{field, {message}}}}});
}

FakeResponse conversationMissing()
{
    return refusal(404, "Беседа не найдена.");
}

FakeResponse messageMissing()
{
    return refusal(404, "Сообщение не найдено.");
}

FakeResponse userMissing()
{
    return refusal(404, "Пользователь не найден.");
}

FakeResponse emptyMessage()
{
    return refusal(422, "Сообщение пустое.");
}

FakeResponse noContent()
{
    return FakeResponse::withStatus(204);
}

// ---- people

struct Person {
    qint64 id = 0;
    QString name;
    QString username;
    // Entries in people() are filled by position, so these flags must keep their order: false,
    // true, false there means not a friend, has blocked the viewer, takes no messages.
    bool friends = false;
    bool hasBlockedMe = false;
    bool canMessage = true;
    // The name of a seeded picture served under "/storage/posts/".
    QString avatar;
};

const QList<Person> &people()
{
    static const QList<Person> all{
        {101, QStringLiteral("Мария Иванова"), QStringLiteral("maria"), true},
        {102, QStringLiteral("Дмитрий Ковалёв"), QStringLiteral("dima")},
        {103, QStringLiteral("Ольга Петрова"), QStringLiteral("olga"), true},
        {104, QStringLiteral("Назойливый Сосед"), QStringLiteral("neighbour")},
        {105, QStringLiteral("Магазин Скидок"), QStringLiteral("discounts")},
        {106, QStringLiteral("Пётр Соколов"), QStringLiteral("petr")},
        {107, QStringLiteral("Игорь Блоков"), QStringLiteral("igor"), false, true, false},
        // Takes messages from friends only.
        {108, QStringLiteral("Светлана Тихая"), QStringLiteral("sveta"), false, false, false},
        // Friends met only in the friend pickers.
        {109, QStringLiteral("Екатерина Волкова"), QStringLiteral("kate"), true, false, true, QStringLiteral("avatar-kate.png")},
        {110, QStringLiteral("Алексей Морозов"), QStringLiteral("alexey"), true, false, true, QStringLiteral("avatar-alexey.png")},
        {111, QStringLiteral("Наталья Белова"), QStringLiteral("natasha"), true},
        // An account that never chose a user name.
        {112, QStringLiteral("Гость Без Ника"), QString(), true},
    };
    return all;
}

// The viewer's friends, in the order the service lists them, and how long
// ago each was last seen (0: online now).
struct FriendSeed {
    qint64 id;
    // Counted back from the request, so 60 * 26 is 26 hours before it, and the time sent moves on
    // with the clock.
    qint64 seenMinutesAgo;
};

const QList<FriendSeed> &friendSeeds()
{
    static const QList<FriendSeed> all{
        {101, 0}, {102, 35}, {103, 60 * 26}, {106, 0}, {107, 60 * 24 * 9},
        {109, 0}, {110, 5}, {111, 60 * 3}, {112, 60 * 24 * 40},
    };
    return all;
}

// The result points into the static list, so it stays valid for as long as the program runs; null
// means the id was not seeded. The viewer is not looked for here, which personOf() does.
const Person *personById(qint64 id)
{
    for (const Person &person : people()) {
        if (person.id == id)
            return &person;
    }
    return nullptr;
}

const Person *personByName(const QString &username)
{
    for (const Person &person : people()) {
        if (person.username == username)
            return &person;
    }
    return nullptr;
}

// Why the viewer cannot write to `person`, as the service's code; empty when
// they can. `blocked`: the user names the viewer has blocked.
QString blockOf(const Person &person, const QSet<QString> &blocked)
{
    // The order decides which reason wins. The viewer's own block comes first; then a person who
    // has blocked the viewer and also takes no messages, such as 107, is reported as
    // blocked_by_them and not as restricted.
    if (blocked.contains(person.username))
        return QStringLiteral("blocked_by_me");
    if (person.hasBlockedMe)
        return QStringLiteral("blocked_by_them");
    if (!person.canMessage)
        return QStringLiteral("messages_restricted");
    return {};
}

FakeResponse sendRefused(const QString &code)
{
    // Someone who blocked the viewer looks like someone who only restricted
    // who may write: the service does not tell the two apart in its text.
    if (code == QLatin1String("blocked_by_me"))
        return refusal(403, "Вы заблокировали этого пользователя.", "blocked_by_me");
    // The text is shared, but the code is passed on, so an answer still carries either
    // blocked_by_them or messages_restricted.
    return FakeResponse::withStatus(
        403, Json{{"message", "Пользователь ограничил круг лиц, которые могут ему писать."}, {"code", str(code)}});
}

// ---- what is kept

struct StoredAttachment {
    // Drawn from one counter for all inboxes, and also the key under which Inbox::files keeps the
    // bytes.
    qint64 id = 0;
    QString file; // the last segment of its address
    QString name;
    QString mime;
    qint64 size = 0;
    int width = 0;
    int height = 0;
    int duration = 0;
    bool image = false;
    bool audio = false;
    // A link preview: the address is the page's own, not a stored file.
    QString link;
    QString title;
    QString description;
};

struct Message {
    qint64 id = 0;
    // A real user id: the 0 that stands for the viewer in the seed tables is replaced before a
    // message is stored.
    qint64 senderId = 0;
    qint64 at = 0; // seconds since the epoch
    QString body;
    // 0 for none. The id is kept when the quoted message is deleted, and messageJson() then shows
    // a placeholder.
    qint64 replyToId = 0;
    qint64 forwardedFromId = 0; // the person who wrote it first
    qint64 sharedPostId = 0;
    bool edited = false;
    QList<StoredAttachment> attachments;
    QList<QPair<qint64, QString>> reactions; // who and which emoji, one a person
};

struct Conversation {
    qint64 id = 0;
    bool group = false;
    QString title;         // groups
    qint64 peerId = 0;     // one-to-one
    QList<qint64> members; // groups, the viewer included
    qint64 ownerId = 0;
    bool muted = false;
    bool archived = false;
    // 0 for none. Deleting the pinned message or clearing the conversation resets it.
    qint64 pinnedId = 0;
    // A message id and not a position, so the mark keeps its meaning when messages are deleted,
    // even the one it names.
    qint64 readUpTo = 0;     // the newest message the viewer has seen
    qint64 peerReadUpTo = 0; // the newest message the others have seen
    qint64 lastAt = 0;
    // indexOf() searches by halves and unreadOf() stops at the first seen message, so both would
    // go wrong if the ids stopped ascending. New messages may only be appended.
    QList<Message> messages; // oldest first: ids ascend
};

// A file behind an attachment: the bytes, or the name of a drawn picture.
struct StoredFile {
    QByteArray contentType;
    // Empty for a seeded picture, which has a name in the next field and is drawn when its address
    // is fetched.
    QByteArray data;
    QString picture;
};

struct Inbox {
    FeedViewer viewer;
    QMap<qint64, Conversation> conversations;
    QMap<qint64, StoredFile> files; // by attachment id
    // The seed takes ids 1 to 19. Another seeded conversation needs this raised, or openDirect()
    // would replace it by inserting under the same id.
    qint64 nextConversationId = 20;
    // When a message last arrived by itself, in seconds. It is set to the current time at seeding,
    // so the first arrival has to wait too.
    qint64 lastArrival = 0;
    int arrivals = 0;
};

struct Messaging {
    QMap<qint64, Inbox> inboxes; // by viewer id
    // Across every inbox, so that a newer message always has a larger id.
    qint64 nextMessageId = 1;
    qint64 nextAttachmentId = 1;
    // Off unless PELM_FAKE_ARRIVALS is 1; without it no message comes in unless a request sends
    // one.
    bool arrivals = false;
};

// One request's view of the service.
struct Scope {
    // A reference to the shared state, like the inbox below: what a handler changes is there for
    // the next request.
    Messaging &all;
    Inbox &inbox;
    QString origin;
    QSet<QString> blocked; // user names the viewer has blocked

    qint64 me() const { return inbox.viewer.id; }
};

// Gives a copy, so callers may hold it while the inbox changes. The viewer is checked before the
// seeded people, and an id that belongs to nobody yields a placeholder with the same id, so the
// JSON builders need no case for it.
Person personOf(const Inbox &in, qint64 id)
{
    if (id == in.viewer.id)
        return Person{in.viewer.id, in.viewer.name, in.viewer.username};
    if (const Person *person = personById(id))
        return *person;
    return Person{id, QStringLiteral("Удалённый аккаунт"), {}};
}

// Binary search, which needs ascending ids. With ids 3, 5 and 9, asking for 5 gives 1; asking for
// 6 stops at 9, which is not equal, and gives -1.
qsizetype indexOf(const Conversation &c, qint64 messageId)
{
    const auto it = std::lower_bound(c.messages.cbegin(), c.messages.cend(), messageId,
                                     [](const Message &m, qint64 id) { return m.id < id; });
    return it != c.messages.cend() && it->id == messageId ? it - c.messages.cbegin() : -1;
}

// Both are set or both are null. The message pointer leads into the conversation's list and must
// not be used after something is added to or removed from it.
struct Found {
    Conversation *conversation = nullptr;
    Message *message = nullptr;
};

// A request can name a message without its conversation, so each conversation is searched in turn.
// Ids are unique across them, so the first hit is the right one.
Found findMessage(Inbox &in, qint64 messageId)
{
    for (Conversation &c : in.conversations) {
        if (const qsizetype at = indexOf(c, messageId); at >= 0)
            return {&c, &c.messages[at]};
    }
    return {};
}

// Groups are skipped even if the person is in them. Callers look here before calling openDirect(),
// which keeps it at one direct conversation a person.
Conversation *directWith(Inbox &in, qint64 personId)
{
    for (Conversation &c : in.conversations) {
        if (!c.group && c.peerId == personId)
            return &c;
    }
    return nullptr;
}

// A group has no single peer and so gives no reason; neither does a peer who is not among the
// seeded people.
QString blockOf(const Scope &s, const Conversation &c)
{
    const Person *peer = c.group ? nullptr : personById(c.peerId);
    return peer ? blockOf(*peer, s.blocked) : QString();
}

QString titleOf(const Inbox &in, const Conversation &c)
{
    return c.group ? c.title : personOf(in, c.peerId).name;
}

// Walks back from the newest message and stops at the read mark, so with 4 unread messages out of
// 10000 it looks at 5. The viewer's own messages do not count.
int unreadOf(const Conversation &c, qint64 me)
{
    int count = 0;
    for (auto it = c.messages.crbegin(); it != c.messages.crend() && it->id > c.readUpTo; ++it)
        count += it->senderId != me ? 1 : 0;
    return count;
}

// Archived conversations are left out and muted ones are counted. A fresh seed gives 3 + 2 + 1 + 4
// + 1 + 1 = 12.
int totalUnread(const Inbox &in)
{
    int total = 0;
    for (const Conversation &c : in.conversations)
        total += c.archived ? 0 : unreadOf(c, in.viewer.id);
    return total;
}

// The one line a list, a quote or a search shows for a message without text.
QString previewOf(const Message &m)
{
    // Text comes first, then voice, then a picture, whatever the order of the attachments; after
    // that the first attachment's name, and last a shared post. A link preview has no name and
    // shows as a plain file.
    if (!m.body.trimmed().isEmpty())
        return m.body.trimmed();
    for (const StoredAttachment &a : m.attachments) {
        if (a.audio)
            return QStringLiteral("Голосовое сообщение");
    }
    for (const StoredAttachment &a : m.attachments) {
        if (a.image)
            return QStringLiteral("Фото");
    }
    if (!m.attachments.isEmpty())
        return m.attachments.first().name.isEmpty() ? QStringLiteral("Файл") : m.attachments.first().name;
    return m.sharedPostId ? QStringLiteral("Запись") : QStringLiteral("Сообщение");
}

// ---- JSON

Json userJson(const Person &p, const QString &origin = {})
{
    // The first name is what stands before the first space. A missing user name leaves its key
    // out, and the avatar needs an origin because its address is absolute.
    Json json{{"id", p.id}, {"name", str(p.name)}, {"first_name", str(p.name.section(QLatin1Char(' '), 0, 0))}};
    if (!p.username.isEmpty())
        json["username"] = str(p.username);
    if (!p.avatar.isEmpty() && !origin.isEmpty())
        json["avatar_url"] = str(origin + QStringLiteral("/storage/posts/") + p.avatar);
    return json;
}

Json relationshipJson(const Person &p, const QSet<QString> &blocked)
{
    // The viewer's own block hides the friendship. can_message comes from blockOf(), the same test
    // the sending routes use, so the flag and the refusal agree.
    const bool byMe = blocked.contains(p.username);
    return Json{{"friendship", p.friends && !byMe ? "friends" : "none"},
                {"is_blocked_by_me", byMe},
                {"has_blocked_me", p.hasBlockedMe},
                {"can_message", blockOf(p, blocked).isEmpty()}};
}

Json attachmentJson(const Scope &s, const StoredAttachment &a)
{
    // A link preview points at the page itself and carries no mime, size or name.
    if (!a.link.isEmpty())
        return Json{{"id", a.id},
                    {"type", "link"},
                    {"url", str(a.link)},
                    {"title", str(a.title)},
                    {"description", str(a.description)},
                    {"host", str(QUrl(a.link).host())}};
    // A voice message goes out as a file, with is_audio set further down. Seeded pictures report a
    // size of 0, as their bytes do not exist until they are drawn.
    Json json{{"id", a.id},
              {"type", a.image ? "image" : "file"},
              {"url", str(s.origin + QStringLiteral("/files/messages/") + a.file)},
              {"mime", str(a.mime)},
              {"size", a.size}};
    if (!a.name.isEmpty())
        json["name"] = str(a.name);
    if (a.image) {
        json["width"] = a.width;
        json["height"] = a.height;
    }
    if (a.audio) {
        json["is_audio"] = true;
        json["duration"] = a.duration;
    }
    return json;
}

// One entry per emoji, in the order the emoji were first chosen.
Json reactionsJson(const Message &m, qint64 me)
{
    // QMap sorts by key, so the order of first choice is kept apart in this list. Three people
    // with the same emoji, one of them the viewer, give one entry with count 3 and mine true.
    QStringList order;
    QMap<QString, QPair<int, bool>> counts;
    for (const auto &[who, emoji] : m.reactions) {
        if (!order.contains(emoji))
            order << emoji;
        auto &[count, mine] = counts[emoji];
        ++count;
        mine = mine || who == me;
    }
    Json out = Json::array();
    for (const QString &emoji : order)
        out.push_back({{"emoji", str(emoji)}, {"count", counts[emoji].first}, {"mine", counts[emoji].second}});
    return out;
}

Json messageJson(const Scope &s, const Conversation &c, const Message &m)
{
    const bool mine = m.senderId == s.me();
    Json attachments = Json::array();
    for (const StoredAttachment &a : m.attachments)
        attachments.push_back(attachmentJson(s, a));
    // is_read depends on whose message it is: the viewer's own is read once peerReadUpTo has
    // reached it, another's once readUpTo has. Text, reply, forward and shared post are null when
    // there is none.
    Json json{{"id", m.id},
              {"conversation_id", c.id},
              {"sender_id", m.senderId},
              {"body", m.body.isEmpty() ? Json() : Json(str(m.body))},
              {"sender", userJson(personOf(s.inbox, m.senderId), s.origin)},
              {"reply_to", Json()},
              {"forwarded_from_id", Json()},
              {"forwarded_from", Json()},
              {"shared_post_id", m.sharedPostId ? Json(m.sharedPostId) : Json()},
              {"attachments", attachments},
              {"reactions", reactionsJson(m, s.me())},
              {"is_mine", mine},
              {"is_edited", m.edited},
              {"is_read", m.id <= (mine ? c.peerReadUpTo : c.readUpTo)},
              {"can", {{"edit", mine}, {"delete_for_all", mine}}},
              {"created_at", str(when(m.at))}};
    if (m.replyToId) {
        // The quote outlives the message it quotes.
        const qsizetype at = indexOf(c, m.replyToId);
        // The quoted text is taken from the message as it is now, so an edit shows in its quotes
        // as well.
        json["reply_to"] = at < 0 ? Json{{"id", m.replyToId}, {"body", "Сообщение удалено"}}
                                  : Json{{"id", m.replyToId},
                                         {"sender_name", str(personOf(s.inbox, c.messages.at(at).senderId).name)},
                                         {"body", str(previewOf(c.messages.at(at)))}};
    }
    if (m.forwardedFromId) {
        json["forwarded_from_id"] = m.forwardedFromId;
        json["forwarded_from"] = {{"name", str(personOf(s.inbox, m.forwardedFromId).name)}};
    }
    return json;
}

Json conversationJson(const Scope &s, const Conversation &c)
{
    // -1 both when nothing is pinned and when the pinned id is not found, so pinned_message_id and
    // pinned_message are null together.
    const qsizetype pinned = c.pinnedId ? indexOf(c, c.pinnedId) : -1;
    const QString block = blockOf(s, c);
    Json json{{"id", c.id},
              {"is_group", c.group},
              {"title", str(titleOf(s.inbox, c))},
              {"unread_count", unreadOf(c, s.me())},
              {"latest_message", c.messages.isEmpty() ? Json() : messageJson(s, c, c.messages.last())}};
    // A one-to-one conversation carries its peer and the relationship, a group its participants
    // further down; an answer holds just one of the two.
    if (!c.group) {
        const Person peer = personOf(s.inbox, c.peerId);
        json["peer"] = userJson(peer, s.origin);
        json["peer"]["relationship"] = relationshipJson(peer, s.blocked);
    }
    json["is_muted"] = c.muted;
    json["is_archived"] = c.archived;
    json["owner_id"] = c.group ? Json(c.ownerId) : Json();
    // members includes the viewer, and 2 counts the viewer and the peer, so both kinds count
    // alike.
    json["participants_count"] = c.group ? c.members.size() : 2;
    if (c.group) {
        Json participants = Json::array();
        for (qint64 id : c.members)
            participants.push_back(userJson(personOf(s.inbox, id), s.origin));
        json["participants"] = participants;
    }
    json["pinned_message_id"] = pinned < 0 ? Json() : Json(c.pinnedId);
    json["pinned_message"] = pinned < 0 ? Json() : messageJson(s, c, c.messages.at(pinned));
    json["send_block"] = block.isEmpty() ? Json() : Json(str(block));
    json["last_message_at"] = str(when(c.lastAt));
    return json;
}

FakeResponse oneConversation(const Scope &s, const Conversation &c, int status = 200)
{
    return FakeResponse::withStatus(status, Json{{"data", conversationJson(s, c)}});
}

FakeResponse oneMessage(const Scope &s, const Conversation &c, const Message &m)
{
    return FakeResponse::ok(Json{{"data", messageJson(s, c, m)}});
}

Json listPage(const Scope &s, bool archived, int page)
{
    QList<const Conversation *> listed;
    int archivedCount = 0;
    for (const Conversation &c : s.inbox.conversations) {
        // Counted over the whole inbox whichever list was asked for, so the main list and the
        // archive report the same number.
        archivedCount += c.archived ? 1 : 0;
        if (c.archived == archived)
            listed.append(&c);
    }
    // Latest activity first. The id breaks ties, since std::sort leaves the order of equal entries
    // open.
    std::sort(listed.begin(), listed.end(), [](const Conversation *a, const Conversation *b) {
        return a->lastAt != b->lastAt ? a->lastAt > b->lastAt : a->id > b->id;
    });
    // 18 conversations give (18 + 14) / 15 = 2, and an empty list still gives 1.
    const int last = qMax(1, int((listed.size() + kPerPage - 1) / kPerPage));
    Json data = Json::array();
    for (const Conversation *c : listed.mid(qsizetype(page - 1) * kPerPage, kPerPage))
        data.push_back(conversationJson(s, *c));
    return Json{{"data", data},
                {"meta",
                 {{"current_page", page},
                  {"last_page", last},
                  {"per_page", kPerPage},
                  {"total", listed.size()},
                  {"archived_count", archivedCount},
                  {"total_unread", totalUnread(s.inbox)}}}};
}

// Newest first. Without a cursor the newest `limit`; "before_id" pages back;
// "after_id" gives what is new, the newest `limit` of it.
Json threadPage(const Scope &s, const Conversation &c, const LoggedRequest &r)
{
    int limit = r.queryValue(QStringLiteral("limit")).toInt();
    // toInt() gives 0 for a missing or unreadable limit, which falls to the default: -5 becomes 40
    // as well, while 500 becomes 100.
    limit = limit > 0 ? qMin(limit, kMaxLimit) : kDefaultLimit;
    // The index of the first message whose id is `id` or above.
    auto startOf = [&c](qint64 id) {
        return std::partition_point(c.messages.cbegin(), c.messages.cend(), [id](const Message &m) { return m.id < id; })
               - c.messages.cbegin();
    };
    // The page is the range from begin up to, but not including, end; the branches below only
    // narrow it.
    qsizetype end = c.messages.size();
    qsizetype begin = 0;
    bool more = false;
    if (r.query.hasQueryItem(QStringLiteral("after_id"))) {
        // The + 1 leaves out the message the client already has. begin stays at 0 or above, since
        // startOf() does, even when end - limit is negative. If more than limit messages are new,
        // the older of them are skipped and has_more stays false.
        begin = qMax(startOf(r.queryValue(QStringLiteral("after_id")).toLongLong() + 1), end - limit);
    } else {
        if (r.query.hasQueryItem(QStringLiteral("before_id")))
            end = startOf(r.queryValue(QStringLiteral("before_id")).toLongLong());
        // With 100 messages, limit 40 and before_id naming the one at index 60, end is 60 and
        // begin 20, so 20 to 59 are sent and more is true; before_id at index 20 then gives 0 to
        // 19 and false. The cursor message itself may be gone, as only ids are compared.
        begin = qMax<qsizetype>(0, end - limit);
        more = begin > 0;
    }
    Json data = Json::array();
    for (qsizetype i = end - 1; i >= begin; --i)
        data.push_back(messageJson(s, c, c.messages.at(i)));
    const QString block = blockOf(s, c);
    return Json{{"data", data},
                {"meta", {{"has_more", more}, {"send_block", block.isEmpty() ? Json() : Json(str(block))}}}};
}

// Up to `limit` messages of `c` whose text holds `q`, newest first.
QList<const Message *> matching(const Conversation &c, const QString &q, int limit)
{
    // Only the text is searched, not attachment names. An empty q would match every message, so
    // the callers answer that case with nothing themselves. The pointers hold only until the list
    // changes.
    QList<const Message *> found;
    for (auto it = c.messages.crbegin(); it != c.messages.crend() && found.size() < limit; ++it) {
        if (it->body.contains(q, Qt::CaseInsensitive))
            found.append(&*it);
    }
    return found;
}

// ---- files

// A one-page document of grey bars standing for lines of text, padded with
// a comment to the size of a scanned contract. Offsets are counted, so
// viewers open it without repairing it.
QByteArray contractPdf()
{
    QByteArray content;
    for (int line = 0; line < 32; ++line) {
        const int width = line % 7 == 6 ? 260 : 451 - (line * 37) % 60;
        content += "0.75 g 72 " + QByteArray::number(770 - line * 20) + ' ' + QByteArray::number(width) + " 9 re f\n";
    }
    // Object numbers come from the position in this list, so 2 0 R is the second entry; inserting
    // one means renumbering the references.
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream",
    };
    QByteArray pdf = "%PDF-1.4\n";
    const QByteArray filler = '%' + QByteArray(79, '-') + '\n';
    // The filler goes in before the objects, so the offsets noted below already include it.
    while (pdf.size() < 244000)
        pdf += filler;
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The table has one entry more than there are objects, for the free entry 0. An entry must be
    // 20 bytes long: ten digits, then the ten characters of the tail.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// Writes the lowest Width bytes, highest first: a Width of 2 turns 4000, which is 0x0FA0, into 0F
// A0. Higher bytes of the value are dropped silently.
template<int Width, class T>
void putBigEndian(QByteArray &out, T value)
{
    for (int shift = (Width - 1) * 8; shift >= 0; shift -= 8)
        out += char((quint64(value) >> shift) & 0xFF);
}

// Lowest byte first, as the Ogg page fields and the lengths in the comment block need it; the
// other FLAC fields go through putBigEndian().
template<int Width, class T>
void putLittleEndian(QByteArray &out, T value)
{
    for (int shift = 0; shift < Width * 8; shift += 8)
        out += char((quint64(value) >> shift) & 0xFF);
}

// The three checksums of the voice file, bit by bit: it is built once.
template<class T, T Polynomial>
T checksum(const QByteArray &bytes)
{
    // Highest bit first, starting from 0 and with no final inversion, as Ogg and FLAC both expect.
    // For quint8 and polynomial 0x07 the single byte 0x01 is shifted up to 0x80, and the eighth
    // step drops that bit and leaves 0x07. The casts to T cut off what integer promotion would
    // keep above the top bit.
    constexpr int bits = sizeof(T) * 8;
    T crc = 0;
    for (const char byte : bytes) {
        crc ^= T(T(quint8(byte)) << (bits - 8));
        for (int i = 0; i < 8; ++i)
            crc = (crc >> (bits - 1)) & 1 ? T(T(crc << 1) ^ Polynomial) : T(crc << 1);
    }
    return crc;
}

void appendOggPage(QByteArray &out, const QByteArray &packet, quint8 flags, qint64 granule, quint32 sequence)
{
    QByteArray lacing;
    // A packet's length is a run of 255s closed by a smaller value: a frame of 8011 bytes gives 31
    // times 255 and then 106. A multiple of 255 needs a closing 0, so the loop ends only below
    // 255. The number of values is stored in one byte, so a packet must stay below 65025 bytes.
    for (qsizetype left = packet.size();; left -= 255) {
        lacing += char(qMin<qsizetype>(left, 255));
        if (left < 255)
            break;
    }
    QByteArray page = "OggS";
    page += char(0);
    page += char(flags);
    putLittleEndian<8>(page, granule);
    putLittleEndian<4>(page, 0x6D6C6570u); // stream serial
    putLittleEndian<4>(page, sequence);
    putLittleEndian<4>(page, 0);           // checksum, filled in below
    page += char(lacing.size());
    page += lacing + packet;
    // Taken over the whole page while its checksum field is still 0, then written in at byte 22,
    // after 4 + 1 + 1 + 8 + 4 + 4 bytes.
    const quint32 crc = checksum<quint32, 0x04C11DB7u>(page);
    for (int i = 0; i < 4; ++i)
        page[22 + i] = char((crc >> (8 * i)) & 0xFF);
    out += page;
}

// Seven seconds of a hummed, syllable-like tone as Ogg FLAC: a container of
// the "audio/ogg" kind that can be written without an encoder (verbatim
// samples), so the voice message really plays.
QByteArray voiceSample()
{
    constexpr int rate = 8000;
    constexpr int block = 4000;
    constexpr int frames = 14; // 7 s
    // 14 blocks of 4000 samples are 56000, or 7 seconds at 8000 a second. Seeder::voice() states
    // that length by hand, so the two must change together.
    constexpr qint64 samples = qint64(block) * frames;

    QByteArray streamInfo;
    // The smallest and the largest block size; being equal, they announce a stream of fixed
    // blocks.
    putBigEndian<2>(streamInfo, block);
    putBigEndian<2>(streamInfo, block);
    putBigEndian<3>(streamInfo, 0); // frame sizes unknown
    putBigEndian<3>(streamInfo, 0);
    // One 64-bit field, from the top: 20 bits of rate, 3 of channels less one (0 here), 5 of bits
    // a sample less one (15) and 36 of the sample count.
    putBigEndian<8>(streamInfo, (quint64(rate) << 44) | (quint64(16 - 1) << 36) | quint64(samples)); // mono
    streamInfo += QByteArray(16, '\0'); // no MD5

    // The literal is split because F is a hex digit: in one piece the escape would read on past
    // 7F.
    QByteArray head = "\x7F" "FLAC";
    head += char(1);
    head += char(0);
    putBigEndian<2>(head, 1); // one more header packet
    head += "fLaC";
    head += char(0); // STREAMINFO, not the last block
    putBigEndian<3>(head, streamInfo.size());
    head += streamInfo;

    const QByteArray vendor = "pelm";
    QByteArray comments;
    comments += char(0x84); // VORBIS_COMMENT, the last block
    putBigEndian<3>(comments, 4 + vendor.size() + 4);
    putLittleEndian<4>(comments, vendor.size());
    comments += vendor;
    // No comments follow the vendor name. This count and the vendor's length are the two fours in
    // the block size above.
    putLittleEndian<4>(comments, 0);

    QByteArray out;
    // 0x02 marks the first page of the stream. The header pages complete no samples, so their
    // granule is 0.
    appendOggPage(out, head, 0x02, 0, 0);
    appendOggPage(out, comments, 0x00, 0, 1);
    // Summed up sample by sample and carried across frames, so the wave stays continuous while the
    // pitch keeps moving.
    double phase = 0;
    for (int f = 0; f < frames; ++f) {
        QByteArray frame;
        frame += char(0xFF);
        frame += char(0xF8); // fixed block size
        frame += char(0x74); // block size at the end of the header; 8 kHz
        frame += char(0x08); // mono, 16 bits
        frame += char(f);    // the frame number, one byte below 128
        // The block size is stored less one, so 4000 is written as 3999.
        putBigEndian<2>(frame, block - 1);
        // Covers the frame header written so far, so it has to come before the subframe.
        frame += char(checksum<quint8, 0x07>(frame));
        frame += char(0x02); // verbatim subframe
        for (int n = 0; n < block; ++n) {
            const double t = double(f * block + n) / rate;
            const double syllable = std::fmod(t, 0.42) / 0.42;
            // A syllable of 0.42 s swells from silence and falls back to it, and after 6.7 s there
            // is no sound. The peak stays below 5000 * 1.35 = 6750, well inside 16 bits.
            const double envelope = t < 6.7 ? std::pow(std::sin(std::numbers::pi * syllable), 2) : 0.0;
            // The pitch swings between 125 and 215 Hz, 0.9 times a second.
            phase += 2 * std::numbers::pi * (170 + 45 * std::sin(2 * std::numbers::pi * 0.9 * t)) / rate;
            putBigEndian<2>(frame, qint16(5000 * envelope * (std::sin(phase) + 0.35 * std::sin(2 * phase))));
        }
        putBigEndian<2>(frame, checksum<quint16, 0x8005>(frame));
        // The granule is the number of samples complete at the end of the page, from 4000 up to
        // 56000. The header pages took 0 and 1, so frames start at page 2, and 0x04 marks the last
        // one.
        appendOggPage(out, frame, f == frames - 1 ? 0x04 : 0x00, qint64(f + 1) * block, quint32(f + 2));
    }
    return out;
}

// ---- seeding

struct Line {
    qint64 from; // 0: the viewer
    int minutesAgo;
    const char *body;
};

struct GroupSeed {
    qint64 id;
    const char *title;
    QList<qint64> others;
    qint64 owner; // 0: the viewer
    int hoursAgo;
    qint64 lastFrom; // 0: the viewer
    const char *first;
    const char *last;
    // How many of the newest messages stay unread. A group is seeded with two, so this must be 0
    // or 1.
    int unread;
};

// Builds one inbox in two steps. Conversations and lines go in first, without message ids;
// number() then gives the ids, and only after it can replies, pins and read marks name a message.
class Seeder {
public:
    Seeder(Messaging &all, Inbox &in) : m_all(all), m_in(in) {}

    // The reference stays valid while further conversations are added, as the map does not move
    // its entries; seedInbox() relies on that.
    Conversation &direct(qint64 id, qint64 peerId)
    {
        Conversation c;
        c.id = id;
        c.peerId = peerId;
        return m_in.conversations.insert(id, c).value();
    }

    Conversation &group(qint64 id, const QString &title, const QList<qint64> &others, qint64 owner)
    {
        Conversation c;
        c.id = id;
        c.group = true;
        c.title = title;
        c.members = QList<qint64>{m_in.viewer.id} + others;
        c.ownerId = owner ? owner : m_in.viewer.id;
        return m_in.conversations.insert(id, c).value();
    }

    // Lines go in oldest first; they are numbered when the seed is complete.
    void say(Conversation &c, qint64 from, qint64 minutesAgo, const QString &body)
    {
        // The id stays 0 until number(). Lines of one conversation must not go back in time: ids
        // are given by time, so a line out of order would break their ascending order in the list.
        Message m;
        m.senderId = from ? from : m_in.viewer.id;
        m.at = m_now - minutesAgo * 60;
        m.body = body;
        c.messages.append(m);
    }

    void script(Conversation &c, const QList<Line> &lines)
    {
        for (const Line &line : lines)
            say(c, line.from, line.minutesAgo, QString::fromUtf8(line.body));
    }

    // A name is stored in place of bytes, and the file route draws the picture with
    // seededPicture(). The width and height given here are the size that function draws.
    StoredAttachment picture()
    {
        StoredAttachment a = next(QStringLiteral("png"), QStringLiteral("image/png"));
        a.image = true;
        a.width = 800;
        a.height = 600;
        m_in.files.insert(a.id, StoredFile{"image/png", {}, QStringLiteral("message-%1").arg(a.id)});
        return a;
    }

    // The bytes are static, so the document is built once and reused for later attachments and
    // inboxes.
    StoredAttachment document()
    {
        static const QByteArray bytes = contractPdf();
        StoredAttachment a = next(QStringLiteral("pdf"), QStringLiteral("application/pdf"));
        a.name = QStringLiteral("Договор.pdf");
        a.size = bytes.size();
        m_in.files.insert(a.id, StoredFile{"application/pdf", bytes, {}});
        return a;
    }

    StoredAttachment voice()
    {
        static const QByteArray bytes = voiceSample();
        StoredAttachment a = next(QStringLiteral("ogg"), QStringLiteral("audio/ogg"));
        a.audio = true;
        a.duration = 7;
        a.size = bytes.size();
        m_in.files.insert(a.id, StoredFile{"audio/ogg", bytes, {}});
        return a;
    }

    // No file is stored, since attachmentJson() gives out the page's own address.
    StoredAttachment link(const QString &address, const QString &title, const QString &description)
    {
        StoredAttachment a = next(QStringLiteral("html"), QStringLiteral("text/html"));
        a.link = address;
        a.title = title;
        a.description = description;
        return a;
    }

    // Numbers every seeded message in time order across all conversations.
    void number()
    {
        // The pointers stay good because no list grows or shrinks here. The stable sort keeps
        // lines with the same time in the order they were written.
        QList<Message *> order;
        for (Conversation &c : m_in.conversations) {
            for (Message &m : c.messages)
                order.append(&m);
        }
        std::stable_sort(order.begin(), order.end(), [](const Message *a, const Message *b) { return a->at < b->at; });
        for (Message *m : order)
            m->id = m_all.nextMessageId++;
        for (Conversation &c : m_in.conversations) {
            // last() needs at least one message in each seeded conversation. Everything starts as
            // read by both sides; leaveUnread() then moves the viewer's mark back.
            c.lastAt = c.messages.last().at;
            c.readUpTo = c.peerReadUpTo = c.messages.last().id;
        }
    }

private:
    StoredAttachment next(const QString &suffix, const QString &mime)
    {
        StoredAttachment a;
        a.id = m_all.nextAttachmentId++;
        // The number before the dot is what the file route looks up; the suffix plays no part in
        // that.
        a.file = QStringLiteral("%1.%2").arg(a.id).arg(suffix);
        a.mime = mime;
        return a;
    }

    Messaging &m_all;
    Inbox &m_in;
    // Taken once, so that all seeded times are counted from the same moment.
    const qint64 m_now = nowSecs();
};

// The last `unread` messages (all by others) are new to the viewer.
void leaveUnread(Conversation &c, int unread)
{
    // The mark goes on the message just before the unread ones: with 30 messages and 3 unread it
    // is the one at index 26. unread must be smaller than the number of messages.
    c.readUpTo = c.messages.at(c.messages.size() - 1 - unread).id;
}

void seedInbox(Messaging &all, Inbox &in)
{
    Seeder seed(all, in);

    Conversation &maria = seed.direct(1, 101);
    seed.script(maria, {
        {101, 2890, "Привет! Как выходные?"},
        {0, 2885, "Привет! Отлично, гуляли в парке весь день"},
        {101, 2880, "Здорово! Фото есть?"},
        {0, 2878, "Вот пара кадров"},
        {101, 2870, "Какая красота 😍"},
        {101, 2869, "Слушай, а ты договор посмотрела?"},
        {0, 2860, "Ещё нет, пришли ещё раз, пожалуйста"},
        {101, 2858, ""},
        {101, 2857, "Там всё стандартно, но глянь пункт 4"},
        {0, 2800, "Посмотрела, всё в порядке 👍"},
        {101, 2790, ""},
        {0, 2785, "Поняла. Тогда в четверг подпишем"},
        {101, 2700, "Кстати, видела мою запись про подснежники?"},
        {101, 2699, ""},
        {0, 2690, "Видела! Очень красиво"},
        {0, 2680, "Собираемся в субботу в 10:00 у моста, берите термосы"},
        {101, 2670, "О, я тоже пойду!"},
        {101, 1500, "Доброе утро! ☀️"},
        {0, 1490, "Доброе!"},
        {101, 1480, "Не знаешь, во сколько открывается музей?"},
        {0, 1470, "С 10 до 18, по понедельникам выходной"},
        {101, 1460, "Спасибо!"},
        {0, 1300, "Нашла отличную кофейню"},
        {101, 1290, "Где это?"},
        {0, 1285, "На Садовой, рядом с библиотекой"},
        {101, 600, "Вечером созвонимся?"},
        {0, 590, "Давай после восьми"},
        {101, 30, "Я уже дома"},
        {101, 20, "Посмотри фото с прогулки"},
        {101, 8, "Ну как тебе?"},
    });
    maria.messages[3].attachments = {seed.picture(), seed.picture()};
    maria.messages[3].reactions = {{101, kHeart}};
    maria.messages[7].attachments = {seed.document()};
    maria.messages[9].reactions = {{101, kThumbsUp}};
    maria.messages[10].attachments = {seed.voice()};
    maria.messages[13].sharedPostId = kSharedPostId;
    maria.messages[15].forwardedFromId = 102;
    maria.messages[21].reactions = {{in.viewer.id, kHeart}};
    maria.messages[22].attachments = {seed.picture()};
    maria.messages[28].attachments = {seed.picture()};
    maria.messages[24].attachments = {seed.link(QStringLiteral("https://example.org/coffee"), QStringLiteral("Кофейня на Садовой"),
                                                QStringLiteral("Свежая обжарка, завтраки весь день"))};
    maria.messages[20].edited = true;

    Conversation &hike = seed.group(2, QStringLiteral("Поход в горы"), {101, 102, 103}, 0);
    seed.script(hike, {
        {0, 1000, "Всем привет! Создала беседу для похода"},
        {102, 995, "Отлично! Когда выдвигаемся?"},
        {0, 990, "Предлагаю в субботу, в 7 утра, сбор у вокзала"},
        {103, 980, "Я за! Кто берёт палатку?"},
        {102, 975, "Палатка на мне"},
        {101, 970, "Возьму термос и бутерброды"},
        {103, 200, "Прогноз хороший, дождя не обещают"},
        {102, 60, "Не забудьте тёплые вещи, ночью в горах холодно"},
    });
    hike.messages[4].reactions = {{101, kThumbsUp}, {103, kThumbsUp}, {in.viewer.id, kThumbsUp}};
    hike.messages[6].attachments = {seed.picture()};

    Conversation &dima = seed.direct(3, 102);
    dima.muted = true;
    seed.script(dima, {{102, 400, "Привет, как дела?"},
                       {0, 390, "Нормально, а у тебя?"},
                       {102, 180, "Скинь, пожалуйста, ссылку на маршрут"}});

    Conversation &olga = seed.direct(4, 103);
    olga.archived = true;
    seed.script(olga, {{103, 2000, "Спасибо за книгу!"}, {0, 1990, "Пожалуйста! Возвращать не нужно 🙂"}});

    Conversation &shop = seed.direct(5, 105);
    constexpr int kShopMessages = 10000;
    shop.messages.reserve(kShopMessages);
    // One message every 10 minutes, the newest 300 minutes old: number 1 lies 300 + 9999 * 10 =
    // 100290 minutes back. At 100 messages a request, the most threadPage() gives, reading it all
    // takes 100 requests.
    for (int n = 1; n <= kShopMessages; ++n)
        seed.say(shop, 105, 300 + qint64(kShopMessages - n) * 10, QStringLiteral("Сообщение №%1").arg(n));

    // This peer has blocked the viewer, so the conversation can be read but not written to.
    Conversation &igor = seed.direct(6, 107);
    seed.script(igor, {{0, 4010, "Игорь, привет! Ты вернёшь мне книгу?"}, {107, 4000, "Не пиши мне больше."}});

    Conversation &neighbour = seed.direct(7, 104);
    seed.script(neighbour, {{104, 5000, "Ваша машина опять стоит на моём месте!"},
                            {0, 4990, "Извините, сейчас переставлю"},
                            {104, 4900, "И музыку по вечерам потише, пожалуйста"}});

    // Enough groups that the main list takes two pages.
    static const QList<GroupSeed> groups{
        {8, "Книжный клуб", {103, 101}, 103, 26, 103, "В этом месяце читаем «Мастера и Маргариту»", "Обсуждение в пятницу в 19:00", 1},
        {9, "Соседи по дому", {104, 102}, 104, 50, 102, "Завтра отключат горячую воду", "Спасибо, что предупредили!", 0},
        {10, "Семья", {101, 103}, 0, 74, 0, "Кто приедет в воскресенье?", "Мы будем к обеду", 0},
        {11, "Бег по утрам", {102, 103}, 102, 98, 102, "Завтра бежим 10 км", "Старт в 7:00 у фонтана", 1},
        {12, "Кино по пятницам", {101, 102}, 0, 122, 101, "Что смотрим на этой неделе?", "Предлагаю комедию", 0},
        {13, "Выпускники", {103, 102, 101}, 103, 146, 103, "Встреча выпускников 20 июня!", "Кто придёт — отметьтесь", 0},
        {14, "Дача", {101, 102}, 0, 170, 0, "Кто может помочь с забором?", "Я привезу инструменты", 0},
        {15, "Настольные игры", {102, 103}, 102, 194, 103, "В субботу играем в «Каркассон»", "Я принесу дополнение", 0},
        {16, "Английский клуб", {103, 101}, 103, 218, 103, "Тема встречи: путешествия", "Не забудьте подготовить рассказ", 0},
        {17, "Волонтёры парка", {101, 103}, 0, 242, 101, "Субботник в парке в это воскресенье", "Перчатки и мешки выдадут на месте", 0},
        {18, "Фотокружок", {102, 101}, 102, 266, 102, "Задание недели: отражения", "Жду ваши снимки до пятницы", 0},
        {19, "Велопрогулки", {101, 102, 103}, 0, 290, 0, "Маршрут вдоль реки, 25 км", "Берите воду и шлемы", 0},
    };
    for (const GroupSeed &g : groups) {
        Conversation &c = seed.group(g.id, QString::fromUtf8(g.title), g.others, g.owner);
        // Half an hour before the closing line, so the two keep their order when they are
        // numbered.
        seed.say(c, g.others.first(), g.hoursAgo * 60 + 30, QString::fromUtf8(g.first));
        seed.say(c, g.lastFrom, g.hoursAgo * 60, QString::fromUtf8(g.last));
    }

    // From here on messages have ids. A reply or pin set earlier would have stored 0, and a read
    // mark would have been overwritten.
    seed.number();
    maria.messages[20].replyToId = maria.messages[19].id;
    hike.pinnedId = hike.messages[2].id;
    leaveUnread(maria, 3);
    leaveUnread(hike, 2);
    leaveUnread(dima, 1);
    leaveUnread(shop, 4);
    for (const GroupSeed &g : groups)
        leaveUnread(in.conversations[g.id], g.unread);
}

Inbox &inboxOf(Messaging &all, const FeedViewer &viewer)
{
    // An inbox is seeded once and then kept, along with the name the viewer had on that first
    // request.
    if (const auto found = all.inboxes.find(viewer.id); found != all.inboxes.end())
        return *found;
    Inbox &in = all.inboxes[viewer.id];
    in.viewer = viewer;
    in.lastArrival = nowSecs();
    seedInbox(all, in);
    return in;
}

// Does not look for an existing conversation; the callers do. lastAt is set although there is no
// message yet, so the new conversation sorts by when it was opened.
Conversation &openDirect(Inbox &in, qint64 personId)
{
    Conversation c;
    c.id = in.nextConversationId++;
    c.peerId = personId;
    c.lastAt = nowSecs();
    return in.conversations.insert(c.id, c).value();
}

// One message a request at most, so a client that was away does not come
// back to a pile of them.
void arrive(Messaging &all, Inbox &in)
{
    static const QStringList lines{
        QStringLiteral("Ты тут?"),
        QStringLiteral("Посмотри, что я нашла"),
        QStringLiteral("Как прошёл день?"),
        QStringLiteral("Завтра всё в силе?"),
        QStringLiteral("Напиши, как освободишься"),
        QStringLiteral("Расскажу кое-что при встрече 😊"),
    };
    const qint64 now = nowSecs();
    if (!all.arrivals || now - in.lastArrival < kArrivalSeconds)
        return;
    // Set to the current time rather than moved on by 20 seconds: after five minutes away one
    // message comes, and not fifteen.
    in.lastArrival = now;
    // A conversation the viewer deleted comes back with her next message.
    Conversation *c = directWith(in, kMaria);
    if (!c)
        c = &openDirect(in, kMaria);
    // She has read everything before she writes.
    c->peerReadUpTo = c->messages.isEmpty() ? c->peerReadUpTo : c->messages.last().id;
    Message m;
    m.id = all.nextMessageId++;
    m.senderId = kMaria;
    m.at = now;
    // After the last line it starts over: with six lines, the seventh arrival brings the first
    // again.
    m.body = lines.at(in.arrivals++ % lines.size());
    c->messages.append(m);
    c->lastAt = now;
}

// ---- sending

// The files of a message form, kept so that their addresses serve them back.
QList<StoredAttachment> keepFiles(Scope &s, const LoggedRequest &r)
{
    // Only short, plain suffixes go into the address: report.PDF is served as pdf, while notes.c++
    // gets bin.
    static const QRegularExpression plainSuffix(QStringLiteral("^[a-z0-9]{1,8}$"));
    QList<StoredAttachment> out;
    for (const MultipartPart &part : r.parts) {
        const bool voice = part.name == QLatin1String("voice");
        // Plain form fields and files sent under other field names are passed over.
        if (part.fileName.isEmpty() || (!voice && part.name != QLatin1String("attachments[]")))
            continue;
        StoredAttachment a;
        a.id = s.all.nextAttachmentId++;
        const QString suffix = QFileInfo(part.fileName).suffix().toLower();
        a.file = QStringLiteral("%1.%2").arg(a.id).arg(plainSuffix.match(suffix).hasMatch() ? suffix : QStringLiteral("bin"));
        a.name = part.fileName;
        a.mime = part.contentType.isEmpty() ? QStringLiteral("application/octet-stream") : part.contentType;
        a.size = part.data.size();
        if (voice) {
            a.audio = true;
            // A length that is missing or not a number reads as 0 and is raised to 1.
            a.duration = qMax(1, r.field(QStringLiteral("voice_seconds")).toInt());
        } else if (a.mime.startsWith(QLatin1String("image/"))) {
            // Decoded only to learn the size; bytes that QImage cannot read are taken as 800 x
            // 600.
            QImage image;
            image.loadFromData(part.data);
            a.image = true;
            a.width = image.isNull() ? 800 : image.width();
            a.height = image.isNull() ? 600 : image.height();
        }
        s.inbox.files.insert(a.id, StoredFile{a.mime.toLatin1(), part.data, {}});
        out.append(a);
    }
    return out;
}

// What a send form makes: its text, files, voice and shared post as one
// message, then a copy of each forwarded message. Nothing is numbered yet.
QList<Message> composed(Scope &s, const Conversation *c, const LoggedRequest &r)
{
    QList<Message> out;
    Message own;
    own.senderId = s.me();
    own.body = r.field(QStringLiteral("body")).trimmed();
    own.sharedPostId = r.field(QStringLiteral("shared_post_id")).toLongLong();
    own.attachments = keepFiles(s, r);
    const qint64 replyTo = r.field(QStringLiteral("reply_to_id")).toLongLong();
    // A reply holds only within its own conversation. An id from another one, or any id while
    // there is no conversation yet, is dropped, and the message goes out without a quote.
    if (c && replyTo && indexOf(*c, replyTo) >= 0)
        own.replyToId = replyTo;
    // A form that only forwards adds no empty message of its own.
    if (!own.body.isEmpty() || !own.attachments.isEmpty() || own.sharedPostId)
        out.append(own);
    for (const QString &id : fieldsNamed(r, QStringLiteral("forward_message_ids[]"))) {
        // Looks through the viewer's whole inbox, as a forward may come from another conversation.
        // Unknown ids are skipped, so a form holding nothing else yields an empty list, which the
        // caller refuses.
        const Found original = findMessage(s.inbox, id.toLongLong());
        if (!original.message)
            continue;
        // The copy keeps the attachments' ids, so both messages share one stored file. Reactions,
        // the edited mark and the quote stay behind.
        Message copy;
        copy.senderId = s.me();
        copy.body = original.message->body;
        copy.attachments = original.message->attachments;
        copy.sharedPostId = original.message->sharedPostId;
        // A forward of a forward names the first author.
        copy.forwardedFromId = original.message->forwardedFromId ? original.message->forwardedFromId
                                                                 : original.message->senderId;
        out.append(copy);
    }
    return out;
}

// messages must not be empty, as last() is used below on a conversation that may be new; both
// callers check that first. The list is taken by value so that ids and times can be filled in
// here.
FakeResponse deliver(Scope &s, Conversation &c, QList<Message> messages)
{
    const qint64 now = nowSecs();
    Json sent = Json::array();
    for (Message &m : messages) {
        // Numbered just before appending, which keeps the ids ascending. The new id lies above
        // peerReadUpTo, so the answer shows the message as not yet read by the others.
        m.id = s.all.nextMessageId++;
        m.at = now;
        c.messages.append(m);
        sent.push_back(messageJson(s, c, m));
    }
    // Writing into a conversation reads it.
    c.readUpTo = c.messages.last().id;
    c.lastAt = now;
    return FakeResponse::withStatus(201, Json{{"messages", sent}});
}

// User names the viewer has blocked. Blocking lives with the feed; asking
// its route keeps one truth when the client unblocks someone.
QSet<QString> blockedByViewer(const FakeService &service, const LoggedRequest &r)
{
    QSet<QString> names;
    const Handler feed = service.handlerFor(QStringLiteral("GET"), QStringLiteral("/me/blocked"));
    const std::optional<Json> answer = feed ? feed(r).json : std::nullopt;
    // Without that route, or with an answer of another shape, nobody counts as blocked and sending
    // is not refused on that account.
    if (!answer || !answer->is_object() || !answer->contains("data") || !answer->at("data").is_array())
        return names;
    for (const Json &user : answer->at("data")) {
        if (user.is_object() && user.contains("username") && user.at("username").is_string())
            names.insert(QString::fromStdString(user.at("username").get<std::string>()));
    }
    return names;
}

} // namespace

// Adds the messaging routes to the service. Their handlers share one Messaging through a shared
// pointer, so what a request changes is seen by later ones and lives as long as the routes do. The
// small wrappers defined first find the viewer, the conversation or the message, so that the
// handlers further down start from records that exist.
void installMessages(FakeService &service, ViewerOf viewerOf)
{
    auto state = std::make_shared<Messaging>();
    state->arrivals = qEnvironmentVariable("PELM_FAKE_ARRIVALS") == QLatin1String("1");

    using Route = std::function<FakeResponse(Scope &, const LoggedRequest &)>;
    using ConversationRoute = std::function<FakeResponse(Scope &, Conversation &, const LoggedRequest &)>;
    using MessageRoute = std::function<FakeResponse(Scope &, Conversation &, Message &, const LoggedRequest &)>;

    // A plain pointer kept by the handlers, so the service must be alive whenever one of them
    // runs.
    FakeService *host = &service;
    // Sign-in comes first, so a refused request neither seeds an inbox nor brings a message. The
    // arrival comes before the handler, so the very answer the client polls for already shows it.
    auto on = [host, state, viewerOf](const char *method, const char *pattern, Route handler) {
        host->on(QLatin1String(method), QLatin1String(pattern), [host, state, viewerOf, handler](const LoggedRequest &r) {
            const auto viewer = viewerOf(r);
            if (!viewer)
                return refusal(401, "Требуется вход.");
            Inbox &inbox = inboxOf(*state, *viewer);
            arrive(*state, inbox);
            // The block list is fetched anew for each request, so unblocking someone in the feed
            // counts from the next request on.
            Scope scope{*state, inbox, origin(r), blockedByViewer(*host, r)};
            return handler(scope, r);
        });
    };
    // Routes on one conversation; its id is the second segment.
    auto onConversation = [on](const char *method, const char *pattern, ConversationRoute handler) {
        on(method, pattern, [handler](Scope &s, const LoggedRequest &r) {
            // The handler gets the stored conversation itself, so its changes stay. A segment that
            // is not a number becomes 0 and ends in the 404.
            const auto found = s.inbox.conversations.find(segment(r, 1).toLongLong());
            return found == s.inbox.conversations.end() ? conversationMissing() : handler(s, *found, r);
        });
    };
    // Routes on one message; its id is the second segment.
    auto onMessage = [on](const char *method, const char *pattern, MessageRoute handler) {
        on(method, pattern, [handler](Scope &s, const LoggedRequest &r) {
            // Only this viewer's inbox is searched, so the id of a message in someone else's gives
            // a 404.
            const Found found = findMessage(s.inbox, segment(r, 1).toLongLong());
            return found.message ? handler(s, *found.conversation, *found.message, r) : messageMissing();
        });
    };

    // ---- the lists; "/conversations/search" and "/unread-count" come after
    // "/conversations/:id" so that they win over it

    on("GET", "/conversations", [](Scope &s, const LoggedRequest &r) {
        const bool archived = r.queryValue(QStringLiteral("archived")) == QLatin1String("1");
        return FakeResponse::ok(listPage(s, archived, qMax(1, r.queryValue(QStringLiteral("page")).toInt())));
    });
    onConversation("GET", "/conversations/:id", [](Scope &s, Conversation &c, const LoggedRequest &) {
        return oneConversation(s, c);
    });
    on("GET", "/conversations/unread-count", [](Scope &s, const LoggedRequest &) {
        return FakeResponse::ok(Json{{"count", totalUnread(s.inbox)}});
    });
    on("GET", "/conversations/search", [](Scope &s, const LoggedRequest &r) {
        const QString q = r.queryValue(QStringLiteral("q")).trimmed();
        QList<QPair<const Conversation *, const Message *>> hits;
        // Taking the newest 50 of each conversation is enough, since an older one could not be
        // among the newest 50 overall. Archived conversations are searched too.
        for (const Conversation &c : std::as_const(s.inbox.conversations)) {
            for (const Message *m : q.isEmpty() ? QList<const Message *>() : matching(c, q, kMaxFound))
                hits.append({&c, m});
        }
        // Ids grow with time across all conversations of the inbox, so sorting by id sorts by
        // time.
        std::sort(hits.begin(), hits.end(), [](const auto &a, const auto &b) { return a.second->id > b.second->id; });
        Json data = Json::array();
        for (const auto &[c, m] : hits.mid(0, kMaxFound)) {
            data.push_back({{"message", messageJson(s, *c, *m)},
                            {"conversation_id", c->id},
                            {"conversation_title", str(titleOf(s.inbox, *c))}});
        }
        return FakeResponse::ok(Json{{"data", data}});
    });

    // ---- people

    on("GET", "/users/:username", [](Scope &s, const LoggedRequest &r) {
        const Person *person = personByName(segment(r, 1));
        if (!person)
            return userMissing();
        Json user = userJson(*person, s.origin);
        user["relationship"] = relationshipJson(*person, s.blocked);
        return FakeResponse::ok(Json{{"data", user}});
    });
    on("GET", "/users/:username/conversation", [](Scope &s, const LoggedRequest &r) {
        const Person *person = personByName(segment(r, 1));
        if (!person)
            return userMissing();
        const Conversation *c = directWith(s.inbox, person->id);
        // The code tells a known person without a conversation from an unknown user, who gets a
        // 404 without a code.
        return c ? oneConversation(s, *c) : refusal(404, "Беседы ещё нет.", "no_conversation");
    });

    // The viewer's friends (nobody else's are seeded): "q" keeps those
    // whose name or user name holds it, in any case.
    on("GET", "/users/:username/friends", [](Scope &s, const LoggedRequest &r) {
        const QString username = segment(r, 1);
        if (username != s.inbox.viewer.username && !personByName(username))
            return userMissing();
        const QString q = r.queryValue(QStringLiteral("q")).trimmed();
        const qint64 now = nowSecs();
        Json data = Json::array();
        for (const FriendSeed &seed : username == s.inbox.viewer.username ? friendSeeds() : QList<FriendSeed>()) {
            const Person *person = personById(seed.id);
            // A person passes when q is empty or found in either name; a seed whose id is not
            // among the people is skipped.
            if (!person || (!q.isEmpty() && !person->name.contains(q, Qt::CaseInsensitive)
                            && !person->username.contains(q, Qt::CaseInsensitive)))
                continue;
            Json user = userJson(*person, s.origin);
            // 0 minutes means online, and then last_seen_at is left out.
            user["is_online"] = seed.seenMinutesAgo == 0;
            if (seed.seenMinutesAgo > 0)
                user["last_seen_at"] = str(when(now - seed.seenMinutesAgo * 60));
            user["relationship"] = relationshipJson(*person, s.blocked);
            data.push_back(user);
        }
        const qsizetype total = data.size();
        return FakeResponse::ok(Json{{"data", data},
                                     {"meta", {{"tab", "friends"}, {"total", total}, {"current_page", 1}, {"last_page", 1}}}});
    });

    // ---- one conversation

    onConversation("GET", "/conversations/:id/messages", [](Scope &s, Conversation &c, const LoggedRequest &r) {
        return FakeResponse::ok(threadPage(s, c, r));
    });
    onConversation("POST", "/conversations/:id/read", [](Scope &s, Conversation &c, const LoggedRequest &) {
        if (!c.messages.isEmpty())
            c.readUpTo = c.messages.last().id;
        return FakeResponse::ok(Json{{"total_unread", totalUnread(s.inbox)}});
    });
    on("POST", "/conversations", [](Scope &s, const LoggedRequest &r) {
        const Json body = bodyOf(r);
        QList<qint64> ids;
        if (body.contains("user_ids") && body.at("user_ids").is_array()) {
            for (const Json &id : body.at("user_ids")) {
                // Ids that are not whole numbers, unknown people and repeats are dropped without
                // an error; only a request left with nobody is refused.
                if (id.is_number_integer() && personById(id.get<qint64>()) && !ids.contains(id.get<qint64>()))
                    ids << id.get<qint64>();
            }
        }
        if (ids.isEmpty())
            return invalid("user_ids", "Выберите, с кем начать беседу.");
        QString title = textOf(body, "title").trimmed();
        // One person and no title means a direct conversation, which is opened once and then
        // reused: 201 the first time, 200 after that. With a title, even one person makes a group.
        if (ids.size() == 1 && title.isEmpty()) {
            Conversation *existing = directWith(s.inbox, ids.first());
            return oneConversation(s, existing ? *existing : openDirect(s.inbox, ids.first()), existing ? 200 : 201);
        }
        Conversation c;
        c.id = s.inbox.nextConversationId++;
        c.group = true;
        // A group without a title is named after the first names of the others, joined with
        // commas.
        if (title.isEmpty()) {
            QStringList names;
            for (qint64 id : ids)
                names << personOf(s.inbox, id).name.section(QLatin1Char(' '), 0, 0);
            title = names.join(QStringLiteral(", "));
        }
        c.title = title;
        c.members = QList<qint64>{s.me()} + ids;
        c.ownerId = s.me();
        c.lastAt = nowSecs();
        return oneConversation(s, s.inbox.conversations.insert(c.id, c).value(), 201);
    });
    onConversation("POST", "/conversations/:id/messages", [](Scope &s, Conversation &c, const LoggedRequest &r) {
        // Checked before composed(), so a refused send stores no files.
        if (const QString block = blockOf(s, c); !block.isEmpty())
            return sendRefused(block);
        const QList<Message> messages = composed(s, &c, r);
        return messages.isEmpty() ? emptyMessage() : deliver(s, c, messages);
    });
    on("POST", "/users/:username/messages", [](Scope &s, const LoggedRequest &r) {
        const Person *person = personByName(segment(r, 1));
        if (!person)
            return userMissing();
        if (const QString block = blockOf(*person, s.blocked); !block.isEmpty())
            return sendRefused(block);
        Conversation *c = directWith(s.inbox, person->id);
        const QList<Message> messages = composed(s, c, r);
        // The conversation is opened only once there is something to send, so an empty form leaves
        // no empty conversation behind.
        if (messages.isEmpty())
            return emptyMessage();
        return deliver(s, c ? *c : openDirect(s.inbox, person->id), messages);
    });
    onConversation("POST", "/conversations/:id/pin", [](Scope &s, Conversation &c, const LoggedRequest &r) {
        const qint64 id = numberOf(bodyOf(r), "message_id");
        // Only a message of this conversation can be pinned; a missing message_id reads as 0 and
        // is refused here too.
        if (indexOf(c, id) < 0)
            return messageMissing();
        c.pinnedId = id;
        return oneConversation(s, c);
    });
    onConversation("DELETE", "/conversations/:id/pin", [](Scope &s, Conversation &c, const LoggedRequest &) {
        c.pinnedId = 0;
        return oneConversation(s, c);
    });
    onConversation("PATCH", "/conversations/:id", [](Scope &s, Conversation &c, const LoggedRequest &r) {
        const QString title = textOf(bodyOf(r), "title").trimmed();
        if (!c.group)
            return invalid("title", "Название есть только у групповой беседы.");
        if (title.isEmpty())
            return invalid("title", "Введите название беседы.");
        c.title = title;
        return oneConversation(s, c);
    });
    onConversation("POST", "/conversations/:id/clear", [](Scope &, Conversation &c, const LoggedRequest &) {
        // lastAt is left alone, so the conversation keeps its place in the list. The read marks
        // can stay as well, since later ids are larger.
        c.messages.clear();
        c.pinnedId = 0;
        return noContent();
    });
    onConversation("DELETE", "/conversations/:id", [](Scope &s, Conversation &c, const LoggedRequest &r) {
        // Ownership matters only when a group is deleted for everyone; without for_all any viewer
        // may drop it from their inbox.
        if (forEveryone(r) && c.group && c.ownerId != s.me())
            return refusal(403, "Удалить беседу у всех может только её создатель.");
        // Copied because remove() destroys c, and a reference into the entry being removed should
        // not serve as its key.
        const qint64 id = c.id;
        s.inbox.conversations.remove(id);
        return noContent();
    });
    // POST sets the flag and DELETE clears it, so repeating either changes nothing.
    for (const char *method : {"POST", "DELETE"}) {
        const bool set = QLatin1String(method) == QLatin1String("POST");
        onConversation(method, "/conversations/:id/archive", [set](Scope &, Conversation &c, const LoggedRequest &) {
            c.archived = set;
            return noContent();
        });
        onConversation(method, "/conversations/:id/mute", [set](Scope &, Conversation &c, const LoggedRequest &) {
            c.muted = set;
            return noContent();
        });
    }
    onConversation("GET", "/conversations/:id/messages/search", [](Scope &s, Conversation &c, const LoggedRequest &r) {
        const QString q = r.queryValue(QStringLiteral("q")).trimmed();
        Json data = Json::array();
        for (const Message *m : q.isEmpty() ? QList<const Message *>() : matching(c, q, kMaxFound))
            data.push_back(messageJson(s, c, *m));
        return FakeResponse::ok(Json{{"data", data}});
    });
    onConversation("POST", "/conversations/:id/members", [](Scope &s, Conversation &c, const LoggedRequest &r) {
        const qint64 id = numberOf(bodyOf(r), "user_id");
        // The order of the checks decides the answer: not a group, then an unknown person, then
        // someone already in. Ownership is not asked for, unlike when removing someone.
        if (!c.group)
            return invalid("user_id", "Добавлять участников можно только в групповую беседу.");
        if (!personById(id))
            return userMissing();
        if (c.members.contains(id))
            return invalid("user_id", "Этот человек уже в беседе.");
        c.members.append(id);
        return oneConversation(s, c);
    });
    onConversation("DELETE", "/conversations/:id/members/:username", [](Scope &s, Conversation &c, const LoggedRequest &r) {
        const QString username = segment(r, 3);
        if (!c.group)
            return invalid("username", "Участники есть только у групповой беседы.");
        // Comes before the owner check below, so anyone can leave, the owner included.
        if (username == s.inbox.viewer.username) {
            // Leaving: the conversation is gone for the viewer.
            const qint64 id = c.id;
            s.inbox.conversations.remove(id);
            return FakeResponse::ok(Json{{"data", Json()}});
        }
        const Person *person = personByName(username);
        if (!person || !c.members.contains(person->id))
            return refusal(404, "Участник не найден.");
        // Checked after membership, so a name that is not in the group gets the 404 whoever asks.
        if (c.ownerId != s.me())
            return refusal(403, "Удалять участников может только создатель беседы.");
        c.members.removeAll(person->id);
        return oneConversation(s, c);
    });

    // ---- one message

    onMessage("PATCH", "/messages/:id", [](Scope &s, Conversation &c, Message &m, const LoggedRequest &r) {
        if (m.senderId != s.me())
            return refusal(403, "Изменить можно только своё сообщение.");
        const QString body = textOf(bodyOf(r), "body").trimmed();
        // The text may be emptied only if an attachment or a shared post is left to show.
        if (body.isEmpty() && m.attachments.isEmpty() && !m.sharedPostId)
            return emptyMessage();
        m.body = body;
        m.edited = true;
        return oneMessage(s, c, m);
    });
    onMessage("POST", "/messages/:id/reactions", [](Scope &s, Conversation &c, Message &m, const LoggedRequest &r) {
        const QString emoji = textOf(bodyOf(r), "emoji");
        if (emoji.isEmpty())
            return invalid("emoji", "Выберите реакцию.");
        // Removing first keeps one reaction a person. Sending the same emoji again leaves it set
        // and moves it to the end; taking it back needs DELETE.
        m.reactions.removeIf([&s](const auto &reaction) { return reaction.first == s.me(); });
        m.reactions.append({s.me(), emoji});
        return oneMessage(s, c, m);
    });
    onMessage("DELETE", "/messages/:id/reactions", [](Scope &s, Conversation &c, Message &m, const LoggedRequest &) {
        m.reactions.removeIf([&s](const auto &reaction) { return reaction.first == s.me(); });
        return oneMessage(s, c, m);
    });
    onMessage("DELETE", "/messages/:id", [](Scope &s, Conversation &c, Message &m, const LoggedRequest &r) {
        // Without for_all another person's message may go too, as it is removed from this viewer's
        // inbox alone.
        if (forEveryone(r) && m.senderId != s.me())
            return refusal(403, "Удалить у всех можно только свои сообщения.");
        const qint64 id = m.id;
        // Unpinned here so that the conversation does not point at a deleted message. Replies to
        // it are left as they are and show the placeholder.
        if (c.pinnedId == id)
            c.pinnedId = 0;
        c.messages.removeAt(indexOf(c, id));
        return noContent();
    });

    // ---- the files of messages, private to their viewer (outside /api/v1)

    on("GET", "/files/messages/:name", [](Scope &s, const LoggedRequest &r) {
        // For /files/messages/12.pdf segment 2 is 12.pdf, and the part before the dot gives 12.
        // The suffix is not compared.
        const auto file = s.inbox.files.constFind(segment(r, 2).section(QLatin1Char('.'), 0, 0).toLongLong());
        if (file == s.inbox.files.cend())
            return refusal(404, "Файл не найден.");
        FakeResponse answer;
        answer.contentType = file->contentType;
        answer.raw = file->picture.isEmpty() ? file->data : seededPicture(file->picture);
        return answer;
    });
}

// Builds a viewer lookup that knows one account. The whole header is compared, so a missing
// header, another token and another spelling of Bearer all count as not signed in.
ViewerOf annaBehind(const QString &token)
{
    const QByteArray expected = "Bearer " + token.toUtf8();
    return [expected](const LoggedRequest &r) -> std::optional<FeedViewer> {
        if (r.header("authorization") != expected)
            return std::nullopt;
        return FeedViewer{1, QStringLiteral("Анна Смирнова"), QStringLiteral("anna")};
    };
}

void installSeededInbox(FakeService &service, const QString &token)
{
    // A signed-in user the caller set up stays.
    if (!service.handlerFor(QStringLiteral("GET"), QStringLiteral("/me")))
        service.on(QStringLiteral("GET"), QStringLiteral("/me"),
                   FakeResponse::ok(Json{{"data", {{"id", 1}, {"name", "Анна Смирнова"}, {"username", "anna"}}}}));
    // The feed and the inbox get the same viewer behind the same token, so the people blocked in
    // the feed are the ones blockedByViewer() looks up for the inbox.
    installFeed(service, annaBehind(token));
    installMessages(service, annaBehind(token));
}

} // namespace pelm::testing
