// Round-trips the real platform keychain. Runs under a private session bus
// with a fresh, unlocked keyring (see scripts/with-keyring).
#include "core/storage/secure_store.h"
#include "core/storage/token_storage.h"
#include "support/test_support.h"

#include <QTest>
#include <QUuid>

using namespace pelm;
using namespace pelm::testing;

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
};

QTEST_GUILESS_MAIN(TestSecureStoreKeychain)
#include "tst_secure_store_keychain.moc"
