#pragma once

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

// The rows of one paged list (posts, comments, people, conversations,
// sessions…) and where its loading stands. The model never talks to the
// service: its owner, a controller, answers the model's page requests.
//
// Feeding it:
//   connect(&model, &PagedListModel::pageRequested, this, &Controller::loadPage);
//   model.refresh();                        // asks for page 1
//
//   Job<void> Controller::loadPage(quint64 generation, int page) {
//       … co_await the repository (the job stops if the controller goes) …
//       model.applyPage(generation, rows, answer.hasMore());
//       // or, in the catch block:
//       model.fail(generation, std::current_exception());
//   }
//
// A late answer needs no check of its own: the model drops it.
//
// Every load of page 1 (refresh, retry, the first load) starts a new
// generation. An answer carries the generation it was asked under; one for
// any other generation, or one nobody is waiting for, is dropped: a page
// that arrives after its list was reloaded never lands in the new list, and
// of two loads of one list the newest wins. At most one load of a list runs
// at a time: a next page is asked for only while nothing loads and the list
// has more, and a reload supersedes a next page still on its way.
//
// Rows are keyed by a 64-bit id, unique within the list. Each row holds an
// optional value (a QVariantMap or a Q_GADGET the feature builds); a list
// whose records live in a shared cache holds only ids and reads the fields
// from the cache by id, so no record is copied per row. When one record
// changes, itemChanged(id, roles) repaints that one row.
//
// Roles, as delegates read them:
//   id    the row's id (a delegate reads it as `model.id`, since QML
//         reserves the name `id`)
//   item  the row's value; a feature may read it from elsewhere with
//         addRole("item", …)
//   …     the roles the feature adds with addRole
class PagedListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A paged list is made and fed by its controller.")
    // Page 1 is loading and there is nothing to show yet: the first load,
    // or a retry after a failed one.
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    // Page 1 is loading again while the rows (or the empty state) stay shown.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY stateChanged)
    // The next page is loading.
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY stateChanged)
    // The last answer said there are no more pages.
    Q_PROPERTY(bool atEnd READ atEnd NOTIFY stateChanged)
    // The failure of the last load of page 1; the rows held before stay.
    // Empty once a load of page 1 succeeds or starts again.
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    // The failure of the last next page; the rows stay and the view offers
    // to try again.
    Q_PROPERTY(QString loadMoreErrorText READ loadMoreErrorText NOTIFY stateChanged)
    // Page 1 arrived, nothing is shown and no failure is waiting: the list
    // is truly empty.
    Q_PROPERTY(bool empty READ empty NOTIFY stateChanged)
    // A page 1 arrived since the list was last cleared.
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
    Q_PROPERTY(int count READ count NOTIFY stateChanged)
    // Whether a view reaching the end asks for the next page by itself
    // (endless scrolling). Off for lists under a "Показать ещё" button.
    Q_PROPERTY(bool autoFetch READ autoFetch WRITE setAutoFetch NOTIFY autoFetchChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        ItemRole,
        FirstFeatureRole,
    };

    struct Row {
        qint64 id = 0;
        QVariant value;
    };

    // Reads one role of a row: from its value, or from a cache by its id.
    using RoleReader = std::function<QVariant(qint64 id, const QVariant &value)>;

    explicit PagedListModel(QObject *parent = nullptr);

    // Adds a role for the delegates and gives its number for itemChanged.
    // A name already in use (including "item") gets the new reader and keeps
    // its number. Add roles before the first view attaches.
    int addRole(const QByteArray &name, RoleReader reader);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    bool loading() const { return m_activity == Activity::firstLoad; }
    bool refreshing() const { return m_activity == Activity::refresh; }
    bool loadingMore() const { return m_activity == Activity::nextPage; }
    bool atEnd() const { return m_atEnd; }
    QString errorText() const { return m_errorText; }
    QString loadMoreErrorText() const { return m_loadMoreErrorText; }
    bool empty() const;
    bool loaded() const { return m_loaded; }
    int count() const { return int(m_ids.size()); }
    bool autoFetch() const { return m_autoFetch; }
    void setAutoFetch(bool on);

    // The generation the current rows' loads run under.
    quint64 generation() const { return m_generation; }
    // How many pages of the current generation have arrived.
    int pagesLoaded() const { return m_pages; }
    const QList<qint64> &ids() const { return m_ids; }
    bool contains(qint64 id) const { return m_rows.contains(id); }
    // The row of an id, or none.
    std::optional<int> rowOf(qint64 id) const;
    QVariant value(qint64 id) const { return m_values.value(id); }
    // Every row's value as T, in the list's order.
    template <typename T>
    QList<T> valuesAs() const
    {
        QList<T> values;
        values.reserve(m_ids.size());
        for (qint64 id : m_ids)
            values.append(m_values.value(id).template value<T>());
        return values;
    }
    // Page 1 is on its way, counting from the moment the list is made
    // (before its first request goes out).
    bool awaitingFirstPage() const { return loading() || refreshing() || m_generation == 0; }

    // Asks the owner for page 1 in a new generation; whatever was loading
    // is superseded. The rows stay until the answer replaces them.
    Q_INVOKABLE void refresh();
    // Asks for page 1 once control is back in the event loop, unless a load
    // began meanwhile: the first page of a list, after whoever made it has
    // had the chance to watch it.
    void refreshLater();
    // The retry of a failed load of page 1: the same as refresh.
    Q_INVOKABLE void retry();
    // Asks the owner for the next page, unless page 1 has not arrived yet,
    // the list is at its end or a load runs. Also the retry after a failed
    // next page, and what a "Показать ещё" button calls.
    Q_INVOKABLE void loadMore();

    // The owner's answer for `generation`: page 1 replaces the list, a next
    // page is appended without the ids already present (and without repeats
    // within the page). False when the answer was dropped.
    bool applyPage(quint64 generation, const QList<Row> &rows, bool hasMore);
    // The owner's failure for `generation`, shown as the error mapping words
    // it. False when dropped.
    bool fail(quint64 generation, std::exception_ptr error);
    bool fail(quint64 generation, const QString &message);

    // Puts a row first (a new post, a conversation with a new message); a
    // row with that id already in the list moves up and takes the value.
    void prepend(const Row &row);
    // Puts a row last (a new comment in a thread read oldest first); a row
    // with that id already in the list moves down and takes the value.
    void append(const Row &row);
    // Drops the row of `id`; false when the list has none.
    bool remove(qint64 id);
    // Replaces the value of the row of `id` and repaints that one row.
    // Empty `roles` means every role but the id. False when the list has none.
    bool update(qint64 id, const QVariant &value, const QList<int> &roles = {});
    // The record behind the row of `id` changed elsewhere (its cache):
    // repaints that one row for `roles`, or for every role but the id.
    void itemChanged(qint64 id, const QList<int> &roles = {});
    // Forgets the rows and the loading state and drops every answer on its
    // way: for a list whose basis changed (another sort or filter) or whose
    // session ended. Call refresh to load it again.
    void clear();

signals:
    // The owner loads `page` (1 for page 1) and answers with applyPage or
    // fail under `generation`.
    void pageRequested(quint64 generation, int page);
    void stateChanged();
    void autoFetchChanged();

private:
    enum class Activity { none, firstLoad, refresh, nextPage };

    struct State;
    State state() const;
    void announce(const State &before);
    bool accepts(quint64 generation) const;
    bool mayLoadMore() const;
    void failWith(const QString &text);
    void replaceRows(const QList<Row> &rows);
    void appendRows(const QList<Row> &rows);
    void reindexFrom(int row);
    void takeRows(int first, int last);
    QList<int> changedRoles(const QList<int> &roles) const;

    QList<qint64> m_ids;
    QHash<qint64, int> m_rows;
    QHash<qint64, QVariant> m_values;
    QHash<int, QByteArray> m_roleNames;
    QHash<int, RoleReader> m_readers;

    quint64 m_generation = 0;
    int m_pages = 0;
    Activity m_activity = Activity::none;
    bool m_loaded = false;
    bool m_atEnd = false;
    bool m_autoFetch = true;
    QString m_errorText;
    QString m_loadMoreErrorText;
};

} // namespace pelm
