pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Pelm.Theme
import Pelm.Core
import Pelm.Posts

// Full-screen pictures on black, one page per picture: swipe or the arrow
// keys move between them, a double tap or Ctrl and the wheel zooms, a drag
// moves a zoomed picture, Escape or "Закрыть" closes. Pictures decode off
// the UI thread, read once at twice the size of the screen (ScreenImage).
Popup {
    id: root

    objectName: "photoViewer"

    // Absolute picture addresses, in viewing order.
    property var urls: []
    property int initialIndex: 0
    readonly property int index: pager.currentIndex

    property bool done: false

    signal finished(var result)

    modal: true
    dim: false
    focus: true
    closePolicy: Popup.CloseOnEscape
    x: 0
    y: 0
    width: parent ? parent.width : 800
    height: parent ? parent.height : 600
    padding: 0

    background: Rectangle {
        color: Theme.ink.black
    }

    Item {
        anchors.fill: parent
        focus: true
        Keys.onLeftPressed: pager.decrementCurrentIndex()
        Keys.onRightPressed: pager.incrementCurrentIndex()

        Rectangle {
            id: bar

            width: parent.width
            height: 56
            z: 1
            color: Theme.ink.black

            Text {
                objectName: "photoViewerTitle"
                anchors.centerIn: parent
                text: (root.index + 1) + " из " + root.urls.length
                textFormat: Text.PlainText
                color: Theme.ink.white
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.weight: Font.DemiBold
            }

            AppIconButton {
                objectName: "photoViewerClose"
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                icon: "x"
                tooltip: "Закрыть"
                color: Theme.ink.white
                onClicked: root.close()
            }
        }

        ListView {
            id: pager

            objectName: "photoPager"
            anchors.top: bar.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            orientation: ListView.Horizontal
            snapMode: ListView.SnapOneItem
            highlightRangeMode: ListView.StrictlyEnforceRange
            highlightMoveDuration: 200
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            // The neighbours only: a long album holds no more than three pages.
            cacheBuffer: 0
            // A zoomed picture takes the drags for itself.
            property bool pageZoomed: false
            interactive: !pageZoomed
            onCurrentIndexChanged: pageZoomed = false
            model: root.urls
            Component.onCompleted: positionViewAtIndex(root.initialIndex, ListView.Beginning)
            currentIndex: root.initialIndex

            delegate: Item {
                id: page

                required property string modelData
                required property int index
                property real zoom: 1
                property real offsetX: 0
                property real offsetY: 0
                readonly property bool zoomed: zoom > 1.01
                property real pinchStart: 1

                onZoomedChanged: {
                    if (ListView.isCurrentItem)
                        pager.pageZoomed = zoomed
                }

                // A double tap zooms about the point under the finger, which
                // stays where it was unless the picture would leave the page:
                // it lands where a drag keeps it, so the first drag does not
                // snap it back.
                function toggleAt(x, y) {
                    apply(PostKit.toggleZoom(zoom, offsetX, offsetY, x, y))
                }
                function place(next) {
                    zoom = next.scale
                    offsetX = next.x
                    offsetY = next.y
                }
                // Takes a zoom, kept on the page: dragged, zoomed out or with
                // the page resized, the picture never leaves it, and at its
                // fitted size or below it stands centred.
                function apply(next) {
                    place(PostKit.panWithin(next.scale, next.x, next.y, width, height,
                                            picture.paintedWidth, picture.paintedHeight))
                }
                function keepOnThePage() {
                    apply({scale: zoom, x: offsetX, y: offsetY})
                }
                onWidthChanged: keepOnThePage()
                onHeightChanged: keepOnThePage()

                objectName: "photoPage"
                // Enter zooms around the middle, as a double tap does.
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: "Фото " + (index + 1) + " из " + root.urls.length + (zoomed ? ", уменьшить" : ", увеличить")
                Accessible.onPressAction: toggleAtCentre()
                Keys.onReturnPressed: toggleAtCentre()
                Keys.onEnterPressed: toggleAtCentre()

                function toggleAtCentre() {
                    toggleAt(width / 2, height / 2)
                }
                width: pager.width
                height: pager.height
                clip: true

                ScreenImage {
                    id: picture

                    width: page.width
                    height: page.height
                    detail: 2
                    source: page.modelData
                    onPaintedWidthChanged: page.keepOnThePage()
                    onPaintedHeightChanged: page.keepOnThePage()
                    transform: [
                        Scale { xScale: page.zoom; yScale: page.zoom },
                        Translate { x: page.offsetX; y: page.offsetY }
                    ]
                }

                BusyIndicator {
                    anchors.centerIn: parent
                    running: picture.status === Image.Loading
                    visible: running
                    palette.dark: Theme.ink.white
                }

                AppIcon {
                    objectName: "photoFailed"
                    anchors.centerIn: parent
                    visible: picture.status === Image.Error
                    name: "image-off"
                    size: 48
                    color: Theme.alpha(Theme.ink.white, 0.54)
                }

                TapHandler {
                    onDoubleTapped: function(eventPoint) {
                        page.toggleAt(eventPoint.position.x, eventPoint.position.y)
                    }
                }

                PinchHandler {
                    target: null
                    onActiveChanged: page.pinchStart = 1
                    onActiveScaleChanged: {
                        page.apply(PostKit.zoomBy(page.zoom, page.offsetX, page.offsetY, activeScale / page.pinchStart,
                                                  centroid.position.x, centroid.position.y))
                        page.pinchStart = activeScale
                    }
                }

                WheelHandler {
                    acceptedModifiers: Qt.ControlModifier
                    onWheel: function(event) {
                        page.apply(PostKit.zoomBy(page.zoom, page.offsetX, page.offsetY,
                                                  event.angleDelta.y > 0 ? 1.2 : 1 / 1.2, event.x, event.y))
                    }
                }

                DragHandler {
                    target: null
                    enabled: page.zoomed
                    property real startX: 0
                    property real startY: 0
                    onActiveChanged: {
                        startX = page.offsetX
                        startY = page.offsetY
                    }
                    onTranslationChanged: page.apply({scale: page.zoom, x: startX + translation.x,
                                                      y: startY + translation.y})
                }
            }
        }
    }

    onAboutToShow: done = false

    onClosed: {
        if (done)
            return
        done = true
        finished(undefined)
    }
}
