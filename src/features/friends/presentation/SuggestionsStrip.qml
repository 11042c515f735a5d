import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Posts
import Pelm.Friends

// "Кого добавить": a card among the feed's posts with the suggested people
// side by side, each with a button that sends a friend request. It takes no
// room while there is nobody to suggest.
Item {
    id: root

    objectName: "suggestionsStrip"

    implicitWidth: 480
    implicitHeight: strip.shown ? body.implicitHeight : 0
    height: implicitHeight
    visible: strip.shown

    SuggestionsStripModel {
        id: strip

        objectName: "suggestionsStripModel"
    }

    AppCard {
        id: body

        width: root.width
        clipsContent: false
        Accessible.name: "Кого добавить"

        Column {
            width: body.width - 2 * body.padding
            spacing: 8

            Item {
                width: parent.width
                height: all.implicitHeight

                Text {
                    anchors.left: parent.left
                    anchors.right: all.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Кого добавить"
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.colors.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                    font.weight: Font.Bold
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }

                TextButton {
                    id: all

                    objectName: "suggestionsAll"
                    anchors.right: parent.right
                    implicitHeight: 28
                    label: "Все"
                    onClicked: strip.showAll()
                }
            }

            ListView {
                id: cards

                objectName: "suggestionCards"
                width: parent.width
                height: 190
                orientation: ListView.Horizontal
                spacing: 10
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: strip.people

                // The cards reach this file's ids: on this Qt a bound
                // component (pragma ComponentBehavior) cannot be made by the
                // list view, so the linter's check of unbound access is off.
                // qmllint disable unqualified
                delegate: Rectangle {
                    id: card

                    required property var model
                    required property var item

                    objectName: "suggestion:" + model.id
                    width: 150
                    height: cards.height
                    radius: 12
                    color: Theme.colors.surfaceMuted
                    border.width: 1
                    border.color: Theme.colors.border

                    KitPressable {
                        id: face

                        objectName: "suggestionAvatar"
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 14
                        width: 56
                        height: 56
                        focusRadius: 28
                        label: card.item.name
                        interactive: card.item.username !== ""
                        onClicked: strip.openProfile(card.item)

                        AppAvatar {
                            seed: card.item.id
                            url: card.item.avatarUrl
                            radius: 28
                        }
                    }

                    Text {
                        objectName: "suggestionName"
                        x: 10
                        y: face.y + face.height + 8
                        width: parent.width - 20
                        text: card.item.name
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        color: Theme.colors.textPrimary
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        font.weight: Font.Medium
                    }

                    Text {
                        objectName: "suggestionLine"
                        x: 10
                        anchors.bottom: add.top
                        anchors.bottomMargin: 8
                        width: parent.width - 20
                        text: strip.line(card.item)
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        color: Theme.colors.textMuted
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                    }

                    TileButton {
                        id: add

                        objectName: "suggestionAdd"
                        x: 10
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 10
                        width: parent.width - 20
                        label: "Добавить"
                        primary: true
                        onClicked: strip.add(card.item)
                    }
                }
                // qmllint enable unqualified
            }
        }
    }
}
