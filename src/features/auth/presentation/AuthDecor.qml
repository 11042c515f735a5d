pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Shapes
import Pelm.Theme

// The account screens' background decoration over the page tones: four
// faint rings round the middle and two soft discs at opposite corners.
Item {
    id: root

    Repeater {
        model: [208, 320, 448, 592]

        Rectangle {
            required property int modelData
            x: root.width / 2 - modelData
            y: root.height / 2 - modelData
            width: modelData * 2
            height: width
            radius: modelData
            color: "transparent"
            border.width: 1
            border.color: Theme.isDark ? Theme.alpha(Theme.ink.white, 0.05) : Theme.alpha(Theme.ink.indigoDeep, 0.09)
        }
    }

    Repeater {
        model: [
            { "cx": -40, "cy": -20, "color": Theme.isDark ? Theme.alpha(Theme.ink.indigo, 0.16) : Theme.alpha(Theme.ink.indigo, 0.30) },
            { "cx": root.width + 40, "cy": root.height + 20, "color": Theme.isDark ? Theme.alpha(Theme.ink.pink, 0.12) : Theme.alpha(Theme.ink.pink, 0.22) }
        ]

        Shape {
            id: glow
            required property var modelData
            x: modelData.cx - 320
            y: modelData.cy - 320
            width: 640
            height: 640

            ShapePath {
                strokeWidth: -1
                fillGradient: RadialGradient {
                    centerX: 320; centerY: 320; centerRadius: 320
                    focalX: 320; focalY: 320
                    GradientStop { position: 0; color: glow.modelData.color }
                    GradientStop { position: 0.45; color: glow.modelData.color }
                    GradientStop { position: 1; color: "transparent" }
                }
                PathAngleArc { centerX: 320; centerY: 320; radiusX: 320; radiusY: 320; startAngle: 0; sweepAngle: 360 }
            }
        }
    }
}
