import QtQuick
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core
import Pelm.Posts

// One person wherever people are listed: the picture with the online dot,
// the name, the line under it and, at the end, what the caller puts there
// (a button, a row of buttons, a menu button, a check box). A tap opens the
// person's profile, or, with `opensProfile` off, is the caller's (`tapped`);
// a person without a user name and a tile without a tap of its caller's are
// not tappable.
KitPressable {
    id: root

    // A pelm::User.
    property var user
    property Item trailing: null
    // Shown instead of the person's own count; below 0 when not given.
    property real mutualFriends: -1
    property string extra: ""
    // Off: a tap is the caller's, told by `tapped`.
    property bool opensProfile: true

    signal tapped()

    label: tile.name
    description: tile.subtitle
    interactive: !root.opensProfile || tile.opensProfile
    focusRadius: 0
    implicitWidth: 320
    implicitHeight: Math.max(60, texts.implicitHeight + 20)
    onClicked: {
        if (root.opensProfile)
            tile.openProfile()
        else
            root.tapped()
    }

    PersonTileModel {
        id: tile

        user: root.user
        mutualFriends: root.mutualFriends
        extra: root.extra
    }

    Rectangle {
        anchors.fill: parent
        visible: root.interactive
        color: root.pressed ? Theme.colors.surfaceMuted : root.hovered ? Theme.colors.hover : "transparent"
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: root.trailing ? 12 : 16
        spacing: 12

        AppAvatar {
            seed: tile.seed
            url: tile.avatarUrl
            radius: 20
            online: tile.online
        }

        Column {
            id: texts

            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 2

            Text {
                objectName: "personTileName"
                width: parent.width
                text: tile.name
                textFormat: Text.PlainText
                color: Theme.colors.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.weight: Font.Medium
                maximumLineCount: 1
                elide: Text.ElideRight
            }

            Text {
                objectName: "personTileSubtitle"
                width: parent.width
                visible: tile.subtitle !== ""
                text: tile.subtitle
                textFormat: Text.PlainText
                color: Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 12
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }

        Item {
            visible: root.trailing !== null
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: root.trailing ? root.trailing.implicitWidth : 0
            implicitHeight: root.trailing ? root.trailing.implicitHeight : 0
            children: root.trailing ? [root.trailing] : []
        }
    }
}
