import QtQuick
import Pelm

// A card: a rounded surface with the card shadow. With `clickable` the whole
// card reacts to the pointer (hover fill) and reports taps.
Item {
    id: root

    default property alias content: body.data
    property real padding: 16
    property real radius: 12
    property bool clickable: false

    signal clicked()

    implicitWidth: body.childrenRect.width + 2 * padding
    implicitHeight: body.childrenRect.height + 2 * padding

    BoxShadows {
        anchors.fill: parent
        anchors.margins: -extent
        radius: root.radius
        shadows: Theme.colors.cardShadow
    }

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: Theme.colors.surface
    }

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: Theme.colors.hover
        visible: root.clickable && hover.hovered
    }

    Item {
        id: body

        x: root.padding
        y: root.padding
        width: Math.max(0, root.width - 2 * root.padding)
        height: Math.max(0, root.height - 2 * root.padding)
    }

    HoverHandler {
        id: hover

        enabled: root.clickable
        cursorShape: Qt.PointingHandCursor
    }

    TapHandler {
        enabled: root.clickable
        onTapped: root.clicked()
    }
}
