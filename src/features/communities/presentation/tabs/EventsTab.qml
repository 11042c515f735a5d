import QtQuick
import Pelm.Core
import Pelm.Communities

// The events tab of a community's page: upcoming or past events as cards,
// page by page. Its list is asked for only once the tab is first shown.
Item {
    id: root

    // The page's pelm::Community.
    property var community

    objectName: "eventsTab"
    implicitWidth: 480
    implicitHeight: 600

    EventsTabModel {
        id: tab

        objectName: "eventsTabModel"
        community: root.community
        active: root.visible
    }

    PagedListView {
        id: list

        objectName: "eventList"
        anchors.fill: parent
        // The page's column at every width, as the header card above.
        columnLimit: Breakpoints.columnWidth
        pages: tab.list
        spacing: 10
        topMargin: 12
        bottomMargin: 16
        skeletonVariant: "person"
        skeletonCount: 3
        stateHeight: 300
        keepsLoadedState: true
        emptyIcon: "calendar"
        emptyTitle: tab.emptyTitle
        emptySubtitle: tab.emptySubtitle
        showMoreButton: true
        moreAsText: true
        failureToasted: true
        above: Item {
            height: 52

            EventRangeSwitch {
                objectName: "eventRange"
                width: parent.width
                upcoming: tab.upcoming
                onChosen: upcoming => tab.upcoming = upcoming
            }
        }

        // The rows reach this file's ids: on this Qt a bound component
        // (pragma ComponentBehavior) cannot be made by the list view, so the
        // linter's check of unbound access is off here.
        // qmllint disable unqualified
        delegate: Item {
            id: row

            required property var item

            width: list.width
            height: card.height

            EventCard {
                id: card

                objectName: "event-" + row.item.id
                x: list.columnX
                width: list.columnWidth
                event: row.item
                onClicked: tab.open(row.item.id)
            }
        }
        // qmllint enable unqualified
    }
}
