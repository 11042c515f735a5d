#pragma once

#include <QtGlobal>

#include <limits>

namespace pelm {

// When a view's scrolling asks a list for its next page. The view reports
// how far it stands from the end where the list pages (for a list read top
// down, the pixels below what is shown); within `distance` the next page is
// due. After a failed page only a move towards that end asks again: a view
// that stands still, or settles away from the end as its footer shrinks,
// asks nothing, so a failing service is not asked again and again by the
// layout alone.
class PagingTrigger {
public:
    static constexpr qreal defaultDistance = 600;

    qreal distance() const { return m_distance; }
    // False when `distance` is the one held already.
    bool setDistance(qreal distance);

    // The view stands `distance` from the paging end: whether to ask for
    // the next page. Never with a distance of 0 or less, which leaves
    // paging to a button.
    bool scrolled(qreal distance);
    // A page arrived or the list starts over: the next report within reach
    // asks again.
    void arm() { m_armed = true; }
    // A page failed: wait until the view moves towards the end again.
    void disarm() { m_armed = false; }

private:
    qreal m_distance = defaultDistance;
    bool m_armed = true;
    // Where the view stood at its last report.
    qreal m_lastDistance = std::numeric_limits<qreal>::max();
};

} // namespace pelm
