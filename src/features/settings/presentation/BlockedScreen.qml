pragma ComponentBehavior: Bound

import QtQuick
import Pelm.Core
import Pelm.Settings

// The people the user has blocked; each one with a user name can be
// unblocked or opened.
Item {
    id: root

    objectName: "blockedScreen"

    BlockedPage {
        id: page

        objectName: "blockedPage"
    }

    SettingsScaffold {
        anchors.fill: parent
        title: "Заблокированные"
        body: pageBody
    }

    Item {
        id: pageBody

        SettingsPageState {
            anchors.fill: parent
            visible: page.state !== PageState.ready
            rows: 4
            pageState: page.state
            message: page.errorMessage
            onRetry: page.retry()
        }

        EmptyState {
            objectName: "blockedEmpty"
            anchors.fill: parent
            visible: page.state === PageState.ready && page.users.length === 0
            icon: "ban"
            title: "Вы никого не заблокировали"
            subtitle: "Заблокированные не смогут писать вам, видеть ваш профиль и записи."
        }

        Flickable {
            id: list

            objectName: "blockedList"
            anchors.fill: parent
            visible: page.state === PageState.ready && page.users.length > 0
            contentWidth: width
            contentHeight: content.height + 40
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            ContentAlign {
                id: content

                x: 16
                y: 16
                width: list.width - 32
                height: column.height
                maxWidth: 640

                Column {
                    id: column

                    width: parent.width
                    spacing: 10

                    TileGroup {
                        objectName: "blockedGroup"
                        width: parent.width

                        Repeater {
                            model: page.users

                            AvatarTile {
                                id: tile

                                required property var modelData

                                objectName: "blocked:" + modelData.id
                                seed: modelData.id
                                avatarUrl: modelData.avatarUrl
                                name: modelData.name
                                subtitle: modelData.subtitle
                                interactive: modelData.username !== ""
                                onClicked: page.open(modelData.username)
                                trailing: modelData.username !== "" ? unblockButton : null

                                property Item unblockButton: TextButton {
                                    objectName: "unblockButton"
                                    label: "Разблокировать"
                                    onClicked: page.unblock(tile.modelData.id)
                                }
                            }
                        }
                    }

                    SettingsNote {
                        objectName: "blockedNote"
                        text: "Блокировка рвёт дружбу и заявки в обе стороны; после разблокировки их нужно отправить заново."
                    }
                }
            }
        }
    }
}
