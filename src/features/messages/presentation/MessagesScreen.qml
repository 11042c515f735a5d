import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Messages

// The messages section: the search field, the "Все" and archive chips and
// the conversations, or the message search's results once the field holds
// two characters. A wide window shows the selected conversation beside the
// list.
FocusScope {
    id: root

    objectName: "messagesScreen"

    // The route's conversation: by id (0 for none) or by the other
    // person's user name.
    property real conversationId: 0
    property string username: ""
    // What the home shell's floating bar covers at the bottom.
    property real bottomInset: 0

    readonly property bool wide: page.wide

    // The right pane's conversation screen is made anew for every selection,
    // so the composer and the scroll position of the last one do not carry
    // over.
    function showSelection() {
        conversationPane.source = ""
        if (root.wide && page.hasSelection)
            conversationPane.setSource(page.conversationScreenUrl, {
                "conversationId": page.selectedConversationId,
                "username": page.selectedUsername,
                "embedded": true
            })
    }

    MessagesPage {
        id: page

        objectName: "messagesPage"
        conversationId: root.conversationId
        username: root.username
    }

    Connections {
        target: page

        function onSelectionChanged() {
            root.showSelection()
        }
    }

    onWideChanged: showSelection()
    Component.onCompleted: showSelection()

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    Item {
        id: listPane

        objectName: "messagesListPane"
        width: root.wide ? 360 : root.width
        height: root.height

        TabHeader {
            id: header

            z: 3
            width: parent.width
            tabTitle: "Сообщения"
            scrolledUnder: list.visible && list.contentY > list.originY - list.topMargin

            HeaderAction {
                objectName: "newConversationAction"
                icon: "user-plus"
                tooltip: "Новая беседа"
                onClicked: page.newConversation()
            }
        }

        KitTextField {
            id: searchField

            objectName: "messagesSearchField"
            x: 16
            y: header.height + 8
            width: parent.width - 32
            hint: "Поиск по сообщениям"
            icon: "search"
            text: page.text
            onTextChanged: page.text = text
            trailing: AppIconButton {
                objectName: "messagesSearchClear"
                visible: searchField.text !== ""
                icon: "x"
                tooltip: "Очистить"
                onClicked: page.clearSearch()
            }
        }

        Row {
            id: chips

            objectName: "messagesChips"
            x: 16
            y: searchField.y + searchField.height + 8
            height: page.searching ? 0 : implicitHeight
            visible: !page.searching
            spacing: 8

            AppChip {
                objectName: "messagesChipAll"
                label: "Все"
                selected: !page.archived
                onClicked: page.archived = false
            }

            AppChip {
                objectName: "messagesChipArchive"
                label: page.archiveLabel
                selected: page.archived
                onClicked: page.archived = true
            }
        }

        PagedListView {
            id: list

            objectName: "conversationList"
            y: chips.y + chips.height + 8
            width: parent.width
            height: parent.height - y
            visible: !page.searching
            pages: page.conversations
            bottomMargin: root.bottomInset
            limitsWidth: false
            skeletonVariant: "person"
            skeletonCount: 8
            stateHeight: (root.Window.window ? root.Window.window.height : root.height) * 0.6
            emptyIcon: page.emptyIcon
            emptyTitle: page.emptyTitle
            emptySubtitle: page.emptySubtitle
            moreSkeletonVariant: "person"
            moreSkeletonCount: 1

            // The rows reach this file's ids: on this Qt a bound component
            // (pragma ComponentBehavior) cannot be made by the list view, so
            // the linter's check of unbound access is off here.
            // qmllint disable unqualified
            delegate: ConversationTile {
                id: tile

                required property var model
                required property var item

                readonly property real rowId: model.id

                objectName: "conversation:" + rowId
                width: list.width
                conversation: item
                selected: page.hasSelection && page.selectedConversationId === rowId
                onClicked: page.openConversation(tile.rowId)
                onMenuRequested: page.openMenu(tile, tile.rowId)
            }
            // qmllint enable unqualified
        }

        Item {
            id: results

            objectName: "messageSearchResults"
            y: chips.y + chips.height
            width: parent.width
            height: parent.height - y
            visible: page.searching

            Column {
                objectName: "messageSearchLoading"
                y: 8
                width: parent.width
                visible: page.searchView === MessagesPage.SearchLoading
                Accessible.ignored: true

                Repeater {
                    model: 4

                    SkeletonListTile {
                        width: parent ? parent.width : 0
                    }
                }
            }

            ErrorState {
                objectName: "messageSearchError"
                anchors.fill: parent
                visible: page.searchView === MessagesPage.SearchFailed
                message: page.searchError
                canRetry: true
                onRetry: page.retrySearch()
            }

            EmptyState {
                objectName: "messageSearchEmpty"
                anchors.fill: parent
                visible: page.searchView === MessagesPage.SearchEmpty
                icon: "search-off"
                title: "Ничего не найдено"
                subtitle: "Попробуйте другое слово."
            }

            ListView {
                id: hits

                objectName: "messageSearchHits"
                anchors.fill: parent
                visible: page.searchView === MessagesPage.SearchResults
                model: page.searchHits
                bottomMargin: root.bottomInset
                clip: true

                // qmllint disable unqualified
                delegate: KitPressable {
                    id: hit

                    required property var modelData
                    required property int index

                    objectName: "messageHit:" + index
                    width: hits.width
                    height: Math.max(64, texts.implicitHeight + 20)
                    label: modelData.accessibleName
                    focusRadius: 0
                    onClicked: page.openConversation(hit.modelData.conversationId)

                    Rectangle {
                        anchors.fill: parent
                        color: hit.pressed ? Theme.colors.surfaceMuted : hit.hovered ? Theme.colors.hover : "transparent"
                    }

                    AppAvatar {
                        id: avatar

                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        radius: 22
                        seed: hit.modelData.seed
                        url: hit.modelData.avatarUrl
                    }

                    Text {
                        id: time

                        objectName: "messageHitTime"
                        anchors.right: parent.right
                        anchors.rightMargin: 16
                        anchors.top: texts.top
                        text: hit.modelData.time
                        textFormat: Text.PlainText
                        color: Theme.colors.textMuted
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                    }

                    Column {
                        id: texts

                        anchors.left: avatar.right
                        anchors.leftMargin: 12
                        anchors.right: time.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2

                        Text {
                            objectName: "messageHitTitle"
                            width: parent.width
                            text: hit.modelData.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: Theme.colors.textPrimary
                            font.family: Theme.fontFamily
                            font.pixelSize: 15
                            font.weight: Font.Medium
                        }

                        Text {
                            objectName: "messageHitSubtitle"
                            width: parent.width
                            text: hit.modelData.subtitle
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                            maximumLineCount: 2
                            color: Theme.colors.textMuted
                            font.family: Theme.fontFamily
                            font.pixelSize: 13
                        }
                    }
                }
                // qmllint enable unqualified
            }
        }
    }

    Rectangle {
        objectName: "messagesPaneDivider"
        visible: root.wide
        x: listPane.width
        width: 0.5
        height: root.height
        color: Theme.colors.border
    }

    Item {
        id: rightPane

        objectName: "messagesRightPane"
        visible: root.wide
        x: listPane.width + 0.5
        width: Math.max(0, root.width - x)
        height: root.height

        EmptyState {
            objectName: "messagesNoSelection"
            anchors.fill: parent
            visible: !page.hasSelection
            icon: "messages"
            title: "Выберите беседу"
            subtitle: "Или начните новую — из профиля или списка друзей."
        }

        Loader {
            id: conversationPane

            objectName: "conversationPane"
            anchors.fill: parent
            visible: page.hasSelection
        }
    }
}
