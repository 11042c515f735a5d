import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Stories

// The row of story rings at the top of the feed: the own entry first, then
// everyone else with stories, in the service's order. Placeholders while the
// first load runs; an empty row of the same height when loading failed.
Item {
    id: root

    objectName: "storyTray"

    implicitWidth: 480
    implicitHeight: 100
    height: 100

    StoryTrayModel {
        id: tray

        objectName: "storyTrayModel"
    }

    Row {
        objectName: "storyTrayPlaceholders"
        x: 4
        visible: tray.state === PageState.loading
        clip: true
        width: root.width - 8

        Repeater {
            model: 5

            delegate: Item {
                width: 76
                height: 100

                Skeleton {
                    x: 6
                    y: 6
                    width: 64
                    height: 64
                    circle: true
                }

                Skeleton {
                    x: 14
                    y: 78
                    width: 48
                    height: 10
                }
            }
        }
    }

    ListView {
        id: rings

        objectName: "storyRings"
        anchors.fill: parent
        visible: tray.state === PageState.ready
        orientation: ListView.Horizontal
        leftMargin: 4
        rightMargin: 4
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: tray.rings
        Accessible.role: Accessible.List
        Accessible.name: "Истории"

        // The rings reach this file's ids: on this Qt a bound component
        // (pragma ComponentBehavior) cannot be made by the list view, so the
        // linter's check of unbound access is off here.
        // qmllint disable unqualified
        delegate: StoryTrayRing {
            required property var modelData
            required property int index

            objectName: "storyRing:" + modelData.key
            ring: modelData
            bandColors: tray.bandColors
            onClicked: tray.openRing(index)
            onAddClicked: tray.compose()
        }

        footer: Item {
            width: tray.showEmptyText ? emptyLine.implicitWidth + 16 : 0
            height: 100
            visible: tray.showEmptyText

            Text {
                id: emptyLine

                objectName: "storyTrayEmpty"
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                text: "Истории друзей появятся здесь"
                textFormat: Text.PlainText
                color: Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }
        }
        // qmllint enable unqualified
    }
}
