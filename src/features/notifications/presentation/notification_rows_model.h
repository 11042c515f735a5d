#pragma once

#include <QDate>
#include <QIdentityProxyModel>
#include <QList>
#include <QMetaObject>
#include <QTimeZone>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace pelm {

// A notification list as its view reads it: the list's rows, one to one and
// in its order, with two roles beside the list's own:
//   day  the heading of the row's day ("Сегодня", "Вчера", …), which the
//        view's sections compare with the row before
//   row  the NotificationRow the row draws
// Both follow every change of a row, a read mark included, and every row's
// both change when a new day begins on the calendar (today's notifications
// become yesterday's).
class NotificationRowsModel : public QIdentityProxyModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The rows come from a NotificationsPage.")

public:
    enum Role {
        DayRole = Qt::UserRole + 200,
        RowRole,
    };

    explicit NotificationRowsModel(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *source) override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Days and times on the calendar of `zone`; none: the system's.
    void setZone(std::optional<QTimeZone> zone);

private:
    void sourceChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);
    QDateTime now() const;
    // Waits for the next midnight, or a minute at most: a clock set
    // differently, or a machine asleep over midnight, is noticed too.
    void awaitNextDay();
    void checkDay();

    std::optional<QTimeZone> m_zone;
    QMetaObject::Connection m_sourceChanged;
    QDate m_today;
    QTimer m_dayTimer;
};

} // namespace pelm
