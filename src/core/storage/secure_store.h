#pragma once

#include "core/utils/job.h"

#include <QCoroTask>
#include <QMap>
#include <QString>

#include <chrono>
#include <optional>
#include <stdexcept>

namespace pelm {

// A secure store failed to answer or refused an operation.
class StorageError : public std::runtime_error {
public:
    explicit StorageError(const QString &what) : std::runtime_error(what.toStdString()) {}
};

// The platform's secure credential store, by key. `read` gives none for a
// key that is absent; every failure raises StorageError.
class SecureStore {
public:
    virtual ~SecureStore() = default;
    virtual Job<std::optional<QString>> read(QString key) = 0;
    virtual Job<void> write(QString key, QString value) = 0;
    virtual Job<void> remove(QString key) = 0;

    // Its operations stop at their next step once the store is gone.
    const Lifeline &lifeline() const { return m_lifeline; }

private:
    Lifeline m_lifeline;
};

// The system keychain (Secret Service on Linux, the credential store on
// Windows). Never falls back to a clear-text file; a store that does not
// answer within `timeout` counts as failed.
class KeychainSecureStore final : public SecureStore {
public:
    explicit KeychainSecureStore(QString serviceName,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(10));
    Job<std::optional<QString>> read(QString key) override;
    Job<void> write(QString key, QString value) override;
    Job<void> remove(QString key) override;

private:
    QString m_service;
    std::chrono::milliseconds m_timeout;
};

// Keeps everything in memory: for tests, and for a run whose platform has no
// secure store at all.
class MemorySecureStore final : public SecureStore {
public:
    Job<std::optional<QString>> read(QString key) override;
    Job<void> write(QString key, QString value) override;
    Job<void> remove(QString key) override;

    // Tests: make every following operation fail, and count reads.
    bool failing = false;
    int reads = 0;
    QMap<QString, QString> values;
};

} // namespace pelm
