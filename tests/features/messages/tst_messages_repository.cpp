// What each messaging request sends, the one multipart form of a message,
// and how the answers are read, the odd ones included.
#include "messages_fixture.h"

#include "core/network/api_exception.h"

#include <QTemporaryDir>

using namespace pelm;
using namespace pelm::testing;

namespace {

QString partsOf(const LoggedRequest &request)
{
    QStringList out;
    for (const MultipartPart &part : request.parts) {
        QString line = part.name;
        if (!part.fileName.isEmpty())
            line += QStringLiteral("<") + part.fileName + QStringLiteral(" ") + part.contentType + QStringLiteral(">");
        else
            line += QStringLiteral("=") + QString::fromUtf8(part.data);
        out << line;
    }
    return out.join(QStringLiteral(" | "));
}

} // namespace

// Qt Test carries the cells of a data table by meta type, and emptiness_data has a column of whole
// messages. The macro has to stand at global scope with the qualified name, hence its place
// outside the unnamed namespace.
Q_DECLARE_METATYPE(pelm::OutgoingMessage)

class TestMessagesRepository : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    // The operation is a key into the table of calls in requests(), so a new row needs an entry
    // there under the same key. Method and path serve twice, as the route the fake service answers
    // and as the expected request. Query and body are compared as text, so parameter order and
    // JSON key order count: a report has "type" before "id".
    void requests_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("body");

        // The main list names no archive flag at all. Only the archive adds archived=1, after the
        // page.
        QTest::newRow("main list, page 3") << "list" << "GET" << "/conversations" << "page=3" << "";
        QTest::newRow("archive, page 1") << "archive list" << "GET" << "/conversations" << "page=1&archived=1" << "";
        QTest::newRow("unread count") << "unread" << "GET" << "/conversations/unread-count" << "" << "";
        QTest::newRow("show") << "show" << "GET" << "/conversations/5" << "" << "";
        // The name passed in is "iv an/..?x". Its space, slash and question mark must arrive as
        // %20, %2F and %3F. A bare slash would split the name into further path segments, and a
        // bare question mark would start the query.
        QTest::newRow("with a person, name as one segment")
            << "with" << "GET" << "/users/iv%20an%2F..%3Fx/conversation" << "" << "";
        // The three thread rows share one path and differ in the cursor alone: after_id for
        // polling, before_id for paging back, none for the newest page. The cursor comes before
        // the limit.
        QTest::newRow("poll after 42") << "poll" << "GET" << "/conversations/5/messages" << "after_id=42&limit=100" << "";
        QTest::newRow("older than 7") << "older" << "GET" << "/conversations/5/messages" << "before_id=7&limit=40" << "";
        QTest::newRow("newest page") << "newest" << "GET" << "/conversations/5/messages" << "limit=40" << "";
        // "{}" and "" are different expectations here. The first is a JSON body holding an empty
        // object, the second no body whatever, as with clear or archive further down.
        QTest::newRow("read mark") << "read" << "POST" << "/conversations/5/read" << "" << "{}";
        // The title passed is three spaces. A blank title drops the key from the body instead of
        // sending it as an empty string.
        QTest::newRow("create without a title") << "create blank" << "POST" << "/conversations" << ""
                                                << R"({"user_ids":[3,5]})";
        QTest::newRow("create with a title") << "create" << "POST" << "/conversations" << ""
                                             << R"({"title":"Поход","user_ids":[3]})";
        QTest::newRow("edit") << "edit" << "PATCH" << "/messages/9" << "" << R"({"body":"новый текст"})";
        QTest::newRow("react") << "react" << "POST" << "/messages/9/reactions" << "" << R"({"emoji":"👍"})";
        QTest::newRow("unreact") << "unreact" << "DELETE" << "/messages/9/reactions" << "" << "";
        QTest::newRow("report without a reason") << "report" << "POST" << "/reports" << ""
                                                 << R"({"type":"message","id":9})";
        // The reason keeps its outer spaces, unlike an edited text, a title or a search term,
        // whose rows expect them trimmed. An empty reason, in the row above, leaves the key out.
        QTest::newRow("report with a reason, untrimmed")
            << "report reason" << "POST" << "/reports" << "" << R"({"type":"message","id":9,"reason":" спам "})";
        // Deleting for oneself sends an empty object, with no for_all at all. Deleting for
        // everyone sends the number 1, not true. Deleting a conversation follows the same pattern.
        QTest::newRow("delete a message for me") << "delete message" << "DELETE" << "/messages/9" << "" << "{}";
        QTest::newRow("delete a message for all") << "delete message all" << "DELETE" << "/messages/9" << ""
                                                  << R"({"for_all":1})";
        QTest::newRow("pin") << "pin" << "POST" << "/conversations/5/pin" << "" << R"({"message_id":9})";
        QTest::newRow("unpin") << "unpin" << "DELETE" << "/conversations/5/pin" << "" << "";
        QTest::newRow("rename") << "rename" << "PATCH" << "/conversations/5" << "" << R"({"title":"Новое"})";
        QTest::newRow("clear") << "clear" << "POST" << "/conversations/5/clear" << "" << "";
        QTest::newRow("delete for me") << "delete" << "DELETE" << "/conversations/5" << "" << "{}";
        QTest::newRow("delete for all") << "delete all" << "DELETE" << "/conversations/5" << "" << R"({"for_all":1})";
        QTest::newRow("archive") << "archive" << "POST" << "/conversations/5/archive" << "" << "";
        QTest::newRow("unarchive") << "unarchive" << "DELETE" << "/conversations/5/archive" << "" << "";
        QTest::newRow("mute") << "mute" << "POST" << "/conversations/5/mute" << "" << "";
        QTest::newRow("unmute") << "unmute" << "DELETE" << "/conversations/5/mute" << "" << "";
        // The term is passed as "  кот " and trimmed before it is encoded. The six escapes are the
        // UTF-8 bytes of its three letters, with no %20 at either end.
        QTest::newRow("search in one") << "search" << "GET" << "/conversations/5/messages/search"
                                       << "q=%D0%BA%D0%BE%D1%82" << "";
        QTest::newRow("search in all") << "search all" << "GET" << "/conversations/search" << "q=%D0%BA%D0%BE%D1%82"
                                       << "";
        QTest::newRow("add a member") << "add" << "POST" << "/conversations/5/members" << "" << R"({"user_id":3})";
        QTest::newRow("remove a member, name as one segment")
            << "remove" << "DELETE" << "/conversations/5/members/a%2F..%2Fb" << "" << "";
    }

    // Runs the one call a row names against a fake service that knows the row's route, then
    // compares the logged request piece by piece. What the call returns is dropped, since the
    // answers are the concern of later tests, but a call that throws still fails the row.
    void requests()
    {
        QFETCH(QString, operation);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QString, body);
        MessagesFixture f;
        // One answer stands in for many endpoints: a record under "data", a "meta" object for
        // paged lists and a "count" for the unread number.
        f.service.on(method, path,
                     FakeResponse::ok(Json{{"data", conversationJson(5)}, {"meta", Json::object()}, {"count", 1}}));
        MessagesRepository &repo = f.repo();
        // Building the table sends nothing. Each entry is a closure, and only the one looked up is
        // run, which is what lets the test demand exactly one request. The closures hold
        // references to locals of this function, so they mustn't outlive it.
        const QHash<QString, std::function<void()>> run{
            {"list", [&] { await(repo.conversations(false, 3)); }},
            {"archive list", [&] { await(repo.conversations(true, 1)); }},
            {"unread", [&] { await(repo.unreadCount()); }},
            {"show", [&] { await(repo.show(5)); }},
            {"with", [&] { await(repo.conversationWith(QStringLiteral("iv an/..?x"))); }},
            {"poll", [&] { await(repo.thread(5, 100, std::nullopt, 42)); }},
            {"older", [&] { await(repo.thread(5, 40, 7)); }},
            {"newest", [&] { await(repo.thread(5, 40)); }},
            {"read", [&] { await(repo.markRead(5)); }},
            {"create blank", [&] { await(repo.create(QStringLiteral("   "), {3, 5})); }},
            {"create", [&] { await(repo.create(QStringLiteral(" Поход "), {3})); }},
            {"edit", [&] { f.service.on(method, path, FakeResponse::ok(Json{{"data", messageJson(9)}}));
                           // Edit, react and unreact are answered with a message, so they register
                           // the route again with a message record before calling.
                           await(repo.edit(9, QStringLiteral("  новый текст \n"))); }},
            {"react", [&] { f.service.on(method, path, FakeResponse::ok(Json{{"data", messageJson(9)}}));
                            await(repo.react(9, QStringLiteral("👍"))); }},
            {"unreact", [&] { f.service.on(method, path, FakeResponse::ok(Json{{"data", messageJson(9)}}));
                              await(repo.unreact(9)); }},
            {"report", [&] { await(repo.report(9, QString())); }},
            {"report reason", [&] { await(repo.report(9, QStringLiteral(" спам "))); }},
            {"delete message", [&] { await(repo.deleteMessage(9, false)); }},
            {"delete message all", [&] { await(repo.deleteMessage(9, true)); }},
            {"pin", [&] { await(repo.pin(5, 9)); }},
            {"unpin", [&] { await(repo.unpin(5)); }},
            {"rename", [&] { await(repo.rename(5, QStringLiteral("  Новое "))); }},
            {"clear", [&] { await(repo.clear(5)); }},
            {"delete", [&] { await(repo.deleteConversation(5, false)); }},
            {"delete all", [&] { await(repo.deleteConversation(5, true)); }},
            {"archive", [&] { await(repo.archive(5, true)); }},
            {"unarchive", [&] { await(repo.archive(5, false)); }},
            {"mute", [&] { await(repo.mute(5, true)); }},
            {"unmute", [&] { await(repo.mute(5, false)); }},
            {"search", [&] { await(repo.search(5, QStringLiteral("  кот "))); }},
            {"search all", [&] { await(repo.searchAll(QStringLiteral(" кот"))); }},
            {"add", [&] { await(repo.addMember(5, 3)); }},
            {"remove", [&] { await(repo.removeMember(5, QStringLiteral("a/../b"))); }},
        };
        // QHash::value returns an empty std::function for an unknown key, and calling that throws.
        // Checking first makes a mistyped operation fail here with a clear cause.
        QVERIFY(run.contains(operation));
        run.value(operation)();
        // Catches a call that sends a second request as well as one that sends none, and must come
        // before first(), which needs a non-empty list.
        QCOMPARE(f.service.requests().size(), 1);
        const LoggedRequest &sent = f.service.requests().first();
        QCOMPARE(sent.method, method);
        QCOMPARE(sent.path, path);
        QCOMPARE(queryOf(sent), query);
        // A request without JSON reads as a null string, which QString holds equal to the "" in
        // the rows.
        QCOMPARE(sent.json ? QString::fromStdString(sent.json->dump()) : QString(), body);
        // No body at all where none is due, not even an empty one.
        if (body.isEmpty())
            QVERIFY(sent.body.isEmpty());
    }

    // Each row gives the expected form in the notation of partsOf, so the parts must match in
    // order, with text fields ahead of files and the voice file last. List fields repeat their
    // bracketed name once per value, as the two forwarded ids do. An extension with no known type,
    // such as .zzz, goes out as application/octet-stream.
    void messageForm_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("parts");
        QTest::newRow("blank text and a file: the file alone")
            << "blank+file" << "attachments[]<фото.jpg image/jpeg>";
        QTest::newRow("a forward: its one field") << "forward" << "forward_message_ids[]=12";
        QTest::newRow("voice without a length: 1 second, after the text; its file last")
            << "voice" << "body=привет | reply_to_id=4 | voice_seconds=1 | attachments[]<отчёт.zzz application/octet-stream>"
                          " | voice<голос.ogg audio/ogg>";
        QTest::newRow("every text field in order")
            << "all" << "body=текст | reply_to_id=4 | forward_message_ids[]=1 | forward_message_ids[]=2"
                        " | shared_post_id=77 | voice_seconds=9 | attachments[]<фото.jpg image/jpeg>"
                        " | attachments[]<отчёт.zzz application/octet-stream> | voice<голос.ogg audio/ogg>";
    }

    // Builds the message a shape names, sends it and compares the form received. Any shape without
    // a branch of its own falls into the last one, the full message, so a new row needs a new
    // branch.
    void messageForm()
    {
        QFETCH(QString, shape);
        QFETCH(QString, parts);
        // Deletes its files when destroyed, so it's declared ahead of everything that uses them
        // and lasts until the send is done.
        QTemporaryDir dir;
        const UploadFile photo = UploadFile::fromPath(writeFile(dir, QStringLiteral("фото.jpg"), "jpg"));
        const UploadFile report = UploadFile::fromPath(writeFile(dir, QStringLiteral("отчёт.zzz"), "zzz"));
        const UploadFile voice = UploadFile::fromPath(writeFile(dir, QStringLiteral("голос.ogg"), "ogg"));
        OutgoingMessage message;
        if (shape == "blank+file") {
            message.body = QStringLiteral("  \n ");
            message.attachments = {photo};
        } else if (shape == "forward") {
            message = OutgoingMessage::forward(12);
        } else if (shape == "voice") {
            // Leaves voiceSeconds unset although there is a voice file, which is how the row gets
            // voice_seconds=1. The designated fields must keep the order in which OutgoingMessage
            // declares them.
            message = {.body = QStringLiteral(" привет "), .attachments = {report}, .voice = voice, .replyToId = 4};
        } else {
            message = {.body = QStringLiteral("текст"), .attachments = {photo, report}, .voice = voice,
                       .voiceSeconds = 9, .replyToId = 4, .forwardIds = {1, 2}, .sharedPostId = 77};
        }
        MessagesFixture f;
        f.service.on("POST", "/conversations/5/messages",
                     FakeResponse::withStatus(201, Json{{"messages", Json::array({messageJson(30)})}}));
        await(f.repo().send(5, message));
        QCOMPARE(partsOf(*f.service.last("POST", "/conversations/5/messages")), parts);
    }

    // Content is what makes a message non-empty: text that isn't blank, a file, a voice file, a
    // forwarded message or a shared post. A reply target and a voice length only qualify other
    // content, so either of them alone still counts as empty.
    void emptiness_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::addColumn<OutgoingMessage>("message");
        QTest::newRow("nothing") << true << OutgoingMessage{};
        QTest::newRow("blanks") << true << OutgoingMessage::text(QStringLiteral(" \n\t"));
        QTest::newRow("a reply target alone") << true << OutgoingMessage{.replyToId = 3};
        QTest::newRow("a voice length alone") << true << OutgoingMessage{.voiceSeconds = 3};
        QTest::newRow("text") << false << OutgoingMessage::text(QStringLiteral(" а "));
        QTest::newRow("a forward") << false << OutgoingMessage::forward(3);
        QTest::newRow("a shared post") << false << OutgoingMessage::sharePost(3);
        QTest::newRow("a file") << false << OutgoingMessage{.attachments = {UploadFile{"/x", "x"}}};
        QTest::newRow("a voice message") << false << OutgoingMessage{.voice = UploadFile{"/x", "x"}};
    }

    void emptiness()
    {
        QFETCH(bool, empty);
        QFETCH(OutgoingMessage, message);
        QCOMPARE(message.isEmpty(), empty);
    }

    void sendAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QList<qint64>>("ids");
        // Both keys are present, and the list wins: ids 3 and 4 are read and the 9 under "data" is
        // ignored. "data" is used only where the list is missing or empty.
        QTest::newRow("messages") << QByteArray(R"({"messages":[{"id":3},{"id":4}],"data":{"id":9}})")
                                  << QList<qint64>{3, 4};
        QTest::newRow("data alone") << QByteArray(R"({"data":{"id":9}})") << QList<qint64>{9};
        QTest::newRow("an empty list falls back on data") << QByteArray(R"({"messages":[],"data":{"id":9}})")
                                                          << QList<qint64>{9};
        // An answer with neither key is read as no messages and isn't an error, whereas an answer
        // with no content at all makes the send throw, as emptyAnswersFail checks.
        QTest::newRow("neither") << QByteArray(R"({"ok":true})") << QList<qint64>{};
    }

    void sendAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QList<qint64>, ids);
        const SentMessages sent = SentMessages::fromJson(Json::parse(answer.toStdString()));
        QList<qint64> got;
        for (const Message &m : sent.messages)
            got << m.id;
        QCOMPARE(got, ids);
        // last() must be an empty optional when nothing was read, so callers have to check it
        // before use.
        QCOMPARE(sent.last().has_value(), !ids.isEmpty());
    }

    // A send, or a page of the thread, without any answer is no success.
    void emptyAnswersFail()
    {
        MessagesFixture f;
        FakeResponse empty = FakeResponse::withStatus(200);
        // Makes the body zero bytes long under a status of 200, so success can't be judged from
        // the status alone.
        empty.raw = QByteArray();
        f.service.on("POST", "/conversations/5/messages", empty);
        f.service.on("GET", "/conversations/5/messages", empty);
        QVERIFY_THROWS_EXCEPTION(std::exception, await(f.repo().send(5, OutgoingMessage::text("а"))));
        QVERIFY_THROWS_EXCEPTION(std::exception, await(f.repo().thread(5, 40)));
    }

    void conversationWithAPerson_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("found") << 200 << QByteArray() << "5";
        // Only this pair of status and code means that no conversation exists yet and gives an
        // empty optional. The two rows below change one half each, the code and then the status,
        // and both must raise.
        QTest::newRow("none yet") << 404 << QByteArray("no_conversation") << "none";
        QTest::newRow("another 404") << 404 << QByteArray("user_not_found") << "raised 404";
        QTest::newRow("refused") << 403 << QByteArray("no_conversation") << "raised 403";
    }

    // Folds three kinds of result into one string so that a row can name it: the id found, "none"
    // for an empty optional, or "raised" with the status. Any exception other than ApiException
    // isn't caught and fails the test.
    void conversationWithAPerson()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, code);
        QFETCH(QString, outcome);
        MessagesFixture f;
        Json body = status == 200 ? Json{{"data", conversationJson(5)}}
                                  : Json{{"message", "Нет."}, {"code", code.toStdString()}};
        f.service.on("GET", "/users/petr/conversation", FakeResponse::withStatus(status, body));
        QString got;
        try {
            const auto found = await(f.repo().conversationWith(QStringLiteral("petr")));
            got = found ? QString::number(found->id) : QStringLiteral("none");
        } catch (const ApiException &error) {
            // An error that carries no status reads as "raised 0", which matches no row.
            got = QStringLiteral("raised ") + QString::number(error.statusCode.value_or(0));
        }
        QCOMPARE(got, outcome);
    }

    // Secondary values tolerate a wrong shape: a count that is text or absent becomes 0, a null
    // record becomes an empty optional, and a list that is really a string becomes an empty list.
    // A conversation asked for by id gets no such tolerance, as the last check shows.
    void lenientAnswers()
    {
        MessagesFixture f;
        f.service.on("GET", "/conversations/unread-count", FakeResponse::ok(Json{{"count", "x"}}));
        f.service.on("POST", "/conversations/5/read", FakeResponse::ok(Json::object()));
        f.service.on("DELETE", "/conversations/5/members/ivan", FakeResponse::ok(Json{{"data", nullptr}}));
        f.service.on("GET", "/conversations/search", FakeResponse::ok(Json{{"data", "нет"}}));
        QCOMPARE(await(f.repo().unreadCount()), 0);
        QCOMPARE(await(f.repo().markRead(5)), 0);
        QVERIFY(!await(f.repo().removeMember(5, QStringLiteral("ivan"))).has_value());
        QVERIFY(await(f.repo().searchAll(QStringLiteral("кот"))).isEmpty());
        // A record that is no object is a broken answer, not an empty record.
        f.service.on("GET", "/conversations/5", FakeResponse::ok(Json{{"data", Json::array()}}));
        QVERIFY_THROWS_EXCEPTION(std::exception, await(f.repo().show(5)));
    }
};


// Creates a QCoreApplication, not a GUI one, so these tests run without a display, unlike those of
// the layout.
QTEST_GUILESS_MAIN(TestMessagesRepository)
#include "tst_messages_repository.moc"
