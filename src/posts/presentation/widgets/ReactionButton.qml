import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Posts

// A heart (or the item's top reactions) and the count of reactions. A tap
// toggles the quick reaction, a long press (or a right click) opens the picker, a tap on the
// count asks for the list of who reacted. The caller acts on the requests
// and redraws the button with the new counts.
Item {
    id: root

    // The viewer's emoji; empty when none.
    property string myReaction: ""
    // The item's top reactions.
    property var summary: []
    property real count: 0
    // Stands on a photo or a video: white text with a soft shadow.
    property bool onDark: false
    // The icon above the count, always the heart.
    property bool vertical: false

    // `emoji` empty: toggle the quick reaction.
    signal reactRequested(string emoji)
    signal reactorsRequested()

    readonly property bool heartShown: count < 1 || summary.length === 0 || vertical
    readonly property color textColor: onDark ? Theme.ink.white : Theme.colors.textMuted

    objectName: "reactionButton"
    implicitWidth: vertical ? Math.max(iconPart.width, countPart.width) : iconPart.width + countPart.width
    implicitHeight: vertical ? iconPart.height + countPart.height : Math.max(iconPart.height, countPart.height)

    KitPressable {
        id: iconPart

        objectName: "reactionIcon"
        x: root.vertical ? (root.width - width) / 2 : 0
        width: root.heartShown ? (root.vertical ? 44 : 32) : emojis.implicitWidth + 12
        height: root.vertical ? 44 : 32
        label: root.myReaction !== "" ? "Убрать реакцию" : "Нравится"
        onClicked: root.reactRequested("")

        function pick() {
            PostKit.pickReaction(iconPart, root.myReaction, function(emoji) { root.reactRequested(emoji) })
        }

        AppIcon {
            anchors.centerIn: parent
            visible: root.heartShown
            name: "heart"
            size: root.vertical ? 30 : 18
            filled: root.myReaction !== ""
            color: root.myReaction !== "" ? Theme.ink.redDeep : root.textColor
        }

        Text {
            id: emojis

            anchors.centerIn: parent
            visible: !root.heartShown
            text: root.summary.join("")
            textFormat: Text.PlainText
            // Emoji drawn from a plain font take the text colour: without
            // one they are black and vanish on a dark page.
            color: root.onDark ? Theme.ink.white : Theme.colors.textPrimary
            font.pixelSize: 16
        }

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            // A right click does what a long press does.
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            onClicked: function(mouse) {
                if (mouse.button === Qt.RightButton)
                    iconPart.pick()
                else
                    root.reactRequested("")
            }
            onPressAndHold: iconPart.pick()
        }
    }

    KitPressable {
        id: countPart

        objectName: "reactionCount"
        x: root.vertical ? (root.width - width) / 2 : iconPart.width
        y: root.vertical ? iconPart.height : (root.height - height) / 2
        width: countText.implicitWidth + 8
        height: countText.implicitHeight + 4
        interactive: root.count !== 0
        label: "Реакции: " + root.count
        onClicked: root.reactorsRequested()

        Text {
            id: countText

            anchors.centerIn: parent
            text: String(root.count)
            textFormat: Text.PlainText
            color: root.textColor
            style: root.onDark ? Text.Raised : Text.Normal
            styleColor: Theme.alpha(Theme.ink.black, 0.4)
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: Font.Bold
        }
    }
}
