import QtQuick
import Pelm.Theme
import Pelm.Core

// A group conversation's round avatar: a gradient picked by the seed (the
// conversation's id) with the title's first character, or the group icon.
Item {
    id: root

    property string title: ""
    property int seed: 0
    property real radius: 24

    readonly property string initial: Kit.groupInitial(title)

    implicitWidth: radius * 2
    implicitHeight: radius * 2

    GradientBox {
        anchors.fill: parent
        radius: root.radius
        colors: Kit.groupGradient(root.seed)
    }

    Text {
        anchors.centerIn: parent
        visible: root.initial !== ""
        text: root.initial
        textFormat: Text.PlainText
        color: Theme.ink.white
        font.family: Theme.fontFamily
        font.pixelSize: 18
        font.weight: Font.Bold
        lineHeight: 1
    }

    AppIcon {
        anchors.centerIn: parent
        visible: root.initial === ""
        name: "users-group"
        size: 24
        color: Theme.ink.white
    }
}
