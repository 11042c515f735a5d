pragma ComponentBehavior: Bound

import QtQuick
import Pelm.Settings

// The loading placeholder of the settings pages that wait for their data:
// `rows` lines of an icon, a label and a control.
Flickable {
    id: root

    property int rows: 3

    objectName: "settingsSkeleton"
    implicitWidth: 640
    implicitHeight: rowColumn.height + 32
    contentWidth: width
    contentHeight: rowColumn.height + 32
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Column {
        id: rowColumn

        x: 16
        y: 16
        width: root.width - 32

        Repeater {
            objectName: "skeletonRows"
            model: Math.max(0, root.rows)

            Item {
                width: rowColumn.width
                height: 24 + 20

                SettingsSkeletonBox {
                    y: 10 + 1
                    width: 22
                    height: 22
                }

                SettingsSkeletonBox {
                    x: 22 + 14
                    y: 10 + 5
                    width: Math.max(0, parent.width - 22 - 14 - 14 - 44)
                    height: 14
                }

                SettingsSkeletonBox {
                    x: parent.width - 44
                    y: 10
                    width: 44
                    height: 24
                }
            }
        }
    }
}
