import QtQuick
import Pelm.Theme
import Pelm.Core

// The foot of a message: the edited mark, the time and, on the user's own
// messages, the delivery mark.
Row {
    id: root

    property bool edited: false
    property string time: ""
    // "clock", "check" or "check-check"; empty for others' messages.
    property string tick: ""
    property color color: Theme.colors.textFaint

    objectName: "bubbleMeta"

    Text {
        objectName: "bubbleEdited"
        visible: root.edited
        rightPadding: 4
        anchors.verticalCenter: parent.verticalCenter
        text: "изменено ·"
        textFormat: Text.PlainText
        color: root.color
        font.family: Theme.fontFamily
        font.pixelSize: 10
    }

    Text {
        objectName: "bubbleTime"
        anchors.verticalCenter: parent.verticalCenter
        text: root.time
        textFormat: Text.PlainText
        color: root.color
        font.family: Theme.fontFamily
        font.pixelSize: 10
    }

    Item {
        visible: root.tick !== ""
        width: 3 + 14
        height: 14
        anchors.verticalCenter: parent.verticalCenter

        AppIcon {
            objectName: "bubbleTick"
            x: 3
            name: root.tick
            size: 14
            color: root.color
        }
    }
}
