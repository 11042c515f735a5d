#include "core/storage/secure_store.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <coroutine>
#include <memory>

namespace pelm {

namespace {

// The thread every keychain job of the process runs on. The platform's first
// answer (connecting to the bus, opening a session with the store and its key
// exchange) takes several frames' time and many trips through an event loop:
// on a thread of its own it goes on while the window is made and drawn. The
// store's client library must not be used from two threads, so all jobs run
// there. It ends with the application.
QThread *keychainThread()
{
    static QThread *thread = nullptr;
    if (!thread) {
        thread = new QThread;
        thread->setObjectName(QStringLiteral("keychain"));
        thread->start();
        qAddPostRoutine([] {
            thread->quit();
            // A job stuck in a call that does not return keeps its thread,
            // which the process's end takes down.
            if (thread->wait(QDeadlineTimer(2000)))
                delete thread;
            thread = nullptr;
        });
    }
    return thread;
}

// What a job ended with.
struct Answer {
    bool answered = false; // false: no answer within the time-out, or called off
    bool calledOff = false; // the read's job was called off before the answer
    QKeychain::Error error = QKeychain::NoError;
    QString errorString;
    QString text;
};

// A job on the keychain's thread as its caller sees it: its answer, handed
// back to the application's thread, and the coroutine waiting there.
struct Pending {
    Answer answer;
    bool done = false;
    std::coroutine_handle<> waiter;

    // Waits for the end on the application's thread.
    struct Awaiter {
        std::shared_ptr<Pending> pending;
        bool await_ready() const noexcept { return pending->done; }
        void await_suspend(std::coroutine_handle<> waiter) const noexcept { pending->waiter = waiter; }
        void await_resume() const noexcept {}
    };
};

enum class Operation { read, write, remove };

// Starts a job on the keychain's thread; awaiting what it returns waits, on
// the application's thread, for the job's end or the time-out. A job that does
// not answer in time is left to end on its own: the platform may still answer
// later and touch it.
//
// A read whose job is called off (its owner went away) stops waiting at once,
// like a service read: otherwise a frame waits for an answer that may never
// come on a thread that ends with the application. Writes and removals run to
// their end.
Pending::Awaiter startJob(Operation operation, const QString &service, const QString &key, const QString &value,
                          std::chrono::milliseconds timeout)
{
    auto pending = std::make_shared<Pending>();
    if (operation == Operation::read) {
        CancelToken::current().onCancel([weak = std::weak_ptr<Pending>(pending)] {
            const auto live = weak.lock();
            if (!live || live->done)
                return;
            live->answer.calledOff = true;
            live->done = true;
            if (auto waiter = std::exchange(live->waiter, {}))
                waiter.resume();
        });
    }
    auto *context = new QObject;
    context->moveToThread(keychainThread());
    QMetaObject::invokeMethod(context, [=] {
        QKeychain::Job *job = nullptr;
        switch (operation) {
        case Operation::read:
            job = new QKeychain::ReadPasswordJob(service);
            break;
        case Operation::write: {
            auto *write = new QKeychain::WritePasswordJob(service);
            write->setTextData(value);
            job = write;
            break;
        }
        case Operation::remove:
            job = new QKeychain::DeletePasswordJob(service);
            break;
        }
        job->setKey(key);
        context->setParent(job);
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        auto settled = std::make_shared<bool>(false);
        auto settle = [pending, settled](const QKeychain::Job *answered) {
            if (std::exchange(*settled, true))
                return;
            Answer answer;
            if (answered) {
                answer.answered = true;
                answer.error = answered->error();
                answer.errorString = answered->errorString();
                if (const auto *read = qobject_cast<const QKeychain::ReadPasswordJob *>(answered))
                    answer.text = read->textData();
            }
            // Handed over on the application's thread, which alone touches
            // the waiting side.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [pending, answer] {
                if (pending->done)
                    return;
                pending->answer = answer;
                pending->done = true;
                if (auto waiter = std::exchange(pending->waiter, {}))
                    waiter.resume();
            });
        };
        QTimer::singleShot(timeout, context, [settle] { settle(nullptr); });
        QObject::connect(job, &QKeychain::Job::finished, context, [settle, job] { settle(job); });
        job->start();
    });
    return Pending::Awaiter{pending};
}

} // namespace

KeychainSecureStore::KeychainSecureStore(QString serviceName, std::chrono::milliseconds timeout)
    : m_service(std::move(serviceName)), m_timeout(timeout)
{
}

// Each operation keeps what it hands over in named locals: GCC 12 may destroy
// a temporary of a co_await expression twice.
Job<std::optional<QString>> KeychainSecureStore::read(QString key)
{
    const Pending::Awaiter done = startJob(Operation::read, m_service, key, {}, m_timeout);
    co_await done;
    const Answer &outcome = done.pending->answer;
    if (outcome.calledOff)
        throw JobCancelled();
    if (!outcome.answered)
        throw StorageError(QStringLiteral("secure store did not answer"));
    if (outcome.error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (outcome.error != QKeychain::NoError)
        throw StorageError(outcome.errorString);
    co_return outcome.text;
}

Job<void> KeychainSecureStore::write(QString key, QString value)
{
    const Pending::Awaiter done = startJob(Operation::write, m_service, key, value, m_timeout);
    co_await done;
    const Answer &outcome = done.pending->answer;
    if (!outcome.answered)
        throw StorageError(QStringLiteral("secure store did not answer"));
    if (outcome.error != QKeychain::NoError)
        throw StorageError(outcome.errorString);
}

Job<void> KeychainSecureStore::remove(QString key)
{
    const Pending::Awaiter done = startJob(Operation::remove, m_service, key, {}, m_timeout);
    co_await done;
    const Answer &outcome = done.pending->answer;
    if (!outcome.answered)
        throw StorageError(QStringLiteral("secure store did not answer"));
    if (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound)
        throw StorageError(outcome.errorString);
}

Job<std::optional<QString>> MemorySecureStore::read(QString key)
{
    ++reads;
    if (failing)
        throw StorageError(QStringLiteral("memory store set to fail"));
    auto it = values.constFind(key);
    if (it == values.constEnd())
        co_return std::nullopt;
    co_return *it;
}

Job<void> MemorySecureStore::write(QString key, QString value)
{
    if (failing)
        throw StorageError(QStringLiteral("memory store set to fail"));
    values.insert(key, value);
    co_return;
}

Job<void> MemorySecureStore::remove(QString key)
{
    if (failing)
        throw StorageError(QStringLiteral("memory store set to fail"));
    values.remove(key);
    co_return;
}

} // namespace pelm
