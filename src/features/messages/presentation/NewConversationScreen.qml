import QtQuick
import Pelm.Core
import Pelm.Messages

// Picks friends for a new group conversation, which opens once made; with
// `addMember`, picks one friend and goes back.
FocusScope {
    id: root

    // From the route: ids of people not offered, and single-pick mode.
    property var excludedIds: []
    property bool addMember: false

    objectName: "newConversationScreen"

    NewConversationBody {
        anchors.fill: parent
        focus: true
        excludedIds: root.excludedIds
        pickOne: root.addMember
        onPicked: Navigation.back("/messages")
    }
}
