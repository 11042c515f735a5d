/*
 * Turns drag steps into a clamped shift and an armed flag: dragTo() reduces running totals to
 * steps for move(), while end() and cancel() clear the state through reset().
 */
#include "features/messages/presentation/widgets/swipe_to_reply.h"

#include <algorithm>

namespace pelm {

void SwipeToReply::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged();
    if (!enabled)
        reset();
}

qreal SwipeToReply::iconOpacity() const
{
    return std::clamp(m_dx / armOffset, 0.0, 1.0);
}

void SwipeToReply::move(qreal delta)
{
    if (!m_enabled)
        return;
    const qreal next = std::clamp(m_dx + delta, 0.0, maxOffset);
    const bool arming = !m_armed && next >= armOffset;
    // A step that the clamp swallows, such as a pull to the left at 0, emits nothing.
    if (next == m_dx && !arming)
        return;
    m_dx = next;
    if (arming)
        m_armed = true;
    emit changed();
    if (arming)
        emit armedNow();
}

void SwipeToReply::dragTo(qreal translation)
{
    const qreal delta = translation - m_translation;
    m_translation = translation;
    move(delta);
}

void SwipeToReply::end()
{
    // Read before reset(), which clears m_armed.
    const bool answer = m_enabled && m_armed;
    reset();
    if (answer)
        emit replyRequested();
}

void SwipeToReply::cancel()
{
    reset();
}

void SwipeToReply::reset()
{
    // Cleared even when dx is already 0; otherwise the next drag's first step would be measured
    // from this drag's total.
    m_translation = 0;
    if (m_dx == 0 && !m_armed)
        return;
    m_dx = 0;
    m_armed = false;
    emit changed();
}

} // namespace pelm
