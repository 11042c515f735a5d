#pragma once

#include "core/utils/job.h"
#include "core/providers/provider_container.h"
#include "core/providers/root_providers.h"

#include <QBuffer>
#include <QColor>
#include <QCoroTask>
#include <QImage>
#include <QMetaProperty>
#include <QEventLoop>
#include <QFile>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <ctime>
#include <exception>
#include <functional>
#include <optional>

namespace pelm::testing {

// Built with AddressSanitizer (scripts/test --sanitize): it keeps books on
// every allocation and slows every call, so a figure measured on the process
// (a memory peak, the pace of a real clip) says nothing about the code.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool underAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool underAddressSanitizer = true;
#else
inline constexpr bool underAddressSanitizer = false;
#endif
#else
inline constexpr bool underAddressSanitizer = false;
#endif

// How long a test waits for the media backend to open a clip or give up on
// one: the sanitizer slows it several times over.
inline constexpr int mediaWaitMs = underAddressSanitizer ? 60000 : 15000;

// Skips the rest of a test whose figure the sanitizer distorts, saying why.
#define PELM_SKIP_UNDER_ASAN(why)                                                                                   \
    do {                                                                                                             \
        if (::pelm::testing::underAddressSanitizer)                                                                  \
            QSKIP("under AddressSanitizer: " why);                                                                   \
    } while (false)

// A file system that answers slowly: while it stands, the work of `pool`
// (the looks at picked files) waits until answer() lets it run. Nothing
// that waits for that pool may run meanwhile: keep the event loop still.
class SlowDisk {
public:
    explicit SlowDisk(QThreadPool &pool) : m_pool(pool), m_threads(pool.maxThreadCount())
    {
        m_pool.setMaxThreadCount(1);
        m_pool.start([this] { m_gate.acquire(); });
    }
    ~SlowDisk()
    {
        answer();
        m_pool.waitForDone();
        m_pool.setMaxThreadCount(m_threads);
    }
    void answer()
    {
        if (!m_answered)
            m_gate.release();
        m_answered = true;
    }

private:
    QThreadPool &m_pool;
    int m_threads = 0;
    QSemaphore m_gate;
    bool m_answered = false;
};

// Tests talk to 127.0.0.1 only; a proxy from the environment must not interfere.
inline void noProxy()
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}

// Ends the requests still under way on the container's client and lets the
// coroutines awaiting them finish while everything they touch is still there.
// A fixture calls it before its container goes: a reply deleted unfinished
// never resumes its coroutines, whose frames would then be lost.
inline void endRequests(ProviderContainer &container)
{
    if (!container.exists(apiClientProvider))
        return;
    QNetworkAccessManager &http = container.read(apiClientProvider).http();
    // An ending coroutine may start another request: a few rounds at most.
    for (int round = 0; round < 10; ++round) {
        bool pending = false;
        for (QNetworkReply *reply : http.findChildren<QNetworkReply *>()) {
            if (!reply->isFinished()) {
                pending = true;
                reply->abort();
            }
        }
        // The awaiting coroutines resume from zero-length timers.
        QTest::qWait(10);
        if (!pending)
            return;
    }
}

// Writes (or overwrites) a file of the folder; gives its path.
// Runs `work` with the process's local time zone set to `zone` (a POSIX TZ
// string), and puts the one before back.
template<class Work>
auto inTimeZone(const char *zone, Work work)
{
    const QByteArray before = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", zone);
    tzset();
    struct Restore {
        QByteArray before;
        bool hadZone;
        ~Restore()
        {
            if (hadZone)
                qputenv("TZ", before);
            else
                qunsetenv("TZ");
            tzset();
        }
    } restore{before, hadZone};
    return work();
}

// A picture's state by name ("Loading", "Ready", "Error"): QML's Image and
// the kit's picture number their states differently.
inline QString pictureStatus(const QObject *picture)
{
    const QMetaObject *meta = picture->metaObject();
    const QMetaProperty status = meta->property(meta->indexOfProperty("status"));
    return QString::fromLatin1(status.enumerator().valueToKey(status.read(picture).toInt()));
}

// A picture of `size` in one colour, encoded as `format` ("PNG", "JPEG").
inline QByteArray encodedPicture(const QSize &size, const QColor &colour, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Runs a task to its end on a local event loop. (QCoro's own waitFor can
// miss the end of a task that completes before its loop starts.)
template<class T>
T await(QCoro::Task<T> task)
{
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    QEventLoop loop;
    auto runner = [&]() -> QCoro::Task<void> {
        try {
            result.emplace(co_await task);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = runner();
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void await(QCoro::Task<void> task)
{
    std::exception_ptr error;
    bool done = false;
    QEventLoop loop;
    auto runner = [&]() -> QCoro::Task<void> {
        try {
            co_await task;
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = runner();
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
}

// Runs a job to its end the same way.
template<class T>
T await(Job<T> job)
{
    auto relay = [](Job<T> inner) -> QCoro::Task<T> { co_return co_await inner; };
    return await(relay(std::move(job)));
}

// Runs a task that must fail with E; gives the exception.
template<class E, class Work>
std::optional<E> awaitFailure(Work task)
{
    try {
        await(std::move(task));
    } catch (const E &error) {
        return error;
    }
    return std::nullopt;
}

} // namespace pelm::testing
