/*
 * Builds the Russian texts for an event's time, its countdown, its date tile and the answers to
 * it. The full versions take the current moment, and where dates matter the time zone, as
 * arguments, so their result depends only on the input; the short overloads fill in currentTime()
 * and the local zone. A missing start and an invalid one are treated alike and give an empty text.
 * EventTexts only unwraps what the views pass and forwards it to these functions.
 */
#include "features/communities/presentation/event_times.h"

#include "core/utils/clock.h"
#include "core/utils/text_format.h"

#include <QLocale>

namespace pelm {

namespace {

constexpr qint64 kDaySecs = 24 * 60 * 60;

// Fixed to Russian so that month names don't follow the device's language; built once, on first
// use.
const QLocale &russian()
{
    static const QLocale locale(QLocale::Russian, QLocale::Russia);
    return locale;
}

// The same moment can fall on another date: 22:30 UTC on 5 June is 01:30 on 6 June at UTC+3. Take
// day, month and year only after this conversion.
QDateTime onCalendar(const QDateTime &moment, const std::optional<QTimeZone> &zone)
{
    return zone ? moment.toTimeZone(*zone) : moment.toLocalTime();
}

bool isValid(const std::optional<QDateTime> &moment)
{
    return moment && moment->isValid();
}

QString datePart(const QDateTime &moment, bool withYear)
{
    return russian().toString(moment, withYear ? QStringLiteral("d MMMM yyyy") : QStringLiteral("d MMMM"));
}

QString timePart(const QDateTime &moment)
{
    return russian().toString(moment, QStringLiteral("HH:mm"));
}

} // namespace

const QStringList &eventResponseValues()
{
    static const QStringList values{QStringLiteral("going"), QStringLiteral("maybe"), QStringLiteral("not_going")};
    return values;
}

QString eventResponseLabel(const QString &response)
{
    if (response == QLatin1String("going"))
        return QStringLiteral("Пойду");
    if (response == QLatin1String("maybe"))
        return QStringLiteral("Возможно");
    if (response == QLatin1String("not_going"))
        return QStringLiteral("Не пойду");
    return response;
}

QString eventWhen(const CommunityEvent &event, const QDateTime &now, const std::optional<QTimeZone> &zone)
{
    if (!isValid(event.startsAt))
        return {};
    const QDateTime start = onCalendar(*event.startsAt, zone);
    // Both years are read on the same calendar. At 22:00 UTC on 31 December 2024 it is already
    // 2025 at UTC+3, so a start in January 2025 shows no year there.
    const bool startYear = start.date().year() != onCalendar(now, zone).date().year();
    QString text = datePart(start, startYear) + QStringLiteral(", ") + timePart(start);
    if (!isValid(event.endsAt))
        return text;
    const QDateTime end = onCalendar(*event.endsAt, zone);
    if (end.date() == start.date())
        return text + QStringLiteral(" — ") + timePart(end);
    // The end's date takes the start's form: a night over the new year of
    // this year reads "30 декабря, 22:00 — 1 января, 02:00".
    return text + QStringLiteral(" — ") + datePart(end, startYear) + QStringLiteral(", ") + timePart(end);
}

QString eventWhen(const CommunityEvent &event)
{
    return eventWhen(event, currentTime());
}

QString eventCountdown(const CommunityEvent &event, const QDateTime &now)
{
    if (!isValid(event.startsAt))
        return {};
    // Whether the event is over comes from its own flag, not from the clock. One that has started
    // but is not flagged goes on to the day count and is worded by humanFuture().
    if (event.hasPassed)
        return QStringLiteral("Встреча прошла");
    // Whole days, cut toward zero: a start already reached gives 0 or less.
    const qint64 days = now.secsTo(*event.startsAt) / kDaySecs;
    // 47 h 59 min is 172740 s, which divides to 1 and takes the near form; exactly 48 h gives 2,
    // "Через 2 дня". The cut also makes 5 days 23 hours read as 5 days.
    if (days < 2)
        return humanFuture(*event.startsAt, now);
    return QStringLiteral("Через ") + plural(days, QStringLiteral("день"), QStringLiteral("дня"), QStringLiteral("дней"));
}

QString eventCountdown(const CommunityEvent &event)
{
    return eventCountdown(event, currentTime());
}

QString eventTileDay(const std::optional<QDateTime> &start, const std::optional<QTimeZone> &zone)
{
    if (!isValid(start))
        return {};
    return QString::number(onCalendar(*start, zone).date().day());
}

QString eventTileMonth(const std::optional<QDateTime> &start, const std::optional<QTimeZone> &zone)
{
    if (!isValid(start))
        return {};
    return russian().toString(onCalendar(*start, zone), QStringLiteral("MMM")).remove(QLatin1Char('.'));
}

// With 4 going, no maybe and the viewer's answer "going" this gives "4 пойдут · вы: пойду".
QString eventSummary(const CommunityEvent &event)
{
    QStringList parts;
    if (event.responses.going > 0)
        parts << QString::number(event.responses.going) + QStringLiteral(" пойдут");
    if (event.responses.maybe > 0)
        parts << QString::number(event.responses.maybe) + QStringLiteral(" возможно");
    if (event.myResponse && !event.myResponse->isEmpty())
        parts << QStringLiteral("вы: ") + eventResponseLabel(*event.myResponse).toLower();
    return parts.join(QStringLiteral(" · "));
}

QString EventTexts::when(const QVariant &event)
{
    // A value that is no event, such as undefined from QML, gives an empty text instead of one
    // built from a default event.
    return event.canConvert<CommunityEvent>() ? eventWhen(event.value<CommunityEvent>()) : QString();
}

QString EventTexts::summary(const QVariant &event)
{
    return event.canConvert<CommunityEvent>() ? eventSummary(event.value<CommunityEvent>()) : QString();
}

bool EventTexts::answered(const QVariant &event)
{
    // The same test of the answer as in eventSummary(), so this is true exactly when that line has
    // its "вы:" part.
    if (!event.canConvert<CommunityEvent>())
        return false;
    const auto response = event.value<CommunityEvent>().myResponse;
    return response && !response->isEmpty();
}

QString EventTexts::tileDay(const QDateTime &start)
{
    return eventTileDay(start.isValid() ? std::optional<QDateTime>(start) : std::nullopt);
}

QString EventTexts::tileMonth(const QDateTime &start)
{
    return eventTileMonth(start.isValid() ? std::optional<QDateTime>(start) : std::nullopt);
}

} // namespace pelm
