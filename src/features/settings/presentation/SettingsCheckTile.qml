import QtQuick
import QtQuick.Layouts
import Pelm

// A settings row with a check box in front of its title; a tap anywhere on
// the row flips it.
Item {
    id: root

    property string title: ""
    property bool checked: false

    signal toggled(bool checked)

    width: parent ? parent.width : implicitWidth
    implicitWidth: 320
    implicitHeight: Math.max(48, label.implicitHeight + 16)

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.toggled(!root.checked)
    }

    RowLayout {
        anchors.fill: parent
        spacing: 12

        AuthCheckBox {
            objectName: "checkBox"
            checked: root.checked
            boxSize: 22
            onToggled: root.toggled(!root.checked)
        }

        Text {
            id: label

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
