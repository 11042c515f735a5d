// Owned coroutines: a job's continuation never runs for a dead owner, and
// whoever awaits a job hears how it ended; a job started on its own keeps
// its reads when the job that started it is called off.

#include "core/network/api_client.h"
#include "core/storage/token_storage.h"
#include "core/utils/job.h"
#include "support/fake_service.h"
#include "support/test_support.h"

#include <QNetworkReply>

#include <QObject>
#include <QTest>
#include <QTimer>
#include <qcoro/qcorotimer.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

using namespace std::chrono_literals;
using pelm::Job;
using pelm::JobCancelled;
using pelm::Lifeline;

namespace {

// A QObject owner whose jobs record how far they got.
class Worker : public QObject {
public:
    int steps = 0;

    Job<int> twoWaits(int value)
    {
        ++steps;
        co_await QCoro::sleepFor(20ms);
        ++steps;
        co_await QCoro::sleepFor(20ms);
        ++steps;
        co_return value * 2;
    }

    Job<void> fails()
    {
        co_await QCoro::sleepFor(5ms);
        throw std::runtime_error("boom");
    }

    Job<int> immediate() { co_return 7; }

    Job<int> awaitsAnother(Worker *other)
    {
        const int inner = co_await other->twoWaits(5);
        ++steps;
        co_return inner + 1;
    }

    // Awaits something that has already finished: no suspension of note.
    Job<int> awaitsReady()
    {
        const int value = co_await immediate();
        co_return value + 1;
    }
};

// A plain service owner.
class Service {
public:
    const Lifeline &lifeline() const { return m_lifeline; }
    int *progress = nullptr;

    Job<void> run()
    {
        co_await QCoro::sleepFor(20ms);
        ++*progress;
    }

private:
    Lifeline m_lifeline;
};

// A free function names its owner first.
Job<QString> greet(QObject *owner, QString name)
{
    (void)owner;
    co_await QCoro::sleepFor(5ms);
    co_return QStringLiteral("привет, ") + name;
}

// A screen's model reading from the service through a plain service that
// holds a lifeline, as a controller reads through its repository.
class Reader {
public:
    explicit Reader(pelm::ApiClient &client) : m_client(client) {}
    const Lifeline &lifeline() const { return m_lifeline; }
    Job<int> read(QString path)
    {
        co_await m_client.get(path);
        co_return 1;
    }
    Job<int> write(QString path)
    {
        co_await m_client.post(path);
        co_return 1;
    }

private:
    pelm::ApiClient &m_client;
    Lifeline m_lifeline;
};

class Screen : public QObject {
public:
    explicit Screen(Reader &reader) : m_reader(reader) {}
    bool finished = false;
    Job<void> load(QString path, bool writes)
    {
        // Named, not awaited as a ?: of two calls: GCC 12 destroys the
        // chosen temporary twice when such an operand is awaited.
        Job<int> reading = writes ? m_reader.write(path) : m_reader.read(path);
        co_await std::move(reading);
        finished = true;
    }

    // Starts a read for the reader and waits on, as a composer hands a send
    // to a service that must see it to its end.
    Job<void> hand(QString path, bool onItsOwn, std::optional<Job<int>> *read)
    {
        if (onItsOwn)
            read->emplace(pelm::startOnItsOwn([&] { return m_reader.read(path); }));
        else
            read->emplace(m_reader.read(path));
        co_await QCoro::sleepFor(3000ms);
    }

private:
    Reader &m_reader;
};

// Awaited from a plain QCoro task, as tests and QCoro callers do.
template<class T>
QCoro::Task<T> viaTask(Job<T> job)
{
    co_return co_await job;
}

} // namespace

class TestJob : public QObject {
    Q_OBJECT

private slots:
    void resultReachesAwaitingTask()
    {
        Worker worker;
        QCOMPARE(pelm::testing::await(viaTask(worker.twoWaits(21))), 42);
        QCOMPARE(worker.steps, 3);
    }

    void readyResultsAndNestedJobs()
    {
        Worker a, b;
        QCOMPARE(pelm::testing::await(viaTask(a.awaitsReady())), 8);
        QCOMPARE(pelm::testing::await(viaTask(a.awaitsAnother(&b))), 11);
        QCOMPARE(a.steps, 1);
        QCOMPARE(b.steps, 3);
        QCOMPARE(pelm::testing::await(viaTask(greet(&a, QStringLiteral("Анна")))), QStringLiteral("привет, Анна"));
    }

    void failureReachesAwaitingSideOnly()
    {
        Worker worker;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, pelm::testing::await(viaTask(worker.fails())));
        // Nobody awaits this one: its failure stays inside.
        auto dropped = worker.fails();
        QTRY_VERIFY(dropped.isDone());
    }

    // The owner goes while the job waits: the rest of the job never runs,
    // and a job awaiting it is told it was cancelled.
    void deadOwnerStopsTheJob()
    {
        auto worker = std::make_unique<Worker>();
        auto job = worker->twoWaits(1);
        QCOMPARE(worker->steps, 1);
        worker.reset();
        QTRY_VERIFY(job.isDone());
        QVERIFY_THROWS_EXCEPTION(JobCancelled, pelm::testing::await(viaTask(job)));
        QVERIFY(pelm::isCancellation(std::make_exception_ptr(JobCancelled())));
        QVERIFY(!pelm::isCancellation(std::make_exception_ptr(std::runtime_error("x"))));
        QVERIFY(!pelm::isCancellation({}));
    }

    void deadInnerOwnerCancelsTheOuterAwait()
    {
        Worker outer;
        auto inner = std::make_unique<Worker>();
        auto job = outer.awaitsAnother(inner.get());
        QTimer::singleShot(5, [&] { inner.reset(); });
        QVERIFY_THROWS_EXCEPTION(JobCancelled, pelm::testing::await(viaTask(job)));
        QCOMPARE(outer.steps, 0);
    }

    // The owner of a job goes while the job reads from the service: the
    // read is aborted at once and the whole chain of frames ends with the
    // owner, without waiting for an answer nobody wants. A write runs on:
    // the service may act on it already.
    void aDeadOwnersReadEndsAtOnce_data()
    {
        QTest::addColumn<bool>("writes");
        QTest::newRow("a read") << false;
        QTest::newRow("a write") << true;
    }

    void aDeadOwnersReadEndsAtOnce()
    {
        QFETCH(bool, writes);
        pelm::testing::noProxy();
        pelm::testing::FakeService service;
        service.makeCurrent();
        pelm::testing::FakeResponse slow = pelm::testing::FakeResponse::ok(pelm::Json{{"data", 1}});
        slow.delayMs = 3000;
        service.on(writes ? "POST" : "GET", "/slow", slow);
        pelm::TokenStorage tokens(std::make_unique<pelm::MemorySecureStore>());
        pelm::ApiClient client(tokens, [] {});
        Reader reader(client);
        auto screen = std::make_unique<Screen>(reader);
        auto job = screen->load(QStringLiteral("/slow"), writes);
        const auto pending = [&client] {
            int count = 0;
            for (QNetworkReply *reply : client.http().findChildren<QNetworkReply *>())
                count += reply->isFinished() ? 0 : 1;
            return count;
        };
        QTRY_COMPARE(pending(), 1);
        screen.reset();
        if (writes) {
            QCOMPARE(pending(), 1);
            QVERIFY(!job.isDone());
            QTRY_VERIFY_WITH_TIMEOUT(job.isDone(), 6000);
        } else {
            QCOMPARE(pending(), 0);
            QVERIFY(job.isDone());
        }
        QVERIFY_THROWS_EXCEPTION(JobCancelled, pelm::testing::await(viaTask(job)));
    }

    // A read started while a job runs works for that job too, and ends when
    // its owner goes; one started on its own does not.
    void startedOnItsOwn_data()
    {
        QTest::addColumn<bool>("onItsOwn");
        QTest::newRow("for the running job") << false;
        QTest::newRow("on its own") << true;
    }

    void startedOnItsOwn()
    {
        QFETCH(bool, onItsOwn);
        pelm::testing::noProxy();
        pelm::testing::FakeService service;
        service.makeCurrent();
        pelm::testing::FakeResponse slow = pelm::testing::FakeResponse::ok(pelm::Json{{"data", 1}});
        slow.delayMs = 2000;
        service.on("GET", "/slow", slow);
        pelm::TokenStorage tokens(std::make_unique<pelm::MemorySecureStore>());
        pelm::ApiClient client(tokens, [] {});
        Reader reader(client);
        auto screen = std::make_unique<Screen>(reader);
        std::optional<Job<int>> read;
        auto job = screen->hand(QStringLiteral("/slow"), onItsOwn, &read);
        QVERIFY(read);
        QTRY_COMPARE(service.requests().size(), 1);
        screen.reset();
        if (onItsOwn) {
            QVERIFY(!read->isDone());
            QCOMPARE(pelm::testing::await(viaTask(*read)), 1);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(read->isDone(), 1000);
        }
        QTRY_VERIFY(job.isDone());
    }

    void plainServiceWithLifeline()
    {
        int progress = 0;
        {
            Service service;
            service.progress = &progress;
            auto job = service.run();
            QTRY_VERIFY(job.isDone());
            QCOMPARE(progress, 1);
        }
        auto service = std::make_unique<Service>();
        service->progress = &progress;
        auto job = service->run();
        service.reset();
        QTRY_VERIFY(job.isDone());
        QCOMPARE(progress, 1);
    }
};

QTEST_GUILESS_MAIN(TestJob)
#include "tst_job.moc"
