pragma ComponentBehavior: Bound

import QtQuick
import Pelm

// The posts hidden from the feed one by one, each with a way back into the
// feed; "Вернуть все" brings all of them back.
Item {
    id: root

    objectName: "hiddenPostsScreen"

    HiddenPostsPage {
        id: page

        objectName: "hiddenPostsPage"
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

    Flickable {
        id: list

        objectName: "hiddenPostsList"
        anchors.fill: parent
        anchors.topMargin: pageHeader.height
        contentWidth: width
        contentHeight: column.height + 24
        boundsBehavior: Flickable.DragOverBounds
        clip: true

        Column {
            id: column

            width: list.width

            ListStateView {
                x: 16
                width: parent.width - 32
                model: page.list
                emptyIcon: "eye"
                emptyTitle: "Скрытых записей нет"
                emptySubtitle: "Скрыть запись можно из меню «…» в ленте; вернуть — здесь."
            }

            Item {
                width: parent.width
                height: 12 + note.implicitHeight + 12
                visible: page.count > 0

                ContentAlign {
                    x: 16
                    y: 12
                    width: parent.width - 32
                    height: note.implicitHeight

                    SettingsNote {
                        id: note

                        objectName: "hiddenPostsNote"
                        font.pixelSize: 13
                        text: "Эти записи не показываются в вашей ленте. На стене автора и по ссылке они видны."
                    }
                }
            }

            Column {
                width: parent.width
                spacing: 16

                Repeater {
                    model: page.list

                    ContentAlign {
                        id: row

                        required property var post

                        readonly property bool present: row.post !== undefined && row.post !== null

                        x: 16
                        width: column.width - 32
                        height: present ? card.height : 0
                        visible: present

                        Column {
                            id: card

                            objectName: row.present ? "hiddenPost:" + row.post.id : ""
                            width: parent.width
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
                                // Outside the feed its menu neither hides nor
                                // mutes: the post is hidden already.
                                inFeed: false
                                expanded: false
                            }
                        }
                    }
                }
            }

            LoadMoreFooter {
                width: parent.width
                model: page.list
                showMoreButton: true
                verticalPadding: 16
            }
        }

        PullToRefresh {
            objectName: "hiddenPostsPull"
            target: list
            onRefresh: page.reload()
        }
    }
}
