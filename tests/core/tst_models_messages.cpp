/*
 * Checks how JSON answers about conversations and messages become model values, and how those
 * values are then copied, grouped and turned into display text. Most tests follow one path: JSON
 * text goes through parse, a model's fromJson reads it, and the result is compared with fixed
 * values or with a table row. Together the tables draw a line between keys that tolerate odd
 * input, by converting it or falling back to a default, and keys whose wrong type raises
 * FormatError. The shared state is the Env base address, which is set before the first test
 * because relative media addresses are expected back in absolute form.
 */
#include "core/config/env.h"
#include "core/models/message.h"
#include "core/models/paginated.h"

#include <QTest>

using namespace pelm;

namespace {

// Goes through std::string, so the UTF-8 bytes of the test literals, Cyrillic and emoji included,
// reach the parser unchanged.
Json parse(const QByteArray &text)
{
    return Json::parse(text.toStdString());
}

// Maps the text in a table row to a model's reader, so one test body can drive four types. The
// results are dropped because the caller only cares whether reading throws. QFAIL records the
// failure and returns from this helper alone, not from the calling test.
void readAs(const QString &reader, const Json &json)
{
    if (reader == QLatin1String("conversation"))
        Conversation::fromJson(json);
    else if (reader == QLatin1String("message"))
        Message::fromJson(json);
    else if (reader == QLatin1String("page"))
        MessageThreadPage::fromJson(json);
    else if (reader == QLatin1String("hit"))
        MessageSearchHit::fromJson(json);
    else
        QFAIL("unknown reader");
}

// Tells whether UTF-16 text holds half of a surrogate pair, which happens when an emoji is cut by
// QChar instead of by whole character. A high half followed by a low half is fine; a high half at
// the end, a high half followed by anything else, or a low half met on its own gives true.
bool hasLoneSurrogate(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate()) {
            if (i + 1 >= text.size() || !text[i + 1].isLowSurrogate())
                return true;
            // Steps over the low half of a valid pair. Without this the next round would meet that
            // low half alone and report intact text as broken.
            ++i;
        } else if (text[i].isLowSurrogate()) {
            return true;
        }
    }
    return false;
}

} // namespace

// Qt Test finds the tests by reflection: a private slot is run as a test, and a slot with the same
// name plus _data fills its table first, after which the test runs once per row. A new test must
// therefore stay in this section, and renaming a test means renaming its _data partner too.
class TestModelsMessages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Env::overrideBaseUrl(QStringLiteral("https://pelm.test")); }

    void conversationFullAnswer()
    {
        // The sample mixes value forms on purpose: is_muted is the text "1", owner_id is the text
        // "7", updated_at is a date without a time, and the extra key must be ignored without an
        // error.
        const Conversation c = Conversation::fromJson(parse(R"({
            "id": 12, "is_group": true, "title": "Поход", "unread_count": 3,
            "latest_message": {"id": 99, "body": "Привет", "created_at": "2025-03-05T14:07:00Z"},
            "peer": {"id": 5, "name": "Аня"},
            "is_muted": "1", "is_archived": true, "owner_id": "7", "participants_count": 4,
            "pinned_message_id": 50, "web_url": "/messages/12",
            "last_message_at": "2025-03-05T14:07:00Z", "updated_at": "2025-03-06",
            "can_message": false, "send_block": "messages_restricted",
            "participants": [{"id": 5, "name": "Аня"}, {"id": 6, "name": "Борис"}],
            "pinned_message": {"id": 50, "body": "Сбор в 9"},
            "extra": {"ignored": true}
        })"));
        QCOMPARE(c.id, 12);
        QVERIFY(c.isGroup);
        QCOMPARE(c.title, QStringLiteral("Поход"));
        QCOMPARE(c.unreadCount, 3);
        // The optional is checked before it is dereferenced; a failed QVERIFY leaves the test, so
        // the next line can't read an empty value.
        QVERIFY(c.latestMessage);
        QCOMPARE(c.latestMessage->id, 99);
        QCOMPARE(c.peer->name, QStringLiteral("Аня"));
        QVERIFY(c.isMuted);
        QVERIFY(c.isArchived);
        QCOMPARE(c.ownerId, 7);
        QCOMPARE(c.participantsCount, 4);
        QCOMPARE(c.pinnedMessageId, 50);
        QCOMPARE(c.webUrl, QStringLiteral("/messages/12")); // a text, not a media address
        QCOMPARE(*c.lastMessageAt, QDateTime(QDate(2025, 3, 5), QTime(14, 7), Qt::UTC));
        QVERIFY(c.updatedAt);
        // Comparing the optional itself with false proves the key was read: an empty optional is
        // not equal to false, so a reader that lost the key would fail here.
        QCOMPARE(c.canMessage, false);
        QCOMPARE(c.sendBlock, SendBlock(SendBlock::messagesRestricted));
        QCOMPARE(c.participants->size(), 2);
        QCOMPARE(c.participants->at(1).name, QStringLiteral("Борис"));
        QCOMPARE(c.pinnedMessage->body, QStringLiteral("Сбор в 9"));
    }

    void conversationDefaults()
    {
        // An empty object must be readable. Plain fields fall back to zero, false or an empty
        // title, while optional ones stay unset, which lets callers tell "not sent" from a real
        // value.
        const Conversation c = Conversation::fromJson(parse("{}"));
        QCOMPARE(c.id, 0);
        QVERIFY(!c.isGroup);
        QCOMPARE(c.title, QString());
        QCOMPARE(c.unreadCount, 0);
        QVERIFY(!c.latestMessage);
        QVERIFY(!c.peer);
        QVERIFY(!c.isMuted);
        QVERIFY(!c.isArchived);
        QVERIFY(!c.ownerId);
        QCOMPARE(c.participantsCount, 0);
        QVERIFY(!c.pinnedMessageId);
        QVERIFY(!c.webUrl);
        QVERIFY(!c.lastMessageAt);
        QVERIFY(!c.updatedAt);
        QVERIFY(!c.canMessage);
        QVERIFY(!c.sendBlock);
        QVERIFY(!c.participants);
        QVERIFY(!c.pinnedMessage);
    }

    // Pins the order of two keys for one counter. unread_count wins whenever it can be read as a
    // number, even when it is 0; unread is consulted only when unread_count is absent or
    // unreadable. So {"unread_count": 0, "unread": 9} gives 0, while "x" with unread 3 gives 3. A
    // boolean does not count as a number.
    void unreadCount_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("expected");
        // The explicit types matter: Qt Test requires the streamed type to match the column, and a
        // bare string literal would be stored as a QString, not a QByteArray.
        QTest::newRow("only unread") << QByteArray(R"({"unread": 4})") << qint64(4);
        QTest::newRow("unread_count as text") << QByteArray(R"({"unread_count": "2"})") << qint64(2);
        QTest::newRow("unread_count wins") << QByteArray(R"({"unread_count": 1, "unread": 9})") << qint64(1);
        QTest::newRow("zero unread_count wins") << QByteArray(R"({"unread_count": 0, "unread": 9})") << qint64(0);
        QTest::newRow("unreadable unread_count") << QByteArray(R"({"unread_count": "x", "unread": 3})") << qint64(3);
        QTest::newRow("neither a number") << QByteArray(R"({"unread_count": true, "unread": null})") << qint64(0);
    }
    void unreadCount()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, expected);
        QCOMPARE(Conversation::fromJson(parse(json)).unreadCount, expected);
    }

    // Three outcomes must stay apart. A missing key leaves the value unset, but a key that is
    // present sets it, so null gives false and not "none". 1 and the text "true" are read as true;
    // the text "yes" is not recognised and gives false.
    void canMessage_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("expected"); // -1 none, 0 false, 1 true
        QTest::newRow("absent") << QByteArray("{}") << -1;
        QTest::newRow("null") << QByteArray(R"({"can_message": null})") << 0;
        QTest::newRow("1") << QByteArray(R"({"can_message": 1})") << 1;
        QTest::newRow("text true") << QByteArray(R"({"can_message": "true"})") << 1;
        QTest::newRow("text yes") << QByteArray(R"({"can_message": "yes"})") << 0;
    }
    void canMessage()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, expected);
        const auto value = Conversation::fromJson(parse(json)).canMessage;
        // The sign of expected carries presence, so -1 demands an empty optional, and the value
        // itself is compared only when there is one.
        QCOMPARE(value.has_value(), expected >= 0);
        if (value)
            QCOMPARE(*value, expected == 1);
    }

    // Only an array yields a list: an object or null leaves the value unset, while [] yields a
    // list that is present and empty. Elements that are not objects are skipped, so a user
    // followed by the number 5 gives one participant. An object that lacks its name is a different
    // case, and strictKeysFail expects it to throw.
    void participants_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("expected"); // -1 none
        QTest::newRow("object") << QByteArray(R"({"participants": {}})") << -1;
        QTest::newRow("null") << QByteArray(R"({"participants": null})") << -1;
        QTest::newRow("empty array") << QByteArray(R"({"participants": []})") << 0;
        QTest::newRow("user and number") << QByteArray(R"({"participants": [{"id": 1, "name": "a"}, 5]})") << 1;
    }
    void participants()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, expected);
        const auto list = Conversation::fromJson(parse(json)).participants;
        QCOMPARE(list.has_value(), expected >= 0);
        if (list)
            QCOMPARE(list->size(), expected);
    }

    // The column holds raw JSON, quotes included, so that the same template can also take a bare
    // null. Codes match by exact case, and an unknown code gives none instead of an error, so a
    // code added by the service later doesn't break reading.
    void sendBlockCodes_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<int>("expected"); // -1 none
        QTest::newRow("blocked_by_me") << QByteArray("\"blocked_by_me\"") << int(SendBlock::blockedByMe);
        QTest::newRow("blocked_by_them") << QByteArray("\"blocked_by_them\"") << int(SendBlock::blockedByThem);
        QTest::newRow("messages_restricted") << QByteArray("\"messages_restricted\"")
                                             << int(SendBlock::messagesRestricted);
        QTest::newRow("muted") << QByteArray("\"muted\"") << int(SendBlock::muted);
        QTest::newRow("other case") << QByteArray("\"MUTED\"") << -1;
        QTest::newRow("unknown") << QByteArray("\"banned\"") << -1;
        QTest::newRow("null") << QByteArray("null") << -1;
    }
    void sendBlockCodes()
    {
        QFETCH(QByteArray, code);
        QFETCH(int, expected);
        // The same code is placed at the top level of a conversation and inside the meta of a
        // thread page, because both readers must interpret it alike.
        const Conversation c = Conversation::fromJson(parse("{\"send_block\": " + code + "}"));
        const MessageThreadPage page = MessageThreadPage::fromJson(parse("{\"meta\": {\"send_block\": " + code + "}}"));
        QCOMPARE(c.sendBlock.has_value(), expected >= 0);
        QCOMPARE(page.sendBlock, c.sendBlock);
        if (c.sendBlock) {
            QCOMPARE(int(c.sendBlock->value()), expected);
            // The code round-trips.
            QCOMPARE(SendBlock::byCode(c.sendBlock->code()), c.sendBlock);
        }
        // Looking up an absent code gives no block. This line doesn't depend on the row and simply
        // repeats with each one.
        QVERIFY(!SendBlock::byCode(std::nullopt));
    }

    void messageFullAnswer()
    {
        // Covers the nested records as well as the plain keys. conversation_id is text, is_edited
        // is 1, is_read is the text "true" and the second reaction's count is the text "1"; all of
        // them must be converted.
        const Message m = Message::fromJson(parse(R"({
            "id": 7, "conversation_id": "12", "sender_id": 5, "body": "Смотри",
            "sender": {"id": 5, "name": "Аня", "avatar_url": "/u/5.png"},
            "reply_to_id": 6, "reply_to": {"id": 6, "sender_id": 3, "sender_name": "Борис", "body": "Где?"},
            "forwarded_from_id": 2, "forwarded_from": {"id": 2, "name": "Вика", "username": "vika", "avatar_url": "/x.png"},
            "shared_post_id": 300,
            "attachments": [{"type": "image", "url": "/f/1.jpg"}, {"type": "file", "name": "a.pdf"}],
            "reactions": [{"emoji": "👍", "count": 2, "mine": true}, {"emoji": "🔥", "count": "1"}],
            "is_mine": true, "is_edited": 1, "edited_at": "2025-03-05T14:08:00Z",
            "read_at": "2025-03-05T14:09:00Z", "is_read": "true",
            "can": {"edit": true, "delete_for_all": 1},
            "created_at": "2025-03-05T14:07:00Z", "pending": true
        })"));
        QCOMPARE(m.id, 7);
        QCOMPARE(m.conversationId, 12);
        QCOMPARE(m.senderId, 5);
        QCOMPARE(m.body, QStringLiteral("Смотри"));
        // The service sent only a path; the base address from initTestCase was put in front of it.
        // The attachment address below is resolved the same way.
        QCOMPARE(m.sender->avatarUrl, QStringLiteral("https://pelm.test/u/5.png"));
        QCOMPARE(m.replyToId, 6);
        QCOMPARE(m.replyTo->id, 6);
        QCOMPARE(m.replyTo->senderName, QStringLiteral("Борис"));
        QCOMPARE(m.replyTo->body, QStringLiteral("Где?"));
        QCOMPARE(m.forwardedFromId, 2);
        QCOMPARE(m.forwardedFrom->name, QStringLiteral("Вика"));
        QCOMPARE(m.sharedPostId, 300);
        QCOMPARE(m.attachments.size(), 2);
        QCOMPARE(m.attachments.first().url, QStringLiteral("https://pelm.test/f/1.jpg"));
        QCOMPARE(m.reactions.size(), 2);
        // The extra parentheses are required: the preprocessor doesn't treat braces as grouping,
        // so without them the commas in the initializer would split it into further macro
        // arguments.
        QCOMPARE(m.reactions.at(0), (MessageReaction{QStringLiteral("👍"), 2, true}));
        // The second reaction came without a "mine" key and must read as not mine.
        QCOMPARE(m.reactions.at(1), (MessageReaction{QStringLiteral("🔥"), 1, false}));
        QVERIFY(m.isMine);
        QVERIFY(m.isEdited);
        QVERIFY(m.editedAt);
        QVERIFY(m.readAt);
        QVERIFY(m.isRead);
        QVERIFY(m.canEdit);
        QVERIFY(m.canDeleteForAll);
        QVERIFY(m.createdAt);
        // The local flag never comes from the service.
        QVERIFY(!m.pending);
        QCOMPARE(m.myReaction(), QStringLiteral("👍"));
    }

    void messageDefaults()
    {
        // A message read from an empty object has an unset body rather than an empty one, and its
        // attachment and reaction lists are empty, so callers can loop over them without a
        // presence check.
        const Message m = Message::fromJson(parse("{}"));
        QCOMPARE(m.id, 0);
        QCOMPARE(m.conversationId, 0);
        QCOMPARE(m.senderId, 0);
        QVERIFY(!m.body);
        QVERIFY(!m.sender);
        QVERIFY(!m.replyToId);
        QVERIFY(!m.replyTo);
        QVERIFY(!m.forwardedFromId);
        QVERIFY(!m.forwardedFrom);
        QVERIFY(!m.sharedPostId);
        QVERIFY(m.attachments.isEmpty());
        QVERIFY(m.reactions.isEmpty());
        QVERIFY(!m.isMine && !m.isEdited && !m.isRead && !m.pending);
        QVERIFY(!m.editedAt && !m.readAt && !m.createdAt);
        QVERIFY(!m.canEdit && !m.canDeleteForAll);
        QVERIFY(!m.myReaction());
        QVERIFY(!m.hasText());

        // The nested records also read from an empty object. This differs from a peer or
        // participant, where strictKeysFail expects a missing name to throw.
        const ReplyPreview r = ReplyPreview::fromJson(parse("{}"));
        QCOMPARE(r.id, 0);
        QVERIFY(!r.senderName && !r.body);
        QCOMPARE(ForwardedFrom::fromJson(parse("{}")).name, QString());
        QCOMPARE(MessageReaction::fromJson(parse("{}")), MessageReaction());
    }

    // Both permissions live inside the "can" object. When "can" is missing, an array or even true,
    // neither is granted, so a malformed answer never enables an action. Inside the object the two
    // flags are independent, and "1" counts as true.
    void messagePermissions_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("canEdit");
        QTest::addColumn<bool>("canDeleteForAll");
        QTest::newRow("no can") << QByteArray("{}") << false << false;
        QTest::newRow("can is an array") << QByteArray(R"({"can": []})") << false << false;
        QTest::newRow("can is true") << QByteArray(R"({"can": true})") << false << false;
        QTest::newRow("only edit") << QByteArray(R"({"can": {"edit": "1"}})") << true << false;
        QTest::newRow("only delete") << QByteArray(R"({"can": {"delete_for_all": true}})") << false << true;
    }
    void messagePermissions()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, canEdit);
        QFETCH(bool, canDeleteForAll);
        const Message m = Message::fromJson(parse(json));
        QCOMPARE(m.canEdit, canEdit);
        QCOMPARE(m.canDeleteForAll, canDeleteForAll);
    }

    // Lists wrong types that must stop the whole read instead of being replaced by a default. A
    // fault deep inside counts too: one participant without a name fails its conversation, and one
    // message with a numeric body fails its page. User ids are stricter than conversation_id: the
    // text "1" and the real number 1.0 are both refused.
    void strictKeysFail_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("conversation title number") << "conversation" << QByteArray(R"({"title": 5})");
        QTest::newRow("conversation web_url number") << "conversation" << QByteArray(R"({"web_url": 1})");
        QTest::newRow("conversation send_block number") << "conversation" << QByteArray(R"({"send_block": 1})");
        QTest::newRow("peer id text") << "conversation" << QByteArray(R"({"peer": {"id": "1", "name": "a"}})");
        QTest::newRow("peer id real") << "conversation" << QByteArray(R"({"peer": {"id": 1.0, "name": "a"}})");
        QTest::newRow("peer without name") << "conversation" << QByteArray(R"({"peer": {"id": 1}})");
        QTest::newRow("participant broken")
            << "conversation" << QByteArray(R"({"participants": [{"id": 1, "name": "a"}, {"id": 2}]})");
        QTest::newRow("latest message body number") << "conversation" << QByteArray(R"({"latest_message": {"body": 3}})");
        QTest::newRow("pinned message body bool")
            << "conversation" << QByteArray(R"({"pinned_message": {"body": true}})");
        QTest::newRow("message body number") << "message" << QByteArray(R"({"body": 5})");
        QTest::newRow("message body array") << "message" << QByteArray(R"({"body": ["a"]})");
        QTest::newRow("sender name number") << "message" << QByteArray(R"({"sender": {"id": 1, "name": 5}})");
        QTest::newRow("reply sender_name number") << "message" << QByteArray(R"({"reply_to": {"sender_name": 1}})");
        QTest::newRow("reply body bool") << "message" << QByteArray(R"({"reply_to": {"body": true}})");
        QTest::newRow("forwarded name number") << "message" << QByteArray(R"({"forwarded_from": {"name": 3}})");
        QTest::newRow("reaction emoji number") << "message" << QByteArray(R"({"reactions": [{"emoji": 1}]})");
        QTest::newRow("attachment url number") << "message" << QByteArray(R"({"attachments": [{"url": 1}]})");
        QTest::newRow("attachment name number") << "message" << QByteArray(R"({"attachments": [{"name": 1}]})");
        QTest::newRow("page element body number") << "page" << QByteArray(R"({"data": [{"id": 1}, {"body": 5}]})");
        QTest::newRow("page meta send_block number") << "page" << QByteArray(R"({"meta": {"send_block": 2}})");
        QTest::newRow("hit title number") << "hit" << QByteArray(R"({"conversation_title": 2})");
        QTest::newRow("hit message body number") << "hit" << QByteArray(R"({"message": {"body": 2}})");
    }
    void strictKeysFail()
    {
        QFETCH(QString, reader);
        QFETCH(QByteArray, json);
        // The row passes only if FormatError, or a type derived from it, is thrown. Reading
        // without an exception fails the row, and so does an exception of another type.
        QVERIFY_THROWS_EXCEPTION(FormatError, readAs(reader, parse(json)));
    }

    // Fixes the order in which a one-line summary is chosen: trimmed body, then voice, then images
    // or files, then shared post, then link, then a general word. For example, a shared post with
    // a link attached shows "Запись", yet a shared post with the file a.txt shows "a.txt".
    // Changing the order of the checks in previewText breaks the "before" rows.
    void previewText_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("trimmed body") << QByteArray(R"({"body": "  слово \n"})") << "слово";
        // A body made only of blanks counts as no text, so the summary moves on to the
        // attachments. One image gives the bare word; two images add the count in brackets.
        QTest::newRow("blank body, one image")
            << QByteArray(R"({"body": "   ", "attachments": [{"type": "image"}]})") << "Фото";
        QTest::newRow("two images") << QByteArray(R"({"attachments": [{"type": "image"}, {"type": "image"}]})")
                                    << "Фото (2)";
        QTest::newRow("voice before images")
            << QByteArray(R"({"attachments": [{"type": "image"}, {"type": "file", "is_audio": true}]})")
            << "Голосовое сообщение";
        QTest::newRow("voice of any type") << QByteArray(R"({"attachments": [{"type": "link", "is_audio": 1}]})")
                                           << "Голосовое сообщение";
        QTest::newRow("file name") << QByteArray(R"({"attachments": [{"type": "file", "name": "отчёт.pdf"}]})")
                                   << "отчёт.pdf";
        QTest::newRow("file without name") << QByteArray(R"({"attachments": [{"type": "file"}]})") << "Файл";
        QTest::newRow("video counts as file")
            << QByteArray(R"({"attachments": [{"type": "file", "is_video": true, "name": "clip.mp4"}]})") << "clip.mp4";
        // This attachment carries no type at all and is still expected to be treated as a file.
        QTest::newRow("file before shared post")
            << QByteArray(R"({"shared_post_id": 4, "attachments": [{"name": "a.txt"}]})") << "a.txt";
        QTest::newRow("shared post") << QByteArray(R"({"shared_post_id": 4})") << "Запись";
        QTest::newRow("shared post before link")
            << QByteArray(R"({"shared_post_id": 4, "attachments": [{"type": "link", "title": "T"}]})") << "Запись";
        // A link falls back in steps: its title, then its address, and a general word when both
        // are missing.
        QTest::newRow("link title") << QByteArray(R"({"attachments": [{"type": "link", "title": "Новости", "url": "u"}]})")
                                    << "Новости";
        QTest::newRow("link url") << QByteArray(R"({"attachments": [{"type": "link", "url": "example.org/a"}]})")
                                  << "example.org/a";
        QTest::newRow("bare link") << QByteArray(R"({"attachments": [{"type": "link"}]})") << "Ссылка";
        QTest::newRow("nothing") << QByteArray("{}") << "Сообщение";
        // A type the client doesn't know adds nothing to the summary, so the result is the same as
        // for an empty message.
        QTest::newRow("unknown attachment type") << QByteArray(R"({"attachments": [{"type": "sticker"}]})")
                                                 << "Сообщение";
    }
    void previewText()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QCOMPARE(Message::fromJson(parse(json)).previewText(), expected);
    }

    // Sorts seven attachments into groups that are not symmetrical about audio. The audio image 5
    // stays among the images, but the audio file 6 is left out of the files, while the video file
    // 2 remains a file. Since any audio makes the message a voice message, its preview ignores the
    // images beside it.
    void attachmentGroups()
    {
        const Message m = Message::fromJson(parse(R"({"attachments": [
            {"id": 1, "type": "image"},
            {"id": 2, "type": "file", "is_video": true},
            {"id": 3, "type": "link"},
            {"id": 4, "type": "file"},
            {"id": 5, "type": "image", "is_audio": true},
            {"id": 6, "type": "file", "is_audio": true},
            {"id": 7, "type": "image"}
        ]})"));
        // Reduces a group to its ids, so one comparison checks both membership and the original
        // order.
        auto ids = [](const QList<Attachment> &list) {
            QList<qint64> out;
            for (const auto &a : list)
                out << a.id;
            return out;
        };
        QCOMPARE(ids(m.images()), QList<qint64>({1, 5, 7}));
        QCOMPARE(ids(m.files()), QList<qint64>({2, 4}));
        QCOMPARE(ids(m.links()), QList<qint64>({3}));
        QVERIFY(m.isVoice());
        QCOMPARE(m.voice()->id, 5); // the first audio, whatever its type
        QCOMPARE(m.previewText(), QStringLiteral("Голосовое сообщение"));
    }

    // The answer is the first reaction marked as mine in list order. With 🔥 and 😂 both marked, 🔥
    // is returned, and 1 is accepted as true for the mark.
    void myReaction_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected"); // empty: none
        QTest::newRow("none mine") << QByteArray(R"({"reactions": [{"emoji": "👍", "count": 1}]})") << "";
        QTest::newRow("first mine wins")
            << QByteArray(R"({"reactions": [{"emoji": "👍"}, {"emoji": "🔥", "mine": 1}, {"emoji": "😂", "mine": true}]})")
            << "🔥";
        QTest::newRow("no reactions") << QByteArray("{}") << "";
    }
    void myReaction()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        const auto reaction = Message::fromJson(parse(json)).myReaction();
        QCOMPARE(reaction.has_value(), !expected.isEmpty());
        if (reaction)
            QCOMPARE(*reaction, expected);
    }

    // Checks that copyWith changes only what it is given, with one linked field: a new latest
    // message that has a creation time also moves lastMessageAt.
    void conversationCopy()
    {
        const QDateTime before(QDate(2025, 1, 1), QTime(10, 0), Qt::UTC);
        const QDateTime after(QDate(2025, 1, 2), QTime(11, 0), Qt::UTC);
        Conversation c;
        c.unreadCount = 5;
        c.lastMessageAt = before;
        c.title = QStringLiteral("Т");

        Message undated;
        undated.id = 1;
        // This message has no createdAt, so the earlier lastMessageAt must survive; overwriting it
        // with an unset value would lose the conversation's known time.
        const Conversation keep = c.copyWith({.latestMessage = undated});
        QCOMPARE(keep.latestMessage->id, 1);
        QCOMPARE(*keep.lastMessageAt, before);
        QCOMPARE(keep.unreadCount, 5);

        Message dated;
        dated.id = 2;
        dated.createdAt = after;
        // Designated initializers must follow the declaration order of the fields, so reordering
        // the patch struct breaks these calls. The explicit 0 must also be applied and not
        // mistaken for "unchanged", since the original count is 5.
        const Conversation moved = c.copyWith({.latestMessage = dated, .unreadCount = 0});
        QCOMPARE(*moved.lastMessageAt, after);
        QCOMPARE(moved.unreadCount, 0);
        QCOMPARE(moved.title, c.title);

        const Conversation flags = c.copyWith({.isArchived = true, .isMuted = true});
        QVERIFY(flags.isArchived && flags.isMuted);
        QCOMPARE(flags.lastMessageAt, c.lastMessageAt);
        // An empty patch must give an equal conversation, which catches a field that copyWith
        // forgets to carry over, as far as it is set in this sample.
        QCOMPARE(c.copyWith({}), c);
    }

    // fromJson never sets pending, so a copy made by reading the message again would lose it.
    // Replacing the reactions must keep both this local flag and the body.
    void messageCopyKeepsPending()
    {
        Message m;
        m.id = 3;
        m.body = QStringLiteral("черновик");
        m.pending = true;
        const Message c = m.copyWith({MessageReaction{QStringLiteral("👍"), 1, true}});
        QVERIFY(c.pending);
        QCOMPARE(c.body, m.body);
        QCOMPARE(c.reactions.size(), 1);
        QCOMPARE(c.myReaction(), QStringLiteral("👍"));
    }

    // The peer's name is preferred over the title, leading blanks are skipped, the letter is
    // upper-cased, and "?" stands in when nothing visible is left.
    void initial_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("peer's initial") << QByteArray(R"({"title": "x", "peer": {"id": 1, "name": "  борис"}})") << "Б";
        QTest::newRow("group title after blanks") << QByteArray(R"({"title": "   поход"})") << "П";
        QTest::newRow("empty title") << QByteArray(R"({"title": ""})") << "?";
        QTest::newRow("blank title") << QByteArray(R"({"title": " \t "})") << "?";
        QTest::newRow("no title") << QByteArray("{}") << "?";
        // The bytes are written as escapes in ordinary literals because a raw string would not
        // expand them. The expected text is everything before the space: the whole visible
        // character, not its first code point.
        QTest::newRow("family emoji title")
            << QByteArray("{\"title\": \"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7 Семья\"}")
            << QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
        QTest::newRow("flag emoji title") << QByteArray("{\"title\": \"\xF0\x9F\x87\xB7\xF0\x9F\x87\xBA клуб\"}")
                                          << QString::fromUtf8("\xF0\x9F\x87\xB7\xF0\x9F\x87\xBA");
        QTest::newRow("single emoji") << QByteArray("{\"title\": \"\xF0\x9F\x98\x80\"}")
                                      << QString::fromUtf8("\xF0\x9F\x98\x80");
    }
    void initial()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        const QString initial = Conversation::fromJson(parse(json)).initial();
        QCOMPARE(initial, expected);
        // Reports a cut pair directly, so the rule that an initial is never half a character holds
        // for every row.
        QVERIFY(!hasLoneSurrogate(initial));
    }

    // Only objects in data become messages, so [{"id": 3}, 7, {"id": 2}] gives two. A meta that is
    // not an object is treated as absent: no more pages and no send block.
    void threadPage_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<bool>("blocked");
        QTest::newRow("full") << QByteArray(
            R"({"data": [{"id": 3}, 7, {"id": 2}], "meta": {"has_more": true, "oldest_id": 2, "newest_id": 3, "send_block": "muted"}})")
                              << 2 << true << true;
        QTest::newRow("meta not an object") << QByteArray(R"({"data": [{"id": 1}], "meta": [1]})") << 1 << false << false;
        QTest::newRow("has_more as 1") << QByteArray(R"({"meta": {"has_more": 1}})") << 0 << true << false;
        QTest::newRow("empty body") << QByteArray("{}") << 0 << false << false;
    }
    void threadPage()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, count);
        QFETCH(bool, hasMore);
        QFETCH(bool, blocked);
        const MessageThreadPage page = MessageThreadPage::fromJson(parse(json));
        QCOMPARE(page.data.size(), count);
        QCOMPARE(page.hasMore, hasMore);
        QCOMPARE(page.sendBlock.has_value(), blocked);
        if (count == 2)
            QCOMPARE(page.data.first().id, 3); // the service's order is kept
    }

    // The messages of a page share one copy of each sender's record; a
    // record that differs from the one seen first under its id stays its
    // own, and each message still reads its own sender.
    void threadPageSharesSenders()
    {
        const MessageThreadPage page = MessageThreadPage::fromJson(parse(R"({"data": [
            {"id": 4, "sender": {"id": 5, "name": "Мария", "username": "maria"}},
            {"id": 3, "sender": {"id": 6, "name": "Олег"}},
            {"id": 2, "sender": {"id": 5, "name": "Мария", "username": "maria"}},
            {"id": 1, "sender": {"id": 5, "name": "Мария Иванова", "username": "maria"}},
            {"id": 0}]})"));
        QCOMPARE(page.data.size(), 5);
        const auto &messages = page.data;
        // sharesWith asks whether two messages hold the same stored record, which is stronger than
        // equality. Messages 0 and 2 have identical senders and must share; message 3 has the same
        // id 5 but another name, so sharing by id alone would show the wrong name.
        QVERIFY(messages[2].sender.sharesWith(messages[0].sender));
        QVERIFY(!messages[1].sender.sharesWith(messages[0].sender));
        QVERIFY(!messages[3].sender.sharesWith(messages[0].sender));
        QCOMPARE(messages[2].sender->name, QStringLiteral("Мария"));
        QCOMPARE(messages[3].sender->name, QStringLiteral("Мария Иванова"));
        // The last message came without a sender, and it must not pick one up from the others on
        // the page.
        QVERIFY(!messages[4].sender);
        // Shared or not, messages compare by what they hold.
        QCOMPARE(messages[2].sender, Message::fromJson(parse(R"({"sender": {"id": 5, "name": "Мария", "username": "maria"}})")).sender);
        QVERIFY(messages[3].sender != messages[0].sender);
    }

    // A hit without a usable "message" object still reads, with a default message whose id is 0,
    // and conversation_id may arrive as text. An object with a wrongly typed body is not forgiven
    // in this way; strictKeysFail covers that.
    void searchHit_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("messageId");
        QTest::addColumn<qint64>("conversationId");
        QTest::addColumn<QString>("title");
        QTest::newRow("full") << QByteArray(
            R"({"message": {"id": 8, "body": "нашёл"}, "conversation_id": "4", "conversation_title": "Работа"})")
                              << qint64(8) << qint64(4) << "Работа";
        QTest::newRow("no message") << QByteArray("{}") << qint64(0) << qint64(0) << "";
        QTest::newRow("message not an object") << QByteArray(R"({"message": "x"})") << qint64(0) << qint64(0) << "";
    }
    void searchHit()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, messageId);
        QFETCH(qint64, conversationId);
        QFETCH(QString, title);
        const MessageSearchHit hit = MessageSearchHit::fromJson(parse(json));
        QCOMPARE(hit.message.id, messageId);
        QCOMPARE(hit.conversationId, conversationId);
        QCOMPARE(hit.conversationTitle, title);
        if (messageId == 0) {
            QVERIFY(hit.message.attachments.isEmpty());
            QVERIFY(hit.message.reactions.isEmpty());
        }
    }

    void readsAsPageElements()
    {
        // The page template knows nothing about conversations; it gets the element reader as a
        // function pointer, so fromJson must keep a signature that fits. Current page 1 of 2 means
        // there is more to load.
        const auto page = Paginated<Conversation>::fromJson(
            parse(R"({"data": [{"id": 1}, {"id": 2, "is_group": 1}], "meta": {"current_page": 1, "last_page": 2}})"),
            &Conversation::fromJson);
        QCOMPARE(page.data.size(), 2);
        QVERIFY(page.data.at(1).isGroup);
        QVERIFY(page.hasMore());
    }
};

// Supplies a main function with a core application and no GUI, so the tests run without a display.
// The .moc include after it is needed because a class with Q_OBJECT is defined in a source file
// and not in a header.
QTEST_GUILESS_MAIN(TestModelsMessages)
#include "tst_models_messages.moc"
