#pragma once

#include "core/models/json_utils.h"
#include "core/models/user.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <optional>

namespace pelm {

// Who may see the profile and the friend list, who may write, and whether
// web search engines may index the profile. Also sent back to the service.
struct PrivacySettings {
    Q_GADGET
    Q_PROPERTY(QString profileVisibility MEMBER profileVisibility CONSTANT)
    Q_PROPERTY(QString messagePrivacy MEMBER messagePrivacy CONSTANT)
    Q_PROPERTY(QString friendsVisibility MEMBER friendsVisibility CONSTANT)
    Q_PROPERTY(bool indexable MEMBER indexable CONSTANT)
public:
    QString profileVisibility = QStringLiteral("everyone");
    QString messagePrivacy = QStringLiteral("everyone");
    QString friendsVisibility = QStringLiteral("everyone");
    bool indexable = true;

    static PrivacySettings fromJson(const Json &json);
    // Everyone may see and write; the profile is indexable.
    static const PrivacySettings &defaults();

    // The four keys in the order the service documents them; "indexable" as a boolean.
    Json toJson() const;

    struct Changes {
        std::optional<QString> friendsVisibility;
        std::optional<bool> indexable;
        std::optional<QString> messagePrivacy;
        std::optional<QString> profileVisibility;
    };
    PrivacySettings copyWith(const Changes &changes) const;

    bool operator==(const PrivacySettings &) const = default;
};

// A community whose posts the user has hidden from the feed.
struct MutedCommunity {
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString slug MEMBER slug CONSTANT)
    Q_PROPERTY(QString avatarUrl READ avatarUrlOrEmpty CONSTANT)
public:
    qint64 id = 0;
    QString name;
    QString slug;
    std::optional<QString> avatarUrl;

    static MutedCommunity fromJson(const Json &json);

    QString avatarUrlOrEmpty() const { return avatarUrl.value_or(QString()); }

    bool operator==(const MutedCommunity &) const = default;
};

// The account's own settings page as one record.
struct AccountSettings {
    Q_GADGET
    Q_PROPERTY(bool digestEnabled MEMBER digestEnabled CONSTANT)
    Q_PROPERTY(pelm::PrivacySettings privacy MEMBER privacy CONSTANT)
    Q_PROPERTY(qint64 hiddenPostsCount MEMBER hiddenPostsCount CONSTANT)
public:
    // Switch per notification category; a category missing here is on.
    QMap<QString, bool> notifications;
    bool digestEnabled = false;
    PrivacySettings privacy;
    QList<User> blockedUsers;
    QList<User> mutedUsers;
    QList<MutedCommunity> mutedCommunities;
    qint64 hiddenPostsCount = 0;
    std::optional<QString> pushPublicKey;

    static AccountSettings fromJson(const Json &json);

    // Whether notifications of `category` are on: true unless switched off.
    Q_INVOKABLE bool notificationOn(const QString &category) const
    {
        return notifications.value(category, true);
    }

    struct Changes {
        std::optional<bool> digestEnabled;
        std::optional<QMap<QString, bool>> notifications;
    };
    AccountSettings copyWith(const Changes &changes) const;

    bool operator==(const AccountSettings &) const = default;
};

// One signed-in device or API token of the account.
struct ApiTokenInfo {
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(bool isCurrent MEMBER isCurrent CONSTANT)
    Q_PROPERTY(QDateTime lastUsedAt READ lastUsedAtOrNull CONSTANT)
    Q_PROPERTY(QDateTime createdAt READ createdAtOrNull CONSTANT)
public:
    qint64 id = 0;
    QString name = QStringLiteral("api");
    bool isCurrent = false;
    std::optional<QDateTime> lastUsedAt;
    std::optional<QDateTime> createdAt;

    static ApiTokenInfo fromJson(const Json &json);

    QDateTime lastUsedAtOrNull() const { return lastUsedAt.value_or(QDateTime()); }
    QDateTime createdAtOrNull() const { return createdAt.value_or(QDateTime()); }

    bool operator==(const ApiTokenInfo &) const = default;
};

// One published build of the client.
struct AppRelease {
    std::optional<QString> version;
    std::optional<QString> url;

    static AppRelease fromJson(const Json &json);

    bool operator==(const AppRelease &) const = default;
};

// The newest build per platform; a platform without an object has none.
struct AppReleases {
    std::optional<AppRelease> android;
    std::optional<AppRelease> windows;
    std::optional<AppRelease> ios;

    static AppReleases fromJson(const Json &json);

    bool operator==(const AppReleases &) const = default;
};

// -1 when `a` is older than `b`, 1 when newer, 0 when equal. A leading "v" is
// ignored; parts compare as numbers by their leading digits; missing parts are 0.
int compareVersions(const QString &a, const QString &b);

} // namespace pelm

Q_DECLARE_METATYPE(pelm::PrivacySettings)
Q_DECLARE_METATYPE(pelm::MutedCommunity)
Q_DECLARE_METATYPE(pelm::AccountSettings)
Q_DECLARE_METATYPE(pelm::ApiTokenInfo)
