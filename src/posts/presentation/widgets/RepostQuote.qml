import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Posts

// The post that a post shares: its author, time, text and media in a muted
// box with an accent bar; a note in its place once it was deleted.
Item {
    id: root

    // The reposted pelm::Post; an invalid value once it was deleted.
    property var original: undefined
    // Its attachments other than links.
    property var media: []
    // Its time as the card shows times; empty without one.
    property string time: ""

    readonly property bool present: original !== undefined && original !== null

    signal opened()

    objectName: "repostQuote"
    implicitWidth: 320
    implicitHeight: column.implicitHeight + 24

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: Theme.colors.surfaceMuted
    }

    Rectangle {
        x: 0
        width: 3
        height: parent.height
        radius: 1.5
        color: Theme.colors.accent
    }

    Column {
        id: column

        x: 15
        y: 12
        width: root.width - 27
        spacing: 8

        Text {
            objectName: "repostDeleted"
            visible: !root.present
            text: "Исходная запись удалена"
            textFormat: Text.PlainText
            color: Theme.colors.textMuted
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.italic: true
        }

        KitPressable {
            objectName: "repostAuthor"
            width: parent.width
            height: 28
            visible: root.present
            label: root.present ? "Открыть запись: " + root.original.author.name : ""
            onClicked: root.opened()

            AppAvatar {
                id: avatar

                anchors.verticalCenter: parent.verticalCenter
                radius: 14
                seed: root.present ? root.original.author.id : 0
                url: root.present ? root.original.author.avatarUrl : ""
            }

            Text {
                anchors.left: avatar.right
                anchors.leftMargin: 8
                anchors.right: timeText.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: root.present ? root.original.author.name : ""
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                color: Theme.colors.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }

            Text {
                id: timeText

                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: root.time
                textFormat: Text.PlainText
                color: Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 12
            }
        }

        RichPostText {
            objectName: "repostBody"
            width: parent.width
            visible: root.present && root.original.hasBody
            text: root.present ? root.original.body : ""
            maxLines: 4
            pixelSize: 14
        }

        AttachmentGrid {
            width: parent.width
            attachments: root.media
            compact: true
        }
    }
}
