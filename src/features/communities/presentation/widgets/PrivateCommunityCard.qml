import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Communities

// A private community the viewer cannot look into: its cover, avatar, name
// and slug, why it is closed, and the button that asks to join.
AppCard {
    id: root

    // A pelm::Community, as the refusal carried it.
    property var community: null
    property string message: ""
    property bool busy: false

    signal join()

    objectName: "privateCommunityCard"
    padding: 0
    implicitHeight: body.y + body.height + 16

    CoverImage {
        id: cover

        width: root.width
        height: 120
        seed: 0
        url: root.community ? root.community.coverUrl : ""
    }

    Column {
        id: body

        x: 16
        y: cover.height + 16
        width: root.width - 32
        spacing: 12

        Row {
            width: parent.width
            spacing: 12

            CommunityAvatar {
                size: 56
                community: root.community
            }

            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 68
                spacing: 2

                Text {
                    objectName: "privateName"
                    width: parent.width
                    text: root.community ? root.community.name : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.colors.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: 18
                    font.weight: Font.ExtraBold
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }

                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    width: parent.width
                    text: "@" + (root.community ? root.community.slug : "") + " · Частное"
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.colors.textMuted
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                }
            }
        }

        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            objectName: "privateMessage"
            width: parent.width
            text: root.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.textMuted
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }

        Text {
            width: parent.width
            text: "В частное сообщество попадают по приглашению участника или по ссылке-приглашению."
            wrapMode: Text.Wrap
            color: Theme.colors.textMuted
            font.family: Theme.fontFamily
            font.pixelSize: 13
        }

        AppButton {
            objectName: "privateJoin"
            label: "Попробовать вступить"
            variant: "primary"
            enabled: !root.busy
            onClicked: root.join()
        }
    }
}
