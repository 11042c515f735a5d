#pragma once

#include "core/models/json_utils.h"
#include "core/models/user.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace pelm {

// A named group of friends, used as a post audience.
struct FriendList {
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(qint64 membersCount MEMBER membersCount CONSTANT)
    Q_PROPERTY(QList<qint64> memberIds MEMBER memberIds CONSTANT)
public:
    qint64 id = 0;
    QString name;
    qint64 membersCount = 0;
    QList<qint64> memberIds;
    std::optional<QDateTime> createdAt;

    static FriendList fromJson(const Json &json);

    FriendList copyWith(const QList<qint64> &newMemberIds, qint64 newMembersCount) const;

    bool operator==(const FriendList &) const = default;
};

// A friend request: the other person's user record plus the request's own data.
struct FriendRequest {
    Q_GADGET
    Q_PROPERTY(pelm::User user MEMBER user CONSTANT)
    Q_PROPERTY(qint64 mutualFriendsCount MEMBER mutualFriendsCount CONSTANT)
    Q_PROPERTY(QDateTime requestedAt READ requestedAtOrNull CONSTANT)
public:
    User user;
    qint64 mutualFriendsCount = 0;
    std::optional<QDateTime> requestedAt;

    // The user is read from the same object.
    static FriendRequest fromJson(const Json &json);

    QDateTime requestedAtOrNull() const { return requestedAt.value_or(QDateTime()); }

    bool operator==(const FriendRequest &) const = default;
};

struct FriendRequests {
    QList<FriendRequest> incoming;
    QList<FriendRequest> outgoing;
    // The service's count, which may exceed the incoming list it sent.
    qint64 incomingCount = 0;

    static FriendRequests fromJson(const Json &body);

    // incomingCount of the copy is the length of its incoming list.
    FriendRequests copyWith(std::optional<QList<FriendRequest>> newIncoming,
                            std::optional<QList<FriendRequest>> newOutgoing = std::nullopt) const;
    bool isEmpty() const { return incoming.isEmpty() && outgoing.isEmpty(); }

    bool operator==(const FriendRequests &) const = default;
};

// The counters of a people page and the viewer's friend lists.
struct PeopleMeta {
    QString tab = QStringLiteral("friends");
    qint64 total = 0;
    qint64 friendsCount = 0;
    qint64 subscribersCount = 0;
    qint64 subscriptionsCount = 0;
    QList<FriendList> lists;

    static PeopleMeta fromJson(const Json &json);
    // The friends tab, every count 0, no lists.
    static const PeopleMeta &defaults();

    PeopleMeta copyWith(qint64 newTotal) const;

    bool operator==(const PeopleMeta &) const = default;
};

// One page of friends, subscribers or subscriptions.
struct PeopleList {
    QList<User> data;
    PeopleMeta meta;

    static PeopleList fromJson(const Json &body);

    PeopleList copyWith(std::optional<QList<User>> newData, std::optional<PeopleMeta> newMeta = std::nullopt) const;

    bool operator==(const PeopleList &) const = default;
};

struct OnboardingStep {
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString hint MEMBER hint CONSTANT)
    Q_PROPERTY(bool done MEMBER done CONSTANT)
    Q_PROPERTY(QString url READ urlOrEmpty CONSTANT)
public:
    // The step's identity: "avatar", "profile", "friends", "post", "communities", ...
    QString key;
    QString title;
    QString hint;
    bool done = false;
    // An outside address for a step the app does not open itself.
    std::optional<QString> url;

    static OnboardingStep fromJson(const Json &json);

    QString urlOrEmpty() const { return url.value_or(QString()); }

    bool operator==(const OnboardingStep &) const = default;
};

// The checklist of a new account.
struct Onboarding {
    QList<OnboardingStep> steps;
    qint64 doneCount = 0;
    bool isComplete = false;
    bool isDismissed = false;

    static Onboarding fromJson(const Json &body);

    Onboarding copyWith(bool newIsDismissed = true) const;
    // Shown while it has steps and is neither complete nor dismissed.
    bool shouldShow() const { return !steps.isEmpty() && !isComplete && !isDismissed; }

    bool operator==(const Onboarding &) const = default;
};

// An interest tag of a profile.
struct Interest {
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
public:
    qint64 id = 0;
    QString name;

    static Interest fromJson(const Json &json);

    bool operator==(const Interest &) const = default;
};

} // namespace pelm

Q_DECLARE_METATYPE(pelm::FriendList)
Q_DECLARE_METATYPE(pelm::FriendRequest)
Q_DECLARE_METATYPE(pelm::OnboardingStep)
Q_DECLARE_METATYPE(pelm::Interest)
