import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Communities

// The top of a community's page: the cover, the avatar overlapping it beside
// the membership control, the name, "@" and the slug with the meta line, a
// note on a membership that waits or is shut, and the description.
AppCard {
    id: root

    // A pelm::Community.
    property var community: null
    property string handleLine: ""
    property string description: ""
    property bool busy: false

    signal join()
    signal leave()

    readonly property var note: CommunityViews.membershipNote(root.community)

    objectName: "communityHeader"
    padding: 0
    implicitHeight: texts.y + texts.height + 16

    CoverImage {
        id: cover

        objectName: "communityCover"
        width: root.width
        height: 120
        seed: 0
        url: root.community ? root.community.coverUrl : ""
    }

    Rectangle {
        id: frame

        x: 16
        y: cover.height + 16 - 28
        width: 78
        height: 78
        radius: 20
        color: Theme.colors.surface

        CommunityAvatar {
            x: 3
            y: 3
            size: 72
            community: root.community
        }
    }

    MembershipButton {
        id: membership

        objectName: "pageMembership"
        x: frame.x + frame.width + 12
        y: frame.y + frame.height - height
        width: root.width - x - 16
        height: implicitHeight
        community: root.community
        busy: root.busy
        onJoin: root.join()
        onLeave: root.leave()
    }

    Column {
        id: texts

        x: 16
        y: frame.y + frame.height + 10
        width: root.width - 32
        spacing: 4

        Text {
            objectName: "communityName"
            width: parent.width
            text: root.community ? root.community.name : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: 20
            font.weight: Font.ExtraBold
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            objectName: "communityHandle"
            width: parent.width
            text: root.handleLine
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.textMuted
            font.family: Theme.fontFamily
            font.pixelSize: 13
        }

        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            objectName: "membershipNote"
            width: parent.width
            visible: root.note.text !== undefined
            text: root.note.text || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: root.note.tone === "danger" ? Theme.colors.danger
                 : root.note.tone === "strong" ? Theme.colors.textPrimary : Theme.colors.textMuted
            font.family: Theme.fontFamily
            // 12.5 px at the standard 96 dpi.
            font.pointSize: 9.375
            font.weight: root.note.tone === "strong" ? Font.DemiBold : Font.Normal
        }

        Item {
            width: 1
            height: 4
            visible: root.description !== ""
        }

        Text {
            objectName: "communityDescription"
            width: parent.width
            visible: root.description !== ""
            text: root.description
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: 14
            lineHeight: 1.4
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
