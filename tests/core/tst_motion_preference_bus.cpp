// The desktop's wish for less motion, as its settings portal tells it: what
// each setting means, and that the answer and later changes reach the view
// without blocking. A stand-in portal serves the private session bus.
#include "core/settings/motion_preference.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTest>

using namespace pelm;

namespace {

// Answers on the bus under the interface name given in the class info, which has to match the real
// portal's for calls and signals to meet. QDBusContext is what lets a slot reply with a D-Bus
// error.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // Keyed as "group/key"; a test that fills it directly must use the same form, or Read reports
    // the setting as not found.
    QMap<QString, QVariant> values;

    void change(const QString &group, const QString &key, const QVariant &value)
    {
        // Stored before the signal goes out, so a Read made in response already sees the new
        // value.
        values.insert(group + QLatin1Char('/') + key, value);
        emit SettingChanged(group, key, QDBusVariant(value));
    }

public slots:
    // Wrapped twice, as older portals answer.
    QDBusVariant Read(const QString &group, const QString &key)
    {
        const QString name = group + QLatin1Char('/') + key;
        if (!values.contains(name)) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("no such key"));
            // The error reply has already been sent, so this value never reaches the caller; it
            // only satisfies the return type.
            return {};
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(values.value(name))));
    }

signals:
    void SettingChanged(const QString &group, const QString &key, const QDBusVariant &value);
};

const QString gnome = QStringLiteral("org.gnome.desktop.interface");
const QString kde = QStringLiteral("org.kde.kdeglobals.KDE");

} // namespace

class TestMotionPreference : public QObject {
    Q_OBJECT

private slots:
    void settingsMeaning_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("meaning"); // -1 nothing, 0 full motion, 1 less
        QTest::newRow("GNOME animations off") << gnome << "enable-animations" << QVariant(false) << 1;
        QTest::newRow("GNOME animations on") << gnome << "enable-animations" << QVariant(true) << 0;
        // QVariant would convert the text "no" to true, which would give 0, so the type has to be
        // checked before the value.
        QTest::newRow("GNOME, not a boolean") << gnome << "enable-animations" << QVariant(QStringLiteral("no")) << -1;
        QTest::newRow("KDE factor 0") << kde << "AnimationDurationFactor" << QVariant(0.0) << 1;
        QTest::newRow("KDE factor 1") << kde << "AnimationDurationFactor" << QVariant(1.0) << 0;
        QTest::newRow("KDE factor wrapped")
            << kde << "AnimationDurationFactor" << QVariant::fromValue(QDBusVariant(QVariant(0.0))) << 1;
        // Same group and value as the first row, so only the key can make the difference.
        QTest::newRow("another setting") << gnome << "color-scheme" << QVariant(false) << -1;
        // An invalid QVariant converts to false, which would pass for animations switched off; it
        // must mean nothing instead.
        QTest::newRow("no value") << gnome << "enable-animations" << QVariant() << -1;
    }

    void settingsMeaning()
    {
        QFETCH(QString, group);
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(int, meaning);
        const auto reduced = MotionPreference::reducesMotion(group, key, value);
        // The condition asks whether there is an answer, not what it is: no answer gives -1, false
        // gives 0 and true gives 1.
        QCOMPARE(reduced ? int(*reduced) : -1, meaning);
    }

    void followsThePortal()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.isConnected());
        FakePortal portal;
        // Set before the preference is created, so its first answer differs from the full motion
        // it starts with and the change can be seen.
        portal.values.insert(gnome + QStringLiteral("/enable-animations"), false);
        // The object is exported before the name is claimed, so whoever finds the service also
        // finds its settings. Without the exported signals, later changes would not reach the bus.
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                   QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

        MotionPreference motion;
        // Nothing is waited for: the answer comes later.
        QVERIFY(!motion.reduced());
        // Retries while running the event loop, which is needed for the bus reply to be delivered.
        QTRY_VERIFY(motion.reduced());

        portal.change(gnome, QStringLiteral("enable-animations"), true);
        QTRY_VERIFY(!motion.reduced());
        // The GNOME setting still says animations are on, yet a KDE factor of 0 arriving later
        // brings less motion back.
        portal.change(kde, QStringLiteral("AnimationDurationFactor"), 0.0);
        QTRY_VERIFY(motion.reduced());

        // The name is given up so that the next test finds no portal on the same bus.
        bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
    }

    // No portal on the bus: motion stays on, and nothing fails.
    void withoutAPortal()
    {
        MotionPreference motion;
        // Leaves time for a failed call to come back; checking at once would only see the starting
        // value.
        QTest::qWait(200);
        QVERIFY(!motion.reduced());
    }
};

QTEST_GUILESS_MAIN(TestMotionPreference)
#include "tst_motion_preference_bus.moc"
