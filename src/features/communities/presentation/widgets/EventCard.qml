import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Communities

// An event in the community's events list: its date tile, title, when, where
// and who answered what; a tap opens it.
AppCard {
    id: root

    // A pelm::CommunityEvent.
    property var event

    readonly property string whenText: EventTexts.when(event)
    readonly property string summary: EventTexts.summary(event)
    readonly property bool answered: EventTexts.answered(event)
    readonly property string location: event ? event.location : ""

    radius: 12
    padding: 12
    clickable: true
    clipsContent: false
    Accessible.name: (event ? event.title : "") + (whenText !== "" ? ", " + whenText : "")

    Item {
        width: parent.width
        implicitHeight: Math.max(tile.height, texts.implicitHeight)
        height: implicitHeight

        EventDateTile {
            id: tile

            day: root.event ? EventTexts.tileDay(root.event.startsAt) : ""
            month: root.event ? EventTexts.tileMonth(root.event.startsAt) : ""
            passed: root.event ? root.event.hasPassed : false
        }

        Column {
            id: texts

            x: tile.width + 12
            width: parent.width - x
            spacing: 2

            Text {
                objectName: "eventTitle"
                width: parent.width
                text: root.event ? root.event.title : ""
                textFormat: Text.PlainText
                color: Theme.colors.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.Bold
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }

            Text {
                objectName: "eventWhen"
                width: parent.width
                visible: text !== ""
                text: root.whenText
                textFormat: Text.PlainText
                color: Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 13
                wrapMode: Text.Wrap
            }

            Text {
                objectName: "eventLocation"
                width: parent.width
                visible: root.location !== ""
                text: root.location
                textFormat: Text.PlainText
                color: Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 13
                maximumLineCount: 1
                elide: Text.ElideRight
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                objectName: "eventSummary"
                width: parent.width
                visible: text !== ""
                topPadding: 2
                text: root.summary
                textFormat: Text.PlainText
                color: root.answered ? Theme.fixedAccent : Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: root.answered ? Font.DemiBold : Font.Normal
                elide: Text.ElideRight
            }
        }
    }
}
