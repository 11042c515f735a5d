/*
 * Checks the network managers that load pictures: where they send the sign-in token, what they
 * leave in the disk cache and how long an answer they accept. Requests go through a manager made
 * by MediaNetworkFactory to a local server, and the tests judge by what that server logged or sent
 * as well as by the reply. The token goes from TokenStorage to ImageHeaders, and a rebuild()
 * follows each change of it. Tests about the token make their service current first, since that
 * sets the origin the token belongs to. The size tests give the factory a small bound and use a
 * server that can stream without end.
 */
#include "core/network/media_network_factory.h"
#include "core/providers/root_providers.h"
#include "core/widgets/rounded_image_item.h"
#include "support/fake_service.h"
#include "support/qml_harness.h"
#include "support/raw_server.h"
#include "support/test_support.h"

#include <QAbstractNetworkCache>
#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace pelm;
using namespace pelm::testing;

namespace {

// The bound the tests read under: small, so that what goes past it comes
// quickly.
constexpr qint64 kLimit = 2 * 1024 * 1024;
// What the loopback's socket buffers and one piece in flight may carry past
// what the client read, when it stops reading.
constexpr qint64 kSlack = 10 * 1024 * 1024;

} // namespace

class TestMediaNetwork : public QObject {
    Q_OBJECT

    QTemporaryDir m_cacheHome;

    // Runs the event loop until the reply finishes, so a test can fetch in one line and then look
    // at the server's log.
    static QByteArray fetch(QNetworkAccessManager &manager, const QUrl &url)
    {
        std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(url)));
        // QTRY_VERIFY returns without a value when it fails, which a function returning a
        // QByteArray can't do; the lambda gives it a void function to return from.
        [&] { QTRY_VERIFY(reply->isFinished()); }();
        return reply->isOpen() ? reply->readAll() : QByteArray();
    }

    // Signed in (a token) or signed out (none), as the session announces it.
    struct Session {
        // Declared before the headers, which are built from it; members are built in the order of
        // their declaration.
        TokenStorage tokens{std::make_unique<MemorySecureStore>()};
        ImageHeaders headers{tokens};

        // Storing the token is not enough: the headers are rebuilt from the storage afterwards.
        // signOut() keeps the same order.
        void signIn(const QString &token)
        {
            tokens.holdInMemory(token);
            headers.rebuild();
        }
        void signOut()
        {
            tokens.forgetCached();
            headers.rebuild();
        }
        // The managers are not handed these headers, so what a session announces is shared beyond
        // it; signing out at the end keeps a token from lasting into the next test.
        ~Session() { signOut(); }
    };

private slots:
    void initTestCase()
    {
        noProxy();
        // A disk cache of this run's own.
        QVERIFY(m_cacheHome.isValid());
        // QStandardPaths takes the cache directory from this variable on Linux, so it is set
        // before a factory is made.
        qputenv("XDG_CACHE_HOME", m_cacheHome.path().toUtf8());
    }

    void tokenOnlyToTheServiceOrigin()
    {
        FakeService service;
        service.makeCurrent();
        service.on("GET", "/storage/:file", FakeResponse::ok(Json::object()));
        MediaNetworkFactory factory;
        std::unique_ptr<QNetworkAccessManager> manager(factory.create(nullptr));

        TokenStorage tokens(std::make_unique<MemorySecureStore>());
        ImageHeaders headers(tokens);
        tokens.holdInMemory(QStringLiteral("secret"));
        headers.rebuild();
        QCOMPARE(headers.headers().value("Authorization"), QByteArray("Bearer secret"));

        fetch(*manager, QUrl(service.baseUrl() + "/storage/a.jpg"));
        QCOMPARE(service.requests().last().header("Authorization"), QByteArray("Bearer secret"));

        // The same server under another name is another origin: no token.
        fetch(*manager, QUrl(QStringLiteral("http://localhost:%1/storage/b.jpg").arg(service.port())));
        QVERIFY(!service.requests().last().hasHeader("Authorization"));

        // The same manager is used on, so the token has to be looked up for the request and not
        // fixed when the manager is created.
        tokens.forgetCached();
        headers.rebuild();
        QVERIFY(headers.headers().isEmpty());
        fetch(*manager, QUrl(service.baseUrl() + "/storage/c.jpg"));
        QVERIFY(!service.requests().last().hasHeader("Authorization"));
    }

    void redirectKeepsTheTokenHome_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("ownOrigin");
        QTest::newRow("same origin") << QStringLiteral("service") << true;
        QTest::newRow("other port") << QStringLiteral("elsewhere") << false;
        QTest::newRow("other host name") << QStringLiteral("localhost") << false;
    }

    void redirectKeepsTheTokenHome()
    {
        QFETCH(QString, target);
        QFETCH(bool, ownOrigin);
        FakeService service;
        FakeService elsewhere;
        service.makeCurrent();
        // "localhost" leads to the same server and port as the service, so that row differs from
        // the first by the host name alone.
        const QMap<QString, QString> origins{{"service", service.baseUrl()},
                                             {"elsewhere", elsewhere.baseUrl()},
                                             {"localhost", QStringLiteral("http://localhost:%1").arg(service.port())}};
        const QString location = origins.value(target) + QStringLiteral("/storage/moved.jpg");
        service.on("GET", "/storage/a.jpg", FakeResponse::redirect(302, location));
        // Both servers have the target, so a redirect that is followed finds a picture there and
        // its request is logged.
        for (FakeService *s : {&service, &elsewhere})
            s->on("GET", "/storage/moved.jpg", FakeResponse::ok(Json::object()));
        MediaNetworkFactory factory;
        std::unique_ptr<QNetworkAccessManager> manager(factory.create(nullptr));
        Session session;
        session.signIn(QStringLiteral("secret"));

        fetch(*manager, QUrl(service.baseUrl() + "/storage/a.jpg"));

        // Taken from both servers, since the "localhost" target is logged by the service and the
        // other port by its own server.
        QList<LoggedRequest> moved = elsewhere.requestsTo("GET", "/storage/moved.jpg");
        moved += service.requestsTo("GET", "/storage/moved.jpg");
        // Within the service's origin the redirect has to be followed, once and with the token.
        // For another origin both following without the token and not following are accepted, so
        // the number of requests is left open.
        if (ownOrigin) {
            QCOMPARE(moved.size(), 1);
            QCOMPARE(moved.first().header("Authorization"), QByteArray("Bearer secret"));
        }
        for (const LoggedRequest &request : moved)
            QVERIFY2(ownOrigin || !request.hasHeader("Authorization"), "the token left the service's origin");
    }

    void privatePicturesStayOutOfTheDiskCache()
    {
        FakeService service;
        service.makeCurrent();
        FakeResponse picture;
        picture.raw = QByteArray("private picture bytes");
        picture.contentType = "image/jpeg";
        // The server allows caching for a day, so if the private picture is missing from the
        // cache, the answer's own headers are not the cause.
        picture.headers.push_back({"Cache-Control", "max-age=86400"});
        service.on("GET", "/storage/:file", picture);
        const QUrl privateUrl(service.baseUrl() + "/storage/private.jpg");
        const QUrl publicUrl(QStringLiteral("http://localhost:%1/storage/public.jpg").arg(service.port()));
        MediaNetworkFactory factory;
        Session session;

        {
            // The first manager is gone at the end of this block; the one made after it can find
            // the pictures only on disk.
            session.signIn(QStringLiteral("secret"));
            std::unique_ptr<QNetworkAccessManager> manager(factory.create(nullptr));
            QCOMPARE(fetch(*manager, privateUrl), picture.raw);
            // A picture of another origin goes without the token, so it is cached.
            fetch(*manager, publicUrl);
        }
        session.signOut();

        std::unique_ptr<QNetworkAccessManager> manager(factory.create(nullptr));
        QVERIFY(!manager->cache()->metaData(privateUrl).isValid());
        QVERIFY(manager->cache()->metaData(publicUrl).isValid());
        // From here on the server refuses, so a picture that still comes has to come from the
        // cache. The private one is asked for a second time and yields nothing; the public one
        // yields its bytes with the count still at 1.
        service.on("GET", "/storage/:file", FakeResponse::withStatus(401));
        QVERIFY(fetch(*manager, privateUrl).isEmpty());
        QCOMPARE(service.count("GET", "/storage/private.jpg"), 2);
        QCOMPARE(fetch(*manager, publicUrl), picture.raw);
        QCOMPARE(service.count("GET", "/storage/public.jpg"), 1);
    }

    // An answer longer than the bound fails however it comes, and however it
    // is read: as it comes (the kit's pictures) or whole at its end (QML's
    // images). The client stops taking it there: it never holds more than
    // the bound, and the server gets no further than the bound and what the
    // sockets' buffers take.
    void aLongAnswerIsRefused_data()
    {
        QTest::addColumn<QString>("framing");
        // A body of -1 is one that never ends; otherwise it is the number of bytes sent.
        QTest::addColumn<qint64>("body");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<bool>("readAsItComes");
        // The last three rows pass the bound by a single byte, so together with the test of an
        // answer of exactly kLimit bytes they fix the bound as inclusive.
        const struct {
            const char *name;
            const char *framing;
            qint64 body;
            qint64 length;
        } answers[] = {
            {"endless, chunked", "chunked", -1, -2},
            {"endless, said to be 4 GB", "length", -1, 4LL << 30},
            {"endless, without a length", "close", -1, -2},
            {"said to be one byte too long", "length", kLimit + 1, -2},
            {"one byte too long, chunked", "chunked", kLimit + 1, -2},
            {"one byte too long, without a length", "close", kLimit + 1, -2},
        };
        // Six answers, each read in two ways, make twelve rows.
        for (const auto &answer : answers) {
            for (const bool asItComes : {true, false}) {
                QTest::addRow("%s, read %s", answer.name, asItComes ? "as it comes" : "at its end")
                    << QString::fromLatin1(answer.framing) << answer.body << answer.length << asItComes;
            }
        }
    }
    void aLongAnswerIsRefused()
    {
        QFETCH(QString, framing);
        QFETCH(qint64, body);
        QFETCH(qint64, length);
        QFETCH(bool, readAsItComes);
        RawServer server;
        QVERIFY(server.listening());
        MediaNetworkFactory factory(kLimit);
        std::unique_ptr<QNetworkAccessManager> manager(factory.create(nullptr));
        std::unique_ptr<QNetworkReply> reply(manager->get(QNetworkRequest(QUrl(server.url(framing, body, length)))));
        qint64 taken = 0;
        qint64 mostHeld = 0;
        // The bytes held are noted before they are read, or reading as they come would hide the
        // peak. When nothing is read until the end, they pile up in the reply and mostHeld alone
        // shows whether the bound was kept.
        connect(reply.get(), &QNetworkReply::readyRead, this, [&] {
            mostHeld = std::max(mostHeld, reply->bytesAvailable());
            if (readAsItComes)
                taken += reply->readAll().size();
        });
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 30000);
        QCOMPARE(reply->error(), QNetworkReply::UnknownContentError);
        // What arrived before the refusal is dropped too, so a reader can't mistake the start of a
        // long answer for a picture.
        QCOMPARE(reply->bytesAvailable(), 0);
        QVERIFY2(taken <= kLimit && mostHeld <= kLimit, qPrintable(QStringLiteral("%1 taken, %2 held").arg(taken).arg(mostHeld)));
        // The connection is let go of: the server stops there.
        QTRY_COMPARE(server.open(), 0);
        // At most 2 + 10 = 12 MiB. Checked after the connection has closed, when the count can no
        // longer grow.
        QVERIFY2(server.sent() <= kLimit + kSlack, qPrintable(QStringLiteral("%1 bytes sent").arg(server.sent())));
        // A refusal must not lead to another try, which would fetch the same bytes again.
        QCOMPARE(server.requests(), 1);
    }

    // Up to the bound, an answer comes whole with its status and headers,
    // however it is framed and read.
    void anAnswerWithinTheBoundComesWhole_data()
    {
        QTest::addColumn<QString>("framing");
        QTest::addColumn<bool>("readAsItComes");
        for (const char *framing : {"length", "chunked", "close"}) {
            for (const bool asItComes : {true, false}) {
                QTest::addRow("%s, read %s", framing, asItComes ? "as it comes" : "at its end")
                    << QString::fromLatin1(framing) << asItComes;
            }
        }
    }
    void anAnswerWithinTheBoundComesWhole()
    {
        QFETCH(QString, framing);
        QFETCH(bool, readAsItComes);
        RawServer server;
        QVERIFY(server.listening());
        MediaNetworkFactory factory(kLimit);
        std::unique_ptr<QNetworkAccessManager> manager(factory.create(nullptr));
        // Exactly the bound, which still has to pass; one byte more is refused above.
        std::unique_ptr<QNetworkReply> reply(manager->get(QNetworkRequest(QUrl(server.url(framing, kLimit)))));
        QByteArray body;
        connect(reply.get(), &QNetworkReply::readyRead, this, [&] {
            if (readAsItComes)
                body += reply->readAll();
        });
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 30000);
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(), QStringLiteral("image/jpeg"));
        // Takes what the last readyRead left, or the whole body when nothing was read on the way.
        body += reply->readAll();
        QCOMPARE(body.size(), kLimit);
        // A plain check of equality after the size, so a difference does not print two megabytes
        // into the log.
        QVERIFY(body == RawServer::bodyBytes(0, kLimit));
    }

    // A picture that never ends, or says it never does, fails in the kit's
    // picture and in the full-screen one (an Image QML reads itself) alike,
    // and is not asked for again: the bytes held for it stay within the
    // bound and go with it, and the next picture comes as usual.
    void anEndlessPictureFails_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<QString>("framing");
        QTest::addColumn<qint64>("length");
        const struct {
            const char *name;
            const char *qml;
        } readers[] = {
            {"kit", "import QtQuick\nimport Pelm\nRoundedImage { width: 120; height: 90 }"},
            {"full screen", "import QtQuick\nimport Pelm\nScreenImage { width: 120; height: 90 }"},
        };
        const struct {
            const char *name;
            const char *framing;
            qint64 length;
        } answers[] = {
            {"chunked", "chunked", -2},
            {"said to be 4 GB", "length", 4LL << 30},
            {"without a length", "close", -2},
        };
        // Two readers and three answers make six rows; both readers have to end in the same
        // status.
        for (const auto &reader : readers) {
            for (const auto &answer : answers) {
                QTest::addRow("%s, %s", reader.name, answer.name)
                    << QByteArray(reader.qml) << QString::fromLatin1(answer.framing) << answer.length;
            }
        }
    }
    void anEndlessPictureFails()
    {
        QFETCH(QByteArray, qml);
        QFETCH(QString, framing);
        QFETCH(qint64, length);
        // Pictures kept from an earlier row would count among the bytes held and could be released
        // during this one.
        RoundedImageItem::forgetShownPictures();
        RawServer server;
        QVERIFY(server.listening());
        FakeService service;
        FakeResponse good;
        good.raw = encodedPicture(QSize(64, 48), Qt::red, "PNG");
        good.contentType = "image/png";
        service.on("GET", "/storage/good.png", good);
        MediaNetworkFactory factory(kLimit);
        // Declared after the factory: the engine does not own the factory it is given, so the
        // factory has to outlive it. It is also set before the first QML is created, so the
        // pictures load through it.
        QmlHarness harness;
        harness.engine().setNetworkAccessManagerFactory(&factory);
        harness.window().resize(300, 300);
        harness.window().show();

        // The bytes of encoded pictures in memory, at their most.
        const qsizetype heldBefore = RoundedImageItem::encodedBytesHeld();
        qsizetype mostHeld = heldBefore;
        QTimer sampler;
        connect(&sampler, &QTimer::timeout, this,
                [&] { mostHeld = std::max(mostHeld, RoundedImageItem::encodedBytesHeld()); });
        // An interval of 0 fires whenever the event loop is free, which catches the peak; by the
        // time the error shows, the bytes may already be released.
        sampler.start(0);

        auto *picture = qobject_cast<QQuickItem *>(harness.createFromText(qml));
        QVERIFY(picture);
        // Set after creation, with the sampler already running, so the load is watched from its
        // first byte.
        picture->setProperty("source", QUrl(server.url(framing, -1, length)));
        QTRY_COMPARE_WITH_TIMEOUT(pictureStatus(picture), QStringLiteral("Error"), 30000);
        QVERIFY2(server.sent() <= kLimit + kSlack, qPrintable(QStringLiteral("%1 bytes sent").arg(server.sent())));
        // Measured against the count at the start, since the counter belongs to the whole class
        // and not to this picture.
        QVERIFY2(mostHeld - heldBefore <= kLimit, qPrintable(QStringLiteral("%1 bytes held").arg(mostHeld - heldBefore)));
        QTRY_COMPARE(RoundedImageItem::encodedBytesHeld(), heldBefore);

        // Failed for good: a new size asks for nothing.
        picture->setSize(QSizeF(200, 150));
        // A new size would normally be a reason to load again, so time is given for a request that
        // must not come.
        QTest::qWait(400);
        QCOMPARE(pictureStatus(picture), QStringLiteral("Error"));
        QCOMPARE(server.requests(), 1);

        // Made in the same engine as the failed one, so it proves that the refusal leaves nothing
        // behind that would stop later pictures.
        auto *next = qobject_cast<QQuickItem *>(harness.createFromText(qml));
        next->setProperty("source", QUrl(service.baseUrl() + QStringLiteral("/storage/good.png")));
        QTRY_COMPARE(pictureStatus(next), QStringLiteral("Ready"));
    }
};

QTEST_MAIN(TestMediaNetwork)
#include "tst_media_network.moc"
