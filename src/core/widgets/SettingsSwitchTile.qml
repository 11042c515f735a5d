import QtQuick
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core

// A settings row with a title, an optional muted subtitle and an on/off
// switch at the end; a tap anywhere on an enabled row flips it. A disabled
// row still shows its value.
KitPressable {
    id: root

    property string title: ""
    property string subtitle: ""

    signal toggled(bool checked)

    role: Accessible.CheckBox
    checkable: true
    label: title
    description: subtitle
    focusRadius: 0
    width: parent ? parent.width : implicitWidth
    implicitWidth: 320
    implicitHeight: Math.max(56, texts.implicitHeight + 20)
    onClicked: root.toggled(!root.checked)

    Rectangle {
        anchors.fill: parent
        color: root.hovered && root.enabled ? Theme.colors.hover : "transparent"
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 16

        Column {
            id: texts

            // Long texts wrap rather than push the switch out of the row.
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            Layout.alignment: Qt.AlignVCenter
            spacing: 2

            Text {
                objectName: "switchTitle"
                width: parent.width
                text: root.title
                textFormat: Text.PlainText
                color: root.enabled ? Theme.colors.textPrimary : Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.Medium
                wrapMode: Text.Wrap
            }

            Text {
                objectName: "switchSubtitle"
                width: parent.width
                visible: root.subtitle !== ""
                text: root.subtitle
                textFormat: Text.PlainText
                color: Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
        }

        Rectangle {
            id: control

            readonly property bool checked: root.checked

            objectName: "switchControl"
            Layout.alignment: Qt.AlignVCenter
            Layout.preferredWidth: 44
            Layout.preferredHeight: 24
            radius: 12
            opacity: root.enabled ? 1 : 0.5
            color: root.checked ? Theme.primary : Theme.colors.borderStrong

            Rectangle {
                x: root.checked ? parent.width - width - 3 : 3
                y: 3
                width: 18
                height: 18
                radius: 9
                color: Theme.ink.white

                Behavior on x { NumberAnimation { duration: 120 } }
            }
        }
    }
}
