// Start-up: from the start of the client's process to a first frame, and the
// memory it holds then, against a bare Qt Quick window with one line of text
// started the same way. Three starts are timed:
//   sign-in  nothing stored: the sign-in screen's first frame;
//   splash   a stored session: the first frame of the splash that stands
//            while the session is checked;
//   feed     a stored session over the local fake service: the restart until
//            the feed's first post is drawn.
// The runs of each alternate with the bare window's, and the medians are
// compared.
#include "screen_bench.h"

#include "core/providers/root_providers.h"
#include "core/storage/secure_store.h"
#include "core/storage/token_storage.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

namespace {

struct Start {
    double ms = 0;
    double rssKb = 0;
};

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

std::optional<Start> startOnce(const QString &program, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const long long started = monotonicNs();
    process.start(program, {});
    std::optional<Start> result;
    const long long deadline = started + 30'000'000'000LL;
    QByteArray out;
    while (!result && monotonicNs() < deadline && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(100);
        out += process.readAllStandardOutput();
        for (const QByteArray &line : out.split('\n')) {
            const QList<QByteArray> fields = line.trimmed().split(' ');
            if (fields.size() == 3 && fields.at(0) == "frame")
                result = Start{double(fields.at(1).toLongLong() - started) / 1e6, fields.at(2).toDouble()};
        }
    }
    process.kill();
    process.waitForFinished(5000);
    if (!result)
        std::fprintf(stderr, "%s: %s\n", qPrintable(program), process.readAllStandardError().constData());
    return result;
}

// The stand-alone fake service on a free local port, for as long as this
// object lives; its address is empty when it did not come up.
class FakeServiceProcess {
public:
    FakeServiceProcess()
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return;
        const quint16 port = probe.serverPort();
        probe.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // No message arrives on its own while the client starts.
        environment.insert(QStringLiteral("PELM_FAKE_ARRIVALS"), QStringLiteral("0"));
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral(PELM_FAKE_SERVICE), {QString::number(port)});
        // It prints its address once it listens.
        const long long deadline = monotonicNs() + 10'000'000'000LL;
        QByteArray out;
        while (monotonicNs() < deadline && m_process.state() != QProcess::NotRunning) {
            m_process.waitForReadyRead(100);
            out += m_process.readAllStandardOutput();
            if (out.contains('\n')) {
                m_baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(port);
                return;
            }
        }
    }

    ~FakeServiceProcess()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    QString baseUrl() const { return m_baseUrl; }

private:
    QProcess m_process;
    QString m_baseUrl;
};

// The session the client finds in the key ring at its start: a token the
// fake service issued to its confirmed account when it started, or none.
bool storeSession(pelm::TokenStorage &tokens, bool stored)
{
    try {
        if (stored)
            pelm::testing::await(tokens.write(QStringLiteral("fake-token-1")));
        else
            pelm::testing::await(tokens.clear());
        return true;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "the key ring refused: %s\n", error.what());
        return false;
    }
}

// One kind of start: its probe, whether a session is stored, and its runs.
struct StartKind {
    const char *name;
    const char *probe;
    bool session;
    std::vector<Start> runs;
};

void report(const StartKind &kind, const std::vector<Start> &bares)
{
    using pelm::bench::medianOf;
    const double ms = medianOf(kind.runs, &Start::ms);
    const double kb = medianOf(kind.runs, &Start::rssKb);
    const double baseMs = medianOf(bares, &Start::ms);
    const double baseKb = medianOf(bares, &Start::rssKb);
    std::printf("startup/%s: first_frame_ms %.0f bare_ms %.0f rss_kb %.0f bare_rss_kb %.0f memory_ratio %.3g "
                "ratio %.3g\n",
                kind.name, ms, baseMs, kb, baseKb, kb / baseKb, ms / baseMs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No settings stored. The caches fill on the first run (the graphics
    // stack's compiled shaders among them), as on a machine that has started
    // the program before.
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
        const QString path = home.filePath(QString::fromLatin1(name));
        QDir().mkpath(path);
        environment.insert(QString::fromLatin1(name), path);
    }
    // Both on the desktop's session bus and its key ring, where the client
    // looks for a stored session (scripts/bench starts a private one).
    if (!environment.contains(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"))) {
        std::printf("startup: failed: no session bus (run it under scripts/with-keyring)\n");
        return 1;
    }
    if (!environment.contains(QStringLiteral("DISPLAY")) && !environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    const FakeServiceProcess service;
    if (service.baseUrl().isEmpty()) {
        std::printf("startup: failed: the fake service did not start\n");
        return 1;
    }
    // The client's own entry in the key ring, written as it writes it.
    pelm::TokenStorage tokens(std::make_unique<pelm::KeychainSecureStore>(pelm::secureStoreService));

    std::vector<StartKind> kinds{{"sign-in", "loginScreen", false, {}},
                                 {"splash", "splashScreen", true, {}},
                                 {"feed", "postCardBody", true, {}}};
    std::vector<Start> bares;
    for (int run = 0; run < 9; ++run) {
        for (StartKind &kind : kinds) {
            QProcessEnvironment client = environment;
            client.insert(QStringLiteral("PELM_FRAME_PROBE"), QString::fromLatin1(kind.probe));
            // Without a session nothing is asked of the service; no port
            // answers there.
            client.insert(QStringLiteral("PELM_API_BASE_URL"),
                          kind.session ? service.baseUrl() : QStringLiteral("http://127.0.0.1:9"));
            if (!storeSession(tokens, kind.session)) {
                std::printf("startup/%s: failed: no session in the key ring\n", kind.name);
                return 1;
            }
            const auto start = startOnce(QStringLiteral(PELM_CLIENT), client);
            if (!start) {
                std::printf("startup/%s: failed: no first frame\n", kind.name);
                return 1;
            }
            kind.runs.push_back(*start);
        }
        const auto bare = startOnce(QStringLiteral(PELM_BARE_WINDOW), environment);
        if (!bare) {
            std::printf("startup: failed: the bare window drew no frame\n");
            return 1;
        }
        bares.push_back(*bare);
    }
    for (const StartKind &kind : kinds)
        report(kind, bares);
    return 0;
}
