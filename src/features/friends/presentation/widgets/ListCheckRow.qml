import QtQuick
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core

// A row with a check box at its start, a title and a muted second line; a
// tap anywhere on the row, or Space and Enter, flips the box. A busy row
// looks disabled and ignores presses but keeps the keyboard focus, so the
// user goes on from where they were once the answer is in.
KitPressable {
    id: root

    property string title: ""
    property string subtitle: ""
    property bool busy: false

    signal toggled(bool checked)

    role: Accessible.CheckBox
    checkable: true
    label: title
    description: subtitle
    focusRadius: 0
    width: parent ? parent.width : implicitWidth
    implicitWidth: 320
    implicitHeight: Math.max(56, texts.implicitHeight + 20)
    onClicked: {
        if (!root.busy)
            root.toggled(!root.checked)
    }

    Rectangle {
        anchors.fill: parent
        visible: root.hovered && !root.busy
        color: Theme.colors.hover
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 12
        opacity: root.busy ? 0.5 : 1

        AuthCheckBox {
            objectName: "listCheckBox"
            interactive: false
            checked: root.checked
            boxSize: 22
        }

        Column {
            id: texts

            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 2

            Text {
                objectName: "listCheckTitle"
                width: parent.width
                text: root.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.colors.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.weight: Font.Medium
            }

            Text {
                objectName: "listCheckSubtitle"
                width: parent.width
                visible: text !== ""
                text: root.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }
        }
    }
}
