#pragma once

#include "core/models/list_cursor.h"
#include "core/models/paged_list_model.h"
#include "core/models/paginated.h"
#include "core/utils/job.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace pelm {

// One list of records of type T, as a controller holds it: it owns the model
// that views show (a PagedListModel), answers the model's load requests
// through a loader, and keeps every row's record.
//
//   ListCore<Article> m_articles{{
//       .load = [this](const ListCursor &c) { return m_repository.feed(c.page); },
//       .failureText = QStringLiteral("Не удалось загрузить материалы."),
//   }};
//
// The loader reads what the cursor names (a page number, or the rows before
// or after an id) and answers a `Page`: anything with `data` (the records,
// newest first) and `hasMore` or `hasMore()` (more at the old end; for newer
// rows, more after this answer). Its answers pass through the model's generations, so a
// page for a list that was loaded again meanwhile never lands, and its
// failures become the model's (worded by the service, else by
// `failureText`). An answer that lands is shown to `received` first, with
// its cursor: the place to keep what the page carries beside its rows (a
// total, a block, records for a cache).
//
// A row's value is its record, unless `value` says otherwise (a list over a
// cache keeps ids alone and reads the records by id through a role of its
// own). Rows are keyed by `key`, the record's `id` unless given.
//
// Every row type documents the roles its list adds beside the model's own
// ("id", "item", "status") where it declares them.
// An action on a list whose first load failed fails with that failure
// before it asks the service anything: the user acts on rows never shown.
inline void throwIfFailedBeforeLoading(const PagedListModel &model)
{
    if (!model.loaded() && model.error())
        throw *model.error();
}

// The list-wide part of a controller's state, as the model has it: whether
// a first page has landed or is on its way, a next page on its way, the last
// failure, and where the state keeps them, the end and a next page's failure.
template<class State>
void readListState(State &state, const PagedListModel &model)
{
    state.loaded = model.loaded();
    state.isLoading = model.awaitingFirstPage();
    state.isLoadingMore = model.loadingMore();
    state.error = model.error();
    if constexpr (requires { state.atEnd; })
        state.atEnd = model.atEnd();
    if constexpr (requires { state.loadMoreError; })
        state.loadMoreError = model.loadMoreError();
}

template<class T, class Page = Paginated<T>>
class ListCore {
public:
    using Loader = std::function<Job<Page>(const ListCursor &)>;

    struct Options {
        Loader load;
        // The words for a failure the service did not word itself: of the
        // first page, and of an older one (the same when empty).
        QString failureText;
        QString moreFailureText;
        std::function<qint64(const T &)> key;
        std::function<QVariant(const T &)> value;
        // May change the page's records before they land (counts the user
        // moved since the page was asked: CountedRecords::onPage).
        std::function<void(Page &, const ListCursor &)> received;
        // A first page loaded again keeps the older rows held below it.
        bool mergesOnRefresh = false;
        // How near its paging end a view pages by scrolling; 0 leaves it to
        // a "Показать ещё" button.
        qreal pagingDistance = PagedListModel::defaultPagingDistance;
        // The first page is asked for as soon as control is back in the
        // event loop; otherwise when someone first calls refresh.
        bool loadsAtOnce = true;
        // The most rows one load of newer rows brings (a poll's limit). An
        // answer that full may leave a gap (see newerRows); 0 for a list
        // whose newer rows never fill a load.
        int newerPageSize = 0;
    };

    explicit ListCore(Options options) : m_options(std::move(options))
    {
        if (!m_options.key) {
            if constexpr (requires(const T &record) { qint64(record.id); })
                m_options.key = [](const T &record) { return qint64(record.id); };
        }
        if (!m_options.value)
            m_options.value = [](const T &record) { return QVariant::fromValue(record); };
        m_model.setRefreshMerges(m_options.mergesOnRefresh);
        m_model.setPagingDistance(m_options.pagingDistance);
        QObject::connect(&m_model, &PagedListModel::loadRequested, &m_model,
                         [this](quint64 generation, const ListCursor &cursor) {
                             auto job = run(generation, cursor);
                             if (cursor.kind == ListCursor::Kind::newer)
                                 m_newer = std::move(job);
                         });
        if (m_options.loadsAtOnce)
            m_model.refreshLater();
    }
    ListCore(const ListCore &) = delete;
    ListCore &operator=(const ListCore &) = delete;

    const Lifeline &lifeline() const { return m_lifeline; }

    PagedListModel *model() { return &m_model; }
    const PagedListModel *model() const { return &m_model; }

    // The records, in the list's order (for a list that keeps its records).
    QList<T> rows() const { return m_model.template valuesAs<T>(); }
    QList<qint64> ids() const { return m_model.ids(); }
    int count() const { return m_model.count(); }
    bool contains(qint64 id) const { return m_model.contains(id); }
    std::optional<T> find(qint64 id) const
    {
        if (!m_model.contains(id))
            return std::nullopt;
        return m_model.value(id).template value<T>();
    }
    // The record of the row `row`; none outside the list.
    std::optional<T> at(int row) const
    {
        if (row < 0 || row >= m_model.count())
            return std::nullopt;
        return m_model.valueAt(row).template value<T>();
    }

    // The first page again; the rows stay until it arrives. Also the retry.
    void refresh() { m_model.refresh(); }
    // The first page now, unless it was asked for already.
    void start() { m_model.refreshIfUnasked(); }
    // Loaded and empty without asking: a list known to hold nothing yet.
    void startEmpty() { m_model.startEmpty(); }
    // The next older page, unless a load runs or the list is at its end.
    void loadMore() { m_model.loadMore(); }
    // What came after the newest row held: awaiting it gives its failure
    // (a poll backs off on it); it never shows in the list. Ends at once
    // when a load is running or the first page has not arrived.
    Job<void> loadNewer()
    {
        if (!m_model.loadNewer())
            co_return;
        if (m_newer)
            co_await *m_newer;
    }

    // Puts the record first (moving it up when held).
    void prepend(const T &record) { m_model.prepend(rowOf(record)); }
    // Puts the record last (moving it down when held).
    void append(const T &record) { m_model.append(rowOf(record)); }
    // Replaces the record of the same id where it stands; false when the
    // list does not hold it.
    bool put(const T &record) { return m_model.update(key(record), m_options.value(record)); }
    bool remove(qint64 id) { return m_model.remove(id); }
    // Takes the record out, remembering its place for restore.
    std::optional<PagedListModel::TakenRow> take(qint64 id) { return m_model.take(id); }
    void restore(const PagedListModel::TakenRow &taken) { m_model.restore(taken); }
    // No rows, and nothing older to page to.
    void wipe() { m_model.wipe(); }
    // The user's own record on its way, first, under its temporary id.
    void insertLocal(const T &record, RowStatus status = RowStatus::sending)
    {
        m_model.insertLocal(rowOf(record), status);
    }
    // The service's record in place of the local one of `localId`.
    bool rekey(qint64 localId, const T &record) { return m_model.rekey(localId, rowOf(record)); }
    bool setStatus(qint64 id, RowStatus status) { return m_model.setStatus(id, status); }
    // Forgets everything and drops what is on its way.
    void clear() { m_model.clear(); }

private:
    // A page tells it by a call (a numbered page) or as a field (a page of
    // a thread).
    static bool hasMore(const Page &page)
    {
        if constexpr (requires { page.hasMore(); })
            return page.hasMore();
        else
            return bool(page.hasMore);
    }

    qint64 key(const T &record) const { return m_options.key(record); }
    PagedListModel::Row rowOf(const T &record) const { return {key(record), m_options.value(record)}; }

    QList<PagedListModel::Row> rowsOf(const QList<T> &records) const
    {
        QList<PagedListModel::Row> rows;
        rows.reserve(records.size());
        for (const T &record : records)
            rows.append(rowOf(record));
        return rows;
    }

    static std::optional<qint64> highest(const QList<qint64> &ids)
    {
        return ids.isEmpty() ? std::nullopt : std::optional<qint64>(*std::max_element(ids.begin(), ids.end()));
    }
    static std::optional<qint64> lowest(const QList<qint64> &ids)
    {
        return ids.isEmpty() ? std::nullopt : std::optional<qint64>(*std::min_element(ids.begin(), ids.end()));
    }
    QList<qint64> keysOf(const QList<T> &records) const
    {
        QList<qint64> keys;
        keys.reserve(records.size());
        for (const T &record : records)
            keys.append(key(record));
        return keys;
    }

    // Everything after the newest row held, as one answer. A load of newer
    // rows that comes back full (after a long pause, or a burst of them)
    // holds only part of the range, at whichever end the service chose: the
    // rows after it and the rows between it and the newest held are asked
    // for at once, until each end closes, so that nothing lands with a hole
    // that no later poll or reload would fill. A failure of any of these
    // loads fails the whole, and the list stays as it was.
    Job<Page> newerRows(ListCursor cursor)
    {
        Page answer = co_await m_options.load(cursor);
        const qsizetype full = m_options.newerPageSize;
        if (full <= 0 || answer.data.size() < full)
            co_return answer;
        QList<T> rows = answer.data;
        QSet<qint64> seen;
        for (const qint64 id : keysOf(rows))
            seen.insert(id);
        const auto take = [&](const QList<T> &page) {
            qsizetype added = 0;
            for (const T &record : page) {
                const qint64 id = key(record);
                if (seen.contains(id) || (cursor.afterId && id <= *cursor.afterId))
                    continue;
                seen.insert(id);
                rows.append(record);
                ++added;
            }
            return added;
        };
        // Newer than the answer: the service gave the oldest of the range.
        for (QList<T> page = answer.data; page.size() >= full;) {
            ListCursor after{.kind = ListCursor::Kind::newer, .afterId = highest(keysOf(page))};
            Page next = co_await m_options.load(after);
            page = std::move(next.data);
            if (take(page) == 0)
                break;
        }
        // Between the newest held and the answer: it gave the newest. (A
        // list that held nothing of the service's has no gap below.)
        for (std::optional<qint64> below = cursor.afterId ? lowest(keysOf(answer.data)) : std::nullopt; below;) {
            ListCursor before{.kind = ListCursor::Kind::newer, .beforeId = below};
            const Page page = co_await m_options.load(before);
            const QList<qint64> ids = keysOf(page.data);
            const bool reached = cursor.afterId && lowest(ids) && *lowest(ids) <= *cursor.afterId;
            if (take(page.data) == 0 || reached || !hasMore(page))
                break;
            below = lowest(ids);
        }
        std::stable_sort(rows.begin(), rows.end(), [this](const T &a, const T &b) { return key(a) > key(b); });
        answer.data = rows;
        co_return answer;
    }

    Job<void> run(quint64 generation, ListCursor cursor)
    {
        std::optional<Page> answer;
        std::exception_ptr failure;
        try {
            if (cursor.kind == ListCursor::Kind::newer)
                answer.emplace(co_await newerRows(cursor));
            else
                answer.emplace(co_await m_options.load(cursor));
        } catch (...) {
            failure = std::current_exception();
        }
        if (cursor.kind == ListCursor::Kind::newer) {
            if (failure) {
                m_model.failNewer(generation);
                std::rethrow_exception(failure);
            }
            if (!m_model.awaitsNewer(generation))
                co_return;
            if (m_options.received)
                m_options.received(*answer, cursor);
            m_model.applyNewer(generation, rowsOf(answer->data));
            co_return;
        }
        if (isCancellation(failure))
            co_return;
        if (failure) {
            const bool older = cursor.kind == ListCursor::Kind::older && !m_options.moreFailureText.isEmpty();
            m_model.fail(generation, failure, older ? m_options.moreFailureText : m_options.failureText);
            co_return;
        }
        // A page of a list loaded again meanwhile belongs to nobody: not
        // even what it carries beside its rows is kept.
        if (!m_model.awaits(generation))
            co_return;
        if (m_options.received)
            m_options.received(*answer, cursor);
        m_model.applyPage(generation, rowsOf(answer->data), hasMore(*answer));
    }

    Options m_options;
    PagedListModel m_model;
    std::optional<Job<void>> m_newer;
    // Last, so that it goes first: the loads stop before what they use.
    Lifeline m_lifeline;
};

} // namespace pelm
