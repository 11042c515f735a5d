import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Posts
import Pelm.Communities

// The members tab of the community page: one list, with the selector of
// members, join requests and banned users on top for those who manage the
// community, and on the members the search and the role chips. Each row
// carries the moderation the viewer may do. The list is asked for the
// first time the tab is shown.
Item {
    id: root

    objectName: "membersTab"

    // The page's pelm::Community.
    property var community
    // The list loads once this is on; the page may hold it off for a tab
    // that is made but not shown.
    property bool shown: visible

    readonly property alias model: tab

    MembersTabModel {
        id: tab

        objectName: "membersTabModel"
        community: root.community
        active: root.shown
    }

    // Scrolls with the rows, above them.
    property Item controls: Column {
        objectName: "membersControls"
        topPadding: 4
        bottomPadding: 8
        spacing: 10

        Rectangle {
            objectName: "membersSubTabs"
            visible: tab.showsSubTabs
            width: Math.min(parent.width, subTabRow.implicitWidth + 8)
            height: subTabRow.implicitHeight + 8
            radius: 10
            color: Theme.colors.surfaceMuted

            Row {
                id: subTabRow

                x: 4
                y: 4
                spacing: 2

                // qmllint disable unqualified
                Repeater {
                    model: tab.subTabs

                    delegate: AppTab {
                        required property var modelData

                        objectName: "subTab:" + modelData.key
                        label: modelData.label
                        selected: modelData.selected
                        onClicked: tab.subTab = modelData.key
                    }
                }
                // qmllint enable unqualified
            }
        }

        KitTextField {
            objectName: "membersSearchField"
            width: parent.width
            visible: tab.membersShown
            hint: "Поиск по имени и нику"
            icon: "search"
            text: tab.text
            onTextChanged: tab.text = text
        }

        Flickable {
            objectName: "roleChips"
            width: parent.width
            height: chips.height
            visible: tab.membersShown
            contentWidth: chips.width
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Row {
                id: chips

                spacing: 8
                padding: 4

                // qmllint disable unqualified
                Repeater {
                    model: tab.roleChips

                    delegate: AppChip {
                        required property var modelData

                        objectName: "roleChip:" + (modelData.value === "" ? "all" : modelData.value)
                        label: modelData.label
                        selected: modelData.selected
                        onClicked: tab.chooseRole(modelData.value)
                    }
                }
                // qmllint enable unqualified
            }
        }
    }

    PagedListView {
        id: list

        objectName: "membersList"
        anchors.fill: parent
        // The page's column at every width, as the header card above.
        columnLimit: Breakpoints.columnWidth
        pages: tab.list
        above: root.controls
        topMargin: 8
        bottomMargin: 24
        skeletonVariant: "person"
        skeletonCount: 4
        stateHeight: 300
        emptyIcon: tab.emptyIcon
        emptyTitle: tab.emptyTitle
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
            id: entry

            required property var model
            required property var item

            // Follows the viewer's rights in the community too.
            readonly property var row: tab.rowOf(item, tab.community)

            width: list.width
            height: person.height

            PersonTile {
                id: person

                objectName: "member-" + entry.model.id
                x: list.columnX
                width: list.columnWidth
                user: entry.item.user
                extra: entry.row.extra
                trailing: entry.row.menu || entry.row.actions.length > 0 ? person.actions : null

                property Item actions: Row {
                    spacing: 6

                    AppIconButton {
                        id: menuButton

                        objectName: "memberMenuButton"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: entry.row.menu
                        icon: "dots"
                        tooltip: "Управление"
                        onClicked: tab.openMenu(entry.item, menuButton)
                    }

                    Repeater {
                        model: entry.row.actions

                        delegate: TileButton {
                            id: button

                            required property var modelData

                            objectName: "memberAction:" + modelData.key
                            anchors.verticalCenter: parent.verticalCenter
                            label: modelData.label
                            primary: modelData.primary
                            onClicked: tab.act(modelData.key, entry.item, button)
                        }
                    }
                }
            }
        }
        // qmllint enable unqualified
    }
}
