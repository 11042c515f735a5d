import QtQuick
import Pelm.Theme

// The caption above a form field.
Item {
    id: root

    property string text: ""

    implicitWidth: caption.implicitWidth
    implicitHeight: caption.implicitHeight + 6

    Text {
        id: caption

        width: root.width
        text: root.text
        textFormat: Text.PlainText
        color: Theme.colors.textSecondary
        font.family: Theme.fontFamily
        font.pixelSize: 14
        font.weight: Font.Medium
        elide: Text.ElideRight
    }
}
