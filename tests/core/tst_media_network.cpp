#include "core/network/media_network_factory.h"
#include "core/providers/root_providers.h"
#include "support/fake_service.h"
#include "support/test_support.h"

#include <QAbstractNetworkCache>
#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

class TestMediaNetwork : public QObject {
    Q_OBJECT

    QTemporaryDir m_cacheHome;

    static QByteArray fetch(QNetworkAccessManager &manager, const QUrl &url)
    {
        std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(url)));
        [&] { QTRY_VERIFY(reply->isFinished()); }();
        return reply->isOpen() ? reply->readAll() : QByteArray();
    }

    // Signed in (a token) or signed out (none), as the session announces it.
    struct Session {
        TokenStorage tokens{std::make_unique<MemorySecureStore>()};
        ImageHeaders headers{tokens};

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
        ~Session() { signOut(); }
    };

private slots:
    void initTestCase()
    {
        noProxy();
        // A disk cache of this run's own.
        QVERIFY(m_cacheHome.isValid());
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
        const QMap<QString, QString> origins{{"service", service.baseUrl()},
                                             {"elsewhere", elsewhere.baseUrl()},
                                             {"localhost", QStringLiteral("http://localhost:%1").arg(service.port())}};
        const QString location = origins.value(target) + QStringLiteral("/storage/moved.jpg");
        service.on("GET", "/storage/a.jpg", FakeResponse::redirect(302, location));
        for (FakeService *s : {&service, &elsewhere})
            s->on("GET", "/storage/moved.jpg", FakeResponse::ok(Json::object()));
        MediaNetworkFactory factory;
        std::unique_ptr<QNetworkAccessManager> manager(factory.create(nullptr));
        Session session;
        session.signIn(QStringLiteral("secret"));

        fetch(*manager, QUrl(service.baseUrl() + "/storage/a.jpg"));

        QList<LoggedRequest> moved = elsewhere.requestsTo("GET", "/storage/moved.jpg");
        moved += service.requestsTo("GET", "/storage/moved.jpg");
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
        picture.headers.push_back({"Cache-Control", "max-age=86400"});
        service.on("GET", "/storage/:file", picture);
        const QUrl privateUrl(service.baseUrl() + "/storage/private.jpg");
        const QUrl publicUrl(QStringLiteral("http://localhost:%1/storage/public.jpg").arg(service.port()));
        MediaNetworkFactory factory;
        Session session;

        {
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
        service.on("GET", "/storage/:file", FakeResponse::withStatus(401));
        QVERIFY(fetch(*manager, privateUrl).isEmpty());
        QCOMPARE(service.count("GET", "/storage/private.jpg"), 2);
        QCOMPARE(fetch(*manager, publicUrl), picture.raw);
        QCOMPARE(service.count("GET", "/storage/public.jpg"), 1);
    }
};

QTEST_GUILESS_MAIN(TestMediaNetwork)
#include "tst_media_network.moc"
