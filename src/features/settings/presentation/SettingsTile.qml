import QtQuick
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core

// A tappable row of the settings pages: an icon in front, the title, an
// optional one-line subtitle, and a chevron (or another view) at the end.
KitPressable {
    id: root

    property string icon: ""
    property string title: ""
    property string subtitle: ""
    // Icon and title in the error colour.
    property bool danger: false
    property bool chevron: true
    // Replaces the chevron when set.
    property Item trailing: null
    property real iconSize: 24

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

        AppIcon {
            visible: root.icon !== ""
            name: root.icon
            size: root.iconSize
            color: root.danger ? Theme.colors.danger : Theme.colors.textMuted
        }

        Column {
            id: texts

            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 2

            Text {
                objectName: "tileTitle"
                width: parent.width
                text: root.title
                textFormat: Text.PlainText
                color: root.danger ? Theme.colors.danger : Theme.colors.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.Medium
                elide: Text.ElideRight
            }

            Text {
                objectName: "tileSubtitle"
                width: parent.width
                visible: root.subtitle !== ""
                text: root.subtitle
                textFormat: Text.PlainText
                color: Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 13
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }

        Item {
            visible: root.trailing !== null
            implicitWidth: root.trailing ? root.trailing.implicitWidth : 0
            implicitHeight: root.trailing ? root.trailing.implicitHeight : 0
            children: root.trailing ? [root.trailing] : []
        }

        AppIcon {
            objectName: "tileChevron"
            visible: root.chevron && root.trailing === null
            name: "chevron-right"
            size: 20
            color: Theme.colors.textMuted
        }
    }
}
