import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Friends

// The members of one friend list, picked among the viewer's friends and
// saved at once with "Сохранить".
Item {
    id: root

    // The list's id, from the route.
    property double listId: 0

    objectName: "friendListMembersScreen"

    FriendListMembersPage {
        id: page

        objectName: "friendListMembersPage"
        listId: root.listId
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    AppHeader {
        id: header

        objectName: "membersHeader"
        width: parent.width
        title: page.title
        scrolledUnder: list.visible && list.contentY > list.originY

        TextButton {
            objectName: "saveButton"
            label: "Сохранить"
            enabled: page.canSave
            onClicked: page.save()
        }
    }

    ContentAlign {
        id: body

        anchors.fill: parent
        anchors.topMargin: header.height
        maxWidth: 640

        Item {
            width: parent.width
            height: parent.height

            Column {
                objectName: "membersLoading"
                y: 8
                width: parent.width
                visible: page.view === FriendListMembersPage.Loading
                Accessible.ignored: true

                Repeater {
                    model: 3

                    SkeletonListTile {
                        width: parent.width
                    }
                }
            }

            EmptyState {
                objectName: "listNotFound"
                anchors.fill: parent
                visible: page.view === FriendListMembersPage.NotFound
                icon: "minus-circle"
                title: "Список не найден"
            }

            ErrorState {
                objectName: "membersError"
                anchors.fill: parent
                visible: page.view === FriendListMembersPage.Failed
                         || page.view === FriendListMembersPage.ListsFailed
                message: page.errorMessage
                canRetry: true
                onRetry: page.retry()
            }

            EmptyState {
                objectName: "noFriends"
                anchors.fill: parent
                visible: page.view === FriendListMembersPage.Empty
                icon: "friends"
                title: "Друзей пока нет"
                subtitle: "В список можно добавить только друзей."
            }

            KitTextField {
                id: search

                objectName: "memberSearchField"
                x: 16
                y: 12
                width: parent.width - 32
                visible: page.view === FriendListMembersPage.Rows
                hint: "Поиск среди друзей"
                icon: "search"
                onTextChanged: page.filterText = text
            }

            Text {
                id: counter

                objectName: "membersCounter"
                anchors.top: search.bottom
                anchors.topMargin: 10
                x: 20
                width: parent.width - 40
                visible: search.visible
                text: page.counter
                textFormat: Text.PlainText
                color: Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }

            ListView {
                id: list

                objectName: "membersList"
                anchors.top: counter.bottom
                anchors.topMargin: 6
                anchors.bottom: parent.bottom
                width: parent.width
                visible: search.visible
                model: page.friends
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                // On this Qt a bound component (pragma ComponentBehavior)
                // cannot be made by the list view, so the linter's check of
                // unbound access is off for the rows.
                // qmllint disable unqualified
                delegate: AvatarTile {
                    id: row

                    required property var item

                    objectName: "member:" + item.id
                    width: ListView.view.width
                    seed: item.id
                    avatarUrl: item.avatarUrl
                    name: item.name
                    subtitle: item.handle
                    role: Accessible.CheckBox
                    checkable: true
                    checked: item.checked
                    trailing: tick
                    onClicked: page.toggle(row.item.id)

                    property Item tick: AuthCheckBox {
                        objectName: "memberTick"
                        interactive: false
                        checked: row.item.checked
                        boxSize: 22
                    }
                }
                // qmllint enable unqualified
            }
        }
    }
}
