import QtQuick
import Pelm.Theme
import Pelm.Core

// An icon action of a page header, with an optional red count badge over
// its top-right corner ("9+" from 10 on).
Item {
    id: root

    property string icon: ""
    property string tooltip: ""
    // No badge for 0 or less.
    property int count: 0

    readonly property alias hovered: button.hovered

    signal clicked()

    implicitWidth: 40
    implicitHeight: 40

    KitButton {
        id: button

        anchors.fill: parent
        Accessible.name: root.tooltip
        // The unread count, when the badge shows one.
        Accessible.description: badge.label
        onClicked: root.clicked()

        background: Rectangle {
            radius: 8
            color: button.down ? Theme.colors.surfaceMuted : button.hovered ? Theme.colors.hover : "transparent"
        }

        contentItem: Item {
            AppIcon {
                anchors.centerIn: parent
                name: root.icon
                size: 22
                color: Theme.colors.textMuted
                opacity: root.enabled ? 1 : 0.5
            }
        }
    }

    KitToolTip {
        visible: button.hovered && root.tooltip !== ""
        text: root.tooltip
    }

    HoverHandler {
        cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    Rectangle {
        id: badge

        readonly property string label: Kit.countText(root.count, 9)

        objectName: "headerBadge"
        visible: label !== ""
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 6
        anchors.rightMargin: 6
        z: 1
        height: 16
        width: Math.max(16, badgeText.implicitWidth + 8)
        radius: 8
        color: Theme.badgeRed
        border.width: 2
        border.color: Theme.colors.surface

        Text {
            id: badgeText

            anchors.centerIn: parent
            text: parent.label
            textFormat: Text.PlainText
            color: Theme.ink.white
            font.family: Theme.fontFamily
            font.pixelSize: 9
            font.weight: Font.Bold
            lineHeight: 1
        }
    }
}
