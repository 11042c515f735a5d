import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Messages

// One conversation: the header with its title and presence, the pinned
// message's bar, the messages from the oldest loaded at the top to the
// newest at the bottom over the chat background, and the composer.
FocusScope {
    id: root

    objectName: "conversationScreen"

    property real conversationId: 0
    property string username: ""
    property bool embedded: false

    ConversationPage {
        id: page

        objectName: "conversationPage"
        conversationId: root.conversationId
        username: root.username
        embedded: root.embedded
        list: messageList
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    AppHeader {
        id: header

        z: 2
        width: parent.width
        showBack: !root.embedded
        titleSpacing: root.embedded ? 16 : 0
        titleItem: page.state === PageState.ready ? headerTitle : null
        title: page.title

        property Item headerTitle: KitPressable {
            id: headerTitle

            objectName: "conversationHeader"
            width: parent ? parent.width : 0
            implicitWidth: 100000
            implicitHeight: 40
            height: implicitHeight
            interactive: page.headerOpensProfile
            label: page.title + (page.presence !== "" ? ", " + page.presence : "")
            onClicked: page.openHeader()

            Row {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                spacing: 10

                AppAvatar {
                    radius: 18
                    seed: page.avatarSeed
                    url: page.avatarUrl
                }

                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 46

                    Text {
                        width: parent.width
                        text: page.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: 16
                        font.weight: Font.Bold
                        color: Theme.colors.textPrimary
                    }

                    Text {
                        objectName: "conversationPresence"
                        width: parent.width
                        visible: text !== ""
                        text: page.presence
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: 12
                        color: page.online ? ChatTones.online : Theme.colors.textMuted
                    }
                }
            }
        }

        AppIconButton {
            id: moreButton

            objectName: "conversationMore"
            visible: page.hasMenu
            icon: "dots"
            iconSize: 24
            tooltip: "Ещё"
            onClicked: page.openConversationMenu(moreButton)
        }
    }

    Item {
        id: body

        anchors.fill: parent
        anchors.topMargin: header.height

        KitSpinner {
            objectName: "conversationLoading"
            anchors.centerIn: parent
            width: 28
            height: 28
            visible: page.state === PageState.loading
            running: visible
        }

        ErrorState {
            objectName: "conversationError"
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 480)
            visible: page.state === PageState.failed
            message: page.errorText
            canRetry: page.thread !== null
            onRetry: page.retry()
        }

        Column {
            anchors.fill: parent
            visible: page.state === PageState.ready

            Rectangle {
                id: pinnedBar

                objectName: "pinnedBar"
                width: parent.width
                height: visible ? pinnedRow.implicitHeight + 12 : 0
                visible: page.hasPinned
                color: Theme.colors.surface

                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 0.5
                    color: Theme.colors.border
                }

                KitPressable {
                    id: pinnedPress

                    anchors.fill: parent
                    label: "Закреплённое сообщение: " + page.pinnedPreview
                    onClicked: page.openPinned()
                }

                Row {
                    id: pinnedRow

                    x: 12
                    y: 6
                    width: parent.width - 16
                    spacing: 8

                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "pin"
                        size: 16
                        color: Theme.primary
                    }

                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 16 - 8 - 8 - unpinButton.width

                        Text {
                            text: "Закреплённое сообщение"
                            font.pixelSize: 11
                            font.weight: Font.Bold
                            color: Theme.primary
                        }

                        Text {
                            width: parent.width
                            text: page.pinnedPreview
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: 13
                            color: Theme.colors.textPrimary
                        }
                    }

                    AppIconButton {
                        id: unpinButton

                        objectName: "unpinButton"
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "x"
                        iconSize: 18
                        tooltip: "Открепить"
                        onClicked: page.unpin(unpinButton)
                    }
                }
            }

            Item {
                id: listArea

                width: parent.width
                height: parent.height - pinnedBar.height - composer.height
                clip: true

                ChatCanvas {
                    anchors.fill: parent
                    dark: Theme.isDark
                    baseColor: Theme.colors.chatBackground
                    dotColor: Theme.colors.chatPattern
                }

                EmptyState {
                    objectName: "conversationEmpty"
                    anchors.centerIn: parent
                    width: Math.min(parent.width, 480)
                    visible: page.thread !== null && page.thread.model.count === 0
                    icon: "messages"
                    horizontalPadding: 16
                    verticalPadding: 40
                    title: page.emptyTitle
                    subtitle: page.emptySubtitle
                }

                BottomAnchoredListView {
                    id: messageList

                    objectName: "messageList"
                    anchors.fill: parent
                    topMargin: 12
                    bottomMargin: 12
                    pages: page.thread ? page.thread.model : null
                    visible: page.thread !== null && page.thread.model.count > 0
                    reuseItems: true
                    // Further messages are kept ready around the screen, so a
                    // short jump finds its row built: half a screen each way,
                    // as a row kept ready weighs about a tenth of a megabyte
                    // (its items, its text and its bubble's picture).
                    cacheBuffer: 300
                    // Tab stops at each message, not at the list.
                    activeFocusOnTab: false
                    currentIndex: -1
                    Accessible.role: Accessible.List
                    Accessible.name: "Сообщения"

                    // Brings the row to the middle of the view in 300 ms (a
                    // jump's end): the place is found at once, then the view
                    // glides there from where it stood.
                    function centreOn(index) {
                        const from = contentY
                        positionViewAtIndex(index, ListView.Center)
                        const to = contentY
                        glide.stop()
                        contentY = from
                        glide.from = from
                        glide.to = to
                        glide.start()
                    }

                    // Up and Down walk the messages from the keyboard.
                    function focusRow(index) {
                        if (index < 0 || index >= count)
                            return
                        positionViewAtIndex(index, ListView.Contain)
                        const next = itemAtIndex(index)
                        // The rows are this file's delegates, which name their bubble.
                        const bubble = next ? next["bubbleItem"] : null // qmllint disable type
                        if (bubble)
                            bubble.forceActiveFocus(Qt.TabFocusReason)
                    }

                    NumberAnimation {
                        id: glide

                        target: messageList
                        property: "contentY"
                        duration: 300
                        easing.type: Easing.OutCubic
                    }

                    // The rows reach the page model and the list by their ids.
                    // qmllint disable unqualified
                    // The older page on its way, above the oldest message.
                    footer: Item {
                        width: messageList.width
                        height: messageList.pages && messageList.pages.loadingMore ? 44 : 0

                        KitSpinner {
                            anchors.centerIn: parent
                            width: 20
                            height: 20
                            strokeWidth: 2
                            visible: parent.height > 0
                            running: visible
                        }
                    }

                    delegate: Column {
                        id: row

                        required property int index
                        required property var item

                        readonly property string chip: page.revision >= 0 ? page.dateChipAt(index) : ""
                        readonly property Item bubbleItem: bubble

                        width: messageList.width

                        // The day's chip, made only above the first message of a day.
                        Loader {
                            width: parent.width
                            active: row.chip !== ""
                            visible: active
                            sourceComponent: Item {
                                implicitHeight: chipPill.height + 8

                                BoxShadows {
                                    anchors.fill: chipPill
                                    anchors.margins: -extent
                                    radius: chipPill.radius
                                    shadows: ChatTones.dateChipShadow()
                                }

                                Rectangle {
                                    id: chipPill

                                    objectName: "dateChip"
                                    anchors.centerIn: parent
                                    width: chipText.implicitWidth + 24
                                    height: chipText.implicitHeight + 8
                                    radius: height / 2
                                    color: ChatTones.dateChipFill(Theme.isDark)
                                    border.width: 1
                                    border.color: ChatTones.dateChipBorder(Theme.isDark)

                                    Text {
                                        id: chipText

                                        anchors.centerIn: parent
                                        text: row.chip
                                        textFormat: Text.PlainText
                                        font.pixelSize: 12
                                        font.weight: Font.Medium
                                        lineHeight: 1.33
                                        color: Theme.colors.textMuted
                                    }
                                }
                            }
                        }

                        MessageBubble {
                            id: bubble

                            width: parent.width
                            message: row.item
                            showSender: page.revision >= 0 && page.showSenderAt(row.index)
                            highlighted: page.thread !== null && page.thread.highlightId === row.item.id
                            onMenuRequested: page.openMessageMenu(row.item.id, bubble)
                            onReplyRequested: page.reply(row.item.id)
                            onReactRequested: function(emoji) { page.react(row.item.id, emoji, bubble) }
                            onQuoteTapped: function(messageId) { page.jumpTo(messageId) }
                            Keys.onUpPressed: messageList.focusRow(row.index + 1)
                            Keys.onDownPressed: messageList.focusRow(row.index - 1)
                            // A message reached by Tab comes fully into view.
                            onActiveFocusChanged: {
                                if (activeFocus)
                                    messageList.positionViewAtIndex(row.index, ListView.Contain)
                            }
                        }
                    // qmllint enable unqualified
                    }
                }
            }

            MessageComposer {
                id: composer

                objectName: "messageComposer"
                width: parent.width
                thread: page.thread
                draftKey: page.draftKey
                onUnblockRequested: page.unblock(composer)
            }
        }
    }
}
