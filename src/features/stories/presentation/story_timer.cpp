/*
 * Measures a story's time on screen from clock readings: the finished part is banked in m_doneMs
 * and the current run is counted from m_startedAt. reset() comes first for each story, then run()
 * and stop() may alternate until tick() finds the time used up and emits finished().
 */
#include "features/stories/presentation/story_timer.h"

#include <QElapsedTimer>

#include <algorithm>

namespace pelm {

namespace {

StoryTimer::TimeSource &testSource()
{
    static StoryTimer::TimeSource source;
    return source;
}

} // namespace

void StoryTimer::setTimeSourceForTesting(TimeSource source)
{
    testSource() = std::move(source);
}

qint64 StoryTimer::now()
{
    if (testSource())
        return testSource()();
    // Started by the first call, so readings begin near 0. That is why a stopped timer is marked
    // by -1 and not by 0.
    static QElapsedTimer steady = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return steady.elapsed();
}

StoryTimer::StoryTimer(QObject *parent) : QObject(parent)
{
    m_ticks.setInterval(tickMs);
    m_ticks.setTimerType(Qt::PreciseTimer);
    connect(&m_ticks, &QTimer::timeout, this, &StoryTimer::tick);
}

void StoryTimer::reset(qint64 durationMs)
{
    m_ticks.stop();
    // At least 1, because progress() divides by it.
    m_durationMs = std::max<qint64>(1, durationMs);
    m_doneMs = 0;
    m_startedAt = -1;
    emit progressChanged();
}

void StoryTimer::run()
{
    if (running() || m_doneMs >= m_durationMs)
        return;
    m_startedAt = now();
    m_ticks.start();
}

void StoryTimer::stop()
{
    if (!running())
        return;
    // Read before m_startedAt is cleared, or the current run would be lost.
    m_doneMs = std::min(m_durationMs, elapsedMs());
    m_startedAt = -1;
    m_ticks.stop();
    emit progressChanged();
}

qint64 StoryTimer::elapsedMs() const
{
    if (!running())
        return m_doneMs;
    // With 2000 ms banked and a run begun 500 ms ago this gives 2500. A clock set back adds
    // nothing.
    return std::min(m_durationMs, m_doneMs + std::max<qint64>(0, now() - m_startedAt));
}

qreal StoryTimer::progress() const
{
    return qreal(elapsedMs()) / qreal(m_durationMs);
}

void StoryTimer::tick()
{
    if (!running())
        return;
    const qint64 elapsed = elapsedMs();
    if (elapsed < m_durationMs) {
        emit progressChanged();
        return;
    }
    // The state is settled before the signals go out, so a handler of finished() can reset and run
    // the timer for the next story at once.
    m_doneMs = m_durationMs;
    m_startedAt = -1;
    m_ticks.stop();
    emit progressChanged();
    emit finished();
}

} // namespace pelm
