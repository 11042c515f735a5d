import QtQuick
import Pelm.Theme
import Pelm.Core

// The discussion at the top of its page: its state labels, the title, who
// opened it and when, and its whole text with links, mentions and hashtags.
AppCard {
    id: root

    // A pelm::Discussion.
    property var discussion
    property string authorLine: ""
    // The author has a page to open.
    property bool authorLinked: false

    signal authorTapped()

    readonly property bool hasBody: discussion !== undefined && discussion.body.trim() !== ""

    objectName: "discussionHeadCard"
    padding: 18
    clipsContent: false
    Accessible.name: discussion ? discussion.title : ""

    Column {
        width: parent.width
        spacing: 12

        Row {
            objectName: "discussionLabels"
            spacing: 8
            visible: root.discussion !== undefined && (root.discussion.isPinned || root.discussion.isClosed)

            DiscussionLabel {
                objectName: "labelPinned"
                visible: root.discussion !== undefined && root.discussion.isPinned
                icon: "pin"
                text: "Закреплена"
            }

            DiscussionLabel {
                objectName: "labelClosed"
                visible: root.discussion !== undefined && root.discussion.isClosed
                icon: "lock"
                text: "Закрыта"
            }
        }

        Text {
            objectName: "discussionTitle"
            width: parent.width
            text: root.discussion ? root.discussion.title : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: 19
            font.weight: Font.ExtraBold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        KitPressable {
            id: author

            objectName: "discussionAuthor"
            width: parent.width
            height: 32
            visible: root.discussion !== undefined && root.discussion.hasAuthor
            interactive: root.authorLinked
            label: root.authorLine
            focusRadius: 16
            onClicked: root.authorTapped()

            AppAvatar {
                id: avatar

                anchors.verticalCenter: parent.verticalCenter
                radius: 16
                seed: root.discussion ? root.discussion.author.id : 0
                url: root.discussion ? root.discussion.author.avatarUrl : ""
            }

            Text {
                objectName: "discussionAuthorLine"
                anchors.left: avatar.right
                anchors.leftMargin: 10
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: root.authorLine
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }
        }

        RichPostText {
            objectName: "discussionBody"
            width: parent.width
            visible: root.hasBody
            text: root.hasBody ? root.discussion.body : ""
            expanded: true
        }
    }
}
