#pragma once

#include "core/providers/provider_container.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;

namespace pelm {

// The unread counts the application shows on its badges: messages,
// notifications and incoming friend requests. The shell asks the service for
// them now and then; the screens that read those items lower them at once.
// Every feature reaches them here, and QML as the singleton `Unread`.
class UnreadCounts : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Unread)
    QML_SINGLETON
    Q_PROPERTY(int messages READ messages NOTIFY changed)
    Q_PROPERTY(int notifications READ notifications NOTIFY changed)
    Q_PROPERTY(int requests READ requests NOTIFY changed)

public:
    struct Counts {
        int messages = 0;
        int notifications = 0;
        int requests = 0;

        bool operator==(const Counts &) const = default;
    };

    // No default for the parent: QML 6.4 would build its own singleton with
    // a default constructor instead of asking create().
    explicit UnreadCounts(QObject *parent) : QObject(parent) {}
    // The application's counts for QML (owned by the provider container).
    static UnreadCounts *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    const Counts &counts() const { return m_counts; }
    int messages() const { return m_counts.messages; }
    int notifications() const { return m_counts.notifications; }
    int requests() const { return m_counts.requests; }

    // A count changed here, as the user read something: later than every
    // answer asked so far (ChangeClock). Negative counts read as 0.
    Q_INVOKABLE void setMessages(int count);
    Q_INVOKABLE void setNotifications(int count);
    Q_INVOKABLE void setRequests(int count);
    // A count the service gave in an answer asked at `askedAt`: taken unless
    // that count was changed here since, which the answer cannot know of (a
    // conversation opened, notifications marked read while a poll was out),
    // or the count shown was read from an answer asked later; the next
    // answer sets it then.
    void takeMessages(int count, quint64 askedAt);
    void takeNotifications(int count, quint64 askedAt);
    // The answer of a read mark the service made: its count (none: the one
    // shown, lowered for the mark, stays) is newer than every answer asked
    // before it landed, which may not know of the mark.
    void markedMessages(int count);
    void markedNotifications(std::optional<int> count);
    // Back to 0 (the session ended).
    void reset();

signals:
    void changed();

private:
    void put(int Counts::*count, int value);
    void set(Counts next);

    Counts m_counts;
    // The moment each count shown stands for: when it was changed here, or
    // when the answer it was read from was asked.
    quint64 m_messagesAt = 0;
    quint64 m_notificationsAt = 0;
};

// For the whole run; reset when a session ends.
extern const Provider<UnreadCounts> unreadCountsProvider;

} // namespace pelm
