pragma ComponentBehavior: Bound

import QtQuick
import Pelm.Theme
import Pelm.Core

// A card of stacked tiles separated by hairlines indented 16 px.
AppCard {
    id: root

    default property alias tiles: column.data
    readonly property Item tileColumn: column

    padding: 0
    radius: 8

    Column {
        id: column

        width: parent.width
    }

    Repeater {
        objectName: "tileDividers"
        model: column.visibleChildren.length > 1 ? column.visibleChildren.length - 1 : 0
        delegate: Rectangle {
            required property int index

            x: 16
            y: root.tileColumn.visibleChildren[index + 1] ? root.tileColumn.visibleChildren[index + 1].y : 0
            width: Math.max(0, root.width - 16)
            height: 1
            color: Theme.colors.border
        }
    }
}
