import QtQuick
// The Debian package ships no type file for its private part, which the
// linter would report on every import.
import Qt5Compat.GraphicalEffects // qmllint disable import
import Pelm.Theme
import Pelm.Core

// The blurred backdrop of a GlassBackdrop: the part of the glass's source
// under the glass, blurred (and more saturated when asked), clipped to the
// glass's rounded shape. Only the OpenGL scene graph draws it; the glass
// loads it there.
Item {
    id: blurred

    property GlassBackdrop glass: null

    // Where the glass lies on its source, followed frame by frame: the glass
    // and its source move independently (a scrolled card, a resized window).
    function place() {
        if (!glass || !glass.source || glass.width <= 0 || glass.height <= 0)
            return
        const at = glass.mapToItem(glass.source, 0, 0)
        // The same rectangle again changes nothing and draws nothing.
        capture.sourceRect = Qt.rect(Math.round(at.x), Math.round(at.y), Math.ceil(glass.width),
                                     Math.ceil(glass.height))
    }

    Component.onCompleted: place()

    Connections {
        target: blurred.Window.window
        function onAfterAnimating() { blurred.place() }
    }

    ShaderEffectSource {
        id: capture
        anchors.fill: parent
        sourceItem: blurred.glass ? blurred.glass.source : null
        live: true
        visible: false
    }

    Item {
        id: backdrop
        anchors.fill: parent
        visible: false

        // The window's background under the blur: where the source draws
        // nothing (or only half, at the blur's soft edges) the sharp view
        // underneath must not show through.
        Rectangle {
            anchors.fill: parent
            color: Theme.colors.background
        }

        GaussianBlur {
            id: blur
            anchors.fill: parent
            source: capture
            deviation: blurred.glass ? blurred.glass.deviation : 0
            radius: Math.ceil(deviation * 2)
            samples: 2 * radius + 1
            visible: !blurred.glass || blurred.glass.saturation === 0
        }

        HueSaturation {
            anchors.fill: parent
            source: blur
            saturation: blurred.glass ? blurred.glass.saturation : 0
            visible: !blur.visible
        }
    }

    Rectangle {
        id: shape
        anchors.fill: parent
        radius: blurred.glass ? blurred.glass.radius : 0
        visible: false
    }

    OpacityMask {
        anchors.fill: parent
        source: backdrop
        maskSource: shape
    }
}
