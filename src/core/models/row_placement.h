#pragma once

#include "core/models/change_clock.h"
#include "core/models/list_cursor.h"

#include <QHash>
#include <QList>
#include <QVariant>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace pelm {

// One row of a list: its id and its value (a record, or nothing for a list
// that reads its records from a cache by id).
struct ListRow {
    qint64 id = 0;
    QVariant value;
};

// The two ends of a list held newest first: the front (row 0) is the newest.
enum class ListEnd { front, back };

// Numbers the section a row falls into (people, then communities, then
// posts), in display order.
using RowSectionOf = std::function<int(qint64 id, const QVariant &value)>;

// The rows the placement rules work on, and the only edits they make: the
// list's owner carries each out (and tells its views). Rows are put in as
// the service's, never as the user's own on their way.
class RowEditor {
public:
    virtual int rowCount() const = 0;
    virtual qint64 idAt(int row) const = 0;
    virtual RowStatus statusAt(int row) const = 0;
    virtual const QVariant &valueAt(int row) const = 0;
    virtual std::optional<int> rowOf(qint64 id) const = 0;

    virtual void insertAt(int at, const QList<ListRow> &rows) = 0;
    // Drops the rows `first` to `last`, both included.
    virtual void takeAt(int first, int last) = 0;
    // `to` is where the row stands afterwards.
    virtual void moveTo(int from, int to) = 0;
    virtual void setValueAt(int row, const QVariant &value) = 0;

protected:
    ~RowEditor() = default;
};

// Where the rows of an answer go among the rows a list holds. Edits are
// kept few: a row that stays keeps its place (and its delegate), and rows
// that land together go in at once.
//
// It also keeps what the owner changed in the list (a row put in, taken out
// or given a new value) at which moment (ChangeClock), for as long as a load
// asked before may still answer: that answer cannot know of the change, and
// is made to leave it standing.
class RowPlacement {
public:
    // Rows put in at either end, by id, with the end each stands at.
    using Placed = QHash<qint64, ListEnd>;

    // The rows without repeated ids; the first of each id wins.
    static QList<ListRow> withoutRepeats(const QList<ListRow> &rows);

    // The owner put a row in at `end` (or moved it there).
    void notePlaced(qint64 id, ListEnd end, const QVariant &value);
    // The owner took the row out.
    void noteRemoved(qint64 id);
    // The owner gave the row a new value where it stands; `held` says the
    // list holds it now (a row taken out and shown again since).
    void noteValued(qint64 id, const QVariant &value, bool held);
    // A removal the service refused: the row is back, as the service has it.
    void noteRestored(qint64 id);
    // Forgets the changes no load on its way was asked before: every one at
    // or before `oldestOpenAsk`, and every one when no load is on its way.
    void prune(std::optional<quint64> oldestOpenAsk);
    // Forgets every change (the list's basis changed).
    void forgetChanges() { m_changes.clear(); }

    // The rows of an answer asked at `askedAt` without what the owner changed
    // since: no row it took out, none it put in (which stands apart, where
    // it was put), and a row it gave a new value keeps that value.
    QList<ListRow> withoutChangesSince(const QList<ListRow> &rows, quint64 askedAt, const RowEditor &held) const;
    // The rows put in since `askedAt`, for `replace`.
    Placed placedSince(quint64 askedAt) const;
    // Whether anything changed since `askedAt`, or the row of `id` did, or
    // was taken out since.
    bool changedSince(quint64 askedAt) const;
    bool changedSince(qint64 id, quint64 askedAt) const;
    bool removedSince(qint64 id, quint64 askedAt) const;

    // A row put in while the list was never loaded (its first load on its
    // way or failed): nothing shows it until a first page lands, which it
    // then joins at its end.
    void addPending(const ListRow &row, ListEnd end);
    bool removePending(qint64 id);
    bool updatePending(qint64 id, const QVariant &value);
    bool hasPending() const { return !m_pending.isEmpty(); }
    QList<qint64> pendingIds() const;
    void forgetPending() { m_pending.clear(); }
    // Puts the pending rows into `rows` at their ends, the latest put first
    // at the top, and forgets them; gives where each went, for `replace`
    // to keep them there unless the page holds them.
    Placed placePending(RowEditor &rows);

    // Whether a first page overlaps the rows held: its oldest row is held
    // as the service's.
    static bool overlaps(const RowEditor &rows, const QList<ListRow> &fresh);
    // A first page replaces the rows above `regionEnd` in place; those
    // below it stay as they are, and so do the user's own rows on their way
    // and the rows `placed` names (at their ends). `fresh` holds no repeats.
    static void replace(RowEditor &rows, const QList<ListRow> &fresh, int regionEnd, const Placed &placed);
    // A first page that overlaps the rows held stands in for them down to
    // its oldest row; the older rows below stay.
    static void merge(RowEditor &rows, const QList<ListRow> &fresh, const Placed &placed);
    // An older page goes in at the back without the ids already held, each
    // row at the end of its section when `sectionOf` is given.
    static void appendOlder(RowEditor &rows, const QList<ListRow> &older, const RowSectionOf &sectionOf);
    // Rows the list does not hold go in by their ids, below the user's own
    // rows on their way and any newer row.
    static void placeByIds(RowEditor &rows, QList<ListRow> fresh);

private:
    struct Change {
        enum class Kind { placed, removed, valued };
        Kind kind = Kind::valued;
        quint64 at = 0;
        ListEnd end = ListEnd::front;
        QVariant value;
    };
    struct Pending {
        ListRow row;
        ListEnd end = ListEnd::front;
    };

    // The latest change of each row.
    QHash<qint64, Change> m_changes;
    // In the order they were put in.
    QList<Pending> m_pending;
};

} // namespace pelm
