import QtQuick
import Pelm.Theme
import Pelm.Core

// The page of a location that matches no route, or of a chain of redirects
// that does not end.
Rectangle {
    id: page

    property string title: ""
    property string message: ""
    property string button: ""
    property string target: "/feed"

    objectName: "errorPage"
    color: Theme.colors.background

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        spacing: 16

        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "cloud-off"
            size: 40
            color: Theme.colors.textMuted
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: page.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.text.titleLarge
            color: Theme.colors.textPrimary
        }
        TextEdit {
            objectName: "errorPageMessage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: page.message
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.WrapAnywhere
            readOnly: true
            selectByMouse: true
            font: Theme.text.bodyMedium
            color: Theme.colors.textSecondary
            Accessible.role: Accessible.StaticText
            Accessible.name: page.message
        }
        AppButton {
            objectName: "errorPageHome"
            anchors.horizontalCenter: parent.horizontalCenter
            label: page.button
            onClicked: Navigation.go(page.target)
        }
    }
}
