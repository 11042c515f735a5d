import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Communities

// A community in the list: its banner (the cover over a gradient chosen by
// its id), its avatar hanging from the banner, the name, the meta line, two
// lines of its description and the compact membership control. Tapping the
// card opens the community.
AppCard {
    id: root

    // A pelm::Community.
    property var community: null
    property bool busy: false

    signal join()
    signal leave()

    readonly property string description: root.community ? root.community.description.trim() : ""

    padding: 0
    clickable: true
    implicitHeight: body.y + body.height + 16
    Accessible.name: root.community ? root.community.name : ""

    CoverImage {
        id: banner

        objectName: "tileBanner"
        width: root.width
        height: 80
        seed: root.community ? CommunityViews.bannerGradient(root.community.id) : 0
        url: root.community ? root.community.coverUrl : ""
    }

    Rectangle {
        id: frame

        x: 16
        y: banner.height + 28 - height
        width: 64
        height: 64
        radius: 14
        color: Theme.colors.surface

        CommunityAvatar {
            x: 4
            y: 4
            size: 56
            community: root.community
        }
    }

    Column {
        id: body

        x: 16
        y: frame.y + frame.height + 10
        width: root.width - 32
        spacing: 4

        Text {
            objectName: "tileName"
            width: parent.width
            text: root.community ? root.community.name : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: Theme.colors.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.weight: Font.Bold
        }

        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            objectName: "tileMeta"
            width: parent.width
            visible: text !== ""
            text: CommunityViews.meta(root.community)
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.colors.textMuted
            font.family: Theme.fontFamily
            font.pixelSize: 13
        }

        Text {
            objectName: "tileDescription"
            width: parent.width
            visible: root.description !== ""
            text: root.description
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: Theme.colors.textMuted
            font.family: Theme.fontFamily
            font.pixelSize: 13
            lineHeight: 1.3
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Item {
            width: 1
            height: membership.implicitHeight > 0 ? 8 : 0
        }

        MembershipButton {
            id: membership

            width: parent.width
            height: implicitHeight
            community: root.community
            compact: true
            busy: root.busy
            onJoin: root.join()
            onLeave: root.leave()
        }
    }
}
