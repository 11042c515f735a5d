#pragma once

#include "core/models/count_moves.h"
#include "core/models/paged_list_model.h"

#include <QHash>
#include <QtGlobal>

#include <algorithm>
#include <optional>
#include <utility>

namespace pelm {

// A count that records carry (a post's comments, a reel's, a community's
// members, an album's photos) as the user's own moves change it: the rule of
// CountMoves, with the record in place of a list's total.
//
// Whoever holds such a record keeps one of these for the count: every record
// it takes from an answer passes `on`, with the moment that answer's request
// went out, and every move that lands passes `landed`. A move then counts
// once whichever answer brings the record: one asked before the move's
// request went out gets it added, one asked after (or while it was out)
// counts it already.
//
//   CountedRecord<Photo> m_comments{&Photo::commentsCount, maxComments};
//   setState(m_comments.on(answer, askedAt));             // an answer
//   shown = m_comments.moved(shown, m_comments.landed(sentAt, 1));
//
// CountedRecord holds one record (a page's controller), CountedRecords many
// by id (a cache, a list).
//
// `Count` is the member's type: an integer, or an optional one whose absence
// (the service did not say) no move changes. Counts a move reaches stay
// within 0 and `ceiling`, whatever the service sent; a count no move reaches
// is shown as the service sent it.

// Where a record keeps the count, and how far a move takes it.
template<class Record, class Count = qint64>
class RecordCountField {
public:
    RecordCountField(Count Record::*count, qint64 ceiling) : m_count(count), m_ceiling(ceiling) {}

    // `record` with its count moved by `move`; nothing moves an absent count.
    Record moved(Record record, qint64 move) const
    {
        const std::optional<qint64> count = record.*m_count;
        if (count && move != 0)
            record.*m_count = bounded(bounded(*count) + std::clamp(move, -m_ceiling, m_ceiling));
        return record;
    }

protected:
    // `record` of an answer asked at `askedAt`, with what `moves` say it
    // cannot count; it becomes what they count from.
    Record counted(CountMoves &moves, Record record, quint64 askedAt) const
    {
        const std::optional<qint64> count = record.*m_count;
        const qint64 total = moves.on(count.value_or(0), askedAt);
        return count ? moved(std::move(record), total - *count) : record;
    }

private:
    qint64 bounded(qint64 count) const { return std::clamp<qint64>(count, 0, m_ceiling); }

    Count Record::*m_count;
    qint64 m_ceiling;
};

// One record's count, for a holder of that one record (a page's controller).
template<class Record, class Count = qint64>
class CountedRecord : public RecordCountField<Record, Count> {
public:
    using RecordCountField<Record, Count>::RecordCountField;

    // `record` as an answer asked at `askedAt` (ChangeClock, when its request
    // went out) brings it: its count with the moves made that the answer
    // cannot count. It becomes the record shown.
    Record on(Record record, quint64 askedAt) { return this->counted(m_moves, std::move(record), askedAt); }

    // The change that went out at `sentAt` (CountMoves::sent) moved the
    // count by `delta`, as its answer says; kept for answers asked before,
    // also while no record is held. Gives the move for the record shown, 0
    // when the answer it was read from counts the change.
    qint64 landed(quint64 sentAt, qint64 delta) { return m_moves.landed(sentAt, delta); }

private:
    CountMoves m_moves;
};

// The same for a holder of many records of a kind (a cache, a list), each
// counted on its own by its id.
template<class Record, class Count = qint64>
class CountedRecords : public RecordCountField<Record, Count> {
public:
    using RecordCountField<Record, Count>::RecordCountField;

    // `record` as an answer asked at `askedAt` brings it; it becomes the
    // record shown under its id.
    Record on(Record record, quint64 askedAt)
    {
        const qint64 id = record.id;
        return this->counted(m_moves[id], std::move(record), askedAt);
    }

    // The records of a page that `list` asked for at `listAskedAt`, before
    // they land there: each through `on` with the moment its own request
    // went out (`askedAtOf(record)`: a page may be made of several), but for
    // the rows the list keeps as they are (changed there since it asked),
    // which stay the records shown.
    template<class Records, class AskedAtOf>
    void onPage(Records &records, quint64 listAskedAt, const PagedListModel &list, AskedAtOf askedAtOf)
    {
        for (Record &record : records) {
            if (!list.changedSince(record.id, listAskedAt))
                record = on(std::move(record), askedAtOf(record));
        }
    }

    // As CountedRecord::landed, for the record `id`.
    qint64 landed(qint64 id, quint64 sentAt, qint64 delta) { return m_moves[id].landed(sentAt, delta); }

    // No record of `id` is held any more: one that comes again starts
    // afresh, from whatever answer brings it.
    void forget(qint64 id) { m_moves.remove(id); }
    // How many records are remembered.
    qsizetype size() const { return m_moves.size(); }

private:
    QHash<qint64, CountMoves> m_moves;
};

} // namespace pelm
