import QtQuick
import QtQuick.Window
import Pelm.Theme
import Pelm.Core
import Pelm.Posts

// One post of a list, bound to the cached post of its id: it redraws when
// that post changes and for no other. Without a cached post it is an empty
// box of no height.
Item {
    id: root

    // The id of a post in the post cache.
    property real postId: 0
    // The card stands in the news feed (its menu hides the post or mutes its
    // source).
    property bool inFeed: false
    // The whole text, without "Показать полностью" (an opened post).
    property bool expanded: false
    // Where the card stands (a list, a post screen): what its actions take
    // out of it ends there, also after the card itself has gone.
    property PostPlace place: null

    // For a card that stands nowhere: the post of `postId` left the place
    // where it is shown (published, deleted, hidden, its source muted). It is
    // the post the action started for, which a recycled card no longer shows.
    signal removed(real postId)

    readonly property alias present: cardModel.present

    objectName: "postCard:" + postId
    implicitWidth: 480
    implicitHeight: cardModel.present ? card.implicitHeight : 0

    PostCardModel {
        id: cardModel

        postId: root.postId
        inFeed: root.inFeed
        place: root.place
        onRemoved: postId => root.removed(postId)
    }

    // A list places its rows by the height they have as soon as they are
    // made or handed another post. The column would take its parts' sizes
    // only when next polished: laid out at once instead, the card has its
    // real height when the list asks, and the list makes no rows it does not
    // need.
    Component.onCompleted: column.forceLayout()

    Connections {
        target: cardModel

        function onChanged() {
            column.forceLayout()
        }
    }

    AppCard {
        id: card

        readonly property var post: cardModel.post

        objectName: "postCardBody"
        width: root.width
        visible: cardModel.present
        padding: 20
        radius: 12
        // The padding keeps every part off the rounded corners.
        clipsContent: false
        Accessible.name: cardModel.title

        Column {
            id: column

            width: parent.width
            spacing: 10

            Flow {
                objectName: "postLabels"
                width: parent.width
                visible: cardModel.labels.length > 0
                spacing: 12

                Repeater {
                    model: cardModel.labels

                    delegate: Row {
                        required property var modelData

                        spacing: 4

                        AppIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: parent.modelData.icon
                            size: 14
                            color: Theme.colors.accent
                        }

                        Text {
                            objectName: "postLabel"
                            anchors.verticalCenter: parent.verticalCenter
                            text: parent.modelData.text
                            textFormat: Text.PlainText
                            color: Theme.colors.accent
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            font.weight: Font.Medium
                        }
                    }
                }
            }

            Item {
                id: header

                width: parent.width
                height: 40

                AppAvatar {
                    id: avatar

                    objectName: "postAvatar"
                    radius: 20
                    seed: cardModel.avatarSeed
                    url: cardModel.avatarUrl
                    activeFocusOnTab: cardModel.ownerLinked
                    Accessible.role: Accessible.Button
                    Accessible.name: cardModel.title
                    Accessible.onPressAction: cardModel.openOwner()
                    Keys.onReturnPressed: cardModel.openOwner()
                    Keys.onSpacePressed: cardModel.openOwner()

                    FocusRing {
                        visible: avatar.activeFocus
                        radius: avatar.radius
                    }

                    HoverHandler {
                        cursorShape: cardModel.ownerLinked ? Qt.PointingHandCursor : Qt.ArrowCursor
                    }

                    TapHandler {
                        enabled: cardModel.ownerLinked
                        onTapped: cardModel.openOwner()
                    }
                }

                Column {
                    anchors.left: avatar.right
                    anchors.leftMargin: 12
                    anchors.right: menuButton.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2

                    Text {
                        id: titleText

                        objectName: "postTitle"
                        width: Math.min(implicitWidth, parent.width)
                        text: cardModel.title
                        textFormat: Text.PlainText
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        color: Theme.colors.textPrimary
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        activeFocusOnTab: cardModel.ownerLinked
                        Accessible.role: Accessible.Link
                        Accessible.name: text
                        Accessible.onPressAction: cardModel.openOwner()
                        Keys.onReturnPressed: cardModel.openOwner()
                        Keys.onSpacePressed: cardModel.openOwner()

                        FocusRing {
                            visible: titleText.activeFocus
                            outset: 2
                            radius: 4
                        }

                        HoverHandler {
                            cursorShape: cardModel.ownerLinked ? Qt.PointingHandCursor : Qt.ArrowCursor
                        }

                        TapHandler {
                            enabled: cardModel.ownerLinked
                            onTapped: cardModel.openOwner()
                        }
                    }

                    Text {
                        id: timeText

                        objectName: "postTime"
                        width: Math.min(implicitWidth, parent.width)
                        text: cardModel.timeLine
                        textFormat: Text.PlainText
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        color: timeHover.hovered ? Theme.colors.accent : Theme.colors.textMuted
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        activeFocusOnTab: true
                        Accessible.role: Accessible.Link
                        Accessible.name: "Открыть запись: " + text
                        Accessible.onPressAction: cardModel.openPost()
                        Keys.onReturnPressed: cardModel.openPost()
                        Keys.onSpacePressed: cardModel.openPost()

                        FocusRing {
                            visible: timeText.activeFocus
                            outset: 2
                            radius: 4
                        }

                        HoverHandler {
                            id: timeHover

                            cursorShape: Qt.PointingHandCursor
                        }

                        TapHandler {
                            onTapped: cardModel.openPost()
                        }
                    }
                }

                AppIconButton {
                    id: menuButton

                    objectName: "postMenuButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "dots"
                    size: "xs"
                    tooltip: "Действия с записью"
                    onClicked: cardModel.openMenu(menuButton)
                }
            }

            Loader {
                objectName: "postMedia"
                width: parent.width
                active: cardModel.media.length > 0
                visible: active
                sourceComponent: attachmentGridComponent
            }

            RichPostText {
                objectName: "postBody"
                width: parent.width
                visible: card.post.hasBody
                text: card.post.body
                maxLines: 6
                expanded: root.expanded
            }

            Loader {
                objectName: "postLinkPreview"
                width: parent.width
                active: card.post.hasLinkPreview
                visible: active
                sourceComponent: linkPreviewCardComponent
            }

            Loader {
                objectName: "postPoll"
                width: parent.width
                active: card.post.hasPoll
                visible: active
                sourceComponent: pollViewComponent
            }

            Loader {
                objectName: "postRepost"
                width: parent.width
                active: cardModel.hasRepost
                visible: active
                sourceComponent: repostQuoteComponent
            }

            Item {
                id: actions

                objectName: "postActions"
                width: parent.width
                height: actionRow.height + 8

                Rectangle {
                    width: parent.width
                    height: 1
                    color: Theme.colors.border
                }

                Row {
                    id: actionRow

                    y: 8
                    spacing: 4

                    PostAction {
                        id: likeAction

                        objectName: "likeAction"
                        icon: "heart"
                        label: String(card.post.likesCount)
                        emojis: cardModel.likeEmojis
                        active: card.post.myReaction !== ""
                        activeColor: active ? Theme.colors.danger : "transparent"
                        labelTappable: card.post.likesCount > 0
                        accessibleName: active ? "Убрать реакцию" : "Нравится"
                        labelAccessibleName: "Реакции: " + card.post.likesCount
                        onTapped: cardModel.toggleLike(likeAction)
                        onLongPressed: cardModel.pickReaction(likeAction)
                        onLabelTapped: cardModel.openReactors(likeAction)
                    }

                    PostAction {
                        objectName: "commentsAction"
                        icon: "comment"
                        label: String(card.post.commentsCount)
                        accessibleName: "Комментарии: " + card.post.commentsCount
                        onTapped: cardModel.openPost()
                    }

                    PostAction {
                        id: shareAction

                        objectName: "shareAction"
                        icon: "share"
                        label: root.Window.width >= 640 ? "Поделиться" : ""
                        accessibleName: "Поделиться"
                        enabled: !card.post.isScheduled
                        onTapped: cardModel.share(shareAction)
                    }
                }

                PostAction {
                    id: bookmarkAction

                    objectName: "bookmarkAction"
                    anchors.right: parent.right
                    y: 8
                    icon: "bookmark"
                    active: card.post.isBookmarked
                    activeColor: active ? Theme.fixedAccent : "transparent"
                    tooltip: active ? "Убрать из сохранённого" : "Сохранить"
                    onTapped: cardModel.toggleBookmark(bookmarkAction)
                }
            }
        }
    }

    // The parts a post may lack are made only for a post that has them.
    // (A loader of a bound component fails here on Qt 6.4, so the file is
    // not bound and the parts name the card's objects directly.)
    Component {
        id: attachmentGridComponent

        AttachmentGrid {
            attachments: cardModel.media // qmllint disable unqualified
        }
    }

    Component {
        id: linkPreviewCardComponent

        LinkPreviewCard {
            attachment: card.post.linkPreview // qmllint disable unqualified
        }
    }

    Component {
        id: pollViewComponent

        PollView {
            post: card.post // qmllint disable unqualified
        }
    }

    Component {
        id: repostQuoteComponent

        RepostQuote {
            original: cardModel.original // qmllint disable unqualified
            media: cardModel.originalMedia // qmllint disable unqualified
            time: cardModel.originalTime // qmllint disable unqualified
            onOpened: cardModel.openOriginal() // qmllint disable unqualified
        }
    }
}
