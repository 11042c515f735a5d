import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Messages

// A post of the feed shared into a conversation, inside a message bubble:
// its author and the start of its text or its first picture, or a one-line
// note while it loads, when it failed or when it is gone. A tap anywhere
// opens the post's page.
Item {
    id: root

    property real postId: 0
    // The text colour of the bubble the card sits in.
    property color color: Theme.colors.textPrimary

    readonly property color muted: Theme.alpha(color, 0.7)

    objectName: "sharedPostCard"
    implicitWidth: 260
    implicitHeight: box.height + 6

    SharedPostCardModel {
        id: card

        postId: root.postId
    }

    KitPressable {
        id: box

        objectName: "sharedPostBox"
        width: root.width
        height: content.height + 20
        label: card.accessibleName
        role: Accessible.Link
        onClicked: card.open()

        Rectangle {
            anchors.fill: parent
            radius: 8
            color: Theme.alpha(root.color, box.pressed ? 0.14 : box.hovered ? 0.11 : 0.08)
        }

        // The left bar follows the box's rounded corners: the rounded box
        // in the bar's colour, cut to the bar's width.
        Item {
            width: 3
            height: parent.height
            clip: true

            Rectangle {
                width: box.width
                height: parent.height
                radius: 8
                color: Theme.alpha(root.color, 0.5)
            }
        }

        Column {
            id: content

            x: 10
            y: 10
            width: parent.width - 20

            Row {
                objectName: "sharedPostNote"
                visible: !card.hasPost
                spacing: 6
                width: parent.width

                AppIcon {
                    name: "file-text"
                    size: 16
                    color: root.muted
                }

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, parent.width - 22)
                    text: card.note
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    color: root.muted
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                }
            }

            Row {
                visible: card.hasPost
                width: parent.width
                spacing: 6

                AppAvatar {
                    radius: 11
                    seed: card.authorId
                    url: card.authorAvatar
                }

                Text {
                    objectName: "sharedPostTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 22 - 16 - 12
                    text: card.title
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    color: root.color
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.Bold
                }

                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron-right"
                    size: 16
                    color: root.muted
                }
            }

            Text {
                objectName: "sharedPostBody"
                visible: card.hasPost && card.body !== ""
                topPadding: 4
                width: parent.width
                text: card.body
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                lineHeight: 1.3
                color: root.color
                font.family: Theme.fontFamily
                // 13.5 px at the standard 96 dpi.
                font.pointSize: 10.125
            }

            Item {
                objectName: "sharedPostImage"
                // A picture that fails leaves no room.
                visible: card.imageUrl !== "" && picture.status !== RoundedImage.Error
                width: parent.width
                height: 6 + 120

                RoundedImage {
                    id: picture

                    y: 6
                    width: parent.width
                    height: 120
                    radius: 6
                    source: card.imageUrl
                }
            }

            Row {
                objectName: "sharedPostFallback"
                visible: card.hasPost && card.note !== ""
                topPadding: 4
                spacing: 6
                width: parent.width

                AppIcon {
                    name: "file-text"
                    size: 16
                    color: root.muted
                }

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.verticalCenterOffset: 2
                    width: Math.min(implicitWidth, parent.width - 22)
                    text: card.note
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    color: root.muted
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                }
            }
        }
    }
}
