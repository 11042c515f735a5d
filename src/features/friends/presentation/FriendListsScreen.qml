pragma ComponentBehavior: Bound

import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Friends

// The viewer's friend lists: making, renaming and deleting them, and the
// way to each list's members.
Item {
    id: root

    objectName: "friendListsScreen"

    FriendListsPage {
        id: page

        objectName: "friendListsPage"
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    // First in the tree, so that Tab reaches the way back and the action
    // before the lists, as they stand on screen.
    AppHeader {
        id: header

        objectName: "friendListsHeader"
        width: parent.width
        title: "Списки друзей"
        scrolledUnder: scroller.visible && scroller.contentY > 0

        HeaderAction {
            objectName: "newListAction"
            icon: "plus"
            tooltip: "Новый список"
            onClicked: page.create()
        }
    }

    Item {
        id: body

        anchors.fill: parent
        anchors.topMargin: header.height

        Column {
            objectName: "listsLoading"
            x: 16
            y: 16
            width: parent.width - 32
            visible: page.view === FriendListsPage.Loading
            Accessible.ignored: true

            Repeater {
                model: 3

                SkeletonListTile {
                    width: parent.width
                }
            }
        }

        ErrorState {
            objectName: "listsError"
            anchors.fill: parent
            visible: page.view === FriendListsPage.Failed
            message: page.errorMessage
            canRetry: true
            onRetry: page.retry()
        }

        EmptyState {
            objectName: "listsEmpty"
            anchors.fill: parent
            visible: page.view === FriendListsPage.Empty
            icon: "folder-plus"
            title: "Списков пока нет"
            subtitle: "Список сужает аудиторию записи: «только друзья» → «только близкие»."
            action: AppButton {
                objectName: "createListButton"
                label: "Создать список"
                icon: "plus"
                variant: "primary"
                onClicked: page.create()
            }
        }

        Flickable {
            id: scroller

            objectName: "listsScroller"
            anchors.fill: parent
            visible: page.view === FriendListsPage.Rows
            contentWidth: width
            contentHeight: content.height + 40
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            ContentAlign {
                id: content

                x: 16
                y: 16
                width: scroller.width - 32
                height: column.height
                maxWidth: 640

                Column {
                    id: column

                    width: parent.width
                    spacing: 10

                    TileGroup {
                        objectName: "listsGroup"
                        width: parent.width

                        Repeater {
                            model: page.lists

                            FriendListTile {
                                id: tile

                                required property var item

                                objectName: "list:" + item.id
                                name: item.name
                                subtitle: item.subtitle
                                onClicked: page.open(tile.item.id)
                                onMenuRequested: button => page.openMenu(button, tile.item.id)
                            }
                        }
                    }

                    Text {
                        objectName: "listsNote"
                        width: parent.width
                        leftPadding: 4
                        rightPadding: 4
                        text: "Списки видны только вам. Записи «только друзья» можно адресовать одному списку."
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.colors.textMuted
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        lineHeight: 1.4
                    }
                }
            }
        }
    }
}
