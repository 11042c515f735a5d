#include "core/storage/secure_store.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>

namespace pelm {

namespace {

// Runs one keychain job to its end or the time-out. The job is owned here, so
// the awaited signal cannot outlive its sender.
template<class J>
QCoro::Task<bool> runJob(std::unique_ptr<J> &job, std::chrono::milliseconds timeout)
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->start();
    const auto finished = co_await qCoro(job.get(), &QKeychain::Job::finished, timeout);
    if (!finished) {
        // The platform may still answer later and touch the job: let it end
        // on its own instead of pulling it away under a pending callback.
        job.release()->setAutoDelete(true);
        co_return false;
    }
    co_return true;
}

} // namespace

KeychainSecureStore::KeychainSecureStore(QString serviceName, std::chrono::milliseconds timeout)
    : m_service(std::move(serviceName)), m_timeout(timeout)
{
}

Job<std::optional<QString>> KeychainSecureStore::read(QString key)
{
    auto job = std::make_unique<QKeychain::ReadPasswordJob>(m_service);
    job->setKey(key);
    if (!co_await runJob(job, m_timeout))
        throw StorageError(QStringLiteral("secure store did not answer"));
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        throw StorageError(job->errorString());
    co_return job->textData();
}

Job<void> KeychainSecureStore::write(QString key, QString value)
{
    auto job = std::make_unique<QKeychain::WritePasswordJob>(m_service);
    job->setKey(key);
    job->setTextData(value);
    if (!co_await runJob(job, m_timeout))
        throw StorageError(QStringLiteral("secure store did not answer"));
    if (job->error() != QKeychain::NoError)
        throw StorageError(job->errorString());
}

Job<void> KeychainSecureStore::remove(QString key)
{
    auto job = std::make_unique<QKeychain::DeletePasswordJob>(m_service);
    job->setKey(key);
    if (!co_await runJob(job, m_timeout))
        throw StorageError(QStringLiteral("secure store did not answer"));
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        throw StorageError(job->errorString());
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
