import QtQuick
// The Debian package ships no type file for its private part, which the
// linter would report on every import.
import Qt5Compat.GraphicalEffects // qmllint disable import
import Pelm.Theme
import Pelm.Stories

// A text or an emoji on a story in the look its font key names: centred,
// wrapped at `maxWidth`, on a dark plate when highlighted. The glows and
// the soft shadow need shaders; the software scene graph draws a plain
// offset shadow instead.
Item {
    id: root

    property string text: ""
    property color color: Theme.ink.white
    property string font: "classic"
    property int size: 28
    property real lineHeight: 1.2
    property bool highlight: false
    property real maxWidth: 240

    readonly property var look: StoryKit.textLook(font)
    readonly property bool shaded: GraphicsInfo.api !== GraphicsInfo.Software
    readonly property real pad: highlight ? 10 : 0

    implicitWidth: label.width + 2 * pad
    implicitHeight: label.height + 2 * pad
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Rectangle {
        anchors.fill: parent
        visible: root.highlight
        radius: 10
        color: Theme.alpha(Theme.ink.black, 0.55)
    }

    // The neon look glows in the text's own colour; the others cast a dark
    // shadow. The effects module ships no type information for the linter.
    // qmllint disable
    Loader {
        x: label.x
        y: label.y
        width: label.width
        height: label.height
        active: root.shaded && (root.look.shadowBlur > 0 || root.look.glows.length > 0)
        sourceComponent: Glow {
            source: label
            radius: root.look.glows.length > 0 ? 14 : root.look.shadowBlur
            samples: 2 * radius + 1
            spread: root.look.glows.length > 0 ? 0.35 : 0.1
            color: root.look.glows.length > 0 ? root.color : Theme.alpha(Theme.ink.black, 0.45)
            transparentBorder: true
        }
    }
    // qmllint enable

    Text {
        id: label

        x: root.pad
        y: root.pad
        width: Math.min(implicitWidth, Math.max(1, root.maxWidth - 2 * root.pad))
        text: root.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: root.color
        font.family: root.look.family !== "" ? root.look.family : Theme.fontFamily
        font.pixelSize: Math.max(1, root.size)
        font.weight: root.look.weight
        font.italic: root.look.italic
        font.letterSpacing: root.look.letterSpacing
        lineHeightMode: Text.ProportionalHeight
        lineHeight: root.lineHeight
        style: !root.shaded && root.look.shadowBlur > 0 ? Text.Raised : Text.Normal
        styleColor: Theme.alpha(Theme.ink.black, 0.45)
    }
}
