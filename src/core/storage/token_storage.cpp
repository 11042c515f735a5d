#include "core/storage/token_storage.h"

namespace pelm {

TokenStorage::TokenStorage(std::unique_ptr<SecureStore> store) : m_store(std::move(store)) {}

Job<std::optional<QString>> TokenStorage::read()
{
    // Returned as a copy: QCoro 0.8 moves out of an lvalue handed to
    // co_return, which would leave an empty token in the cache.
    if (m_cached)
        co_return std::optional<QString>(m_cached);
    const auto ticket = m_writes.ticket();
    std::optional<QString> stored;
    try {
        stored = co_await m_store->read(tokenKey);
    } catch (const StorageError &) {
        stored.reset();
    }
    // A write or clear that ran while the store was reading wins: the store's
    // answer may predate it.
    if (!m_writes.isCurrent(ticket))
        co_return std::optional<QString>(m_cached);
    if (stored)
        m_cached = stored;
    co_return stored;
}

Job<void> TokenStorage::write(QString token)
{
    m_writes.renew();
    m_cached = token;
    co_await m_store->write(tokenKey, token);
}

Job<void> TokenStorage::clear()
{
    m_writes.renew();
    m_cached.reset();
    co_await m_store->remove(tokenKey);
    co_await m_store->remove(emailKey);
}

Job<std::optional<QString>> TokenStorage::readEmail()
{
    try {
        co_return co_await m_store->read(emailKey);
    } catch (const StorageError &) {
        co_return std::nullopt;
    }
}

Job<void> TokenStorage::writeEmail(QString email)
{
    co_await m_store->write(emailKey, email);
}

} // namespace pelm
