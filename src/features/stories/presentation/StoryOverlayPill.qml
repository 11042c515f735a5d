import QtQuick
import Pelm.Theme
import Pelm.Core

// A link or a mention on a story: a fully rounded pill with a one-line,
// semi-bold label, at most 240 px wide. Only a pill with somewhere to go
// reacts to the pointer.
KitPressable {
    id: root

    property color fill: Theme.alpha(Theme.ink.white, 0.95)
    property color ink: Theme.ink.gray900
    property bool tappable: true

    interactive: tappable
    role: tappable ? Accessible.Link : Accessible.StaticText
    focusRadius: height / 2
    implicitWidth: Math.min(240, caption.implicitWidth + 32)
    implicitHeight: 36
    width: implicitWidth
    height: implicitHeight

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.fill
    }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.alpha(root.ink, root.pressed ? 0.16 : 0.08)
        visible: root.tappable && (root.hovered || root.pressed)
    }

    Text {
        id: caption

        objectName: "storyPillLabel"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 32)
        text: root.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        color: root.ink
        font.family: Theme.fontFamily
        font.pixelSize: 14
        font.weight: Font.DemiBold
    }
}
