import QtQuick
import Pelm.Theme
import Pelm.Core

// One answer to an event ("Пойду · 4"): filled while it is the viewer's
// answer, outlined otherwise; it does nothing while an answer is on its way.
KitButton {
    id: root

    property string label: ""
    property bool selected: false
    property bool busy: false

    enabled: !busy
    implicitHeight: 40
    implicitWidth: Math.max(64, implicitContentWidth + leftPadding + rightPadding)
    leftPadding: 8
    rightPadding: 8
    opacity: enabled ? 1 : 0.6
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: selected

    HoverHandler {
        cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    background: Rectangle {
        radius: 10
        color: root.selected ? Theme.primary : "transparent"
        border.width: root.selected ? 0 : 1
        border.color: Theme.colors.borderStrong

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: root.selected ? Theme.ink.black : Theme.colors.textMuted
            opacity: root.pressed ? 0.1 : root.hovered ? 0.06 : 0
        }
    }

    contentItem: Text {
        objectName: "responseLabel"
        text: root.label
        textFormat: Text.PlainText
        color: root.selected ? Theme.ink.white : Theme.colors.textPrimary
        font.family: Theme.fontFamily
        font.pixelSize: 13
        font.weight: Font.DemiBold
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
