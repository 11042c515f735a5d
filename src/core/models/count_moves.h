#pragma once

#include "core/models/change_clock.h"

#include <QList>
#include <QSet>
#include <QtGlobal>

#include <algorithm>
#include <optional>

namespace pelm {

// The user's own moves of a total that the service counts too (a comment
// added, a member dropped, photos uploaded), so that each counts once
// whichever answer brings the total.
//
// A move belongs to the moment its request went out (`sent`), not to its
// answer: a load asked after that moment is answered by a service that has
// the change already, and its total counts it; one asked before cannot, and
// the move is added to its total. While the request is out the rows of an
// answer say more where they can: an item taken out that its rows still
// hold was not taken out yet when they were read, and one put in that they
// hold was counted. Once the change's answer has landed, every load asked
// after counts it, whatever its rows hold (the item may be back by then).
class CountMoves {
public:
    // The moment a change's request goes out (or, for an upload, the moment
    // its last byte went): keep it for `landed` or `shown`.
    static quint64 sent() { return ChangeClock::tick(); }

    // The change sent at `sentAt` was made, as its answer says: `delta` on
    // the total, for the item `id` when there is one. Gives the move for the
    // total shown now, 0 when the answer it was read from counts it already.
    qint64 landed(quint64 sentAt, qint64 delta, std::optional<qint64> id = std::nullopt)
    {
        return add({sentAt, ChangeClock::tick(), delta, id});
    }
    // The same for a change shown before its answer (optimistic): `answered`
    // or `undone` follow when the answer lands.
    qint64 shown(quint64 sentAt, qint64 delta, std::optional<qint64> id = std::nullopt)
    {
        return add({sentAt, std::nullopt, delta, id});
    }
    // The service took the change shown at `sentAt`.
    void answered(quint64 sentAt)
    {
        if (const auto move = find(sentAt); move != m_moves.end())
            move->answeredAt = ChangeClock::tick();
    }
    // The service refused the change shown at `sentAt`: it is forgotten.
    // Gives the move that takes it back off the total shown, 0 when that
    // total was read without it.
    qint64 undone(quint64 sentAt)
    {
        const auto move = find(sentAt);
        if (move == m_moves.end())
            return 0;
        const qint64 back = counts(*move, m_shownAskedAt, m_shownIds) ? 0 : -move->delta;
        m_moves.erase(move);
        return back;
    }

    // The total of an answer asked at `askedAt` whose rows hold `ids`, with
    // the changes made that it cannot count; it becomes the total shown.
    qint64 on(qint64 total, quint64 askedAt, const QList<qint64> &ids = {})
    {
        m_shownAskedAt = askedAt;
        m_shownIds = QSet<qint64>(ids.cbegin(), ids.cend());
        // A move that an answer asked after its own answer counts, every
        // later one counts too: it is needed no more.
        m_moves.removeIf([askedAt](const Move &move) { return move.answeredAt && askedAt >= *move.answeredAt; });
        for (const Move &move : std::as_const(m_moves)) {
            if (!counts(move, m_shownAskedAt, m_shownIds))
                total += move.delta;
        }
        return total;
    }
    // The same for an answer's records, each row's id read by `idOf`.
    template<class Records, class IdOf>
    qint64 on(qint64 total, quint64 askedAt, const Records &records, IdOf idOf)
    {
        QList<qint64> ids;
        ids.reserve(records.size());
        for (const auto &record : records)
            ids.append(idOf(record));
        return on(total, askedAt, ids);
    }

private:
    struct Move {
        quint64 sentAt = 0;
        // When its answer landed; none while it is out.
        std::optional<quint64> answeredAt;
        qint64 delta = 0;
        std::optional<qint64> id;
    };

    qint64 add(const Move &move)
    {
        if (move.delta == 0)
            return 0;
        m_moves.append(move);
        return counts(move, m_shownAskedAt, m_shownIds) ? 0 : move.delta;
    }

    QList<Move>::iterator find(quint64 sentAt)
    {
        return std::find_if(m_moves.begin(), m_moves.end(), [sentAt](const Move &m) { return m.sentAt == sentAt; });
    }

    // Whether a total asked at `askedAt` with the rows `ids` counts `move`.
    static bool counts(const Move &move, quint64 askedAt, const QSet<qint64> &ids)
    {
        if (move.answeredAt && askedAt >= *move.answeredAt)
            return true;
        if (move.id && ids.contains(*move.id))
            return move.delta > 0;
        return askedAt >= move.sentAt;
    }

    QList<Move> m_moves;
    // What the total shown was read from: when it was asked, and its rows.
    quint64 m_shownAskedAt = 0;
    QSet<qint64> m_shownIds;
};

} // namespace pelm
