#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace pelm {

// What the date and time sheet shows and picks: a month of days in Russian,
// Monday first, of which only the days from `firstDay` to `lastDay` may be
// chosen, and an hour and a minute. The sheet finishes with `result`.
class DateTimePicker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The day chosen first, with its hour and minute; its month is shown.
    // Anything but a time stands for now.
    Q_PROPERTY(QVariant initial READ initialValue WRITE setInitialValue NOTIFY changed)
    // The range of days that may be chosen, as "yyyy-MM-dd"; open at an
    // end that is not set.
    Q_PROPERTY(QString firstDay READ firstDay WRITE setFirstDay NOTIFY changed)
    Q_PROPERTY(QString lastDay READ lastDay WRITE setLastDay NOTIFY changed)

    // "Май 2026".
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY changed)
    // "Пн" … "Вс".
    Q_PROPERTY(QStringList weekdays READ weekdays CONSTANT)
    // Six weeks of the shown month, 42 cells from a Monday: {day (0 for a
    // cell outside the month), label ("5 мая 2026"), enabled, selected,
    // today}.
    Q_PROPERTY(QVariantList days READ days NOTIFY changed)
    Q_PROPERTY(bool canShowPrevious READ canShowPrevious NOTIFY changed)
    Q_PROPERTY(bool canShowNext READ canShowNext NOTIFY changed)
    // The years are shown in place of the month's days, to pick one.
    Q_PROPERTY(bool choosingYear READ choosingYear NOTIFY changed)
    // The years of the range, oldest first (a century either side of the
    // shown one where the range is open): {year, selected (the shown one)}.
    Q_PROPERTY(QVariantList years READ years NOTIFY changed)
    Q_PROPERTY(int hour READ hour WRITE setHour NOTIFY changed)
    Q_PROPERTY(int minute READ minute WRITE setMinute NOTIFY changed)
    // Two digits each.
    Q_PROPERTY(QString hourText READ hourText NOTIFY changed)
    Q_PROPERTY(QString minuteText READ minuteText NOTIFY changed)
    // The chosen local day and time as "yyyy-MM-ddTHH:mm"; empty while no
    // day may be chosen.
    Q_PROPERTY(QString result READ result NOTIFY changed)

public:
    explicit DateTimePicker(QObject *parent = nullptr);

    QDateTime initial() const { return m_initial; }
    void setInitial(const QDateTime &initial);
    QVariant initialValue() const { return m_initial; }
    void setInitialValue(const QVariant &initial) { setInitial(initial.toDateTime()); }
    QString firstDay() const { return m_first.toString(Qt::ISODate); }
    void setFirstDay(const QString &day);
    QString lastDay() const { return m_last.toString(Qt::ISODate); }
    void setLastDay(const QString &day);

    QString monthTitle() const;
    static QStringList weekdays();
    QVariantList days() const;
    bool canShowPrevious() const;
    bool canShowNext() const;
    bool choosingYear() const { return m_choosingYear; }
    QVariantList years() const;
    int hour() const { return m_hour; }
    void setHour(int hour);
    int minute() const { return m_minute; }
    void setMinute(int minute);
    QString hourText() const;
    QString minuteText() const;
    QString result() const;

    QDate selected() const { return m_selected; }

    Q_INVOKABLE void showPrevious();
    Q_INVOKABLE void showNext();
    // Shows the years in place of the days, or the days again.
    Q_INVOKABLE void toggleYears();
    // Goes straight to `year`: the chosen day moves to the month shown in
    // that year (kept within the range), whose days show again.
    Q_INVOKABLE void chooseYear(int year);
    // A cell of `days`; nothing for an empty or disabled one.
    Q_INVOKABLE void selectCell(int index);
    // What the user typed into the hour or minute field; a text that is not
    // a number keeps the value.
    Q_INVOKABLE void setHourText(const QString &text);
    Q_INVOKABLE void setMinuteText(const QString &text);

    // The result as a local time, invalid without one. A time the clocks
    // skip when summer time starts reads as the wall clock then shows it
    // (02:30 in a jump from 02:00 to 03:00 is 03:30).
    static QDateTime parseResult(const QString &result);

signals:
    void changed();

private:
    bool allowed(const QDate &day) const;
    QDate clampToRange(const QDate &day) const;
    QDate firstCell() const;
    void fit();

    QDateTime m_initial;
    QDate m_first;
    QDate m_last;
    QDate m_selected;
    // The first day of the month shown.
    QDate m_month;
    bool m_choosingYear = false;
    int m_hour = 0;
    int m_minute = 0;
};

} // namespace pelm
