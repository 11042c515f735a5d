import QtQuick
import Pelm.Theme
import Pelm.Core

// The card at the top of the feed that opens the composer: the user's
// picture, when one is signed in, and the invitation line.
AppCard {
    id: root

    objectName: "composerCard"

    property bool hasUser: false
    property real userId: 0
    property string userAvatar: ""

    clickable: true
    implicitHeight: 40 + 2 * padding
    Accessible.name: "Что у вас нового?"

    Row {
        width: parent.width
        spacing: 12

        AppAvatar {
            objectName: "composerAvatar"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.hasUser
            seed: root.userId
            url: root.userAvatar
            radius: 20
            Accessible.ignored: true
        }

        Item {
            width: parent.width - (root.hasUser ? 52 : 0)
            height: 40

            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                text: "Что у вас нового?"
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.colors.textFaint
                font.family: Theme.fontFamily
                font.pixelSize: 16
                lineHeight: 1.5
                Accessible.ignored: true
            }

            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.colors.border
            }
        }
    }
}
