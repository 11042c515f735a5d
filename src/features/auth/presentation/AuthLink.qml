import QtQuick
import Pelm.Theme
import Pelm.Core

// The small text link of the account screens; strong links are larger and
// bolder.
KitPressable {
    id: root

    property bool strong: false

    role: Accessible.Link
    focusRadius: 6
    implicitWidth: text.implicitWidth + 8
    implicitHeight: text.implicitHeight + 4

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: root.hovered ? Theme.colors.hover : "transparent"
    }

    Text {
        id: text

        anchors.centerIn: parent
        text: root.label
        textFormat: Text.PlainText
        color: Theme.colors.accent
        font.family: Theme.fontFamily
        font.pixelSize: root.strong ? 14 : 12
        font.weight: root.strong ? Font.DemiBold : Font.Medium
    }
}
