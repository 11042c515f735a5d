// The reel requests against the fake service: what each one sends, how the
// views count of a view's answer is read (an answer without a number keeps
// the count shown), the upload's multipart body, and a video of 200 MB that
// goes out from disk without ever sitting in memory.
#include "core/config/env.h"
#include "core/network/api_exception.h"
#include "core/network/upload_file.h"
#include "features/reels/data/reels_repository.h"
#include "support/fake_service.h"
#include "support/repository_fixture.h"
#include "support/test_support.h"

#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <stdexcept>

using namespace pelm;
using namespace pelm::testing;

namespace {

Json reelJson(qint64 id)
{
    return Json{{"id", id}, {"video_url", "/storage/reels/" + std::to_string(id) + ".mp4"}, {"views_count", 3}};
}

using Fixture = RepositoryFixture<ReelsRepository>;
using Call = RepositoryCall<ReelsRepository>;

// Every call by name, on reel 42 and the user "anna" unless its name says
// otherwise.
const QHash<QString, Call> &calls()
{
    static const QHash<QString, Call> all{
        {"feed", [](ReelsRepository &r) { return ignoreResult(r.feed(2)); }},
        {"user", [](ReelsRepository &r) { return ignoreResult(r.userReels("anna", 3)); }},
        {"user odd", [](ReelsRepository &r) { return ignoreResult(r.userReels("a/../b", 1)); }},
        {"show", [](ReelsRepository &r) { return ignoreResult(r.show(42)); }},
        {"view", [](ReelsRepository &r) { return ignoreResult(r.view(42)); }},
        {"delete", [](ReelsRepository &r) { return ignoreResult(r.deleteReel(42)); }},
    };
    return all;
}

// The resident memory of this process and its peak, in kB.
qint64 statusKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Starts the peak over from what is resident now (Linux 4.0 and later).
bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// A service that reads a request and throws its body away as it comes, then
// answers with one reel: what reaches it never piles up in this process.
class Sink : public QObject {
public:
    Sink()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *peer = m_server.nextPendingConnection();
            connect(peer, &QTcpSocket::readyRead, this, [this, peer] { read(peer); });
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    qint64 bodyBytes() const { return m_received - m_headerBytes; }
    const QByteArray &head() const { return m_head; }

private:
    void read(QTcpSocket *peer)
    {
        while (peer->bytesAvailable() > 0) {
            const QByteArray piece = peer->read(256 * 1024);
            if (m_headerBytes == 0) {
                m_head += piece.left(4096);
                const qsizetype end = m_head.indexOf("\r\n\r\n");
                if (end >= 0) {
                    m_headerBytes = end + 4;
                    const qsizetype at = m_head.toLower().indexOf("content-length:");
                    m_expected = m_head.mid(at + 15, m_head.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
                }
            }
            m_received += piece.size();
        }
        if (m_headerBytes > 0 && bodyBytes() >= m_expected && !m_answered) {
            m_answered = true;
            const QByteArray body = QByteArray::fromStdString(Json{{"data", reelJson(7)}}.dump());
            peer->write("HTTP/1.1 201 Created\r\nContent-Type: application/json\r\nContent-Length: "
                        + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        }
    }

    QTcpServer m_server;
    QByteArray m_head;
    qint64 m_headerBytes = 0;
    qint64 m_expected = -1;
    qint64 m_received = 0;
    bool m_answered = false;
};

} // namespace

class TestReelsRepository : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    void requests_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");

        QTest::newRow("feed") << "feed" << "GET" << "/reels" << "page=2";
        QTest::newRow("a user's reels") << "user" << "GET" << "/users/anna/reels" << "page=3";
        QTest::newRow("a name with slashes: one segment") << "user odd" << "GET" << "/users/a%2F..%2Fb/reels" << "page=1";
        QTest::newRow("one reel") << "show" << "GET" << "/reels/42" << "";
        QTest::newRow("a view: no body") << "view" << "POST" << "/reels/42/view" << "";
        QTest::newRow("delete") << "delete" << "DELETE" << "/reels/42" << "";
    }

    void requests()
    {
        QFETCH(QString, operation);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        Fixture f;
        f.service.on(method, path, FakeResponse::ok(Json{{"data", reelJson(42)}, {"views_count", 4}}));
        try {
            await(calls().value(operation)(*f.repository));
        } catch (const ApiException &) {
        }
        QCOMPARE(f.service.requests().size(), 1);
        const LoggedRequest &sent = f.service.requests().first();
        QCOMPARE(sent.method, method);
        QCOMPARE(sent.path, path);
        QCOMPARE(queryOf(sent), query);
        QVERIFY(sent.body.isEmpty());
    }

    void emptyUserNameSendsNothing()
    {
        Fixture f;
        QVERIFY(awaitFailure<std::invalid_argument>(ignoreResult(f.repository->userReels("", 1))));
        QVERIFY(f.service.requests().isEmpty());
    }

    // Pages and one reel as the screens take them; a reel that is not under
    // "data" is no reel.
    void answersAreRead()
    {
        Fixture f;
        f.service.on("GET", "/reels",
                     FakeResponse::ok(Json{{"data", Json::array({reelJson(1), reelJson(2)})},
                                           {"meta", {{"current_page", 1}, {"last_page", 3}, {"per_page", 2}, {"total", 6}}}}));
        f.service.on("GET", "/reels/42", FakeResponse::ok(Json{{"data", reelJson(42)}}));
        f.service.on("GET", "/reels/43", FakeResponse::ok(reelJson(43)));
        const Paginated<Reel> page = await(f.repository->feed(1));
        QCOMPARE(page.data.size(), 2);
        QCOMPARE(page.data.at(1).id, 2);
        QVERIFY(page.hasMore());
        QCOMPARE(await(f.repository->show(42)).id, 42);
        QVERIFY(awaitFailure<FormatError>(ignoreResult(f.repository->show(43))));
    }

    // The count a view's answer names: a whole number as it is, a text of
    // one read as it; anything else names none, and the count shown stays.
    void viewsCount_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<qint64>("count"); // -1: none
        QTest::newRow("a number") << QByteArray(R"({"views_count":12})") << qint64(12);
        QTest::newRow("zero") << QByteArray(R"({"views_count":0})") << qint64(0);
        QTest::newRow("a text of a number") << QByteArray(R"({"views_count":"15"})") << qint64(15);
        QTest::newRow("a text with blanks") << QByteArray(R"({"views_count":" 7 "})") << qint64(7);
        QTest::newRow("absent") << QByteArray(R"({"ok":true})") << qint64(-1);
        QTest::newRow("null") << QByteArray(R"({"views_count":null})") << qint64(-1);
        QTest::newRow("a word") << QByteArray(R"({"views_count":"много"})") << qint64(-1);
        QTest::newRow("a fraction") << QByteArray(R"({"views_count":5.5})") << qint64(-1);
        QTest::newRow("a flag") << QByteArray(R"({"views_count":true})") << qint64(-1);
        QTest::newRow("a list") << QByteArray(R"({"views_count":[3]})") << qint64(-1);
        QTest::newRow("no body") << QByteArray() << qint64(-1);
        QTest::newRow("a list for the body") << QByteArray("[1]") << qint64(-1);
    }

    void viewsCount()
    {
        QFETCH(QByteArray, answer);
        QFETCH(qint64, count);
        Fixture f;
        f.service.on("POST", "/reels/42/view", rawAnswer(answer));
        const std::optional<qint64> read = await(f.repository->view(42));
        QCOMPARE(read.value_or(-1), count);
    }

    // The video under "video" with its name and type, the caption only when
    // there is one.
    void publishSendsTheForm_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("captionSent");
        QTest::newRow("with a caption") << QStringLiteral("Закат \"у моря\"") << true;
        QTest::newRow("without a caption: no field") << QString() << false;
    }

    void publishSendsTheForm()
    {
        QFETCH(QString, caption);
        QFETCH(bool, captionSent);
        QTemporaryDir dir;
        const QByteArray bytes(300 * 1024, 'v');
        const QString path = writeFile(dir, QStringLiteral("прогулка.mp4"), bytes);
        Fixture f;
        f.service.on("POST", "/reels", FakeResponse::withStatus(201, Json{{"data", reelJson(7)}}));
        qint64 lastSent = 0;
        qint64 lastTotal = 0;
        const Reel reel = await(f.repository->publish(UploadFile::fromPath(path), caption, [&](qint64 sent, qint64 total) {
            lastSent = sent;
            lastTotal = total;
        }));
        QCOMPARE(reel.id, 7);
        const auto request = f.service.last("POST", "/reels");
        QVERIFY(request);
        QCOMPARE(request->parts.size(), captionSent ? 2 : 1);
        const MultipartPart &video = request->parts.last();
        QCOMPARE(video.name, QStringLiteral("video"));
        QCOMPARE(video.fileName, QStringLiteral("прогулка.mp4"));
        QCOMPARE(video.contentType, QStringLiteral("video/mp4"));
        QCOMPARE(video.data, bytes);
        if (captionSent)
            QCOMPARE(request->field("caption"), caption);
        QVERIFY(lastTotal > bytes.size());
        QCOMPARE(lastSent, lastTotal);
    }

    // A 200 MB video (a sparse file: nothing of it is on disk either) goes
    // out whole, read piece by piece while the body is sent: the process
    // never holds more than a small part of it.
    void largeVideoIsStreamedFromDisk()
    {
        constexpr qint64 kVideo = qint64(200) * 1024 * 1024;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.mp4"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(kVideo));
        }
        Sink sink;
        Fixture f;
        Env::overrideBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(sink.port()));
        QVERIFY2(resetPeak(), "the kernel keeps no resettable peak");
        const qint64 before = statusKb("VmRSS:");
        qint64 reports = 0;
        const Reel reel = await(f.repository->publish(UploadFile::fromPath(path), QStringLiteral("Длинный"),
                                                      [&](qint64, qint64 total) {
                                                          if (total > kVideo)
                                                              ++reports;
                                                      }));
        const qint64 peak = statusKb("VmHWM:");
        QCOMPARE(reel.id, 7);
        QVERIFY(sink.head().startsWith("POST /api/v1/reels "));
        QVERIFY(sink.bodyBytes() > kVideo);
        QVERIFY(reports > 0);
        PELM_SKIP_UNDER_ASAN("its shadow memory and bookkeeping add tens of megabytes to the peak");
        // A copy of the video in memory would add 200 MB to the peak.
        QVERIFY2(peak - before < 48 * 1024, qPrintable(QStringLiteral("the peak grew by %1 kB").arg(peak - before)));
    }
};

QTEST_GUILESS_MAIN(TestReelsRepository)
#include "tst_reels_repository.moc"
