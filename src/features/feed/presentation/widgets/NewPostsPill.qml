import QtQuick
import Pelm.Theme
import Pelm.Core

// Floats over the feed while newer posts wait: "3 новые записи" with an
// arrow up. Tapping it brings them.
KitPressable {
    id: root

    objectName: "newPostsPill"

    property string text: ""

    label: text
    focusRadius: height / 2
    implicitWidth: row.implicitWidth + 32
    implicitHeight: 36
    opacity: visible ? 1 : 0

    Behavior on opacity {
        NumberAnimation {
            duration: 200
        }
    }

    BoxShadows {
        anchors.fill: parent
        anchors.margins: -extent
        radius: height / 2
        shadows: Theme.colors.cardShadow
    }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.pressed ? Qt.darker(Theme.primary, 1.1) : Theme.primary
    }

    Row {
        id: row

        anchors.centerIn: parent
        spacing: 6

        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "arrow-up"
            size: 16
            color: Theme.ink.white
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textFormat: Text.PlainText
            color: Theme.ink.white
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
    }
}
