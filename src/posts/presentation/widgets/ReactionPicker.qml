pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Pelm.Theme

// The six reactions in one row, the viewer's current one marked. It
// finishes once: with the emoji tapped, or with nothing (undefined) when
// dismissed.
Popup {
    id: root

    objectName: "reactionPicker"

    property var emojis: []
    // The viewer's reaction; empty when none.
    property string current: ""

    property var result: undefined
    property bool done: false

    signal finished(var result)

    function choose(emoji) {
        result = emoji
        close()
    }

    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? Math.min(parent.width, 640) : 640
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? parent.height - height : 0
    padding: 16

    background: Rectangle {
        objectName: "sheetBackground"
        color: Theme.colors.surface
        radius: 16

        Rectangle {
            // Squares the bottom corners against the window's edge.
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
    }

    Row {
        id: row

        readonly property real gap: root.emojis.length > 0
                                    ? Math.max(0, (width - 48 * root.emojis.length) / root.emojis.length) : 0

        width: root.availableWidth
        height: 48
        leftPadding: gap / 2
        spacing: gap

        Repeater {
            model: root.emojis

            delegate: Item {
                id: target

                required property string modelData

                objectName: "emoji:" + modelData
                width: 48
                height: 48
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: modelData
                Accessible.onPressAction: root.choose(modelData)
                Keys.onReturnPressed: root.choose(modelData)
                Keys.onSpacePressed: root.choose(modelData)

                Rectangle {
                    objectName: "currentMark"
                    anchors.fill: parent
                    radius: 24
                    visible: target.modelData === root.current
                    color: Theme.alpha(Theme.ink.indigo, 0.15)
                }

                Rectangle {
                    anchors.fill: parent
                    radius: 24
                    color: "transparent"
                    border.width: target.activeFocus ? 2 : 0
                    border.color: Theme.focus
                }

                Text {
                    anchors.centerIn: parent
                    text: target.modelData
                    textFormat: Text.PlainText
                    font.pixelSize: 28
                    scale: hover.hovered ? 1.15 : 1
                    Behavior on scale { NumberAnimation { duration: 120 } }
                }

                HoverHandler {
                    id: hover

                    cursorShape: Qt.PointingHandCursor
                }

                TapHandler {
                    onTapped: root.choose(target.modelData)
                }
            }
        }
    }

    onAboutToShow: {
        result = undefined
        done = false
    }

    onClosed: {
        if (done)
            return
        done = true
        finished(result)
    }
}
