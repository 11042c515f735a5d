import QtQuick
import Pelm.Theme
import Pelm.Stories

// One overlay of a story, at its own size: a text, an emoji sticker, a link,
// a mention or a poll. The frame places and turns it.
Item {
    id: root

    property var overlay: null
    // The story it lies on (its poll feeds a poll overlay).
    property var story: null
    property bool isOwn: false
    property bool canVote: false
    property real maxWidth: 240

    readonly property string kind: overlay ? StoryKit.overlayKind(overlay) : "text"

    signal voted(int option)
    signal linkOpened(string url)
    signal mentionOpened(string username)

    implicitWidth: shown.implicitWidth
    implicitHeight: shown.implicitHeight
    width: implicitWidth
    height: implicitHeight

    Loader {
        id: shown

        active: root.overlay !== null
        sourceComponent: root.kind === "sticker" ? sticker
                       : root.kind === "link" ? link
                       : root.kind === "mention" ? mention
                       : root.kind === "poll" ? poll
                       : text
    }

    // The kinds reach this file's ids (see StoryFrame.qml).
    // qmllint disable unqualified
    Component {
        id: sticker

        StoryOverlayText {
            objectName: "storySticker"
            text: root.overlay.emoji
            color: Theme.ink.white
            font: "classic"
            size: root.overlay.size
            lineHeight: 1.0
            maxWidth: root.maxWidth
        }
    }

    Component {
        id: text

        StoryOverlayText {
            objectName: "storyOverlayText"
            text: root.overlay.text
            color: root.overlay.textColor
            font: root.overlay.font
            size: root.overlay.size
            highlight: root.overlay.highlight
            maxWidth: root.maxWidth
        }
    }

    Component {
        id: link

        StoryOverlayPill {
            objectName: "storyLink"
            label: root.overlay.label !== "" ? root.overlay.label : "Открыть"
            fill: Theme.alpha(Theme.ink.white, 0.95)
            ink: Theme.ink.gray900
            tappable: root.overlay.url !== ""
            onClicked: root.linkOpened(root.overlay.url)
        }
    }

    Component {
        id: mention

        StoryOverlayPill {
            objectName: "storyMention"
            label: "@" + root.overlay.username
            fill: Theme.alpha(Theme.ink.black, 0.55)
            ink: Theme.ink.white
            tappable: root.overlay.username !== ""
            onClicked: root.mentionOpened(root.overlay.username)
        }
    }

    Component {
        id: poll

        StoryOverlayPoll {
            card: StoryKit.pollCard(root.overlay, root.story, root.isOwn, root.canVote)
            onVoted: function(option) { root.voted(option) }
        }
    }
    // qmllint enable unqualified
}
