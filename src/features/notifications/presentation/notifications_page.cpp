/*
 * Runs the notifications screen: it picks the list for the filter, derives what to show from that
 * list's state and acts on taps. follow switches the list, its watch, the state connection and the
 * source of the rows together, and runs only once the screen has started. Until then there is no
 * list and the view counts as Loading. The getters compute their answers on each call, so the one
 * changed signal makes QML read them all again.
 */
#include "features/notifications/presentation/notifications_page.h"

#include "core/widgets/feedback.h"
#include "features/notifications/application/notification_navigation.h"
#include "features/notifications/presentation/notification_row.h"

namespace pelm {

NotificationsPage::NotificationsPage(QObject *parent) : ScreenModel(parent) {}

NotificationsPage::~NotificationsPage() = default;

void NotificationsPage::onStart()
{
    m_started = true;
    follow(m_unreadOnly);
}

// Before the start the filter is only remembered, and onStart then follows it. changed goes out on
// either path, since follow emits it itself.
void NotificationsPage::setUnreadOnly(bool unreadOnly)
{
    if (unreadOnly == m_unreadOnly)
        return;
    m_unreadOnly = unreadOnly;
    if (m_started)
        follow(unreadOnly);
    else
        emit changed();
}

void NotificationsPage::follow(bool unreadOnly)
{
    // Without this the list left behind would go on emitting changed for a page that no longer
    // shows it.
    if (m_listState)
        disconnect(m_listState);
    // The list of the other filter stays with its family: coming back shows
    // it as it was, unless a read mark here sent it to load again.
    m_list = container().acquire(notificationsProvider, unreadOnly);
    m_watch = m_list->watch();
    PagedListModel *model = m_list->model();
    model->setPagingDistance(pagingDistance);
    m_listState = connect(model, &PagedListModel::stateChanged, this, &NotificationsPage::changed);
    // The rows switch before changed goes out, so that whoever reads the page on that signal finds
    // rows and list in step.
    m_rows.setSourceModel(model);
    emit changed();
}

NotificationsPage::View NotificationsPage::view() const
{
    const PagedListModel *model = list();
    // An error counts only while no load runs, so a retry after a failed first page goes back to
    // Loading.
    if (!model || !model->loaded())
        return model && model->error() && !model->loading() ? Failed : Loading;
    // Once a page has arrived, a failed reload keeps what it showed.
    return model->count() > 0 ? Rows : Empty;
}

QString NotificationsPage::errorText() const
{
    // list() is not null here: view() gives Failed only when there is a model.
    return view() == Failed ? list()->errorText() : QString();
}

QString NotificationsPage::emptyTitle() const
{
    return m_unreadOnly ? QStringLiteral("Непрочитанных нет") : QStringLiteral("Уведомлений пока нет");
}

QString NotificationsPage::emptySubtitle() const
{
    return m_unreadOnly
        ? QStringLiteral("Все уведомления просмотрены.")
        : QStringLiteral("Здесь появятся лайки, комментарии, заявки в друзья и приглашения в сообщества.");
}

void NotificationsPage::refresh()
{
    if (m_list)
        m_list->refresh();
}

bool NotificationsPage::canMarkAllRead() const
{
    return list() && list()->loaded();
}

void NotificationsPage::markAllRead(QObject *control)
{
    // The check also guards the call on m_list, which is empty before the start.
    if (canMarkAllRead())
        runUserAction(this, m_list->markAllRead(), control, allReadText);
}

void NotificationsPage::openRow(int row)
{
    const PagedListModel *model = list();
    // The row number comes from the view, so one outside the current list is ignored.
    if (!model || row < 0 || row >= model->count())
        return;
    const QVariant item = model->data(model->index(row), PagedListModel::ItemRole);
    if (item.canConvert<AppNotification>())
        openNotification(item.value<AppNotification>());
}

void NotificationsPage::open(const QString &notificationId)
{
    if (!m_list)
        return;
    // An id that the current list does not find opens nothing.
    if (const auto notification = m_list->find(notificationId))
        openNotification(*notification);
}

// The notification is taken by value because the job can outlast its caller: openRow passes a
// temporary, and a reference to it would dangle once the job waits.
Job<void> NotificationsPage::openNotification(AppNotification notification)
{
    // The list the row came from, even if the filter flips meanwhile.
    const Handle<NotificationsController> list = m_list;
    co_await list->markRead(notification);
    openNotificationTarget(this, navigator(), withWebAddress(notification.target));
}

} // namespace pelm
