#pragma once

#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>

class QWindow;

namespace pelm {

class PollScheduler;

// One thing the application asks the service for again and again (the
// unread counts, the feed's new posts, an open conversation). It lives as
// long as its owner and never runs twice at once: the next run is due one
// interval after the last one ended, or later after failures (back-off).
class PollTopic : public QObject {
    Q_OBJECT
public:
    using Run = std::function<Job<void>()>;

    const QString &name() const { return m_name; }
    std::chrono::milliseconds interval() const { return m_interval; }
    // Whether its owner wants it now (the feed's count only while the feed
    // is shown). A topic turned on runs one interval later.
    void setEnabled(bool enabled);
    bool enabled() const { return m_enabled; }
    // Runs now (after the user's own action, such as a send); a run already
    // on its way is followed by another as soon as it ends.
    void runNow();
    bool running() const { return m_running; }
    // Runs in a row that failed.
    int failures() const { return m_failures; }
    // Whether a next run is waiting for its time.
    bool scheduled() const { return m_timer.isActive(); }
    // How long the next run waits, from the end of the last.
    std::chrono::milliseconds nextDelay() const;

signals:
    // A run ended; `ok` tells whether it went through.
    void ran(bool ok);

private:
    friend class PollScheduler;
    PollTopic(PollScheduler &scheduler, QString name, std::chrono::milliseconds interval, Run run, QObject *owner);

    // Runs or waits as the scheduler and the owner allow; a topic that
    // becomes able to run starts at once when `now`, else one interval later.
    void follow(bool now);
    void schedule();
    Job<void> runOnce();

    QPointer<PollScheduler> m_scheduler;
    QString m_name;
    std::chrono::milliseconds m_interval;
    Run m_run;
    QTimer m_timer;
    bool m_enabled = true;
    bool m_running = false;
    bool m_again = false;
    bool m_active = false;
    int m_failures = 0;
};

// Every timer that asks the service for news, in one place. Topics run
// only while someone is signed in and the window is shown (not when it is
// minimised or hidden; losing the focus is not hiding). When the window comes
// back, or a session begins, every topic runs at once. After a failure a
// topic waits twice as long as before (up to maxBackoff), with a little
// jitter so that topics that failed together do not retry together.
class PollScheduler : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds maxBackoff{5 * 60 * 1000};

    explicit PollScheduler(QObject *parent = nullptr);
    ~PollScheduler() override;

    // When a new topic first runs: at once, or one interval later.
    enum class Start { now, afterInterval };

    // A new topic, owned by `owner` (it goes when the owner goes).
    PollTopic *add(QObject *owner, const QString &name, std::chrono::milliseconds interval, PollTopic::Run run,
                   Start start = Start::now);
    // The live topic of that name, if any.
    PollTopic *topic(const QString &name) const;

    // Runs the topic of that name now (after the user's own action).
    void runNow(const QString &name);

    bool signedIn() const { return m_signedIn; }
    void setSignedIn(bool signedIn);
    bool shown() const { return m_shown; }
    void setShown(bool shown);
    bool active() const { return m_signedIn && m_shown; }

    // Follows the session and the application's first window.
    void watchApplication();
    void watchWindow(QWindow *window);

    // A factor around 1 that spreads the back-off of topics; tests fix it.
    void setJitter(std::function<double()> jitter) { m_jitter = std::move(jitter); }
    double jitter() const;

signals:
    void activeChanged();

private:
    friend class PollTopic;
    void forget(PollTopic *topic);
    void setCondition(bool &condition, bool value);

    QList<QPointer<PollTopic>> m_topics;
    bool m_signedIn = false;
    bool m_shown = true;
    bool m_watching = false;
    QPointer<QWindow> m_window;
    std::function<double()> m_jitter;
};

// The application's scheduler, for the whole run. Built, it follows the
// session and the window by itself.
extern const Provider<PollScheduler> pollSchedulerProvider;

} // namespace pelm
