import QtQuick
import Pelm.Theme
import Pelm.Core

// One file of a message: its kind, name and size. A tap fetches it and opens
// it with the system.
KitPressable {
    id: root

    property string icon: "file"
    property string name: ""
    property string size: ""
    property color textColor: Theme.colors.textPrimary
    property color metaColor: Theme.colors.textFaint
    property real maximumWidth: 240

    objectName: "bubbleFileRow"
    implicitWidth: Math.min(maximumWidth, 28 + 8 + Math.max(nameText.implicitWidth, sizeText.implicitWidth))
    implicitHeight: Math.max(28, texts.height) + 8
    role: Accessible.Button

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Theme.alpha(root.textColor, root.pressed ? 0.12 : 0.06)
        visible: root.hovered || root.pressed
    }

    AppIcon {
        anchors.verticalCenter: parent.verticalCenter
        name: root.icon
        size: 28
        color: root.textColor
    }

    Column {
        id: texts

        x: 28 + 8
        anchors.verticalCenter: parent.verticalCenter
        width: root.width - x

        Text {
            id: nameText

            width: parent.width
            text: root.name
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            color: root.textColor
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }

        Text {
            id: sizeText

            visible: root.size !== ""
            width: parent.width
            text: root.size
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            color: root.metaColor
            font.family: Theme.fontFamily
            font.pixelSize: 12
        }
    }
}
