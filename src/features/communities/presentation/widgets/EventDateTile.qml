import QtQuick
import Pelm.Theme
import Pelm.Core

// The 52 px tile of an event's start: the day of the month over the short
// month, indigo on a light indigo wash while it is ahead, muted once it has
// passed; the calendar icon when the event has no start.
Rectangle {
    id: root

    property string day: ""
    property string month: ""
    property bool passed: false

    readonly property color ink: passed ? Theme.colors.textMuted : Theme.fixedAccent

    implicitWidth: 52
    implicitHeight: 52
    radius: 12
    color: passed ? Theme.colors.surfaceMuted : Theme.alpha(Theme.fixedAccent, 0.12)
    Accessible.role: Accessible.StaticText
    Accessible.name: day !== "" ? day + " " + month : "Дата не назначена"

    AppIcon {
        anchors.centerIn: parent
        visible: root.day === ""
        name: "calendar"
        size: 22
        color: Theme.colors.textMuted
    }

    Column {
        anchors.centerIn: parent
        visible: root.day !== ""
        spacing: -2

        Text {
            objectName: "tileDay"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.day
            textFormat: Text.PlainText
            color: root.ink
            font.family: Theme.fontFamily
            font.pixelSize: 20
            font.weight: Font.ExtraBold
        }

        Text {
            objectName: "tileMonth"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.month
            textFormat: Text.PlainText
            color: root.ink
            font.family: Theme.fontFamily
            font.pixelSize: 11
            font.weight: Font.DemiBold
        }
    }
}
