import QtQuick
import Pelm.Theme
import Pelm.Core

// The two-way switch over a community's events: "Предстоящие" or
// "Прошедшие", the chosen one filled.
Rectangle {
    id: root

    property bool upcoming: true

    signal chosen(bool upcoming)

    implicitWidth: 320
    implicitHeight: 40
    radius: 10
    color: Theme.colors.surfaceMuted
    border.width: 1
    border.color: Theme.colors.border
    Accessible.role: Accessible.PageTabList
    Accessible.name: "События"

    Row {
        anchors.fill: parent
        anchors.margins: 3

        // The segments reach the switch by its id; the file is not a bound
        // component, so the linter's check of unbound access is off here.
        // qmllint disable unqualified
        Repeater {
            model: [{ "upcoming": true, "label": "Предстоящие" }, { "upcoming": false, "label": "Прошедшие" }]

            delegate: KitButton {
                id: segment

                required property var modelData
                readonly property bool selected: modelData.upcoming === root.upcoming

                objectName: modelData.upcoming ? "upcomingSegment" : "pastSegment"
                width: (root.width - 6) / 2
                height: root.height - 6
                Accessible.role: Accessible.PageTab
                Accessible.name: modelData.label
                Accessible.checkable: true
                Accessible.checked: selected
                onClicked: root.chosen(modelData.upcoming)

                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }

                background: Rectangle {
                    radius: 8
                    color: segment.selected ? Theme.colors.surface : "transparent"
                    border.width: segment.selected ? 1 : 0
                    border.color: Theme.colors.border
                }

                contentItem: Text {
                    text: segment.modelData.label
                    textFormat: Text.PlainText
                    color: segment.selected ? Theme.colors.textPrimary : Theme.colors.textMuted
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.weight: segment.selected ? Font.DemiBold : Font.Medium
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
        // qmllint enable unqualified
    }
}
