import QtQuick
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core

// A person in the pickers and the member list: the picture with the online
// dot, the name, the line under it and an optional view at the end. A row
// that opens nothing is not interactive and has no hover.
KitPressable {
    id: root

    property real seed: 0
    property string avatarUrl: ""
    property bool online: false
    property string name: ""
    property string line: ""
    property Item trailing: null
    // Room after the trailing view: less for an icon button, whose box has
    // room of its own.
    property real trailingMargin: 8

    label: name
    description: line
    focusRadius: 0
    width: parent ? parent.width : implicitWidth
    implicitWidth: 320
    implicitHeight: Math.max(64, texts.implicitHeight + 20)

    Rectangle {
        anchors.fill: parent
        visible: root.interactive
        color: root.pressed ? Theme.colors.surfaceMuted : root.hovered ? Theme.colors.hover : "transparent"
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: root.trailing ? root.trailingMargin : 16
        spacing: 12

        AppAvatar {
            seed: root.seed
            url: root.avatarUrl
            radius: 20
            online: root.online
        }

        Column {
            id: texts

            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 2

            Text {
                objectName: "personName"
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
                objectName: "personLine"
                width: parent.width
                visible: root.line !== ""
                text: root.line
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
