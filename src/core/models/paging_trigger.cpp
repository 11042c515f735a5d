/*
 * Decides from successive distance reports when the next page is due.
 */
#include "core/models/paging_trigger.h"

#include <utility>

namespace pelm {

bool PagingTrigger::setDistance(qreal distance)
{
    // qFuzzyCompare does not work against 0, hence the shift by 1 on both sides.
    if (qFuzzyCompare(distance + 1, m_distance + 1))
        return false;
    m_distance = distance;
    return true;
}

bool PagingTrigger::scrolled(qreal distance)
{
    if (m_distance <= 0)
        return false;
    const qreal last = std::exchange(m_lastDistance, distance);
    if (distance > m_distance) {
        m_armed = true;
        return false;
    }
    // Asking does not disarm, so an armed trigger says yes to each report within reach until
    // disarm().
    return m_armed || distance < last;
}

} // namespace pelm
