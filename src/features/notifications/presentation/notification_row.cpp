/*
 * Turns one notification record into the finished texts and badge that its list row draws.
 * NotificationRow::of does the joining: it takes the badge from kind and the age from timeText,
 * then builds the rich text and the spoken line from the same name and text. dayLabel works apart
 * from it and gives only a day's heading. Nothing here keeps state or reads the clock; the caller
 * passes the moment and, if it wants one, the zone.
 */
#include "features/notifications/presentation/notification_row.h"

#include "core/utils/open_external.h"

#include "core/utils/text_format.h"

#include <QRegularExpression>
#include <QStringList>

namespace pelm {

namespace {

// The date depends on the zone: 23:30 UTC on 1 May is already 2 May at UTC+3. Dates that are
// compared must therefore both come through here with the same zone.
QDate calendarDate(const QDateTime &t, const std::optional<QTimeZone> &zone)
{
    return zone ? t.toTimeZone(*zone).date() : t.toLocalTime().date();
}

QString escaped(const QString &text)
{
    // Escaping has to come first; the other way round the inserted break tags would be escaped too
    // and show up as text.
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
}

} // namespace

NotificationKind NotificationRow::kind(const QString &type)
{
    struct Rule {
        const char *test;
        // True asks for the exact type; false lets the test stand anywhere in it, so "subscri"
        // also finds "new_subscriber". Both compare case-sensitively.
        bool whole;
        NotificationKind kind;
    };
    const NotificationKind friends{QStringLiteral("friends"), QStringLiteral("emerald")};
    const NotificationKind heart{QStringLiteral("heart"), QStringLiteral("roseDeep")};
    const NotificationKind comment{QStringLiteral("comment"), QStringLiteral("indigo")};
    const NotificationKind group{QStringLiteral("users-group"), QStringLiteral("violetLight")};
    // Order matters: "comment_reply" is a comment, "mention_in_comment" too.
    const Rule rules[] = {
        {"moderation", true, {QStringLiteral("warning"), QStringLiteral("amber")}},
        {"friend", false, friends},
        {"subscri", false, friends},
        {"react", false, heart},
        {"like", false, heart},
        {"comment", false, comment},
        {"repl", false, comment},
        {"mention", false, {QStringLiteral("at"), QStringLiteral("skyDeep")}},
        {"communit", false, group},
        {"invite", false, group},
        {"event", false, group},
    };
    for (const Rule &rule : rules) {
        const QLatin1String test(rule.test);
        // The first hit wins: "comment_like" contains both "like" and "comment", and gets the
        // heart because "like" stands earlier in the table.
        if (rule.whole ? type == test : type.contains(test))
            return rule.kind;
    }
    return {};
}

QString NotificationRow::dayLabel(const std::optional<QDateTime> &created, const QDateTime &now,
                                  const std::optional<QTimeZone> &zone)
{
    if (!created || !created->isValid())
        return QStringLiteral("Ранее");
    // Dates are subtracted, not hours: 23:59 and 00:01 two minutes later give 1. A creation time
    // in the future gives a negative number, which the first test below takes in.
    const qint64 days = calendarDate(*created, zone).daysTo(calendarDate(now, zone));
    if (days < 1)
        return QStringLiteral("Сегодня");
    if (days == 1)
        return QStringLiteral("Вчера");
    if (days < 7)
        return QStringLiteral("На этой неделе");
    return QStringLiteral("Ранее");
}

QString NotificationRow::timeText(const std::optional<QDateTime> &created, const QDateTime &now,
                                  const std::optional<QTimeZone> &zone)
{
    if (!created || !created->isValid())
        return {};
    return zone ? humanTime(*created, now, *zone) : humanTime(*created, now);
}

NotificationRow NotificationRow::of(const AppNotification &notification, const QDateTime &now,
                                    const std::optional<QTimeZone> &zone)
{
    NotificationRow row;
    row.id = notification.id;
    row.unread = !notification.read;
    const auto &actor = notification.actor;
    // A moderation type that does name an actor is drawn as an ordinary row, with avatar and name,
    // and gets its warning badge from kind.
    row.moderation = notification.typeOrEmpty() == QLatin1String("moderation") && !actor;
    if (row.moderation) {
        row.name = administrationName;
    } else {
        row.avatarSeed = double(actor ? actor->idOrZero() : 0);
        row.avatarUrl = actor ? actor->avatarUrlOrEmpty() : QString();
        const NotificationKind badge = kind(notification.typeOrEmpty());
        row.badgeIcon = badge.icon;
        row.badgeInk = badge.ink;
        // Trimming serves only the test; the name is kept as it came. A blank name leaves row.name
        // empty, and both joined texts below then leave it out.
        if (actor && !actor->nameOrEmpty().trimmed().isEmpty())
            row.name = actor->nameOrEmpty();
    }
    row.text = notification.textOrEmpty();
    // Name and text are escaped one by one, so that the span added here stays markup while tags
    // typed into either show as plain characters.
    row.richText = row.name.isEmpty()
        ? escaped(row.text)
        : QStringLiteral("<span style=\"font-weight:600\">") + escaped(row.name) + QStringLiteral("</span> ")
            + escaped(row.text);
    row.time = timeText(notification.createdAt, now, zone);

    const QString said = row.name.isEmpty() ? row.text : row.name + QLatin1Char(' ') + row.text;
    QStringList spoken{said.trimmed()};
    if (!row.time.isEmpty())
        spoken << row.time;
    if (row.unread)
        spoken << QStringLiteral("не прочитано");
    // A row with neither name nor text would otherwise start with a stray comma before the time.
    spoken.removeAll(QString());
    row.accessibleName = spoken.join(QStringLiteral(", "));
    return row;
}

NotificationTarget withWebAddress(NotificationTarget target)
{
    if (target.url)
        target.url = webAddress(*target.url);
    return target;
}

} // namespace pelm
