#include "core/presentation/breakpoints.h"
#include "core/providers/root_providers.h"
#include "core/settings/theme_mode_notifier.h"
#include "core/storage/draft_storage.h"
#include "core/storage/token_storage.h"
#include "support/test_support.h"

#include <QCoroTimer>
#include <QSignalSpy>
#include <QWindow>
#include <qpa/qplatformwindow.h>
#include <QTemporaryDir>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;
using namespace std::chrono_literals;

namespace {
// A store that answers a read a little later, with what it held when asked.
class SlowSecureStore final : public SecureStore {
public:
    // Filled directly by a test before the store is handed to its TokenStorage.
    QMap<QString, QString> values;

    Job<std::optional<QString>> read(QString key) override
    {
        // The answer is fixed before the wait, so a write or remove during the wait cannot alter
        // it. This is what makes the answer stale: with "old" held at the call, "old" comes back
        // even if the key has since been cleared.
        const std::optional<QString> answer =
            values.contains(key) ? std::optional<QString>(values.value(key)) : std::nullopt;
        co_await QCoro::sleepFor(30ms);
        co_return answer;
    }
    // Unlike a read, a write or remove has no delay of its own, so it can finish while an earlier
    // read is still waiting.
    Job<void> write(QString key, QString value) override
    {
        values.insert(key, value);
        co_return;
    }
    Job<void> remove(QString key) override
    {
        values.remove(key);
        co_return;
    }
};
} // namespace

// The temporary directory is shared by the tests and goes away with this object, so the settings
// files in it must have distinct names.
class TestStores : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Fresh only for a name not used before: the same name opens the same file again. The theme
    // tests put "theme-" in front of the row name, which keeps their "empty" row apart from the
    // "empty" row of the drafts.
    std::unique_ptr<Preferences> freshPreferences(const QString &name)
    {
        return std::make_unique<Preferences>(m_dir.filePath(name + QStringLiteral(".ini")));
    }

private slots:
    void tokenCacheAndStore()
    {
        auto memory = std::make_unique<MemorySecureStore>();
        // Taken before the move. The object stays at its address when the pointer moves, so the
        // reference is good for as long as tokens lives.
        MemorySecureStore &store = *memory;
        TokenStorage tokens(std::move(memory));

        // Nothing stored: every read asks the store again.
        QCOMPARE(await(tokens.read()), std::nullopt);
        QCOMPARE(await(tokens.read()), std::nullopt);
        QCOMPARE(store.reads, 2);

        // Put in behind the back of TokenStorage, so only a read that really goes to the store can
        // find it. A remembered "nothing" from the two reads above would fail here.
        store.values.insert(TokenStorage::tokenKey, QStringLiteral("abc"));
        QCOMPARE(await(tokens.read()), std::optional<QString>(QStringLiteral("abc")));
        QCOMPARE(await(tokens.read()), std::optional<QString>(QStringLiteral("abc")));
        QCOMPARE(store.reads, 3); // the second came from memory

        await(tokens.writeEmail(QStringLiteral("a@b.ru")));
        QCOMPARE(await(tokens.readEmail()), std::optional<QString>(QStringLiteral("a@b.ru")));

        await(tokens.clear());
        QCOMPARE(tokens.cachedToken(), std::nullopt);
        // One clear removes the token and the e-mail alike.
        QVERIFY(store.values.isEmpty());
        QCOMPARE(await(tokens.read()), std::nullopt);
        QCOMPARE(store.reads, 5); // three token reads, one e-mail read, this one
        QCOMPARE(await(tokens.readEmail()), std::nullopt);
    }

    void tokenStoreFailures()
    {
        auto memory = std::make_unique<MemorySecureStore>();
        MemorySecureStore &store = *memory;
        TokenStorage tokens(std::move(memory));
        store.failing = true;

        // Reads never fail; writes and clears pass the failure on.
        QCOMPARE(await(tokens.read()), std::nullopt);
        QCOMPARE(await(tokens.readEmail()), std::nullopt);
        QVERIFY(awaitFailure<StorageError>(tokens.write(QStringLiteral("new"))));
        // The new token is in memory although the store refused it, so the session can go on with
        // it.
        QCOMPARE(tokens.cachedToken(), std::optional<QString>(QStringLiteral("new")));
        QVERIFY(awaitFailure<StorageError>(tokens.writeEmail(QStringLiteral("x@y.ru"))));
        QVERIFY(awaitFailure<StorageError>(tokens.clear()));
        // The failed clear still drops the token from memory.
        QCOMPARE(tokens.cachedToken(), std::nullopt);
    }

    void changeDuringReadWins_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("expected"); // empty: no token
        QTest::newRow("clear") << QStringLiteral("clear") << QString();
        QTest::newRow("write") << QStringLiteral("write") << QStringLiteral("new");
        QTest::newRow("forget the one in memory") << QStringLiteral("forget") << QString();
        QTest::newRow("hold one in memory") << QStringLiteral("hold") << QStringLiteral("new");
    }

    void changeDuringReadWins()
    {
        QFETCH(QString, change);
        QFETCH(QString, expected);
        auto slow = std::make_unique<SlowSecureStore>();
        slow->values.insert(TokenStorage::tokenKey, QStringLiteral("old"));
        TokenStorage tokens(std::move(slow));

        // The store has answered "old" and the answer is on its way.
        Job<std::optional<QString>> reading = tokens.read();
        // The read is deliberately not awaited yet: the change has to come between the store's
        // answer and its arrival. Two of the changes go through the store, the other two touch
        // memory only.
        if (change == QLatin1String("clear"))
            await(tokens.clear());
        else if (change == QLatin1String("write"))
            await(tokens.write(QStringLiteral("new")));
        else if (change == QLatin1String("forget"))
            tokens.forgetCached();
        else
            tokens.holdInMemory(QStringLiteral("new"));

        const std::optional<QString> want = expected.isEmpty() ? std::nullopt : std::optional<QString>(expected);
        QCOMPARE(await(std::move(reading)), want);
        // The late "old" must neither be returned nor slip into memory, where later reads would
        // find it.
        QCOMPARE(tokens.cachedToken(), want);
    }

    void drafts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("kept");
        QTest::newRow("spaces only") << QStringLiteral("   \t ") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("word between spaces") << QStringLiteral(" слово ") << true;
        QTest::newRow("multi-line") << QStringLiteral("a\n\nb\n") << true;
    }

    void drafts()
    {
        QFETCH(QString, text);
        QFETCH(bool, kept);
        auto preferences = freshPreferences(QString::fromLatin1(QTest::currentDataTag()));
        DraftStorage drafts(*preferences);
        // An earlier draft is there first, so a blank text has to remove it; merely skipping the
        // write would leave "old" behind.
        await(drafts.write(QStringLiteral("wall:User:7"), QStringLiteral("old")));
        await(drafts.write(QStringLiteral("wall:User:7"), text));
        const auto read = await(drafts.read(QStringLiteral("wall:User:7")));
        // A kept draft comes back untrimmed: " слово " keeps both its spaces.
        QCOMPARE(read, kept ? std::optional<QString>(text) : std::nullopt);
        QCOMPARE(preferences->contains(QStringLiteral("pelm:draft:wall:User:7")), kept);
    }

    void draftEdges()
    {
        auto preferences = freshPreferences(QStringLiteral("edges"));
        DraftStorage drafts(*preferences);
        QCOMPARE(await(drafts.read(QStringLiteral("never"))), std::nullopt);
        await(drafts.clear(QStringLiteral("never")));
        // With both ids given the community decides, so 12 and 7 make "wall:Community:12"; the
        // user id counts only without a community.
        QCOMPARE(DraftStorage::wallKey(12, 7), QStringLiteral("wall:Community:12"));
        QCOMPARE(DraftStorage::wallKey(std::nullopt, 7), QStringLiteral("wall:User:7"));

        // Stored under the exact key, readable by a later run.
        await(drafts.write(DraftStorage::wallKey(12, 7), QStringLiteral("черновик")));
        preferences->sync();
        // A second object over the same file stands for the later run, which is why the first is
        // synced before it is made.
        Preferences again(preferences->filePath());
        QCOMPARE(again.getString(QStringLiteral("pelm:draft:wall:Community:12")),
                 std::optional<QString>(QStringLiteral("черновик")));

        preferences->failing = true;
        // This key held a draft a moment ago, so the failure is reported as no draft.
        QCOMPARE(await(drafts.read(QStringLiteral("wall:Community:12"))), std::nullopt);
        await(drafts.write(QStringLiteral("x"), QStringLiteral("y")));
    }

    void themeModeRestore_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<ThemeMode>("expected");
        QTest::newRow("dark") << QStringLiteral("dark") << ThemeMode::Dark;
        QTest::newRow("light") << QStringLiteral("light") << ThemeMode::Light;
        // The stored name is matched with its case, so "Dark" is unknown and falls back to the
        // system mode.
        QTest::newRow("Dark capitalised") << QStringLiteral("Dark") << ThemeMode::System;
        QTest::newRow("empty") << QString() << ThemeMode::System;
        // A marker, never stored: the test leaves the key unset, which differs from the row above,
        // where an empty string is written.
        QTest::newRow("absent") << QStringLiteral("<absent>") << ThemeMode::System;
        QTest::newRow("system") << QStringLiteral("system") << ThemeMode::System;
    }

    void themeModeRestore()
    {
        QFETCH(QString, stored);
        QFETCH(ThemeMode, expected);
        auto preferences = freshPreferences(QStringLiteral("theme-") + QString::fromLatin1(QTest::currentDataTag()));
        if (stored != QLatin1String("<absent>"))
            preferences->setString(QStringLiteral("theme_mode"), stored);
        AppSettingsStorage storage(*preferences);
        ThemeModeNotifier notifier(storage);
        QSignalSpy changes(&notifier, &ThemeModeNotifier::stateChanged);
        // The first frames use the system mode; the stored one follows.
        QCOMPARE(notifier.state(), ThemeMode::System);
        QTRY_COMPARE(notifier.state(), expected);
        // Restoring the mode already in use is no change and sends no signal; "dark" goes from
        // System to Dark with exactly one.
        QCOMPARE(changes.size(), expected == ThemeMode::System ? 0 : 1);
    }

    void themeModeSetIsStored()
    {
        auto preferences = freshPreferences(QStringLiteral("theme-set"));
        AppSettingsStorage storage(*preferences);
        ThemeModeNotifier notifier(storage);
        await(notifier.set(ThemeMode::Dark));
        QCOMPARE(notifier.state(), ThemeMode::Dark);
        QCOMPARE(preferences->getString(QStringLiteral("theme_mode")), std::optional<QString>(QStringLiteral("dark")));
        // The restore that completes afterwards finds the same mode and keeps it.
        QTest::qWait(20);
        QCOMPARE(notifier.state(), ThemeMode::Dark);
    }

    void wideWindow_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<bool>("wide");
        // The bound is 900 inclusive, and the width must not be rounded first, or 899.5 would pass
        // as wide.
        QTest::newRow("899.5") << 899.5 << false;
        QTest::newRow("900") << 900.0 << true;
        QTest::newRow("1280") << 1280.0 << true;
    }

    void wideWindow()
    {
        QFETCH(qreal, width);
        QFETCH(bool, wide);
        QCOMPARE(Breakpoints::isWide(width), wide);
    }

    // Holds because no window exists at this point: the next test makes its own as a local, gone
    // at the end of each row.
    void noWindowIsNotWide() { QVERIFY(!isWideWindow()); }

    void windowWidthKeepsItsFraction_data()
    {
        QTest::addColumn<int>("physicalWidth");
        QTest::addColumn<bool>("wide");
        // The run scales by 2 (see main): 1799 physical pixels are 899.5
        // logical ones, which Qt's own window width rounds to 900.
        QTest::newRow("899.5") << 1799 << false;
        QTest::newRow("900") << 1800 << true;
    }

    void windowWidthKeepsItsFraction()
    {
        QFETCH(int, physicalWidth);
        QFETCH(bool, wide);
        QWindow window;
        // Makes the platform window; before this handle() is null.
        window.create();
        QCOMPARE(window.devicePixelRatio(), 2.0);
        // Set on the platform window, which counts in physical pixels. QWindow takes whole logical
        // ones and could not express 1799 / 2 = 899.5.
        window.handle()->setGeometry(QRect(0, 0, physicalWidth, 600));
        QTRY_COMPARE(window.handle()->geometry().width(), physicalWidth);
        QCOMPARE(isWideWindow(), wide);
    }
};

int main(int argc, char **argv)
{
    // A fractional logical width arises only under scaling.
    qputenv("QT_SCALE_FACTOR", "2");
    // Qt reads the scale factor while this object is constructed, so the variable has to be set
    // earlier; hence a main written by hand.
    QGuiApplication app(argc, argv);
    TestStores test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_stores.moc"
