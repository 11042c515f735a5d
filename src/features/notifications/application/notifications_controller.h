#pragma once

#include "core/models/list_core.h"
#include "core/models/notification.h"
#include "core/models/paginated.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace pelm {

class NotificationsRepository;
class UnreadCounts;

// One of the two notification lists: all notifications, or the unread ones
// only; paged by number in the service's order (a row's `item` is a
// pelm::AppNotification). Besides paging it marks notifications read, one or
// all at once, showing the change before the service answers, and keeps the
// notifications badge in step with the counts the service reports.
//
// A later page adds only the notifications the list does not hold yet (one
// that new arrivals pushed down a page is not shown twice), and a page never
// shows as unread what the user marked read while that page was on its way.
// A notification the service sent without an id is shown as it is, but can
// be neither found by id nor marked read on its own.
class NotificationsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A notification list comes from notificationsProvider.")
    Q_PROPERTY(pelm::PagedListModel *model READ model CONSTANT)
    Q_PROPERTY(bool unreadOnly READ unreadOnly CONSTANT)

public:
    // The badge never counts beyond this, however it is lowered.
    static constexpr int maxBadge = 1 << 30;

    NotificationsController(bool unreadOnly, NotificationsRepository &repository, UnreadCounts &unread,
                            ProviderContainer &container, QObject *parent = nullptr);

    bool unreadOnly() const { return m_unreadOnly; }
    PagedListModel *model() { return m_items.model(); }
    QList<AppNotification> items() const { return m_items.rows(); }
    // None for an empty id: several notifications may come without one.
    std::optional<AppNotification> find(const QString &id) const;

    // The model's key of a notification. The service names notifications by
    // text; a numeric one keeps its number, any other becomes a stable
    // 64-bit hash of the text with the top bit set, so it can never meet a
    // numeric id, and two different texts meet only by a 2^-63 chance.
    static qint64 rowKey(const QString &id);
    // The key of a row: by its id, or, for one sent without an id, a hash of
    // what it says (type, text, address, actor, target, time), so that
    // notifications without ids stay apart (unless they say exactly the
    // same) and keep their rows on a reload.
    static qint64 rowKey(const AppNotification &notification);

    // A view shows this list while it holds the token. A list that another
    // one's read marks made stale loads page 1 again as soon as a view
    // shows it, and at once when one already does.
    std::shared_ptr<void> watch();
    // Whether the list waits for a view to load page 1 again.
    bool stale() const { return m_stale; }

    // Page 1 again; the list stays until it arrives, and a failure keeps it.
    // Also the retry of a failed first load.
    Q_INVOKABLE void refresh();
    // The next page, unless one is on its way or the list is at its end.
    Q_INVOKABLE void loadMore();

    // Shows the notification read and lowers the badge by one at once, then
    // tells the service, whose unread count (when it gives one) becomes the
    // badge. A refusal shows it unread again and keeps the lowered badge.
    // Never fails. The other list goes stale either way. One without an id
    // cannot be named to the service: nothing changes and nothing is sent.
    Job<void> markRead(AppNotification notification);
    // Shows every loaded notification read and the badge at 0, then tells
    // the service; a refusal shows unread again what this call changed and
    // passes the failure on. Does nothing before the list has loaded.
    Job<void> markAllRead();

private:
    Job<Paginated<AppNotification>> fetch(int page);
    // The badge from a page asked at `askedAt`.
    void received(const Paginated<AppNotification> &page, quint64 askedAt);
    // Puts the record back unread where the list holds it.
    void showUnread(const AppNotification &notification);
    // The list of the other filter, when it has been read, goes stale.
    void refreshOther();
    // Page 1 again at once while a view shows the list, else when one next
    // does.
    void markStale();
    void settle(const QString &id);
    // Drops the marks that no page on its way could contradict any more.
    void forgetSettledMarks();

    // A read mark of the user's, kept while a page asked for before the
    // service knew of it may still land: `settled` is the tick at which the
    // service confirmed it, none while the request is under way.
    struct ReadMark {
        std::optional<quint64> settled;
    };
    QHash<QString, ReadMark> m_readMarks;
    // A mark of everything read, kept the same way: every row of a page asked
    // before it settled comes read. `shown` holds the rows such pages brought
    // unread while it was under way, for a refusal to show unread again.
    struct AllReadMark {
        quint64 sentAt = 0;
        std::optional<quint64> settled;
        QList<AppNotification> shown;
    };
    QList<AllReadMark> m_allReadMarks;
    // Orders page requests and settled marks.
    quint64 m_tick = 0;
    // The ticks of the page requests under way.
    QList<quint64> m_asking;

    bool m_unreadOnly;
    bool m_stale = false;
    int m_watchers = 0;
    NotificationsRepository &m_repository;
    UnreadCounts &m_unread;
    ProviderContainer &m_container;
    ListCore<AppNotification> m_items;
};

// Keyed by unreadOnly. A list, once read, stays until the session ends, also
// while no screen shows it.
extern const Family<NotificationsController, bool> notificationsProvider;

} // namespace pelm
