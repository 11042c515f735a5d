import QtQuick
import Pelm

// The article's reaction: the viewer's emoji (or a heart) and the count. A
// tap toggles the heart, a long press or the right button opens the
// picker, a tap on the count lists who reacted.
Row {
    id: root

    property string myReaction: ""
    property var summary: []
    property int count: 0

    signal tapped()
    signal pickRequested()
    signal reactorsRequested()

    spacing: 4

    KitButton {
        id: tap

        objectName: "reactionTap"
        width: 36
        height: 36
        focusRadius: 18
        Accessible.name: root.myReaction !== "" ? "Убрать реакцию" : "Нравится"
        onClicked: root.tapped()
        onPressAndHold: root.pickRequested()

        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: root.pickRequested()
        }

        background: Rectangle {
            radius: 18
            color: tap.hovered ? Theme.colors.hover : "transparent"
        }

        contentItem: Item {
            AppIcon {
                anchors.centerIn: parent
                visible: root.myReaction === ""
                name: "heart"
                size: 20
                color: Theme.colors.textMuted
            }

            Text {
                anchors.centerIn: parent
                visible: root.myReaction !== ""
                text: root.myReaction
                textFormat: Text.PlainText
                font.pixelSize: 20
            }
        }
    }

    KitButton {
        id: counter

        objectName: "reactionCount"
        anchors.verticalCenter: parent.verticalCenter
        height: 28
        Accessible.name: "Реакции: " + root.count
        onClicked: root.reactorsRequested()

        background: Item {}
        contentItem: Text {
            text: (root.summary.length > 0 ? root.summary.join("") + " " : "") + root.count
            textFormat: Text.PlainText
            color: Theme.colors.textMuted
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.DemiBold
            verticalAlignment: Text.AlignVCenter
        }
    }
}
