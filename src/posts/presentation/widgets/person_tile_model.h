#pragma once

#include "core/models/user.h"
#include "core/presentation/screen_model.h"

#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace pelm {

// The line under a person's name wherever people are listed, parts joined
// by " · ", each only when it applies: the handle, "онлайн" or when the
// person was last seen, the mutual friends (`mutualFriends` when given, else
// the person's own count) and `extra` (a role, a time, a note). Empty when
// no part applies.
QString personSubtitle(const User &user, std::optional<qint64> mutualFriends = std::nullopt,
                       const QString &extra = {});

// What one person row shows, and where a tap leads by default: the person's
// profile, for a person with a user name.
class PersonTileModel : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // A pelm::User.
    Q_PROPERTY(QVariant user READ userValue WRITE setUser NOTIFY changed)
    // Shown instead of the person's own count; below 0 when not given.
    Q_PROPERTY(double mutualFriends READ mutualFriends WRITE setMutualFriends NOTIFY changed)
    Q_PROPERTY(QString extra READ extra WRITE setExtra NOTIFY changed)

    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(double seed READ seed NOTIFY changed)
    Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY changed)
    Q_PROPERTY(bool online READ online NOTIFY changed)
    // A tap without an action of the caller's has somewhere to go.
    Q_PROPERTY(bool opensProfile READ opensProfile NOTIFY changed)

public:
    using ScreenModel::ScreenModel;

    const User &user() const { return m_user; }
    QVariant userValue() const { return QVariant::fromValue(m_user); }
    void setUser(const QVariant &user);
    double mutualFriends() const { return m_mutualFriends ? double(*m_mutualFriends) : -1; }
    void setMutualFriends(double count);
    QString extra() const { return m_extra; }
    void setExtra(const QString &extra);

    QString name() const { return m_user.name; }
    QString subtitle() const { return personSubtitle(m_user, m_mutualFriends, m_extra); }
    double seed() const { return double(m_user.id); }
    QString avatarUrl() const { return m_user.avatarUrlOrEmpty(); }
    bool online() const { return m_user.isOnline; }
    bool opensProfile() const;

    // Pushes the person's profile; nothing for a person without a user name.
    Q_INVOKABLE void openProfile();

private:
    User m_user;
    std::optional<qint64> m_mutualFriends;
    QString m_extra;
};

} // namespace pelm
