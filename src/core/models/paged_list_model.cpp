#include "core/models/paged_list_model.h"

#include "core/network/error_text.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace pelm {

namespace {

// The rows without repeated ids, and without the ids in `present`; the
// first of each id wins.
QList<PagedListModel::Row> withoutRepeats(const QList<PagedListModel::Row> &rows, const QHash<qint64, int> &present = {})
{
    QList<PagedListModel::Row> unique;
    unique.reserve(rows.size());
    QSet<qint64> seen;
    for (const auto &row : rows) {
        if (present.contains(row.id) || seen.contains(row.id))
            continue;
        seen.insert(row.id);
        unique.append(row);
    }
    return unique;
}

} // namespace

// Everything the view binds to, to tell whether stateChanged is due.
struct PagedListModel::State {
    bool loading;
    bool refreshing;
    bool loadingMore;
    bool atEnd;
    bool empty;
    bool loaded;
    int count;
    QString errorText;
    QString loadMoreErrorText;

    bool operator==(const State &) const = default;
};

PagedListModel::PagedListModel(QObject *parent)
    : QAbstractListModel(parent)
{
    m_roleNames.insert(IdRole, QByteArrayLiteral("id"));
    m_roleNames.insert(ItemRole, QByteArrayLiteral("item"));
    m_readers.insert(ItemRole, [](qint64, const QVariant &value) { return value; });
}

int PagedListModel::addRole(const QByteArray &name, RoleReader reader)
{
    int role = m_roleNames.key(name, -1);
    if (role == IdRole)
        return role;
    if (role < 0) {
        role = FirstFeatureRole;
        while (m_roleNames.contains(role))
            ++role;
        m_roleNames.insert(role, name);
    }
    m_readers.insert(role, std::move(reader));
    return role;
}

int PagedListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant PagedListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.parent().isValid() || index.row() >= m_ids.size())
        return {};
    const qint64 id = m_ids.at(index.row());
    if (role == IdRole)
        return id;
    const auto reader = m_readers.constFind(role);
    if (reader == m_readers.cend() || !*reader)
        return {};
    const auto value = m_values.constFind(id);
    return (*reader)(id, value == m_values.cend() ? QVariant() : *value);
}

QHash<int, QByteArray> PagedListModel::roleNames() const
{
    return m_roleNames;
}

bool PagedListModel::canFetchMore(const QModelIndex &parent) const
{
    // A view asks when it creates the last row's delegate, so after a failed
    // next page it asks again on the next scroll to the end, not at once.
    return !parent.isValid() && m_autoFetch && mayLoadMore();
}

void PagedListModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        loadMore();
}

bool PagedListModel::empty() const
{
    return m_loaded && m_ids.isEmpty() && m_activity != Activity::firstLoad && m_errorText.isEmpty();
}

void PagedListModel::setAutoFetch(bool on)
{
    if (m_autoFetch == on)
        return;
    m_autoFetch = on;
    emit autoFetchChanged();
}

std::optional<int> PagedListModel::rowOf(qint64 id) const
{
    const auto row = m_rows.constFind(id);
    if (row == m_rows.cend())
        return std::nullopt;
    return *row;
}

void PagedListModel::refresh()
{
    const State before = state();
    // With rows, or with the empty state on screen, the list stays while
    // page 1 loads again; otherwise the placeholders show.
    const bool showsContent = m_loaded && (!m_ids.isEmpty() || m_errorText.isEmpty());
    ++m_generation;
    m_activity = showsContent ? Activity::refresh : Activity::firstLoad;
    m_errorText.clear();
    m_loadMoreErrorText.clear();
    announce(before);
    emit pageRequested(m_generation, 1);
}

void PagedListModel::refreshLater()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_generation == 0)
                refresh();
        },
        Qt::QueuedConnection);
}

void PagedListModel::retry()
{
    refresh();
}

void PagedListModel::loadMore()
{
    if (!mayLoadMore())
        return;
    const State before = state();
    m_activity = Activity::nextPage;
    m_loadMoreErrorText.clear();
    announce(before);
    emit pageRequested(m_generation, m_pages + 1);
}

bool PagedListModel::applyPage(quint64 generation, const QList<Row> &rows, bool hasMore)
{
    if (!accepts(generation))
        return false;
    const State before = state();
    const Activity finished = m_activity;
    // Idle before the rows land, so that a view reacting to them may ask
    // for the next page at once.
    m_activity = Activity::none;
    m_atEnd = !hasMore;
    if (finished == Activity::nextPage) {
        ++m_pages;
        appendRows(rows);
    } else {
        m_pages = 1;
        m_loaded = true;
        m_errorText.clear();
        replaceRows(rows);
    }
    announce(before);
    return true;
}

bool PagedListModel::fail(quint64 generation, std::exception_ptr error)
{
    if (!accepts(generation))
        return false;
    failWith(pelm::errorText(error));
    return true;
}

bool PagedListModel::fail(quint64 generation, const QString &message)
{
    if (!accepts(generation))
        return false;
    failWith(pelm::errorText(message));
    return true;
}

void PagedListModel::failWith(const QString &text)
{
    const State before = state();
    if (m_activity == Activity::nextPage)
        m_loadMoreErrorText = text;
    else
        m_errorText = text;
    m_activity = Activity::none;
    announce(before);
}

void PagedListModel::prepend(const Row &row)
{
    const State before = state();
    if (const auto at = rowOf(row.id)) {
        if (*at > 0) {
            beginMoveRows({}, *at, *at, {}, 0);
            m_ids.move(*at, 0);
            reindexFrom(0);
            endMoveRows();
        }
        update(row.id, row.value);
    } else {
        beginInsertRows({}, 0, 0);
        m_ids.prepend(row.id);
        m_values.insert(row.id, row.value);
        reindexFrom(0);
        endInsertRows();
    }
    announce(before);
}

void PagedListModel::append(const Row &row)
{
    const State before = state();
    const int last = count() - 1;
    if (const auto at = rowOf(row.id)) {
        if (*at < last) {
            // Qt counts the destination before the move: one past the end.
            beginMoveRows({}, *at, *at, {}, count());
            m_ids.move(*at, last);
            reindexFrom(*at);
            endMoveRows();
        }
        update(row.id, row.value);
    } else {
        beginInsertRows({}, last + 1, last + 1);
        m_ids.append(row.id);
        m_values.insert(row.id, row.value);
        reindexFrom(last + 1);
        endInsertRows();
    }
    announce(before);
}

bool PagedListModel::remove(qint64 id)
{
    const auto at = rowOf(id);
    if (!at)
        return false;
    const State before = state();
    takeRows(*at, *at);
    announce(before);
    return true;
}

bool PagedListModel::update(qint64 id, const QVariant &value, const QList<int> &roles)
{
    if (!contains(id))
        return false;
    m_values.insert(id, value);
    itemChanged(id, roles);
    return true;
}

void PagedListModel::itemChanged(qint64 id, const QList<int> &roles)
{
    if (const auto at = rowOf(id)) {
        const QModelIndex changed = index(*at);
        emit dataChanged(changed, changed, changedRoles(roles));
    }
}

void PagedListModel::clear()
{
    const State before = state();
    ++m_generation;
    m_pages = 0;
    m_activity = Activity::none;
    m_loaded = false;
    m_atEnd = false;
    m_errorText.clear();
    m_loadMoreErrorText.clear();
    if (!m_ids.isEmpty())
        takeRows(0, int(m_ids.size()) - 1);
    announce(before);
}

PagedListModel::State PagedListModel::state() const
{
    return {loading(), refreshing(), loadingMore(), atEnd(), empty(), m_loaded, count(), m_errorText, m_loadMoreErrorText};
}

void PagedListModel::announce(const State &before)
{
    if (!(state() == before))
        emit stateChanged();
}

bool PagedListModel::accepts(quint64 generation) const
{
    return generation == m_generation && m_activity != Activity::none;
}

bool PagedListModel::mayLoadMore() const
{
    return m_loaded && !m_atEnd && m_activity == Activity::none;
}

// Page 1 replaces the list in place: rows that stay keep their delegates,
// so a refresh neither flickers nor loses the position.
void PagedListModel::replaceRows(const QList<Row> &rows)
{
    const QList<Row> fresh = withoutRepeats(rows);
    QHash<qint64, int> freshAt;
    for (int i = 0; i < fresh.size(); ++i)
        freshAt.insert(fresh.at(i).id, i);

    // The rows that stay: those of the new list that already stand in its
    // order. Any other row goes and, if still wanted, comes back in place.
    QSet<qint64> kept;
    int last = -1;
    for (qint64 id : std::as_const(m_ids)) {
        const int at = freshAt.value(id, -1);
        if (at > last) {
            kept.insert(id);
            last = at;
        }
    }
    for (int row = int(m_ids.size()) - 1; row >= 0;) {
        if (kept.contains(m_ids.at(row))) {
            --row;
            continue;
        }
        const int lastGone = row;
        while (row >= 0 && !kept.contains(m_ids.at(row)))
            --row;
        takeRows(row + 1, lastGone);
    }

    for (int i = 0; i < fresh.size(); ++i) {
        if (kept.contains(fresh.at(i).id)) {
            const qint64 id = fresh.at(i).id;
            if (m_values.value(id) != fresh.at(i).value)
                update(id, fresh.at(i).value);
            continue;
        }
        int end = i;
        while (end + 1 < fresh.size() && !kept.contains(fresh.at(end + 1).id))
            ++end;
        beginInsertRows({}, i, end);
        for (int j = i; j <= end; ++j) {
            m_ids.insert(j, fresh.at(j).id);
            m_values.insert(fresh.at(j).id, fresh.at(j).value);
        }
        reindexFrom(i);
        endInsertRows();
        i = end;
    }
}

void PagedListModel::appendRows(const QList<Row> &rows)
{
    const QList<Row> fresh = withoutRepeats(rows, m_rows);
    if (fresh.isEmpty())
        return;
    const int first = count();
    beginInsertRows({}, first, first + int(fresh.size()) - 1);
    for (const auto &row : fresh) {
        m_ids.append(row.id);
        m_values.insert(row.id, row.value);
    }
    reindexFrom(first);
    endInsertRows();
}

void PagedListModel::takeRows(int first, int last)
{
    beginRemoveRows({}, first, last);
    for (int row = first; row <= last; ++row) {
        m_rows.remove(m_ids.at(row));
        m_values.remove(m_ids.at(row));
    }
    m_ids.remove(first, last - first + 1);
    reindexFrom(first);
    endRemoveRows();
}

void PagedListModel::reindexFrom(int row)
{
    for (int i = row; i < m_ids.size(); ++i)
        m_rows.insert(m_ids.at(i), i);
}

QList<int> PagedListModel::changedRoles(const QList<int> &roles) const
{
    if (!roles.isEmpty())
        return roles;
    // The id of a row never changes; everything else may.
    QList<int> all = m_readers.keys();
    std::sort(all.begin(), all.end());
    return all;
}

} // namespace pelm
