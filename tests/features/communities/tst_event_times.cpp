// The texts that describe an event: when it takes place (one day, across
// midnight, across the new year, a whole day, a night when the clocks go
// back, a start in another year, on the calendar of the viewer's zone), how
// far off it is, its date tile, the answers line of its card, and the
// answers card of its page.
#include "features/communities/presentation/event_page.h"
#include "features/communities/presentation/event_times.h"
#include "features/communities/presentation/events_tab_model.h"

#include <QTest>
#include <QTimeZone>

using namespace pelm;

namespace {

// Builds a moment in UTC, so a row's input is the same instant on whatever machine the tests run.
// The expected texts then depend only on the zone that is passed in.
QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
}

// With no zone given, QDateTime takes the machine's local time. The countdown tests need this
// form: eventCountdown() gets no zone, and the rows expect hours of the same clock that "now" is
// on.
QDateTime local(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi));
}

// The remaining fields keep their defaults. Tests that need rights, answers or the passed flag set
// them afterwards, because nothing here derives hasPassed from the times.
CommunityEvent eventAt(std::optional<QDateTime> start, std::optional<QDateTime> end = std::nullopt)
{
    CommunityEvent e;
    e.id = 1;
    e.title = QStringLiteral("Прогулка");
    e.startsAt = std::move(start);
    e.endsAt = std::move(end);
    return e;
}

// The tile test reads its days and months on this zone's calendar. The rows of when() name their
// zone themselves.
const QTimeZone moscow("Europe/Moscow");
const QTimeZone berlin("Europe/Berlin");

} // namespace

class TestEventTimes : public QObject {
    Q_OBJECT
private slots:
    void when_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        // The zone travels as its IANA name in bytes, the form that the QTimeZone constructor
        // takes in when().
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("expected");

        // An invalid QDateTime marks a missing time in the table; when() turns it into an empty
        // optional before the event is built.
        const QDateTime none;
        // The year of "now" decides whether a date shows its year: rows starting in 2025 expect
        // none, rows starting in 2026 do.
        const QDateTime in2025 = utc(2025, 3, 1, 9, 0);
        // Moscow is UTC+3 all year.
        QTest::newRow("no start") << in2025 << none << utc(2025, 6, 5, 18, 0) << QByteArray("Europe/Moscow")
                                  << QString();
        QTest::newRow("no end") << in2025 << utc(2025, 6, 5, 15, 30) << none << QByteArray("Europe/Moscow")
                                << QStringLiteral("5 июня, 18:30");
        // Both ends fall on 5 June in Moscow, 18:30 and 21:00, so the date is written once and the
        // end is a bare time.
        QTest::newRow("same day") << in2025 << utc(2025, 6, 5, 15, 30) << utc(2025, 6, 5, 18, 0)
                                  << QByteArray("Europe/Moscow") << QStringLiteral("5 июня, 18:30 — 21:00");
        // Both moments are on 7 June in UTC, but 22:30 UTC is 01:30 on 8 June in Moscow. The
        // comparison of days must therefore come after the conversion to the zone, or the second
        // date would be lost.
        QTest::newRow("across midnight") << in2025 << utc(2025, 6, 7, 19, 0) << utc(2025, 6, 7, 22, 30)
                                         << QByteArray("Europe/Moscow")
                                         << QStringLiteral("7 июня, 22:00 — 8 июня, 01:30");
        // The day is the viewer's: 22:30 UTC is already the next day in Moscow.
        QTest::newRow("the zone's day") << in2025 << utc(2025, 6, 5, 22, 30) << none << QByteArray("Europe/Moscow")
                                        << QStringLiteral("6 июня, 01:30");
        // 21:00 UTC on 2 June is midnight of 3 June in Moscow, and 20:59:59 UTC is 23:59:59 there.
        // The seconds are dropped, not rounded up to the next day.
        QTest::newRow("a whole day") << in2025 << utc(2025, 6, 2, 21, 0) << utc(2025, 6, 3, 20, 59, 59)
                                     << QByteArray("Europe/Moscow") << QStringLiteral("3 июня, 00:00 — 23:59");
        // The end's date takes the start's form, also in the next year.
        QTest::newRow("across the new year") << in2025 << utc(2025, 12, 30, 19, 0) << utc(2025, 12, 31, 23, 0)
                                             << QByteArray("Europe/Moscow")
                                             << QStringLiteral("30 декабря, 22:00 — 1 января, 02:00");
        // Seen from 2026, the start is in another year and carries it. The end is on the same day,
        // so it stays a bare time without a year.
        QTest::newRow("last year, same day") << utc(2026, 2, 1, 9, 0) << utc(2025, 6, 5, 15, 30)
                                             << utc(2025, 6, 5, 18, 0) << QByteArray("Europe/Moscow")
                                             << QStringLiteral("5 июня 2025, 18:30 — 21:00");
        // The end falls in the current year, 2026, and would need no year by itself. It shows one
        // because the start, in 2025, does.
        QTest::newRow("last year into this one") << utc(2026, 2, 1, 9, 0) << utc(2025, 12, 31, 17, 0)
                                                 << utc(2025, 12, 31, 22, 0) << QByteArray("Europe/Moscow")
                                                 << QStringLiteral("31 декабря 2025, 20:00 — 1 января 2026, 01:00");
        QTest::newRow("next year, two days") << in2025 << utc(2026, 5, 1, 7, 0) << utc(2026, 5, 2, 7, 0)
                                             << QByteArray("Europe/Moscow")
                                             << QStringLiteral("1 мая 2026, 10:00 — 2 мая 2026, 10:00");
        // The clocks go back at 03:00 on 26 October: 24 hours from 00:30
        // CEST end at 23:30 CET of the same day, not past midnight.
        QTest::newRow("the night the clocks go back") << in2025 << utc(2025, 10, 25, 22, 30)
                                                      << utc(2025, 10, 26, 22, 30) << QByteArray("Europe/Berlin")
                                                      << QStringLiteral("26 октября, 00:30 — 23:30");
        // And forward at 02:00 on 30 March: 01:30 CET to 03:30 CEST.
        QTest::newRow("the night the clocks go forward") << in2025 << utc(2025, 3, 30, 0, 30)
                                                         << utc(2025, 3, 30, 1, 30) << QByteArray("Europe/Berlin")
                                                         << QStringLiteral("30 марта, 01:30 — 03:30");
    }

    void when()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(QByteArray, zone);
        QFETCH(QString, expected);
        // The optional must be empty for a missing time. An optional that holds an invalid
        // QDateTime would count as present.
        const CommunityEvent event = eventAt(start.isValid() ? std::optional(start) : std::nullopt,
                                             end.isValid() ? std::optional(end) : std::nullopt);
        QCOMPARE(eventWhen(event, now, QTimeZone(zone)), expected);
    }

    void countdown_data()
    {
        QTest::addColumn<int>("startInMinutes");
        QTest::addColumn<bool>("passed");
        QTest::addColumn<QString>("expected");
        // From 10 June 2025, 12:00 on the machine's clock.
        QTest::newRow("passed") << -3 * 24 * 60 << true << QStringLiteral("Встреча прошла");
        // The start is an hour ahead, yet the flag wins: the text follows hasPassed and does not
        // work out from the clock whether the event is over.
        QTest::newRow("passed, though the start is ahead") << 60 << true << QStringLiteral("Встреча прошла");
        // 180 minutes before 12:00 is 09:00 of the same day. An event that has begun but is not
        // marked as passed still names its starting hour.
        QTest::newRow("started, not over") << -180 << false << QStringLiteral("сегодня в 09:00");
        QTest::newRow("in two hours") << 120 << false << QStringLiteral("сегодня в 14:00");
        // 30 hours after 12:00 on 10 June is 18:00 on 11 June, the next calendar day, hence
        // "завтра".
        QTest::newRow("in 30 hours") << 30 * 60 << false << QStringLiteral("завтра в 18:00");
        // 36 hours ahead is midnight of 12 June. That is less than two full days but two calendar
        // days on, so neither "завтра" nor a count of days fits and the date is shown.
        QTest::newRow("in 36 hours") << 36 * 60 << false << QStringLiteral("12 июн. в 00:00");
        // 50 hours hold two full days and two hours; the rest is dropped. From here on the text
        // counts days instead of naming a date.
        QTest::newRow("in 50 hours") << 50 * 60 << false << QStringLiteral("Через 2 дня");
        // The extra 30 minutes check that a part of a day does not raise the count to 6.
        QTest::newRow("in 5 days") << 5 * 24 * 60 + 30 << false << QStringLiteral("Через 5 дней");
        // Russian takes the singular after 21, so this row, with 2 and 5 above, covers the three
        // plural forms: "день", "дня", "дней".
        QTest::newRow("in 21 days") << 21 * 24 * 60 << false << QStringLiteral("Через 21 день");
    }

    void countdown()
    {
        QFETCH(int, startInMinutes);
        QFETCH(bool, passed);
        QFETCH(QString, expected);
        const QDateTime now = local(2025, 6, 10, 12, 0);
        // The start is counted from the same "now" that eventCountdown() receives, so the rows do
        // not depend on the day on which the tests run.
        CommunityEvent event = eventAt(now.addSecs(qint64(startInMinutes) * 60));
        event.hasPassed = passed;
        QCOMPARE(eventCountdown(event, now), expected);
    }

    void countdownWithoutStart()
    {
        CommunityEvent event = eventAt(std::nullopt);
        // The flag is set on purpose: without a start the text must be empty, even where "Встреча
        // прошла" would otherwise be shown.
        event.hasPassed = true;
        QCOMPARE(eventCountdown(event, local(2025, 6, 10, 12, 0)), QString());
    }

    void tile_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("month");
        QTest::newRow("no start") << QDateTime() << QString() << QString();
        QTest::newRow("May") << utc(2025, 5, 9, 12, 0) << QStringLiteral("9") << QStringLiteral("мая");
        // The tile leaves out the full stop of the shortened month, which the countdown keeps in
        // "12 июн.".
        QTest::newRow("a dotted month") << utc(2025, 9, 1, 12, 0) << QStringLiteral("1") << QStringLiteral("сент");
        // 22:00 UTC on 31 December is 01:00 on 1 January in Moscow, so both the day and the month
        // must come from the converted moment.
        QTest::newRow("the zone's day") << utc(2025, 12, 31, 22, 0) << QStringLiteral("1") << QStringLiteral("янв");
    }

    void tile()
    {
        QFETCH(QDateTime, start);
        QFETCH(QString, day);
        QFETCH(QString, month);
        const auto when = start.isValid() ? std::optional(start) : std::nullopt;
        QCOMPARE(eventTileDay(when, moscow), day);
        QCOMPARE(eventTileMonth(when, moscow), month);
    }

    void summary_data()
    {
        QTest::addColumn<int>("going");
        QTest::addColumn<int>("maybe");
        QTest::addColumn<QString>("mine");
        QTest::addColumn<QString>("expected");
        // With no counts and no answer, no part is left to join, and the line is empty.
        QTest::newRow("nobody, no answer") << 0 << 0 << QString() << QString();
        // A count of zero drops its part together with the separator, so there is no "0 возможно".
        QTest::newRow("only going") << 2 << 0 << QString() << QStringLiteral("2 пойдут");
        QTest::newRow("all three") << 4 << 1 << QStringLiteral("going")
                                   << QStringLiteral("4 пойдут · 1 возможно · вы: пойду");
        QTest::newRow("only the viewer's") << 0 << 0 << QStringLiteral("not_going") << QStringLiteral("вы: не пойду");
        // An answer the client does not know is shown as it came instead of being hidden.
        QTest::newRow("an answer of another kind") << 0 << 3 << QStringLiteral("later")
                                                   << QStringLiteral("3 возможно · вы: later");
    }

    void summary()
    {
        QFETCH(int, going);
        QFETCH(int, maybe);
        QFETCH(QString, mine);
        QFETCH(QString, expected);
        CommunityEvent event = eventAt(utc(2025, 6, 5, 15, 30));
        event.responses.going = going;
        event.responses.maybe = maybe;
        // Those who will not come count in neither part.
        event.responses.notGoing = 7;
        // An empty column leaves the optional unset, which is how an event without an answer
        // looks. An empty string in it would be an answer of its own.
        if (!mine.isEmpty())
            event.myResponse = mine;
        QCOMPARE(eventSummary(event), expected);
        // answered() must agree with the presence of an answer, also for the unknown "later". It
        // takes the event wrapped in a QVariant.
        QCOMPARE(EventTexts::answered(QVariant::fromValue(event)), !mine.isEmpty());
    }

    void answersSubtitle_data()
    {
        QTest::addColumn<bool>("canRespond");
        QTest::addColumn<bool>("passed");
        QTest::addColumn<QString>("mine");
        QTest::addColumn<QString>("expected");
        QTest::newRow("may answer, has not") << true << false << QString()
                                             << QStringLiteral("Ответ виден участникам сообщества");
        QTest::newRow("answered going") << true << false << QStringLiteral("going")
                                        << QStringLiteral("Ваш ответ: пойду — тап снимает");
        QTest::newRow("answered not going") << true << false << QStringLiteral("not_going")
                                            << QStringLiteral("Ваш ответ: не пойду — тап снимает");
        // The viewer lacks the right while the event is still ahead, so the text says who may
        // answer.
        QTest::newRow("may not answer") << false << false << QString()
                                        << QStringLiteral("Отвечают участники сообщества");
        // After the event the line is empty even though the viewer has answered; the passed state
        // goes before the answer.
        QTest::newRow("passed") << false << true << QStringLiteral("going") << QString();
    }

    void answersSubtitle()
    {
        QFETCH(bool, canRespond);
        QFETCH(bool, passed);
        QFETCH(QString, mine);
        QFETCH(QString, expected);
        CommunityEvent event = eventAt(utc(2025, 6, 5, 15, 30));
        event.can.respond = canRespond;
        event.hasPassed = passed;
        if (!mine.isEmpty())
            event.myResponse = mine;
        QCOMPARE(EventPage::answersSubtitleFor(event), expected);
    }

    void menuFollowsRights_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("remove");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("neither") << false << false << QStringList();
        QTest::newRow("edit only") << true << false << QStringList{"edit"};
        QTest::newRow("delete only") << false << true << QStringList{"delete"};
        QTest::newRow("both") << true << true << QStringList{"edit", "delete"};
    }

    void menuFollowsRights()
    {
        QFETCH(bool, edit);
        QFETCH(bool, remove);
        QFETCH(QStringList, keys);
        // The event has no start, so the menu has to come from the rights alone.
        CommunityEvent event = eventAt(std::nullopt);
        event.can.edit = edit;
        event.can.delete_ = remove;
        QStringList got;
        // Only the keys are compared, and in order: with both rights, "edit" must stand before
        // "delete".
        for (const QVariant &entry : EventPage::menuEntries(event))
            got << entry.toMap().value(QStringLiteral("key")).toString();
        QCOMPARE(got, keys);
    }

    void emptyEventsText_data()
    {
        QTest::addColumn<bool>("upcoming");
        QTest::addColumn<bool>("manage");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        // The hint to create an event needs both conditions, the upcoming list and the right to
        // manage. Each of the next two rows takes one of them away and expects no subtitle.
        QTest::newRow("upcoming, manager") << true << true << QStringLiteral("Встреч пока не назначено")
                                           << QStringLiteral("Заведите первую — афиша оживляет сообщество.");
        QTest::newRow("upcoming, member") << true << false << QStringLiteral("Встреч пока не назначено") << QString();
        QTest::newRow("past, manager") << false << true << QStringLiteral("Прошедших встреч нет") << QString();
    }

    void emptyEventsText()
    {
        QFETCH(bool, upcoming);
        QFETCH(bool, manage);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QCOMPARE(EventsTabModel::emptyTitleFor(upcoming), title);
        QCOMPARE(EventsTabModel::emptySubtitleFor(upcoming, manage), subtitle);
    }

    void responseLabels()
    {
        QCOMPARE(eventResponseValues(), (QStringList{"going", "maybe", "not_going"}));
        QStringList labels;
        // The labels are built in the order of the values, so this also fixes which label belongs
        // to which value.
        for (const QString &value : eventResponseValues())
            labels << eventResponseLabel(value);
        QCOMPARE(labels, (QStringList{"Пойду", "Возможно", "Не пойду"}));
        // An unknown value comes back unchanged, which the "later" row of summary() relies on.
        QCOMPARE(eventResponseLabel(QStringLiteral("later")), QStringLiteral("later"));
    }
};

// The tests run without a GUI application, so they need no display. The .moc file has to be
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestEventTimes)
#include "tst_event_times.moc"
