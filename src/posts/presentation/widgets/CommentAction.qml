import QtQuick
import Pelm.Theme
import Pelm.Core

// One item of a comment's action row after the first, set off by " · ":
// plain text, or a link when `linked`.
Row {
    id: root

    property string text: ""
    property bool linked: false
    property string accessibleName: text

    signal clicked()

    height: 24

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: " · "
        color: Theme.colors.textMuted
        font.family: Theme.fontFamily
        font.pixelSize: 12
        Accessible.ignored: true
    }

    Text {
        id: label

        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        textFormat: Text.PlainText
        color: root.linked && hover.hovered ? Theme.colors.accent : Theme.colors.textMuted
        font.family: Theme.fontFamily
        font.pixelSize: 12
        font.weight: root.linked ? Font.DemiBold : Font.Normal
        activeFocusOnTab: root.linked
        Accessible.role: root.linked ? Accessible.Link : Accessible.StaticText
        Accessible.name: root.accessibleName
        Accessible.onPressAction: {
            if (root.linked)
                root.clicked()
        }
        Keys.onReturnPressed: root.clicked()
        Keys.onSpacePressed: root.clicked()

        FocusRing {
            visible: label.activeFocus
            outset: 2
            radius: 4
        }

        HoverHandler {
            id: hover

            enabled: root.linked
            cursorShape: Qt.PointingHandCursor
        }

        TapHandler {
            enabled: root.linked
            onTapped: root.clicked()
        }
    }
}
