import QtQuick
import Pelm.Core

// The placeholder a loading list shows in place of a post card.
Item {
    implicitWidth: skeleton.implicitWidth
    implicitHeight: skeleton.implicitHeight + 16

    SkeletonPost {
        id: skeleton

        width: parent.width
    }
}
