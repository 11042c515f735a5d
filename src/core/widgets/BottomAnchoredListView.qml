import QtQuick
import Pelm.Core

// The list of a conversation: its newest row (the model's first) stands at
// the bottom and the view opens there. Laid out from the bottom, the view
// keeps a reader at the bottom there as new rows arrive, and one reading
// further up where they are, and older pages added above move nothing on
// screen. Scrolling near the top asks for the next older page through the
// list's one paging trigger. Delegates are made only for what is on screen.
ListView {
    id: list

    property PagedListModel pages: null
    // Within this many pixels of the bottom the reader counts as there.
    property real stickDistance: 48
    // Whether the reader is at the newest row (the bottom).
    readonly property bool atNewest: distanceToNewest() <= stickDistance

    // How far the view stands from its newest end (the bottom).
    function distanceToNewest() {
        return Math.max(0, (1 - visibleArea.yPosition - visibleArea.heightRatio) * contentHeight)
    }
    // How far it stands from its oldest end (the top), where it pages;
    // below 0 while pulled past it, which asks again for a page that failed.
    function distanceToOldest() {
        return visibleArea.yPosition * contentHeight
    }
    function followPaging() {
        if (pages !== null && pages.count > 0 && contentHeight > height)
            pages.scrolled(distanceToOldest())
    }
    // Back to the newest row.
    function showNewest() {
        positionViewAtBeginning()
    }

    model: pages
    verticalLayoutDirection: ListView.BottomToTop
    clip: true
    activeFocusOnTab: false
    onContentYChanged: followPaging()
}
