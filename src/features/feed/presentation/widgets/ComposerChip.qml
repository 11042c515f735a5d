import QtQuick
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core

// A rounded chip of the composer: an icon and a label, pressable when it
// opens a choice, with a small delete button when what it shows can be
// dropped.
Item {
    id: root

    property string icon: ""
    property string label: ""
    property bool clickable: false
    // The delete button's name; no button without one.
    property string removeTooltip: ""

    signal clicked()
    signal removed()

    implicitWidth: row.implicitWidth + 24
    implicitHeight: 36

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: pressable.hovered && root.clickable ? Theme.colors.hover : Theme.colors.surfaceMuted
        border.width: 1
        border.color: Theme.colors.border
    }

    KitPressable {
        id: pressable

        anchors.fill: parent
        interactive: root.clickable
        label: root.label
        focusRadius: height / 2
        onClicked: root.clicked()
    }

    RowLayout {
        id: row

        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, root.width - 24)
        spacing: 6

        AppIcon {
            Layout.alignment: Qt.AlignVCenter
            name: root.icon
            size: 16
            color: Theme.focus
        }

        Text {
            objectName: "chipLabel"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: root.label
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            color: Theme.colors.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.Medium
        }

        AppIconButton {
            objectName: "chipRemove"
            Layout.alignment: Qt.AlignVCenter
            visible: root.removeTooltip !== ""
            size: "xs"
            icon: "x"
            tooltip: root.removeTooltip
            onClicked: root.removed()
        }
    }
}
