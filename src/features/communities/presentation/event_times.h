#pragma once

#include "core/models/community.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace pelm {

// The texts that describe an event and the answers to it, wherever an event
// is shown (its card in the events tab, its page). Times read on the
// calendar of `zone`, the machine's own when none is given; `now` is the
// moment "this year" and "in two days" are measured from.

// The three answers, in the order every view lists them.
const QStringList &eventResponseValues();
// "Пойду", "Возможно", "Не пойду"; another value as it is.
QString eventResponseLabel(const QString &response);

// "5 июня, 18:30", then " — 21:00" for an end on the same day or
// " — 6 июня, 01:30" for one on another; a start outside the current year
// carries its year ("5 июня 2024, 18:30"), and the end's date then does too,
// whichever year the end falls in. Empty without a start.
QString eventWhen(const CommunityEvent &event, const QDateTime &now,
                  const std::optional<QTimeZone> &zone = std::nullopt);
QString eventWhen(const CommunityEvent &event);

// How far off the event is: "Встреча прошла" once it has passed, the
// "сегодня в …" / "завтра в …" / date form within two days, else
// "Через 5 дней". Empty without a start.
QString eventCountdown(const CommunityEvent &event, const QDateTime &now);
QString eventCountdown(const CommunityEvent &event);

// The two lines of the date tile: the day of the month and the short month
// without its dot ("12", "июн"). Empty without a start.
QString eventTileDay(const std::optional<QDateTime> &start, const std::optional<QTimeZone> &zone = std::nullopt);
QString eventTileMonth(const std::optional<QDateTime> &start, const std::optional<QTimeZone> &zone = std::nullopt);

// The card's answers line: "4 пойдут · 1 возможно · вы: пойду", each part
// only when it applies; empty when none does.
QString eventSummary(const CommunityEvent &event);

// The same texts for the views, given a pelm::CommunityEvent (or its start).
class EventTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE static QString when(const QVariant &event);
    Q_INVOKABLE static QString summary(const QVariant &event);
    // The viewer has answered: the summary line is drawn in the accent.
    Q_INVOKABLE static bool answered(const QVariant &event);
    Q_INVOKABLE static QString tileDay(const QDateTime &start);
    Q_INVOKABLE static QString tileMonth(const QDateTime &start);
};

} // namespace pelm
