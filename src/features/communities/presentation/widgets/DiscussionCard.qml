import QtQuick
import Pelm.Theme
import Pelm.Core

// One discussion in a community's list: the author's picture (or its room
// when there is no author), the pinned and closed marks before the title,
// the start of the text and the line of author, replies and last reply.
// A tap opens the discussion.
AppCard {
    id: root

    // What discussionCardOf gives: {title, body, meta, pinned, closed,
    // hasAuthor, authorName, seed, avatarUrl}.
    property var card: ({})

    clickable: true
    clipsContent: false
    padding: 14
    Accessible.name: root.card.title || ""
    Accessible.description: root.card.meta || ""

    Item {
        width: parent.width
        height: Math.max(avatarBox.height, column.implicitHeight)

        Item {
            id: avatarBox

            width: 40
            height: 40

            AppAvatar {
                objectName: "discussionCardAvatar"
                visible: root.card.hasAuthor === true
                radius: 20
                seed: root.card.seed || 0
                url: root.card.avatarUrl || ""
            }
        }

        Column {
            id: column

            anchors.left: avatarBox.right
            anchors.leftMargin: 12
            anchors.right: parent.right
            spacing: 4

            Item {
                width: parent.width
                height: Math.max(title.implicitHeight, marks.height)

                Row {
                    id: marks

                    y: 2
                    spacing: 4

                    AppIcon {
                        objectName: "discussionCardPinned"
                        visible: root.card.pinned === true
                        name: "pin"
                        size: 15
                        color: Theme.colors.textMuted
                    }

                    AppIcon {
                        objectName: "discussionCardClosed"
                        visible: root.card.closed === true
                        name: "lock"
                        size: 15
                        color: Theme.colors.textMuted
                    }
                }

                Text {
                    id: title

                    objectName: "discussionCardTitle"
                    x: marks.width > 0 ? marks.width + 6 : 0
                    width: parent.width - x
                    text: root.card.title || ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: Theme.colors.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.weight: Font.Bold
                }
            }

            Text {
                objectName: "discussionCardBody"
                width: parent.width
                visible: text !== ""
                text: root.card.body || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 13
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Text {
                objectName: "discussionCardMeta"
                width: parent.width
                text: root.card.meta || ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 12
            }
        }
    }
}
