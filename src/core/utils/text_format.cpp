/*
 * Builds Russian phrases for moments and counts. The public time functions first bring their
 * moments onto one calendar, then ageText picks the wording from elapsed seconds and calendar
 * dates, handing negative ages to futureText. Counts go through plural, which looks only at the
 * last two digits. Dates and clock times are formatted with russianLocale(), so the system locale
 * does not change them.
 */
#include "core/utils/text_format.h"

#include "core/utils/clock.h"

#include <QLocale>
#include <QTimeZone>

namespace pelm {

namespace {

constexpr qint64 kDaySecs = 24 * 60 * 60;

QString hoursMinutes(const QDateTime &t)
{
    return russianLocale().toString(t, QStringLiteral("HH:mm"));
}

// Day and abbreviated month in the genitive ("5 мар.", "5 мая").
QString dayMonth(const QDateTime &t)
{
    return russianLocale().toString(t, QStringLiteral("d MMM"));
}

// C++ `%` keeps the sign of the dividend, so -1 % 10 is -1 and becomes 9 here. `m` must be
// positive.
qint64 floorMod(qint64 n, qint64 m)
{
    const qint64 r = n % m;
    return r < 0 ? r + m : r;
}

// Both times are on one calendar already (local or a given zone).
QString futureText(const QDateTime &t, const QDateTime &now)
{
    if (t.date() == now.date())
        return QStringLiteral("сегодня в ") + hoursMinutes(t);
    // Dates decide, not elapsed time: at 23:50, a moment at 00:10 is already "завтра", though 20
    // minutes away.
    if (t.date() == now.addSecs(kDaySecs).date())
        return QStringLiteral("завтра в ") + hoursMinutes(t);
    if (t.date().year() == now.date().year())
        return dayMonth(t) + QStringLiteral(" в ") + hoursMinutes(t);
    return russianLocale().toString(t, QStringLiteral("d MMM yyyy")) + QStringLiteral(" в ") + hoursMinutes(t);
}

QString ageText(const QDateTime &t, const QDateTime &now)
{
    const qint64 secs = t.secsTo(now);
    if (secs < 0)
        return futureText(t, now);
    if (secs < 60)
        return QStringLiteral("только что");
    if (secs < 60 * 60)
        return QString::number(secs / 60) + QStringLiteral(" мин назад");
    // Being under a day old is not enough: at 01:00, 23:00 of the evening before is two hours old
    // but must read "вчера в 23:00". The minutes branch above ignores midnight, so 23:50 seen at
    // 00:10 is "20 мин назад".
    if (secs < kDaySecs && t.date() == now.date())
        return QString::number(secs / 3600) + QStringLiteral(" ч назад");
    if (t.date() == now.addSecs(-kDaySecs).date())
        return QStringLiteral("вчера в ") + hoursMinutes(t);
    if (t.date().year() == now.date().year())
        return dayMonth(t) + QStringLiteral(" в ") + hoursMinutes(t);
    return russianLocale().toString(t, QStringLiteral("d MMM yyyy"));
}

} // namespace

QString humanTime(const QDateTime &t)
{
    return humanTime(t, currentTime());
}

QString humanTime(const QDateTime &when, const QDateTime &reference)
{
    // Convert both before comparing, since date() answers in each value's own zone.
    return ageText(when.toLocalTime(), reference.toLocalTime());
}

QString humanTime(const QDateTime &when, const QDateTime &reference, const QTimeZone &zone)
{
    return ageText(when.toTimeZone(zone), reference.toTimeZone(zone));
}

QString humanFuture(const QDateTime &t)
{
    return humanFuture(t, currentTime());
}

QString humanFuture(const QDateTime &when, const QDateTime &reference)
{
    return futureText(when.toLocalTime(), reference.toLocalTime());
}

QString dayMonthTime(const QDateTime &when)
{
    const QDateTime t = when.toLocalTime();
    return dayMonth(t) + QStringLiteral(" в ") + hoursMinutes(t);
}

QString fullDateTime(const QDateTime &when)
{
    const QDateTime t = when.toLocalTime();
    return russianLocale().toString(t, QStringLiteral("d MMMM yyyy, HH:mm"));
}

QString plural(qint64 n, const QString &one, const QString &few, const QString &many)
{
    // The teens are the exception: 21 gives 1 and 21, so `one`, while 11 gives 1 and 11, so
    // `many`. Likewise 22 takes `few` but 12 takes `many`.
    const qint64 r10 = floorMod(n, 10);
    const qint64 r100 = floorMod(n, 100);
    const QString *form = &many;
    if (r10 == 1 && r100 != 11)
        form = &one;
    else if (r10 >= 2 && r10 <= 4 && (r100 < 10 || r100 > 19))
        form = &few;
    return QString::number(n) + u' ' + *form;
}

QString viewsText(qint64 n)
{
    return plural(n, QStringLiteral("просмотр"), QStringLiteral("просмотра"), QStringLiteral("просмотров"));
}

const QLocale &russianLocale()
{
    // Built once on first use, so the returned reference stays valid between calls.
    static const QLocale locale(QLocale::Russian, QLocale::Russia);
    return locale;
}

} // namespace pelm
