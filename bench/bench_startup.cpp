// Start-up: from the start of the client's process to its first frame of
// the sign-in screen (no stored session), and the memory it holds then,
// against a bare Qt Quick window with one line of text started the same
// way. The runs of the two alternate, and the medians are compared.
#include "screen_bench.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Nothing stored: no session, no settings. The caches fill on the first
    // run (the graphics stack's compiled shaders among them), as on a
    // machine that has started the program before.
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
        const QString path = home.filePath(QString::fromLatin1(name));
        QDir().mkpath(path);
        environment.insert(QString::fromLatin1(name), path);
    }
    // Both on the desktop's session bus and its key ring, where the client
    // looks for a stored session (scripts/bench starts a private one).
    if (!environment.contains(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"))) {
        std::printf("startup/sign-in: failed: no session bus (run it under scripts/with-keyring)\n");
        return 1;
    }
    environment.insert(QStringLiteral("PELM_API_BASE_URL"), QStringLiteral("http://127.0.0.1:9"));
    environment.insert(QStringLiteral("PELM_FRAME_PROBE"), QStringLiteral("loginScreen"));
    if (!environment.contains(QStringLiteral("DISPLAY")) && !environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    std::vector<Start> clients, bares;
    for (int run = 0; run < 9; ++run) {
        const auto client = startOnce(QStringLiteral(PELM_CLIENT), environment);
        const auto bare = startOnce(QStringLiteral(PELM_BARE_WINDOW), environment);
        if (!client || !bare) {
            std::printf("startup/sign-in: failed: no first frame\n");
            return 1;
        }
        clients.push_back(*client);
        bares.push_back(*bare);
    }
    using pelm::bench::medianOf;
    const double ms = medianOf(clients, &Start::ms);
    const double kb = medianOf(clients, &Start::rssKb);
    const double baseMs = medianOf(bares, &Start::ms);
    const double baseKb = medianOf(bares, &Start::rssKb);
    std::printf("startup/sign-in: first_frame_ms %.0f bare_ms %.0f rss_kb %.0f bare_rss_kb %.0f memory_ratio %.3g "
                "ratio %.3g\n",
                ms, baseMs, kb, baseKb, kb / baseKb, ms / baseMs);
    return 0;
}
