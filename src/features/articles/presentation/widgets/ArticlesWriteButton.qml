import QtQuick
import Pelm.Theme
import Pelm.Core

// The round button that starts a new article, floating over the list.
KitButton {
    id: root

    property string iconName: "edit"
    property string tooltip: ""

    width: 56
    height: 56
    focusRadius: 28
    Accessible.name: tooltip

    KitToolTip {
        visible: root.hovered && root.tooltip !== ""
        text: root.tooltip
    }

    background: Item {
        BoxShadows {
            anchors.fill: parent
            anchors.margins: -extent
            radius: 28
            shadows: Theme.colors.cardShadow
        }
        Rectangle {
            anchors.fill: parent
            radius: 28
            color: root.hovered ? Theme.colors.accentStrong : Theme.primary
        }
    }

    contentItem: Item {
        AppIcon {
            anchors.centerIn: parent
            name: root.iconName
            size: 24
            color: Theme.ink.white
        }
    }
}
