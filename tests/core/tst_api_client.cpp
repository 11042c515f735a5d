/*
 * Exercises the HTTP client over real local sockets: headers, query and body encoding, error
 * wording, time-outs, redirects and uploads. Most tests build a fixture whose client talks to a
 * fake service, register an answer, await the call and then compare the result with what the
 * service logged. Where timing inside a transfer matters, a bare TCP server takes its place and
 * the base URL is moved to it after the fixture is built. Failures are expected as exceptions
 * carrying a readable message and, where one arrived, the status code.
 */
#include "core/config/env.h"
#include "core/network/api_client.h"
#include "core/network/error_text.h"
#include "core/network/upload_file.h"
#include "core/storage/token_storage.h"
#include "support/fake_service.h"
#include "support/test_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;
using namespace std::chrono_literals;

class TestApiClient : public QObject {
    Q_OBJECT

    struct Fixture {
        FakeService service;
        // Not owned: the object belongs to the token storage, so the pointer holds as long as
        // tokens does. Tests use it to change stored values behind the storage's back.
        MemorySecureStore *store = nullptr;
        std::unique_ptr<TokenStorage> tokens;
        std::unique_ptr<ApiClient> client;
        // Counts how often the client reported a 401.
        int unauthorizedCalls = 0;

        Fixture()
        {
            service.makeCurrent();
            auto memory = std::make_unique<MemorySecureStore>();
            // Taken before the move below, after which memory is empty.
            store = memory.get();
            tokens = std::make_unique<TokenStorage>(std::move(memory));
            // The handler captures the fixture's address, so a fixture has to stay where it was
            // built while its client is alive.
            client = std::make_unique<ApiClient>(*tokens, [this] { ++unauthorizedCalls; });
        }
    };


    // Test bytes that repeat every 251 positions. As 251 does not divide the usual block sizes, a
    // lost or swapped block shows up: byte 4096 is seed + 80, not seed again, because 4096 = 16 *
    // 251 + 80.
    static QByteArray patterned(qsizetype size, char seed)
    {
        // The buffer starts without defined contents, which is fine because the loop writes every
        // byte.
        QByteArray bytes(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = char(seed + i % 251);
        return bytes;
    }

private slots:
    void initTestCase() { noProxy(); }

    void tokenHeaderFollowsTheStore()
    {
        Fixture f;
        f.service.on("GET", "/me", FakeResponse::ok(Json{{"data", {{"id", 1}}}}));

        await(f.client->get("/me"));
        auto request = f.service.last("GET", "/me");
        // Checked before the first use, as the request is missing if nothing reached the service.
        QVERIFY(request);
        QVERIFY(!request->hasHeader("Authorization"));
        QCOMPARE(request->header("Accept"), QByteArray("application/json"));

        // Written straight into the store after a request that found no token. The next request
        // must pick it up, so a missing token may not be remembered as final.
        f.store->values.insert(TokenStorage::tokenKey, "t0k");
        const auto response = await(f.client->get("/me"));
        QCOMPARE(f.service.last("GET", "/me")->header("Authorization"), QByteArray("Bearer t0k"));
        QCOMPARE(response.statusCode, 200);
        QCOMPARE(response.data["data"]["id"].get<int>(), 1);

        // The cache answers later requests; a sign-out takes effect at once.
        await(f.tokens->clear());
        await(f.client->get("/me"));
        // The fake route still answers 200, so the missing header is the only sign that the
        // sign-out reached the client.
        QVERIFY(!f.service.last("GET", "/me")->hasHeader("Authorization"));
    }

    void queryAndBodiesAreSentAsGiven()
    {
        Fixture f;
        f.service.on("GET", "/feed", FakeResponse::ok(Json::object()));
        f.service.on("PATCH", "/me/settings", FakeResponse::ok(Json::object()));
        f.service.on("DELETE", "/posts/:id", FakeResponse::withStatus(204));

        // The blank and the "&" would break the query apart if sent as they are. The number
        // arrives as the text "2".
        await(f.client->get("/feed", {{"scope", "друзья & co"}, {"page", 2}}));
        auto get = f.service.last("GET", "/feed");
        QCOMPARE(get->queryValue("scope"), QStringLiteral("друзья & co"));
        QCOMPARE(get->queryValue("page"), QStringLiteral("2"));

        await(f.client->patch("/me/settings", Json{{"theme", "dark"}}));
        QVERIFY(f.service.last("PATCH", "/me/settings")->json->at("theme") == "dark");

        // A DELETE may carry a JSON body too, and the service has to receive it.
        const auto deleted = await(f.client->del("/posts/5", Json{{"reason", "spam"}}));
        QCOMPARE(deleted.statusCode, 204);
        // A 204 has no body, which shows up as null data and not as a failed call.
        QVERIFY(deleted.data.is_null());
        QVERIFY(f.service.last("DELETE", "/posts/5")->json->at("reason") == "spam");
    }

    // The rows cover where the message comes from: the service's own wording when there is one,
    // otherwise a fixed text for the status. The body is given raw, so that HTML and empty bodies
    // can be sent as well.
    void failuresBecomeApiExceptions_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("code");

        QTest::newRow("422 with field errors")
            << 422 << QByteArray(R"({"message":"Проверьте поля","errors":{"email":["Неверный адрес"]}})")
            << QByteArray("application/json") << QStringLiteral("Проверьте поля") << QString();
        // A code without a message: the code is kept for the caller, while the text falls back to
        // the one for 403.
        QTest::newRow("403 code only") << 403 << QByteArray(R"({"code":"profile_hidden"})")
                                       << QByteArray("application/json") << QStringLiteral("Недостаточно прав.")
                                       << QStringLiteral("profile_hidden");
        QTest::newRow("404 without body") << 404 << QByteArray() << QByteArray("application/json")
                                          << QStringLiteral("Не найдено.") << QString();
        // The HTML page must not reach the user as a message, so the general text takes its place.
        QTest::newRow("500 with html") << 500 << QByteArray("<html><body>Oops</body></html>") << QByteArray("text/html")
                                       << QStringLiteral("Что-то пошло не так. Попробуйте ещё раз.") << QString();
        QTest::newRow("429 with empty body") << 429 << QByteArray() << QByteArray("text/plain")
                                             << QStringLiteral("Слишком много запросов. Попробуйте позже.") << QString();
        QTest::newRow("401 without body") << 401 << QByteArray() << QByteArray("text/plain")
                                          << QStringLiteral("Требуется вход.") << QString();
        // Nothing worded by the service: the screen words it.
        QTest::newRow("500 with an empty message") << 500 << QByteArray(R"({"message":""})")
                                                   << QByteArray("application/json") << QString() << QString();
    }

    void failuresBecomeApiExceptions()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, message);
        QFETCH(QString, code);

        Fixture f;
        FakeResponse response;
        response.status = status;
        response.raw = body;
        response.contentType = contentType;
        f.service.on("POST", "/thing", response);

        auto error = awaitFailure<ApiException>(f.client->post("/thing", Json{{"a", 1}}));
        QVERIFY(error);
        QCOMPARE(error->message, message);
        const QString ownText = QStringLiteral("Не удалось загрузить записи.");
        // An empty message means that the screen supplies its own text. For every other row the
        // exception's message wins.
        const QString shown = message.isEmpty() ? ownText : message;
        QCOMPARE(errorText(error->message, ownText), shown);
        // A second way to the same text, starting from a caught exception. Both must choose alike,
        // or screens would word one failure differently.
        QCOMPARE(ApiException::fromFailure(std::make_exception_ptr(*error), ownText).message, shown);
        QCOMPARE(error->statusCode, std::optional<int>(status));
        // A missing code compares as an empty string, which is what the rows without one hold.
        QCOMPARE(error->code.value_or(QString()), code);
        // The handler runs once for a 401 and not at all for the other statuses. A 403 in
        // particular must not count as a lost session.
        QCOMPARE(f.unauthorizedCalls, status == 401 ? 1 : 0);
        if (status == 422) {
            QCOMPARE(error->errorFor("email"), std::optional<QString>(QStringLiteral("Неверный адрес")));
            // A field the service did not complain about gives no value, which differs from an
            // empty text.
            QCOMPARE(error->errorFor("name"), std::nullopt);
        }
        if (status == 403) {
            QVERIFY(error->isProfileHidden());
            QVERIFY(!error->isBlockedByMe());
        }
    }

    void unauthorizedHookRunsBeforeTheCallerSeesTheError()
    {
        Fixture f;
        f.service.on("GET", "/me", FakeResponse::withStatus(401, Json{{"message", "Сессия истекла"}}));
        bool hookSeenFirst = false;
        // Replaces the fixture's counting handler. The flag is captured by reference, which holds
        // because the call is awaited inside this function.
        f.client->setUnauthorizedHandler([&] { hookSeenFirst = true; });
        try {
            await(f.client->get("/me"));
            QFAIL("a 401 must fail the call");
        } catch (const ApiException &error) {
            // Checked inside the handler for the exception, since the order is the point: by the
            // time the caller sees the error, the sign-out hook has already run.
            QVERIFY(hookSeenFirst);
            QCOMPARE(error.message, QStringLiteral("Сессия истекла"));
            QCOMPARE(error.statusCode, std::optional<int>(401));
        }
    }

    void connectionRefusedMeansNoConnection()
    {
        // A port that was just free: nothing listens there.
        QTcpServer probe;
        // Port 0 lets the system pick a free port, and closing the server below leaves that port
        // without a listener.
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();

        Fixture f;
        // Has to follow the fixture, whose constructor makes its own service the current one.
        Env::overrideBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
        auto error = awaitFailure<ApiException>(f.client->get("/me"));
        QVERIFY(error);
        QCOMPARE(error->message, QStringLiteral("Нет соединения с сервером."));
        // No answer came, so there is no status. Callers can tell a lost connection from an error
        // of the service by this.
        QCOMPARE(error->statusCode, std::nullopt);
    }

    void droppedConnectionMeansNoConnection()
    {
        Fixture f;
        FakeResponse drop;
        // The service reads the request and closes the connection without answering, unlike the
        // refused connection of the previous test.
        drop.drop = true;
        f.service.on("GET", "/me", drop);
        auto error = awaitFailure<ApiException>(f.client->get("/me"));
        QVERIFY(error);
        QCOMPARE(error->message, QStringLiteral("Нет соединения с сервером."));
    }

    void absurdlyDeepBodyIsNotDecoded()
    {
        Fixture f;
        FakeResponse deep;
        deep.status = 200;
        // Every bracket is closed, so this is valid JSON of 400000 bytes. What stops the decoding
        // is the nesting, not a syntax error.
        deep.raw = QByteArray(200000, '[') + QByteArray(200000, ']');
        f.service.on("GET", "/deep", deep);
        const auto response = await(f.client->get("/deep"));
        QVERIFY(response.data.is_null());

        // The same body with an error status: it cannot be decoded either, so the general text for
        // a 500 is used.
        deep.status = 500;
        f.service.on("GET", "/deep", deep);
        auto error = awaitFailure<ApiException>(f.client->get("/deep"));
        QVERIFY(error);
        QCOMPARE(error->message, QStringLiteral("Что-то пошло не так. Попробуйте ещё раз."));
    }

    void stalledAnswerMeansNoConnection_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("status");
        // Chooses between silence from the start and an answer that breaks off after its headers.
        QTest::addColumn<bool>("afterHeaders");
        QTest::newRow("nothing at all") << QStringLiteral("GET") << 200 << false;
        QTest::newRow("nothing after a JSON body") << QStringLiteral("POST") << 200 << false;
        QTest::newRow("body stops after the status line") << QStringLiteral("GET") << 200 << true;
        QTest::newRow("error body stops after the status line") << QStringLiteral("POST") << 422 << true;
    }

    void stalledAnswerMeansNoConnection()
    {
        QFETCH(QString, method);
        QFETCH(int, status);
        QFETCH(bool, afterHeaders);
        Fixture f;
        // The body has a message of its own. If the client used an answer that was cut off, the
        // 422 row would show that text instead of the one for a lost connection.
        FakeResponse stall = FakeResponse::withStatus(status, Json{{"message", "Проверьте поля"}, {"data", {1, 2, 3}}});
        stall.silent = !afterHeaders;
        stall.stallAfterHeaders = afterHeaders;
        f.service.on(method, "/me", stall);
        // The second value is the receive time-out, kept short so that the stall ends quickly.
        f.client->setTimeouts({1000ms, 300ms});
        QElapsedTimer clock;
        clock.start();
        auto error = awaitFailure<ApiException>(method == QLatin1String("GET")
                                                    ? f.client->get("/me")
                                                    : f.client->post("/me", Json{{"email", "a@b.ru"}}));
        QVERIFY(error);
        QCOMPARE(error->message, QStringLiteral("Нет соединения с сервером."));
        // Once the headers have arrived the status is known and kept, even though the call fails.
        // Without them there is none.
        QCOMPARE(error->statusCode, afterHeaders ? std::optional<int>(status) : std::nullopt);
        // A body that did not arrive whole is not handed on in part.
        QCOMPARE(error->body, std::nullopt);
        // The bound is far above the 300 ms time-out, so a slow machine does not fail the test,
        // yet a call that hangs does.
        QVERIFY2(clock.elapsed() < 5000, "the receive time-out must end the wait");
    }

    void slowAnswerWithinTimeoutSucceeds()
    {
        Fixture f;
        FakeResponse slow = FakeResponse::ok(Json{{"ok", true}});
        slow.delayMs = 150;
        f.service.on("GET", "/slow", slow);
        // The answer comes after 150 ms, well inside the 600 ms limit. This is the counterpart of
        // the stalled answers above.
        f.client->setTimeouts({1000ms, 600ms});
        QCOMPARE(await(f.client->get("/slow")).data["ok"].get<bool>(), true);
    }

    void multipartUploadReportsProgress()
    {
        Fixture f;
        f.service.on("POST", "/photos", FakeResponse::ok(Json{{"data", {{"id", 9}}}}));
        MultipartForm form;
        // Quotes and Cyrillic have to come back unchanged from the form encoding.
        form.fields.push_back({QStringLiteral("caption"), QStringLiteral("Закат \"у моря\"")});
        // Three MiB, so the upload is a real transfer and not a few bytes of form text.
        const QByteArray bytes(3 * 1024 * 1024, 'x');
        // The last member is left empty, so the type has to come from the name: .jpg gives
        // image/jpeg below.
        form.files.push_back({QStringLiteral("photo"), bytes, QStringLiteral("закат.jpg"), {}});

        QList<QPair<qint64, qint64>> progress;
        await(f.client->post("/photos", form, [&](qint64 sent, qint64 total) { progress.push_back({sent, total}); }));

        QVERIFY(!progress.isEmpty());
        QVERIFY(progress.last().first == progress.last().second);
        // The total also counts boundaries and part headers, so it is larger than the file alone.
        QVERIFY(progress.last().second > bytes.size());
        for (const auto &[sent, total] : progress)
            QVERIFY2(!(sent == 0 && total == 0), "the stray (0, 0) after completion is not reported");
        const auto request = f.service.last("POST", "/photos");
        // Fields go before files, so the caption is part 0 and the photo part 1.
        QCOMPARE(request->parts.size(), 2);
        QCOMPARE(request->field("caption"), QStringLiteral("Закат \"у моря\""));
        QCOMPARE(request->parts[1].fileName, QStringLiteral("закат.jpg"));
        QCOMPARE(request->parts[1].contentType, QStringLiteral("image/jpeg"));
        QCOMPARE(request->parts[1].data.size(), bytes.size());
    }

    void longUploadIsNotCutByTheReceiveTimeout()
    {
        // A server that takes its time reading the body: the upload lasts far
        // longer than the receive time-out, which must not cut it while it
        // moves.
        // Larger than what the kernel's socket buffers take in at once.
        constexpr qint64 kBody = 32 * 1024 * 1024;
        // A hand-made server, as the test must control how fast the body is read. It runs in the
        // same thread as the client and gets its turns while the call is awaited.
        QTcpServer slowReader;
        QVERIFY(slowReader.listen(QHostAddress::LocalHost, 0));
        // Becomes null when the socket is deleted, which the timer below checks before it touches
        // it.
        QPointer<QTcpSocket> peer;
        qint64 received = 0;
        QTimer drip;
        drip.setInterval(5);
        QObject::connect(&slowReader, &QTcpServer::newConnection, &slowReader, [&] {
            peer = slowReader.nextPendingConnection();
            // With a bounded buffer Qt stops taking bytes from the system once it is full. The
            // kernel's buffers then fill up, and the sender is slowed down to the pace of the
            // reads.
            peer->setReadBufferSize(16 * 1024);
            drip.start();
        });
        QElapsedTimer since;
        QObject::connect(&drip, &QTimer::timeout, &slowReader, [&] {
            if (!peer)
                return;
            // Counted from the first tick with a connection, so the time needed to connect does
            // not shorten the trickle.
            if (!since.isValid())
                since.start();
            // A trickle for a while, then everything at once.
            if (since.elapsed() < 2500) {
                // At most 16 KiB every 5 ms makes about 500 reads in 2.5 seconds, or 8192000 of
                // the 33554432 body bytes. The upload therefore cannot finish during the trickle.
                received += peer->read(16 * 1024).size();
                return;
            }
            // Zero lifts the limit, and the rest of the body comes in as fast as it is sent.
            peer->setReadBufferSize(0);
            received += peer->readAll().size();
            // The request is larger than the file by its headers and the form's framing, so the
            // count has to pass the file size by a margin before the answer goes out.
            if (received > kBody + 200) {
                // Stops the timer first, so the answer is written once.
                drip.stop();
                peer->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 11\r\n\r\n{\"ok\":true}");
            }
        });

        Fixture f;
        Env::overrideBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(slowReader.serverPort()));
        // The time-out also runs from each progress of the upload: the
        // trickle moves, if in steps as the socket's buffer drains.
        f.client->setTimeouts({2000ms, 1000ms});
        MultipartForm form;
        form.files.push_back({QStringLiteral("video"), QByteArray(kBody, 'v'), QStringLiteral("clip.mp4"), {}});
        QElapsedTimer clock;
        clock.start();
        const auto response = await(f.client->post("/videos", form));
        QCOMPARE(response.statusCode, 200);
        // The trickle alone lasts 2500 ms, more than twice the 1000 ms receive time-out. A shorter
        // run would mean that the server did not hold the upload back and the test proved nothing.
        QVERIFY2(clock.elapsed() > 2400, "the upload should have outlasted the receive time-out");
    }

    // An upload that stops moving (the other end takes no more bytes) ends
    // once the receive time-out passes without progress, as a lost
    // connection; it does not wait for ever.
    void stalledUploadTimesOut()
    {
        // Well above what the socket buffers can swallow. A small body would go out whole, and the
        // test would be about a missing answer instead.
        constexpr qint64 kBody = 32 * 1024 * 1024;
        QTcpServer deaf;
        QVERIFY(deaf.listen(QHostAddress::LocalHost, 0));
        QPointer<QTcpSocket> peer;
        QObject::connect(&deaf, &QTcpServer::newConnection, &deaf, [&] {
            // Nothing reads from this socket, so its small buffer fills and stays full, and the
            // sender comes to a halt.
            peer = deaf.nextPendingConnection();
            // Takes the headers and a little more, then nothing.
            peer->setReadBufferSize(16 * 1024);
        });
        // Whatever happens, the test ends: the connection goes after a while.
        QTimer::singleShot(8000, &deaf, [&] {
            // The timer is tied to the server object and is dropped with it when the test ends
            // sooner, so the captured locals are not used after they are gone.
            if (peer)
                peer->abort();
        });

        Fixture f;
        Env::overrideBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(deaf.serverPort()));
        f.client->setTimeouts({2000ms, 300ms});
        MultipartForm form;
        form.files.push_back({QStringLiteral("photos[]"), QByteArray(kBody, 'p'), QStringLiteral("p.jpg"), {}});
        // Holds the last reported number of bytes sent, which shows how far the upload got before
        // it was given up.
        qint64 progressed = 0;
        QElapsedTimer clock;
        clock.start();
        const auto error =
            awaitFailure<ApiException>(f.client->post("/albums/3/photos", form, [&](qint64 sent, qint64) { progressed = sent; }));
        QVERIFY(error);
        QCOMPARE(error->message, QStringLiteral("Нет соединения с сервером."));
        QVERIFY2(progressed < kBody, "the body should not have gone out whole");
        // The bound lies below the 8000 ms after which the server breaks the connection itself. An
        // end brought about by that fallback would fail here instead of passing as a time-out.
        QVERIFY2(clock.elapsed() < 6000, qPrintable(QStringLiteral("ended after %1 ms").arg(clock.elapsed())));
    }

    void requestIsNeverSentTwice_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("body"); // 0 none, 1 JSON, 2 multipart
        QTest::newRow("POST with JSON") << QStringLiteral("POST") << 1;
        QTest::newRow("POST without body") << QStringLiteral("POST") << 0;
        QTest::newRow("POST multipart") << QStringLiteral("POST") << 2;
        QTest::newRow("PATCH") << QStringLiteral("PATCH") << 1;
        QTest::newRow("PUT") << QStringLiteral("PUT") << 1;
        QTest::newRow("DELETE without body") << QStringLiteral("DELETE") << 0;
    }

    void requestIsNeverSentTwice()
    {
        QFETCH(QString, method);
        QFETCH(int, body);
        Fixture f;
        // Serves the warm-up request that opens the connection the next request can reuse.
        f.service.on("GET", "/feed", FakeResponse::ok(Json::object()));
        FakeResponse drop;
        drop.drop = true;
        f.service.on(method, "/messages", drop);

        // A first answer leaves a kept-alive connection, which the service then
        // closes after reading the next request and before answering it.
        await(f.client->get("/feed"));
        // A default body means none, which is the case for the rows with 0.
        RequestBody data;
        if (body == 1)
            data = Json{{"text", "Привет"}};
        if (body == 2)
            data = MultipartForm{{{QStringLiteral("text"), QStringLiteral("Привет")}}, {}};
        // The call is picked by method and awaited further down. The DELETE row goes through the
        // overload without a body.
        QCoro::Task<ApiResponse> call = method == QLatin1String("POST")    ? f.client->post("/messages", data)
                                        : method == QLatin1String("PATCH") ? f.client->patch("/messages", data)
                                        : method == QLatin1String("PUT")   ? f.client->put("/messages", data)
                                                                           : f.client->del("/messages");
        auto error = awaitFailure<ApiException>(std::move(call));
        QVERIFY(error);
        QCOMPARE(error->message, QStringLiteral("Нет соединения с сервером."));
        // A repeated request could arrive after the error has been reported, so it gets a moment
        // before the count. Sending again might post the same message twice.
        QTest::qWait(100);
        QCOMPARE(f.service.count(method, "/messages"), 1);
    }

    // A redirect may be followed with the token only within the same origin. With a token and
    // another origin the call fails, and without a token there is nothing to give away, so it goes
    // through.
    void redirectKeepsTheTokenHome_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("followed");
        QTest::newRow("same origin") << QStringLiteral("service") << true << true;
        QTest::newRow("other port") << QStringLiteral("elsewhere") << true << false;
        QTest::newRow("other host name") << QStringLiteral("localhost") << true << false;
        QTest::newRow("other port, signed out") << QStringLiteral("elsewhere") << false << true;
    }

    void redirectKeepsTheTokenHome()
    {
        QFETCH(QString, target);
        QFETCH(bool, signedIn);
        QFETCH(bool, followed);
        Fixture f;
        FakeService elsewhere;
        // The "localhost" entry leads to the very same server and port under another name. It
        // shows that origins are compared by name and not by where they lead.
        const QMap<QString, QString> origins{{"service", f.service.baseUrl()},
                                             {"elsewhere", elsewhere.baseUrl()},
                                             {"localhost", QStringLiteral("http://localhost:%1").arg(f.service.port())}};
        f.service.on("GET", "/me", FakeResponse::redirect(302, origins.value(target) + "/api/v1/users/me"));
        // Both servers can answer the target path, so the logs tell which one was really asked.
        for (FakeService *s : {&f.service, &elsewhere})
            s->on("GET", "/users/me", FakeResponse::ok(Json{{"data", {{"id", 1}}}}));
        if (signedIn)
            await(f.tokens->write(QStringLiteral("t0k")));

        QCoro::Task<ApiResponse> call = f.client->get("/me");
        if (followed) {
            QCOMPARE(await(std::move(call)).data["data"]["id"].get<int>(), 1);
        } else {
            auto error = awaitFailure<ApiException>(std::move(call));
            QVERIFY(error);
            QCOMPARE(error->message, QStringLiteral("Что-то пошло не так. Попробуйте ещё раз."));
        }
        // The requests of both servers are joined: one must show up when the redirect was followed
        // and none when it was refused.
        QList<LoggedRequest> moved = elsewhere.requestsTo("GET", "/users/me");
        moved += f.service.requestsTo("GET", "/users/me");
        QCOMPARE(moved.size(), followed ? 1 : 0);
        // The token may appear at the service itself. The other server gets an empty header, as it
        // is reached only while signed out.
        for (const LoggedRequest &request : moved)
            QCOMPARE(request.header("Authorization"), target == QLatin1String("service") ? "Bearer t0k" : QByteArray());
    }

    void clientGoneMidCallEndsItAsCancelled()
    {
        Fixture f;
        FakeResponse silent;
        silent.silent = true;
        f.service.on("GET", "/me", silent);
        QCoro::Task<ApiResponse> call = f.client->get("/me");
        // Waits until the request has arrived, so the client goes away in the middle of the call
        // and not before it started.
        QTRY_COMPARE(f.service.count("GET", "/me"), 1);

        // Destroys the client while its task is still held here. The task must end with an error
        // by itself, without touching the client or hanging.
        f.client.reset();
        auto error = awaitFailure<ApiException>(std::move(call));
        QVERIFY(error);
        QCOMPARE(error->message, QStringLiteral("Что-то пошло не так. Попробуйте ещё раз."));
        QCOMPARE(error->statusCode, std::nullopt);
    }

    // An origin is scheme, host and port together, and the rows change one of them at a time.
    void tokenGoesOnlyToTheServiceOrigin_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("own");
        QTest::newRow("same origin") << QStringLiteral("https://pelm.social/storage/a.jpg") << true;
        // 443 is the default port of https, so writing it out does not make another origin.
        QTest::newRow("explicit default port") << QStringLiteral("https://pelm.social:443/x") << true;
        QTest::newRow("other host") << QStringLiteral("https://cdn.example.org/a.jpg") << false;
        // Begins with the service's name but is a different host, which a comparison of text
        // prefixes would let through.
        QTest::newRow("suffix host") << QStringLiteral("https://pelm.social.evil.org/a") << false;
        QTest::newRow("plain http") << QStringLiteral("http://pelm.social/a") << false;
        QTest::newRow("other port") << QStringLiteral("https://pelm.social:8443/a") << false;
    }

    void tokenGoesOnlyToTheServiceOrigin()
    {
        QFETCH(QString, url);
        QFETCH(bool, own);
        Env::overrideBaseUrl(QStringLiteral("https://pelm.social"));
        QCOMPARE(ApiClient::isOwnOrigin(QUrl(url)), own);
    }

    void pathSegmentStaysOneSegment_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("plain") << QStringLiteral("anna") << QStringLiteral("anna");
        QTest::newRow("cyrillic") << QStringLiteral("анна") << QStringLiteral("%D0%B0%D0%BD%D0%BD%D0%B0");
        // The slashes are escaped, so the dots in between are no longer a segment of their own and
        // can stay.
        QTest::newRow("slash") << QStringLiteral("a/../b") << QStringLiteral("a%2F..%2Fb");
        // Dots are not escaped by ordinary percent-encoding, yet a segment made of nothing else
        // would be resolved as "parent folder". They are therefore escaped here, and a single dot
        // likewise.
        QTest::newRow("dot dot") << QStringLiteral("..") << QStringLiteral("%2E%2E");
        QTest::newRow("dot") << QStringLiteral(".") << QStringLiteral("%2E");
        QTest::newRow("query and fragment") << QStringLiteral("x?y#z") << QStringLiteral("x%3Fy%23z");
        // The percent sign itself is escaped, so a name such as "%2F" cannot be read as a slash
        // later on.
        QTest::newRow("percent") << QStringLiteral("50%") << QStringLiteral("50%25");
    }

    void pathSegmentStaysOneSegment()
    {
        QFETCH(QString, value);
        QFETCH(QString, encoded);
        QCOMPARE(pathSegment(value), encoded);
    }

    // Follows a segment all the way to the service, since the URL class could still change it
    // after pathSegment() is done.
    void encodedSegmentReachesTheServiceAsOne_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("path");
        QTest::newRow("slash inside") << QStringLiteral("../admin") << QStringLiteral("/friend-lists/7/members/..%2Fadmin");
        // Qt would decode these back to dots and merge them away: the
        // request would then name the list itself.
        QTest::newRow("dot dot") << QStringLiteral("..") << QStringLiteral("/friend-lists/7/members/%252E%252E");
        QTest::newRow("dot") << QStringLiteral(".") << QStringLiteral("/friend-lists/7/members/%252E");
    }

    void encodedSegmentReachesTheServiceAsOne()
    {
        QFETCH(QString, value);
        Fixture f;
        f.service.on("DELETE", "/friend-lists/:id/members/:name", FakeResponse::ok(Json::object()));
        // Registered as well because a merged ".." would lead here. The call would then succeed
        // and delete the list, and only the logged path shows the difference.
        f.service.on("DELETE", "/friend-lists/:id", FakeResponse::ok(Json::object()));
        await(f.client->del("/friend-lists/7/members/" + pathSegment(value)));
        // Compares the path of the last request with the "path" column of the current row.
        QTEST(f.service.requests().last().path, "path");
    }

    void multipartStreamsFilesFromDisk()
    {
        Fixture f;
        f.service.on("POST", "/posts", FakeResponse::ok(Json::object()));
        QTemporaryDir dir;
        const QByteArray image = patterned(300 * 1024, 'i');
        // The extra 7 bytes keep the size off any round block length, so the last read from disk
        // is a short one.
        const QByteArray video = patterned(2 * 1024 * 1024 + 7, 'v');
        const UploadFile first = UploadFile::fromPath(writeFile(dir, "море.jpg", image));
        const UploadFile second = UploadFile::fromPath(writeFile(dir, "clip.mp4", video));

        MultipartForm form;
        form.fields.push_back({QStringLiteral("body"), QStringLiteral("Текст")});
        form.files.push_back(first.part(QStringLiteral("images[]")));
        // A part held in memory between two files on disk, which checks that the body moves from
        // one kind of source to the other and back.
        form.files.push_back({QStringLiteral("note"), QByteArray("in memory"), QStringLiteral("note.txt"), {}});
        form.files.push_back(second.part(QStringLiteral("video"), PartType::Untyped));
        QList<QPair<qint64, qint64>> progress;
        await(f.client->post("/posts", form, [&](qint64 sent, qint64 total) { progress.push_back({sent, total}); }));

        const auto request = f.service.last("POST", "/posts");
        QVERIFY(request);
        QStringList order;
        for (const MultipartPart &part : request->parts)
            order << part.name + QLatin1Char(':') + part.fileName;
        // The parts keep the order of the form, fields first and then the files as they were
        // added.
        QCOMPARE(order, QStringList({"body:", "images[]:море.jpg", "note:note.txt", "video:clip.mp4"}));
        QVERIFY(request->parts[1].data == image);
        QCOMPARE(request->parts[2].data, QByteArray("in memory"));
        QVERIFY(request->parts[3].data == video);
        // A part says its type from its name unless it is sent untyped.
        QCOMPARE(request->parts[1].contentType, QStringLiteral("image/jpeg"));
        QCOMPARE(request->parts[2].contentType, QStringLiteral("text/plain"));
        QCOMPARE(request->parts[3].contentType, QString());
        // Searches the whole raw body, so a type written for the untyped video part would be found
        // wherever it stood.
        QVERIFY(!request->body.contains("Content-Type: video"));
        // The length was known before the first byte went out.
        QCOMPARE(request->header("Content-Length").toLongLong(), request->body.size());
        QVERIFY(!progress.isEmpty());
        // Progress is measured against the whole form, not against the files alone.
        QCOMPARE(progress.last().second, qint64(request->body.size()));
    }

    void unreadableUploadSendsNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing") << QStringLiteral("nowhere/photo.jpg");
        QTest::newRow("a folder") << QStringLiteral(".");
    }

    void unreadableUploadSendsNothing()
    {
        QFETCH(QString, path);
        Fixture f;
        f.service.on("POST", "/posts", FakeResponse::ok(Json::object()));
        QTemporaryDir dir;
        // The folder row uses the temporary folder itself, which exists but cannot be read as a
        // file. The other row names a path that does not exist.
        const QString where = path == QLatin1String(".") ? dir.path() : dir.filePath(path);
        // The first of two points at which a file can fail: when it is picked.
        QVERIFY_THROWS_EXCEPTION(UploadReadError, UploadFile::fromPath(where));

        // A file that was there when picked and is gone when the post is sent.
        const UploadFile picked = UploadFile::fromPath(writeFile(dir, "gone.jpg", "x"));
        // The second point: the file was fine when picked, so the error can only come from opening
        // it for the request.
        QVERIFY(QFile::remove(picked.path));
        MultipartForm form;
        form.files.push_back(picked.part(QStringLiteral("images[]")));
        // The read error reaches the caller as its own type and not as an ApiException, so a
        // screen can name the file instead of blaming the connection.
        const auto error = awaitFailure<UploadReadError>(f.client->post("/posts", form));
        QVERIFY(error);
        QCOMPARE(error->path(), picked.path);
        // The file is opened before anything is sent, so the service does not see half a post.
        QCOMPARE(f.service.count("POST", "/posts"), 0);
    }

    void uploadNamesThePartAfterTheLastPathComponent_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("закат.jpg") << QStringLiteral("закат.jpg");
        // How a Windows picker separates: the name is what follows the last "\".
        QTest::newRow("backslash") << QStringLiteral("C:\\Users\\anna\\фото.png") << QStringLiteral("фото.png");
    }

    void uploadNamesThePartAfterTheLastPathComponent()
    {
        QFETCH(QString, file);
        QFETCH(QString, name);
        QTemporaryDir dir;
        // The second argument is a name of its own, and in both rows the name from the path wins
        // over it.
        const UploadFile upload = UploadFile::fromPath(writeFile(dir, file, "x"), QStringLiteral("photo.jpg"));
        QCOMPARE(upload.filename, name);
        QCOMPARE(upload.part(QStringLiteral("images[]")).fileName, name);
    }

    void multipartBodyReadsFilesOnlyAsItGoes()
    {
        QTemporaryDir dir;
        const QString path = writeFile(dir, "clip.mp4", QByteArray(4096, 'a'));
        MultipartForm form;
        form.files.push_back(UploadFile::fromPath(path).part(QStringLiteral("video")));
        // A fixed boundary makes the first bytes of the body predictable.
        const auto body = openMultipartBody(form, "b");
        // Sixteen bytes cover "--b", its line end and the start of the part's headers, so the
        // file's contents are not reached yet.
        const QByteArray head = body->read(16);
        QVERIFY(head.startsWith("--b\r\n"));

        // Replaced after the body was opened and before it reached the file:
        // the body carries what is on disk by then, so nothing was read ahead.
        writeFile(dir, "clip.mp4", QByteArray(4096, 'z'));
        // The new contents have the same length as the old ones, so the size worked out at opening
        // still fits.
        const QByteArray rest = body->readAll();
        QVERIFY(rest.contains(QByteArray(4096, 'z')));
        // Even a short run of the old bytes would mean that part of the file had been read ahead.
        QVERIFY(!rest.contains(QByteArray(64, 'a')));
        QCOMPARE(head.size() + rest.size(), body->size());
        // The body is a one-way stream: it cannot be wound back and sent a second time.
        QVERIFY(!body->reset());
    }

    void multipartBodyFailsWhenAFileShrinks()
    {
        QTemporaryDir dir;
        const QString path = writeFile(dir, "clip.mp4", QByteArray(8192, 'a'));
        MultipartForm form;
        form.files.push_back(UploadFile::fromPath(path).part(QStringLiteral("video")));
        const auto body = openMultipartBody(form, "b");
        // Cut from 8192 to 100 bytes after the body was opened, so the announced size can no
        // longer be met.
        QVERIFY(QFile::resize(path, 100));
        char buffer[1024];
        qint64 read = 0;
        qint64 total = 0;
        // Leaves the loop on 0 as well as on -1, and the check below tells the two apart.
        while ((read = body->read(buffer, sizeof buffer)) > 0)
            total += read;
        // Running short has to be an error and not a normal end. Otherwise a truncated video could
        // pass for a finished upload.
        QCOMPARE(read, -1);
        // What was delivered before the error stays below the size the body still reports.
        QVERIFY(total < body->size());
    }
};

QTEST_GUILESS_MAIN(TestApiClient)
#include "tst_api_client.moc"
