// Round-trips the real platform keychain. Runs under a private session bus
// with a fresh, unlocked keyring (see scripts/with-keyring).
#include "core/storage/secure_store.h"
#include "core/storage/token_storage.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <QUuid>

using namespace pelm;
using namespace pelm::testing;

namespace {

struct Sentinel {
    bool *ended;
    ~Sentinel() { *ended = true; }
};

Job<void> readFor(QObject *, KeychainSecureStore *store, bool *ended, bool *resumed)
{
    const Sentinel sentinel{ended};
    co_await store->read(QStringLiteral("token"));
    *resumed = true;
}

} // namespace

class TestSecureStoreKeychain : public QObject {
    Q_OBJECT
private slots:
    void roundTrip()
    {
        const QString service = QStringLiteral("PelmTest-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        TokenStorage tokens(std::make_unique<KeychainSecureStore>(service));
        await(tokens.write(QStringLiteral("секрет-токен")));
        await(tokens.writeEmail(QStringLiteral("user@example.org")));

        // A second store over the same service sees what the first wrote.
        TokenStorage fresh(std::make_unique<KeychainSecureStore>(service));
        QCOMPARE(await(fresh.read()), std::optional<QString>(QStringLiteral("секрет-токен")));
        QCOMPARE(await(fresh.readEmail()), std::optional<QString>(QStringLiteral("user@example.org")));

        await(fresh.clear());
        TokenStorage after(std::make_unique<KeychainSecureStore>(service));
        QCOMPARE(await(after.read()), std::nullopt);
        QCOMPARE(await(after.readEmail()), std::nullopt);
    }

    // The store answers on a thread of its own: a read asked for before a
    // long stretch of work on the caller's thread (the window being made) is
    // ready when the work ends, instead of starting its trips to the store
    // only then.
    void readGoesOnWhileTheCallerIsBusy()
    {
        const QString service = QStringLiteral("PelmTest-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        TokenStorage tokens(std::make_unique<KeychainSecureStore>(service));
        await(tokens.write(QStringLiteral("токен")));

        TokenStorage fresh(std::make_unique<KeychainSecureStore>(service));
        std::optional<std::optional<QString>> read;
        auto reading = [](TokenStorage *storage, std::optional<std::optional<QString>> *out) -> QCoro::Task<void> {
            *out = co_await storage->read();
        }(&fresh, &read);
        QThread::sleep(3);
        // What the answer needs on this thread is delivered by the events
        // already waiting, without a trip to the store.
        for (int i = 0; i < 5 && !read; ++i)
            QCoreApplication::processEvents();
        QVERIFY(read.has_value());
        QCOMPARE(*read, std::optional<QString>(QStringLiteral("токен")));
        await(fresh.clear());
    }

    // A read whose owner goes away ends with the owner: its frames must not
    // wait for an answer that may never come (the store's thread ends with
    // the application), and the answer that does come later touches nothing.
    void readEndsWithItsOwner()
    {
        const QString service = QStringLiteral("PelmTest-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        KeychainSecureStore store(service);
        bool ended = false;
        bool resumed = false;
        auto *owner = new QObject;
        readFor(owner, &store, &ended, &resumed);
        QVERIFY(!ended);
        delete owner;
        QVERIFY(ended);
        QVERIFY(!resumed);
        QTest::qWait(500);
        QVERIFY(!resumed);
    }
};

QTEST_GUILESS_MAIN(TestSecureStoreKeychain)
#include "tst_secure_store_keychain.moc"
