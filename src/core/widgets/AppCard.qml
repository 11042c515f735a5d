pragma ComponentBehavior: Bound

import QtQuick
import Pelm.Theme
import Pelm.Core

// A card: a rounded surface with the card shadow, its content clipped to the
// rounded shape (a picture reaching the edge takes the card's corners). With
// `clickable` the whole card reacts to the pointer (hover fill) and reports
// taps; it is then a button for the keyboard and assistive technology, named
// by its user (`Accessible.name`). The rounded clip needs shaders: the
// software scene graph clips to the card's square bounds.
Item {
    id: root

    default property alias content: body.data
    property real padding: 16
    property real radius: 12
    property bool clickable: false
    // Off where nothing reaches the corners (the padding keeps the content
    // inside): saves the offscreen layer the rounded clip needs, which
    // counts in long lists of cards.
    property bool clipsContent: true

    signal clicked()

    implicitWidth: body.childrenRect.width + 2 * padding
    implicitHeight: body.childrenRect.height + 2 * padding

    activeFocusOnTab: clickable
    Accessible.role: clickable ? Accessible.Button : Accessible.Grouping
    Accessible.focusable: clickable
    Accessible.onPressAction: if (clickable) root.clicked()
    Keys.enabled: clickable
    Keys.onSpacePressed: root.clicked()
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    BoxShadows {
        anchors.fill: parent
        anchors.margins: -extent
        radius: root.radius
        shadows: Theme.colors.cardShadow
        // The surface over it is always opaque.
        opaqueBox: true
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

    // The rounded clip's mask, loaded only where it is drawn.
    Loader {
        id: roundedClip

        active: root.clipsContent && clipper.rounded && root.radius > 0
        Component.onCompleted: setSource("CardMask.qml", { "card": root })
    }

    Item {
        id: clipper
        objectName: "cardClip"

        readonly property bool rounded: GraphicsInfo.api !== GraphicsInfo.Software
                                        && GraphicsInfo.shaderType === GraphicsInfo.RhiShader

        anchors.fill: parent
        // Without `clipsContent` the padding keeps the content inside: a
        // clip would only cost every card of a list its drawing, each frame
        // it scrolls.
        clip: root.clipsContent
        layer.enabled: roundedClip.item !== null
        layer.effect: roundedClip.item ? (roundedClip.item as CardMask).effect : null

        Item {
            id: body

            x: root.padding
            y: root.padding
            width: Math.max(0, root.width - 2 * root.padding)
            height: Math.max(0, root.height - 2 * root.padding)
        }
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

    FocusRing {
        visible: root.activeFocus
        radius: root.radius
    }
}
