import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Posts
import Pelm.Photos
import Pelm.Communities

// One community: its header card over six tabs (the wall, members, events,
// discussions, photos, about), the menu of its actions and the floating
// action of the tab in view. The header card scrolls away before a tab's
// list does and the tab bar then stays on top; it comes back once the list
// is back at its top. While the community loads (again) the page shows
// placeholders; when it cannot be shown, why: a private community with the
// way to ask in, a ban, a community that is gone, or a failure to retry.
Item {
    id: root

    property string slug: ""
    // The tab a link asked for.
    property int tab: 0
    // How far the header card of the loaded page is scrolled away.
    property real collapse: 0
    // The column the header card and the tab bar keep to at every width: the
    // one the members, events, discussions and about tabs keep to, so that
    // they stand one above the other. (The wall, a post list, keeps to it
    // only in a wide window.)
    readonly property real columnLimit: Breakpoints.columnWidth

    objectName: "communityScreen"

    CommunityPage {
        id: communityPage

        objectName: "communityPage"
        slug: root.slug
        tab: root.tab
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    AppHeader {
        id: header

        z: 3
        width: parent.width
        title: communityPage.title
        scrolledUnder: communityPage.state === PageState.ready && root.collapse > 0

        HeaderAction {
            id: menuButton

            objectName: "communityMenuButton"
            visible: communityPage.state === PageState.ready
            icon: "dots"
            tooltip: "Ещё"
            onClicked: communityPage.openMenu(menuButton)
        }
    }

    Item {
        id: area

        anchors.fill: parent
        anchors.topMargin: header.height

        Column {
            objectName: "communityLoading"
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12
            visible: communityPage.state === PageState.loading

            Skeleton {
                width: parent.width
                height: 140
            }

            SkeletonList {
                width: parent.width
                variant: "person"
                count: 2
            }
        }

        Loader {
            id: failureView

            anchors.fill: parent
            active: communityPage.state === PageState.failed
            sourceComponent: failureComponent
        }

        // Made afresh each time the community is back, on the tab in view.
        Loader {
            id: loadedView

            anchors.fill: parent
            active: communityPage.state === PageState.ready
            sourceComponent: loadedComponent
        }
    }

    // The views below reach this file's ids: on this Qt a bound component
    // (pragma ComponentBehavior) cannot be made by a Loader, so the linter's
    // check of unbound access is off here.
    // qmllint disable unqualified
    Component {
        id: failureComponent

        Item {
            EmptyState {
                objectName: "communityBanned"
                anchors.fill: parent
                visible: communityPage.failureKind === "banned"
                icon: "ban"
                title: "Вход закрыт"
                subtitle: communityPage.failureMessage
            }

            EmptyState {
                objectName: "communityMissing"
                anchors.fill: parent
                visible: communityPage.failureKind === "missing"
                icon: "users-group"
                title: "Сообщества нет"
                subtitle: communityPage.failureMessage
            }

            ErrorState {
                objectName: "communityError"
                anchors.fill: parent
                visible: communityPage.failureKind === "failed"
                message: communityPage.failureMessage
                canRetry: true
                onRetry: communityPage.reload()
            }

            Flickable {
                objectName: "privateCommunity"
                anchors.fill: parent
                visible: communityPage.failureKind === "private"
                contentHeight: privateCard.height + 32
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                ContentAlign {
                    x: 16
                    y: 16
                    width: parent.width - 32
                    height: privateCard.height
                    maxWidth: 680

                    PrivateCommunityCard {
                        id: privateCard

                        width: parent.width
                        community: communityPage.community
                        message: communityPage.failureMessage
                        busy: communityPage.busy
                        onJoin: communityPage.join()
                    }
                }
            }
        }
    }

    Component {
        id: loadedComponent

        Item {
            id: body

            readonly property var community: communityPage.community
            // How far the header card is scrolled away: 0 … extent.
            property real collapseRaw: 0
            readonly property real extent: headerBlock.height
            readonly property real collapse: Math.min(collapseRaw, extent)
            readonly property Loader currentView: tabViews.children[communityPage.currentTab] || null

            objectName: "communityBody"
            clip: true
            onCollapseChanged: root.collapse = collapse
            Component.onCompleted: root.collapse = collapse

            Item {
                id: headerBlock

                y: -body.collapse
                width: body.width
                height: headerCard.height + 12

                ContentAlign {
                    objectName: "communityHeaderColumn"
                    x: 16
                    y: 12
                    width: parent.width - 32
                    height: headerCard.height
                    maxWidth: root.columnLimit

                    CommunityHeaderCard {
                        id: headerCard

                        width: parent.width
                        community: body.community
                        handleLine: communityPage.handleLine
                        description: communityPage.description
                        busy: communityPage.busy
                        onJoin: communityPage.join()
                        onLeave: communityPage.leave()
                    }
                }
            }

            Rectangle {
                id: tabBar

                objectName: "communityTabBar"
                y: headerBlock.y + headerBlock.height
                width: body.width
                height: 52
                color: Theme.colors.background

                ContentAlign {
                    x: 16
                    width: parent.width - 32
                    height: parent.height
                    maxWidth: root.columnLimit

                    Flickable {
                        id: tabStrip

                        // Scrolls the tab in view into sight (a link may
                        // open the page on the last one).
                        function showCurrent() {
                            const name = "communityTab:" + communityPage.currentTab
                            for (let i = 0; i < tabRow.children.length; ++i) {
                                const tab = tabRow.children[i]
                                if (tab.objectName !== name)
                                    continue
                                if (tab.x < contentX)
                                    contentX = tab.x
                                else if (tab.x + tab.width > contentX + width)
                                    contentX = Math.max(0, tab.x + tab.width - width)
                                return
                            }
                        }

                        width: parent.width
                        height: parent.height
                        contentWidth: tabRow.width
                        flickableDirection: Flickable.HorizontalFlick
                        boundsBehavior: Flickable.StopAtBounds
                        clip: true
                        onContentWidthChanged: showCurrent()
                        onWidthChanged: showCurrent()

                        Connections {
                            target: communityPage

                            function onChanged() {
                                tabStrip.showCurrent()
                            }
                        }

                        Row {
                            id: tabRow

                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 4

                            Repeater {
                                model: communityPage.tabLabels

                                delegate: AppTab {
                                    required property string modelData
                                    required property int index

                                    objectName: "communityTab:" + index
                                    label: modelData
                                    selected: communityPage.currentTab === index
                                    onClicked: communityPage.currentTab = index
                                }
                            }
                        }
                    }
                }
            }

            // One view per tab, each made when first shown and kept while
            // the page stands, so that opening the page costs one tab.
            Item {
                id: tabViews

                y: tabBar.y + tabBar.height
                width: body.width
                height: body.height - y

                CommunityTabView {
                    index: 0
                    current: communityPage.currentTab

                    PostListView {
                        kind: "community"
                        arg: body.community.slug
                        emptyIcon: "users-group"
                        emptyTitle: "Записей пока нет"
                        emptySubtitle: communityPage.wallEmptySubtitle
                        onRefreshRequested: communityPage.reload()
                    }
                }

                CommunityTabView {
                    index: 1
                    current: communityPage.currentTab

                    MembersTab {
                        community: body.community
                    }
                }

                CommunityTabView {
                    index: 2
                    current: communityPage.currentTab

                    EventsTab {
                        community: body.community
                    }
                }

                CommunityTabView {
                    index: 3
                    current: communityPage.currentTab

                    DiscussionsTab {
                        community: body.community
                    }
                }

                CommunityTabView {
                    index: 4
                    current: communityPage.currentTab

                    PhotosTab {
                        community: body.community
                    }
                }

                CommunityTabView {
                    index: 5
                    current: communityPage.currentTab

                    AboutTab {
                        community: body.community
                    }
                }
            }

            // The wheel moves the header card first: away while the content
            // goes up, back once the tab's list stands at its top. Presses
            // and the rest of the wheel pass through.
            MouseArea {
                objectName: "headerWheel"
                anchors.fill: parent
                z: 5
                acceptedButtons: Qt.NoButton
                onWheel: wheel => {
                    const delta = wheel.pixelDelta.y !== 0 ? wheel.pixelDelta.y : wheel.angleDelta.y / 2
                    const atTop = CommunityViews.listAtTop(body.currentView ? body.currentView.item : null)
                    const next = CommunityViews.wheelCollapse(body.collapse, body.extent, delta, atTop)
                    wheel.accepted = next >= 0
                    if (next >= 0)
                        body.collapseRaw = next
                }
            }

            PhotosFloatingButton {
                objectName: "communityFab"
                z: 6
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 24
                visible: communityPage.hasFab
                iconName: communityPage.fabIcon
                tooltip: communityPage.fabTooltip
                onClicked: communityPage.pressFab()
            }
        }
    }
    // qmllint enable unqualified
}
