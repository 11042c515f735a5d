import QtQuick
import Pelm.Core

// The loading placeholder of a person row.
Item {
    id: root

    property real horizontalPadding: 16
    property real verticalPadding: 10

    implicitWidth: 320
    implicitHeight: 48 + 2 * verticalPadding

    Row {
        x: root.horizontalPadding
        y: root.verticalPadding
        spacing: 12

        Skeleton { circle: true; width: 48; height: 48 }

        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Skeleton { width: 144; height: 14 }
            Skeleton { width: 96; height: 12 }
        }
    }
}
