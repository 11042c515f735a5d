import QtQuick
import Pelm.Theme
import Pelm.Core

// The thread's order as a small drop-down: its label and a chevron.
Item {
    id: root

    property string label: ""

    signal clicked()

    implicitWidth: row.implicitWidth + 16
    implicitHeight: 32
    activeFocusOnTab: true

    Accessible.role: Accessible.ComboBox
    Accessible.name: "Порядок: " + label
    Accessible.onPressAction: root.clicked()
    Keys.onReturnPressed: root.clicked()
    Keys.onSpacePressed: root.clicked()

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: hover.hovered ? Theme.colors.hover : "transparent"
        border.width: root.activeFocus ? 2 : 0
        border.color: Theme.focus
    }

    Row {
        id: row

        anchors.centerIn: parent
        spacing: 4

        Text {
            objectName: "sortLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            textFormat: Text.PlainText
            color: Theme.colors.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.Medium
        }

        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron-down"
            size: 16
            color: Theme.colors.textMuted
        }
    }

    HoverHandler {
        id: hover

        cursorShape: Qt.PointingHandCursor
    }

    TapHandler {
        onTapped: root.clicked()
    }
}
