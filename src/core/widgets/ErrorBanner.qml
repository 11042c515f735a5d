import QtQuick
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core

// An error above a form: the alert icon and the message in a soft red box,
// with an optional action button under them on the right.
Rectangle {
    id: root

    property string message: ""
    property Item action: null

    implicitWidth: 320
    implicitHeight: column.implicitHeight + 24
    radius: 12
    color: Theme.colors.dangerSoft

    Column {
        id: column

        x: 14
        y: 12
        width: root.width - 28
        spacing: 4

        RowLayout {
            width: parent.width
            spacing: 10

            AppIcon {
                Layout.alignment: Qt.AlignTop
                name: "alert-circle"
                size: 20
                color: Theme.colors.danger
            }

            Text {
                Layout.fillWidth: true
                text: root.message
                textFormat: Text.PlainText
                color: Theme.colors.danger
                font: Theme.text.bodyMedium
                wrapMode: Text.Wrap
                topPadding: 1
            }
        }

        Item {
            visible: root.action !== null
            width: parent.width
            implicitHeight: root.action ? root.action.implicitHeight : 0
            height: implicitHeight

            Item {
                anchors.right: parent.right
                width: root.action ? root.action.implicitWidth : 0
                height: parent.height
                children: root.action ? [root.action] : []
            }
        }
    }
}
