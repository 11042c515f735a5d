// The date and time sheet's model: a Russian month from Monday, only the days
// of its range to choose, months to page through within it, a year reached at
// once, and the hour and minute as typed.
#include "core/utils/clock.h"
#include "core/widgets/date_time_picker.h"
#include "support/test_support.h"

#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

// 14:37 on Friday, 1 May 2026.
const QDateTime now(QDate(2026, 5, 1), QTime(14, 37));

QVariantMap cell(const DateTimePicker &picker, int index)
{
    return picker.days().at(index).toMap();
}

// The index of a day of the shown month among the cells.
int cellOf(const DateTimePicker &picker, int day)
{
    const QVariantList days = picker.days();
    for (int i = 0; i < days.size(); ++i) {
        if (days.at(i).toMap().value("day").toInt() == day)
            return i;
    }
    return -1;
}

} // namespace

class TestDateTimePicker : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setClockForTesting([] { return now; }); }
    void cleanupTestCase() { setClockForTesting({}); }

    void monthIsRussianFromMonday()
    {
        DateTimePicker picker;
        picker.setInitial(QDateTime(QDate(2026, 5, 2), QTime(9, 5)));
        QCOMPARE(picker.weekdays(), (QStringList{"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"}));
        QCOMPARE(picker.monthTitle(), QStringLiteral("Май 2026"));
        QCOMPARE(picker.days().size(), 42);
        // 1 May 2026 is a Friday: four empty cells lead.
        QCOMPARE(cell(picker, 3).value("day").toInt(), 0);
        QCOMPARE(cell(picker, 4).value("day").toInt(), 1);
        QCOMPARE(cell(picker, 4).value("today").toBool(), true);
        QCOMPARE(cell(picker, 5).value("label").toString(), QStringLiteral("2 мая 2026"));
        QCOMPARE(cell(picker, 5).value("selected").toBool(), true);
        QCOMPARE(picker.result(), QStringLiteral("2026-05-02T09:05"));
    }

    // From today to a year on: the days outside are shown but cannot be
    // picked, and the months stop at the range's ends.
    void onlyTheRangeMayBeChosen()
    {
        DateTimePicker picker;
        picker.setFirstDay(QStringLiteral("2026-05-10"));
        picker.setLastDay(QStringLiteral("2026-06-15"));
        picker.setInitial(now);
        // An initial day before the range moves to its first day.
        QCOMPARE(picker.selected(), QDate(2026, 5, 10));
        QVERIFY(!picker.canShowPrevious());
        QCOMPARE(cell(picker, cellOf(picker, 9)).value("enabled").toBool(), false);
        picker.selectCell(cellOf(picker, 9));
        QCOMPARE(picker.selected(), QDate(2026, 5, 10));
        picker.selectCell(cellOf(picker, 20));
        QCOMPARE(picker.selected(), QDate(2026, 5, 20));
        picker.selectCell(0);
        QCOMPARE(picker.selected(), QDate(2026, 5, 20));

        picker.showNext();
        QCOMPARE(picker.monthTitle(), QStringLiteral("Июнь 2026"));
        QVERIFY(!picker.canShowNext());
        picker.showNext();
        QCOMPARE(picker.monthTitle(), QStringLiteral("Июнь 2026"));
        QCOMPARE(cell(picker, cellOf(picker, 16)).value("enabled").toBool(), false);
        picker.selectCell(cellOf(picker, 15));
        QCOMPARE(picker.result().left(10), QStringLiteral("2026-06-15"));
        picker.showPrevious();
        QCOMPARE(picker.monthTitle(), QStringLiteral("Май 2026"));
    }

    // A birthday decades back is one choice away, not hundreds of months:
    // the chosen day moves to the month shown in that year, within the range.
    void yearChosenDirectly_data()
    {
        QTest::addColumn<QDate>("initial");
        QTest::addColumn<int>("year");
        QTest::addColumn<QDate>("chosen");
        QTest::addColumn<QString>("title");
        QTest::newRow("decades back") << QDate(2006, 5, 1) << 1990 << QDate(1990, 5, 1) << "Май 1990";
        QTest::newRow("the first year of the range") << QDate(2006, 5, 1) << 1900 << QDate(1900, 5, 1)
                                                     << "Май 1900";
        QTest::newRow("29 February into a common year") << QDate(2004, 2, 29) << 1990 << QDate(1990, 2, 28)
                                                        << "Февраль 1990";
        QTest::newRow("the last year stops at the last day") << QDate(2025, 12, 20) << 2026 << QDate(2026, 4, 30)
                                                             << "Апрель 2026";
        QTest::newRow("a year outside the range: its nearest day") << QDate(2006, 5, 1) << 1850 << QDate(1900, 1, 1)
                                                                   << "Январь 1900";
    }

    void yearChosenDirectly()
    {
        QFETCH(QDate, initial);
        QFETCH(int, year);
        QFETCH(QDate, chosen);
        QFETCH(QString, title);
        DateTimePicker picker;
        picker.setFirstDay(QStringLiteral("1900-01-01"));
        picker.setLastDay(QStringLiteral("2026-04-30"));
        picker.setInitial(QDateTime(initial, QTime(12, 0)));
        picker.toggleYears();
        QVERIFY(picker.choosingYear());
        const QVariantList years = picker.years();
        QCOMPARE(years.first().toMap().value("year").toInt(), 1900);
        QCOMPARE(years.last().toMap().value("year").toInt(), 2026);
        QVERIFY(years.at(initial.year() - 1900).toMap().value("selected").toBool());
        picker.chooseYear(year);
        QVERIFY(!picker.choosingYear());
        QCOMPARE(picker.selected(), chosen);
        QCOMPARE(picker.monthTitle(), title);
        QCOMPARE(picker.result().left(10), chosen.toString(Qt::ISODate));
    }

    void timeAsTyped_data()
    {
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<QString>("time");
        QTest::newRow("two digits") << "18" << "05" << "18:05";
        QTest::newRow("one digit") << "7" << "3" << "07:03";
        QTest::newRow("beyond the day") << "25" << "75" << "23:59";
        QTest::newRow("not a number keeps the time") << "ч" << "" << "14:37";
    }

    void timeAsTyped()
    {
        QFETCH(QString, hour);
        QFETCH(QString, minute);
        QFETCH(QString, time);
        DateTimePicker picker;
        picker.setInitial(now);
        picker.setHourText(hour);
        picker.setMinuteText(minute);
        QCOMPARE(picker.result(), QStringLiteral("2026-05-01T") + time);
        QCOMPARE(DateTimePicker::parseResult(picker.result()),
                 QDateTime(QDate(2026, 5, 1), QTime::fromString(time, QStringLiteral("HH:mm"))));
    }

    // A time the clocks skip when summer time starts is kept, as the wall
    // clock then shows it; the hour shown twice when it ends is read once.
    void aTimeTheClocksSkipIsKept_data()
    {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("local");
        QTest::newRow("in the jump") << "2025-03-30T02:30" << "2025-03-30T03:30:00+02:00";
        QTest::newRow("at its start") << "2025-03-30T02:00" << "2025-03-30T03:00:00+02:00";
        QTest::newRow("just after it") << "2025-03-30T03:00" << "2025-03-30T03:00:00+02:00";
        QTest::newRow("the hour shown twice") << "2025-10-26T02:30" << "2025-10-26T02:30:00+02:00";
    }
    void aTimeTheClocksSkipIsKept()
    {
        QFETCH(QString, result);
        QFETCH(QString, local);
        const QString shown = inTimeZone("CET-1CEST,M3.5.0,M10.5.0/3", [&result] {
            const QDateTime parsed = DateTimePicker::parseResult(result);
            return parsed.isValid() ? parsed.toOffsetFromUtc(parsed.offsetFromUtc()).toString(Qt::ISODate) : QString();
        });
        QCOMPARE(shown, local);
    }

    void unreadableResultIsNoTime()
    {
        QVERIFY(!DateTimePicker::parseResult(QString()).isValid());
        QVERIFY(!DateTimePicker::parseResult(QStringLiteral("2026-13-01T10:00")).isValid());
        QVERIFY(!DateTimePicker::parseResult(QStringLiteral("завтра")).isValid());
    }
};

QTEST_MAIN(TestDateTimePicker)
#include "tst_date_time_picker.moc"
