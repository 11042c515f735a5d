/*
 * Adds a day heading and a drawn row to each notification of a source list. Both are worked out
 * anew on every read, from the source's record and the current time, so the view must be told when
 * to read again. sourceChanged does that when a record changes, and checkDay when the calendar
 * date turns. A single-shot timer drives checkDay, which arms it again on each run.
 */
#include "features/notifications/presentation/notification_rows_model.h"

#include "core/models/notification.h"
#include "core/models/paged_list_model.h"
#include "core/utils/clock.h"
#include "features/notifications/presentation/notification_row.h"

#include <algorithm>

namespace pelm {

namespace {

// A little past midnight, so that the clock reads the new day.
constexpr qint64 kPastMidnightMs = 50;
constexpr qint64 kLongestWaitMs = 60 * 1000;

} // namespace

NotificationRowsModel::NotificationRowsModel(QObject *parent) : QIdentityProxyModel(parent)
{
    m_dayTimer.setSingleShot(true);
    connect(&m_dayTimer, &QTimer::timeout, this, &NotificationRowsModel::checkDay);
    m_today = now().date();
    awaitNextDay();
}

// The zone is stored first because now() reads it. m_today is then taken again so that checkDay
// compares dates of one zone, and the timer restarts with a wait counted in the new one.
void NotificationRowsModel::setZone(std::optional<QTimeZone> zone)
{
    m_zone = std::move(zone);
    m_today = now().date();
    awaitNextDay();
}

QDateTime NotificationRowsModel::now() const
{
    const QDateTime moment = currentTime();
    return m_zone ? moment.toTimeZone(*m_zone) : moment.toLocalTime();
}

void NotificationRowsModel::awaitNextDay()
{
    const QDateTime moment = now();
    // Built from the next date instead of adding 24 hours, so that a day of 23 or 25 hours still
    // ends at its own midnight.
    const QDateTime midnight = m_zone ? QDateTime(moment.date().addDays(1), QTime(0, 0), *m_zone)
                                      : QDateTime(moment.date().addDays(1), QTime(0, 0));
    // At 23:59:30 the wait is 30 050 ms; at noon it is cut to 60 000. The lower bound keeps the
    // interval positive, and the upper one lets it fit an int.
    const qint64 wait = std::clamp<qint64>(moment.msecsTo(midnight) + kPastMidnightMs, kPastMidnightMs, kLongestWaitMs);
    m_dayTimer.start(int(wait));
}

void NotificationRowsModel::checkDay()
{
    const QDate today = now().date();
    // Any difference counts, so a clock set back to an earlier date refreshes the rows too.
    if (today != m_today) {
        m_today = today;
        if (const int rows = rowCount(); rows > 0)
            emit dataChanged(index(0, 0), index(rows - 1, 0), {DayRole, RowRole});
    }
    awaitNextDay();
}

void NotificationRowsModel::setSourceModel(QAbstractItemModel *source)
{
    // The former source must be let go first, or its changes would still arrive here with indexes
    // that belong to another model.
    disconnect(m_sourceChanged);
    QIdentityProxyModel::setSourceModel(source);
    if (source)
        m_sourceChanged = connect(source, &QAbstractItemModel::dataChanged, this, &NotificationRowsModel::sourceChanged);
}

// An empty role list means, by Qt's convention, that any role may have changed, so it counts as a
// change of the record.
void NotificationRowsModel::sourceChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                          const QList<int> &roles)
{
    // The list names the roles of its own that changed; ours are worked out
    // from its record, so they change with it.
    if (roles.isEmpty() || roles.contains(PagedListModel::ItemRole))
        emit dataChanged(mapFromSource(topLeft), mapFromSource(bottomRight), {DayRole, RowRole});
}

QVariant NotificationRowsModel::data(const QModelIndex &index, int role) const
{
    if (role != DayRole && role != RowRole)
        return QIdentityProxyModel::data(index, role);
    if (!sourceModel() || !index.isValid())
        return {};
    const QVariant item = sourceModel()->data(mapToSource(index), PagedListModel::ItemRole);
    if (!item.canConvert<AppNotification>())
        return {};
    const auto notification = item.value<AppNotification>();
    // No zone is applied here; dayLabel and of convert the moment themselves.
    const QDateTime now = currentTime();
    if (role == DayRole)
        return NotificationRow::dayLabel(notification.createdAt, now, m_zone);
    return QVariant::fromValue(NotificationRow::of(notification, now, m_zone));
}

QHash<int, QByteArray> NotificationRowsModel::roleNames() const
{
    QHash<int, QByteArray> names = QIdentityProxyModel::roleNames();
    names.insert(DayRole, QByteArrayLiteral("day"));
    names.insert(RowRole, QByteArrayLiteral("row"));
    return names;
}

} // namespace pelm
