import QtQuick
import Pelm.Theme
import Pelm.Core

// A chip of the people filters: a filter that is on or off (with an optional
// small green dot before its label), or an action with an icon.
KitButton {
    id: root

    property string label: ""
    property bool selected: false
    // A filter chip is toggled; an action chip is only pressed.
    property bool toggles: true
    property bool dot: false
    property string iconName: ""

    focusRadius: height / 2
    leftPadding: 14
    rightPadding: 14
    topPadding: 6
    bottomPadding: 6
    Accessible.name: label
    Accessible.checkable: toggles
    Accessible.checked: toggles && selected

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    background: Item {
        BoxShadows {
            anchors.fill: parent
            anchors.margins: -extent
            visible: !root.selected
            radius: height / 2
            shadows: Theme.colors.cardShadow
        }
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: root.selected ? Theme.colors.accentSoft : Theme.colors.surface
            border.width: root.selected ? 1 : 0
            border.color: Theme.colors.accent
        }
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Theme.colors.textMuted
            opacity: root.hovered ? 0.06 : 0
        }
    }

    contentItem: Row {
        spacing: 6

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.dot
            width: 8
            height: 8
            radius: 4
            color: Theme.ink.emerald
        }

        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.iconName !== ""
            name: root.iconName
            size: 14
            color: root.selected ? Theme.colors.onAccentSoft : Theme.colors.textMuted
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            textFormat: Text.PlainText
            font: Theme.text.labelLarge
            color: root.selected ? Theme.colors.onAccentSoft : Theme.colors.textMuted
        }
    }
}
