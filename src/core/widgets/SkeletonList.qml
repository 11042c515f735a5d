pragma ComponentBehavior: Bound

import QtQuick
import Pelm.Core

// `count` loading placeholders of posts or person rows, 16 px apart, or of
// plain 180 px cards (an article list's), 12 px apart.
Item {
    id: root

    // "post", "person" or "block".
    property string variant: "post"
    property int count: 3
    property real horizontalPadding: 0
    property real verticalPadding: 0

    implicitWidth: 480
    implicitHeight: column.implicitHeight + 2 * verticalPadding
    Accessible.ignored: true

    Column {
        id: column

        x: root.horizontalPadding
        y: root.verticalPadding
        width: Math.max(0, root.width - 2 * root.horizontalPadding)
        spacing: root.variant === "block" ? 12 : 16

        Repeater {
            model: root.variant !== "person" && root.variant !== "block" ? Math.max(0, root.count) : 0
            delegate: SkeletonPost {
                width: Math.max(0, root.width - 2 * root.horizontalPadding)
            }
        }

        Repeater {
            model: root.variant === "person" ? Math.max(0, root.count) : 0
            delegate: SkeletonListTile {
                width: Math.max(0, root.width - 2 * root.horizontalPadding)
            }
        }

        Repeater {
            model: root.variant === "block" ? Math.max(0, root.count) : 0
            delegate: Skeleton {
                objectName: "skeletonBlock"
                width: Math.max(0, root.width - 2 * root.horizontalPadding)
                height: 180
            }
        }
    }
}
