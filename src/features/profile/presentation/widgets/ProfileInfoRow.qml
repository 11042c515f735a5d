import QtQuick
import Pelm.Theme
import Pelm.Core

// One line of the about card: a link opens on a tap and is copied on a long
// press; any other value is copied on a tap.
Item {
    id: root

    property string icon: ""
    property string label: ""
    property string value: ""
    property bool isLink: false
    property bool isPrivate: false
    property string note: ""

    signal tapped()
    signal held()

    implicitHeight: Math.max(48, texts.implicitHeight + 16)
    activeFocusOnTab: true
    Accessible.role: isLink ? Accessible.Link : Accessible.Button
    Accessible.name: label + ": " + value
    Accessible.description: note
    Accessible.onPressAction: root.tapped()
    Keys.onReturnPressed: root.tapped()
    Keys.onEnterPressed: root.tapped()
    Keys.onSpacePressed: root.tapped()

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: area.containsMouse ? Theme.colors.hover : "transparent"
    }

    MouseArea {
        id: area

        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tapped()
        onPressAndHold: root.held()
    }

    AppIcon {
        x: 4
        anchors.verticalCenter: parent.verticalCenter
        name: root.icon
        size: 22
        color: Theme.colors.textSecondary
    }

    Column {
        id: texts

        x: 42
        width: parent.width - x - (lock.visible ? 28 : 4)
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Text {
            width: parent.width
            text: root.label
            textFormat: Text.PlainText
            color: Theme.colors.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: 12
        }

        Row {
            width: parent.width
            spacing: 8

            Text {
                id: valueText

                width: Math.min(implicitWidth, parent.width - (pill.visible ? pill.width + 8 : 0))
                text: root.value
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: root.isLink ? Theme.ink.indigo : Theme.colors.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: 15
            }

            Rectangle {
                id: pill

                visible: root.note !== ""
                anchors.verticalCenter: valueText.verticalCenter
                width: noteText.implicitWidth + 12
                height: noteText.implicitHeight + 4
                radius: height / 2
                color: Theme.colors.surfaceMuted

                Text {
                    id: noteText

                    anchors.centerIn: parent
                    text: root.note
                    textFormat: Text.PlainText
                    color: Theme.colors.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                }
            }
        }
    }

    AppIcon {
        id: lock

        visible: root.isPrivate
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        name: "lock"
        size: 16
        color: Theme.colors.textSecondary
    }

    FocusRing {
        visible: root.activeFocus
        radius: 8
    }
}
