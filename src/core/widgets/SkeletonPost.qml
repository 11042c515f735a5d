import QtQuick
import Pelm.Core

// The loading placeholder of a post card.
AppCard {
    id: root

    implicitWidth: 480
    padding: 16
    radius: 12

    Column {
        width: parent.width

        Row {
            spacing: 12

            Skeleton { circle: true; width: 40; height: 40 }

            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                Skeleton { width: 128; height: 14 }
                Skeleton { width: 80; height: 12 }
            }
        }

        Item { width: 1; height: 16 }
        Skeleton { width: parent.width; height: 14 }
        Item { width: 1; height: 8 }
        Skeleton { width: parent.width * 0.92; height: 14 }
        Item { width: 1; height: 8 }
        Skeleton { width: parent.width * 0.66; height: 14 }
    }
}
