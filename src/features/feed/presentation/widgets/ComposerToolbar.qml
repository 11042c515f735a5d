import QtQuick
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core

// The composer's bottom bar: photos; and for a new post also the video,
// the poll, the later publication and, at the end, who sees the post.
// Each button is drawn in the accent colour while what it adds is there.
Rectangle {
    id: root

    property bool editing: false
    property int imageSlots: 10
    property bool hasVideo: false
    property bool hasPoll: false
    property bool hasSchedule: false
    property string visibilityLabel: ""
    property string visibilityIcon: "globe"

    signal pickImages()
    signal pickVideo()
    signal togglePoll()
    signal pickSchedule()
    signal chooseVisibility()

    implicitHeight: 52
    color: Theme.colors.surface

    Rectangle {
        width: parent.width
        height: 0.5
        color: Theme.colors.border
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 4

        AppIconButton {
            objectName: "photoButton"
            icon: "photo"
            tooltip: "Фото"
            iconSize: 20
            enabled: root.imageSlots >= 1
            color: enabled ? Theme.focus : Theme.colors.textMuted
            onClicked: root.pickImages()
        }

        AppIconButton {
            objectName: "videoButton"
            visible: !root.editing
            icon: "video"
            tooltip: "Видео"
            iconSize: 20
            color: root.hasVideo ? Theme.focus : Theme.colors.textMuted
            onClicked: root.pickVideo()
        }

        AppIconButton {
            objectName: "pollButton"
            visible: !root.editing
            icon: "poll"
            tooltip: "Опрос"
            iconSize: 20
            color: root.hasPoll ? Theme.focus : Theme.colors.textMuted
            onClicked: root.togglePoll()
        }

        AppIconButton {
            objectName: "scheduleButton"
            visible: !root.editing
            icon: "clock"
            tooltip: "Отложить публикацию"
            iconSize: 20
            color: root.hasSchedule ? Theme.focus : Theme.colors.textMuted
            onClicked: root.pickSchedule()
        }

        Item {
            Layout.fillWidth: true
        }

        KitButton {
            id: audience

            objectName: "visibilityButton"
            visible: !root.editing
            leftPadding: 8
            rightPadding: 8
            implicitHeight: 32
            Accessible.name: "Кто видит"
            Accessible.description: root.visibilityLabel
            onClicked: root.chooseVisibility()

            background: Rectangle {
                radius: 8
                color: audience.hovered ? Theme.colors.hover : "transparent"
            }

            contentItem: RowLayout {
                spacing: 6

                AppIcon {
                    name: root.visibilityIcon
                    size: 18
                    color: Theme.colors.textMuted
                }

                Text {
                    objectName: "visibilityLabel"
                    text: root.visibilityLabel
                    textFormat: Text.PlainText
                    color: Theme.colors.textMuted
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }

                AppIcon {
                    name: "chevron-down"
                    size: 16
                    color: Theme.colors.textMuted
                }
            }

            KitToolTip {
                visible: audience.hovered
                text: "Кто видит"
            }

            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }
        }
    }
}
