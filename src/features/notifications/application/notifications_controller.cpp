/*
 * Shows notifications as read before the service confirms it, and keeps pages already on their way
 * from undoing that. One tick counter orders page requests and settled marks: fetch() takes a
 * tick, and a mark still pending or settled after that tick overrides the unread rows the page
 * brings. markRead() and markAllRead() change rows and badge first, then await the service and
 * either settle their marks or roll back. markRead() and a successful markAllRead() finish by
 * making the list of the other filter stale.
 */
#include "features/notifications/application/notifications_controller.h"

#include "core/models/json_utils.h"
#include "core/providers/unread_counts.h"
#include "features/notifications/data/notifications_repository.h"

#include <QCryptographicHash>
#include <QPointer>
#include <QtEndian>

#include <algorithm>

namespace pelm {

namespace {

int badgeOf(qint64 count)
{
    // Clamped while still 64 bits wide, so a huge count can't wrap when narrowed; -1 becomes 0.
    return int(std::clamp<qint64>(count, 0, NotificationsController::maxBadge));
}

} // namespace

// The callbacks use this object's marks and ticks. m_items is declared last in the class, so it is
// destroyed before them.
NotificationsController::NotificationsController(bool unreadOnly, NotificationsRepository &repository,
                                                 UnreadCounts &unread, ProviderContainer &container,
                                                 QObject *parent)
    : QObject(parent),
      m_unreadOnly(unreadOnly),
      m_repository(repository),
      m_unread(unread),
      m_container(container),
      m_items({
          .load = [this](const ListCursor &cursor) { return fetch(cursor.page); },
          .key = [](const AppNotification &n) { return rowKey(n); },
          .received = [this](const Paginated<AppNotification> &page, const ListCursor &cursor) {
              received(page, cursor.askedAt);
          },
      })
{
}

qint64 NotificationsController::rowKey(const QString &id)
{
    bool ok = false;
    const qint64 number = id.toLongLong(&ok);
    // Only the plain decimal form: "07" and "7" are different notifications.
    if (ok && number >= 0 && QString::number(number) == id)
        return number;
    const QByteArray digest = QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha256);
    const quint64 bits = qFromBigEndian<quint64>(digest.constData());
    // As a qint64 the set top bit makes each hashed key negative, while numeric keys are 0 or
    // more.
    return qint64(bits | (quint64(1) << 63));
}

qint64 NotificationsController::rowKey(const AppNotification &n)
{
    if (!n.id.isEmpty())
        return rowKey(n.id);
    // Hashed as a text id is, after a control character that no id of the
    // service starts with; every part is closed by another.
    const QChar end(0x1f);
    QString content = QString(QChar(0x1e));
    // Closing each part keeps "ab", "c" apart from "a", "bc", and a missing number, left empty,
    // apart from 0.
    const auto part = [&content, end](const QString &text) { content += text + end; };
    const auto number = [&part](std::optional<qint64> value) { part(value ? QString::number(*value) : QString()); };
    part(n.typeOrEmpty());
    part(n.textOrEmpty());
    part(n.urlOrEmpty());
    number(n.actor ? n.actor->id : std::nullopt);
    part(n.target.type);
    number(n.target.id);
    part(n.target.keyOrEmpty());
    part(n.target.urlOrEmpty());
    part(n.target.communitySlugOrEmpty());
    number(n.createdAt ? std::optional<qint64>(n.createdAt->toMSecsSinceEpoch()) : std::nullopt);
    return rowKey(content);
}

std::optional<AppNotification> NotificationsController::find(const QString &id) const
{
    if (id.isEmpty())
        return std::nullopt;
    return m_items.find(rowKey(id));
}

std::shared_ptr<void> NotificationsController::watch()
{
    ++m_watchers;
    if (m_stale)
        refresh();
    const QPointer<NotificationsController> self(this);
    // A shared_ptr made from null with a deleter still runs it when the last copy goes, so the
    // token counts although it tests as false. The QPointer covers a token that outlives the
    // controller.
    return std::shared_ptr<void>(nullptr, [self](void *) {
        if (self)
            --self->m_watchers;
    });
}

void NotificationsController::markStale()
{
    if (m_watchers > 0)
        refresh();
    else
        m_stale = true;
}

Job<Paginated<AppNotification>> NotificationsController::fetch(int page)
{
    // Taken before the request, so a mark that settles while the page is on its way gets a higher
    // tick.
    const quint64 asked = ++m_tick;
    m_asking.append(asked);
    std::optional<Paginated<AppNotification>> answer;
    try {
        answer.emplace(co_await m_repository.list(page, m_unreadOnly));
    } catch (...) {
        // A failed request must leave m_asking too, or its old tick would hold settled marks in
        // place for good.
        m_asking.removeOne(asked);
        forgetSettledMarks();
        throw;
    }
    m_asking.removeOne(asked);
    // The service may have composed the page before it learnt of a read mark
    // still under way, or confirmed after the page was asked for.
    const bool allRead = std::any_of(m_allReadMarks.cbegin(), m_allReadMarks.cend(), [asked](const AllReadMark &mark) {
        return !mark.settled || *mark.settled > asked;
    });
    for (AppNotification &notification : answer->data) {
        if (notification.read)
            continue;
        const auto mark = m_readMarks.constFind(notification.id);
        if (allRead) {
            // Keeps the unread original for each mark that could still be refused, before the row
            // is replaced by its read copy.
            for (AllReadMark &all : m_allReadMarks) {
                if (!all.settled)
                    all.shown.append(notification);
            }
            notification = notification.copyWith(true);
        } else if (mark != m_readMarks.constEnd() && (!mark->settled || *mark->settled > asked)) {
            notification = notification.copyWith(true);
        }
    }
    // Runs only after the loop, which needs the marks this page was holding in place.
    forgetSettledMarks();
    co_return std::move(*answer);
}

void NotificationsController::received(const Paginated<AppNotification> &page, quint64 askedAt)
{
    if (!page.raw)
        return;
    // Only a JSON integer counts: a number written as text leaves the badge.
    const Json &count = field::at(*page.raw, "unread_count");
    if (!count.is_number_integer())
        return;
    if (const auto value = parseInt(count))
        m_unread.takeNotifications(badgeOf(*value), askedAt);
}

void NotificationsController::refresh()
{
    // Cleared at the start and not on arrival, so a markStale() during the load isn't lost.
    m_stale = false;
    m_items.refresh();
}

void NotificationsController::loadMore()
{
    m_items.loadMore();
}

// Taken by value because the coroutine uses it again after the await, when a caller's object might
// be gone.
Job<void> NotificationsController::markRead(AppNotification notification)
{
    if (notification.read || notification.id.isEmpty())
        co_return;
    const QString id = notification.id;
    if (const auto held = m_items.find(rowKey(id)))
        m_items.put(held->copyWith(true));
    // A mark already under way for it (all read) is that call's to undo.
    const bool ownMark = !m_readMarks.contains(id);
    if (ownMark)
        m_readMarks.insert(id, {});
    // At 0 the step gives -1, which badgeOf() brings back to 0.
    m_unread.setNotifications(badgeOf(qint64(m_unread.notifications()) - 1));
    UnreadCounts::Mark badge(m_unread, UnreadCounts::Kind::notifications);
    try {
        const auto count = co_await m_repository.markRead(id);
        if (ownMark)
            settle(id);
        badge.answered(count ? std::optional<int>(badgeOf(*count)) : std::nullopt);
    } catch (...) {
        // The lowered badge stays until the service next reports a count.
        if (ownMark)
            m_readMarks.remove(id);
        // Comes after the removal, since showUnread() leaves a row alone while a mark for its id
        // stands.
        showUnread(notification);
    }
    refreshOther();
}

Job<void> NotificationsController::markAllRead()
{
    if (!m_items.model()->loaded())
        co_return;
    // A copy of the list, so the put() calls below can't disturb the loop.
    const QList<AppNotification> rows = m_items.rows();
    QList<AppNotification> changed;
    QList<QString> marked;
    for (const AppNotification &notification : rows) {
        if (notification.read)
            continue;
        m_items.put(notification.copyWith(true));
        changed.append(notification);
        // `marked` takes only ids whose marks this call inserts; a mark already there is not this
        // call's to settle or remove.
        if (!notification.id.isEmpty() && !m_readMarks.contains(notification.id)) {
            m_readMarks.insert(notification.id, {});
            marked.append(notification.id);
        }
    }
    m_unread.setNotifications(0);
    // Pages asked before the service has read them all, landing meanwhile or
    // after, bring their rows read.
    const quint64 sentAt = ++m_tick;
    m_allReadMarks.append({sentAt, std::nullopt, {}});
    // Looked up afresh by its unique tick after the await, because other calls may have changed
    // the list and made an iterator invalid.
    const auto allMark = [this, sentAt] {
        return std::find_if(m_allReadMarks.begin(), m_allReadMarks.end(),
                            [sentAt](const AllReadMark &mark) { return mark.sentAt == sentAt; });
    };
    UnreadCounts::Mark badge(m_unread, UnreadCounts::Kind::notifications);
    try {
        co_await m_repository.markAllRead();
    } catch (...) {
        for (const QString &id : marked)
            m_readMarks.remove(id);
        QList<AppNotification> shown = changed;
        if (const auto mark = allMark(); mark != m_allReadMarks.end()) {
            // Adds the rows that pages brought unread during the call, which `changed` can't know.
            shown += mark->shown;
            m_allReadMarks.erase(mark);
        }
        // Another mark of all standing decides for every row.
        if (m_allReadMarks.isEmpty()) {
            for (const AppNotification &notification : std::as_const(shown))
                showUnread(notification);
        }
        throw;
    }
    for (const QString &id : marked)
        settle(id);
    if (const auto mark = allMark(); mark != m_allReadMarks.end()) {
        // A new tick, not sentAt: if sent at 4 with a page asked at 5, settling at 6 still covers
        // that page.
        mark->settled = ++m_tick;
        mark->shown.clear();
    }
    forgetSettledMarks();
    // Nothing is left unread: counts asked before this answer may not know.
    badge.answered(0);
    refreshOther();
}

void NotificationsController::showUnread(const AppNotification &notification)
{
    // Read by another mark still standing: that one decides.
    if (!notification.id.isEmpty() && m_readMarks.contains(notification.id))
        return;
    // The row is looked up again, as a reload may have dropped it or already brought it back
    // unread.
    if (const auto held = m_items.find(rowKey(notification)); held && held->read)
        m_items.put(held->copyWith(false));
}

void NotificationsController::settle(const QString &id)
{
    const auto mark = m_readMarks.find(id);
    if (mark == m_readMarks.end())
        return;
    mark->settled = ++m_tick;
    // With no page under way, the mark just settled is dropped here at once.
    forgetSettledMarks();
}

void NotificationsController::forgetSettledMarks()
{
    // A page asked for after a mark settled already shows it read.
    const auto oldest = std::min_element(m_asking.cbegin(), m_asking.cend());
    // With pages 5 and 9 under way, a mark settled at 4 goes and one settled at 7 stays, because
    // page 5 may still contradict it. Pending marks stay in any case.
    const auto needless = [&](const std::optional<quint64> &settled) {
        return settled && (oldest == m_asking.cend() || *settled < *oldest);
    };
    for (auto it = m_readMarks.begin(); it != m_readMarks.end();) {
        if (needless(it->settled))
            it = m_readMarks.erase(it);
        else
            ++it;
    }
    m_allReadMarks.removeIf([&](const AllReadMark &mark) { return needless(mark.settled); });
}

void NotificationsController::refreshOther()
{
    // Limits this to a list that already exists; one not yet created has no rows to go stale.
    if (!m_container.exists(notificationsProvider, !m_unreadOnly))
        return;
    m_container.acquire(notificationsProvider, !m_unreadOnly)->markStale();
}

const Family<NotificationsController, bool> notificationsProvider{
    "notifications",
    [](ProviderContainer &c, const bool &unreadOnly) {
        // The container is passed along too, since refreshOther() finds the list of the opposite
        // key through it.
        return std::make_unique<NotificationsController>(unreadOnly, c.read(notificationsRepositoryProvider),
                                                         c.read(unreadCountsProvider), c);
    },
    false, Lifetime::Account};

} // namespace pelm
