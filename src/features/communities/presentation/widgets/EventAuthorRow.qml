import QtQuick
import Pelm.Theme
import Pelm.Core

// "Ведёт" and who leads the event, with their small round picture; a tap
// opens their profile when they have a user name.
KitPressable {
    id: root

    // A pelm::User.
    property var user
    readonly property bool opensProfile: user !== undefined && user !== null && (user.username || "") !== ""

    signal open()

    label: "Ведёт " + (user ? user.name : "")
    interactive: opensProfile
    implicitWidth: row.implicitWidth
    implicitHeight: 36
    onClicked: root.open()

    Row {
        id: row

        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        AppAvatar {
            anchors.verticalCenter: parent.verticalCenter
            seed: root.user ? root.user.id : 0
            url: root.user ? (root.user.avatarUrl || "") : ""
            radius: 14
        }

        Text {
            objectName: "authorText"
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            textFormat: Text.PlainText
            color: Theme.colors.textMuted
            font.family: Theme.fontFamily
            font.pixelSize: 13
        }
    }
}
