import QtQuick
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core

// A row for a person or a community: the avatar, the name, an optional
// one-line subtitle and an optional view at the end (a text button). A row
// that opens nothing is not interactive and has no hover.
KitPressable {
    id: root

    property int seed: 0
    property string avatarUrl: ""
    property string name: ""
    property string subtitle: ""
    property Item trailing: null

    label: name
    description: subtitle
    focusRadius: 0
    width: parent ? parent.width : implicitWidth
    implicitWidth: 320
    implicitHeight: Math.max(60, texts.implicitHeight + 20)

    Rectangle {
        anchors.fill: parent
        visible: root.interactive
        color: root.pressed ? Theme.colors.surfaceMuted : root.hovered ? Theme.colors.hover : "transparent"
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: root.trailing ? 8 : 16
        spacing: 12

        AppAvatar {
            seed: root.seed
            url: root.avatarUrl
            radius: 20
        }

        Column {
            id: texts

            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 2

            Text {
                objectName: "tileName"
                width: parent.width
                text: root.name
                textFormat: Text.PlainText
                color: Theme.colors.textPrimary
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
    }
}
