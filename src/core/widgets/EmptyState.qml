import QtQuick
import Pelm.Theme
import Pelm.Core

// What a list shows when it has nothing: an icon in soft rings, a title, an
// optional subtitle and an optional action, centred.
Item {
    id: root

    property string icon: "inbox"
    property string title: ""
    property string subtitle: ""
    property Item action: null
    property real horizontalPadding: 16
    property real verticalPadding: 24

    implicitWidth: Math.max(112, titleText.implicitWidth, Math.min(384, subtitleText.implicitWidth)) + 2 * horizontalPadding
    implicitHeight: column.implicitHeight + 2 * verticalPadding

    Column {
        id: column

        anchors.centerIn: parent
        width: Math.max(112, root.width - 2 * root.horizontalPadding)
        spacing: 0

        Item {
            id: emblem

            anchors.horizontalCenter: parent.horizontalCenter
            width: 112
            height: 112

            Rectangle {
                anchors.centerIn: parent
                width: 112
                height: 112
                radius: 56
                color: "transparent"
                border.width: 1
                border.color: Theme.isDark ? Theme.alpha(Theme.ink.white, 0.05) : Theme.alpha(Theme.ink.indigoPale, 0.25)
            }
            Rectangle {
                anchors.centerIn: parent
                width: 80
                height: 80
                radius: 40
                color: "transparent"
                border.width: 1
                border.color: Theme.isDark ? Theme.alpha(Theme.ink.white, 0.1) : Theme.alpha(Theme.ink.indigoPale, 0.5)
            }
            GradientBox {
                anchors.centerIn: parent
                width: 56
                height: 56
                radius: 28
                colors: Theme.isDark ? [Theme.alpha(Theme.ink.indigo, 0.15), Theme.alpha(Theme.ink.violetLight, 0.1)] : [Theme.ink.indigoMist, Theme.alpha(Theme.ink.violetMist, 0.7)]
            }
            AppIcon {
                anchors.centerIn: parent
                name: root.icon
                size: 28
                color: Theme.isDark ? Theme.ink.indigoLight : Theme.ink.indigo
            }
        }

        Item { width: 1; height: 8 }

        Text {
            id: titleText

            Accessible.role: Accessible.StaticText
            Accessible.name: text
            objectName: "emptyTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, column.width)
            text: root.title
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: root.subtitle !== "" ? Theme.colors.textPrimary : Theme.colors.textMuted
            font.family: Theme.fontFamily
            font.pixelSize: root.subtitle !== "" ? 16 : 14
            font.weight: root.subtitle !== "" ? Font.DemiBold : Font.Normal
            lineHeight: root.subtitle !== "" ? 1.5 : 1
        }

        Item { width: 1; height: 6; visible: root.subtitle !== "" }

        Text {
            id: subtitleText

            Accessible.role: Accessible.StaticText
            Accessible.name: text
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.subtitle !== ""
            width: Math.min(implicitWidth, column.width, 384)
            text: root.subtitle
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Theme.colors.textMuted
            font: Theme.text.bodyMedium
            lineHeight: 1.6
        }

        Item { width: 1; height: 20; visible: root.action !== null }

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.action !== null
            implicitWidth: root.action ? root.action.implicitWidth : 0
            implicitHeight: root.action ? root.action.implicitHeight : 0
            width: implicitWidth
            height: implicitHeight
            children: root.action ? [root.action] : []
        }
    }
}
