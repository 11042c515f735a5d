import QtQuick
import Pelm.Theme

// The product word painted with the brand's three-colour gradient.
Item {
    id: root

    readonly property string word: "Пелм"

    implicitWidth: metrics.advanceWidth + 4
    implicitHeight: 46

    TextMetrics {
        id: metrics

        font.family: Theme.fontFamily
        font.pixelSize: 34
        font.weight: Font.ExtraBold
        text: root.word
    }

    Canvas {
        id: canvas

        anchors.centerIn: parent
        width: root.implicitWidth
        height: root.implicitHeight
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const gradient = ctx.createLinearGradient(0, 0, width, 0)
            gradient.addColorStop(0, Theme.ink.indigoDeep)
            gradient.addColorStop(0.5, Theme.ink.violet)
            gradient.addColorStop(1, Theme.ink.magenta)
            ctx.fillStyle = gradient
            ctx.font = "800 34px \"" + Theme.fontFamily + "\""
            ctx.textAlign = "center"
            ctx.textBaseline = "middle"
            ctx.fillText(root.word, width / 2, height / 2)
        }
    }
}
