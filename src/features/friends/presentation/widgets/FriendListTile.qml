import QtQuick
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core

// One friend list in the management card: its icon, name and member count,
// and the button of its menu at the end. A tap on the row opens the list.
KitPressable {
    id: root

    property string name: ""
    property string subtitle: ""
    readonly property Item menuButton: more

    // The menu asked for, under `button`.
    signal menuRequested(Item button)

    label: name
    description: subtitle
    focusRadius: 0
    width: parent ? parent.width : implicitWidth
    implicitWidth: 320
    implicitHeight: Math.max(60, texts.implicitHeight + 20)

    Rectangle {
        anchors.fill: parent
        color: root.pressed ? Theme.colors.surfaceMuted : root.hovered ? Theme.colors.hover : "transparent"
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        spacing: 14

        AppIcon {
            Layout.alignment: Qt.AlignVCenter
            name: "friends"
            size: 20
            color: Theme.colors.textFaint
        }

        Column {
            id: texts

            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 2

            Text {
                objectName: "listName"
                width: parent.width
                text: root.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.colors.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.Medium
            }

            Text {
                objectName: "listMembers"
                width: parent.width
                text: root.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }
        }

        AppIconButton {
            id: more

            objectName: "listMenuButton"
            Layout.alignment: Qt.AlignVCenter
            icon: "dots"
            iconSize: 18
            tooltip: "Ещё"
            onClicked: root.menuRequested(more)
        }
    }
}
