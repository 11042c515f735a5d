import QtQuick
import Pelm.Theme
import Pelm.Core

// A filter chip: a fully rounded pill, indigo while selected, a raised
// surface otherwise.
KitButton {
    id: root

    property string label: ""
    property bool selected: false

    focusRadius: height / 2
    leftPadding: 16
    rightPadding: 16
    topPadding: 6
    bottomPadding: 6
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: selected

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
            color: root.selected ? Theme.primary : Theme.colors.surface
        }
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: root.selected ? Theme.ink.black : Theme.colors.textMuted
            opacity: root.hovered ? 0.06 : 0
        }
    }

    contentItem: Text {
        text: root.label
        textFormat: Text.PlainText
        font: Theme.text.labelLarge
        color: root.selected ? Theme.ink.white : Theme.colors.textMuted
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
