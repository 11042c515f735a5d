import QtQuick
import Pelm.Core

// A community's picture as a rounded square of `size`: its avatar, or the
// initials of its name ("?" for a blank name) while there is none.
SquareAvatar {
    id: root

    // A pelm::Community.
    property var community: null

    name: root.community ? root.community.name : ""
    url: root.community ? root.community.avatarUrl : ""
    Accessible.role: Accessible.Graphic
    Accessible.name: name
}
