import QtQuick
import Pelm.Core
import Pelm.Photos

// Every paged list of photos as a grid of square tiles that open the photo
// viewer: the caller's views above, then nine placeholders while the first
// page loads, the failure with its retry or the empty state, else the tiles
// (made only for what is on screen) and a spinner while the next page
// loads. Pulling it down loads the first page again; scrolling near its end
// loads the next.
GridView {
    id: grid

    // The list shown: a PhotoSource's kind and argument, named once.
    property string kind: ""
    property string sourceId: ""
    // Off: nothing is asked for until it turns on; then the list is kept.
    property bool active: true
    // The caller's views above the tiles, scrolling with them.
    property Item above: null
    property string emptyIcon: "images"
    property string emptyTitle: ""
    property string emptySubtitle: ""
    // Shown in place of the placeholders, failure and empty state while set.
    property Item replacement: null

    readonly property PhotoListController list: page.list
    readonly property PagedListModel pages: page.pages
    readonly property int columns: page.columnsFor(Window.window ? Window.window.width : width)
    readonly property real tileSize: Math.max(0, Math.floor((width - 24
                                                              - (columns - 1) * 4) / columns))
    readonly property bool firstLoading: pages !== null && !pages.loaded && pages.loading
    readonly property bool failed: pages !== null && !pages.loaded && !pages.loading && pages.errorText !== ""
    readonly property bool empty: pages !== null && pages.loaded && pages.count === 0
    // The rest of the view below the caller's views, for a failure or the
    // empty state.
    readonly property real restHeight: Math.max(280, height - topMargin - (above ? above.height + 12 : 0))

    function toTop() {
        if (count === 0 && !moving)
            contentY = originY - topMargin
    }

    function pagingDistance() {
        return contentHeight + bottomMargin - height - (contentY - originY)
    }

    PhotoGridPage {
        id: page

        kind: grid.kind
        sourceId: grid.sourceId
        active: grid.active
    }

    objectName: "photoGrid"
    model: pages
    clip: true
    activeFocusOnTab: false
    leftMargin: 12
    rightMargin: 8
    topMargin: 12
    cellWidth: tileSize + 4
    cellHeight: tileSize + 4
    // Short lists still pull down to refresh.
    boundsBehavior: Flickable.DragOverBounds
    flickableDirection: Flickable.VerticalFlick
    Accessible.role: Accessible.List
    Accessible.name: "Фотографии"

    // Every move pages when near the end, a grid too short to scroll
    // included: pulling it is the one way its next page comes.
    onContentYChanged: {
        if (pages !== null && pages.count > 0)
            pages.scrolled(pagingDistance())
    }

    // The view's header, footer and delegates reach this file's ids: on
    // this Qt a bound component (pragma ComponentBehavior) cannot be made by
    // the view, so the linter's check of unbound access is off here.
    // qmllint disable unqualified
    // Laid out by hand rather than by a Column: a positioner in a grid's
    // header is not laid out again when the caller's views and the empty
    // state come at once, and they then stand over each other.
    header: Item {
        width: grid.width - 24
        height: aboveSlot.height + Math.max(replacementSlot.height, skeleton.height, failure.height, emptyState.height)

        // Without tiles the view does not follow its header's growth and
        // would stand scrolled into it.
        onHeightChanged: {
            if (grid.count === 0)
                Qt.callLater(grid.toTop)
        }

        Item {
            id: aboveSlot

            objectName: "photoGridAbove"
            width: parent.width
            height: grid.above ? grid.above.height + 12 : 0
            visible: grid.above !== null
            children: grid.above ? [grid.above] : []

            Binding {
                target: grid.above
                when: grid.above !== null
                property: "width"
                value: grid.width - 24
            }
        }

        Item {
            id: replacementSlot

            y: aboveSlot.height
            width: parent.width
            height: grid.replacement ? Math.max(grid.replacement.implicitHeight, grid.restHeight) : 0
            visible: grid.replacement !== null
            children: grid.replacement ? [grid.replacement] : []

            Binding {
                target: grid.replacement
                when: grid.replacement !== null
                property: "width"
                value: grid.width - 24
            }
        }

        Flow {
            id: skeleton

            objectName: "photoGridSkeleton"
            y: aboveSlot.height
            width: parent.width
            spacing: 4
            visible: grid.replacement === null && grid.firstLoading
            height: visible ? implicitHeight : 0

            Repeater {
                model: grid.firstLoading && grid.replacement === null ? 9 : 0

                delegate: Skeleton {
                    width: grid.tileSize
                    height: grid.tileSize
                    radius: 8
                }
            }
        }

        ErrorState {
            id: failure

            objectName: "photoGridError"
            y: aboveSlot.height
            width: parent.width
            height: visible ? Math.max(implicitHeight, grid.restHeight) : 0
            visible: grid.replacement === null && grid.failed
            message: grid.pages ? grid.pages.errorText : ""
            canRetry: true
            onRetry: grid.list.load()
        }

        EmptyState {
            id: emptyState

            objectName: "photoGridEmpty"
            y: aboveSlot.height
            width: parent.width
            height: visible ? Math.max(implicitHeight, grid.restHeight) : 0
            visible: grid.replacement === null && grid.empty
            icon: grid.emptyIcon
            title: grid.emptyTitle
            subtitle: grid.emptySubtitle
        }
    }

    footer: Column {
        width: grid.width - 24

        LoadMoreFooter {
            objectName: "photoGridFooter"
            width: parent.width
            model: grid.replacement === null ? grid.pages : null
            failureToasted: true
        }

        // Room to scroll the last row clear of floating buttons.
        Item {
            width: 1
            height: 80
        }
    }

    delegate: PhotoTile {
        required property var item
        required property int index

        objectName: "photoTile:" + item.id
        visible: grid.replacement === null
        width: grid.tileSize
        height: grid.tileSize
        source: item.url
        badge: item.isAvatar ? "profile" : ""
        label: page.tileLabel(item)
        onClicked: page.open(item.id)
    }
    // qmllint enable unqualified

    PullToRefresh {
        objectName: "photoGridPull"
        target: grid
        refreshing: grid.pages !== null && grid.pages.refreshing
        onRefresh: grid.list.load()
    }
}
