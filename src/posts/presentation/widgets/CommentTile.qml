pragma ComponentBehavior: Bound

import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Posts

// One comment: the author's picture, a bubble with the name over the text,
// and the row of actions under it (the reaction, who reacted, "Ответить",
// the time, "изменено", the menu).
Item {
    id: root

    // A pelm::Comment.
    property var comment: null
    property CommentsPanelModel panel: null
    property bool isReply: false

    readonly property real commentId: comment ? comment.id : 0
    readonly property string reaction: comment ? comment.myReaction : ""
    readonly property bool liked: comment ? comment.liked : false
    readonly property real likes: comment ? comment.likesCount : 0
    readonly property bool authorLinked: comment !== null && comment.author.username !== ""
    // The quick reaction draws as the heart; any other as its emoji.
    readonly property bool heartShown: reaction === "" || reaction === "\u2764\uFE0F"
    readonly property color actionColor: Theme.colors.textMuted

    objectName: "comment:" + commentId
    implicitHeight: Math.max(avatar.height, column.implicitHeight)

    AppAvatar {
        id: avatar

        objectName: "commentAvatar"
        radius: root.isReply ? 14 : 16
        seed: root.comment ? root.comment.author.id : 0
        url: root.comment ? root.comment.author.avatarUrl : ""
        // What the pointer can press the keyboard reaches too, as on a
        // post's card; a deleted account's picture only shows.
        activeFocusOnTab: root.authorLinked
        Accessible.role: root.authorLinked ? Accessible.Button : Accessible.Graphic
        Accessible.name: root.comment ? root.comment.author.name : ""
        Accessible.onPressAction: root.panel.openAuthor(root.commentId)
        Keys.onReturnPressed: root.panel.openAuthor(root.commentId)
        Keys.onSpacePressed: root.panel.openAuthor(root.commentId)

        FocusRing {
            visible: avatar.activeFocus
            radius: avatar.radius
        }

        HoverHandler {
            cursorShape: root.authorLinked ? Qt.PointingHandCursor : Qt.ArrowCursor
        }

        TapHandler {
            enabled: root.authorLinked
            onTapped: root.panel.openAuthor(root.commentId)
        }
    }

    Column {
        id: column

        x: avatar.width + 8
        width: root.width - x
        spacing: 4

        Rectangle {
            id: bubble

            objectName: "commentBubble"
            width: Math.min(parent.width, Math.max(nameText.implicitWidth, bodyText.implicitWidth) + 24)
            height: bubbleColumn.implicitHeight + 16
            radius: 12
            color: Theme.colors.surfaceMuted

            Column {
                id: bubbleColumn

                x: 12
                y: 8
                width: column.width - 24
                spacing: 2

                Text {
                    id: nameText

                    objectName: "commentAuthor"
                    width: Math.min(implicitWidth, parent.width)
                    text: root.comment ? root.comment.author.name : ""
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    color: Theme.colors.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    activeFocusOnTab: root.authorLinked
                    Accessible.role: root.authorLinked ? Accessible.Link : Accessible.StaticText
                    Accessible.name: text
                    Accessible.onPressAction: root.panel.openAuthor(root.commentId)
                    Keys.onReturnPressed: root.panel.openAuthor(root.commentId)
                    Keys.onSpacePressed: root.panel.openAuthor(root.commentId)

                    FocusRing {
                        visible: nameText.activeFocus
                        outset: 2
                        radius: 4
                    }

                    HoverHandler {
                        cursorShape: root.authorLinked ? Qt.PointingHandCursor : Qt.ArrowCursor
                    }

                    TapHandler {
                        onTapped: root.panel.openAuthor(root.commentId)
                    }
                }

                RichPostText {
                    id: bodyText

                    objectName: "commentBody"
                    width: parent.width
                    text: root.comment ? root.comment.body : ""
                    maxLines: 8
                    pixelSize: 14
                    lineHeight: 1.4
                }
            }
        }

        Flow {
            objectName: "commentActions"
            width: parent.width
            spacing: 0

            Item {
                id: reactionControl

                objectName: "reactionControl"
                implicitWidth: root.heartShown ? 24 : emojiText.implicitWidth + 4
                implicitHeight: 24
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: root.liked ? "Убрать реакцию" : "Нравится"
                Accessible.onPressAction: root.panel.toggleLike(root.commentId, root)
                Keys.onReturnPressed: root.panel.toggleLike(root.commentId, root)
                Keys.onSpacePressed: root.panel.toggleLike(root.commentId, root)
                // The keyboard's long press: the context-menu key or Shift+F10.
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
                        root.panel.pickReaction(root.commentId, root)
                        event.accepted = true
                    }
                }

                FocusRing {
                    visible: reactionControl.activeFocus
                    radius: 12
                }

                AppIcon {
                    objectName: "reactionHeart"
                    anchors.centerIn: parent
                    visible: root.heartShown
                    name: "heart"
                    size: 16
                    filled: root.liked
                    color: root.liked ? Theme.ink.redDeep : root.actionColor
                }

                Text {
                    id: emojiText

                    objectName: "reactionEmoji"
                    anchors.centerIn: parent
                    visible: !root.heartShown
                    text: root.reaction
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                }

                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }

                TapHandler {
                    onTapped: root.panel.toggleLike(root.commentId, root)
                    onLongPressed: root.panel.pickReaction(root.commentId, root)
                }
            }

            CommentAction {
                objectName: "likesLink"
                visible: root.likes > 0
                text: String(root.likes)
                linked: true
                accessibleName: "Реакции: " + root.likes
                onClicked: root.panel.openReactors(root.commentId, root)
            }

            CommentAction {
                objectName: "replyLink"
                visible: root.panel !== null && root.panel.canWrite
                text: "Ответить"
                linked: true
                onClicked: root.panel.startReply(root.commentId)
            }

            CommentAction {
                objectName: "commentTime"
                visible: root.comment !== null && !isNaN(root.comment.createdAt)
                text: root.comment ? TextUtils.humanTime(root.comment.createdAt) : ""
            }

            CommentAction {
                objectName: "editedMark"
                visible: root.comment !== null && root.comment.edited
                text: "изменено"
            }

            Row {
                height: 24

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: " · "
                    color: root.actionColor
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                }

                AppIconButton {
                    objectName: "commentMenu"
                    anchors.verticalCenter: parent.verticalCenter
                    size: "xs"
                    icon: "dots"
                    tooltip: "Ещё"
                    onClicked: root.panel.openMenu(root.commentId, root)
                }
            }
        }
    }
}
