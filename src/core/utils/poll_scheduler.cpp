/*
 * Repeats requests to the service on timers that pause while nobody is signed in or the window is
 * hidden. The scheduler holds those two conditions and passes each change of their conjunction to
 * its topics through follow(). A topic then runs or arms its single-shot timer, and the end of a
 * run arms the next one, so runs of one topic never overlap. Topics belong to their owners; the
 * scheduler keeps only guarded pointers to them.
 */
#include "core/utils/poll_scheduler.h"

#include "core/providers/session.h"

#include <QGuiApplication>
#include <QRandomGenerator>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace pelm {

PollTopic::PollTopic(PollScheduler &scheduler, QString name, std::chrono::milliseconds interval, Run run,
                     QObject *owner)
    : QObject(owner), m_scheduler(&scheduler), m_name(std::move(name)), m_interval(interval), m_run(std::move(run))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { runOnce(); });
}

void PollTopic::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    follow(false);
}

void PollTopic::runNow()
{
    // A request made while paused is not remembered.
    if (!m_active)
        return;
    runOnce();
}

std::chrono::milliseconds PollTopic::nextDelay() const
{
    // Jitter touches only retries; after a success the wait is exactly the interval.
    if (m_failures == 0)
        return m_interval;
    // Twice as long after every failure in a row, within the cap.
    const double factor = std::pow(2.0, std::min(m_failures, 16));
    // With a 30 s interval, three failures give 30 * 8 = 240 s, and a fourth gives 480 s, cut to
    // 300 s. Jitter comes after the cap, so the default one can stretch that to nearly 330 s.
    const double capped = std::min(double(m_interval.count()) * factor, double(PollScheduler::maxBackoff.count()));
    const double jitter = m_scheduler ? m_scheduler->jitter() : 1.0;
    return std::chrono::milliseconds(qint64(capped * jitter));
}

void PollTopic::follow(bool now)
{
    const bool active = m_scheduler && m_scheduler->active() && m_enabled;
    // Only a real change goes on, so a repeated call neither restarts a wait nor starts an extra
    // run.
    if (active == m_active)
        return;
    m_active = active;
    if (!active) {
        // A run on its way ends as it will; nothing follows it.
        m_timer.stop();
        // Otherwise a repeat asked for before the pause could still fire if the topic resumed
        // before the current run ended.
        m_again = false;
        return;
    }
    if (now)
        runOnce();
    else
        schedule();
}

void PollTopic::schedule()
{
    // While a run is under way no timer is armed, because the end of that run calls this again.
    if (m_active && !m_running)
        m_timer.start(nextDelay());
}

Job<void> PollTopic::runOnce()
{
    if (m_running) {
        // Several requests during one run collapse into a single repeat.
        m_again = true;
        co_return;
    }
    // A run asked for by hand may find the timer still waiting; left alone, it would fire on top
    // of this run.
    m_timer.stop();
    m_running = true;
    bool ok = false;
    try {
        if (m_run)
            co_await m_run();
        ok = true;
    } catch (...) {
        // A cancelled run says nothing about the service: the failure count stays, ran() is not
        // emitted and no next run is arranged from here.
        if (isCancellation(std::current_exception())) {
            m_running = false;
            co_return;
        }
    }
    m_running = false;
    // Set before schedule(), which reads the count through nextDelay() and refuses to arm the
    // timer while m_running is set.
    m_failures = ok ? 0 : m_failures + 1;
    emit ran(ok);
    // The exchange stands first so that the flag is cleared even when the topic has been paused
    // meanwhile.
    if (std::exchange(m_again, false) && m_active)
        runOnce();
    else
        schedule();
}

PollScheduler::PollScheduler(QObject *parent) : QObject(parent) {}

PollScheduler::~PollScheduler() = default;

PollTopic *PollScheduler::add(QObject *owner, const QString &name, std::chrono::milliseconds interval,
                              PollTopic::Run run, Start start)
{
    auto *topic = new PollTopic(*this, name, interval, std::move(run), owner);
    m_topics.append(topic);
    // By the time this signal comes the PollTopic part is already destroyed, so forget() may
    // compare the pointer but not use it.
    connect(topic, &QObject::destroyed, this, [this, topic] { forget(topic); });
    // The application may have had no window yet when watching began, so each new topic gives
    // another chance to find one.
    if (m_watching && !m_window) {
        const auto windows = QGuiApplication::topLevelWindows();
        if (!windows.isEmpty())
            watchWindow(windows.first());
    }
    // Does nothing while the scheduler is inactive. Such a topic first runs when the scheduler
    // becomes active, and then at once, even with Start::afterInterval.
    topic->follow(start == Start::now);
    return topic;
}

PollTopic *PollScheduler::topic(const QString &name) const
{
    // Names are not checked for uniqueness; among topics of the same name the one added first is
    // found.
    for (const auto &topic : m_topics) {
        if (topic && topic->name() == name)
            return topic;
    }
    return nullptr;
}

void PollScheduler::runNow(const QString &name)
{
    if (PollTopic *found = topic(name))
        found->runNow();
}

void PollScheduler::forget(PollTopic *topic)
{
    m_topics.removeIf([topic](const QPointer<PollTopic> &held) { return held.isNull() || held == topic; });
}

void PollScheduler::setSignedIn(bool signedIn)
{
    setCondition(m_signedIn, signedIn);
}

void PollScheduler::setShown(bool shown)
{
    setCondition(m_shown, shown);
}

// Coming back (a session begins, the window shows again) runs every topic
// at once: what happened meanwhile is what the user wants to see first.
void PollScheduler::setCondition(bool &condition, bool value)
{
    const bool wasActive = active();
    condition = value;
    // Signing in while the window is hidden changes a condition but not active(), so no topic is
    // woken until the window shows.
    if (active() == wasActive)
        return;
    // A run started below may add or destroy topics, so the loop walks a copy, and its guarded
    // pointers turn null for those that are gone.
    const auto topics = m_topics;
    for (const auto &topic : topics) {
        if (topic)
            topic->follow(true);
    }
    emit activeChanged();
}

void PollScheduler::watchApplication()
{
    // qGuiApp would cast a plain QCoreApplication (tools, tests) blindly.
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (m_watching || !app)
        return;
    m_watching = true;
    connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            setShown(true);
        else if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended)
            setShown(false);
    });
    const auto windows = QGuiApplication::topLevelWindows();
    if (!windows.isEmpty())
        watchWindow(windows.first());
}

// On the desktop a minimised window only makes the application inactive:
// the window's own visibility tells hidden from merely unfocused.
void PollScheduler::watchWindow(QWindow *window)
{
    if (!window || window == m_window)
        return;
    // A window no longer followed must not go on changing the shown state.
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    connect(window, &QWindow::visibilityChanged, this, [this](QWindow::Visibility visibility) {
        setShown(visibility != QWindow::Minimized && visibility != QWindow::Hidden);
    });
}

double PollScheduler::jitter() const
{
    if (m_jitter)
        return m_jitter();
    // generateDouble() gives 0 up to but not including 1, so the factor lies from 0.9 to just
    // under 1.1.
    return 0.9 + 0.2 * QRandomGenerator::global()->generateDouble();
}

const Provider<PollScheduler> pollSchedulerProvider{"pollScheduler", [](ProviderContainer &c) {
                                                        auto scheduler = std::make_unique<PollScheduler>();
                                                        Session &session = c.read(sessionProvider);
                                                        auto *raw = scheduler.get();
                                                        auto follow = [raw, &session] {
                                                            raw->setSignedIn(session.status()
                                                                             == SessionStatus::authenticated);
                                                        };
                                                        // The scheduler is the connection's context, so the
                                                        // raw pointer in the lambda is not used after the
                                                        // scheduler is destroyed.
                                                        QObject::connect(&session, &Session::changed, raw, follow);
                                                        // The signal reports only later changes; this call
                                                        // picks up a session that is already authenticated.
                                                        follow();
                                                        raw->watchApplication();
                                                        return scheduler;
                                                    }};

} // namespace pelm
