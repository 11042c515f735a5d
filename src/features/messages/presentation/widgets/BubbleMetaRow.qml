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

    // The mark and the tick are made only for the messages that show them.
    // A loader on this Qt cannot make a bound component (pragma
    // ComponentBehavior), so the linter's check of unbound access is off
    // for them.
    // qmllint disable unqualified
    Loader {
        anchors.verticalCenter: parent.verticalCenter
        active: root.edited
        visible: active
        sourceComponent: Text {
            objectName: "bubbleEdited"
            rightPadding: 4
            text: "изменено ·"
            textFormat: Text.PlainText
            color: root.color
            font.family: Theme.fontFamily
            font.pixelSize: 10
        }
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

    Loader {
        anchors.verticalCenter: parent.verticalCenter
        active: root.tick !== ""
        visible: active
        sourceComponent: Item {
            implicitWidth: 3 + 14
            implicitHeight: 14

            AppIcon {
                objectName: "bubbleTick"
                x: 3
                name: root.tick
                size: 14
                color: root.color
            }
        }
    }
    // qmllint enable unqualified
}
