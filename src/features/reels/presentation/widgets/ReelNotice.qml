import QtQuick
import Pelm.Theme
import Pelm.Core

// An empty or error state drawn for the black player page in either theme:
// light text, soft rings around the icon, and the retry where one is
// offered.
Item {
    id: notice

    property string icon: "film"
    property string title: ""
    property string subtitle: ""
    property bool canRetry: false

    signal retry()

    implicitHeight: noticeColumn.implicitHeight + 48
    height: implicitHeight

    Column {
        id: noticeColumn

        anchors.centerIn: parent
        width: parent.width

        Item {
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
                border.color: Theme.alpha(Theme.ink.white, 0.05)
            }

            Rectangle {
                anchors.centerIn: parent
                width: 80
                height: 80
                radius: 40
                color: "transparent"
                border.width: 1
                border.color: Theme.alpha(Theme.ink.white, 0.1)
            }

            Rectangle {
                anchors.centerIn: parent
                width: 56
                height: 56
                radius: 28
                color: Theme.alpha(Theme.ink.indigo, 0.18)
            }

            AppIcon {
                anchors.centerIn: parent
                name: notice.icon
                size: 28
                color: Theme.ink.indigoLight
            }
        }

        Item { width: 1; height: 8 }

        Text {
            objectName: "noticeTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, noticeColumn.width)
            text: notice.title
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Theme.ink.white
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.weight: Font.DemiBold
            lineHeight: 1.5
        }

        Item { width: 1; height: 6; visible: notice.subtitle !== "" }

        Text {
            objectName: "noticeText"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: notice.subtitle !== ""
            width: Math.min(implicitWidth, noticeColumn.width, 384)
            text: notice.subtitle
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Theme.alpha(Theme.ink.white, 0.7)
            font: Theme.text.bodyMedium
            lineHeight: 1.6
        }

        Item { width: 1; height: 20; visible: notice.canRetry }

        AppButton {
            objectName: notice.canRetry ? "retryButton" : ""
            anchors.horizontalCenter: parent.horizontalCenter
            visible: notice.canRetry
            label: "Повторить"
            variant: "secondary"
            size: "md"
            icon: "refresh"
            onClicked: notice.retry()
        }
    }
}
