import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Communities

// The screen an invite link opens: the community it leads to, whether the
// link still works, and the way in.
Item {
    id: root

    property string token: ""

    readonly property var community: page.community !== undefined ? page.community : null

    objectName: "joinByLinkScreen"

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    JoinByLinkPage {
        id: page

        objectName: "joinByLinkPage"
        token: root.token
    }

    AppHeader {
        id: header

        width: parent.width
        title: "Приглашение"
        backdrop: scroller
    }

    Item {
        anchors.fill: parent
        anchors.topMargin: header.height

        ContentAlign {
            objectName: "joinSkeleton"
            x: 16
            y: 16
            width: parent.width - 32
            visible: page.state === PageState.loading

            Skeleton {
                width: parent.width
                height: 160
            }
        }

        EmptyState {
            objectName: "joinNotFound"
            anchors.fill: parent
            visible: page.state === PageState.failed && page.notFound
            icon: "link-off"
            title: "Ссылка не найдена"
            subtitle: "Её отозвали, или адрес скопирован не целиком."
        }

        ErrorState {
            objectName: "joinError"
            anchors.fill: parent
            visible: page.state === PageState.failed && !page.notFound
            message: page.errorText
            canRetry: true
            onRetry: page.retry()
        }

        Flickable {
            id: scroller

            objectName: "joinPreview"
            anchors.fill: parent
            visible: page.state === PageState.ready
            contentWidth: width
            contentHeight: align.height + 40
            clip: true

            ContentAlign {
                id: align

                x: 16
                y: 16
                width: scroller.width - 32
                height: card.height

                AppCard {
                    id: card

                    objectName: "joinCard"
                    width: parent.width
                    padding: 0
                    radius: 16

                    Column {
                        width: parent.width

                        CoverImage {
                            width: parent.width
                            height: 120
                            url: root.community ? root.community.coverUrl : ""
                            seed: 0
                        }

                        Column {
                            x: 16
                            width: parent.width - 32
                            topPadding: 16
                            bottomPadding: 16
                            spacing: 12

                            Row {
                                width: parent.width
                                spacing: 12

                                CommunityAvatar {
                                    id: avatar

                                    community: root.community
                                    size: 56
                                }

                                Column {
                                    anchors.verticalCenter: avatar.verticalCenter
                                    width: parent.width - avatar.width - 12
                                    spacing: 2

                                    Text {
                                        objectName: "joinName"
                                        width: parent.width
                                        text: root.community ? root.community.name : ""
                                        textFormat: Text.PlainText
                                        color: Theme.colors.textPrimary
                                        font.family: Theme.fontFamily
                                        font.pixelSize: 20
                                        font.weight: Font.ExtraBold
                                        wrapMode: Text.Wrap
                                        Accessible.role: Accessible.Heading
                                        Accessible.name: text
                                    }

                                    Text {
                                        Accessible.role: Accessible.StaticText
                                        Accessible.name: text
                                        objectName: "joinHandle"
                                        width: parent.width
                                        text: page.handleLine
                                        textFormat: Text.PlainText
                                        color: Theme.colors.textMuted
                                        font.family: Theme.fontFamily
                                        font.pixelSize: 13
                                        elide: Text.ElideRight
                                    }
                                }
                            }

                            Text {
                                objectName: "joinDescription"
                                width: parent.width
                                visible: text !== ""
                                text: page.description
                                textFormat: Text.PlainText
                                color: Theme.colors.textPrimary
                                font.family: Theme.fontFamily
                                font.pixelSize: 14
                                lineHeight: 1.35
                                wrapMode: Text.Wrap
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }

                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                objectName: "joinNote"
                                width: parent.width
                                text: page.note
                                textFormat: Text.PlainText
                                color: Theme.colors.textSecondary
                                font.family: Theme.fontFamily
                                font.pixelSize: 13
                                wrapMode: Text.Wrap
                            }

                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                objectName: "joinWarning"
                                width: parent.width
                                visible: text !== ""
                                text: page.warning
                                textFormat: Text.PlainText
                                color: Theme.colors.danger
                                font.family: Theme.fontFamily
                                font.pixelSize: 13
                                font.weight: Font.Medium
                                wrapMode: Text.Wrap
                            }

                            AppButton {
                                objectName: "openCommunityButton"
                                width: parent.width
                                visible: page.isMember
                                label: "Вы уже участник — открыть"
                                size: "lg"
                                expanded: true
                                onClicked: page.openCommunity()
                            }

                            BusyButton {
                                objectName: "joinButton"
                                width: parent.width
                                visible: !page.isMember
                                label: "Вступить"
                                busy: page.joining
                                enabled: page.canJoin
                                onClicked: page.join()
                            }

                            TextButton {
                                objectName: "lookFirstButton"
                                anchors.horizontalCenter: parent.horizontalCenter
                                visible: page.canLookFirst
                                label: "Сначала посмотреть"
                                onClicked: page.lookFirst()
                            }
                        }
                    }
                }
            }
        }
    }
}
