#pragma once

#include "core/providers/provider_container.h"

#include <QList>
#include <QObject>
#include <QPointer>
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
    // or the count shown was read from an answer asked later, or a read mark
    // of that kind is on its way (the service may have counted before it);
    // the next answer sets it then.
    void takeMessages(int count, quint64 askedAt);
    void takeNotifications(int count, quint64 askedAt);
    // Back to 0 (the session ended).
    void reset();

    enum class Kind { messages, notifications };
    // A read mark of one kind on its way to the service, made after the
    // count was lowered here for it. Its answer's count is newer than every
    // count asked before it landed; until then counts asked meanwhile are
    // refused. Dropped without an answer (a failure, its caller gone), it
    // only ends.
    class Mark {
    public:
        Mark(UnreadCounts &counts, Kind kind);
        ~Mark();
        Mark(const Mark &) = delete;
        Mark &operator=(const Mark &) = delete;

        // The service made the mark and gave `count` (none: the count shown,
        // lowered for it, stays). A count changed here since the mark went
        // out (another mark, all marked read) is newer and stays.
        void answered(std::optional<int> count);

    private:
        void end();

        QPointer<UnreadCounts> m_counts;
        Kind m_kind;
        quint64 m_sentAt;
        bool m_open = true;
    };

signals:
    void changed();

private:
    struct Track {
        // The moment the count shown stands for: when it was changed here,
        // when the answer it was read from was asked, or when a read mark's
        // answer landed.
        quint64 at = 0;
        // When it was last changed here.
        quint64 changedAt = 0;
        // When the read marks on their way went out.
        QList<quint64> marksOut;
    };

    void change(Kind kind, int count);
    void take(Kind kind, int count, quint64 askedAt);
    Track &track(Kind kind) { return kind == Kind::messages ? m_messagesTrack : m_notificationsTrack; }
    static int Counts::*member(Kind kind) { return kind == Kind::messages ? &Counts::messages : &Counts::notifications; }
    void put(int Counts::*count, int value);
    void set(Counts next);

    Counts m_counts;
    Track m_messagesTrack;
    Track m_notificationsTrack;
};

// For the whole run; reset when a session ends.
extern const Provider<UnreadCounts> unreadCountsProvider;

} // namespace pelm
