import QtQuick
import Pelm.Theme
import Pelm.Core

// One reaction under a message: the emoji and how many chose it, tinted when
// the user is among them. A tap toggles the user's reaction.
KitPressable {
    id: root

    property string text: ""
    property bool mine: false
    // On the user's own (indigo) bubble.
    property bool ownBubble: false

    objectName: "bubbleReaction"
    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 4
    role: Accessible.Button
    focusRadius: height / 2

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.ownBubble ? Theme.alpha(Theme.ink.white, root.mine ? 0.35 : 0.18)
             : root.mine ? Theme.alpha(Theme.schemePrimary, 0.15) : Theme.colors.surfaceMuted
        border.width: !root.ownBubble && root.mine ? 1 : 0
        border.color: Theme.schemePrimary
    }

    Rectangle {
        // The press, over the fill.
        anchors.fill: parent
        radius: height / 2
        color: Theme.alpha(root.ownBubble ? Theme.ink.white : Theme.colors.textPrimary, 0.1)
        visible: root.pressed || root.hovered
    }

    Text {
        id: label

        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        color: root.ownBubble ? Theme.ink.white : Theme.colors.textPrimary
        font.family: Theme.fontFamily
        font.pixelSize: 13
    }
}
