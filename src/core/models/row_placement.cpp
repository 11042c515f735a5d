#include "core/models/row_placement.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace pelm {

namespace {

// The rows without repeated ids, and without the ids `skip` names; the
// first of each id wins.
template<class Skip>
QList<ListRow> uniqueRowsSkipping(const QList<ListRow> &rows, Skip &&skip)
{
    QList<ListRow> unique;
    unique.reserve(rows.size());
    QSet<qint64> seen;
    for (const auto &row : rows) {
        if (skip(row.id) || seen.contains(row.id))
            continue;
        seen.insert(row.id);
        unique.append(row);
    }
    return unique;
}

} // namespace

QList<ListRow> RowPlacement::withoutRepeats(const QList<ListRow> &rows)
{
    return uniqueRowsSkipping(rows, [](qint64) { return false; });
}

void RowPlacement::notePlaced(qint64 id, ListEnd end, const QVariant &value)
{
    m_changes.insert(id, {Change::Kind::placed, ChangeClock::tick(), end, value});
}

void RowPlacement::noteRemoved(qint64 id)
{
    m_changes.insert(id, {Change::Kind::removed, ChangeClock::tick(), ListEnd::front, {}});
}

void RowPlacement::noteValued(qint64 id, const QVariant &value, bool held)
{
    auto change = m_changes.find(id);
    // A row taken out stays out, whatever is said of its value after,
    // unless it is shown again.
    if (change != m_changes.end() && change->kind == Change::Kind::removed && !held)
        return;
    // A row put in and changed since stands apart all the same.
    if (change != m_changes.end() && change->kind == Change::Kind::placed) {
        change->at = ChangeClock::tick();
        change->value = value;
        return;
    }
    m_changes.insert(id, {Change::Kind::valued, ChangeClock::tick(), ListEnd::front, value});
}

void RowPlacement::noteRestored(qint64 id)
{
    const auto change = m_changes.constFind(id);
    if (change != m_changes.cend() && change->kind == Change::Kind::removed)
        m_changes.erase(change);
}

void RowPlacement::prune(std::optional<quint64> oldestOpenAsk)
{
    if (!oldestOpenAsk) {
        m_changes.clear();
        return;
    }
    m_changes.removeIf([at = *oldestOpenAsk](const auto &change) { return change.value().at <= at; });
}

QList<ListRow> RowPlacement::withoutChangesSince(const QList<ListRow> &rows, quint64 askedAt,
                                                 const RowEditor &held) const
{
    if (m_changes.isEmpty())
        return rows;
    QList<ListRow> out;
    out.reserve(rows.size());
    for (const ListRow &row : rows) {
        const auto change = m_changes.constFind(row.id);
        if (change == m_changes.cend() || change->at <= askedAt) {
            out.append(row);
            continue;
        }
        if (change->kind != Change::Kind::valued)
            continue;
        const auto at = held.rowOf(row.id);
        out.append({row.id, at ? held.valueAt(*at) : change->value});
    }
    return out;
}

RowPlacement::Placed RowPlacement::placedSince(quint64 askedAt) const
{
    Placed placed;
    for (auto change = m_changes.cbegin(); change != m_changes.cend(); ++change) {
        if (change->kind == Change::Kind::placed && change->at > askedAt)
            placed.insert(change.key(), change->end);
    }
    return placed;
}

bool RowPlacement::changedSince(quint64 askedAt) const
{
    return std::any_of(m_changes.cbegin(), m_changes.cend(),
                       [askedAt](const Change &change) { return change.at > askedAt; });
}

bool RowPlacement::changedSince(qint64 id, quint64 askedAt) const
{
    const auto change = m_changes.constFind(id);
    return change != m_changes.cend() && change->at > askedAt;
}

bool RowPlacement::removedSince(qint64 id, quint64 askedAt) const
{
    const auto change = m_changes.constFind(id);
    return change != m_changes.cend() && change->kind == Change::Kind::removed && change->at > askedAt;
}

void RowPlacement::addPending(const ListRow &row, ListEnd end)
{
    removePending(row.id);
    m_pending.append({row, end});
}

bool RowPlacement::removePending(qint64 id)
{
    return m_pending.removeIf([id](const Pending &pending) { return pending.row.id == id; }) > 0;
}

QList<qint64> RowPlacement::pendingIds() const
{
    QList<qint64> ids;
    ids.reserve(m_pending.size());
    for (const Pending &pending : m_pending)
        ids.append(pending.row.id);
    return ids;
}

bool RowPlacement::updatePending(qint64 id, const QVariant &value)
{
    for (Pending &pending : m_pending) {
        if (pending.row.id == id) {
            pending.row.value = value;
            return true;
        }
    }
    return false;
}

RowPlacement::Placed RowPlacement::placePending(RowEditor &rows)
{
    Placed placed;
    for (const Pending &pending : std::as_const(m_pending)) {
        placed.insert(pending.row.id, pending.end);
        if (rows.rowOf(pending.row.id))
            continue;
        rows.insertAt(pending.end == ListEnd::front ? 0 : rows.rowCount(), {pending.row});
    }
    m_pending.clear();
    return placed;
}

bool RowPlacement::overlaps(const RowEditor &rows, const QList<ListRow> &fresh)
{
    if (fresh.isEmpty())
        return false;
    const auto at = rows.rowOf(fresh.last().id);
    return at && rows.statusAt(*at) == RowStatus::none;
}

// Rows that stay keep their delegates, so a refresh neither flickers nor
// loses the position.
void RowPlacement::replace(RowEditor &rows, const QList<ListRow> &fresh, int regionEnd, const Placed &placed)
{
    QHash<qint64, int> freshAt;
    for (int i = 0; i < fresh.size(); ++i)
        freshAt.insert(fresh.at(i).id, i);

    // Rows the page cannot speak of stay: the user's own on their way, and
    // rows put in since the page was asked for, lead the list, or trail it
    // when they were put last.
    const auto standsApart = [&](int row) -> std::optional<ListEnd> {
        if (rows.statusAt(row) != RowStatus::none)
            return ListEnd::front;
        const qint64 id = rows.idAt(row);
        if (freshAt.contains(id))
            return std::nullopt;
        const auto end = placed.constFind(id);
        return end == placed.cend() ? std::nullopt : std::optional<ListEnd>(*end);
    };
    int first = 0;
    for (int row = 0; row < regionEnd; ++row) {
        if (standsApart(row) != ListEnd::front)
            continue;
        if (row != first)
            rows.moveTo(row, first);
        ++first;
    }
    int end = regionEnd;
    for (int row = regionEnd - 1; row >= first; --row) {
        if (standsApart(row) != ListEnd::back)
            continue;
        if (row != end - 1)
            rows.moveTo(row, end - 1);
        --end;
    }

    // The rows that stay: those of the new page that already stand in its
    // order. Any other row goes and, if still wanted, comes back in place.
    QSet<qint64> kept;
    int last = -1;
    for (int row = first; row < end; ++row) {
        const int at = freshAt.value(rows.idAt(row), -1);
        if (at > last) {
            kept.insert(rows.idAt(row));
            last = at;
        }
    }
    for (int row = end - 1; row >= first;) {
        if (kept.contains(rows.idAt(row))) {
            --row;
            continue;
        }
        const int lastGone = row;
        while (row >= first && !kept.contains(rows.idAt(row)))
            --row;
        rows.takeAt(row + 1, lastGone);
    }

    for (int i = 0; i < fresh.size(); ++i) {
        if (kept.contains(fresh.at(i).id)) {
            if (rows.valueAt(first + i) != fresh.at(i).value)
                rows.setValueAt(first + i, fresh.at(i).value);
            continue;
        }
        QList<ListRow> run;
        int runEnd = i;
        while (runEnd < fresh.size() && !kept.contains(fresh.at(runEnd).id)) {
            run.append(fresh.at(runEnd));
            ++runEnd;
        }
        rows.insertAt(first + i, run);
        i = runEnd - 1;
    }
}

// The older rows below the page stay as they are, delegates and all.
void RowPlacement::merge(RowEditor &rows, const QList<ListRow> &fresh, const Placed &placed)
{
    QSet<qint64> freshIds;
    for (const ListRow &row : fresh)
        freshIds.insert(row.id);
    // A row of the page held further down (it moved up) goes from there.
    const int boundary = *rows.rowOf(fresh.last().id);
    for (int row = rows.rowCount() - 1; row > boundary; --row) {
        if (freshIds.contains(rows.idAt(row)))
            rows.takeAt(row, row);
    }
    replace(rows, fresh, *rows.rowOf(fresh.last().id) + 1, placed);
}

void RowPlacement::appendOlder(RowEditor &rows, const QList<ListRow> &older, const RowSectionOf &sectionOf)
{
    const QList<ListRow> fresh = uniqueRowsSkipping(older, [&rows](qint64 id) { return rows.rowOf(id).has_value(); });
    if (fresh.isEmpty())
        return;
    if (!sectionOf) {
        rows.insertAt(rows.rowCount(), fresh);
        return;
    }
    // Each run of one section goes after the last row of its section (or
    // of the sections before it).
    for (int i = 0; i < fresh.size();) {
        const int section = sectionOf(fresh.at(i).id, fresh.at(i).value);
        QList<ListRow> run;
        for (; i < fresh.size() && sectionOf(fresh.at(i).id, fresh.at(i).value) == section; ++i)
            run.append(fresh.at(i));
        int at = rows.rowCount();
        while (at > 0 && sectionOf(rows.idAt(at - 1), rows.valueAt(at - 1)) > section)
            --at;
        rows.insertAt(at, run);
    }
}

// Each row goes above the first row of the service's with a lower id, past
// the user's own rows on their way.
void RowPlacement::placeByIds(RowEditor &rows, QList<ListRow> fresh)
{
    std::stable_sort(fresh.begin(), fresh.end(), [](const ListRow &a, const ListRow &b) { return a.id > b.id; });
    QList<std::pair<int, QList<ListRow>>> runs;
    int at = 0;
    for (const ListRow &row : fresh) {
        while (at < rows.rowCount() && (rows.statusAt(at) != RowStatus::none || rows.idAt(at) > row.id))
            ++at;
        if (runs.isEmpty() || runs.last().first != at)
            runs.emplaceBack(at, QList<ListRow>());
        runs.last().second.append(row);
    }
    // From the back, so that the places found stay true.
    for (auto run = runs.crbegin(); run != runs.crend(); ++run)
        rows.insertAt(run->first, run->second);
}

} // namespace pelm
