import QtQuick
import Pelm

// The square check box of the account forms.
Rectangle {
    id: root

    property bool checked: false
    property real boxSize: 24

    signal toggled()

    implicitWidth: boxSize
    implicitHeight: boxSize
    radius: 6
    color: checked ? Theme.primary : Theme.colors.inputFill
    border.width: checked ? 0 : 1.5
    border.color: Theme.colors.borderStrong

    AppIcon {
        anchors.centerIn: parent
        visible: root.checked
        name: "check"
        size: root.boxSize * 0.6
        color: "#FFFFFF"
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.toggled()
    }
}
