import QtQuick
import Pelm.Theme
import Pelm.Core

// A count pill; takes no space at all for a count of 0 or less.
Rectangle {
    id: root

    property int count: 0
    property bool alert: false
    property bool muted: false
    property int max: 99

    readonly property string label: Kit.countText(count, max)

    visible: label !== ""
    implicitWidth: visible ? Math.max(20, countText.implicitWidth + 12) : 0
    implicitHeight: visible ? 20 : 0
    radius: height / 2
    color: muted ? Theme.colors.textFaint : alert ? Theme.badgeRed : Theme.primary

    Text {
        id: countText

        anchors.centerIn: parent
        text: root.label
        textFormat: Text.PlainText
        color: Theme.ink.white
        font.family: Theme.fontFamily
        font.pixelSize: 12
        font.weight: Font.DemiBold
    }
}
