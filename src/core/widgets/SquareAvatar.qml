import QtQuick
import Pelm.Theme
import Pelm.Core

// A community's rounded-square avatar: the picture over a green gradient
// with the name's initials, which shows while the picture loads or fails.
Item {
    id: root

    property string name: ""
    property string url: ""
    property real size: 48

    readonly property real cornerRadius: size >= 56 ? 10 : 8

    implicitWidth: size
    implicitHeight: size

    GradientBox {
        anchors.fill: parent
        radius: root.cornerRadius
        colors: [Theme.ink.emerald, Theme.ink.teal]
    }

    Text {
        anchors.centerIn: parent
        text: Kit.squareInitials(root.name)
        textFormat: Text.PlainText
        color: Theme.ink.white
        font.family: Theme.fontFamily
        font.pixelSize: Math.max(1, root.size * 0.35)
        font.weight: Font.DemiBold
        lineHeight: 1
    }

    RoundedImage {
        anchors.fill: parent
        radius: root.cornerRadius
        source: root.url
    }

    Rectangle {
        anchors.fill: parent
        radius: root.cornerRadius
        color: "transparent"
        border.width: 1
        border.color: Theme.alpha(Theme.ink.black, 0.05)
    }
}
