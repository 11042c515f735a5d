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
// the move is added to its total. The rows of an answer say more where they
// can: an item taken out that its rows still hold was not taken out yet
// when they were read, and one put in that they hold was counted.
class CountMoves {
public:
    // The moment a change's request goes out: keep it for `landed`.
    static quint64 sent() { return ChangeClock::tick(); }

    // The change sent at `sentAt` was made: `delta` on the total, for the
    // item `id` when there is one. Gives the move for the total shown now,
    // 0 when the answer it came from counts the change already.
    qint64 landed(quint64 sentAt, qint64 delta, std::optional<qint64> id = std::nullopt)
    {
        if (delta == 0)
            return 0;
        const Move move{sentAt, delta, id};
        m_moves.append(move);
        return counts(move, m_shownAskedAt, m_shownIds) ? 0 : delta;
    }

    // The change sent at `sentAt`, shown before its answer, was refused: it
    // is forgotten. Gives the move that takes it back off the total shown,
    // 0 when that total was read without it.
    qint64 undone(quint64 sentAt)
    {
        const auto move = std::find_if(m_moves.cbegin(), m_moves.cend(),
                                       [sentAt](const Move &m) { return m.sentAt == sentAt; });
        if (move == m_moves.cend())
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
        // A move this answer counts, every later one counts too: only an
        // answer asked before it could still need it.
        m_moves.removeIf([this](const Move &move) { return counts(move, m_shownAskedAt, m_shownIds); });
        for (const Move &move : std::as_const(m_moves))
            total += move.delta;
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
        qint64 delta = 0;
        std::optional<qint64> id;
    };

    static bool counts(const Move &move, quint64 askedAt, const QSet<qint64> &ids)
    {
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
