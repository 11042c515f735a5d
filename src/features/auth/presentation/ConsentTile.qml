import QtQuick
import Pelm.Theme
import Pelm.Core

// A consent: a check box beside a text with links; a tap anywhere on the
// tile toggles it, a tap on a link opens the page outside the application.
// The whole tile is the check box, named by its text without the markup.
KitPressable {
    id: root

    // Styled text with <a href> links.
    property string text: ""
    property string errorText: ""

    signal toggled()
    signal linkActivated(string link)

    role: Accessible.CheckBox
    checkable: true
    label: Kit.plainText(text)
    description: errorText
    focusRing.outset: 4
    focusRadius: 10
    implicitWidth: 320
    implicitHeight: Math.max(32, body.implicitHeight) + (error.visible ? error.implicitHeight + 4 : 0)
    onClicked: root.toggled()

    AuthCheckBox {
        objectName: "consentBox"
        boxSize: 32
        interactive: false
        checked: root.checked
    }

    Text {
        id: body

        x: 38
        width: root.width - 38
        text: root.text
        textFormat: Text.StyledText
        wrapMode: Text.Wrap
        color: Theme.colors.textSecondary
        linkColor: Theme.ink.indigo
        font.family: Theme.fontFamily
        // 12.5 px at the standard 96 dpi.
        font.pointSize: 9.375
        lineHeight: 1.45
        onLinkActivated: link => root.linkActivated(link)

        HoverHandler {
            cursorShape: body.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
        }
    }

    Text {
        id: error

        objectName: "consentError"
        x: 38
        y: Math.max(32, body.implicitHeight) + 4
        width: root.width - 38
        visible: root.errorText !== ""
        text: root.errorText
        textFormat: Text.PlainText
        color: Theme.colors.danger
        font.family: Theme.fontFamily
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }
}
