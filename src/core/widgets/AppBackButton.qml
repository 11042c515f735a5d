import QtQuick
import QtQuick.Controls.Basic
import Pelm

// Goes one page back.
Button {
    id: root

    objectName: "backButton"
    implicitWidth: 40
    implicitHeight: 40
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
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
