import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Messages

// One row of a conversation list: the avatar, the title with the muted bell
// and the time, the latest message's preview with the unread count, and a
// divider under it. A tap opens the conversation; a long press, a right
// click, the Menu key or Shift+F10 ask for its menu.
Item {
    id: root

    objectName: "conversationTile"

    // A pelm::Conversation.
    property var conversation: null
    // The conversation is the one shown beside the list.
    property bool selected: false

    readonly property var row: ConversationRows.of(conversation)
    readonly property bool unread: row.unread
    readonly property bool muted: conversation ? conversation.isMuted : false
    readonly property bool hovered: area.containsMouse

    signal clicked()
    signal menuRequested()

    implicitWidth: 360
    implicitHeight: 72
    activeFocusOnTab: true

    Accessible.role: Accessible.Button
    Accessible.name: row.accessibleName
    Accessible.focusable: true
    Accessible.selected: selected
    Accessible.onPressAction: root.clicked()

    Keys.onPressed: function(event) {
        if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
            root.menuRequested()
            event.accepted = true
        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            root.clicked()
            event.accepted = true
        }
    }

    Rectangle {
        objectName: "tileBackground"
        anchors.fill: parent
        color: root.selected ? Theme.colors.accentSoft
             : area.pressed ? Theme.colors.surfaceMuted
             : root.hovered ? Theme.colors.hover : "transparent"
    }

    Rectangle {
        objectName: "tileSelectionBar"
        visible: root.selected
        x: 0
        y: 10
        width: 2
        height: Math.max(0, root.height - 20)
        color: Theme.colors.accent
    }

    Item {
        id: avatarBox

        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 48
        height: 48

        GroupAvatar {
            objectName: "tileGroupAvatar"
            visible: root.conversation !== null && root.conversation.isGroup
            radius: 24
            title: root.conversation ? root.conversation.title : ""
            seed: root.conversation ? root.conversation.id : 0
        }

        AppAvatar {
            objectName: "tileAvatar"
            visible: root.conversation !== null && !root.conversation.isGroup
            radius: 24
            seed: root.row.avatarSeed
            url: root.row.avatarUrl
            online: root.row.online
        }
    }

    Column {
        anchors.left: avatarBox.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Item {
            width: parent.width
            height: title.implicitHeight

            Text {
                id: title

                objectName: "tileTitle"
                width: Math.min(implicitWidth, parent.width - (bell.visible ? bell.width + 6 : 0)
                                - (time.visible ? time.implicitWidth + 8 : 0))
                text: root.conversation ? root.conversation.title : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.colors.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: root.unread ? Font.Bold : Font.Medium
            }

            AppIcon {
                id: bell

                objectName: "tileMutedIcon"
                anchors.left: title.right
                anchors.leftMargin: 6
                anchors.verticalCenter: title.verticalCenter
                visible: root.muted
                name: "bell-off"
                size: 14
                color: Theme.colors.textMuted
            }

            Text {
                id: time

                objectName: "tileTime"
                anchors.right: parent.right
                anchors.verticalCenter: title.verticalCenter
                visible: text !== ""
                text: root.row.time
                textFormat: Text.PlainText
                color: root.unread ? Theme.colors.accent : Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: root.unread ? Font.Medium : Font.Normal
            }
        }

        Item {
            width: parent.width
            height: Math.max(preview.implicitHeight, badge.height)

            Text {
                id: prefix

                objectName: "tilePrefix"
                anchors.verticalCenter: parent.verticalCenter
                visible: text !== ""
                width: Math.min(implicitWidth, previewArea.width)
                text: root.row.prefix
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: root.row.ownPrefix ? Theme.colors.textMuted : preview.color
                font: preview.font
            }

            Item {
                id: previewArea

                width: parent.width - (badge.visible ? badge.width + 8 : 0)
                height: parent.height
            }

            Text {
                id: preview

                objectName: "tilePreview"
                anchors.verticalCenter: parent.verticalCenter
                x: prefix.visible ? prefix.width : 0
                width: Math.max(0, previewArea.width - x)
                text: root.row.preview
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: root.unread ? Theme.colors.textPrimary : Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: root.unread ? Font.Medium : Font.Normal
            }

            CountBadge {
                id: badge

                objectName: "tileBadge"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                count: root.conversation ? root.conversation.unreadCount : 0
                muted: root.muted
                max: 99
            }
        }
    }

    Rectangle {
        objectName: "tileDivider"
        x: 60
        y: root.height - height
        width: root.width - x
        height: 1
        color: Theme.colors.border
    }

    MouseArea {
        id: area

        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: function(mouse) {
            if (mouse.button === Qt.RightButton)
                root.menuRequested()
            else
                root.clicked()
        }
        onPressAndHold: function(mouse) {
            if (mouse.button === Qt.LeftButton)
                root.menuRequested()
        }
    }

    FocusRing {
        visible: root.activeFocus
        radius: 0
    }
}
