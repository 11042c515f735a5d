#pragma once

#include "core/models/json_utils.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <optional>

namespace pelm {

// Who caused a notification; none for the service itself.
struct NotificationActor {
    Q_GADGET
    Q_PROPERTY(qint64 id READ idOrZero CONSTANT)
    Q_PROPERTY(QString name READ nameOrEmpty CONSTANT)
    Q_PROPERTY(QString avatarUrl READ avatarUrlOrEmpty CONSTANT)
    Q_PROPERTY(QString initial READ initial CONSTANT)
public:
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> avatarUrl;

    static NotificationActor fromJson(const Json &json);

    // The first user-perceived character of the trimmed name, upper-cased; "?" without one.
    QString initial() const;

    qint64 idOrZero() const { return id.value_or(0); }
    QString nameOrEmpty() const { return name.value_or(QString()); }
    QString avatarUrlOrEmpty() const { return avatarUrl.value_or(QString()); }

    bool operator==(const NotificationActor &) const = default;
};

// Where a notification leads. The type tells which fields count: "user"
// (key), "post", "conversation", "reel" (id), "community", "article" (key),
// "event", "discussion" (communitySlug and id), "friend_requests", "url" (url).
struct NotificationTarget {
    Q_GADGET
    Q_PROPERTY(QString type MEMBER type CONSTANT)
    Q_PROPERTY(qint64 id READ idOrZero CONSTANT)
    Q_PROPERTY(QString key READ keyOrEmpty CONSTANT)
    Q_PROPERTY(QString url READ urlOrEmpty CONSTANT)
    Q_PROPERTY(QString communitySlug READ communitySlugOrEmpty CONSTANT)
public:
    QString type = QStringLiteral("url");
    std::optional<qint64> id;
    std::optional<QString> key;
    std::optional<QString> url;
    std::optional<QString> communitySlug;

    static NotificationTarget fromJson(const Json &json);

    qint64 idOrZero() const { return id.value_or(0); }
    QString keyOrEmpty() const { return key.value_or(QString()); }
    QString urlOrEmpty() const { return url.value_or(QString()); }
    QString communitySlugOrEmpty() const { return communitySlug.value_or(QString()); }

    bool operator==(const NotificationTarget &) const = default;
};

struct AppNotification {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString type READ typeOrEmpty CONSTANT)
    Q_PROPERTY(QString text READ textOrEmpty CONSTANT)
    Q_PROPERTY(QString url READ urlOrEmpty CONSTANT)
    Q_PROPERTY(bool hasActor READ hasActor CONSTANT)
    Q_PROPERTY(pelm::NotificationActor actor READ actorOrEmpty CONSTANT)
    Q_PROPERTY(pelm::NotificationTarget target MEMBER target CONSTANT)
    Q_PROPERTY(bool read MEMBER read CONSTANT)
    Q_PROPERTY(QDateTime createdAt READ createdAtOrNull CONSTANT)
public:
    // Kept as text whatever the service sends (a number 17 becomes "17").
    QString id;
    std::optional<QString> type;
    std::optional<QString> text;
    std::optional<QString> url;
    std::optional<NotificationActor> actor;
    // Without a target object, a "url" target over the notification's own url.
    NotificationTarget target;
    bool read = false;
    std::optional<QDateTime> readAt;
    std::optional<QDateTime> createdAt;

    static AppNotification fromJson(const Json &json);

    // The same notification with the read flag replaced; readAt stays.
    AppNotification copyWith(bool newRead = true) const;

    QString typeOrEmpty() const { return type.value_or(QString()); }
    QString textOrEmpty() const { return text.value_or(QString()); }
    QString urlOrEmpty() const { return url.value_or(QString()); }
    bool hasActor() const { return actor.has_value(); }
    NotificationActor actorOrEmpty() const { return actor.value_or(NotificationActor()); }
    QDateTime createdAtOrNull() const { return createdAt.value_or(QDateTime()); }

    bool operator==(const AppNotification &) const = default;
};

} // namespace pelm

Q_DECLARE_METATYPE(pelm::NotificationActor)
Q_DECLARE_METATYPE(pelm::NotificationTarget)
Q_DECLARE_METATYPE(pelm::AppNotification)
