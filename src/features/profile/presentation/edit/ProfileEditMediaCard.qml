import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Profile

// The pictures of the profile editor: the cover with its hint, the avatar
// hanging over the cover's lower edge, and the note on the sizes. Each
// picture opens its sheet, and shows a spinner while it changes; neither
// reacts while anything of the editor runs.
AppCard {
    id: root

    property ProfileEditPage page: null
    readonly property bool busy: page ? page.busy : true
    readonly property bool coverBusy: page ? page.coverBusy : false
    readonly property bool avatarBusy: page ? page.avatarBusy : false

    readonly property real coverHeight: 140
    // The avatar's circle with its ring: radius 40 and 3 px around.
    readonly property real avatarSide: 86

    padding: 0
    implicitHeight: Math.max(coverHeight + 36, note.y + note.implicitHeight + 14)

    Item {
        width: root.width
        height: root.implicitHeight

        CoverImage {
            objectName: "coverArea"
            width: parent.width
            height: root.coverHeight
            url: root.page ? root.page.coverUrl : ""
            seed: 0

            KitPressable {
                objectName: "coverButton"
                anchors.fill: parent
                enabled: !root.busy
                label: "Обложка"
                focusRadius: 0
                onClicked: root.page.openPictureSheet("cover")
            }

            KitSpinner {
                objectName: "coverSpinner"
                anchors.centerIn: parent
                width: 28
                height: 28
                visible: root.coverBusy
                running: visible
                color: Theme.ink.white
            }

            Rectangle {
                objectName: "coverHint"
                anchors.centerIn: parent
                visible: !root.coverBusy
                width: hint.implicitWidth + 24
                height: 30
                radius: height / 2
                color: Theme.alpha(Theme.ink.black, 0.4)

                Row {
                    id: hint

                    anchors.centerIn: parent
                    spacing: 6

                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "camera"
                        size: 16
                        color: Theme.ink.white
                    }

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Обложка"
                        color: Theme.ink.white
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        font.weight: Font.Medium
                    }
                }
            }
        }

        Item {
            objectName: "avatarArea"
            x: 16
            y: root.coverHeight + 36 - root.avatarSide
            width: root.avatarSide
            height: root.avatarSide

            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: Theme.colors.surface
            }

            AppAvatar {
                anchors.centerIn: parent
                radius: 40
                seed: root.page ? root.page.userId : 0
                url: root.page ? root.page.avatarUrl : ""
            }

            Rectangle {
                anchors.centerIn: parent
                width: 80
                height: 80
                radius: 40
                color: Theme.alpha(Theme.ink.black, 0.35)

                KitSpinner {
                    objectName: "avatarSpinner"
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    visible: root.avatarBusy
                    running: visible
                    color: Theme.ink.white
                }

                AppIcon {
                    anchors.centerIn: parent
                    visible: !root.avatarBusy
                    name: "camera"
                    size: 22
                    color: Theme.ink.white
                }
            }

            KitPressable {
                objectName: "avatarButton"
                anchors.fill: parent
                enabled: !root.busy
                label: "Аватар"
                focusRadius: width / 2
                onClicked: root.page.openPictureSheet("avatar")
            }
        }

        Text {
            id: note

            objectName: "picturesNote"
            x: 112
            y: root.coverHeight + 10
            width: parent.width - x - 16
            text: "Аватар до 4 МБ, обложка до 8 МБ. Нажмите, чтобы изменить."
            color: Theme.colors.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
    }
}
