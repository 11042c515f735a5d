#pragma once

#include "core/models/notification.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace pelm {

// The small round badge on a notification's avatar: an icon and the name of
// its colour among the theme's inks (`Theme.ink[ink]`). Both empty: none.
struct NotificationKind {
    QString icon;
    QString ink;

    bool operator==(const NotificationKind &) const = default;
};

// What one row of the notification list shows, worked out from the record:
// the row draws these texts as they are.
struct NotificationRow {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(bool unread MEMBER unread CONSTANT)
    Q_PROPERTY(bool moderation MEMBER moderation CONSTANT)
    Q_PROPERTY(double avatarSeed MEMBER avatarSeed CONSTANT)
    Q_PROPERTY(QString avatarUrl MEMBER avatarUrl CONSTANT)
    Q_PROPERTY(QString badgeIcon MEMBER badgeIcon CONSTANT)
    Q_PROPERTY(QString badgeInk MEMBER badgeInk CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(QString richText MEMBER richText CONSTANT)
    Q_PROPERTY(QString time MEMBER time CONSTANT)
    Q_PROPERTY(QString accessibleName MEMBER accessibleName CONSTANT)
public:
    static inline const QString administrationName = QStringLiteral("Администрация «Virav»");

    QString id;
    bool unread = false;
    // A notice of the service's moderators: the warning sign in place of an
    // avatar, and no badge.
    bool moderation = false;
    // The actor's id, 0 without an actor.
    double avatarSeed = 0;
    QString avatarUrl;
    QString badgeIcon;
    QString badgeInk;
    // The name part, empty when there is none to show.
    QString name;
    QString text;
    // The name in semi-bold, a blank and the text, escaped for rich text.
    QString richText;
    // The age of the notification; empty without a creation time.
    QString time;
    // The whole row for a screen reader: name and text, time, unread.
    QString accessibleName;

    // The row as of `now`, with days and times on the calendar of `zone`,
    // or the system's without one.
    static NotificationRow of(const AppNotification &notification, const QDateTime &now,
                              const std::optional<QTimeZone> &zone = std::nullopt);

    // The badge of a notification type: the first rule that holds decides
    // (moderation, friends and subscriptions, reactions and likes, comments
    // and replies, mentions, communities, invitations and events); none for
    // any other type.
    static NotificationKind kind(const QString &type);

    // The heading of the day a notification belongs to: "Сегодня", "Вчера",
    // "На этой неделе" (2 to 6 days back) or "Ранее" (a week or more, or no
    // time). Days are counted between calendar dates, so a day that daylight
    // saving time makes 23 or 25 hours long is still one day; a time in the
    // future counts as today.
    static QString dayLabel(const std::optional<QDateTime> &created, const QDateTime &now,
                            const std::optional<QTimeZone> &zone = std::nullopt);

    // The age text under a notification, empty without a creation time.
    static QString timeText(const std::optional<QDateTime> &created, const QDateTime &now,
                            const std::optional<QTimeZone> &zone = std::nullopt);

    bool operator==(const NotificationRow &) const = default;
};

// The target with its address made ready as webAddress says.
NotificationTarget withWebAddress(NotificationTarget target);

} // namespace pelm

Q_DECLARE_METATYPE(pelm::NotificationRow)
