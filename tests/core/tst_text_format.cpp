// Relative and full dates in Russian, and counted nouns.
#include "core/utils/clock.h"
#include "core/utils/text_format.h"

#include <QTest>

#include <ctime>

using namespace pelm;

namespace {

// Qt::LocalTime carries no zone of its own, so the instant this means depends on the TZ that
// initTestCase sets. The data functions run after initTestCase, so their rows already use the
// three-hour offset.
QDateTime local(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

// Names a UTC instant for the rows that check conversion: 21:30 here is 00:30 of the next day in
// the test zone.
QDateTime utc(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
}

} // namespace

class TestTextFormat : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A fixed zone three hours east of UTC without daylight saving time,
        // so that local and UTC calendar days differ in the cases below.
        qputenv("TZ", "MSK-3");
        // The C library may keep the zone it read earlier; tzset makes it read TZ again. The sign
        // in a POSIX TZ string is reversed, so "MSK-3" means three hours ahead of UTC.
        tzset();
    }

    // Runs after each data row, so the fixed "now" that a row installs doesn't leak into the next
    // one.
    void cleanup() { setClockForTesting({}); }

    void humanTime_data()
    {
        QTest::addColumn<QDateTime>("t");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("expected");

        // Despite the name this is 14:00, far enough from midnight that the rows up to three hours
        // back stay on the same day.
        const auto noon = local(2026, 7, 10, 14, 0);
        QTest::newRow("59 s ago") << noon.addSecs(-59) << noon << "только что";
        QTest::newRow("60 s ago") << noon.addSecs(-60) << noon << "1 мин назад";
        QTest::newRow("59 min 59 s ago") << noon.addSecs(-3599) << noon << "59 мин назад";
        // 3 * 3600 + 59 is 10859 seconds, which still reads as 3: hours are rounded down.
        QTest::newRow("3 h ago, same day") << noon.addSecs(-3 * 3600 - 59) << noon << "3 ч назад";
        // Also three hours back, but 23:00 falls on the previous calendar day, and the day beats
        // the hour count.
        QTest::newRow("3 h ago across midnight")
            << local(2026, 7, 10, 2, 0).addSecs(-3 * 3600) << local(2026, 7, 10, 2, 0) << "вчера в 23:00";
        QTest::newRow("yesterday, more than 24 h ago")
            << local(2026, 7, 9, 9, 5) << local(2026, 7, 10, 10, 0) << "вчера в 09:05";
        QTest::newRow("two days ago") << local(2026, 7, 8, 23, 59) << noon << "8 июл. в 23:59";
        QTest::newRow("earlier this year, genitive month")
            << local(2026, 5, 1, 7, 3) << noon << "1 мая в 07:03";
        // Two calendar days back and in another year: the year takes the place of the time.
        QTest::newRow("last year, no time of day")
            << local(2025, 12, 30, 12, 0) << local(2026, 1, 1, 10, 0) << "30 дек. 2025";
        // Yesterday is tested before the year, so a date in 2025 still reads as yesterday on 1
        // January.
        QTest::newRow("yesterday across new year")
            << local(2025, 12, 31, 23, 59) << local(2026, 1, 1, 10, 0) << "вчера в 23:59";
        // Under an hour the minutes win over both the day and the year: 23:59 to 00:10 is 11
        // minutes.
        QTest::newRow("minutes across new year")
            << local(2025, 12, 31, 23, 59) << local(2026, 1, 1, 0, 10) << "11 мин назад";
        QTest::newRow("5 min ahead reads as today")
            << noon.addSecs(5 * 60) << noon << "сегодня в 14:05";
        // 21:30 UTC on the 9th is 00:30 local on the 10th: the same local day.
        QTest::newRow("utc instant compared in local time")
            << utc(2026, 7, 9, 21, 30) << local(2026, 7, 10, 4, 0) << "3 ч назад";
    }

    void humanTime()
    {
        QFETCH(QDateTime, t);
        QFETCH(QDateTime, now);
        QFETCH(QString, expected);
        QCOMPARE(pelm::humanTime(t, now), expected);
        // The one-argument form reads the same clock.
        setClockForTesting([now] { return now; });
        // The lambda holds its own copy of now, so both forms must give the same text for one
        // instant.
        QCOMPARE(pelm::humanTime(t), expected);
    }

    void humanFuture_data()
    {
        QTest::addColumn<QDateTime>("t");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("expected");

        const auto now = local(2026, 7, 10, 14, 0);
        QTest::newRow("later today") << local(2026, 7, 10, 23, 59) << now << "сегодня в 23:59";
        // A time already past on the same day still reads as today; humanFuture looks at the
        // calendar day, not at the sign of the difference.
        QTest::newRow("earlier today") << local(2026, 7, 10, 1, 0) << now << "сегодня в 01:00";
        QTest::newRow("tomorrow") << local(2026, 7, 11, 9, 5) << now << "завтра в 09:05";
        QTest::newRow("tomorrow across midnight")
            << local(2026, 7, 11, 0, 3) << local(2026, 7, 10, 23, 58) << "завтра в 00:03";
        QTest::newRow("tomorrow across new year")
            << local(2027, 1, 1, 10, 0) << local(2026, 12, 31, 23, 0) << "завтра в 10:00";
        QTest::newRow("later this year") << local(2026, 9, 20, 18, 30) << now << "20 сент. в 18:30";
        // Unlike humanTime, a date in another year keeps its time of day here.
        QTest::newRow("next year") << local(2027, 1, 5, 9, 5) << now << "5 янв. 2027 в 09:05";
        // 22:00 UTC on the 10th is 01:00 local on the 11th, so the day must be taken after the
        // conversion.
        QTest::newRow("utc instant") << utc(2026, 7, 10, 22, 0) << now << "завтра в 01:00";
    }

    void humanFuture()
    {
        QFETCH(QDateTime, t);
        QFETCH(QDateTime, now);
        QFETCH(QString, expected);
        QCOMPARE(pelm::humanFuture(t, now), expected);
        setClockForTesting([now] { return now; });
        QCOMPARE(pelm::humanFuture(t), expected);
    }

    void fullDateTime_data()
    {
        QTest::addColumn<QDateTime>("t");
        QTest::addColumn<QString>("expected");
        QTest::newRow("march") << local(2026, 3, 5, 9, 5) << "5 марта 2026, 09:05";
        QTest::newRow("may") << local(2026, 5, 31, 23, 0) << "31 мая 2026, 23:00";
        // 22:15 UTC plus three hours is 01:15 on 1 January, which moves the day, the month and the
        // year together.
        QTest::newRow("utc instant across new year") << utc(2026, 12, 31, 22, 15) << "1 января 2027, 01:15";
    }

    void fullDateTime()
    {
        QFETCH(QDateTime, t);
        QFETCH(QString, expected);
        QCOMPARE(pelm::fullDateTime(t), expected);
    }

    void plural_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("expected");
        // The last digit is 1 and the last two aren't 11. The qint64 loop variable also gives
        // addRow the argument width that %lld expects.
        for (qint64 n : {1, 21, 101, 1001})
            QTest::addRow("%lld one", n) << n << QString::number(n) + " друг";
        for (qint64 n : {2, 3, 4, 22, 104})
            QTest::addRow("%lld few", n) << n << QString::number(n) + " друга";
        // 11 to 14 take the many form although they end in 1 to 4, and so do larger numbers with
        // those last two digits: 1011 % 100 is 11, so it doesn't follow 1001.
        for (qint64 n : {0, 5, 11, 12, 13, 14, 25, 111, 112, 114, 1011})
            QTest::addRow("%lld many", n) << n << QString::number(n) + " друзей";
    }

    void plural()
    {
        QFETCH(qint64, n);
        QFETCH(QString, expected);
        QCOMPARE(pelm::plural(n, "друг", "друга", "друзей"), expected);
    }
};

QTEST_GUILESS_MAIN(TestTextFormat)
#include "tst_text_format.moc"
