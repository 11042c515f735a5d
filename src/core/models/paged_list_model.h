#pragma once

#include "core/models/list_cursor.h"
#include "core/models/paging_trigger.h"
#include "core/models/row_placement.h"
#include "core/network/api_exception.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <optional>

namespace pelm {

// The rows of one list (posts, comments, messages, people, sessions…) and
// where its loading stands. The model never talks to the service: its owner
// answers its load requests, normally through a ListCore (list_core.h),
// which is how a feature makes a list.
//
// Rows are newest first. The front (row 0) is the newest end, where a poll
// adds what is new and where the user's own rows appear while they are sent;
// the back is the oldest end, where the list pages. Adding rows at either end
// costs the rows added, not the rows held.
//
// Every load of the first page (the first load, a retry, a refresh) starts a
// new generation; an answer carries the generation it was asked under, and
// one for any other generation, or one nobody waits for, is dropped: a page
// that arrives after its list was reloaded never lands, and of two loads of
// one list the newest wins. At most one load of the first or an older page
// runs at a time (a refresh supersedes an older page on its way); a load of
// newer rows may run beside an older page, never beside another newer load.
//
// A first page that arrives again replaces the rows in place: rows that stay
// keep their delegates, only what changed is told. A list that merges on
// refresh (a conversation) keeps its older rows below the new first page
// when the two overlap.
//
// Roles, as delegates read them (features add theirs with addRole and list
// them where they declare their rows):
//   id      the row's id (a delegate reads `model.id`, as QML reserves `id`)
//   item    the row's value (a record, or nothing for a list that reads its
//           records from a cache by id)
//   status  the row's RowStatus as an int: 0 the service's, 1 sending,
//           2 failed
class PagedListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A list is made and fed by its controller.")
    // The first page is loading and there is nothing to show yet: the first
    // load, or a retry after a failed one.
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    // The first page is loading again while the rows (or the empty state)
    // stay shown.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY stateChanged)
    // An older page is loading.
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY stateChanged)
    // The last answer said there is nothing older.
    Q_PROPERTY(bool atEnd READ atEnd NOTIFY stateChanged)
    // The failure of the last load of the first page; the rows held before
    // stay. Empty once such a load succeeds or starts again.
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    // That failure's HTTP status (403 for a closed profile), else 0.
    Q_PROPERTY(int errorStatus READ errorStatus NOTIFY stateChanged)
    // The failure of the last older page; the rows stay and the view offers
    // to try again.
    Q_PROPERTY(QString loadMoreErrorText READ loadMoreErrorText NOTIFY stateChanged)
    // A first page arrived, nothing is shown and no failure is waiting: the
    // list is truly empty.
    Q_PROPERTY(bool empty READ empty NOTIFY stateChanged)
    // A first page arrived since the list was last cleared.
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
    Q_PROPERTY(int count READ count NOTIFY stateChanged)
    // How near the paging end the view must come for the next page to load
    // by itself (see scrolled); 0 leaves paging to a "Показать ещё" button.
    Q_PROPERTY(qreal pagingDistance READ pagingDistance WRITE setPagingDistance NOTIFY pagingDistanceChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        ItemRole,
        StatusRole,
        FirstFeatureRole,
    };

    using Row = ListRow;

    // A row taken out of the list, with its neighbours of that moment: what
    // it takes to put it back where it stood (an optimistic removal that
    // the service refused).
    struct TakenRow {
        Row row;
        RowStatus status = RowStatus::none;
        // The rows just above and just below it.
        std::optional<qint64> newerId;
        std::optional<qint64> olderId;
    };

    // Reads one role of a row: from its value, or from a cache by its id.
    using RoleReader = std::function<QVariant(qint64 id, const QVariant &value)>;

    static constexpr qreal defaultPagingDistance = PagingTrigger::defaultDistance;

    explicit PagedListModel(QObject *parent = nullptr);
    ~PagedListModel() override;

    // Adds a role for the delegates and gives its number for itemChanged.
    // A name already in use (including "item") gets the new reader and keeps
    // its number. Add roles before the first view attaches.
    int addRole(const QByteArray &name, RoleReader reader);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool loading() const { return m_activity == Activity::firstLoad; }
    bool refreshing() const { return m_activity == Activity::refresh; }
    bool loadingMore() const { return m_activity == Activity::older; }
    bool loadingNewer() const { return m_newerGeneration.has_value(); }
    bool atEnd() const { return m_atEnd; }
    QString errorText() const;
    int errorStatus() const;
    QString loadMoreErrorText() const;
    const std::optional<ApiException> &error() const { return m_error; }
    const std::optional<ApiException> &loadMoreError() const { return m_loadMoreError; }
    bool empty() const;
    bool loaded() const { return m_loaded; }
    int count() const { return int(m_rows.size()); }
    qreal pagingDistance() const { return m_paging.distance(); }
    void setPagingDistance(qreal distance);

    // Rows fall into sections (people, then communities, then posts): an
    // older page then adds each row at the end of its section rather than
    // of the list. `sectionOf` numbers a row's section, in display order.
    using SectionOf = RowSectionOf;
    void setSections(SectionOf sectionOf) { m_sectionOf = std::move(sectionOf); }

    // Whether a first page that arrives again keeps the older rows held
    // below it (when the two overlap) instead of replacing them.
    void setRefreshMerges(bool merges) { m_refreshMerges = merges; }

    // The generation the current rows' loads run under.
    quint64 generation() const { return m_generation; }
    // How many pages of the current generation have arrived.
    int pagesLoaded() const { return m_pages; }
    QList<qint64> ids() const;
    // The newest id the service's answers brought (rows the owner put in
    // itself, such as a post just published, aside); none before any.
    std::optional<qint64> newestAnsweredId() const { return m_newestId; }
    // The rows put in while the list was never loaded, which no view shows
    // until they join its first page: whatever their records live in must
    // keep them meanwhile (waitingRowsChanged).
    QList<qint64> waitingIds() const { return m_placement.pendingIds(); }
    bool contains(qint64 id) const { return m_orderOf.contains(id); }
    // The row of an id, or none.
    std::optional<int> rowOf(qint64 id) const;
    QVariant value(qint64 id) const;
    // The value of the row `row`, which must be in the list.
    const QVariant &valueAt(int row) const { return m_rows.at(row).value; }
    RowStatus status(qint64 id) const;
    // Every row's value as T, in the list's order.
    template <typename T>
    QList<T> valuesAs() const
    {
        QList<T> values;
        values.reserve(m_rows.size());
        for (const Entry &entry : m_rows)
            values.append(entry.value.template value<T>());
        return values;
    }
    // The first page is on its way, counting from the moment the list is
    // made (before its first request goes out).
    bool awaitingFirstPage() const { return loading() || refreshing() || m_generation == 0; }

    // Asks the owner for the first page in a new generation; whatever was
    // loading is superseded. The rows stay until the answer replaces them.
    Q_INVOKABLE void refresh();
    // Asks for the first page once control is back in the event loop, unless
    // a load began meanwhile: the first page of a list, after whoever made
    // it has had the chance to watch it.
    void refreshLater();
    // Asks for the first page now, unless it was asked for already: for a
    // list whose first page is wanted before control is back in the event
    // loop (a screen that starts its request before it builds its views).
    void refreshIfUnasked();
    // The retry of a failed first load: the same as refresh.
    Q_INVOKABLE void retry();
    // The list is known to hold nothing and has nothing to ask for (a
    // conversation that the first message will make): loaded and empty at
    // once, so that rows put in show as they come rather than wait for a
    // load that never runs. A later refresh loads it as any loaded list.
    void startEmpty();
    // Asks the owner for the next older page, unless the first page has not
    // arrived yet, the list is at its end or a first or older load runs.
    // Also the retry after a failed older page, and what a "Показать ещё"
    // button calls.
    Q_INVOKABLE void loadMore();
    // The view's one paging trigger: `distance` is how far the view stands
    // from the end where the list pages (for a list read top down, the
    // pixels below what is shown). Within pagingDistance the next page
    // loads; after a failed page only a scroll towards that end (or the
    // user's own ask) tries again (see PagingTrigger).
    Q_INVOKABLE void scrolled(qreal distance);
    // Asks the owner for what came after the newest row held, unless the
    // first page has not arrived, a first load runs or a newer load runs.
    // Gives the cursor asked for.
    std::optional<ListCursor> loadNewer();

    // Whether an answer under `generation` for the first or an older page
    // would land (a newer load of the same list has not superseded it).
    bool awaits(quint64 generation) const { return accepts(generation); }
    // Whether newer rows under `generation` would land.
    bool awaitsNewer(quint64 generation) const
    {
        return m_newerGeneration && *m_newerGeneration == generation && generation == m_generation;
    }

    // Whether the owner changed the list after a load on its way was asked
    // at `askedAt` (a cursor's): what its answer carries beside the rows
    // (a count, a total) does not know of it. Only for answers not landed
    // yet.
    bool changedSince(quint64 askedAt) const { return m_placement.changedSince(askedAt); }
    // Whether the owner took the row of `id` out since then.
    bool removedSince(qint64 id, quint64 askedAt) const { return m_placement.removedSince(id, askedAt); }
    // Whether the owner put the row of `id` in, took it out or gave it a
    // value since then: the answer leaves that row as it is.
    bool changedSince(qint64 id, quint64 askedAt) const { return m_placement.changedSince(id, askedAt); }

    // The owner's answer for `generation`: the first page replaces the list
    // (or merges into it), an older page is appended without the ids already
    // present (and without repeats within the page). False when dropped.
    bool applyPage(quint64 generation, const QList<Row> &rows, bool hasMore);
    // The owner's failure for `generation`, worded as the service did, else
    // with `fallback`, else the generic text. False when dropped.
    bool fail(quint64 generation, std::exception_ptr error, const QString &fallback = {});
    bool fail(quint64 generation, const QString &message);
    // The owner's answer to loadNewer: the rows the list does not hold go in
    // by their ids, below the user's own rows on their way and any newer
    // row (a list loaded by newer rows holds its ids falling from the
    // front); those it holds take their new value where they stand. False
    // when dropped.
    bool applyNewer(quint64 generation, const QList<Row> &rows);
    // A newer load failed; the list stays as it was. False when dropped.
    bool failNewer(quint64 generation);

    // Puts a row first (a new post, a conversation with a new message); a
    // row with that id already in the list moves up and takes the value.
    void prepend(const Row &row);
    // Puts a row last (a new comment in a thread read oldest first); a row
    // with that id already in the list moves down and takes the value.
    void append(const Row &row);
    // Drops the row of `id`; false when the list has none.
    bool remove(qint64 id);
    // Drops the row of `id` and tells where it stood; none when the list
    // has none.
    std::optional<TakenRow> take(qint64 id);
    // Puts a taken row back: above the row that was below it, else below the
    // row that was above it, else at the end it stood at. The rest of the
    // list stays as it is now; a row of that id held meanwhile stays too.
    void restore(const TakenRow &taken);
    // Replaces the value of the row of `id` and repaints that one row.
    // Empty `roles` means every role but the id. False when the list has none.
    bool update(qint64 id, const QVariant &value, const QList<int> &roles = {});
    // The record behind the row of `id` changed elsewhere (its cache):
    // repaints that one row for `roles`, or for every role but the id.
    void itemChanged(qint64 id, const QList<int> &roles = {});

    // A row of the user's own on its way (a message being sent), put first
    // with `status` under an id of the caller's (a temporary one that the
    // service's rows never use). It survives refreshes until it is re-keyed
    // or removed, and never counts for a cursor.
    void insertLocal(const Row &row, RowStatus status = RowStatus::sending);
    // Changes where the row of `id` stands on its way; false when none.
    bool setStatus(qint64 id, RowStatus status);
    // The service answered for the row of `localId`: it becomes the row
    // `row.id` with the service's value, where it stands and with its
    // delegate. When the list holds `row.id` already (a poll was quicker),
    // the local row goes and that row takes the value. False when the list
    // has no row of `localId`.
    bool rekey(qint64 localId, const Row &row);

    // Takes every row away, the user's own on their way too, and nothing
    // older is left to page to: a history the user cleared.
    void wipe();
    // Forgets the rows and the loading state and drops every answer on its
    // way: for a list whose basis changed (another sort or filter) or whose
    // session ended. Call refresh to load it again.
    void clear();

signals:
    // The owner loads what `cursor` names and answers with applyPage or fail
    // (first and older pages), applyNewer or failNewer (newer rows), under
    // `generation`.
    void loadRequested(quint64 generation, const pelm::ListCursor &cursor);
    void stateChanged();
    void pagingDistanceChanged();
    // waitingIds changed: a row began to wait for the first page, left the
    // list while waiting, or joined the rows.
    void waitingRowsChanged();

private:
    enum class Activity { none, firstLoad, refresh, older };
    // Carries out the placement rules' edits on the rows, telling the views.
    class Editor;

    struct Entry {
        qint64 id = 0;
        // Orders the rows: increasing from the front to the back. A row's
        // place is found by its order, so rows added at either end touch no
        // other row.
        qint64 order = 0;
        QVariant value;
        RowStatus status = RowStatus::none;
    };

    struct State;
    State state() const;
    void announce(const State &before);
    bool accepts(quint64 generation) const;
    bool mayLoadMore() const;
    void failWith(ApiException error);
    void forgetFailures();
    // Forgets the rows waiting for a first page, telling whoever keeps
    // their records.
    void forgetWaiting();
    // Places the waiting rows into the list being answered.
    RowPlacement::Placed placeWaiting(RowEditor &editor);
    ListCursor cursorFor(ListCursor::Kind kind) const;
    void pruneChanges();
    // Keeps a change for the answers on their way, which cannot know of it;
    // with none on its way, there is nothing to keep it for.
    template<class Note>
    void noteChange(Note note)
    {
        if (m_activity != Activity::none || m_newerGeneration)
            note();
    }
    void reachNewer(const QList<Row> &rows);
    void reachOlder(const QList<Row> &rows);

    void insertRows(int at, const QList<Row> &rows, RowStatus status = RowStatus::none);
    void takeRows(int first, int last);
    void moveRow(int from, int to);
    void setValue(int row, const QVariant &value, const QList<int> &roles = {});
    qint64 orderAt(int row) const { return m_rows.at(row).order; }
    void makeRoom(int at, int count);
    void renumber();
    QList<int> changedRoles(const QList<int> &roles) const;

    QList<Entry> m_rows;
    QHash<qint64, qint64> m_orderOf;
    QHash<int, QByteArray> m_roleNames;
    QHash<int, RoleReader> m_readers;
    SectionOf m_sectionOf;

    quint64 m_generation = 0;
    int m_pages = 0;
    // The newest and the oldest id the service's answers brought: where
    // the next poll and the next older page start. Kept, not read from the
    // rows: a row its owner put first (a message just sent) tells nothing
    // of what the service has given up to it, and a poll after it would
    // skip what others wrote meanwhile.
    std::optional<qint64> m_newestId;
    std::optional<qint64> m_oldestId;
    // Also knows what the owner changed while loads were on their way, and
    // the rows it put in while the list was never loaded.
    RowPlacement m_placement;
    // When the first or older page on its way was asked, and the newer rows.
    quint64 m_askedAt = 0;
    quint64 m_newerAskedAt = 0;
    Activity m_activity = Activity::none;
    std::optional<quint64> m_newerGeneration;
    bool m_loaded = false;
    bool m_atEnd = false;
    bool m_refreshMerges = false;
    PagingTrigger m_paging;
    std::optional<ApiException> m_error;
    std::optional<ApiException> m_loadMoreError;
};

// The row states for QML, as `RowStatus.none`, `RowStatus.sending` and
// `RowStatus.failed`.
class RowStatusValues : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(RowStatus)
    QML_SINGLETON
    Q_PROPERTY(int none READ none CONSTANT)
    Q_PROPERTY(int sending READ sending CONSTANT)
    Q_PROPERTY(int failed READ failed CONSTANT)
public:
    using QObject::QObject;
    static int none() { return int(RowStatus::none); }
    static int sending() { return int(RowStatus::sending); }
    static int failed() { return int(RowStatus::failed); }
};

} // namespace pelm
