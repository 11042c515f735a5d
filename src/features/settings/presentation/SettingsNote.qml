import QtQuick
import Pelm.Theme

// A small muted explanation under a settings form.
Text {
    width: parent ? parent.width : implicitWidth
    textFormat: Text.PlainText
    color: Theme.colors.textMuted
    font.family: Theme.fontFamily
    font.pixelSize: 12
    wrapMode: Text.Wrap
}
