import QtQuick
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core

// A settings row with a check box in front of its title; a tap anywhere on
// the row flips it.
KitPressable {
    id: root

    property string title: ""

    signal toggled(bool checked)

    role: Accessible.CheckBox
    checkable: true
    label: title
    focusRing.outset: 4
    focusRadius: 10
    width: parent ? parent.width : implicitWidth
    implicitWidth: 320
    implicitHeight: Math.max(48, titleText.implicitHeight + 16)
    onClicked: root.toggled(!root.checked)

    RowLayout {
        anchors.fill: parent
        spacing: 12

        AuthCheckBox {
            objectName: "checkBox"
            interactive: false
            checked: root.checked
            boxSize: 22
        }

        Text {
            id: titleText

            Layout.fillWidth: true
            text: root.title
            textFormat: Text.PlainText
            color: Theme.colors.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: 14
            wrapMode: Text.Wrap
        }
    }
}
