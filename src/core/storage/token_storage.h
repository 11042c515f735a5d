#pragma once

#include "core/storage/secure_store.h"

#include "core/utils/job.h"
#include "core/utils/latest.h"
#include <QString>
#include <memory>
#include <optional>

namespace pelm {

// The bearer token and the last signed-in e-mail in the secure store. The
// token is cached for the run so that requests rarely touch the store.
class TokenStorage {
public:
    static inline const QString tokenKey = QStringLiteral("api_token");
    static inline const QString emailKey = QStringLiteral("account_email");

    explicit TokenStorage(std::unique_ptr<SecureStore> store);

    Job<std::optional<QString>> read();
    Job<void> write(QString token);
    Job<void> clear();
    Job<std::optional<QString>> readEmail();
    Job<void> writeEmail(QString email);

    // The token held in memory, without asking the store.
    std::optional<QString> cachedToken() const { return m_cached; }
    // Keeps a token for this run only, storing nothing (a session that must
    // not outlive the run, or a machine without a working secure store).
    void holdInMemory(QString token)
    {
        m_writes.renew();
        m_cached = std::move(token);
    }
    // Forgets the token held in memory without touching the store.
    void forgetCached()
    {
        m_writes.renew();
        m_cached.reset();
    }

    SecureStore &store() { return *m_store; }

    // Its operations stop at their next step once it is gone.
    const Lifeline &lifeline() const { return m_lifeline; }

private:
    std::unique_ptr<SecureStore> m_store;
    std::optional<QString> m_cached;
    // Renewed by writes and clears, so a read can tell that one ran meanwhile.
    Latest m_writes;
    Lifeline m_lifeline;
};

} // namespace pelm
