#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace pelm {

// How long one story has been on screen, as a fraction of its time: it runs
// from 0 to 1, holds where it stands and goes on from there, and says once
// when it is through. It measures elapsed time rather than counting ticks, so
// a busy frame never slows a story down; the ticks only tell the progress
// bars to redraw.
class StoryTimer : public QObject {
    Q_OBJECT
public:
    // Milliseconds of a monotonic clock.
    using TimeSource = std::function<qint64()>;

    // Tests put a clock they advance themselves in place of the steady one;
    // an empty function restores it.
    static void setTimeSourceForTesting(TimeSource source);
    static qint64 now();

    static constexpr int tickMs = 16;

    explicit StoryTimer(QObject *parent = nullptr);

    // Back to 0, stopped, with a new duration (at least 1 ms).
    void reset(qint64 durationMs);
    // Runs on from where it stands; nothing while it runs or once through.
    void run();
    // Holds where it stands.
    void stop();

    bool running() const { return m_startedAt >= 0; }
    qint64 durationMs() const { return m_durationMs; }
    qint64 elapsedMs() const;
    qreal progress() const;

    // Looks at the clock: the progress moves on, and a timer through its
    // time stops and says so. The ticks call it while the timer runs.
    void tick();

signals:
    void progressChanged();
    void finished();

private:
    QTimer m_ticks;
    qint64 m_durationMs = 6000;
    // Run before the last stop.
    qint64 m_doneMs = 0;
    // When the current run began; -1 while stopped.
    qint64 m_startedAt = -1;
};

} // namespace pelm
