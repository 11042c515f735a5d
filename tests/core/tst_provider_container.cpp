/*
 * Exercises a ProviderContainer with small counting objects: lazy singletons, keyed family
 * members, overrides, invalidation, teardown and the dropping of per-account state. The providers
 * build through lambdas, and Counter's constructor and destructor bump two globals, so the tests
 * tell a reused object from a rebuilt one by the counts. init() zeroes those globals before each
 * test function. A replaced or released member counts as destroyed only once settle() has
 * delivered its pending deletion.
 */
#include "core/providers/provider_container.h"

#include <QSignalSpy>
#include <QTest>

using namespace pelm;

namespace {

int g_built = 0;
int g_destroyed = 0;

struct Counter : QObject {
    explicit Counter(int v = 0) : value(v) { ++g_built; }
    ~Counter() override { ++g_destroyed; }
    int value;
};

// Not a QObject, so the container must also hold a type without deleteLater. It leaves g_built and
// g_destroyed alone.
struct Plain {
    QString name;
};

const Provider<Counter> appCounter{"appCounter", [](ProviderContainer &) { return std::make_unique<Counter>(1); }};
const Provider<Counter> accountCounter{"accountCounter",
                                       [](ProviderContainer &) { return std::make_unique<Counter>(2); },
                                       Lifetime::Account};
// Reads appCounter through the container it is given, so building this one builds appCounter first
// if needed; the name becomes "1".
const Provider<Plain> dependent{"dependent", [](ProviderContainer &c) {
                                    return std::make_unique<Plain>(Plain{QString::number(c.read(appCounter).value)});
                                }};

// The value is the key's length ("feed" gives 4, "bb" gives 2), which shows the key reached the
// builder. The tests rely on the default disposal and lifetime here.
const Family<Counter, QString> lists{"lists", [](ProviderContainer &, const QString &key) {
                                         return std::make_unique<Counter>(int(key.size()));
                                     }};
const Family<Counter, int> keptLists{"keptLists",
                                     [](ProviderContainer &, const int &key) { return std::make_unique<Counter>(key); },
                                     /*autoDispose=*/false, Lifetime::App};

// Reads the object it was built on when it goes, as a notifier does with its store.
struct Reader : QObject {
    explicit Reader(Plain &source) : source(source) {}
    // Reads through the reference, so the source must still be alive at this point; lastSeen() is
    // static and can be checked after the container is gone.
    ~Reader() override { lastSeen() = source.name; }
    static QString &lastSeen()
    {
        static QString value;
        return value;
    }
    Plain &source;
};
const Provider<Plain> store{"store", [](ProviderContainer &) { return std::make_unique<Plain>(Plain{"stored"}); }};
// The store is finished inside this builder, before the reader exists, so undoing creation in
// reverse destroys the reader first.
const Provider<Reader> storeReader{"storeReader",
                                   [](ProviderContainer &c) { return std::make_unique<Reader>(c.read(store)); }};

// The test functions do not return to an event loop, so without this call the posted deletions
// would stay pending and g_destroyed would not move.
void settle()
{
    // Members go with deleteLater.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestProviderContainer : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        g_built = 0;
        g_destroyed = 0;
    }

    void singletonsAreLazyAndShared()
    {
        ProviderContainer c;
        QVERIFY(!c.exists(appCounter));
        QCOMPARE(g_built, 0);
        Counter &a = c.read(appCounter);
        QCOMPARE(&c.read(appCounter), &a);
        QCOMPARE(g_built, 1);
        QCOMPARE(c.read(dependent).name, QStringLiteral("1"));

        QSignalSpy invalidated(&c, &ProviderContainer::invalidated);
        c.invalidate(appCounter);
        QCOMPARE(invalidated.size(), 1);
        QVERIFY(!c.exists(appCounter));
        c.read(appCounter);
        // The second Counter is the rebuilt appCounter; reading dependent added only a Plain.
        QCOMPARE(g_built, 2);
        settle();
        QCOMPARE(g_destroyed, 1);
    }

    void overrideReplacesASingleton()
    {
        ProviderContainer c;
        c.read(appCounter);
        c.overrideWith(appCounter, std::make_unique<Counter>(99));
        QCOMPARE(c.read(appCounter).value, 99);
        settle();
        // The one destroyed is the Counter that was replaced; the override, 99, is still held by
        // the container.
        QCOMPARE(g_destroyed, 1);
    }

    void autoDisposedFamilyMembers()
    {
        ProviderContainer c;
        Handle<Counter> first = c.acquire(lists, QStringLiteral("feed"));
        Handle<Counter> again = c.acquire(lists, QStringLiteral("feed"));
        QCOMPARE(first.get(), again.get());
        QVERIFY(c.exists(lists, QStringLiteral("feed")));
        QVERIFY(!c.exists(lists, QStringLiteral("wall")));

        first.reset();
        QVERIFY(c.exists(lists, QStringLiteral("feed")));
        again.reset();
        // The member stops existing for the container as soon as its last handle goes, before
        // settle() deletes the object.
        QVERIFY(!c.exists(lists, QStringLiteral("feed")));
        settle();
        QCOMPARE(g_destroyed, 1);

        // A new watcher after disposal gets a fresh member.
        Handle<Counter> fresh = c.acquire(lists, QStringLiteral("feed"));
        QCOMPARE(g_built, 2);
    }

    void keepAliveMembersAndInvalidate()
    {
        ProviderContainer c;
        { auto h = c.acquire(keptLists, 3); }
        QVERIFY(c.exists(keptLists, 3));
        QCOMPARE(c.acquire(keptLists, 3)->value, 3);
        QCOMPARE(g_built, 1);

        auto held = c.acquire(keptLists, 3);
        c.invalidate(keptLists, 3);
        // The holder keeps the old member until it lets go; a new acquire builds anew.
        QCOMPARE(held->value, 3);
        auto rebuilt = c.acquire(keptLists, 3);
        // Comparing addresses is sound because the old member is still alive through its handle,
        // so its memory cannot have been reused.
        QVERIFY(rebuilt.get() != held.get());
        QCOMPARE(g_built, 2);
    }

    void iteratesLiveMembersInKeyOrder()
    {
        ProviderContainer c;
        auto b = c.acquire(lists, QStringLiteral("bb"));
        auto a = c.acquire(lists, QStringLiteral("a"));
        { auto gone = c.acquire(lists, QStringLiteral("ccc")); }
        QStringList seen;
        c.forEach(lists, [&](const QString &key, Counter &member) {
            seen << key + QLatin1Char('=') + QString::number(member.value);
        });
        // "bb" was acquired before "a", so this order comes from the keys, and "ccc" is absent
        // because its only handle has gone.
        QCOMPARE(seen, (QStringList{"a=1", "bb=2"}));
    }

    void teardownGoesInReverseOrderOfCreation()
    {
        Reader::lastSeen().clear();
        {
            ProviderContainer c;
            c.read(storeReader);
        }
        // The reader went first and at once, while its store was still there.
        QCOMPARE(Reader::lastSeen(), QStringLiteral("stored"));
    }

    void accountStateIsDroppedAtOnce()
    {
        ProviderContainer c;
        c.read(appCounter);
        // Marks this object: reading 2 again after the drop proves a rebuild, where a survivor
        // would still say 42.
        c.read(accountCounter).value = 42;
        auto accountList = c.acquire(lists, QStringLiteral("feed"));
        auto appList = c.acquire(keptLists, 5);
        QSignalSpy dropped(&c, &ProviderContainer::accountStateDropped);

        c.dropAccountState();
        QCOMPARE(dropped.size(), 1);
        QVERIFY(c.exists(appCounter));
        QVERIFY(!c.exists(accountCounter));
        // Gone from the container although accountList still holds a handle; the keptLists member
        // stays because its family has the App lifetime.
        QVERIFY(!c.exists(lists, QStringLiteral("feed")));
        QVERIFY(c.exists(keptLists, 5));
        // The next reader builds per-account state afresh.
        QCOMPARE(c.read(accountCounter).value, 2);
        QVERIFY(c.acquire(lists, QStringLiteral("feed")).get() != accountList.get());
    }
};

QTEST_GUILESS_MAIN(TestProviderContainer)
#include "tst_provider_container.moc"
