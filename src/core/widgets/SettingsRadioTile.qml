import QtQuick
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core

// One option of a settings radio group: the radio in front, the title and
// a 12 px muted subtitle, and an icon at the end.
KitPressable {
    id: root

    property string title: ""
    property string subtitle: ""
    property string icon: ""

    role: Accessible.RadioButton
    checkable: true
    label: title
    description: subtitle
    focusRadius: 0
    width: parent ? parent.width : implicitWidth
    implicitWidth: 320
    implicitHeight: Math.max(56, texts.implicitHeight + 20)

    Rectangle {
        anchors.fill: parent
        color: root.pressed ? Theme.colors.surfaceMuted : root.hovered ? Theme.colors.hover : "transparent"
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 16

        Rectangle {
            objectName: "radioMark"
            implicitWidth: 20
            implicitHeight: 20
            radius: 10
            color: "transparent"
            border.width: 2
            border.color: root.checked ? Theme.primary : Theme.colors.borderStrong

            Rectangle {
                anchors.centerIn: parent
                visible: root.checked
                width: 10
                height: 10
                radius: 5
                color: Theme.primary
            }
        }

        Column {
            id: texts

            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 2

            Text {
                width: parent.width
                text: root.title
                textFormat: Text.PlainText
                color: Theme.colors.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.Medium
                elide: Text.ElideRight
            }

            Text {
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

        AppIcon {
            visible: root.icon !== ""
            name: root.icon
            size: 24
            color: Theme.colors.textMuted
        }
    }
}
