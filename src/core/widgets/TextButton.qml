import QtQuick
import Pelm.Theme
import Pelm.Core

// The theme's text button: an accent label without a fill, 36 px high with
// 12 px at the sides, and a soft accent wash under the pointer.
KitButton {
    id: root

    property string label: ""

    implicitHeight: 36
    implicitWidth: Math.max(64, implicitContentWidth + leftPadding + rightPadding)
    leftPadding: 12
    rightPadding: 12
    Accessible.name: label

    HoverHandler {
        cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    background: Rectangle {
        radius: 8
        color: Theme.colors.accent
        opacity: root.pressed ? 0.12 : root.hovered ? 0.08 : 0
    }

    contentItem: Text {
        objectName: "textButtonLabel"
        text: root.label
        textFormat: Text.PlainText
        color: Theme.colors.accent
        opacity: root.enabled ? 1 : 0.5
        font.family: Theme.fontFamily
        font.pixelSize: 14
        font.weight: Font.Medium
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
