import QtQuick
import Pelm.Theme
import Pelm.Core

// A person's round picture over a gradient placeholder picked by the seed
// (the person's id); the placeholder stays while the picture loads or when
// it fails. Optional ring and online dot.
Item {
    id: root

    property int seed: 0
    property string url: ""
    property real radius: 20
    property bool online: false
    // A ring of this colour instead of the hairline edge; none while transparent.
    property color ringColor: "transparent"

    readonly property real diameter: radius * 2
    readonly property var gradientPair: Kit.avatarGradient(seed)
    readonly property bool hasRing: ringColor.a > 0

    implicitWidth: diameter
    implicitHeight: diameter

    BoxShadows {
        anchors.fill: parent
        anchors.margins: -extent
        radius: root.radius
        shadows: [{ "color": Theme.alpha(Theme.ink.black, 0.05), "x": 0, "y": 1, "blur": 2, "spread": 0 }]
    }

    GradientBox {
        anchors.fill: parent
        radius: root.radius
        colors: root.gradientPair
    }

    Rectangle {
        // The sheen: lighter at the top, darker at the bottom.
        anchors.fill: parent
        radius: root.radius
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.alpha(Theme.ink.white, 0.25) }
            GradientStop { position: 0.5; color: "transparent" }
            GradientStop { position: 1; color: Theme.alpha(Theme.ink.black, 0.2) }
        }
    }

    AppIcon {
        anchors.centerIn: parent
        name: "user-solid"
        size: root.diameter * 0.72
        color: Theme.ink.white
        opacity: 0.95
    }

    RoundedImage {
        anchors.fill: parent
        radius: root.radius
        source: root.url
    }

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: "transparent"
        border.width: root.hasRing ? (root.radius >= 40 ? 4 : 3) : 1
        border.color: root.hasRing ? root.ringColor : Theme.isDark ? Theme.alpha(Theme.ink.white, 0.15) : Theme.alpha(Theme.ink.black, 0.06)
    }

    Rectangle {
        readonly property real dot: Math.max(10, Math.min(14, root.diameter * 0.28))

        visible: root.online
        width: dot
        height: dot
        radius: dot / 2
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        color: Theme.ink.emerald
        border.width: 2
        border.color: Theme.colors.surface
    }
}
