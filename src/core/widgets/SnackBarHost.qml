import QtQuick
import Pelm.Theme
import Pelm.Core

// The screen's snack bar: the one short message of SnackBarController in a
// floating bar at the bottom of the page area, in the inverse of the page's
// colours.
Item {
    id: root
    objectName: "snackBarHost"

    // How much of the bottom the page keeps for its own bars.
    property real bottomInset: 0

    Rectangle {
        id: bar
        objectName: "snackBar"
        readonly property bool shown: SnackBarController.shown
        width: Math.min(560, root.width - 24)
        height: label.implicitHeight + 28
        x: Math.round((root.width - width) / 2)
        y: root.height - root.bottomInset - 12 - height
        radius: 12
        color: Theme.colors.textPrimary
        visible: opacity > 0
        opacity: shown ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 150 } }

        Accessible.role: Accessible.AlertMessage
        Accessible.name: SnackBarController.message

        Text {
            id: label
            objectName: "snackBarText"
            x: 16
            y: 14
            width: parent.width - 32
            text: SnackBarController.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.surface
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
    }
}
