import QtQuick
import Pelm.Theme

// A thin line between groups of menu entries.
Item {
    implicitWidth: 1
    implicitHeight: 9

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        height: 1
        color: Theme.colors.border
    }
}
