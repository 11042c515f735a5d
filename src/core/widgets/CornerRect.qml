import QtQuick
import Pelm.Core

// A box with only some corners rounded (a RoundedImage corner mask), as a
// tile of a shape rounded as a whole: the rounded box overhangs every side
// that has no rounded corner, and the item's own clip cuts it square there.
Item {
    id: root

    property int corners: RoundedImage.AllCorners
    property real radius: 0
    property color color: "transparent"

    readonly property bool roundLeft: corners & (RoundedImage.TopLeft | RoundedImage.BottomLeft)
    readonly property bool roundTop: corners & (RoundedImage.TopLeft | RoundedImage.TopRight)
    readonly property bool roundRight: corners & (RoundedImage.TopRight | RoundedImage.BottomRight)
    readonly property bool roundBottom: corners & (RoundedImage.BottomLeft | RoundedImage.BottomRight)

    clip: radius > 0 && corners !== RoundedImage.AllCorners

    Rectangle {
        x: root.roundLeft ? 0 : -root.radius
        y: root.roundTop ? 0 : -root.radius
        width: root.width - x + (root.roundRight ? 0 : root.radius)
        height: root.height - y + (root.roundBottom ? 0 : root.radius)
        radius: root.radius
        color: root.color
    }
}
