#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace pelm {

class FriendListsController;

// Who sees a post being written and when it comes out: everyone, friends
// (all of them, or one friend list) or the user alone; now or at a chosen
// time within a year.
class ComposerAudience : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The audience comes with the composer's page.")
    // "everyone", "friends" or "only_me".
    Q_PROPERTY(QString visibility READ visibility WRITE setVisibility NOTIFY visibilityChanged)
    Q_PROPERTY(QString visibilityLabel READ visibilityLabel NOTIFY visibilityChanged)
    Q_PROPERTY(QString visibilityIcon READ visibilityIcon NOTIFY visibilityChanged)
    Q_PROPERTY(bool showFriendListChip READ showFriendListChip NOTIFY friendListChanged)
    // "Список: …", or "Все друзья".
    Q_PROPERTY(QString friendListLabel READ friendListLabel NOTIFY friendListChanged)
    Q_PROPERTY(bool scheduled READ scheduled NOTIFY scheduleChanged)
    // "Выйдет 5 мая в 14:00".
    Q_PROPERTY(QString scheduleLabel READ scheduleLabel NOTIFY scheduleChanged)

public:
    static constexpr int scheduleDays = 365;
    static inline const QString pastScheduleText = QStringLiteral("Время публикации должно быть в будущем");

    using QObject::QObject;

    QString visibility() const { return m_visibility; }
    // Only one of the three values; anything else is ignored.
    void setVisibility(const QString &value);
    QString visibilityLabel() const;
    QString visibilityIcon() const;

    // The viewer's friend lists, offered for a new post on their own wall.
    void offerFriendLists(FriendListsController *lists);
    bool showFriendListChip() const;
    QString friendListLabel() const;
    // The list a "friends" post goes to: the chosen one while the viewer
    // still has it, else none (all friends).
    std::optional<qint64> audienceList() const;
    // The menu of audiences and the friend-list sheet's rows ({id, label,
    // detail, checked}; -1 is all friends).
    QVariantList visibilityEntries() const;
    QVariantList friendListRows() const;
    // A row of the friend-list sheet: a list's id, or -1 for all friends.
    Q_INVOKABLE void chooseFriendList(qint64 id);

    bool scheduled() const { return m_scheduledAt.isValid(); }
    QDateTime scheduledAt() const { return m_scheduledAt; }
    QString scheduleLabel() const;
    // What the picker offers first: the time chosen, else the next full hour
    // after an hour from now.
    QDateTime scheduleOffer() const;
    // A time before now is refused with a notice; returns whether it was
    // taken.
    bool setSchedule(const QDateTime &when);
    Q_INVOKABLE void clearSchedule();
    // The chosen time has passed since it was picked.
    bool schedulePassed() const;

signals:
    void visibilityChanged();
    void friendListChanged();
    void scheduleChanged();
    void notice(const QString &text);

private:
    QString m_visibility = QStringLiteral("everyone");
    QPointer<FriendListsController> m_lists;
    std::optional<qint64> m_friendListId;
    QDateTime m_scheduledAt;
};

} // namespace pelm
