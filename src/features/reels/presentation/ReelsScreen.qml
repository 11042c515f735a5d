import QtQuick
import QtQuick.Window
import Pelm.Theme
import Pelm.Core
import Pelm.Reels

// A list of reels full screen on black, one reel per page: a drag, the
// wheel or the keys Up, Down, Page Up and Page Down move a page at a time.
// Only the current reel plays and the next one loads ahead. Pulling down on
// the first reel loads the list again.
FocusScope {
    id: root

    // The list's source and the page to start at.
    property string sourceKind: "feed"
    property string sourceKey: ""
    property int index: 0
    // Shown over the application by a grid rather than as a page of its
    // own: leaving it asks that layer to close.
    property bool overlaid: false

    signal dismissRequested()

    // One page on from the current one, wherever the pager's slide stands.
    function step(delta) {
        if (page.body !== ReelsPage.Pager || pager.count === 0)
            return
        pager.place()
        const from = page.playback.currentIndex
        const target = Math.max(0, Math.min(pager.count - 1, from + delta))
        if (target === from)
            return
        pager.currentIndex = target
        page.settle(target)
    }

    objectName: "reelsScreen"
    focus: true

    ReelsPage {
        id: page

        objectName: "reelsPage"
        sourceKind: root.sourceKind
        sourceKey: root.sourceKey
        index: root.index
        overlaid: root.overlaid
        // A covered, hidden or minimised screen plays nothing.
        shown: root.visible && root.Window.window !== null && root.Window.window.visibility !== Window.Minimized
               && root.Window.window.visibility !== Window.Hidden
        onDismissRequested: root.dismissRequested()
    }

    Component.onCompleted: root.forceActiveFocus()

    Keys.onPressed: event => {
        switch (event.key) {
        case Qt.Key_Up:
        case Qt.Key_PageUp:
            root.step(-1)
            break
        case Qt.Key_Down:
        case Qt.Key_PageDown:
            root.step(1)
            break
        case Qt.Key_Escape:
            page.close()
            break
        default:
            return
        }
        event.accepted = true
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.ink.black
    }

    ListView {
        id: pager

        // Placed on the starting page once the first reels are there.
        property bool placed: false

        function place() {
            if (placed || count === 0 || height <= 0)
                return
            const start = Math.min(page.playback.currentIndex, count - 1)
            positionViewAtIndex(start, ListView.Beginning)
            currentIndex = start
            placed = true
        }

        objectName: "reelPager"
        anchors.fill: parent
        visible: page.body === ReelsPage.Pager
        model: page.pages
        orientation: ListView.Vertical
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        preferredHighlightBegin: 0
        preferredHighlightEnd: height
        highlightMoveDuration: 250
        // The page after the current one stays made, so that its player
        // loads ahead.
        cacheBuffer: Math.max(1, height)
        boundsBehavior: page.canRefresh ? Flickable.DragOverBounds : Flickable.StopAtBounds
        clip: true
        activeFocusOnTab: false
        Accessible.role: Accessible.List
        Accessible.name: "Клипы"

        // Later: a model set anew puts the current index back to 0 after
        // telling its count.
        onCountChanged: placeLater.restart()
        // A new size keeps the current page in view.
        onHeightChanged: {
            if (placed)
                positionViewAtIndex(currentIndex, ListView.Beginning)
            else
                place()
        }
        onMovementEnded: page.settle(currentIndex)
        onCurrentIndexChanged: {
            if (placed && !moving)
                page.settle(currentIndex)
        }
        // Pulling the first reel down loads the list again.
        onDragEnded: {
            if (page.canRefresh && originY - contentY >= 64)
                page.refresh()
        }

        // qmllint disable unqualified
        delegate: ReelSlide {
            required property var item

            width: pager.width
            height: pager.height
            reel: item
            screen: page
        }
        // qmllint enable unqualified
    }

    Timer {
        id: placeLater

        interval: 0
        onTriggered: pager.place()
    }

    // The wheel moves one page per turn, not a stretch of pixels; presses
    // pass through to the pages.
    MouseArea {
        id: wheelArea

        objectName: "reelWheel"
        anchors.fill: pager
        acceptedButtons: Qt.NoButton
        enabled: pager.visible

        property real pending: 0

        onWheel: wheel => {
            wheelArea.pending += wheel.angleDelta.y
            if (Math.abs(wheelArea.pending) < 120)
                return
            if (!wheelPause.running) {
                root.step(wheelArea.pending < 0 ? 1 : -1)
                wheelPause.restart()
            }
            wheelArea.pending = 0
        }

        Timer {
            id: wheelPause

            objectName: "reelWheelPause"
            interval: 300
        }
    }

    KitSpinner {
        objectName: "reelsPull"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 72
        width: 28
        height: 28
        color: Theme.ink.white
        visible: pager.visible && (page.refreshing || (page.canRefresh && pager.originY - pager.contentY > 8))
        running: visible
    }

    KitSpinner {
        objectName: "reelsLoading"
        anchors.centerIn: parent
        width: 36
        height: 36
        color: Theme.ink.white
        visible: page.body === ReelsPage.Loading
        running: visible
    }

    ReelNotice {
        objectName: "reelsNotice"
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 480)
        visible: page.body === ReelsPage.Failed || page.body === ReelsPage.Empty
        icon: page.noticeIcon
        title: page.noticeTitle
        subtitle: page.noticeText
        canRetry: page.canRetry
        onRetry: page.retry()
    }

    // The header over the content: the way back, the title and, in the
    // feed, the upload.
    Item {
        id: header

        objectName: "reelsHeader"
        width: parent.width
        height: 56

        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: Theme.alpha(Theme.ink.black, 0.45) }
                GradientStop { position: 1; color: Theme.alpha(Theme.ink.black, 0) }
            }
        }

        AppIconButton {
            objectName: "reelsBack"
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            variant: "overlay"
            icon: "arrow-left"
            iconSize: 22
            tooltip: "Назад"
            onClicked: page.close()
        }

        Text {
            objectName: "reelsTitle"
            x: 60
            anchors.verticalCenter: parent.verticalCenter
            text: "Клипы"
            textFormat: Text.PlainText
            color: Theme.ink.white
            style: Text.Raised
            styleColor: Theme.alpha(Theme.ink.black, 0.4)
            font.family: Theme.fontFamily
            font.pixelSize: 18
            font.weight: Font.Bold
        }

        AppIconButton {
            objectName: "reelsUpload"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            visible: page.canUpload
            variant: "overlay"
            icon: "plus-circle"
            iconSize: 24
            tooltip: "Загрузить клип"
            onClicked: page.upload()
        }
    }
}
