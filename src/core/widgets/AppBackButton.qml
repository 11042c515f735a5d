import QtQuick
import QtQuick.Controls.Basic
import Pelm

// Goes one page back. It asks the nearest enclosing page stack (an ancestor
// offering canPop and popPage(), such as the router's stack view), which may
// refuse.
Button {
    id: root

    function navigator() {
        for (let p = parent; p; p = p.parent) {
            if (typeof p.popPage === "function")
                return p
        }
        return null
    }

    objectName: "backButton"
    implicitWidth: 40
    implicitHeight: 40
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    onClicked: {
        const stack = navigator()
        if (stack && stack.canPop)
            stack.popPage()
    }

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
