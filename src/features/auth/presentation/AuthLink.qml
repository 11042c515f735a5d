import QtQuick
import Pelm

// The small text link of the account screens; strong links are larger and
// bolder.
Item {
    id: root

    property string label: ""
    property bool strong: false

    signal clicked()

    implicitWidth: text.implicitWidth + 8
    implicitHeight: text.implicitHeight + 4

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: area.containsMouse ? Theme.colors.hover : "transparent"
    }

    Text {
        id: text

        anchors.centerIn: parent
        text: root.label
        color: Theme.colors.accent
        font.family: Theme.fontFamily
        font.pixelSize: root.strong ? 14 : 12
        font.weight: root.strong ? Font.DemiBold : Font.Medium
    }

    MouseArea {
        id: area

        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
