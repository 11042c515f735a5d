import QtQuick
import Pelm.Theme
import Pelm.Core

// The top of the notifications card: the title (when the window has room for
// it), the "Непрочитанные" pill and the link that marks everything read,
// over a one-pixel divider.
Item {
    id: root

    property bool showsTitle: true
    property bool unreadOnly: false
    // Off until the list has come: before it there is nothing to mark.
    property bool canMarkAll: true

    signal unreadToggled()
    // `control` is the link, for the outcome's toast.
    signal markAllRequested(Item control)

    implicitWidth: 480
    implicitHeight: 57

    Row {
        x: 16
        height: 56
        spacing: 12

        Text {
            objectName: "notificationsCardTitle"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.showsTitle
            text: "Уведомления"
            textFormat: Text.PlainText
            color: Theme.colors.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: 17
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        AppTab {
            objectName: "notificationsUnreadTab"
            anchors.verticalCenter: parent.verticalCenter
            label: "Непрочитанные"
            selected: root.unreadOnly
            onClicked: root.unreadToggled()
        }
    }

    TextButton {
        id: markAll

        objectName: "notificationsMarkAll"
        anchors.right: parent.right
        anchors.rightMargin: 8
        y: (56 - height) / 2
        label: "Прочитать все"
        enabled: root.canMarkAll
        onClicked: root.markAllRequested(markAll)
    }

    Rectangle {
        y: 56
        width: parent.width
        height: 1
        color: Theme.colors.border
    }
}
