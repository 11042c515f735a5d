#pragma once

#include "core/models/message.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace pelm {

// What one row of a conversation list shows, worked out from the record:
// the row draws these texts as they are.
struct ConversationRow {
    Q_GADGET
    Q_PROPERTY(bool unread MEMBER unread CONSTANT)
    Q_PROPERTY(bool online MEMBER online CONSTANT)
    Q_PROPERTY(double avatarSeed MEMBER avatarSeed CONSTANT)
    Q_PROPERTY(QString avatarUrl MEMBER avatarUrl CONSTANT)
    Q_PROPERTY(QString time MEMBER time CONSTANT)
    Q_PROPERTY(QString prefix MEMBER prefix CONSTANT)
    Q_PROPERTY(bool ownPrefix MEMBER ownPrefix CONSTANT)
    Q_PROPERTY(QString preview MEMBER preview CONSTANT)
    Q_PROPERTY(QString accessibleName MEMBER accessibleName CONSTANT)
public:
    bool unread = false;
    // The peer's online flag; never for a group.
    bool online = false;
    // The peer's id, the conversation's without a peer.
    double avatarSeed = 0;
    QString avatarUrl;
    // The short time of the latest activity; empty without one.
    QString time;
    // "Вы: " before one's own latest message, "<first name>: " before
    // another member's in a group, else empty.
    QString prefix;
    // The prefix is the user's own, drawn muted.
    bool ownPrefix = false;
    // The latest message's preview, or "Нет сообщений".
    QString preview;
    // The whole row for a screen reader: title, preview, time, unread.
    QString accessibleName;

    static ConversationRow of(const Conversation &conversation, const QDateTime &now);
    static ConversationRow of(const Conversation &conversation);

    // The latest message's time, else the conversation's last activity.
    static std::optional<QDateTime> timeOf(const Conversation &conversation);
    // The name a group's latest message is signed with: the sender's first
    // name, else the first word of the name; none for one's own message, a
    // private conversation or a sender without a name.
    static std::optional<QString> senderFirstName(const Conversation &conversation);

    bool operator==(const ConversationRow &) const = default;
};

// The rows for QML, as the singleton `ConversationRows`: `of(item)` gives
// the ConversationRow of a list's `item` (a pelm::Conversation).
class ConversationRows : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE static pelm::ConversationRow of(const QVariant &conversation);
};

} // namespace pelm

Q_DECLARE_METATYPE(pelm::ConversationRow)
