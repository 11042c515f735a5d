import QtQuick
import Pelm.Theme
import Pelm.Core

// One square picture of a grid (photos, album covers, clips): the picture
// cropped to cover the tile on a muted ground, a mark where the picture
// failed or is missing, an optional badge at the top right and a view of
// the caller's over it all. A tap, Enter or Space opens it.
KitPressable {
    id: root

    // The picture's address; empty when there is none.
    property string source: ""
    // An icon name for the badge, or "".
    property string badge: ""
    // A view of the caller's, placed over the picture where it likes.
    property Item overlay: null
    property real radius: 8

    implicitWidth: 120
    implicitHeight: width
    focusRadius: radius

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: root.pressed ? Theme.colors.hover : Theme.colors.surfaceMuted
    }

    RoundedImage {
        id: picture

        objectName: "photoTileImage"
        anchors.fill: parent
        radius: root.radius
        source: root.source
        visible: root.source !== ""
    }

    AppIcon {
        objectName: "photoTileMissing"
        anchors.centerIn: parent
        visible: root.source === "" || picture.status === RoundedImage.Error
        name: root.source === "" ? "photo" : "image-off"
        size: root.source === "" ? 32 : 24
        color: Theme.colors.textMuted
    }

    // The hover shade, drawn over the picture.
    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: Theme.alpha(Theme.ink.black, root.pressed ? 0.18 : 0.08)
        visible: root.hovered || root.pressed
    }

    Rectangle {
        objectName: "photoTileBadge"
        visible: root.badge !== ""
        anchors { top: parent.top; right: parent.right; margins: 4 }
        width: 20
        height: 20
        radius: 10
        color: Theme.alpha(Theme.ink.black, 0.54)

        AppIcon {
            anchors.centerIn: parent
            name: root.badge
            size: 16
            color: Theme.ink.white
        }
    }

    Item {
        anchors.fill: parent
        children: root.overlay ? [root.overlay] : []
    }
}
