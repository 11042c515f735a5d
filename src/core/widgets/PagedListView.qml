import QtQuick
import Pelm.Core

// The one view of a paged list read top down (posts, articles, comments,
// people, search results): the screen's views above the rows, then the
// placeholders, the failure or the empty state while there are no rows, one
// delegate per row (made only for what is on screen), and the next page at
// the end. The list pages by one trigger, the model's `scrolled`, told how
// far the view stands from the end that pages whenever the user scrolls; a
// list too short to scroll pages by its footer's button. Pulling the list
// down loads its first page again.
//
// Delegates stand in the column the list keeps: `columnX` and `columnWidth`
// (at most 680 px wide in a wide window, the whole width otherwise).
ListView {
    id: list

    property PagedListModel pages: null
    // The screen's views above the rows, scrolling with them.
    property Item above: null
    // The placeholders ("post" or "person" rows), and the empty state.
    property string skeletonVariant: "post"
    property int skeletonCount: 3
    property string emptyIcon: "inbox"
    property string emptyTitle: ""
    property string emptySubtitle: ""
    property Item emptyAction: null
    property real emptyVerticalPadding: 24
    // The least height of the failure and the empty state.
    property real stateHeight: 360
    // For lists that tell a failed reload by a toast (ListStateView).
    property bool keepsLoadedState: false
    // Shown instead of the placeholders, failure and empty state while set
    // (a closed profile has its own words).
    property Item replacement: null
    // Off for a list that draws its states itself (in `above`).
    property bool showsStates: true
    // The end: placeholders of this kind while the next page loads (a
    // spinner when empty), a "Показать ещё" button, and whether a failed next
    // page is told by a toast (LoadMoreFooter).
    property string moreSkeletonVariant: ""
    property int moreSkeletonCount: 2
    property bool showMoreButton: false
    property string moreLabel: "Показать ещё"
    property bool moreAsText: false
    property bool failureToasted: false
    // Pulling down asks for the first page again (unless the list leaves
    // that to its screen); a screen with more to refresh listens to
    // refreshRequested.
    property bool refreshable: true
    property bool refreshesPages: true
    property bool refreshing: pages !== null && pages.refreshing
    // The content keeps to 680 px in a wide window.
    property bool limitsWidth: true
    // The widest the rows may stand: by default a column in a wide window
    // and the whole width (less its margins) in a narrow one.
    property real columnLimit: limitsWidth && Breakpoints.isWide(list.Window.window ? list.Window.window.width : list.width)
                               ? Breakpoints.columnWidth : 100000
    // The room the rows leave at either side.
    property real sideMargin: 16
    readonly property real columnX: align.x + align.contentX
    readonly property real columnWidth: align.contentWidth

    signal refreshRequested()

    // How far the view stands from the end of its content, where it pages.
    function pagingDistance() {
        return contentHeight + bottomMargin - height - (contentY - originY)
    }
    // A list too short to scroll moves only while laid out or pulled: that
    // is no scrolling to its end.
    function followPaging() {
        const scrollable = contentHeight + topMargin + bottomMargin > height
        if (pages !== null && pages.count > 0 && scrollable)
            pages.scrolled(pagingDistance())
    }

    // Until the list is first moved from its top, views above the rows that
    // grow once their own data arrives (a card, a strip, a tray) push the
    // rows down instead of scrolling the top out of sight. Any move counts:
    // a flick, the wheel, a scroll bar or a program. (Rows laid out above
    // a place scrolled to move the top too; holding it then would throw the
    // reader back to the top.)
    property bool keepsTop: true
    property bool holdingTop: false

    function holdTop() {
        if (!keepsTop || moving)
            return
        holdingTop = true
        contentY = originY - topMargin
        holdingTop = false
    }

    model: pages
    clip: true
    activeFocusOnTab: false
    onContentYChanged: {
        if (keepsTop && !holdingTop && Math.abs(contentY - (originY - topMargin)) > 0.5)
            keepsTop = false
        followPaging()
    }
    // The top as last laid out. A list standing there when the top moves
    // keeps it too: the view may report the content's move before the
    // origin's, which reads as a move away from the top.
    property real shownOrigin: 0
    onOriginYChanged: {
        if (Math.abs(contentY - (shownOrigin - topMargin)) < 1)
            keepsTop = true
        shownOrigin = originY
        if (keepsTop)
            topHold.restart()
    }

    // After the layout that moved the top has settled.
    Timer {
        id: topHold

        interval: 0
        onTriggered: list.holdTop()
    }

    ContentAlign {
        id: align

        x: list.sideMargin
        width: Math.max(0, list.width - 2 * list.sideMargin)
        height: 0
        maxWidth: list.columnLimit
    }

    // The view's header and footer reach this file's ids: on this Qt a bound
    // component (pragma ComponentBehavior) cannot be made by the list view,
    // so the linter's check of unbound access is off here.
    // qmllint disable unqualified
    header: Column {
        width: list.width

        Item {
            id: aboveSlot

            objectName: "listAbove"
            x: list.columnX
            width: list.columnWidth
            height: list.above ? list.above.height : 0
            visible: list.above !== null
            children: list.above ? [list.above] : []
            onHeightChanged: {
                if (list.keepsTop)
                    topHold.restart()
            }

            Binding {
                target: list.above
                when: list.above !== null
                property: "width"
                value: aboveSlot.width
            }
        }

        Item {
            id: replacementSlot

            x: list.columnX
            width: list.columnWidth
            height: list.replacement ? Math.max(list.replacement.implicitHeight, list.stateHeight) : 0
            visible: list.replacement !== null
            children: list.replacement ? [list.replacement] : []

            Binding {
                target: list.replacement
                when: list.replacement !== null
                property: "width"
                value: replacementSlot.width
            }

            Binding {
                target: list.replacement
                when: list.replacement !== null
                property: "height"
                value: replacementSlot.height
            }
        }

        ListStateView {
            objectName: "listState"
            x: list.columnX
            width: list.columnWidth
            height: loading ? implicitHeight : active ? Math.max(implicitHeight, list.stateHeight) : 0
            visible: list.replacement === null && list.showsStates
            model: list.replacement === null && list.showsStates ? list.pages : null
            skeletonVariant: list.skeletonVariant
            skeletonCount: list.skeletonCount
            emptyIcon: list.emptyIcon
            emptyTitle: list.emptyTitle
            emptySubtitle: list.emptySubtitle
            emptyAction: list.emptyAction
            emptyVerticalPadding: list.emptyVerticalPadding
            keepsLoadedState: list.keepsLoadedState
        }
    }

    footer: LoadMoreFooter {
        objectName: "listFooter"
        x: list.columnX
        width: list.columnWidth
        model: list.pages
        skeletonVariant: list.moreSkeletonVariant
        skeletonCount: list.moreSkeletonCount
        showMoreButton: list.showMoreButton
        moreLabel: list.moreLabel
        moreAsText: list.moreAsText
        failureToasted: list.failureToasted
    }
    // qmllint enable unqualified

    PullToRefresh {
        objectName: "listPull"
        target: list.refreshable ? list : null
        refreshing: list.refreshing
        onRefresh: {
            if (list.pages && list.refreshesPages)
                list.pages.refresh()
            list.refreshRequested()
        }
    }
}
