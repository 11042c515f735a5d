/*
 * Holds a person and the viewer's standing with that person as plain values that can be copied and
 * compared. They are filled by the fromJson functions, and copyWith gives a changed copy for an
 * update. Part of the data is also offered to QML through gadget properties, where a missing text
 * reads as an empty one; the other fields are for C++ alone. Relationship is defined first because
 * User holds it in an optional, which needs the complete type.
 */
#pragma once

#include "core/models/json_utils.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace pelm {

// The viewer's standing with one user.
struct Relationship {
    // A gadget has properties but no signals, and CONSTANT makes them read-only through the
    // meta-object. QML is therefore not told when a field changes; whoever exposes the value has
    // to hand out a new one.
    Q_GADGET
    Q_PROPERTY(QString friendship MEMBER friendship CONSTANT)
    Q_PROPERTY(bool isSubscribed MEMBER isSubscribed CONSTANT)
    Q_PROPERTY(bool isSubscriber MEMBER isSubscriber CONSTANT)
    Q_PROPERTY(bool isBlockedByMe MEMBER isBlockedByMe CONSTANT)
    Q_PROPERTY(bool hasBlockedMe MEMBER hasBlockedMe CONSTANT)
    Q_PROPERTY(bool canMessage MEMBER canMessage CONSTANT)
    Q_PROPERTY(qint64 mutualFriendsCount MEMBER mutualFriendsCount CONSTANT)
    Q_PROPERTY(bool isMuted MEMBER isMuted CONSTANT)
    Q_PROPERTY(bool isFriend READ isFriend CONSTANT)
    Q_PROPERTY(bool isIncoming READ isIncoming CONSTANT)
    Q_PROPERTY(bool isOutgoing READ isOutgoing CONSTANT)
    Q_PROPERTY(bool isNone READ isNone CONSTANT)
public:
    QString friendship = QStringLiteral("none");
    bool isSubscribed = false;
    bool isSubscriber = false;
    bool isBlockedByMe = false;
    bool hasBlockedMe = false;
    bool canMessage = false;
    qint64 mutualFriendsCount = 0;
    bool isMuted = false;

    static Relationship fromJson(const Json &json);

    // The four tests match the exact text, case included. A state outside these four makes all of
    // them false, isNone too, so isNone is not the same as "neither friend, incoming nor
    // outgoing".
    bool isFriend() const { return friendship == QLatin1String("friends"); }
    bool isIncoming() const { return friendship == QLatin1String("incoming"); }
    bool isOutgoing() const { return friendship == QLatin1String("outgoing"); }
    bool isNone() const { return friendship == QLatin1String("none"); }

    // The edits for copyWith, one optional for each field it may change. A default-constructed
    // Changes gives an equal copy.
    struct Changes {
        std::optional<QString> friendship;
        std::optional<bool> isBlockedByMe;
        std::optional<bool> isMuted;
        std::optional<bool> isSubscribed;
        std::optional<bool> isSubscriber;
    };
    // hasBlockedMe, canMessage and mutualFriendsCount always stay.
    Relationship copyWith(const Changes &changes) const;

    bool operator==(const Relationship &) const = default;
};

// A person: the signed-in user and every author, member, reactor and friend.
struct User {
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString username READ usernameOrEmpty CONSTANT)
    Q_PROPERTY(QString avatarUrl READ avatarUrlOrEmpty CONSTANT)
    Q_PROPERTY(QString coverUrl READ coverUrlOrEmpty CONSTANT)
    Q_PROPERTY(bool isOnline MEMBER isOnline CONSTANT)
    Q_PROPERTY(QString initial READ initial CONSTANT)
    Q_PROPERTY(QString handle READ handleOrEmpty CONSTANT)
public:
    qint64 id = 0;
    QString name;
    std::optional<QString> username;
    std::optional<QString> avatarUrl;
    std::optional<QString> coverUrl;
    bool isOnline = false;
    std::optional<QDateTime> lastSeenAt;
    // An unset count is not a count of 0, so test for presence before showing or adjusting it.
    std::optional<qint64> friendsCount;
    std::optional<qint64> subscribersCount;
    std::optional<qint64> subscriptionsCount;
    std::optional<qint64> postsCount;
    std::optional<qint64> photosCount;
    std::optional<qint64> reelsCount;
    std::optional<qint64> articlesCount;
    std::optional<QString> status;
    std::optional<QString> bio;
    std::optional<QString> city;
    std::optional<QString> hometown;
    std::optional<QDateTime> birthday;
    std::optional<QString> gender;
    std::optional<QString> relationshipStatus;
    std::optional<QString> occupation;
    std::optional<QString> website;
    std::optional<QString> favoriteMusic;
    std::optional<QString> favoriteMovies;
    std::optional<QString> favoriteBooks;
    QStringList interests;
    QList<qint64> interestIds;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<QString> email;
    std::optional<QDateTime> emailVerifiedAt;
    std::optional<bool> isEmailVerified;
    std::optional<QString> phone;
    std::optional<QString> profileVisibility;
    std::optional<QString> messagePrivacy;
    std::optional<QString> friendsVisibility;
    std::optional<bool> indexable;
    std::optional<QDateTime> createdAt;
    // Unset says nothing about the viewer's standing, which differs from a Relationship whose
    // friendship is "none". Check it before calling isNone or the other tests.
    std::optional<Relationship> relationship;
    // Read from the user's own JSON, apart from the count inside relationship. Neither is filled
    // from the other, so the two can differ.
    std::optional<qint64> mutualFriendsCount;
    std::optional<QList<qint64>> listIds;
    std::optional<QDateTime> requestedAt;

    static User fromJson(const Json &json);
    // Stands in for an author or reactor whose account is gone.
    static const User &deletedAccount();

    // The first user-perceived character of the trimmed name, upper-cased.
    QString initial() const;
    // The username with "@" in front, as "anna" gives "@anna"; nothing when the username is unset.
    std::optional<QString> handle() const;

    // The relationship is always replaced, but the count has two levels: leave the argument out to
    // keep it, pass an empty std::optional<qint64> to clear it, or pass a number to set it. A bare
    // std::nullopt fills the outer level and so keeps the count.
    User copyWith(std::optional<Relationship> newRelationship,
                  std::optional<std::optional<qint64>> newFriendsCount = std::nullopt) const;

    // Readers for the QML properties, which are declared as QString and not as optionals. Unset
    // and empty look alike through them, so C++ code that must tell the two apart reads the
    // optional itself.
    QString usernameOrEmpty() const { return username.value_or(QString()); }
    QString avatarUrlOrEmpty() const { return avatarUrl.value_or(QString()); }
    QString coverUrlOrEmpty() const { return coverUrl.value_or(QString()); }
    QString handleOrEmpty() const { return handle().value_or(QString()); }
    // Pages, mentions and relationship actions address a user by user name:
    // without one there is nothing to open or act on.
    bool hasUsername() const { return username && !username->isEmpty(); }

    // Compares every member, the relationship and the order of the lists included. Two readings of
    // one person differ as soon as isOnline does; to ask whether they are the same person, compare
    // ids.
    bool operator==(const User &) const = default;
};

// The first grapheme cluster of `text` (trimmed), upper-cased; "?" when empty.
QString firstGraphemeUpper(const QString &text);

} // namespace pelm

// These let a QVariant carry both types. The macro specializes a Qt template, so it stands outside
// the namespace, after the complete types, and takes their qualified names.
Q_DECLARE_METATYPE(pelm::User)
Q_DECLARE_METATYPE(pelm::Relationship)
