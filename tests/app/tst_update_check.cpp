/*
 * Runs an update controller against a fake HTTP service, with a fixed clock and a preferences file
 * in a temporary folder. The tests register an answer for the releases route, start a check and
 * then read the offer, the stored check time and the number of requests. A direct check sends its
 * request regardless of the stored time and passes failures to the caller. The daily check first
 * looks at the stored time, keeps failures to itself and moves the time forward after a success.
 */
#include "core/network/api_client.h"
#include "core/storage/preferences.h"
#include "core/storage/token_storage.h"
#include "features/updates/application/update_controller.h"
#include "features/updates/data/updates_repository.h"
#include "support/fake_service.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {
// The clock all controllers here start from, in milliseconds like kHour. Being fixed, it lets
// stored times be compared exactly instead of within a tolerance.
constexpr qint64 kNow = 1'800'000'000'000;
constexpr qint64 kHour = 60LL * 60 * 1000;
// The tests write and read this key directly, so it must stay the same as the one the controller
// uses.
const QString kKey = QStringLiteral("update_checked_at");
} // namespace

class TestUpdateCheck : public QObject {
    Q_OBJECT

    struct Fixture {
        // Members are destroyed in reverse order. The controller is built on the repository and
        // the preferences, and the repository on the client, so each must be declared before
        // whatever is built on it.
        QTemporaryDir dir;
        FakeService service;
        std::unique_ptr<TokenStorage> tokens;
        std::unique_ptr<ApiClient> client;
        std::unique_ptr<UpdatesRepository> repository;
        std::unique_ptr<Preferences> preferences;
        std::unique_ptr<UpdateController> controller;

        explicit Fixture(QString platform = QStringLiteral("linux"), QString own = QStringLiteral("1.4.0"))
        {
            // Comes before any request, so that the client's calls land on this fixture's service
            // and are counted there.
            service.makeCurrent();
            tokens = std::make_unique<TokenStorage>(std::make_unique<MemorySecureStore>());
            // The handler for a refused sign-in does nothing, as no test here answers with 401.
            client = std::make_unique<ApiClient>(*tokens, [] {});
            repository = std::make_unique<UpdatesRepository>(*client);
            preferences = std::make_unique<Preferences>(dir.filePath("prefs.ini"));
            UpdateController::Options options;
            options.platform = platform;
            // The version is captured by value because the constructor's argument is gone by the
            // time the controller asks for it.
            options.ownVersion = [own] { return own; };
            options.now = [] { return kNow; };
            controller = std::make_unique<UpdateController>(*repository, *preferences, options);
        }

        void release(const QString &platform, const QString &version, const QString &url = "https://dl/x")
        {
            service.on("GET", "/app/releases",
                       FakeResponse::ok(Json{{platform.toStdString(),
                                              {{"version", version.toStdString()}, {"url", url.toStdString()}}}}));
        }
        // Counts what reached the service, which tells a skipped check apart from one that asked
        // and found nothing.
        int requests() const { return service.count("GET", "/app/releases"); }
    };

private slots:
    void initTestCase() { noProxy(); }

    void offersOnlyANewerReleaseOfThisPlatform_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("answerPlatform");
        QTest::addColumn<QString>("release");
        QTest::addColumn<QString>("own");
        QTest::addColumn<bool>("offered");

        QTest::newRow("newer patch") << "linux" << "linux" << "1.4.1" << "1.4.0" << true;
        // A leading "v" does not make a version newer: v1.4.0 equals 1.4.0 and gives no offer.
        QTest::newRow("equal with v") << "linux" << "linux" << "v1.4.0" << "1.4.0" << false;
        // Parts compare as numbers, 10 against 9. Compared as text, "1.10.0" would sort before
        // "1.9.0" and the update would be missed.
        QTest::newRow("numeric parts") << "linux" << "linux" << "1.10.0" << "1.9.0" << true;
        QTest::newRow("older") << "linux" << "linux" << "1.3.9" << "1.4.0" << false;
        QTest::newRow("windows build") << "windows" << "windows" << "1.5.0" << "1.4.0" << true;
        // The version is far ahead but belongs to the other platform, so only the choice of entry
        // can hold the offer back.
        QTest::newRow("other platform only") << "linux" << "windows" << "9.0.0" << "1.4.0" << false;
        QTest::newRow("windows sees no linux") << "windows" << "linux" << "9.0.0" << "1.4.0" << false;
    }

    void offersOnlyANewerReleaseOfThisPlatform()
    {
        QFETCH(QString, platform);
        QFETCH(QString, answerPlatform);
        QFETCH(QString, release);
        QFETCH(QString, own);
        QFETCH(bool, offered);
        Fixture f(platform, own);
        f.release(answerPlatform, release, "https://dl/pelm");
        const auto result = await(f.controller->check());
        // The result of the call and the state of the controller must agree, since a caller may
        // use either.
        QCOMPARE(result.has_value(), offered);
        QCOMPARE(f.controller->available(), offered);
        if (offered) {
            // The version is kept as the service wrote it.
            QCOMPARE(f.controller->version(), release);
            QCOMPARE(f.controller->url(), QStringLiteral("https://dl/pelm"));
        }
    }

    void incompleteReleaseIsNoUpdate_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no url") << QByteArray("{\"linux\":{\"version\":\"2.0.0\"}}");
        QTest::newRow("no version") << QByteArray("{\"linux\":{\"url\":\"https://dl\"}}");
        QTest::newRow("empty object") << QByteArray("{}");
        // No bytes at all, which is not even JSON, yet it has to count as "no update" and not as a
        // failure.
        QTest::newRow("empty body") << QByteArray();
    }

    void incompleteReleaseIsNoUpdate()
    {
        QFETCH(QByteArray, body);
        Fixture f;
        // A banner shown before goes away.
        f.release("linux", "2.0.0");
        await(f.controller->check());
        QVERIFY(f.controller->available());

        // The body is set raw because these answers lack a field or are empty, which the release
        // helper cannot produce.
        FakeResponse answer;
        answer.raw = body;
        f.service.on("GET", "/app/releases", answer);
        // The spy starts after the first check, so it counts just the signal for the withdrawn
        // offer and not the one for its arrival.
        QSignalSpy changes(f.controller.get(), &UpdateController::changed);
        QVERIFY(!await(f.controller->check()));
        QVERIFY(!f.controller->available());
        QCOMPARE(changes.count(), 1);
    }

    void checkPassesFailuresOn()
    {
        Fixture f;
        f.service.on("GET", "/app/releases", FakeResponse::withStatus(500, Json{{"message", "x"}}));
        // Contrast with checkIfDue(), which ends without an error on a 503 in
        // failedCheckKeepsTheStoredTime().
        QVERIFY(awaitFailure<ApiException>(f.controller->check()));
    }

    void dueOncePerDay_data()
    {
        QTest::addColumn<QVariant>("stored"); // invalid: absent
        QTest::addColumn<bool>("asks");

        QTest::newRow("never") << QVariant() << true;
        QTest::newRow("23 hours ago") << QVariant(QString::number(kNow - 23 * kHour)) << false;
        // The limit itself counts as due. Against a clock of 1800000000000, a stored 1799913600000
        // is exactly 86400000 ms old and asks, while the 23-hour row, 1799917200000, does not.
        QTest::newRow("24 hours ago exactly") << QVariant(QString::number(kNow - 24 * kHour)) << true;
        QTest::newRow("a week ago") << QVariant(QString::number(kNow - 7 * 24 * kHour)) << true;
        // A damaged value or one ahead of the clock must not hold the check off.
        QTest::newRow("not an integer") << QVariant(QStringLiteral("yesterday")) << true;
        QTest::newRow("ahead of the clock") << QVariant(QString::number(kNow + 30 * 24 * kHour)) << true;
    }

    void dueOncePerDay()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, asks);
        Fixture f;
        // The same version as the running one: the check succeeds without an offer, and the time
        // must be stored all the same.
        f.release("linux", "1.4.0");
        if (stored.isValid())
            f.preferences->setString(kKey, stored.toString());
        await(f.controller->checkIfDue());
        QCOMPARE(f.requests(), asks ? 1 : 0);
        // A check that ran replaces whatever was stored, a damaged or future value included, with
        // the current time. A skipped one leaves the stored text as it was.
        if (asks)
            QCOMPARE(f.preferences->getInt(kKey), std::optional<qint64>(kNow));
        else
            QCOMPARE(f.preferences->getString(kKey), std::optional<QString>(stored.toString()));
    }

    void failedCheckKeepsTheStoredTime()
    {
        Fixture f;
        // Two days old, so the check is due. As the time stays put after the failure, the second
        // checkIfDue() below is due as well.
        const qint64 old = kNow - 48 * kHour;
        f.preferences->setInt(kKey, old);
        f.service.on("GET", "/app/releases", FakeResponse::withStatus(503));
        await(f.controller->checkIfDue()); // never fails
        QCOMPARE(f.preferences->getInt(kKey), std::optional<qint64>(old));
        QVERIFY(!f.controller->available());

        // An unreadable answer fails the same way.
        f.service.on("GET", "/app/releases", FakeResponse::ok(Json{{"linux", {{"version", 5}}}}));
        await(f.controller->checkIfDue());
        QCOMPARE(f.preferences->getInt(kKey), std::optional<qint64>(old));
    }

    void successfulCheckStoresTheTimeAndOffers()
    {
        Fixture f;
        f.release("linux", "1.5.0");
        await(f.controller->checkIfDue());
        QVERIFY(f.controller->available());
        QCOMPARE(f.preferences->getInt(kKey), std::optional<qint64>(kNow));

        // Dismissed for the rest of the run; the time is not touched.
        f.controller->dismiss();
        QVERIFY(!f.controller->available());
        QCOMPARE(f.preferences->getInt(kKey), std::optional<qint64>(kNow));

        // A new run within the day starts empty and asks nothing.
        UpdateController::Options options;
        // The second run's clock is one hour on, well inside the day counted from the time stored
        // above.
        options.platform = "linux";
        options.ownVersion = [] { return QStringLiteral("1.4.0"); };
        options.now = [] { return kNow + kHour; };
        // Shares the repository and preferences but not the first controller's state. The stored
        // time alone keeps it quiet, so the request count stays at 1.
        UpdateController next(*f.repository, *f.preferences, options);
        await(next.checkIfDue());
        QVERIFY(!next.available());
        QCOMPARE(f.requests(), 1);
    }
};

QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "tst_update_check.moc"
