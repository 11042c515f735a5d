import QtQuick
import Pelm.Theme
import Pelm.Core

// One button of a reel's rail: an icon above its short label, white with a
// shadow whatever lies under it.
KitPressable {
    id: root

    property string icon: ""
    property string text: ""
    property color iconColor: Theme.ink.white
    property bool filled: false

    implicitWidth: Math.max(56, caption.implicitWidth + 8)
    implicitHeight: 44 + caption.implicitHeight
    label: text

    AppIcon {
        id: glyph

        anchors.horizontalCenter: parent.horizontalCenter
        y: 7
        name: root.icon
        size: 30
        filled: root.filled
        color: root.iconColor
    }

    Text {
        id: caption

        anchors.horizontalCenter: parent.horizontalCenter
        y: 42
        text: root.text
        textFormat: Text.PlainText
        color: Theme.ink.white
        style: Text.Raised
        styleColor: Theme.alpha(Theme.ink.black, 0.5)
        font.family: Theme.fontFamily
        font.pixelSize: 11
        font.weight: Font.Bold
    }
}
