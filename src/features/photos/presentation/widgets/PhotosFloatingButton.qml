import QtQuick
import Pelm.Theme
import Pelm.Core

// The round button floating over an album list or a grid: an icon, or a
// spinner while what it started runs (it then takes no presses).
KitButton {
    id: root

    property string iconName: ""
    property string tooltip: ""
    property bool busy: false

    width: 56
    height: 56
    focusRadius: 28
    Accessible.name: tooltip
    Accessible.description: busy ? "Идёт загрузка" : ""

    KitToolTip {
        visible: root.hovered && root.tooltip !== ""
        text: root.tooltip
    }

    HoverHandler {
        cursorShape: root.busy ? Qt.ArrowCursor : Qt.PointingHandCursor
    }

    background: Item {
        BoxShadows {
            anchors.fill: parent
            anchors.margins: -extent
            radius: 28
            shadows: Theme.colors.floatingShadow
        }
        Rectangle {
            anchors.fill: parent
            radius: 28
            color: root.hovered && !root.busy ? Theme.colors.accentStrong : Theme.primary
        }
    }

    contentItem: Item {
        AppIcon {
            anchors.centerIn: parent
            visible: !root.busy
            name: root.iconName
            size: 24
            color: Theme.ink.white
        }

        KitSpinner {
            objectName: "floatingButtonSpinner"
            anchors.centerIn: parent
            visible: root.busy
            width: 22
            height: 22
            color: Theme.ink.white
        }
    }
}
