import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Communities

// The pictures row of the community form: the square avatar with a camera
// badge, then the note on the cover (a new community) or the cover itself,
// and a spinner while a picture changes. Each picture opens its sheet; they
// do not react while a picture is changing.
Item {
    id: root

    property CommunityFormPage page: null
    readonly property bool isEdit: page ? page.isEdit : false
    readonly property bool busy: page ? page.mediaBusy : false
    readonly property string pickedAvatar: page ? page.pickedAvatar : ""

    width: parent ? parent.width : implicitWidth
    implicitWidth: 320
    implicitHeight: 72

    Item {
        id: avatarTile

        objectName: "avatarTile"
        width: 72
        height: 72

        SquareAvatar {
            objectName: "formAvatar"
            anchors.fill: parent
            size: 72
            name: root.page ? root.page.avatarName : ""
            url: root.pickedAvatar !== "" ? root.pickedAvatar : root.page ? root.page.avatarUrl : ""
        }

        Rectangle {
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: -4
            width: 26
            height: 26
            radius: 13
            color: Theme.colors.accent
            border.width: 2
            border.color: Theme.colors.surface

            AppIcon {
                anchors.centerIn: parent
                name: "camera"
                size: 13
                color: Theme.ink.white
            }
        }

        KitPressable {
            objectName: "avatarButton"
            anchors.fill: parent
            enabled: !root.busy
            label: "Аватар"
            focusRadius: 10
            onClicked: root.page.openMediaSheet("avatar")
        }
    }

    Text {
        objectName: "coverNote"
        x: avatarTile.width + 14
        width: spinner.x - x - 8
        anchors.verticalCenter: parent.verticalCenter
        visible: !root.isEdit
        text: "Обложку можно загрузить после создания — в настройках."
        color: Theme.colors.textMuted
        font: Theme.text.bodySmall
        wrapMode: Text.Wrap
    }

    Item {
        objectName: "coverTile"
        x: avatarTile.width + 14
        width: (root.busy ? spinner.x - 8 : parent.width) - x
        height: 72
        visible: root.isEdit

        CoverImage {
            anchors.fill: parent
            radius: 10
            seed: 0
            url: root.page ? root.page.coverUrl : ""
        }

        Text {
            anchors.centerIn: parent
            text: "Обложка"
            color: Theme.ink.white
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }

        KitPressable {
            objectName: "coverButton"
            anchors.fill: parent
            enabled: !root.busy
            label: "Обложка"
            focusRadius: 10
            onClicked: root.page.openMediaSheet("cover")
        }
    }

    KitSpinner {
        id: spinner

        objectName: "mediaSpinner"
        x: parent.width - width
        anchors.verticalCenter: parent.verticalCenter
        width: 22
        height: 22
        visible: root.busy
        running: visible
    }
}
