/*
 * Holds the rows of a paged list for Qt views and tracks how its loading stands. Requests leave
 * through loadRequested with a generation and a cursor, and the owner answers through applyPage,
 * fail, applyNewer or failNewer, which drop what is no longer awaited. RowPlacement decides where
 * answered rows go and edits the list through an Editor, down to insertRows, takeRows, moveRow and
 * setValue. These keep m_rows and m_orderOf in step, so an id leads to its row without a scan.
 * Operations that alter the bound state take a State first and later call announce, which compares
 * the two.
 */
#include "core/models/paged_list_model.h"

#include "core/models/change_clock.h"
#include "core/network/error_text.h"

#include <algorithm>
#include <utility>

namespace pelm {

namespace {

// The room between the orders of neighbouring rows: rows added between two
// others take orders inside it, and only when a gap is used up are the
// orders spread out again.
constexpr qint64 kOrderStep = qint64(1) << 20;

} // namespace

// Lends the private row edits to RowPlacement. Since it forwards to the model's own methods,
// placement changes keep m_orderOf right and reach the views like any other edit. It holds a bare
// reference, so it is made on the stack for the length of one call.
class PagedListModel::Editor final : public RowEditor {
public:
    explicit Editor(PagedListModel &model)
        : m_model(model)
    {
    }

    int rowCount() const override { return m_model.count(); }
    qint64 idAt(int row) const override { return m_model.m_rows.at(row).id; }
    RowStatus statusAt(int row) const override { return m_model.m_rows.at(row).status; }
    // The reference points into m_rows, so it must not be kept across an edit of the list.
    const QVariant &valueAt(int row) const override { return m_model.valueAt(row); }
    std::optional<int> rowOf(qint64 id) const override { return m_model.rowOf(id); }

    void insertAt(int at, const QList<ListRow> &rows) override { m_model.insertRows(at, rows); }
    void takeAt(int first, int last) override { m_model.takeRows(first, last); }
    void moveTo(int from, int to) override { m_model.moveRow(from, to); }
    void setValueAt(int row, const QVariant &value) override { m_model.setValue(row, value); }

private:
    PagedListModel &m_model;
};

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
    int errorStatus;
    QString loadMoreErrorText;

    bool operator==(const State &) const = default;
};

PagedListModel::PagedListModel(QObject *parent)
    : QAbstractListModel(parent)
{
    // IdRole and StatusRole get a name but no reader: data() answers them itself, and
    // changedRoles(), which lists the readers, leaves them out.
    m_roleNames.insert(IdRole, QByteArrayLiteral("id"));
    m_roleNames.insert(ItemRole, QByteArrayLiteral("item"));
    m_roleNames.insert(StatusRole, QByteArrayLiteral("status"));
    m_readers.insert(ItemRole, [](qint64, const QVariant &value) { return value; });
}

PagedListModel::~PagedListModel() = default;

int PagedListModel::addRole(const QByteArray &name, RoleReader reader)
{
    // The lookup goes from name to number, so a known name keeps its role. "id" and "status"
    // return here with the given reader unused, as data() never consults one for them.
    int role = m_roleNames.key(name, -1);
    if (role == IdRole || role == StatusRole)
        return role;
    if (role < 0) {
        // A new name takes the first free number: the first feature role is Qt::UserRole + 4, the
        // next Qt::UserRole + 5.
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
    // The list is flat, so a valid parent, which would be a row, has no children.
    return parent.isValid() ? 0 : count();
}

QVariant PagedListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.parent().isValid() || index.row() >= m_rows.size())
        return {};
    const Entry &entry = m_rows.at(index.row());
    if (role == IdRole)
        return entry.id;
    if (role == StatusRole)
        return int(entry.status);
    // A role without a reader, or with an empty std::function, gives an invalid QVariant; calling
    // an empty function would throw.
    const auto reader = m_readers.constFind(role);
    if (reader == m_readers.cend() || !*reader)
        return {};
    return (*reader)(entry.id, entry.value);
}

QHash<int, QByteArray> PagedListModel::roleNames() const
{
    return m_roleNames;
}

QString PagedListModel::errorText() const
{
    return m_error ? pelm::errorText(m_error->message) : QString();
}

int PagedListModel::errorStatus() const
{
    return m_error ? m_error->statusCode.value_or(0) : 0;
}

QString PagedListModel::loadMoreErrorText() const
{
    return m_loadMoreError ? pelm::errorText(m_loadMoreError->message) : QString();
}

bool PagedListModel::empty() const
{
    // A refresh under way does not count against being empty, so the empty state stays on screen
    // while the first page loads again. A failed load does count, leaving the view to show the
    // error instead.
    return m_loaded && m_rows.isEmpty() && m_activity != Activity::firstLoad && !m_error;
}

void PagedListModel::setPagingDistance(qreal distance)
{
    if (m_paging.setDistance(distance))
        emit pagingDistanceChanged();
}

QList<qint64> PagedListModel::ids() const
{
    QList<qint64> ids;
    ids.reserve(m_rows.size());
    for (const Entry &entry : m_rows)
        ids.append(entry.id);
    return ids;
}

std::optional<int> PagedListModel::rowOf(qint64 id) const
{
    // Finds a row in two steps: the hash gives the id's order, then a binary search finds that
    // order in m_rows. With orders -1048576, 0 and 1048576, an id of order 0 is at row 1. This
    // needs m_rows strictly rising by order and m_orderOf holding exactly the ids in the list.
    const auto order = m_orderOf.constFind(id);
    if (order == m_orderOf.cend())
        return std::nullopt;
    const auto at = std::lower_bound(m_rows.cbegin(), m_rows.cend(), *order,
                                     [](const Entry &entry, qint64 wanted) { return entry.order < wanted; });
    return int(at - m_rows.cbegin());
}

QVariant PagedListModel::value(qint64 id) const
{
    const auto row = rowOf(id);
    return row ? m_rows.at(*row).value : QVariant();
}

RowStatus PagedListModel::status(qint64 id) const
{
    const auto row = rowOf(id);
    return row ? m_rows.at(*row).status : RowStatus::none;
}

void PagedListModel::refresh()
{
    const State before = state();
    // With rows, or with the empty state on screen, the list stays while
    // the first page loads again; otherwise the placeholders show.
    const bool showsContent = m_loaded && (!m_rows.isEmpty() || !m_error);
    // From here accepts() refuses answers asked under the earlier number. The activity and the ask
    // time are set before the signal goes out, so an owner that answers from inside loadRequested
    // is accepted as well.
    ++m_generation;
    m_activity = showsContent ? Activity::refresh : Activity::firstLoad;
    m_newerGeneration.reset();
    m_error.reset();
    m_loadMoreError.reset();
    m_paging.arm();
    m_askedAt = ChangeClock::now();
    m_placement.prune(m_askedAt);
    announce(before);
    emit loadRequested(m_generation, cursorFor(ListCursor::Kind::first));
}

void PagedListModel::refreshLater()
{
    // With this as the context object, Qt drops the queued call if the model is destroyed before
    // the event loop reaches it.
    QMetaObject::invokeMethod(this, [this] { refreshIfUnasked(); }, Qt::QueuedConnection);
}

void PagedListModel::refreshIfUnasked()
{
    // The generation is 0 only until the first refresh, startEmpty, wipe or clear, so a queued
    // call after any of these asks for nothing.
    if (m_generation == 0)
        refresh();
}

void PagedListModel::startEmpty()
{
    const State before = state();
    // A generation of its own: nothing asked under an earlier one lands,
    // and the list no longer waits for its first page.
    ++m_generation;
    m_activity = Activity::none;
    m_newerGeneration.reset();
    m_loaded = true;
    m_atEnd = true;
    m_error.reset();
    m_loadMoreError.reset();
    // The waiting rows are placed after m_loaded is set, so a listener that reacts to them already
    // finds a loaded list and its own prepend goes straight in.
    Editor editor(*this);
    placeWaiting(editor);
    announce(before);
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
    m_activity = Activity::older;
    // A list that moves on forgets its failures: each new one is told anew.
    m_error.reset();
    m_loadMoreError.reset();
    m_askedAt = ChangeClock::now();
    announce(before);
    emit loadRequested(m_generation, cursorFor(ListCursor::Kind::older));
}

void PagedListModel::scrolled(qreal distance)
{
    // The trigger decides whether the distance calls for a page; loadMore still checks that one
    // may be asked for, so frequent scroll reports start no second load.
    if (m_paging.scrolled(distance))
        loadMore();
}

std::optional<ListCursor> PagedListModel::loadNewer()
{
    if (!m_loaded || m_activity == Activity::firstLoad || m_activity == Activity::refresh || m_newerGeneration)
        return std::nullopt;
    // Marked before the signal, so that an immediate answer finds its load awaited. The newer load
    // has its own generation and ask time because an older page may be on its way beside it.
    m_newerGeneration = m_generation;
    m_newerAskedAt = ChangeClock::now();
    const ListCursor cursor = cursorFor(ListCursor::Kind::newer);
    emit loadRequested(m_generation, cursor);
    return cursor;
}

bool PagedListModel::applyPage(quint64 generation, const QList<Row> &rows, bool hasMore)
{
    // Checked before anything is touched: a dropped page leaves rows, cursors and failures as they
    // were.
    if (!accepts(generation))
        return false;
    const State before = state();
    const Activity finished = m_activity;
    // Idle before the rows land, so that a view reacting to them may ask
    // for the next page at once.
    m_activity = Activity::none;
    Editor editor(*this);
    if (finished == Activity::older) {
        ++m_pages;
        m_atEnd = !hasMore;
        m_paging.arm();
        // The oldest id is taken from the whole answer, including rows left out below because the
        // owner changed them. Otherwise the next older page would start too high and bring them
        // again.
        reachOlder(rows);
        RowPlacement::appendOlder(editor, m_placement.withoutChangesSince(rows, m_askedAt, editor), m_sectionOf);
    } else {
        m_loaded = true;
        m_error.reset();
        // Rows put in while the list was never loaded join the first page
        // to land where they were put, unless it holds them.
        const RowPlacement::Placed pending = placeWaiting(editor);
        // Two lists are kept: `answered` is what the service gave and moves the cursors, `fresh`
        // leaves out the rows the owner changed since the page was asked and is what goes into the
        // list.
        const QList<Row> answered = RowPlacement::withoutRepeats(rows);
        const QList<Row> fresh = m_placement.withoutChangesSince(answered, m_askedAt, editor);
        // Rows the owner placed while the page was on its way are handed to the placement together
        // with those that waited; for an id in both, the waiting row's entry wins.
        RowPlacement::Placed placed = m_placement.placedSince(m_askedAt);
        for (auto row = pending.cbegin(); row != pending.cend(); ++row)
            placed.insert(row.key(), row.value());
        // Must be worked out while the old rows are still held, as the edits below change what the
        // page would overlap with.
        const bool merges = m_refreshMerges && RowPlacement::overlaps(editor, fresh);
        reachNewer(answered);
        // When merging, m_oldestId stays, since the rows below the page are still held. With rows
        // 50 to 21 held and a page of 52 to 33, older paging goes on from 21; taking the page's 33
        // would ask for held rows again.
        if (merges) {
            RowPlacement::merge(editor, fresh, placed);
            // Older rows held below the page stay, and with them what is
            // known of the end; a page that reaches the end says so.
            m_pages = std::max(m_pages, 1);
            if (!hasMore)
                m_atEnd = true;
        } else {
            m_pages = 1;
            m_atEnd = !hasMore;
            // The older rows go with the replacement, so the oldest id starts over from this page.
            // The newest id is not reset and can only rise.
            m_oldestId.reset();
            reachOlder(answered);
            RowPlacement::replace(editor, fresh, count(), placed);
        }
    }
    pruneChanges();
    announce(before);
    return true;
}

bool PagedListModel::fail(quint64 generation, std::exception_ptr error, const QString &fallback)
{
    if (!accepts(generation))
        return false;
    ApiException failure = ApiException::fromFailure(error, fallback);
    // The wording is settled here, where the fallback is known; the rest of the exception is kept,
    // so errorStatus can still read its status code.
    failure.message = pelm::errorText(failure.message, fallback);
    failWith(std::move(failure));
    return true;
}

bool PagedListModel::fail(quint64 generation, const QString &message)
{
    if (!accepts(generation))
        return false;
    failWith(ApiException(pelm::errorText(message)));
    return true;
}

void PagedListModel::failWith(ApiException error)
{
    const State before = state();
    // The activity tells which load failed, so it must be read before it is reset. A failed older
    // page also disarms the paging trigger, or a view resting near the end would ask again at
    // once.
    if (m_activity == Activity::older) {
        m_loadMoreError = std::move(error);
        m_paging.disarm();
    } else {
        m_error = std::move(error);
    }
    m_activity = Activity::none;
    pruneChanges();
    announce(before);
}

bool PagedListModel::applyNewer(quint64 generation, const QList<Row> &rows)
{
    if (!awaitsNewer(generation))
        return false;
    m_newerGeneration.reset();
    const State before = state();
    // Counts the whole answer, also rows filtered out below, so the next poll does not start
    // before them.
    reachNewer(rows);
    Editor editor(*this);
    QList<Row> fresh;
    const QList<Row> answered = RowPlacement::withoutRepeats(rows);
    for (const Row &row : m_placement.withoutChangesSince(answered, m_newerAskedAt, editor)) {
        if (const auto at = rowOf(row.id)) {
            // Polls often bring back rows that have not changed; comparing first spares the views
            // a repaint.
            if (m_rows.at(*at).value != row.value)
                setValue(*at, row.value);
        } else {
            fresh.append(row);
        }
    }
    RowPlacement::placeByIds(editor, std::move(fresh));
    pruneChanges();
    announce(before);
    return true;
}

bool PagedListModel::failNewer(quint64 generation)
{
    if (!m_newerGeneration || *m_newerGeneration != generation)
        return false;
    m_newerGeneration.reset();
    pruneChanges();
    return true;
}

void PagedListModel::prepend(const Row &row)
{
    // Noted before the row goes in: a page asked earlier cannot know of it and would otherwise
    // drop it or give it an old value.
    noteChange([&] { m_placement.notePlaced(row.id, ListEnd::front, row.value); });
    if (!m_loaded) {
        m_placement.addPending(row, ListEnd::front);
        emit waitingRowsChanged();
        return;
    }
    const State before = state();
    if (const auto at = rowOf(row.id)) {
        // The row moves before its value is set, so it keeps its delegate and the new value is
        // told at its final place, row 0.
        if (*at > 0)
            moveRow(*at, 0);
        setValue(0, row.value);
    } else {
        insertRows(0, {row});
        forgetFailures();
    }
    announce(before);
}

void PagedListModel::append(const Row &row)
{
    noteChange([&] { m_placement.notePlaced(row.id, ListEnd::back, row.value); });
    if (!m_loaded) {
        m_placement.addPending(row, ListEnd::back);
        emit waitingRowsChanged();
        return;
    }
    const State before = state();
    if (const auto at = rowOf(row.id)) {
        const int last = count() - 1;
        if (*at < last)
            moveRow(*at, last);
        setValue(last, row.value);
    } else {
        insertRows(count(), {row});
        forgetFailures();
    }
    announce(before);
}

bool PagedListModel::remove(qint64 id)
{
    // Noted even when the list does not hold the id, since an answer on its way may still bring
    // that row back.
    noteChange([&] { m_placement.noteRemoved(id); });
    if (m_placement.removePending(id)) {
        emit waitingRowsChanged();
        return true;
    }
    const auto at = rowOf(id);
    if (!at)
        return false;
    const State before = state();
    takeRows(*at, *at);
    forgetFailures();
    announce(before);
    return true;
}

std::optional<PagedListModel::TakenRow> PagedListModel::take(qint64 id)
{
    const auto at = rowOf(id);
    if (!at)
        return std::nullopt;
    const Entry &entry = m_rows.at(*at);
    // The row and its neighbours' ids are copied before remove(), which invalidates the reference
    // to the entry. Ids are kept rather than row numbers because other rows may come and go before
    // restore.
    TakenRow taken{{entry.id, entry.value}, entry.status, std::nullopt, std::nullopt};
    if (*at > 0)
        taken.newerId = m_rows.at(*at - 1).id;
    if (*at + 1 < count())
        taken.olderId = m_rows.at(*at + 1).id;
    remove(id);
    return taken;
}

void PagedListModel::restore(const TakenRow &taken)
{
    noteChange([&] { m_placement.noteRestored(taken.row.id); });
    if (contains(taken.row.id))
        return;
    int at = 0;
    // Neighbours are looked up as they stand now. If B is taken from A, B, C and X is then put
    // first, C is at row 2 and B returns there. With both neighbours gone, a row that had one
    // above it goes last and one that was first goes first.
    if (const auto older = taken.olderId ? rowOf(*taken.olderId) : std::nullopt)
        at = *older;
    else if (const auto newer = taken.newerId ? rowOf(*taken.newerId) : std::nullopt)
        at = *newer + 1;
    else
        at = taken.newerId ? count() : 0;
    const State before = state();
    insertRows(at, {taken.row}, taken.status);
    announce(before);
}

void PagedListModel::forgetWaiting()
{
    if (!m_placement.hasPending())
        return;
    m_placement.forgetPending();
    emit waitingRowsChanged();
}

// Told once the rows are in, so that a record goes from waiting to shown
// without a moment when nothing keeps it.
RowPlacement::Placed PagedListModel::placeWaiting(RowEditor &editor)
{
    if (!m_placement.hasPending())
        return {};
    RowPlacement::Placed placed = m_placement.placePending(editor);
    emit waitingRowsChanged();
    return placed;
}

// A list whose rows changed forgets the failures of its loads: they spoke
// of rows it no longer shows.
void PagedListModel::forgetFailures()
{
    m_error.reset();
    m_loadMoreError.reset();
}

bool PagedListModel::update(qint64 id, const QVariant &value, const QList<int> &roles)
{
    // Noted also for a row not held yet: an answer on its way brings it
    // with this value (one taken out meanwhile stays out).
    noteChange([&] { m_placement.noteValued(id, value, contains(id)); });
    if (m_placement.updatePending(id, value))
        return true;
    // A changed value is not part of State, so nothing is announced; setValue tells the views
    // about the row.
    const auto at = rowOf(id);
    if (!at)
        return false;
    setValue(*at, value, roles);
    return true;
}

void PagedListModel::itemChanged(qint64 id, const QList<int> &roles)
{
    if (const auto at = rowOf(id)) {
        const QModelIndex changed = index(*at);
        emit dataChanged(changed, changed, changedRoles(roles));
    }
}

void PagedListModel::insertLocal(const Row &row, RowStatus status)
{
    const State before = state();
    // A row already under this id goes first, as an id may stand in the list once. Unlike prepend,
    // the row does not wait for a first page but shows at once, and it leaves m_newestId alone.
    if (const auto at = rowOf(row.id))
        takeRows(*at, *at);
    insertRows(0, {row}, status);
    announce(before);
}

bool PagedListModel::setStatus(qint64 id, RowStatus status)
{
    const auto at = rowOf(id);
    if (!at)
        return false;
    Entry &entry = m_rows[*at];
    if (entry.status != status) {
        entry.status = status;
        const QModelIndex changed = index(*at);
        emit dataChanged(changed, changed, {StatusRole});
    }
    return true;
}

bool PagedListModel::rekey(qint64 localId, const Row &row)
{
    const auto at = rowOf(localId);
    if (!at)
        return false;
    noteChange([&] { m_placement.notePlaced(row.id, ListEnd::front, row.value); });
    const State before = state();
    // Re-keying onto an id already held would leave two rows with one id, so the local row is
    // removed and the held one updated where it stands.
    if (row.id != localId && contains(row.id)) {
        takeRows(*at, *at);
        update(row.id, row.value);
    } else {
        Entry &entry = m_rows[*at];
        // The order moves over to the new id, so the row keeps its place and the views see changed
        // data rather than a removal and an insertion.
        m_orderOf.remove(localId);
        m_orderOf.insert(row.id, entry.order);
        entry.id = row.id;
        entry.value = row.value;
        entry.status = RowStatus::none;
        const QModelIndex changed = index(*at);
        QList<int> roles = changedRoles({});
        roles << IdRole << StatusRole;
        emit dataChanged(changed, changed, roles);
    }
    announce(before);
    return true;
}

void PagedListModel::wipe()
{
    const State before = state();
    // What was on its way spoke of the rows that went.
    ++m_generation;
    m_activity = Activity::none;
    m_placement.forgetChanges();
    forgetWaiting();
    m_newerGeneration.reset();
    // The list stays loaded if it was, with its end reached, so loadMore asks for nothing. The
    // newest id is kept on purpose, so a poll does not bring the removed rows back.
    m_atEnd = true;
    m_loadMoreError.reset();
    // Nothing older is left; what comes next still comes after the newest
    // the service gave.
    m_oldestId.reset();
    if (!m_rows.isEmpty())
        takeRows(0, count() - 1);
    announce(before);
}

void PagedListModel::clear()
{
    const State before = state();
    // The counter goes up rather than back to 0, so a late answer can never match the number of a
    // later load.
    ++m_generation;
    m_placement.forgetChanges();
    forgetWaiting();
    m_pages = 0;
    // Unlike wipe, both cursor ids, the page count and the loaded flag go too: the next answer may
    // follow another order, where old ids mean nothing.
    m_newestId.reset();
    m_oldestId.reset();
    m_activity = Activity::none;
    m_newerGeneration.reset();
    m_loaded = false;
    m_atEnd = false;
    m_paging.arm();
    m_error.reset();
    m_loadMoreError.reset();
    if (!m_rows.isEmpty())
        takeRows(0, count() - 1);
    announce(before);
}

PagedListModel::State PagedListModel::state() const
{
    return {loading(), refreshing(), loadingMore(), atEnd(),      empty(),
            m_loaded,  count(),      errorText(),   errorStatus(), loadMoreErrorText()};
}

void PagedListModel::announce(const State &before)
{
    // However many fields an operation changed, one comparison gives at most one stateChanged from
    // here, and none when it left them as they were.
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

ListCursor PagedListModel::cursorFor(ListCursor::Kind kind) const
{
    ListCursor cursor;
    cursor.kind = kind;
    cursor.askedAt = ChangeClock::now();
    switch (kind) {
    case ListCursor::Kind::first:
        break;
    case ListCursor::Kind::older:
        // After two pages the next older cursor names page 3 and the oldest answered id, which
        // serves owners that page by number as well as those that page by id.
        cursor.page = m_pages + 1;
        cursor.beforeId = m_oldestId;
        break;
    case ListCursor::Kind::newer:
        cursor.page = 1;
        cursor.afterId = m_newestId;
        break;
    }
    return cursor;
}

// The changes no answer on its way was asked before go.
void PagedListModel::pruneChanges()
{
    std::optional<quint64> oldest;
    if (m_activity != Activity::none)
        oldest = m_askedAt;
    // With both loads running, the earlier ask time counts. For an older page asked at 40 and
    // newer rows asked at 55, changes since 40 are still needed; with neither running, no time is
    // passed.
    if (m_newerGeneration)
        oldest = std::min(oldest.value_or(m_newerAskedAt), m_newerAskedAt);
    m_placement.prune(oldest);
}

void PagedListModel::reachNewer(const QList<Row> &rows)
{
    for (const Row &row : rows)
        m_newestId = std::max(m_newestId.value_or(row.id), row.id);
}

void PagedListModel::reachOlder(const QList<Row> &rows)
{
    for (const Row &row : rows)
        m_oldestId = std::min(m_oldestId.value_or(row.id), row.id);
}

// The ids must not be in the list yet, as m_orderOf keeps one order for each id.
void PagedListModel::insertRows(int at, const QList<Row> &rows, RowStatus status)
{
    if (rows.isEmpty())
        return;
    const int n = int(rows.size());
    makeRoom(at, n);
    qint64 first = 0;
    qint64 step = kOrderStep;
    if (m_rows.isEmpty()) {
        first = 0;
    } else if (at == 0) {
        // Orders may go below zero: two rows put before order 0 take -2097152 and -1048576, and no
        // held row is touched.
        first = orderAt(0) - kOrderStep * n;
    } else if (at == count()) {
        first = orderAt(at - 1) + kOrderStep;
    } else {
        const qint64 low = orderAt(at - 1);
        const qint64 high = orderAt(at);
        // The new rows share the gap evenly. Three rows between 0 and 1048576 get a step of 262144
        // and the orders 262144, 524288 and 786432. makeRoom has widened the gap where needed, as
        // a step of 0 would give equal orders and break rowOf.
        step = (high - low) / (n + 1);
        first = low + step;
    }
    beginInsertRows({}, at, at + n - 1);
    QList<Entry> placed;
    placed.reserve(n);
    for (int i = 0; i < n; ++i) {
        placed.append(Entry{rows.at(i).id, first + step * i, rows.at(i).value, status});
        m_orderOf.insert(placed.last().id, placed.last().order);
    }
    // Blank entries open the whole gap at once, so the rows behind shift one time rather than once
    // for each new row.
    m_rows.insert(at, n, Entry{});
    std::move(placed.begin(), placed.end(), m_rows.begin() + at);
    endInsertRows();
}

void PagedListModel::takeRows(int first, int last)
{
    // Both ends are included and must be valid rows; callers check for an empty list first. The
    // ids leave m_orderOf before the entries are removed, while they can still be read.
    beginRemoveRows({}, first, last);
    for (int row = first; row <= last; ++row)
        m_orderOf.remove(m_rows.at(row).id);
    m_rows.remove(first, last - first + 1);
    endRemoveRows();
}

// `to` is where the row stands afterwards.
void PagedListModel::moveRow(int from, int to)
{
    if (from == to)
        return;
    // Qt counts the destination before the move.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    // Taking the row out first makes `to` count among the remaining rows. Moving row 1 to row 3
    // therefore passes 4 to Qt but inserts at 3.
    Entry entry = m_rows.takeAt(from);
    m_orderOf.remove(entry.id);
    // The row is out of the list while its new order is found.
    makeRoom(to, 1);
    if (m_rows.isEmpty())
        entry.order = 0;
    else if (to == 0)
        entry.order = orderAt(0) - kOrderStep;
    else if (to == count())
        entry.order = orderAt(to - 1) + kOrderStep;
    else
        entry.order = orderAt(to - 1) + (orderAt(to) - orderAt(to - 1)) / 2;
    m_orderOf.insert(entry.id, entry.order);
    m_rows.insert(to, std::move(entry));
    endMoveRows();
}

void PagedListModel::setValue(int row, const QVariant &value, const QList<int> &roles)
{
    m_rows[row].value = value;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, changedRoles(roles));
}

// Makes sure `count` orders fit before the row `at`: only inside the list
// can a gap be used up, and then every order is spread out again.
void PagedListModel::makeRoom(int at, int count)
{
    if (at <= 0 || at >= this->count())
        return;
    // A gap must exceed the number of new rows: for three rows, a gap of 4 gives a step of 1,
    // while a gap of 3 would round down to 0.
    if (orderAt(at) - orderAt(at - 1) > count)
        return;
    renumber();
}

void PagedListModel::renumber()
{
    // Row positions do not change, so the views are told nothing; the orders in m_rows and
    // m_orderOf must be rewritten together.
    for (int row = 0; row < count(); ++row) {
        m_rows[row].order = qint64(row) * kOrderStep;
        m_orderOf.insert(m_rows.at(row).id, m_rows.at(row).order);
    }
}

QList<int> PagedListModel::changedRoles(const QList<int> &roles) const
{
    if (!roles.isEmpty())
        return roles;
    // The id of a row never changes but when a row is re-keyed; everything
    // else may.
    QList<int> all = m_readers.keys();
    // QHash gives its keys in no fixed order; sorting makes the told list the same each time.
    std::sort(all.begin(), all.end());
    return all;
}

} // namespace pelm
