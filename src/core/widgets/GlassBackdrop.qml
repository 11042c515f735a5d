import QtQuick
import Pelm.Theme

// Frosted glass: the part of `source` that lies under this item, blurred and
// clipped to the rounded shape, under a translucent fill with an optional
// outline and a line of light along the top edge. `source` must not hold
// this item (it would have to draw itself).
// The blur needs shaders: the software scene graph gets the plain fill.
Item {
    id: root

    // What lies behind the glass; nothing draws the fill alone.
    property Item source: null
    property real radius: 0
    // The Gaussian blur's standard deviation, in logical pixels.
    property real deviation: 12
    // A stronger saturation of the blurred backdrop, 0 for none (the hue,
    // saturation and lightness shift of the effect, from -1 to 1).
    property real saturation: 0
    property color fill: Theme.colors.glass
    property color borderColor: "transparent"
    property real borderWidth: 0
    // The 1 px line along the top edge, between the rounded corners, inside
    // the outline.
    property color highlight: "transparent"

    readonly property bool blurs: source !== null && GraphicsInfo.api !== GraphicsInfo.Software
                                  && GraphicsInfo.shaderType === GraphicsInfo.RhiShader

    Loader {
        objectName: "glassBlur"
        anchors.fill: parent
        active: root.blurs
        Component.onCompleted: setSource("GlassBlur.qml", { "glass": root })
    }

    Rectangle {
        objectName: "glassFill"
        anchors.fill: parent
        radius: root.radius
        color: root.fill
        border.width: root.borderWidth
        border.color: root.borderColor
    }

    Rectangle {
        objectName: "glassHighlight"
        visible: root.highlight.a > 0
        x: root.radius
        y: root.borderWidth
        width: Math.max(0, root.width - 2 * root.radius)
        height: 1
        color: root.highlight
    }
}
