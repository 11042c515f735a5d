import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Posts
import Pelm.Settings

// The posts hidden from the feed one by one, each with a way back into the
// feed; "Вернуть все" brings all of them back.
Item {
    id: root

    objectName: "hiddenPostsScreen"

    HiddenPostsPage {
        id: page

        objectName: "hiddenPostsPage"
    }

    // The list as every post list is read: a failed refresh or next page of
    // a list on screen is told once by a toast and leaves the list as it was.
    PostListPage {
        id: posts

        kind: "hidden"
    }

    // The outcome of an action on a hidden post's card is told while the
    // screen is up, also when its row has gone meanwhile. (A deleted post
    // leaves the cache, so its row draws nothing.)
    PostPlace {
        id: postPlace

        objectName: "hiddenPostsPlace"
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    AppHeader {
        id: pageHeader

        objectName: "hiddenPostsHeader"
        width: parent.width
        title: "Скрытые записи"
        scrolledUnder: list.contentY > list.originY

        TextButton {
            objectName: "unhideAllButton"
            visible: page.count > 0
            label: "Вернуть все"
            onClicked: page.unhideAll()
        }
    }

    PagedListView {
        id: list

        objectName: "hiddenPostsList"
        anchors.fill: parent
        anchors.topMargin: pageHeader.height
        bottomMargin: 24
        spacing: 16
        pages: posts.list
        emptyIcon: "eye"
        emptyTitle: "Скрытых записей нет"
        emptySubtitle: "Скрыть запись можно из меню «…» в ленте; вернуть — здесь."
        stateHeight: 0
        keepsLoadedState: true
        showMoreButton: true
        failureToasted: true

        above: Item {
            height: page.count > 0 ? 12 + note.implicitHeight + 12 : 0
            visible: page.count > 0

            SettingsNote {
                id: note

                objectName: "hiddenPostsNote"
                y: 12
                width: parent.width
                font.pixelSize: 13
                text: "Эти записи не показываются в вашей ленте. На стене автора и по ссылке они видны."
            }
        }

        // The rows reach this file's ids: on this Qt a bound component
        // (pragma ComponentBehavior) cannot be made by the list view, so the
        // linter's check of unbound access is off here.
        // qmllint disable unqualified
        delegate: Item {
            id: row

            required property var post

            readonly property bool present: row.post !== undefined && row.post !== null

            width: list.width
            height: present ? card.height : 0
            visible: present

            Column {
                id: card

                objectName: row.present ? "hiddenPost:" + row.post.id : ""
                x: list.columnX
                width: list.columnWidth
                spacing: 6

                AppCard {
                    width: parent.width
                    padding: 0
                    radius: 12
                    Accessible.name: "Скрыта из ленты"

                    Item {
                        width: parent.width
                        implicitHeight: Math.max(hiddenLabel.implicitHeight, returnButton.implicitHeight) + 8

                        Text {
                            id: hiddenLabel

                            anchors.left: parent.left
                            anchors.leftMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Скрыта из ленты"
                            color: Theme.colors.textMuted
                            font.family: Theme.fontFamily
                            font.pixelSize: 13
                        }

                        TextButton {
                            id: returnButton

                            objectName: "returnButton"
                            anchors.right: parent.right
                            anchors.rightMargin: 4
                            anchors.verticalCenter: parent.verticalCenter
                            label: "Вернуть в ленту"
                            onClicked: page.unhide(row.post.id)
                        }
                    }
                }

                PostCard {
                    width: parent.width
                    postId: row.present ? row.post.id : 0
                    // Outside the feed its menu neither hides nor mutes: the
                    // post is hidden already.
                    inFeed: false
                    expanded: false
                    place: postPlace
                }
            }
        }
        // qmllint enable unqualified
    }
}
