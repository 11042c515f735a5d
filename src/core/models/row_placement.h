#pragma once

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
class RowPlacement {
public:
    // The rows without repeated ids; the first of each id wins.
    static QList<ListRow> withoutRepeats(const QList<ListRow> &rows);

    // The owner put a row in at `end` while a first page was on its way:
    // the page, asked for before, cannot speak of it and leaves it there.
    void notePlaced(qint64 id, ListEnd end) { m_placedWhileLoading.insert(id, end); }
    // The first page arrived, failed or was superseded.
    void forgetPlaced() { m_placedWhileLoading.clear(); }

    // Whether a first page overlaps the rows held: its oldest row is held
    // as the service's.
    static bool overlaps(const RowEditor &rows, const QList<ListRow> &fresh);
    // A first page replaces the rows above `regionEnd` in place; those
    // below it stay as they are. `fresh` holds no repeats.
    void replace(RowEditor &rows, const QList<ListRow> &fresh, int regionEnd) const;
    // A first page that overlaps the rows held stands in for them down to
    // its oldest row; the older rows below stay.
    void merge(RowEditor &rows, const QList<ListRow> &fresh) const;
    // An older page goes in at the back without the ids already held, each
    // row at the end of its section when `sectionOf` is given.
    static void appendOlder(RowEditor &rows, const QList<ListRow> &older, const RowSectionOf &sectionOf);
    // Rows the list does not hold go in by their ids, below the user's own
    // rows on their way and any newer row.
    static void placeByIds(RowEditor &rows, QList<ListRow> fresh);

private:
    QHash<qint64, ListEnd> m_placedWhileLoading;
};

} // namespace pelm
