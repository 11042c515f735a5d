import QtQuick
import Pelm.Theme
import Pelm.Core

// A tab pill: soft accent fill while selected; an optional count after the label.
KitButton {
    id: root

    property string label: ""
    property bool selected: false
    // A count of 0 or more follows the label; a negative one shows none.
    property int count: -1

    leftPadding: 12
    rightPadding: 12
    topPadding: 7
    bottomPadding: 7
    Accessible.role: Accessible.PageTab
    Accessible.name: count >= 0 ? label + " " + count : label
    Accessible.selected: selected

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    background: Rectangle {
        radius: 8
        color: root.selected ? Theme.colors.accentSoft : root.hovered ? Theme.colors.hover : "transparent"
    }

    contentItem: Row {
        spacing: 4

        Text {
            text: root.label
            textFormat: Text.PlainText
            font: Theme.text.labelLarge
            color: root.selected ? Theme.colors.onAccentSoft : Theme.colors.textMuted
        }

        Text {
            visible: root.count >= 0
            text: String(root.count)
            textFormat: Text.PlainText
            font: Theme.text.labelLarge
            color: root.selected ? Theme.focus : Theme.colors.textFaint
        }
    }
}
