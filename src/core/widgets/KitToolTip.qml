import QtQuick
import QtQuick.Controls.Basic
import Pelm.Theme

// The tooltip of the kit's buttons: dark box, white 12 px text, both themes.
ToolTip {
    id: root

    delay: 500
    padding: 0
    leftPadding: 8
    rightPadding: 8
    topPadding: 4
    bottomPadding: 4

    contentItem: Text {
        text: root.text
        textFormat: Text.PlainText
        font: Theme.text.bodySmall
        color: Theme.ink.white
    }

    background: Rectangle {
        color: Theme.ink.gray900
        radius: 6
    }
}
