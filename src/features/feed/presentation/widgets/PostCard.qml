import QtQuick
import Pelm

// One post of a list, bound to the cached post of its id.
Item {
    id: root

    // The id of a post in the post cache.
    property real postId: 0

    objectName: "postCard:" + postId
    implicitHeight: 120
}
