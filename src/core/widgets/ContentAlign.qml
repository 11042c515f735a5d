import QtQuick

// Keeps page content no wider than `maxWidth`: against the left edge inside
// a RailLayout that stands beside the sidebar, centred elsewhere. It follows
// the marker, which the shell switches as the window crosses the wide width.
Item {
    id: root

    property real maxWidth: 680
    default property alias content: box.data
    readonly property real contentWidth: box.width
    readonly property real contentX: box.x
    // The nearest enclosing RailLayout, if any.
    property var rail: null
    readonly property bool inRail: rail !== null && rail.railLayout === true

    function findRail() {
        for (let p = parent; p; p = p.parent) {
            if (p.railLayout !== undefined)
                return p
        }
        return null
    }

    implicitWidth: maxWidth
    implicitHeight: box.childrenRect.height

    Item {
        id: box

        width: Math.min(root.maxWidth, root.width)
        height: root.height
        x: root.inRail ? 0 : Math.round((root.width - width) / 2)
    }

    onParentChanged: rail = findRail()
    Component.onCompleted: rail = findRail()
}
