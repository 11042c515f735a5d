import QtQuick
import Pelm.Theme
import Pelm.Core

// One slice of a card that a list draws row by row (a section of people in
// a virtualised list): the card's surface and side shadows, its top corners
// and shadow only on the first slice, its bottom ones only on the last, so
// that the slices of one section read as one card.
Item {
    id: root

    property bool first: true
    property bool last: true
    property real radius: 12
    default property alias content: body.data

    implicitHeight: body.childrenRect.height

    // The shadow of a card as tall as this slice plus a card's height beyond
    // each open edge, cut back to the slice: an open edge shows no shadow.
    Item {
        x: -shadow.extent
        y: root.first ? -shadow.extent : 0
        width: root.width + 2 * shadow.extent
        height: root.height + (root.first ? shadow.extent : 0) + (root.last ? shadow.extent : 0)
        clip: true

        BoxShadows {
            id: shadow

            x: 0
            y: root.first ? 0 : -root.radius - extent
            width: parent.width
            height: root.height + 2 * extent + (root.first ? 0 : root.radius) + (root.last ? 0 : root.radius)
            radius: root.radius
            shadows: Theme.colors.cardShadow
            opaqueBox: true
        }
    }

    // Rounded only at the card's own ends: the surface runs past an open
    // edge and is cut there.
    Item {
        anchors.fill: parent
        clip: true

        Rectangle {
            width: parent.width
            y: root.first ? 0 : -root.radius
            height: parent.height + (root.first ? 0 : root.radius) + (root.last ? 0 : root.radius)
            radius: root.radius
            color: Theme.colors.surface
        }
    }

    Item {
        id: body

        width: root.width
        height: root.height
    }
}
