import QtQuick
import QtQuick.Window
import Pelm.Theme
import Pelm.Core
import Pelm.Posts
import Pelm.Messages

// One message of a conversation as a row: the user's own at the right on
// the indigo gradient, others' at the left on a card, with everything the
// message carries stacked inside. A long press, a right click or the menu
// key asks for the message menu, a swipe to the right answers it; a message
// still being sent shows faded and takes neither. What the menu, the
// answer, a reaction and the quote do is up to the conversation screen.
Item {
    id: root

    // A pelm::Message (the row's `item`).
    property var message
    // Show who wrote it (groups; never on the user's own messages).
    property bool showSender: false
    // The conversation's highlighted message glows.
    property bool highlighted: false

    signal menuRequested()
    signal replyRequested()
    signal reactRequested(string emoji)
    signal quoteTapped(real messageId)

    readonly property bool own: bubble.own
    readonly property color textColor: own ? Theme.ink.white : Theme.colors.textPrimary
    readonly property color metaColor: own ? Theme.ink.indigoPale : Theme.colors.textFaint
    readonly property color accent: own ? Theme.ink.white : Theme.schemePrimary

    readonly property real windowWidth: Window.width > 0 ? Window.width : width
    readonly property real avatarSpace: bubble.hasAvatarCell ? 8 + 28 : 0
    readonly property real bubbleMaximum: Math.max(0, Math.min(0.78 * windowWidth, 520, width - avatarSpace - 24))
    readonly property real contentMaximum: Math.max(0, bubbleMaximum - 28)
    // As narrow as the widest part allows.
    readonly property real contentWidth: Math.min(contentMaximum, Math.max(
        head.active ? head.implicitWidth : 0,
        bodyText.visible ? bodyText.implicitWidth : 0,
        linkList.active ? 260 : 0,
        meta.implicitWidth,
        reactionList.active ? reactionList.implicitWidth : 0))

    function requestMenu() {
        if (!bubble.pending)
            menuRequested()
    }

    objectName: "messageBubble"
    implicitHeight: Math.max(slot.height, bubble.hasAvatarCell ? 28 + 4 : 0)
    activeFocusOnTab: true
    // Pressing a message opens its menu: from the keyboard, Enter, Space,
    // the Menu key or Shift+F10.
    Accessible.role: Accessible.Button
    Accessible.name: bubble.accessibleName
    Accessible.description: bubble.pending ? "" : "Меню сообщения"
    Accessible.focusable: true
    Accessible.onPressAction: root.requestMenu()

    Keys.onPressed: function(event) {
        const enter = event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space
        if (enter || event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
            event.accepted = true
            root.requestMenu()
        }
    }

    MessageBubbleModel {
        id: bubble

        message: root.message
        showSender: root.showSender
    }

    SwipeToReply {
        id: swipe

        enabled: !bubble.pending
        onReplyRequested: root.replyRequested()
    }

    // Watches every press on the row, its controls' and its empty parts',
    // for the long press, the right click and the swipe.
    //
    // A conversation holds many rows, and most messages are a line of text
    // and a time: each optional part below is made by a loader only for the
    // messages that have it, so a plain row stays a handful of items.
    // Loaded parts reach this file's ids: on this Qt a bound component
    // (pragma ComponentBehavior) cannot be made by a loader, so the linter's
    // check of unbound access is off for them.
    // qmllint disable unqualified
    BubbleGestures {
        id: gestures

        objectName: "bubbleGestures"
        anchors.fill: parent
        active: !bubble.pending
        swipe: swipe
        onMenuRequested: root.requestMenu()

        Loader {
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            active: swipe.iconShown
            visible: active
            sourceComponent: AppIcon {
                objectName: "swipeReplyIcon"
                opacity: swipe.iconOpacity
                name: "reply"
                size: 24
                color: Theme.colors.textMuted
            }
        }

        Item {
            id: lane

            objectName: "bubbleLane"
            x: swipe.dx
            width: root.width
            height: root.height

            Loader {
                x: 8
                y: parent.height - 4 - height
                width: 28
                height: 28
                active: bubble.hasAvatarCell
                visible: active
                sourceComponent: KitPressable {
                    objectName: "bubbleAvatar"
                    interactive: bubble.senderOpens
                    label: "Профиль: " + bubble.senderName
                    focusRadius: 14
                    onClicked: bubble.openSender()

                    AppAvatar {
                        visible: !bubble.avatarCellBlank
                        radius: 14
                        seed: bubble.senderId
                        url: bubble.senderAvatar
                    }
                }
            }

            // The bubble with its outer margins, which the highlight fills.
            Item {
                id: slot

                x: root.own ? lane.width - width : root.avatarSpace
                y: lane.height - height
                width: frame.width + 24
                height: frame.height + 2

                Rectangle {
                    objectName: "bubbleHighlight"
                    anchors.fill: parent
                    radius: 12
                    color: Theme.alpha(Theme.schemePrimary, root.highlighted ? 0.18 : 0)

                    Behavior on color {
                        ColorAnimation { duration: 400 }
                    }
                }

                Item {
                    id: frame

                    objectName: "bubbleFrame"
                    x: 12
                    y: 1
                    width: root.contentWidth + 28
                    height: content.height + 8 + 6
                    opacity: bubble.pending ? 0.6 : 1

                    BubbleFrame {
                        anchors.fill: parent
                        colors: root.own ? Theme.colors.ownBubbleGradient : Theme.colors.otherBubbleGradient
                        borderColor: root.own ? "transparent" : Theme.colors.otherBubbleBorder
                        borderWidth: root.own ? 0 : 1
                        radius: 12
                        tailRadius: 6
                        tailOnRight: root.own
                        shadows: bubble.shadows
                    }

                    Column {
                        id: content

                        x: 14
                        y: 8
                        width: root.contentWidth

                        // The parts above the text, which most messages have none
                        // of: one loader stands for all of them in a plain row.
                        Loader {
                            id: head

                            width: parent.width
                            active: bubble.showsPartsAboveText
                            visible: active
                            sourceComponent: Item {
                                implicitWidth: Math.max(
                                    forwarded.active ? forwarded.implicitWidth : 0,
                                    senderName.active ? senderName.implicitWidth : 0,
                                    quote.active ? quote.implicitWidth : 0,
                                    images.active ? images.implicitWidth : 0,
                                    fileList.active ? fileList.implicitWidth : 0,
                                    voice.active ? voice.implicitWidth : 0,
                                    sharedPost.active ? sharedPost.implicitWidth : 0)
                                implicitHeight: headParts.height

                                Column {
                                    id: headParts

                                    width: parent.width

                                    Loader {
                                        id: forwarded

                                        width: parent.width
                                        active: bubble.showsForwarded
                                        visible: active
                                        sourceComponent: Item {
                                            objectName: "bubbleForwarded"
                                            implicitWidth: forwardedIcon.width + 4 + forwardedText.implicitWidth
                                            implicitHeight: forwardedText.height + 3

                                            AppIcon {
                                                id: forwardedIcon

                                                anchors.verticalCenter: forwardedText.verticalCenter
                                                name: "forward"
                                                size: 13
                                                color: root.metaColor
                                            }

                                            Text {
                                                id: forwardedText

                                                x: forwardedIcon.width + 4
                                                width: parent.width - x
                                                text: bubble.forwardedText
                                                textFormat: Text.PlainText
                                                maximumLineCount: 1
                                                elide: Text.ElideRight
                                                color: root.metaColor
                                                font.family: Theme.fontFamily
                                                font.pixelSize: 12
                                                font.italic: true
                                            }
                                        }
                                    }

                                    Loader {
                                        id: senderName

                                        width: parent.width
                                        active: bubble.showsSenderName
                                        visible: active
                                        // The name's own width, read here, is what the
                                        // bubble is sized by; the text is elided to the
                                        // bubble's.
                                        sourceComponent: Item {
                                            implicitWidth: senderText.implicitWidth
                                            implicitHeight: senderText.height

                                            Text {
                                                id: senderText

                                                objectName: "bubbleSender"
                                                width: parent.width
                                                bottomPadding: 2
                                                text: bubble.senderName
                                                textFormat: Text.PlainText
                                                maximumLineCount: 1
                                                elide: Text.ElideRight
                                                color: bubble.senderTone
                                                font.family: Theme.fontFamily
                                                font.pixelSize: 12
                                                font.weight: Font.DemiBold
                                            }
                                        }
                                    }

                                    Loader {
                                        id: quote

                                        width: Math.min(implicitWidth, parent.width)
                                        active: bubble.showsQuote
                                        visible: active
                                        sourceComponent: BubbleQuote {
                                            maximumWidth: root.contentMaximum
                                            sender: bubble.quoteSender
                                            body: bubble.quoteBody
                                            accessibleName: bubble.quoteAccessibleName
                                            textColor: root.textColor
                                            accent: root.accent
                                            onTapped: root.quoteTapped(bubble.quoteId)
                                        }
                                    }

                                    Loader {
                                        id: images

                                        active: bubble.showsImages
                                        visible: active
                                        sourceComponent: Item {
                                            implicitWidth: bubble.mosaicWidth
                                            implicitHeight: mosaic.height + 4

                                            BubbleImageMosaic {
                                                id: mosaic

                                                width: bubble.mosaicWidth
                                                height: bubble.mosaicHeight
                                                tiles: bubble.tiles
                                                onOpened: function(index, tile) { bubble.openImage(tile, index) }
                                            }
                                        }
                                    }

                                    Loader {
                                        id: fileList

                                        active: bubble.showsFiles
                                        visible: active
                                        sourceComponent: Column {
                                            Repeater {
                                                model: bubble.files

                                                delegate: Item {
                                                    id: fileSlot

                                                    required property var modelData
                                                    required property int index

                                                    width: file.width
                                                    height: file.height + 4

                                                    BubbleFileRow {
                                                        id: file

                                                        width: implicitWidth
                                                        maximumWidth: root.contentMaximum
                                                        icon: fileSlot.modelData.icon
                                                        name: fileSlot.modelData.name
                                                        size: fileSlot.modelData.size
                                                        label: fileSlot.modelData.accessibleName
                                                        textColor: root.textColor
                                                        metaColor: root.metaColor
                                                        onClicked: bubble.openFile(file, fileSlot.index)
                                                    }
                                                }
                                            }
                                        }
                                    }

                                    Loader {
                                        id: voice

                                        active: bubble.showsVoice
                                        visible: active
                                        sourceComponent: Item {
                                            implicitWidth: player.implicitWidth
                                            implicitHeight: player.height + 4

                                            BubbleVoicePlayer {
                                                id: player

                                                width: Math.min(implicitWidth, root.contentMaximum)
                                                attachment: bubble.voice
                                                own: root.own
                                            }
                                        }
                                    }

                                    // The card asks for its post as soon as it exists.
                                    Loader {
                                        id: sharedPost

                                        active: bubble.showsSharedPost
                                        visible: active
                                        sourceComponent: SharedPostCard {
                                            width: Math.min(implicitWidth, root.contentMaximum)
                                            postId: bubble.sharedPostId
                                            color: root.textColor
                                        }
                                    }
                                }
                            }
                        }

                        TextEdit {
                            id: bodyText

                            objectName: "bubbleText"
                            visible: bubble.showsText
                            width: Math.min(implicitWidth, root.contentMaximum)
                            text: bubble.text
                            textFormat: TextEdit.PlainText
                            wrapMode: TextEdit.Wrap
                            readOnly: true
                            selectByMouse: true
                            activeFocusOnPress: false
                            color: root.textColor
                            selectionColor: root.own ? Theme.alpha(Theme.ink.white, 0.35) : Theme.alpha(Theme.schemePrimary, 0.25)
                            selectedTextColor: root.textColor
                            font.family: Theme.fontFamily
                            font.pixelSize: 14

                            LineSpacing {
                                document: bodyText.textDocument
                                lineHeight: 1.45
                            }
                        }

                        Loader {
                            id: linkList

                            active: bubble.showsLinks
                            visible: active
                            sourceComponent: Column {
                                Repeater {
                                    model: bubble.links

                                    delegate: Item {
                                        id: linkSlot

                                        required property var modelData

                                        width: Math.min(260, root.contentMaximum)
                                        height: preview.height + 6

                                        LinkPreviewCard {
                                            id: preview

                                            y: 6
                                            width: parent.width
                                            height: implicitHeight
                                            attachment: linkSlot.modelData
                                        }
                                    }
                                }
                            }
                        }

                        BubbleMetaRow {
                            id: meta

                            topPadding: 2
                            edited: bubble.edited
                            time: bubble.timeText
                            tick: bubble.tickIcon
                            color: root.metaColor
                        }

                        // Sized by the reactions in one line; the flow itself
                        // wraps at the width it is given.
                        Loader {
                            id: reactionList

                            width: parent.width
                            active: bubble.showsReactions
                            visible: active
                            sourceComponent: Item {
                                implicitWidth: reactionMeasure.implicitWidth
                                implicitHeight: reactionFlow.implicitHeight

                                Flow {
                                    id: reactionFlow

                                    objectName: "bubbleReactions"
                                    width: parent.width
                                    topPadding: 4
                                    spacing: 4

                                    Repeater {
                                        model: bubble.reactions

                                        delegate: BubbleReactionChip {
                                            id: chip

                                            required property var modelData

                                            text: modelData.label
                                            mine: modelData.mine
                                            ownBubble: root.own
                                            label: modelData.accessibleName
                                            onClicked: root.reactRequested(chip.modelData.emoji)
                                        }
                                    }
                                }

                                Row {
                                    id: reactionMeasure

                                    visible: false
                                    spacing: 4

                                    Repeater {
                                        model: bubble.reactions

                                        delegate: Text {
                                            required property var modelData

                                            leftPadding: 8
                                            rightPadding: 8
                                            text: modelData.label
                                            textFormat: Text.PlainText
                                            font.family: Theme.fontFamily
                                            font.pixelSize: 13
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                // The keyboard's place: around the bubble, and along its
                // edge.
                Loader {
                    z: 1
                    anchors.fill: parent
                    active: root.activeFocus
                    visible: active
                    sourceComponent: Item {
                        FocusRing {
                            anchors.fill: undefined
                            x: frame.x - 3
                            y: frame.y - 3
                            width: frame.width + 6
                            height: frame.height + 6
                            radius: 14
                        }

                        FocusRing {
                            anchors.fill: undefined
                            x: frame.x
                            y: frame.y
                            width: frame.width
                            height: frame.height
                            radius: 12
                            opacity: frame.opacity
                        }
                    }
                }
            }
        }
    }
    // qmllint enable unqualified
}
