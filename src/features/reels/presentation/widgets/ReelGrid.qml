import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Photos
import Pelm.Reels

// Every paged list of reels as a grid of upright posters that open the
// player at the tapped reel: six placeholders while the first page loads,
// the failure with its retry (a closed profile said as such) or the empty
// state, else the tiles (made only for what is on screen) and a spinner
// while the next page loads. Pulling it down loads the first page again;
// scrolling near its end loads the next.
GridView {
    id: grid

    // The list shown: a ReelSource's kind and argument, named once.
    property string sourceKind: ""
    property string sourceKey: ""
    // Off: nothing is asked for until it turns on; then the list is kept.
    property bool active: true
    property string emptyTitle: ""
    property string emptySubtitle: ""

    readonly property ReelListController list: page.list
    readonly property PagedListModel pages: page.pages
    readonly property int columns: page.columnsFor(Window.window ? Window.window.width : width)
    readonly property real tileWidth: Math.max(0, Math.floor((width - 24 - (columns - 1) * 4) / columns))
    readonly property real tileHeight: Math.floor(page.tileHeightFor(tileWidth))
    readonly property bool firstLoading: pages !== null && !pages.loaded && pages.loading
    readonly property bool failed: pages !== null && !pages.loaded && !pages.loading && pages.errorText !== ""
    readonly property bool empty: pages !== null && pages.loaded && pages.count === 0
    readonly property real restHeight: Math.max(280, height - topMargin)

    function toTop() {
        if (count === 0 && !moving)
            contentY = originY - topMargin
    }

    function pagingDistance() {
        return contentHeight + bottomMargin - height - (contentY - originY)
    }

    ReelGridPage {
        id: page

        objectName: "reelGridPage"

        sourceKind: grid.sourceKind
        sourceKey: grid.sourceKey
        active: grid.active
    }

    objectName: "reelGrid"
    model: pages
    clip: true
    activeFocusOnTab: false
    leftMargin: 12
    rightMargin: 8
    topMargin: 12
    cellWidth: tileWidth + 4
    cellHeight: tileHeight + 4
    boundsBehavior: Flickable.DragOverBounds
    flickableDirection: Flickable.VerticalFlick
    Accessible.role: Accessible.List
    Accessible.name: "Клипы"

    // Once the view has laid itself out: rows that just came move the
    // view before its extent has grown.
    function followScroll() {
        if (pages !== null && pages.count > 0)
            pages.scrolled(pagingDistance())
    }

    onContentYChanged: scrollLater.restart()

    // The view's header, footer and delegates reach this file's ids: on
    // this Qt a bound component (pragma ComponentBehavior) cannot be made by
    // the view, so the linter's check of unbound access is off here.
    // qmllint disable unqualified
    header: Item {
        width: grid.width - 24
        height: Math.max(skeleton.height, failure.height, closedState.height, emptyState.height)

        onHeightChanged: {
            if (grid.count === 0)
                Qt.callLater(grid.toTop)
        }

        Flow {
            id: skeleton

            objectName: "reelGridSkeleton"
            width: parent.width
            spacing: 4
            visible: grid.firstLoading
            height: visible ? implicitHeight : 0

            Repeater {
                model: grid.firstLoading ? 6 : 0

                delegate: Skeleton {
                    width: grid.tileWidth
                    height: grid.tileHeight
                    radius: 8
                }
            }
        }

        EmptyState {
            id: closedState

            objectName: "reelGridClosed"
            width: parent.width
            height: visible ? Math.max(implicitHeight, grid.restHeight) : 0
            visible: grid.failed && page.closed
            icon: "lock"
            title: "Профиль закрыт"
            subtitle: "Клипы видят только друзья."
        }

        ErrorState {
            id: failure

            objectName: "reelGridError"
            width: parent.width
            height: visible ? Math.max(implicitHeight, grid.restHeight) : 0
            visible: grid.failed && !page.closed
            message: grid.pages ? grid.pages.errorText : ""
            canRetry: true
            onRetry: grid.list.load()
        }

        EmptyState {
            id: emptyState

            objectName: "reelGridEmpty"
            width: parent.width
            height: visible ? 360 : 0
            visible: grid.empty
            icon: "film"
            title: grid.emptyTitle
            subtitle: grid.emptySubtitle
        }
    }

    footer: Column {
        width: grid.width - 24

        LoadMoreFooter {
            objectName: "reelGridFooter"
            width: parent.width
            model: grid.pages
            failureToasted: true
        }

        Item {
            width: 1
            height: 24
        }
    }

    delegate: PhotoTile {
        id: tile

        required property var item
        required property int index

        objectName: "reelTile:" + item.id
        width: grid.tileWidth
        height: grid.tileHeight
        source: item.posterUrl
        badge: item.isProcessing ? "hourglass" : ""
        label: page.tileLabel(item)
        onClicked: page.open(tile.index, tile)

        overlay: Row {
            x: 8
            y: parent ? parent.height - height - 6 : 0
            spacing: 4

            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "play"
                size: 14
                filled: true
                color: Theme.ink.white
            }

            Text {
                objectName: "reelTileViews"
                anchors.verticalCenter: parent.verticalCenter
                text: String(tile.item.viewsCount)
                textFormat: Text.PlainText
                color: Theme.ink.white
                style: Text.Raised
                styleColor: Theme.alpha(Theme.ink.black, 0.5)
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.Bold
            }
        }
    }
    // qmllint enable unqualified

    Timer {
        id: scrollLater

        interval: 0
        onTriggered: grid.followScroll()
    }

    PullToRefresh {
        objectName: "reelGridPull"
        target: grid
        refreshing: grid.pages !== null && grid.pages.refreshing
        onRefresh: grid.list.load()
    }
}
