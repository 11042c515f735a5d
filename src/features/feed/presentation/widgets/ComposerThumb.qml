import QtQuick
import Pelm.Theme
import Pelm.Core

// A 96 px square picture of a post being written: a picked image or one of
// the edited post's images. Its corner button takes it out (or, once marked
// for removal, puts it back); the picture dims while marked.
Item {
    id: root

    property string source: ""
    property bool removed: false

    signal tapped()

    implicitWidth: 96
    implicitHeight: 96

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Theme.colors.surfaceMuted
        opacity: root.removed ? 0.35 : 1
    }

    RoundedImage {
        objectName: "thumbImage"
        anchors.fill: parent
        radius: 8
        source: root.source
        opacity: root.removed ? 0.35 : 1
    }

    KitButton {
        id: button

        objectName: "thumbButton"
        x: parent.width - width - 4
        y: 4
        width: 24
        height: 24
        focusRadius: 12
        Accessible.name: root.removed ? "Вернуть фото" : "Убрать фото"
        onClicked: root.tapped()

        background: Rectangle {
            radius: 12
            color: button.hovered ? Theme.alpha(Theme.ink.black, 0.7) : Theme.alpha(Theme.ink.black, 0.55)
        }

        contentItem: Item {
            AppIcon {
                anchors.centerIn: parent
                name: root.removed ? "undo" : "x"
                size: 16
                color: Theme.ink.white
            }
        }

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }
}
