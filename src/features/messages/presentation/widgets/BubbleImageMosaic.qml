pragma ComponentBehavior: Bound

import QtQuick
import Pelm.Theme
import Pelm.Core

// The pictures of a message: one alone at its own ratio, more as square
// tiles two to a line. Each tile shows a spinner while its picture loads and
// a crossed-out picture when it fails; a tap on one that has an address opens
// the photo viewer at it.
Item {
    id: root

    // [{x, y, width, height, url, accessibleName}] (MessageBubbleModel.tiles).
    property var tiles: []

    signal opened(int index, Item tile)

    objectName: "bubbleImages"

    Repeater {
        model: root.tiles

        delegate: KitPressable {
            id: tile

            required property var modelData
            required property int index

            objectName: "bubbleImage:" + index
            x: modelData.x
            y: modelData.y
            width: modelData.width
            height: modelData.height
            interactive: modelData.url !== ""
            role: Accessible.Button
            label: modelData.accessibleName
            onClicked: root.opened(tile.index, tile)

            Rectangle {
                anchors.fill: parent
                radius: 8
                color: Theme.colors.surfaceMuted
                visible: picture.status !== RoundedImage.Ready
            }

            KitSpinner {
                anchors.centerIn: parent
                width: 20
                height: 20
                strokeWidth: 2
                visible: running
                running: picture.status === RoundedImage.Loading
            }

            AppIcon {
                objectName: "bubbleImageFailed"
                anchors.centerIn: parent
                visible: tile.modelData.url === "" || picture.status === RoundedImage.Error
                name: "image-off"
                size: 24
            }

            RoundedImage {
                id: picture

                anchors.fill: parent
                radius: 8
                source: tile.modelData.url
            }
        }
    }
}
