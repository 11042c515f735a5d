import QtQuick
import Pelm.Theme

// A circular progress spinner: a three-quarter arc that turns.
Item {
    id: root

    property color color: Theme.primary
    property real strokeWidth: 2
    property bool running: true

    onColorChanged: arc.requestPaint()
    onStrokeWidthChanged: arc.requestPaint()

    implicitWidth: 20
    implicitHeight: 20

    Canvas {
        id: arc

        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.strokeStyle = root.color
            ctx.lineWidth = root.strokeWidth
            ctx.lineCap = "round"
            ctx.beginPath()
            const r = (Math.min(width, height) - root.strokeWidth) / 2
            ctx.arc(width / 2, height / 2, Math.max(r, 0), 0, Math.PI * 1.5)
            ctx.stroke()
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: root.running && root.visible
        }
    }
}
