import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Notifications

// The notifications section: one card with the filter and "Прочитать все",
// then the notifications grouped by day, each row opening what it points at.
// Pulling the list down loads it again; the next page loads near its end.
FocusScope {
    id: root

    objectName: "notificationsScreen"

    // What the home shell's floating bar covers at the bottom.
    property real bottomInset: 0

    NotificationsPage {
        id: page

        objectName: "notificationsPage"
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    TabHeader {
        id: header

        z: 3
        width: parent.width
        tabTitle: "Уведомления"
        scrolledUnder: list.contentY > list.originY - list.topMargin
    }

    PagedListView {
        id: list

        objectName: "notificationList"
        y: header.height
        width: parent.width
        height: Math.max(0, parent.height - y)
        pages: page.list
        // The list's rows with the day and the drawing of each.
        model: page.rows
        showsStates: false
        topMargin: 16
        bottomMargin: root.bottomInset + 24
        // The placeholders of the next page stand inside the card, under
        // the last row; a failed next page is tried again on the next
        // scroll to the end, without a word.
        moreSkeletonVariant: "person"
        moreSkeletonCount: 0
        failureToasted: true
        section.property: "day"

        above: Column {
            CardSegment {
                objectName: "notificationsCard"
                width: parent.width
                height: visible ? cardColumn.height : 0
                visible: page.view !== NotificationsPage.Failed
                first: true
                last: page.view !== NotificationsPage.Rows

                Column {
                    id: cardColumn

                    width: parent.width

                    NotificationsCardHeader {
                        width: parent.width
                        showsTitle: page.showsTitle(root.Window.window ? root.Window.window.width : root.width)
                        unreadOnly: page.unreadOnly
                        canMarkAll: page.canMarkAllRead
                        onUnreadToggled: page.unreadOnly = !page.unreadOnly
                        onMarkAllRequested: control => page.markAllRead(control)
                    }

                    SkeletonList {
                        objectName: "notificationsLoading"
                        width: parent.width
                        visible: page.view === NotificationsPage.Loading
                        variant: "person"
                        count: 6
                        horizontalPadding: 16
                        verticalPadding: 16
                    }

                    EmptyState {
                        objectName: "notificationsEmpty"
                        width: parent.width
                        height: implicitHeight
                        visible: page.view === NotificationsPage.Empty
                        icon: "bell"
                        title: page.emptyTitle
                        subtitle: page.emptySubtitle
                    }
                }
            }

            ErrorState {
                objectName: "notificationsError"
                width: parent.width
                height: Math.max(implicitHeight, list.height * 0.6)
                visible: page.view === NotificationsPage.Failed
                message: page.errorText
                canRetry: true
                onRetry: page.refresh()
            }
        }

        // The rows reach this file's ids: on this Qt a bound component
        // (pragma ComponentBehavior) cannot be made by the list view, so the
        // linter's check of unbound access is off here.
        // qmllint disable unqualified
        delegate: NotificationTile {
            id: tile

            required property var row
            required property string day
            required property int index

            x: list.columnX
            width: list.columnWidth
            notification: row
            heading: day
            showsHeading: tile.ListView.previousSection !== tile.ListView.section
            last: index === list.count - 1
            loadingMore: last && page.list !== null && page.list.loadingMore
            onClicked: page.openRow(tile.index)
        }
        // qmllint enable unqualified
    }
}
