/*
 * Holds the state of a calendar sheet (chosen day, month shown, hour, minute and an optional range
 * of days) and works out from it, on each read, what the sheet displays. Changes are announced by
 * the one changed() signal, so a view rereads everything together. Browsing moves the shown month
 * alone, while a new range, initial time or year pulls the chosen day into the range and shows its
 * month. The choice leaves as text through result(), which parseResult() turns back into a local
 * time.
 */
#include "core/widgets/date_time_picker.h"

#include "core/utils/clock.h"
#include "core/utils/text_format.h"

#include <QLocale>
#include <QVariantMap>

#include <algorithm>

namespace pelm {

namespace {

// Six rows of seven: 31 days starting on a Sunday take 6 + 31 = 37 cells, more than five rows
// hold.
constexpr int kCells = 42;
// How far the years reach from the shown one where the range is open.
constexpr int kOpenYears = 100;

QString capitalized(const QString &text)
{
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

QDate monthOf(const QDate &day)
{
    return QDate(day.year(), day.month(), 1);
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

DateTimePicker::DateTimePicker(QObject *parent) : QObject(parent)
{
    setInitial(currentTime());
}

void DateTimePicker::setInitial(const QDateTime &initial)
{
    const QDateTime local = initial.isValid() ? initial.toLocalTime() : currentTime().toLocalTime();
    m_initial = local;
    m_selected = local.date();
    m_hour = local.time().hour();
    m_minute = local.time().minute();
    fit();
    emit changed();
}

void DateTimePicker::setFirstDay(const QString &day)
{
    // Text that is no ISO date leaves m_first invalid, which the range checks read as an open end.
    m_first = QDate::fromString(day, Qt::ISODate);
    fit();
    emit changed();
}

void DateTimePicker::setLastDay(const QString &day)
{
    m_last = QDate::fromString(day, Qt::ISODate);
    fit();
    emit changed();
}

// Clamps the day first, as the shown month is taken from it. A month the user had browsed to is
// left for the chosen day's.
void DateTimePicker::fit()
{
    m_selected = clampToRange(m_selected);
    m_month = monthOf(m_selected);
}

// Both ends belong to the range. Were the first day after the last, no day would pass and result()
// would be empty.
bool DateTimePicker::allowed(const QDate &day) const
{
    return day.isValid() && (!m_first.isValid() || day >= m_first) && (!m_last.isValid() || day <= m_last);
}

QDate DateTimePicker::clampToRange(const QDate &day) const
{
    if (m_first.isValid() && day < m_first)
        return m_first;
    if (m_last.isValid() && day > m_last)
        return m_last;
    return day;
}

QString DateTimePicker::monthTitle() const
{
    return capitalized(russianLocale().standaloneMonthName(m_month.month())) + QLatin1Char(' ')
           + QString::number(m_month.year());
}

QStringList DateTimePicker::weekdays()
{
    QStringList names;
    for (int day = 1; day <= 7; ++day)
        names << capitalized(russianLocale().standaloneDayName(day, QLocale::ShortFormat));
    return names;
}

QDate DateTimePicker::firstCell() const
{
    // Steps back to the Monday on or before the 1st: 1 May 2026 is a Friday, day 5, so 1 - 5 = -4
    // leads to 27 April.
    return m_month.addDays(1 - m_month.dayOfWeek());
}

QVariantList DateTimePicker::days() const
{
    const QDate today = currentTime().toLocalTime().date();
    QVariantList cells;
    QDate day = firstCell();
    for (int i = 0; i < kCells; ++i, day = day.addDays(1)) {
        // Cells outside the month keep their place in the grid, so that an index into this list
        // means the same day in selectCell().
        if (day.month() != m_month.month()) {
            cells.append(QVariantMap{{QStringLiteral("day"), 0}});
            continue;
        }
        cells.append(QVariantMap{{QStringLiteral("day"), day.day()},
                                 {QStringLiteral("label"), russianLocale().toString(day, QStringLiteral("d MMMM yyyy"))},
                                 {QStringLiteral("enabled"), allowed(day)},
                                 {QStringLiteral("selected"), day == m_selected},
                                 {QStringLiteral("today"), day == today}});
    }
    return cells;
}

bool DateTimePicker::canShowPrevious() const
{
    return !m_first.isValid() || m_month > monthOf(m_first);
}

bool DateTimePicker::canShowNext() const
{
    return !m_last.isValid() || m_month < monthOf(m_last);
}

void DateTimePicker::showPrevious()
{
    if (!canShowPrevious())
        return;
    // The chosen day stays where it is, so days() may mark no cell as selected until the user
    // comes back or picks another.
    m_month = m_month.addMonths(-1);
    emit changed();
}

void DateTimePicker::showNext()
{
    if (!canShowNext())
        return;
    m_month = m_month.addMonths(1);
    emit changed();
}

QVariantList DateTimePicker::years() const
{
    const int first = m_first.isValid() ? m_first.year() : m_month.year() - kOpenYears;
    const int last = m_last.isValid() ? m_last.year() : m_month.year() + kOpenYears;
    QVariantList list;
    for (int year = first; year <= last; ++year)
        list.append(QVariantMap{{QStringLiteral("year"), year}, {QStringLiteral("selected"), year == m_month.year()}});
    return list;
}

void DateTimePicker::toggleYears()
{
    m_choosingYear = !m_choosingYear;
    emit changed();
}

void DateTimePicker::chooseYear(int year)
{
    const QDate month(year, m_month.month(), 1);
    // QDate has no year 0, so that year changes nothing and leaves the list of years open.
    if (!month.isValid())
        return;
    // The chosen day of the month shown, where that month has it (29
    // February of a year without one is its 28th).
    m_selected = clampToRange(QDate(year, month.month(), std::min(m_selected.day(), month.daysInMonth())));
    // Taken from the clamped day, which the range may have moved to another month: with May shown
    // and a last day of 10 March 2026, choosing 2026 shows March.
    m_month = monthOf(m_selected);
    m_choosingYear = false;
    emit changed();
}

void DateTimePicker::selectCell(int index)
{
    if (index < 0 || index >= kCells)
        return;
    // Counts from the same Monday as days(): for May 2026 index 4 is the 1st, while index 3 is 30
    // April and is ignored below.
    const QDate day = firstCell().addDays(index);
    if (day.month() != m_month.month() || !allowed(day) || day == m_selected)
        return;
    m_selected = day;
    emit changed();
}

void DateTimePicker::setHour(int hour)
{
    // Clamped before the comparison, so 30 at hour 23 counts as no change and emits nothing.
    hour = qBound(0, hour, 23);
    if (hour == m_hour)
        return;
    m_hour = hour;
    emit changed();
}

void DateTimePicker::setMinute(int minute)
{
    minute = qBound(0, minute, 59);
    if (minute == m_minute)
        return;
    m_minute = minute;
    emit changed();
}

void DateTimePicker::setHourText(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (ok)
        setHour(value);
}

void DateTimePicker::setMinuteText(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (ok)
        setMinute(value);
}

QString DateTimePicker::hourText() const
{
    return twoDigits(m_hour);
}

QString DateTimePicker::minuteText() const
{
    return twoDigits(m_minute);
}

QString DateTimePicker::result() const
{
    if (!allowed(m_selected))
        return {};
    return m_selected.toString(Qt::ISODate) + QLatin1Char('T') + hourText() + QLatin1Char(':') + minuteText();
}

namespace {

// The local offset in force before `day` at `time`: the last valid quarter
// of an hour before it, within a day.
std::optional<int> offsetBefore(const QDate &day, const QTime &time)
{
    // UTC serves here as a plain calendar without jumps, so each step back is exactly a quarter of
    // an hour on the clock face.
    const QDateTime wall(day, time, Qt::UTC);
    for (int minutes = 15; minutes <= 24 * 60; minutes += 15) {
        const QDateTime earlier = wall.addSecs(-minutes * 60);
        const QDateTime local(earlier.date(), earlier.time());
        // For 02:30 in a jump from 02:00 to 03:00, 02:15 and 02:00 are skipped too, and 01:45
        // gives the offset.
        if (local.isValid())
            return local.offsetFromUtc();
    }
    return std::nullopt;
}

} // namespace

QDateTime DateTimePicker::parseResult(const QString &result)
{
    const qsizetype split = result.indexOf(QLatin1Char('T'));
    if (split < 0)
        return {};
    const QDate day = QDate::fromString(result.left(split), Qt::ISODate);
    // Whole minutes: the sheet has no seconds.
    const QTime time = QTime::fromString(result.mid(split + 1), QStringLiteral("HH:mm"));
    if (!day.isValid() || !time.isValid())
        return {};
    const QDateTime moment(day, time);
    if (moment.isValid())
        return moment;
    // The clocks skip this time when summer time starts: read it with the
    // offset from before the jump, which lands as far past the jump as the
    // time was into it (02:30 in a jump from 02:00 to 03:00 is 03:30), as the
    // clock on the wall would show it.
    const std::optional<int> offset = offsetBefore(day, time);
    if (!offset)
        return {};
    // With an offset of one hour before the jump, 02:30 is 01:30 UTC, which the local clock, by
    // then two hours ahead, shows as 03:30.
    return QDateTime(day, time, Qt::UTC).addSecs(-*offset).toLocalTime();
}

} // namespace pelm
