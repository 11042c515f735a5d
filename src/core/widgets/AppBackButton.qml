import QtQuick
import Pelm.Theme
import Pelm.Core

// Goes one page back.
KitButton {
    id: root

    objectName: "backButton"
    implicitWidth: 40
    implicitHeight: 40
    Accessible.name: "Назад"
    onClicked: Navigation.pop()

    KitToolTip {
        visible: root.hovered
        text: "Назад"
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    background: Rectangle {
        radius: 8
        color: root.down ? Theme.colors.surfaceMuted : root.hovered ? Theme.colors.hover : "transparent"
    }

    contentItem: Item {
        AppIcon {
            anchors.centerIn: parent
            name: "arrow-left"
            size: 24
            color: Theme.colors.textMuted
        }
    }
}
