import QtQuick
import Pelm.Core
import Pelm.Communities

// The discussions tab of the community page: the community's discussions as
// cards, newest activity as the service orders them, paged as the list is
// scrolled. The list is asked for the first time the tab is shown.
Item {
    id: root

    objectName: "discussionsTab"

    // The page's pelm::Community.
    property var community
    // The list loads once this is on; the page may hold it off for a tab
    // that is made but not shown.
    property bool shown: visible

    DiscussionsTabModel {
        id: tab

        objectName: "discussionsTabModel"
        community: root.community
        active: root.shown
    }

    PagedListView {
        id: list

        objectName: "discussionsList"
        anchors.fill: parent
        // The page's column at every width, as the header card above.
        columnLimit: Breakpoints.columnWidth
        sideMargin: 12
        pages: tab.list
        topMargin: 12
        // Room for the floating action, so that it covers nothing.
        bottomMargin: 88
        spacing: 10
        skeletonVariant: "person"
        skeletonCount: 3
        stateHeight: 300
        emptyIcon: "comment"
        emptyTitle: "Тем пока нет"
        emptySubtitle: tab.emptySubtitle
        // A failed refresh leaves what was shown.
        keepsLoadedState: true
        showMoreButton: true
        moreAsText: true
        // A failed next page is not told: scrolling or the button tries again.
        failureToasted: true

        // The rows reach this file's ids: on this Qt a bound component
        // (pragma ComponentBehavior) cannot be made by the list view, so the
        // linter's check of unbound access is off here.
        // qmllint disable unqualified
        delegate: Item {
            id: row

            required property var model
            required property var item

            width: list.width
            height: card.height

            DiscussionCard {
                id: card

                objectName: "discussion-" + row.model.id
                x: list.columnX
                width: list.columnWidth
                card: tab.cardOf(row.item)
                onClicked: tab.open(row.model.id)
            }
        }
        // qmllint enable unqualified
    }
}
