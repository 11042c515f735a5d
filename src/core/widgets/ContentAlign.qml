import QtQuick
import Pelm

// Keeps page content no wider than `maxWidth`: against the left edge inside
// a RailLayout, centred elsewhere.
Item {
    id: root

    property real maxWidth: 680
    default property alias content: box.data
    readonly property real contentWidth: box.width
    readonly property real contentX: box.x
    property bool inRail: false

    function findRail() {
        for (let p = parent; p; p = p.parent) {
            if (p.railLayout === true)
                return true
        }
        return false
    }

    implicitWidth: maxWidth
    implicitHeight: box.childrenRect.height

    Item {
        id: box

        width: Math.min(root.maxWidth, root.width)
        height: root.height
        x: root.inRail ? 0 : Math.round((root.width - width) / 2)
    }

    onParentChanged: inRail = findRail()
    Component.onCompleted: inRail = findRail()
}
