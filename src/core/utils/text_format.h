#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

class QTimeZone;

namespace pelm {

// Russian labels for times and counts. All of them work in local time and
// never fail; `now` defaults to currentTime() (see clock.h).

// Age of a past moment: "только что", "5 мин назад", "вчера в 23:00", …
// A moment in the future reads as humanFuture.
QString humanTime(const QDateTime &t);
QString humanTime(const QDateTime &t, const QDateTime &now);
// The same on the calendar of `zone` instead of the system's (a day that
// daylight saving time lengthens or shortens, whatever the machine's zone).
QString humanTime(const QDateTime &t, const QDateTime &now, const QTimeZone &zone);

// A scheduled or closing time: "сегодня в 09:05", "завтра в 09:05", …
QString humanFuture(const QDateTime &t);
QString humanFuture(const QDateTime &t, const QDateTime &now);

// A chosen day and time: "5 мар. в 09:05".
QString dayMonthTime(const QDateTime &t);

// "5 марта 2026, 09:05".
QString fullDateTime(const QDateTime &t);

// n, a space and the noun form Russian takes after n ("1 друг", "3 друга",
// "11 друзей"). Remainders are taken as non-negative.
QString plural(qint64 n, const QString &one, const QString &few, const QString &many);

// How often something was seen: "1 просмотр", "3 просмотра", "5 просмотров".
QString viewsText(qint64 n);

// The locale dates, days and months are written in.
const QLocale &russianLocale();

} // namespace pelm
