import QtQuick
import Pelm.Theme
import Pelm.Core

// One background a poll may take: a 36 px circle of its gradient, ringed in
// the accent colour while chosen.
KitPressable {
    id: root

    property var colors: []
    property bool chosen: false

    role: Accessible.RadioButton
    checkable: true
    checked: chosen
    selected: chosen
    focusRadius: 18
    implicitWidth: 36
    implicitHeight: 36

    GradientBox {
        anchors.fill: parent
        radius: width / 2
        colors: root.colors
    }

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: root.chosen ? 2.5 : 1
        border.color: root.chosen ? Theme.focus : Theme.colors.border
    }

    KitToolTip {
        visible: root.hovered && root.label !== ""
        text: root.label
    }
}
