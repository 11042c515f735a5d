#include "core/network/media_network_factory.h"
#include "core/providers/root_providers.h"
#include "support/fake_service.h"
#include "support/test_support.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

class TestMediaNetwork : public QObject {
    Q_OBJECT

    static void fetch(QNetworkAccessManager &manager, const QUrl &url)
    {
        std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(url)));
        QTRY_VERIFY(reply->isFinished());
    }

private slots:
    void initTestCase() { noProxy(); }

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
};

QTEST_GUILESS_MAIN(TestMediaNetwork)
#include "tst_media_network.moc"
