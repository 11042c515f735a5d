import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Communities

// The communities: all of them, the viewer's own or those the viewer
// manages, searched by name and description, with joining and leaving
// right from the tiles.
Item {
    id: root

    // "all", "mine" or "managed".
    property string filter: "all"

    objectName: "communitiesScreen"

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    CommunitiesPage {
        id: page

        objectName: "communitiesPage"
        filter: root.filter
    }

    AppHeader {
        id: header

        z: 2
        width: parent.width
        title: "Сообщества"
        backdrop: list

        HeaderAction {
            objectName: "createCommunity"
            icon: "plus"
            tooltip: "Создать"
            onClicked: page.create()
        }
    }

    // Above the tiles, scrolling with them: the search and the filters.
    Column {
        id: controls

        objectName: "communitiesControls"
        spacing: 10
        bottomPadding: 12

        KitTextField {
            id: search

            objectName: "communitiesSearch"
            width: controls.width
            hint: "Поиск по названию и описанию"
            icon: "search"
            text: page.searchText
            onTextChanged: page.searchText = text
            trailing: AppIconButton {
                objectName: "communitiesSearchClear"
                anchors.centerIn: parent
                visible: search.text !== ""
                icon: "x"
                tooltip: "Очистить"
                onClicked: page.clearSearch()
            }
        }

        Flickable {
            objectName: "communitiesFilters"
            width: controls.width
            height: filters.height
            contentWidth: filters.width
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Row {
                id: filters

                spacing: 4

                AppTab {
                    objectName: "filter:all"
                    label: "Все"
                    selected: page.filter === "all"
                    onClicked: page.filter = "all"
                }

                AppTab {
                    objectName: "filter:mine"
                    label: "Мои"
                    selected: page.filter === "mine"
                    onClicked: page.filter = "mine"
                }

                AppTab {
                    objectName: "filter:managed"
                    label: "Управляю"
                    selected: page.filter === "managed"
                    onClicked: page.filter = "managed"
                }
            }
        }
    }

    PagedListView {
        id: list

        objectName: "communityList"
        anchors.fill: parent
        anchors.topMargin: header.height
        topMargin: 12
        bottomMargin: 24
        pages: page.pages
        above: controls
        spacing: 12
        skeletonVariant: "post"
        skeletonCount: 3
        emptyIcon: "users-group"
        emptyTitle: page.emptyTitle
        emptySubtitle: page.emptySubtitle
        emptyAction: AppButton {
            objectName: "emptyCreate"
            label: "Создать сообщество"
            icon: "plus"
            variant: "primary"
            onClicked: page.create()
        }
        keepsLoadedState: true
        moreSkeletonVariant: "person"
        moreSkeletonCount: 2
        showMoreButton: true
        failureToasted: true

        // The rows reach this file's ids: on this Qt a bound component
        // (pragma ComponentBehavior) cannot be made by the list view, so the
        // linter's check of unbound access is off here.
        // qmllint disable unqualified
        delegate: CommunityTile {
            required property var item

            objectName: "community-" + item.id
            x: list.columnX
            width: list.columnWidth
            community: item
            busy: page.busyIds.indexOf(item.id) >= 0
            onClicked: page.open(item.slug)
            onJoin: page.join(item)
            onLeave: page.leave(item)
        }
        // qmllint enable unqualified
    }
}
