#include "features/notifications/presentation/notification_rows_model.h"

#include "core/models/notification.h"
#include "core/models/paged_list_model.h"
#include "core/utils/clock.h"
#include "features/notifications/presentation/notification_row.h"

namespace pelm {

NotificationRowsModel::NotificationRowsModel(QObject *parent) : QIdentityProxyModel(parent) {}

void NotificationRowsModel::setSourceModel(QAbstractItemModel *source)
{
    disconnect(m_sourceChanged);
    QIdentityProxyModel::setSourceModel(source);
    if (source)
        m_sourceChanged = connect(source, &QAbstractItemModel::dataChanged, this, &NotificationRowsModel::sourceChanged);
}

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
