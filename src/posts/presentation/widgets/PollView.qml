pragma ComponentBehavior: Bound

import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Posts

// The poll of a post: the answers to pick (one at once, or several and
// "Проголосовать"), or the results with the viewer's answers marked, on the
// poll's background. Votes go through the post's actions, and the card
// hands in the post that comes back.
Item {
    id: root

    // The pelm::Post whose poll is shown.
    property var post: null

    readonly property color foreground: poll.hasBackground ? poll.foreground : Theme.colors.textPrimary

    objectName: "pollView"
    implicitWidth: 320
    implicitHeight: column.implicitHeight + 32

    PollViewModel {
        id: poll

        post: root.post
        dark: Theme.isDark
    }

    GradientBox {
        anchors.fill: parent
        visible: poll.hasBackground
        radius: 12
        colors: poll.gradient
    }

    Rectangle {
        anchors.fill: parent
        visible: !poll.hasBackground
        radius: 12
        color: Theme.colors.surfaceMuted
    }

    Column {
        id: column

        x: 16
        y: 16
        width: root.width - 32
        spacing: 6

        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            objectName: "pollHeadline"
            width: parent.width
            text: poll.headline
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: root.foreground
            opacity: 0.7
            font.family: Theme.fontFamily
            font.pixelSize: 12
        }

        Text {
            objectName: "pollQuestion"
            width: parent.width
            bottomPadding: 4
            text: poll.question
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: root.foreground
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.weight: Font.Bold
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Repeater {
            model: poll.rows

            delegate: KitPressable {
                id: row

                required property var modelData

                objectName: (poll.resultsShown ? "pollResult:" : "pollOption:") + modelData.id
                width: column.width
                height: Math.max(40, optionText.implicitHeight + 16)
                interactive: !poll.resultsShown
                enabled: poll.rowsEnabled || poll.resultsShown
                role: poll.multiple ? Accessible.CheckBox : Accessible.RadioButton
                checkable: true
                checked: modelData.selected
                label: poll.resultsShown ? modelData.text + ", " + modelData.percent + "%" : modelData.text
                focusRadius: 8
                onClicked: poll.tapOption(modelData.id, row)

                Rectangle {
                    anchors.fill: parent
                    radius: 8
                    color: root.foreground
                    opacity: poll.resultsShown ? 0.05 : row.modelData.selected ? 0.16 : row.hovered && row.enabled ? 0.1 : 0.07
                }

                Rectangle {
                    objectName: "pollBar"
                    visible: poll.resultsShown
                    width: parent.width * row.modelData.percent / 100
                    height: parent.height
                    radius: 8
                    color: root.foreground
                    opacity: row.modelData.mine ? 0.26 : 0.14
                }

                Row {
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8

                    AppIcon {
                        id: mark

                        anchors.verticalCenter: parent.verticalCenter
                        visible: !poll.resultsShown || row.modelData.mine
                        name: poll.resultsShown ? "check-circle"
                                                : poll.multiple ? (row.modelData.selected ? "check-square" : "square")
                                                                : "circle"
                        size: 18
                        color: root.foreground
                        opacity: 0.8
                    }

                    Text {
                        id: optionText

                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - (mark.visible ? mark.width + 8 : 0)
                               - (percent.visible ? percent.width + 8 : 0)
                        text: row.modelData.text
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: root.foreground
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        font.weight: row.modelData.mine && poll.resultsShown ? Font.Bold : Font.Medium
                    }

                    Text {
                        id: percent

                        anchors.verticalCenter: parent.verticalCenter
                        visible: poll.resultsShown
                        text: row.modelData.percent + "%"
                        textFormat: Text.PlainText
                        color: root.foreground
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.Bold
                    }
                }
            }
        }

        AppButton {
            id: voteButton

            objectName: "pollVote"
            visible: poll.voteShown
            expanded: true
            label: poll.voteLabel
            enabled: poll.voteEnabled
            onClicked: poll.submit(voteButton)
        }

        Item {
            width: parent.width
            height: Math.max(voters.implicitHeight, retract.height)
            visible: voters.text !== "" || poll.retractShown

            Text {
                id: voters

                Accessible.role: Accessible.StaticText
                Accessible.name: text
                objectName: "pollVoters"
                anchors.verticalCenter: parent.verticalCenter
                text: poll.votersText
                textFormat: Text.PlainText
                color: root.foreground
                opacity: 0.7
                font.family: Theme.fontFamily
                font.pixelSize: 12
            }

            KitPressable {
                id: retract

                objectName: "pollRetract"
                anchors.right: parent.right
                visible: poll.retractShown
                enabled: !poll.busy
                width: retractText.implicitWidth + 16
                height: 32
                label: "Отозвать голос"
                onClicked: poll.retract(retract)

                Text {
                    id: retractText

                    anchors.centerIn: parent
                    text: retract.label
                    textFormat: Text.PlainText
                    color: root.foreground
                    opacity: retract.enabled ? (retract.hovered ? 1 : 0.85) : 0.5
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
            }
        }
    }
}
