import QtQuick
import Pelm.Theme
import Pelm.Core

// The square check box of the account forms, named by the text beside it.
// Inside a larger tile that toggles it, the box is drawn with `interactive`
// off and the tile is the control.
KitPressable {
    id: root

    property real boxSize: 24

    signal toggled()

    role: Accessible.CheckBox
    checkable: true
    Accessible.ignored: !interactive
    focusRadius: 6
    implicitWidth: boxSize
    implicitHeight: boxSize
    onClicked: root.toggled()

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: root.checked ? Theme.primary : Theme.colors.inputFill
        border.width: root.checked ? 0 : 1.5
        border.color: Theme.colors.borderStrong

        AppIcon {
            anchors.centerIn: parent
            visible: root.checked
            name: "check"
            size: root.boxSize * 0.6
            color: Theme.ink.white
        }
    }
}
