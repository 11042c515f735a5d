#pragma once

#include "core/models/change_clock.h"

#include <QList>
#include <QPair>
#include <QtGlobal>

namespace pelm {

// The local moves of a total that the service counts too (a comment added,
// a member dropped, photos uploaded): an answer asked before some of them
// comes without them, and they are counted on its total.
class CountMoves {
public:
    void move(qint64 delta)
    {
        if (delta != 0)
            m_moves.append({ChangeClock::tick(), delta});
    }
    // The total of an answer asked at `askedAt` with the moves made since.
    // Moves the answer holds already are forgotten: an answer asked before
    // them lands before it or not at all.
    qint64 on(qint64 total, quint64 askedAt)
    {
        m_moves.removeIf([askedAt](const QPair<quint64, qint64> &move) { return move.first <= askedAt; });
        for (const auto &[at, delta] : std::as_const(m_moves))
            total += delta;
        return total;
    }

private:
    QList<QPair<quint64, qint64>> m_moves;
};

} // namespace pelm
