import QtQuick
import Pelm.Theme
import Pelm.Core

// A story's poll: the question, then one button per option until the user
// voted (or always, for the author) and one bar with its share after, and
// the count of votes under them.
Rectangle {
    id: root

    objectName: "storyPoll"

    // StoryKit.pollCard: {question, results, votable, footer, options}.
    property var card: ({})
    readonly property var options: card.options || []

    signal voted(int option)

    implicitWidth: 240
    implicitHeight: column.implicitHeight + 24
    width: implicitWidth
    height: implicitHeight
    radius: 16
    color: Theme.alpha(Theme.ink.black, 0.55)

    Column {
        id: column

        x: 12
        y: 12
        width: parent.width - 24
        spacing: 8

        Text {
            objectName: "storyPollQuestion"
            width: parent.width
            visible: (root.card.question || "") !== ""
            text: root.card.question || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: Theme.ink.white
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.weight: Font.Bold
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        // The rows reach this file's ids (see StoryFrame.qml).
        // qmllint disable unqualified
        Repeater {
            model: root.options

            Item {
                id: row

                required property var modelData
                required property int index

                width: column.width
                height: 36

                // The results: the share filled from the left.
                Rectangle {
                    objectName: "storyPollResult:" + row.index
                    anchors.fill: parent
                    visible: root.card.results === true
                    radius: 10
                    color: Theme.alpha(Theme.ink.white, 0.15)
                    Accessible.role: Accessible.StaticText
                    Accessible.name: row.modelData.text + ", " + row.modelData.percent + "%"

                    Rectangle {
                        width: parent.width * Math.max(0, Math.min(1, row.modelData.percent / 100))
                        height: parent.height
                        radius: parent.radius
                        color: row.modelData.mine ? Theme.alpha(Theme.ink.indigo, 0.7)
                                                  : Theme.alpha(Theme.ink.white, 0.25)
                    }

                    Text {
                        anchors.left: parent.left
                        anchors.leftMargin: 10
                        anchors.right: percent.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.modelData.text
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Theme.ink.white
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                    }

                    Text {
                        id: percent

                        anchors.right: parent.right
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.modelData.percent + "%"
                        textFormat: Text.PlainText
                        color: Theme.ink.white
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        font.weight: Font.Bold
                    }
                }

                // Before a vote: the option as a button.
                KitPressable {
                    id: option

                    objectName: "storyPollOption:" + row.index
                    anchors.fill: parent
                    visible: root.card.results !== true
                    interactive: root.card.votable === true
                    label: row.modelData.text
                    focusRadius: 10
                    onClicked: root.voted(row.index)

                    Rectangle {
                        anchors.fill: parent
                        radius: 10
                        color: Theme.alpha(Theme.ink.white, option.pressed ? 0.3 : option.hovered ? 0.24 : 0.18)
                    }

                    Text {
                        anchors.centerIn: parent
                        width: parent.width - 20
                        horizontalAlignment: Text.AlignHCenter
                        text: row.modelData.text
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Theme.ink.white
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                    }
                }
            }
        }

        // qmllint enable unqualified

        Text {
            objectName: "storyPollFooter"
            width: parent.width
            visible: (root.card.footer || "") !== ""
            text: root.card.footer || ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            color: Theme.alpha(Theme.ink.white, 0.7)
            font.family: Theme.fontFamily
            font.pixelSize: 11
        }
    }
}
