#pragma once

#include "core/models/notification.h"
#include "core/models/paged_list_model.h"
#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "features/notifications/application/notifications_controller.h"
#include "features/notifications/presentation/notification_rows_model.h"

#include <QMetaObject>
#include <QString>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace pelm {

// The notifications section: the user's notifications, all of them or the
// unread ones only, grouped by day, each row opening what it points at; and
// marking them all read. The filter starts at all notifications every time
// the screen is made; the lists themselves outlive the screen.
class NotificationsPage : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // The "Непрочитанные" pill is on.
    Q_PROPERTY(bool unreadOnly READ unreadOnly WRITE setUnreadOnly NOTIFY changed)
    // The list of the chosen filter, for its states, paging and refresh.
    Q_PROPERTY(pelm::PagedListModel *list READ list NOTIFY changed)
    // The same rows with their day and what each row shows (see
    // NotificationRowsModel).
    Q_PROPERTY(pelm::NotificationRowsModel *rows READ rows CONSTANT)
    Q_PROPERTY(View view READ view NOTIFY changed)
    // Why the first page failed, as the service said it, else the general
    // words: never the text of an internal failure.
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle NOTIFY changed)
    // "Прочитать все" has a list to mark: the first page of the filter came.
    Q_PROPERTY(bool canMarkAllRead READ canMarkAllRead NOTIFY changed)

public:
    // What the card shows: placeholders until the first page of the filter
    // arrives, the failure (without the card) when it could not, the empty
    // state, or the rows.
    enum View { Loading, Failed, Empty, Rows };
    Q_ENUM(View)

    // The next page loads once the view is this near the list's end.
    static constexpr qreal pagingDistance = 300;
    // From this window width on, the card's header carries the title.
    static constexpr qreal titleWidth = 640;
    static inline const QString allReadText = QStringLiteral("Все уведомления прочитаны");

    explicit NotificationsPage(QObject *parent = nullptr);
    ~NotificationsPage() override;

    bool unreadOnly() const { return m_unreadOnly; }
    void setUnreadOnly(bool unreadOnly);
    PagedListModel *list() const { return m_list ? m_list->model() : nullptr; }
    NotificationRowsModel *rows() { return &m_rows; }
    View view() const;
    QString errorText() const;
    QString emptyTitle() const;
    QString emptySubtitle() const;
    bool canMarkAllRead() const;

    Q_INVOKABLE static bool showsTitle(qreal windowWidth) { return windowWidth >= titleWidth; }

    // Page 1 of the chosen filter again: pull-to-refresh and the retry.
    Q_INVOKABLE void refresh();
    // "Прочитать все": tells the outcome while `control` is on screen.
    // Before the first page has come there is nothing to mark, and nothing
    // is sent or told.
    Q_INVOKABLE void markAllRead(QObject *control);
    // A tapped row, by its place in the list: marks the notification read,
    // then opens what it points at, unless the screen has gone meanwhile.
    Q_INVOKABLE void openRow(int row);
    // The same by the notification's id.
    void open(const QString &notificationId);

    // Days and times on the calendar of `zone` (tests); none: the system's.
    void setZone(std::optional<QTimeZone> zone) { m_rows.setZone(std::move(zone)); }

protected:
    void onStart() override;

private:
    void follow(bool unreadOnly);
    Job<void> openNotification(AppNotification notification);

    bool m_unreadOnly = false;
    bool m_started = false;
    Handle<NotificationsController> m_list;
    // Held while the list is the one shown.
    std::shared_ptr<void> m_watch;
    QMetaObject::Connection m_listState;
    // After the list: it goes first, while the list it reads is still there.
    NotificationRowsModel m_rows;
};

} // namespace pelm
