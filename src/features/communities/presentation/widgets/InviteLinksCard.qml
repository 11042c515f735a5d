import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Communities

// The community's invite links, for those who run it: each link with its
// use and term and a menu to copy, share or revoke it, and "Создать" for a
// new one.
SectionCard {
    id: root

    property InvitePage invites: null

    objectName: "inviteLinksCard"
    title: "Ссылки-приглашения"
    subtitle: "Переход по ссылке впускает сразу, минуя заявку"
    contentPadding: 0
    action: KitButton {
        id: createButton

        objectName: "createLinkButton"
        enabled: root.invites !== null && !root.invites.creating
        implicitHeight: 36
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        leftPadding: 12
        rightPadding: 12
        opacity: enabled ? 1 : 0.5
        Accessible.name: "Создать"
        onClicked: root.invites.createLink()

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }

        background: Rectangle {
            radius: 8
            color: Theme.colors.accent
            opacity: createButton.pressed ? 0.12 : createButton.hovered ? 0.08 : 0
        }

        contentItem: Row {
            spacing: 6

            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "link"
                size: 16
                color: Theme.colors.accent
            }

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Создать"
                color: Theme.colors.accent
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.weight: Font.Medium
            }
        }
    }

    Column {
        width: parent.width
        topPadding: 4
        bottomPadding: 4

        SkeletonListTile {
            objectName: "linksLoading"
            width: parent.width
            visible: root.invites !== null && root.invites.linksState === PageState.loading
        }

        Text {
            objectName: "linksNote"
            width: parent.width
            visible: text !== ""
            leftPadding: 16
            rightPadding: 16
            topPadding: 10
            bottomPadding: 10
            text: root.invites === null ? ""
                  : root.invites.linksState === PageState.failed ? root.invites.linksError
                  : root.invites.linksState === PageState.ready && root.invites.links.length === 0 ? "Ссылок пока нет." : ""
            textFormat: Text.PlainText
            color: Theme.colors.textMuted
            font.family: Theme.fontFamily
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }

        // A community keeps a handful of links, all in one answer of the
        // service: they are laid out whole.
        Repeater {
            model: root.invites !== null ? root.invites.links : []

            delegate: Column {
                id: linkEntry

                required property var modelData
                required property int index

                width: parent.width

                Rectangle {
                    x: 16
                    width: parent.width - 32
                    height: 1
                    visible: linkEntry.index > 0
                    color: Theme.colors.border
                }

                InviteLinkRow {
                    objectName: "link:" + linkEntry.modelData.id
                    x: 16
                    width: parent.width - 24
                    title: linkEntry.modelData.title
                    subtitle: linkEntry.modelData.subtitle
                    usable: linkEntry.modelData.usable
                    onMenuRequested: anchor => root.invites.openLinkMenu(linkEntry.modelData.id, anchor)
                }
            }
        }
    }
}
